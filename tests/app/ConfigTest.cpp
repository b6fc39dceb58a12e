// The settings window on a real database: the settings row and its logo,
// the database location, the built-in exams shown, removals of plan
// templates and custom exams and when they are kept, the refusals while
// editing, and the control panel's way in.

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "TextosCabem.h"
#include "app/untConfig.h"
#include "app/untHelpGrupos.h"
#include "app/untMenu.h"
#include "app/paciente/untPaciente.h"
#include "calc/untFuncoes.h"
#include "platform/db/Database.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace {

// Each test gets a fresh control panel on its own copy of the delivered database; abre opens the
// settings window over it.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TfrmMenu::TempoSplash = 0;
        painel = std::make_unique<apptest::PainelTeste>();
    }
    void TearDown() override
    {
        // A test may already have freed the window, leaving frmConfig null, and deleting null does
        // nothing. The fixture's panel is destroyed after this, so the window always goes first.
        delete frmConfig;
        ui::processDeferredDeletes();
    }

    QString banco() const { return painel->banco().path(); }
    // Statements on the file from a connection of their own (committed).
    void executa(const QStringList& sql)
    {
        // A separate connection whose commit makes the rows visible to the window's transactions
        // as another workstation's data.
        db::Database d;
        d.open(banco());
        db::Transaction tr(d);
        for (const QString& s : sql)
            db::Query::execute(tr, s);
        tr.commit();
    }
    // What another workstation would see.
    QVariant comprometido(const QString& sql)
    {
        db::Database d;
        d.open(banco());
        // A read-only transaction on its own connection, so what the window has written but not
        // committed is not seen; the "not committed yet" checks depend on this.
        db::Transaction tr(d, db::TransactionParams::readOnlyCommitted());
        return db::Query::scalar(tr, sql);
    }
    // A null or missing value converts to 0.
    int conta(const QString& sql) { return comprometido(sql).toInt(); }

    TfrmConfig* abre()
    {
        TfrmConfig* w = ui::createOnce(frmConfig, frmMenu);
        w->show();
        return w;
    }
    static void fecha(TfrmConfig* w)
    {
        // Closes through the window's own Fechar handler before deleting it. A template removed
        // while browsing is committed at this point, as the template test checks after fecha.
        w->btnFecharClick();
        delete w;
        ui::processDeferredDeletes();
    }
    static QByteArray jpeg(QColor cor)
    {
        // An 8 x 6 image filled with one colour and saved as JPEG in memory; two colours give two
        // different byte arrays to compare.
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(cor);
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG");
        return b;
    }

    std::unique_ptr<apptest::PainelTeste> painel;
};

} // namespace

TEST_F(ConfigTest, ConfirmingWithoutALogoStoresTheWhitePlaceholder)
{
    ui::MessageRecorder rec;
    TfrmConfig* w = abre();
    // Fields are read-only and Confirmar is disabled until Alterar starts an edit.
    EXPECT_TRUE(ui::isReadOnly(w->txtClinica));
    EXPECT_FALSE(w->btnConfirmar->isEnabled());
    w->btnAlterarClick();
    EXPECT_FALSE(ui::isReadOnly(w->txtClinica));
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
    w->txtClinica->setText("clínica bem nutrir");
    w->btnConfirmarClick();
    EXPECT_EQ(rec.texts(), QStringList({"Feche a abra o programa para que as alterções tenham efeito."}));
    EXPECT_FALSE(w->EmEdicao());
    const QByteArray logo = comprometido("SELECT CON_LOG__ FROM CONFIGURACOES").toByteArray();
    // A 58-byte BMP: a 14-byte file header and a 40-byte info header make 54 bytes, then one
    // 24-bit pixel of 3 bytes padded to a 4-byte row.
    ASSERT_EQ(logo.size(), 58);
    EXPECT_TRUE(logo.startsWith("BM"));
    const QImage img = QImage::fromData(logo, "BMP");
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(1, 1));
    // The mask drops the alpha byte that QImage::pixel returns, leaving RGB white.
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(quint8(logo[28]), 24) << "bits per pixel";
    EXPECT_EQ(logo.mid(54, 3), QByteArray("\xFF\xFF\xFF", 3));
    // The name typed in lower case is stored upper-cased, accented letters included.
    EXPECT_EQ(comprometido("SELECT CON_CLI__ FROM CONFIGURACOES").toString(), "CLÍNICA BEM NUTRIR");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CONFIGURACOES"), 1);
}

