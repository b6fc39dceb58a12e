// The adult assessment tab's change rules without a window or a database:
// for a change of each input, the results it sets, in order, with the
// values of the tab's formulas; and the consultation's BMI.

#include <gtest/gtest.h>

#include "consultation/regras/RegrasAvaliacao.h"

#include <QList>
#include <QPair>

using avaliacao::AoMudar;
using avaliacao::ValoresAvaliacao;

namespace {

struct Caso {
    const char* nome;
    const char* sexo;
    const char* etnia;
    // The header's stature, kept apart from the CON_EST__ measure. In the BMI case the header
    // holds 1,70 and CON_EST__ holds 1,60, and the limit weights follow 1,70: 18,5 × 2,89 = 53,465
    // and 24,99 × 2,89 = 72,2211.
    double estaturaCabecalho;
    QList<QPair<const char*, double>> valores; // the tab's values before the change
    // The column name handed to AoMudar as the one that changed.
    const char* mudou;
    QList<QPair<const char*, double>> esperados; // the results set, in order
};

// Builds the tab's values from a case. Sex and ethnicity are read as UTF-8 so that "ASIÁTICO"
// keeps its accented letter, while column names are plain Latin-1.
ValoresAvaliacao valores(const Caso& c)
{
    ValoresAvaliacao v;
    v.sexo = QString::fromUtf8(c.sexo);
    v.etnia = QString::fromUtf8(c.etnia);
    v.estaturaCabecalho = c.estaturaCabecalho;
    for (const auto& [coluna, valor] : c.valores)
        v.medidas.define(QString::fromLatin1(coluna), valor);
    return v;
}

} // namespace

