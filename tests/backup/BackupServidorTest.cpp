// Backup and restore when the program reaches the database through a
// Firebird server on 127.0.0.1 (the "fbserver" fixture): the restored file
// keeps what the server needs to open it, and a second workstation that is
// still connected gets a consistent copy made and no restore over its file.

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "BackupTestSupport.h"
#include "TestSupport.h"
#include "app/untBackup.h"
#include "app/untCopiaSeguranca.h"
#include "app/untMenu.h"
#include "platform/db/Database.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Messages.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/stat.h>

using backuptest::le;
namespace msg = copiaseguranca::mensagem;

namespace {

// Counts PACIENTES rows matching onde, which is pasted into the SQL as text, in a read-only
// read-committed transaction that sees only rows other connections have committed.
int conta(db::Database& banco, const QString& onde)
{
    db::Transaction tr(banco, db::TransactionParams::readOnlyCommitted());
    return db::Query::scalar(tr, "SELECT COUNT(*) FROM PACIENTES WHERE " + onde).toInt();
}

// With aberta the row goes into the caller's transaction and stays uncommitted; without it the
// local transaction is committed here.
void insere(db::Database& banco, int codigo, db::Transaction* aberta = nullptr)
{
    db::Transaction local(banco);
    db::Transaction& tr = aberta ? *aberta : local;
    db::Query::execute(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (:C, :N)",
                       {{"C", codigo}, {"N", QString("PACIENTE %1").arg(codigo)}});
    if (!aberta)
        tr.commit();
}

// The control panel of a workstation connected through the server.
class BackupPeloServidor : public ::testing::Test {
protected:
    // Skips the test when no server is available; otherwise copies a database for the server under
    // the test's name cut to 40 characters, inserts patients 1 and 2 through the server, and only
    // then opens the menu and the backup window, so both start on that file with those two
    // patients.
    void SetUp() override
    {
        servidor = testsupport::firebirdServer();
        if (!servidor.available)
            GTEST_SKIP() << "no Firebird server (needs root and firebird3.0-server)";
        nome = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()).left(40) + ".FDB";
        arquivoBanco = testsupport::copyForServer(servidor, nome);
        conexao = servidor.connectionString(nome);
        // The password must be set before any connection is opened; TearDown clears it.
        settings::setDatabasePassword(servidor.password);
        {
            db::Database d;
            d.open(conexao, testsupport::serverOptions(servidor));
            insere(d, 1);
            insere(d, 2);
        }
        apptest::configuraConexao(conexao);
        TfrmMenu::TempoSplash = 0;
        menu = ui::createOnce(frmMenu);
        ASSERT_TRUE(menu->BancoDeDados.isConnected());
        janela = ui::createOnce(frmBackup, menu);
    }
    // The backup window goes first; the menu is deleted only while frmMenu still points to the one
    // SetUp made, and deferred deletions are then run so no widget outlives the test.
    void TearDown() override
    {
        delete frmBackup;
        if (menu && frmMenu == menu) {
            menu->setAttribute(Qt::WA_DeleteOnClose, false);
            frmMenu = nullptr;
            delete menu;
        }
        ui::processDeferredDeletes();
        settings::setDatabasePassword(QString());
    }

    // The tests read the recorder's messages right after the click, so the whole backup has run
    // when click returns.
    void backup()
    {
        janela->PageControl1->setCurrentWidget(janela->tabBackup);
        janela->txtDirDestino->setText(destino.path());
        janela->btnIniciar->click();
    }
    void restaura(const QString& arquivo)
    {
        janela->PageControl1->setCurrentWidget(janela->tabRestauracao);
        janela->txtOrigem->setText(arquivo);
        janela->btnIniciar->click();
    }
    // Expects exactly one file in destino; returns its path, or an empty string when the folder is
    // empty.
    QString unicoArquivo()
    {
        const QStringList l = backuptest::conteudo(destino.path());
        EXPECT_EQ(l.size(), 1) << l.join(", ").toStdString();
        return l.isEmpty() ? QString() : destino.filePath(l.first());
    }
    // Nothing of ours or of the engine's left beside the database file.
    void semSobras()
    {
        // Any entry that contains the database name without being that name counts as something
        // left behind.
        for (const QString& n : backuptest::conteudo(servidor.dataDir))
            EXPECT_FALSE(n.contains(nome) && n != nome) << n.toStdString();
    }
    // Looks in the menu's own patient query, so it shows what the menu has loaded; ReabrePacientes
    // refreshes it.
    bool temPaciente(int codigo)
    {
        return menu->qryPacientes.locate("PAC_COD__", codigo);
    }

    testsupport::FirebirdServer servidor;
    QString nome, arquivoBanco, conexao;
    QTemporaryDir destino;
    TfrmMenu* menu = nullptr;
    TfrmBackup* janela = nullptr;
};

} // namespace

