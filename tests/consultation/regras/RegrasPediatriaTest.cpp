// The pediatric tab's rules without a window or a database: every row's
// reference text and light at the edges of its age bands and limits, by sex
// letter, and the values the tab derives.

#include <gtest/gtest.h>

#include "consultation/regras/RegrasAvaliacao.h"
#include "consultation/regras/RegrasPediatria.h"

#include <cmath>

using pediatria::Classe;
using pediatria::Classifica;

namespace {

// The age-indexed limits of the tests: triceps 18, circumference 221,
// area 3882, abdominal 88, insulin 7,5 (a boy of 10, the delivered tables),
// none past 74.
pediatria::Limite limite(Classe c, int idade)
{
    // Past 74 the lookup gives an empty limit. Classifica then still writes the row but with an
    // empty reference, as the PT case at age 80 expects.
    if (idade > 74)
        return {};
    // Below 75 each class gets one limit regardless of age. Classes without their own case get an
    // empty limit.
    switch (c) {
    case Classe::PT: return {QStringLiteral("< 18"), 18};
    case Classe::CMB: return {QStringLiteral("< 221"), 221};
    case Classe::AMB: return {QStringLiteral("< 3882"), 3882};
    case Classe::CA: return {QStringLiteral("< 88"), 88};
    case Classe::Insulina: return {QStringLiteral("< 7,5"), 7.5};
    default: return {};
    }
}

// One row check: the class, age, sex letter and value passed to Classifica, with the outcome
// expected.
struct Caso {
    Classe classe;
    int idade;
    char sexo; // 'M', 'F', 0 none, 'X' another letter
    double valor;
    // Whether Classifica writes the row at all. With an unknown sex on a sex-dependent row, or PT
    // at age 0, it does not.
    bool escreve;
    const char* referencia;
    // Whether the value is lit as out of range. A value of 0 is never lit in these cases (BMI,
    // HDL, TSH), and range edges are inclusive: 25 is not lit for "19,1 a 25" but 25,01 is.
    bool luz;
};

// Maps 0 to a default QChar and any other byte to its Latin-1 letter, so "no sex" and a letter
// such as 'X' can both be passed.
QChar letra(char c)
{
    return c ? QChar(QLatin1Char(c)) : QChar();
}

} // namespace

