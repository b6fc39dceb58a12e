// The evaluation of the exam values against their references: the built-in
// table by code, sex and age, and the reference rows of custom exams.

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/sessao/untTabelasPediatricas.h"
#include "consultation/exames/FiguraReferenciaExame.h"
#include "consultation/exames/ReferenciasExames.h"

#include <QSet>

using exames::Avaliacao;

namespace {

// Builds the pediatric reference tables once, on the first call, in a function-local static; every
// test that evaluates fasting insulin reads the same instance.
const TTabelasReferenciaPediatrica& tabelas()
{
    static const TTabelasReferenciaPediatrica t;
    return t;
}

// The insulin-limit callback handed to AvaliaExame and LinhasDaFigura: it passes the sex and age
// straight to the pediatric table's fasting-insulin limit. The tests below expect the limits
// listed in TheRowsLeftOutOfTheTableAtTheirEdges, for example 8,7 for a male of 10 and 12 for a
// female of 10.
const exames::LimiteInsulina insulina = [](const QString& sexo, int idade) {
    return tabelas().Limite(TTabelaPediatrica::InsulinaJejum, sexo, idade);
};

// One expected evaluation of a built-in exam: the inputs (code, sex text, age, value) and the
// expected reference text, result text and light flag. In every row here the light is on for a
// result outside the normal tier and off for a normal or empty one.
struct CasoEmbutido {
    int codigo;
    const char* sexo;
    int idade;
    double valor;
    const char* referencia;
    const char* resultado;
    bool luz;
};

// Label streamed after each failed expectation so the failing case can be found. std::to_string
// prints the double with six decimals, so 74.99 shows as "74.990000".
std::string nome(const CasoEmbutido& c)
{
    return "code " + std::to_string(c.codigo) + ", " + c.sexo + ", age " + std::to_string(c.idade) + ", value "
           + std::to_string(c.valor);
}

} // namespace

// Spot checks over the built-in table: tier edges, the empty value, the insulin limits, sex
// spellings and the age bands where the reference changes.
TEST(ReferenciasExames, BuiltInExamsByCodeSexAndAge)
{
    const char* M = "MASCULINO";
    const char* F = "FEMININO";
    // A value of 0 or below gives the reference but an empty result with the light off. A sex
    // spelled "MASC" counts as male for insulin but not for haemoglobin.
    const CasoEmbutido casos[] = {
        // Glucose tiers: "to" includes its bound, "over" excludes it.
        {1, M, 40, 74.99, "75 A 99", "HIPOGLICEMIA", true},
        {1, M, 40, 75, "75 A 99", "NORMAL", false},
        {1, M, 40, 99, "75 A 99", "NORMAL", false},
        {1, M, 40, 99.01, "75 A 99", "ELEVADA", true},
        {1, M, 40, 125, "75 A 99", "ELEVADA", true},
        {1, M, 40, 125.01, "75 A 99", "HIPERGLICEMIA", true},
        {1, M, 40, 200, "75 A 99", "HIPERGLICEMIA", true},
        {1, M, 40, 200.01, "75 A 99", "PROVÁVEL DIABETES MELITO", true},
        // No value: only the reference.
        {1, M, 40, 0, "75 A 99", "", false},
        {1, M, 40, -1, "75 A 99", "", false},
        // Fasting insulin: the children's limits from the pediatric tables;
        // a value equal to the limit is out.
        {3, M, 10, 8.69, "< 8,7", "NORMAL", false},
        {3, M, 10, 8.7, "< 8,7", "ALTERADO", true},
        {3, M, 18, 5, "< 8", "NORMAL", false},
        {3, F, 7, 4.1, "< 4,1", "ALTERADO", true},
        {3, "MASC", 10, 9, "< 8,7", "ALTERADO", true}, // the first letter decides here
        {3, F, 6, 50, "INDEF.", "", false},
        {3, F, 6, 1, "INDEF.", "", false},
        {3, F, 19, 23, "2 A 23", "NORMAL", false},
        {3, F, 19, 23.01, "2 A 23", "ALTERADO", true},
        // Elsewhere only "MASCULINO" is male.
        {12, "MASC", 18, 17, "12,5 A 16", "ALTERADO", true},
        {12, M, 17, 16, "12,5 A 16,1", "NORMAL", false},
        {12, M, 18, 17, "13,5 A 18", "NORMAL", false},
        {12, "", 18, 13, "12,5 A 16", "NORMAL", false},
        {16, M, 5, 42.5, "33 A 42", "ALTERADO", true},
        {16, M, 5, 42, "33 A 42", "NORMAL", false},
        {16, F, 30, 37.2, "37,5 A 47", "ALTERADO", true},
        {16, F, 30, 37.5, "37,5 A 47", "NORMAL", false},
        // Glycated haemoglobin.
        {4, F, 50, 5.69, "< 5,7%", "BAIXO RISCO DE DIABETES", false},
        {4, F, 50, 5.7, "< 5,7%", "RISCO AUMENTADO DE DIABETES", true},
        {4, F, 50, 6.4, "< 5,7%", "RISCO AUMENTADO DE DIABETES", true},
        {4, F, 50, 6.41, "< 5,7%", "DIABETES", true},
        {6, F, 50, 199, "< 200", "DESEJÁVEL", false},
        {6, F, 9, 150, "< 150", "LIMÍTROFE", true},
        // Ferritin.
        {19, F, 30, 11.99, "40 A 159", "BAIXA", true},
        {19, F, 30, 12, "40 A 159", "LIMÍTROFE", true},
        {19, F, 30, 40, "40 A 159", "NORMAL", false},
        {19, F, 30, 159, "40 A 159", "NORMAL", false},
        {19, F, 30, 159.01, "40 A 159", "ELEVADA", true},
        {19, M, 30, 397, "40 A 397", "NORMAL", false},
        // Vitamin D.
        {62, F, 30, 19.99, "> 30", "DEFICIÊNCIA", true},
        {62, F, 30, 20, "> 30", "INSUFICIÊNCIA", true},
        {62, F, 30, 30, "> 30", "INSUFICIÊNCIA", true},
        {62, F, 30, 30.01, "> 30", "NORMAL", false},
        // HDL and triglycerides: 10 to 20 years the pediatric limits, 21 on the adult ones.
        {7, M, 9, 38, "40 A 60", "ALTERADO", true},
        {7, M, 10, 38, "35 A 60", "NORMAL", false},
        {7, M, 20, 35, "35 A 60", "NORMAL", false},
        {7, M, 21, 38, "40 A 60", "ALTERADO", true},
        {9, F, 9, 100, "< 100", "ALTERADO", true},
        {9, F, 10, 129, "< 130", "NORMAL", false},
        {9, F, 20, 130, "< 130", "ALTERADO", true},
        {9, F, 21, 149, "< 150", "NORMAL", false},
        // Age bands and sexes of the liver enzymes.
        {51, F, 10, 100, "130 A 560", "ALTERADO", true},
        {54, M, 8, 41, "15 A 40", "ALTERADO", true},
        {54, F, 13, 25, "10 A 30", "NORMAL", false},
        {54, F, 13, 31, "10 A 30", "ALTERADO", true},
        {54, M, 13, 14, "14 A 40", "NORMAL", false},
        {25, M, 40, 1.6, "0,7 A 1,5", "HIPERCREATININEMIA", true},
        {10, F, 40, 4.3, "< 4,3", "ALTERADO", true},
        {10, M, 40, 4.3, "< 4,9", "NORMAL", false},
    };
    // Both write flags must be set for every case in the table, even when the value is 0 or
    // negative and the result is empty.
    for (const CasoEmbutido& c : casos) {
        const Avaliacao a = exames::AvaliaExame(c.codigo, QString::fromUtf8(c.sexo), c.idade, c.valor, insulina);
        EXPECT_TRUE(a.escreveReferencia) << nome(c);
        EXPECT_TRUE(a.escreveResultado) << nome(c);
        EXPECT_EQ(a.referencia, QString::fromUtf8(c.referencia)) << nome(c);
        EXPECT_EQ(a.resultado, QString::fromUtf8(c.resultado)) << nome(c);
        EXPECT_EQ(a.luz, c.luz) << nome(c);
    }
}

