// The consultation window's printouts of the patient's evolution: the chart
// report of the window's chart (weight per consultation in the adult module,
// BMI for age against the WHO curves in the pediatric one) and the history
// of 31 measures of every consultation.

#include "consultation/untConsultas.h"

#include "app/comum/untImprimir.h"
#include "app/sessao/Sessao.h"
#include "app/comum/untRelatorioBase.h"
#include "consultation/MedidasConsulta.h"
#include "consultation/historico/GraficoEvolucao.h"
#include "consultation/historico/RelatorioHistorico.h"
#include "platform/report/DataSource.h"
#include "platform/report/QuerySource.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Messages.h"

#include <QChart>
#include <QLineEdit>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>

namespace {

// These names join each addSource call to the lookups inside the chart drawing code; a source
// missing under its name yields null, which the row loops test for.
const QString kFonteGrafico = QStringLiteral("qryGrafico");
const QString kFonteOMS = QStringLiteral("qryOMS");
const QString kFontePaciente = QStringLiteral("qryPaciente");
const QString kFonteHistorico = QStringLiteral("qryHistorico");

// The measures of the history printout: the pediatric tab's rows, with
// their captions in the measures' table.
const QList<historico::Medida>& MedidasHistorico()
{
    // Built on the first call and kept for the program's life: only measures with a history
    // caption are kept, in the order of MedidasConsulta.
    static const QList<historico::Medida> medidas = [] {
        QList<historico::Medida> m;
        for (const consulta::MedidaConsulta& x : consulta::MedidasConsulta())
            if (x.rotuloHistorico)
                m.append({QString::fromUtf8(x.rotuloHistorico), x.Coluna()});
        return m;
    }();
    return medidas;
}

// The WHO curves of the pediatric chart printout: column, title, colour.
struct CurvaOMS {
    // Name of the column in the WHO rows that holds this percentile's BMI values.
    const char* coluna;
    const char* titulo;
    QColor cor;
};
// Series are added in this order, so the legend lists the nine curves from the lowest percentile
// to the highest.
const CurvaOMS kCurvasOMS[] = {
    {"OMS_P01__", "0,10%", Qt::red},          {"OMS_P02__", "3%", QColor(0, 128, 0)},
    {"OMS_P03__", "5%", Qt::yellow},          {"OMS_P04__", "10%", Qt::blue},
    {"OMS_P05__", "15%", Qt::gray},           {"OMS_P06__", "50%", Qt::magenta},
    {"OMS_P07__", "85%", QColor(0, 128, 128)}, {"OMS_P08__", "97%", QColor(0, 0, 128)},
    {"OMS_P09__", "99,9%", QColor(128, 0, 0)},
};

// Labels never show decimals. A positive step anchors ticks at 0 every step, so 10 to 40 by 5
// gives ticks at 10, 15 ... 40; a step of 0 keeps the axis's default ticks.
QValueAxis* eixoValores(const QString& titulo, double minimo, double maximo, double passo)
{
    auto* eixo = new QValueAxis;
    eixo->setTitleText(titulo);
    eixo->setRange(minimo, maximo);
    eixo->setLabelFormat(QStringLiteral("%.0f"));
    if (passo > 0) {
        eixo->setTickType(QValueAxis::TicksDynamic);
        eixo->setTickAnchor(0);
        eixo->setTickInterval(passo);
    }
    return eixo;
}

// The frame of both chart printouts, then "PACIENTE:" with the name and the
// date of the consultation shown at the right; returns where the chart starts.
double CabecalhoGrafico(report::Report& r)
{
    using namespace report;
    relatorio::Moldura m = relatorio::AplicaMoldura(r, relatorio::VarianteMoldura::PaisagemGrafico);
    Band& h = *m.cabecalho;
    h.addText(0, m.yLivre + 1, 20, 6, QStringLiteral("PACIENTE:")).setBold();
    h.addText(21, m.yLivre + 1, m.largura / 2, 6, QStringLiteral("[qryPaciente.PAC_NOM__]"))
        .setName(QStringLiteral("paciente"));
    h.addText(m.largura - 90, m.yLivre + 1, 90, 6, QStringLiteral("[DATA_CONSULTA]"))
        .setFormat(Format::date(QStringLiteral("d 'de' MMMM 'de' yyyy")))
        .setHAlign(HAlign::Right)
        .setName(QStringLiteral("dataConsulta"));
    // The patient row runs from yLivre+1 for 6 units, so the header height and the returned chart
    // top are both yLivre+8.
    h.setHeight(m.yLivre + 8);
    return m.yLivre + 8;
}

} // namespace

