// The rules of the inquiry that need no database: the comparison with the
// Estimated Average Requirements, the walk through the chosen meals, the
// household-measure lines and the nutrients' legend.

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "inquiry/Nutrientes.h"
#include "inquiry/TabelasDRI.h"
#include "inquiry/untInclusaoInquerito.h"

#include <QColor>
#include <QSet>

namespace {

// Indices of the references.
constexpr int Proteina = 1, Zinco = 3, Calcio = 15, Ferro = 16;

// Each case holds the inputs that Compara takes and the text, background and reference that it
// must return.
struct CasoDRI {
    const char* nome;
    const char* sexo;
    int idade;
    int indice;
    double ingestao;
    double peso;
    const char* texto;
    QColor fundo;
    double referencia;
};

// A result is the intake times 100 over the reference, truncated. It turns green from 100 up and
// red below. For example, 50 / (0,66 x 60) = 126,26 % shows 126 % on green, and zinc 7 against 8,5
// gives 82,35 %, so 82 % on red. A sex text other than exactly "MASCULINO" takes the female row.
const CasoDRI kCasos[] = {
    {"protein of a man of 60 kg against 0,66 g/kg", "MASCULINO", 35, Proteina, 50, 60, "126% DRI", Qt::green, 39.6},
    // 52,8 x 100 / 52,8 is 99,99999999999999 in binary: a shown value is 100.
    {"protein meeting the reference exactly", "MASCULINO", 35, Proteina, 52.8, 80, "100% DRI", Qt::green, 52.8},
    {"protein without a weight", "MASCULINO", 35, Proteina, 50, 0, "ERRO", Qt::black, 0},
    {"zinc of a girl of 9 (band 9-13)", "FEMININO", 9, Zinco, 7, 0, "100% DRI", Qt::green, 7},
    {"zinc of a boy of 13", "MASCULINO", 13, Zinco, 7, 0, "100% DRI", Qt::green, 7},
    {"zinc of a boy of 14 (band 14-18)", "MASCULINO", 14, Zinco, 7, 0, "82% DRI", Qt::red, 8.5},
    {"calcium of a man of 70", "MASCULINO", 70, Calcio, 800, 0, "100% DRI", Qt::green, 800},
    {"calcium of a man of 71", "MASCULINO", 71, Calcio, 800, 0, "80% DRI", Qt::red, 1000},
    {"calcium of a man of 75", "MASCULINO", 75, Calcio, 800, 0, "80% DRI", Qt::red, 1000},
    {"calcium of a man of 120", "MASCULINO", 120, Calcio, 800, 0, "80% DRI", Qt::red, 1000},
    {"calcium of a woman of 50", "FEMININO", 50, Calcio, 800, 0, "100% DRI", Qt::green, 800},
    {"calcium of a woman of 51", "FEMININO", 51, Calcio, 800, 0, "80% DRI", Qt::red, 1000},
    {"calcium of a child of 1", "MASCULINO", 1, Calcio, 500, 0, "100% DRI", Qt::green, 500},
    {"iron with an empty sex text: the female row", "", 30, Ferro, 8.1, 0, "100% DRI", Qt::green, 8.1},
    {"iron with another sex text: the female row", "X", 30, Ferro, 8.1, 0, "100% DRI", Qt::green, 8.1},
    {"iron in lower case: the female row", "masculino", 30, Ferro, 8.1, 0, "100% DRI", Qt::green, 8.1},
    {"iron of a man", "MASCULINO", 30, Ferro, 6, 0, "100% DRI", Qt::green, 6},
    {"nothing eaten", "MASCULINO", 30, Ferro, 0, 0, "0% DRI", Qt::red, 6},
    {"just under the reference is truncated", "MASCULINO", 30, Ferro, 5.99, 0, "99% DRI", Qt::red, 6},
};

} // namespace

TEST(TabelasDRI, ComparisonOfEachCase)
{
    for (const CasoDRI& c : kCasos) {
        const dri::Resultado r = dri::Compara(c.indice, QString::fromUtf8(c.sexo), c.idade, c.peso, c.ingestao);
        EXPECT_EQ(r.texto, QString::fromUtf8(c.texto)) << c.nome;
        EXPECT_EQ(r.fundo, c.fundo) << c.nome;
        // The text colour is white in every case, whatever the background.
        EXPECT_EQ(r.letra, QColor(Qt::white)) << c.nome;
        EXPECT_NEAR(r.referencia, c.referencia, 1e-9) << c.nome;
    }
}

