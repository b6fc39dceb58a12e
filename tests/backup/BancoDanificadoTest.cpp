// A damaged database file at the program's start: the installation step
// (selko-instalar, as scripts/run.sh runs it, or Selko's own start while its
// start window is shown) or the panel's connection finds it, and the panel says so in Portuguese and points to a restore.
// A sound file, and a file restored from a backup, start without a word.

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/InstalacaoAoIniciar.h"
#include "BackupTestSupport.h"
#include "TestSupport.h"
#include "app/untMenu.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

namespace {

// A data page of a table that the start does not read (the food list of
// the inquiry), zeroed: the database still opens.
QByteArray comPaginaZerada(const QString& caminho)
{
    int relacao = 0;
    {
        db::Database b;
        b.open(caminho);
        db::Transaction tr(b, db::TransactionParams::readOnlyCommitted());
        relacao = db::Query::scalar(tr, "SELECT RDB$RELATION_ID FROM RDB$RELATIONS "
                                        "WHERE RDB$RELATION_NAME = 'INQUERITO_ALIMENTOS'").toInt();
    }
    QByteArray banco = backuptest::le(caminho);
    const int p = backuptest::tamanhoPagina(banco);
    // A data page: type 5, its table's number at offset 20.
    for (int i = 1; i < banco.size() / p; ++i) {
        const int tabela = uint8_t(banco[i * p + 20]) | (uint8_t(banco[i * p + 21]) << 8);
        if (uint8_t(banco[i * p]) == 5 && tabela == relacao) {
            banco.replace(i * p, p, QByteArray(p, '\0'));
            return banco;
        }
    }
    ADD_FAILURE() << "no data page of INQUERITO_ALIMENTOS";
    return banco;
}

// A header page that is no header page.
QByteArray comCabecalhoDanificado(const QString& caminho)
{
    QByteArray banco = backuptest::le(caminho);
    banco[0] = char(7);
    return banco;
}

// The installation step on `banco`, with the delivered file; its exit code.
int instala(const QString& banco)
{
    testsupport::TempDatabase entregue;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(testsupport::binaryDir() + "/bin/selko-instalar", {"--entregue", entregue.path(), banco});
    if (!p.waitForFinished(120000))
        return -1;
    return p.exitCode();
}

// The panel started on "CaminhoBD" = `banco`: the messages it shows.
// `antes` runs just before the panel is created.
QStringList inicia(const QString& banco, const QString& servidor, const std::function<void()>& antes = {})
{
    apptest::configuraConexao(banco, servidor);
    TfrmMenu::TempoSplash = 0;
    if (antes)
        antes();
    ui::MessageRecorder rec;
    rec.setDefaultAnswer(ui::MessageButton::Ok);
    TfrmMenu* menu = ui::createOnce(frmMenu);
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    frmMenu = nullptr;
    delete menu;
    ui::processDeferredDeletes();
    return rec.texts();
}

} // namespace

