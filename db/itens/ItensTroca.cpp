/*
 * Builds the food exchange lists from the TACO composition table and the IBGE household measures.
 * CarregaTaco reads both CSV files into foods keyed by TACO number. DerivaItens takes the fixed
 * choice of Escolhidos twice, once for adults and once for children, and turns each food into an
 * item whose grams carry the group's portion energy and whose household measure comes nearest to
 * those grams. EscreveCsv writes the items as the delivered rows of the lists. EscrevePdf prints
 * the same items as a reference table.
 */
#include "ItensTroca.h"

#include "DeliveredData.h"

#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace itens {

namespace {

// Portion energy in kcal of the exchange groups 1..8, adult then paediatric; EnergiaDoGrupo reads
// the second table for codes 11..18.
const int kEnergiaAdulto[8] = {150, 55, 70, 15, 120, 190, 73, 110};
const int kEnergiaPediatrica[8] = {75, 20, 35, 8, 120, 65, 37, 55};

// Group names by group number minus one; the adult and paediatric groups both use them for the PDF
// titles.
const char* const kNomesGrupos[8] = {
    "ARROZ, PÃO, MASSA, BATATA, MANDIOCA", "FEIJÕES E OLEAGINOSAS", "FRUTAS", "LEGUMES E VERDURAS",
    "LEITE, QUEIJO E IOGURTE", "CARNES E OVOS", "ÓLEOS E GORDURAS", "AÇÚCARES E DOCES",
};

// A half: 2,26 -> 2,5; 2,24 -> 2.
double meio(double x)
{
    // Rounds to the nearest half, with exact quarters going up: 2,25 * 2 + 0,5 = 5, so 2,5.
    return std::floor(x * 2 + 0.5) / 2;
}

QString numero(double v, int casas)
{
    // Fixed decimals with a comma separator: numero(117.19, 1) gives "117,2".
    QString s = QString::number(v, 'f', casas);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString quantidadeTexto(double q)
{
    // A whole quantity prints without decimals ("2"), any other with one ("1,5").
    return q == std::floor(q) ? QString::number(qint64(q)) : numero(q, 1);
}

QString plural(const QString& palavra)
{
    // Only "colher" has its own plural; every other word takes an s ("copo" becomes "copos").
    if (palavra == QLatin1String("colher"))
        return QStringLiteral("colheres");
    return palavra + QLatin1Char('s');
}

// Cells of a CSV line: quoted when they hold a comma or a quote.
QString celula(const QString& v)
{
    // Only a comma or a quote makes a cell quoted, and inner quotes are doubled: a"b becomes
    // "a""b".
    if (v.contains(QLatin1Char(',')) || v.contains(QLatin1Char('"'))) {
        QString q = v;
        q.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    }
    return v;
}

void grava(const QString& caminho, const QStringList& linhas)
{
    // QSaveFile writes aside and replaces the file only on commit, so a failed write leaves the
    // previous file whole.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(("não foi possível gravar " + caminho).toStdString());
    f.write((linhas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    if (!f.commit())
        throw std::runtime_error(("não foi possível gravar " + caminho).toStdString());
}

} // namespace

const QList<Escolha>& Escolhidos()
{
    // By the group's definition, from TACO's own groups, as eaten, one
    // preparation per food, each with an IBGE measure.
    static const QList<Escolha> lista = [] {
        // Eight TACO numbers for each group; their order here is the order, and so the codes, of
        // the items.
        const struct {
            int grupo;
            int taco[8];
        } grupos[] = {
            // cereals, potato and cassava
            {1, {3, 1, 53, 52, 7, 91, 88, 129}},
            // legumes, nuts and seeds
            {2, {561, 567, 563, 577, 560, 588, 589, 594}},
            // fruits, raw
            {3, {164, 182, 200, 214, 222, 238, 243, 190}},
            // vegetables
            {4, {157, 78, 110, 112, 97, 142, 149, 70}},
            // milk, yoghurt and cheese
            {5, {448, 449, 455, 459, 461, 463, 468, 469}},
            // meat, fish and eggs, grilled or cooked; the pastries and
            // snacks TACO files under meats are not meat exchanges
            {6, {377, 368, 326, 410, 417, 420, 319, 488}},
            // fats and oils: the eight TACO has measures for
            {7, {272, 260, 261, 262, 263, 264, 265, 266}},
            // TACO's sugary products: all nine but the white cocada, whose
            // portion is the farthest from any of its measures
            {8, {494, 492, 493, 491, 501, 507, 509, 510}},
        };
        // Flattens the table group by group into 64 choices.
        QList<Escolha> l;
        for (const auto& g : grupos)
            for (int t : g.taco)
                l.append({g.grupo, t});
        return l;
    }();
    return lista;
}

QHash<int, AlimentoTaco> CarregaTaco(const QString& tacoCsv, const QString& medidasCsv)
{
    // Columns are found by their header names, so their order in the file does not matter.
    const dbbuild::CsvTable taco = dbbuild::readCsv(tacoCsv);
    const int cId = taco.requireColumn(QStringLiteral("id"));
    const int cNome = taco.requireColumn(QStringLiteral("name"));
    const int cGrupo = taco.requireColumn(QStringLiteral("group"));
    const int cKcal = taco.requireColumn(QStringLiteral("energy_kcal"));
    QHash<int, AlimentoTaco> alimentos;
    for (const QStringList& r : taco.rows) {
        AlimentoTaco a;
        a.numero = r.at(cId).toInt();
        a.nome = r.at(cNome);
        a.grupo = r.at(cGrupo);
        // An empty energy cell becomes 0, which DerivaItens then refuses.
        a.kcal = r.at(cKcal).isEmpty() ? 0.0 : r.at(cKcal).toDouble();
        alimentos.insert(a.numero, a);
    }
    const dbbuild::CsvTable medidas = dbbuild::readCsv(medidasCsv);
    const int mId = medidas.requireColumn(QStringLiteral("taco_id"));
    const int mNome = medidas.requireColumn(QStringLiteral("measure"));
    const int mGramas = medidas.requireColumn(QStringLiteral("grams"));
    for (const QStringList& r : medidas.rows) {
        // Measures of a TACO number that is not in the table are dropped; one food may gather
        // several measures, in file order.
        auto it = alimentos.find(r.at(mId).toInt());
        if (it != alimentos.end())
            it->medidas.append({r.at(mNome), r.at(mGramas).toDouble()});
    }
    return alimentos;
}

// For example, code 16 gives kEnergiaPediatrica[5], 65 kcal. Codes outside 1..8 and 11..18 give 0.
int EnergiaDoGrupo(int codigo)
{
    if (codigo >= 1 && codigo <= 8)
        return kEnergiaAdulto[codigo - 1];
    if (codigo >= 11 && codigo <= 18)
        return kEnergiaPediatrica[codigo - 11];
    return 0;
}

QString TextoMedida(double quantidade, const QString& medida)
{
    QString texto = medida;
    // Only counts of 2 or more take the plural; 1,5 stays singular.
    if (quantidade >= 2) {
        // The noun, and the adjective right after it ("unidades pequenas",
        // "copos americanos"); "de ..." and "(...)" stay.
        QStringList palavras = medida.split(QLatin1Char(' '));
        // "unidade pequena" at 2 becomes "2 UNIDADES PEQUENAS"; "colher de sopa" becomes "colheres
        // de sopa", because only the first word and a known adjective change.
        palavras[0] = plural(palavras[0]);
        static const QStringList adjetivos = {"pequena", "americano", "médio", "grande", "fundo", "raso"};
        if (palavras.size() > 1 && adjetivos.contains(palavras[1]))
            palavras[1] = plural(palavras[1]);
        texto = palavras.join(QLatin1Char(' '));
    }
    return quantidadeTexto(quantidade) + QLatin1Char(' ') + texto.toUpper();
}

Porcao PorcaoDe(const AlimentoTaco& alimento, int energia)
{
    // Grams that give the group's energy, to one decimal. For example, 150 kcal of a food with 128
    // kcal per 100 g is 150 / 1,28 = 117,1875, so 117,2 g.
    const double gramas = std::round(energia / (alimento.kcal / 100.0) * 10.0) / 10.0;
    struct Candidato {
        double erro, relativo, quantidade;
        QString medida;
        bool dentro;
        double distancia; // of the count from the range 1..4
    };
    QList<Candidato> candidatos;
    for (const Medida& m : alimento.medidas) {
        // The Guia Alimentar portion is not a household measure, and a measure of no weight would
        // divide by zero.
        if (m.nome == QStringLiteral("porção (Guia Alimentar)") || m.gramas <= 0)
            continue;
        const double exata = gramas / m.gramas;
        // The count is at least half a measure, even when the measure far outweighs the portion.
        const double q = std::max(0.5, meio(exata));
        const bool dentro = q >= 1 && q <= 4;
        // How far the exact count lies outside 1..4. For example, exact 0,3 gives count 0,5 and
        // distance 0,7; exact 5,2 gives count 5 and distance 1,2.
        const double distancia = dentro ? 0 : (q < 1 ? 1 - exata : exata - 4);
        candidatos.append({std::abs(exata - q), std::abs(exata - q) / exata, q, m.nome, dentro, distancia});
    }
    if (candidatos.isEmpty())
        throw std::runtime_error(("sem medida caseira: " + alimento.nome).toStdString());
    // Counts from 1 to 4 come first. Otherwise, the measure least outside that range wins. Then
    // come the smallest rounding error, the smallest relative error, the smaller count, and the
    // name, so the choice is the same on every build.
    std::sort(candidatos.begin(), candidatos.end(), [](const Candidato& a, const Candidato& b) {
        if (a.dentro != b.dentro)
            return a.dentro;
        if (!a.dentro && a.distancia != b.distancia)
            return a.distancia < b.distancia;
        if (a.erro != b.erro)
            return a.erro < b.erro;
        if (a.relativo != b.relativo)
            return a.relativo < b.relativo;
        // "1 UNIDADE" rather than "2 METADES": the fewer measures.
        if (a.quantidade != b.quantidade)
            return a.quantidade < b.quantidade;
        return a.medida < b.medida;
    });
    const Candidato& c = candidatos.first();
    // The last field tells whether the chosen count lies in 1..4.
    return {gramas, TextoMedida(c.quantidade, c.medida), c.dentro};
}

QList<Item> DerivaItens(const QHash<int, AlimentoTaco>& taco)
{
    QList<Item> itens;
    // Codes run on across both passes: adults 1..64, children 65..128.
    int codigo = 0;
    for (bool pediatrico : {false, true}) {
        for (const Escolha& e : Escolhidos()) {
            const auto it = taco.constFind(e.taco);
            // A missing food or one with no positive energy stops the derivation, before PorcaoDe
            // would divide by its energy.
            if (it == taco.constEnd() || !(it->kcal > 0))
                throw std::runtime_error(QStringLiteral("alimento TACO %1 sem energia").arg(e.taco).toStdString());
            // Paediatric groups are the adult ones plus 10, which EnergiaDoGrupo maps to the
            // paediatric energies.
            const int grupo = pediatrico ? e.grupo + 10 : e.grupo;
            const Porcao p = PorcaoDe(*it, EnergiaDoGrupo(grupo));
            itens.append({++codigo, grupo, e.taco, it->nome.toUpper(), p.gramas, p.texto, it->kcal});
        }
    }
    return itens;
}

void EscreveCsv(const QList<Item>& itens, const QString& pasta)
{
    const QDir dir(pasta);
    // One reference row per item: code, group, name, measure text and grams with one decimal.
    QStringList ref{QStringLiteral("ITE_COD__,ITE_REF__,ITE_DES__,ITE_POR__,ITE_PES__")};
    for (const Item& i : itens)
        ref << QStringLiteral("%1,%2,%3,%4,%5")
                   .arg(i.codigo)
                   .arg(i.grupo)
                   .arg(celula(i.descricao), celula(i.porcao), QString::number(i.gramas, 'f', 1));
    grava(dir.filePath(QStringLiteral("REFERENCIAS_ITENS.csv")), ref);
    // Two lists: 0 for adults, module A, and -1 for children, module P.
    grava(dir.filePath(QStringLiteral("LISTAS.csv")),
          {QStringLiteral("LIS_COD__,LIS_DES__,LIS_MOD__"), QStringLiteral("0,LISTA PADRÃO ADULTO,A"),
           QStringLiteral("-1,LISTA PADRÃO PEDIÁTRICO,P")});
    QStringList listas{QStringLiteral("ITE_LIS__,ITE_ITE__,ITE_EXC__,ITE_DES__,ITE_MOD__")};
    for (const Item& i : itens) {
        // Groups above 10 are paediatric, so each item joins the list of its own module.
        const bool pediatrico = i.grupo > 10;
        listas << QStringLiteral("%1,%2,0,0,%3").arg(pediatrico ? -1 : 0).arg(i.codigo).arg(pediatrico ? 'P' : 'A');
    }
    grava(dir.filePath(QStringLiteral("LISTAS_ITENS.csv")), listas);
}

void EscrevePdf(const QList<Item>& itens, const QString& arquivo)
{
    using namespace report;
    Report r(QStringLiteral("taco_versao2"));
    auto tabela = std::make_shared<MemoryTable>(QStringList{"GRUPO", "TITULO", "TACO", "ALIMENTO", "KCAL", "GRAMAS", "MEDIDA"});
    for (const Item& i : itens) {
        // Back to 1..8 for the group's name and number, while GRUPO keeps the raw code so adult
        // and paediatric groups stay apart.
        const int n = i.grupo > 10 ? i.grupo - 10 : i.grupo;
        const QString modulo = i.grupo > 10 ? QStringLiteral("PEDIÁTRICO") : QStringLiteral("ADULTO");
        tabela->append({i.grupo,
                        QStringLiteral("GRUPO %1 - %2 (%3) - 1 PORÇÃO = %4 KCAL")
                            .arg(n, 2, 10, QLatin1Char('0'))
                            .arg(QString::fromUtf8(kNomesGrupos[n - 1]), modulo)
                            .arg(EnergiaDoGrupo(i.grupo)),
                        i.taco, i.descricao, numero(i.kcal100, 0), numero(i.gramas, 1), i.porcao});
    }
    r.addSource(QStringLiteral("itens"), tabela);
    ReportPage& page = r.page();
    page.setPaper(QPageSize::A4, QPageLayout::Portrait).setMargins(15, 12, 15, 12);
    const double w = page.printableWidth();

    Band& titulo = page.reportTitle();
    titulo.setHeight(48);
    titulo.addText(0, 0, w, 9, QStringLiteral("Lista de Substituições dos Grupos Alimentares"))
        .setFont(Font("Arial", 15, true)).setHAlign(HAlign::Center);
    titulo.addText(0, 10, w, 36,
                   QStringLiteral(
                       "Os alimentos de cada grupo de troca do programa, com o número do alimento na TACO, "
                       "a energia por 100 g, os gramas e a medida caseira de uma porção. Os gramas são a energia "
                       "da porção do grupo dividida pela energia do alimento; a medida caseira é a do IBGE cuja "
                       "quantidade, arredondada a meia medida, mais se aproxima desses gramas.\n\n"
                       "Fonte da composição: NEPA/UNICAMP, Tabela Brasileira de Composição de Alimentos – TACO, "
                       "4ª edição revisada e ampliada, Campinas, 2011.\n"
                       "Fonte das medidas: IBGE, Pesquisa de Orçamentos Familiares 2008-2009 – Tabela de Medidas "
                       "Referidas para os Alimentos Consumidos no Brasil, Rio de Janeiro, 2011."))
        .setFont(Font("Arial", 9)).setWordWrap(true).setStretch(Stretch::Grow);

    // The rows come from the "itens" source added above and are grouped on the GRUPO column, so
    // each group opens with its title and column heads.
    DataBand& d = page.body().addData(QStringLiteral("itens"), 5);
    Group& g = d.addGroup(QStringLiteral("GRUPO"));
    g.header.setHeight(13);
    g.header.addText(0, 1, w, 6, QStringLiteral("[TITULO]")).setFont(Font("Arial", 10, true))
        .setFill(QColor(225, 235, 230)).setFrame(Frame::All);
    const Font cab("Arial", 8, true);
    g.header.addText(0, 7, 10, 5, QStringLiteral("TACO")).setFont(cab);
    g.header.addText(10, 7, 70, 5, QStringLiteral("ALIMENTO")).setFont(cab);
    g.header.addText(80, 7, 19, 5, QStringLiteral("KCAL/100 G")).setFont(cab).setHAlign(HAlign::Right);
    g.header.addText(99, 7, 14, 5, QStringLiteral("GRAMAS")).setFont(cab).setHAlign(HAlign::Right);
    g.header.addText(115, 7, w - 115, 5, QStringLiteral("MEDIDA CASEIRA")).setFont(cab);
    g.footer.setHeight(3);
    const Font linha("Arial", 8);
    d.band.addText(0, 0, 10, 5, QStringLiteral("[TACO]")).setFont(linha);
    // A long name or measure wraps and the row grows: two margarines differ
    // only at the end of their names.
    d.band.addText(10, 0, 70, 5, QStringLiteral("[ALIMENTO]")).setFont(linha).setWordWrap(true).setStretch(Stretch::Grow);
    d.band.addText(80, 0, 19, 5, QStringLiteral("[KCAL]")).setFont(linha).setHAlign(HAlign::Right);
    d.band.addText(99, 0, 14, 5, QStringLiteral("[GRAMAS]")).setFont(linha).setHAlign(HAlign::Right);
    d.band.addText(115, 0, w - 115, 5, QStringLiteral("[MEDIDA]")).setFont(linha).setWordWrap(true).setStretch(Stretch::Grow);

    Band& rodape = page.pageFooter();
    rodape.setHeight(6);
    rodape.addText(0, 1, w, 5, QStringLiteral("Selko - Lista de Substituições (TACO e IBGE)")).setFont(Font("Arial", 7, false, true));
    // The two footer texts share one box; the page count is right-aligned so it sits at the other
    // end of the line.
    rodape.addText(0, 1, w, 5, QStringLiteral("Página [Page] de [TotalPages]")).setFont(Font("Arial", 7)).setHAlign(HAlign::Right);

    QString erro;
    // The PDF is written under a temporary name first. The old file is removed before the rename
    // because QFile::rename does not overwrite an existing file.
    const QString temporario = arquivo + QStringLiteral(".tmp");
    if (!r.prepare().writePdf(temporario, &erro))
        throw std::runtime_error(("não foi possível gravar " + arquivo + ": " + erro).toStdString());
    QFile::remove(arquivo);
    if (!QFile::rename(temporario, arquivo))
        throw std::runtime_error(("não foi possível gravar " + arquivo).toStdString());
}

} // namespace itens
