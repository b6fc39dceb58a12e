/*
 * Shows one pregnancy weight-gain follow-up and lets its weekly real gains be edited, with every
 * query, the grid and the printout sharing the single transaction Transacao. The constructor
 * builds the screen and the report model, then FormCreate checks that the tables exist and loads
 * code 0, so the window opens empty and in view mode. CarregaRegistro reopens the follow-up row
 * and hands off to PlotaGrafico, which reopens the weekly queries and redraws both lines. An edit
 * runs from "Alterar" (MudaEstado(true) under the Edicao hold) until "Confirmar" commits or
 * "Cancelar" rolls back. Both then release the hold and reload the follow-up.
 */
#include "consultation/gestante/untGestante.h"

#include "app/comum/untImprimir.h"
#include "app/sessao/Sessao.h"
#include "app/comum/untRelatorioBase.h"
#include "consultation/gestante/untEstatura.h"
#include "consultation/gestante/untLocalizaGestante.h"
#include "consultation/gestante/untSeguimento.h"
#include "platform/db/RowLock.h"
#include "platform/report/QuerySource.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Placement.h"

#include <QChart>
#include <QChartView>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QPushButton>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

// The window now open, or null; the destructor clears it only when it still points at that window.
TfrmGestante* frmGestante = nullptr;

namespace {

// Every column of each weekly row of the follow-up, in week order; the grid, the window's chart
// and the printed table all read it.
const QString kSqlPesos = QStringLiteral("SELECT * FROM GESTANTES_PESOS WHERE  PES_GES__ = :GES_COD__ ORDER BY PES_SEM__");
// Week 0 plus the weeks with a positive real gain. A week with a loss or with nothing typed is
// left out, so the printed REAL line joins only those weeks.
const QString kSqlPesoReal = QStringLiteral(
    "SELECT PES_SEM__, PES_REA__ FROM GESTANTES_PESOS WHERE (PES_GES__ = :GES_COD__) AND ((PES_SEM__ = 0) OR "
    "(PES_REA__ > 0)) ORDER BY PES_SEM__");
// The follow-up joined to its patient, so PAC_NOM__ is at hand for the window title and the report
// header.
const QString kSqlGestante = QStringLiteral(
    "SELECT * FROM GESTANTES INNER JOIN PACIENTES ON (GES_PAC__ = PAC_COD__) WHERE GES_COD__ = :GES_COD__");

// A read-only figure box with two decimals and grouping. Zero shows as empty, so when
// CarregaRegistro sets the four boxes to 0 they appear blank. With no focus, Enter-as-tab passes
// over it.
ui::NumberEdit* figura(const char* nome, QWidget* parent)
{
    auto* e = new ui::NumberEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    e->setDisplayFormat(QStringLiteral(",0.00"));
    e->setZeroAsEmpty(true);
    ui::setReadOnly(e, true);
    ui::setFieldColor(e, QColor(Qt::lightGray));
    e->setFocusPolicy(Qt::NoFocus);
    e->setFixedWidth(90);
    return e;
}

QPushButton* botao(const char* nome, const QString& texto, QWidget* parent)
{
    QPushButton* b = ui::smallButton(QString::fromLatin1(nome), texto, parent, 32);
    ui::setTag(b, ui::NoEnterAdvance); // Enter on a button presses it
    return b;
}

} // namespace

