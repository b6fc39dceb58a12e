#include "consultation/historico/GraficoEvolucao.h"

#include "platform/ui/Formats.h"

#include <QCategoryAxis>
#include <QChart>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <memory>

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

QList<int> PontosRotulados(int pontos, double largura, double rotulo)
{
    if (pontos <= 0)
        return {};
    if (pontos == 1)
        return {0};
    // The axis runs from 1 to pontos + 0,1: pontos - 0,9 steps of one point.
    const double porPonto = std::max(largura, 0.0) / (pontos - 0.9);
    // Labels at least this many points apart do not touch.
    const double minimo = porPonto > 0 ? std::ceil(rotulo / porPonto - 1e-9) : double(pontos);
    const int distancia = int(std::clamp(minimo, 1.0, double(pontos - 1)));
    const int intervalos = std::max(1, (pontos - 1) / distancia);
    // Rounded evenly: neighbours stay at least (pontos - 1) / intervalos,
    // hence `distancia`, points apart.
    QList<int> escolhidos;
    escolhidos.reserve(intervalos + 1);
    for (int j = 0; j <= intervalos; ++j)
        escolhidos.append(int(std::floor(double(j) * (pontos - 1) / intervalos + 0.5)));
    return escolhidos;
}

double PassoLimitado(double minimo, double maximo, double passo, int linhas)
{
    const double faixa = maximo - minimo;
    if (!(passo > 0) || !std::isfinite(passo) || !(faixa > 0) || !std::isfinite(faixa))
        return passo;
    linhas = std::max(linhas, 1);
    // The step itself, then 2, 5, 10, 20, 50... times it.
    for (double potencia = 1; potencia < 1e300; potencia *= 10)
        for (double m : {1.0, 2.0, 5.0})
            if (faixa / (passo * m * potencia) <= linhas + 1e-9)
                return passo * m * potencia;
    return faixa;
}

namespace {

// A printout's axis keeps its step and the grid lines its height takes.
const char* const kPassoBase = "selkoPassoBase";
const char* const kLinhas = "selkoLinhas";

} // namespace

void DefineFaixa(QValueAxis* eixo, double minimo, double maximo)
{
    if (!(minimo <= maximo))
        return;
    const double base = eixo->property(kPassoBase).toDouble();
    int casas = 0;
    const double passo = base > 0 ? PassoLimitado(minimo, maximo, base, eixo->property(kLinhas).toInt())
                                  : PassoLegivel(minimo, maximo, &casas);
    if (base <= 0)
        eixo->setLabelFormat(QStringLiteral("%.%1f").arg(casas));
    eixo->setTickType(QValueAxis::TicksDynamic);
    eixo->setTickAnchor(0);
    if (passo >= eixo->tickInterval()) {
        eixo->setTickInterval(passo);
        eixo->setRange(minimo, maximo);
    } else {
        eixo->setRange(minimo, maximo);
        eixo->setTickInterval(passo);
    }
}

namespace {

// The dates under the points of a category axis: as many as fit in the
// plot's width, chosen again when that width changes (the window resized,
// the chart laid out for the first time).
struct DatasDoEixo {
    QList<QDate> datas;
    QList<int> escolhidos;
    bool feito = false;

    void rotula(QCategoryAxis* eixo, double largura)
    {
        const QFontMetricsF fm(eixo->labelsFont());
        // Upright labels take their line's height along the axis, lying ones
        // their width; with a gap of half a line between them.
        const double rotulo = (eixo->labelsAngle() != 0 ? fm.height() : fm.horizontalAdvance(QStringLiteral("00/0000")))
                              + fm.height() / 2;
        const QList<int> novos = PontosRotulados(int(datas.size()), largura, rotulo);
        if (feito && novos == escolhidos)
            return;
        feito = true;
        escolhidos = novos;
        const QStringList antigos = eixo->categoriesLabels();
        for (const QString& r : antigos)
            eixo->remove(r);
        // Category labels must differ: a month met again gets invisible marks
        // (one more each time it returns).
        QHash<QString, int> vistos;
        for (int i : escolhidos) {
            const QString texto = datas[i].toString(QStringLiteral("MM/yyyy"));
            const int antes = vistos[texto]++;
            eixo->append(texto + QString(antes, QChar(0x200B)), i + 1);
        }
    }
};

// The plot's width before the chart was laid out: the chart's width less
// the vertical axis, its title and the margins; a window's chart before it
// has a size is taken as wide as the evolution window's.
double LarguraEstimada(const QChart& chart)
{
    if (chart.plotArea().width() > 1)
        return chart.plotArea().width();
    const double largura = chart.size().width() > 1 ? chart.size().width() : 800;
    return std::max(largura - 110, largura / 2);
}

} // namespace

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
    for (QAbstractAxis* eixo : chart.axes()) {
        chart.removeAxis(eixo);
        delete eixo;
    }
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
    // The dates, standing upright once there are more than a dozen; as many
    // as fit, evenly chosen, the first and the last always.
    eixoX->setTruncateLabels(false);
    if (pontos.size() > 12)
        eixoX->setLabelsAngle(-90);
    auto datas = std::make_shared<DatasDoEixo>();
    datas->datas.reserve(pontos.size());
    for (const Ponto& p : pontos)
        datas->datas.append(p.data);
    datas->rotula(eixoX, LarguraEstimada(chart));
    QObject::connect(&chart, &QChart::plotAreaChanged, eixoX,
                     [eixoX, datas](const QRectF& area) { datas->rotula(eixoX, area.width()); });
    auto* eixoY = new QValueAxis;
    eixoY->setTitleText(a.eixoVertical);
    eixoY->setRange(f.yMin, f.yMax);
    if (a.passoVertical > 0) {
        // The printouts' step, coarser only where its lines would not fit
        // the chart's height (an absurd value would ask for thousands).
        eixoY->setLabelFormat(QStringLiteral("%.0f"));
        eixoY->setTickType(QValueAxis::TicksDynamic);
        eixoY->setTickAnchor(0);
        const double altura = chart.size().height() > 1 ? chart.size().height() : 500;
        const int linhas = std::max(5, int(altura / (QFontMetricsF(eixoY->labelsFont()).height() * 1.5)));
        const double passo = a.passoVertical;
        eixoY->setProperty(kPassoBase, passo);
        eixoY->setProperty(kLinhas, linhas);
        const auto ajusta = [eixoY, passo, linhas](qreal minimo, qreal maximo) {
            eixoY->setTickInterval(PassoLimitado(minimo, maximo, passo, linhas));
        };
        QObject::connect(eixoY, &QValueAxis::rangeChanged, eixoY, ajusta);
        ajusta(eixoY->min(), eixoY->max());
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
