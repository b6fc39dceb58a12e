// Menus on a real database: the delivered exchange-list foods and standard
// lists, the menu window's flags and reports, the saved lists, the ready-dish
// register, the exchange-list document and the model foods.

#include <gtest/gtest.h>

#include "ConsultasTestSupport.h"
#include "app/comum/untImprimir.h"
#include "app/comum/untManutencaoCadastros.h"
#include "app/untMenu.h"
#include "consultation/untConsultas.h"
#include "consultation/untEscolhaModulo.h"
#include "consultation/plano/untListas.h"
#include "consultation/plano/untManutencaoListas.h"
#include "consultation/plano/untModelo.h"
#include "consultation/plano/untMontaCardapio.h"
#include "consultation/plano/untPratosProntos.h"
#include "platform/os/System.h"
#include "platform/report/Document.h"
#include "platform/ui/Fields.h"
#include "platform/ui/GroupedGrid.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QFile>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <map>

using apptest::Paciente;
using consultatest::contaComprometido;

namespace {

// Description shared by the adult rice (key 1) and its pediatric twin (key 65) in
// REFERENCIAS_ITENS; the tests find the rice by this text in the menu grid and in the printed
// reports.
const QString kArroz = QStringLiteral("ARROZ, TIPO 1, COZIDO");

// Each test starts from the control panel that AbrePainel opens with consultatest::AdultoECrianca.
// Patient 1 is taken through the adult module and patient 2 through the pediatric one. The helpers
// below drive the consultation window, then the menu window inside it, then whatever dialog the
// menu window opens, each answered by a handler instead of a user.
class CardapioTest : public consultatest::PainelConsultas {
protected:
    void SetUp() override { AbrePainel(consultatest::AdultoECrianca(), 70); }

    // A first consultation of the patient, started with the default plan
    // and confirmed; the window stays open on it.
    TfrmConsultas* consulta(int paciente, bool pediatrico)
    {
        // Opens the consultation window of the patient; the clicks below start the consultation in
        // it.
        TfrmConsultas* c = consultatest::abreConsultas(paciente);
        {
            // The responder lives only for the two clicks below. Its modulo handler picks the
            // module in the choice dialog that btnNovo raises. It is gone before the helper
            // returns, so later dialogs reach the caller's own handlers.
            consultatest::Respondedor resp;
            resp.r.modulo = [pediatrico](TfrmEscolhaModulo& d) { (pediatrico ? d.btnPediatrico : d.btnAdulto)->click(); };
            // After these clicks the consultation has its key in CodigoConsulta, and an adult one
            // has 64 committed menu rows (checked in FlagsAreStoredAndPrinted).
            c->btnNovo->click();
            c->btnConfirmar->click(); // "Finalizar Consulta" follows: "Retornar"
        }
        return c;
    }

    // "Montagem do Cardápio" of the consultation shown: `f` works in the menu
    // window (which is closed with "Fechar" afterwards unless f closed it);
    // `outra` answers the windows it opens.
    void noCardapio(TfrmConsultas* c, const std::function<void(TfrmMontaCardapio&)>& f,
                    const std::function<void(QDialog&)>& outra = {})
    {
        // Every dialog shown while the button runs reaches resp.r.outra. The menu window is told
        // apart by qobject_cast and handed to f. Any dialog f opens from it (print, list windows)
        // comes back into this same handler, nested, and goes to `outra`.
        consultatest::Respondedor resp;
        // Set only when the menu window actually appeared; a button that opened nothing, or some
        // other window, leaves it false and fails the check at the end.
        bool visto = false;
        resp.r.outra = [&](QDialog& d) {
            if (auto* m = qobject_cast<TfrmMontaCardapio*>(&d)) {
                visto = true;
                f(*m);
                // f may have closed the window itself; otherwise Fechar closes it. Fechar is what
                // commits the flags, and the tests read the committed rows after this helper
                // returns.
                if (m->isVisible())
                    m->btnFechar->click();
            } else if (outra) {
                // Without an `outra` handler, other dialogs are left unanswered here.
                outra(d);
            }
        };
        c->btnMontaCardapio->click();
        // Runs the deletions that the closed windows posted, before the caller reads the database
        // or opens the next window.
        ui::processDeferredDeletes();
        EXPECT_TRUE(visto) << "the menu window was not shown";
    }

    // The query row of a food in the menu grid (-1 when it is not there).
    static int linhaDe(TfrmMontaCardapio& m, const QString& alimento)
    {
        // A linear scan of datCardapio comparing ITE_DES__, where the first match wins. The result
        // is a query row, not a grid row, because the grid nests foods under group rows; callers
        // map it with indexOfQueryRow.
        for (int r = 0; r < m.datCardapio.recordCount(); ++r)
            if (m.datCardapio.fieldAt(r, m.datCardapio.fieldIndex("ITE_DES__")).asString() == alimento)
                return r;
        return -1;
    }
    // Ticks a check column ("Destacar" 1, "Excluir" 2) of a food as the user does.
    static void marca(TfrmMontaCardapio& m, const QString& alimento, int coluna)
    {
        const int r = linhaDe(m, alimento);
        // An ASSERT in a void helper returns from the helper only; the caller goes on with the
        // failure already recorded.
        ASSERT_GE(r, 0) << alimento.toStdString();
        const QModelIndex i = m.dtsCardapio.indexOfQueryRow(r, coluna);
        // Makes sure the column really offers a check box before ticking it through the model's
        // CheckStateRole; the mouse path is tested separately below.
        ASSERT_TRUE(m.dtsCardapio.flags(i) & Qt::ItemIsUserCheckable);
        m.dtsCardapio.setData(i, Qt::Checked, Qt::CheckStateRole);
    }

    // The pages of the report the menu window hands to the output dialog.
    std::vector<report::Page> imprime(TfrmConsultas* c, bool duasPaginas, QString* nome = nullptr)
    {
        // Filled by the `outra` handler. The print button opens a TfrmImprimir, whose report is
        // prepared and its pages kept; the report's name also goes to `nome` when asked for.
        std::vector<report::Page> paginas;
        noCardapio(
            c, [&](TfrmMontaCardapio& m) { (duasPaginas ? m.btnImprimir2 : m.btnImprimir1)->click(); },
            [&](QDialog& d) {
                auto* imprimir = qobject_cast<TfrmImprimir*>(&d);
                // Any other dialog fails here, and the ASSERT returns from the handler only.
                ASSERT_NE(imprimir, nullptr) << d.objectName().toStdString();
                if (nome)
                    *nome = imprimir->frxRelatorio->name();
                paginas = imprimir->frxRelatorio->prepare().pages;
            });
        return paginas;
    }

    // The group titles of a page from top to bottom, per column (left, right).
    static std::pair<QStringList, QStringList> colunasDeGrupos(const report::Page& p)
    {
        // Only the Text items named tituloGrupo…, ordered by their top edge so that each column
        // lists its groups as they run down the page.
        std::vector<const report::Item*> titulos;
        for (const report::Item& i : p.items)
            if (i.type == report::Item::Type::Text && i.name.startsWith("tituloGrupo"))
                titulos.push_back(&i);
        std::sort(titulos.begin(), titulos.end(), [](auto* a, auto* b) { return a->rect.top() < b->rect.top(); });
        QStringList esquerda, direita;
        // An item whose left edge lies left of half the page width belongs to the left column.
        // mid(6, 2) takes the two digits after "GRUPO ", so "GRUPO 01 - ARROZ, ..." gives "01".
        for (const report::Item* t : titulos)
            (t->rect.left() < p.size.width() / 2 ? esquerda : direita) << t->text.mid(6, 2);
        return {esquerda, direita};
    }

};

} // namespace

// ---------------------------------------------------------------------------
// Delivered rows
// ---------------------------------------------------------------------------