// Members are built in declaration order, not in the order written here: Transacao is declared
// first in the header, so the queries are built on a live transaction, and dtsPeso follows the
// query it wraps.
TfrmGestante::TfrmGestante(QWidget* parent)
    : ui::Dialog(parent),
      Transacao(sessao->BancoDeDados),
      datGestante(Transacao, kSqlGestante),
      // Rows in week order: a line joins its points in the order received.
      datPeso(Transacao, kSqlPesos),
      datPesoReal(Transacao, kSqlPesoReal),
      dtsPeso(datPeso)
{
    // Whatever is still pending when the window is destroyed is committed rather than discarded.
    Transacao.setCommitOnDestroy(true);
    setObjectName(QStringLiteral("frmGestante"));
    setWindowTitle(TituloJanela);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    // Closing waits for the end of an edit ("Sair" is disabled meanwhile).
    setCloseGuard([this] { return !m_editando; });
    // The controls and the report model must exist before the clicks are connected and before
    // FormCreate fills them.
    MontaTela();
    MontaModeloRelatorio();
    ui::installEnterAsTab(this);
    ui::keepPlacement(this, ui::KeepPosition);
    ui::connectClick(btnIniciar, this, &TfrmGestante::btnIniciarClick);
    ui::connectClick(btnAlterar, this, &TfrmGestante::btnAlterarClick);
    ui::connectClick(btnLocalizar, this, &TfrmGestante::btnLocalizarClick);
    ui::connectClick(btnImprimir, this, &TfrmGestante::btnImprimirClick);
    ui::connectClick(btnExcluir, this, &TfrmGestante::btnExcluirClick);
    ui::connectClick(btnSeguimento, this, &TfrmGestante::btnSeguimentoClick);
    ui::connectClick(btnSair, this, &TfrmGestante::btnSairClick);
    FormCreate();
}

TfrmGestante::~TfrmGestante()
{
    // A window created later and already stored in frmGestante keeps its pointer.
    if (frmGestante == this)
        frmGestante = nullptr;
    // Transacao commits what is still open as it goes.
}

