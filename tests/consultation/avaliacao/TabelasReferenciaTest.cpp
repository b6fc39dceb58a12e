// The 25 reference-table windows: what each shows, their frames, how they
// close and are built anew, and the agreement of their percentile columns
// with the pediatric limit tables the consultation classifies with.

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/untMenu.h"
#include "app/sessao/untTabelasPediatricas.h"
#include "consultation/avaliacao/untTabelasReferencia.h"
#include "platform/ui/Windows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <functional>

namespace {

// The two close-button captions differ only in capitalisation. Each window entry names the one its
// btnSair must show, and the windows do not split between them by table kind: the 9-row arm
// perimeter windows use kFecharA, while the 24-row percentile windows use kFecharB.
const char* const kFecharA = "Fechar e Voltar para a Janela de Consulta";
const char* const kFecharB = "Fechar e voltar para a janela de consulta";

// One expected window: its name, how to open it through its global pointer, the accessor of its
// shared table, its caption and title, its header texts in layout order, its row count, its first
// and last rows and its close-button caption. An empty titulo means the window must have no title
// label at all.
struct Janela {
    const char* nome;
    std::function<int(QWidget*)> abre; // showModalOnce into the global
    std::function<bool()> vazia;       // the global is empty
    // Points to the consulta accessor that returns the window's table. The test checks its nome,
    // row count, cells and first and last rows against the window.
    const consulta::TabelaReferencia& (*tabela)();
    const char* caption;
    const char* titulo;
    QStringList cabecalhos;
    int linhas;
    QStringList primeira, ultima;
    const char* botao;
};

// The global is taken as W*& and the lambdas capture that reference by reference. They therefore
// refer to the namespace-scope pointer itself, not to a copy, and stay valid after janela returns.
// showModalOnce can then set and clear the real global, and vazia reads its current value.
template <class W>
Janela janela(const char* nome, W*& global, const consulta::TabelaReferencia& (*tabela)(), const char* caption,
              const char* titulo, QStringList cabecalhos, int linhas, QStringList primeira, QStringList ultima,
              const char* botao)
{
    // The braced list fills Janela's fields in declaration order. cabecalhos, primeira and ultima
    // arrive by value and are moved in.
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

// The header of the percentile windows: the age column, then seven percentiles. Their tables
// therefore have 8 columns, so column 6 is P90 and column 7 is P95, which the limits test relies
// on.
const QStringList kPercentis = {"IDADE", "5", "10", "25", "50", "75", "90", "95"};
// The header shared by the two-column class tables, such as the fat-level, lean-mass and
// muscle-index windows.
const QStringList kClasses = {"CLASSIFICAÇÃO", "VALORES"};

// Builds the 25 expected windows in a fixed order, and EveryWindowShowsItsTable asserts that
// count. Each entry holds a reference to its window's global, so the list must be built before any
// window is opened through it.
QList<Janela> janelas()
{
    using namespace consulta;
    // The two blood-pressure entries pass an empty titulo, so no title label is expected. They
    // list five header texts over four columns because their header spans two grid rows.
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
    // The result is compared as a list. For example, {0, 0, 2, 1} is a label at the top-left cell
    // spanning two rows and one column.
    int r = 0, c = 0, rs = 0, cs = 0;
    // indexOf finds the layout item holding w, and getItemPosition fills its row, column, row span
    // and column span from that index.
    g->getItemPosition(g->indexOf(w), &r, &c, &rs, &cs);
    return {r, c, rs, cs};
}

} // namespace

// Opens each of the 25 windows modally through its global, with a runner that inspects the dialog
// and closes it by its button. After deferred deletes run, the global must be empty again.
TEST(TabelasReferencia, EveryWindowShowsItsTable)
{
    // The list is built once, and each entry's lambdas keep referring to the same globals across
    // iterations.
    const QList<Janela> todas = janelas();
    ASSERT_EQ(todas.size(), 25);
    for (const Janela& j : todas) {
        // The name is copied into a std::string so it can be streamed after each failed check as
        // the message.
        const std::string nome = j.nome;
        const consulta::TabelaReferencia& t = j.tabela();
        // Ties the accessor to the window: the table's own nome must equal the window name.
        EXPECT_EQ(t.nome, j.nome);
        // Set only inside the runner, so a window that never shows fails the check after the
        // scope.
        bool vista = false;
        {
            // The callback receives the dialog while it is modal. The braces end the runner's
            // lifetime before the deferred-delete and empty-global checks below.
            ui::ScopedModalRunner runner([&](QDialog& d) {
                auto* w = qobject_cast<TfrmTabelaReferencia*>(&d);
                // A fatal assertion inside the lambda returns from the lambda only, so the
                // remaining checks for that window are skipped and the loop moves on.
                ASSERT_NE(w, nullptr) << nome;
                vista = true;
                EXPECT_EQ(w->objectName(), j.nome);
                EXPECT_EQ(w->windowTitle(), QString::fromUtf8(j.caption)) << nome;
                // A non-empty titulo requires a title label with that text on the same dark blue
                // background as the header cells. An empty titulo requires lblTitulo to be null.
                if (*j.titulo) {
                    ASSERT_NE(w->lblTitulo, nullptr) << nome;
                    EXPECT_EQ(w->lblTitulo->text(), QString::fromUtf8(j.titulo)) << nome;
                    EXPECT_EQ(w->lblTitulo->palette().color(QPalette::Window), QColor(0, 0, 128)) << nome;
                } else {
                    EXPECT_EQ(w->lblTitulo, nullptr) << nome;
                }
                // Collects the header texts. Every grid item in a row above PrimeiraLinha() is a
                // header, and rows from PrimeiraLinha() on hold data. cab follows the layout's
                // item order, not grid position, so cabecalhos must list the headers in the order
                // the window adds them.
                QStringList cab;
                for (int k = 0; k < w->Grade->count(); ++k) {
                    int r = 0, c = 0, rs = 0, cs = 0;
                    w->Grade->getItemPosition(k, &r, &c, &rs, &cs);
                    auto* l = qobject_cast<QLabel*>(w->Grade->itemAt(k)->widget());
                    if (r >= w->PrimeiraLinha())
                        continue;
                    cab << l->text();
                    // Headers are white text on the dark blue.
                    EXPECT_EQ(l->palette().color(QPalette::Window), QColor(0, 0, 128)) << nome;
                    EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(Qt::white)) << nome;
                }
                EXPECT_EQ(cab, j.cabecalhos) << nome;
                // The row count is asserted before the cells are indexed, so a short table stops
                // here rather than at at().
                ASSERT_EQ(t.linhas.size(), j.linhas) << nome;
                // Every cell shows its table text on the light colour.
                for (int r = 0; r < t.linhas.size(); ++r)
                    for (int c = 0; c < t.colunas; ++c) {
                        // Celula maps a table row and column to its label. For a cell spanned from
                        // the row above it returns the upper row's label, as the blood-pressure
                        // test shows for the age cells.
                        QLabel* l = w->Celula(r, c);
                        ASSERT_NE(l, nullptr) << nome << " " << r << "," << c;
                        // Element 0 of lugar is the label's grid row, and data row r sits at grid
                        // row PrimeiraLinha() + r. A label that starts higher belongs to the row
                        // above and was already checked there. For example, pressure row 1's age
                        // label starts at PrimeiraLinha() + 0, so row 1 skips it.
                        if (lugar(w->Grade, l)[0] != w->PrimeiraLinha() + r)
                            continue; // spanned from the row above
                        EXPECT_EQ(l->text(), t.linhas.at(r).at(c)) << nome;
                        // Data cells share one light background, distinct from the headers' dark
                        // blue.
                        EXPECT_EQ(l->palette().color(QPalette::Window), QColor(240, 251, 255)) << nome;
                    }
                // The first and last rows repeat a sample of each table in janelas. A change to
                // the shared table data fails here even if the window still mirrors it.
                EXPECT_EQ(t.linhas.first(), j.primeira) << nome;
                EXPECT_EQ(t.linhas.last(), j.ultima) << nome;
                // Captions and titles are UTF-8 literals with accented letters, hence fromUtf8
                // rather than a plain conversion.
                EXPECT_EQ(w->btnSair->text(), QString::fromUtf8(j.botao)) << nome;
                // Frame: only the close box; the blood-pressure windows grey and on top.
                const Qt::WindowFlags f = w->windowFlags();
                // The frame keeps only the close box: no minimise or maximise hints.
                EXPECT_TRUE(f.testFlag(Qt::WindowCloseButtonHint)) << nome;
                EXPECT_FALSE(f.testFlag(Qt::WindowMinimizeButtonHint)) << nome;
                EXPECT_FALSE(f.testFlag(Qt::WindowMaximizeButtonHint)) << nome;
                // Only the two names starting with frmPressao are expected to stay on top and to
                // use the darker grey window background. Every other window uses the lighter grey.
                const bool pressao = QString::fromLatin1(j.nome).startsWith("frmPressao");
                EXPECT_EQ(f.testFlag(Qt::WindowStaysOnTopHint), pressao) << nome;
                EXPECT_EQ(w->palette().color(QPalette::Window), pressao ? QColor(128, 128, 128) : QColor(192, 192, 192))
                    << nome;
                // Clicking the close button must hide the dialog before the runner returns, which
                // ends the modal loop.
                w->btnSair->click();
                EXPECT_FALSE(w->isVisible()) << nome;
            });
            // Opens with no parent and returns only after the runner has closed the dialog.
            j.abre(nullptr);
        }
        EXPECT_TRUE(vista) << nome;
        // Runs the pending deferred deletions. After this the global must be null, showing that
        // closing frees the window and clears the pointer.
        ui::processDeferredDeletes();
        EXPECT_TRUE(j.vazia()) << nome << ": freed on closing";
    }
}

