// Plan templates on a real database: the plan wizard's new, altered and
// deleted templates, the editor's portions in its one transaction, its
// captions, chart and lines by type, the settings window's way in, and a
// consultation started from a template made here.

#include <gtest/gtest.h>

#include "ConsultasTestSupport.h"
#include "app/untConfig.h"
#include "app/comum/untManutencaoCadastros.h"
#include "app/untMenu.h"
#include "consultation/plano/GraficoPlano.h"
#include "consultation/plano/GruposAlimentares.h"
#include "consultation/plano/Porcoes.h"
#include "consultation/plano/Refeicoes.h"
#include "consultation/plano/untAssistenteMontaPlano.h"
#include "consultation/untConsultas.h"
#include "consultation/untEscolhaPlano.h"
#include "consultation/plano/untMontaPlano.h"
#include "consultation/untTipoPlano.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using apptest::Paciente;
using consultatest::comprometido;
using consultatest::contaComprometido;

namespace {

// The editor's meal combo is searched by this exact text in adiciona, so it must match the combo's
// entry character for character, accents included; the settings test shows the meal names follow
// CON_CAF__, so these labels hold only for the seeded configuration.
const QString kCafe = QString::fromUtf8("01 - CAFÉ DA MANHÃ");
const QString kAlmoco = QString::fromUtf8("03 - ALMOÇO");
// Expected when the wizard is confirmed with the adult type for a template whose rows are
// pediatric, as in the F2 test.
const QString kTipoNaoConfere = QString::fromUtf8("Impossível Continuar. O Tipo escolhido não corresponde aos Grupos do Plano.");

// Each test gets a consultation panel with seeded lists and one plan group, plus one modal runner
// that sends each wizard, registry-maintenance or editor dialog to whichever hook the test has set
// at that moment.
class MontaPlanoTest : public consultatest::PainelConsultas {
protected:
    void SetUp() override
    {
        // Opens the panel with only the first patient of AdultoECrianca.
        AbrePainel({consultatest::AdultoECrianca().first()}, 60);
        // List 1 is the adult list and list 2 the pediatric one; the tests expect a pediatric
        // template to take list 2 (PLA_CAR__ = 2, "LISTA INFANTIL"). EMAGRECIMENTO is the only
        // plan group until an F2 adds another.
        consultatest::executa(banco, {
            "INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (1, 'LISTA ADULTO', 'A')",
            "INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (2, 'LISTA INFANTIL', 'P')",
            "INSERT INTO LISTAS_ITENS (ITE_LIS__, ITE_ITE__, ITE_EXC__, ITE_DES__, ITE_MOD__) VALUES (1, 1, 0, 1, 'A')",
            "INSERT INTO LISTAS_ITENS (ITE_LIS__, ITE_ITE__, ITE_EXC__, ITE_DES__, ITE_MOD__) VALUES (1, 2, 1, 0, 'A')",
            "INSERT INTO PLANOS_GRUPO (DESCRICAO) VALUES ('EMAGRECIMENTO')",
        });
        // Every modal dialog opened while the runner lives passes through here, and dialogs of any
        // other class are left alone. The hook members are read at each opening, so a test may
        // change them between clicks, even from inside another hook.
        runner = std::make_unique<ui::ScopedModalRunner>([this](QDialog& d) {
            if (auto* w = qobject_cast<TfrmAssistenteMontaPlano*>(&d)) {
                // Counted even when no hook is set, so a test can tell how many times the wizard
                // was opened.
                ++vezesAssistente;
                if (assistente)
                    assistente(*w);
            } else if (auto* m = qobject_cast<TfrmManutencaoCadastros*>(&d)) {
                if (cadastros)
                    cadastros(*m);
            } else if (auto* e = qobject_cast<TfrmMontaPlano*>(&d)) {
                if (editor)
                    editor(*e);
            }
        });
    }

    // The runner is released before the windows are deleted, so nothing still open can reach hooks
    // that capture this fixture.
    void TearDown() override
    {
        runner.reset();
        // Both windows are kept in globals filled by ui::createOnce; deleting them here makes the
        // next test build fresh ones (delete on a null pointer does nothing).
        delete frmMontaPlano;
        delete frmConfig;
        PainelConsultas::TearDown();
    }

    // Builds the editor into the global frmMontaPlano, or reuses it if it already exists, and
    // shows it without a modal loop.
    TfrmMontaPlano* abreEditor()
    {
        TfrmMontaPlano* e = ui::createOnce(frmMontaPlano, frmMenu);
        e->show();
        return e;
    }