// Left column: the four figures, then the weeks grid taking the spare height. Right column
// (stretch 1, so it takes the spare width): the chart, then the buttons.
void TfrmGestante::MontaTela()
{
    resize(988, 529);
    auto* layout = new QHBoxLayout(this);
    auto* esquerda = new QVBoxLayout;
    layout->addLayout(esquerda, 0);

    lblPaciente = new QLabel(this);
    lblPaciente->setObjectName(QStringLiteral("lblPaciente"));
    lblPaciente->setTextFormat(Qt::PlainText);
    // Hidden; the control panel writes the patient's name into it.
    lblPaciente->hide();

    auto* figuras = new QFormLayout;
    txtPPG = figura("txtPPG", this);
    txtEstatura = figura("txtEstatura", this);
    txtPIPG = figura("txtPIPG", this);
    txtGP = figura("txtGP", this);
    figuras->addRow(QStringLiteral("Peso pré gravídico (PPG):"), txtPPG);
    figuras->addRow(QStringLiteral("Estatura:"), txtEstatura);
    figuras->addRow(QStringLiteral("Peso Ideal pré gravídico (PIPG):"), txtPIPG);
    figuras->addRow(QStringLiteral("GP esperado (20% do PIPG):"), txtGP);
    esquerda->addLayout(figuras);

    // The four grid columns in order: week, expected gain in percent, expected gain in kg (two
    // decimals), real gain. A null value shows as an empty cell.
    dtsPeso.addColumn(QStringLiteral("PES_SEM__"), QStringLiteral("Semanas"), {}, Qt::AlignCenter);
    dtsPeso.addColumn(QStringLiteral("PES_ESP_P"), QStringLiteral("GP Esp. (%)"),
                      [](const db::Field& f) { return f.isNull() ? QString() : ui::floatToStr(f.asDouble()); },
                      Qt::AlignRight | Qt::AlignVCenter);
    dtsPeso.addColumn(QStringLiteral("PES_ESP_K"), QStringLiteral("GP Esp.(Kg)"),
                      [](const db::Field& f) { return f.isNull() ? QString() : ui::formatFloat(QStringLiteral(",0.00"), f.asDouble()); },
                      Qt::AlignRight | Qt::AlignVCenter);
    dtsPeso.addColumn(QStringLiteral("PES_REA__"), QStringLiteral("GP Real"));
    // The real gain, kg: a loss is typed and stored as a negative gain. No
    // pregnancy gains or loses 100 kg: more is a slip of the keyboard.
    dtsPeso.setNumberColumn(QStringLiteral("PES_REA__"), {.decimals = 2,
                                                          .displayFormat = QStringLiteral(",0.00;-,0.00"),
                                                          .allowNegative = true,
                                                          .name = QStringLiteral("GP Real"),
                                                          .maximum = GanhoRealMaximo});
    // Gray marks the cells that cannot be typed into.
    dtsPeso.setReadOnlyBackground(QColor(Qt::lightGray));
    // Each edited row is written back by its key with its five data columns.
    dtsPeso.setUpdateSql(QStringLiteral(
        "UPDATE GESTANTES_PESOS SET PES_GES__ = :PES_GES__, PES_SEM__ = :PES_SEM__, PES_ESP_P = :PES_ESP_P, "
        "PES_ESP_K = :PES_ESP_K, PES_REA__ = :PES_REA__ WHERE PES_COD__ = :PES_COD__"));
    // What is typed is kept by week, to be written again should the
    // connection be lost before "Confirmar".
    connect(&dtsPeso, &ui::EditableQueryModel::valueTyped, this, [this](int row, const QString& field, const QVariant& v) {
        // Only real-gain cells are kept, keyed by the row's week. Typing the same week twice keeps
        // the last value, because QMap::insert replaces.
        if (field == QLatin1String("PES_REA__") && datPeso.isOpen())
            m_digitados.insert(datPeso.fieldAt(row, datPeso.fieldIndex(QStringLiteral("PES_SEM__"))).asInteger(), v.toDouble());
    });
    grdPesos = new QTableView(this);
    grdPesos->setObjectName(QStringLiteral("grdPesos"));
    ui::setupEditableGrid(grdPesos, dtsPeso);
    grdPesos->setColumnWidth(0, 70);
    grdPesos->setColumnWidth(1, 90);
    grdPesos->setColumnWidth(2, 90);
    grdPesos->setColumnWidth(3, 90);
    // The grid is as wide as its four columns plus 24: 70 + 3 × 90 + 24 = 364 px.
    grdPesos->setFixedWidth(70 + 3 * 90 + 24);
    esquerda->addWidget(grdPesos, 1);

    auto* direita = new QVBoxLayout;
    layout->addLayout(direita, 1);
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("GANHO DE PESO GESTACIONAL"));
    // With the Brazilian locale, axis numbers use a decimal comma.
    chart->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    chart->setLocalizeNumbers(true);
    serieEsperado = new QLineSeries;
    serieEsperado->setName(QStringLiteral("ESPERADO"));
    serieEsperado->setPen(QPen(QColor(0, 128, 0), 2));
    serieReal = new QLineSeries;
    serieReal->setName(QStringLiteral("REAL"));
    serieReal->setPen(QPen(QColor(Qt::blue), 2));
    chart->addSeries(serieEsperado);
    chart->addSeries(serieReal);
    eixoSemanas = new QValueAxis;
    eixoSemanas->setTitleText(QStringLiteral("Semanas"));
    eixoSemanas->setLabelFormat(QStringLiteral("%.0f"));
    eixoSemanas->setTickType(QValueAxis::TicksDynamic);
    eixoSemanas->setTickAnchor(0);
    eixoSemanas->setTickInterval(2);
    // 0 to 41 covers weeks 0 to 40, with labels every 2 weeks counted from 0. PlotaGrafico resets
    // both ranges from the data.
    eixoSemanas->setRange(0, 41);
    eixoGanho = new QValueAxis;
    eixoGanho->setTitleText(QStringLiteral("Ganho de Peso em Kg"));
    eixoGanho->setRange(0, 1);
    chart->addAxis(eixoSemanas, Qt::AlignBottom);
    chart->addAxis(eixoGanho, Qt::AlignLeft);
    // Each series is attached to both axes only after series and axes have been added to the
    // chart, as QtCharts requires.
    for (QLineSeries* s : {serieEsperado, serieReal}) {
        s->attachAxis(eixoSemanas);
        s->attachAxis(eixoGanho);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    Grafico = new QChartView(chart, this);
    Grafico->setObjectName(QStringLiteral("Grafico"));
    Grafico->setRenderHint(QPainter::Antialiasing);
    Grafico->setInteractive(false);
    direita->addWidget(Grafico, 1);

    // Row 0 holds four buttons; row 1 holds Excluir, then Seguimento spanning two columns, then
    // Sair.
    auto* botoes = new QGridLayout;
    btnIniciar = botao("btnIniciar", QStringLiteral("Iniciar Acompanhamento"), this);
    btnAlterar = botao("btnAlterar", QStringLiteral("Alterar Acompanhamento"), this);
    btnLocalizar = botao("btnLocalizar", QStringLiteral("Localizar"), this);
    btnImprimir = botao("btnImprimir", QStringLiteral("Imprimir"), this);
    btnExcluir = botao("btnExcluir", QStringLiteral("Excluir Acompanhamento"), this);
    btnSeguimento = botao("btnSeguimento", QStringLiteral("Seguimento Nutrológico da Gestante"), this);
    btnSair = botao("btnSair", QStringLiteral("Sair"), this);
    botoes->addWidget(btnIniciar, 0, 0);
    botoes->addWidget(btnAlterar, 0, 1);
    botoes->addWidget(btnLocalizar, 0, 2);
    botoes->addWidget(btnImprimir, 0, 3);
    botoes->addWidget(btnExcluir, 1, 0);
    botoes->addWidget(btnSeguimento, 1, 1, 1, 2);
    botoes->addWidget(btnSair, 1, 3);
    direita->addLayout(botoes);
}

