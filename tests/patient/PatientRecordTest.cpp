// The patient record on the real database: new patients and their codes,
// what a confirmation stores, the refusals, deletion, the photograph column,
// stored values outside the pick lists, the read-only view and the control
// panel's button.

#include "PatientTestSupport.h"
#include "TextosCabem.h"

#include "app/comum/untManutencaoCadastros.h"
#include "app/untMenu.h"
#include "app/paciente/untPaciente.h"
#include "calc/untFuncoes.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include <optional>

using pactest::Ambiente;

namespace {

// Drives the patient window TfrmPaciente against a real database through the Ambiente fixture:
// each case calls inicia, either empty or with the standard patients, opens the window with
// abrePaciente or through the control panel, clicks its buttons, and then checks both the widgets
// and the rows with conta, valor and executa. A ui::MessageRecorder made before the clicks
// captures every message box, so cases can count and read the messages and can answer a
// confirmation question in advance. An edit opens with Novo or Alterar and ends with Confirmar or
// Cancelar. Novo is disabled while an edit is open, so every edit a case starts must end before
// the next Novo. The fixture adds the panel's current date and two helpers: one fills a valid
// adult and one tells whether an edit is open.
class PatientRecord : public Ambiente {
protected:
    // The date comes from the menu's DataAtual, not the system clock, so expected ages and the
    // default registration date use the same day the window works with.
    QDate hoje() const { return painel->menu()->DataAtual.date(); }

    // The fields a confirmation needs, for an adult.
    static void preencheValido(TfrmPaciente* w)
    {
        // With a birth date in 1980 the patient is an adult, so the weight of 75 is required and
        // is given here; cases that need a refusal change one field after this call.
        w->txtInclusao->setDate(QDate(2024, 3, 1));
        w->txtNome->setText("JOAO DA SILVA");
        w->txtSexo->setStoredText("MASCULINO");
        w->txtEtinia->setStoredText("BRANCO");
        w->txtNascimento->setDate(QDate(1980, 2, 2));
        w->txtPeso->setValue(75);
    }
    // An open edit is recognised by Confirmar being enabled; cases use this to check that a
    // refusal kept the edit open and that a save or Cancelar closed it.
    static bool editando(TfrmPaciente* w) { return w->btnConfirmar->isEnabled(); }
};

} // namespace

// Novo on an empty table proposes code 1, shows the database defaults in the placeholder row, and
// Cancelar returns the window to its empty view state without leaving a row.
TEST_F(PatientRecord, NovoOnAnEmptyTableProposesOneAndCancelarLeavesNoRow)
{
    // inicia without arguments leaves PACIENTES empty, as the counts of zero below show.
    inicia();
    ui::MessageRecorder rec;
    // Code 0 matches no row, so the window starts in the view state with nothing shown and only
    // Novo usable.
    TfrmPaciente* w = abrePaciente(0);
    // View state with no row.
    EXPECT_TRUE(w->btnNovo->isEnabled());
    EXPECT_FALSE(w->btnAlterar->isEnabled());
    EXPECT_FALSE(w->btnExcluir->isEnabled());
    EXPECT_FALSE(w->btnConfirmar->isEnabled());
    EXPECT_TRUE(w->txtNome->isReadOnly());
    EXPECT_FALSE(w->txtCodigo->isReadOnly());
    // In the view state the code field carries NoEnterAdvance, so Enter there loads a patient, as
    // TheReadOnlyView shows; during an edit the tag is 0 and Enter moves on.
    EXPECT_EQ(ui::tag(w->txtCodigo), ui::NoEnterAdvance);
    EXPECT_EQ(w->txtValor->value(), 0);

    // Two rounds: the second Novo proposes 1 again only if the first placeholder left nothing
    // behind after Cancelar.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        w->btnNovo->click();
        EXPECT_EQ(rec.count(), 0);
        EXPECT_EQ(w->NovoCodigo, 1); // the code is free again after Cancelar
        EXPECT_EQ(w->txtCodigo->text(), "1");
        EXPECT_TRUE(editando(w));
        EXPECT_FALSE(w->btnNovo->isEnabled());
        EXPECT_FALSE(w->btnFechar->isEnabled());
        EXPECT_FALSE(w->txtCodigo->isReadOnly());
        EXPECT_EQ(ui::tag(w->txtCodigo), 0);
        EXPECT_EQ(ui::fieldColor(w->txtCodigo), ui::corAtiva2());
        EXPECT_FALSE(w->txtNome->isReadOnly());
        EXPECT_TRUE(w->txtIdade->isReadOnly());
        EXPECT_TRUE(w->txtObs->isReadOnly());
        EXPECT_TRUE(w->btnAdicionaFoto->isEnabled());
        // The placeholder row shows the database defaults; nobody else sees it.
        EXPECT_EQ(w->txtInclusao->date(), hoje());
        EXPECT_EQ(conta("SELECT COUNT(*) FROM PACIENTES"), 0);

        w->btnCancelar->click();
        EXPECT_FALSE(editando(w));
        EXPECT_TRUE(w->txtNome->text().isEmpty());
        // After Cancelar the registration date is not today but invalid, because the cleared view
        // shows no date at all.
        EXPECT_FALSE(w->txtInclusao->date().isValid());
        EXPECT_EQ(ui::tag(w->txtCodigo), ui::NoEnterAdvance);
        EXPECT_FALSE(w->btnAlterar->isEnabled());
        EXPECT_EQ(conta("SELECT COUNT(*) FROM PACIENTES"), 0);
    }
}