TEST_F(CardapioTest, DeliveredFoodsGiveTheirGroupsEnergy)
{
    // Each delivered food with its group's energy (REF_CAL__) and, through the subquery, the kcal
    // per 100 g of the first INQUERITO_ALIMENTOS food with the same name. The rows are ordered by
    // key so the loop can check that the keys run 1, 2, 3, ... with no gaps.
    db::Query q(frmMenu->TraBanco, "SELECT I.ITE_COD__, I.ITE_REF__, I.ITE_DES__, I.ITE_PES__, I.ITE_POR__, R.REF_CAL__, "
                                   "(SELECT FIRST 1 A.ALI_KCA__ FROM INQUERITO_ALIMENTOS A WHERE A.ALI_NOM__ = I.ITE_DES__) "
                                   "AS KCAL FROM REFERENCIAS_ITENS I JOIN REFERENCIAS R ON R.REF_COD__ = I.ITE_REF__ "
                                   "ORDER BY I.ITE_COD__");
    q.open();
    // 128 rows, made of sixteen groups of eight foods (checked after the loop).
    ASSERT_EQ(q.recordCount(), 128);
    std::map<int, int> porGrupo;
    int esperado = 1;
    int grupoAnterior = 0;
    for (; !q.eof(); q.next(), ++esperado) {
        SCOPED_TRACE(q["ITE_DES__"].asString().toStdString());
        EXPECT_EQ(q["ITE_COD__"].asInteger(), esperado);
        const int grupo = q["ITE_REF__"].asInteger();
        // Group codes never fall as the keys rise, so each group's foods take one contiguous range
        // of keys.
        EXPECT_GE(grupo, grupoAnterior) << "keys in group order";
        grupoAnterior = grupo;
        ++porGrupo[grupo];
        // KCAL is per 100 g, so dividing by 100 gives kcal per gram; a food with no matching name
        // or no energy stops the test at the next line.
        const double kcalGrama = q["KCAL"].asDouble() / 100;
        ASSERT_GT(kcalGrama, 0) << "a TACO food";
        // The grams, rounded to 0,1 g, give the group's energy.
        EXPECT_NEAR(q["ITE_PES__"].asDouble() * kcalGrama, q["REF_CAL__"].asDouble(), 0.05 * kcalGrama + 1e-9);
        // Every food has a household measure.
        EXPECT_FALSE(q["ITE_POR__"].asString().isEmpty());
    }
    // Adult groups 1 to 8 and pediatric groups 11 to 18; groups 9 and 10 have no foods.
    for (int g : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18})
        EXPECT_EQ(porGrupo[g], 8) << g;
    // The same eight foods in an adult group and its pediatric twin.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM REFERENCIAS_ITENS A JOIN REFERENCIAS_ITENS P "
                                "ON P.ITE_COD__ = A.ITE_COD__ + 64 AND P.ITE_REF__ = A.ITE_REF__ + 10 "
                                "AND P.ITE_DES__ = A.ITE_DES__"),
              64);
    // The worked example.
    const struct {
        int codigo;
        double gramas;
        const char* medida;
    } exemplos[] = {{1, 117.2, "2,5 COLHERES DE ARROZ (DE SERVIR)"}, {65, 58.6, "2,5 COLHERES DE SOPA"}};
    // Key 65 is key 1's pediatric twin (1 + 64, group 1 + 10 = 11). It has the same name, half the
    // grams (58,6 = 117,2 / 2) and a smaller measure.
    for (const auto& e : exemplos) {
        SCOPED_TRACE(e.codigo);
        EXPECT_EQ(consultatest::comprometido("SELECT ITE_DES__ FROM REFERENCIAS_ITENS WHERE ITE_COD__ = :C", {{"C", e.codigo}})
                      .toString(),
                  kArroz);
        EXPECT_DOUBLE_EQ(consultatest::comprometido("SELECT ITE_PES__ FROM REFERENCIAS_ITENS WHERE ITE_COD__ = :C",
                                                    {{"C", e.codigo}})
                             .toDouble(),
                         e.gramas);
        EXPECT_EQ(consultatest::comprometido("SELECT ITE_POR__ FROM REFERENCIAS_ITENS WHERE ITE_COD__ = :C", {{"C", e.codigo}})
                      .toString(),
                  QString::fromUtf8(e.medida));
    }
    // The standard lists hold every food of their module, nothing flagged.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM LISTAS_ITENS L JOIN REFERENCIAS_ITENS I ON I.ITE_COD__ = L.ITE_ITE__ "
                                "WHERE L.ITE_LIS__ = 0 AND L.ITE_MOD__ = 'A' AND I.ITE_REF__ < 10 "
                                "AND L.ITE_EXC__ = 0 AND L.ITE_DES__ = 0"),
              64);
    // The adult standard list has key 0, module 'A' and foods of groups below 10. The pediatric
    // one has key -1, module 'P' and groups above 10. Each has 64 rows, so there are 128 list
    // items in all.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM LISTAS_ITENS L JOIN REFERENCIAS_ITENS I ON I.ITE_COD__ = L.ITE_ITE__ "
                                "WHERE L.ITE_LIS__ = -1 AND L.ITE_MOD__ = 'P' AND I.ITE_REF__ > 10 "
                                "AND L.ITE_EXC__ = 0 AND L.ITE_DES__ = 0"),
              64);
    // These are the names the save dialog refuses for user lists (see
    // SavingAListRefusesUsedNames).
    EXPECT_EQ(consultatest::comprometido("SELECT LIS_DES__ FROM LISTAS WHERE LIS_COD__ = 0").toString(),
              QString::fromUtf8("LISTA PADRÃO ADULTO"));
    EXPECT_EQ(consultatest::comprometido("SELECT LIS_DES__ FROM LISTAS WHERE LIS_COD__ = -1").toString(),
              QString::fromUtf8("LISTA PADRÃO PEDIÁTRICO"));
    // The generator's current value is 0, so the first user list saved draws key 1, which
    // NewListAndOverwrittenListHoldTheMenu reads back.
    EXPECT_EQ(contaComprometido("SELECT GEN_ID(GEN_LISTAS_ID, 0) FROM RDB$DATABASE"), 0) << "user lists start at 1";
}

// ---------------------------------------------------------------------------
// The menu window: flags and reports
// ---------------------------------------------------------------------------

