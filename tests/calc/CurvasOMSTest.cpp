// The WHO BMI-for-age chart: the curves of each sex, their order and values,
// the chart's fixed settings and its picture.

#include "calc/grafico/GraficoOMS.h"
#include "calc/untFuncoes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QFile>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTextStream>
#include <QValueAxis>

#include <array>
#include <cmath>
#include <memory>

namespace {

constexpr int kCurvas = 9;
using Linha = std::array<double, kCurvas>;

// Builds a new OMS chart and loads one sex's curves into it. The unique_ptr owns the chart, so
// each call gives independent series, and the chart is freed at the end of the caller's scope or
// full expression.
std::unique_ptr<QChart> GraficoCom(const QString& sexo)
{
    std::unique_ptr<QChart> chart(CriaGraficoOMS());
    CarregaCurvasOMS(sexo, chart.get());
    return chart;
}

// Series i of the chart, taken from the chart's series list in order. qobject_cast yields null if
// that series is not an XY series. Callers only pass 0..8, the curve indices.
QXYSeries* Curva(QChart* chart, int i) { return qobject_cast<QXYSeries*>(chart->series().at(i)); }

// The nine values at one point index.
Linha Valores(QChart* chart, int ponto)
{
    // Zero-initialised, then slot i takes curve i's y at the given point index. Slots run from the
    // lowest percentile to the highest.
    Linha l{};
    for (int i = 0; i < kCurvas; ++i)
        l[i] = Curva(chart, i)->at(ponto).y();
    return l;
}

// The months of one curve: 0..24, 24..228.
QList<double> MesesEsperados()
{
    // Gives 25 months (0..24) and then 205 months (24..228), 230 in all. Month 24 is listed twice:
    // once as the last row of the first table and once as the first row of the second.
    QList<double> m;
    for (int i = 0; i <= 24; ++i)
        m << i;
    for (int i = 24; i <= 228; ++i)
        m << i;
    return m;
}

TEST(CurvasOMS, CadaCurvaTem230PontosNaOrdemDosMeses)
{
    const QList<double> meses = MesesEsperados();
    // Guards the index arithmetic used below. If the two stretches ever stop adding up to
    // PontosCurvaOMS, the point-by-point comparisons would be misaligned.
    ASSERT_EQ(meses.size(), PontosCurvaOMS);
    for (const QString& sexo : {QStringLiteral("MASCULINO"), QStringLiteral("FEMININO")}) {
        auto chart = GraficoCom(sexo);
        // Nine percentile curves plus the patient scatter series.
        ASSERT_EQ(chart->series().size(), 10);
        for (int i = 0; i < kCurvas; ++i) {
            QXYSeries* s = Curva(chart.get(), i);
            ASSERT_TRUE(qobject_cast<QLineSeries*>(s)) << i;
            ASSERT_EQ(s->count(), PontosCurvaOMS) << i;
            for (int p = 0; p < PontosCurvaOMS; ++p)
                ASSERT_EQ(s->at(p).x(), meses[p]) << "series " << i << " point " << p;
        }
    }
}

TEST(CurvasOMS, Mes24AparecePelasDuasTabelas)
{
    auto m = GraficoCom("MASCULINO");
    // Curve 5 is the 50% curve.
    QXYSeries* p50 = Curva(m.get(), 5);
    EXPECT_EQ(p50->at(24).x(), 24);
    // Point 24 closes the first table and point 25 opens the second, both at month 24. The two
    // tables give that month different values, 15.7 and 16.0 here.
    EXPECT_EQ(p50->at(25).x(), 24);
    EXPECT_DOUBLE_EQ(p50->at(24).y(), 15.7);
    EXPECT_DOUBLE_EQ(p50->at(25).y(), 16.0);
}

// Rows that tell the tables apart, at their point index.
struct LinhaConhecida {
    const char* sexo;
    int ponto;
    Linha valores;
};

// The second field is a point index, not a month. From point 25 on, month = point − 1, so 61 is
// month 60, 62 is month 61, 145 is month 144 (12 years) and 229 is month 228.
const LinhaConhecida kLinhas[] = {
    {"MASCULINO", 0, {10.1, 11.3, 11.5, 11.9, 12.2, 13.4, 14.8, 16.1, 18.3}},
    {"MASCULINO", 24, {12.6, 13.7, 13.9, 14.3, 14.5, 15.7, 17.1, 18.3, 20.4}},
    {"MASCULINO", 25, {12.8, 13.9, 14.2, 14.5, 14.8, 16.0, 17.4, 18.7, 20.8}},
    {"MASCULINO", 61, {11.9, 13.0, 13.3, 13.6, 13.9, 15.2, 16.7, 18.1, 20.5}},
    {"MASCULINO", 62, {12.0, 13.1, 13.4, 13.8, 14.0, 15.3, 16.7, 18.1, 20.4}},
    {"MASCULINO", 229, {15.7, 17.8, 18.2, 19.0, 19.5, 22.2, 25.6, 29.1, 36.1}},
    {"FEMININO", 0, {10.0, 11.2, 11.5, 11.8, 12.1, 13.3, 14.7, 15.9, 17.8}},
    {"FEMININO", 24, {12.1, 13.2, 13.5, 13.9, 14.1, 15.4, 16.9, 18.2, 20.5}},
    {"FEMININO", 25, {12.3, 13.5, 13.7, 14.1, 14.4, 15.7, 17.2, 18.5, 20.8}},
    {"FEMININO", 61, {11.6, 12.8, 13.1, 13.5, 13.8, 15.3, 17.0, 18.6, 21.3}},
    {"FEMININO", 62, {11.7, 12.9, 13.1, 13.5, 13.8, 15.2, 16.9, 18.6, 21.6}},
    {"FEMININO", 229, {14.6, 16.7, 17.2, 18.0, 18.6, 21.4, 25.1, 29.0, 36.9}},
    // From the middle of each stretch (12 months, 3 years 6 months, 12 years),
    // where a row shifted by a month would show.
    {"MASCULINO", 12, {13.3, 14.5, 14.8, 15.2, 15.5, 16.8, 18.3, 19.6, 21.8}},
    {"MASCULINO", 43, {12.1, 13.3, 13.6, 13.9, 14.2, 15.4, 16.8, 18.0, 20.0}},
    {"MASCULINO", 145, {13.3, 14.6, 14.9, 15.4, 15.7, 17.5, 20.1, 23.1, 30.8}},
    {"FEMININO", 12, {12.6, 13.9, 14.2, 14.6, 15.0, 16.4, 17.9, 19.4, 21.8}},
    {"FEMININO", 43, {11.9, 13.1, 13.3, 13.7, 14.0, 15.3, 16.8, 18.2, 20.6}},
    {"FEMININO", 145, {13.1, 14.6, 14.9, 15.5, 15.9, 18.0, 20.9, 24.4, 32.8}},
};

TEST(CurvasOMS, LinhasConhecidas)
{
    const QList<double> meses = MesesEsperados();
    for (const LinhaConhecida& l : kLinhas) {
        auto chart = GraficoCom(l.sexo);
        // A chart is built per row, so rows of both sexes can be mixed in any order.
        const Linha v = Valores(chart.get(), l.ponto);
        for (int i = 0; i < kCurvas; ++i)
            EXPECT_DOUBLE_EQ(v[i], l.valores[i])
                << l.sexo << " month " << meses[l.ponto] << " (point " << l.ponto << ") curve " << i;
    }
}

TEST(CurvasOMS, SoMasculinoDaAsCurvasMasculinas)
{
    // Point 229 (month 228) is used because the two sexes differ there, as asserted next;
    // otherwise the loop below could not tell them apart.
    const Linha masculino = Valores(GraficoCom("MASCULINO").get(), 229);
    const Linha feminino = Valores(GraficoCom("FEMININO").get(), 229);
    ASSERT_NE(masculino, feminino);
    // Only the exact text "MASCULINO" selects the male curves. "M", lowercase, a trailing space
    // and the empty text all fall back to the female curves.
    for (const char* outro : {"F", "", "M", "masculino", "MASCULINO "})
        EXPECT_EQ(Valores(GraficoCom(outro).get(), 229), feminino) << "'" << outro << "'";
}

TEST(CurvasOMS, PercentisSobemEFicamDentroDoEixo)
{
    for (const QString& sexo : {QStringLiteral("MASCULINO"), QStringLiteral("FEMININO")}) {
        auto chart = GraficoCom(sexo);
        for (int p = 0; p < PontosCurvaOMS; ++p) {
            const Linha v = Valores(chart.get(), p);
            for (int i = 0; i < kCurvas; ++i) {
                // Every value must lie inside the y axis range of 10..38, so no curve is clipped.
                EXPECT_GE(v[i], 10) << sexo.toStdString() << " point " << p;
                EXPECT_LE(v[i], 38) << sexo.toStdString() << " point " << p;
                if (i > 0) {
                    // Curves must be strictly increasing by index at every point; a swapped or
                    // duplicated column would break this.
                    EXPECT_LT(v[i - 1], v[i]) << sexo.toStdString() << " point " << p << " curve " << i;
                }
            }
        }
    }
}

// The compiled curves are the data file the OMS table is loaded from, value
// for value and in its order.
TEST(CurvasOMS, IguaisAoArquivoDeDados)
{
    // The data file is located under the source tree through testsupport::sourceDir().
    QFile arquivo(testsupport::sourceDir() + "/db/data/who_bmi_for_age.csv");
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&arquivo);
    const QStringList cabecalho = in.readLine().split(',');
    // Only the first 12 columns are pinned, so extra columns such as L, M and S may follow. Curve
    // i is read from column 3 + i.
    ASSERT_EQ(cabecalho.mid(0, 12).join(','), "sex,table,month,P01,P3,P5,P10,P15,P50,P85,P97,P999");
    auto m = GraficoCom("MASCULINO");
    auto f = GraficoCom("FEMININO");
    // A separate running point index per sex. Rows of each sex must appear in the same order as
    // that sex's chart points, though the two sexes may interleave.
    int ponto[2] = {0, 0};
    while (!in.atEnd()) {
        const QStringList c = in.readLine().split(',');
        // Lines too short to hold all percentile columns, such as a trailing blank line, are
        // skipped without advancing any index.
        if (c.size() < 12)
            continue;
        // Any sex code other than "M" is counted as female.
        const int s = c[0] == "M" ? 0 : 1;
        QChart* chart = s == 0 ? m.get() : f.get();
        const int p = ponto[s]++;
        // Stops the test before at() is called past the end of a curve.
        ASSERT_LT(p, PontosCurvaOMS);
        for (int i = 0; i < kCurvas; ++i) {
            const QPointF pt = Curva(chart, i)->at(p);
            EXPECT_EQ(pt.x(), c[2].toDouble()) << c.join(',').toStdString();
            EXPECT_DOUBLE_EQ(pt.y(), c[3 + i].toDouble()) << c.join(',').toStdString() << " curve " << i;
        }
    }
    // Both sexes must supply exactly 230 rows, no fewer.
    EXPECT_EQ(ponto[0], PontosCurvaOMS);
    EXPECT_EQ(ponto[1], PontosCurvaOMS);
}

