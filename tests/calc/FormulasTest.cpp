// The anthropometric and body-composition formulas: worked values and the
// inputs for which they return 0.

#include "calc/untFuncoes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Used as a bad input that every guarded formula must reject.
const double NaN = std::numeric_limits<double>::quiet_NaN();
// Exact texts the formulas compare against; case and accents matter.
const QString M = QStringLiteral("MASCULINO");
const QString F = QStringLiteral("FEMININO");
const QString BRANCO = QStringLiteral("BRANCO");
const QString ASIATICO = QStringLiteral("ASIÁTICO");
const QString AFRO = QStringLiteral("AFRO-DESCENDENTE");

// A named case with a deferred call, so each formula runs inside its own parameterised test rather
// than during static initialisation.
struct Caso {
    std::string nome;
    std::function<double()> calcula;
    double esperado;
};

// Lets gtest print a case by its name in failure messages.
std::ostream& operator<<(std::ostream& os, const Caso& c) { return os << c.nome; }

// Fat-free mass of the three bioimpedance bands for 60 kg, 165 cm, 500 ohm:
// I = 165² / 500 = 54.45.
constexpr double kI = 165.0 * 165.0 / 500.0;
// Traced: 0.61 × 54.45 = 33.2145; adding 15 and 1.31 gives 49.5245; 60 − 49.5245 = 10.4755, which
// is 17.459% of 60.
constexpr double kBIA1 = (60 - (0.61 * kI + 0.25 * 60 + 1.31)) / 60 * 100;   // 17.459…
constexpr double kBIA2 = (60 - (0.476 * kI + 0.295 * 60 + 5.49)) / 60 * 100; // 18.153…
constexpr double kBIA3 = (60 - (0.493 * kI + 0.141 * 60 + 11.59)) / 60 * 100; // 21.843…

// Worked checks: 70 / 1.75² = 22.857. 53.465 and 72.2211 are 18.5 and 24.99 times 1.70² = 2.89.
// The lean-mass share is 100 − x, unclamped, so 120 gives −20. 32.4 / 1.8² = 10.
const std::vector<Caso> kValores = {
    {"IMC 70 kg 1.75 m", [] { return CalculaIMC(70, 1.75); }, 22.857142857},
    {"peso minimo 1.70", [] { return PesoMinimoIMC(1.70); }, 53.465},
    {"peso maximo 1.70 (24.99)", [] { return PesoMaximoIMC(1.70); }, 72.2211},
    {"gordura 4 dobras", [] { return CalculaGorduraDobras(10, 12, 15, 20); }, 14.504},
    {"percentual magro 20", [] { return CalculaPercentualMagro(20); }, 80},
    {"percentual magro acima de 100", [] { return CalculaPercentualMagro(120); }, -20},
    {"peso desejavel masculino", [] { return CalculaPesoDesejavel(M, 59.5); }, 70},
    {"peso desejavel feminino", [] { return CalculaPesoDesejavel(F, 45); }, 60},
    {"AMB 30 cm 15 mm", [] { return CalculaAMB(30, 15); }, 252.9 * 252.9 / 12.56},
    {"massa muscular branco", [] { return CalculaMassaMuscular(M, BRANCO, 80, 1.80, 40); }, 32.62},
    {"massa muscular asiatico", [] { return CalculaMassaMuscular(M, ASIATICO, 80, 1.80, 40); }, 33.82},
    {"massa muscular afro", [] { return CalculaMassaMuscular(M, AFRO, 80, 1.80, 40); }, 34.02},
    {"massa muscular feminino", [] { return CalculaMassaMuscular(F, BRANCO, 60, 1.60, 30); }, 20.64},
    {"IMM", [] { return CalculaIMM(32.4, 1.80); }, 10},
    {"percentual 1.70 de 17", [] { return CalculaPercentual(1.70, 17); }, 10},
    {"BIA 18 anos: 1a faixa", [] { return CalculaGorduraBIA(18, 500, 60, 165); }, kBIA1},
    {"BIA 0 anos: 1a faixa", [] { return CalculaGorduraBIA(0, 500, 60, 165); }, kBIA1},
    {"BIA -1 ano: 1a faixa", [] { return CalculaGorduraBIA(-1, 500, 60, 165); }, kBIA1},
    {"BIA 18.5 anos: 2a faixa", [] { return CalculaGorduraBIA(18.5, 500, 60, 165); }, kBIA2},
    {"BIA 29 anos: 2a faixa", [] { return CalculaGorduraBIA(29, 500, 60, 165); }, kBIA2},
    {"BIA 29.5 anos: 3a faixa", [] { return CalculaGorduraBIA(29.5, 500, 60, 165); }, kBIA3},
    // Child fat, sum of skinfolds S = PCT + PSE.
    {"infantil M branco S=20 12 anos", [] { return CalculaGorduraInfantil("M", BRANCO, 10, 10, 12); }, 17.6},
    {"infantil M S=36 0 anos", [] { return CalculaGorduraInfantil("M", BRANCO, 18, 18, 0); }, 29.788},
    {"infantil M S=36 18 anos", [] { return CalculaGorduraInfantil("M", "", 18, 18, 18); }, 29.788},
    {"infantil F S=20", [] { return CalculaGorduraInfantil("F", BRANCO, 10, 10, 12); }, 18.9},
    {"infantil F S=20 outra etnia, 5 anos", [] { return CalculaGorduraInfantil("F", AFRO, 10, 10, 5); }, 18.9},
    {"infantil F S=40", [] { return CalculaGorduraInfantil("F", BRANCO, 20, 20, 10); }, 0.546 * 40 + 9.7},
    {"infantil outra letra = feminino", [] { return CalculaGorduraInfantil("X", BRANCO, 10, 10, 12); }, 18.9},
    {"infantil S=35 ainda na equacao quadratica",
     [] { return CalculaGorduraInfantil("M", BRANCO, 20, 15, 5); }, 1.21 * 35 - 0.008 * 35 * 35 - 1.7},
    // The six male bands: "BRANCO" and "ASIÁTICO" share one set, every other
    // text (the empty one included) the other.
    {"infantil M asiatico 11.99", [] { return CalculaGorduraInfantil("M", ASIATICO, 10, 10, 11.99); }, 17.6 + 3.4 - 1.7},
    {"infantil M branco 12", [] { return CalculaGorduraInfantil("M", BRANCO, 10, 10, 12); }, 17.6},
    {"infantil M branco 13.99", [] { return CalculaGorduraInfantil("M", BRANCO, 10, 10, 13.99); }, 17.6},
    {"infantil M branco 14", [] { return CalculaGorduraInfantil("M", BRANCO, 10, 10, 14); }, 17.6 + 3.4 - 5.5},
    {"infantil M branco 18", [] { return CalculaGorduraInfantil("M", BRANCO, 10, 10, 18); }, 17.6 + 3.4 - 5.5},
    {"infantil M afro 11.99", [] { return CalculaGorduraInfantil("M", AFRO, 10, 10, 11.99); }, 21.0 - 3.2},
    {"infantil M afro 12", [] { return CalculaGorduraInfantil("M", AFRO, 10, 10, 12); }, 21.0 - 5.2},
    {"infantil M vazio 13.99", [] { return CalculaGorduraInfantil("M", "", 10, 10, 13.99); }, 21.0 - 5.2},
    {"infantil M afro 14", [] { return CalculaGorduraInfantil("M", AFRO, 10, 10, 14); }, 21.0 - 6.8},
    {"infantil M minusculo 18", [] { return CalculaGorduraInfantil("M", "branco", 10, 10, 18); }, 21.0 - 6.8},
    {"infantil M sem dobras", [] { return CalculaGorduraInfantil("M", BRANCO, 0, 0, 5); }, -1.7},
};