TEST_F(CardapioTest, FlagsAreStoredAndPrinted)
{
    // Patient 1 goes through the adult module. The consultation key is read while the window is
    // open and is bound in every query below.
    TfrmConsultas* c = consulta(1, false);
    const int k = c->CodigoConsulta;
    const QList<QPair<QString, QVariant>> kp = {{"K", k}};
    // Starting the consultation gave it a copy of the 64 adult foods, with module 'A' and both
    // flags cleared.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = :K AND CAR_MOD__ = 'A' "
                                "AND CAR_EXC__ = 0 AND CAR_DES__ = 0",
                                kp),
              64);
    noCardapio(c, [&](TfrmMontaCardapio& m) {
        EXPECT_EQ(m.windowTitle(), QString::fromUtf8("Composição do Cardápio"));
        // The menu window works on the consultation it was opened from.
        EXPECT_EQ(m.Consulta, k);
        EXPECT_EQ(m.datCardapio.recordCount(), 64);
        // Eight groups, titled by their code and name, all open.
        ASSERT_EQ(m.dtsCardapio.groupCount(), 8);
        EXPECT_EQ(m.dtsCardapio.groupLabel(0).toStdString(), "01 - ARROZ, PÃO, MASSA, BATATA, MANDIOCA");
        EXPECT_EQ(m.dtsCardapio.groupLabel(7).toStdString(), "08 - AÇÚCARES E DOCES");
        for (int g = 0; g < 8; ++g)
            EXPECT_TRUE(m.grdGrade->isExpanded(m.dtsCardapio.indexOfGroup(g))) << g;
        // Group rows show white text on black.
        EXPECT_EQ(m.dtsCardapio.data(m.dtsCardapio.indexOfGroup(0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::black));
        EXPECT_EQ(m.dtsCardapio.data(m.dtsCardapio.indexOfGroup(0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
        // Column 1 is Destacar (stored in CAR_DES__) and column 2 is Excluir (CAR_EXC__); these
        // are the numbers marca takes.
        EXPECT_EQ(m.dtsCardapio.headerData(1, Qt::Horizontal).toString(), "Destacar");
        EXPECT_EQ(m.dtsCardapio.headerData(2, Qt::Horizontal).toString(), "Excluir");
        // Two foods are left out and the rice is highlighted; closing the window with Fechar
        // stores them.
        marca(m, "MANDIOCA, COZIDA", 2);
        marca(m, "MEL, DE ABELHA", 2);
        marca(m, kArroz, 1);
    });
    // "Fechar" committed them.
    const auto flag = [&](const char* alimento, const char* campo) {
        // The column name is put into the SQL text with arg, while the consultation and the food
        // description are bound as :K and :D. Reads the committed flag of one food of this
        // consultation.
        return consultatest::comprometido(QStringLiteral("SELECT M.%1 FROM CONSULTAS_CARDAPIO M JOIN REFERENCIAS_ITENS I "
                                                         "ON I.ITE_COD__ = M.CAR_ITE__ WHERE M.CAR_CON__ = :K AND I.ITE_DES__ = :D")
                                              .arg(QString::fromLatin1(campo)),
                                          {{"K", k}, {"D", QString::fromUtf8(alimento)}})
            .toInt();
    };
    EXPECT_EQ(flag("MANDIOCA, COZIDA", "CAR_EXC__"), 1);
    EXPECT_EQ(flag("MEL, DE ABELHA", "CAR_EXC__"), 1);
    EXPECT_EQ(flag("ARROZ, TIPO 1, COZIDO", "CAR_DES__"), 1);
    // Highlighting a food does not also exclude it.
    EXPECT_EQ(flag("ARROZ, TIPO 1, COZIDO", "CAR_EXC__"), 0);
    // Three flags in all, so no other row of the consultation changed.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = :K AND CAR_EXC__ + CAR_DES__ > 0", kp),
              3);

    // Reopened, the window shows what was stored; a tick cleared again is stored as 0.
    noCardapio(c, [&](TfrmMontaCardapio& m) {
        // Reopened on the same consultation, the grid loads the stored flags.
        const int r = linhaDe(m, "MEL, DE ABELHA");
        ASSERT_GE(r, 0);
        EXPECT_TRUE(m.dtsCardapio.checked(r, "CAR_EXC__"));
        EXPECT_FALSE(m.dtsCardapio.checked(r, "CAR_DES__"));
        // The tick is cleared and set again before Fechar, so what is stored follows the last
        // state and the check after the window closes finds 1.
        m.dtsCardapio.setData(m.dtsCardapio.indexOfQueryRow(r, 2), Qt::Unchecked, Qt::CheckStateRole);
        m.dtsCardapio.setData(m.dtsCardapio.indexOfQueryRow(r, 2), Qt::Checked, Qt::CheckStateRole);
    });
    EXPECT_EQ(flag("MEL, DE ABELHA", "CAR_EXC__"), 1);

    // The one-page report: the two left out, the highlighted one on silver, the grams as "%2.2n".
    QString nome;
    // btnImprimir1 gives the one-page layout; nome receives the report's name.
    const std::vector<report::Page> paginas = imprime(c, false, &nome);
    EXPECT_EQ(nome, QString::fromUtf8("Cardápio"));
    ASSERT_EQ(paginas.size(), 1u);
    const report::Page& p = paginas[0];
    EXPECT_EQ(p.orientation, QPageLayout::Portrait);
    // Excluded foods are left out of the printed menu altogether.
    EXPECT_EQ(p.findText("MANDIOCA, COZIDA"), nullptr);
    EXPECT_EQ(p.findText("MEL, DE ABELHA"), nullptr);
    int alimentos = 0;
    for (const report::Item& i : p.items) {
        if (i.name != "alimento")
            continue;
        ++alimentos;
        // Only the rice's food cell has a fill. Every food is in 7-point type on this layout,
        // against 9 points on the two-page one.
        EXPECT_EQ(i.style.fill.isValid(), i.text == kArroz) << i.text.toStdString();
        EXPECT_DOUBLE_EQ(i.style.font.size, 7);
    }
    // 62 is the 64 adult foods minus the two excluded.
    EXPECT_EQ(alimentos, 62);
    const report::Item* arroz = p.findText(kArroz);
    ASSERT_NE(arroz, nullptr);
    EXPECT_EQ(arroz->style.fill, QColor(192, 192, 192));
    bool gramas = false, medida = false;
    for (const report::Item& i : p.items) {
        // Cells on the rice's line share its top edge, within 0,01.
        if (std::abs(i.rect.top() - arroz->rect.top()) > 0.01)
            continue;
        // 117,2 g is printed with a comma and two decimals, and the grams and measure cells of the
        // highlighted line are silver as well.
        if (i.name == "gramas" && i.text == "117,20")
            gramas = i.style.fill == QColor(192, 192, 192);
        if (i.name == "medida" && i.text == "2,5 COLHERES DE ARROZ (DE SERVIR)")
            medida = i.style.fill == QColor(192, 192, 192);
    }
    EXPECT_TRUE(gramas) << "117,20 on silver in the row of the rice";
    EXPECT_TRUE(medida);
    EXPECT_NE(p.findText("GRAMAS"), nullptr);
    // The portion energy of the adult menu; the pediatric report shows 75 instead.
    EXPECT_NE(p.findText("1 PORÇÃO = 150 CALORIAS"), nullptr);
    EXPECT_NE(p.findText("GRUPO 01 - ARROZ, PÃO, MASSA, BATATA, MANDIOCA"), nullptr);
}

// The first and the last row of the menu grid (the first food of the first
// group, the last food of the last) and its first and last check columns
// ("Destacar", "Excluir"), each clicked on its box as the user clicks it:
// what is stored for the consultation is that food's flag and no other.
TEST_F(CardapioTest, TheFirstAndLastRowsAndColumnsOfTheMenuAreStoredAsClicked)
{
    TfrmConsultas* c = consulta(1, false);
    const int k = c->CodigoConsulta;
    // Clicks the check box of a cell of the grid.
    const auto clica = [](TfrmMontaCardapio& m, const QModelIndex& i) {
        m.grdGrade->scrollTo(i);
        QStyleOptionViewItem opcao;
        opcao.initFrom(m.grdGrade->viewport());
        opcao.rect = m.grdGrade->visualRect(i);
        opcao.features = QStyleOptionViewItem::HasCheckIndicator;
        opcao.state |= QStyle::State_Enabled;
        const QRect caixa = m.grdGrade->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opcao, m.grdGrade);
        QTest::mouseClick(m.grdGrade->viewport(), Qt::LeftButton, {}, caixa.center());
    };
    // The same committed-flag reader as in FlagsAreStoredAndPrinted, taking the food's name as
    // read from the grid.
    const auto flag = [&](const QString& alimento, const char* campo) {
        return consultatest::comprometido(QStringLiteral("SELECT M.%1 FROM CONSULTAS_CARDAPIO M JOIN REFERENCIAS_ITENS I "
                                                         "ON I.ITE_COD__ = M.CAR_ITE__ WHERE M.CAR_CON__ = :K AND I.ITE_DES__ = :D")
                                              .arg(QString::fromLatin1(campo)),
                                          {{"K", k}, {"D", alimento}})
            .toInt();
    };
    // Set inside the window from the grid's first and last cells, and read after it closes to
    // query the stored flags.
    QString primeiro, ultimo;
    // (first row?, column) per pass: one diagonal, then the other, then the
    // same corners again to clear them.
    const QList<QList<std::pair<bool, int>>> passos = {
        {{true, 1}, {false, 2}},
        {{true, 2}, {false, 1}},
        {{true, 1}, {false, 2}},
    };
    // What each corner holds after each pass: first/Destacar, first/Excluir, last/Destacar, last/Excluir.
    const std::array<int, 4> esperado[] = {{1, 0, 0, 1}, {1, 1, 1, 1}, {0, 1, 1, 0}};
    // Pass 1 ticks first/Destacar and last/Excluir, giving {1,0,0,1}. Pass 2 ticks the other two,
    // giving {1,1,1,1}. Pass 3 clicks pass 1's cells again and clears them, giving {0,1,1,0}. Each
    // pass opens and closes the window, so each row of esperado is what Fechar committed.
    for (int passo = 0; passo < passos.size(); ++passo) {
        SCOPED_TRACE("pass " + std::to_string(passo + 1));
        noCardapio(c, [&](TfrmMontaCardapio& m) {
            ASSERT_EQ(m.dtsCardapio.groupCount(), 8);
            const QModelIndex g0 = m.dtsCardapio.indexOfGroup(0);
            const QModelIndex g7 = m.dtsCardapio.indexOfGroup(7);
            // Group 7 is the eighth and last group, so its last row holds the grid's last food.
            const int ultimaLinha = m.dtsCardapio.rowCount(g7) - 1;
            ASSERT_GE(ultimaLinha, 0);
            // Column 0 holds the food's name, which is used to find its committed row.
            primeiro = m.dtsCardapio.index(0, 0, g0).data().toString();
            ultimo = m.dtsCardapio.index(ultimaLinha, 0, g7).data().toString();
            for (const auto& [primeira, coluna] : passos[passo]) {
                const QModelIndex i = primeira ? m.dtsCardapio.index(0, coluna, g0) : m.dtsCardapio.index(ultimaLinha, coluna, g7);
                // The state before the click, so the check holds whether the click ticks the box
                // or clears it.
                const bool antes = i.data(Qt::CheckStateRole).toInt() == Qt::Checked;
                clica(m, i);
                EXPECT_EQ(i.data(Qt::CheckStateRole).toInt() == Qt::Checked, !antes)
                    << (primeira ? "first" : "last") << " row, column " << coluna << ": the click did not tick it";
            }
        });
        const std::array<int, 4> guardado = {flag(primeiro, "CAR_DES__"), flag(primeiro, "CAR_EXC__"),
                                             flag(ultimo, "CAR_DES__"), flag(ultimo, "CAR_EXC__")};
        EXPECT_EQ(guardado, esperado[passo]) << primeiro.toStdString() << " / " << ultimo.toStdString();
        // The sum of the four expected flags, for example 4 after pass 2. The SUM over the whole
        // consultation must equal it.
        const int marcados = esperado[passo][0] + esperado[passo][1] + esperado[passo][2] + esperado[passo][3];
        EXPECT_EQ(contaComprometido("SELECT SUM(CAR_EXC__ + CAR_DES__) FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = :K", {{"K", k}}),
                  marcados)
            << "no other food changes";
    }
    // The two corner foods are different rows, so the four flags are four distinct cells.
    EXPECT_NE(primeiro, ultimo);
}

TEST_F(CardapioTest, GroupsStandInTheirColumnsAndPages)
{
    TfrmConsultas* c = consulta(1, false);
    // One page, with the groups split between a left and a right column as read by
    // colunasDeGrupos.
    const std::vector<report::Page> uma = imprime(c, false);
    ASSERT_EQ(uma.size(), 1u);
    EXPECT_EQ(colunasDeGrupos(uma[0]), std::make_pair(QStringList{"01", "02", "03", "07"}, QStringList{"04", "05", "06", "08"}));

    // btnImprimir2 spreads the same groups over two landscape pages.
    const std::vector<report::Page> duas = imprime(c, true);
    ASSERT_EQ(duas.size(), 2u);
    for (const report::Page& p : duas) {
        EXPECT_EQ(p.orientation, QPageLayout::Landscape);
        EXPECT_NE(p.findName("cabecalho"), nullptr) << "each page with its header";
    }
    EXPECT_EQ(colunasDeGrupos(duas[0]), std::make_pair(QStringList{"01", "02"}, QStringList{"04", "08"}));
    EXPECT_EQ(colunasDeGrupos(duas[1]), std::make_pair(QStringList{"03", "07"}, QStringList{"05", "06"}));
    const report::Item* alimento = duas[0].findName("alimento");
    ASSERT_NE(alimento, nullptr);
    // Food names are in 9-point type on this layout.
    EXPECT_DOUBLE_EQ(alimento->style.font.size, 9);
}

TEST_F(CardapioTest, PediatricMenuReport)
{
    struct Caso {
        const char* nome;
        int cor;
    };
    // CON_COR_R is rewritten before each pair of prints while the same consultation window stays
    // open, so each report uses the setting in force when it is printed.
    const Caso casos[] = {{"black and white", 0}, {"colour", 1}};
    TfrmConsultas* c = consulta(2, true);
    // Patient 2 goes through the pediatric module.
    EXPECT_EQ(c->Modulo, "P");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        consultatest::executa(banco, {"UPDATE CONFIGURACOES SET CON_COR_R = :COR"}, {{"COR", caso.cor}});
        for (bool duasPaginas : {false, true}) {
            SCOPED_TRACE(duasPaginas ? "two pages" : "one page");
            const std::vector<report::Page> paginas = imprime(c, duasPaginas);
            ASSERT_EQ(paginas.size(), duasPaginas ? 2u : 1u);
            int alimentos = 0;
            for (const report::Page& p : paginas) {
                // The pediatric reports have neither the grams column nor its header.
                EXPECT_EQ(p.findText("GRAMAS"), nullptr);
                EXPECT_EQ(p.findName("gramas"), nullptr);
                for (const report::Item& i : p.items)
                    alimentos += i.name == "alimento";
            }
            // The pediatric foods only: groups 11 to 18 (titled 01 to 08).
            EXPECT_EQ(alimentos, 64);
            const report::Page& p1 = paginas[0];
            // The group energy and the rice measure of the pediatric twins (key 65: 2,5 COLHERES
            // DE SOPA).
            EXPECT_NE(p1.findText("1 PORÇÃO = 75 CALORIAS"), nullptr);
            EXPECT_NE(p1.findText("2,5 COLHERES DE SOPA"), nullptr) << "the rice's pediatric portion";
            const report::Item* g1 = p1.findName("tituloGrupo1");
            const report::Item* g2 = p1.findName("tituloGrupo2");
            ASSERT_TRUE(g1 && g2);
            // Group 01's title stays white with black letters, also in colour mode.
            EXPECT_FALSE(g1->style.fill.isValid() && g1->style.fill != QColor(Qt::white));
            EXPECT_EQ(g1->style.color, QColor(Qt::black));
            // Colour mode fills group 2's title and whitens its text; black and white leaves it
            // unfilled, with black text.
            if (caso.cor) {
                EXPECT_EQ(g2->style.fill, QColor(128, 0, 0)) << "maroon";
                EXPECT_EQ(g2->style.color, QColor(Qt::white));
            } else {
                EXPECT_FALSE(g2->style.fill.isValid());
                EXPECT_EQ(g2->style.color, QColor(Qt::black));
            }
        }
    }
}