// Every row of the compiled curves against the WHO's LMS formula of the row
// of the same month: X = M (1 + L S z)^(1/L) (M e^(S z) when L is 0) at the
// z of each percentile. The published values have one decimal, so they lie
// within 0,05 of the formula; a row moved to another month does not.
TEST(CurvasOMS, CadaLinhaSegueAFormulaLMSDoSeuMes)
{
    // Standard normal quantiles of the nine percentile titles, symmetric about the 50% curve (z =
    // 0).
    const double z[kCurvas] = {-3.090232, -1.880794, -1.644854, -1.281552, -1.036433,
                               0.0,       1.036433,  1.880794,  3.090232};
    QFile arquivo(testsupport::sourceDir() + "/db/data/who_bmi_for_age.csv");
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&arquivo);
    const QStringList cabecalho = in.readLine().split(',');
    // Columns are found by header name, so their position in the file does not matter.
    const int colL = int(cabecalho.indexOf("L")), colM = int(cabecalho.indexOf("M")), colS = int(cabecalho.indexOf("S"));
    ASSERT_GE(colL, 0);
    auto m = GraficoCom("MASCULINO");
    auto f = GraficoCom("FEMININO");
    int ponto[2] = {0, 0};
    while (!in.atEnd()) {
        const QStringList c = in.readLine().split(',');
        // Rows not long enough to reach the S column are skipped.
        if (c.size() <= colS)
            continue;
        const int s = c[0] == "M" ? 0 : 1;
        QChart* chart = s == 0 ? m.get() : f.get();
        const int p = ponto[s]++;
        ASSERT_LT(p, PontosCurvaOMS);
        const double L = c[colL].toDouble(), M = c[colM].toDouble(), S = c[colS].toDouble();
        // The month is checked on the 50% curve only; the other curves' x values are covered by
        // the earlier tests.
        EXPECT_EQ(Curva(chart, 5)->at(p).x(), c[2].toDouble()) << c[0].toStdString() << " point " << p;
        for (int i = 0; i < kCurvas; ++i) {
            // At z = 0 both branches reduce to M. For example, with L = −1, (1 + 0)^(−1) = 1, so
            // the 50% curve must be within 0.05 of M itself.
            const double esperado = L == 0 ? M * std::exp(S * z[i]) : M * std::pow(1 + L * S * z[i], 1 / L);
            // The 1e-9 absorbs floating-point noise on values that sit exactly 0.05 from the
            // formula.
            EXPECT_NEAR(Curva(chart, i)->at(p).y(), esperado, 0.05 + 1e-9)
                << c[0].toStdString() << " table " << c[1].toStdString() << " month " << c[2].toStdString()
                << " curve " << i;
        }
    }
    EXPECT_EQ(ponto[0], PontosCurvaOMS);
    EXPECT_EQ(ponto[1], PontosCurvaOMS);
}