TEST_F(ConfigTest, ACancelledLogoGivesWayToTheStoredOne)
{
    ui::MessageRecorder rec;
    const QByteArray azul = jpeg(Qt::blue), vermelho = jpeg(Qt::red);
    TfrmConfig* w = abre();
    w->btnAlterarClick();
    w->txtFoto->setBytes(azul);
    w->btnConfirmarClick();
    ASSERT_EQ(comprometido("SELECT CON_LOG__ FROM CONFIGURACOES").toByteArray(), azul);
    w->btnAlterarClick();
    w->txtFoto->setBytes(vermelho);
    // Cancelar puts the stored blue logo back into the field, and it stays displayed.
    w->btnCancelarClick();
    EXPECT_EQ(w->txtFoto->bytes(), azul);
    EXPECT_TRUE(w->txtFoto->exibindo());
    w->btnAlterarClick();
    // Confirming without touching the logo keeps the stored one instead of writing the
    // placeholder.
    w->btnConfirmarClick();
    EXPECT_EQ(comprometido("SELECT CON_LOG__ FROM CONFIGURACOES").toByteArray(), azul);
    // Removing the logo stores the placeholder.
    w->btnAlterarClick();
    w->btnRemoveFotoClick();
    w->btnConfirmarClick();
    EXPECT_EQ(comprometido("SELECT CON_LOG__ FROM CONFIGURACOES").toByteArray(), TfrmConfig::LogoVazio);
    // The logo buttons show pictures, no words.
    for (QPushButton* b : {w->btnAdicionaFoto, w->btnRemoveFoto}) {
        EXPECT_TRUE(b->text().isEmpty()) << b->objectName().toStdString();
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
    }
}

TEST_F(ConfigTest, EveryTextOfTheWindowFits)
{
    TfrmConfig* w = abre();
    const QStringList cortes = testsupport::textosCortadosEmCadaAba(w);
    EXPECT_TRUE(cortes.isEmpty()) << cortes.join('\n').toStdString();
    fecha(w);
}

TEST_F(ConfigTest, AnEmptySettingsTableGetsOneRowWithTheDeliveredNames)
{
    executa({"DELETE FROM CONFIGURACOES"});
    ui::MessageRecorder rec;
    TfrmConfig* w = abre();
    // With the table empty, the fields start empty while browsing; Alterar fills them with the
    // delivered defaults.
    EXPECT_TRUE(w->txtGruposA[0]->text().isEmpty());
    w->btnAlterarClick();
    EXPECT_EQ(w->txtGruposA[0]->text().toStdString(), "ARROZ, PÃO, MASSA, BATATA, MANDIOCA");
    EXPECT_EQ(w->txtRefeicoes[0]->text(), "CAFÉ DA MANHÃ");
    w->txtMedico->setText("DRA. HELENA");
    w->btnConfirmarClick();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CONFIGURACOES"), 1);
    EXPECT_GT(conta("SELECT CON_COD__ FROM CONFIGURACOES"), 1) << "the key comes from the trigger";
    // The default search option stores COMECANDO COM; checking button 1 of radBusca later stores
    // CONTENDO.
    EXPECT_EQ(comprometido("SELECT CON_CON_I FROM CONFIGURACOES").toString(), "COMECANDO COM");
    EXPECT_EQ(comprometido("SELECT CON_MED__ FROM CONFIGURACOES").toString(), "DRA. HELENA");
    EXPECT_EQ(comprometido("SELECT CON_GA8_P FROM CONFIGURACOES").toString(), "AÇÚCARES");
    // The next change updates that row.
    w->btnAlterarClick();
    w->radBusca->button(1)->setChecked(true);
    w->btnConfirmarClick();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CONFIGURACOES"), 1);
    EXPECT_EQ(comprometido("SELECT CON_CON_I FROM CONFIGURACOES").toString(), "CONTENDO");
}

TEST_F(ConfigTest, UncheckingExibirHidesThatExamOnly)
{
    ui::MessageRecorder rec;
    TfrmConfig* w = abre();
    // The delivered database has 64 built-in exams, all shown (S) at first, so hiding one leaves
    // 63.
    ASSERT_EQ(w->qryExames.recordCount(), 64);
    const int linha = 4; // exam 5
    ASSERT_EQ(w->dtsExames.value(linha, "EXA_COD__").toInt(), 5);
    // The model refuses edits while browsing; after Alterar it accepts them, but the database
    // changes only on Confirmar.
    EXPECT_FALSE(w->dtsExames.setValue(linha, "EXA_EXI__", "N")) << "not while browsing";
    w->btnAlterarClick();
    ASSERT_TRUE(w->dtsExames.setValue(linha, "EXA_EXI__", "N"));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM EXAMES WHERE EXA_EXI__ = 'N'"), 0) << "nothing before Confirmar";
    w->btnConfirmarClick();
    EXPECT_EQ(comprometido("SELECT EXA_EXI__ FROM EXAMES WHERE EXA_COD__ = 5").toString(), "N");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM EXAMES WHERE EXA_EXI__ = 'S'"), 63);
    // Cancelled, a change is undone.
    w->btnAlterarClick();
    ASSERT_TRUE(w->dtsExames.setValue(linha, "EXA_EXI__", "S"));
    w->btnCancelarClick();
    EXPECT_EQ(comprometido("SELECT EXA_EXI__ FROM EXAMES WHERE EXA_COD__ = 5").toString(), "N");
    // Cancelar restores both the committed row and the model's value to N.
    EXPECT_EQ(w->dtsExames.value(linha, "EXA_EXI__").toString(), "N");
}