// Codes outside 1 to 64 never write a reference. With a value they write nothing; with a value of
// 0 they still write an empty result with the light off, so a stale result is cleared.
TEST(ReferenciasExames, CodesOutsideTheTableOnlyClearTheResultOfAnEmptyValue)
{
    // 0 and -3 sit below the table and 65 sits just past its last code.
    for (int codigo : {0, 65, -3}) {
        const Avaliacao comValor = exames::AvaliaExame(codigo, "MASCULINO", 40, 5, insulina);
        EXPECT_FALSE(comValor.escreveReferencia) << codigo;
        EXPECT_FALSE(comValor.escreveResultado) << codigo;
        const Avaliacao semValor = exames::AvaliaExame(codigo, "MASCULINO", 40, 0, insulina);
        EXPECT_FALSE(semValor.escreveReferencia) << codigo;
        EXPECT_TRUE(semValor.escreveResultado) << codigo;
        EXPECT_TRUE(semValor.resultado.isEmpty()) << codigo;
        EXPECT_FALSE(semValor.luz) << codigo;
    }
}

// Checks that the built-in table is complete: 64 entries, one per code, each with a distinct
// upper-case name and a reference for every sex and every age from 0 to 110.
TEST(ReferenciasExames, EveryCodeFromOneToSixtyFourHasARowForEverySexAndAge)
{
    // Exactly 64 entries, so with the lookups below the codes are exactly 1 to 64 with no gaps or
    // extras.
    ASSERT_EQ(exames::ExamesEmbutidos().size(), 64u);
    QSet<QString> nomes;
    for (int codigo = 1; codigo <= 64; ++codigo) {
        // ASSERT_NE stops the test at the first code without an entry, so the dereferences below
        // never see a null pointer.
        const exames::ExameEmbutido* e = exames::ExameEmbutidoPorCodigo(codigo);
        ASSERT_NE(e, nullptr) << codigo;
        EXPECT_EQ(e->codigo, codigo);
        EXPECT_EQ(e->nome, e->nome.toUpper()) << codigo;
        // The set gathers the names of the codes checked so far, so a name used twice fails at its
        // second code.
        EXPECT_FALSE(nomes.contains(e->nome)) << codigo << " " << e->nome.toStdString();
        nomes << e->nome;
        for (const char* sexo : {"MASCULINO", "FEMININO"}) {
            // Value 1 is positive, so each evaluation gives a result. An empty reference at any
            // age means a gap between that code's age bands.
            for (int idade = 0; idade <= 110; ++idade) {
                const Avaliacao a = exames::AvaliaExame(codigo, sexo, idade, 1, insulina);
                EXPECT_FALSE(a.referencia.isEmpty()) << codigo << " " << sexo << " " << idade;
            }
        }
    }
}

