// The patient's history and evolution charts on a real database: the history
// grid and its general report, the evolution chart window (measures, exams,
// the column check) and its printout, and the consultation window's chart
// and history printouts, read through their page models.

#include <gtest/gtest.h>

#include "ConsultasTestSupport.h"
#include "app/comum/untImprimir.h"
#include "app/untMenu.h"
#include "consultation/DicasGrafico.h"
#include "consultation/historico/GraficoEvolucao.h"
#include "consultation/historico/untAcompanhamentoGrafico.h"
#include "consultation/untConsultas.h"
#include "consultation/historico/untHistorico.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QLineSeries>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QValueAxis>

#include <cmath>

using apptest::Paciente;
using consultatest::Consulta;

namespace {

// Each test gets a fresh panel whose database holds these three patients with their sexes and
// birth dates, plus the rows written by insereExamesEAlimentos; banco keeps that database file's
// path, so tests can insert consultations directly.
class HistoricoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Patient 3, born in 2008, is the one the tests give "P" consultations and chart on the
        // pediatric printout; patient 2 serves the adult cases, and patient 1 has no consultations
        // unless a test inserts some.
        painel = std::make_unique<apptest::PainelTeste>(QList<Paciente>{
            {1, "ANA PAULA REIS", "FEMININO", QDate(1979, 1, 15), ""},
            {2, "BRUNO LIMA", "MASCULINO", QDate(1975, 1, 20), ""},
            {3, "PEDRO COSTA", "MASCULINO", QDate(2008, 6, 15), ""},
        });
        banco = painel->banco().path();
        consultatest::insereExamesEAlimentos(banco);
    }
    // Deletes the history and evolution windows, then closes the consultation windows, and only
    // then releases the panel that holds the database.
    void TearDown() override
    {
        delete frmHistorico;
        delete frmAcompanhamentoGrafico;
        consultatest::fechaConsultas();
        painel.reset();
    }

    // n consultations of patient 2, one a month from January 2010, weight
    // 60 + i, committed.
    void consultasMensais(int n)
    {
        QList<Consulta> lista;
        for (int i = 0; i < n; ++i)
            lista.append({100 + i, 2, QDate(2010, 1, 5).addMonths(i), "A", 60.0 + i, 1.70});
        consultatest::insereConsultas(banco, lista);
    }

    std::unique_ptr<apptest::PainelTeste> painel;
    QString banco;
};

// The texts of a prepared document's pages.
QStringList textos(const report::Document& d)
{
    QStringList t;
    // Concatenates every page's texts in page order, so a count over the returned list counts
    // across all pages.
    for (const report::Page& p : d.pages)
        t += p.textList();
    return t;
}

// The charts of a prepared document.
QList<QChart*> graficos(const report::Document& d)
{
    QList<QChart*> lista;
    // Only chart items that carry a chart view are taken; the QChart of each is returned in page
    // order.
    for (const report::Page& p : d.pages)
        for (const report::Item& i : p.items)
            if (i.type == report::Item::Type::Chart && i.chart)
                lista.append(i.chart->chart());
    return lista;
}

QLineSeries* serie(QChart* chart, const QString& nome)
{
    // Returns the first series with exactly that name, cast to a line series; the result is null
    // when no series has the name or when it is not a QLineSeries.
    for (QAbstractSeries* s : chart->series())
        if (s->name() == nome)
            return qobject_cast<QLineSeries*>(s);
    return nullptr;
}

// A printed cross table read back from its pages: each part's header of
// dates (the texts of one line that are all dates), the measure labels of
// the rows under it in printing order, and every cell by label and date
// (a cell is the text whose left edge is its date's).
struct TabelaImpressa {
    // Holds one list per date header found, so one per printed part of the table.
    QList<QStringList> rotulos; // per part
    QStringList datas;          // every part's, in printing order
    // Maps label to header date to cell text; a later cell with the same label and date overwrites
    // an earlier one, and empty texts are never stored.
    QHash<QString, QHash<QString, QString>> celulas;
};

TabelaImpressa leTabela(const report::Document& d)
{
    // Static, so the pattern is compiled once; a header line is one whose every text is a whole
    // dd/MM/yyyy date.
    static const QRegularExpression data(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"));
    TabelaImpressa t;
    for (const report::Page& p : d.pages) {
        // Lines of the page by their top, left to right.
        QMap<qint64, QList<const report::Item*>> linhas;
        for (const report::Item* i : p.texts())
            linhas[qRound64(i->rect.top() * 100)].append(i);
        // Declared inside the page loop, so a row is only read under a header on its own page.
        QList<const report::Item*> cabecalho;
        for (QList<const report::Item*>& linha : linhas) {
            // After sorting by left edge, the first item is the row label and the cells follow in
            // column order.
            std::sort(linha.begin(), linha.end(), [](auto* a, auto* b) { return a->rect.left() < b->rect.left(); });
            // A line made only of dates opens a new part: its dates are appended to datas, and an
            // empty label list is started for the rows beneath it.
            if (std::all_of(linha.begin(), linha.end(), [](auto* i) { return data.match(i->text).hasMatch(); })) {
                cabecalho = linha;
                t.rotulos.append(QStringList());
                for (const report::Item* i : linha)
                    t.datas << i->text;
                continue;
            }
            // A line counts as a table row only when its label's right edge meets the first date
            // column's left edge within 0.01; titles, footers and lines above any header are
            // skipped. A header must already exist, so rotulos.last() below is never taken on an
            // empty list.
            if (cabecalho.isEmpty() || std::abs(linha.first()->rect.right() - cabecalho.first()->rect.left()) > 0.01)
                continue; // not a row of the table
            const QString rotulo = linha.first()->text;
            t.rotulos.last() << rotulo;
            // Each remaining text is placed under the header date whose left edge it shares; texts
            // that match no column, and empty texts, are dropped.
            for (const report::Item* i : linha.mid(1))
                for (const report::Item* h : std::as_const(cabecalho))
                    if (std::abs(h->rect.left() - i->rect.left()) < 0.01 && !i->text.isEmpty())
                        t.celulas[rotulo][h->text] = i->text;
        }
    }
    return t;
}

// A report table's cross table as it is meant to print: the measures in the
// order written, the dates ascending, a date's later value kept.
TabelaImpressa esperada(const report::MemoryTable& tabela)
{
    TabelaImpressa t;
    QStringList rotulos;
    QList<QDate> dias;
    // Rows are read in table order, so labels keep their first-seen order and a later row for the
    // same label and date replaces the earlier value.
    for (int r = 0; r < tabela.rowCount(); ++r) {
        const QString rotulo = tabela.value(r, QStringLiteral("EXAME")).toString();
        const QDate dia = tabela.value(r, QStringLiteral("DATA")).toDate();
        if (!rotulos.contains(rotulo))
            rotulos << rotulo;
        if (!dias.contains(dia))
            dias << dia;
        const QString valor = tabela.value(r, QStringLiteral("VALOR")).toString();
        // An empty later value erases what an earlier row put at that label and date, the way a
        // printed cell that shows nothing would read.
        if (!valor.isEmpty())
            t.celulas[rotulo][dia.toString("dd/MM/yyyy")] = valor;
        else if (t.celulas.contains(rotulo))
            t.celulas[rotulo].remove(dia.toString("dd/MM/yyyy"));
    }
    // Drops labels whose every cell was erased, because leTabela never creates a label entry
    // without a non-empty cell.
    t.celulas.removeIf([](const auto& linha) { return linha.value().isEmpty(); });
    // Sorted as QDate values, so the order is chronological rather than the order of the
    // dd/MM/yyyy strings.
    std::sort(dias.begin(), dias.end());
    for (const QDate& dia : std::as_const(dias))
        t.datas << dia.toString("dd/MM/yyyy");
    // The whole label list becomes a single part; the test compares every printed part against it.
    t.rotulos << rotulos;
    return t;
}

} // namespace

