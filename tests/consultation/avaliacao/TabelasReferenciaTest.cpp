// The 25 reference-table windows: what each shows, their frames, how they
// close and are built anew, and the agreement of their percentile columns
// with the pediatric limit tables the consultation classifies with.

#include <gtest/gtest.h>

#include "app/untMenu.h"
#include "app/untTabelasPediatricas.h"
#include "consultation/avaliacao/untTabelasReferencia.h"
#include "platform/ui/Windows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <functional>

namespace {

const char* const kFecharA = "Fechar e Voltar para a Janela de Consulta";
const char* const kFecharB = "Fechar e voltar para a janela de consulta";

struct Janela {
    const char* nome;
    std::function<int(QWidget*)> abre; // showModalOnce into the global
    std::function<bool()> vazia;       // the global is empty
    const consulta::TabelaReferencia& (*tabela)();
    const char* caption;
    const char* titulo;
    QStringList cabecalhos;
    int linhas;
    QStringList primeira, ultima;
    const char* botao;
};

template <class W>
Janela janela(const char* nome, W*& global, const consulta::TabelaReferencia& (*tabela)(), const char* caption,
              const char* titulo, QStringList cabecalhos, int linhas, QStringList primeira, QStringList ultima,
              const char* botao)
{
    return {nome,
            [&global](QWidget* p) { return ui::showModalOnce(global, p); },
            [&global] { return global == nullptr; },
            tabela,
            caption,
            titulo,
            std::move(cabecalhos),
            linhas,
            std::move(primeira),
            std::move(ultima),
            botao};
}

const QStringList kPercentis = {"IDADE", "5", "10", "25", "50", "75", "90", "95"};
const QStringList kClasses = {"CLASSIFICAÇÃO", "VALORES"};

QList<Janela> janelas()
{
    using namespace consulta;
    return {
        janela("frmCorteIMC", frmCorteIMC, TabelaCorteIMC, "Pontos de Corte para o IMC", "PONTOS DE CORTE PARA O IMC (Kg/m2)",
               {"CLASSIFICAÇÃO", "IMC (Kg/m2)"}, 11, {" BAIXO PESO", "< 18,50"}, {"          Obeso Classe III", ">= 40,00"}, kFecharA),
        janela("frmPCTMasculino", frmPCTMasculino, TabelaPCTMasculino, "Percentil para Pregas Cutâneas do Tríceps  Masculino",
               "PERCENTIL PARA PREGA CUTÂNEA DO TRÍCEPS (MM)", kPercentis, 24, {"1,0  -  1,9", "6", "7", "8", "10", "12", "14", "16"},
               {"ACIMA DE 65,0 ", "4", "6", "8", "11", "15", "19", "22"}, kFecharB),
        janela("frmPCTFeminino", frmPCTFeminino, TabelaPCTFeminino, "Percentil para Pregas Cutâneas do Tríceps  Feminino",
               "PERCENTIL PARA PREGA CUTÂNEA DO TRÍCEPS (MM)", kPercentis, 24, {"1,0  -  1,9", "6", "7", "8", "10", "12", "14", "16"},
               {"ACIMA DE 65,0 ", "12", "14", "18", "24", "29", "34", "36"}, kFecharB),
        janela("frmNivelObsidadeMasculina", frmNivelObsidadeMasculina, TabelaNivelObsidadeMasculina,
               "Classificação do Nível de Obsidade Masculina", "NÍVEL DE OBESIDADE", kClasses, 5,
               {" LIMITE NORMAL", "15% - 20%"}, {" GORDURA ESSENCIAL", "3%"}, kFecharA),
        janela("frmNivelObsidadeFeminina", frmNivelObsidadeFeminina, TabelaNivelObsidadeFeminina,
               "Classificação do Nível de Obesidade Feminina", "NÍVEL DE OBESIDADE", kClasses, 5,
               {" LIMITE NORMAL", "25% - 30%"}, {" GORDURA ESSENCIAL", "12%"}, kFecharA),
        janela("frmMassaMagraMasculino", frmMassaMagraMasculino, TabelaMassaMagraMasculino,
               "Parâmetros de Percentual de Massa Magra Masculino", "PERCENTUAL DE MASSA MAGRA", kClasses, 3,
               {" BAIXO", "< 81%"}, {" SAUDÁVEL", "81% - 86%"}, kFecharA),
        janela("frmMassaMagraFeminino", frmMassaMagraFeminino, TabelaMassaMagraFeminino,
               "Parâmetros de Percentual de Massa Magra Feminino", "PERCENTUAL DE MASSA MAGRA", kClasses, 3,
               {" BAIXO", "< 77%"}, {" SAUDÁVEL", "77% - 82%"}, kFecharA),
        janela("frmPBMasculino", frmPBMasculino, TabelaPBMasculino, "Percentil para Perímetro Braquial Masculino",
               "PERCENTIL PARA PERÍMETRO BRAQUIAL (MM)", kPercentis, 9, {"16,0  -  16,9", "244", "248", "262", "278", "303", "324", "343"},
               {"ACIMA DE 65,0 ", "248", "263", "285", "307", "325", "344", "355"}, kFecharA),
        janela("frmPBFeminino", frmPBFeminino, TabelaPBFeminino, "Percentil para Perímetro Braquial Feminino",
               "PERCENTIL PARA PERÍMETRO BRAQUIAL (MM)", kPercentis, 9, {"16,0  -  16,9", "218", "224", "241", "258", "283", "318", "334"},
               {"ACIMA DE 65,0 ", "240", "252", "274", "299", "326", "356", "373"}, kFecharA),
        janela("frmAMBMasculino", frmAMBMasculino, TabelaAMBMasculino, "Percentil para Área Muscular do Braço Masculino",
               "PERCENTIL PARA ÁREA MUSCULAR DO BRAÇO (MM2)", kPercentis, 24,
               {"1,0  -  1,9", "956", "1014", "1133", "1278", "1447", "1644", "1720"},
               {"ACIMA DE 65,0 ", "3973", "4411", "5031", "5716", "6432", "7074", "7453"}, kFecharB),
        janela("frmAMBFeminino", frmAMBFeminino, TabelaAMBFeminino, "Percentil para Área Muscular do Braço Feminino",
               "PERCENTIL PARA ÁREA MUSCULAR DO BRAÇO (MM2)", kPercentis, 24,
               {"1,0  -  1,9", "885", "973", "1084", "1221", "1378", "1535", "1621"},
               {"ACIMA DE 65,0 ", "2737", "3018", "3444", "4019", "4739", "5566", "6214"}, kFecharB),
        janela("frmMassaMuscularMasculino", frmMassaMuscularMasculino, TabelaMassaMuscularMasculino,
               "Avaliação da Massa Muscular Masculina", "MASSA MUSCULAR (Kg)", {"IDADE", "VALORES"}, 7,
               {"18,0  -  29,9", "33,7 ± 5,8"}, {"TOTAL", "33,0 ± 5,3"}, kFecharA),
        janela("frmMassaMuscularFeminino", frmMassaMuscularFeminino, TabelaMassaMuscularFeminino,
               "Avaliação da Massa Muscular Feminina", "MASSA MUSCULAR (Kg)", {"IDADE", "VALORES"}, 7,
               {"18,0  -  29,9", "21,8 ± 4,6"}, {"TOTAL", "21,0 ± 3,8"}, kFecharA),
        janela("frmIMMMasculino", frmIMMMasculino, TabelaIMMMasculino, "Sarcopenia pelo Índice de Massa Muscular Masculino",
               "ÍNDICE DE MASSA MUSCULAR (Kg/m2)", kClasses, 3, {" NORMAL", ">= 10,76"}, {" SARCOPENIA SEVERA", "<= 8,50"}, kFecharA),
        janela("frmIMMFeminino", frmIMMFeminino, TabelaIMMFeminino, "Sarcopenia pelo Índice de Massa Muscular Feminino",
               "ÍNDICE DE MASSA MUSCULAR (Kg/m2)", kClasses, 3, {" NORMAL", ">= 6,76"}, {" SARCOPENIA SEVERA", "<= 5,75"}, kFecharA),
        janela("frmCompleicaoOsseaMasculina", frmCompleicaoOsseaMasculina, TabelaCompleicaoOsseaMasculina,
               "Compleição Óssea Masculina", "COMPLEIÇÃO ÓSSEA", {"OSSATURA", "VALORES"}, 3, {" PEQUENA", "> 10,40"},
               {" GRANDE", "<= 9,60"}, kFecharA),
        janela("frmCompleicaoOsseaFeminina", frmCompleicaoOsseaFeminina, TabelaCompleicaoOsseaFeminina,
               "Compleição Óssea Feminina", "COMPLEIÇÃO ÓSSEA", {"OSSATURA", "VALORES"}, 3, {" PEQUENA", "> 11,00"},
               {" GRANDE", "< 10,10"}, kFecharA),
        janela("frmCAMasculinoA", frmCAMasculinoA, TabelaCAMasculinoA, "Percentil para Circunferência Abdominal Masculino",
               "PERCENTIL PARA CIRCUNFERÊNCIA ABDOMINAL (CM)", {"CIRCUNFERÊNCIA", "SITUAÇÃO"}, 3, {"MENOR QUE 94", "NORMAL"},
               {"MAIOR QUE 103,1", "ALTO RISCO"}, "Voltar ao Peril do Dia"),
        janela("frmCAFemininoA", frmCAFemininoA, TabelaCAFemininoA, "Percentil para Circunferência Abdominal Feminino",
               "PERCENTIL PARA CIRCUNFERÊNCIA ABDOMINAL (CM)", {"CIRCUNFERÊNCIA", "SITUAÇÃO"}, 3, {"MENOR QUE 80", "NORMAL"},
               {"MAIOR QUE 88,1", "ALTO RISCO"}, "Voltar ao Peril do Dia"),
        janela("frmCMBMasculino", frmCMBMasculino, TabelaCMBMasculino, "Percentil para Circunferência Muscular do Braço Masculino",
               "PERCENTIL PARA CIRCUN. MUSCULAR DO BRAÇO (MM)", kPercentis, 24,
               {"1,0  -  1,9", "110", "113", "119", "127", "135", "144", "147"},
               {"ACIMA DE 65,0 ", "223", "235", "251", "268", "284", "298", "306"}, kFecharB),
        janela("frmCMBFeminino", frmCMBFeminino, TabelaCMBFeminino, "Percentil para Circunferência Muscular do Braço Feminino",
               "PERCENTIL PARA CIRCUN. MUSCULAR DO BRAÇO (MM)", kPercentis, 24,
               {"1,0  -  1,9", "105", "111", "117", "124", "132", "139", "143"},
               {"ACIMA DE 65,0 ", "185", "195", "208", "225", "244", "264", "279"}, kFecharB),
        janela("frmCAMasculino", frmCAMasculino, TabelaCAMasculino, "Percentil para Circunferência Abdominal Masculino",
               "PERCENTIL PARA CIRCUNFERÊNCIA ABDOMINAL (CM)", {"IDADE", "n", "50", "90"}, 13, {"5", "28", "52", "59"},
               {"17", "22", "79", "90"}, kFecharB),
        janela("frmCAFeminino", frmCAFeminino, TabelaCAFeminino, "Percentil para Circunferência Abdominal Feminino",
               "PERCENTIL PARA CIRCUNFERÊNCIA ABDOMINAL (CM)", {"IDADE", "n", "50", "90"}, 13, {"5", "34", "51", "57"},
               {"17", "42", "66", "86"}, kFecharB),
        janela("frmPressaoMasculino", frmPressaoMasculino, TabelaPressaoMasculino,
               "Selko - Pressão Arterial em Crianças e Adolecentes do Sexo Masculino", "",
               {"IDADE (ANOS)", "ESTATURA (CM)", "PRESSÃO ARTERIAL (mmHg)", "PERCENTIL 90", "PERCENTIL 95"}, 14,
               {"1", "50 th  (76)", " 98 / 53", "102 / 57"}, {"", "75 th (180)", "134 / 84", "138 / 88"}, kFecharB),
        janela("frmPressaoFeminino", frmPressaoFeminino, TabelaPressaoFeminino,
               "Selko - Pressão Arterial em Crianças e Adolecentes do Sexo Feminino", "",
               {"IDADE (ANOS)", "ESTATURA (CM)", "PRESSÃO ARTERIAL (mmHg)", "PERCENTIL 90", "PERCENTIL 95"}, 14,
               {"1", "50 th  (74)", "100 / 54", "104 / 58"}, {"", "75 th (167)", "126 / 81", "130 / 85"}, kFecharB),
    };
}

// The (row, column, rows, columns) of a widget in the window's grid.
QList<int> lugar(QGridLayout* g, QWidget* w)
{
    int r = 0, c = 0, rs = 0, cs = 0;
    g->getItemPosition(g->indexOf(w), &r, &c, &rs, &cs);
    return {r, c, rs, cs};
}

} // namespace

