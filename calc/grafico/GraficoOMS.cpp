// The BMI-for-age chart of the consultation window and its WHO curves.

#include "calc/grafico/GraficoOMS.h"

#include "calc/CurvasOMS.h"

#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>

namespace {

struct Curva {
    const char* Titulo;
    QColor CorSerie;  // the series colour, seen only in the (hidden) legend
    QColor CorPontos; // the colour in which the curve is drawn
};

const Curva kCurvas[oms::NumeroPercentis] = {
    {"0.1%", QColor(255, 0, 0), QColor(255, 0, 0)},           // red
    {"3%", QColor(0, 0, 255), QColor(0, 0, 255)},             // blue
    {"5%", QColor(0, 128, 0), QColor(0, 128, 0)},             // green
    {"10%", QColor(0, 0, 0), QColor(0, 128, 0)},              // black / green
    {"15%", QColor(128, 255, 0), QColor(255, 255, 0)},        // yellow points
    {"50%", QColor(255, 255, 128), QColor(0, 255, 0)},        // lime points
    {"85%", QColor(255, 0, 255), QColor(255, 0, 255)},        // fuchsia
    {"97%", QColor(0, 128, 128), QColor(0, 128, 128)},        // teal
    {"99.9%", QColor(128, 255, 255), QColor(0, 255, 255)},    // aqua points
};

constexpr int kSeriePaciente = oms::NumeroPercentis; // the tenth series

const QColor kCorPaciente(255, 255, 0);    // the series: yellow circles
const QColor kCorPontoPaciente(0, 0, 0);   // each point added: black
const QString kNomePaciente = QStringLiteral("pacienteOMS"); // its object name, in the chart or out of it
constexpr qreal kTamanhoPontoPaciente = 7; // a circle of radius 3 around its pixel

QList<QAbstractSeries*> Series(QChart* chart)
{
    return chart ? chart->series() : QList<QAbstractSeries*>();
}

} // namespace