// Each band's edges are tested on both sides. Ages such as 18 and 19 for BMI, or 4, 5, 17 and 18
// for the abdominal circumference, show where one band ends and the next begins.
TEST(RegrasPediatria, EveryRowAtTheEdgesOfItsBandsAndLimits)
{
    const Caso casos[] = {
        // BMI: nothing up to 18; from 19 by sex; age 0 clears it.
        {Classe::IMC, 18, 'M', 30, true, "", false},
        {Classe::IMC, 19, 'M', 25, true, "19,1 a 25", false},
        {Classe::IMC, 19, 'M', 25.01, true, "19,1 a 25", true},
        {Classe::IMC, 19, 'M', 19.09, true, "19,1 a 25", true},
        {Classe::IMC, 19, 'M', 0, true, "19,1 a 25", false},
        {Classe::IMC, 19, 'F', 24, true, "18,1 a 24", false},
        {Classe::IMC, 19, 'F', 24.01, true, "18,1 a 24", true},
        {Classe::IMC, 19, 'F', 18.09, true, "18,1 a 24", true},
        {Classe::IMC, 19, 'X', 30, false, "", false},
        {Classe::IMC, 0, 'M', 30, true, "", false},
        // Age-indexed rows: "< " + the limit, lit above it; none past the table.
        {Classe::PT, 10, 'M', 18, true, "< 18", false},
        {Classe::PT, 10, 'M', 19, true, "< 18", true},
        {Classe::PT, 80, 'M', 30, true, "", false},
        {Classe::PT, 0, 'M', 30, false, "", false},
        {Classe::CMB, 1, 'F', 222, true, "< 221", true},
        {Classe::AMB, 1, 0, 3882, true, "< 3882", false},
        // Abdominal: nothing at 1 to 4, the table 5 to 17, then by sex.
        {Classe::CA, 4, 'M', 70, true, "", false},
        {Classe::CA, 5, 'M', 89, true, "< 88", true},
        {Classe::CA, 17, 'F', 88, true, "< 88", false},
        {Classe::CA, 18, 'M', 94, true, "< 94", false},
        {Classe::CA, 18, 'M', 94.01, true, "< 94", true},
        {Classe::CA, 18, 'F', 80, true, "< 80 ", false},
        {Classe::CA, 18, 'F', 80.01, true, "< 80 ", true},
        {Classe::CA, 18, 'X', 100, false, "", false},
        // Fasting insulin: INDEF. to 6, the table 7 to 18, "< 12" from 19.
        {Classe::Insulina, 6, 'M', 50, true, "INDEF.", false},
        {Classe::Insulina, 7, 'M', 7.5, true, "< 7,5", false},
        {Classe::Insulina, 18, 'M', 7.51, true, "< 7,5", true},
        {Classe::Insulina, 19, 'F', 12, true, "< 12", false},
        {Classe::Insulina, 19, 'F', 12.01, true, "< 12", true},
        // Fixed limits.
        {Classe::Glicemia, 1, 'M', 200, true, "INDEF.", false},
        {Classe::Glicemia, 2, 'M', 100, true, "< 100", false},
        {Classe::Glicemia, 2, 'M', 100.01, true, "< 100", true},
        {Classe::Glicemia120, 20, 'M', 120.01, true, "< 120", true},
        {Classe::Glicemia120, 21, 'M', 200, true, "< 200", false},
        {Classe::Colesterol, 20, 'F', 170.01, true, "< 170", true},
        {Classe::Colesterol, 21, 'F', 200, true, "< 200", false},
        {Classe::HDL, 1, 'M', 40, true, "INDEF", false},
        {Classe::HDL, 2, 'M', 44.99, true, "> 45", true},
        {Classe::HDL, 2, 'M', 45, true, "> 45", false},
        {Classe::HDL, 2, 'M', 0, true, "> 45", false},
        {Classe::LDL, 2, 'M', 130.01, true, "< 130", true},
        {Classe::Trigli, 20, 'M', 130.01, true, "< 130", true},
        {Classe::Trigli, 21, 'M', 150, true, "< 150", false},
        {Classe::TSH, 20, 'M', 0.24, true, "0,25 a 6,50", true},
        {Classe::TSH, 20, 'M', 6.5, true, "0,25 a 6,50", false},
        {Classe::TSH, 21, 'M', 5.01, true, "0,40 a 5,00", true},
        {Classe::TSH, 21, 'M', 0, true, "0,40 a 5,00", false},
        {Classe::T4L, 2, 'F', 3.81, true, "1,40 a 3,80", true},
        {Classe::T4L, 2, 'F', 1.4, true, "1,40 a 3,80", false},
        {Classe::Acido, 19, 'M', 9, true, "INDEF.", false},
        {Classe::Acido, 20, 'M', 7.21, true, "3,40 a 7,20", true},
        {Classe::Acido, 20, 'F', 6, true, "2,40 a 6,00", false},
        {Classe::Acido, 20, 'X', 9, false, "", false},
        {Classe::Casteli1, 20, 'M', 4.91, true, "< 4,9", true},
        {Classe::Casteli1, 20, 'F', 4.3, true, "< 4,3", false},
        {Classe::Casteli2, 19, 'M', 9, true, "INDEF.", false},
        {Classe::Casteli2, 20, 'M', 3.3, true, "< 3,3", false},
        {Classe::Casteli2, 20, 'F', 2.91, true, "< 2,9", true},
        {Classe::Ferritina, 2, 'M', 11.99, true, "> 12", true},
        {Classe::Ferritina, 2, 'M', 12, true, "> 12", false},
        {Classe::Hemoglobina, 10, 'M', 11.49, true, "> 11,5", true},
        {Classe::Hemoglobina, 11, 'M', 18.01, true, "13,50 a 18,00", true},
        {Classe::Hemoglobina, 11, 'F', 15.4, true, "11,50 a 15,40", false},
        {Classe::Hemoglobina, 11, 0, 12, false, "", false},
        {Classe::Homocisteina, 20, 'M', 40, true, "INDEF.", false},
        {Classe::Homocisteina, 21, 'M', 31.01, true, "< 31", true},
        {Classe::PCR, 20, 'M', 4, true, "INDEF.", false},
        {Classe::PCR, 21, 'M', 3, true, "< 3", false},
        {Classe::PCR, 21, 'M', 3.01, true, "< 3", true},
    };
    for (const Caso& c : casos) {
        // The test's limite is passed as the table lookup, so age-indexed rows read the fixed
        // limits above instead of a database.
        const pediatria::Classificacao r = Classifica(c.classe, c.idade, letra(c.sexo), c.valor, limite);
        SCOPED_TRACE(testing::Message() << "row " << int(c.classe) << ", age " << c.idade << ", sex "
                                        << (c.sexo ? c.sexo : '-') << ", value " << c.valor);
        EXPECT_EQ(r.escreve, c.escreve);
        // Reference and light are compared only when the row is written; for an unwritten row they
        // are not checked.
        if (c.escreve) {
            EXPECT_EQ(r.referencia, QString::fromUtf8(c.referencia));
            EXPECT_EQ(r.luz, c.luz);
        }
    }
}