TEST(TabelasReferencia, EveryWindowShowsItsTable)
{
    const QList<Janela> todas = janelas();
    ASSERT_EQ(todas.size(), 25);
    for (const Janela& j : todas) {
        const std::string nome = j.nome;
        const consulta::TabelaReferencia& t = j.tabela();
        EXPECT_EQ(t.nome, j.nome);
        bool vista = false;
        {
            ui::ScopedModalRunner runner([&](QDialog& d) {
                auto* w = qobject_cast<TfrmTabelaReferencia*>(&d);
                ASSERT_NE(w, nullptr) << nome;
                vista = true;
                EXPECT_EQ(w->objectName(), j.nome);
                EXPECT_EQ(w->windowTitle(), QString::fromUtf8(j.caption)) << nome;
                if (*j.titulo) {
                    ASSERT_NE(w->lblTitulo, nullptr) << nome;
                    EXPECT_EQ(w->lblTitulo->text(), QString::fromUtf8(j.titulo)) << nome;
                    EXPECT_EQ(w->lblTitulo->palette().color(QPalette::Window), QColor(0, 0, 128)) << nome;
                } else {
                    EXPECT_EQ(w->lblTitulo, nullptr) << nome;
                }
                QStringList cab;
                for (int k = 0; k < w->Grade->count(); ++k) {
                    int r = 0, c = 0, rs = 0, cs = 0;
                    w->Grade->getItemPosition(k, &r, &c, &rs, &cs);
                    auto* l = qobject_cast<QLabel*>(w->Grade->itemAt(k)->widget());
                    if (r >= w->PrimeiraLinha())
                        continue;
                    cab << l->text();
                    EXPECT_EQ(l->palette().color(QPalette::Window), QColor(0, 0, 128)) << nome;
                    EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(Qt::white)) << nome;
                }
                EXPECT_EQ(cab, j.cabecalhos) << nome;
                ASSERT_EQ(t.linhas.size(), j.linhas) << nome;
                // Every cell shows its table text on the light colour.
                for (int r = 0; r < t.linhas.size(); ++r)
                    for (int c = 0; c < t.colunas; ++c) {
                        QLabel* l = w->Celula(r, c);
                        ASSERT_NE(l, nullptr) << nome << " " << r << "," << c;
                        if (lugar(w->Grade, l)[0] != w->PrimeiraLinha() + r)
                            continue; // spanned from the row above
                        EXPECT_EQ(l->text(), t.linhas.at(r).at(c)) << nome;
                        EXPECT_EQ(l->palette().color(QPalette::Window), QColor(240, 251, 255)) << nome;
                    }
                EXPECT_EQ(t.linhas.first(), j.primeira) << nome;
                EXPECT_EQ(t.linhas.last(), j.ultima) << nome;
                EXPECT_EQ(w->btnSair->text(), QString::fromUtf8(j.botao)) << nome;
                // Frame: only the close box; the blood-pressure windows grey and on top.
                const Qt::WindowFlags f = w->windowFlags();
                EXPECT_TRUE(f.testFlag(Qt::WindowCloseButtonHint)) << nome;
                EXPECT_FALSE(f.testFlag(Qt::WindowMinimizeButtonHint)) << nome;
                EXPECT_FALSE(f.testFlag(Qt::WindowMaximizeButtonHint)) << nome;
                const bool pressao = QString::fromLatin1(j.nome).startsWith("frmPressao");
                EXPECT_EQ(f.testFlag(Qt::WindowStaysOnTopHint), pressao) << nome;
                EXPECT_EQ(w->palette().color(QPalette::Window), pressao ? QColor(128, 128, 128) : QColor(192, 192, 192))
                    << nome;
                w->btnSair->click();
                EXPECT_FALSE(w->isVisible()) << nome;
            });
            j.abre(nullptr);
        }
        EXPECT_TRUE(vista) << nome;
        ui::processDeferredDeletes();
        EXPECT_TRUE(j.vazia()) << nome << ": freed on closing";
    }
}

