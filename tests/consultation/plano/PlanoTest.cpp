// The diet plan of a consultation on a real database: the grouped plan grid
// and its chart, the portions window adding and removing portions through the
// consultation's transaction, and the plan observation dialog.

#include <gtest/gtest.h>

#include "ConsultasTestSupport.h"
#include "TestSupport.h"
#include "app/untMenu.h"
#include "consultation/plano/GraficoPlano.h"
#include "consultation/plano/GruposAlimentares.h"
#include "consultation/plano/Porcoes.h"
#include "consultation/plano/Refeicoes.h"
#include "consultation/untConsultas.h"
#include "consultation/untEscolhaModulo.h"
#include "consultation/plano/untOBSPlano.h"
#include "consultation/plano/untPorcionamento.h"
#include "consultation/untTipoPlano.h"
#include "app/comum/untImprimir.h"
#include "platform/report/Document.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QApplication>
#include <QBarSet>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTableView>
#include <QTest>

#include <tuple>

using apptest::Paciente;
using consultatest::contaComprometido;
using consultatest::contaNaJanela;

namespace {

// Meal labels as they appear both in the portions window's meal list and as the group labels of
// the plan grid. They are built from UTF-8 because of the accented letters and are compared whole,
// so any change to a label breaks every test that selects or finds these meals.
const QString kAlmoco = QString::fromUtf8("03 - ALMOÇO");
const QString kCafe = QString::fromUtf8("01 - CAFÉ DA MANHÃ");

// Each test gets its own consultation panel. Tests use patient 1 with module "A" and patient 2
// with module "P".
class PlanoTest : public consultatest::PainelConsultas {
protected:
    void SetUp() override
    {
        AbrePainel(consultatest::AdultoECrianca(), 60);
        // The exams and foods go in after the panel is open, so every test's default plans and
        // exam slots have rows to read.
        consultatest::insereExamesEAlimentos(banco);
    }

    void TearDown() override
    {
        // The portions window is closed before the base teardown, so a window left open by a test
        // that stopped at a failed ASSERT does not outlive the consultation it writes to.
        FechaJanelaPorcoes();
        PainelConsultas::TearDown();
    }

    // A new consultation of patient `paciente` through "Novo": the module
    // ("A" or "P") and the plan source (default or blank).
    TfrmConsultas* novaConsulta(int paciente, const char* modulo, bool padrao)
    {
        TfrmConsultas* c = consultatest::abreConsultas(paciente);
        // The responder must stay alive while "Novo" is clicked, because its callbacks answer the
        // module and plan-source dialogs that the click raises. It goes out of scope when the
        // method returns.
        consultatest::Respondedor resp;
        // Any module other than "P" picks the adult button.
        const bool pediatrico = QLatin1String(modulo) == QLatin1String("P");
        resp.r.modulo = [pediatrico](TfrmEscolhaModulo& d) { (pediatrico ? d.btnPediatrico : d.btnAdulto)->click(); };
        resp.r.tipoPlano = [padrao](TfrmTipoPlano& d) { (padrao ? d.btnPadrao : d.btnPersonalizado)->click(); };
        c->btnNovo->click();
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a method that returns a
        // value. The caller gets the window even when it did not enter edit mode.
        EXPECT_TRUE(c->EmEdicao());
        return c;
    }

    static TfrmPorcionamento* porcoes(TfrmConsultas* c)
    {
        // The click creates the global window, which is returned as it stands. It is null when no
        // window opened, and callers check for that with their own ASSERT_NE.
        c->btnPorcoes->click();
        EXPECT_NE(frmPorcionamento, nullptr);
        return frmPorcionamento;
    }

    static void escolhe(TfrmPorcionamento* p, const QString& refeicao, double incremento)
    {
        // findText gives -1 for an unknown label, and index -1 clears the selection. The ASSERT
        // below then fails instead of letting portions go to whatever meal was selected before.
        p->txtRefeicao->setCurrentIndex(p->txtRefeicao->findText(refeicao));
        // This ASSERT ends only this helper; the calling test goes on after it.
        ASSERT_EQ(p->txtRefeicao->currentText(), refeicao);
        // Every later add or remove press changes the portions by this increment.
        p->txtIncremento->setValue(incremento);
    }

    // The plan rows of the consultation as the window sees them: "meal|group|portions".
    static QStringList linhas(TfrmConsultas* c)
    {
        QStringList l;
        // Read through the consultation's own transaction, so the uncommitted rows of the open
        // edit are seen. Rows are ordered by meal, then by group code, so two reads compare equal
        // as lists.
        db::Query q(c->Transacao, "SELECT PLA_REF__, PLA_ITE__, PLA_QTD__ FROM CONSULTAS_PLANO WHERE PLA_CON__ = :K "
                                  "ORDER BY PLA_REF__, PLA_ITE__");
        q.setParam("K", c->CodigoConsulta);
        // For example, half a portion of group 1 at lunch reads "03 - ALMOÇO|1|0,5".
        for (q.open(); !q.eof(); q.next())
            l << QStringLiteral("%1|%2|%3").arg(q["PLA_REF__"].asString()).arg(q["PLA_ITE__"].asInteger())
                     .arg(ui::floatToStr(q["PLA_QTD__"].asDouble()));
        return l;
    }

};

// "Confirmar", and "Retornar" to the "Finalizar Consulta" that follows it.
void confirma(TfrmConsultas* c)
{
    // A local responder answers only the questions raised by this one click.
    consultatest::Respondedor resp;
    c->btnConfirmar->click();
}

} // namespace

// ---------------------------------------------------------------------------
// The grid and the chart
// ---------------------------------------------------------------------------