// Both printed histories of a patient with 20 consultations (two of them on
// one date, their codes out of date order): one row per measure in the order
// written, in every part of the table; the dates ascending across the
// parts; each cell the value of its measure and date.
TEST_F(HistoricoTest, BothPrintedHistoriesHoldEveryCellOfTheirTable)
{
    QList<Consulta> lista;
    // Codes run from 200 down to 181 while dates rise, and i % 19 sends i = 19 (code 181, weight
    // 69.5) back to 05/01/2010, the date of i = 0 (code 200, weight 60). That gives 20
    // consultations on 19 dates, with heights cycling through 1.70, 1.71 and 1.72.
    for (int i = 0; i < 20; ++i)
        lista.append({200 - i, 2, QDate(2010, 1, 5).addMonths(i % 19), "A", 60.0 + i * 0.5, 1.70 + (i % 3) * 0.01});
    consultatest::insereConsultas(banco, lista);
    TfrmConsultas* c = consultatest::abreConsultas(2);
    TfrmHistorico* h = ui::createOnce(frmHistorico, c);
    h->MontaRelatorio();
    // MontaRelatorio fills datRelHistorico, and prepare returns the laid-out document that
    // leTabela reads back.
    const report::Document& geral = h->frxHistorico.prepare();
    const TabelaImpressa lidaGeral = leTabela(geral), esperadaGeral = esperada(*h->datRelHistorico);
    // The general history's table has 19 rows per consultation, the same 19 labels the grid shows,
    // for 380 rows in all.
    ASSERT_EQ(h->datRelHistorico->rowCount(), 20 * 19);
    EXPECT_EQ(esperadaGeral.datas.size(), 19);

    // The callback receives each dialog shown modally while the runner lives; for the print dialog
    // it prepares that dialog's report, so the print button below completes without a user.
    ui::ScopedModalRunner runner([](QDialog& d) {
        if (auto* imp = qobject_cast<TfrmImprimir*>(&d))
            imp->frxRelatorio->prepare();
    });
    c->btnImprimeHistorico->click();
    const report::Document& consulta = c->frxHistorico.prepare();
    const TabelaImpressa lidaConsulta = leTabela(consulta), esperadaConsulta = esperada(*c->datRelHistorico);
    // The consultation window's own history table has 31 rows per consultation, more than the
    // general history's 19.
    EXPECT_EQ(c->datRelHistorico->rowCount(), 20 * 31);

    // Both documents go through the same checks: the same dates in ascending order across all
    // parts, every part repeating the full label list, and identical cells.
    for (const auto& [lida, certa] : {std::pair(&lidaGeral, &esperadaGeral), std::pair(&lidaConsulta, &esperadaConsulta)}) {
        EXPECT_EQ(lida->datas, certa->datas);
        ASSERT_FALSE(lida->rotulos.isEmpty());
        for (const QStringList& parte : lida->rotulos)
            EXPECT_EQ(parte, certa->rotulos.first());
        EXPECT_EQ(lida->celulas, certa->celulas);
    }
    // Of the two consultations of 05/01/2010 the later in the list's order
    // (by date, then code: code 200, weight 60) shows.
    EXPECT_EQ(lidaGeral.celulas.value("Peso").value("05/01/2010"), "60");
    // i = 1 is 05/02/2010 with weight 60.5, printed with a decimal comma.
    EXPECT_EQ(lidaGeral.celulas.value("Peso").value("05/02/2010"), "60,5");
}