TEST_F(CardapioTest, AdultGroupOneIsBlackInColourMode)
{
    // Set before the consultation opens. In colour mode, adult group 1 is black with white text,
    // unlike the pediatric group 1.
    consultatest::executa(banco, {"UPDATE CONFIGURACOES SET CON_COR_R = 1"});
    TfrmConsultas* c = consulta(1, false);
    const std::vector<report::Page> paginas = imprime(c, false);
    ASSERT_EQ(paginas.size(), 1u);
    const report::Item* g1 = paginas[0].findName("tituloGrupo1");
    const report::Item* g3 = paginas[0].findName("tituloGrupo3");
    ASSERT_TRUE(g1 && g3);
    EXPECT_EQ(g1->style.fill, QColor(Qt::black));
    EXPECT_EQ(g1->style.color, QColor(Qt::white));
    // Group 3 has a fill colour of its own.
    EXPECT_EQ(g3->style.fill, QColor(244, 162, 36));
}

// ---------------------------------------------------------------------------
// Saved lists
// ---------------------------------------------------------------------------

TEST_F(CardapioTest, SavingAListRefusesUsedNames)
{
    // Adds two user lists, one per module, and moves the generator past them so that a key drawn
    // for a new list does not collide. With the two standard lists, LISTAS holds 4 rows.
    consultatest::executa(banco, {"INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (5, 'ABC', 'A')",
                                  "INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (6, 'INFANTIL', 'P')",
                                  "SET GENERATOR GEN_LISTAS_ID TO 6"});
    TfrmConsultas* c = consulta(1, false);
    struct Caso {
        const char* nome;
        const char* texto;
        const char* mensagem;
    };
    // Each case types a name that must be refused. A name of blanks only counts as empty, a
    // leading blank is dropped before comparing, names are compared across both modules, and the
    // standard lists' names are taken.
    const Caso casos[] = {
        {"empty", "   ", "Impossível Continuar. Nome da Lista Inválida ou não Informada."},
        {"the name of a list, with a blank before it", " ABC", "Impossível Continuar. Esse Nome de Lista já foi Utilizado."},
        {"the name of a list of the other module", "INFANTIL", "Impossível Continuar. Esse Nome de Lista já foi Utilizado."},
        {"a standard list's name", "LISTA PADRÃO ADULTO", "Impossível Continuar. Esse Nome de Lista já foi Utilizado."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ui::MessageRecorder rec;
        // Names of every dialog the menu window opened; only frmListas is expected.
        QStringList vistas;
        noCardapio(
            c, [](TfrmMontaCardapio& m) { m.JvXPButton1->click(); },
            [&](QDialog& d) {
                vistas << d.objectName();
                auto* l = qobject_cast<TfrmListas*>(&d);
                ASSERT_NE(l, nullptr);
                EXPECT_EQ(l->windowTitle(), "Gerador de Listas Personalizadas");
                // New list is the default option.
                EXPECT_TRUE(l->optNova->isChecked());
                // The module's own lists only.
                EXPECT_EQ(l->qryListas.recordCount(), 1);
                l->txtLista->setText(QString::fromUtf8(caso.texto));
                l->btnConfirmar->click();
                // A refusal keeps the dialog open with the typed name selected. Focus is only
                // required when the dialog is the active window.
                EXPECT_TRUE(l->isVisible()) << "stays open";
                EXPECT_TRUE(l->txtLista->hasFocus() || !l->isActiveWindow());
                EXPECT_EQ(l->txtLista->selectedText(), l->txtLista->text());
                l->btnCancelar->click();
            });
        EXPECT_EQ(vistas, QStringList{"frmListas"});
        // Exactly one message, the one for this case.
        EXPECT_EQ(rec.texts(), QStringList{QString::fromUtf8(caso.mensagem)});
        // Nothing was saved, so there are still four lists.
        EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM LISTAS"), 4);
    }
}

TEST_F(CardapioTest, NewListAndOverwrittenListHoldTheMenu)
{
    TfrmConsultas* c = consulta(1, false);
    const int k = c->CodigoConsulta;
    // A new list from the menu with one food left out: key 1 from the generator.
    noCardapio(
        c,
        [&](TfrmMontaCardapio& m) {
            // One food is left out before saving, to see the flags travel into the list.
            marca(m, "MANDIOCA, COZIDA", 2);
            // JvXPButton1 opens the list saver (TfrmListas).
            m.JvXPButton1->click();
        },
        [&](QDialog& d) {
            auto* l = qobject_cast<TfrmListas*>(&d);
            ASSERT_NE(l, nullptr);
            // The blanks around the name are dropped, so LIS_DES__ reads "MINHA LISTA".
            l->txtLista->setText(" MINHA LISTA ");
            l->btnConfirmar->click();
            EXPECT_FALSE(l->isVisible());
            // Accepted: the dialog closes with result 1.
            EXPECT_EQ(l->result(), 1);
        });
    EXPECT_EQ(consultatest::comprometido("SELECT LIS_DES__ FROM LISTAS WHERE LIS_COD__ = 1").toString(), "MINHA LISTA");
    EXPECT_EQ(consultatest::comprometido("SELECT LIS_MOD__ FROM LISTAS WHERE LIS_COD__ = 1").toString(), "A");
    // All 64 menu rows are copied with their flags, one of them excluded.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM LISTAS_ITENS WHERE ITE_LIS__ = 1"), 64);
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM LISTAS_ITENS WHERE ITE_LIS__ = 1 AND ITE_EXC__ = 1"), 1);

    // The menu changes; the list is overwritten: every item replaced, the name kept.
    consultatest::executa(banco, {"DELETE FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = :K AND CAR_ITE__ > 10",
                                  "UPDATE CONSULTAS_CARDAPIO SET CAR_DES__ = 1 WHERE CAR_CON__ = :K"},
                          {{"K", k}});
    // The menu has just been cut to items 1 to 10, all highlighted. Overwriting must then give a
    // list of exactly those 10, with none of the 64 old items left.
    ui::MessageRecorder rec;
    noCardapio(
        c, [](TfrmMontaCardapio& m) { m.JvXPButton1->click(); },
        [&](QDialog& d) {
            auto* l = qobject_cast<TfrmListas*>(&d);
            ASSERT_NE(l, nullptr);
            // Choosing an existing list disables the name field and enables the grid of lists.
            l->optExistente->click();
            EXPECT_FALSE(l->txtLista->isEnabled());
            EXPECT_TRUE(l->grdListas->isEnabled());
            // Clicking the ticked option leaves it ticked.
            l->optExistente->click();
            EXPECT_TRUE(l->optExistente->isChecked());
            EXPECT_FALSE(l->optNova->isChecked());
            // MINHA LISTA is the only user list of the module.
            ASSERT_EQ(l->qryListas.recordCount(), 1);
            l->grdListas->setCurrentIndex(l->dtsListas.index(0, 0));
            l->btnConfirmar->click();
            EXPECT_FALSE(l->isVisible());
        });
    // Overwriting showed no message.
    EXPECT_TRUE(rec.isEmpty()) << rec.texts().join('|').toStdString();
    // Still the two standard lists plus MINHA LISTA, so no new row was added.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM LISTAS"), 3);
    EXPECT_EQ(consultatest::comprometido("SELECT LIS_DES__ FROM LISTAS WHERE LIS_COD__ = 1").toString(), "MINHA LISTA");
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM LISTAS_ITENS WHERE ITE_LIS__ = 1"), 10);
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM LISTAS_ITENS WHERE ITE_LIS__ = 1 AND ITE_DES__ = 1"), 10);
}

TEST_F(CardapioTest, OverwritingWithoutAListIsRefused)
{
    TfrmConsultas* c = consulta(1, false);
    ui::MessageRecorder rec;
    noCardapio(
        c, [](TfrmMontaCardapio& m) { m.JvXPButton1->click(); },
        [&](QDialog& d) {
            auto* l = qobject_cast<TfrmListas*>(&d);
            ASSERT_NE(l, nullptr);
            // With no user list the grid is empty, so confirming finds no list to overwrite.
            l->optExistente->click();
            EXPECT_EQ(l->qryListas.recordCount(), 0) << "the standard lists are not offered";
            l->btnConfirmar->click();
            // Refused: the dialog stays open until it is cancelled.
            EXPECT_TRUE(l->isVisible());
            l->btnCancelar->click();
        });
    EXPECT_EQ(rec.texts(), QStringList{QString::fromUtf8("Impossível Continuar. Lista Existente não Selecionada.")});
    // Only the two standard lists remain.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM LISTAS"), 2);
}

// Two workstations save the same name at one moment: the other's row is not
// committed yet, so this one's check cannot see it; the database refuses the
// second row, and the name can be saved once the other gave it up.
TEST_F(CardapioTest, ConcurrentDuplicateNameIsRefused)
{
    TfrmConsultas* c = consulta(1, false);
    // A second transaction on the same database plays the other workstation; its row with the name
    // is inserted but not committed.
    db::Transaction outra(frmMenu->BancoDeDados);
    db::Query::execute(outra, "INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (GEN_ID(GEN_LISTAS_ID, 1), 'DA OUTRA', 'A')");
    // The first pass runs while the other transaction still holds the row, the second after it
    // rolled back.
    for (bool outraDesistiu : {false, true}) {
        SCOPED_TRACE(outraDesistiu ? "after the other rolled back" : "while the other is saving");
        if (outraDesistiu)
            outra.rollback();
        ui::MessageRecorder rec;
        // -1 if the dialog never showed, 0 while it stays open, otherwise its result.
        int resultado = -1;
        noCardapio(
            c, [](TfrmMontaCardapio& m) { m.JvXPButton1->click(); },
            [&](QDialog& d) {
                auto* l = qobject_cast<TfrmListas*>(&d);
                ASSERT_NE(l, nullptr);
                l->txtLista->setText("DA OUTRA");
                l->btnConfirmar->click();
                resultado = l->isVisible() ? 0 : l->result();
                if (l->isVisible()) {
                    EXPECT_EQ(l->txtLista->text(), "DA OUTRA");
                    l->btnCancelar->click();
                }
            });
        if (outraDesistiu) {
            EXPECT_TRUE(rec.isEmpty()) << rec.texts().join('|').toStdString();
            EXPECT_EQ(resultado, 1);
        } else {
            // The database refuses the duplicate, and the dialog stays open with the typed name
            // and the name-in-use message.
            EXPECT_EQ(rec.texts(), QStringList{QString::fromUtf8("Impossível Continuar. Esse Nome de Lista já foi Utilizado.")});
            EXPECT_EQ(resultado, 0);
        }
        // Nothing from this workstation is committed in the first pass. In the second, its list is
        // committed with all 64 menu foods.
        EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM LISTAS WHERE LIS_DES__ = 'DA OUTRA'"), outraDesistiu ? 1 : 0);
        EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM LISTAS_ITENS L JOIN LISTAS S ON S.LIS_COD__ = L.ITE_LIS__ "
                                    "WHERE S.LIS_DES__ = 'DA OUTRA'"),
                  outraDesistiu ? 64 : 0);
    }
}