// Checks that the figure lines built from the table match what AvaliaExame returns for the same
// age and sex.
TEST(ReferenciasExames, ThePictureSaysWhatTheEvaluationDoes)
{
    // Every line of the picture is a row of the table: its reference is
    // what a value of that age and sex shows.
    const exames::ExameEmbutido& glicemia = *exames::ExameEmbutidoPorCodigo(1);
    // Glucose has no age or sex bands, so it yields a single line. Its results list the tiers with
    // the same edges the evaluation uses: "DE ... ATÉ" includes both bounds and "ACIMA DE"
    // excludes the lower one.
    const QList<exames::LinhaFigura> g = exames::LinhasDaFigura(glicemia, insulina);
    ASSERT_EQ(g.size(), 1);
    EXPECT_EQ(g[0].referencia, "75 A 99");
    EXPECT_EQ(g[0].resultados,
              QStringList({"MENOS DE 75: HIPOGLICEMIA", "DE 75 ATÉ 99: NORMAL", "ACIMA DE 99 ATÉ 125: ELEVADA",
                           "ACIMA DE 125 ATÉ 200: HIPERGLICEMIA", "ACIMA DE 200: PROVÁVEL DIABETES MELITO"}));
    // Fasting insulin: one line per child's year with both limits.
    const QList<exames::LinhaFigura> ins = exames::LinhasDaFigura(*exames::ExameEmbutidoPorCodigo(3), insulina);
    // One "INDEF." line for ages under 7, one line for each year from 7 to 18 (12 lines), and one
    // line for 19 and over.
    ASSERT_EQ(ins.size(), 1 + 12 + 1);
    EXPECT_EQ(ins[0].referencia, "INDEF.");
    // Index 4 is age 10, because index 1 is age 7. Its reference joins the male and female limits
    // with " / ", here 8,7 and 12.
    EXPECT_EQ(ins[4].idade, "10 ANOS");
    EXPECT_EQ(ins[4].referencia, "< 8,7 / < 12");
    EXPECT_EQ(ins[13].idade, "19 ANOS OU MAIS");
    const QList<exames::LinhaFigura> hb = exames::LinhasDaFigura(*exames::ExameEmbutidoPorCodigo(12), insulina);
    // Haemoglobin has six lines: under 2, 2 to 9, then a male and a female line for 10 to 17 and
    // again for 18 and over. Index 5 is therefore the adult female line.
    ASSERT_EQ(hb.size(), 6);
    EXPECT_EQ(hb[0].idade, "MENOS DE 2 ANOS");
    EXPECT_EQ(hb[2].idade, "10 A 17 ANOS");
    EXPECT_EQ(hb[2].sexo, "MASCULINO");
    EXPECT_EQ(hb[5].idade, "18 ANOS OU MAIS");
    // The figure's adult female reference must equal what the evaluation gives a 30-year-old
    // female.
    EXPECT_EQ(hb[5].referencia, exames::AvaliaExame(12, "FEMININO", 30, 1, insulina).referencia);
    EXPECT_EQ(hb[5].resultados, QStringList({"DE 12,5 ATÉ 16: NORMAL", "FORA DESSA FAIXA: ALTERADO"}));
}

// ---------------------------------------------------------------------------
// Custom exams
// ---------------------------------------------------------------------------

namespace {

// Builds a custom exam with code 1 and the given rows. In the cases below, a 0 in variaSexo or
// variaIdade makes the row choice depend on sex or age, a 1 ignores it, and a 2 yields no
// reference.
exames::ExamePersonalizado exame(int sexo, int idade, QList<exames::ReferenciaPersonalizada> referencias)
{
    exames::ExamePersonalizado e;
    e.codigo = 1;
    e.variaSexo = sexo;
    e.variaIdade = idade;
    e.referencias = std::move(referencias);
    return e;
}

// One expected evaluation of a custom exam, with a label for failures and the exam to evaluate;
// the other fields mean the same as in CasoEmbutido.
struct CasoPersonalizado {
    const char* nome;
    exames::ExamePersonalizado exame;
    const char* sexo;
    int idade;
    double valor;
    const char* referencia;
    const char* resultado;
    bool luz;
};

} // namespace

TEST(ReferenciasExames, CustomExamsChooseTheirRowBySexAndAgeBand)
{
    const auto todos = [](const char* i1, const char* i2, const char* tipo, const char* v1, const char* v2 = "") {
        return exames::ReferenciaPersonalizada{"TODOS", i1, i2, tipo, v1, v2};
    };
    // Ages "0" to "0" here with age ignored. The "< 5" row then applies at any age, and a value
    // equal to 5 is out.
    const exames::ExamePersonalizado fixo = exame(1, 1, {todos("0", "0", "<", "5")});
    // Three age bands: 0 to 9, 10 to 17, and an open row from 18 written ">" "18". Age 40 falls in
    // the open row, where a value equal to 10 is out and only values above it are normal.
    const exames::ExamePersonalizado faixas = exame(1, 0, {todos("0", "9", "ENTRE", "1", "2"), todos("10", "17", "ENTRE", "3,5", "5"),
                                                           todos(">", "18", ">", "10")});
    // Rows chosen by sex alone. A sex that is neither "MASCULINO" nor "FEMININO" matches no row,
    // so the reference and result come out empty.
    const exames::ExamePersonalizado porSexo =
        exame(0, 1, {{"MASCULINO", "0", "0", "ENTRE", "10", "20"}, {"FEMININO", "0", "0", "ENTRE", "5", "15"}});
    // Each sex has a band for 0 to 17 and an open band from 18, so a row is found only by matching
    // both sex and age.
    const exames::ExamePersonalizado sexoIdade =
        exame(0, 0, {{"MASCULINO", "0", "17", "<", "7"}, {"MASCULINO", ">", "18", "<", "9"},
                     {"FEMININO", "0", "17", "<", "6"}, {"FEMININO", ">", "18", "<", "8"}});
    const CasoPersonalizado casos[] = {
        {"fixed, below", fixo, "MASCULINO", 30, 4, "< 5", "NORMAL", false},
        {"fixed, at the bound", fixo, "MASCULINO", 30, 5, "< 5", "ALTERADO", true},
        {"fixed, no value", fixo, "MASCULINO", 30, 0, "< 5", "", false},
        {"bands, age 9 row 1", faixas, "FEMININO", 9, 1.5, "1 A 2", "NORMAL", false},
        {"bands, age 10 row 2", faixas, "FEMININO", 10, 3.5, "3,5 A 5", "NORMAL", false},
        {"bands, age 17 row 2", faixas, "FEMININO", 17, 5.01, "3,5 A 5", "ALTERADO", true},
        {"bands, age 40 the open row", faixas, "FEMININO", 40, 10, "> 10", "ALTERADO", true},
        {"bands, open row above", faixas, "FEMININO", 40, 10.5, "> 10", "NORMAL", false},
        {"sex, male", porSexo, "MASCULINO", 30, 9, "10 A 20", "ALTERADO", true},
        {"sex, female", porSexo, "FEMININO", 30, 9, "5 A 15", "NORMAL", false},
        {"sex, neither: no reference", porSexo, "", 30, 9, "", "", false},
        {"sex and age, female child", sexoIdade, "FEMININO", 5, 6, "< 6", "ALTERADO", true},
        {"sex and age, male adult", sexoIdade, "MASCULINO", 50, 8, "< 9", "NORMAL", false},
        {"unknown answers", exame(2, 0, {todos("0", "0", "<", "5")}), "MASCULINO", 30, 4, "", "", false},
        {"no rows", exame(1, 1, {}), "MASCULINO", 30, 4, "", "", false},
    };
    // The reference is always written for custom exams, even when no row matches and it is empty,
    // so an earlier reference is cleared.
    for (const CasoPersonalizado& c : casos) {
        const Avaliacao a = exames::AvaliaExamePersonalizado(c.exame, QString::fromUtf8(c.sexo), c.idade, c.valor);
        EXPECT_TRUE(a.escreveReferencia) << c.nome;
        EXPECT_EQ(a.referencia, QString::fromUtf8(c.referencia)) << c.nome;
        EXPECT_EQ(a.resultado, QString::fromUtf8(c.resultado)) << c.nome;
        EXPECT_EQ(a.luz, c.luz) << c.nome;
    }
}