TEST_F(HistoricoTest, TwoConsultationsOnOneDateShareAPrintedColumnAndTheLaterOneShows)
{
    // Patient 2 gets two consultations on 10/03/2014 (codes 10 and 11, weights 70 and 71) and a
    // third on 12/04/2014 (weight 72).
    consultatest::insereConsultas(banco, {{10, 2, QDate(2014, 3, 10), "A", 70, 1.75},
                                          {11, 2, QDate(2014, 3, 10), "A", 71, 1.75},
                                          {12, 2, QDate(2014, 4, 12), "A", 72, 1.75}});
    TfrmConsultas* c = consultatest::abreConsultas(2);
    TfrmHistorico* h = ui::createOnce(frmHistorico, c);

    // The grid: one column per consultation.
    QAbstractItemModel* m = h->dxDBGrid1->model();
    // Column 0 holds the labels and each consultation has its own column, so the shared date heads
    // two columns; column 4 is a trailing column headed "-" whose cells are empty.
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Medidas / Exames");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "10/03/2014");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "10/03/2014");
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), "12/04/2014");
    EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), "-");
    // The grid has 19 label rows. Row 1 is the weight and row 2 the height, and numbers show a
    // decimal comma ("1,75").
    ASSERT_EQ(m->rowCount(), 19);
    EXPECT_EQ(m->index(1, 0).data().toString(), "Peso");
    EXPECT_EQ(m->index(1, 1).data().toString(), "70");
    EXPECT_EQ(m->index(1, 2).data().toString(), "71");
    EXPECT_EQ(m->index(1, 3).data().toString(), "72");
    EXPECT_EQ(m->index(2, 3).data().toString(), "1,75");
    EXPECT_EQ(m->index(1, 4).data().toString(), "");
    EXPECT_EQ(m->index(8, 0).data().toString(), "% Gordura (Dobras)");
    EXPECT_EQ(m->index(11, 0).data().toString(), QString::fromUtf8("% Gordura (Resistência)"));
    EXPECT_EQ(m->index(18, 0).data().toString(), QString::fromUtf8("Compleição Óssea"));

    // Both printed histories: two date columns, the later consultation's 71.
    ui::ScopedModalRunner runner([](QDialog& d) {
        if (auto* imp = qobject_cast<TfrmImprimir*>(&d))
            imp->frxRelatorio->prepare();
    });
    // The runner prepares this report inside its print dialog; preparing it again below gives the
    // document that is read back.
    h->btnRelGeral->click();
    const QStringList geral = textos(h->frxHistorico.prepare());
    // The printed table merges consultations with the same date into one column, so the date
    // appears once and only the later weight, 71, is printed.
    EXPECT_EQ(geral.count("10/03/2014"), 1) << geral.join("|").toStdString();
    EXPECT_EQ(geral.count("12/04/2014"), 1);
    EXPECT_TRUE(geral.contains("71"));
    EXPECT_TRUE(geral.contains("72"));
    EXPECT_FALSE(geral.contains("70"));
    // The printout names the two body-fat rows differently from the grid, which shows "% Gordura
    // (Dobras)" and "% Gordura (Resistência)".
    EXPECT_TRUE(geral.contains("% Gordura (Pregas)"));
    EXPECT_TRUE(geral.contains("% Gordura (BIA)"));
    EXPECT_FALSE(geral.contains("% Gordura (Dobras)"));
    EXPECT_TRUE(geral.contains(QString::fromUtf8("Página 1 de 1"))) << geral.join("|").toStdString();

    c->btnImprimeHistorico->click();
    const QStringList consulta = textos(c->frxHistorico.prepare());
    EXPECT_EQ(consulta.count("10/03/2014"), 1);
    EXPECT_TRUE(consulta.contains("71"));
    EXPECT_FALSE(consulta.contains("70"));
    // The consultation window's printout carries a patient header line, a blood pressure row, and
    // the "SELKO 1.0" text, none of which the general history is checked for.
    EXPECT_TRUE(consulta.contains("PACIENTE: BRUNO LIMA"));
    EXPECT_TRUE(consulta.contains(QString::fromUtf8("Pressão Arterial")));
    EXPECT_TRUE(consulta.contains("SELKO 1.0"));
    // The two reports' names are pinned exactly as each one carries them.
    EXPECT_EQ(c->frxHistorico.name(), QString::fromUtf8("Hiostórico"));
    EXPECT_EQ(h->frxHistorico.name(), QString::fromUtf8("Histórico"));
}

TEST_F(HistoricoTest, TheGridKeepsTheFourteenOldestAndTheReportAllOfThem)
{
    consultasMensais(20);
    TfrmConsultas* c = consultatest::abreConsultas(2);
    TfrmHistorico* h = ui::createOnce(frmHistorico, c);
    QAbstractItemModel* m = h->dxDBGrid1->model();
    // There are 15 columns: the label column plus the 14 oldest consultations, 05/01/2010 through
    // 05/02/2011 (i = 13, weight 73). The six later consultations are left out of the grid.
    EXPECT_EQ(m->columnCount(), 15);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "05/01/2010");
    EXPECT_EQ(m->headerData(14, Qt::Horizontal).toString(), "05/02/2011");
    EXPECT_EQ(m->index(1, 14).data().toString(), "73");

    h->MontaRelatorio();
    // Unlike the grid, the report takes all 20 consultations: 20 × 19 rows, and the last weight,
    // 79 (i = 19), is printed.
    EXPECT_EQ(h->datRelHistorico->rowCount(), 20 * 19);
    const QStringList t = textos(h->frxHistorico.prepare());
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(t.contains(QDate(2010, 1, 5).addMonths(i).toString("dd/MM/yyyy"))) << i;
    EXPECT_TRUE(t.contains("79"));
}

TEST_F(HistoricoTest, WithoutConsultationsNothingIsPrinted)
{
    TfrmConsultas* c = consultatest::abreConsultas(1);
    TfrmHistorico* h = ui::createOnce(frmHistorico, c);
    // In this test patient 1 has no consultations, yet the grid still lists every label.
    EXPECT_EQ(h->dxDBGrid1->model()->rowCount(), 19) << "the labels with empty cells";
    ui::MessageRecorder rec;
    QStringList vistas;
    // The runner only records each modal dialog's name. The empty list at the end shows that
    // neither print button opened a dialog; each only showed its message, and the messages appear
    // in click order.
    ui::ScopedModalRunner runner([&](QDialog& d) { vistas << d.objectName(); });
    h->btnRelGeral->click();
    c->btnImprimeHistorico->click();
    EXPECT_EQ(rec.texts(), QStringList({QString::fromUtf8("Não existe nenhuma Consulta."),
                                        QString::fromUtf8("Não existe nenhum item no Histórico atual.")}));
    EXPECT_TRUE(vistas.isEmpty());
}