// Every field typed for a new patient reaches its column, with the case, mask and decimal rules
// applied, and a later Alterar updates the same row.
TEST_F(PatientRecord, ANewPatientIsStoredAsTyped)
{
    // On the standard set Novo proposes 113, and the final count of six shows that the set holds
    // five patients.
    inicia(pactest::pacientesPadrao());
    executa("INSERT INTO FORMA_PAGTO (DESCRICAO) VALUES ('UNIMED')");
    ui::MessageRecorder rec;
    TfrmPaciente* w = abrePaciente(0);
    w->CarregarFormas();
    w->btnNovo->click();
    EXPECT_EQ(w->NovoCodigo, 113);
    preencheValido(w);
    w->txtEndereco->setText("rua das flores, 10");
    w->txtCidade->setStoredText("SAO PAULO");
    w->txtUF->setStoredText("SP");
    w->txtBairro->setText("centro");
    // Only digits are typed into the phone field; the mask supplies the brackets, space and dash,
    // which is why "(11) 3333-4444" is stored.
    QTest::keyClicks(w->txtFone01, "1133334444");
    w->txtCelular->setStoredText("(11) 9876-5432");
    w->txtEmail->setText("Joao@Exemplo.COM");
    w->txtValor->setValue(150.5);
    w->txtObsC->setText("PREFERE A TARDE");
    w->btnConfirmar->click();
    // ASSERT stops the case at the first unexpected message and prints every recorded text, so a
    // failure names the refusal that came.
    ASSERT_EQ(rec.count(), 0) << rec.texts().join("; ").toStdString();

    // Each call of col runs a new query for one column of patient 113, so the read after Alterar
    // sees the second save.
    auto col = [this](const char* c) {
        return valor(QString("SELECT %1 FROM PACIENTES WHERE PAC_COD__ = 113").arg(c));
    };
    EXPECT_EQ(col("PAC_NOM__").toString(), "JOAO DA SILVA");
    EXPECT_EQ(col("PAC_INC__").toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(col("PAC_NAS__").toDate(), QDate(1980, 2, 2));
    EXPECT_EQ(col("PAC_SEX__").toString(), "MASCULINO");
    EXPECT_EQ(col("PAC_ETN__").toString(), "BRANCO");
    EXPECT_EQ(col("PAC_PES__").toDouble(), 75);
    EXPECT_EQ(col("PAC_END__").toString(), "RUA DAS FLORES, 10");
    EXPECT_EQ(col("PAC_CID__").toString(), "SAO PAULO");
    EXPECT_EQ(col("PAC_UF__").toString(), "SP");
    EXPECT_EQ(col("PAC_BAI__").toString(), "CENTRO");
    EXPECT_EQ(col("PAC_FON_1").toString(), "(11) 3333-4444");
    // Empty masked fields keep their literals.
    EXPECT_EQ(col("PAC_FON_2").toString(), "(  )     -    ");
    EXPECT_EQ(col("PAC_FON_3").toString(), "(  )     -    ");
    EXPECT_EQ(col("PAC_CEP__").toString(), "  .   -   ");
    EXPECT_EQ(col("PAC_CEL__").toString(), "(11) 9876-5432");
    EXPECT_EQ(col("PAC_EMA__").toString(), "joao@exemplo.com");
    EXPECT_EQ(col("PAC_OBS_C").toString(), "PREFERE A TARDE");
    EXPECT_EQ(col("PAC_VAL__").toDouble(), 150.5);
    // No "Convênio" chosen: NULL, which the reference accepts.
    EXPECT_FALSE(col("PAC_CON__").isValid());
    EXPECT_FALSE(col("PAC_FOT__").isValid());

    // View state, the patient shown again.
    EXPECT_FALSE(editando(w));
    EXPECT_TRUE(w->btnAlterar->isEnabled());
    EXPECT_EQ(ui::tag(w->txtCodigo), ui::NoEnterAdvance);
    EXPECT_EQ(w->txtCodigo->text(), "113");
    EXPECT_EQ(w->txtIdade->text(), QString::number(CalculaIdade(QDate(1980, 2, 2), hoje())));
    // The stored 150.5 is shown with a decimal comma and two decimals.
    EXPECT_EQ(w->txtValor->text(), "150,50");

    // Alterar with a payment form chosen.
    w->btnAlterar->click();
    // Under Alterar the code field is read-only, unlike after Novo, so an edit cannot move a
    // patient to another code.
    EXPECT_TRUE(w->txtCodigo->isReadOnly());
    w->txtConvenio->setStoredText("UNIMED");
    w->btnConfirmar->click();
    EXPECT_EQ(col("PAC_CON__").toString(), "UNIMED");
    // Six rows means the Alterar updated patient 113 rather than inserting another.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM PACIENTES"), 6);
}

// The proposed code can be replaced: a free code is stored as typed, and a code in use draws a
// warning when the field is left and then a key error when Confirmar is pressed.
TEST_F(PatientRecord, TheProposedCodeMayBeChanged)
{
    inicia(pactest::pacientesPadrao());
    ui::MessageRecorder rec;
    TfrmPaciente* w = abrePaciente(0);

    // To a free code: stored under it.
    w->btnNovo->click();
    preencheValido(w);
    w->txtCodigo->setText("500");
    // txtCodigoExit is called directly to run the check without real focus handling; a free code
    // draws no message.
    w->txtCodigoExit();
    EXPECT_EQ(rec.count(), 0);
    w->btnConfirmar->click();
    EXPECT_EQ(rec.count(), 0);
    EXPECT_EQ(valor("SELECT PAC_NOM__ FROM PACIENTES WHERE PAC_COD__ = 500").toString(), "JOAO DA SILVA");
    // Nothing is stored under the proposed 113, so the new patient went only to the code that was
    // typed.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM PACIENTES WHERE PAC_COD__ = 113"), 0);

    // Leaving the code field runs the check.
    w->btnNovo->click();
    // For a real focus-out the window must be shown and active; moving focus to the name and
    // processing events delivers the focus-out that runs the check.
    w->show();
    QApplication::setActiveWindow(w);
    w->txtCodigo->setFocus();
    w->txtCodigo->setText("12");
    w->txtNome->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(rec.count(), 1);
    // The warning ends with the name of the patient who already holds code 12.
    EXPECT_TRUE(rec.last().text.endsWith("BRUNO."));
    EXPECT_TRUE(w->txtCodigo->hasFocus()); // given back
    rec.clear();
    w->btnCancelar->click();
    w->hide();

    // To a code in use: a warning only; Confirmar fails with the key error,
    // the edit stays open and Cancelar still rolls it back.
    w->btnNovo->click();
    // With 500 now stored, the proposal is 501.
    EXPECT_EQ(w->NovoCodigo, 501);
    preencheValido(w);
    w->txtNome->setText("OUTRO NOME");
    w->txtCodigo->setText("12");
    w->txtCodigoExit();
    // The check only warns: the field keeps 12, and the duplicate is first refused when the row is
    // written.
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, QString::fromUtf8("O código informado já esta sendo utilizado pelo paciente BRUNO."));
    rec.clear();
    w->btnConfirmar->click();
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().family, ui::MessageFamily::ErrorBox);
    EXPECT_TRUE(editando(w));
    // The window's transaction is still open after the key error, which is what lets Cancelar roll
    // back the placeholder.
    EXPECT_TRUE(w->Transacao.inTransaction());
    w->btnCancelar->click();
    EXPECT_FALSE(editando(w));
    // No row under 501 and patient 12 unchanged; the next Novo proposes 501 again, showing that
    // the failed edit left nothing behind.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM PACIENTES WHERE PAC_COD__ = 501"), 0);
    EXPECT_EQ(valor("SELECT PAC_NOM__ FROM PACIENTES WHERE PAC_COD__ = 12").toString(), "BRUNO");
    w->btnNovo->click();
    EXPECT_EQ(w->NovoCodigo, 501);
    w->btnCancelar->click();
}

