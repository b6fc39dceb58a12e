// Two workstations on one database through the test server on 127.0.0.1
// (the "fbserver" fixture): each has its control panel, its connection and
// its patient record window. Whatever the order of their "Alterar" and
// "Confirmar", no saved value is lost and the second editor is refused at
// once.

#include "AppTestSupport.h"
#include "TestSupport.h"
#include "app/untMenu.h"
#include "app/paciente/untPaciente.h"
#include "platform/db/Database.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class EstacoesPaciente : public apptest::DuasEstacoes {
protected:
    void PreparaBanco() override
    {
        executa("INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_ETN__, PAC_NAS__, PAC_PES__, PAC_FON_1, "
                "PAC_EMA__, PAC_VAL__) VALUES (7, 'HELENA PRADO', 'FEMININO', 'BRANCO', '1979-04-02', 62, "
                "'(11) 1111-1111', 'helena@exemplo.com', 120)");
    }

    void SetUp() override
    {
        DuasEstacoes::SetUp();
        if (Interrompido())
            return;
        a = new TfrmPaciente(menu);
        b = outra->naOutra([this] { return new TfrmPaciente(outra->painel()); });
        a->Selecionar(7);
        b->Selecionar(7);
    }

    void TearDown() override
    {
        delete a;
        delete b;
        DuasEstacoes::TearDown();
        ui::processDeferredDeletes();
    }

    void executa(const QString& sql)
    {
        db::Transaction tr(leitura);
        db::Query::execute(tr, sql);
        tr.commit();
    }
    QVariant salvo(const char* coluna)
    {
        db::Transaction tr(leitura, db::TransactionParams::readOnlyCommitted());
        return db::Query::scalar(tr, QStringLiteral("SELECT %1 FROM PACIENTES WHERE PAC_COD__ = 7").arg(coluna));
    }
    static bool editando(TfrmPaciente* w) { return w->btnConfirmar->isEnabled(); }

    // "Alterar" on w, which must be refused at once with the "in use" box
    // and leave w in the view state with what it showed.
    void alterarRecusado(TfrmPaciente* w, const char* quem)
    {
        SCOPED_TRACE(quem);
        const QString fone = w->txtFone01->storedText();
        apptest::esperaRecusaEmUso(w->btnAlterar);
        EXPECT_FALSE(editando(w));
        EXPECT_TRUE(w->btnAlterar->isEnabled());
        EXPECT_TRUE(w->btnFechar->isEnabled());
        EXPECT_TRUE(w->txtNome->isReadOnly());
        EXPECT_EQ(w->txtFone01->storedText(), fone);
    }
    void confirma(TfrmPaciente* w)
    {
        ui::MessageRecorder rec;
        w->btnConfirmar->click();
        EXPECT_EQ(rec.count(), 0) << rec.texts().join("; ").toStdString();
        EXPECT_FALSE(editando(w));
    }

    db::Database& leitura = banco;
    TfrmPaciente* a = nullptr;
    TfrmPaciente* b = nullptr;
};

} // namespace

TEST_F(EstacoesPaciente, WhileOneEditsTheOtherIsRefusedAtOnceAndBothSavesStay)
{
    a->btnAlterar->click();
    ASSERT_TRUE(editando(a));
    // Both "Alterar" at once: the second is refused.
    alterarRecusado(b, "second Alterar");
    // Any other write of the row from the other workstation fails at once too.
    {
        db::Transaction tr(outra->painel()->BancoDeDados);
        QElapsedTimer t;
        t.start();
        try {
            db::Query::execute(tr, "UPDATE PACIENTES SET PAC_OBS__ = 'NOTA' WHERE PAC_COD__ = 7");
            ADD_FAILURE() << "the other workstation changed a patient being edited";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.kind(), db::ErrorKind::InUse) << e.message().toStdString();
        }
        EXPECT_LT(t.elapsed(), 2000);
    }
    a->txtFone01->setStoredText("(11) 2222-2222");
    confirma(a);

    // Now the other edits, starting from what was just saved.
    b->btnAlterar->click();
    ASSERT_TRUE(editando(b));
    EXPECT_EQ(b->txtFone01->storedText(), "(11) 2222-2222");
    b->txtEmail->setText("helena.prado@exemplo.com");
    alterarRecusado(a, "Alterar while the other edits");
    confirma(b);

    EXPECT_EQ(salvo("PAC_FON_1").toString(), "(11) 2222-2222");
    EXPECT_EQ(salvo("PAC_EMA__").toString(), "helena.prado@exemplo.com");
    EXPECT_EQ(salvo("PAC_NOM__").toString(), "HELENA PRADO");
}

TEST_F(EstacoesPaciente, ASaveOfTheOtherWorkstationIsWhatAlterarStartsFrom)
{
    // a shows the patient as loaded; b changes and saves the phone.
    b->btnAlterar->click();
    b->txtFone01->setStoredText("(11) 3333-3333");
    confirma(b);
    EXPECT_EQ(a->txtFone01->storedText(), "(11) 1111-1111"); // still what a loaded

    a->btnAlterar->click();
    ASSERT_TRUE(editando(a));
    EXPECT_EQ(a->txtFone01->storedText(), "(11) 3333-3333");
    a->txtPeso->setValue(64);
    confirma(a);
    EXPECT_EQ(salvo("PAC_FON_1").toString(), "(11) 3333-3333");
    EXPECT_EQ(salvo("PAC_PES__").toDouble(), 64);

    // The reverse: a saves, b (still showing the old weight) edits next.
    EXPECT_EQ(b->txtPeso->value(), 62);
    b->btnAlterar->click();
    EXPECT_EQ(b->txtPeso->value(), 64);
    b->txtEmail->setText("hp@exemplo.com");
    confirma(b);
    EXPECT_EQ(salvo("PAC_PES__").toDouble(), 64);
    EXPECT_EQ(salvo("PAC_FON_1").toString(), "(11) 3333-3333");
    EXPECT_EQ(salvo("PAC_EMA__").toString(), "hp@exemplo.com");
}

TEST_F(EstacoesPaciente, AnEditCancelledElsewhereFreesThePatientAndLosesNothing)
{
    a->btnAlterar->click();
    a->txtFone01->setStoredText("(11) 9999-9999"); // typed, never saved
    alterarRecusado(b, "while the other types");
    a->btnCancelar->click();
    EXPECT_FALSE(editando(a));
    EXPECT_EQ(a->txtFone01->storedText(), "(11) 1111-1111");

    b->btnAlterar->click();
    ASSERT_TRUE(editando(b));
    b->txtEmail->setText("nova@exemplo.com");
    confirma(b);
    EXPECT_EQ(salvo("PAC_FON_1").toString(), "(11) 1111-1111");
    EXPECT_EQ(salvo("PAC_EMA__").toString(), "nova@exemplo.com");
}