TEST(TabelasDRI, NoAgeOutsideTheTablesIsRead)
{
    // Under one year (a missing birth date is 0, a future one negative):
    // every reference is an error, never a value of another band.
    for (int idade : {0, -1, -40}) {
        // Every index from 1 to QtdReferencias is tried at each of these ages.
        for (int indice = 1; indice <= dri::QtdReferencias; ++indice) {
            const dri::Resultado r = dri::Compara(indice, QStringLiteral("MASCULINO"), idade, 70, 100);
            EXPECT_EQ(r.texto, QStringLiteral("ERRO")) << "age " << idade << " reference " << indice;
            EXPECT_EQ(r.fundo, QColor(Qt::black));
        }
    }
    // Indices 0 and 22 lie outside 1..21, and Referencia gives 0 for them.
    EXPECT_EQ(dri::Referencia(0, QStringLiteral("MASCULINO"), 30, 70), 0);
    EXPECT_EQ(dri::Referencia(22, QStringLiteral("MASCULINO"), 30, 70), 0);
}

TEST(TabelasDRI, AgesFallIntoTheirLifeStageBands)
{
    const struct {
        int idade;
        int faixa;
    } casos[] = {{0, -1}, {1, 0}, {3, 0}, {4, 1}, {8, 1}, {9, 2}, {13, 2}, {14, 3}, {18, 3}, {19, 4},
                 {30, 4}, {31, 5}, {50, 5}, {51, 6}, {70, 6}, {71, 7}, {99, 7}};
    // Bands run 1-3, 4-8, 9-13, 14-18, 19-30, 31-50, 51-70 and 71 on, numbered from 0. An age
    // under 1 has no band (-1).
    for (const auto& c : casos)
        EXPECT_EQ(dri::FaixaDaIdade(c.idade), c.faixa) << "age " << c.idade;
}

TEST(TabelasDRI, DeliveredValuesAreThoseOfTheSummaryTable)
{
    // A few values of each kind, read through the compiled-in table.
    const struct {
        int indice;
        int idade;
        double masculino;
        double feminino;
    } casos[] = {
        {1, 2, 0.87, 0.87},   {1, 15, 0.73, 0.71}, {2, 10, 1055, 1055}, {3, 40, 9.4, 6.8},  {4, 60, 45, 45},
        {6, 55, 1.4, 1.3},    {7, 12, 445, 420},   {7, 25, 625, 500},   {8, 80, 100, 100},  {9, 35, 350, 265},
        {9, 25, 330, 255},    {10, 16, 685, 685},  {11, 10, 73, 73},    {13, 16, 330, 330}, {14, 5, 10, 10},
        {15, 60, 800, 1000},  {16, 60, 6, 5},      {16, 16, 7.7, 7.9},  {17, 2, 13, 13},   {18, 16, 63, 56},
        {19, 45, 12, 11},     {20, 1, 0.7, 0.7},   {21, 18, 12, 12},
    };
    // A weight of 1 kg makes protein, which is per kg, come back as the table value itself.
    for (const auto& c : casos) {
        EXPECT_DOUBLE_EQ(dri::Referencia(c.indice, QStringLiteral("MASCULINO"), c.idade, 1), c.masculino)
            << "reference " << c.indice << " age " << c.idade;
        EXPECT_DOUBLE_EQ(dri::Referencia(c.indice, QStringLiteral("FEMININO"), c.idade, 1), c.feminino)
            << "reference " << c.indice << " age " << c.idade;
    }
    // Every value of the compiled-in table itself: EveryValueOfEveryBandAndSex.
}

TEST(FoodEntry, NextChosenMealOverTheSlots)
{
    // Slots 0, 4 and 13 are chosen among the 14.
    std::array<bool, 14> m{};
    m[0] = m[4] = m[13] = true;
    const struct {
        int pos;
        int esperado;
    } casos[] = {{-1, 0}, {0, 4}, {3, 4}, {4, 13}, {12, 13}, {13, 99}, {99, 99}, {-5, 99}};
    for (const auto& c : casos)
        EXPECT_EQ(TfrmInclusaoInquerito::Proxima_Refeicao(m, c.pos), c.esperado) << "from " << c.pos;
    // With no slot chosen, even a start before slot 0 gives 99.
    EXPECT_EQ(TfrmInclusaoInquerito::Proxima_Refeicao(std::array<bool, 14>{}, -1), 99);
}