// The printout: A4 landscape, 15 mm margins, no frame, with a name header, the four figures, the
// weekly table and a chart to the right.
void TfrmGestante::MontaModeloRelatorio()
{
    using namespace report;
    relatorio::AplicaMoldura(frxReport1, relatorio::VarianteMoldura::SemMoldura);
    ReportPage& page = frxReport1.page();
    page.setPaper(QPageSize::A4, QPageLayout::Landscape).setMargins(15, 15, 15, 15);
    // w is the printable width; it places the header and sets the chart's width.
    const double w = page.printableWidth();
    // The report reads the follow-up with queries of its own, so printing
    // leaves the window's grid where it is.
    for (const auto& [nome, sql] : {std::pair{QStringLiteral("datGestante"), kSqlGestante},
                                    std::pair{QStringLiteral("datPeso"), kSqlPesos},
                                    std::pair{QStringLiteral("datPesoReal"), kSqlPesoReal}})
        frxReport1.addSource(nome, std::make_shared<QuerySource>(Transacao, sql, QList<QPair<QString, QVariant>>{
                                                                     {QStringLiteral("GES_COD__"), 0}}));

    page.pageHeader().setHeight(9)
        .addText(0, 0, w, 8, QStringLiteral("[datGestante.PAC_NOM__]"))
        .setFont(Font(QStringLiteral("Arial"), 14, true))
        .setHAlign(HAlign::Center)
        .setName(QStringLiteral("paciente"));

    // The body band takes the page height left under the 9-unit header.
    const double alturaGrafico = page.printableHeight() - 9;
    Band& corpo = page.body().addBand(alturaGrafico);
    struct Figura { const char* rotulo; const char* campo; const char* unidade; };
    const Figura figuras[] = {{"PPG:", "GES_PPG__", "Kg"}, {"ESTATURA:", "GES_EST__", "m"},
                              {"PIPG:", "GES_PIP_G", "Kg"}, {"GP ESPERADO:", "GES_GPE__", "Kg"}};
    // The figures sit 5 units apart (y = 0, 5, 10, 15). The loop leaves y at 20, so the table
    // starts at 22.
    double y = 0;
    for (const Figura& f : figuras) {
        corpo.addText(0, y, 30, 5, QString::fromLatin1(f.rotulo)).setBold();
        corpo.addText(30, y, 25, 5, QStringLiteral("[datGestante.%1]").arg(QString::fromLatin1(f.campo)))
            .setFormat(Format::number(2))
            .setHAlign(HAlign::Right)
            .setName(QString::fromLatin1(f.campo));
        corpo.addText(56, y, 10, 5, QString::fromLatin1(f.unidade));
        y += 5;
    }
    // The weekly table: a column under the figures (it continues on the
    // next page when it does not fit).
    SubReport& tabela = corpo.addSubReport(0, y + 2, 70);
    // Rows are 3.3 units high, and the column titles are printed again at the top of each page.
    DataBand& semanas = tabela.body().addData(QStringLiteral("datPeso"), 3.3);
    Band& titulos = semanas.header().setHeight(5);
    titulos.addText(0, 0, 20, 5, QStringLiteral("SEMANA")).setBold().setFrame(Frame::Bottom);
    titulos.addText(20, 0, 25, 5, QStringLiteral("ESPERADO")).setBold().setHAlign(HAlign::Right).setFrame(Frame::Bottom);
    titulos.addText(45, 0, 25, 5, QStringLiteral("REAL")).setBold().setHAlign(HAlign::Right).setFrame(Frame::Bottom);
    semanas.setReprintHeader();
    const Font fonteTabela(QStringLiteral("Arial"), 8);
    semanas.band.addText(0, 0, 20, 3.3, QStringLiteral("[PES_SEM__]"))
        .setFont(fonteTabela)
        .setFormat(Format::custom([](const QVariant& v) { return QStringLiteral("%1").arg(v.toInt(), 2, 10, QLatin1Char('0')); }))
        .setName(QStringLiteral("semana"));
    semanas.band.addText(20, 0, 25, 3.3, QStringLiteral("[PES_ESP_K]"))
        .setFont(fonteTabela).setFormat(Format::number(1)).setHAlign(HAlign::Right).setName(QStringLiteral("esperado"));
    semanas.band.addText(45, 0, 25, 3.3, QStringLiteral("[PES_REA__]"))
        .setFont(fonteTabela).setFormat(Format::number(1)).setHAlign(HAlign::Right).setName(QStringLiteral("real"));

    // The chart starts at 75, right of the 70-wide table with a 5-unit gap, and fills the rest of
    // the width.
    corpo.addChart(75, 0, w - 75, alturaGrafico, [](QChart& chart, const Context& c) {
        chart.setTitle(QStringLiteral("ACOMPANHAMENTO DO GANHO DE PESO GESTACIONAL"));
        chart.legend()->hide();
        chart.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        chart.setLocalizeNumbers(true);
        auto* esperado = new QLineSeries;
        esperado->setName(QStringLiteral("ESPERADO"));
        QPen tracejado(QColor(0, 128, 0), 2, Qt::DashLine);
        esperado->setPen(tracejado);
        auto* real = new QLineSeries;
        real->setName(QStringLiteral("REAL"));
        real->setPen(QPen(QColor(0, 0, 128), 2));
        // maior is the largest expected or real gain over all weekly rows, losses included. It
        // sets the top of the Y axis: 12.4 gives a range of 0 to 13.4.
        double maior = 0;
        int semanas = 0;
        if (const DataSource* p = c.source(QStringLiteral("datPeso"))) {
            semanas = p->rowCount();
            for (int i = 0; i < p->rowCount(); ++i) {
                const double e = p->value(i, QStringLiteral("PES_ESP_K")).toDouble();
                esperado->append(p->value(i, QStringLiteral("PES_SEM__")).toDouble(), e);
                maior = std::max({maior, e, p->value(i, QStringLiteral("PES_REA__")).toDouble()});
            }
        }
        // The real line comes from datPesoReal, so it starts at week 0 and skips weeks without a
        // positive gain.
        if (const DataSource* r = c.source(QStringLiteral("datPesoReal")))
            for (int i = 0; i < r->rowCount(); ++i)
                real->append(r->value(i, QStringLiteral("PES_SEM__")).toDouble(), r->value(i, QStringLiteral("PES_REA__")).toDouble());
        chart.addSeries(esperado);
        chart.addSeries(real);
        auto* x = new QValueAxis;
        x->setTitleText(QStringLiteral("SEMANAS"));
        x->setLabelFormat(QStringLiteral("%.0f"));
        x->setTickType(QValueAxis::TicksDynamic);
        x->setTickAnchor(0);
        x->setTickInterval(2);
        // X runs from 0 to the number of weekly rows (41 rows give 0 to 41), but never below 0 to
        // 1, even with no rows.
        x->setRange(0, std::max(semanas, 1));
        auto* y = new QValueAxis;
        y->setTitleText(QStringLiteral("GANHO DE PESO (Kg)"));
        y->setRange(0, maior + 1);
        chart.addAxis(x, Qt::AlignBottom);
        chart.addAxis(y, Qt::AlignLeft);
        for (QLineSeries* s : {esperado, real}) {
            s->attachAxis(x);
            s->attachAxis(y);
        }
    }).setName(QStringLiteral("grafico"));
}