TEST_F(ConfigTest, ARemovedTemplateComesBackOnCancelAndGoesWhenTheWindowCloses)
{
    // Template 1 (A) has two list rows and template 2 (P) has none; each is listed once thanks to
    // the outer joins.
    executa({"INSERT INTO PLANOS (PLA_COD__, PLA_GRU__, PLA_DES__, PLA_MOD__, PLA_CAR__) VALUES (1, NULL, 'EMAGRECIMENTO', 'A', 0)",
             "INSERT INTO PLANOS (PLA_COD__, PLA_GRU__, PLA_DES__, PLA_MOD__, PLA_CAR__) VALUES (2, NULL, 'GANHO DE PESO', 'P', 999)",
             "INSERT INTO PLANOS_ITENS (ITE_PLA__, ITE_REF__, ITE_ITE__, ITE_QTD__) VALUES (1, '01 - CAFÉ DA MANHÃ', 1, 2)",
             "INSERT INTO PLANOS_ITENS (ITE_PLA__, ITE_REF__, ITE_ITE__, ITE_QTD__) VALUES (1, '03 - ALMOÇO', 6, 1)"});
    ui::MessageRecorder rec;
    TfrmConfig* w = abre();
    // Outer joins: a template without rows or list is listed; "KCal" of 2 x 150 + 190.
    ASSERT_EQ(w->qryPlanos.recordCount(), 2);
    ASSERT_TRUE(w->qryPlanos.locate("PLA_COD__", 1));
    // The query shows the stored A as ADULTO and P as PEDIATRICO.
    EXPECT_EQ(w->qryPlanos["PLA_MOD__"].asString(), "ADULTO");
    // Column 5 shows the 490 as text with a leading space, a decimal comma and two decimals.
    EXPECT_EQ(w->dtsPlanos.index(w->qryPlanos.recNo(), 5).data().toString(), " 490,00");
    ASSERT_TRUE(w->qryPlanos.locate("PLA_COD__", 2));
    EXPECT_EQ(w->qryPlanos["PLA_MOD__"].asString(), "PEDIATRICO");
    // With no list rows, template 2 has empty text in columns 4 and 5.
    EXPECT_TRUE(w->dtsPlanos.index(w->qryPlanos.recNo(), 5).data().toString().isEmpty());
    EXPECT_TRUE(w->dtsPlanos.index(w->qryPlanos.recNo(), 4).data().toString().isEmpty());

    ASSERT_TRUE(w->qryPlanos.locate("PLA_COD__", 1));
    rec.answerNext(true);
    // Removal takes the template off the list at once but commits nothing; Alterar followed by
    // Cancelar reloads it along with its rows.
    w->btnRemovePlanoClick();
    EXPECT_EQ(rec.last().text, "Deseja realmente excluir o Plano Selecionado?");
    EXPECT_EQ(w->qryPlanos.recordCount(), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM PLANOS WHERE PLA_COD__ = 1"), 1) << "not committed yet";
    w->btnAlterarClick();
    w->btnCancelarClick();
    EXPECT_EQ(w->qryPlanos.recordCount(), 2);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM PLANOS_ITENS WHERE ITE_PLA__ = 1"), 2);

    ASSERT_TRUE(w->qryPlanos.locate("PLA_COD__", 1));
    rec.answerNext(true);
    w->btnRemovePlanoClick();
    // Closing through fecha commits the pending removal, list rows included.
    fecha(w);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM PLANOS WHERE PLA_COD__ = 1"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM PLANOS_ITENS WHERE ITE_PLA__ = 1"), 0);
}