TEST(CurvasOMS, TitulosECoresDasCurvas)
{
    const char* titulos[kCurvas] = {"0.1%", "3%", "5%", "10%", "15%", "50%", "85%", "97%", "99.9%"};
    // Each curve's line colour and the configured colour of every one of its 230 points must both
    // equal this entry.
    const QColor pontos[kCurvas] = {Qt::red,           Qt::blue,          QColor(0, 128, 0),
                                    QColor(0, 128, 0), Qt::yellow,        QColor(0, 255, 0),
                                    QColor(255, 0, 255), QColor(0, 128, 128), QColor(0, 255, 255)};
    auto chart = GraficoCom("FEMININO");
    for (int i = 0; i < kCurvas; ++i) {
        QXYSeries* s = Curva(chart.get(), i);
        EXPECT_EQ(s->name(), titulos[i]);
        EXPECT_EQ(s->color(), pontos[i]) << "line of curve " << i;
        for (int p = 0; p < PontosCurvaOMS; ++p) {
            const auto conf = s->pointConfiguration(p);
            ASSERT_EQ(conf.value(QXYSeries::PointConfiguration::Color).value<QColor>(), pontos[i])
                << "curve " << i << " point " << p;
        }
    }
}

TEST(GraficoOMS, AjustesFixos)
{
    // The view wraps the OMS chart, and the unique_ptr owns the view.
    std::unique_ptr<QChartView> view(CriaGraficoP());
    QChart* chart = view->chart();
    EXPECT_EQ(view->objectName(), "graficoP");
    EXPECT_EQ(view->rubberBand(), QChartView::NoRubberBand);
    EXPECT_EQ(chart->title(), "OMS - IMC x IDADE");
    EXPECT_FALSE(chart->legend()->isVisible());
    // value(0) yields null when an orientation has no axis, so the assertion two lines down covers
    // that case.
    auto* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
    auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->titleText(), "Idade (meses)");
    EXPECT_EQ(x->min(), 0);
    EXPECT_EQ(x->max(), 228);
    EXPECT_EQ(x->tickInterval(), 12);
    EXPECT_EQ(y->titleText(), "IMC(kg/m2)");
    EXPECT_EQ(y->min(), 10);
    EXPECT_EQ(y->max(), 38);

    ASSERT_EQ(chart->series().size(), 10);
    // A new chart has its ten series, but the curves stay empty until CarregaCurvasOMS fills them.
    for (int i = 0; i < kCurvas; ++i)
        EXPECT_EQ(Curva(chart, i)->count(), 0);
    QScatterSeries* paciente = SeriePacienteOMS(chart);
    ASSERT_TRUE(paciente);
    EXPECT_EQ(paciente->count(), 0);
    EXPECT_EQ(paciente->markerShape(), QScatterSeries::MarkerShapeCircle);
    // The series colour is yellow, while its individual points are configured black, as the later
    // tests check.
    EXPECT_EQ(paciente->color(), Qt::yellow);

    // The curves keep the axes as they are.
    CarregaCurvasOMS("MASCULINO", chart);
    // Loading 230 points per curve must not rescale the axes.
    EXPECT_EQ(x->min(), 0);
    EXPECT_EQ(x->max(), 228);
    EXPECT_EQ(y->min(), 10);
    EXPECT_EQ(y->max(), 38);
}