// The required fields are checked in a fixed order. Each refusal is an information box that keeps
// the edit open, and the weight is required only from the eighteenth birthday on.
TEST_F(PatientRecord, ValidationInOrder)
{
    inicia();
    ui::MessageRecorder rec;
    TfrmPaciente* w = abrePaciente(0);
    // dezoito is exactly 18 years before the panel's date and dezessete is one day later, one day
    // short of 18; without a weight the first is refused and the second is accepted.
    const QDate dezoito = hoje().addYears(-18);
    const QDate dezessete = dezoito.addDays(1);
    // Each case names itself, changes one valid adult through muda, and gives the expected refusal
    // text, or nullptr when the patient must be stored.
    struct Caso {
        const char* nome;
        std::function<void(TfrmPaciente*)> muda;
        const char* mensagem; // nullptr: stored
    } casos[] = {
        {"no code", [](TfrmPaciente* p) { p->txtCodigo->clear(); }, "Impossível Continuar. Código Inválido ou não Informado."},
        {"code 0", [](TfrmPaciente* p) { p->txtCodigo->setText("0"); }, "Impossível Continuar. Código Inválido ou não Informado."},
        {"no registration date", [](TfrmPaciente* p) { p->txtInclusao->setDate(QDate()); }, "Impossível Continuar. Data de Inclusão Inválida ou não Informada."},
        {"impossible registration date", [](TfrmPaciente* p) { p->txtInclusao->setStoredText("31/02/2024"); }, "Impossível Continuar. Data de Inclusão Inválida ou não Informada."},
        {"blank name", [](TfrmPaciente* p) { p->txtNome->setText("   "); }, "Impossível Continuar. Nome Inválido ou não Informado."},
        {"no sex", [](TfrmPaciente* p) { p->txtSexo->setStoredText(""); }, "Impossível Continuar. Sexo Inválido ou não Informado."},
        {"no ethnicity", [](TfrmPaciente* p) { p->txtEtinia->setStoredText(""); }, "Impossível Continuar. Etnia Inválida ou não Informada."},
        {"no birth date", [](TfrmPaciente* p) { p->txtNascimento->setDate(QDate()); }, "Impossível Continuar. Data de Nascimento Inválida ou não Informada."},
        {"18 without weight", [dezoito](TfrmPaciente* p) { p->txtNascimento->setDate(dezoito); p->txtPeso->setValue(0); }, "Impossível Continuar. Peso Programado Inválido ou não Informado."},
        {"17 without weight", [dezessete](TfrmPaciente* p) { p->txtNascimento->setDate(dezessete); p->txtPeso->setValue(0); }, nullptr},
        {"18 with weight", [dezoito](TfrmPaciente* p) { p->txtNascimento->setDate(dezoito); p->txtPeso->setValue(60); }, nullptr},
        {"two faults: the first is named", [](TfrmPaciente* p) { p->txtNome->clear(); p->txtEtinia->setStoredText(""); }, "Impossível Continuar. Nome Inválido ou não Informado."},
    };
    // Every case starts from a fresh Novo and a valid adult, so exactly one change separates it
    // from a stored patient.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        rec.clear();
        w->btnNovo->click();
        // The proposed code is taken before muda runs, because some cases clear the code field or
        // change it to 0.
        const int codigo = w->NovoCodigo;
        preencheValido(w);
        c.muda(w);
        w->btnConfirmar->click();
        if (c.mensagem) {
            ASSERT_EQ(rec.count(), 1);
            // Refusals use the caption "Informação". In the "two faults" case, name is checked
            // before ethnicity, so only the name is reported.
            EXPECT_EQ(rec.last().caption, QString::fromUtf8("Informação"));
            EXPECT_EQ(rec.last().text, QString::fromUtf8(c.mensagem));
            EXPECT_TRUE(editando(w)); // the state is unchanged
            // Cancelar is needed before the next case, because Novo stays disabled while an edit
            // is open.
            w->btnCancelar->click();
            EXPECT_EQ(conta("SELECT COUNT(*) FROM PACIENTES WHERE PAC_COD__ = :C", {{"C", codigo}}), 0);
        } else {
            EXPECT_EQ(rec.count(), 0) << rec.texts().join("; ").toStdString();
            EXPECT_FALSE(editando(w));
            EXPECT_EQ(conta("SELECT COUNT(*) FROM PACIENTES WHERE PAC_COD__ = :C", {{"C", codigo}}), 1);
            // A stored patient shows an age recomputed from the birth date and the panel's date.
            EXPECT_EQ(w->txtIdade->text(), QString::number(CalculaIdade(w->txtNascimento->date(), hoje())));
        }
    }
}