TEST_F(HistoricoTest, ConsultationChartPrintouts)
{
    // The 68 written to patient 2 here reappears as the flat "Peso Programado" line below.
    consultatest::atualizaPaciente(banco, 2, 68);
    consultatest::insereConsultas(banco, {{10, 2, QDate(2014, 3, 10), "A", 70, 1.75},
                                          {11, 2, QDate(2014, 4, 12), "A", 72, 1.75},
                                          {20, 3, QDate(2014, 3, 10), "P", 40, 1.50},
                                          {21, 3, QDate(2014, 9, 10), "P", 42, 1.52}});
    TfrmConsultas* c = consultatest::abreConsultas(2);
    QString mostrado;
    // Records the name of the report a print dialog shows without preparing it; the test prepares
    // frxGrafico itself just after.
    ui::ScopedModalRunner runner([&](QDialog& d) {
        if (auto* imp = qobject_cast<TfrmImprimir*>(&d))
            mostrado = imp->frxRelatorio->name();
    });
    c->btnGrafico->click();
    EXPECT_EQ(mostrado, QString::fromUtf8("Gráfico"));
    const report::Document& adulto = c->frxGrafico.prepare();
    QStringList t = textos(adulto);
    EXPECT_TRUE(t.contains("BRUNO LIMA"));
    // The printout includes the 12/04/2014 consultation's date written out in words.
    EXPECT_TRUE(t.contains("12 de abril de 2014")) << t.join("|").toStdString();
    QList<QChart*> g = graficos(adulto);
    ASSERT_EQ(g.size(), 1);
    EXPECT_EQ(g[0]->title(), "DATA DA CONSULTA X PESO");
    ASSERT_NE(serie(g[0], "Peso"), nullptr);
    // X values are the consultation ordinals 1 and 2, not dates; Y values are the weights 70 and
    // 72.
    EXPECT_EQ(serie(g[0], "Peso")->points(), QList<QPointF>({{1, 70}, {2, 72}}));
    ASSERT_NE(serie(g[0], "Peso Programado"), nullptr);
    EXPECT_EQ(serie(g[0], "Peso Programado")->points(), QList<QPointF>({{1, 68}, {2, 68}}));
    // The window is closed so that abreConsultas opens a new one for patient 3.
    consultatest::fechaConsultas();

    // The pediatric chart: the nine WHO lines and the patient's age in months.
    c = consultatest::abreConsultas(3);
    c->btnGrafico->click();
    g = graficos(c->frxGraficoP.prepare());
    ASSERT_EQ(g.size(), 1);
    // Ten series: the nine reference lines plus the patient's own.
    EXPECT_EQ(g[0]->series().size(), 10);
    ASSERT_NE(serie(g[0], "0,10%"), nullptr);
    // The reference curve "0,10%" is sampled densely, with more than 200 points.
    EXPECT_GT(serie(g[0], "0,10%")->count(), 200);
    EXPECT_NE(serie(g[0], "99,9%"), nullptr);
    QLineSeries* paciente = serie(g[0], "Paciente");
    ASSERT_NE(paciente, nullptr);
    // Born 15/06/2008: 68 months on 10/03/2014, 74 on 10/09/2014.
    ASSERT_EQ(paciente->count(), 2);
    EXPECT_DOUBLE_EQ(paciente->at(0).x(), 68);
    EXPECT_DOUBLE_EQ(paciente->at(1).x(), 74);
    // Y is the body mass index from the first consultation: 40 / 1.5² ≈ 17.78.
    EXPECT_NEAR(paciente->at(0).y(), 40 / (1.5 * 1.5), 1e-9);
    // Black line, small black diamonds at its points.
    EXPECT_EQ(paciente->color(), QColor(Qt::black));
    EXPECT_EQ(paciente->brush().color(), QColor(Qt::black));
    EXPECT_TRUE(paciente->pointsVisible());
    const QImage marca = paciente->lightMarker();
    ASSERT_FALSE(marca.isNull());
    // The point marker is an image at most 8 pixels wide.
    EXPECT_LE(marca.width(), 8);
    EXPECT_EQ(marca.pixelColor(marca.width() / 2, marca.height() / 2), QColor(Qt::black)) << "filled";
    EXPECT_EQ(marca.pixelColor(0, 0).alpha(), 0) << "a diamond: its corners stay empty";
}

namespace {

// The evolution window of the consultation window `c`, for a measure
// (campo) or an exam, shown as its opener shows it (read when shown).
TfrmAcompanhamentoGrafico* abreGrafico(TfrmConsultas* c, const QString& campo, const QString& titulo,
                                       int exame = 0, int exameP = 0)
{
    // The exam codes default to 0 for a measure chart; the custom-exam case passes its code
    // through exameP instead.
    TfrmAcompanhamentoGrafico* g = ui::createOnce(frmAcompanhamentoGrafico, c);
    g->Campo = campo;
    g->Titulo = titulo;
    g->CodigoExame = exame;
    g->CodigoExameP = exameP;
    g->show();
    return g;
}

QString celula(TfrmAcompanhamentoGrafico* g, int linha, int coluna)
{
    // Reads the text of an existing item. The tests expect every cell they read to hold an item,
    // including an empty one past the data.
    return g->Dados->item(linha, coluna)->text();
}

} // namespace

TEST_F(HistoricoTest, EvolutionChartOfAMeasure)
{
    consultatest::insereConsultas(banco, {{10, 2, QDate(2014, 3, 10), "A", 70, 1.75},
                                          {11, 2, QDate(2014, 4, 12), "A", 72, 1.75}});
    // The BMI values 22.4 and 23.9 are written after insertion, so the chart reads them from the
    // consultations.
    consultatest::executa(banco, {"UPDATE CONSULTAS SET CON_IMC__ = 22.4 WHERE CON_COD__ = 10",
                                  "UPDATE CONSULTAS SET CON_IMC__ = 23.9 WHERE CON_COD__ = 11"});
    TfrmConsultas* c = consultatest::abreConsultas(2);
    TfrmAcompanhamentoGrafico* g = abreGrafico(c, "CON_IMC__", "IMC x Consulta");
    EXPECT_EQ(g->windowTitle(), QString::fromUtf8("Evolução Grafica"));
    QChart* chart = g->GraficoAndamento->chart();
    EXPECT_EQ(chart->title(), "IMC x Consulta");
    ASSERT_EQ(chart->series().size(), 1);
    auto* linha = qobject_cast<QLineSeries*>(chart->series().first());
    ASSERT_NE(linha, nullptr);
    EXPECT_EQ(linha->points(), QList<QPointF>({{1, 22.4}, {2, 23.9}}));
    auto* x = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(x && y);
    // The x axis runs from the first ordinal, 1, to the last plus 0.1 (2.1); the y axis runs from
    // 0 to 28.9, which here is the largest value, 23.9, plus 5.
    EXPECT_DOUBLE_EQ(x->min(), 1);
    EXPECT_DOUBLE_EQ(x->max(), 2.1);
    EXPECT_DOUBLE_EQ(y->min(), 0);
    EXPECT_DOUBLE_EQ(y->max(), 28.9);
    ASSERT_EQ(x->categoriesLabels().size(), 2);
    // Category labels begin with MM/yyyy; startsWith allows for trailing characters such as the
    // zero-width spaces another test strips.
    EXPECT_TRUE(x->categoriesLabels()[0].startsWith("03/2014"));
    EXPECT_TRUE(x->categoriesLabels()[1].startsWith("04/2014"));
    // Row 0 holds each consultation's date and row 1 its value, one column per consultation;
    // column 2 has no consultation and reads empty.
    EXPECT_EQ(celula(g, 0, 0), "10/03/2014");
    EXPECT_EQ(celula(g, 1, 0), "22,4");
    EXPECT_EQ(celula(g, 0, 1), "12/04/2014");
    EXPECT_EQ(celula(g, 1, 1), "23,9");
    EXPECT_EQ(celula(g, 0, 2), "");

    // Its printout: the window's rows under its title.
    QString mostrado;
    ui::ScopedModalRunner runner([&](QDialog& d) {
        if (auto* imp = qobject_cast<TfrmImprimir*>(&d))
            mostrado = imp->frxRelatorio->name();
    });
    // The printout's chart keeps the window's title, names its single series after it, and carries
    // the same points.
    g->btnGrafico->click();
    EXPECT_EQ(mostrado, QString::fromUtf8("Acompanhamento Gráfico"));
    const report::Document& d = g->frxGrafico.prepare();
    QList<QChart*> impressos = graficos(d);
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_EQ(impressos[0]->title(), "IMC x Consulta");
    ASSERT_NE(serie(impressos[0], "IMC x Consulta"), nullptr);
    EXPECT_EQ(serie(impressos[0], "IMC x Consulta")->points(), QList<QPointF>({{1, 22.4}, {2, 23.9}}));
    EXPECT_TRUE(textos(d).contains("SELKO"));
}