    // The wizard's "Criar um Novo Plano Alimentar" of a template of type
    // `tipo` (0 "ADULTO", 1 "PEDIÁTRICO").
    void novoModelo(TfrmMontaPlano* e, int tipo, const QString& descricao)
    {
        // The hook is set only for this one click and cleared afterwards, so a later wizard
        // opening in the same test is not scripted by accident; tipo and descricao are captured by
        // value for that reason.
        assistente = [tipo, descricao](TfrmAssistenteMontaPlano& w) {
            w.btnNovo->click();
            w.txtDesPlano->setText(descricao);
            w.cboGrupo->setStoredText("EMAGRECIMENTO");
            w.cboTipo->setCurrentIndex(tipo);
            w.btnConfirmar->click();
        };
        // The click returns only after the modal wizard has run the hook above and closed.
        e->btnNovo->click();
        assistente = {};
    }

    // Portions through the editor's group buttons.
    static void adiciona(TfrmMontaPlano* e, const QString& refeicao, int grupo, double incremento = 1)
    {
        // findText gives -1 for a label the combo lacks, and setCurrentIndex(-1) clears the
        // selection, so a wrong label adds nothing to the intended meal.
        e->txtRefeicao->setCurrentIndex(e->txtRefeicao->findText(refeicao));
        // The increment is the number of portions one press adds; with 2 for group 1 at breakfast
        // the meal caption reads 300,00 kcal.
        e->txtIncremento->setValue(incremento);
        e->Grupos->BotaoAdiciona(grupo)->click();
    }

    int contaNoEditor(TfrmMontaPlano* e, const QString& sql)
    {
        // Counts through the editor's own transaction, so rows added but not yet confirmed are
        // seen; contaComprometido sees only what has been committed.
        return db::Query::scalar(e->Transacao, sql).toInt();
    }

    std::unique_ptr<ui::ScopedModalRunner> runner;
    // Hooks for the three dialog classes the runner knows; an empty hook lets the dialog run on
    // its own.
    std::function<void(TfrmAssistenteMontaPlano&)> assistente;
    std::function<void(TfrmManutencaoCadastros&)> cadastros;
    std::function<void(TfrmMontaPlano&)> editor;
    // Number of wizard openings since SetUp, raised by the runner.
    int vezesAssistente = 0;
};

} // namespace

TEST_F(MontaPlanoTest, ANewPediatricTemplateTakesPediatricCodesCaptionsAndLines)
{
    ui::MessageRecorder rec;
    TfrmMontaPlano* e = abreEditor();
    // With no template loaded the title ends in a bare space and every legend is "-".
    EXPECT_EQ(e->windowTitle(), "Montagem de Planos ");
    EXPECT_EQ(e->Grupos->TextoLegenda(1), "-");
    EXPECT_FALSE(e->btnConfirmar->isEnabled());
    // Idle: a group press changes nothing and shows nothing.
    e->Grupos->BotaoAdiciona(1)->click();
    e->Grupos->BotaoRemove(3)->click();
    EXPECT_TRUE(rec.isEmpty());
    EXPECT_EQ(contaNoEditor(e, "SELECT COUNT(*) FROM PLANOS_ITENS"), 0);

    novoModelo(e, 1, "infantil leve");
    ASSERT_TRUE(e->EmEdicao());
    EXPECT_FALSE(e->btnNovo->isEnabled());
    EXPECT_FALSE(e->btnFechar->isEnabled());
    // Type index 1 is shown as "PEDIATRICO" without its accent, and the typed description comes
    // back in upper case.
    EXPECT_EQ(e->txtTipo->text(), "PEDIATRICO");
    EXPECT_EQ(e->txtDesPlano->text(), "INFANTIL LEVE");
    EXPECT_EQ(e->txtGrupo->text(), "EMAGRECIMENTO");
    EXPECT_EQ(e->txtCardapio->text(), "LISTA INFANTIL");
    // Each of the eight group captions must match LegendaGrupo for a pediatric template, read from
    // the menu's configuration query.
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(e->Grupos->TextoLegenda(n), plano::LegendaGrupo(n, true, frmMenu->qryConfig)) << "group " << n;
    // Carbohydrates 65/45 %, fat 30/40 %, protein 5/20 %.
    for (const plano::LinhaReferencia& l : plano::LinhasReferencia())
        EXPECT_EQ(e->GraficoPlano->LinhaVisivel(l.numero), l.ateTresAnos) << "line at " << l.nivel << " % of bar " << l.barra;

    adiciona(e, kCafe, 1);
    // In a pediatric template, group button 1 stores the row under item 11, as this count and the
    // committed row below expect.
    EXPECT_EQ(contaNoEditor(e, "SELECT COUNT(*) FROM PLANOS_ITENS WHERE ITE_ITE__ = 11"), 1);
    EXPECT_EQ(e->dtsPlano.groupCount(), 1);
    EXPECT_TRUE(e->GraficoPlano->TemBarras());
    // Nothing is kept before "Confirmar".
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM PLANOS"), 0);
    e->btnConfirmar->click();
    EXPECT_FALSE(e->EmEdicao());
    EXPECT_TRUE(e->btnNovo->isEnabled());
    EXPECT_EQ(comprometido("SELECT PLA_MOD__ FROM PLANOS").toString(), "P");
    // PLA_CAR__ takes list 2, the pediatric list seeded in SetUp.
    EXPECT_EQ(comprometido("SELECT PLA_CAR__ FROM PLANOS").toInt(), 2);
    // A template made by the wizard takes TextoObservacao as its observation.
    EXPECT_EQ(comprometido("SELECT PLA_OBS__ FROM PLANOS").toString(), TfrmAssistenteMontaPlano::TextoObservacao);
    EXPECT_EQ(comprometido("SELECT ITE_ITE__ FROM PLANOS_ITENS").toInt(), 11);
    EXPECT_EQ(comprometido("SELECT ITE_REF__ FROM PLANOS_ITENS").toString(), kCafe);
    EXPECT_TRUE(rec.isEmpty()) << rec.texts().join('|').toStdString();
}

