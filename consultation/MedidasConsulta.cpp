/*
 * Holds the one table of the consultation's measures, one entry per CONSULTAS column. Each entry
 * tells which control of TfrmConsultas shows the measure on the header, the adult input and result
 * panels and the pediatric tab, with its label and Faixa, plus its chart titles and its history
 * and grid labels. The table is a function-local static built on the first call, and every list
 * below returns pointers into it. Filtra keeps the table order, PorOrdem sorts one panel's entries
 * by ordem, and the two hint functions turn an entry into the "column;title" text that
 * DicasGrafico reads.
 */
#include "consultation/MedidasConsulta.h"

#include "consultation/untConsultas.h"

#include <algorithm>

namespace consulta {

// Fields left out of a designated initializer keep their default, so an entry shows only on the
// panels it names. The first 31 entries belong to the pediatric tab, blood pressure only through
// texto. The last 12 belong to the adult tab alone, 43 in all. rotuloRelatorioGrade is set only
// for the two fat percentages, and colunaDica only for CON_PID_D. The pointers handed out below
// stay valid for the program's run because this list is never changed.
const QList<MedidaConsulta>& MedidasConsulta()
{
    using T = TfrmConsultas;
    using F = Faixa;
    // clang-format off
    static const QList<MedidaConsulta> medidas = {
        {.coluna = "CON_IDA__", .cabecalho = {&T::txtIdadeC, "Idade"}, .entrada = {&T::txtIdadeAN, "Idade", F::Calculada, 1},
         .pediatria = {&T::txtIdade1, "Idade"},
         .rotuloHistorico = "Idade", .rotuloGrade = "Idade"},
        {.coluna = "CON_PES__", .cabecalho = {&T::txtPesoC, "Peso", F::Digitada}, .entrada = {&T::txtPesoAN, "Peso", F::Calculada, 3},
         .pediatria = {&T::txtPeso1, "Peso (Kg)", F::Copia},
         .tituloPediatria = "Peso x Consulta", .rotuloHistorico = "Peso", .rotuloGrade = "Peso"},
        {.coluna = "CON_EST__", .cabecalho = {&T::txtEstatura, "Estatura", F::Digitada}, .entrada = {&T::txtEstaturaAN, "Est.", F::Calculada, 2},
         .pediatria = {&T::txtAltura1, "Est.(m)", F::Copia},
         .tituloPediatria = "Estatura x Consulta", .rotuloHistorico = "Estatura", .rotuloGrade = "Estatura"},
        {.coluna = "CON_IMC__", .cabecalho = {&T::txtIMC, "IMC"}, .resultado = {&T::txtIMCr, "IMC", F::Calculada, 1},
         .pediatria = {&T::txtIMC1, "IMC"},
         .tituloAvaliacao = "IMC x Consulta", .tituloPediatria = "IMC x Consulta",
         .rotuloHistorico = "IMC", .rotuloGrade = "IMC"},
        {.coluna = "CON_TRI__", .entrada = {&T::txtDT, "Dobra Tricipital", F::Digitada, 4},
         .resultado = {&T::txtDTr, "Dobra Triciptal", F::Calculada, 4},
         .pediatria = {&T::txtPT1, "Dobra Tricipital (mm)", F::Digitada},
         .tituloAvaliacao = "Dobra Triciptal x Consulta", .tituloPediatria = "Dobra Triciptal x Consulta",
         .rotuloHistorico = "Dobra Triciptal", .rotuloGrade = "Prega Triciptal"},
        {.coluna = "CON_ESC__", .entrada = {&T::txtDSE, "Dobra Sub-Escapular", F::Digitada, 5},
         .pediatria = {&T::txtPSE1, "Dobra Sub-Escapular (mm)", F::Digitada},
         .tituloPediatria = "Dobra Sub-Escapular x Consulta", .rotuloHistorico = "Dobra Sub-Escapular"},
        {.coluna = "CON_GOR_D", .resultado = {&T::txtGorduraDobras, "% de Gorduras pelas Dobras", F::Calculada, 6},
         .pediatria = {&T::txtGorP1, "% de Gorduras (Dobras)"},
         .tituloAvaliacao = "Porcentagem de Gordura pelas Dobras x Consulta",
         .tituloPediatria = "% de Gordura pelas Dobras x Consulta",
         .rotuloHistorico = "% Gordura (Dobras)", .rotuloGrade = "% Gordura (Dobras)",
         .rotuloRelatorioGrade = "% Gordura (Pregas)"},
        {.coluna = "CON_RES__", .pediatria = {&T::txtRes1, "Resistência (ohm)", F::Digitada},
         .tituloPediatria = "Resistência x Consulta", .rotuloHistorico = "Resistência"},
        {.coluna = "CON_GOR_B", .entrada = {&T::txtGorduraBIA, "% de Gordura pela BIA", F::Percentual, 10},
         .resultado = {&T::txtGorduraBIAr, "% de Gordura pela BIA", F::Calculada, 9},
         .pediatria = {&T::txtGorR1, "% de Gordura (BIA)"},
         .tituloAvaliacao = "Porcentagem de Gordura pela BIA x Consulta",
         .tituloPediatria = "% de Gordura pela BIA x Consulta",
         .rotuloHistorico = "% Gordura (BIA)", .rotuloGrade = "% Gordura (Resistência)",
         .rotuloRelatorioGrade = "% Gordura (BIA)"},
        {.coluna = "CON_PBR__", .entrada = {&T::txtPB, "Perímetro Braquial", F::Digitada, 9},
         .resultado = {&T::txtPBr, "Perímetro Baquial", F::Calculada, 12},
         .pediatria = {&T::txtPB1, "Perímetro Braquial", F::Digitada},
         .tituloAvaliacao = "Perímetro Braquial x Consulta", .tituloPediatria = "Perímetro Braquial x Consulta",
         .rotuloHistorico = "Perímetro Braquial", .rotuloGrade = "Perímetro Braquial"},
        {.coluna = "CON_CMB__", .pediatria = {&T::txtCMB1, "Circ. Musc. do Braço (mm)"},
         .tituloPediatria = "Circunferência Muscular do Braço x Consulta", .rotuloHistorico = "Circun. Muscular do Braço"},
        {.coluna = "CON_AMB__", .resultado = {&T::txtAMB, "Área Muscular do Braço", F::Calculada, 13},
         .pediatria = {&T::txtAMB1, "Área Musc. do Braço (mm2)"},
         .tituloAvaliacao = "Área Muscular do Braço x Consulta", .tituloPediatria = "Área Muscular do Braço x Consulta",
         .rotuloHistorico = "Área Muscular do Braço", .rotuloGrade = "Área Muscular do Braço"},
        {.coluna = "CON_CAB__", .entrada = {&T::txtCA, "Circunferência Abdominal", F::Digitada, 8},
         .resultado = {&T::txtCAr, "Circunferência Abdominal", F::Calculada, 5},
         .pediatria = {&T::txtCA1, "Circunferência Abdominal", F::Digitada},
         .tituloAvaliacao = "Circunferência Abdominal x Consulta", .tituloPediatria = "Circunferência Abdominal x Consulta",
         .rotuloHistorico = "Circunferência Abdominal", .rotuloGrade = "Circunferência Abdominal"},
        {.coluna = "CON_GEB__", .pediatria = {&T::txtGEB1, "Gasto Energ. Basal"},
         .tituloPediatria = "Gasto Energético Basal x Consulta", .rotuloHistorico = "Gasto Energético Basal"},
        {.coluna = "CON_PRE_A", .texto = &T::txtPressao1,
         .tituloPediatria = "Pressão Arterial x Consulta", .rotuloHistorico = "Pressão Arterial"},
        {.coluna = "CON_GLI_J", .pediatria = {&T::txtGlicemia1, "Glicemia de Jejum", F::Digitada},
         .tituloPediatria = "Glicemia de Jejum x Consulta", .rotuloHistorico = "Glicemia de Jejum"},
        {.coluna = "CON_GLI_2", .pediatria = {&T::txtGlicemia1201, "Glicemia 120 minutos", F::Digitada},
         .tituloPediatria = "Glicemia 120 minutos x Consulta", .rotuloHistorico = "Glicemia de 120 minutos"},
        {.coluna = "CON_INS__", .pediatria = {&T::txtInsulina1, "Insulina de Jejum", F::Digitada},
         .tituloPediatria = "Insulina de Jejum x Consulta", .rotuloHistorico = "Insulina de Jejum"},
        {.coluna = "CON_COL_T", .pediatria = {&T::txtColesterol1, "Colesterol Total", F::Digitada},
         .tituloPediatria = "Colesterol Total x Consulta", .rotuloHistorico = "Colesterol Total"},
        {.coluna = "CON_HDL__", .pediatria = {&T::txtHDL1, "HDL", F::Digitada},
         .tituloPediatria = "HDL x Consulta", .rotuloHistorico = "HDL"},
        {.coluna = "CON_LDL__", .pediatria = {&T::txtLDL1, "LDL"},
         .tituloPediatria = "LDL x Consulta", .rotuloHistorico = "LDL"},
        {.coluna = "CON_TRI_C", .pediatria = {&T::txtTrigli1, "Triglicerídeos", F::Digitada},
         .tituloPediatria = "Triglicerídeos x Consulta", .rotuloHistorico = "Triglicerídeos"},
        {.coluna = "CON_TSH__", .pediatria = {&T::txtTSH1, "TSH", F::Digitada},
         .tituloPediatria = "TSH x Consulta", .rotuloHistorico = "TSH"},
        {.coluna = "CON_T4L__", .pediatria = {&T::txtT4L1, "T4 Livre", F::Digitada},
         .tituloPediatria = "T4 Livre x Consulta", .rotuloHistorico = "T4 Livre"},
        {.coluna = "CON_ACI_U", .pediatria = {&T::txtAcido1, "Ácido Úrico", F::Digitada},
         .tituloPediatria = "Ácido Úrico x Consulta", .rotuloHistorico = "Ácido Úrico"},
        {.coluna = "CON_CAS_1", .pediatria = {&T::txtCasteli1_1, "Casteli 1"},
         .tituloPediatria = "Casteli 1 x Consulta", .rotuloHistorico = "Casteli 1"},
        {.coluna = "CON_CAS_2", .pediatria = {&T::txtCasteli2_1, "Casteli 2"},
         .tituloPediatria = "Casteli 2 x Consulta", .rotuloHistorico = "Casteli 2"},
        {.coluna = "CON_FER__", .pediatria = {&T::txtFerritina1, "Ferritina", F::Digitada},
         .tituloPediatria = "Ferritina x Consulta", .rotuloHistorico = "Ferritina"},
        {.coluna = "CON_HEM__", .pediatria = {&T::txtHemoglobina1, "Hemoglobina", F::Digitada},
         .tituloPediatria = "Hemoglobina x Consulta", .rotuloHistorico = "Hemoglobina"},
        {.coluna = "CON_HOM__", .pediatria = {&T::txtHomocisteina1, "Homocisteína", F::Digitada},
         .tituloPediatria = "Homocisteína x Consulta", .rotuloHistorico = "Homocisteina"},
        {.coluna = "CON_PCR__", .pediatria = {&T::txtPCR1, "PCR Ultra-sensível", F::Digitada},
         .tituloPediatria = "PCR Ultra-sensível x Consulta", .rotuloHistorico = "PCR"},

        // The adult tab's own measures.
        {.coluna = "CON_ILI__", .entrada = {&T::txtDSI, "Dobra Supra-Ilíaca", F::Digitada, 6}},
        {.coluna = "CON_ABD__", .entrada = {&T::txtDA, "Dobra Abdominal", F::Digitada, 7}},
        {.coluna = "CON_PUL__", .entrada = {&T::txtCP, "Circunferência do Pulso", F::Digitada, 11}},
        {.coluna = "CON_PIM_I", .resultado = {&T::txtPIMinIMC, "Peso Ideal Mínimo pelo IMC", F::Calculada, 2},
         .rotuloGrade = "Peso Ideal Mínimo (IMC)"},
        {.coluna = "CON_PIX_I", .resultado = {&T::txtPIMaxIMC, "Peso Ideal Máximo pelo IMC", F::Calculada, 3},
         .rotuloGrade = "Peso Ideal Máximo (IMC)"},
        {.coluna = "CON_MMA_D", .resultado = {&T::txtMassaMagraD, "% de Massa Magra pelas Dobras", F::Calculada, 7},
         .tituloAvaliacao = "Massa Magra pelas Dobras x Consulta", .rotuloGrade = "Massa Magra (Dobras)"},
        {.coluna = "CON_PID_D", .resultado = {&T::txtPesoIdealD, "Peso Ideal usando Dobras", F::Calculada, 8},
         .tituloAvaliacao = "Peso Ideal pelas Dobras x Consulta", .rotuloGrade = "Peso Ideal (Dobras)",
         .colunaDica = "CON_PID_d"},
        {.coluna = "CON_MMA_B", .resultado = {&T::txtMassaMagraBIA, "% de Massa Magra pela BIA", F::Calculada, 10},
         .tituloAvaliacao = "Massa Magra pela BIA x Consulta", .rotuloGrade = "Massa Magra (BIA)"},
        {.coluna = "CON_PID_B", .resultado = {&T::txtPesoIdealBIA, "Peso Ideal usando BIA", F::Calculada, 11},
         .tituloAvaliacao = "Peso Ideal pela BIA x Consulta", .rotuloGrade = "Peso Ideal (BIA)"},
        {.coluna = "CON_MMU__", .resultado = {&T::txtMassaMuscular, "Massa Muscular", F::Calculada, 14},
         .tituloAvaliacao = "Massa Muscular x Consulta", .rotuloGrade = "Massa Muscular"},
        {.coluna = "CON_IMM__", .resultado = {&T::txtIMMuscular, "Índice de Massa Muscular", F::Calculada, 15},
         .tituloAvaliacao = "Índice de Massa Muscular x Consulta", .rotuloGrade = "Índice de Massa Muscular"},
        {.coluna = "CON_OSS__", .resultado = {&T::txtCO, "Compleição Óssea", F::Calculada, 16},
         .tituloAvaliacao = "Compleição Óssea x Consulta", .rotuloGrade = "Compleição Óssea"},
    };
    // clang-format on
    return medidas;
}

namespace {

// Keeps the table order. tem is a plain function pointer, so the lambdas passed to it must capture
// nothing.
QList<const MedidaConsulta*> Filtra(bool (*tem)(const MedidaConsulta&))
{
    QList<const MedidaConsulta*> r;
    // The loop binds references to the static list's own elements, so the stored addresses point
    // into the table. A loop by value would hand out addresses of temporaries.
    for (const MedidaConsulta& m : MedidasConsulta())
        if (tem(m))
            r.append(&m);
    return r;
}

// painel points to one CampoMedida member, so one function serves both entrada and resultado.
// Entries whose field tests false are left out.
QList<const MedidaConsulta*> PorOrdem(CampoMedida MedidaConsulta::*painel)
{
    QList<const MedidaConsulta*> r;
    for (const MedidaConsulta& m : MedidasConsulta())
        if (m.*painel)
            r.append(&m);
    // Sorting by ordem gives screen order instead of table order. The inputs come out Idade (1),
    // Estatura (2), Peso (3) and so on to Circunferência do Pulso (11), although Peso comes before
    // Estatura in the table. stable_sort would keep the table order for equal ordem values.
    std::stable_sort(r.begin(), r.end(), [painel](const MedidaConsulta* a, const MedidaConsulta* b) {
        return (a->*painel).ordem < (b->*painel).ordem;
    });
    return r;
}

// The column is read as Latin-1 and the title as UTF-8, which keeps its accents: "CON_AMB__;Área
// Muscular do Braço x Consulta".
QString Dica(const char* coluna, const char* titulo)
{
    // A measure without a title for that tab has no chart button, and the empty text says so.
    if (!titulo)
        return {};
    return QString::fromLatin1(coluna) + QLatin1Char(';') + QString::fromUtf8(titulo);
}

} // namespace

QList<const MedidaConsulta*> MedidasCabecalho()
{
    // In table order these are Idade, Peso, Estatura and IMC, the four entries with a cabecalho.
    return Filtra([](const MedidaConsulta& m) { return bool(m.cabecalho); });
}

// Eleven inputs with ordem 1 to 11, each value used once, so the sort alone fixes their order.
QList<const MedidaConsulta*> EntradasAvaliacao()
{
    return PorOrdem(&MedidaConsulta::entrada);
}

// Sixteen results, from IMC (1) to Compleição Óssea (16). DicasGraficoAvaliacao keeps the 14 that
// have a tituloAvaliacao, leaving out the two ideal weights by BMI.
QList<const MedidaConsulta*> ResultadosAvaliacao()
{
    return PorOrdem(&MedidaConsulta::resultado);
}

QList<const MedidaConsulta*> MedidasPediatria()
{
    // Blood pressure has no pediatria field but does have a texto control, so it is kept here, and
    // DicaGraficoPressao finds it by that texto. In table order these are the 31 entries from
    // Idade to PCR.
    return Filtra([](const MedidaConsulta& m) { return bool(m.pediatria) || m.texto != nullptr; });
}

QString DicaAvaliacao(const MedidaConsulta& m)
{
    // colunaDica replaces the column in the hint only. Peso Ideal pelas Dobras gives
    // "CON_PID_d;Peso Ideal pelas Dobras x Consulta" while its coluna stays CON_PID_D, and
    // ColunaGrafico maps the hint back to it.
    return Dica(m.colunaDica ? m.colunaDica : m.coluna, m.tituloAvaliacao);
}

QString DicaPediatria(const MedidaConsulta& m)
{
    // The pediatric hint always uses coluna. For blood pressure it is "CON_PRE_A;Pressão Arterial
    // x Consulta".
    return Dica(m.coluna, m.tituloPediatria);
}

} // namespace consulta