// The cases fix the bands. Below 3 there is no value. From 3 to 9: 22,7 W + 495 for M and 22,5 W +
// 499 for F. From 10 to 17: 17,5 W + 651 for M and 12,2 W + 746 for F. From 18, the F case gives
// 14,7 W + 496 and the M case at 40 gives 15,3 W + 679.
TEST(RegrasPediatria, BasalExpenditureByAgeBandAndSex)
{
    struct Caso {
        int idade;
        char sexo;
        double peso;
        // nullopt when no value is computed: age 2, a sex other than 'M' or 'F', no sex, or weight
        // 0.
        std::optional<double> geb;
    };
    const Caso casos[] = {
        {2, 'M', 12, std::nullopt},
        {3, 'M', 12, 22.7 * 12 + 495},
        {9, 'F', 12, 22.5 * 12 + 499},
        {10, 'M', 12, 17.5 * 12 + 651},
        {17, 'F', 50, 12.2 * 50 + 746},
        {18, 'F', 50, 14.7 * 50 + 496},
        {40, 'M', 80, 15.3 * 80 + 679},
        {10, 'X', 32, std::nullopt},
        {10, 0, 32, std::nullopt},
        {10, 'M', 0, std::nullopt},
    };
    for (const Caso& c : casos) {
        const std::optional<double> geb = pediatria::GastoEnergeticoBasal(c.idade, letra(c.sexo), c.peso);
        // Presence is asserted first so the expected optional is dereferenced only when it holds a
        // value.
        ASSERT_EQ(geb.has_value(), c.geb.has_value()) << c.idade << " " << c.sexo;
        if (geb) {
            EXPECT_DOUBLE_EQ(*geb, *c.geb) << c.idade << " " << c.sexo;
        }
    }
    // The tab shows the nearest whole number: 767, 1356, 1231.
    EXPECT_EQ(std::lround(*pediatria::GastoEnergeticoBasal(3, QLatin1Char('M'), 12)), 767);
    EXPECT_EQ(std::lround(*pediatria::GastoEnergeticoBasal(17, QLatin1Char('F'), 50)), 1356);
    EXPECT_EQ(std::lround(*pediatria::GastoEnergeticoBasal(18, QLatin1Char('F'), 50)), 1231);
}

