// The children's energy tables: every cell of the boys' and the girls'
// tables, in the choosable and the display-only windows alike, with the
// decimal comma, and the level each kcal column stands for.

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "consultation/avaliacao/untGetTabelas.h"

#include <QLabel>

#include <functional>
#include <memory>

namespace {

// Age | weight (kg) | height (m) | SEDENTÁRIO | POUCO ATIVO | ATIVO | MUITO ATIVO
const char* const kMeninos = R"(
        | 3 | 14,3 | 0,95 | 1162 | 1324 | 1485 | 1683 |
        | 4 | 16,2 | 1,02 | 1215 | 1390 | 1566 | 1783 |
        | 5 | 18,4 | 1,09 | 1275 | 1466 | 1658 | 1894 |
        | 6 | 20,7 | 1,15 | 1328 | 1535 | 1742 | 1997 |
        | 7 | 23,1 | 1,22 | 1393 | 1617 | 1840 | 2115 |
        | 8 | 25,6 | 1,28 | 1453 | 1692 | 1931 | 2225 |
        | 9 | 28,6 | 1,34 | 1530 | 1787 | 2043 | 2359 |
        | 10 | 31,9 | 1,39 | 1601 | 1875 | 2149 | 2486 |
        | 11 | 35,9 | 1,44 | 1691 | 1985 | 2279 | 2640 |
        | 12 | 40,5 | 1,49 | 1798 | 2113 | 2428 | 2817 |
        | 13 | 45,6 | 1,56 | 1935 | 2276 | 2618 | 3038 |
        | 14 | 51,0 | 1,64 | 2090 | 2459 | 2829 | 3283 |
        | 15 | 56,3 | 1,70 | 2223 | 2618 | 3013 | 3499 |
        | 16 | 60,9 | 1,74 | 2320 | 2736 | 3152 | 3663 |
        | 17 | 64,6 | 1,75 | 2366 | 2796 | 3226 | 3754 |
        | 18 | 67,2 | 1,76 | 2383 | 2823 | 3263 | 3804 |
)";
const char* const kMeninas = R"(
        | 3 | 13,9 | 0,94 | 1080 | 1243 | 1395 | 1649 |
        | 4 | 15,8 | 1,01 | 1133 | 1310 | 1475 | 1750 |
        | 5 | 17,9 | 1,08 | 1189 | 1379 | 1557 | 1854 |
        | 6 | 20,2 | 1,15 | 1247 | 1451 | 1642 | 1961 |
        | 7 | 22,8 | 1,21 | 1298 | 1515 | 1719 | 2058 |
        | 8 | 25,6 | 1,28 | 1360 | 1593 | 1810 | 2173 |
        | 9 | 29,0 | 1,33 | 1415 | 1660 | 1890 | 2273 |
        | 10 | 32,9 | 1,38 | 1470 | 1729 | 1972 | 2376 |
        | 11 | 37,2 | 1,44 | 1538 | 1813 | 2071 | 2500 |
        | 12 | 41,6 | 1,51 | 1617 | 1909 | 2183 | 2640 |
        | 13 | 45,8 | 1,57 | 1684 | 1992 | 2281 | 2762 |
        | 14 | 49,4 | 1,60 | 1718 | 2036 | 2334 | 2831 |
        | 15 | 52,0 | 1,62 | 1731 | 2057 | 2362 | 2870 |
        | 16 | 53,9 | 1,63 | 1729 | 2059 | 2368 | 2883 |
        | 17 | 55,1 | 1,63 | 1710 | 2042 | 2353 | 2871 |
        | 18 | 56,2 | 1,63 | 1690 | 2024 | 2336 | 2858 |
)";

} // namespace

TEST(TabelasEnergia, EveryCellOfTheBoysAndTheGirlsTables)
{
    struct Janela {
        const char* nome;
        std::function<TfrmGetTabela*()> cria;
        const char* tabela;
    };
    const Janela janelas[] = {
        {"frmGetMasculino", [] { return new TfrmGetMasculino; }, kMeninos},
        {"frmGetMasculino2", [] { return new TfrmGetMasculino2; }, kMeninos},
        {"frmGetFeminino", [] { return new TfrmGetFeminino; }, kMeninas},
        {"frmGetFeminino2", [] { return new TfrmGetFeminino2; }, kMeninas},
    };
    for (const Janela& j : janelas) {
        std::unique_ptr<TfrmGetTabela> w(j.cria());
        ASSERT_EQ(w->objectName(), j.nome);
        const QList<QStringList> linhas = testsupport::linhasTabela(j.tabela);
        ASSERT_EQ(linhas.size(), 16); // ages 3 to 18
        for (int linha = 0; linha < linhas.size(); ++linha) {
            ASSERT_EQ(linhas[linha].size(), 7);
            for (int coluna = 0; coluna < 7; ++coluna) {
                QLabel* celula = w->Celula(linha, coluna);
                ASSERT_NE(celula, nullptr) << j.nome << " " << linha << " " << coluna;
                EXPECT_EQ(celula->text(), linhas[linha][coluna])
                    << j.nome << ", age " << linhas[linha][0].toStdString() << ", column " << coluna;
            }
        }
        // The kcal columns are the levels 0 to 3: a choice writes the
        // cell's number under its column's level.
        for (int nivel = 0; nivel < 4; ++nivel)
            EXPECT_EQ(w->CelulaKcal(13, nivel)->text(), linhas[13][3 + nivel]) << j.nome;
    }
}