TEST_F(PlanoTest, DefaultPlansShowGroupsTotalsAndShares)
{
    // One row per module: the groups (meals) and rows of the default plan, the lunch group
    // caption, the calories footer and the three chart bar texts.
    const struct {
        const char* nome;
        int paciente;
        const char* modulo;
        int grupos;
        int linhas;
        const char* almoco;
        const char* rodape;
        const char* barras[3];
    } casos[] = {
        // 329,1 g, 36,6 g and 76,4 g: the shares of the grams.
        {"adult", 1, "A", 6, 18, "03 - ALMOÇO -> TOTAL DE CALORIAS: 535,00", "1.943,00", {"74,44 %", "8,28 %", "17,28 %"}},
        // 4·149,8, 9·36,0 and 4·51,4 kcal: the shares of the energy.
        {"pediatric", 2, "P", 6, 16, "03 - ALMOÇO -> TOTAL DE CALORIAS: 208,00", "1.094,00", {"53,08 %", "28,70 %", "18,21 %"}},
    };
    // Adult shares are of grams: 329,1 + 36,6 + 76,4 = 442,1 g, and 329,1 / 442,1 = 74,44 %.
    // Pediatric shares are of energy: 599,2 + 324 + 205,6 = 1128,8 kcal, and 599,2 / 1128,8 =
    // 53,08 %.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A default plan, so the grid is filled as soon as "Novo" returns.
        TfrmConsultas* c = novaConsulta(caso.paciente, caso.modulo, true);
        ui::GroupedModel& m = c->dtsPlano;
        // ASSERT, because the group indexes below depend on the group count.
        ASSERT_EQ(m.groupCount(), caso.grupos);
        EXPECT_EQ(c->datPlano.recordCount(), caso.linhas);
        EXPECT_EQ(m.groupLabel(0), kCafe);
        EXPECT_EQ(m.groupCaption(2), QString::fromUtf8(caso.almoco));
        // Footer column 2 is the sum of the calories column over all meals.
        EXPECT_EQ(c->grdGrade->footerTexts().value(2), caso.rodape);
        // Every meal group starts expanded.
        for (int g = 0; g < m.groupCount(); ++g)
            EXPECT_TRUE(c->grdGrade->isExpanded(m.indexOfGroup(g)));
        // The visible columns; the unit and the macronutrients stay hidden.
        EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "Item");
        EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Nº de Porções"));
        EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), "Cal.");
        // Columns 3 to 6 exist in the model but are hidden from the grid.
        for (int col = 3; col <= 6; ++col)
            EXPECT_TRUE(c->grdGrade->isColumnHidden(col));
        // Row 0 under group 0, that is, the first item of breakfast.
        const QModelIndex primeira = m.index(0, 0, m.indexOfGroup(0));
        EXPECT_EQ(m.data(primeira).toString(), QString::fromUtf8("ARROZ, PÃO, MASSA, BATATA, MANDIOCA"));
        EXPECT_EQ(m.data(primeira.siblingAtColumn(1)).toString(), "1,00");
        // Portions are drawn in red and calories in navy, through the model's foreground role.
        EXPECT_EQ(m.data(primeira.siblingAtColumn(1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        EXPECT_EQ(m.data(primeira.siblingAtColumn(2), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 128));
        // The unit is read from the query's current record, not from the grid.
        EXPECT_EQ(c->datPlano["PLA_UNI__"].asString(), QString::fromUtf8("PORÇÃO(ÕES)"));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c->GraficoPlano->TextoBarra(i), caso.barras[i]);
        // Closed before the next case opens a new window on another patient.
        consultatest::fechaConsultas();
    }
}

// Moving between consultations whose plans are the same, differ or are
// empty, in every order: the grid shows the plan of the consultation shown
// (its captions, cells and footer, its rows those of the consultation), the
// chart its bars, and the exam slots its values, as when it is opened alone.
TEST_F(PlanoTest, MovingShowsEachConsultationsPlanChartAndExams)
{
    // Ages of other bands of the chart's reference lines.
    consultatest::insereConsultas(banco, {{20, 1, QDate(2023, 1, 10), "A", 70, 1.7, {}, 0, 30},
                                          {21, 1, QDate(2023, 2, 10), "A", 71, 1.7, {}, 0, 8},
                                          {22, 1, QDate(2023, 3, 10), "A", 72, 1.7, {}, 0, 15},
                                          {23, 1, QDate(2023, 4, 10), "A", 73, 1.7, {}, 0, 0}});
    // Prefix joined to each VALUES tuple below; :C and :A are bound to the breakfast and lunch
    // labels.
    const QString insere = "INSERT INTO CONSULTAS_PLANO (PLA_CON__, PLA_REF__, PLA_ITE__, PLA_QTD__) VALUES ";
    // 20 and 21 the same plan; 22 another (a second meal, other portions);
    // 23 none.
    consultatest::executa(banco, {insere + "(20, :C, 1, 2)", insere + "(20, :C, 3, 1)", insere + "(21, :C, 1, 2)",
                                  insere + "(21, :C, 3, 1)", insere + "(22, :C, 1, 1)", insere + "(22, :A, 5, 3)"},
                          {{"C", kCafe}, {"A", kAlmoco}});
    // Each of the four consultations gets exam rows, so the exam slot has something to show after
    // every move.
    consultatest::insereLinhasExames(banco, {20, 21, 22, 23});
    TfrmConsultas* c = consultatest::abreConsultas(1);
    consultatest::mostraExames(c);
    // ASSERT, because SlotsExames[0] is read just below.
    ASSERT_GT(c->ExamesVinculados, 0);
    // The exam linked to the first slot, whose values are then written per consultation.
    const int exame = c->SlotsExames[0].Exame();
    for (int k = 20; k <= 23; ++k)
        consultatest::gravaValorExame(banco, k, exame, k == 21 ? 0 : k * 1.5);
    // The window is closed so the values written behind it are read fresh by the windows opened
    // below.
    consultatest::fechaConsultas();

    // What the window shows of the consultation shown: the grid's texts, the
    // query rows behind it, the chart's bars and the exam slot.
    auto mostrado = [](TfrmConsultas* c) {
        QStringList t;
        ui::GroupedModel& m = c->dtsPlano;
        for (int g = 0; g < m.groupCount(); ++g) {
            t << m.groupCaption(g);
            EXPECT_TRUE(c->grdGrade->isExpanded(m.indexOfGroup(g)));
            for (int r = 0; r < m.groupRowCount(g); ++r) {
                const QModelIndex i = m.index(r, 0, m.indexOfGroup(g));
                for (int col = 0; col < m.columnCount(); ++col)
                    t << m.data(i.siblingAtColumn(col)).toString();
                // The row behind the cell is one of this consultation's.
                EXPECT_EQ(c->datPlano.fieldAt(m.queryRow(i), c->datPlano.fieldIndex("PLA_CON__")).asInteger(),
                          c->CodigoConsulta);
            }
        }
        t << c->grdGrade->footerTexts();
        const auto sets = c->GraficoPlano->BarSeries1->barSets();
        t << QString::number(sets.size());
        // One value per bar set: set i's value at index i.
        for (int i = 0; i < int(sets.size()); ++i)
            t << ui::floatToStr(sets[i]->at(i));
        for (int i = 0; i < 3; ++i)
            t << c->GraficoPlano->TextoBarra(i);
        // The flags the chart should show for the patient's age, from the same age band table the
        // chart uses.
        const auto linhas = plano::LinhasVisiveis(plano::FaixaPorIdade(c->txtIdadeC->value()));
        for (int n = 1; n <= 10; ++n) {
            EXPECT_EQ(c->GraficoPlano->LinhaVisivel(n), linhas[size_t(n - 1)]) << "line " << n;
            t << QString::number(c->GraficoPlano->LinhaVisivel(n));
        }
        // Value and result of the first exam slot; semExame drops exactly these two entries.
        t << c->SlotsExames[0].txtValExame->text() << c->SlotsExames[0].txtResExame->text();
        return t;
    };
    // Each consultation shown by a fresh window (opened on the latest, which
    // has no plan, and moved once).
    QList<QStringList> sozinha;
    for (int k = 20; k <= 23; ++k) {
        TfrmConsultas* c = consultatest::abreConsultas(1);
        // Row k-20 of the history holds consultation k, as the ASSERT below checks.
        c->grdConsultas->setCurrentIndex(c->dtsHistorico.index(k - 20, 0));
        // mostraExames is called after the move, so the slots read are those made for the
        // consultation now shown.
        consultatest::mostraExames(c); // the slots made after the move
        ASSERT_EQ(c->CodigoConsulta, k);
        // 22 has breakfast and lunch, 23 has no plan, and 20 and 21 have breakfast only.
        EXPECT_EQ(c->dtsPlano.groupCount(), k == 22 ? 2 : k == 23 ? 0 : 1);
        // Only the consultation without a plan has an empty chart.
        EXPECT_EQ(c->GraficoPlano->TemBarras(), k != 23);
        sozinha << mostrado(c);
        consultatest::fechaConsultas();
    }
    auto semExame = [](QStringList l) {
        l.removeLast();
        l.removeLast();
        return l;
    };
    EXPECT_NE(sozinha[0].mid(sozinha[0].size() - 12), sozinha[1].mid(sozinha[1].size() - 12)) << "other lines";
    // semExame removes the two exam texts, then mid keeps the original size minus 12, which also
    // drops the ten line flags. A 50-entry list keeps its first 38.
    auto semLinhas = [&semExame](QStringList l) { return semExame(l).mid(0, l.size() - 12); };
    // Same plan rows give the same captions, cells, footers and bars.
    EXPECT_EQ(semLinhas(sozinha[0]), semLinhas(sozinha[1])) << "the same plan";
    // The full lists still differ, through the exam values.
    EXPECT_NE(sozinha[0], sozinha[1]) << "other exam values";
    // Another plan gives other grid texts or bars.
    EXPECT_NE(semLinhas(sozinha[0]), semLinhas(sozinha[2]));

    TfrmConsultas* c2 = consultatest::abreConsultas(1);
    consultatest::mostraExames(c2);
    // This sequence visits every consultation, moves both ways between each pair, and repeats 1
    // twice. Each view must match the one a fresh window showed, so nothing may carry over from
    // the consultation shown before.
    for (int linha : {0, 1, 2, 1, 0, 3, 2, 3, 1, 1, 0}) {
        SCOPED_TRACE(linha);
        c2->grdConsultas->setCurrentIndex(c2->dtsHistorico.index(linha, 0));
        // ASSERT, because comparing against sozinha[linha] only makes sense for the consultation
        // of that row.
        ASSERT_EQ(c2->CodigoConsulta, 20 + linha);
        EXPECT_EQ(mostrado(c2), sozinha[linha]);
    }
    consultatest::fechaConsultas();
}