TEST_F(CardapioTest, LoadingAListReplacesTheMenu)
{
    TfrmConsultas* c = consulta(1, false);
    const int k = c->CodigoConsulta;
    // CURTA holds two adult items (key 1 highlighted, key 9 excluded). List 4 is pediatric and
    // must not be offered to this adult consultation. The generator is moved past the keys used.
    consultatest::executa(banco, {"INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (3, 'CURTA', 'A')",
                                  "INSERT INTO LISTAS_ITENS (ITE_LIS__, ITE_ITE__, ITE_EXC__, ITE_DES__, ITE_MOD__) VALUES (3, 1, 0, 1, 'A')",
                                  "INSERT INTO LISTAS_ITENS (ITE_LIS__, ITE_ITE__, ITE_EXC__, ITE_DES__, ITE_MOD__) VALUES (3, 9, 1, 0, 'A')",
                                  "INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (4, 'PEDIATRICA', 'P')",
                                  "SET GENERATOR GEN_LISTAS_ID TO 4"});
    // Loads a list by name through JvXPButton2 and returns the menu's row count after the load, as
    // the menu window holds it.
    const auto carrega = [&](const QString& lista) {
        // Stays -1 when the menu window was not shown.
        int linhas = -1;
        noCardapio(
            c,
            [&](TfrmMontaCardapio& m) {
                m.JvXPButton2->click();
                linhas = m.datCardapio.recordCount();
            },
            [&](QDialog& d) {
                auto* l = qobject_cast<TfrmManutencaoListas*>(&d);
                ASSERT_NE(l, nullptr);
                EXPECT_EQ(l->lblOperacao->text(), "Selecione a Lista a ser Carregada.");
                // The module's lists, the standard one included.
                ASSERT_EQ(l->qryListas.recordCount(), 2);
                // Selects the row whose first column holds the wanted name.
                for (int r = 0; r < 2; ++r)
                    if (l->dtsListas.data(l->dtsListas.index(r, 0)).toString() == lista)
                        l->grdListas->setCurrentIndex(l->dtsListas.index(r, 0));
                l->btnConfirmar->click();
            });
        return linhas;
    };
    // Loading replaces the menu: two rows are left for the consultation, not 64 plus two.
    EXPECT_EQ(carrega("CURTA"), 2);
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = :K", {{"K", k}}), 2);
    // Item 9 keeps the list's flags and its module.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = :K AND CAR_ITE__ = 9 "
                                "AND CAR_EXC__ = 1 AND CAR_DES__ = 0 AND CAR_MOD__ = 'A'",
                                {{"K", k}}),
              1);
    // The standard list brings back every adult food, nothing flagged.
    EXPECT_EQ(carrega(QString::fromUtf8("LISTA PADRÃO ADULTO")), 64);
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = :K AND CAR_EXC__ = 0 AND CAR_DES__ = 0",
                                {{"K", k}}),
              64);
}

