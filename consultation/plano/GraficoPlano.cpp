/*
 * A chart view that shows three macronutrient percentages as bars, with horizontal reference lines
 * chosen by age range. The constructor builds the stacked bar series, the category axis and the
 * 0–100 axis, ten hidden line series from LinhasReferencia, and three hidden value labels.
 * MostraPartes replaces the bars and labels, MostraLinhas shows the lines for one range, and
 * PosicionaRotulos places the labels again whenever the plot area or the view size changes.
 * m_partes holds the shares shown, and ValorBarra, TextoBarra and PosicionaRotulos all read it.
 */
#include "consultation/plano/GraficoPlano.h"

#include "platform/ui/Formats.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QFont>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QPen>
#include <QStackedBarSeries>
#include <QValueAxis>

namespace plano {

namespace {

// The order sets each category's index (0, 1, 2), which both the bar sets and the reference lines'
// barra position rely on.
const char* const kBarras[3] = {"Carboidratos", "Gorduras", "Proteinas"};
const QColor kCores[3] = {Qt::yellow, Qt::green, Qt::red};
// Bars and reference segments share this width, so each line spans exactly one bar.
constexpr double kLarguraBarra = 0.77;

} // namespace

FaixaReferencia FaixaPorIdade(double idade)
{
    // The negated comparison also catches NaN, along with zero and negative ages.
    if (!(idade > 0))
        return FaixaReferencia::Nenhuma;
    // For example, 3.9 years falls in AteTresAnos and 4.0 in QuatroAnosOuMais.
    return idade < 4 ? FaixaReferencia::AteTresAnos : FaixaReferencia::QuatroAnosOuMais;
}

const std::array<LinhaReferencia, 10>& LinhasReferencia()
{
    // Each numero must be distinct and within 1..10, because LinhasVisiveis and the constructor
    // index arrays by numero - 1.
    static const std::array<LinhaReferencia, 10> linhas = {{
        {1, 0, 65, true, true},
        {2, 0, 45, true, true},
        {3, 1, 25, false, true},
        {4, 1, 35, false, true},
        {5, 2, 5, true, false},
        {6, 1, 30, true, false},
        {7, 1, 40, true, false},
        {8, 2, 10, false, true},
        {9, 2, 20, true, false},
        {10, 2, 30, false, true},
    }};
    return linhas;
}

std::array<bool, 10> LinhasVisiveis(FaixaReferencia faixa)
{
    // Value-initialised to false, so Nenhuma hides every line.
    std::array<bool, 10> visiveis{};
    for (const LinhaReferencia& l : LinhasReferencia())
        visiveis[l.numero - 1] = (faixa == FaixaReferencia::AteTresAnos && l.ateTresAnos)
                                 || (faixa == FaixaReferencia::QuatroAnosOuMais && l.quatroAnosOuMais);
    return visiveis;
}

GraficoPlano::GraficoPlano(QWidget* parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("GraficoPlano"));
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setMargins(QMargins(2, 2, 2, 2));
    // Axis numbers are written with the Brazilian locale.
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));

    // One stack per category, each holding only its own nutrient: three
    // bars of their own colour, side by side with room between them.
    BarSeries1 = new QStackedBarSeries;
    BarSeries1->setObjectName(QStringLiteral("BarSeries1"));
    BarSeries1->setBarWidth(kLarguraBarra);
    BarSeries1->setLabelsVisible(false);
    chart->addSeries(BarSeries1);
    m_eixoBarras = new QBarCategoryAxis;
    for (const char* b : kBarras)
        m_eixoBarras->append(QString::fromLatin1(b));
    m_eixoBarras->setGridLineVisible(false);
    QFont rotulos = m_eixoBarras->labelsFont();
    rotulos.setPointSizeF(rotulos.pointSizeF() * 0.85);
    m_eixoBarras->setLabelsFont(rotulos);
    chart->addAxis(m_eixoBarras, Qt::AlignBottom);
    BarSeries1->attachAxis(m_eixoBarras);
    m_eixoPercentual = new QValueAxis;
    m_eixoPercentual->setRange(0, 100);
    m_eixoPercentual->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(m_eixoPercentual, Qt::AlignLeft);
    BarSeries1->attachAxis(m_eixoPercentual);

    for (const LinhaReferencia& l : LinhasReferencia()) {
        auto* linha = new QLineSeries;
        linha->setObjectName(QStringLiteral("JvShape%1").arg(l.numero));
        // The segment runs from barra - 0.385 to barra + 0.385 at its level; a line on bar 1 spans
        // 0.615 to 1.385.
        linha->append(l.barra - kLarguraBarra / 2, l.nivel);
        linha->append(l.barra + kLarguraBarra / 2, l.nivel);
        QPen pen(QColor(0, 64, 0));
        pen.setWidth(2);
        linha->setPen(pen);
        chart->addSeries(linha);
        linha->attachAxis(m_eixoBarras);
        linha->attachAxis(m_eixoPercentual);
        // Lines stay hidden until MostraLinhas picks a range.
        linha->setVisible(false);
        m_linhas[l.numero - 1] = linha;
    }
    // The axes stay as set: a line series must not widen them.
    m_eixoPercentual->setRange(0, 100);

    QFont fonte = font();
    fonte.setBold(true);
    for (auto& rotulo : m_rotulos) {
        rotulo = new QGraphicsSimpleTextItem(chart);
        rotulo->setFont(fonte);
        rotulo->setBrush(Qt::black);
        // The high Z value keeps the labels drawn above the bars and lines.
        rotulo->setZValue(20);
        rotulo->hide();
    }
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    setInteractive(false);
    // Label positions depend on the plot area, so they are recomputed whenever the chart lays out
    // again.
    connect(chart, &QChart::plotAreaChanged, this, [this] { PosicionaRotulos(); });
}