class Valores : public ::testing::TestWithParam<Caso> {};

TEST_P(Valores, DaOValorDaFormula)
{
    const double r = GetParam().calcula();
    // A 1e-6 tolerance, since expected values are given to a few decimals or as expressions.
    EXPECT_NEAR(r, GetParam().esperado, 1e-6) << GetParam().nome;
}

INSTANTIATE_TEST_SUITE_P(Formulas, Valores, ::testing::ValuesIn(kValores));

// Every numeric argument at 0, -1 and NaN where the formula checks it, and
// texts outside the codes: all give 0.
std::vector<Caso> Guardas()
{
    // All these cases expect exactly 0.
    std::vector<Caso> casos;
    const std::vector<std::pair<std::string, double>> ruins = {{"0", 0}, {"-1", -1}, {"NaN", NaN}};
    // Each bad value is applied to one argument at a time while the other arguments stay valid, so
    // a single missing check shows up by name.
    for (const auto& [n, v] : ruins) {
        // Captures n by reference, so each case name carries the bad value of the current
        // iteration.
        auto add = [&](const std::string& nome, std::function<double()> f) {
            casos.push_back({nome + " = " + n, std::move(f), 0});
        };
        add("IMC peso", [v] { return CalculaIMC(v, 1.75); });
        add("IMC estatura", [v] { return CalculaIMC(70, v); });
        add("peso minimo estatura", [v] { return PesoMinimoIMC(v); });
        add("peso maximo estatura", [v] { return PesoMaximoIMC(v); });
        add("dobras DT", [v] { return CalculaGorduraDobras(v, 12, 15, 20); });
        add("dobras DSE", [v] { return CalculaGorduraDobras(10, v, 15, 20); });
        add("dobras DSI", [v] { return CalculaGorduraDobras(10, 12, v, 20); });
        add("dobras DA", [v] { return CalculaGorduraDobras(10, 12, 15, v); });
        add("percentual magro", [v] { return CalculaPercentualMagro(v); });
        add("peso desejavel massa magra", [v] { return CalculaPesoDesejavel(M, v); });
        add("AMB PB", [v] { return CalculaAMB(v, 15); });
        add("AMB DT", [v] { return CalculaAMB(30, v); });
        add("massa muscular peso", [v] { return CalculaMassaMuscular(M, BRANCO, v, 1.8, 40); });
        add("massa muscular estatura", [v] { return CalculaMassaMuscular(M, BRANCO, 80, v, 40); });
        add("massa muscular idade", [v] { return CalculaMassaMuscular(M, BRANCO, 80, 1.8, v); });
        add("IMM massa", [v] { return CalculaIMM(v, 1.8); });
        add("IMM estatura", [v] { return CalculaIMM(32, v); });
        add("percentual valor", [v] { return CalculaPercentual(v, 17); });
        add("percentual base", [v] { return CalculaPercentual(1.7, v); });
        add("BIA resistencia", [v] { return CalculaGorduraBIA(30, v, 60, 165); });
        add("BIA peso", [v] { return CalculaGorduraBIA(30, 500, v, 165); });
        add("BIA estatura", [v] { return CalculaGorduraBIA(30, 500, 60, v); });
    }
    // A second add for one-off cases, whose names are kept as given.
    auto add = [&](const std::string& nome, std::function<double()> f) { casos.push_back({nome, std::move(f), 0}); };
    add("BIA idade NaN", [] { return CalculaGorduraBIA(NaN, 500, 60, 165); });
    // The child formula accepts ages 0..18 only: −0.01 and 18.01 already give 0.
    add("infantil idade -1", [] { return CalculaGorduraInfantil("M", BRANCO, 10, 10, -1); });
    add("infantil idade -0.01", [] { return CalculaGorduraInfantil("F", BRANCO, 10, 10, -0.01); });
    add("infantil idade 18.01", [] { return CalculaGorduraInfantil("M", BRANCO, 10, 10, 18.01); });
    add("infantil idade 19", [] { return CalculaGorduraInfantil("M", BRANCO, 10, 10, 19); });
    add("infantil idade NaN", [] { return CalculaGorduraInfantil("M", BRANCO, 10, 10, NaN); });
    add("infantil PCT NaN", [] { return CalculaGorduraInfantil("M", BRANCO, NaN, 10, 10); });
    add("infantil PSE NaN", [] { return CalculaGorduraInfantil("F", BRANCO, 10, NaN, 10); });
    // Texts outside the codes, before any number is looked at.
    for (const QString& s : {QString(), QStringLiteral("M"), QStringLiteral("masculino"), QStringLiteral("F")}) {
        const std::string n = "'" + s.toStdString() + "'";
        add("peso desejavel sexo " + n, [s] { return CalculaPesoDesejavel(s, 59.5); });
        add("massa muscular sexo " + n, [s] { return CalculaMassaMuscular(s, BRANCO, 80, 1.8, 40); });
    }
    // Ethnicity must match exactly: the lowercase form or a form without the accent gives 0, as
    // does the empty text.
    for (const QString& e : {QString(), QStringLiteral("PARDO"), QStringLiteral("branco"),
                             QStringLiteral("ASIATICO")}) {
        add("massa muscular etnia '" + e.toStdString() + "'",
            [e] { return CalculaMassaMuscular(F, e, 60, 1.6, 30); });
    }
    // Both a bad sex and a bad lean mass together still give 0, not some other value.
    add("peso desejavel sexo ruim e massa ruim", [] { return CalculaPesoDesejavel("X", -1); });
    return casos;
}

class Guarda : public ::testing::TestWithParam<Caso> {};

TEST_P(Guarda, DevolveZero)
{
    const double r = GetParam().calcula();
    // Exact comparison; a negative zero also passes, since −0.0 == 0.0.
    EXPECT_EQ(r, 0.0) << GetParam().nome << " gave " << r;
}

INSTANTIATE_TEST_SUITE_P(Formulas, Guarda, ::testing::ValuesIn(Guardas()));

// Bioimpedance never gives infinity or NaN, whatever it is handed.
TEST(GorduraBIA, NuncaDevolveInfinitoNemNaN)
{
    const double Inf = std::numeric_limits<double>::infinity();
    // 12⁴ = 20736 combinations, covering extremes, zero, infinity and NaN in every argument.
    const double valores[] = {-1, 0, 1e-300, 0.5, 18, 29, 60, 165, 500, 1e300, Inf, NaN};
    for (double idade : valores)
        for (double r : valores)
            for (double peso : valores)
                for (double est : valores)
                    ASSERT_TRUE(std::isfinite(CalculaGorduraBIA(idade, r, peso, est)))
                        << idade << " " << r << " " << peso << " " << est;
}

} // namespace