// A plan row whose group code belongs to no group.
TEST_F(PlanoTest, GroupNameOfACodeOfNoGroupIsNaoAtribuido)
{
    TfrmConsultas* c = novaConsulta(1, "A", false);
    db::Query::execute(c->Transacao, "INSERT INTO CONSULTAS_PLANO (PLA_CON__, PLA_REF__, PLA_ITE__, PLA_QTD__) "
                                     "VALUES (:K, '01 - X', 9, 1)", {{"K", c->CodigoConsulta}});
    c->ReabrePlano();
    ASSERT_EQ(c->datPlano.recordCount(), 1);
    // The group name column of such a row shows "NAO ATRIBUIDO" instead of being empty.
    EXPECT_EQ(c->datPlano["PLA_ITE_D"].asString(), "NAO ATRIBUIDO");
    EXPECT_FALSE(c->GraficoPlano->TemBarras()) << "no energy of a code of no group";
}

TEST_F(PlanoTest, SharesFollowTheModulesBase)
{
    // 10 g carbohydrate, 10 g fat, no protein.
    const auto adulto = plano::PartesMacronutrientes(10, 10, 0, plano::BaseDivisao::Gramas);
    // Energy weighs carbohydrate and fat by 4 and 9 kcal/g: 40 + 90 = 130, so 40 / 130 = 30,77 %
    // and 90 / 130 = 69,23 %.
    const auto pediatrico = plano::PartesMacronutrientes(10, 10, 0, plano::BaseDivisao::Energia);
    ASSERT_TRUE(adulto && pediatrico);
    plano::GraficoPlano g;
    g.MostraPartes(adulto);
    // By grams, 10 of 20 g each is 50,00 %.
    EXPECT_EQ(g.TextoBarra(0), "50,00 %");
    EXPECT_EQ(g.TextoBarra(1), "50,00 %");
    EXPECT_EQ(g.TextoBarra(2), "0,00 %");
    g.MostraPartes(pediatrico);
    EXPECT_EQ(g.TextoBarra(0), "30,77 %");
    EXPECT_EQ(g.TextoBarra(1), "69,23 %");
    // With nothing to divide there are no shares at all, rather than zeros.
    EXPECT_FALSE(plano::PartesMacronutrientes(0, 0, 0, plano::BaseDivisao::Gramas).has_value());
    // Limpa empties the bar texts, as the chart of a consultation without a plan would be.
    g.Limpa();
    EXPECT_EQ(g.TextoBarra(0), "");
}

TEST_F(PlanoTest, ReferenceLinesByAge)
{
    // Each case gives an age and the expected visibility of the ten lines, in line order.
    const struct {
        double idade;
        const char* visiveis; // JvShape1..JvShape10
    } casos[] = {
        {0, "0000000000"},   {-1, "0000000000"}, {1, "1100111010"},
        {3, "1100111010"},   {4, "1111000101"},  {30, "1111000101"},
    };
    // One chart reused for all ages, so each call must also hide lines the previous age showed.
    plano::GraficoPlano g;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.idade);
        g.MostraLinhasPorIdade(caso.idade);
        QString visto;
        for (int n = 1; n <= 10; ++n)
            visto += g.LinhaVisivel(n) ? QLatin1Char('1') : QLatin1Char('0');
        EXPECT_EQ(visto, caso.visiveis);
    }
    // The levels: below 4 years fat 30/40 % and protein 5/20 %; from 4 on fat 25/35 % and protein 10/30 %.
    const struct {
        int linha;
        double nivel;
    } niveis[] = {{1, 65}, {2, 45}, {3, 25}, {4, 35}, {5, 5}, {6, 30}, {7, 40}, {8, 10}, {9, 20}, {10, 30}};
    for (const auto& n : niveis) {
        // Lines are found by the object names JvShape1 to JvShape10, in order.
        EXPECT_EQ(g.Linha(n.linha)->objectName(), QStringLiteral("JvShape%1").arg(n.linha));
        // The level of a line is the y of its first point, and it is the same whatever the age.
        EXPECT_DOUBLE_EQ(g.Linha(n.linha)->at(0).y(), n.nivel) << n.linha;
    }
}

