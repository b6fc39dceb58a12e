// Two workstations on one database through a Firebird server on 127.0.0.1
// (the "fbserver" fixture), each with its control panel and connection: the
// consultation window's "Alterar" holds the consultation, so whatever the
// order of the two workstations' edits and saves, no saved value is lost
// and the second editor is refused at once.

#include <gtest/gtest.h>

#include "ConsultasTestSupport.h"
#include "TestSupport.h"
#include "app/untMenu.h"
#include "consultation/untConsultas.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QElapsedTimer>
#include <QPushButton>

namespace {

class Estacoes : public apptest::DuasEstacoes {
protected:
    void PreparaBanco() override
    {
        consultatest::usaSenha(server.password);
        consultatest::inserePacientes(cs, {{1, "CARLOS ANDRADE", "MASCULINO", QDate(1980, 3, 10), ""}});
        consultatest::atualizaPaciente(cs, 1, 75);
        consultatest::insereConsultas(cs, {{10, 1, QDate(2023, 3, 1), "A", 80, 1.75, "ATIVO", 1800}});
    }

    void TearDown() override
    {
        delete b;
        consultatest::fechaConsultas();
        DuasEstacoes::TearDown();
        consultatest::usaSenha(QString());
    }

    // The other workstation's raw statements.
    db::Database& secretaria = banco;
    TfrmConsultas* b = nullptr;

    TfrmConsultas* abreOutra()
    {
        b = outra->naOutra([] { return consultatest::abreOutraConsultas(1); });
        return b;
    }
    double salvo(const char* coluna)
    {
        db::Transaction leitura(secretaria, db::TransactionParams::readOnlyCommitted());
        return db::Query::scalar(leitura, QStringLiteral("SELECT %1 FROM CONSULTAS WHERE CON_COD__ = 10").arg(coluna)).toDouble();
    }
    // "Alterar" on w, refused at once with the "in use" box; w stays in
    // browse showing what it showed.
    static void alterarRecusado(TfrmConsultas* w, const char* quem)
    {
        SCOPED_TRACE(quem);
        const double peso = w->txtPesoC->value();
        apptest::esperaRecusaEmUso(w->btnAlterar);
        EXPECT_FALSE(w->EmEdicao());
        EXPECT_TRUE(w->btnFechar->isEnabled());
        EXPECT_DOUBLE_EQ(w->txtPesoC->value(), peso);
        EXPECT_EQ(w->CodigoConsulta, 10);
    }
    static void confirma(TfrmConsultas* w)
    {
        ui::MessageRecorder rec;
        consultatest::Respondedor resp; // "Finalizar Consulta" follows the saving
        w->btnConfirmar->click();
        EXPECT_EQ(resp.r.vistas, QStringList{"frmConfirmaConsulta"});
        EXPECT_TRUE(rec.isEmpty()) << (rec.isEmpty() ? "" : rec.last().text.toStdString());
        EXPECT_FALSE(w->EmEdicao());
    }
};

} // namespace

TEST_F(Estacoes, AlterarOnAConsultationChangedButNotSavedElsewhereIsRefusedAtOnce)
{
    TfrmConsultas* c = consultatest::abreConsultas(1);
    ASSERT_EQ(c->CodigoConsulta, 10);

    // The other workstation changes the same consultation and has not committed.
    db::Transaction pagamento(secretaria);
    db::Query::execute(pagamento, "UPDATE CONSULTAS SET CON_VAL__ = 150, CON_PES__ = 79 WHERE CON_COD__ = 10");
    alterarRecusado(c, "while the other holds a change");

    // Once it is saved, "Alterar" starts from it and the save keeps it.
    pagamento.commit();
    c->btnAlterar->click();
    ASSERT_TRUE(c->EmEdicao());
    EXPECT_DOUBLE_EQ(c->txtPesoC->value(), 79);
    c->txtEstatura->setValue(1.76);
    confirma(c);
    EXPECT_DOUBLE_EQ(salvo("CON_PES__"), 79);
    EXPECT_DOUBLE_EQ(salvo("CON_EST__"), 1.76);
    EXPECT_DOUBLE_EQ(salvo("CON_VAL__"), 150);
}

TEST_F(Estacoes, WhileOneWorkstationEditsTheOtherIsRefusedAtOnceAndNothingIsLost)
{
    TfrmConsultas* a = consultatest::abreConsultas(1);
    abreOutra();
    a->btnAlterar->click();
    ASSERT_TRUE(a->EmEdicao());
    a->txtPesoC->setValue(78.5);

    // Both "Alterar" at once: the second is refused.
    alterarRecusado(b, "second Alterar");
    // A payment written by the other workstation meanwhile fails at once too.
    {
        db::Transaction pagamento(secretaria);
        QElapsedTimer t;
        t.start();
        try {
            db::Query::execute(pagamento, "UPDATE CONSULTAS SET CON_VAL__ = 150 WHERE CON_COD__ = 10");
            ADD_FAILURE() << "a consultation being edited was changed elsewhere";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.kind(), db::ErrorKind::InUse) << e.message().toStdString();
        }
        EXPECT_LT(t.elapsed(), 2000);
    }
    // The editing window kept its state and its value.
    EXPECT_TRUE(a->EmEdicao());
    EXPECT_DOUBLE_EQ(a->txtPesoC->value(), 78.5);
    confirma(a);

    // The other edits next, from what was saved.
    b->btnAlterar->click();
    ASSERT_TRUE(b->EmEdicao());
    EXPECT_DOUBLE_EQ(b->txtPesoC->value(), 78.5);
    b->txtEstatura->setValue(1.74);
    alterarRecusado(a, "Alterar while the other edits");
    confirma(b);
    EXPECT_DOUBLE_EQ(salvo("CON_PES__"), 78.5);
    EXPECT_DOUBLE_EQ(salvo("CON_EST__"), 1.74);
}

TEST_F(Estacoes, ASaveOfTheOtherWorkstationIsWhatAlterarStartsFrom)
{
    TfrmConsultas* a = consultatest::abreConsultas(1);
    abreOutra();
    // b saves a new weight while a shows the consultation as it loaded it.
    b->btnAlterar->click();
    b->txtPesoC->setValue(77);
    confirma(b);
    EXPECT_DOUBLE_EQ(a->txtPesoC->value(), 80);

    a->btnAlterar->click();
    ASSERT_TRUE(a->EmEdicao());
    EXPECT_DOUBLE_EQ(a->txtPesoC->value(), 77);
    a->txtEstatura->setValue(1.77);
    confirma(a);
    EXPECT_DOUBLE_EQ(salvo("CON_PES__"), 77);
    EXPECT_DOUBLE_EQ(salvo("CON_EST__"), 1.77);

    // "Cancelar" frees the consultation for the other at once.
    a->btnAlterar->click();
    a->txtPesoC->setValue(90);
    alterarRecusado(b, "while the other types");
    a->btnCancelar->click();
    b->btnAlterar->click();
    EXPECT_TRUE(b->EmEdicao());
    EXPECT_DOUBLE_EQ(b->txtPesoC->value(), 77);
    b->btnCancelar->click();
    EXPECT_DOUBLE_EQ(salvo("CON_PES__"), 77);
}
