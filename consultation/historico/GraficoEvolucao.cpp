#include "consultation/historico/GraficoEvolucao.h"

#include "platform/ui/Formats.h"

#include <QCategoryAxis>
#include <QChart>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace evolucao {

double PassoLegivel(double minimo, double maximo, int* casas)
{
    const double faixa = maximo - minimo;
    if (!(faixa > 0) || !std::isfinite(faixa)) {
        if (casas)
            *casas = 0;
        return 1;
    }
    const double potencia = std::pow(10.0, std::floor(std::log10(faixa / 8)));
    double passo = potencia;
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        passo = m * potencia;
        if (faixa / passo <= 8 + 1e-9)
            break;
    }
    if (casas)
        *casas = std::max(0, int(-std::floor(std::log10(passo) + 1e-9)));
    return passo;
}

void EscalaLegivel(QValueAxis* eixo)
{
    const auto ajusta = [eixo](qreal minimo, qreal maximo) {
        int casas = 0;
        const double passo = PassoLegivel(minimo, maximo, &casas);
        eixo->setTickType(QValueAxis::TicksDynamic);
        eixo->setTickAnchor(0);
        eixo->setTickInterval(passo);
        eixo->setLabelFormat(QStringLiteral("%.%1f").arg(casas));
    };
    QObject::connect(eixo, &QValueAxis::rangeChanged, eixo, ajusta);
    ajusta(eixo->min(), eixo->max());
}

QImage MarcaLosango(int tamanho, const QColor& cor)
{
    QImage img(tamanho, tamanho, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    const double m = tamanho / 2.0;
    p.drawPolygon(QPolygonF({QPointF(m, 0), QPointF(tamanho, m), QPointF(m, tamanho), QPointF(0, m)}));
    p.end();
    return img;
}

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
    // Every consultation's date, standing upright once there are more than
    // a dozen side by side; equal months are told apart by invisible marks.
    eixoX->setTruncateLabels(false);
    if (pontos.size() > 12)
        eixoX->setLabelsAngle(-90);
    for (int i = 0; i < pontos.size(); ++i)
        eixoX->append(pontos[i].data.toString(QStringLiteral("MM/yyyy")) + QString(i + 1, QChar(0x200B)), i + 1);
    auto* eixoY = new QValueAxis;
    eixoY->setTitleText(a.eixoVertical);
    eixoY->setRange(f.yMin, f.yMax);
    if (a.passoVertical > 0) {
        eixoY->setLabelFormat(QStringLiteral("%.0f"));
        eixoY->setTickType(QValueAxis::TicksDynamic);
        eixoY->setTickAnchor(0);
        eixoY->setTickInterval(a.passoVertical);
    } else {
        EscalaLegivel(eixoY);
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