// Builds the two chart reports and the history report once per window; the flag makes later calls
// return at once, so sources and bands are never added twice.
void TfrmConsultas::MontaRelatoriosEvolucao()
{
    if (m_relatoriosMontados)
        return;
    m_relatoriosMontados = true;
    using namespace report;

    // The chart printouts read the patient's consultations with a query of
    // their own, so that printing never moves the window's list.
    auto grafico = std::make_shared<QuerySource>(
        Transacao, QStringLiteral("SELECT CON_COD__, CON_DAT__, CON_PES__, CON_IDA_C, CON_IMC__ FROM CONSULTAS "
                                  "WHERE CON_PAC__ = :PAC_COD__ ORDER BY CON_DAT__, CON_COD__"));
    auto paciente = std::make_shared<QuerySource>(
        Transacao, QStringLiteral("SELECT PAC_COD__, PAC_NOM__, PAC_PES__ FROM PACIENTES WHERE PAC_COD__ = :PAC_COD__"));
    // Kept so btnGraficoClick can set PAC_COD__ on the very objects both chart reports read.
    m_fonteGrafico = grafico;
    m_fontePaciente = paciente;
    for (Report* r : {&frxGrafico, &frxGraficoP}) {
        r->addSource(kFonteGrafico, grafico);
        r->addSource(kFontePaciente, paciente);
    }
    // The WHO rows of the patient's sex, as the window has them.
    frxGraficoP.addSource(kFonteOMS, std::make_shared<QuerySource>(qryGraficoP));

    // Both headers come from the same frame variant, so the adult report's top and printable size
    // also serve the pediatric band; 9 units are left under the chart.
    const double topo = CabecalhoGrafico(frxGrafico);
    CabecalhoGrafico(frxGraficoP);
    const double largura = frxGrafico.page().printableWidth();
    const double altura = frxGrafico.page().printableHeight() - topo - 9;

    // Runs when the report is drawn: each consultation row gives a date and weight point; with no
    // source the list stays empty.
    frxGrafico.page().body().addBand(altura).addChart(0, 0, largura, altura, [](QChart& chart, const Context& c) {
        const DataSource* q = c.source(kFonteGrafico);
        QList<evolucao::Ponto> pontos;
        for (int i = 0; q && i < q->rowCount(); ++i)
            pontos.append({q->value(i, QStringLiteral("CON_DAT__")).toDate(), q->value(i, QStringLiteral("CON_PES__")).toDouble()});
        QLineSeries* peso = evolucao::Monta(chart, pontos, {.titulo = QStringLiteral("DATA DA CONSULTA X PESO"),
                                                             .eixoHorizontal = QStringLiteral("Consultas"),
                                                             .eixoVertical = QStringLiteral("Pesos"),
                                                             .linhaVermelha = true, .passoVertical = 5});
        // When Monta gives no weight series, nothing more is drawn.
        if (!peso)
            return;
        peso->setName(QStringLiteral("Peso"));
        // The programmed weight at every consultation, with its values.
        const double programado = c.value(kFontePaciente, QStringLiteral("PAC_PES__")).toDouble();
        auto* linha = new QLineSeries;
        linha->setName(QStringLiteral("Peso Programado"));
        linha->setColor(QColor(0, 128, 0));
        // One point per consultation at x 1 to n: with 4 consultations and a programmed weight of
        // 70 the line runs from (1,70) to (4,70).
        for (int i = 1; i <= pontos.size(); ++i)
            linha->append(i, programado);
        linha->setPointLabelsFormat(QStringLiteral("@yPoint"));
        linha->setPointLabelsVisible(true);
        linha->setPointLabelsClipping(false);
        chart.addSeries(linha);
        for (QAbstractAxis* eixo : peso->attachedAxes())
            linha->attachAxis(eixo);
        // The top is raised to at least the programmed weight plus 5: a top of 80 with 90
        // programmed becomes 95, a top of 100 stays; the bottom is kept.
        if (auto* eixoY = qobject_cast<QValueAxis*>(chart.axes(Qt::Vertical).value(0)))
            evolucao::DefineFaixa(eixoY, eixoY->min(), std::max(eixoY->max(), programado + 5));
        chart.legend()->show();
        chart.legend()->setAlignment(Qt::AlignBottom);
        // Only the weight and programmed lines keep legend markers; any other series Monta added
        // are hidden from it.
        for (QLegendMarker* marcador : chart.legend()->markers())
            marcador->setVisible(marcador->series() == peso || marcador->series() == linha);
    }).setName(QStringLiteral("grafico"));

    frxGraficoP.page().body().addBand(altura).addChart(0, 0, largura, altura, [](QChart& chart, const Context& c) {
        // Removes every series first, so the chart holds only the curves and patient line added
        // below.
        chart.removeAllSeries();
        chart.setTitle(QStringLiteral("IMC x IDADE<br>(OMS)"));
        chart.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        chart.setLocalizeNumbers(true);
        // Age axis 0 to 228 months with default ticks; BMI axis 10 to 40 with a tick every 5.
        auto* eixoX = eixoValores(QStringLiteral("IDADE (MESES)"), 0, 228, 0);
        auto* eixoY = eixoValores(QStringLiteral("IMC"), 10, 40, 5);
        chart.addAxis(eixoX, Qt::AlignBottom);
        chart.addAxis(eixoY, Qt::AlignLeft);
        const DataSource* oms = c.source(kFonteOMS);
        // Greatest WHO age seen; every curve reads the same rows, so it ends as the largest
        // OMS_IDA__.
        double maximo = 0;
        for (const CurvaOMS& curva : kCurvasOMS) {
            auto* s = new QLineSeries;
            s->setName(QString::fromUtf8(curva.titulo));
            s->setColor(curva.cor);
            // Each curve gets one point per WHO row: age on x and this curve's column on y.
            for (int i = 0; oms && i < oms->rowCount(); ++i) {
                s->append(oms->value(i, QStringLiteral("OMS_IDA__")).toDouble(),
                          oms->value(i, QString::fromLatin1(curva.coluna)).toDouble());
                maximo = std::max(maximo, oms->value(i, QStringLiteral("OMS_IDA__")).toDouble());
            }
            chart.addSeries(s);
            s->attachAxis(eixoX);
            s->attachAxis(eixoY);
        }
        // The patient: black line with small diamonds, not in the legend.
        auto* paciente = new QLineSeries;
        paciente->setName(QStringLiteral("Paciente"));
        paciente->setMarkerSize(7);
        paciente->setLightMarker(evolucao::MarcaLosango(7, Qt::black));
        paciente->setPointsVisible(true);
        const DataSource* q = c.source(kFonteGrafico);
        // Patient points in consultation date order: CON_IDA_C on x against CON_IMC__ on y.
        for (int i = 0; q && i < q->rowCount(); ++i)
            paciente->append(q->value(i, QStringLiteral("CON_IDA_C")).toDouble(),
                             q->value(i, QStringLiteral("CON_IMC__")).toDouble());
        chart.addSeries(paciente);
        // After adding: the chart's theme takes a black pen for an unset one
        // and would give the line a colour of its own.
        paciente->setColor(Qt::black);
        paciente->setBrush(Qt::black);
        paciente->attachAxis(eixoX);
        paciente->attachAxis(eixoY);
        // The age axis ends at the oldest WHO row, e.g. at 60 when the rows stop at 60 months;
        // with no WHO rows it stays 0 to 228.
        if (maximo > 0)
            eixoX->setMax(maximo);
        chart.legend()->show();
        chart.legend()->setAlignment(Qt::AlignRight);
        for (QLegendMarker* marcador : chart.legend()->markers(paciente))
            marcador->setVisible(false);
    }).setName(QStringLiteral("grafico"));

    // The history: every consultation of the window's transaction, also
    // the one being edited.
    historico::PreparaTabela(*datRelHistorico);
    // The loader captures this, so each load reopens qryTratamentos for the patient current at
    // that moment and rebuilds the table from it.
    datRelHistorico->setLoader([this](MemoryTable& tabela) {
        qryTratamentos.close();
        qryTratamentos.setParam(QStringLiteral("PAC_COD__"), CodigoPaciente);
        qryTratamentos.open();
        historico::PreencheTabela(tabela, qryTratamentos, MedidasHistorico());
    });
    frxHistorico.addSource(kFonteHistorico, datRelHistorico);
    relatorio::Moldura m = relatorio::AplicaMoldura(
        frxHistorico, relatorio::VarianteMoldura::PaisagemHistorico,
        {.etiqueta = QStringLiteral("SELKO 1.0"), .titulo = QStringLiteral("HISTÓRICO DE CONSULTAS"),
         .cabecalhoNoTitulo = true});
    // The name comes from the window's field when printed, not from a query as in the chart
    // printouts.
    m.cabecalho->addText(0, m.yLivre + 1, m.largura, 6, QString())
        .setText([this](const Context&) { return QStringLiteral("PACIENTE: ") + txtNome->text(); })
        .setBold()
        .setName(QStringLiteral("paciente"));
    m.cabecalho->setHeight(m.yLivre + 8);
    // The cross table reads the history source with 2 units of space above it.
    historico::AdicionaTabelaCruzada(frxHistorico.page().body(), kFonteHistorico).gapBefore = 2;
}