// ---------------------------------------------------------------------------
// The whole table of the built-in exams at its edges
// ---------------------------------------------------------------------------

namespace {

// Code | age band | sex | reference text | evaluation. A "male / female"
// row gives the male text ("MASCULINO" only) and then the female one.
const char* const kTabelaExames = R"(
    | 1 | any | any | "75 A 99" | value < 75: "HIPOGLICEMIA"; 75 to 99: "NORMAL"; over 99 to 125: "ELEVADA"; over 125 to 200: "HIPERGLICEMIA"; over 200: "PROVÁVEL DIABETES MELITO" |
    | 2 | any | any | "< 140" | value < 140: "NORMAL"; 140 to 200: "TOLERÂNCIA DIMINUÍDA À GLICOSE"; over 200: "DIABETES" |
    | 3 | see above | | | |
    | 4 | any | any | "< 5,7%" | value < 5,7: "BAIXO RISCO DE DIABETES"; 5,7 to 6,4: "RISCO AUMENTADO DE DIABETES"; over 6,4: "DIABETES" |
    | 5 | under 18 | any | "< 3,5" | *below* |
    | 5 | 18 and over | any | "< 4,65" | *below* |
    | 6 | under 10 | any | "< 150" | value < 150: "DESEJÁVEL"; 150 to 170: "LIMÍTROFE"; over 170: "ELEVADO" |
    | 6 | 10 and over | any | "< 200" | value < 200: "DESEJÁVEL"; 200 to 240: "LIMÍTROFE"; over 240: "ELEVADO" |
    | 7 | under 10 | any | "40 A 60" | *range* |
    | 7 | 10 and over | any | see Left to the implementer | |
    | 8 | any | any | "< 100" | *below* |
    | 9 | under 10 | any | "< 100" | *below* |
    | 9 | 10 and over | any | see Left to the implementer | |
    | 10 | any | male / female | "< 4,9" / "< 4,3" | *below* |
    | 11 | any | male / female | "< 3,3" / "< 2,9" | *below* |
    | 12 | under 2 | any | "10,5 A 14" | *range* |
    | 12 | 2 to 9 | any | "11,5 A 14,5" | *range* |
    | 12 | 10 to 17 | male / female | "12,5 A 16,1" / "12 A 15" | *range* |
    | 12 | 18 and over | male / female | "13,5 A 18" / "12,5 A 16" | *range* |
    | 13 | under 2 | any | "72 A 88" | *range* |
    | 13 | 2 to 9 | any | "76 A 90" | *range* |
    | 13 | 10 to 17 | any | "78 A 95" | *range* |
    | 13 | 18 and over | any | "78 A 100" | *range* |
    | 14 | under 2 | any | "24 A 30" | *range* |
    | 14 | 2 to 9 | any | "25 A 31" | *range* |
    | 14 | 10 to 17 | any | "26 A 32" | *range* |
    | 14 | 18 and over | any | "27 A 31" | *range* |
    | 15 | under 2 | any | "11,5 A 16" | *range* |
    | 15 | 2 to 9 | any | "11,5 A 15" | *range* |
    | 15 | 10 and over | any | "11,5 A 14" | *range* |
    | 16 | under 2 | any | "32 A 42" | *range* |
    | 16 | 2 to 9 | any | "33 A 42" | *range* |
    | 16 | 10 to 17 | male / female | "36 A 47" / "35 A 45" | *range* |
    | 16 | 18 and over | male / female | "42 A 52" / "37,5 A 47" | *range* |
    | 17 | under 2 | any | "6 A 14" | *range* |
    | 17 | 2 to 9 | any | "4 A 12" | *range* |
    | 17 | 10 and over | any | "4 A 10,5" | *range* |
    | 18 | any | male / female | "14,2 A 58,4" / "15,2 A 49,3" | *range* |
    | 19 | any | male / female | "40 A 397" / "40 A 159" | value < 12: "BAIXA"; 12 to under 40: "LIMÍTROFE"; 40 to U: "NORMAL"; over U: "ELEVADA" (U = 397 male, 159 female) |
    | 20 | any | any | "240 A 480" | *range* |
    | 21 | under 17 | any | "13 A 27" | *range* |
    | 21 | 17 and over | any | "19,5 A 35,8" | *range* |
    | 22 | under 7 | any | "4,5 A 7,4" | *range* |
    | 22 | 7 to 19 | any | "6,3 A 8,6" | *range* |
    | 22 | 20 and over | any | "5,5 A 8" | *range* |
    | 23 | under 7 | any | "2,5 A 3,4" | *range* |
    | 23 | 7 to 19 | any | "3,7 A 5,6" | *range* |
    | 23 | 20 and over | any | "3,5 A 5,5" | *range* |
    | 24 | under 1 | any | "0,4 A 3,7" | *range* |
    | 24 | 1 to 3 | any | "1,6 A 3,5" | *range* |
    | 24 | 4 to 9 | any | "1,9 A 3,4" | *range* |
    | 24 | 10 and over | any | "2 A 3,5" | *range* |
    | 25 | any | any | "0,7 A 1,5" | value < 0,7: "HIPOCREATININEMIA"; 0,7 to 1,5: "NORMAL"; over 1,5: "HIPERCREATININEMIA" |
    | 26 | any | any | "5 A 25" | *range* |
    | 27 | any | male / female | "0 A 15" / "0 A 20" | *range* |
    | 28 | any | male / female | "270 A 1070" / "6 A 86" | *range* |
    | 29 | any | male / female | "12 A 40" / "0,2 A 3,1" | *range* |
    | 30 | under 21 | any | "0,25 A 6,5" | *range* |
    | 30 | 21 and over | any | "0,4 A 5" | *range* |
    | 31 | any | any | "1,4 A 3,8" | *range* |
    | 32 | any | any | "1 A 16" | *range* |
    | 33 | any | any | "70 A 150" | *range* |
    | 34 | any | any | "46 A 143" | *range* |
    | 35 | any | any | "3 A 4,5" | *range* |
    | 36 | under 18 | any | "8 A 11" | *range* |
    | 36 | 18 and over | any | "9 A 10,5" | *range* |
    | 37 | under 16 | any | "< 9" | *below* |
    | 37 | 16 and over | any | "< 10" | *below* |
    | 38 | any | any | "98 A 106" | *range* |
    | 39 | any | any | "3 A 35" | *range* |
    | 40 | under 4 | any | "3,8 A 6,5" | *range* |
    | 40 | 4 to 11 | any | "3,7 A 5,6" | *range* |
    | 40 | 12 to 15 | any | "2,9 A 5,4" | *range* |
    | 40 | 16 to 19 | any | "2,7 A 4,7" | *range* |
    | 40 | 20 and over | any | "3 A 4,5" | *range* |
    | 41 | any | any | "135 A 145" | *range* |
    | 42 | any | any | "3,5 A 5" | *range* |
    | 43 | any | any | "1,8 A 3" | *range* |
    | 44 | any | male / female | "0 A 15" / "0 A 25" | *range* |
    | 45 | any | male / female | "2,5 A 8" / "1,3 A 6" | *range* |
    | 46 | any | any | "28 A 100" | *range* |
    | 47 | any | any | "< 1" | *below* |
    | 48 | any | any | "0,1 A 0,3" | *range* |
    | 49 | any | male / female | "60 A 400" / "40 A 150" | *range* |
    | 50 | any | male / female | "24 A 195" / "24 A 170" | *range* |
    | 51 | under 4 | any | "145 A 320" | *range* |
    | 51 | 4 to 6 | any | "150 A 380" | *range* |
    | 51 | 7 to 9 | any | "175 A 420" | *range* |
    | 51 | 10 to 11 | male / female | "135 A 530" / "130 A 560" | *range* |
    | 51 | 12 to 13 | male / female | "200 A 495" / "105 A 420" | *range* |
    | 51 | 14 to 15 | male / female | "130 A 525" / "70 A 230" | *range* |
    | 51 | 16 to 19 | male / female | "48 A 261" / "40 A 136" | *range* |
    | 51 | 20 and over | any | "30 A 120" | *range* |
    | 52 | any | any | "6 A 19" | *range* |
    | 53 | any | any | "4 A 12" | *range* |
    | 54 | under 4 | any | "20 A 60" | *range* |
    | 54 | 4 to 6 | any | "15 A 20" | *range* |
    | 54 | 7 to 9 | any | "15 A 40" | *range* |
    | 54 | 10 to 11 | any | "10 A 60" | *range* |
    | 54 | 12 to 15 | male / female | "14 A 40" / "10 A 30" | *range* |
    | 54 | 16 and over | any | "0 A 35" | *range* |
    | 55 | any | any | "0 A 35" | *range* |
    | 56 | any | any | "190 A 900" | *range* |
    | 57 | under 15 | any | "0,3 A 0,8" | *range* |
    | 57 | 15 and over | any | "0,3 A 0,65" | *range* |
    | 58 | any | any | "0 A 2" | *range* |
    | 59 | any | any | "4 A 24" | *range* |
    | 60 | any | any | "5 A 30" | *range* |
    | 61 | any | any | "0,4 A 1" | *range* |
    | 62 | any | any | "> 30" | value < 20: "DEFICIÊNCIA"; 20 to 30: "INSUFICIÊNCIA"; over 30: "NORMAL" |
    | 63 | any | any | "5 A 18" | *range* |
    | 64 | any | any | "0,13 A 1,19" | *range* |
)";