TEST_F(BackupPeloServidor, RestoredFileKeepsTheServersOwnerAndPermissions)
{
    struct stat antes;
    ASSERT_EQ(::stat(QFile::encodeName(arquivoBanco).constData(), &antes), 0);
    const passwd* fb = getpwnam("firebird");
    ASSERT_NE(fb, nullptr);
    // The server's file must belong to the firebird user from the start, or the ownership check
    // after the restore would prove nothing.
    ASSERT_EQ(antes.st_uid, fb->pw_uid);
    {
        ui::MessageRecorder rec;
        backup();
        ASSERT_EQ(rec.count(), 1) << rec.texts().join(" | ").toStdString();
        EXPECT_EQ(rec.last().text, msg::BackupConcluido);
    }
    const QString arquivo = unicoArquivo();
    // The archive's entry carries the server file's name, not a fixed one.
    EXPECT_EQ(backuptest::primeiraEntrada(le(arquivo)).nome, nome.toLatin1());
    {
        db::Database d;
        d.open(conexao, testsupport::serverOptions(servidor));
        // Patient 3 is added after the backup, so its absence after the restore shows the file
        // came from the archive.
        insere(d, 3);
    }
    menu->ReabrePacientes();
    ASSERT_TRUE(temPaciente(3));
    {
        ui::MessageRecorder rec;
        rec.setDefaultAnswer(ui::MessageButton::Yes);
        restaura(arquivo);
        // Two messages: the question the recorder answers Yes, then the completion notice.
        ASSERT_EQ(rec.count(), 2) << rec.texts().join(" | ").toStdString();
        EXPECT_EQ(rec.last().text, msg::RestauracaoConcluida);
    }
    // The program is back on the server with the list as it was at the backup.
    EXPECT_TRUE(menu->BancoDeDados.isConnected());
    EXPECT_EQ(menu->BancoDeDados.connectionString(), conexao);
    EXPECT_TRUE(temPaciente(1));
    EXPECT_FALSE(temPaciente(3));
    struct stat depois;
    ASSERT_EQ(::stat(QFile::encodeName(arquivoBanco).constData(), &depois), 0);
    // A new inode shows the file was replaced rather than rewritten in place; owner, group and
    // permission bits must still match so the server can open it.
    EXPECT_NE(depois.st_ino, antes.st_ino);
    EXPECT_EQ(depois.st_uid, antes.st_uid);
    EXPECT_EQ(depois.st_gid, antes.st_gid);
    EXPECT_EQ(depois.st_mode & 07777, antes.st_mode & 07777);
    // Another workstation opens the restored file through the server.
    db::Database outra;
    outra.open(conexao, testsupport::serverOptions(servidor));
    EXPECT_EQ(conta(outra, "PAC_COD__ IN (1, 2, 3)"), 2);
    semSobras();
}

TEST_F(BackupPeloServidor, ASecondWorkstationStillConnected)
{
    db::Database secretaria;
    secretaria.open(conexao, testsupport::serverOptions(servidor));
    insere(secretaria, 10);
    // Patient 10 is committed and 11 sits in an open transaction, so a second attachment with
    // pending work stays on the server through the restore and the backup.
    db::Transaction aberta(secretaria);
    insere(secretaria, 11, &aberta); // not committed yet

    // The restore refuses and leaves everything as it was.
    QTemporaryDir outro;
    const QString arquivoVelho = outro.filePath("SelkoBK_01012026_000000.ZIP");
    // A sound archive of the template database under this file's name, so the refusal is not about
    // the archive's contents.
    backuptest::grava(arquivoVelho, backuptest::entrada("", nome.toLatin1(), le(testsupport::templateDatabase())));
    {
        ui::MessageRecorder rec;
        rec.setDefaultAnswer(ui::MessageButton::Yes);
        restaura(arquivoVelho);
        ASSERT_EQ(rec.count(), 2) << rec.texts().join(" | ").toStdString();
        EXPECT_EQ(rec.last().caption, QString::fromUtf8("Informação"));
        EXPECT_EQ(rec.last().text, msg::BancoEmUso);
    }
    EXPECT_TRUE(menu->BancoDeDados.isConnected());
    // The secretary's connection survives the refused restore and still sees patient 10.
    EXPECT_EQ(conta(secretaria, "PAC_COD__ = 10"), 1);

    // The backup makes a consistent copy while the secretary goes on working.
    {
        ui::MessageRecorder rec;
        backup();
        ASSERT_EQ(rec.count(), 1) << rec.texts().join(" | ").toStdString();
        EXPECT_EQ(rec.last().text, msg::BackupConcluido);
    }
    EXPECT_TRUE(menu->BancoDeDados.isConnected());
    {
        db::Transaction tr(secretaria, db::TransactionParams::readOnlyCommitted());
        // Backup state 0 is the normal state: the backup left no pending backup mode on the
        // database.
        EXPECT_EQ(db::Query::scalar(tr, "SELECT MON$BACKUP_STATE FROM MON$DATABASE").toInt(), 0);
    }
    // Committing 11 and adding 12 afterwards shows writes still go through once the backup is
    // done.
    aberta.commit();
    insere(secretaria, 12);
    EXPECT_EQ(conta(secretaria, "PAC_COD__ IN (10, 11, 12)"), 3);
    semSobras();

    // The copy opens as a normal database with what was committed when it was made.
    QTemporaryDir copia;
    const QString arquivoCopia = copia.filePath(nome);
    // Restored into a local folder with no wait, since nothing else holds that path.
    copiaseguranca::Restaura(unicoArquivo(), copiaseguranca::EntradaRestauravel(unicoArquivo(), nome), arquivoCopia, 0);
    db::Database restaurado;
    restaurado.open(arquivoCopia);
    // Patients 1, 2 and 10 were committed before the backup; 11 was still uncommitted and 12 came
    // after, so neither is in the copy.
    EXPECT_EQ(conta(restaurado, "PAC_COD__ IN (1, 2, 10)"), 3);
    EXPECT_EQ(conta(restaurado, "PAC_COD__ IN (11, 12)"), 0);
}
