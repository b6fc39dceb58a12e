// Two workstations on one database through a Firebird server on 127.0.0.1
// (the "fbserver" fixture): the secretary's workstation holds an
// uncommitted change of a consultation while the consultation window of
// the other saves the same consultation.

#include <gtest/gtest.h>

#include "ConsultasTestSupport.h"
#include "TestSupport.h"
#include "app/untMenu.h"
#include "consultation/untConsultas.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QElapsedTimer>
#include <QPushButton>

namespace {

class Estacoes : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = testsupport::firebirdServer();
        if (!server.available)
            GTEST_SKIP() << "no Firebird server (needs root and firebird3.0-server)";
        const QString nome = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".FDB";
        testsupport::copyForServer(server, nome);
        cs = server.connectionString(nome);
        consultatest::usaSenha(server.password);
        consultatest::inserePacientes(cs, {{1, "CARLOS ANDRADE", "MASCULINO", QDate(1980, 3, 10), ""}});
        consultatest::atualizaPaciente(cs, 1, 75);
        consultatest::insereConsultas(cs, {{10, 1, QDate(2023, 3, 1), "A", 80, 1.75, "ATIVO", 1800}});

        // This workstation: the control panel on the server.
        settings::setDatabasePassword(server.password);
        apptest::configuraConexao(cs);
        TfrmMenu::TempoSplash = 0;
        menu = ui::createOnce(frmMenu);
        ASSERT_TRUE(menu->BancoDeDados.isConnected());
        // The other workstation.
        secretaria.open(cs, testsupport::serverOptions(server));
    }

    void TearDown() override
    {
        consultatest::fechaConsultas();
        if (menu) {
            menu->setAttribute(Qt::WA_DeleteOnClose, false);
            frmMenu = nullptr;
            delete menu;
        }
        consultatest::usaSenha(QString());
        settings::setDatabasePassword(QString());
    }

    testsupport::FirebirdServer server;
    QString cs;
    TfrmMenu* menu = nullptr;
    db::Database secretaria;
};

} // namespace

TEST_F(Estacoes, SavingAConsultationHeldByTheOtherWorkstationFailsAtOnceAndKeepsTheEdit)
{
    TfrmConsultas* c = consultatest::abreConsultas(1);
    ASSERT_EQ(c->CodigoConsulta, 10);
    c->btnAlterar->click();
    ASSERT_TRUE(c->EmEdicao());
    c->txtPesoC->setValue(78.5);

    // The other workstation changes the same consultation and has not committed.
    db::Transaction outra(secretaria);
    db::Query::execute(outra, "UPDATE CONSULTAS SET CON_VAL__ = 150 WHERE CON_COD__ = 10");

    {
        ui::MessageRecorder rec;
        QElapsedTimer t;
        t.start();
        c->btnConfirmar->click();
        EXPECT_LT(t.elapsed(), 2000);
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().family, ui::MessageFamily::ErrorBox);
        // The server's own text.
        EXPECT_TRUE(rec.last().text.contains("update conflicts", Qt::CaseInsensitive)
                    || rec.last().text.contains("deadlock", Qt::CaseInsensitive))
            << rec.last().text.toStdString();
    }
    // The window keeps its state: still editing, the typed value still there.
    EXPECT_TRUE(c->EmEdicao());
    EXPECT_TRUE(c->btnConfirmar->isEnabled());
    EXPECT_FALSE(c->btnFechar->isEnabled());
    EXPECT_DOUBLE_EQ(c->txtPesoC->value(), 78.5);
    EXPECT_EQ(c->CodigoConsulta, 10);

    // Once the other workstation is done, the same "Confirmar" saves.
    outra.commit();
    {
        ui::MessageRecorder rec;
        consultatest::Respondedor resp; // "Finalizar Consulta" follows the saving
        c->btnConfirmar->click();
        EXPECT_EQ(resp.r.vistas, QStringList{"frmConfirmaConsulta"});
        EXPECT_TRUE(rec.isEmpty()) << (rec.isEmpty() ? "" : rec.last().text.toStdString());
    }
    EXPECT_FALSE(c->EmEdicao());
    db::Transaction leitura(secretaria);
    EXPECT_DOUBLE_EQ(db::Query::scalar(leitura, "SELECT CON_PES__ FROM CONSULTAS WHERE CON_COD__ = 10").toDouble(), 78.5);
    // The payment the other workstation wrote is still there.
    EXPECT_DOUBLE_EQ(db::Query::scalar(leitura, "SELECT CON_VAL__ FROM CONSULTAS WHERE CON_COD__ = 10").toDouble(), 150);
}