// "12,5" -> 12.5
double numero(const QString& texto)
{
    // Commas become dots before parsing, because the table writes decimals with a comma. Text that
    // does not parse gives 0.
    return texto.trimmed().replace(',', '.').toDouble();
}

// The first and last age of a band ("any", "under 10", "2 to 9",
// "18 and over"); 120 stands for the ages without an upper end.
std::pair<int, int> faixa(const QString& texto)
{
    // Examples: "any" gives 0 to 120, "under 10" gives 0 to 9, "18 and over" gives 18 to 120, and
    // "2 to 9" gives 2 to 9 by taking the first and third words.
    if (texto == "any")
        return {0, 120};
    if (texto.startsWith("under "))
        return {0, texto.mid(6).toInt() - 1};
    if (texto.endsWith(" and over"))
        return {texto.section(' ', 0, 0).toInt(), 120};
    return {texto.section(' ', 0, 0).toInt(), texto.section(' ', 2, 2).toInt()};
}

// Returns each quoted text in order, so "\"40 A 397\" / \"40 A 159\"" yields the male text and
// then the female one. Each quote opens a text that the next quote closes, as in the table.
QStringList entreAspas(const QString& texto)
{
    QStringList out;
    for (qsizetype i = texto.indexOf('"'); i >= 0; i = texto.indexOf('"', i + 1)) {
        const qsizetype fim = texto.indexOf('"', i + 1);
        // The text starts after the opening quote and ends before the closing one. Setting i to
        // the closing quote makes the next search start after it.
        out << texto.mid(i + 1, fim - i - 1);
        i = fim;
    }
    return out;
}

} // namespace