TEST(GraficoOMS, CurvasNaoApagamNemTocamNosPontosDoPaciente)
{
    std::unique_ptr<QChart> chart(CriaGraficoOMS());
    // The patient point is added before the curves, to show that loading curves neither removes it
    // nor changes its point colour.
    AdicionaPontoPacienteOMS(chart.get(), 30, 17.2);
    CarregaCurvasOMS("MASCULINO", chart.get());
    QScatterSeries* paciente = SeriePacienteOMS(chart.get());
    ASSERT_EQ(paciente->count(), 1);
    EXPECT_EQ(paciente->at(0), QPointF(30, 17.2));
    EXPECT_EQ(paciente->pointConfiguration(0).value(QXYSeries::PointConfiguration::Color).value<QColor>(),
              Qt::black);

    // Curves are appended, never replaced.
    CarregaCurvasOMS("FEMININO", chart.get());
    // Curve 5 now holds 460 points. Point 230 is the female table's first 50% value, 13.3, placed
    // after all the male points.
    EXPECT_EQ(Curva(chart.get(), 5)->count(), 2 * PontosCurvaOMS);
    EXPECT_DOUBLE_EQ(Curva(chart.get(), 5)->at(PontosCurvaOMS).y(), 13.3);
    EXPECT_EQ(paciente->count(), 1);

    LimpaPontosPacienteOMS(chart.get());
    EXPECT_EQ(paciente->count(), 0);
    // A point added after clearing still gets the black point configuration.
    AdicionaPontoPacienteOMS(chart.get(), 40, 16);
    EXPECT_EQ(paciente->pointConfiguration(0).value(QXYSeries::PointConfiguration::Color).value<QColor>(),
              Qt::black);
}