// The pressure window's layout: IDADE and ESTATURA span both header rows, and PRESSÃO ARTERIAL
// spans two columns above PERCENTIL 90 and PERCENTIL 95. Each age label covers two data rows, one
// per height percentile.
TEST(TabelasReferencia, BloodPressureSpansAndTheAgeCellOverTwoRows)
{
    ui::ScopedModalRunner runner([](QDialog& d) {
        // static_cast is enough here because the only modal opened below is frmPressaoMasculino,
        // whose type the previous test checks with qobject_cast.
        auto* w = static_cast<TfrmTabelaReferencia*>(&d);
        auto* g = w->Grade;
        auto cab = [&](int r, int c) { return qobject_cast<QLabel*>(g->itemAtPosition(r, c)->widget()); };
        // Header grid positions as {row, column, row span, column span}. Age and height occupy
        // rows 0 and 1 of their own columns, and blood pressure occupies row 0 over columns 2 and
        // 3.
        EXPECT_EQ(lugar(g, cab(0, 0)), QList<int>({0, 0, 2, 1}));
        EXPECT_EQ(lugar(g, cab(0, 1)), QList<int>({0, 1, 2, 1}));
        EXPECT_EQ(lugar(g, cab(0, 2)), QList<int>({0, 2, 1, 2}));
        EXPECT_EQ(cab(0, 2)->text(), QString::fromUtf8("PRESSÃO ARTERIAL (mmHg)"));
        EXPECT_EQ(cab(1, 2)->text(), "PERCENTIL 90");
        EXPECT_EQ(cab(1, 3)->text(), "PERCENTIL 95");
        // Seven ages at two heights each give the 14 data rows expected in janelas.
        for (int i = 0; i < 7; ++i) {
            // Table rows 2i and 2i + 1 must return the very same label, which starts at grid row
            // PrimeiraLinha() + 2i and spans two rows.
            QLabel* idade = w->Celula(2 * i, 0);
            EXPECT_EQ(idade, w->Celula(2 * i + 1, 0)) << "the age cell spans both heights";
            EXPECT_EQ(lugar(g, idade), QList<int>({w->PrimeiraLinha() + 2 * i, 0, 2, 1}));
        }
        // Row 0 is age 1 and row 12 is age 17. The first blood-pressure cell keeps its leading
        // space, " 98 / 53", exactly as the table writes it.
        EXPECT_EQ(w->Celula(0, 0)->text(), "1");
        EXPECT_EQ(w->Celula(12, 0)->text(), "17");
        EXPECT_EQ(w->Celula(0, 2)->text(), " 98 / 53");
    });
    // Runs the deferred deletes so later tests find the global empty and build their own window.
    ui::showModalOnce(frmPressaoMasculino);
    ui::processDeferredDeletes();
}