// Every row of the table: its reference text at the first and the last age
// of its band, for each sex it applies to, and its evaluation on each bound
// and a hundredth past it: a range keeps its bounds inside, "below" puts its
// bound outside. Neighbouring bands meet, so an edge moved by one year
// shows in the first or last age of one of them. Rows with listed tiers
// and fasting insulin are checked tier by tier below.
TEST(ReferenciasExames, EveryRowOfTheBuiltInTableAtItsAgeAndValueEdges)
{
    // testsupport::linhasTabela splits the raw table into rows of cells. The ASSERT guards against
    // a row being lost or added when the table is edited.
    const QList<QStringList> linhas = testsupport::linhasTabela(kTabelaExames);
    ASSERT_EQ(linhas.size(), 112);
    int verificadas = 0;
    for (const QStringList& l : linhas) {
        ASSERT_EQ(l.size(), 5) << l.join('|').toStdString();
        const int codigo = l[0].toInt();
        // Rows whose evaluation is listed tiers or "see above" also go through faixa here, but the
        // continue below skips them before the band is used.
        const auto [de, ate] = faixa(l[1]);
        const QStringList referencias = entreAspas(l[3]);
        const bool porSexo = l[2] == "male / female";
        const bool intervalo = l[4] == "*range*", abaixo = l[4] == "*below*";
        // Eleven rows are skipped: codes 1, 2, 3, 4, 19, 25 and 62, both bands of code 6, and the
        // 10-and-over bands of codes 7 and 9.
        if (!intervalo && !abaixo)
            continue; // listed tiers, fasting insulin, the implementer's variants
        // A male / female row must quote exactly two references, and any other row exactly one.
        ASSERT_EQ(referencias.size(), porSexo ? 2 : 1) << l.join('|').toStdString();
        ++verificadas;
        // The empty sex uses the female column, as does "FEMININO". When the row does not vary by
        // sex, every sex reads column 0.
        const std::pair<const char*, int> sexos[] = {{"MASCULINO", 0}, {"FEMININO", porSexo ? 1 : 0}, {"", porSexo ? 1 : 0}};
        for (const auto& [sexo, coluna] : sexos) {
            const QString referencia = referencias[coluna];
            // (value, inside)
            QList<std::pair<double, bool>> valores;
            // For "12,5 A 16": 16 and 12,5 must be NORMAL, while 16,01 and 12,49 must be ALTERADO.
            if (intervalo) {
                const double a = numero(referencia.section(" A ", 0, 0)), b = numero(referencia.section(" A ", 1, 1));
                valores = {{b, true}, {b + 0.01, false}};
                // A lower bound of 0, as in "0 A 15", adds no lower checks: 0 itself would give an
                // empty result, and nothing below it is positive.
                if (a > 0) // a value of 0 or less shows no result at all
                    valores.append({a, true});
                // Needed for small bounds such as "0,1 A 0,3": 0,09 is still positive and so can
                // be tested as outside.
                if (a - 0.01 > 0)
                    valores.append({a - 0.01, false});
            } else {
                // "< 3,5" gives 3,5 after skipping "< ". The bound itself is ALTERADO and 3,49 is
                // NORMAL.
                const double x = numero(referencia.mid(2));
                valores = {{x - 0.01, true}, {x, false}};
            }
            // Testing both the first and last age of each band means a band edge moved by one year
            // lands in a neighbouring band and shows up as a wrong reference.
            for (int idade : {de, ate})
                for (const auto& [valor, dentro] : valores) {
                    const std::string nome = "code " + std::to_string(codigo) + ", \"" + sexo + "\", age "
                                             + std::to_string(idade) + ", value " + QString::number(valor).toStdString();
                    const Avaliacao a = exames::AvaliaExame(codigo, QString::fromUtf8(sexo), idade, valor, insulina);
                    // Both flags are required because every value tested here is positive.
                    EXPECT_TRUE(a.escreveReferencia && a.escreveResultado) << nome;
                    EXPECT_EQ(a.referencia, referencia) << nome;
                    EXPECT_EQ(a.resultado, dentro ? "NORMAL" : "ALTERADO") << nome;
                    EXPECT_EQ(a.luz, !dentro) << nome;
                }
        }
    }
    // 101 is the 112 rows less the 11 skipped above. The count fails if the evaluation strings in
    // the table are retyped so that more or fewer rows are checked.
    EXPECT_EQ(verificadas, 101); // every row but the tiers, insulin and the two variants
}

