// A crash during a backup while another workstation is connected through
// the test server on 127.0.0.1 (the "fbserver" fixture): the helper program
// is killed with SIGKILL while it copies the frozen database.

#include <gtest/gtest.h>

#include "FalhasTestSupport.h"
#include "TestSupport.h"
#include "app/untCopiaSeguranca.h"
#include "platform/settings/Settings.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace falhas;
TEST(Falhas, KilledDuringABackupWithASecondConnectionIsPutRightByTheNextStart)
{
    const testsupport::FirebirdServer server = testsupport::firebirdServer();
    if (!server.available)
        GTEST_SKIP() << "no Firebird server (needs root and firebird3.0-server)";
    const QString arquivoBanco = testsupport::copyForServer(server, "FalhaDuranteBackup.FDB");
    const QString conexao = server.connectionString("FalhaDuranteBackup.FDB");
    const db::ConnectOptions opcoes = testsupport::serverOptions(server);
    settings::setDatabasePassword(server.password);
    QTemporaryDir destino;
    const QString arquivo = destino.filePath("SelkoBK_01012026_101010.ZIP");

    db::Database outra; // the other workstation, connected all along
    outra.open(conexao, opcoes);
    {
        db::Transaction tr(outra);
        db::Query::execute(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (1, 'ANTES')");
        tr.commit();
    }
    {
        Auxiliar aux({"backup", arquivoBanco, arquivo, conexao});
        ASSERT_TRUE(aux.espera("PONTO copiando"));
        aux.mata();
    }
    // What the crash left: the database frozen in backup mode, a partial archive.
    EXPECT_EQ(conta(outra, "SELECT MON$BACKUP_STATE FROM MON$DATABASE"), 1);
    EXPECT_EQ(temporarios(destino.path()).size(), 1);
    EXPECT_FALSE(QFile::exists(arquivo));
    // The other workstation works on meanwhile: these commits go to the delta.
    {
        db::Transaction tr(outra);
        db::Query::execute(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (2, 'DURANTE')");
        tr.commit();
    }

    // The next start of the program brings the database back.
    iniciaPrograma(conexao);
    EXPECT_EQ(conta(outra, "SELECT MON$BACKUP_STATE FROM MON$DATABASE"), 0);
    EXPECT_EQ(conta(outra, "SELECT COUNT(*) FROM PACIENTES"), 2);
    EXPECT_FALSE(QFile::exists(arquivoBanco + ".delta"));

    // The next backup works, with the other still connected, and leaves no
    // partial file of the killed one.
    const copiaseguranca::ResultadoBackup r = copiaseguranca::CriaBackup(arquivoBanco, arquivo, conexao, 0);
    EXPECT_TRUE(r.bancoEmUso);
    EXPECT_TRUE(temporarios(destino.path()).isEmpty());
    EXPECT_EQ(conta(outra, "SELECT MON$BACKUP_STATE FROM MON$DATABASE"), 0);
    outra.close();
    // Once nobody is connected the server validates the file.
    esperaValido(conexao, opcoes);
    // The archive restores, with both commits.
    QTemporaryDir pasta;
    const QString copia = pasta.filePath("FalhaDuranteBackup.FDB");
    QFile::copy(testsupport::templateDatabase(), copia);
    copiaseguranca::Restaura(arquivo, copiaseguranca::EntradaRestauravel(arquivo, "FalhaDuranteBackup.FDB"), copia,
                             copiaseguranca::EsperaPadraoMs);
    EXPECT_EQ(conta(copia, "SELECT COUNT(*) FROM PACIENTES"), 2);
    esperaValido(copia);
    settings::setDatabasePassword(QString());
}