TEST(FoodEntry, MeasureLinesLineUp)
{
    const struct {
        const char* medida;
        double gramas;
        const char* linha;
    } casos[] = {
        {"COLHER DE SOPA", 25, "COLHER DE SOPA..............  25 g"},
        {"COLHER DE SOBREMESA", 12.5, "COLHER DE SOBREMESA.........12,5 g"},
        {"COLHER DE ARROZ (DE SERVIR)", 45, "COLHER DE ARROZ (DE SERVIR).  45 g"},
        {"UNIDADE MEDIA DE TAMANHO 20", 150, "UNIDADE MEDIA DE TAMANHO 20. 150 g"},
        {"XICARA DE CHA CHEIA DE ARROZ COZIDO", 1200, "XICARA DE CHA CHEIA DE ARROZ COZIDO1200 g"},
    };
    // The measure is padded with dots to 28 characters, and the grams are right-aligned in 4
    // before " g". For example, "COLHER DE SOPA" (14) takes 14 dots, then "  25". A longer measure
    // is neither cut nor dotted, so "1200" follows it directly. Whole grams show no decimals, and
    // 12,5 keeps its comma.
    for (const auto& c : casos)
        EXPECT_EQ(TfrmInclusaoInquerito::LinhaMedida(QString::fromUtf8(c.medida), c.gramas), QString::fromUtf8(c.linha))
            << c.medida;
}

TEST(Nutrients, OneTableDrivesCaptionsAndLegend)
{
    const auto& t = nutrientes::Tabela();
    ASSERT_EQ(int(t.size()), 67);
    QSet<QString> colunas;
    // A shared sum column would make the set smaller than 67.
    for (const auto& n : t)
        colunas.insert(n.colunaSoma());
    EXPECT_EQ(colunas.size(), 67);
    EXPECT_EQ(t[42].titulo, QByteArray("BIio"));
    EXPECT_EQ(t[42].tituloRelatorio, QByteArray("Bio"));

    const QStringList legenda = nutrientes::LinhasLegenda();
    ASSERT_EQ(legenda.size(), 66); // every nutrient but "Liq"
    EXPECT_EQ(legenda.first(), QStringLiteral("Kcal   Calorias       (kc)"));
    EXPECT_TRUE(legenda.contains(QStringLiteral("VAU    Vit A UI UI")));
    EXPECT_TRUE(legenda.contains(QStringLiteral("VAR    Vit A Ret. Re")));
    EXPECT_TRUE(legenda.contains(QStringLiteral("VtD    Vit D UI")));
    EXPECT_TRUE(legenda.contains(QStringLiteral("Bio    Biotina        (ug)")));
    // The five columns begin with Kcal, Mg, Tia, AGSA and Tyr.
    int inicio = 0;
    const char* primeiras[] = {"Kcal", "Mg", "Tia", "AGSA", "Tyr"};
    // Each column starts where the counts in ColunasLegenda for the columns before it end, and
    // those counts must add up to all 66 lines.
    for (int c = 0; c < 5; ++c) {
        EXPECT_TRUE(legenda[inicio].startsWith(QString::fromLatin1(primeiras[c]) + QLatin1Char(' '))) << legenda[inicio].toStdString();
        inicio += nutrientes::ColunasLegenda[c];
    }
    EXPECT_EQ(inicio, 66);
}

