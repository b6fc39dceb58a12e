#include "consultation/DicasGrafico.h"

#include <QVariant>
#include <QWidget>

namespace consulta {

DicaGrafico LeDicaGrafico(const QString& dica)
{
    const int ponto = dica.indexOf(QLatin1Char(';'));
    if (ponto < 0)
        return {dica.left(9).trimmed(), QString()};
    return {dica.left(ponto).left(9).trimmed(), dica.mid(ponto + 1, 100).trimmed()};
}

void setDica(QWidget* controle, const QString& dica)
{
    controle->setProperty("Hint", dica);
}

QString dica(const QWidget* controle)
{
    return controle ? controle->property("Hint").toString() : QString();
}

const QStringList& DicasGraficoAvaliacao()
{
    static const QStringList dicas = {
        QStringLiteral("CON_IMC__;IMC x Consulta"),
        QStringLiteral("CON_TRI__;Dobra Triciptal x Consulta"),
        QStringLiteral("CON_CAB__;Circunferência Abdominal x Consulta"),
        QStringLiteral("CON_GOR_D;Porcentagem de Gordura pelas Dobras x Consulta"),
        QStringLiteral("CON_MMA_D;Massa Magra pelas Dobras x Consulta"),
        QStringLiteral("CON_PID_d;Peso Ideal pelas Dobras x Consulta"),
        QStringLiteral("CON_GOR_B;Porcentagem de Gordura pela BIA x Consulta"),
        QStringLiteral("CON_MMA_B;Massa Magra pela BIA x Consulta"),
        QStringLiteral("CON_PID_B;Peso Ideal pela BIA x Consulta"),
        QStringLiteral("CON_PBR__;Perímetro Braquial x Consulta"),
        QStringLiteral("CON_AMB__;Área Muscular do Braço x Consulta"),
        QStringLiteral("CON_MMU__;Massa Muscular x Consulta"),
        QStringLiteral("CON_IMM__;Índice de Massa Muscular x Consulta"),
        QStringLiteral("CON_OSS__;Compleição Óssea x Consulta"),
    };
    return dicas;
}

const QStringList& DicasGraficoPediatria()
{
    static const QStringList dicas = {
        QStringLiteral("CON_PES__;Peso x Consulta"),
        QStringLiteral("CON_EST__;Estatura x Consulta"),
        QStringLiteral("CON_IMC__;IMC x Consulta"),
        QStringLiteral("CON_TRI__;Dobra Triciptal x Consulta"),
        QStringLiteral("CON_ESC__;Dobra Sub-Escapular x Consulta"),
        QStringLiteral("CON_GOR_D;% de Gordura pelas Dobras x Consulta"),
        QStringLiteral("CON_RES__;Resistência x Consulta"),
        QStringLiteral("CON_GOR_B;% de Gordura pela BIA x Consulta"),
        QStringLiteral("CON_PBR__;Perímetro Braquial x Consulta"),
        QStringLiteral("CON_CMB__;Circunferência Muscular do Braço x Consulta"),
        QStringLiteral("CON_AMB__;Área Muscular do Braço x Consulta"),
        QStringLiteral("CON_CAB__;Circunferência Abdominal x Consulta"),
        QStringLiteral("CON_GEB__;Gasto Energético Basal x Consulta"),
        QStringLiteral("CON_GLI_J;Glicemia de Jejum x Consulta"),
        QStringLiteral("CON_GLI_2;Glicemia 120 minutos x Consulta"),
        QStringLiteral("CON_INS__;Insulina de Jejum x Consulta"),
        QStringLiteral("CON_COL_T;Colesterol Total x Consulta"),
        QStringLiteral("CON_HDL__;HDL x Consulta"),
        QStringLiteral("CON_LDL__;LDL x Consulta"),
        QStringLiteral("CON_TRI_C;Triglicerídeos x Consulta"),
        QStringLiteral("CON_TSH__;TSH x Consulta"),
        QStringLiteral("CON_T4L__;T4 Livre x Consulta"),
        QStringLiteral("CON_ACI_U;Ácido Úrico x Consulta"),
        QStringLiteral("CON_CAS_1;Casteli 1 x Consulta"),
        QStringLiteral("CON_CAS_2;Casteli 2 x Consulta"),
        QStringLiteral("CON_FER__;Ferritina x Consulta"),
        QStringLiteral("CON_HEM__;Hemoglobina x Consulta"),
        QStringLiteral("CON_HOM__;Homocisteína x Consulta"),
        QStringLiteral("CON_PCR__;PCR Ultra-sensível x Consulta"),
    };
    return dicas;
}

QString DicaGraficoPressao()
{
    return QStringLiteral("CON_PRE_A;Pressão Arterial x Consulta");
}

const QStringList& ColunasGrafico()
{
    static const QStringList colunas = [] {
        QStringList c;
        for (const QStringList* lista : {&DicasGraficoAvaliacao(), &DicasGraficoPediatria()})
            for (const QString& d : *lista) {
                const QString campo = LeDicaGrafico(d).Campo.toUpper();
                if (!c.contains(campo))
                    c.append(campo);
            }
        return c;
    }();
    return colunas;
}

QString ColunaGrafico(const QString& campo)
{
    const QString c = campo.trimmed().toUpper();
    return ColunasGrafico().contains(c) ? c : QString();
}

} // namespace consulta