void TfrmGestante::FormCreate()
{
    // The follow-up tables must exist. Only their absence ends the program;
    // any other failure (a lost connection, a locked file) is told in the
    // error box and the program goes on without this window.
    try {
        // Only the query's success counts, not its result. On failure the function returns before
        // loading, so TabelasVerificadas stays false and the caller decides whether to show the
        // window.
        db::Query::scalar(Transacao, QStringLiteral("SELECT GES_COD__ FROM GESTANTES WHERE GES_COD__ = 0"));
        m_tabelasOk = true;
    } catch (const db::Error& e) {
        if (e.kind() == db::ErrorKind::MissingObject) {
            m_bancoDesatualizado = true;
            ui::aviso(BancoNaoAtualizado, parentWidget());
        } else {
            ui::showCurrentException();
        }
        return;
    }
    // Starts with no follow-up: blank figures, no weeks, view mode.
    CodigoAcompanhamento = 0;
    CarregaRegistro(0);
    MudaEstado(false);
}

// Does not set CodigoAcompanhamento; callers set it first, or pass 0 to clear the window.
void TfrmGestante::CarregaRegistro(int Codigo)
{
    datGestante.close();
    datGestante.setParam(QStringLiteral("GES_COD__"), Codigo);
    datGestante.open();
    // No follow-up for the code: blank figures, plain title, closed weekly queries and empty
    // lines.
    if (datGestante.isEmpty()) {
        for (ui::NumberEdit* e : {txtPPG, txtEstatura, txtPIPG, txtGP})
            e->setValue(0);
        setWindowTitle(TituloJanela);
        datPeso.close();
        datPesoReal.close();
        serieEsperado->clear();
        serieReal->clear();
        return;
    }
    txtPPG->setValue(datGestante[QStringLiteral("GES_PPG__")].asDouble());
    txtEstatura->setValue(datGestante[QStringLiteral("GES_EST__")].asDouble());
    txtPIPG->setValue(datGestante[QStringLiteral("GES_PIP_G")].asDouble());
    txtGP->setValue(datGestante[QStringLiteral("GES_GPE__")].asDouble());
    // The title gets the patient's name in brackets after TituloJanela.
    setWindowTitle(TituloJanela + QStringLiteral(" [") + datGestante[QStringLiteral("PAC_NOM__")].asString()
                   + QLatin1Char(']'));
    PlotaGrafico();
}