TEST(GraficoOMS, PontosDoPacienteEmLotesFicamTodosEmOrdemComSuaCor)
{
    std::unique_ptr<QChart> chart(CriaGraficoOMS());
    QList<QPointF> lote;
    // x cycles through 0..227 and y through 14..23, so the points are distinct enough to show any
    // reordering.
    for (int i = 0; i < 2000; ++i)
        lote.append(QPointF(i % 228, 14 + i % 10));
    AdicionaPontosPacienteOMS(chart.get(), lote);
    AdicionaPontosPacienteOMS(chart.get(), {QPointF(100, 20), QPointF(101, 21)});
    QScatterSeries* paciente = SeriePacienteOMS(chart.get());
    ASSERT_EQ(paciente->count(), 2002);
    EXPECT_EQ(paciente->at(1999), lote[1999]);
    EXPECT_EQ(paciente->at(2001), QPointF(101, 21));
    // The first and last point of each of the two batches are checked for the black colour.
    for (int i : {0, 1999, 2000, 2001})
        EXPECT_EQ(paciente->pointConfiguration(i).value(QXYSeries::PointConfiguration::Color).value<QColor>(), Qt::black)
            << "point " << i;
}

TEST(GraficoOMS, OutroGraficoFicaComoEsta)
{
    // With a null chart, every call is a no-op and the patient series lookup returns null.
    CarregaCurvasOMS("MASCULINO", nullptr);
    AdicionaPontoPacienteOMS(nullptr, 1, 1);
    LimpaPontosPacienteOMS(nullptr);
    EXPECT_EQ(SeriePacienteOMS(nullptr), nullptr);

    QChart vazio;
    // A chart built without CriaGraficoOMS has no curve series, so loading adds nothing and finds
    // no patient series.
    CarregaCurvasOMS("MASCULINO", &vazio);
    EXPECT_TRUE(vazio.series().isEmpty());
    EXPECT_EQ(SeriePacienteOMS(&vazio), nullptr);
}

// Counts pixels close to a colour.
int Pixels(const QImage& img, const QColor& cor)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // A pixel counts when each of its red, green and blue channels is within 39 of the
            // target, which tolerates antialiasing.
            if (std::abs(c.red() - cor.red()) < 40 && std::abs(c.green() - cor.green()) < 40 &&
                std::abs(c.blue() - cor.blue()) < 40)
                ++n;
        }
    return n;
}