// Only a consultation blocks deletion. Without one, the deletion asks first and then also removes
// the patient's inquiries, pregnancy records and prescriptions.
TEST_F(PatientRecord, DeletionRefusedWithAConsultationAllowedWithout)
{
    inicia(pactest::pacientesPadrao());
    // Patient 1 gets a consultation; patient 2 gets an inquiry, a pregnancy record and a
    // prescription but no consultation.
    executa("INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__) VALUES (1, 1, '2024-01-10')");
    executa("INSERT INTO INQUERITOS (INQ_COD__, INQ_PAC__, INQ_DAT__) VALUES (7, 2, '2024-01-10')");
    executa("INSERT INTO GESTANTES (GES_COD__, GES_PAC__) VALUES (3, 2)");
    executa("INSERT INTO PACIENTES_RECEITAS (PRC_COD__, PRC_PAC__, PRC_PAC_N) VALUES (9, 2, 'SAMUEL')");
    ui::MessageRecorder rec;
    TfrmPaciente* w = abrePaciente(1);
    ASSERT_TRUE(w->btnExcluir->isEnabled());
    w->btnExcluir->click();
    ASSERT_EQ(rec.count(), 1);
    // The refusal comes without any question, and patient 1 stays in the table and on screen.
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Impossível excluir um Paciente com alguma consulta Cadastrada."));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM PACIENTES WHERE PAC_COD__ = 1"), 1);
    EXPECT_EQ(w->txtNome->text(), "SILVIA REGINA");

    w->Selecionar(2);
    rec.clear();
    // answerNext(false) answers the confirmation with no: the question is the only message and the
    // row stays.
    rec.answerNext(false);
    w->btnExcluir->click();
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, "Tem Certeza que Deseja Excluir esse Paciente Atual?");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM PACIENTES WHERE PAC_COD__ = 2"), 1);

    rec.answerNext(true);
    w->btnExcluir->click();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM PACIENTES WHERE PAC_COD__ = 2"), 0);
    // The patient's other records go with the patient.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM INQUERITOS WHERE INQ_PAC__ = 2"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM GESTANTES WHERE GES_PAC__ = 2"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM PACIENTES_RECEITAS WHERE PRC_PAC__ = 2"), 0);
    // After the deletion the window is cleared and back in the empty view state, with Alterar and
    // Excluir disabled.
    EXPECT_TRUE(w->txtCodigo->text().isEmpty());
    EXPECT_TRUE(w->txtNome->text().isEmpty());
    EXPECT_FALSE(w->btnAlterar->isEnabled());
    EXPECT_FALSE(w->btnExcluir->isEnabled());
}

// The photograph column is cleared by removing the picture, is written back byte for byte when its
// format is not shown, and the display never carries a picture over from the previous patient.
TEST_F(PatientRecord, ThePhotographColumn)
{
    inicia(pactest::pacientesPadrao());
    // Two test images in different formats; the PNG is the one the window's loader does not
    // display.
    const QByteArray jpeg = pactest::imagemDeTeste("JPEG");
    const QByteArray png = pactest::imagemDeTeste("PNG");
    // Ethnicity and weight are set as well, so that Confirmar on these patients passes the checks
    // listed in ValidationInOrder.
    executa("UPDATE PACIENTES SET PAC_FOT__ = :F, PAC_ETN__ = 'BRANCO', PAC_PES__ = 60 WHERE PAC_COD__ = 1", {{"F", jpeg}});
    executa("UPDATE PACIENTES SET PAC_FOT__ = :F, PAC_ETN__ = 'BRANCO', PAC_PES__ = 80 WHERE PAC_COD__ = 12", {{"F", png}});
    ui::MessageRecorder rec;
    TfrmPaciente* w = abrePaciente(1);
    // exibindo and temFoto differ: the first reports a picture on screen, the second the bytes the
    // field holds, as the PNG case below separates them.
    EXPECT_TRUE(w->txtFoto->exibindo());

    // Removed and confirmed: NULL.
    w->btnAlterar->click();
    w->btnRemoveFoto->click();
    EXPECT_FALSE(w->txtFoto->temFoto());
    w->btnConfirmar->click();
    ASSERT_EQ(rec.count(), 0) << rec.texts().join("; ").toStdString();
    EXPECT_FALSE(valor("SELECT PAC_FOT__ FROM PACIENTES WHERE PAC_COD__ = 1").isValid());
    EXPECT_FALSE(w->txtFoto->exibindo());

    // A picture the loader does not recognise shows nothing, and a later
    // save writes it back as it was.
    w->Selecionar(12);
    EXPECT_FALSE(w->txtFoto->exibindo());
    // The bytes are kept even though nothing is shown, so the following Confirmar writes them back
    // unchanged.
    EXPECT_TRUE(w->txtFoto->temFoto());
    w->btnAlterar->click();
    w->btnConfirmar->click();
    EXPECT_EQ(valor("SELECT PAC_FOT__ FROM PACIENTES WHERE PAC_COD__ = 12").toByteArray(), png);

    // A record without a picture shows none after one with a picture.
    executa("UPDATE PACIENTES SET PAC_FOT__ = :F WHERE PAC_COD__ = 1", {{"F", jpeg}});
    w->Selecionar(1);
    EXPECT_TRUE(w->txtFoto->exibindo());
    w->Selecionar(2);
    EXPECT_FALSE(w->txtFoto->exibindo());
    EXPECT_FALSE(w->txtFoto->temFoto());
}

// Values missing from the pick lists, an empty state field, and a city, ethnicity and payment form
// not offered, are loaded as they are and written back unchanged by a save that touches nothing.
TEST_F(PatientRecord, StoredValuesOutsideThePickListsAreKept)
{
    inicia(pactest::pacientesPadrao());
    // The weight of 60 lets the unchanged record pass validation when confirmed.
    executa("UPDATE PACIENTES SET PAC_CID__ = 'VILA DO CONDE ANTIGA', PAC_UF__ = '', PAC_ETN__ = 'ORIENTAL', "
            "PAC_PES__ = 60, PAC_CON__ = 'DINHEIRO' WHERE PAC_COD__ = 1");
    ui::MessageRecorder rec;
    TfrmPaciente* w = abrePaciente(1);
    EXPECT_EQ(w->txtCidade->storedText(), "VILA DO CONDE ANTIGA");
    // The city field signals a value not in its list while still holding it as the stored text.
    EXPECT_TRUE(w->txtCidade->showsValueNotInList());
    EXPECT_EQ(w->txtUF->storedText(), "");
    EXPECT_EQ(w->txtEtinia->storedText(), "ORIENTAL");
    EXPECT_EQ(w->txtConvenio->storedText(), "DINHEIRO");
    w->btnAlterar->click();
    w->btnConfirmar->click();
    ASSERT_EQ(rec.count(), 0) << rec.texts().join("; ").toStdString();
    EXPECT_EQ(valor("SELECT PAC_CID__ FROM PACIENTES WHERE PAC_COD__ = 1").toString(), "VILA DO CONDE ANTIGA");
    EXPECT_EQ(valor("SELECT PAC_ETN__ FROM PACIENTES WHERE PAC_COD__ = 1").toString(), "ORIENTAL");
    EXPECT_EQ(valor("SELECT PAC_CON__ FROM PACIENTES WHERE PAC_COD__ = 1").toString(), "DINHEIRO");
    // A phone not touched in the edit keeps the value it had in the standard data.
    EXPECT_EQ(valor("SELECT PAC_FON_1 FROM PACIENTES WHERE PAC_COD__ = 1").toString(), "(11) 1234-5678");
}

