// The children's energy tables: every cell of the boys' and the girls'
// tables, in the choosable and the display-only windows alike, with the
// decimal comma, and the level each kcal column stands for.

#include <gtest/gtest.h>

#include "TabelasEnergia.h"
#include "TestSupport.h"
#include "consultation/avaliacao/untGetTabelas.h"

#include <QLabel>

#include <functional>
#include <memory>

namespace {

using tabelasenergia::kMeninas;
using tabelasenergia::kMeninos;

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