TEST(GraficoOMS, DesenhadoForaDaTelaNaoEstaEmBranco)
{
    std::unique_ptr<QChartView> view(CriaGraficoP());
    // A fixed size gives grab() a real picture to compare.
    view->resize(700, 450);
    // Baseline picture with axes and title but no data.
    const QImage vazio = view->grab().toImage();

    CarregaCurvasOMS("MASCULINO", view->chart());
    AdicionaPontoPacienteOMS(view->chart(), 150, 30);
    const QImage img = view->grab().toImage();
    ASSERT_FALSE(img.isNull());
    EXPECT_NE(img, vazio);
    // Each curve is drawn in its own colour, and the patient's point in black.
    for (const QColor& cor : {QColor(255, 0, 0), QColor(0, 0, 255), QColor(255, 0, 255), QColor(0, 128, 128),
                              QColor(0, 255, 255), QColor(0, 255, 0)})
        EXPECT_GT(Pixels(img, cor), 100) << cor.name().toStdString();
    // The empty chart has no magenta at all, so the counts above come from the curves and not from
    // the chart's frame.
    EXPECT_EQ(Pixels(vazio, QColor(255, 0, 255)), 0);
}

// Points changed while the patient series is kept out of a hidden chart: the
// same series, points, colours, axes, order and picture once it is back as
// when it had stayed in.
TEST(GraficoOMS, PontosForaDoGraficoVoltamIguais)
{
    QList<QPointF> lote;
    for (int i = 0; i < 300; ++i)
        lote.append(QPointF(20 + i % 200, 14 + i % 12));
    // Loads the female curves, adds one point, clears it, adds the 300-point batch and then one
    // more point, leaving 301 points.
    auto preenche = [&](QChartView& view) {
        CarregaCurvasOMS("FEMININO", view.chart());
        AdicionaPontosPacienteOMS(view.chart(), {QPointF(10, 30)});
        LimpaPontosPacienteOMS(view.chart());
        AdicionaPontosPacienteOMS(view.chart(), lote);
        AdicionaPontoPacienteOMS(view.chart(), 150, 30);
    };
    std::unique_ptr<QChartView> dentro(CriaGraficoP());
    dentro->resize(700, 450);
    preenche(*dentro);

    std::unique_ptr<QChartView> fora(CriaGraficoP());
    fora->resize(700, 450);
    QScatterSeries* paciente = SeriePacienteOMS(fora->chart());
    // Hiding takes the patient series out of the chart's list, leaving 9 series, while the lookup
    // still returns the same object.
    MostraPontosPacienteOMS(fora->chart(), false);
    EXPECT_EQ(fora->chart()->series().size(), 9);
    EXPECT_EQ(SeriePacienteOMS(fora->chart()), paciente);
    preenche(*fora);
    // Hiding twice must leave the state unchanged; showing twice below must likewise add the
    // series only once.
    MostraPontosPacienteOMS(fora->chart(), false); // twice: no change
    EXPECT_EQ(paciente->count(), 301);
    EXPECT_EQ(paciente->at(300), QPointF(150, 30));
    MostraPontosPacienteOMS(fora->chart(), true);
    MostraPontosPacienteOMS(fora->chart(), true);

    ASSERT_EQ(fora->chart()->series().size(), 10);
    // Once shown again, the patient series is last, as if it had never left, so drawing order
    // matches the other chart.
    EXPECT_EQ(fora->chart()->series().last(), paciente);
    EXPECT_EQ(SeriePacienteOMS(fora->chart()), paciente);
    // Both axes are attached again; without them the points would not be mapped to the chart's
    // scale.
    EXPECT_EQ(paciente->attachedAxes().size(), 2);
    EXPECT_EQ(paciente->points(), SeriePacienteOMS(dentro->chart())->points());
    EXPECT_EQ(paciente->pointsConfiguration(), SeriePacienteOMS(dentro->chart())->pointsConfiguration());
    // The patient series has no visible legend entry, even after being re-added.
    for (QLegendMarker* marca : fora->chart()->legend()->markers(paciente))
        EXPECT_FALSE(marca->isVisible());
    // Pixel-identical pictures of the two views show that hiding and showing left nothing behind.
    EXPECT_EQ(fora->grab().toImage(), dentro->grab().toImage());
}

} // namespace