// Runs twice: first closing by the button, then by close() as the title-bar box would. Each pass
// opens the same window twice in a row, and both openings must show a dialog.
TEST(TabelasReferencia, ClosingEitherWayFreesAndTheNextPressBuildsAnew)
{
    for (bool pelaCaixa : {false, true}) {
        // Records each dialog the runner sees. Two entries prove the second opening showed a
        // window instead of returning early.
        QList<QDialog*> vistas;
        ui::ScopedModalRunner runner([&](QDialog& d) {
            vistas << &d;
            auto* w = static_cast<TfrmTabelaReferencia*>(&d);
            // close() is the path of the title-bar box, and it must hide and free the window just
            // as the button does.
            if (pelaCaixa)
                w->close();
            else
                w->btnSair->click();
            EXPECT_FALSE(w->isVisible());
        });
        ui::showModalOnce(frmIMMFeminino);
        // Right after the first showing returns, the global is either already null or scheduled
        // for deletion. Either state counts as freed, and the second showModalOnce must still show
        // a window.
        EXPECT_TRUE(frmIMMFeminino == nullptr || ui::isBeingFreed(frmIMMFeminino));
        ui::showModalOnce(frmIMMFeminino);
        ui::processDeferredDeletes();
        // Once deferred deletes run, nothing is left behind from either opening.
        EXPECT_EQ(frmIMMFeminino, nullptr);
        ASSERT_EQ(vistas.size(), 2);
    }
}

// For every age from 1 to 74, the P90 triceps and the P95 arm-circumference and arm-area columns
// the windows show must equal what TTabelasReferenciaPediatrica::Limite returns for the same sex.
// The same holds for the child waist P90 at ages 5 to 17.
TEST(TabelasReferencia, PercentileColumnsAgreeWithTheLimitsTheConsultationUses)
{
    TTabelasReferenciaPediatrica limites;
    // Preencher must run before any Limite query.
    limites.Preencher();
    // The band of an age in the tables that start at age 1: one per year to
    // 18, then 19-24, 25-34, 35-44, 45-54, 55-64 and 65 on.
    auto faixa = [](int idade) {
        // Maps an age to its row in the 24-band tables. For example, age 1 gives row 0, age 18
        // gives 17, age 19 gives 18 (the 19–24 band), age 30 gives 19, age 64 gives 22, and ages
        // 65 to 74 give 23, the last row.
        if (idade <= 18)
            return idade - 1;
        // The upper bounds of the adult bands after 18. The first bound the age does not exceed
        // picks row 18 + i, and ages above 64 fall through to the last row.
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
        // Chooses which pediatric limit table Limite reads. The same enumerator serves both sexes,
        // with linha selecting the row.
        TTabelaPediatrica limite;
    };
    using namespace consulta;
    // Column 6 is P90 and column 7 is P95, counted from the age column at 0. All six tables start
    // at age 1, which faixa assumes.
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
            // Parses the window table's cell. For the male triceps at age 20, faixa gives row 18
            // (19,0 – 24,9) and column 6 reads "20", so Limite must return 20.0.
            const double janela = c.tabela().linhas.at(faixa(idade)).at(c.percentil).toDouble();
            // Limite yields std::optional<double>, and comparing against an engaged optional means
            // an empty result for any age fails.
            EXPECT_EQ(limites.Limite(c.limite, c.linha, idade), std::optional<double>(janela))
                << c.nome << " age " << idade;
        }
    // The child waist tables start at age 5, so age maps to row idade − 5. Column 0 must be that
    // age and column 3 holds the 90th percentile. For example, a boy of 10 reads row 5, "88".
    for (int idade = 5; idade <= 17; ++idade)
        for (auto [linha, tabela] : {std::pair{1, &TabelaCAMasculino}, std::pair{2, &TabelaCAFeminino}}) {
            const QStringList& l = tabela().linhas.at(idade - 5);
            EXPECT_EQ(l.at(0), QString::number(idade));
            EXPECT_EQ(limites.Limite(TTabelaPediatrica::CircunferenciaAbdominal, linha, idade),
                      std::optional<double>(l.at(3).toDouble()))
                << "child waist row " << linha << " age " << idade;
        }
}

// Pins the female arm-muscle-area cell for the 18,0 – 18,9 band at the 10th percentile and checks
// that it is ordered between its neighbours in the same row.
TEST(TabelasReferencia, TheOpenCellOfTheFemaleArmMuscleAreaLiesBetweenItsNeighbours)
{
    // Row 17 is that band. Column 2 must read 2701 and lie strictly between column 1 (2398, the
    // 5th) and column 3 (2917, the 25th).
    const QStringList& banda = consulta::TabelaAMBFeminino().linhas.at(17);
    EXPECT_EQ(banda.at(0), "18,0  -  18,9");
    EXPECT_EQ(banda.at(2), "2701");
    EXPECT_GT(banda.at(2).toInt(), banda.at(1).toInt());
    EXPECT_LT(banda.at(2).toInt(), banda.at(3).toInt());
}