// Each case starts from fresh values, so no result leaks into the next case.
TEST(RegrasAvaliacao, EachChangeSetsItsResultsInOrder)
{
    // The expected values are the tab's formulas written out.
    const double gorduraDobras = (10 + 12 + 15 + 20) * 0.153 + 5.783; // 14,504
    // The male muscle mass adds 6,6 and the female one does not. For example, 19,2 + 14,04 + 6,6 −
    // 3,92 − 3,3 gives 32,62.
    const double massaMuscular80 = 0.24 * 80 + 7.8 * 1.80 + 6.6 - 0.098 * 40 - 3.3; // 32,62
    const double massaMuscularF = 0.24 * 60 + 7.8 * 1.60 - 0.098 * 30 - 3.3; // 20,64
    // Worked values behind the cases. A man's desirable weight is lean share × weight / 100 /
    // 0,85, and a woman's uses 0,75: 85,496 × 70 / 100 / 0,85 ≈ 70,41, and 75 × 80 / 100 / 0,75 =
    // 80. The arm area takes the arm in mm: (300 − 3,14 × 15)² / 12,56 ≈ 5092,2. The bone frame is
    // stature in cm over wrist: 170 / 17 = 180 / 18 = 10. The muscle index is 32,4 / 1,8² = 10.
    const Caso casos[] = {
        {"the triceps alone: its copy, no skinfold fat, no area", "MASCULINO", "BRANCO", 0,
         {{"CON_TRI__", 10}}, "CON_TRI__",
         {{"CON_TRI__", 10}, {"CON_GOR_D", 0}, {"CON_MMA_D", 0}, {"CON_PID_D", 0}, {"CON_AMB__", 0}}},
        {"the fourth skinfold: fat, lean share and desirable weight follow", "MASCULINO", "BRANCO", 0,
         {{"CON_TRI__", 10}, {"CON_ESC__", 12}, {"CON_ILI__", 15}, {"CON_ABD__", 20}, {"CON_PES__", 70}},
         "CON_ABD__",
         {{"CON_GOR_D", gorduraDobras},
          {"CON_MMA_D", 100 - gorduraDobras},
          {"CON_PID_D", (100 - gorduraDobras) * 70 / 100 / 0.85}}},
        {"a subscapular change with a skinfold 0", "FEMININO", "BRANCO", 0,
         {{"CON_TRI__", 10}, {"CON_ESC__", 12}, {"CON_ILI__", 0}, {"CON_ABD__", 20}, {"CON_PES__", 60}}, "CON_ESC__",
         {{"CON_GOR_D", 0}, {"CON_MMA_D", 0}, {"CON_PID_D", 0}}},
        {"the arm: its copy and the arm muscle area", "FEMININO", "BRANCO", 0,
         {{"CON_PBR__", 30}, {"CON_TRI__", 15}}, "CON_PBR__",
         {{"CON_PBR__", 30}, {"CON_AMB__", (300 - 3.14 * 15) * (300 - 3.14 * 15) / 12.56}}},
        {"the triceps with the arm: the area too", "MASCULINO", "BRANCO", 0,
         {{"CON_PBR__", 30}, {"CON_TRI__", 15}}, "CON_TRI__",
         {{"CON_TRI__", 15}, {"CON_GOR_D", 0}, {"CON_MMA_D", 0}, {"CON_PID_D", 0},
          {"CON_AMB__", (300 - 47.1) * (300 - 47.1) / 12.56}}},
        {"the abdominal circumference: only its copy", "MASCULINO", "BRANCO", 0,
         {{"CON_CAB__", 88}}, "CON_CAB__", {{"CON_CAB__", 88}}},
        {"the BIA fat: its copy, lean share and desirable weight", "MASCULINO", "BRANCO", 0,
         {{"CON_GOR_B", 20}, {"CON_PES__", 70}}, "CON_GOR_B",
         {{"CON_GOR_B", 20}, {"CON_MMA_B", 80}, {"CON_PID_B", 80.0 * 70 / 100 / 0.85}}},
        {"the BIA fat above 100 gives a negative lean share", "FEMININO", "BRANCO", 0,
         {{"CON_GOR_B", 110}, {"CON_PES__", 70}}, "CON_GOR_B",
         {{"CON_GOR_B", 110}, {"CON_MMA_B", -10}, {"CON_PID_B", 0}}},
        {"the wrist: the bone frame of the stature", "MASCULINO", "BRANCO", 0,
         {{"CON_EST__", 1.70}, {"CON_PUL__", 17}}, "CON_PUL__", {{"CON_OSS__", 10}}},
        {"the age: muscle mass and its index", "MASCULINO", "BRANCO", 0,
         {{"CON_IDA__", 40}, {"CON_PES__", 80}, {"CON_EST__", 1.80}}, "CON_IDA__",
         {{"CON_MMU__", massaMuscular80}, {"CON_IMM__", massaMuscular80 / (1.80 * 1.80)}}},
        {"asian: 1,2 more", "MASCULINO", "ASIÁTICO", 0,
         {{"CON_IDA__", 40}, {"CON_PES__", 80}, {"CON_EST__", 1.80}}, "CON_IDA__",
         {{"CON_MMU__", massaMuscular80 + 1.2}, {"CON_IMM__", (massaMuscular80 + 1.2) / (1.80 * 1.80)}}},
        {"afro-descendant: 1,4 more", "MASCULINO", "AFRO-DESCENDENTE", 0,
         {{"CON_IDA__", 40}, {"CON_PES__", 80}, {"CON_EST__", 1.80}}, "CON_IDA__",
         {{"CON_MMU__", massaMuscular80 + 1.4}, {"CON_IMM__", (massaMuscular80 + 1.4) / (1.80 * 1.80)}}},
        {"another ethnicity: no muscle mass, no index", "MASCULINO", "PARDO", 0,
         {{"CON_IDA__", 40}, {"CON_PES__", 80}, {"CON_EST__", 1.80}}, "CON_IDA__",
         {{"CON_MMU__", 0}, {"CON_IMM__", 0}}},
        {"the stature: muscle mass, its index, then the bone frame", "MASCULINO", "BRANCO", 0,
         {{"CON_IDA__", 40}, {"CON_PES__", 80}, {"CON_EST__", 1.80}, {"CON_PUL__", 18}}, "CON_EST__",
         {{"CON_MMU__", massaMuscular80}, {"CON_IMM__", massaMuscular80 / (1.80 * 1.80)}, {"CON_OSS__", 10}}},
        {"the weight: lean shares and desirable weights of the fat shown, then the muscle mass", "FEMININO", "BRANCO",
         0,
         // The skinfold fat shown (25, as stored) is the one used, not the
         // skinfolds' formula.
         {{"CON_TRI__", 10}, {"CON_ESC__", 12}, {"CON_ILI__", 15}, {"CON_ABD__", 20}, {"CON_GOR_D", 25},
          {"CON_GOR_B", 30}, {"CON_PES__", 60}, {"CON_EST__", 1.60}, {"CON_IDA__", 30}},
         "CON_PES__",
         {{"CON_MMA_D", 75}, {"CON_PID_D", 60}, {"CON_MMA_B", 70}, {"CON_PID_B", 70.0 * 60 / 100 / 0.75},
          {"CON_MMU__", massaMuscularF}, {"CON_IMM__", massaMuscularF / (1.60 * 1.60)}}},
        {"the weight changed to 80", "FEMININO", "BRANCO", 0,
         {{"CON_GOR_D", 25}, {"CON_PES__", 80}}, "CON_PES__",
         {{"CON_MMA_D", 75}, {"CON_PID_D", 80}, {"CON_MMA_B", 0}, {"CON_PID_B", 0}, {"CON_MMU__", 0},
          {"CON_IMM__", 0}}},
        {"a sex that is neither: no desirable weights, no muscle mass", "M", "BRANCO", 0,
         {{"CON_GOR_D", 25}, {"CON_GOR_B", 30}, {"CON_PES__", 60}, {"CON_EST__", 1.60}, {"CON_IDA__", 30}},
         "CON_PES__",
         {{"CON_MMA_D", 75}, {"CON_PID_D", 0}, {"CON_MMA_B", 70}, {"CON_PID_B", 0}, {"CON_MMU__", 0},
          {"CON_IMM__", 0}}},
        {"the BMI: the limit weights of the header's stature", "MASCULINO", "BRANCO", 1.70,
         {{"CON_EST__", 1.60}}, "CON_IMC__", {{"CON_PIM_I", 53.465}, {"CON_PIX_I", 72.2211}}},
        {"the BMI without a stature", "MASCULINO", "BRANCO", 0, {}, "CON_IMC__", {{"CON_PIM_I", 0}, {"CON_PIX_I", 0}}},
        {"a skinfold fat of its own (loaded): the lean share and desirable weight", "MASCULINO", "BRANCO", 0,
         {{"CON_GOR_D", 15}, {"CON_PES__", 70}}, "CON_GOR_D", {{"CON_MMA_D", 85}, {"CON_PID_D", 70}}},
        {"a muscle mass of its own: its index", "MASCULINO", "BRANCO", 0,
         {{"CON_MMU__", 32.4}, {"CON_EST__", 1.80}}, "CON_MMU__", {{"CON_IMM__", 10}}},
        {"a column no rule follows", "MASCULINO", "BRANCO", 1.70, {{"CON_OSS__", 10}}, "CON_OSS__", {}},
    };
    // Each case builds its values anew and checks both the returned list and what was written
    // back.
    for (const Caso& c : casos) {
        // Failures carry the case's name, since the loop runs every case in one test.
        SCOPED_TRACE(c.nome);
        ValoresAvaliacao v = valores(c);
        // AoMudar returns the results in order and also writes them into v, which the read-back
        // below relies on.
        const QList<avaliacao::Resultado> r = AoMudar(QString::fromLatin1(c.mudou), v);
        // The count is asserted before the indexed loop so that neither list is read past its end.
        // A failed ASSERT returns from the whole test, so the cases after it do not run.
        ASSERT_EQ(r.size(), c.esperados.size());
        for (int i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].coluna.toStdString(), c.esperados[i].first) << "result " << i;
            // The expected values are the same formulas written out, so 1e-9 only absorbs
            // floating-point rounding.
            EXPECT_NEAR(r[i].valor, c.esperados[i].second, 1e-9) << r[i].coluna.toStdString();
            // The values take the results, so a later change uses them.
            if (r[i].coluna != QLatin1String(c.mudou)) {
                // Each derived column must now hold its result in v. The changed column's own copy
                // is left out of this read-back.
                EXPECT_NEAR(v.medidas.numero(r[i].coluna), c.esperados[i].second, 1e-9);
            }
        }
    }
}