TEST(RegrasPediatria, ArmMuscleAndLipids)
{
    // Triceps 12 mm, arm 18 cm: (18 − 3,768) × 10 = 142,32 mm, shown 142;
    // its area 142² / 12,56 = 1605,4 mm².
    EXPECT_NEAR(pediatria::CircunferenciaMuscularBraco(12, 18), 142.32, 1e-9);
    // A zero triceps or a zero arm gives 0 instead of a partial formula.
    EXPECT_EQ(pediatria::CircunferenciaMuscularBraco(0, 18), 0);
    EXPECT_EQ(pediatria::CircunferenciaMuscularBraco(12, 0), 0);
    // The area takes the circumference as shown, 142, not the unrounded 142,32.
    EXPECT_NEAR(pediatria::AreaMuscularBraco(142), 142.0 * 142 / 12.56, 1e-9);
    EXPECT_EQ(pediatria::AreaMuscularBraco(0), 0);
    // Cholesterol 200, HDL 40, triglycerides 150: LDL 130, Castelli 5 and 3,25.
    EXPECT_DOUBLE_EQ(pediatria::LDL(200, 40, 150), 130);
    // Triglycerides of 0 give LDL 0, and an HDL of 0 gives a Castelli index of 0 rather than a
    // division by zero.
    EXPECT_EQ(pediatria::LDL(200, 40, 0), 0);
    EXPECT_DOUBLE_EQ(pediatria::Casteli1(200, 40), 5);
    EXPECT_EQ(pediatria::Casteli1(200, 0), 0);
    EXPECT_DOUBLE_EQ(pediatria::Casteli2(130, 40), 3.25);
    EXPECT_EQ(pediatria::Casteli2(-10, 40), 0) << "a negative LDL gives no index";
}

// pediatria::IMC wraps the consultation's BMI in an optional, so a missing measure can be told
// apart from a computed value.
TEST(RegrasPediatria, BmiOfTheWeightAndStatureShown)
{
    // The consultation's BMI, unrounded (the header's and CON_IMC__'s).
    ASSERT_TRUE(pediatria::IMC(32, 1.40).has_value());
    EXPECT_NEAR(*pediatria::IMC(32, 1.40), 32 / (1.40 * 1.40), 1e-12);
    // Exact equality holds because both give the same unrounded quotient.
    EXPECT_EQ(*pediatria::IMC(32, 1.40), consulta::IMC(32, 1.40));
    // No weight or no stature: the field keeps its value.
    EXPECT_FALSE(pediatria::IMC(0, 1.40).has_value());
    EXPECT_FALSE(pediatria::IMC(32, 0).has_value());
    // A NaN stature also gives no value, like a zero one.
    EXPECT_FALSE(pediatria::IMC(32, std::nan("")).has_value());
}

TEST(RegrasPediatria, BioimpedanceFatByAgeBand)
{
    struct Caso {
        int idade;
        double resistencia, peso, estatura; // stature in m
        double esperado;
    };
    // I = (stature in cm)² / resistance; fat = (weight − fat-free mass) / weight × 100.
    const double i14 = 165.0 * 165.0 / 550;   // 49,5
    // 19 600 / 600 ≈ 32,667. Fat-free mass is 19,927 + 8 + 1,31 = 29,237, so fat is (32 − 29,237)
    // / 32 × 100 ≈ 8,64.
    const double i10 = 140.0 * 140.0 / 600;
    const double i = 170.0 * 170.0 / 500;     // 57,8
    const Caso casos[] = {
        // Up to 18 years: 0,61 I + 0,25 W + 1,31 (a boy of 14, 40 kg: -3,76 %).
        {14, 550, 40, 1.65, (40 - (0.61 * i14 + 0.25 * 40 + 1.31)) / 40 * 100},
        {10, 600, 32, 1.40, (32 - (0.61 * i10 + 0.25 * 32 + 1.31)) / 32 * 100}, // 8,64
        {18, 500, 60, 1.70, (60 - (0.61 * i + 0.25 * 60 + 1.31)) / 60 * 100},
        // 19 to 29: 0,476 I + 0,295 W + 5,49.
        {19, 500, 60, 1.70, (60 - (0.476 * i + 0.295 * 60 + 5.49)) / 60 * 100},
        {29, 500, 60, 1.70, (60 - (0.476 * i + 0.295 * 60 + 5.49)) / 60 * 100},
        // From 30: 0,493 I + 0,141 W + 11,59.
        {30, 500, 60, 1.70, (60 - (0.493 * i + 0.141 * 60 + 11.59)) / 60 * 100},
        // Without resistance, weight or stature: 0.
        {10, 0, 32, 1.40, 0},
        {10, 600, 0, 1.40, 0},
        {10, 600, 32, 0, 0},
        {10, -600, 32, 1.40, 0},
    };
    // Every case runs even after a failure, since EXPECT_NEAR does not stop the loop.
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.idade << " y, " << c.resistencia << " ohm, " << c.peso << " kg, "
                                        << c.estatura << " m");
        EXPECT_NEAR(pediatria::GorduraBIA(c.idade, c.resistencia, c.peso, c.estatura), c.esperado, 1e-9);
    }
    // 0,61 × 49,5 = 30,195; fat-free mass is 30,195 + 10 + 1,31 = 41,505; fat is (40 − 41,505) /
    // 40 × 100 = −3,7625.
    EXPECT_NEAR(pediatria::GorduraBIA(14, 550, 40, 1.65), -3.7625, 1e-9);
}