// A window with its edit buttons hidden, as other screens use it, stays read-only: the photo
// handlers do nothing, Enter in the code field loads another patient, and F2 still opens the
// payment-form lookup.
TEST_F(PatientRecord, TheReadOnlyView)
{
    inicia(pactest::pacientesPadrao());
    executa("UPDATE PACIENTES SET PAC_FOT__ = :F WHERE PAC_COD__ = 1", {{"F", pactest::imagemDeTeste("JPEG")}});
    ui::MessageRecorder rec;
    QStringList janelas;
    // The runner receives each modal dialog opened while it lives; it records the dialog's object
    // name and, for a lookup dialog, its table, so an empty list proves that no dialog opened.
    ui::ScopedModalRunner runner([&](QDialog& d) {
        janelas << d.objectName();
        if (auto* l = qobject_cast<TfrmManutencaoCadastros*>(&d))
            janelas << l->Tabela();
    });
    // As the consultation and the inquiry do it.
    TfrmPaciente* w = ui::createOnce(frmPaciente, painel->menu());
    w->Selecionar(1);
    // With these buttons hidden no edit can start, so the fields stay read-only for the whole
    // case.
    for (QPushButton* b : {w->btnNovo, w->btnAlterar, w->btnExcluir, w->btnLocalizar, w->btnConfirmar, w->btnCancelar})
        b->setVisible(false);
    w->show();
    EXPECT_FALSE(w->btnAlterar->isVisible());
    EXPECT_TRUE(w->btnFechar->isVisible());
    EXPECT_TRUE(w->txtNome->isReadOnly());

    // The photo buttons do nothing.
    w->btnAdicionaFotoClick();
    w->btnRemoveFotoClick();
    EXPECT_TRUE(janelas.isEmpty());
    EXPECT_TRUE(w->txtFoto->exibindo());

    // Enter in the code loads another patient.
    w->txtCodigo->setFocus();
    w->txtCodigo->setText("12");
    // In the view state Enter in the code field loads the code typed, here patient 12, whose
    // picture area is empty.
    QTest::keyClick(w->txtCodigo, Qt::Key_Return);
    EXPECT_EQ(w->txtNome->text(), "BRUNO");
    EXPECT_FALSE(w->txtFoto->exibindo());
    // Not a patient: everything empty.
    w->txtCodigo->setText("999");
    QTest::keyClick(w->txtCodigo, Qt::Key_Return);
    EXPECT_TRUE(w->txtNome->text().isEmpty());

    // F2 still opens the lookup dialog for the payment forms.
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(w->txtConvenio, &f2);
    EXPECT_EQ(janelas, QStringList({"frmManutencaoCadastros", "FORMA_PAGTO"}));
    EXPECT_EQ(rec.count(), 0);
    w->btnFechar->click();
    EXPECT_FALSE(w->isVisible());
}

// F2 during an edit opens the lookup; after an entry is added there, the payment list is reloaded
// in alphabetical order, and both the chosen value and the open edit survive.
TEST_F(PatientRecord, F2RefillsTheConvenioListKeepingTheChoice)
{
    inicia(pactest::pacientesPadrao());
    // CHEQUE is added to FORMA_PAGTO, which the expected list shows already holds DINHEIRO.
    executa("INSERT INTO FORMA_PAGTO (DESCRICAO) VALUES ('CHEQUE')");
    ui::MessageRecorder rec;
    TfrmPaciente* w = abrePaciente(1);
    w->btnAlterar->click();
    w->txtConvenio->setStoredText("CHEQUE");
    // The runner plays the user in the lookup dialog, adding AMIL and confirming; the static_cast
    // relies on that lookup being the only modal dialog opened here.
    ui::ScopedModalRunner runner([](QDialog& d) {
        auto& l = static_cast<TfrmManutencaoCadastros&>(d);
        l.txtDescricao->setText("AMIL");
        l.btnAdicionar->click();
        l.btnConfirmar->click();
    });
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(w->txtConvenio, &f2);
    EXPECT_EQ(w->txtConvenio->items(), QStringList({"AMIL", "CHEQUE", "DINHEIRO"}));
    EXPECT_EQ(w->txtConvenio->storedText(), "CHEQUE");
    EXPECT_TRUE(editando(w)); // the edit goes on
}

// The panel's patient button opens the current patient modally; a change saved there appears in
// the panel's list, and the panel's search is cleared after the window closes.
TEST_F(PatientRecord, TheControlPanelOpensTheCurrentPatient)
{
    inicia(pactest::pacientesPadrao());
    TfrmMenu* m = painel->menu();
    // Typing "SA" into the search makes SAMUEL COSTA the current patient, which the ASSERT checks
    // before the button is pressed.
    m->txtBusca->setText("SA");
    ASSERT_EQ(m->CampoPacienteAtual("PAC_NOM__").toString(), "SAMUEL COSTA");
    QString nomeMostrado;
    // Everything inside the runner happens during the modal call made by btnPaciente. Ethnicity is
    // set because it is required for the save.
    ui::ScopedModalRunner runner([&](QDialog& d) {
        auto& p = static_cast<TfrmPaciente&>(d);
        nomeMostrado = p.txtNome->text();
        EXPECT_TRUE(p.btnNovo->isVisible());
        // A change made here appears in the list afterwards.
        p.btnAlterar->click();
        p.txtNome->setText("SAMUEL COSTA JUNIOR");
        p.txtEtinia->setStoredText("BRANCO");
        p.btnConfirmar->click();
        p.btnFechar->click();
    });
    m->btnPaciente->click();
    // Deferred deletes are processed so that the global frmPaciente can be checked to be null once
    // the window has closed.
    ui::processDeferredDeletes();
    EXPECT_EQ(nomeMostrado, "SAMUEL COSTA");
    EXPECT_EQ(frmPaciente, nullptr);
    EXPECT_TRUE(m->txtBusca->text().isEmpty());
    EXPECT_TRUE(m->txtCodigo->text().isEmpty());
    EXPECT_TRUE(m->qryPacientes.locate("PAC_NOM__", "SAMUEL COSTA JUNIOR"));
}