TEST(TabelasReferencia, BloodPressureSpansAndTheAgeCellOverTwoRows)
{
    ui::ScopedModalRunner runner([](QDialog& d) {
        auto* w = static_cast<TfrmTabelaReferencia*>(&d);
        auto* g = w->Grade;
        auto cab = [&](int r, int c) { return qobject_cast<QLabel*>(g->itemAtPosition(r, c)->widget()); };
        EXPECT_EQ(lugar(g, cab(0, 0)), QList<int>({0, 0, 2, 1}));
        EXPECT_EQ(lugar(g, cab(0, 1)), QList<int>({0, 1, 2, 1}));
        EXPECT_EQ(lugar(g, cab(0, 2)), QList<int>({0, 2, 1, 2}));
        EXPECT_EQ(cab(0, 2)->text(), QString::fromUtf8("PRESSÃO ARTERIAL (mmHg)"));
        EXPECT_EQ(cab(1, 2)->text(), "PERCENTIL 90");
        EXPECT_EQ(cab(1, 3)->text(), "PERCENTIL 95");
        for (int i = 0; i < 7; ++i) {
            QLabel* idade = w->Celula(2 * i, 0);
            EXPECT_EQ(idade, w->Celula(2 * i + 1, 0)) << "the age cell spans both heights";
            EXPECT_EQ(lugar(g, idade), QList<int>({w->PrimeiraLinha() + 2 * i, 0, 2, 1}));
        }
        EXPECT_EQ(w->Celula(0, 0)->text(), "1");
        EXPECT_EQ(w->Celula(12, 0)->text(), "17");
        EXPECT_EQ(w->Celula(0, 2)->text(), " 98 / 53");
    });
    ui::showModalOnce(frmPressaoMasculino);
    ui::processDeferredDeletes();
}