// S is triceps plus subscapular. For a white boy of 10 with 12 + 8: 1,21 × 20 − 0,008 × 400 − 1,7
// = 19,3. The subtracted k follows age and ethnicity: white 1,7 at 10, 3,4 at 12, 5,5 at 18; 5,5
// for an Asian boy at 14; 5,2 and 6,8 for an afro-descendant boy at 13 and 14.
TEST(RegrasPediatria, SkinfoldFatOfChildren)
{
    struct Caso {
        const char* sexo;
        const char* etnia;
        double triceps, subescapular;
        int idade;
        double esperado;
    };
    const Caso casos[] = {
        // Boys, S ≤ 35: 1,21 S − 0,008 S² − k by band and ethnicity.
        {"MASCULINO", "BRANCO", 12, 8, 10, 1.21 * 20 - 0.008 * 400 - 1.7}, // 19,30
        {"MASCULINO", "BRANCO", 10, 10, 12, 1.21 * 20 - 0.008 * 400 - 3.4}, // 17,6
        {"MASCULINO", "ASIÁTICO", 10, 10, 14, 1.21 * 20 - 0.008 * 400 - 5.5},
        {"MASCULINO", "BRANCO", 10, 10, 18, 1.21 * 20 - 0.008 * 400 - 5.5},
        {"MASCULINO", "AFRO-DESCENDENTE", 10, 10, 13, 1.21 * 20 - 0.008 * 400 - 5.2},
        {"MASCULINO", "AFRO-DESCENDENTE", 10, 10, 14, 1.21 * 20 - 0.008 * 400 - 6.8},
        // Boys, S > 35: 0,783 S + 1,6 at any age.
        {"MASCULINO", "BRANCO", 20, 16, 5, 0.783 * 36 + 1.6}, // 29,788
        // Girls (any other first letter), S > 35: 0,546 S + 9,7.
        {"FEMININO", "BRANCO", 20, 16, 10, 0.546 * 36 + 9.7},
        {"FEMININO", "AFRO-DESCENDENTE", 20, 20, 17, 0.546 * 40 + 9.7},
        // The first character as it stands: "masculino" is not "M".
        {"masculino", "BRANCO", 20, 16, 10, 0.546 * 36 + 9.7},
        // Past 18, or a missing measure, sex, ethnicity or age: 0.
        {"MASCULINO", "BRANCO", 10, 10, 19, 0},
        {"MASCULINO", "BRANCO", 0, 10, 10, 0},
        {"MASCULINO", "BRANCO", 10, 0, 10, 0},
        {"", "BRANCO", 10, 10, 10, 0},
        {"MASCULINO", "", 10, 10, 10, 0},
        {"MASCULINO", "BRANCO", 10, 10, 0, 0},
    };
    // Each case is traced by sex, ethnicity, both skinfolds and age, since several share the same
    // expected formula.
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.sexo << " " << c.etnia << " " << c.triceps << "+" << c.subescapular
                                        << " mm, " << c.idade << " y");
        // Sex and ethnicity go in as UTF-8 strings. Only the sex's first character counts,
        // compared as it stands, so lowercase "masculino" takes the girls' formula.
        EXPECT_NEAR(pediatria::GorduraDobras(QString::fromUtf8(c.sexo), QString::fromUtf8(c.etnia), c.triceps,
                                             c.subescapular, c.idade),
                    c.esperado, 1e-9);
    }
}