void GraficoPlano::MostraPartes(const std::optional<std::array<double, 3>>& partes)
{
    // The same shares again (the next consultation of the same plan): the
    // bars stay, and the chart is not laid out and painted again.
    if (partes == m_partes)
        return;
    BarSeries1->clear();
    m_partes = partes;
    if (partes) {
        for (int i = 0; i < 3; ++i) {
            auto* set = new QBarSet(QString::fromLatin1(kBarras[i]));
            for (int k = 0; k < 3; ++k)
                set->append(k == i ? (*partes)[i] : 0.0);
            set->setColor(kCores[i]);
            set->setBorderColor(Qt::black);
            BarSeries1->append(set);
        }
    }
    for (int i = 0; i < 3; ++i) {
        m_rotulos[i]->setText(TextoBarra(i));
        // Labels are hidden when there are no shares, and PosicionaRotulos then leaves them where
        // they are.
        m_rotulos[i]->setVisible(partes.has_value());
    }
    PosicionaRotulos();
}

double GraficoPlano::ValorBarra(int i) const
{
    // Without shares, or with an index outside 0..2, the value is 0.
    return m_partes && i >= 0 && i < 3 ? (*m_partes)[i] : 0.0;
}

QString GraficoPlano::TextoBarra(int i) const
{
    if (!m_partes || i < 0 || i >= 3)
        return {};
    // The share is written with two decimals and followed by " %".
    return ui::formatFloat(QStringLiteral("##0.00"), (*m_partes)[i]) + QStringLiteral(" %");
}

void GraficoPlano::MostraLinhas(FaixaReferencia faixa)
{
    const std::array<bool, 10> visiveis = LinhasVisiveis(faixa);
    for (int i = 0; i < 10; ++i)
        m_linhas[i]->setVisible(visiveis[i]);
}

QLineSeries* GraficoPlano::Linha(int numero) const
{
    // A number outside 1..10 gives nullptr, which LinhaVisivel reports as not visible.
    return numero >= 1 && numero <= 10 ? m_linhas[numero - 1] : nullptr;
}

bool GraficoPlano::LinhaVisivel(int numero) const
{
    const QLineSeries* l = Linha(numero);
    return l && l->isVisible();
}

void GraficoPlano::resizeEvent(QResizeEvent* event)
{
    QChartView::resizeEvent(event);
    PosicionaRotulos();
}

void GraficoPlano::PosicionaRotulos()
{
    QChart* c = chart();
    // Without shares the labels are hidden, so there is nothing to place.
    if (!c || !m_partes)
        return;
    for (int i = 0; i < 3; ++i) {
        // Above the bar's top, inside the plot when the bar is full.
        const QPointF topo = c->mapToPosition(QPointF(i, (*m_partes)[i]), BarSeries1);
        const QRectF r = m_rotulos[i]->boundingRect();
        double y = topo.y() - r.height() - 1;
        // A bar near 100 would push its label above the plot, so the label then sits just below
        // the bar's top instead.
        if (y < c->plotArea().top())
            y = topo.y() + 1;
        // The label is centred horizontally on the bar.
        m_rotulos[i]->setPos(topo.x() - r.width() / 2, y);
    }
}

} // namespace plano