// ---------------------------------------------------------------------------
// Every cell of the tables, as the reference tables give them
// ---------------------------------------------------------------------------

namespace {

// The percentile tables by age band: age band | male: 5 / 10 / 25 / 50 / 75 /
// 90 / 95 | female: the same.
const char* const kTriceps = R"(
        | 1,0 – 1,9 | 6 / 7 / 8 / 10 / 12 / 14 / 16 | 6 / 7 / 8 / 10 / 12 / 14 / 16 |
        | 2,0 – 2,9 | 6 / 7 / 8 / 10 / 12 / 14 / 15 | 6 / 8 / 9 / 10 / 12 / 15 / 16 |
        | 3,0 – 3,9 | 6 / 7 / 8 / 10 / 11 / 14 / 15 | 7 / 8 / 9 / 11 / 12 / 14 / 15 |
        | 4,0 – 4,9 | 6 / 6 / 8 / 9 / 11 / 12 / 14 | 7 / 8 / 8 / 10 / 12 / 14 / 16 |
        | 5,0 – 5,9 | 6 / 6 / 8 / 9 / 11 / 14 / 15 | 6 / 7 / 8 / 10 / 12 / 15 / 18 |
        | 6,0 – 6,9 | 5 / 6 / 7 / 8 / 10 / 13 / 16 | 6 / 6 / 8 / 10 / 12 / 14 / 16 |
        | 7,0 – 7,9 | 5 / 6 / 7 / 9 / 12 / 15 / 17 | 6 / 7 / 9 / 11 / 13 / 16 / 18 |
        | 8,0 – 8,9 | 5 / 6 / 7 / 8 / 10 / 13 / 16 | 6 / 8 / 9 / 12 / 15 / 18 / 24 |
        | 9,0 – 9,9 | 6 / 6 / 7 / 10 / 13 / 17 / 18 | 8 / 8 / 10 / 13 / 16 / 20 / 22 |
        | 10,0 – 10,9 | 6 / 6 / 8 / 10 / 14 / 18 / 21 | 7 / 8 / 10 / 12 / 17 / 23 / 27 |
        | 11,0 – 11,9 | 6 / 6 / 8 / 11 / 16 / 20 / 24 | 7 / 8 / 10 / 13 / 18 / 24 / 28 |
        | 12,0 – 12,9 | 6 / 6 / 8 / 11 / 14 / 22 / 28 | 8 / 9 / 11 / 14 / 18 / 23 / 27 |
        | 13,0 – 13,9 | 5 / 5 / 7 / 10 / 14 / 22 / 26 | 8 / 8 / 12 / 15 / 21 / 26 / 30 |
        | 14,0 – 14,9 | 4 / 5 / 7 / 9 / 14 / 21 / 24 | 9 / 10 / 13 / 16 / 21 / 26 / 28 |
        | 15,0 – 15,9 | 4 / 5 / 6 / 8 / 11 / 18 / 24 | 8 / 10 / 12 / 17 / 21 / 25 / 32 |
        | 16,0 – 16,9 | 4 / 5 / 6 / 8 / 12 / 16 / 22 | 10 / 12 / 15 / 18 / 22 / 26 / 31 |
        | 17,0 – 17,9 | 5 / 5 / 6 / 8 / 12 / 16 / 19 | 10 / 12 / 13 / 19 / 24 / 30 / 37 |
        | 18,0 – 18,9 | 4 / 5 / 6 / 9 / 13 / 20 / 24 | 10 / 12 / 15 / 18 / 22 / 26 / 30 |
        | 19,0 – 24,9 | 4 / 5 / 7 / 10 / 15 / 20 / 22 | 10 / 11 / 14 / 18 / 24 / 30 / 34 |
        | 25,0 – 34,9 | 5 / 6 / 8 / 12 / 16 / 20 / 24 | 10 / 12 / 16 / 21 / 27 / 34 / 37 |
        | 35,0 – 44,9 | 5 / 6 / 8 / 12 / 16 / 20 / 23 | 12 / 14 / 18 / 23 / 29 / 35 / 38 |
        | 45,0 – 54,9 | 6 / 6 / 8 / 12 / 15 / 20 / 25 | 12 / 16 / 20 / 25 / 30 / 36 / 40 |
        | 55,0 – 64,9 | 5 / 6 / 8 / 11 / 14 / 19 / 22 | 12 / 16 / 20 / 25 / 31 / 36 / 38 |
        | 65,0 and over | 4 / 6 / 8 / 11 / 15 / 19 / 22 | 12 / 14 / 18 / 24 / 29 / 34 / 36 |
)";
// Starts at the 16,0 – 16,9 band, so it has 9 rows, matching the 9 in janelas. faixa's row numbers
// do not apply to it, and it is not among the columns compared with the limits.
const char* const kPerimetroBraquial = R"(
        | 16,0 – 16,9 | 244 / 248 / 262 / 278 / 303 / 324 / 343 | 218 / 224 / 241 / 258 / 283 / 318 / 334 |
        | 17,0 – 17,9 | 246 / 253 / 267 / 285 / 308 / 336 / 347 | 220 / 227 / 241 / 264 / 295 / 324 / 350 |
        | 18,0 – 18,9 | 245 / 260 / 276 / 297 / 321 / 353 / 379 | 222 / 227 / 241 / 258 / 281 / 312 / 325 |
        | 19,0 – 24,9 | 262 / 272 / 288 / 308 / 331 / 355 / 372 | 221 / 230 / 247 / 265 / 290 / 319 / 345 |
        | 25,0 – 34,9 | 271 / 282 / 300 / 319 / 342 / 362 / 375 | 233 / 240 / 256 / 277 / 304 / 342 / 368 |
        | 35,0 – 44,9 | 278 / 287 / 305 / 326 / 345 / 363 / 374 | 241 / 251 / 267 / 290 / 317 / 356 / 378 |
        | 45,0 – 54,9 | 267 / 281 / 301 / 322 / 342 / 362 / 376 | 242 / 256 / 274 / 299 / 328 / 362 / 384 |
        | 55,0 – 64,9 | 258 / 273 / 296 / 317 / 336 / 355 / 369 | 243 / 257 / 280 / 303 / 335 / 367 / 385 |
        | 65,0 and over | 248 / 263 / 285 / 307 / 325 / 344 / 355 | 240 / 252 / 274 / 299 / 326 / 356 / 373 |
)";
// The 24 bands from 1,0 – 1,9 to 65,0 and over. Its rows line up with faixa, which the limits test
// uses for the P95 column.
const char* const kCircunferenciaMuscular = R"(
        | 1,0 – 1,9 | 110 / 113 / 119 / 127 / 135 / 144 / 147 | 105 / 111 / 117 / 124 / 132 / 139 / 143 |
        | 2,0 – 2,9 | 111 / 114 / 122 / 130 / 140 / 146 / 150 | 111 / 114 / 119 / 126 / 133 / 142 / 147 |
        | 3,0 – 3,9 | 117 / 123 / 131 / 137 / 143 / 148 / 153 | 113 / 119 / 124 / 132 / 140 / 146 / 152 |
        | 4,0 – 4,9 | 123 / 126 / 133 / 141 / 148 / 156 / 159 | 115 / 121 / 128 / 136 / 144 / 152 / 157 |
        | 5,0 – 5,9 | 128 / 133 / 140 / 147 / 154 / 162 / 169 | 125 / 128 / 134 / 142 / 151 / 159 / 165 |
        | 6,0 – 6,9 | 131 / 135 / 142 / 151 / 161 / 170 / 177 | 130 / 133 / 138 / 145 / 154 / 166 / 171 |
        | 7,0 – 7,9 | 137 / 139 / 151 / 160 / 168 / 177 / 190 | 129 / 135 / 142 / 151 / 160 / 171 / 176 |
        | 8,0 – 8,9 | 140 / 145 / 154 / 162 / 170 / 182 / 187 | 138 / 140 / 151 / 160 / 171 / 183 / 194 |
        | 9,0 – 9,9 | 151 / 154 / 161 / 170 / 183 / 196 / 202 | 147 / 150 / 158 / 167 / 180 / 194 / 198 |
        | 10,0 – 10,9 | 156 / 160 / 166 / 180 / 191 / 209 / 221 | 148 / 150 / 159 / 170 / 180 / 190 / 197 |
        | 11,0 – 11,9 | 159 / 165 / 173 / 183 / 195 / 205 / 230 | 150 / 158 / 171 / 181 / 196 / 217 / 223 |
        | 12,0 – 12,9 | 167 / 171 / 182 / 195 / 210 / 223 / 241 | 162 / 166 / 180 / 191 / 201 / 214 / 220 |
        | 13,0 – 13,9 | 172 / 179 / 196 / 211 / 226 / 238 / 245 | 169 / 175 / 183 / 198 / 211 / 226 / 240 |
        | 14,0 – 14,9 | 189 / 199 / 212 / 223 / 240 / 260 / 264 | 174 / 179 / 190 / 201 / 216 / 232 / 247 |
        | 15,0 – 15,9 | 199 / 204 / 218 / 237 / 254 / 266 / 272 | 175 / 178 / 189 / 202 / 215 / 228 / 244 |
        | 16,0 – 16,9 | 213 / 225 / 234 / 249 / 269 / 287 / 296 | 170 / 180 / 190 / 202 / 216 / 234 / 249 |
        | 17,0 – 17,9 | 224 / 231 / 245 / 258 / 273 / 294 / 312 | 175 / 183 / 194 / 205 / 221 / 239 / 257 |
        | 18,0 – 18,9 | 226 / 237 / 252 / 264 / 283 / 298 / 324 | 174 / 179 / 191 / 202 / 215 / 237 / 245 |
        | 19,0 – 24,9 | 238 / 245 / 257 / 273 / 289 / 309 / 321 | 179 / 185 / 195 / 207 / 221 / 236 / 249 |
        | 25,0 – 34,9 | 243 / 250 / 264 / 279 / 298 / 314 / 326 | 183 / 188 / 199 / 212 / 228 / 246 / 264 |
        | 35,0 – 44,9 | 247 / 255 / 269 / 286 / 302 / 318 / 327 | 186 / 192 / 205 / 218 / 236 / 257 / 272 |
        | 45,0 – 54,9 | 239 / 249 / 265 / 281 / 300 / 315 / 326 | 187 / 193 / 206 / 220 / 238 / 260 / 274 |
        | 55,0 – 64,9 | 236 / 245 / 260 / 278 / 295 / 310 / 320 | 187 / 196 / 209 / 225 / 244 / 266 / 280 |
        | 65,0 and over | 223 / 235 / 251 / 268 / 284 / 298 / 306 | 185 / 195 / 208 / 225 / 244 / 264 / 279 |
)";
// The same 24 bands. Each sex's group splits at " / " into the seven percentile columns that
// follow the band.
const char* const kAreaMuscular = R"(
        | 1,0 – 1,9 | 956 / 1014 / 1133 / 1278 / 1447 / 1644 / 1720 | 885 / 973 / 1084 / 1221 / 1378 / 1535 / 1621 |
        | 2,0 – 2,9 | 973 / 1040 / 1190 / 1345 / 1557 / 1690 / 1787 | 973 / 1029 / 1119 / 1269 / 1405 / 1595 / 1727 |
        | 3,0 – 3,9 | 1095 / 1201 / 1357 / 1484 / 1618 / 1750 / 1853 | 1014 / 1133 / 1227 / 1396 / 1563 / 1690 / 1846 |
        | 4,0 – 4,9 | 1207 / 1264 / 1408 / 1579 / 1747 / 1926 / 2008 | 1058 / 1171 / 1313 / 1475 / 1644 / 1832 / 1958 |
        | 5,0 – 5,9 | 1298 / 1411 / 1550 / 1720 / 1884 / 2089 / 2285 | 1238 / 1301 / 1423 / 1598 / 1825 / 2012 / 2159 |
        | 6,0 – 6,9 | 1360 / 1447 / 1605 / 1815 / 2056 / 2297 / 2493 | 1354 / 1414 / 1513 / 1683 / 1877 / 2182 / 2323 |
        | 7,0 – 7,9 | 1497 / 1548 / 1808 / 2027 / 2246 / 2494 / 2886 | 1330 / 1441 / 1602 / 1815 / 2045 / 2332 / 2469 |
        | 8,0 – 8,9 | 1550 / 1664 / 1895 / 2089 / 2296 / 2628 / 2788 | 1513 / 1566 / 1808 / 2034 / 2327 / 2657 / 2996 |
        | 9,0 – 9,9 | 1811 / 1884 / 2067 / 2288 / 2657 / 3053 / 3257 | 1723 / 1788 / 1976 / 2227 / 2571 / 2987 / 3112 |
        | 10,0 – 10,9 | 1930 / 2027 / 2182 / 2575 / 2903 / 3486 / 3882 | 1740 / 1784 / 2019 / 2296 / 2583 / 2873 / 3093 |
        | 11,0 – 11,9 | 2016 / 2156 / 2382 / 2670 / 3022 / 3359 / 4226 | 1784 / 1987 / 2316 / 2612 / 3071 / 3739 / 3953 |
        | 12,0 – 12,9 | 2216 / 2339 / 2649 / 3022 / 3496 / 3968 / 4640 | 2092 / 2182 / 2579 / 2904 / 3225 / 3655 / 3847 |
        | 13,0 – 13,9 | 2363 / 2546 / 3044 / 3553 / 4081 / 4502 / 4794 | 2269 / 2426 / 2657 / 3130 / 3529 / 4081 / 4568 |
        | 14,0 – 14,9 | 2830 / 3147 / 3586 / 3963 / 4575 / 5368 / 5530 | 2418 / 2562 / 2874 / 3220 / 3704 / 4294 / 4850 |
        | 15,0 – 15,9 | 3138 / 3317 / 3788 / 4481 / 5134 / 5631 / 5900 | 2426 / 2518 / 2847 / 3248 / 3689 / 4123 / 4756 |
        | 16,0 – 16,9 | 3625 / 4044 / 4352 / 4951 / 5753 / 6576 / 6980 | 2308 / 2567 / 2865 / 3248 / 3718 / 4353 / 4946 |
        | 17,0 – 17,9 | 3998 / 4252 / 4777 / 5286 / 5950 / 6886 / 7726 | 2442 / 2674 / 2996 / 3336 / 3883 / 4552 / 5251 |
        | 18,0 – 18,9 | 4070 / 4481 / 5066 / 5552 / 6374 / 7067 / 8355 | 2398 / (see Left to the implementer) / 2917 / 3243 / 3694 / 4461 / 4767 |
        | 19,0 – 24,9 | 4508 / 4777 / 5274 / 5913 / 6660 / 7606 / 8200 | 2538 / 2728 / 3026 / 3406 / 3877 / 4439 / 4940 |
        | 25,0 – 34,9 | 4694 / 4963 / 5541 / 6214 / 7067 / 7847 / 8436 | 2661 / 2826 / 3148 / 3573 / 4138 / 4806 / 5541 |
        | 35,0 – 44,9 | 4844 / 5181 / 5740 / 6490 / 7265 / 8034 / 8488 | 2750 / 2948 / 3359 / 3783 / 4428 / 5240 / 5877 |
        | 45,0 – 54,9 | 4546 / 4946 / 5589 / 6297 / 7142 / 7918 / 8458 | 2784 / 2956 / 3378 / 3858 / 4520 / 5375 / 5964 |
        | 55,0 – 64,9 | 4422 / 4783 / 5381 / 6144 / 6919 / 7670 / 8149 | 2784 / 3063 / 3477 / 4045 / 4750 / 5632 / 6247 |
        | 65,0 and over | 3973 / 4411 / 5031 / 5716 / 6432 / 7074 / 7453 | 2737 / 3018 / 3444 / 4019 / 4739 / 5566 / 6214 |
)";
// Child waist circumference: age | male: n / 50 / 90 | female: n / 50 / 90.
const char* const kCircunferenciaAbdominal = R"(
        | 5 | 28 / 52 / 59 | 34 / 51 / 57 |
        | 6 | 44 / 54 / 61 | 60 / 53 / 60 |
        | 7 | 54 / 55 / 61 | 55 / 54 / 64 |
        | 8 | 95 / 59 / 75 | 75 / 58 / 73 |
        | 9 | 53 / 62 / 77 | 84 / 60 / 73 |
        | 10 | 72 / 64 / 88 | 67 / 63 / 75 |
        | 11 | 97 / 68 / 90 | 95 / 66 / 83 |
        | 12 | 102 / 70 / 89 | 89 / 67 / 83 |
        | 13 | 82 / 77 / 95 | 78 / 69 / 94 |
        | 14 | 88 / 73 / 99 | 54 / 69 / 96 |
        | 15 | 58 / 73 / 99 | 58 / 69 / 88 |
        | 16 | 41 / 77 / 97 | 58 / 68 / 93 |
        | 17 | 22 / 79 / 90 | 42 / 66 / 86 |
)";
// Child blood pressure: age | height percentile | male P90 | male P95 |
// female height percentile | female P90 | female P95.
const char* const kPressao = R"t(
        | 1 | "50 th  (76)" | " 98 / 53" | "102 / 57" | "50 th  (74)" | "100 / 54" | "104 / 58" |
        | 1 | "75 th  (78)" | "100 / 54" | "104 / 58" | "75 th  (77)" | "102 / 55" | "105 / 59" |
        | 3 | "50 th  (97)" | "105 / 61" | "109 / 65" | "50 th  (96)" | "103 / 62" | "107 / 66" |
        | 3 | "75 th  (99)" | "107 / 62" | "111 / 66" | "75 th  (98)" | "104 / 63" | "108 / 67" |
        | 6 | "50 th (116)" | "110 / 70" | "114 / 74" | "50 th (115)" | "107 / 69" | "111 / 73" |
        | 6 | "75 th (119)" | "111 / 70" | "115 / 75" | "75 th (118)" | "109 / 69" | "112 / 73" |
        | 9 | "50 th (132)" | "113 / 74" | "117 / 79" | "50 th (132)" | "113 / 73" | "117 / 77" |
        | 9 | "75 th (136)" | "115 / 75" | "119 / 80" | "75 th (137)" | "114 / 74" | "118 / 78" |
        | 12 | "50 th (150)" | "119 / 77" | "123 / 81" | "50 th (152)" | "119 / 76" | "123 / 80" |
        | 12 | "75 th (155)" | "121 / 78" | "125 / 82" | "75 th (155)" | "120 / 77" | "124 / 81" |
        | 15 | "50 th (168)" | "127 / 79" | "131 / 83" | "50 th (161)" | "124 / 79" | "128 / 83" |
        | 15 | "75 th (174)" | "129 / 80" | "133 / 84" | "75 th (166)" | "125 / 80" | "129 / 84" |
        | 17 | "50 th (176)" | "133 / 83" | "136 / 87" | "50 th (163)" | "125 / 80" | "129 / 84" |
        | 17 | "75 th (180)" | "134 / 84" | "138 / 88" | "75 th (167)" | "126 / 81" | "130 / 85" |
)t";
// BMI cut-offs: class | range.
const char* const kCorteIMC = R"(
        | " BAIXO PESO" | "< 18,50" |
        | "     Severamente magro" | "< 16,00" |
        | "     Moderadamente magro" | "16,00 - 16,99" |
        | "     Levemente magro" | "17,00 - 18,49" |
        | " NORMAL" | "18,50 - 24,99" |
        | " SOBREPESO" | ">= 25,00" |
        | "     PRÉ-OBESO" | "25,00 - 29,99" |
        | "     OBESO" | ">= 30,00" |
        | "          Obeso Classe I" | "30,00 - 34,99" |
        | "          Obeso Classe II" | "35,00 - 39,99" |
        | "          Obeso Classe III" | ">= 40,00" |
)";
// Fat level: class | male | female.
const char* const kNivelGordura = R"(
        | " LIMITE NORMAL" | "15% - 20%" | "25% - 30%" |
        | " MODERADAMENTE OBESO" | "20% - 25%" | "30% - 35%" |
        | " EXCESSIVAMENTE OBESO" | "25% - 30%" | "35% - 40%" |
        | " GORDURA IDEAL" | "10% - 14%" | "14% - 18%" |
        | " GORDURA ESSENCIAL" | "3%" | "12%" |
)";
// Muscle mass: age | male | female.
const char* const kMassaMuscular = R"(
        | "18,0  -  29,9" | "33,7 ± 5,8" | "21,8 ± 4,6" |
        | "30,0  -  39,9" | "34,0 ± 4,7" | "21,6 ± 3,7" |
        | "40,0  -  49,9" | "33,5 ± 5,5" | "21,4 ± 3,4" |
        | "50,0  -  59,9" | "31,4 ± 4,8" | "20,9 ± 3,4" |
        | "60,0  -  69,9" | "30,2 ± 3,1" | "18,4 ± 2,2" |
        | "ACIMA DE 70,0 " | "27,8 ± 3,4" | "18,0 ± 2,5" |
        | "TOTAL" | "33,0 ± 5,3" | "21,0 ± 3,8" |
)";