TEST(BancoDanificado, TheStartSaysSoAndPointsToARestore)
{
    testsupport::TempDatabase servidor; // the fallback connection, sound
    struct Caso {
        const char* nome;
        std::function<QByteArray(const QString&)> dano; // none: a sound file
        bool instalacao;                            // the installation step runs first
        int saidaInstalacao;
    };
    const Caso casos[] = {
        {"a zeroed data page, found by the installation step", comPaginaZerada, true, 3},
        {"a header page that is no header, found by the connection", comCabecalhoDanificado, false, 0},
        {"a sound file", {}, true, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::TempDatabase banco;
        apptest::inserePacientes(banco.path(), {{1, "SILVIA REGINA", "FEMININO", QDate(1980, 5, 10), ""},
                                                {2, "SAMUEL COSTA", "MASCULINO", QDate(2015, 1, 1), ""}});
        if (c.dano)
            backuptest::grava(banco.path(), c.dano(banco.path()));
        if (c.instalacao) {
            EXPECT_EQ(instala(banco.path()), c.saidaInstalacao);
        }
        const QStringList mensagens = inicia(banco.path(), servidor.path());
        const QStringList avisos = mensagens.filter(QString::fromUtf8("está danificado"));
        // The zeroed page is in no table the start reads: the panel connects to it.
        if (c.instalacao) {
            EXPECT_TRUE(mensagens.filter("acesar os dados").isEmpty()) << mensagens.join(" | ").toStdString();
        }
        if (!c.dano) {
            EXPECT_TRUE(avisos.isEmpty()) << mensagens.join(" | ").toStdString();
            continue;
        }
        if (avisos.size() != 1) {
            ADD_FAILURE() << "not said once: " << mensagens.join(" | ").toStdString();
            continue;
        }
        EXPECT_TRUE(avisos[0].contains(banco.path())) << avisos[0].toStdString();
        EXPECT_TRUE(avisos[0].contains(QString::fromUtf8("Restaurar Cópia de Segurança"))) << avisos[0].toStdString();
    }
}

// Selko's own start runs the installation step once the start window is
// shown; "Iniciar o Selko" pressed at once (the check still reading the
// file, or not started yet by the event loop): the panel waits for the
// step, so that a damage it finds is told as when the step ran before the
// first window, and a sound file, brought up to date by the step, opens
// without a word.
TEST(BancoDanificado, TheStartSaysSoWhenItsCheckEndsAfterTheFirstWindow)
{
    testsupport::TempDatabase servidor; // the fallback connection, sound
    testsupport::TempDatabase entregue;
    using Partida = std::function<void(const QString& banco)>;
    const Partida jaIniciado = [&](const QString& banco) { instalacaoaoiniciar::Inicia(entregue.path(), banco); };
    const Partida peloLaco = [&](const QString& banco) {
        instalacaoaoiniciar::IniciaAposJanela(entregue.path(), banco);
        QCoreApplication::processEvents(); // the event loop has started it
    };
    const Partida antesDoLaco = [&](const QString& banco) {
        instalacaoaoiniciar::IniciaAposJanela(entregue.path(), banco); // the panel comes first
    };
    struct Caso {
        const char* nome;
        std::function<QByteArray(const QString&)> dano; // none: a sound file
        Partida partida;
    };
    const Caso casos[] = {
        {"a zeroed data page, the check running", comPaginaZerada, jaIniciado},
        {"a zeroed data page, the check started by the event loop", comPaginaZerada, peloLaco},
        {"a zeroed data page, the panel before the event loop", comPaginaZerada, antesDoLaco},
        {"a sound file", {}, peloLaco},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::TempDatabase banco;
        apptest::inserePacientes(banco.path(), {{1, "SILVIA REGINA", "FEMININO", QDate(1980, 5, 10), ""}});
        if (c.dano) {
            backuptest::grava(banco.path(), c.dano(banco.path()));
        } else {
            // Delivered rows the step gives back (a file of an earlier build).
            db::Database b;
            b.open(banco.path());
            db::Transaction tr(b);
            db::Query::execute(tr, "DELETE FROM FORMA_PAGTO");
            tr.commit();
        }
        const QStringList mensagens = inicia(banco.path(), servidor.path(), [&] { c.partida(banco.path()); });
        instalacaoaoiniciar::Espera();
        const QStringList avisos = mensagens.filter(QString::fromUtf8("está danificado"));
        EXPECT_TRUE(mensagens.filter("acesar os dados").isEmpty()) << mensagens.join(" | ").toStdString();
        if (!c.dano) {
            EXPECT_TRUE(avisos.isEmpty()) << mensagens.join(" | ").toStdString();
            db::Database b;
            b.open(banco.path());
            db::Transaction tr(b, db::TransactionParams::readOnlyCommitted());
            EXPECT_GT(db::Query::scalar(tr, "SELECT COUNT(*) FROM FORMA_PAGTO").toInt(), 0);
            continue;
        }
        ASSERT_EQ(avisos.size(), 1) << mensagens.join(" | ").toStdString();
        EXPECT_TRUE(avisos[0].contains(banco.path())) << avisos[0].toStdString();
        EXPECT_TRUE(avisos[0].contains(QString::fromUtf8("Restaurar Cópia de Segurança"))) << avisos[0].toStdString();
    }
}
