// The evaluation of the exam values against their references: the built-in
// table by code, sex and age, and the reference rows of custom exams.

#include <gtest/gtest.h>

#include "app/untTabelasPediatricas.h"
#include "consultation/exames/FiguraReferenciaExame.h"
#include "consultation/exames/ReferenciasExames.h"

#include <QSet>

using exames::Avaliacao;

namespace {

const TTabelasReferenciaPediatrica& tabelas()
{
    static const TTabelasReferenciaPediatrica t;
    return t;
}

const exames::LimiteInsulina insulina = [](const QString& sexo, int idade) {
    return tabelas().Limite(TTabelaPediatrica::InsulinaJejum, sexo, idade);
};

struct CasoEmbutido {
    int codigo;
    const char* sexo;
    int idade;
    double valor;
    const char* referencia;
    const char* resultado;
    bool luz;
};

std::string nome(const CasoEmbutido& c)
{
    return "code " + std::to_string(c.codigo) + ", " + c.sexo + ", age " + std::to_string(c.idade) + ", value "
           + std::to_string(c.valor);
}

} // namespace

TEST(ReferenciasExames, BuiltInExamsByCodeSexAndAge)
{
    const char* M = "MASCULINO";
    const char* F = "FEMININO";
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
    for (const CasoEmbutido& c : casos) {
        const Avaliacao a = exames::AvaliaExame(c.codigo, QString::fromUtf8(c.sexo), c.idade, c.valor, insulina);
        EXPECT_TRUE(a.escreveReferencia) << nome(c);
        EXPECT_TRUE(a.escreveResultado) << nome(c);
        EXPECT_EQ(a.referencia, QString::fromUtf8(c.referencia)) << nome(c);
        EXPECT_EQ(a.resultado, QString::fromUtf8(c.resultado)) << nome(c);
        EXPECT_EQ(a.luz, c.luz) << nome(c);
    }
}

TEST(ReferenciasExames, CodesOutsideTheTableOnlyClearTheResultOfAnEmptyValue)
{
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

TEST(ReferenciasExames, EveryCodeFromOneToSixtyFourHasARowForEverySexAndAge)
{
    ASSERT_EQ(exames::ExamesEmbutidos().size(), 64u);
    QSet<QString> nomes;
    for (int codigo = 1; codigo <= 64; ++codigo) {
        const exames::ExameEmbutido* e = exames::ExameEmbutidoPorCodigo(codigo);
        ASSERT_NE(e, nullptr) << codigo;
        EXPECT_EQ(e->codigo, codigo);
        EXPECT_EQ(e->nome, e->nome.toUpper()) << codigo;
        EXPECT_FALSE(nomes.contains(e->nome)) << codigo << " " << e->nome.toStdString();
        nomes << e->nome;
        for (const char* sexo : {"MASCULINO", "FEMININO"}) {
            for (int idade = 0; idade <= 110; ++idade) {
                const Avaliacao a = exames::AvaliaExame(codigo, sexo, idade, 1, insulina);
                EXPECT_FALSE(a.referencia.isEmpty()) << codigo << " " << sexo << " " << idade;
            }
        }
    }
}

TEST(ReferenciasExames, ThePictureSaysWhatTheEvaluationDoes)
{
    // Every line of the picture is a row of the table: its reference is
    // what a value of that age and sex shows.
    const exames::ExameEmbutido& glicemia = *exames::ExameEmbutidoPorCodigo(1);
    const QList<exames::LinhaFigura> g = exames::LinhasDaFigura(glicemia, insulina);
    ASSERT_EQ(g.size(), 1);
    EXPECT_EQ(g[0].referencia, "75 A 99");
    EXPECT_EQ(g[0].resultados,
              QStringList({"MENOS DE 75: HIPOGLICEMIA", "DE 75 ATÉ 99: NORMAL", "ACIMA DE 99 ATÉ 125: ELEVADA",
                           "ACIMA DE 125 ATÉ 200: HIPERGLICEMIA", "ACIMA DE 200: PROVÁVEL DIABETES MELITO"}));
    // Fasting insulin: one line per child's year with both limits.
    const QList<exames::LinhaFigura> ins = exames::LinhasDaFigura(*exames::ExameEmbutidoPorCodigo(3), insulina);
    ASSERT_EQ(ins.size(), 1 + 12 + 1);
    EXPECT_EQ(ins[0].referencia, "INDEF.");
    EXPECT_EQ(ins[4].idade, "10 ANOS");
    EXPECT_EQ(ins[4].referencia, "< 8,7 / < 12");
    EXPECT_EQ(ins[13].idade, "19 ANOS OU MAIS");
    const QList<exames::LinhaFigura> hb = exames::LinhasDaFigura(*exames::ExameEmbutidoPorCodigo(12), insulina);
    ASSERT_EQ(hb.size(), 6);
    EXPECT_EQ(hb[0].idade, "MENOS DE 2 ANOS");
    EXPECT_EQ(hb[2].idade, "10 A 17 ANOS");
    EXPECT_EQ(hb[2].sexo, "MASCULINO");
    EXPECT_EQ(hb[5].idade, "18 ANOS OU MAIS");
    EXPECT_EQ(hb[5].referencia, exames::AvaliaExame(12, "FEMININO", 30, 1, insulina).referencia);
    EXPECT_EQ(hb[5].resultados, QStringList({"DE 12,5 ATÉ 16: NORMAL", "FORA DESSA FAIXA: ALTERADO"}));
}

// ---------------------------------------------------------------------------
// Custom exams
// ---------------------------------------------------------------------------

namespace {

exames::ExamePersonalizado exame(int sexo, int idade, QList<exames::ReferenciaPersonalizada> referencias)
{
    exames::ExamePersonalizado e;
    e.codigo = 1;
    e.variaSexo = sexo;
    e.variaIdade = idade;
    e.referencias = std::move(referencias);
    return e;
}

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
    const exames::ExamePersonalizado fixo = exame(1, 1, {todos("0", "0", "<", "5")});
    const exames::ExamePersonalizado faixas = exame(1, 0, {todos("0", "9", "ENTRE", "1", "2"), todos("10", "17", "ENTRE", "3,5", "5"),
                                                           todos(">", "18", ">", "10")});
    const exames::ExamePersonalizado porSexo =
        exame(0, 1, {{"MASCULINO", "0", "0", "ENTRE", "10", "20"}, {"FEMININO", "0", "0", "ENTRE", "5", "15"}});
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
    for (const CasoPersonalizado& c : casos) {
        const Avaliacao a = exames::AvaliaExamePersonalizado(c.exame, QString::fromUtf8(c.sexo), c.idade, c.valor);
        EXPECT_TRUE(a.escreveReferencia) << c.nome;
        EXPECT_EQ(a.referencia, QString::fromUtf8(c.referencia)) << c.nome;
        EXPECT_EQ(a.resultado, QString::fromUtf8(c.resultado)) << c.nome;
        EXPECT_EQ(a.luz, c.luz) << c.nome;
    }
}