TEST_F(HistoricoTest, EvolutionGridWrapsEveryTenConsultations)
{
    consultasMensais(11);
    TfrmConsultas* c = consultatest::abreConsultas(2);
    TfrmAcompanhamentoGrafico* g = abreGrafico(c, "CON_PES__", "Peso x Consulta");
    // Ten consultations fill one pair of rows, and the 11th starts the next pair, rows 2 and 3, at
    // column 0. The grid keeps 8 rows although only 4 hold data here.
    EXPECT_EQ(g->Dados->rowCount(), 8);
    EXPECT_EQ(g->Dados->columnCount(), 10);
    EXPECT_EQ(celula(g, 0, 9), "05/10/2010");
    // i = 9 is 05/10/2010 with weight 69; i = 10 gives 70.
    EXPECT_EQ(celula(g, 1, 9), "69");
    EXPECT_EQ(celula(g, 2, 0), "05/11/2010") << "the 11th consultation";
    EXPECT_EQ(celula(g, 3, 0), "70");
    EXPECT_EQ(celula(g, 2, 1), "");
    // The chart does not wrap: all 11 points lie on one line.
    EXPECT_EQ(qobject_cast<QLineSeries*>(g->GraficoAndamento->chart()->series().first())->count(), 11);
}

TEST_F(HistoricoTest, EvolutionChartComposesOnlyChartColumns)
{
    consultatest::insereConsultas(banco, {{10, 2, QDate(2014, 3, 10), "A", 70, 1.75}});
    consultatest::executa(banco, {"UPDATE CONSULTAS SET CON_PID_D = 66.5 WHERE CON_COD__ = 10"});
    TfrmConsultas* c = consultatest::abreConsultas(2);
    struct Caso {
        const char* campo;
        bool charted;
    };
    const Caso casos[] = {
        {"CON_PID_d", true},                 // compared without regard to case
        {"CON_PES__; DROP TABLE X", false},  // never composed into a statement
        {"CON_PRE_A", false},                // blood pressure: a text, not charted
        {"PAC_NOM__", false},
    };
    // Each field name is tried on its own window, which is deleted at the end of its pass.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.campo);
        TfrmAcompanhamentoGrafico* g = abreGrafico(c, caso.campo, "Teste");
        // Only a field matching a chartable consultation column opens datHistorico and draws a
        // series. Any other field leaves the grid empty, and printing then shows the
        // no-consultation message.
        EXPECT_EQ(g->datHistorico.isOpen(), caso.charted);
        EXPECT_EQ(g->GraficoAndamento->chart()->series().size(), caso.charted ? 1 : 0);
        if (caso.charted) {
            // The statement carries the column spelled in upper case, although the caller passed
            // "CON_PID_d".
            EXPECT_TRUE(g->datHistorico.sql().contains("CON_PID_D"));
            EXPECT_EQ(celula(g, 1, 0), "66,5");
        } else {
            EXPECT_EQ(celula(g, 0, 0), "");
            ui::MessageRecorder rec;
            g->btnGrafico->click();
            EXPECT_EQ(rec.texts(), QStringList{QString::fromUtf8("Não existe nenhuma Consulta.")});
        }
        delete g;
    }
    // One committed consultation is still counted after all four cases, so none of the field names
    // altered the table.
    EXPECT_EQ(consultatest::contaComprometido("SELECT COUNT(*) FROM CONSULTAS"), 1);
}

TEST_F(HistoricoTest, SameDayPointsKeepTheOrderOfTheConsultations)
{
    // The later consultation of the day written first: the order of the
    // keys, not of the rows in the file, places the points.
    consultatest::insereConsultas(banco, {{11, 2, QDate(2014, 3, 10), "A", 71, 1.75},
                                          {10, 2, QDate(2014, 3, 10), "A", 70, 1.75},
                                          {12, 2, QDate(2014, 4, 12), "A", 72, 1.75}});
    TfrmConsultas* c = consultatest::abreConsultas(2);
    TfrmAcompanhamentoGrafico* g = abreGrafico(c, "CON_PES__", "Peso");
    auto* linha = qobject_cast<QLineSeries*>(g->GraficoAndamento->chart()->series().value(0));
    ASSERT_NE(linha, nullptr);
    // Codes 10 and 11 share 10/03/2014. Code 10 (70) comes first although it was inserted second,
    // then 71, then 72 on 12/04/2014.
    EXPECT_EQ(linha->points(), QList<QPointF>({{1, 70}, {2, 71}, {3, 72}}));
    EXPECT_EQ(celula(g, 1, 0), "70");
    EXPECT_EQ(celula(g, 1, 1), "71");
}

