// The exchange-list foods: the rule that gives a food's grams and household
// measure, and the delivered rows, which must be what the deriving tool
// makes of TACO and IBGE's measures today.

#include <gtest/gtest.h>

#include "DeliveredData.h"
#include "ItensTroca.h"
#include "TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

QString dados(const QString& nome)
{
    return testsupport::sourceDir() + "/db/data/" + nome;
}

const QHash<int, itens::AlimentoTaco>& taco()
{
    static const QHash<int, itens::AlimentoTaco> t =
        itens::CarregaTaco(dados("taco.csv"), dados("household_measures.csv"));
    return t;
}

} // namespace

TEST(ItensTroca, PortionOfAFood)
{
    struct Caso {
        const char* nome;
        int taco;
        int energia;
        double gramas;
        const char* medida;
        bool noIntervalo;
    };
    const Caso casos[] = {
        // The worked example: 150 / 1,28 = 117,2 g; 2,6 rice spoons round to 2,5.
        {"rice, adult", 3, 150, 117.2, "2,5 COLHERES DE ARROZ (DE SERVIR)", true},
        {"rice, pediatric", 3, 75, 58.6, "2,5 COLHERES DE SOPA", true},
        // One unit rather than two halves of the same error.
        {"french bread", 53, 150, 50.0, "1 UNIDADE", true},
        // A plural of noun and adjective.
        {"skimmed yoghurt", 449, 120, 292.7, "2 COPOS AMERICANOS", true},
        // No count of 1 to 4 for 4,9 g: the nearest count, at least half a measure.
        {"butter, pediatric", 262, 37, 4.9, "0,5 COLHER DE CHÁ", false},
        // "porção (Guia Alimentar)" is never taken.
        {"steak, adult", 377, 190, 86.8, "1 BIFE", true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ASSERT_TRUE(taco().contains(caso.taco));
        const itens::Porcao p = itens::PorcaoDe(taco()[caso.taco], caso.energia);
        EXPECT_DOUBLE_EQ(p.gramas, caso.gramas);
        EXPECT_EQ(p.texto, QString::fromUtf8(caso.medida));
        EXPECT_EQ(p.noIntervalo, caso.noIntervalo);
    }
}

TEST(ItensTroca, MeasureTexts)
{
    struct Caso {
        double quantidade;
        const char* medida;
        const char* texto;
    };
    const Caso casos[] = {
        {1, "colher de sopa", "1 COLHER DE SOPA"},
        {1.5, "colher de sopa", "1,5 COLHER DE SOPA"},
        {2.5, "colher de arroz (de servir)", "2,5 COLHERES DE ARROZ (DE SERVIR)"},
        {3.5, "unidade pequena", "3,5 UNIDADES PEQUENAS"},
        {2, "fatia", "2 FATIAS"},
        {0.5, "bife", "0,5 BIFE"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(itens::TextoMedida(c.quantidade, QString::fromUtf8(c.medida)), QString::fromUtf8(c.texto)) << c.texto;
}

TEST(ItensTroca, ChosenFoodsFollowTheGroupsDefinition)
{
    // TACO's own groups each exchange group takes its foods from.
    const QMap<int, QStringList> gruposTaco = {
        {1, {"Cereais e derivados", "Verduras, hortaliças e derivados"}},
        {2, {"Leguminosas e derivados", "Nozes e sementes"}},
        {3, {"Frutas e derivados"}},
        {4, {"Verduras, hortaliças e derivados"}},
        {5, {"Leite e derivados"}},
        {6, {"Carnes e derivados", "Pescados e frutos do mar", "Ovos e derivados"}},
        {7, {"Gorduras e óleos"}},
        {8, {"Produtos açucarados"}},
    };
    QMap<int, int> porGrupo;
    QSet<int> vistos;
    for (const itens::Escolha& e : itens::Escolhidos()) {
        SCOPED_TRACE(e.taco);
        ASSERT_TRUE(taco().contains(e.taco));
        const itens::AlimentoTaco& a = taco()[e.taco];
        EXPECT_TRUE(gruposTaco[e.grupo].contains(a.grupo)) << a.nome.toStdString() << " in " << a.grupo.toStdString();
        EXPECT_FALSE(a.medidas.isEmpty());
        EXPECT_FALSE(vistos.contains(e.taco)) << "chosen twice";
        vistos << e.taco;
        ++porGrupo[e.grupo];
    }
    for (int g = 1; g <= 8; ++g)
        EXPECT_EQ(porGrupo[g], 8) << g;
    // Group 1 holds potato and cassava beside the cereals.
    QStringList nomes;
    for (const itens::Escolha& e : itens::Escolhidos())
        if (e.grupo == 1)
            nomes << taco()[e.taco].nome;
    EXPECT_TRUE(nomes.contains("Batata, inglesa, cozida"));
    EXPECT_TRUE(nomes.contains("Mandioca, cozida"));
}

// The delivered files are the tool's output: a change of the choice or of
// the data files without writing them again fails here.
TEST(ItensTroca, DeliveredFilesAreTheToolsOutput)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    itens::EscreveCsv(itens::DerivaItens(taco()), pasta.path());
    for (const char* arquivo : {"REFERENCIAS_ITENS.csv", "LISTAS.csv", "LISTAS_ITENS.csv"}) {
        SCOPED_TRACE(arquivo);
        const dbbuild::CsvTable gerado = dbbuild::readCsv(pasta.filePath(arquivo));
        const dbbuild::CsvTable entregue = dbbuild::readCsv(dados(arquivo));
        EXPECT_EQ(gerado.header, entregue.header);
        ASSERT_EQ(gerado.rows.size(), entregue.rows.size());
        for (int i = 0; i < gerado.rows.size(); ++i)
            EXPECT_EQ(gerado.rows[i], entregue.rows[i]) << "row " << i + 1;
    }
}

// The document beside the program: the citations and every food of the lists.
TEST(ItensTroca, DocumentCitesItsSourcesAndListsTheFoods)
{
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("taco_versao2.pdf");
    const QList<itens::Item> lista = itens::DerivaItens(taco());
    itens::EscrevePdf(lista, pdf);
    QProcess texto;
    texto.start("pdftotext", {"-layout", pdf, "-"});
    if (!texto.waitForStarted())
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_TRUE(texto.waitForFinished(60000));
    const QString t = QString::fromUtf8(texto.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    // The citations as one line of text: the page wraps them where it likes.
    const QString corrido = t.simplified();
    for (const char* citado : {"Tabela Brasileira de Composição de Alimentos – TACO", "NEPA/UNICAMP",
                               "4ª edição revisada e ampliada, Campinas, 2011", "IBGE"})
        EXPECT_TRUE(corrido.contains(QString::fromUtf8(citado).normalized(QString::NormalizationForm_KC)))
            << citado << "\n" << t.left(2000).toStdString();
    EXPECT_TRUE(t.contains("2,5 COLHERES DE ARROZ (DE SERVIR)"));
    EXPECT_TRUE(t.contains("GRUPO 08 - AÇÚCARES E DOCES (PEDIÁTRICO) - 1 PORÇÃO = 55 KCAL"));
    // Every food (a long name may wrap in its column: its start).
    for (const itens::Item& i : lista)
        EXPECT_TRUE(t.contains(i.descricao.left(18))) << i.descricao.toStdString();
}