// Every value of the 21 tables at every age, from the table by life-stage
// band: one value when both sexes share it, else the male value, a slash and
// the female one. Ages from 71 on take the last band.
TEST(TabelasDRI, EveryValueOfEveryBandAndSex)
{
    // index | 1-3 | 4-8 | 9-13 | 14-18 | 19-30 | 31-50 | 51-70 | 71 and older
    const QList<QStringList> linhas = testsupport::linhasTabela(R"(
    | 1 protein | 0,87 | 0,76 | 0,76 | 0,73 / 0,71 | 0,66 | 0,66 | 0,66 | 0,66 |
    | 2 phosphorus | 380 | 405 | 1055 | 1055 | 580 | 580 | 580 | 580 |
    | 3 zinc | 2,5 | 4 | 7 | 8,5 / 7,3 | 9,4 / 6,8 | 9,4 / 6,8 | 9,4 / 6,8 | 9,4 / 6,8 |
    | 4 selenium | 17 | 23 | 35 | 45 | 45 | 45 | 45 | 45 |
    | 5 thiamin | 0,4 | 0,5 | 0,7 | 1 / 0,9 | 1 / 0,9 | 1 / 0,9 | 1 / 0,9 | 1 / 0,9 |
    | 6 vitamin B6 | 0,4 | 0,5 | 0,8 | 1,1 / 1 | 1,1 | 1,1 | 1,4 / 1,3 | 1,4 / 1,3 |
    | 7 vitamin A | 210 | 275 | 445 / 420 | 630 / 485 | 625 / 500 | 625 / 500 | 625 / 500 | 625 / 500 |
    | 8 carbohydrate | 100 | 100 | 100 | 100 | 100 | 100 | 100 | 100 |
    | 9 magnesium | 65 | 110 | 200 | 340 / 300 | 330 / 255 | 350 / 265 | 350 / 265 | 350 / 265 |
    | 10 copper | 260 | 340 | 540 | 685 | 700 | 700 | 700 | 700 |
    | 11 iodine | 65 | 65 | 73 | 95 | 95 | 95 | 95 | 95 |
    | 12 riboflavin | 0,4 | 0,5 | 0,8 | 1,1 / 0,9 | 1,1 / 0,9 | 1,1 / 0,9 | 1,1 / 0,9 | 1,1 / 0,9 |
    | 13 folate | 120 | 160 | 250 | 330 | 320 | 320 | 320 | 320 |
    | 14 vitamin D | 10 | 10 | 10 | 10 | 10 | 10 | 10 | 10 |
    | 15 calcium | 500 | 800 | 1100 | 1100 | 800 | 800 | 800 / 1000 | 1000 |
    | 16 iron | 3 | 4,1 | 5,9 / 5,7 | 7,7 / 7,9 | 6 / 8,1 | 6 / 8,1 | 6 / 5 | 6 / 5 |
    | 17 molybdenum | 13 | 17 | 26 | 33 | 34 | 34 | 34 | 34 |
    | 18 vitamin C | 13 | 22 | 39 | 63 / 56 | 75 / 60 | 75 / 60 | 75 / 60 | 75 / 60 |
    | 19 niacin | 5 | 6 | 9 | 12 / 11 | 12 / 11 | 12 / 11 | 12 / 11 | 12 / 11 |
    | 20 vitamin B12 | 0,7 | 1 | 1,5 | 2 | 2 | 2 | 2 | 2 |
    | 21 vitamin E | 5 | 6 | 9 | 12 | 12 | 12 | 12 | 12 |
)");
    // linhasTabela splits each row into its cells. Cell 0 holds the index and name, and the next
    // eight hold the bands.
    ASSERT_EQ(linhas.size(), dri::QtdReferencias);
    // The 200 closes the last band. The loop below also stops at 120, so band 7 is checked for
    // ages 71 through 120.
    const int inicio[] = {1, 4, 9, 14, 19, 31, 51, 71, 200}; // each band's first age
    for (const QStringList& l : linhas) {
        ASSERT_EQ(l.size(), 9) << l.join('|').toStdString();
        // The index is the first word of the name cell, so "3 zinc" gives 3.
        const int indice = l[0].section(' ', 0, 0).toInt();
        for (int faixa = 0; faixa < 8; ++faixa) {
            // "8,5 / 7,3" gives male 8,5 and female 7,3. A single value is both first and last, so
            // both sexes read it.
            const QStringList valores = l[faixa + 1].split(" / ");
            // The compiled-in table's own cell, then every age of its band.
            const dri::Valor& celula = dri::TabelasDRI[size_t(indice - 1)][size_t(faixa)];
            EXPECT_DOUBLE_EQ(celula.masculino, QString(valores.first()).replace(',', '.').toDouble())
                << l[0].toStdString() << ", band " << faixa;
            EXPECT_DOUBLE_EQ(celula.feminino, QString(valores.last()).replace(',', '.').toDouble())
                << l[0].toStdString() << ", band " << faixa;
            for (int idade = inicio[faixa]; idade < inicio[faixa + 1] && idade <= 120; ++idade) {
                const std::string nome = l[0].toStdString() + ", age " + std::to_string(idade);
                const double masculino = QString(valores.first()).replace(',', '.').toDouble();
                const double feminino = QString(valores.last()).replace(',', '.').toDouble();
                // Protein is per kg of body weight: 1 kg gives the table's value.
                EXPECT_DOUBLE_EQ(dri::Referencia(indice, QStringLiteral("MASCULINO"), idade, 1), masculino) << nome;
                EXPECT_DOUBLE_EQ(dri::Referencia(indice, QStringLiteral("FEMININO"), idade, 1), feminino) << nome;
            }
        }
    }
}