TEST_F(HistoricoTest, ExamChartsFromTheExamButtons)
{
    consultatest::insereConsultas(banco, {{10, 2, QDate(2014, 3, 10), "A", 70, 1.75},
                                          {11, 2, QDate(2014, 4, 12), "A", 72, 1.75}});
    consultatest::insereLinhasExames(banco, {10, 11});
    // Both consultations receive exam rows first; exam 6 is then given 210 on consultation 10 and
    // 185.5 on consultation 11.
    consultatest::gravaValorExame(banco, 10, 6, 210);
    consultatest::gravaValorExame(banco, 11, 6, 185.5);
    TfrmConsultas* c = consultatest::abreConsultas(2);
    consultatest::mostraExames(c);

    // The button of the slot that shows exam 6 opens its chart.
    int slot = 0;
    // The slots are searched for the graph button tagged 6. slot keeps the 1-based number that
    // btnGrafExame01Click takes, and 0 means no slot matched.
    for (int i = 0; i < c->ExamesVinculados; ++i)
        if (ui::tag(c->SlotsExames[size_t(i)].btnGrafExame) == 6)
            slot = i + 1;
    ASSERT_GT(slot, 0);
    QString titulo;
    QList<QPointF> pontos;
    QStringList grade;
    {
        // The chart opens modally, so its contents are read inside the callback, where a failed
        // ASSERT only leaves the lambda. The braces end the runner before the second part of the
        // test.
        ui::ScopedModalRunner runner([&](QDialog& d) {
            auto* g = qobject_cast<TfrmAcompanhamentoGrafico*>(&d);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->CodigoExame, 6);
            titulo = g->GraficoAndamento->chart()->title();
            if (auto* s = qobject_cast<QLineSeries*>(g->GraficoAndamento->chart()->series().value(0)))
                pontos = s->points();
            grade = {celula(g, 0, 0), celula(g, 1, 0), celula(g, 1, 1)};
        });
        c->btnGrafExame01Click(slot);
    }
    // The title is the exam's name, and the grid shows the first date with both values.
    EXPECT_EQ(titulo, "COLESTEROL TOTAL");
    EXPECT_EQ(pontos, QList<QPointF>({{1, 210}, {2, 185.5}}));
    EXPECT_EQ(grade, QStringList({"10/03/2014", "210", "185,5"}));

    // A custom exam without a committed value: no title, nothing to print.
    consultatest::fechaConsultas();
    // Deferred deletes are run so the closed window is really gone before the next one opens.
    ui::processDeferredDeletes();
    c = consultatest::abreConsultas(1);
    // Patient 1 has no consultations. Opened for custom exam 1, the chart draws no series and
    // replaces the given title "Antes" with an empty one.
    TfrmAcompanhamentoGrafico* g = abreGrafico(c, QString(), "Antes", 0, 1);
    EXPECT_EQ(g->GraficoAndamento->chart()->title(), "");
    EXPECT_TRUE(g->GraficoAndamento->chart()->series().isEmpty());
    ui::MessageRecorder rec;
    g->btnGrafico->click();
    EXPECT_EQ(rec.texts(), QStringList{QString::fromUtf8("Não existe nenhuma Consulta.")});
}

TEST_F(HistoricoTest, TheAdultTabOpensTheHistoryAndTheChartsOfItsHints)
{
    consultatest::insereConsultas(banco, {{10, 2, QDate(2014, 3, 10), "A", 70, 1.75}});
    consultatest::executa(banco, {"UPDATE CONSULTAS SET CON_IMC__ = 22.9, CON_PID_D = 66.5 WHERE CON_COD__ = 10"});
    TfrmConsultas* c = consultatest::abreConsultas(2);
    QStringList vistas;
    QString campo, titulo;
    QList<QPointF> pontos;
    // Logs every modal window's object name and, for an evolution chart, its field, title and
    // points.
    ui::ScopedModalRunner runner([&](QDialog& d) {
        vistas << d.objectName();
        if (auto* g = qobject_cast<TfrmAcompanhamentoGrafico*>(&d)) {
            campo = g->Campo;
            titulo = g->GraficoAndamento->chart()->title();
            if (auto* s = qobject_cast<QLineSeries*>(g->GraficoAndamento->chart()->series().value(0)))
                pontos = s->points();
        }
    });
    c->btnRelGeral->click();
    // The adult tab's history button opens frmHistorico modally.
    EXPECT_EQ(vistas, QStringList{"frmHistorico"});

    // The first chart button: "CON_IMC__;IMC x Consulta".
    ASSERT_FALSE(c->BotoesGraficoAN.isEmpty());
    // The window takes the field from the part of the hint before the semicolon and the title from
    // the part after it.
    c->BotoesGraficoAN.first()->click();
    EXPECT_EQ(campo, "CON_IMC__");
    EXPECT_EQ(titulo, "IMC x Consulta");
    EXPECT_EQ(pontos, QList<QPointF>({{1, 22.9}}));
    // The ideal weight by skinfolds, whose hint spells "CON_PID_d".
    for (QPushButton* b : c->BotoesGraficoAN)
        if (consulta::dica(b).startsWith("CON_PID_d"))
            b->click();
    EXPECT_EQ(campo, "CON_PID_d");
    EXPECT_EQ(pontos, QList<QPointF>({{1, 66.5}}));
    EXPECT_EQ(vistas.size(), 3);
}

TEST(GraficoEvolucao, EveryPointOfAManyConsultationChartIsMaroon)
{
    QList<evolucao::Ponto> pontos;
    // 2000 daily points, with weights cycling from 60 to 66.
    for (int i = 0; i < 2000; ++i)
        pontos.append({QDate(2000, 1, 1).addDays(i), 60.0 + i % 7});
    QChart chart;
    QLineSeries* linha = evolucao::Monta(chart, pontos, {"Peso", "Consultas", "Pesos", false, 0});
    ASSERT_TRUE(linha);
    ASSERT_EQ(linha->count(), 2000);
    EXPECT_TRUE(linha->pointsVisible());
    // The first, middle and last points each carry their own colour configuration, maroon (128, 0,
    // 0).
    for (int i : {0, 1000, 1999})
        EXPECT_EQ(linha->pointConfiguration(i).value(QXYSeries::PointConfiguration::Color).value<QColor>(), QColor(128, 0, 0))
            << "point " << i;
}