// The rows with listed tiers and fasting insulin: each tier's bounds, "to"
// inclusive and "over" exclusive, with the ages where a row has bands.
TEST(ReferenciasExames, ListedTiersAndFastingInsulinAtTheirEdges)
{
    const char* M = "MASCULINO";
    const char* F = "FEMININO";
    // Ages 0 and 120 test the ends of the single-band rows. The insulin cases cover both ends of
    // the yearly limits and of the 19-and-over row.
    const CasoEmbutido casos[] = {
        {1, F, 0, 74.99, "75 A 99", "HIPOGLICEMIA", true},
        {1, F, 0, 75, "75 A 99", "NORMAL", false},
        {1, F, 120, 99, "75 A 99", "NORMAL", false},
        {1, F, 120, 99.01, "75 A 99", "ELEVADA", true},
        {1, F, 30, 125, "75 A 99", "ELEVADA", true},
        {1, F, 30, 125.01, "75 A 99", "HIPERGLICEMIA", true},
        {1, F, 30, 200, "75 A 99", "HIPERGLICEMIA", true},
        {1, F, 30, 200.01, "75 A 99", "PROVÁVEL DIABETES MELITO", true},
        {2, M, 0, 139.99, "< 140", "NORMAL", false},
        {2, M, 120, 140, "< 140", "TOLERÂNCIA DIMINUÍDA À GLICOSE", true},
        {2, F, 30, 200, "< 140", "TOLERÂNCIA DIMINUÍDA À GLICOSE", true},
        {2, F, 30, 200.01, "< 140", "DIABETES", true},
        {4, M, 0, 5.69, "< 5,7%", "BAIXO RISCO DE DIABETES", false},
        {4, M, 120, 5.7, "< 5,7%", "RISCO AUMENTADO DE DIABETES", true},
        {4, F, 30, 6.4, "< 5,7%", "RISCO AUMENTADO DE DIABETES", true},
        {4, F, 30, 6.41, "< 5,7%", "DIABETES", true},
        {6, M, 0, 149.99, "< 150", "DESEJÁVEL", false},
        {6, M, 9, 150, "< 150", "LIMÍTROFE", true},
        {6, F, 9, 170, "< 150", "LIMÍTROFE", true},
        {6, F, 9, 170.01, "< 150", "ELEVADO", true},
        {6, M, 10, 199.99, "< 200", "DESEJÁVEL", false},
        {6, M, 120, 200, "< 200", "LIMÍTROFE", true},
        {6, F, 10, 240, "< 200", "LIMÍTROFE", true},
        {6, F, 10, 240.01, "< 200", "ELEVADO", true},
        {19, M, 0, 11.99, "40 A 397", "BAIXA", true},
        {19, M, 120, 12, "40 A 397", "LIMÍTROFE", true},
        {19, M, 30, 39.99, "40 A 397", "LIMÍTROFE", true},
        {19, M, 30, 40, "40 A 397", "NORMAL", false},
        {19, M, 30, 397, "40 A 397", "NORMAL", false},
        {19, M, 30, 397.01, "40 A 397", "ELEVADA", true},
        {19, F, 30, 11.99, "40 A 159", "BAIXA", true},
        {19, F, 30, 12, "40 A 159", "LIMÍTROFE", true},
        {19, F, 30, 39.99, "40 A 159", "LIMÍTROFE", true},
        {19, F, 30, 40, "40 A 159", "NORMAL", false},
        {19, "", 30, 159, "40 A 159", "NORMAL", false},
        {19, F, 30, 159.01, "40 A 159", "ELEVADA", true},
        {25, M, 0, 0.69, "0,7 A 1,5", "HIPOCREATININEMIA", true},
        {25, M, 120, 0.7, "0,7 A 1,5", "NORMAL", false},
        {25, F, 30, 1.5, "0,7 A 1,5", "NORMAL", false},
        {25, F, 30, 1.51, "0,7 A 1,5", "HIPERCREATININEMIA", true},
        {62, M, 0, 19.99, "> 30", "DEFICIÊNCIA", true},
        {62, M, 120, 20, "> 30", "INSUFICIÊNCIA", true},
        {62, F, 30, 30, "> 30", "INSUFICIÊNCIA", true},
        {62, F, 30, 30.01, "> 30", "NORMAL", false},
        // Fasting insulin: INDEF. under 7 with no result; the pediatric
        // limit 7 to 18 (male 7: 7,5, 18: 8; female 7: 4,1, 18: 12), a
        // value on it out; "2 A 23" from 19.
        {3, M, 6, 50, "INDEF.", "", false},
        {3, M, 7, 7.49, "< 7,5", "NORMAL", false},
        {3, M, 7, 7.5, "< 7,5", "ALTERADO", true},
        {3, M, 18, 7.99, "< 8", "NORMAL", false},
        {3, M, 18, 8, "< 8", "ALTERADO", true},
        {3, F, 7, 4.09, "< 4,1", "NORMAL", false},
        {3, F, 7, 4.1, "< 4,1", "ALTERADO", true},
        {3, F, 18, 12, "< 12", "ALTERADO", true},
        {3, M, 19, 2, "2 A 23", "NORMAL", false},
        {3, M, 19, 1.99, "2 A 23", "ALTERADO", true},
        {3, F, 120, 23, "2 A 23", "NORMAL", false},
        {3, F, 120, 23.01, "2 A 23", "ALTERADO", true},
    };
    // Only the texts and the light are compared here; the write flags are covered by the
    // spot-check test.
    for (const CasoEmbutido& c : casos) {
        const Avaliacao a = exames::AvaliaExame(c.codigo, QString::fromUtf8(c.sexo), c.idade, c.valor, insulina);
        EXPECT_EQ(a.referencia, QString::fromUtf8(c.referencia)) << nome(c);
        EXPECT_EQ(a.resultado, QString::fromUtf8(c.resultado)) << nome(c);
        EXPECT_EQ(a.luz, c.luz) << nome(c);
    }
}