// With an empty list the panel still opens the window, showing no patient and raising no message.
TEST_F(PatientRecord, TheControlPanelWithAnEmptyList)
{
    inicia();
    ui::MessageRecorder rec;
    bool aberto = false;
    ui::ScopedModalRunner runner([&](QDialog& d) {
        aberto = true;
        auto& p = static_cast<TfrmPaciente&>(d);
        EXPECT_TRUE(p.txtCodigo->text().isEmpty());
        EXPECT_FALSE(p.btnAlterar->isEnabled());
    });
    painel->menu()->btnPaciente->click();
    ui::processDeferredDeletes();
    EXPECT_TRUE(aberto);
    EXPECT_EQ(rec.count(), 0);
}

// Two windows with their own transactions compete for the same code and the same row: the second
// placeholder fails, a row under edit cannot be deleted from outside, and a row deleted from
// outside is reported at Alterar.
TEST_F(PatientRecord, TwoWorkstationsAndTheSameRow)
{
    inicia(pactest::pacientesPadrao());
    const testsupport::LimiteDeEspera espera; // a wait on the other workstation fails in seconds
    ui::MessageRecorder rec;
    // Two windows with transactions of their own stand for two workstations.
    TfrmPaciente a(painel->menu());
    TfrmPaciente b(painel->menu());
    // Code 0 leaves both windows in the empty view state.
    a.Selecionar(0);
    b.Selecionar(0);

    // Both propose 113; the second placeholder fails at once, and that
    // window stays in the view state.
    a.btnNovo->click();
    EXPECT_EQ(a.NovoCodigo, 113);
    // a's placeholder already holds 113, so b's Novo fails with an error box, and b stays usable
    // in the view state.
    b.btnNovo->click();
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().family, ui::MessageFamily::ErrorBox);
    EXPECT_FALSE(editando(&b));
    EXPECT_TRUE(b.btnNovo->isEnabled());
    EXPECT_EQ(ui::tag(b.txtCodigo), ui::NoEnterAdvance);
    preencheValido(&a);
    a.btnConfirmar->click();
    // The count is still 1, so a's save raised no message; with 113 stored, b now proposes 114.
    EXPECT_EQ(rec.count(), 1);
    b.btnNovo->click();
    EXPECT_EQ(b.NovoCodigo, 114);
    b.btnCancelar->click();

    // A patient edited here cannot be deleted elsewhere: the row is held
    // from "Alterar" on, and the save goes through.
    rec.clear();
    b.Selecionar(40);
    b.btnAlterar->click();
    ASSERT_TRUE(editando(&b));
    // The delete runs on the test's own connection and must fail with InUse while b holds patient
    // 40; if it succeeds, the case fails.
    try {
        executa("DELETE FROM PACIENTES WHERE PAC_COD__ = 40");
        ADD_FAILURE() << "a patient being edited was deleted elsewhere";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::InUse) << e.message().toStdString();
    }
    // Ethnicity and weight are filled so that patient 40 passes the checks on Confirmar.
    b.txtEtinia->setStoredText("BRANCO");
    b.txtPeso->setValue(55);
    b.btnConfirmar->click();
    EXPECT_EQ(rec.count(), 0) << rec.texts().join("; ").toStdString();
    EXPECT_FALSE(editando(&b));
    EXPECT_EQ(valor("SELECT PAC_PES__ FROM PACIENTES WHERE PAC_COD__ = 40").toDouble(), 55);

    // Deleted elsewhere after this window showed it: "Alterar" says so,
    // shows it gone and stays in the view state.
    executa("DELETE FROM PACIENTES WHERE PAC_COD__ = 40");
    // With the row gone, Alterar finds nothing: it shows an information box, clears the fields and
    // stays in the view state.
    b.btnAlterar->click();
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().caption, ui::caption::Informacao);
    EXPECT_TRUE(rec.last().text.contains(QString::fromUtf8("não foi encontrado"))) << rec.last().text.toStdString();
    EXPECT_FALSE(editando(&b));
    EXPECT_TRUE(b.txtNome->text().isEmpty());
    EXPECT_FALSE(b.btnAlterar->isEnabled());
}

// Alterar starts from the row as it is stored now and from the patient that was loaded, not from a
// code typed but never loaded, so values saved elsewhere survive the save.
TEST_F(PatientRecord, AlterarEditsWhatIsSavedNowNotWhatWasLoaded)
{
    inicia(pactest::pacientesPadrao());
    ui::MessageRecorder rec;
    TfrmPaciente* w = abrePaciente(1);
    // Saved elsewhere while this window shows the patient.
    executa("UPDATE PACIENTES SET PAC_FON_1 = '(21) 5555-6666', PAC_EMA__ = 'silvia@exemplo.com' WHERE PAC_COD__ = 1");
    // A code typed but not loaded with Enter does not change which patient is edited.
    w->txtCodigo->setText("12");
    w->btnAlterar->click();
    ASSERT_TRUE(editando(w));
    // The edit keeps code 1 despite the 12 typed, and it shows the phone saved from outside after
    // the window had loaded.
    EXPECT_EQ(w->txtCodigo->value(), 1);
    EXPECT_EQ(w->txtNome->text(), "SILVIA REGINA");
    EXPECT_EQ(w->txtFone01->storedText(), "(21) 5555-6666");
    w->txtEtinia->setStoredText("BRANCO");
    w->txtPeso->setValue(60);
    w->btnConfirmar->click();
    ASSERT_EQ(rec.count(), 0) << rec.texts().join("; ").toStdString();
    // The values saved from outside remain after this window's save, and patient 12 is untouched.
    EXPECT_EQ(valor("SELECT PAC_FON_1 FROM PACIENTES WHERE PAC_COD__ = 1").toString(), "(21) 5555-6666");
    EXPECT_EQ(valor("SELECT PAC_EMA__ FROM PACIENTES WHERE PAC_COD__ = 1").toString(), "silvia@exemplo.com");
    EXPECT_EQ(valor("SELECT PAC_PES__ FROM PACIENTES WHERE PAC_COD__ = 1").toDouble(), 60);
    EXPECT_EQ(valor("SELECT PAC_NOM__ FROM PACIENTES WHERE PAC_COD__ = 12").toString(), "BRUNO");
}