TEST_F(CardapioTest, LoadingOrDeletingRefusesWhatCannotBeTaken)
{
    TfrmConsultas* c = consulta(1, false);
    // A user list 3 with one item, and the generator moved past it.
    consultatest::executa(banco, {"INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (3, 'MINHA', 'A')",
                                  "INSERT INTO LISTAS_ITENS (ITE_LIS__, ITE_ITE__, ITE_MOD__) VALUES (3, 1, 'A')",
                                  "SET GENERATOR GEN_LISTAS_ID TO 3"});
    // padrao is the message for a refused delete, inexistente the one for a load with nothing
    // selected.
    const QString padrao = QString::fromUtf8("Impossível Continuar. Lista Padrão, Inexistente ou não Selecionada.");
    const QString inexistente = QString::fromUtf8("Impossível Continuar. Lista Inexistente ou não Selecionada.");
    struct Caso {
        const char* nome;
        bool excluir;
        int modulo;          // patient of the consultation: 1 adult, 2 pediatric
        const char* lista;   // the list selected; empty: none (an empty grid)
        QString mensagem;    // empty: accepted
    };
    const Caso casos[] = {
        {"deleting the adult standard list", true, 1, "LISTA PADRÃO ADULTO", padrao},
        {"deleting with nothing selected", true, 1, "", padrao},
        {"loading with nothing selected", false, 1, "", inexistente},
        {"deleting a user list", true, 1, "MINHA", {}},
        // Last: the adult consultation window is closed for the pediatric one.
        {"deleting the pediatric standard list", true, 2, "LISTA PADRÃO PEDIÁTRICO", padrao},
    };
    // Opened once, when the first pediatric case comes.
    TfrmConsultas* pediatrica = nullptr;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (caso.modulo == 2 && !pediatrica) {
            // Closes the adult consultation window before the pediatric one opens.
            consultatest::fechaConsultas();
            pediatrica = consulta(2, true);
        }
        TfrmConsultas* janela = caso.modulo == 2 ? pediatrica : c;
        ui::MessageRecorder rec;
        int resultado = -1;
        noCardapio(
            janela, [&](TfrmMontaCardapio& m) { (caso.excluir ? m.JvXPButton3 : m.JvXPButton2)->click(); },
            [&](QDialog& d) {
                auto* l = qobject_cast<TfrmManutencaoListas*>(&d);
                ASSERT_NE(l, nullptr);
                // An empty lista string means no selection.
                if (*caso.lista) {
                    for (int r = 0; r < l->qryListas.recordCount(); ++r)
                        if (l->dtsListas.data(l->dtsListas.index(r, 0)).toString() == QString::fromUtf8(caso.lista))
                            l->grdListas->setCurrentIndex(l->dtsListas.index(r, 0));
                } else {
                    // An empty grid: no current row.
                    l->qryListas.close();
                    // With the query closed there is no current row, and Lista() reports
                    // NenhumaSelecionada.
                    EXPECT_EQ(l->Lista(), TfrmManutencaoListas::NenhumaSelecionada);
                }
                l->btnConfirmar->click();
                resultado = l->isVisible() ? 0 : l->result();
                if (l->isVisible())
                    l->btnCancelar->click();
            });
        // No message and result 1 mean the dialog accepted; otherwise there is one message and the
        // dialog was left open.
        if (caso.mensagem.isEmpty()) {
            EXPECT_TRUE(rec.isEmpty());
            EXPECT_EQ(resultado, 1);
        } else {
            EXPECT_EQ(rec.texts(), QStringList{caso.mensagem});
            EXPECT_EQ(resultado, 0) << "the dialog stays open";
        }
    }
    // Both standard lists survive the refused deletes.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM LISTAS WHERE LIS_COD__ IN (0, -1)"), 2);
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM LISTAS WHERE LIS_COD__ = 3"), 0);
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM LISTAS_ITENS WHERE ITE_LIS__ = 3"), 0) << "items go with the list";
    // Only the items of the two standard lists remain: 64 + 64.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM LISTAS_ITENS"), 128);
}

