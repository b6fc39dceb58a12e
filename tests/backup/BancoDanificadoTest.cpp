// A damaged database file at the program's start: the installation step
// (selko-instalar, as scripts/run.sh runs it, or Selko's own start while its
// start window is shown) or the panel's connection finds it, and the panel says so in Portuguese and points to a restore.
// A sound file, and a file restored from a backup, start without a word.

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/InstalacaoAoIniciar.h"
#include "BackupTestSupport.h"
#include "TestSupport.h"
#include "app/EstadoBanco.h"
#include "app/untMenu.h"
#include "calc/untFuncoes.h"
#include "db/Instalacao.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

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
    return apptest::mensagensDoPainel(banco, servidor, antes);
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

namespace {

// The selko-validar processes that this test process started.
QList<pid_t> validadores()
{
    QList<pid_t> r;
    for (const QString& d : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const int pid = d.toInt(&ok);
        if (!ok)
            continue;
        QFile f("/proc/" + d + "/stat");
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray s = f.readAll();
        const int a = s.indexOf('('), b = s.lastIndexOf(')');
        if (a < 0 || b < a)
            continue;
        const QList<QByteArray> resto = s.mid(b + 2).split(' ');
        if (s.mid(a + 1, b - a - 1) == "selko-validar" && resto.size() > 1 && resto[1].toInt() == ::getpid())
            r << pid_t(pid);
    }
    return r;
}

// Sends `sinal` to the check of the start's step running on `banco` (one
// that is not in `vistos`) as soon as it runs; false when the step ended
// first.
bool sinalizaValidador(const QString& banco, int sinal, QList<pid_t>& vistos)
{
    for (;;) {
        for (const pid_t v : validadores()) {
            if (vistos.contains(v))
                continue;
            vistos << v;
            ::kill(v, sinal);
            return true;
        }
        if (!estadobanco::VerificacaoDevida(banco))
            return false; // the check concluded before it was seen
        QThread::msleep(1);
    }
}

struct Partida {
    QStringList mensagens;
    QString registrado; // what the step kept as found damaged
};

// The start's step on `banco`, with `durante` run while it runs, then the
// panel.
Partida partida(const QString& banco, const QString& servidor, const std::function<void()>& durante = {})
{
    testsupport::TempDatabase entregue;
    instalacaoaoiniciar::Inicia(entregue.path(), banco);
    if (durante)
        durante();
    instalacaoaoiniciar::Espera();
    Partida p;
    p.registrado = estadobanco::Registrado(banco);
    p.mensagens = inicia(banco, servidor);
    return p;
}

} // namespace