TEST_F(MontaPlanoTest, CancelAfterAddingPortionsLeavesNoTemplateAndNoRows)
{
    ui::MessageRecorder rec;
    TfrmMontaPlano* e = abreEditor();
    novoModelo(e, 0, "cancelado");
    const QString codigo = e->txtCodPlano->text();
    // Two breakfast portions of group 1 and one lunch portion of group 6 give two rows; removing
    // group 6 then deletes the lunch row, leaving one.
    adiciona(e, kCafe, 1, 2);
    adiciona(e, kAlmoco, 6);
    e->Grupos->BotaoRemove(6)->click();
    EXPECT_EQ(contaNoEditor(e, "SELECT COUNT(*) FROM PLANOS_ITENS"), 1);
    // Removing a group the meal does not have: the message, nothing else.
    e->Grupos->BotaoRemove(4)->click();
    EXPECT_EQ(rec.texts(), QStringList({plano::MensagemGrupoInexistente}));
    // Cancelar rolls back the whole editor transaction: the template and its rows vanish from the
    // committed data and from the editor's own view as well.
    e->btnCancelarClick();
    EXPECT_FALSE(e->EmEdicao());
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM PLANOS"), 0);
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM PLANOS_ITENS"), 0);
    EXPECT_EQ(contaNoEditor(e, "SELECT COUNT(*) FROM PLANOS"), 0);
    // The header keeps showing the cancelled template; no rows, no bars.
    EXPECT_EQ(e->txtCodPlano->text(), codigo);
    EXPECT_EQ(e->txtDesPlano->text(), "CANCELADO");
    EXPECT_EQ(e->dtsPlano.groupCount(), 0);
    EXPECT_FALSE(e->GraficoPlano->TemBarras());
}