// A cell as the table writes it: "a – b" is shown "a  -  b", the last band
// "ACIMA DE 65,0 ", quoted texts without their quotes.
QString comoNaJanela(QString texto)
{
    // Quoted cells keep their inner spaces: "\" BAIXO PESO\"" becomes " BAIXO PESO". The size
    // check keeps a lone quote from counting as both the opening and the closing quote.
    if (texto.size() >= 2 && texto.startsWith('"') && texto.endsWith('"'))
        return texto.mid(1, texto.size() - 2);
    // For "65,0 and over", section takes "65,0", giving "ACIMA DE 65,0 " with the trailing space
    // the windows show.
    if (texto.endsWith(" and over"))
        return "ACIMA DE " + texto.section(' ', 0, 0) + " ";
    // The en dash of a band becomes a hyphen with two spaces on each side: "1,0 – 1,9" shows as
    // "1,0  -  1,9". replace works on the by-value copy.
    return texto.replace(QString::fromUtf8(" – "), "  -  ");
}

// The rows of a window's table as its cells show them.
template <class W>
QList<QStringList> celulas(int colunas)
{
    // Builds the window directly, not through its global, and destroys it when the function
    // returns.
    W w;
    QList<QStringList> linhas;
    // The window itself decides the row count: rows are read while Celula(r, 0) returns a label. A
    // count that differs from the expected rows then fails in comparaTabela.
    for (int r = 0; w.Celula(r, 0); ++r) {
        QStringList l;
        for (int c = 0; c < colunas; ++c)
            l << (w.Celula(r, c) ? w.Celula(r, c)->text() : QStringLiteral("<none>"));
        linhas << l;
    }
    return linhas;
}