// The rows the table above leaves out, each at its own edges: HDL and
// triglycerides from 10 years (10 to 20 the children's limits, 21 and over
// the adults'), and fasting insulin from 7 to 18 against the limit of the
// pediatric table for each age and sex, typed here, shown in its shortest
// form with the decimal comma; a value on the limit is out.
TEST(ReferenciasExames, TheRowsLeftOutOfTheTableAtTheirEdges)
{
    // One band of a row left out of the big table: its ages, its reference, and two values inside
    // and two just outside.
    struct Linha {
        int codigo;
        int de, ate;         // ages
        const char* referencia;
        double dentro[2];    // values inside (the bounds themselves for a range)
        double fora[2];      // values just outside
    };
    // For the "<" rows the second inside value is just a small positive number, and the outside
    // values are the bound itself and a hundredth above it.
    const Linha linhas[] = {
        {7, 10, 20, "35 A 60", {35, 60}, {34.99, 60.01}},
        {7, 21, 120, "40 A 60", {40, 60}, {39.99, 60.01}},
        {9, 10, 20, "< 130", {129.99, 1}, {130, 130.01}},
        {9, 21, 120, "< 150", {149.99, 1}, {150, 150.01}},
    };
    // Every band is checked for male, female and empty sex at both of its ages, so these rows must
    // not depend on sex.
    for (const Linha& l : linhas)
        for (const char* sexo : {"MASCULINO", "FEMININO", ""})
            for (int idade : {l.de, l.ate})
                for (int i = 0; i < 2; ++i)
                    for (const auto& [valor, dentro] : {std::pair{l.dentro[i], true}, std::pair{l.fora[i], false}}) {
                        const std::string nome = "code " + std::to_string(l.codigo) + ", \"" + sexo + "\", age "
                                                 + std::to_string(idade) + ", value " + QString::number(valor).toStdString();
                        const Avaliacao a = exames::AvaliaExame(l.codigo, QString::fromUtf8(sexo), idade, valor, insulina);
                        EXPECT_EQ(a.referencia, QString::fromUtf8(l.referencia)) << nome;
                        EXPECT_EQ(a.resultado, dentro ? "NORMAL" : "ALTERADO") << nome;
                        EXPECT_EQ(a.luz, !dentro) << nome;
                    }

    // age | male | female
    const QList<QStringList> insulinaJejum = testsupport::linhasTabela(R"(
        | 7 | 7,5 | 4,1 |
        | 8 | 7,9 | 6,7 |
        | 9 | 8,3 | 9,3 |
        | 10 | 8,7 | 12 |
        | 11 | 10,4 | 12,6 |
        | 12 | 12,2 | 13,3 |
        | 13 | 13 | 14,1 |
        | 14 | 13,7 | 14,9 |
        | 15 | 12,6 | 14,3 |
        | 16 | 11,4 | 13,7 |
        | 17 | 9,1 | 12,6 |
        | 18 | 8 | 12 |
    )");
    // Twelve rows, one for each age from 7 to 18. Together with the age 6 and age 19 checks at the
    // end, they cover the whole insulin band.
    ASSERT_EQ(insulinaJejum.size(), 12);
    for (const QStringList& l : insulinaJejum) {
        const int idade = l[0].toInt();
        // The first letter decides here: "M..." is the male row, anything else the female one.
        for (const auto& [sexo, coluna] : {std::pair{"MASCULINO", 1}, std::pair{"M", 1}, std::pair{"FEMININO", 2},
                                           std::pair{"", 2}, std::pair{"X", 2}}) {
            // For example "8,7" gives 8.7: 8.69 must be NORMAL and 8.7 itself ALTERADO.
            const double limite = numero(l[coluna]);
            for (const auto& [valor, dentro] : {std::pair{limite - 0.01, true}, std::pair{limite, false}}) {
                const std::string nome = std::string("insulin, \"") + sexo + "\", age " + std::to_string(idade)
                                         + ", value " + QString::number(valor).toStdString();
                const Avaliacao a = exames::AvaliaExame(3, QString::fromUtf8(sexo), idade, valor, insulina);
                EXPECT_TRUE(a.escreveReferencia && a.escreveResultado) << nome;
                // The expected reference reuses the typed text, so the evaluation must print the
                // limit in that form: "12" rather than "12,0", with a decimal comma.
                EXPECT_EQ(a.referencia, "< " + l[coluna]) << nome;
                EXPECT_EQ(a.resultado, dentro ? "NORMAL" : "ALTERADO") << nome;
                EXPECT_EQ(a.luz, !dentro) << nome;
            }
        }
    }
    // Either side of the table's ages: no limit of it is read.
    for (const char* sexo : {"MASCULINO", "FEMININO"}) {
        // Age 6 is below the pediatric rows. The reference is "INDEF." with no result and no
        // light, even for a positive value.
        const Avaliacao seis = exames::AvaliaExame(3, QString::fromUtf8(sexo), 6, 3, insulina);
        EXPECT_EQ(seis.referencia, "INDEF.") << sexo;
        EXPECT_EQ(seis.resultado, "") << sexo;
        EXPECT_FALSE(seis.luz) << sexo;
        // Age 19 is past the pediatric rows and uses the fixed "2 A 23" range, where 12 is NORMAL.
        const Avaliacao dezenove = exames::AvaliaExame(3, QString::fromUtf8(sexo), 19, 12, insulina);
        EXPECT_EQ(dezenove.referencia, "2 A 23") << sexo;
        EXPECT_EQ(dezenove.resultado, "NORMAL") << sexo;
    }
}