// ---------------------------------------------------------------------------
// The portions window
// ---------------------------------------------------------------------------

TEST_F(PlanoTest, AddAndRemovePortions)
{
    // Footer column 2, the sum of calories over the plan.
    const auto soma = [](TfrmConsultas* c) { return c->grdGrade->footerTexts().value(2); };
    struct Passo {
        bool adiciona;
        int grupo;
        double incremento;
        // The plan rows as linhas() gives them; an empty text stands for no rows.
        const char* linhas; // rows after the step, ";"-separated
        const char* mensagem;
    };
    const struct {
        const char* nome;
        QList<Passo> passos;
        const char* rodape;
    } casos[] = {
        {"three adds make one row",
         {{true, 1, 1.0, "03 - ALMOÇO|1|1", nullptr},
          {true, 1, 1.0, "03 - ALMOÇO|1|2", nullptr},
          {true, 1, 1.0, "03 - ALMOÇO|1|3", nullptr}},
         "450,00"},
        {"removing halves down to nothing",
         {{true, 1, 1.0, "03 - ALMOÇO|1|1", nullptr},
          {false, 1, 0.5, "03 - ALMOÇO|1|0,5", nullptr},
          {false, 1, 0.5, "", nullptr},
          {false, 1, 0.5, "", "O Grupo escolhido para ser Removido não existe nessa Refeição."}},
         "0,00"},
        {"an increment above the portions deletes the row",
         {{true, 2, 1.5, "03 - ALMOÇO|2|1,5", nullptr}, {false, 2, 2.0, "", nullptr}}, "0,00"},
    };
    // Three adds at 1,0 build one row of 3 portions, and 3 × 150 kcal = 450,00. Removing 0,5 twice
    // from 1 reaches 0, and the row is deleted; a third remove finds no row and shows the message.
    // Removing 2 from 1,5 deletes the row as well.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A blank plan, so the only rows are those the steps write.
        TfrmConsultas* c = novaConsulta(1, "A", false);
        TfrmPorcionamento* p = porcoes(c);
        ASSERT_NE(p, nullptr);
        for (const Passo& passo : caso.passos) {
            // A recorder per step, so each step is checked only against its own messages.
            ui::MessageRecorder rec;
            escolhe(p, kAlmoco, passo.incremento);
            (passo.adiciona ? p->Grupos->BotaoAdiciona(passo.grupo) : p->Grupos->BotaoRemove(passo.grupo))->click();
            const QString esperado = QString::fromUtf8(passo.linhas);
            EXPECT_EQ(linhas(c), esperado.isEmpty() ? QStringList() : esperado.split(';'));
            EXPECT_EQ(rec.texts(), passo.mensagem ? QStringList{QString::fromUtf8(passo.mensagem)} : QStringList());
            // The window remembers the last group pressed, whether added or removed.
            EXPECT_EQ(p->GrupoAtual, passo.grupo);
        }
        EXPECT_EQ(soma(c), caso.rodape);
        // Nothing is committed by the window.
        EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS_PLANO WHERE PLA_CON__ = :K", {{"K", c->CodigoConsulta}}), 0);
        FechaJanelaPorcoes();
        consultatest::fechaConsultas();
    }
}

// The corners of the eight group panels (01 and 02 on the first row, 07 and
// 08 on the last, left and right) at the first and the last meal of the
// list, pressed with the mouse: each press writes its own group code (10
// more in the pediatric module), its meal and its increment into the
// consultation's plan, and "Confirmar" stores exactly those rows.
TEST_F(PlanoTest, TheCornerGroupsAtTheFirstAndLastMealWriteTheirOwnRows)
{
    // In the pediatric module each panel writes its group number plus 10, so group 1 writes code
    // 11.
    for (const auto& [paciente, modulo, soma] : {std::tuple{1, "A", 0}, std::tuple{2, "P", 10}}) {
        SCOPED_TRACE(modulo);
        TfrmConsultas* c = novaConsulta(paciente, modulo, false);
        TfrmPorcionamento* p = porcoes(c);
        ASSERT_NE(p, nullptr);
        // Fourteen meals; the first and the last are the ones used below.
        ASSERT_EQ(p->txtRefeicao->count(), 14);
        const QString primeira = p->txtRefeicao->itemText(0);
        const QString ultima = p->txtRefeicao->itemText(13);
        EXPECT_EQ(primeira, plano::RotuloRefeicao(0));
        EXPECT_EQ(ultima, plano::RotuloRefeicao(13));
        // The panels stand as two columns of four: 01 | 02 on top, 07 | 08 at the bottom.
        const auto onde = [&](int g) { return p->Grupos->BotaoAdiciona(g)->mapTo(p, QPoint(0, 0)); };
        EXPECT_EQ(onde(1).y(), onde(2).y());
        EXPECT_LT(onde(1).x(), onde(2).x());
        EXPECT_EQ(onde(7).y(), onde(8).y());
        EXPECT_LT(onde(7).x(), onde(8).x());
        EXPECT_EQ(onde(1).x(), onde(7).x());
        EXPECT_LT(onde(1).y(), onde(7).y());
        // Groups 3 to 6 lie strictly between the top and bottom rows.
        for (int g = 3; g <= 6; ++g) {
            EXPECT_GT(onde(g).y(), onde(1).y()) << g;
            EXPECT_LT(onde(g).y(), onde(7).y()) << g;
        }

        // A different increment per group, so a row written with the wrong group or increment does
        // not match.
        const std::pair<int, double> grupos[] = {{1, 1.0}, {2, 1.5}, {7, 2.0}, {8, 2.5}};
        QStringList esperadas;
        // Two meals times four groups gives eight distinct rows, one press each.
        for (const QString& refeicao : {primeira, ultima})
            for (const auto& [grupo, incremento] : grupos) {
                escolhe(p, refeicao, incremento);
                QTest::mouseClick(p->Grupos->BotaoAdiciona(grupo), Qt::LeftButton);
                EXPECT_EQ(p->GrupoAtual, grupo + soma);
                esperadas << QStringLiteral("%1|%2|%3").arg(refeicao).arg(grupo + soma).arg(ui::floatToStr(incremento));
            }
        // Both lists are sorted, because linhas() orders by its own text order, not by press
        // order.
        esperadas.sort();
        QStringList vistas = linhas(c);
        vistas.sort();
        EXPECT_EQ(vistas, esperadas);
        // The remove buttons of the same corners: 0,5 less at the last meal.
        escolhe(p, ultima, 0.5);
        for (int grupo : {1, 8})
            QTest::mouseClick(p->Grupos->BotaoRemove(grupo), Qt::LeftButton);
        esperadas.replaceInStrings(QStringLiteral("%1|%2|1").arg(ultima).arg(1 + soma),
                                   QStringLiteral("%1|%2|0,5").arg(ultima).arg(1 + soma));
        esperadas.replaceInStrings(QStringLiteral("%1|%2|2,5").arg(ultima).arg(8 + soma),
                                   QStringLiteral("%1|%2|2").arg(ultima).arg(8 + soma));
        vistas = linhas(c);
        vistas.sort();
        EXPECT_EQ(vistas, esperadas);

        // The code is kept before confirming, so the committed rows can be counted afterwards.
        const int k = c->CodigoConsulta;
        confirma(c);
        // Exactly the eight rows written, with no leftovers from the removes.
        EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS_PLANO WHERE PLA_CON__ = :K", {{"K", k}}), 8);
        for (const QString& e : esperadas) {
            const QStringList f = e.split('|');
            EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS_PLANO WHERE PLA_CON__ = :K AND PLA_REF__ = :R "
                                        "AND PLA_ITE__ = :I AND PLA_QTD__ = :Q",
                                        {{"K", k}, {"R", f[0]}, {"I", f[1].toInt()}, {"Q", ui::numberOrZero(f[2])}}),
                      1)
                << e.toStdString();
        }
        FechaJanelaPorcoes();
        consultatest::fechaConsultas();
    }
}