// ---------------------------------------------------------------------------
// Faults found by using the record as a new user
// ---------------------------------------------------------------------------

TEST_F(PatientRecord, TypedValuesAreStoredOrRefusedWithTheFieldsName)
{
    inicia(pactest::pacientesPadrao());
    executa("UPDATE PACIENTES SET PAC_ETN__ = 'BRANCO', PAC_PES__ = 60 WHERE PAC_COD__ = 1"); // complete
    // Each refusal quotes the field's label and its limits in Brazilian number format.
    const QString valorFora = QString::fromUtf8(
        "Impossível Continuar. O valor de \"Valor\" deve estar entre 0 e 9.999.999.999.999,99.");
    const QString pesoFora =
        QString::fromUtf8("Impossível Continuar. O valor de \"Peso Prog.\" deve estar entre 0 e 999.999.");
    struct Caso {
        const char* nome;
        bool peso;                     // "Peso Prog." (PAC_PES__), else "Valor" (PAC_VAL__)
        QString digitado;
        std::optional<double> gravado; // nullopt: refused with `recusa`
        QString recusa;
    };
    // "1e30" is stored as 130 because the field takes no letter, leaving the digits 1, 3 and 0;
    // "62,5" is refused because the weight must be a whole number.
    const Caso casos[] = {
        {"fee as typed", false, "70,5", 70.5, {}},
        {"a negative fee, once stored", false, "-5", std::nullopt, valorFora},
        {"fee: no exponent", false, "1e30", 130.0, {}},
        {"fee of 20 digits, once -92.233.720.368.547.758,08", false, "12345678901234567890", std::nullopt, valorFora},
        {"programmed weight as typed", true, "62", 62.0, {}},
        {"programmed weight with a comma, once 625", true, "62,5", std::nullopt,
         QString::fromUtf8("Impossível Continuar. O valor de \"Peso Prog.\" deve ser um número inteiro.")},
        {"programmed weight of 999.999.999 kg", true, "999999999", std::nullopt, pesoFora},
    };
    TfrmPaciente* w = abrePaciente(1);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // Each case opens Alterar, selects the whole field and types over it, so the typed text
    // replaces the old value instead of being added to it.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const char* coluna = c.peso ? "PAC_PES__" : "PAC_VAL__";
        const QString sql = QStringLiteral("SELECT %1 FROM PACIENTES WHERE PAC_COD__ = 1").arg(QLatin1String(coluna));
        // The column is read before the attempt so that a refusal can be shown to leave it
        // unchanged.
        const double antes = valor(sql).toDouble();
        QLineEdit* campo = c.peso ? static_cast<QLineEdit*>(w->txtPeso) : static_cast<QLineEdit*>(w->txtValor);
        w->btnAlterar->click();
        ASSERT_TRUE(editando(w));
        QApplication::setActiveWindow(w);
        campo->setFocus();
        campo->selectAll();
        QTest::keyClicks(campo, c.digitado);
        // A fresh recorder for each case, made after the typing, so it counts only what Confirmar
        // shows.
        ui::MessageRecorder rec;
        w->btnConfirmar->click();
        const double depois = valor(sql).toDouble();
        if (c.gravado) {
            EXPECT_TRUE(rec.isEmpty()) << rec.texts().join(" | ").toStdString();
            EXPECT_DOUBLE_EQ(depois, *c.gravado);
            continue;
        }
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().text, c.recusa);
        EXPECT_TRUE(editando(w));
        // After a refusal the focus goes back to the field that was refused.
        EXPECT_EQ(w->focusWidget(), campo);
        EXPECT_DOUBLE_EQ(depois, antes);
        w->btnCancelar->click();
    }
}

// A character the file cannot hold is refused as it is typed, naming the
// field; a name pasted with its line break is kept on one line; a text the
// server refuses all the same leads the error box in Portuguese.
TEST_F(PatientRecord, TextsTheFileCannotHoldAreRefusedInPortuguese)
{
    inicia(pactest::pacientesPadrao());
    executa("UPDATE PACIENTES SET PAC_ETN__ = 'BRANCO', PAC_PES__ = 60 WHERE PAC_COD__ = 1"); // complete
    TfrmPaciente* w = abrePaciente(1);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->btnAlterar->click();
    ASSERT_TRUE(editando(w));
    QApplication::setActiveWindow(w);
    w->txtNome->setFocus();
    w->txtNome->selectAll();
    ui::MessageRecorder rec;
    // Each character is sent as a key press carrying only text; É belongs to Windows-1252 and is
    // kept, while Ł is refused as it is typed, with one message.
    for (const QChar ch : QString::fromUtf8("JOSÉ ŁUKASZ")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w->txtNome, &press);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(w->txtNome->text(), QString::fromUtf8("JOSÉ UKASZ"));
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Impossível Continuar. O caractere \"Ł\" do campo \"Nome\" não pode "
                                                 "ser gravado no banco de dados (ele guarda apenas os caracteres do "
                                                 "conjunto Windows-1252)."));
    w->txtNome->selectAll();
    // The pasted name holds CR LF and a trailing LF; it is stored as "SILVIA REGINA", so the break
    // becomes one space and the trailing break is dropped.
    w->txtNome->insert("SILVIA\r\nREGINA\n"); // a paste from a list
    w->btnConfirmar->click();
    // The count stays at 1: the save of the pasted name raised no new message.
    EXPECT_EQ(rec.count(), 1) << rec.texts().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT PAC_NOM__ FROM PACIENTES WHERE PAC_COD__ = 1").toString(), "SILVIA REGINA");

    // A field set by the program is not checked as it is typed: the server's
    // refusal reaches the error box with the Portuguese lead first.
    w->btnAlterar->click();
    ASSERT_TRUE(editando(w));
    // Text set by the program bypasses the typing check, so the server refuses the character and
    // the second message is the error box.
    w->txtBairro->setText(QString::fromUtf8("BAIRRO ŁÓDŹ"));
    w->btnConfirmar->click();
    ASSERT_EQ(rec.count(), 2) << rec.texts().join(" | ").toStdString();
    EXPECT_EQ(rec.last().caption, "Erro");
    EXPECT_TRUE(rec.last().text.startsWith(QString::fromUtf8("Impossível gravar: um texto contém um caractere que o "
                                                             "banco de dados não aceita")))
        << rec.last().text.toStdString();
    EXPECT_TRUE(editando(w)) << "nothing lost: the user corrects the text";
    w->btnCancelar->click();
    EXPECT_EQ(valor("SELECT PAC_NOM__ FROM PACIENTES WHERE PAC_COD__ = 1").toString(), "SILVIA REGINA");
}