TEST(GraficoEvolucao, ValueLabelsNameTheirGridLinesAndEveryDateIsLabelled)
{
    // Round steps over the range, and labels with the step's decimals.
    struct Caso {
        double minimo, maximo, passo;
        const char* formato;
    };
    const Caso casos[] = {
        {0, 1, 0.2, "%.1f"},    // before any consultation
        {0, 28.9, 5, "%.0f"},   // BMIs 22,4 and 23,9
        {0, 30.8, 5, "%.0f"},
        {65, 85, 5, "%.0f"},
        {0, 5.3, 1, "%.0f"},
        {0, 0.37, 0.05, "%.2f"},
    };
    for (const Caso& c : casos) {
        QValueAxis eixo;
        eixo.setRange(c.minimo, c.maximo);
        // EscalaLegivel switches the axis to dynamic ticks anchored at 0, with a step chosen from
        // the range and a label format that has the step's decimals: 0..28.9 gives 5 and "%.0f",
        // while 0..0.37 gives 0.05 and "%.2f".
        evolucao::EscalaLegivel(&eixo);
        EXPECT_EQ(eixo.tickType(), QValueAxis::TicksDynamic) << c.maximo;
        EXPECT_DOUBLE_EQ(eixo.tickAnchor(), 0) << c.maximo;
        EXPECT_NEAR(eixo.tickInterval(), c.passo, 1e-12) << c.maximo;
        EXPECT_EQ(eixo.labelFormat(), c.formato) << c.maximo;
    }
    // A later range is followed.
    QValueAxis eixo;
    // Here the range is set after EscalaLegivel, and the step and format still follow it: 0..30.8
    // gives a step of 5.
    evolucao::EscalaLegivel(&eixo);
    eixo.setRange(0, 30.8);
    EXPECT_DOUBLE_EQ(eixo.tickInterval(), 5);
    EXPECT_EQ(eixo.labelFormat(), "%.0f");

    // Twenty consultations: every date under its point, upright; the value
    // axis on round lines.
    QList<evolucao::Ponto> pontos;
    for (int i = 0; i < 20; ++i)
        pontos.append({QDate(2020, 1, 15).addMonths(i), 25.8 + i * 0.01});
    QChart chart;
    ASSERT_TRUE(evolucao::Monta(chart, pontos, {"IMC x Consulta", "Consultas", "Valores", false, 0}));
    auto* x = qobject_cast<QCategoryAxis*>(chart.axes(Qt::Horizontal).value(0));
    auto* y = qobject_cast<QValueAxis*>(chart.axes(Qt::Vertical).value(0));
    ASSERT_TRUE(x && y);
    // One category per point, with the labels turned to -90 degrees.
    EXPECT_EQ(x->count(), 20);
    EXPECT_EQ(x->labelsAngle(), -90);
    // The labels carry zero-width spaces (U+200B), which are removed before comparing; the last
    // label, for i = 19, is 08/2021.
    EXPECT_EQ(QString(x->categoriesLabels().last()).remove(QChar(0x200B)), "08/2021");
    EXPECT_EQ(y->tickType(), QValueAxis::TicksDynamic);
    EXPECT_DOUBLE_EQ(y->tickInterval(), 5);
    EXPECT_EQ(y->labelFormat(), "%.0f");
}