TEST_F(PlanoTest, PediatricCaptionsAndCodes)
{
    TfrmConsultas* c = novaConsulta(2, "P", false);
    TfrmPorcionamento* p = porcoes(c);
    // TextoLegenda separates the two lines with a carriage return, while the label on screen shows
    // a line feed.
    EXPECT_EQ(p->Grupos->TextoLegenda(1), QString::fromUtf8("GRUPO 01 - ARROZ E PÃES\r1 PORÇÃO = 75 CALORIAS"));
    EXPECT_EQ(p->Grupos->TextoLegenda(8), QString::fromUtf8("GRUPO 08 - AÇÚCARES\r1 PORÇÃO = 55 CALORIAS"));
    EXPECT_EQ(p->Grupos->Legenda(1)->text(), QString::fromUtf8("GRUPO 01 - ARROZ E PÃES\n1 PORÇÃO = 75 CALORIAS"));
    // Group 3's caption is drawn in the same colour the colour report uses for fruits.
    EXPECT_EQ(p->Grupos->Legenda(3)->palette().color(QPalette::WindowText), QColor(244, 162, 36));
    p->Grupos->BotaoAdiciona(1)->click();
    // In the pediatric module, group 1 writes code 11.
    EXPECT_EQ(p->GrupoAtual, 11);
    EXPECT_EQ(linhas(c), QStringList{kCafe + "|11|1"});
    // Only one row, so breakfast's total is one portion's 75 kcal.
    EXPECT_EQ(c->dtsPlano.groupCaption(0), kCafe + QString::fromUtf8(" -> TOTAL DE CALORIAS: 75,00"));
    // The chart follows the rows of the open edit: 4·16,5, 9·0,1 and 4·1,5 kcal.
    EXPECT_EQ(c->GraficoPlano->TextoBarra(0), "90,53 %");
    EXPECT_EQ(c->GraficoPlano->TextoBarra(1), "1,23 %");
    EXPECT_EQ(c->GraficoPlano->TextoBarra(2), "8,23 %");
}

// The energy line of every group panel, in both modules, and what one
// portion of each group adds to the plan's total (REFERENCIAS).
TEST_F(PlanoTest, EveryGroupCaptionGivesTheEnergyOfOnePortion)
{
    // group | adult kcal | pediatric kcal
    const QList<QStringList> energias = testsupport::linhasTabela(R"(
        | 01 | 150 | 75 |
        | 02 | 55 | 20 |
        | 03 | 70 | 35 |
        | 04 | 15 | 8 |
        | 05 | 120 | 120 |
        | 06 | 190 | 65 |
        | 07 | 73 | 37 |
        | 08 | 110 | 55 |
    )");
    ASSERT_EQ(energias.size(), 8);
    for (const auto& [paciente, modulo, coluna] : {std::tuple{1, "A", 1}, std::tuple{2, "P", 2}}) {
        TfrmConsultas* c = novaConsulta(paciente, modulo, false);
        TfrmPorcionamento* p = porcoes(c);
        ASSERT_NE(p, nullptr);
        for (int n = 1; n <= 8; ++n) {
            const QString kcal = energias[n - 1][coluna];
            // The caption must split into exactly a name line and an energy line.
            const QStringList legenda = p->Grupos->TextoLegenda(n).split('\r');
            ASSERT_EQ(legenda.size(), 2) << modulo << " " << n;
            EXPECT_TRUE(legenda[0].startsWith("GRUPO " + energias[n - 1][0] + " - ")) << legenda[0].toStdString();
            EXPECT_EQ(legenda[1], QString::fromUtf8("1 PORÇÃO = %1 CALORIAS").arg(kcal)) << modulo << " group " << n;
            // One portion at breakfast: the meal's total is that energy.
            escolhe(p, kCafe, 1);
            // Added on a blank plan and removed again below, so breakfast holds only this group's
            // single portion when its caption is read.
            p->Grupos->BotaoAdiciona(n)->click();
            // For example, adult group 1 reads "... TOTAL DE CALORIAS: 150,00".
            EXPECT_EQ(c->dtsPlano.groupCaption(0), kCafe + " -> TOTAL DE CALORIAS: " + kcal + ",00") << modulo << " group " << n;
            p->Grupos->BotaoRemove(n)->click();
        }
        FechaJanelaPorcoes();
        consultatest::fechaConsultas();
    }
}