TEST_F(MontaPlanoTest, TheListShowsTheKcalAndTheChartTheSharesOfTheGrams)
{
    ui::MessageRecorder rec;
    TfrmMontaPlano* e = abreEditor();
    novoModelo(e, 0, "dois grupos");
    adiciona(e, kCafe, 1, 2);
    adiciona(e, kAlmoco, 6);
    // Two portions of group 1 total 300,00, so one adult group-1 portion counts 150; the caption
    // uses a comma for decimals.
    EXPECT_EQ(e->dtsPlano.groupCaption(0), kCafe + " -> TOTAL DE CALORIAS: 300,00");
    e->btnConfirmarClick();
    // After Confirmar the editor still shows the template, and its code is read here for the
    // wizard's list.
    const int codigo = e->CodigoMostrado();
    // An adult template's lines: fat 25/35 %, protein 10/30 %.
    for (const plano::LinhaReferencia& l : plano::LinhasReferencia())
        EXPECT_EQ(e->GraficoPlano->LinhaVisivel(l.numero), l.quatroAnosOuMais) << "line at " << l.nivel << " %";

    // A template without rows and one whose list is gone are listed too.
    consultatest::executa(banco, {"INSERT INTO PLANOS (PLA_COD__, PLA_DES__, PLA_MOD__, PLA_CAR__) VALUES (900, 'VAZIO', 'A', 77)"});
    assistente = [codigo](TfrmAssistenteMontaPlano& w) {
        w.btnAlterar->click();
        EXPECT_TRUE(w.pnlLista->isVisibleTo(&w));
        // Two templates: the one just confirmed and 900. Column 5 holds the kcal total, 300,00 +
        // 190,00 for the single group-6 portion = 490,00, with a leading space; column 1 holds the
        // type and column 4 the list name.
        ASSERT_EQ(w.qryPlanos.recordCount(), 2);
        ASSERT_TRUE(w.qryPlanos.locate("PLA_COD__", codigo));
        const int linha = w.qryPlanos.recNo();
        EXPECT_EQ(w.dtsPlanos.data(w.dtsPlanos.index(linha, 5)).toString(), " 490,00");
        EXPECT_EQ(w.dtsPlanos.data(w.dtsPlanos.index(linha, 1)).toString(), "ADULTO");
        EXPECT_EQ(w.dtsPlanos.data(w.dtsPlanos.index(linha, 4)).toString(), "LISTA ADULTO");
        ASSERT_TRUE(w.qryPlanos.locate("PLA_COD__", 900));
        // With no rows the kcal column is empty, not zero.
        EXPECT_EQ(w.dtsPlanos.data(w.dtsPlanos.index(w.qryPlanos.recNo(), 5)).toString(), "");
        w.btnFechar->click();
    };
    e->btnNovo->click();
    // One opening from novoModelo and one from this click.
    EXPECT_EQ(vezesAssistente, 2);

    // The adult default plan as a template: the shares of its grams.
    struct Porcao {
        int refeicao, grupo;
        double porcoes;
    };
    const Porcao padrao[] = {{0, 1, 1}, {0, 3, 1}, {0, 5, 1}, {0, 7, 1}, {2, 1, 1}, {2, 3, 1},
                             {4, 1, 1}, {4, 2, 1}, {4, 4, 2}, {4, 6, 1}, {4, 8, 1}, {6, 1, 1},
                             {6, 3, 1}, {8, 1, 1}, {8, 4, 1}, {8, 5, 1}, {10, 1, 1}, {10, 5, 1}};
    consultatest::executa(banco, {"INSERT INTO PLANOS (PLA_COD__, PLA_DES__, PLA_MOD__, PLA_CAR__) VALUES (901, 'PADRAO', 'A', 1)"});
    // Each row is inserted with named parameters, the meal stored as its label text.
    for (const Porcao& p : padrao)
        consultatest::executa(banco, {"INSERT INTO PLANOS_ITENS (ITE_PLA__, ITE_REF__, ITE_ITE__, ITE_QTD__) VALUES (901, :R, :G, :Q)"},
                              {{"R", plano::RotuloRefeicao(p.refeicao)}, {"G", p.grupo}, {"Q", p.porcoes}});
    // Loads template 901 straight into the editor without going through the wizard.
    e->AbreRegistro(901);
    e->Selecionar();
    // The three bar labels add up to 100 %: 74,44 + 8,28 + 17,28 = 100,00.
    EXPECT_EQ(e->GraficoPlano->TextoBarra(0), "74,44 %");
    EXPECT_EQ(e->GraficoPlano->TextoBarra(1), "8,28 %");
    EXPECT_EQ(e->GraficoPlano->TextoBarra(2), "17,28 %");
    // Footer column 2 is the template's total, with a dot for thousands and a comma for decimals.
    EXPECT_EQ(e->dtsPlano.footerText(2), "1.943,00");
    EXPECT_TRUE(rec.isEmpty()) << rec.texts().join('|').toStdString();
}

