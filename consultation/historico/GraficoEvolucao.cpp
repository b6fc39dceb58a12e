#include "consultation/historico/GraficoEvolucao.h"

#include "platform/ui/Formats.h"

#include <QCategoryAxis>
#include <QChart>
#include <QFont>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>

namespace evolucao {

Faixas FaixasPara(const QList<Ponto>& pontos)
{
    Faixas f;
    if (pontos.isEmpty())
        return f;
    double maior = pontos.first().valor;
    for (const Ponto& p : pontos)
        maior = std::max(maior, p.valor);
    f.xMin = 1;
    f.xMax = pontos.size() + 0.1;
    f.yMin = 0;
    f.yMax = maior + 5;
    return f;
}

QLineSeries* Monta(QChart& chart, const QList<Ponto>& pontos, const Aparencia& a)
{
    chart.removeAllSeries();
    for (QAbstractAxis* eixo : chart.axes())
        chart.removeAxis(eixo);
    chart.setTitle(a.titulo);
    chart.legend()->hide();
    // Values and axis labels with the decimal comma.
    chart.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    chart.setLocalizeNumbers(true);
    if (pontos.isEmpty())
        return nullptr;

    const QColor marrom(128, 0, 0);
    auto* linha = new QLineSeries;
    linha->setName(a.titulo);
    linha->setColor(a.linhaVermelha ? QColor(Qt::red) : marrom);
    QList<QPointF> xy;
    for (int i = 0; i < pontos.size(); ++i)
        xy.append(QPointF(i + 1, pontos[i].valor));
    linha->replace(xy);
    chart.addSeries(linha);
    QScatterSeries* quadrados = nullptr;
    if (a.linhaVermelha) {
        // Maroon squares with their values, over the red line.
        quadrados = new QScatterSeries;
        quadrados->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        quadrados->setMarkerSize(7);
        quadrados->setColor(marrom);
        quadrados->setBorderColor(marrom);
        quadrados->replace(xy);
        quadrados->setPointLabelsFormat(QStringLiteral("@yPoint"));
        quadrados->setPointLabelsVisible(true);
        quadrados->setPointLabelsClipping(false);
        chart.addSeries(quadrados);
    } else {
        linha->setPointsVisible(true);
        // Every colour at once: a series redraws all its points at each change.
        QHash<int, QHash<QXYSeries::PointConfiguration, QVariant>> cores;
        cores.reserve(xy.size());
        for (int p = 0; p < xy.size(); ++p)
            cores[p][QXYSeries::PointConfiguration::Color] = marrom;
        linha->setPointsConfiguration(cores);
    }

    const Faixas f = FaixasPara(pontos);
    auto* eixoX = new QCategoryAxis;
    eixoX->setTitleText(a.eixoHorizontal);
    eixoX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    eixoX->setRange(f.xMin, f.xMax);
    // A smaller type: a year of monthly consultations side by side would
    // otherwise be cut to "01/20...".
    QFont fonte = eixoX->labelsFont();
    fonte.setPointSizeF(fonte.pointSizeF() * 0.8);
    eixoX->setLabelsFont(fonte);
    // Many consultations label only some of their dates, so that the
    // labels stay readable; equal months are told apart by invisible marks.
    const int passo = std::max(1, (int(pontos.size()) + 11) / 12);
    for (int i = 0; i < pontos.size(); i += passo)
        eixoX->append(pontos[i].data.toString(QStringLiteral("MM/yyyy")) + QString(i + 1, QChar(0x200B)), i + 1);
    auto* eixoY = new QValueAxis;
    eixoY->setTitleText(a.eixoVertical);
    eixoY->setRange(f.yMin, f.yMax);
    eixoY->setLabelFormat(QStringLiteral("%.0f"));
    if (a.passoVertical > 0) {
        eixoY->setTickType(QValueAxis::TicksDynamic);
        eixoY->setTickAnchor(0);
        eixoY->setTickInterval(a.passoVertical);
    }
    chart.addAxis(eixoX, Qt::AlignBottom);
    chart.addAxis(eixoY, Qt::AlignLeft);
    linha->attachAxis(eixoX);
    linha->attachAxis(eixoY);
    if (quadrados) {
        quadrados->attachAxis(eixoX);
        quadrados->attachAxis(eixoY);
    }
    return linha;
}

} // namespace evolucao