void TfrmGestante::PlotaGrafico()
{
    // Grid painting is off while its query is closed and reopened. Reativa turns it back on at
    // every exit, the early return included.
    grdPesos->setUpdatesEnabled(false);
    struct Reativa {
        QWidget* w;
        ~Reativa() { w->setUpdatesEnabled(true); }
    } reativa{grdPesos};
    // The code comes from the loaded follow-up; with datGestante closed or empty it is 0, and the
    // weekly queries return nothing.
    const int codigo = datGestante.isOpen() && !datGestante.isEmpty() ? datGestante[QStringLiteral("GES_COD__")].asInteger() : 0;
    for (db::Query* q : {&datPeso, &datPesoReal}) {
        q->close();
        q->setParam(QStringLiteral("GES_COD__"), codigo);
        q->open();
    }
    serieEsperado->clear();
    serieReal->clear();
    if (datPeso.isEmpty())
        return;
    const int semana = datPeso.fieldIndex(QStringLiteral("PES_SEM__"));
    const int esperado = datPeso.fieldIndex(QStringLiteral("PES_ESP_K"));
    const int real = datPeso.fieldIndex(QStringLiteral("PES_REA__"));
    // Starts far below any gain, so the first row's values always replace it, even when all are
    // losses.
    double maior = -99999;
    for (int i = 0; i < datPeso.recordCount(); ++i)
        maior = std::max({maior, datPeso.fieldAt(i, esperado).asDouble(), datPeso.fieldAt(i, real).asDouble()});
    // One unit per weekly row: 41 rows give 0 to 41. The gain axis gets 1 kg above the largest
    // value.
    eixoSemanas->setRange(0, datPeso.recordCount());
    eixoGanho->setRange(0, maior + 1);
    QList<QPointF> pontosEsperado, pontosReal;
    for (int i = 0; i < datPeso.recordCount(); ++i) {
        const int w = datPeso.fieldAt(i, semana).asInteger();
        const double e = datPeso.fieldAt(i, esperado).asDouble();
        const double r = datPeso.fieldAt(i, real).asDouble();
        // The expected line takes week 0 and every week with a positive expected gain.
        if (e > 0 || w == 0)
            pontosEsperado.append(QPointF(w, e));
        // The real line starts at week 0 and joins only the weeks with a
        // recorded gain.
        if (r > 0 || w == 0)
            pontosReal.append(QPointF(w, r));
    }
    // Each whole list replaces the series' points at once.
    serieEsperado->replace(pontosEsperado);
    serieReal->replace(pontosReal);
}