TEST_F(PlanoTest, AdultPlanCopiedIntoAPediatricConsultation)
{
    // An earlier consultation of patient 2, in the adult module, whose plan holds group code 1 at
    // breakfast.
    consultatest::insereConsultas(banco, {{20, 2, QDate(2023, 1, 10), "A", 30, 1.3}});
    consultatest::executa(banco, {"INSERT INTO CONSULTAS_PLANO (PLA_CON__, PLA_REF__, PLA_ITE__, PLA_QTD__) "
                                  "VALUES (20, :R, 1, 1)"},
                          {{"R", kCafe}});
    TfrmConsultas* c = consultatest::abreConsultas(2);
    {
        consultatest::Respondedor resp;
        resp.r.modulo = [](TfrmEscolhaModulo& d) { d.btnPediatrico->click(); };
        // btnUltimo takes the plan of the last consultation, so the new pediatric consultation
        // starts with the adult code 1.
        resp.r.tipoPlano = [](TfrmTipoPlano& d) { d.btnUltimo->click(); };
        c->btnNovo->click();
    }
    ASSERT_EQ(c->Modulo, "P");
    ASSERT_EQ(linhas(c), QStringList{kCafe + "|1|1"});
    TfrmPorcionamento* p = porcoes(c);
    escolhe(p, kCafe, 1.0);
    ui::MessageRecorder rec;
    // With the same increment as the copied row, removing group 1 deletes that row silently, even
    // though pediatric presses write code 11.
    p->Grupos->BotaoRemove(1)->click();
    EXPECT_TRUE(rec.texts().isEmpty());
    EXPECT_TRUE(linhas(c).isEmpty()) << "the copied row of group 1 goes";
    p->Grupos->BotaoAdiciona(1)->click();
    // Adding writes the pediatric code; the old code does not come back.
    EXPECT_EQ(linhas(c), QStringList{kCafe + "|11|1"});
}