TEST_F(MontaPlanoTest, AlteringAPediatricTemplateAfterF2RefusesTheAdultType)
{
    ui::MessageRecorder rec;
    // Template 40 is pediatric and already has a row, so the wizard must refuse to make it adult.
    consultatest::executa(banco, {
        "INSERT INTO PLANOS (PLA_COD__, PLA_GRU__, PLA_DES__, PLA_MOD__, PLA_CAR__, PLA_OBS__) "
        "VALUES (40, 'EMAGRECIMENTO', 'INFANTIL', 'P', 2, 'OBS')",
        "INSERT INTO PLANOS_ITENS (ITE_PLA__, ITE_REF__, ITE_ITE__, ITE_QTD__) VALUES (40, '01 - CAFÉ DA MANHÃ', 13, 2)",
    });
    TfrmMontaPlano* e = abreEditor();
    int vezes = 0;
    // vezes is captured by reference and lives past the wizard's click, so the first maintenance
    // opening is cancelled and the second adds a group.
    cadastros = [&vezes](TfrmManutencaoCadastros& m) {
        if (vezes++ == 0) {
            m.btnCancelarClick(); // the first lookup is left with "Cancelar"
            return;
        }
        // Typed in lower case, the group is offered afterwards as "MANUTENCAO".
        m.txtDescricao->setText("manutencao");
        m.btnAdicionarClick();
        m.btnConfirmarClick();
    };
    assistente = [](TfrmAssistenteMontaPlano& w) {
        w.btnAlterar->click();
        ASSERT_TRUE(w.qryPlanos.locate("PLA_COD__", 40));
        w.btnAlterarPlano->click();
        EXPECT_TRUE(w.pnlCabecalho->isVisibleTo(&w));
        EXPECT_EQ(w.cboTipo->currentText(), QString::fromUtf8("PEDIÁTRICO"));
        EXPECT_EQ(w.cboCardapio->currentText(), "LISTA INFANTIL");
        EXPECT_EQ(w.txtObsPlano->text(), "OBS");
        // F2 left with "Cancelar": back in the wizard the type starts over
        // at ADULTO all the same.
        w.cboGrupoF2();
        EXPECT_EQ(w.cboTipo->currentText(), "ADULTO");
        EXPECT_EQ(w.cboCardapio->currentText(), "LISTA ADULTO");
        w.cboTipo->setCurrentIndex(1);
        ASSERT_EQ(w.cboTipo->currentText(), QString::fromUtf8("PEDIÁTRICO"));
        // F2: a new group; back in the wizard the type starts over at ADULTO.
        w.cboGrupoF2();
        EXPECT_EQ(w.cboGrupo->currentText(), "EMAGRECIMENTO");
        EXPECT_TRUE(w.cboGrupo->items().contains("MANUTENCAO"));
        EXPECT_EQ(w.cboTipo->currentText(), "ADULTO");
        EXPECT_EQ(w.cboCardapio->currentText(), "LISTA ADULTO");
        // Confirming with ADULTO over pediatric rows records kTipoNaoConfere and leaves the wizard
        // open.
        w.btnConfirmar->click();
        EXPECT_TRUE(w.isVisible()) << "refused: the wizard stays";
        w.cboTipo->setCurrentIndex(1);
        // Switching back to PEDIÁTRICO brings the pediatric list back.
        EXPECT_EQ(w.cboCardapio->currentText(), "LISTA INFANTIL");
        w.cboGrupo->setStoredText("MANUTENCAO");
        w.btnConfirmar->click();
    };
    e->btnNovo->click();
    // The refusal is the only message of the whole run.
    EXPECT_EQ(rec.texts(), QStringList({kTipoNaoConfere}));
    ASSERT_TRUE(e->EmEdicao());
    EXPECT_EQ(e->txtTipo->text(), "PEDIATRICO");
    e->btnConfirmarClick();
    EXPECT_EQ(comprometido("SELECT PLA_MOD__ FROM PLANOS WHERE PLA_COD__ = 40").toString(), "P");
    EXPECT_EQ(comprometido("SELECT PLA_GRU__ FROM PLANOS WHERE PLA_COD__ = 40").toString(), "MANUTENCAO");
    // The template keeps list 2 while its group changes to MANUTENCAO.
    EXPECT_EQ(comprometido("SELECT PLA_CAR__ FROM PLANOS WHERE PLA_COD__ = 40").toInt(), 2);
}