// The expected rows of one sex: the first column, then the cells of the
// column `grupo` (1 male, 2 female), split at " / " when `separa`.
QList<QStringList> esperado(const char* tabela, int grupo, bool separa)
{
    // linhasTabela splits the raw table into rows of cells. l[0] is the band or class, and
    // l[grupo] is the group for one sex.
    QList<QStringList> out;
    for (const QStringList& l : testsupport::linhasTabela(tabela)) {
        QStringList linha{comoNaJanela(l[0])};
        // With separa, a group such as "6 / 7 / 8 / 10 / 12 / 14 / 16" becomes seven cells.
        // Without it, the whole group is one cell, as in the class tables. For example, kTriceps
        // row 1 for males gives {"1,0  -  1,9", "6", "7", "8", "10", "12", "14", "16"}.
        for (const QString& v : separa ? l[grupo].split(" / ") : QStringList{l[grupo]})
            linha << comoNaJanela(v);
        out << linha;
    }
    return out;
}

// janela holds what the window shows, and parte the expected rows. Only columns present in parte
// are compared, so extra window columns are not checked.
void comparaTabela(const char* nome, const QList<QStringList>& janela, const QList<QStringList>& parte)
{
    // A fatal failure returns from comparaTabela only, so the calling test still compares the
    // remaining tables.
    ASSERT_EQ(janela.size(), parte.size()) << nome;
    for (int r = 0; r < parte.size(); ++r)
        for (int c = 0; c < parte[r].size(); ++c) {
            if (parte[r][c] == "(see Left to the implementer)")
                continue;
            // value(c) yields an empty string when the window row is shorter, so a missing column
            // fails the comparison instead of indexing out of range. Rows are reported counting
            // from 1, with their first cell.
            EXPECT_EQ(janela[r].value(c), parte[r][c]) << nome << ", row " << r + 1 << " (" << parte[r][0].toStdString()
                                                     << "), column " << c;
        }
}

} // namespace