namespace {

// Lets a shown chart lay itself out (and choose its dates again for the
// width it got).
void assenta()
{
    // Five rounds of sending posted events and processing events, so that events posted while
    // handling others, such as a relayout after a resize, also run.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The dates a chart's horizontal axis shows for points of `datas`: each
// names its point's date, the first and the last point among them, evenly
// chosen, no two closer on the plot than a label is wide, and at least half
// as many as would fit.
void confereDatas(QChart* chart, const QList<QDate>& datas)
{
    auto* x = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_TRUE(x);
    QAbstractSeries* serie = chart->series().value(0);
    ASSERT_TRUE(serie);
    const int n = int(datas.size());
    const QStringList rotulos = x->categoriesLabels();
    // There are two or more labels exactly when there are two or more points.
    ASSERT_EQ(rotulos.size() >= 2, n >= 2) << n;
    QList<int> pontos;
    for (const QString& r : rotulos) {
        // endValue gives the label's 1-based point ordinal, which is converted to a 0-based index
        // into datas.
        const double v = x->endValue(r);
        EXPECT_DOUBLE_EQ(v, std::round(v)) << "a label stands on a point";
        pontos.append(int(std::lround(v)) - 1);
        ASSERT_GE(pontos.last(), 0);
        ASSERT_LT(pontos.last(), n);
        EXPECT_EQ(QString(r).remove(QChar(0x200B)), datas[pontos.last()].toString("MM/yyyy")) << pontos.last();
    }
    EXPECT_EQ(pontos.first(), 0) << "the first date";
    EXPECT_EQ(pontos.last(), n - 1) << "the last date";
    const QFontMetricsF fm(x->labelsFont());
    // A rotated label takes up the font's height across the axis; an upright one takes the width
    // of "00/0000".
    const double largura = x->labelsAngle() != 0 ? fm.height() : fm.horizontalAdvance(QStringLiteral("00/0000"));
    int menor = n, maior = 0;
    for (int i = 1; i < pontos.size(); ++i) {
        // The gap in pixels between neighbouring labels, found by mapping their ordinals onto the
        // plot.
        const double dx = chart->mapToPosition(QPointF(pontos[i] + 1, 0), serie).x()
                          - chart->mapToPosition(QPointF(pontos[i - 1] + 1, 0), serie).x();
        EXPECT_GE(dx, largura) << "labels " << i - 1 << " and " << i << " of " << n << " overlap";
        menor = std::min(menor, pontos[i] - pontos[i - 1]);
        maior = std::max(maior, pontos[i] - pontos[i - 1]);
    }
    if (pontos.size() > 2) {
        // The gaps between labels, counted in points, differ by at most one.
        EXPECT_LE(maior - menor, 1) << "evenly chosen";
    }
    if (rotulos.size() < n) {
        // Twice as many would not fit.
        const double porPonto = chart->plotArea().width() / (n - 0.9);
        const int k = 2 * int(rotulos.size()) - 1;
        EXPECT_LT(((n - 1) / k) * porPonto, largura) << rotulos.size() << " labels for " << n << " points";
    }
}

} // namespace

TEST_F(HistoricoTest, TheChartLabelsAsManyDatesAsFitTheFirstAndTheLastNoneOverlapping)
{
    // Patient 1: 2 consultations, patient 2: 200, patient 3: 2,000; weekly,
    // so that neighbours share their month.
    const QList<QPair<int, int>> pacientes = {{1, 2}, {2, 200}, {3, 2000}};
    QHash<int, QList<QDate>> datas;
    QHash<int, QList<QPointF>> pontos;
    int codigo = 1;
    for (const auto& [paciente, n] : pacientes) {
        QList<Consulta> lista;
        for (int i = 0; i < n; ++i) {
            const QDate dia = QDate(1985, 1, 3).addDays(7 * i);
            lista.append({codigo++, paciente, dia, "A", 60.0 + i % 13, 1.70});
            datas[paciente].append(dia);
        }
        consultatest::insereConsultas(banco, lista);
        // Each patient's BMIs are set to 20 + (code mod 11) / 2.
        consultatest::executa(banco, {"UPDATE CONSULTAS SET CON_IMC__ = 20 + MOD(CON_COD__, 11) / 2.0 WHERE CON_PAC__ = :P"},
                              {{"P", paciente}});
        for (int i = 0; i < n; ++i)
            pontos[paciente].append(QPointF(i + 1, 20 + ((codigo - n + i) % 11) / 2.0));
    }
    for (const auto& [paciente, n] : pacientes) {
        SCOPED_TRACE(n);
        TfrmConsultas* c = consultatest::abreConsultas(paciente);
        TfrmAcompanhamentoGrafico* g = abreGrafico(c, "CON_IMC__", "IMC x Consulta");
        // Lets the window's chart settle its layout before its dates are checked.
        assenta();
        QChart* chart = g->GraficoAndamento->chart();
        auto* linha = qobject_cast<QLineSeries*>(chart->series().value(0));
        ASSERT_TRUE(linha);
        EXPECT_EQ(linha->points(), pontos[paciente]);
        confereDatas(chart, datas[paciente]);

        // The printout: the same points, its own width's dates.
        const report::Document& d = g->frxGrafico.prepare();
        (void)d.pageImage(0, 24); // lays the chart out as it is painted
        // The printout is checked against its own width, which can differ from the window's, so
        // its chosen dates may differ too.
        QList<QChart*> impressos = graficos(d);
        ASSERT_EQ(impressos.size(), 1);
        ASSERT_TRUE(serie(impressos[0], "IMC x Consulta"));
        EXPECT_EQ(serie(impressos[0], "IMC x Consulta")->points(), pontos[paciente]);
        confereDatas(impressos[0], datas[paciente]);
        // The window is deleted and the consultation window closed, so the next patient starts
        // from new windows.
        delete g;
        consultatest::fechaConsultas();
    }
}

TEST_F(HistoricoTest, AnAbsurdWeightIsSavedAndChartedWithTheLabelsThatFit)
{
    // The field takes up to 999.999,99 kg: the weight chart and its printout
    // step by what fits their height, not by thousands of grid lines.
    consultatest::insereConsultas(banco, {{10, 2, QDate(2014, 3, 10), "A", 70, 1.75}});
    consultatest::atualizaPaciente(banco, 2, 70);
    TfrmConsultas* c = consultatest::abreConsultas(2);
    c->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c));
    {
        consultatest::Respondedor resp;
        // A new consultation is started; its code is taken before confirming so the committed
        // weight can be read back.
        c->btnNovo->click();
        ASSERT_TRUE(c->EmEdicao());
        const int k = c->CodigoConsulta;
        QApplication::setActiveWindow(c);
        c->txtPesoC->setFocus();
        c->txtPesoC->selectAll();
        // The weight is typed key by key, with a decimal comma, into the focused field, so the
        // value passes through the field's own input handling.
        QTest::keyClicks(c->txtPesoC, "999999,99");
        ui::MessageRecorder rec;
        c->btnConfirmar->click();
        // Confirming shows no message and leaves edit mode; the weight is then read back as
        // committed at 999999.99.
        EXPECT_TRUE(rec.isEmpty()) << rec.texts().join(" | ").toStdString();
        EXPECT_FALSE(c->EmEdicao());
        EXPECT_DOUBLE_EQ(consultatest::comprometido("SELECT CON_PES__ FROM CONSULTAS WHERE CON_COD__ = :K", {{"K", k}}).toDouble(),
                         999999.99);
    }
    assenta();
    c->repaint();
    // The window's chart: its grid lines on round steps, a handful of them.
    EXPECT_EQ(c->seriePeso->count(), 2);
    const auto linhas = [](QValueAxis* y) {
        // Counts the grid intervals: the range divided by the step for dynamic ticks, or the tick
        // count otherwise.
        return y->tickType() == QValueAxis::TicksDynamic ? (y->max() - y->min()) / y->tickInterval() : double(y->tickCount());
    };
    // The window's chart reaches the weight with at most 20 intervals.
    EXPECT_LE(linhas(c->eixoPeso), 20);
    EXPECT_GE(c->eixoPeso->max(), 999999.99);

    // The printout: steps of 5 where they fit, coarser steps otherwise.
    ui::ScopedModalRunner runner([](QDialog&) {});
    c->btnGrafico->click();
    const report::Document& d = c->frxGrafico.prepare();
    (void)d.pageImage(0, 24);
    QList<QChart*> impressos = graficos(d);
    ASSERT_EQ(impressos.size(), 1);
    auto* y = qobject_cast<QValueAxis*>(impressos[0]->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(y);
    EXPECT_GE(y->max(), 999999.99);
    // The printout allows up to 40 intervals, with a step that is a multiple of 5.
    EXPECT_LE(linhas(y), 40);
    EXPECT_DOUBLE_EQ(std::fmod(y->tickInterval(), 5), 0) << "a multiple of the printout's 5";
}

TEST(GraficoEvolucao, PrintoutStepsOfFiveUnlessTheyDoNotFit)
{
    // With step 5, 0..85 gives 17 intervals, within 25. The same step would give 41 for 0..205, so
    // 10 is returned (20.5 intervals); 0..82405 gets 5000 (about 16.5).
    EXPECT_DOUBLE_EQ(evolucao::PassoLimitado(0, 85, 5, 25), 5);
    EXPECT_DOUBLE_EQ(evolucao::PassoLimitado(0, 205, 5, 25), 10);
    EXPECT_DOUBLE_EQ(evolucao::PassoLimitado(0, 82405, 5, 25), 5000);
    EXPECT_DOUBLE_EQ(evolucao::PassoLimitado(0, 1e6 + 5, 5, 25), 50000);
    EXPECT_DOUBLE_EQ(evolucao::PassoLimitado(0, 0, 5, 25), 5); // an empty range keeps its step
    // The dates: both of two points however narrow; evenly chosen otherwise.
    EXPECT_EQ(evolucao::PontosRotulados(2, 1, 100), QList<int>({0, 1}));
    EXPECT_EQ(evolucao::PontosRotulados(1, 800, 10), QList<int>({0}));
    EXPECT_EQ(evolucao::PontosRotulados(0, 800, 10), QList<int>());
    EXPECT_EQ(evolucao::PontosRotulados(5, 800, 10), QList<int>({0, 1, 2, 3, 4}));
    // With 2000 points, these arguments give 47 labelled points.
    EXPECT_EQ(evolucao::PontosRotulados(2000, 700, 15).size(), 47);
}