// The template's observation holds what its VARCHAR(2000) column holds: a
// longer paste stops at 2000 characters (it once ended in "string right
// truncation"), and a character outside the file's character set is
// refused naming the field.
TEST_F(MontaPlanoTest, TheObservationTakesWhatItsColumnHolds)
{
    ui::MessageRecorder rec;
    TfrmMontaPlano* e = abreEditor();
    assistente = [](TfrmAssistenteMontaPlano& w) {
        w.btnNovo->click();
        w.txtDesPlano->setText("LONGO");
        w.cboGrupo->setStoredText("EMAGRECIMENTO");
        w.txtObsPlano->selectAll();
        // A 2500-character paste keeps only the first 2000.
        QApplication::clipboard()->setText(QString(2500, QLatin1Char('x')));
        w.txtObsPlano->paste();
        EXPECT_EQ(w.txtObsPlano->text().size(), 2000);
        w.txtObsPlano->selectAll();
        // Replacing everything with text holding an arrow drops only the arrow and keeps the rest,
        // so two spaces remain where it stood.
        QApplication::clipboard()->setText(QString::fromUtf8("EVITAR AÇÚCAR → DOCES"));
        w.txtObsPlano->paste();
        EXPECT_EQ(w.txtObsPlano->text(), QString::fromUtf8("EVITAR AÇÚCAR  DOCES"))
            << "a paste with an arrow keeps the rest of what was pasted";
        w.btnConfirmar->click();
    };
    e->btnNovo->click();
    // The wizard run records exactly one message, and it names both the refused character and the
    // field.
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Impossível Continuar. O caractere \"→\" do campo \"Observação\" não "
                                                 "pode ser gravado no banco de dados (ele guarda apenas os caracteres "
                                                 "do conjunto Windows-1252)."));
    // The wizard was confirmed with the cleaned observation, which is then committed as it is.
    ASSERT_TRUE(e->EmEdicao());
    e->btnConfirmarClick();
    EXPECT_EQ(comprometido("SELECT PLA_OBS__ FROM PLANOS WHERE PLA_DES__ = 'LONGO'").toString(),
              QString::fromUtf8("EVITAR AÇÚCAR  DOCES"));
}

// A description made only of characters the file cannot hold is left empty
// as it is pasted, and refused as an empty description: no template is
// saved without one.
TEST_F(MontaPlanoTest, ADescriptionOfCharactersTheFileCannotHoldIsRefusedAsEmpty)
{
    ui::MessageRecorder rec;
    TfrmMontaPlano* e = abreEditor();
    bool aberto = false;
    assistente = [&](TfrmAssistenteMontaPlano& w) {
        w.btnNovo->click();
        w.txtDesPlano->clear();
        // All three characters are dropped once the event loop has run, leaving the field empty.
        w.txtDesPlano->insert(QString::fromUtf8("☺☺☺"));
        QCoreApplication::processEvents();
        EXPECT_EQ(w.txtDesPlano->text(), "");
        w.cboGrupo->setStoredText("EMAGRECIMENTO");
        w.btnConfirmar->click();
        // Read before reject, since the refused Confirmar leaves the wizard open and only reject
        // closes it.
        aberto = w.isVisible();
        w.reject();
    };
    e->btnNovo->click();
    EXPECT_TRUE(aberto) << "the wizard stays for a description";
    // First the message naming the character, then the empty-description refusal.
    ASSERT_EQ(rec.count(), 2) << rec.texts().join('|').toStdString();
    EXPECT_TRUE(rec.texts()[0].contains(QString::fromUtf8("\"☺\""))) << rec.texts()[0].toStdString();
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Impossível Continuar. Descrição Inválida ou não Informada."));
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM PLANOS"), 0);
}