// Percentile windows read 8 columns (age and seven percentiles). The child waist windows read 4
// (age, n, 50, 90), whose cells need no conversion.
TEST(TabelasReferencia, EveryCellOfThePercentileTablesBothSexes)
{
    comparaTabela("frmPCTMasculino", celulas<TfrmPCTMasculino>(8), esperado(kTriceps, 1, true));
    comparaTabela("frmPCTFeminino", celulas<TfrmPCTFeminino>(8), esperado(kTriceps, 2, true));
    comparaTabela("frmPBMasculino", celulas<TfrmPBMasculino>(8), esperado(kPerimetroBraquial, 1, true));
    comparaTabela("frmPBFeminino", celulas<TfrmPBFeminino>(8), esperado(kPerimetroBraquial, 2, true));
    comparaTabela("frmCMBMasculino", celulas<TfrmCMBMasculino>(8), esperado(kCircunferenciaMuscular, 1, true));
    comparaTabela("frmCMBFeminino", celulas<TfrmCMBFeminino>(8), esperado(kCircunferenciaMuscular, 2, true));
    comparaTabela("frmAMBMasculino", celulas<TfrmAMBMasculino>(8), esperado(kAreaMuscular, 1, true));
    comparaTabela("frmAMBFeminino", celulas<TfrmAMBFeminino>(8), esperado(kAreaMuscular, 2, true));
    comparaTabela("frmCAMasculino", celulas<TfrmCAMasculino>(4), esperado(kCircunferenciaAbdominal, 1, true));
    comparaTabela("frmCAFeminino", celulas<TfrmCAFeminino>(4), esperado(kCircunferenciaAbdominal, 2, true));
}