// m_editando is read by the close guard and by btnSairClick. During an edit the four other actions
// are disabled and two buttons change their text to "Confirmar" and "Cancelar".
void TfrmGestante::MudaEstado(bool editando)
{
    m_editando = editando;
    dtsPeso.setEditing(editando);
    btnIniciar->setText(editando ? QStringLiteral("Confirmar") : QStringLiteral("Iniciar Acompanhamento"));
    btnAlterar->setText(editando ? QStringLiteral("Cancelar") : QStringLiteral("Alterar Acompanhamento"));
    for (QPushButton* b : {btnLocalizar, btnSair, btnImprimir, btnExcluir})
        b->setEnabled(!editando);
}

void TfrmGestante::btnIniciarClick()
{
    // While editing, this button is "Confirmar".
    if (m_editando) {
        Confirmar();
        return;
    }
    // A new follow-up: the current one is let go before the start dialog.
    CodigoAcompanhamento = 0;
    ui::showModalOnce(frmEstatura, this);
    if (CodigoAcompanhamento > 0)
        CarregaRegistro(CodigoAcompanhamento);
}

void TfrmGestante::btnAlterarClick()
{
    // While editing, this button is "Cancelar".
    if (m_editando) {
        Cancelar();
        return;
    }
    if (CodigoAcompanhamento <= 0) {
        ui::informacao(SemAcompanhamento, this);
        return;
    }
    // The follow-up is held for this window until "Confirmar" or
    // "Cancelar": another workstation's edit of it is refused at once.
    m_digitados.clear();
    // The weekly rows, in key order, are registered as part of the hold, alongside the follow-up
    // row itself.
    Edicao.alsoCompare(QStringLiteral("SELECT PES_COD__, PES_SEM__, PES_ESP_P, PES_ESP_K, PES_REA__ FROM GESTANTES_PESOS "
                                      "WHERE PES_GES__ = :GES_COD__ ORDER BY PES_COD__"),
                       {{QStringLiteral("GES_COD__"), CodigoAcompanhamento}});
    if (!Edicao.take(Transacao, QStringLiteral("GESTANTES"), {{QStringLiteral("GES_COD__"), CodigoAcompanhamento}})) {
        // Deleted at another workstation meanwhile.
        CodigoAcompanhamento = 0;
        CarregaRegistro(0);
        ui::informacao(SemAcompanhamento, this);
        return;
    }
    // Reloaded after the hold is taken, so the grid starts from the rows as they stand under the
    // hold.
    CarregaRegistro(CodigoAcompanhamento); // the weeks as they are now
    MudaEstado(true);
    grdPesos->setFocus();
}