// An eleven-digit mobile number typed into the mask is stored and read back whole, while
// eight-digit numbers already stored, including one with a blank area code, still show and save as
// they were.
TEST_F(PatientRecord, NineDigitMobileNumbersRoundTrip)
{
    inicia(pactest::pacientesPadrao());
    executa("UPDATE PACIENTES SET PAC_ETN__ = 'BRANCO', PAC_PES__ = 60 WHERE PAC_COD__ = 1"); // complete
    executa("UPDATE PACIENTES SET PAC_FON_2 = '(11) 1234-5678', PAC_FON_3 = '(  ) 3333-4444' WHERE PAC_COD__ = 1");
    TfrmPaciente* w = abrePaciente(1);
    w->show();
    // Eight-digit numbers stored by earlier builds show as before.
    EXPECT_EQ(w->txtFone02->storedText(), "(11) 1234-5678");
    EXPECT_EQ(w->txtFone03->storedText(), "(  ) 3333-4444");
    w->btnAlterar->click();
    ASSERT_TRUE(editando(w));
    QApplication::setActiveWindow(w);
    w->txtCelular->setFocus();
    // The field is emptied and the cursor set to the start so that the eleven digits fill the mask
    // in order, giving "(19) 98765-4321".
    w->txtCelular->setStoredText("");
    w->txtCelular->setCursorPosition(0);
    QTest::keyClicks(w->txtCelular, "19987654321");
    EXPECT_EQ(w->txtCelular->text(), "(19) 98765-4321");
    ui::MessageRecorder rec;
    w->btnConfirmar->click();
    ASSERT_TRUE(rec.isEmpty()) << rec.texts().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT PAC_CEL__ FROM PACIENTES WHERE PAC_COD__ = 1").toString(), "(19) 98765-4321");
    EXPECT_EQ(valor("SELECT PAC_FON_2 FROM PACIENTES WHERE PAC_COD__ = 1").toString(), "(11) 1234-5678");
    EXPECT_EQ(valor("SELECT PAC_FON_3 FROM PACIENTES WHERE PAC_COD__ = 1").toString(), "(  ) 3333-4444");
    // Selecting the patient again reads the number back from the database, both as stored text and
    // as shown.
    w->Selecionar(1);
    EXPECT_EQ(w->txtCelular->storedText(), "(19) 98765-4321");
    EXPECT_EQ(w->txtCelular->text(), "(19) 98765-4321");
}

// The city list keeps the whole name typed rather than only its last letters.
TEST_F(PatientRecord, TheCityListFollowsTheWholeTextTyped)
{
    inicia(pactest::pacientesPadrao());
    TfrmPaciente* w = abrePaciente(1);
    w->show();
    w->btnAlterar->click();
    ASSERT_TRUE(editando(w));
    // The keyboard input interval is saved, raised to 60 seconds so that all the typing counts as
    // one search, and restored before the check.
    const int intervalo = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(60000); // typing here is never "a pause"
    QApplication::setActiveWindow(w);
    w->txtCidade->setFocus();
    w->txtCidade->setStoredText("");
    QTest::keyClicks(w->txtCidade, "SAO PAULO");
    QApplication::setKeyboardInputInterval(intervalo);
    EXPECT_EQ(w->txtCidade->storedText(), "SAO PAULO");
    w->btnCancelar->click();
}

// A clinician types at once after "Novo": the focus is in the code field,
// editable, with the proposed code in it; the code typed over it is the
// new patient's code, and Enter moves on to the next field.
TEST_F(PatientRecord, AfterNovoTheCodeFieldTakesWhatIsTyped)
{
    // After Novo, typing goes straight into the editable code field; the code typed replaces the
    // proposal, and Enter moves on because the field's tag is 0 during an edit.
    inicia(pactest::pacientesPadrao());
    ui::MessageRecorder rec;
    TfrmPaciente* w = abrePaciente(12);
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // From the code field, as the window leaves it after a patient is shown.
    w->txtCodigo->setFocus();
    QTest::mouseClick(w->btnNovo, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(editando(w));
    EXPECT_EQ(QApplication::focusWidget(), w->txtCodigo);
    EXPECT_FALSE(w->txtCodigo->isReadOnly());
    EXPECT_EQ(w->txtCodigo->text(), "113");
    // Ctrl+A selects the proposed 113, so that "700" replaces it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "700");
    EXPECT_EQ(w->txtCodigo->text(), "700");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), w->txtCodigo);
    EXPECT_EQ(rec.count(), 0) << rec.texts().join(" | ").toStdString();
    preencheValido(w);
    w->btnConfirmar->click();
    EXPECT_EQ(rec.count(), 0) << rec.texts().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT PAC_NOM__ FROM PACIENTES WHERE PAC_COD__ = 700").toString(), "JOAO DA SILVA");
    w->hide();
}

// Every text of the record shows whole in the design's font, the entries of
// the sex and ethnicity lists ("AFRO-DESCENDENTE") among them; the city list
// shows its long names in its drop-down only.
TEST_F(PatientRecord, EveryTextOfTheRecordShowsWhole)
{
    inicia(pactest::pacientesPadrao());
    TfrmPaciente* w = abrePaciente(12);
    // AFRO-DESCENDENTE is set as the longest entry that must fit in the ethnicity field.
    w->txtEtinia->setStoredText("AFRO-DESCENDENTE");
    w->show();
    QCoreApplication::processEvents();
    QStringList cortes;
    // textosCortados reports the cut texts under names; those starting with "txtCidade[" are left
    // out, because long city names need to show whole only in the drop-down.
    for (const QString& c : testsupport::textosCortados(w))
        if (!c.startsWith("txtCidade["))
            cortes << c;
    EXPECT_TRUE(cortes.isEmpty()) << cortes.join("\n").toStdString();
    w->hide();
}