TEST_F(ConfigTest, TheDatabaseLocationIsStoredAsTypedAndTheConnectionStays)
{
    ui::MessageRecorder rec;
    const QString antes = LeValorChave(ChavePrograma, "CaminhoBD");
    TfrmConfig* w = abre();
    EXPECT_EQ(w->txtCaminhoBD->text(), antes);
    w->btnAlterarClick();
    // Cancelar leaves both the setting and the field as they were; on Confirmar the leading and
    // trailing spaces are trimmed before storing.
    w->txtCaminhoBD->setText("  /home/clinica/Selko/DADOS.FDB ");
    w->btnCancelarClick();
    EXPECT_EQ(LeValorChave(ChavePrograma, "CaminhoBD"), antes);
    EXPECT_EQ(w->txtCaminhoBD->text(), antes);
    w->btnAlterarClick();
    w->txtCaminhoBD->setText("  /home/clinica/Selko/DADOS.FDB ");
    w->btnConfirmarClick();
    EXPECT_EQ(LeValorChave(ChavePrograma, "CaminhoBD"), "/home/clinica/Selko/DADOS.FDB");
    // Storing a new location does not reconnect: the panel stays on the test database and still
    // reads its 64 exams.
    EXPECT_TRUE(frmMenu->BancoDeDados.isConnected());
    EXPECT_EQ(frmMenu->BancoDeDados.connectionString(), banco());
    EXPECT_EQ(db::Query::scalar(frmMenu->TraBanco, "SELECT COUNT(*) FROM EXAMES").toInt(), 64);
}

TEST_F(ConfigTest, EditingRefusesTheOtherWindowsAndRemovingAnExamTakesItsRows)
{
    // One patient with one consultation, and custom exam 7 with two reference rows, one per sex,
    // plus a result of 88 in that consultation.
    executa({"INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_VAL__) VALUES (1, 'ANA', 'FEMININO', 0)",
             "INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_MOD__) VALUES (1, 1, '2024-01-10', 'A')",
             "INSERT INTO EXAMESP (EXP_COD__, EXP_NOM__, EXP_UNI__, EXP_SEX__, EXP_IDA__) VALUES (7, 'ZINCO', 'µg/dL', 0, 1)",
             "INSERT INTO EXAMESP_REF (EXR_EXA__, EXR_SEX__, EXR_IDA_1, EXR_IDA_2, EXR_REF__, EXR_VAL_1, EXR_VAL_2) "
             "VALUES (7, 'MASCULINO', '0', '0', 'ENTRE', '70', '120')",
             "INSERT INTO EXAMESP_REF (EXR_EXA__, EXR_SEX__, EXR_IDA_1, EXR_IDA_2, EXR_REF__, EXR_VAL_1, EXR_VAL_2) "
             "VALUES (7, 'FEMININO', '0', '0', 'ENTRE', '60', '110')",
             "INSERT INTO CONSULTAS_EXAMESP (CEP_CON__, CEP_EXA__, CEP_VAL__) VALUES (1, 7, 88)"});
    ui::MessageRecorder rec;
    QStringList vistas;
    // The runner records every modal dialog that opens, so an empty list proves the refusals
    // opened no window.
    ui::ScopedModalRunner runner([&](QDialog& d) { vistas << d.objectName(); });
    TfrmConfig* w = abre();
    ASSERT_EQ(w->qryExamesP.recordCount(), 1);
    EXPECT_EQ(w->qryExamesPRef.recordCount(), 2);
    EXPECT_EQ(w->dtsExamesP.index(0, 3).data(Qt::CheckStateRole).toInt(), Qt::Checked) << "varies with sex";
    EXPECT_EQ(w->dtsExamesP.index(0, 4).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // While editing, each of these three buttons only shows its refusal and changes nothing.
    w->btnAlterarClick();
    w->btnManutencaoPlanosClick();
    w->btnAdicionaExameClick();
    w->btnRemoveExameClick();
    EXPECT_EQ(rec.texts(), QStringList({"Antes de Criar ou Alterar os Planos, Confirme ou Cancele as alterações em andamento.",
                                        "Antes de Criar novos Exames, Confirme ou Cancele as alterações em andamento.",
                                        "Antes de Excluir um Exame, Confirme ou Cancele as alterações em andamento."}));
    EXPECT_TRUE(vistas.isEmpty());
    EXPECT_EQ(w->qryExamesP.recordCount(), 1);
    w->btnCancelarClick();

    // Browsing: the question in two lines; "Sim", then "Confirmar" keeps it.
    rec.answerNext(true);
    // While browsing, the answered question removes the exam and its reference rows from the
    // window at once. Confirmar after Alterar then commits that, and also the patient's result in
    // CONSULTAS_EXAMESP.
    w->btnRemoveExameClick();
    EXPECT_EQ(rec.last().text, "Tem certeza de que deseja excluir o exame selecionado.\n"
                               "LEMBRE-SE QUE ESSE EXAME SERÁ EXCLUIDO DE TODOS OS PACIENTES.");
    EXPECT_EQ(w->qryExamesP.recordCount(), 0);
    EXPECT_EQ(w->qryExamesPRef.recordCount(), 0);
    w->btnAlterarClick();
    w->btnConfirmarClick();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM EXAMESP"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM EXAMESP_REF"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CONSULTAS_EXAMESP"), 0);

    // The custom-exam wizard opens while browsing.
    w->btnAdicionaExameClick();
    EXPECT_EQ(vistas, QStringList({"frmNovoExame"}));
}

TEST_F(ConfigTest, TheGroupButtonsShowTheirGroup)
{
    TfrmConfig* w = abre();
    // Sixteen buttons: indices 0 to 7 for the adult groups and 8 to 15 for the pediatric ones, so
    // 8 + 6 is pediatric group 07.
    ASSERT_EQ(w->btnHelpGrupos.size(), 16);
    QStringList titulos;
    // Each help dialog is checked inside the runner while it is open modally.
    ui::ScopedModalRunner runner([&](QDialog& d) {
        auto* h = qobject_cast<TfrmHelpGrupos*>(&d);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->windowTitle(), "Grupo Selecionado");
        EXPECT_FALSE(h->imgGrupos->pixmap().isNull());
        titulos << h->lblTitulo->text();
    });
    w->btnHelpGrupos[2]->click();   // adult group 03
    w->btnHelpGrupos[8 + 6]->click(); // pediatric group 07
    EXPECT_EQ(titulos, QStringList({"GRUPO 03 - FRUTAS E SUCOS DE FRUTAS NATURAIS",
                                    "GRUPO 07 - ÓLEOS, GORDURAS E SEMENTES OLEAGINOSAS"}));
}