TEST_F(MontaPlanoTest, RefusalsOfTheWizardAndAnAlterationUndoneByCancel)
{
    ui::MessageRecorder rec;
    // With no list items and no pediatric list, only adult template 41 remains, and it has no
    // rows.
    consultatest::executa(banco, {
        "DELETE FROM LISTAS_ITENS", "DELETE FROM LISTAS WHERE LIS_MOD__ = 'P'",
        "INSERT INTO PLANOS (PLA_COD__, PLA_DES__, PLA_MOD__, PLA_CAR__) VALUES (41, 'ADULTO VAZIO', 'A', 1)",
    });
    TfrmMontaPlano* e = abreEditor();
    // No pediatric list: a template needs one.
    assistente = [](TfrmAssistenteMontaPlano& w) {
        w.btnNovo->click();
        // In new mode the New and Alter buttons are disabled and a positive code is already shown.
        EXPECT_FALSE(w.btnNovo->isEnabled());
        EXPECT_FALSE(w.btnAlterar->isEnabled());
        EXPECT_GT(w.txtCodPlano->text().toInt(), 0);
        w.cboTipo->setCurrentIndex(1);
        // The pediatric type finds no list, so Confirmar is refused with the list message and the
        // wizard is then closed.
        EXPECT_EQ(w.cboCardapio->count(), 0);
        w.btnConfirmar->click();
        w.btnFechar->click();
    };
    e->btnNovo->click();
    EXPECT_EQ(rec.texts(), QStringList({QString::fromUtf8("Impossível Continuar. Cardápio Inválido ou não Informado.")}));
    EXPECT_FALSE(e->EmEdicao());
    // The editor's transaction holds only template 41: the refused template was not added.
    EXPECT_EQ(contaNoEditor(e, "SELECT COUNT(*) FROM PLANOS"), 1);

    // A template without rows may change its type; "Cancelar" undoes it.
    rec.clear();
    // List 3 becomes the only pediatric list, which the altered template takes below.
    consultatest::executa(banco, {"INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (3, 'OUTRA INFANTIL', 'P')"});
    assistente = [](TfrmAssistenteMontaPlano& w) {
        w.btnAlterar->click();
        ASSERT_TRUE(w.qryPlanos.locate("PLA_COD__", 41));
        w.btnAlterarPlano->click();
        w.txtDesPlano->setText("TROCADO");
        // Template 41 has no rows, so changing its type is accepted, unlike the refusal for
        // template 40.
        w.cboTipo->setCurrentIndex(1);
        w.btnConfirmar->click();
    };
    e->btnNovo->click();
    ASSERT_TRUE(e->EmEdicao());
    EXPECT_EQ(e->txtTipo->text(), "PEDIATRICO");
    EXPECT_EQ(e->txtCardapio->text(), "OUTRA INFANTIL");
    // Cancelar undoes the alteration: description and type, joined by ||, are still "ADULTO VAZIO"
    // and "A".
    e->btnCancelarClick();
    EXPECT_EQ(comprometido("SELECT PLA_DES__ || PLA_MOD__ FROM PLANOS WHERE PLA_COD__ = 41").toString(), "ADULTO VAZIOA");
    EXPECT_TRUE(rec.isEmpty()) << rec.texts().join('|').toStdString();
}

TEST_F(MontaPlanoTest, DeletingInTheWizardIsKeptAtOnceWithTheRows)
{
    ui::MessageRecorder rec;
    consultatest::executa(banco, {
        "INSERT INTO PLANOS (PLA_COD__, PLA_DES__, PLA_MOD__, PLA_CAR__) VALUES (50, 'A EXCLUIR', 'A', 1)",
        "INSERT INTO PLANOS (PLA_COD__, PLA_DES__, PLA_MOD__, PLA_CAR__) VALUES (51, 'FICA', 'A', 1)",
        "INSERT INTO PLANOS_ITENS (ITE_PLA__, ITE_REF__, ITE_ITE__, ITE_QTD__) VALUES (50, '01 - CAFÉ DA MANHÃ', 1, 2)",
        "INSERT INTO PLANOS_ITENS (ITE_PLA__, ITE_REF__, ITE_ITE__, ITE_QTD__) VALUES (51, '01 - CAFÉ DA MANHÃ', 1, 1)",
    });
    TfrmMontaPlano* e = abreEditor();
    // The editor shows template 50 before the wizard deletes it.
    e->AbreRegistro(50);
    e->Selecionar();
    ASSERT_EQ(e->txtDesPlano->text(), "A EXCLUIR");
    // Answers are used in the order the questions come: No to the first question, Yes to the
    // second.
    rec.answerNext(false);
    rec.answerNext(true);
    assistente = [](TfrmAssistenteMontaPlano& w) {
        w.btnAlterar->click();
        ASSERT_TRUE(w.qryPlanos.locate("PLA_COD__", 50));
        w.btnExcluirPlano->click(); // "No"
        EXPECT_EQ(w.qryPlanos.recordCount(), 2);
        ASSERT_TRUE(w.qryPlanos.locate("PLA_COD__", 50));
        w.btnExcluirPlano->click(); // "Yes"
        EXPECT_EQ(w.qryPlanos.recordCount(), 1);
        w.btnFechar->click();
    };
    e->btnNovo->click();
    EXPECT_EQ(rec.texts(), QStringList({"Deseja realmente excluir o Plano Selecionado?", "Deseja realmente excluir o Plano Selecionado?"}));
    // The deletion and its rows are committed while the wizard is still open, with no Confirmar in
    // the editor, and template 51's row stays.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM PLANOS WHERE PLA_COD__ = 50"), 0);
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM PLANOS_ITENS WHERE ITE_PLA__ = 50"), 0);
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM PLANOS_ITENS WHERE ITE_PLA__ = 51"), 1);
    // The editor no longer shows the deleted template.
    EXPECT_EQ(e->txtCodPlano->text(), "");
    EXPECT_EQ(e->dtsPlano.groupCount(), 0);
}