QChart* CriaGraficoOMS()
{
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("OMS - IMC x IDADE"));
    chart->legend()->hide();
    // The chart sits in a strip of the consultation window (about 380 x 180
    // pixels, 120 high in the compact layout): small type and no padding,
    // so that every number and both titles show in full.
    chart->setMargins(QMargins(2, 0, 4, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    QFont fonteTitulo = chart->titleFont();
    fonteTitulo.setPointSize(8);
    chart->setTitleFont(fonteTitulo);
    QFont fonteRotulos = chart->titleFont();
    fonteRotulos.setPointSize(6);
    fonteRotulos.setBold(false);
    QFont fonteTituloEixo = fonteRotulos;
    fonteTituloEixo.setPointSize(7);

    auto* eixoX = new QValueAxis(chart);
    eixoX->setTitleText(QStringLiteral("Idade (meses)"));
    eixoX->setRange(0, 228);
    eixoX->setTickType(QValueAxis::TicksDynamic);
    eixoX->setTickAnchor(0);
    eixoX->setTickInterval(12);
    eixoX->setLabelFormat(QStringLiteral("%d"));
    eixoX->setLabelsAngle(-90); // twenty labels, one every 12 months, side by side
    auto* eixoY = new QValueAxis(chart);
    eixoY->setTitleText(QStringLiteral("IMC(kg/m2)"));
    eixoY->setRange(10, 38);
    eixoY->setTickType(QValueAxis::TicksDynamic);
    eixoY->setTickAnchor(10);
    eixoY->setTickInterval(4); // 10, 14, ... 38
    eixoY->setLabelFormat(QStringLiteral("%d"));
    for (QValueAxis* eixo : {eixoX, eixoY}) {
        eixo->setLabelsFont(fonteRotulos);
        eixo->setTitleFont(fonteTituloEixo);
        // Turned on their side the numbers never meet; Qt's own estimate of
        // the room would still cut them to "...".
        eixo->setTruncateLabels(false);
    }
    chart->addAxis(eixoX, Qt::AlignBottom);
    chart->addAxis(eixoY, Qt::AlignLeft);
    // In the compact layout the plot is about 80 pixels high: a label every
    // 4 would overlap its neighbours and the chart would leave out some of
    // them, 38 among them. Where the room is short, a label every 7 (10, 17,
    // 24, 31, 38) still shows both ends.
    const int alturaRotulo = QFontMetrics(fonteRotulos).height();
    QObject::connect(chart, &QChart::plotAreaChanged, eixoY, [eixoY, alturaRotulo](const QRectF& area) {
        const double intervalo = area.height() / 7 < alturaRotulo * 1.4 ? 7 : 4;
        if (eixoY->tickInterval() != intervalo)
            eixoY->setTickInterval(intervalo);
    });

    for (const Curva& curva : kCurvas) {
        auto* serie = new QLineSeries(chart);
        serie->setName(QString::fromLatin1(curva.Titulo));
        QPen pen(curva.CorSerie);
        pen.setWidthF(1.5);
        serie->setPen(pen);
        serie->setPointsVisible(false);
        chart->addSeries(serie);
        serie->attachAxis(eixoX);
        serie->attachAxis(eixoY);
    }

    auto* paciente = new QScatterSeries(chart);
    paciente->setObjectName(kNomePaciente);
    paciente->setName(QStringLiteral("IMC"));
    paciente->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    paciente->setMarkerSize(kTamanhoPontoPaciente);
    paciente->setColor(kCorPaciente);
    paciente->setPen(Qt::NoPen); // each point is filled with its own colour only
    chart->addSeries(paciente);
    paciente->attachAxis(eixoX);
    paciente->attachAxis(eixoY);

    // The legend is hidden; should it be shown, the curves keep their own
    // colours there and the patient's points have no entry.
    for (int i = 0; i < oms::NumeroPercentis; ++i) {
        for (QLegendMarker* marca : chart->legend()->markers(chart->series().at(i)))
            marca->setBrush(kCurvas[i].CorSerie);
    }
    for (QLegendMarker* marca : chart->legend()->markers(paciente))
        marca->setVisible(false);
    return chart;
}

QChartView* CriaGraficoP(QWidget* parent)
{
    auto* view = new QChartView(CriaGraficoOMS(), parent);
    view->setObjectName(QStringLiteral("graficoP"));
    view->setRubberBand(QChartView::NoRubberBand);
    view->setInteractive(false);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

void CarregaCurvasOMS(const QString& Sexo, QChart* chart)
{
    const QList<QAbstractSeries*> series = Series(chart);
    if (series.size() < oms::NumeroPercentis)
        return;
    QXYSeries* curvas[oms::NumeroPercentis];
    for (int i = 0; i < oms::NumeroPercentis; ++i) {
        curvas[i] = qobject_cast<QLineSeries*>(series.at(i));
        if (!curvas[i])
            return;
    }

    const oms::PontoCurva* tabela =
        Sexo == QLatin1String("MASCULINO") ? oms::CurvaMasculina : oms::CurvaFeminina;

    for (int i = 0; i < oms::NumeroPercentis; ++i) {
        QXYSeries* curva = curvas[i];
        const QColor cor = kCurvas[i].CorPontos;

        QList<QPointF> pontos;
        pontos.reserve(PontosCurvaOMS);
        for (int p = 0; p < PontosCurvaOMS; ++p)
            pontos.append(QPointF(tabela[p].Mes, tabela[p].Imc[i]));

        // Every point carries its colour, and the line between them is drawn
        // in that colour too.
        auto configuracao = curva->pointsConfiguration();
        const int primeiro = curva->count();
        for (int p = 0; p < PontosCurvaOMS; ++p)
            configuracao[primeiro + p][QXYSeries::PointConfiguration::Color] = cor;

        QPen pen = curva->pen();
        pen.setColor(cor);
        curva->setPen(pen);
        curva->replace(primeiro == 0 ? pontos : curva->points() + pontos);
        curva->setPointsConfiguration(configuracao);
    }
}

namespace {

bool NoGrafico(QChart* chart, QScatterSeries* paciente)
{
    return chart->series().contains(paciente);
}

// Out of the chart, kept by it (points and colours included): a scatter
// series in a chart builds one marker item per point at each change of its
// points, of their colours and of the chart's layout, even while the chart
// is hidden.
void TiraDoGrafico(QChart* chart, QScatterSeries* paciente)
{
    chart->removeSeries(paciente);
    paciente->setParent(chart);
}

// Back in its place (the last), on its axes, without a legend entry.
void PoeNoGrafico(QChart* chart, QScatterSeries* paciente, const QList<QAbstractAxis*>& eixos)
{
    chart->addSeries(paciente);
    for (QAbstractAxis* eixo : eixos)
        paciente->attachAxis(eixo);
    for (QLegendMarker* marca : chart->legend()->markers(paciente))
        marca->setVisible(false);
}

// The patient's series out of its chart while its points change, put back
// afterwards: its markers are built once, when the chart is next laid out.
class ForaDoGrafico {
public:
    ForaDoGrafico(QChart* chart, QScatterSeries* paciente)
        : m_chart(chart), m_paciente(paciente), m_estava(NoGrafico(chart, paciente)), m_eixos(paciente->attachedAxes())
    {
        if (m_estava)
            TiraDoGrafico(m_chart, m_paciente);
    }
    ~ForaDoGrafico()
    {
        if (m_estava)
            PoeNoGrafico(m_chart, m_paciente, m_eixos);
    }
    ForaDoGrafico(const ForaDoGrafico&) = delete;
    ForaDoGrafico& operator=(const ForaDoGrafico&) = delete;

private:
    QChart* m_chart;
    QScatterSeries* m_paciente;
    bool m_estava;
    QList<QAbstractAxis*> m_eixos;
};

} // namespace

void MostraPontosPacienteOMS(QChart* chart, bool mostra)
{
    QScatterSeries* paciente = SeriePacienteOMS(chart);
    if (!paciente || NoGrafico(chart, paciente) == mostra)
        return;
    // The chart's two axes are the patient's, as every series'.
    if (mostra)
        PoeNoGrafico(chart, paciente, chart->axes());
    else
        TiraDoGrafico(chart, paciente);
}

QScatterSeries* SeriePacienteOMS(QChart* chart)
{
    const QList<QAbstractSeries*> series = Series(chart);
    if (series.size() <= kSeriePaciente)
        return chart ? chart->findChild<QScatterSeries*>(kNomePaciente, Qt::FindDirectChildrenOnly) : nullptr;
    return qobject_cast<QScatterSeries*>(series.at(kSeriePaciente));
}

void LimpaPontosPacienteOMS(QChart* chart)
{
    if (QScatterSeries* paciente = SeriePacienteOMS(chart); paciente && paciente->count() > 0) {
        ForaDoGrafico fora(chart, paciente);
        paciente->clear();
        paciente->clearPointsConfiguration();
    }
}

void AdicionaPontoPacienteOMS(QChart* chart, double IdadeMeses, double IMC)
{
    AdicionaPontosPacienteOMS(chart, {QPointF(IdadeMeses, IMC)});
}

void AdicionaPontosPacienteOMS(QChart* chart, const QList<QPointF>& pontos)
{
    QScatterSeries* paciente = SeriePacienteOMS(chart);
    if (!paciente || pontos.isEmpty())
        return;
    // All points and their colours at once: the series redraws every point
    // it holds at each change, so one point at a time grows with the square.
    // (Appending a list is one change per point; replacing is one change.)
    QHash<int, QHash<QXYSeries::PointConfiguration, QVariant>> configuracao = paciente->pointsConfiguration();
    const int primeiro = paciente->count();
    for (int p = 0; p < pontos.size(); ++p)
        configuracao[primeiro + p][QXYSeries::PointConfiguration::Color] = kCorPontoPaciente;
    ForaDoGrafico fora(chart, paciente);
    paciente->replace(primeiro == 0 ? pontos : paciente->points() + pontos);
    paciente->setPointsConfiguration(configuracao);
}