void TfrmGestante::Confirmar()
{
    // Taken but no longer held means the connection was lost. check re-holds the follow-up, the
    // follow-up is reloaded, and the typed weeks are written again; if one cannot be written, the
    // edit goes on.
    if (Edicao.isTaken() && !Edicao.isHeld()) {
        // The connection was lost during the edit, and what was written
        // with it: the follow-up is held again and checked (another
        // workstation's change meanwhile refuses, the edit goes on), then
        // the weeks typed are written again.
        Edicao.check();
        CarregaRegistro(CodigoAcompanhamento);
        if (!ReescreveDigitados())
            return;
    }
    if (!ui::commitGridEdit(grdPesos))
        return; // the cell could not be written: the edit goes on
    // Commit comes before release, so the follow-up stays held until the edit is stored.
    Transacao.commit();
    Edicao.release();
    m_digitados.clear();
    MudaEstado(false);
    // Reloading after the commit shows the stored values and redraws the chart.
    CarregaRegistro(CodigoAcompanhamento);
}

bool TfrmGestante::ReescreveDigitados()
{
    const int semana = datPeso.fieldIndex(QStringLiteral("PES_SEM__"));
    // The loop runs over a copy, so a change to m_digitados while values are written cannot
    // disturb its iterators.
    const QMap<int, double> digitados = m_digitados;
    // Each typed week is written to the row with that week, for example {3: 1.2, 10: 2.5} fills
    // weeks 3 and 10. A week with no row is skipped, and the first write that fails stops the
    // loop, leaving later weeks unwritten.
    for (auto it = digitados.cbegin(); it != digitados.cend(); ++it)
        for (int r = 0; r < datPeso.recordCount(); ++r)
            if (datPeso.fieldAt(r, semana).asInteger() == it.key()) {
                if (!dtsPeso.setValue(r, QStringLiteral("PES_REA__"), it.value()))
                    return false;
                break;
            }
    return true;
}

void TfrmGestante::Cancelar()
{
    Edicao.release();
    m_digitados.clear();
    MudaEstado(false);
    // The rollback drops every value written during the edit. The reload that follows reads the
    // stored ones.
    Transacao.rollback();
    CarregaRegistro(CodigoAcompanhamento);
}

void TfrmGestante::btnLocalizarClick()
{
    // The locator hands back its choice through CodigoAcompanhamento and CarregaRegistro.
    ui::showModalOnce(frmLocalizaGestante, this);
}

void TfrmGestante::btnImprimirClick()
{
    if (CodigoAcompanhamento <= 0) {
        ui::informacao(SemAcompanhamento, this);
        return;
    }
    // Points the report's three queries at the follow-up shown, so printing leaves the grid's
    // queries untouched.
    for (const QString& nome : {QStringLiteral("datGestante"), QStringLiteral("datPeso"), QStringLiteral("datPesoReal")})
        static_cast<report::QuerySource*>(frxReport1.source(nome))->setParam(QStringLiteral("GES_COD__"), CodigoAcompanhamento);
    // The print dialog is created once and receives the report each time before it is shown.
    ui::createOnce(frmImprimir, this);
    frmImprimir->frxRelatorio = &frxReport1;
    ui::showModal(frmImprimir);
}

void TfrmGestante::btnExcluirClick()
{
    if (CodigoAcompanhamento <= 0) {
        ui::informacao(SemAcompanhamento, this);
        return;
    }
    if (!ui::pergunta(QStringLiteral("Tem certeza que deseja excluir o acompanhamento selecionado?"),
                      ui::caption::ConfirmacaoParaExclusao, this))
        return;
    // The weekly rows go with it (the schema cascades).
    db::Query::execute(Transacao, QStringLiteral("DELETE FROM GESTANTES WHERE GES_COD__ = :GES_COD__"),
                       {{QStringLiteral("GES_COD__"), CodigoAcompanhamento}});
    // The delete is committed at once, outside any edit, since Excluir is disabled while editing.
    // The window is then emptied.
    Transacao.commit();
    CodigoAcompanhamento = 0;
    CarregaRegistro(0);
}

void TfrmGestante::btnSeguimentoClick()
{
    // Kept while the program runs, so that it opens again on the page last
    // seen: its parent is the follow-up's opener (the control panel), which
    // outlives the follow-up.
    ui::createOnce(frmSeguimento, parentWidget());
    ui::showModalKept(frmSeguimento);
}

void TfrmGestante::btnSairClick()
{
    // Leaving is ignored during an edit; done(1) closes the window with result 1.
    if (m_editando)
        return;
    done(1);
}