TEST_F(MontaPlanoTest, TheSettingsWindowOpensTheEditorAfterKeepingARemoval)
{
    ui::MessageRecorder rec;
    // Every question, including the removal's, is answered Yes.
    rec.setDefaultAnswer(ui::MessageButton::Yes);
    consultatest::executa(banco, {
        "INSERT INTO PLANOS (PLA_COD__, PLA_DES__, PLA_MOD__, PLA_CAR__) VALUES (60, 'REMOVIDO', 'A', 1)",
        "INSERT INTO PLANOS (PLA_COD__, PLA_DES__, PLA_MOD__, PLA_CAR__) VALUES (61, 'MANTIDO', 'A', 1)",
        "UPDATE CONFIGURACOES SET CON_CAF__ = 'DESJEJUM'",
    });
    TfrmConfig* c = ui::createOnce(frmConfig, frmMenu);
    c->show();
    ASSERT_TRUE(c->qryPlanos.locate("PLA_COD__", 60));
    // The removal is answered Yes before the editor is opened.
    c->btnRemovePlanoClick();
    QStringList listados;
    bool editorAberto = false;
    // The editor opens modally from the settings window; the wizard hook is set from inside this
    // hook, which works because the runner reads assistente each time a dialog opens.
    editor = [&](TfrmMontaPlano& e) {
        editorAberto = true;
        // Meal names from the settings window's row.
        EXPECT_EQ(e.txtRefeicao->currentText(), "01 - DESJEJUM");
        assistente = [&](TfrmAssistenteMontaPlano& w) {
            w.btnAlterar->click();
            // Only MANTIDO is listed, so the removal was committed before the editor's own
            // connection read the templates.
            for (w.qryPlanos.first(); !w.qryPlanos.eof(); w.qryPlanos.next())
                listados << w.qryPlanos["PLA_DES__"].asString();
            w.btnFechar->click();
        };
        e.btnNovo->click();
        e.btnFechar->click();
    };
    c->btnManutencaoPlanosClick();
    EXPECT_TRUE(editorAberto);
    EXPECT_EQ(listados, QStringList({"MANTIDO"}));
    EXPECT_EQ(rec.texts(), QStringList({"Deseja realmente excluir o Plano Selecionado?"}));
    // The settings window's list drops the removed template too.
    EXPECT_EQ(c->qryPlanos.recordCount(), 1);
}

TEST_F(MontaPlanoTest, AConsultationStartsFromATemplateMadeHere)
{
    ui::MessageRecorder rec;
    TfrmMontaPlano* e = abreEditor();
    novoModelo(e, 0, "para consulta");
    adiciona(e, kCafe, 1, 2);
    adiciona(e, kAlmoco, 6);
    // One breakfast row with two group-1 portions and one lunch row with one group-6 portion,
    // totalling 490 kcal.
    e->btnConfirmarClick();
    const int codigo = e->CodigoMostrado();
    e->btnFecharClick();
    // The fixture's runner is released before the consultation's own Respondedor answers the
    // dialogs below.
    runner.reset();

    TfrmConsultas* c = consultatest::abreConsultas(1);
    {
        consultatest::Respondedor resp;
        // The custom choice leads to the template chooser, where the template made above is
        // selected.
        resp.r.tipoPlano = [](TfrmTipoPlano& d) { d.btnPersonalizado->click(); };
        resp.r.escolhaPlano = [codigo](TfrmEscolhaPlano& d) {
            ASSERT_TRUE(d.qryPlanos.locate("PLA_COD__", codigo));
            d.btnSelecionado->click();
        };
        c->btnNovo->click();
    }
    ASSERT_TRUE(c->EmEdicao());
    const QList<QPair<QString, QVariant>> k = {{"K", c->CodigoConsulta}};
    // Each of the template's two rows gives one plan row and one menu row to the consultation.
    EXPECT_EQ(consultatest::contaNaJanela(c, "SELECT COUNT(*) FROM CONSULTAS_PLANO WHERE PLA_CON__ = :K", k), 2);
    EXPECT_EQ(consultatest::contaNaJanela(c, "SELECT COUNT(*) FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = :K", k), 2);
    // Portions times each item's kcal, summed, gives the same 490 that the wizard's list showed
    // for the template.
    EXPECT_EQ(consultatest::contaNaJanela(c, "SELECT CAST(SUM(PLA_QTD__ * REF_CAL__) AS INTEGER) FROM CONSULTAS_PLANO "
                                             "JOIN REFERENCIAS ON REF_COD__ = PLA_ITE__ WHERE PLA_CON__ = :K", k),
              490);
    consultatest::fechaConsultas();
}