// ---------------------------------------------------------------------------
// The exchange-list document
// ---------------------------------------------------------------------------

TEST_F(CardapioTest, TacoButtonOpensTheDocumentBesideTheProgram)
{
    QList<os::OpenRequest> abertos;
    // Replaces the function that opens files with one that records each request and reports
    // success. The previous function is restored once the window has closed.
    const os::Launcher anterior = os::setLauncher([&](const os::OpenRequest& r) {
        abertos << r;
        return true;
    });
    // An empty temporary folder, so the first click finds no document.
    QTemporaryDir pasta;
    TfrmConsultas* c = consulta(1, false);
    ui::MessageRecorder rec;
    noCardapio(c, [&](TfrmMontaCardapio& m) {
        // Ends with a separator, because the document's path is Pasta followed by the file name
        // (see the target checked below).
        m.Pasta = pasta.path() + "/";
        m.btnTaco->click(); // no file: nothing at all
        EXPECT_TRUE(abertos.isEmpty());
        QFile f(pasta.filePath("taco_versao2.pdf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Only a PDF header line is written; the launcher is replaced, so just the path is passed
        // on.
        f.write("%PDF-1.4\n");
        f.close();
        m.btnTaco->click();
    });
    // Restored after noCardapio even when an ASSERT inside the lambda returned early.
    os::setLauncher(anterior);
    // The missing file raised no message either.
    EXPECT_TRUE(rec.isEmpty());
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos[0].kind, os::OpenRequest::Kind::Document);
    // A single request, of kind Document, for the file's full path.
    EXPECT_EQ(abertos[0].target, pasta.filePath("taco_versao2.pdf"));
}

TEST_F(CardapioTest, TacoDocumentIsBuiltBesideTheProgram)
{
    // The build writes it beside the program, as it does the manual.
    EXPECT_TRUE(QFile::exists(os::programFolder() + "taco_versao2.pdf"));
}

// ---------------------------------------------------------------------------
// Ready dishes
// ---------------------------------------------------------------------------

TEST_F(CardapioTest, ReadyDishesRefusalsRoundingAndReport)
{
    // createOnce builds the window into frmPratosProntos, and the unique_ptr deletes it when the
    // test ends.
    TfrmPratosProntos* w = ui::createOnce(frmPratosProntos);
    std::unique_ptr<TfrmPratosProntos> dono(w);
    EXPECT_EQ(w->windowTitle(), "Cadastro para o cardápio de Pratos Prontos Personalisado");
    // The group starts on GERAL.
    EXPECT_EQ(w->txtLinha->storedText(), "GERAL");
    EXPECT_EQ(ui::tag(w->btnAdicionar), ui::NoEnterAdvance);
    struct Caso {
        const char* nome;
        const char* grupo;
        const char* prato;
        const char* medida;
        double calorias;
        const char* mensagem;
        QWidget* TfrmPratosProntos::*campo;
    };
    // Each case fills the fields checked before its own with valid values, so only one message
    // comes. The order is group, dish, measure, calories. Blank text counts as missing, and 0
    // calories as none.
    const Caso casos[] = {
        {"no group", "", "", "", 0, "Grupo Inválido ou não Informado.", nullptr},
        {"no dish", "GERAL", "  ", "", 0, "Prato Inválido ou não Informado.", nullptr},
        {"no measure", "GERAL", "LASANHA", " ", 0, "Medida Inválida ou não Informada.", nullptr},
        {"no calories", "GERAL", "LASANHA", "1 PEDAÇO", 0, "Calorias Inválida ou não Informada.", nullptr},
    };
    // Where focus must go after each refusal, in the same order as casos.
    QList<QWidget*> focos = {w->txtLinha, w->txtPrato, w->txtMedida, w->txtCalorias};
    // Shown, so that focus moves can be read from focusWidget.
    w->show();
    for (int i = 0; i < 4; ++i) {
        const Caso& caso = casos[i];
        SCOPED_TRACE(caso.nome);
        w->txtLinha->setStoredText(QString::fromUtf8(caso.grupo));
        w->txtPrato->setText(QString::fromUtf8(caso.prato));
        w->txtMedida->setText(QString::fromUtf8(caso.medida));
        w->txtCalorias->setValue(caso.calorias);
        ui::MessageRecorder rec;
        w->btnAdicionar->click();
        EXPECT_EQ(rec.texts(), QStringList{QString::fromUtf8(caso.mensagem)});
        EXPECT_EQ(w->focusWidget(), focos[i]);
        EXPECT_EQ(w->txtPrato->text(), QString::fromUtf8(caso.prato)) << "the values stay";
        // Nothing is stored on a refusal.
        EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM PRATOPRONTO"), 0);
    }
    // Added: the calories to the nearest whole number, the fields cleared but the group.
    const struct {
        const char* prato;
        double calorias;
        int guardado;
    } pratos[] = {{"LASANHA", 250.6, 251}, {"ARROZ CARRETEIRO", 180.5, 181}, {"FEIJOADA", 250.4, 250}};
    for (const auto& p : pratos) {
        w->txtLinha->setStoredText("GERAL");
        w->txtPrato->setText(p.prato);
        w->txtMedida->setText("1 PRATO");
        w->txtCalorias->setValue(p.calorias);
        ui::MessageRecorder rec;
        w->btnAdicionar->click();
        EXPECT_TRUE(rec.isEmpty());
        EXPECT_EQ(contaComprometido("SELECT PRA_CAL__ FROM PRATOPRONTO WHERE PRA_PRA__ = :P", {{"P", p.prato}}), p.guardado)
            << p.prato;
        EXPECT_EQ(w->txtPrato->text(), "");
        EXPECT_EQ(w->txtMedida->text(), "");
        EXPECT_EQ(w->txtLinha->storedText(), "GERAL");
        // Focus returns to the group for the next dish.
        EXPECT_EQ(w->focusWidget(), w->txtLinha);
    }
    ASSERT_EQ(w->qryPratosProntos.recordCount(), 3);

    // The report: "GRUPO: GERAL" with its dishes by name, the disclaimer.
    std::vector<report::Page> paginas;
    {
        // Answers the print dialog that btnPronto opens and keeps its pages; the report is not
        // tied to a patient.
        ui::ScopedModalRunner runner([&](QDialog& d) {
            auto* imprimir = qobject_cast<TfrmImprimir*>(&d);
            ASSERT_NE(imprimir, nullptr);
            EXPECT_FALSE(imprimir->PacienteDoRelatorio);
            paginas = imprimir->frxRelatorio->prepare().pages;
        });
        w->btnPronto->click();
    }
    ui::processDeferredDeletes();
    EXPECT_EQ(w->frxPronto.name(), "Pratos Prontos");
    ASSERT_EQ(paginas.size(), 1u);
    const report::Page& pg = paginas[0];
    ASSERT_NE(pg.findText("GRUPO: GERAL"), nullptr);
    EXPECT_NE(pg.findText("PRATOS PRONTOS"), nullptr);
    EXPECT_NE(pg.findText("*** OBS: As informações continas nesse impresso são de responsabilidade total do médico"), nullptr);
    QStringList ordem;
    for (const report::Item& i : pg.items)
        if (i.name == "prato")
            ordem << i.text;
    // Ordered by name, not by the order the dishes were added (LASANHA came first).
    EXPECT_EQ(ordem, (QStringList{"ARROZ CARRETEIRO", "FEIJOADA", "LASANHA"}));
    // LASANHA's stored 251 calories appear on the page.
    EXPECT_NE(pg.findText("251"), nullptr);

    // A double click answered "Não" changes nothing; "Sim" fills the fields and removes the row.
    w->grdPratos->setCurrentIndex(w->dtsPratosProntos.index(2, 1));
    ASSERT_EQ(w->qryPratosProntos["PRA_PRA__"].asString(), "LASANHA");
    {
        ui::MessageRecorder rec;
        // The next question is answered Não, which is also its default button.
        rec.answerNext(false);
        w->grdPratosDblClick();
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().text, "Tem certeza que deseja remover o prato selecionado?");
        EXPECT_EQ(rec.last().caption, QString::fromUtf8("Confirme a Exclusão"));
        EXPECT_EQ(rec.last().defaultButton, ui::MessageButton::No);
    }
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM PRATOPRONTO"), 3);
    // Not filled on Não: the field is still empty from the last add.
    EXPECT_EQ(w->txtPrato->text(), "");
    {
        ui::MessageRecorder rec;
        rec.answerNext(true);
        // On Sim the row is removed and its values fill the fields for editing.
        w->grdPratosDblClick();
    }
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM PRATOPRONTO"), 2);
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM PRATOPRONTO WHERE PRA_PRA__ = 'LASANHA'"), 0);
    EXPECT_EQ(w->txtPrato->text(), "LASANHA");
    EXPECT_EQ(w->txtMedida->text(), "1 PRATO");
    // The stored, rounded calories (251), not the 250,6 that was typed.
    EXPECT_DOUBLE_EQ(w->txtCalorias->value(), 251);
    EXPECT_EQ(w->txtLinha->storedText(), "GERAL");
    EXPECT_EQ(w->qryPratosProntos.recordCount(), 2);
    // Stored again with a new key.
    const int chaveAntiga = 3;
    // Adding with the filled fields stores LASANHA again; the check looks for it under a key above
    // 2.
    w->btnAdicionar->click();
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM PRATOPRONTO WHERE PRA_PRA__ = 'LASANHA' AND PRA_COD__ > :K",
                                {{"K", chaveAntiga - 1}}),
              1);
}