// A check whose process is killed from outside (the computer shut down
// during the start) found nothing: no word of damage, and the next start
// checks again; a check that crashes by itself is run again, and the file is
// damaged only when that crashes too.
TEST(BancoDanificado, ACheckThatIsStoppedIsNoFindingAndACrashCountsOnlyWhenItRepeats)
{
    testsupport::TempDatabase servidor;
    struct Caso {
        const char* nome;
        QList<int> sinais; // sent to the first checks, in turn
        bool danificado;
        bool devida;       // a check is still owed afterwards
    };
    const Caso casos[] = {
        {"killed (SIGKILL)", {SIGKILL}, false, true},
        {"terminated (SIGTERM)", {SIGTERM}, false, true},
        {"crashed once (SIGABRT), sound the second time", {SIGABRT}, false, false},
        {"crashed twice (SIGABRT)", {SIGABRT, SIGABRT}, true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        testsupport::TempDatabase banco;
        apptest::inserePacientes(banco.path(), {{1, "SILVIA REGINA", "FEMININO", QDate(1980, 5, 10), ""}});
        bool sinalizados = false;
        for (int tentativa = 0; tentativa < 5 && !sinalizados; ++tentativa) {
            estadobanco::SessaoIniciada(banco.path()); // the last session did not end cleanly
            Partida p = partida(banco.path(), servidor.path(), [&] {
                QList<pid_t> vistos;
                sinalizados = true;
                for (const int s : c.sinais)
                    sinalizados = sinalizados && sinalizaValidador(banco.path(), s, vistos);
            });
            if (!sinalizados)
                continue; // a check that ended before it was seen: again
            const QStringList avisos = p.mensagens.filter(QString::fromUtf8("está danificado"));
            EXPECT_EQ(avisos.size(), c.danificado ? 1 : 0) << p.mensagens.join(" | ").toStdString();
            EXPECT_EQ(p.registrado.isEmpty(), !c.danificado) << p.registrado.toStdString();
            EXPECT_EQ(estadobanco::VerificacaoDevida(banco.path()), c.devida);
        }
        ASSERT_TRUE(sinalizados) << "the check always ended before it was seen";
        if (c.danificado)
            continue;
        // The next start checks again when it is owed, and concludes.
        const Partida p = partida(banco.path(), servidor.path());
        EXPECT_TRUE(p.mensagens.filter(QString::fromUtf8("danificado")).isEmpty()) << p.mensagens.join(" | ").toStdString();
        EXPECT_FALSE(estadobanco::VerificacaoDevida(banco.path()));
    }
}

// A header page naming pages of 16384 bytes over pages of 8192: the engine's
// opening of it never ends. The start's check reports it at once, naming
// the cause, and does not wait for the check's time limit.
TEST(BancoDanificado, AFileTheEngineCannotOpenIsReportedWithoutWaitingForTheBound)
{
    testsupport::TempDatabase banco;
    QByteArray dados = backuptest::le(banco.path());
    ASSERT_EQ(backuptest::tamanhoPagina(dados), 8192);
    dados[16] = 0;
    dados[17] = 0x40;
    backuptest::grava(banco.path(), dados);
    testsupport::TempDatabase entregue;
    const dbbuild::ResultadoInstalacao r = dbbuild::instalaBanco(entregue.path(), banco.path(), false);
    EXPECT_TRUE(r.verificado);
    EXPECT_TRUE(r.dano.contains(QString::fromUtf8("páginas de 16384 bytes"))) << r.dano.toStdString();
    // The panel's own connection refuses it too, instead of waiting for ever.
    testsupport::TempDatabase servidor;
    const QStringList mensagens = inicia(banco.path(), servidor.path());
    const QStringList avisos = mensagens.filter(QString::fromUtf8("está danificado"));
    ASSERT_EQ(avisos.size(), 1) << mensagens.join(" | ").toStdString();
    EXPECT_TRUE(avisos[0].contains(banco.path())) << avisos[0].toStdString();
}

// A database file that cannot be written (a read-only disk): the start says
// so in Portuguese, where the file is and what to do, with the engine's text
// after it.
TEST(BancoDanificado, AFileThatCannotBeWrittenIsToldInPortuguese)
{
    testsupport::TempDatabase servidor;
    testsupport::TempDatabase banco;
    // Root writes through the permissions: the file is made immutable instead.
    const bool root = ::geteuid() == 0;
    if (root) {
        if (QProcess::execute("chattr", {"+i", banco.path()}) != 0)
            GTEST_SKIP() << "chattr +i is not available here";
    } else {
        QFile::setPermissions(banco.path(), QFile::ReadOwner);
    }
    const QStringList mensagens = inicia(banco.path(), servidor.path());
    if (root)
        QProcess::execute("chattr", {"-i", banco.path()});
    const QStringList avisos = mensagens.filter(QString::fromUtf8("não pode ser gravado"));
    ASSERT_EQ(avisos.size(), 1) << mensagens.join(" | ").toStdString();
    EXPECT_TRUE(avisos[0].contains(banco.path())) << avisos[0].toStdString();
    const int portugues = avisos[0].indexOf(QString::fromUtf8("não pode ser gravado"));
    const int motor = avisos[0].indexOf("no permission for read-write access");
    EXPECT_GT(motor, portugues) << avisos[0].toStdString();
}

// "CaminhoBD" naming a database file on this computer at another place than
// the default file: the start's step checks that file as the default one.
TEST(BancoDanificado, AFileAtAnotherPathIsCheckedAsTheDefaultFile)
{
    testsupport::TempDatabase servidor;
    testsupport::TempDatabase banco;
    apptest::inserePacientes(banco.path(), {{1, "SILVIA REGINA", "FEMININO", QDate(1980, 5, 10), ""}});
    backuptest::grava(banco.path(), comPaginaZerada(banco.path()));
    apptest::configuraConexao(banco.path(), servidor.path());
    testsupport::TempDatabase entregue;
    bool copia = true;
    const QString alvo = instalacaoaoiniciar::BancoDaPartida(LeValorChave(ChavePrograma, "CaminhoBD"),
                                                             TfrmMenu::CaminhoLocalPadrao(), copia);
    EXPECT_EQ(alvo, banco.path());
    EXPECT_FALSE(copia);
    instalacaoaoiniciar::IniciaAposJanela(entregue.path(), alvo, copia);
    const QStringList mensagens = inicia(banco.path(), servidor.path());
    const QStringList avisos = mensagens.filter(QString::fromUtf8("está danificado"));
    ASSERT_EQ(avisos.size(), 1) << mensagens.join(" | ").toStdString();
    EXPECT_TRUE(avisos[0].contains(banco.path())) << avisos[0].toStdString();
    // The default file is neither created nor looked at for it.
    EXPECT_EQ(instalacaoaoiniciar::BancoDaPartida("", TfrmMenu::CaminhoLocalPadrao(), copia),
              TfrmMenu::CaminhoLocalPadrao());
    EXPECT_TRUE(copia);
}

// After a clean end the start owes no check, and a file already brought up
// to this build's delivered file is not opened again; a file put in its
// place since (a restore, a copy renamed over it) is brought up to date.
TEST(BancoDanificado, TheStartAfterACleanEndStillUpdatesAFilePutInPlaceSince)
{
    testsupport::TempDatabase servidor;
    testsupport::TempDatabase entregue;
    testsupport::TempDatabase banco;
    auto gatilho = [&] {
        db::Database b;
        b.open(banco.path());
        db::Transaction tr(b, db::TransactionParams::readOnlyCommitted());
        return db::Query::scalar(tr, "SELECT COUNT(*) FROM RDB$TRIGGERS "
                                     "WHERE RDB$TRIGGER_NAME = 'PACIENTES_VERSAO_COMMIT'").toInt();
    };
    auto passo = [&] {
        instalacaoaoiniciar::Inicia(entregue.path(), banco.path());
        instalacaoaoiniciar::Espera();
    };
    passo(); // checked (never seen to end a session) and brought up to date
    inicia(banco.path(), servidor.path()); // a session that ends cleanly
    ASSERT_FALSE(estadobanco::VerificacaoDevida(banco.path()));
    ASSERT_EQ(gatilho(), 1);

    // A file of an earlier build, without a trigger this build delivers,
    // renamed over it.
    const QString outro = banco.path() + ".novo";
    QFile::copy(banco.path(), outro);
    {
        db::Database b;
        b.open(outro);
        b.executeImmediate("DROP TRIGGER PACIENTES_VERSAO_COMMIT");
    }
    ASSERT_EQ(::rename(QFile::encodeName(outro).constData(), QFile::encodeName(banco.path()).constData()), 0);
    passo();
    EXPECT_EQ(gatilho(), 1);
}