TEST_F(PlanoTest, IncrementAndPlacementOfTheWindow)
{
    TfrmConsultas* c = novaConsulta(1, "A", false);
    TfrmPorcionamento* p = porcoes(c);
    EXPECT_TRUE(p->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(p->windowFlags() & Qt::Tool);
    EXPECT_EQ(p->windowTitle(), QString::fromUtf8("Clique para (+) Adiconar ou (-) Remover Porções"));
    // The increment cannot be typed, only stepped.
    EXPECT_TRUE(p->txtIncremento->findChild<QLineEdit*>()->isReadOnly());
    EXPECT_DOUBLE_EQ(p->txtIncremento->value(), 1.0);
    EXPECT_EQ(p->txtRefeicao->count(), 14);
    EXPECT_EQ(p->txtRefeicao->itemText(5), "03.1 EXTRA 03");
    // It steps by 0,5 and stops at 0,5.
    p->txtIncremento->stepDown();
    EXPECT_DOUBLE_EQ(p->txtIncremento->value(), 0.5);
    p->txtIncremento->stepDown();
    EXPECT_DOUBLE_EQ(p->txtIncremento->value(), 0.5) << "never below 0,5";
    EXPECT_EQ(p->txtIncremento->text(), "0,5");
    // Meal and position are changed before closing, to show which of them the next window keeps.
    p->txtRefeicao->setCurrentIndex(4);
    p->move(37, 23);
    const QPoint lugar = p->pos();
    p->close();
    // The window is deleted later, and only then is the global pointer null.
    ui::processDeferredDeletes();
    EXPECT_EQ(frmPorcionamento, nullptr);
    p = porcoes(c);
    // A new window goes back to an increment of 1 and the first meal, but opens where the last one
    // was left.
    EXPECT_DOUBLE_EQ(p->txtIncremento->value(), 1.0);
    EXPECT_EQ(p->txtRefeicao->currentText(), kCafe);
    EXPECT_EQ(p->pos(), lugar);
}

TEST_F(PlanoTest, GridClickSetsTheMealWhileEditing)
{
    TfrmConsultas* c = novaConsulta(1, "A", true);
    // A row in a meal label that is missing from the window's list.
    db::Query::execute(c->Transacao, "INSERT INTO CONSULTAS_PLANO (PLA_CON__, PLA_REF__, PLA_ITE__, PLA_QTD__) "
                                     "VALUES (:K, '05 - CEIA ANTIGA', 3, 1)", {{"K", c->CodigoConsulta}});
    c->ReabrePlano();
    TfrmPorcionamento* p = porcoes(c);
    c->show();
    // The window must be exposed before mouse clicks on the grid land on cells.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c));
    const auto clica = [c](const QModelIndex& i) {
        // Scrolled first, since visualRect of a row out of view would not be under the viewport.
        c->grdGrade->scrollTo(i);
        QTest::mouseClick(c->grdGrade->viewport(), Qt::LeftButton, {}, c->grdGrade->visualRect(i).center());
    };
    // Row 0 of group 2, which is lunch in the default adult plan.
    clica(c->dtsPlano.index(0, 0, c->dtsPlano.indexOfGroup(2)));
    EXPECT_EQ(p->txtRefeicao->currentText(), kAlmoco);
    // A label no longer among the meals is added for the window's life.
    const int grupo = [&] {
        for (int g = 0; g < c->dtsPlano.groupCount(); ++g)
            if (c->dtsPlano.groupLabel(g) == "05 - CEIA ANTIGA")
                return g;
        return -1;
    }();
    ASSERT_GE(grupo, 0);
    // A click on the group row itself also selects its meal.
    clica(c->dtsPlano.indexOfGroup(grupo));
    EXPECT_EQ(p->txtRefeicao->currentText(), "05 - CEIA ANTIGA");
    // The unknown label is appended to the list, making 15 meals.
    EXPECT_EQ(p->txtRefeicao->count(), 15);
    p->Grupos->BotaoAdiciona(3)->click();
    // The increment is still 1, so the row inserted with 1 portion now holds 2.
    EXPECT_TRUE(linhas(c).contains("05 - CEIA ANTIGA|3|2"));
}

TEST_F(PlanoTest, WindowClosesWhenEditingEndsAndAroundDialogs)
{
    TfrmConsultas* c = novaConsulta(1, "A", true);
    porcoes(c);
    // Around a dialog of the tab: closed while it is open, shown again afterwards.
    bool abertaDurante = true;
    QStringList vistas;
    {
        // The runner sees every modal dialog opened by the click and records whether the portions
        // window existed at that moment.
        ui::ScopedModalRunner runner([&](QDialog& d) {
            vistas << d.objectName();
            abertaDurante = frmPorcionamento != nullptr;
        });
        c->btnOBS->click();
    }
    EXPECT_EQ(vistas, QStringList{"frmOBS"});
    EXPECT_FALSE(abertaDurante);
    ASSERT_NE(frmPorcionamento, nullptr);
    // The window is shown again after the dialog, not left hidden.
    EXPECT_FALSE(frmPorcionamento->isHidden());
    // Not shown again when it was closed before the dialog.
    FechaJanelaPorcoes();
    {
        ui::ScopedModalRunner runner([](QDialog& d) { EXPECT_EQ(d.objectName(), "frmModelo"); });
        c->btnPiramide->click();
    }
    // A window closed before the dialog stays closed afterwards.
    EXPECT_EQ(frmPorcionamento, nullptr);
    // The model foods: closed while they are shown, shown again afterwards.
    porcoes(c);
    abertaDurante = true;
    {
        ui::ScopedModalRunner runner([&](QDialog& d) {
            EXPECT_EQ(d.objectName(), "frmModelo");
            abertaDurante = frmPorcionamento != nullptr;
        });
        c->btnPiramide->click();
    }
    EXPECT_FALSE(abertaDurante);
    ASSERT_NE(frmPorcionamento, nullptr);
    EXPECT_FALSE(frmPorcionamento->isHidden());
    FechaJanelaPorcoes();
    porcoes(c);
    // Confirming ends the edit and takes the portions window with it.
    confirma(c);
    EXPECT_FALSE(c->EmEdicao());
    EXPECT_EQ(frmPorcionamento, nullptr);
}

TEST_F(PlanoTest, CancelarUndoesThePortions)
{
    TfrmConsultas* c = novaConsulta(1, "A", true);
    confirma(c);
    const QStringList antes = linhas(c);
    // 18 rows of the default adult plan, now committed.
    ASSERT_EQ(antes.size(), 18);
    c->btnAlterar->click();
    TfrmPorcionamento* p = porcoes(c);
    escolhe(p, kAlmoco, 1.0);
    p->Grupos->BotaoAdiciona(7)->click();
    p->Grupos->BotaoRemove(1)->click();
    EXPECT_NE(linhas(c), antes);
    // Cancelar undoes both the add and the remove, since they were made only in the edit's
    // transaction, and it closes the window.
    c->btnCancelar->click();
    EXPECT_EQ(linhas(c), antes);
    EXPECT_EQ(frmPorcionamento, nullptr);
}

// ---------------------------------------------------------------------------
// The plan report
// ---------------------------------------------------------------------------

TEST_F(PlanoTest, PlanReport)
{
    struct Caso {
        const char* nome;
        int cor;             // CON_COR_R
        const char* rodape;  // CON_ROD__
    };
    // Two cases: black and white with no footer, and colour with a footer text.
    const Caso casos[] = {{"black and white, no footer text", 0, ""}, {"colour, footer text", 1, "RUA DAS FLORES, 10"}};
    TfrmConsultas* c = novaConsulta(1, "A", true);
    c->txtObsPlano->setText("EVITAR FRITURAS");
    // The report is printed from a confirmed consultation, with the observation typed during the
    // edit.
    confirma(c);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The print settings are read when the report is printed, so they change per case without
        // reopening the consultation.
        consultatest::executa(banco, {"UPDATE CONFIGURACOES SET CON_COR_R = :COR, CON_ROD__ = :ROD, CON_OBS_P = 'BEBA AGUA'"},
                              {{"COR", caso.cor}, {"ROD", QString::fromUtf8(caso.rodape)}});
        std::vector<report::Page> paginas;
        QStringList vistas;
        ui::ScopedModalRunner runner([&](QDialog& d) {
            vistas << d.objectName();
            auto* imprimir = qobject_cast<TfrmImprimir*>(&d);
            ASSERT_NE(imprimir, nullptr);
            ASSERT_EQ(imprimir->frxRelatorio, &c->frxPlano);
            // The pages are prepared inside the dialog, while the report's query is still open.
            paginas = imprimir->frxRelatorio->prepare().pages;
        });
        c->btnImprimirPlano->click();
        EXPECT_EQ(vistas, QStringList{"frmImprimir"});
        ASSERT_EQ(paginas.size(), 1u);
        const report::Page& p = paginas[0];
        EXPECT_EQ(c->frxPlano.name(), "Plano Alimentar");
        const auto unidades = p.findTexts(QString::fromUtf8("PORÇÃO(ÕES)   "));
        // One unit text per plan row, that is, the 18 rows of the default plan.
        EXPECT_EQ(unidades.size(), 18u);
        ASSERT_NE(p.findText("PARA: CARLOS ANDRADE"), nullptr);
        EXPECT_NE(p.findText("CONSULTA REALIZADA EM " + ui::formatDate(frmMenu->DataAtual.date())), nullptr);
        EXPECT_NE(p.findText(QString::fromUtf8("    03 - ALMOÇO")), nullptr);
        // The report's lunch and plan totals are those of the grid, 535 and 1943, shown without
        // decimals.
        EXPECT_NE(p.findText("Total de 535 calorias  "), nullptr);
        EXPECT_NE(p.findText(" Total do Plano de 1943 calorias"), nullptr);
        EXPECT_NE(p.findText("EVITAR FRITURAS"), nullptr);
        EXPECT_NE(p.findText("BEBA AGUA"), nullptr);
        // Group 3 (fruits) in its colour when colour printing is chosen.
        const report::Item* frutas = nullptr;
        for (const report::Item* i : p.findTexts("FRUTAS"))
            if (i->name == "grupo")
                frutas = i;
        ASSERT_NE(frutas, nullptr);
        // Fruits are coloured only when colour printing is set, and black otherwise.
        EXPECT_EQ(frutas->style.color, caso.cor ? QColor(244, 162, 36) : QColor(Qt::black));
        // Every text prints whole: the long name of group 1 wraps in its cell.
        for (const report::Item* t : p.texts())
            EXPECT_FALSE(t->cut) << t->name.toStdString() << ": " << t->text.toStdString();
        bool arroz = false;
        for (const report::Item* i : p.findTexts("ARROZ"))
            arroz = arroz || (i->name == "grupo" && QString(i->text).replace('\n', ' ') == QString::fromUtf8("ARROZ, PÃO, MASSA, BATATA, MANDIOCA"));
        EXPECT_TRUE(arroz) << "the whole name of group 1";
        const report::Item* rodape = p.findName("rodape");
        if (*caso.rodape)
            EXPECT_TRUE(rodape && rodape->text == caso.rodape);
        else
            EXPECT_TRUE(!rodape || rodape->text.isEmpty()) << "no footer text";
        // The report query does not stay open once the dialog is gone.
        EXPECT_FALSE(c->datRelPlano.isOpen()) << "closed after the dialog";
        // Runs the deferred deletion of the dialog before the next case.
        ui::processDeferredDeletes();
    }
}

TEST_F(PlanoTest, PlanReportOfABlankPlanIsRefused)
{
    TfrmConsultas* c = novaConsulta(1, "A", false);
    confirma(c);
    ui::MessageRecorder rec;
    consultatest::Respondedor resp;
    c->btnImprimirPlano->click();
    // A blank plan shows the message instead of opening a print dialog.
    EXPECT_EQ(rec.texts(), QStringList{QString::fromUtf8("Não existe nenhum item no Plano Alimentar atual.")});
    EXPECT_TRUE(resp.r.vistas.isEmpty());
}

// ---------------------------------------------------------------------------
// The plan observation
// ---------------------------------------------------------------------------