TEST(TabelasReferencia, EveryCellOfTheClassAndBloodPressureTables)
{
    // The BMI table has a single value group, so group 1 feeds its only window.
    comparaTabela("frmCorteIMC", celulas<TfrmCorteIMC>(2), esperado(kCorteIMC, 1, false));
    comparaTabela("frmNivelObsidadeMasculina", celulas<TfrmNivelObsidadeMasculina>(2), esperado(kNivelGordura, 1, false));
    comparaTabela("frmNivelObsidadeFeminina", celulas<TfrmNivelObsidadeFeminina>(2), esperado(kNivelGordura, 2, false));
    comparaTabela("frmMassaMuscularMasculino", celulas<TfrmMassaMuscularMasculino>(2), esperado(kMassaMuscular, 1, false));
    comparaTabela("frmMassaMuscularFeminino", celulas<TfrmMassaMuscularFeminino>(2), esperado(kMassaMuscular, 2, false));
    // Blood pressure: the age spans its two rows (the second row's age cell
    // is the first's).
    for (int sexo : {0, 1}) {
        // Each kPressao row holds the age, then three cells per sex starting at 1 + 3 × sexo, so
        // the female cells start at l[4]. The age is taken as it stands.
        QList<QStringList> parte;
        for (const QStringList& l : testsupport::linhasTabela(kPressao))
            parte << QStringList{l[0], comoNaJanela(l[1 + 3 * sexo]), comoNaJanela(l[2 + 3 * sexo]),
                                 comoNaJanela(l[3 + 3 * sexo])};
        // celulas reads the spanned age label for both rows of a pair, since Celula returns the
        // upper row's label for the lower row.
        QList<QStringList> janela = sexo == 0 ? celulas<TfrmPressaoMasculino>(4) : celulas<TfrmPressaoFeminino>(4);
        // Copies each even row's age into the following odd row. The comparison then matches
        // kPressao, which lists every age twice, for example "1" in rows 0 and 1.
        for (int r = 1; r < janela.size(); r += 2)
            janela[r][0] = janela[r - 1][0];
        comparaTabela(sexo == 0 ? "frmPressaoMasculino" : "frmPressaoFeminino", janela, parte);
    }
}