void TfrmConsultas::btnGraficoClick()
{
    if (EmEdicao())
        return; // the chart is printed while browsing
    if (!datHistorico.isOpen() || datHistorico.isEmpty()) {
        ui::informacao(QStringLiteral("Não existe nenhuma Consulta."), this);
        return;
    }
    MontaRelatoriosEvolucao();
    // Set on every click, since the patient can change after the reports are built once.
    m_fonteGrafico->setParam(QStringLiteral("PAC_COD__"), CodigoPaciente);
    m_fontePaciente->setParam(QStringLiteral("PAC_COD__"), CodigoPaciente);
    // Any module other than A prints the pediatric BMI chart.
    report::Report& relatorio = Modulo == QLatin1String("A") ? frxGrafico : frxGraficoP;
    // The header's date is the consultation shown.
    relatorio.setVariable(QStringLiteral("DATA_CONSULTA"), datHistorico[QStringLiteral("CON_DAT__")].asDate());
    ui::createOnce(frmImprimir, this);
    frmImprimir->frxRelatorio = &relatorio;
    ui::showModal(frmImprimir);
}

void TfrmConsultas::btnImprimeHistoricoClick()
{
    MontaRelatoriosEvolucao(); // the report fills its table as it is prepared
    // The empty check looks at the window's list, while the printed rows are loaded from
    // qryTratamentos.
    if (!datHistorico.isOpen() || datHistorico.isEmpty()) {
        ui::informacao(QStringLiteral("Não existe nenhum item no Histórico atual."), this);
        return;
    }
    ui::createOnce(frmImprimir, this);
    frmImprimir->frxRelatorio = &frxHistorico;
    ui::showModal(frmImprimir);
}