// Skinfold fat from the abdominal change is stored in v. The weight change then uses it: lean
// share 85,496, and the female desirable weight is 85,496 × 60 / 100 / 0,75 = 68,3968.
TEST(RegrasAvaliacao, ALaterChangeUsesTheResultsOfTheEarlierOne)
{
    ValoresAvaliacao v;
    v.sexo = QStringLiteral("FEMININO");
    v.etnia = QStringLiteral("BRANCO");
    for (const auto& [coluna, valor] :
         QList<QPair<const char*, double>>{{"CON_TRI__", 10}, {"CON_ESC__", 12}, {"CON_ILI__", 15}, {"CON_ABD__", 20}})
        v.medidas.define(QString::fromLatin1(coluna), valor);
    // The returned list is ignored; only the CON_GOR_D that this call writes into v matters.
    AoMudar(QStringLiteral("CON_ABD__"), v);
    // The weight is set only after the first change, so the second result rests on the stored fat.
    v.medidas.define(QStringLiteral("CON_PES__"), 60);
    const QList<avaliacao::Resultado> r = AoMudar(QStringLiteral("CON_PES__"), v);
    // The weight change also returns the BIA and muscle results. Only the first two, lean share
    // and desirable weight, are checked here.
    ASSERT_GE(r.size(), 2);
    const double magra = 100 - ((10 + 12 + 15 + 20) * 0.153 + 5.783);
    EXPECT_NEAR(r[0].valor, magra, 1e-9);
    EXPECT_NEAR(r[1].valor, magra * 60 / 100 / 0.75, 1e-9);
}

// The BMI is weight over stature squared, or 0 when the stature is 0 or the weight is 0 or
// negative: 70 / 3,0625 ≈ 22,857.
TEST(RegrasAvaliacao, TheConsultationsBmi)
{
    EXPECT_NEAR(consulta::IMC(70, 1.75), 70 / (1.75 * 1.75), 1e-12); // 22,857...
    EXPECT_EQ(consulta::IMC(70, 0), 0);
    EXPECT_EQ(consulta::IMC(0, 1.75), 0);
    EXPECT_EQ(consulta::IMC(-70, 1.75), 0);
    // Unrounded: what CON_IMC__ stores, shown with two decimals.
    EXPECT_NEAR(consulta::IMC(32, 1.40), 32 / 1.96, 1e-12);
    // 32 / 1,96 = 16,3265..., which differs from the two-decimal 16,33, so the function returns
    // the value unrounded.
    EXPECT_NE(consulta::IMC(32, 1.40), 16.33);
}