TEST_F(ConfigTest, TheControlPanelReadsTheSettingsAgainAfterTheWindow)
{
    ui::MessageRecorder rec;
    ui::ScopedModalRunner runner([&](QDialog& d) {
        auto* w = qobject_cast<TfrmConfig*>(&d);
        ASSERT_NE(w, nullptr);
        // The runner drives the modal window through real clicks, because btnConfiguracaoClick
        // returns only after the window is closed with Fechar.
        w->btnAlterar->click();
        w->txtClinica->setText("CLÍNICA SAÚDE");
        w->txtMedico->setText("DR. PAULO");
        w->btnConfirmar->click();
        w->btnFechar->click();
    });
    frmMenu->btnConfiguracaoClick();
    EXPECT_EQ(frmMenu->lblClinica->text(), "CLÍNICA SAÚDE");
    EXPECT_EQ(frmMenu->lblMedico->text(), "DR. PAULO");
    ui::processDeferredDeletes();
    // Once deferred deletes run, the global frmConfig is null again, so the window freed itself on
    // closing.
    EXPECT_EQ(frmConfig, nullptr);
}

TEST_F(ConfigTest, AlterarHoldsTheSettingsRowAgainstAnotherWorkstation)
{
    ui::MessageRecorder rec;
    TfrmConfig* w = abre();
    const testsupport::LimiteDeEspera espera; // a wait on the other workstation fails in seconds
    // Another workstation is changing the settings.
    db::Database outra;
    outra.open(banco());
    db::Transaction tr(outra);
    // The other connection's uncommitted update holds the row, so Alterar ends in one error box
    // and the window stays in browse.
    db::Query::execute(tr, "UPDATE CONFIGURACOES SET CON_CLI__ = 'OUTRA'");
    w->btnAlterar->click();
    ASSERT_EQ(rec.messages().size(), 1u);
    EXPECT_EQ(rec.last().caption, "Erro");
    EXPECT_FALSE(w->EmEdicao()) << "the window stays in browse";
    tr.commit();
    // Once it is saved, the edit starts from its values, and holds the row.
    w->btnAlterar->click();
    ASSERT_TRUE(w->EmEdicao());
    EXPECT_EQ(w->txtClinica->text(), "OUTRA");
    db::Transaction tr2(outra);
    bool emUso = false;
    // While the window is editing, another workstation's update of the row fails with the in-use
    // error kind.
    try {
        db::Query::execute(tr2, "UPDATE CONFIGURACOES SET CON_CLI__ = 'TERCEIRA'");
    } catch (const db::Error& e) {
        emUso = e.kind() == db::ErrorKind::InUse;
    }
    EXPECT_TRUE(emUso);
    // Rolling back the failed transaction and cancelling the edit releases the row before the
    // fixture tears down.
    tr2.rollback();
    w->btnCancelar->click();
}