TEST_F(CardapioTest, ReadyDishGroupKeptAfterTheLookupDialog)
{
    TfrmPratosProntos* w = ui::createOnce(frmPratosProntos);
    std::unique_ptr<TfrmPratosProntos> dono(w);
    w->show();
    // Focus is on the group field, which takes F2 for the lookup.
    w->txtLinha->setFocus();
    QStringList vistas;
    {
        // Answers the lookup dialog: it adds group MASSAS as if it were entered there and closes
        // with 1.
        ui::ScopedModalRunner runner([&](QDialog& d) {
            vistas << d.objectName();
            // A new group added in the lookup dialog, which returns 1.
            consultatest::executa(banco, {"INSERT INTO PRATOPRONTO_GRUPO (DESCRICAO) VALUES ('MASSAS')"});
            d.done(1);
        });
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        // sendEvent delivers F2 synchronously, so the lookup runs and returns inside the runner's
        // scope.
        QApplication::sendEvent(w->txtLinha, &f2);
    }
    ui::processDeferredDeletes();
    EXPECT_EQ(vistas, QStringList{"frmManutencaoCadastros"});
    // The groups are reloaded after the dialog, MASSAS included, while the chosen group stays
    // GERAL.
    EXPECT_EQ(w->txtLinha->items(), (QStringList{"GERAL", "MASSAS"}));
    EXPECT_EQ(w->txtLinha->storedText(), "GERAL");
}

// ---------------------------------------------------------------------------
// Model foods
// ---------------------------------------------------------------------------

TEST_F(CardapioTest, ModelFoodsShowTheModulePanelAndOneBalloon)
{
    struct Caso {
        const char* modulo;
        bool crianca;
        const char* cereais[4];
    };
    // For each module, the four value cells of the CEREAIS row as shown with two decimals.
    const Caso casos[] = {{"A", false, {"16,00", "132,50", "1,50", "150,00"}}, {"P", true, {"1,20", "15,00", "1,00", "75,00"}}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.modulo);
        TfrmModelo w;
        // The module is set before show, and the panels are checked right after.
        w.Modulo = caso.modulo;
        w.show();
        EXPECT_EQ(w.windowTitle(), "Alimentos Modelos");
        EXPECT_EQ(w.pnlAdulto->isVisible(), !caso.crianca);
        EXPECT_EQ(w.pnlCrianca->isVisible(), caso.crianca);
        // The grid of the visible panel.
        QTableWidget* g = caso.crianca ? w.grdCrianca : w.grdAdulto;
        EXPECT_EQ(g->item(0, 0)->text(), "CEREAIS");
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(g->item(0, col + 1)->text(), caso.cereais[col]) << col;
        // TOTAL is the energy of one portion of each group.
        const int energia[2][8] = {{150, 55, 70, 15, 120, 190, 73, 110}, {75, 20, 35, 8, 120, 65, 37, 55}};
        // energia is indexed by crianca, so false picks the adult row and true the pediatric one.
        // Row 0's TOTAL must read "150,00" for adults and "75,00" for children.
        for (int r = 0; r < 8; ++r)
            EXPECT_EQ(g->item(r, 4)->text(), QStringLiteral("%1,00").arg(energia[caso.crianca][r])) << r;
        // A click on a group's name: its balloon; a click on another replaces it.
        EXPECT_EQ(w.Balao(), nullptr);
        // A click on column 0 of row 2 shows that group's balloon.
        emit g->cellClicked(2, 0);
        QFrame* primeiro = w.Balao();
        ASSERT_NE(primeiro, nullptr);
        EXPECT_TRUE(primeiro->isVisible());
        EXPECT_EQ(primeiro->findChild<QLabel*>("lblTitulo")->text(), "GRUPO DAS FRUTAS");
        // Eight foods, one per line.
        EXPECT_EQ(primeiro->findChild<QLabel*>("lblAlimentos")->text().split('\n').size(), 8);
        // The QPointer becomes null when the balloon is destroyed, so a replacement shows as the
        // old one's deletion.
        QPointer<QFrame> antigo(primeiro);
        emit g->cellClicked(5, 0);
        EXPECT_TRUE(antigo.isNull()) << "replaced";
        ASSERT_NE(w.Balao(), nullptr);
        EXPECT_EQ(w.Balao()->findChild<QLabel*>("lblTitulo")->text(), "GRUPO DAS CARNES");
        EXPECT_EQ(w.Balao()->findChild<QLabel*>("lblAlimentos")->text(),
                  QString::fromUtf8("BIFE GRELHADO\nCARNE MOÍDA\nFILÉ DE FRANGO GRELHADO"));
        // A click on a value is not a group's name.
        emit g->cellClicked(1, 2);
        // The balloon already shown stays.
        ASSERT_NE(w.Balao(), nullptr);
        EXPECT_EQ(w.Balao()->findChild<QLabel*>("lblTitulo")->text(), "GRUPO DAS CARNES");
        // Dismissed by a click on it.
        QPointer<QFrame> ultimo(w.Balao());
        // A click on the balloon dismisses it. Both the helper and sendPostedEvents flush deferred
        // deletions, and the balloon may end up deleted or just hidden.
        QTest::mouseClick(ultimo.data(), Qt::LeftButton);
        ui::processDeferredDeletes();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ultimo.isNull() || !ultimo->isVisible());
        // Balao() returns null once the balloon is dismissed.
        EXPECT_EQ(w.Balao(), nullptr);
    }
}

TEST_F(CardapioTest, ModelFoodsOpenFromTheConsultation)
{
    TfrmConsultas* c = consulta(1, false);
    QStringList vistas;
    QString modulo;
    {
        ui::ScopedModalRunner runner([&](QDialog& d) {
            vistas << d.objectName();
            if (auto* m = qobject_cast<TfrmModelo*>(&d))
                modulo = m->Modulo;
        });
        // btnPiramide opens the model foods window for the consultation, and the runner records
        // its name and module.
        c->btnPiramide->click();
    }
    ui::processDeferredDeletes();
    EXPECT_EQ(vistas, QStringList{"frmModelo"});
    // The adult consultation passes module "A".
    EXPECT_EQ(modulo, "A");
}