TEST(TabelasReferencia, ClosingEitherWayFreesAndTheNextPressBuildsAnew)
{
    for (bool pelaCaixa : {false, true}) {
        QList<QDialog*> vistas;
        ui::ScopedModalRunner runner([&](QDialog& d) {
            vistas << &d;
            auto* w = static_cast<TfrmTabelaReferencia*>(&d);
            if (pelaCaixa)
                w->close();
            else
                w->btnSair->click();
            EXPECT_FALSE(w->isVisible());
        });
        ui::showModalOnce(frmIMMFeminino);
        EXPECT_TRUE(frmIMMFeminino == nullptr || ui::isBeingFreed(frmIMMFeminino));
        ui::showModalOnce(frmIMMFeminino);
        ui::processDeferredDeletes();
        EXPECT_EQ(frmIMMFeminino, nullptr);
        ASSERT_EQ(vistas.size(), 2);
    }
}

TEST(TabelasReferencia, PercentileColumnsAgreeWithTheLimitsTheConsultationUses)
{
    TTabelasReferenciaPediatrica limites;
    limites.Preencher();
    // The band of an age in the tables that start at age 1: one per year to
    // 18, then 19-24, 25-34, 35-44, 45-54, 55-64 and 65 on.
    auto faixa = [](int idade) {
        if (idade <= 18)
            return idade - 1;
        const int ate[] = {24, 34, 44, 54, 64};
        for (int i = 0; i < 5; ++i)
            if (idade <= ate[i])
                return 18 + i;
        return 23;
    };
    struct Coluna {
        const char* nome;
        const consulta::TabelaReferencia& (*tabela)();
        int linha;     // 1 male, 2 female
        int percentil; // column of the window
        TTabelaPediatrica limite;
    };
    using namespace consulta;
    const Coluna colunas[] = {
        {"triceps male P90", TabelaPCTMasculino, 1, 6, TTabelaPediatrica::PregaCutaneaTriceps},
        {"triceps female P90", TabelaPCTFeminino, 2, 6, TTabelaPediatrica::PregaCutaneaTriceps},
        {"arm muscle circumference male P95", TabelaCMBMasculino, 1, 7, TTabelaPediatrica::CircunferenciaMuscularBraco},
        {"arm muscle circumference female P95", TabelaCMBFeminino, 2, 7, TTabelaPediatrica::CircunferenciaMuscularBraco},
        {"arm muscle area male P95", TabelaAMBMasculino, 1, 7, TTabelaPediatrica::AreaMuscularBraco},
        {"arm muscle area female P95", TabelaAMBFeminino, 2, 7, TTabelaPediatrica::AreaMuscularBraco},
    };
    for (const Coluna& c : colunas)
        for (int idade = 1; idade <= 74; ++idade) {
            const double janela = c.tabela().linhas.at(faixa(idade)).at(c.percentil).toDouble();
            EXPECT_EQ(limites.Limite(c.limite, c.linha, idade), std::optional<double>(janela))
                << c.nome << " age " << idade;
        }
    for (int idade = 5; idade <= 17; ++idade)
        for (auto [linha, tabela] : {std::pair{1, &TabelaCAMasculino}, std::pair{2, &TabelaCAFeminino}}) {
            const QStringList& l = tabela().linhas.at(idade - 5);
            EXPECT_EQ(l.at(0), QString::number(idade));
            EXPECT_EQ(limites.Limite(TTabelaPediatrica::CircunferenciaAbdominal, linha, idade),
                      std::optional<double>(l.at(3).toDouble()))
                << "child waist row " << linha << " age " << idade;
        }
}

TEST(TabelasReferencia, TheOpenCellOfTheFemaleArmMuscleAreaLiesBetweenItsNeighbours)
{
    const QStringList& banda = consulta::TabelaAMBFeminino().linhas.at(17);
    EXPECT_EQ(banda.at(0), "18,0  -  18,9");
    EXPECT_EQ(banda.at(2), "2701");
    EXPECT_GT(banda.at(2).toInt(), banda.at(1).toInt());
    EXPECT_LT(banda.at(2).toInt(), banda.at(3).toInt());
}