TEST_F(PlanoTest, ObservationIsRefusedWhileBrowsing)
{
    TfrmConsultas* c = novaConsulta(1, "A", true);
    confirma(c);
    ui::MessageRecorder rec;
    consultatest::Respondedor resp;
    c->btnObsPlano->click();
    // Only a consultation in edit can take an observation, and no dialog opens otherwise.
    EXPECT_EQ(rec.texts(), QStringList{QString::fromUtf8("Altere a Consulta antes de inserir uma observação no Plano.")});
    EXPECT_TRUE(resp.r.vistas.isEmpty());
}

TEST_F(PlanoTest, ObservationDialogMakesTheNewConsultationDurable)
{
    // Closed three ways: "Cancelar", the window manager's close, "Confirmar" with text.
    const struct {
        const char* nome;
        // Closed by one of three ways, and the consultation is then confirmed or cancelled.
        int como; // 0 Cancelar, 1 close box, 2 Confirmar
        bool confirmaConsulta;
        const char* gravado;
    } casos[] = {
        {"Cancelar", 0, true, ""},
        {"window manager's close", 1, true, ""},
        {"Confirmar, then the consultation's Confirmar", 2, true, "DIETA LEVE\nSEM AÇUCAR"},
        {"Confirmar, then the consultation's Cancelar", 2, false, ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TfrmConsultas* c = novaConsulta(1, "A", true);
        const int k = c->CodigoConsulta;
        const QList<QPair<QString, QVariant>> kp = {{"K", k}};
        consultatest::Respondedor resp;
        bool habilitado = false;
        // Typed in lower case; the text read back below is upper case, including the line break
        // from Return.
        resp.r.outra = [&](QDialog& d) {
            auto* o = qobject_cast<TfrmOBSPlano*>(&d);
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->Origem, "C");
            EXPECT_EQ(o->windowTitle(), QString::fromUtf8("Observações para o Plano Atual"));
            habilitado = o->txtObs->isEnabled();
            QTest::keyClicks(o->txtObs, "dieta leve");
            QTest::keyClick(o->txtObs, Qt::Key_Return);
            // "sem a", then "ç" arriving as input-method text, then "ucar" make "SEM AÇUCAR".
            QTest::keyClicks(o->txtObs, "sem a");
            // "ç" typed through a dead key arrives as input-method text.
            QInputMethodEvent ime;
            ime.setCommitString(QString::fromUtf8("ç"));
            QApplication::sendEvent(o->txtObs, &ime);
            QTest::keyClicks(o->txtObs, "ucar");
            if (caso.como == 0)
                o->btnCancelar->click();
            else if (caso.como == 1)
                o->close();
            else
                o->btnConfirmar->click();
        };
        c->btnObsPlano->click();
        EXPECT_EQ(resp.r.vistas, QStringList{"frmOBSPlano"});
        EXPECT_TRUE(habilitado);
        // Committed, whatever the answer: the consultation and its plan.
        EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS WHERE CON_COD__ = :K", kp), 1);
        EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS_PLANO WHERE PLA_CON__ = :K", kp), 18);
        // Only Confirmar copies the text into the consultation's memo.
        EXPECT_EQ(c->txtObsPlano->text(), caso.como == 2 ? QString::fromUtf8("DIETA LEVE\nSEM AÇUCAR") : QString());
        // The observation is not committed yet; it waits for the consultation's own Confirmar.
        EXPECT_EQ(consultatest::comprometido("SELECT CON_OBS__ FROM CONSULTAS WHERE CON_COD__ = :K", kp).toString(), "");
        EXPECT_TRUE(c->EmEdicao());
        (caso.confirmaConsulta ? c->btnConfirmar : c->btnCancelar)->click();
        // Cancelling the consultation after the dialog still leaves its committed row in place.
        EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS WHERE CON_COD__ = :K", kp), 1);
        EXPECT_EQ(consultatest::comprometido("SELECT CON_OBS__ FROM CONSULTAS WHERE CON_COD__ = :K", kp).toString(),
                  QString::fromUtf8(caso.gravado));
        consultatest::fechaConsultas();
    }
}

namespace {
// The inquiry window as the dialog sees it: a window named "frmInquerito"
// with its memo and its editing state.
class JanelaInquerito : public QDialog {
    Q_OBJECT
public:
    JanelaInquerito()
    {
        setObjectName("frmInquerito");
        txtObsPlano = new ui::Memo(this);
        txtObsPlano->setObjectName("txtObsPlano");
    }
    // Q_INVOKABLE puts the method in the meta-object, so it can be called by name.
    Q_INVOKABLE bool EmEdicao() const { return editando; }
    ui::Memo* txtObsPlano;
    // Starts as editing, so the dialog's text field is enabled for this origin.
    bool editando = true;
};
} // namespace

TEST_F(PlanoTest, ObservationDialogOfEachOrigin)
{
    TfrmConsultas* c = novaConsulta(1, "A", true);
    confirma(c);
    c->txtObsPlano->setText("TEXTO DA CONSULTA");
    JanelaInquerito inquerito;
    inquerito.txtObsPlano->setText("TEXTO DO INQUERITO");
    // The cases run in order on the same memos, so the consultation memo's "OUTRO" in the "I" row
    // is left over from the "C" row.
    const struct {
        const char* origem;
        const char* mostrado;
        bool habilitado;
        const char* consulta; // the memos afterwards
        const char* inquerito;
    } casos[] = {
        {"X", "", false, "TEXTO DA CONSULTA", "TEXTO DO INQUERITO"},
        // The consultation is not being edited: shown, not editable.
        {"C", "TEXTO DA CONSULTA", false, "OUTRO", "TEXTO DO INQUERITO"},
        {"I", "TEXTO DO INQUERITO", true, "OUTRO", "OUTRO"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.origem);
        ui::ScopedModalRunner runner([&](QDialog& d) {
            auto* o = static_cast<TfrmOBSPlano*>(&d);
            EXPECT_EQ(o->txtObs->text(), caso.mostrado);
            EXPECT_EQ(o->txtObs->isEnabled(), caso.habilitado);
            o->txtObs->setText("OUTRO");
            o->btnConfirmar->click();
        });
        // The origin is set on the dialog before it is shown.
        ui::showModalOnce(frmOBSPlano, c, [&](TfrmOBSPlano& d) { d.Origem = QString::fromLatin1(caso.origem); });
        ui::processDeferredDeletes();
        // Once deferred deletes have run, the global dialog pointer is null again.
        EXPECT_EQ(frmOBSPlano, nullptr);
        EXPECT_EQ(c->txtObsPlano->text(), caso.consulta);
        EXPECT_EQ(inquerito.txtObsPlano->text(), caso.inquerito);
    }
}

#include "PlanoTest.moc"
