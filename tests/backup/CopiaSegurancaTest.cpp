// Backup and restore of real database files without the window: finding the
// file, the byte-for-byte round trip, the copy of a file that another
// connection still uses, another program holding the file, failed writes,
// owner and permissions of the restored file.

#include <gtest/gtest.h>

#include "BackupTestSupport.h"
#include "TestSupport.h"
#include "app/untCopiaSeguranca.h"
#include "platform/db/Database.h"
#include "platform/os/System.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace copiaseguranca;
using backuptest::le;

namespace {

int contaPacientes(db::Database& banco, const QString& onde = "1 = 1")
{
    db::Transaction tr(banco, db::TransactionParams::readOnlyCommitted());
    const int n = db::Query::scalar(tr, "SELECT COUNT(*) FROM PACIENTES WHERE " + onde).toInt();
    tr.commit();
    return n;
}

int contaPacientes(const QString& arquivo, const QString& onde = "1 = 1")
{
    db::Database banco;
    banco.open(arquivo);
    return contaPacientes(banco, onde);
}

void inserePaciente(db::Database& banco, int codigo, const QString& nome, bool confirma = true,
                    db::Transaction* emAberto = nullptr)
{
    db::Transaction local(banco);
    db::Transaction& tr = emAberto ? *emAberto : local;
    db::Query::execute(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (:C, :N)", {{"C", codigo}, {"N", nome}});
    if (confirma)
        tr.commit();
}

void inserePaciente(const QString& arquivo, int codigo, const QString& nome)
{
    db::Database banco;
    banco.open(arquivo);
    inserePaciente(banco, codigo, nome);
}

// Runs `f` with the largest file this process may write limited to `bytes`
// (a disk that fills up part-way).
template <class F>
void comLimiteDeArquivo(rlim_t bytes, F&& f)
{
    struct rlimit antes;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &antes), 0);
    auto sinal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limite = antes;
    limite.rlim_cur = bytes;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    try {
        f();
    } catch (...) {
        setrlimit(RLIMIT_FSIZE, &antes);
        std::signal(SIGXFSZ, sinal);
        throw;
    }
    setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, sinal);
}

// Calls on a file that nobody holds pass EsperaPadraoMs, as the window
// does: the engine may take a moment to let go of a file whose last
// connection has just closed. Calls that expect the file in use pass 0.
class CopiaSeguranca : public ::testing::Test {
protected:
    testsupport::TempDatabase banco;
    QTemporaryDir destino;
    QString arquivo() const { return destino.filePath("SelkoBK_01012026_101010.ZIP"); }
};

} // namespace

TEST(CopiaSegurancaArquivo, TheDatabaseFileFromTheConnectionString)
{
    const QString proprio = os::hostName();
    struct Caso {
        QString conexao;
        std::optional<QString> arquivo;
    };
    const Caso casos[] = {
        {"/dados/clinica/DADOS.FDB", QString("/dados/clinica/DADOS.FDB")},
        {"127.0.0.1:/dados/clinica/DADOS.FDB", QString("/dados/clinica/DADOS.FDB")},
        {"127.0.0.1/3051:/dados/DADOS.FDB", QString("/dados/DADOS.FDB")},
        {"localhost:/dados/DADOS.FDB", QString("/dados/DADOS.FDB")},
        {"LocalHost:/dados/DADOS.FDB", QString("/dados/DADOS.FDB")},
        {"127.0.1.1:/dados/DADOS.FDB", QString("/dados/DADOS.FDB")},
        {proprio + ":/dados/DADOS.FDB", QString("/dados/DADOS.FDB")},
        {"servidor:/dados/DADOS.FDB", std::nullopt},
        {"192.168.0.10:/dados/DADOS.FDB", std::nullopt},
        {"127.0.0.1:clinica", std::nullopt}, // an alias of the server
        {"", std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.conexao.toStdString());
        EXPECT_EQ(ArquivoLocal(c.conexao), c.arquivo);
    }
    EXPECT_EQ(ArquivoLocal("DADOS.FDB"), QDir::current().absoluteFilePath("DADOS.FDB"));
}

TEST(CopiaSegurancaArquivo, ArchiveNameFromDateAndTime)
{
    EXPECT_EQ(NomeArquivoBackup(QDateTime(QDate(2026, 12, 14), QTime(17, 30, 5))), "SelkoBK_14122026_173005.ZIP");
    EXPECT_EQ(NomeArquivoBackup(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 0))), "SelkoBK_02012026_030400.ZIP");
}

TEST_F(CopiaSeguranca, BackupThenRestoreGivesBackTheFileByteForByte)
{
    inserePaciente(banco.path(), 1, "ANTES DO BACKUP");
    ::chmod(QFile::encodeName(banco.path()).constData(), 0640);
    const QByteArray original = le(banco.path());

    const ResultadoBackup r = CriaBackup(banco.path(), arquivo(), banco.path(), EsperaPadraoMs);
    EXPECT_FALSE(r.bancoEmUso);
    EXPECT_EQ(r.gravado.tamanho, original.size());
    EXPECT_EQ(backuptest::conteudo(destino.path()), QStringList{"SelkoBK_01012026_101010.ZIP"});
    EXPECT_EQ(backuptest::primeiraEntrada(le(arquivo())).dados, original);

    inserePaciente(banco.path(), 2, "DEPOIS DO BACKUP");
    ASSERT_NE(le(banco.path()), original);

    const arquivobackup::Entrada e = EntradaRestauravel(arquivo(), "DADOS.FDB");
    Restaura(arquivo(), e, banco.path(), EsperaPadraoMs);
    EXPECT_EQ(le(banco.path()), original);
    EXPECT_EQ(backuptest::conteudo(banco.dir()), QStringList{"DADOS.FDB"});
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(banco.path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(contaPacientes(banco.path()), 1);
}

// The restore inflates the archive once: the file the engine checks is the
// archived one (its header page aside, which asks for the check's page cache
// and read-only access while it runs), and the file put in place holds the
// archived bytes.
TEST_F(CopiaSeguranca, TheCheckedFileAndTheFilePutInPlaceAreTheArchivedBytesInflatedOnce)
{
    inserePaciente(banco.path(), 1, "ANTES DO BACKUP");
    const QByteArray original = le(banco.path());
    CriaBackup(banco.path(), arquivo(), banco.path(), EsperaPadraoMs);
    inserePaciente(banco.path(), 2, "DEPOIS DO BACKUP");
    const int p = backuptest::tamanhoPagina(original);

    auto temporario = [&] {
        const QStringList t = QDir(banco.dir()).entryList({".DADOS.FDB.restaurando-*"}, QDir::Files | QDir::Hidden);
        return t.size() == 1 ? le(QDir(banco.dir()).filePath(t.first())) : QByteArray();
    };
    int passagens = 0;
    qint64 ultima = -1;
    int conferidas = 0, diferentes = 0;
    QByteArray antesDeColocar;
    const arquivobackup::Entrada e = EntradaRestauravel(arquivo(), "DADOS.FDB");
    Restaura(arquivo(), e, banco.path(), EsperaPadraoMs,
             [&](qint64 posicao, qint64) {
                 if (posicao < ultima || ultima < 0)
                     ++passagens;
                 ultima = posicao;
             },
             [&](Etapa etapa) {
                 if (etapa == Etapa::Verificando) {
                     // While the engine checks it.
                     const QByteArray t = temporario();
                     if (t.size() != original.size())
                         return;
                     ++conferidas;
                     if (t.mid(p) != original.mid(p))
                         ++diferentes;
                 } else if (etapa == Etapa::Substituindo) {
                     antesDeColocar = temporario();
                 }
             });
    EXPECT_EQ(passagens, 1) << "the archive was inflated more than once";
    EXPECT_GT(conferidas, 0);
    EXPECT_EQ(diferentes, 0) << "the checked file is not the archived one";
    EXPECT_TRUE(antesDeColocar == original);
    EXPECT_TRUE(le(banco.path()) == original);
    EXPECT_EQ(contaPacientes(banco.path()), 1);
}

// The database path names a whole database at every instant of a restore,
// the old one or the new one: the new file takes the old one's place in one
// step, never after the old one was removed or while it is written over.
TEST_F(CopiaSeguranca, TheDatabasePathAlwaysNamesAWholeDatabaseTheOldOrTheNew)
{
    inserePaciente(banco.path(), 1, "DO BACKUP");
    const QByteArray novo = le(banco.path());
    CriaBackup(banco.path(), arquivo(), banco.path(), EsperaPadraoMs);
    inserePaciente(banco.path(), 2, "DEPOIS DO BACKUP");
    const QByteArray antigo = le(banco.path());
    ASSERT_NE(antigo, novo);

    std::atomic<bool> fim{false};
    int leituras = 0, antigas = 0, novas = 0, faltou = 0, outras = 0;
    std::thread vigia([&] {
        const QByteArray caminho = QFile::encodeName(banco.path());
        QByteArray lido(antigo.size() + novo.size() + 1, '\0');
        while (!fim) {
            const int fd = ::open(caminho.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                ++faltou;
                continue;
            }
            qint64 total = 0;
            for (ssize_t n; (n = ::read(fd, lido.data() + total, size_t(lido.size() - total))) > 0;)
                total += n;
            ::close(fd);
            ++leituras;
            const QByteArray visto = QByteArray::fromRawData(lido.constData(), qsizetype(total));
            if (visto == antigo)
                ++antigas;
            else if (visto == novo)
                ++novas;
            else
                ++outras;
        }
    });
    const arquivobackup::Entrada e = EntradaRestauravel(arquivo(), "DADOS.FDB");
    Restaura(arquivo(), e, banco.path(), EsperaPadraoMs);
    // The new file is seen for a while after it took the place.
    for (int i = 0; i < 200 && novas == 0; ++i)
        QThread::msleep(5);
    fim = true;
    vigia.join();
    EXPECT_EQ(faltou, 0) << "the path named no file";
    EXPECT_EQ(outras, 0) << "the path named a database that was neither the old nor the new";
    EXPECT_GT(antigas, 0);
    EXPECT_GT(novas, 0);
    EXPECT_EQ(leituras, antigas + novas + outras);
}

TEST_F(CopiaSeguranca, TheRestoredHeaderPageKeepsThePageBuffersTheArchivedDatabaseAsksFor)
{
    // The validation runs with a page cache of its own size, asked for in
    // the header page of the inflated file (hdr_page_buffers, offset 68)
    // while it runs; whatever the archived database asks for there comes
    // back as it was, the engine's default (0) included.
    constexpr qint64 posicao = 68;
    for (const quint32 buffers : {0u, 75u, 512u, 20000u}) {
        SCOPED_TRACE(buffers);
        testsupport::TempDatabase copia;
        {
            QFile f(copia.path());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek(posicao));
            const char valor[4] = {char(buffers & 0xFF), char((buffers >> 8) & 0xFF), char((buffers >> 16) & 0xFF),
                                   char(buffers >> 24)};
            ASSERT_EQ(f.write(valor, 4), 4);
        }
        inserePaciente(copia.path(), 1, "NO BACKUP");
        const QByteArray original = le(copia.path());
        CriaBackup(copia.path(), arquivo(), copia.path(), EsperaPadraoMs);
        inserePaciente(copia.path(), 2, "DEPOIS DO BACKUP");

        Restaura(arquivo(), EntradaRestauravel(arquivo(), "DADOS.FDB"), copia.path(), EsperaPadraoMs);
        const QByteArray restaurado = le(copia.path());
        EXPECT_EQ(restaurado, original);
        ASSERT_GE(restaurado.size(), posicao + 4);
        const auto* p = reinterpret_cast<const unsigned char*>(restaurado.constData() + posicao);
        EXPECT_EQ(quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24), buffers);
        EXPECT_EQ(contaPacientes(copia.path()), 1);
    }
}

TEST_F(CopiaSeguranca, TwoBackupsOfTheSameNameLeaveOneArchive)
{
    CriaBackup(banco.path(), arquivo(), banco.path(), EsperaPadraoMs);
    inserePaciente(banco.path(), 5, "SEGUNDO");
    CriaBackup(banco.path(), arquivo(), banco.path(), EsperaPadraoMs);
    EXPECT_EQ(backuptest::conteudo(destino.path()), QStringList{"SelkoBK_01012026_101010.ZIP"});
    EXPECT_EQ(backuptest::primeiraEntrada(le(arquivo())).dados, le(banco.path()));
}

TEST_F(CopiaSeguranca, RestoreKeepsTheOwnerAndPermissionsOfTheOldFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the file to another user";
    CriaBackup(banco.path(), arquivo(), banco.path(), EsperaPadraoMs);
    const QByteArray p = QFile::encodeName(banco.path());
    ASSERT_EQ(::chown(p.constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(p.constData(), 0660), 0);
    Restaura(arquivo(), EntradaRestauravel(arquivo(), "DADOS.FDB"), banco.path(), EsperaPadraoMs);
    struct stat st;
    ASSERT_EQ(::stat(p.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
}

TEST_F(CopiaSeguranca, RestoreOfAMissingFileCreatesIt)
{
    CriaBackup(banco.path(), arquivo(), banco.path(), EsperaPadraoMs);
    QTemporaryDir outra;
    const QString novo = outra.filePath("DADOS.FDB");
    Restaura(arquivo(), EntradaRestauravel(arquivo(), "DADOS.FDB"), novo, 0);
    EXPECT_EQ(le(novo), le(banco.path()));
    EXPECT_EQ(backuptest::conteudo(outra.path()), QStringList{"DADOS.FDB"});
}

TEST_F(CopiaSeguranca, AFullDiskLeavesNoArchiveAndNoChangedDatabase)
{
    CriaBackup(banco.path(), arquivo(), banco.path(), EsperaPadraoMs);
    const QByteArray bom = le(arquivo());
    const QByteArray original = le(banco.path());

    // Backup: the second archive fails part-way; the first one stays.
    const QString outro = destino.filePath("SelkoBK_02012026_101010.ZIP");
    comLimiteDeArquivo(std::max<rlim_t>(bom.size() / 2, 4096), [&] {
        EXPECT_THROW(CriaBackup(banco.path(), outro, banco.path(), EsperaPadraoMs), arquivobackup::Erro);
    });
    EXPECT_EQ(backuptest::conteudo(destino.path()), QStringList{"SelkoBK_01012026_101010.ZIP"});
    EXPECT_EQ(le(arquivo()), bom);

    // Restore: the inflated file cannot be written whole.
    inserePaciente(banco.path(), 9, "DEPOIS");
    const QByteArray atual = le(banco.path());
    comLimiteDeArquivo(rlim_t(original.size() / 2), [&] {
        try {
            Restaura(arquivo(), EntradaRestauravel(arquivo(), "DADOS.FDB"), banco.path(), EsperaPadraoMs);
            ADD_FAILURE() << "the restore reported success";
        } catch (const arquivobackup::Erro& e) {
            EXPECT_TRUE(e.mensagem().contains("Erro de gravação")) << e.what();
        }
    });
    EXPECT_EQ(le(banco.path()), atual);
    EXPECT_EQ(backuptest::conteudo(banco.dir()), QStringList{"DADOS.FDB"});
}

TEST_F(CopiaSeguranca, AnArchiveThatIsNoDatabaseIsNotPutInPlace)
{
    backuptest::grava(arquivo(), backuptest::entrada("", "DADOS.FDB", QByteArray(100000, 'x')));
    const QByteArray original = le(banco.path());
    EXPECT_THROW(Restaura(arquivo(), EntradaRestauravel(arquivo(), "DADOS.FDB"), banco.path(), EsperaPadraoMs), arquivobackup::Erro);
    EXPECT_EQ(le(banco.path()), original);
    EXPECT_EQ(backuptest::conteudo(banco.dir()), QStringList{"DADOS.FDB"});
}

TEST_F(CopiaSeguranca, WhileAnotherConnectionIsOpenTheBackupIsAConsistentCopyAndTheRestoreRefuses)
{
    // A second connection in this process (the same engine): one patient
    // committed, one still uncommitted.
    db::Database outra;
    outra.open(banco.path());
    inserePaciente(outra, 10, "CONFIRMADO");
    db::Transaction aberta(outra);
    inserePaciente(outra, 11, "NAO CONFIRMADO", false, &aberta);

    const ResultadoBackup r = CriaBackup(banco.path(), arquivo(), banco.path(), 0);
    EXPECT_TRUE(r.bancoEmUso);
    // The live file is back to normal: no delta file, no backup state, and
    // the other connection goes on working.
    EXPECT_EQ(backuptest::conteudo(banco.dir()), QStringList{"DADOS.FDB"});
    {
        db::Transaction tr(outra, db::TransactionParams::readOnlyCommitted());
        EXPECT_EQ(db::Query::scalar(tr, "SELECT MON$BACKUP_STATE FROM MON$DATABASE").toInt(), 0);
    }
    aberta.commit();
    inserePaciente(outra, 12, "DEPOIS DO BACKUP");

    // The copy opens as a normal database with what was committed when it was made.
    QTemporaryDir restaurado;
    const QString copia = restaurado.filePath("DADOS.FDB");
    Restaura(arquivo(), EntradaRestauravel(arquivo(), "DADOS.FDB"), copia, 0);
    EXPECT_EQ(contaPacientes(copia, "PAC_COD__ = 10"), 1);
    EXPECT_EQ(contaPacientes(copia, "PAC_COD__ IN (11, 12)"), 0);
    EXPECT_EQ(backuptest::conteudo(restaurado.path()), QStringList{"DADOS.FDB"});

    // The restore does not replace a file that is open.
    try {
        Restaura(arquivo(), EntradaRestauravel(arquivo(), "DADOS.FDB"), banco.path(), 0);
        ADD_FAILURE() << "the restore replaced a file in use";
    } catch (const Recusa& e) {
        EXPECT_EQ(e.mensagem(), mensagem::BancoEmUso);
    }
    EXPECT_EQ(contaPacientes(outra, "PAC_COD__ IN (10, 11, 12)"), 3);
    EXPECT_EQ(backuptest::conteudo(banco.dir()), QStringList{"DADOS.FDB"});
}

TEST_F(CopiaSeguranca, AnotherProgramHoldingTheFileIsRefusedBothWays)
{
    const QString isql = QStandardPaths::findExecutable("isql-fb");
    if (isql.isEmpty())
        GTEST_SKIP() << "isql-fb is not installed";
    CriaBackup(banco.path(), arquivo(), banco.path(), EsperaPadraoMs);
    inserePaciente(banco.path(), 20, "DEPOIS");

    // Another program on this computer with the file open through its own engine.
    QProcess outro;
    outro.start(isql, {"-user", "SYSDBA", banco.path()});
    ASSERT_TRUE(outro.waitForStarted());
    outro.write("SELECT 'PRONTO' FROM RDB$DATABASE;\n");
    QByteArray saida;
    while (!saida.contains("PRONTO") && outro.waitForReadyRead(10000))
        saida += outro.readAllStandardOutput();
    ASSERT_TRUE(saida.contains("PRONTO")) << outro.readAllStandardError().toStdString();

    QTemporaryDir outroDestino;
    try {
        CriaBackup(banco.path(), outroDestino.filePath("x.ZIP"), banco.path(), 0);
        ADD_FAILURE() << "copied a file that another program holds";
    } catch (const Recusa& e) {
        EXPECT_EQ(e.mensagem(), mensagem::BancoAbertoPorOutroPrograma);
    }
    EXPECT_TRUE(backuptest::conteudo(outroDestino.path()).isEmpty());
    try {
        Restaura(arquivo(), EntradaRestauravel(arquivo(), "DADOS.FDB"), banco.path(), 0);
        ADD_FAILURE() << "replaced a file that another program holds";
    } catch (const Recusa& e) {
        EXPECT_EQ(e.mensagem(), mensagem::BancoEmUso);
    }
    outro.closeWriteChannel();
    ASSERT_TRUE(outro.waitForFinished(10000));
    EXPECT_EQ(contaPacientes(banco.path(), "PAC_COD__ = 20"), 1);
    EXPECT_EQ(backuptest::conteudo(banco.dir()), QStringList{"DADOS.FDB"});
}

TEST_F(CopiaSeguranca, WhatMayBeRestored)
{
    const QByteArray dados = le(banco.path());
    const QByteArray bom = backuptest::entrada("", "DADOS.FDB", dados);
    struct Caso {
        const char* nome;
        QByteArray arquivo;
        QString recusa; // empty: accepted
    };
    const QString outroConteudo = mensagem::BackupDeOutroConteudo.arg("DADOS.FDB");
    const Caso casos[] = {
        {"the backup", bom, {}},
        {"name in lower case", backuptest::entrada("", "dados.fdb", dados), {}},
        {"empty file", {}, mensagem::BackupVazio},
        {"cut inside the data", bom.left(bom.size() - 10),
         QString::fromUtf8("Impossível Continuar. O arquivo de backup termina no meio de uma entrada.")},
        {"negative size", backuptest::entrada("", "DADOS.FDB", dados, -1),
         QString::fromUtf8("Impossível Continuar. O arquivo de backup tem uma entrada de tamanho negativo.")},
        {"another name", backuptest::entrada("", "OUTRO.FDB", dados), outroConteudo},
        {"steps up in the name", backuptest::entrada("", "../DADOS.FDB", dados), outroConteudo},
        {"absolute name", backuptest::entrada("", "/tmp/DADOS.FDB", dados), outroConteudo},
        {"a directory", backuptest::entrada("..", "DADOS.FDB", dados), outroConteudo},
        {"a second entry", bom + backuptest::entrada("", "LEIAME.TXT", "x"), outroConteudo},
        {"the database twice", bom + bom, outroConteudo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        backuptest::grava(arquivo(), c.arquivo);
        try {
            const arquivobackup::Entrada e = EntradaRestauravel(arquivo(), "DADOS.FDB");
            EXPECT_TRUE(c.recusa.isEmpty()) << "accepted";
            EXPECT_EQ(e.tamanho, dados.size());
        } catch (const Recusa& r) {
            EXPECT_EQ(r.mensagem(), c.recusa);
        }
    }
}

TEST_F(CopiaSeguranca, ABackupModeLeftByACrashedBackupIsEndedBeforeTheCopy)
{
    inserePaciente(banco.path(), 1, "ANTES");
    {
        // A backup whose program died after freezing the file: its
        // connection is gone, the mode stays, and the changes made since
        // live in the delta file only.
        db::Database morta;
        morta.open(banco.path());
        morta.executeImmediate("ALTER DATABASE BEGIN BACKUP");
        inserePaciente(morta, 2, "NO ARQUIVO DELTA");
        db::Transaction tr(morta, db::TransactionParams::readOnlyCommitted());
        ASSERT_EQ(db::Query::scalar(tr, "SELECT MON$BACKUP_STATE FROM MON$DATABASE").toInt(), 1);
    }
    ASSERT_TRUE(QFile::exists(banco.path() + ".delta"));

    // Nobody has the file open: a plain copy would take the frozen file
    // without its delta, which would not even open. The backup merges first.
    const ResultadoBackup r = CriaBackup(banco.path(), arquivo(), banco.path(), EsperaPadraoMs);
    EXPECT_FALSE(r.bancoEmUso);
    EXPECT_EQ(backuptest::conteudo(banco.dir()), QStringList{"DADOS.FDB"});
    QTemporaryDir restaurado;
    const QString copia = restaurado.filePath("DADOS.FDB");
    Restaura(arquivo(), EntradaRestauravel(arquivo(), "DADOS.FDB"), copia, EsperaPadraoMs);
    EXPECT_EQ(contaPacientes(copia), 2);
    EXPECT_EQ(contaPacientes(banco.path()), 2);
}

TEST_F(CopiaSeguranca, ARunningBackupKeepsItsModeAndOneThatDiedIsEnded)
{
    db::Database copiando, outra;
    copiando.open(banco.path());
    outra.open(banco.path());
    auto estado = [&] {
        db::Transaction tr(outra, db::TransactionParams::readOnlyCommitted());
        return db::Query::scalar(tr, "SELECT MON$BACKUP_STATE FROM MON$DATABASE").toInt();
    };
    EXPECT_FALSE(EncerraBackupInterrompido(outra)); // nothing to do
    {
        db::Transaction tr(copiando);
        db::Query::scalar(tr, "SELECT RDB$SET_CONTEXT('USER_SESSION', :N, '1') FROM RDB$DATABASE",
                          {{"N", VariavelBackupEmAndamento}});
        tr.commit();
    }
    copiando.executeImmediate("ALTER DATABASE BEGIN BACKUP");
    // Another workstation connecting meanwhile leaves a running backup alone.
    EXPECT_FALSE(EncerraBackupInterrompido(outra));
    EXPECT_EQ(estado(), 1);
    // Once its connection is gone, the next connect ends the mode.
    copiando.close();
    EXPECT_TRUE(EncerraBackupInterrompido(outra));
    EXPECT_EQ(estado(), 0);
    EXPECT_EQ(backuptest::conteudo(banco.dir()), QStringList{"DADOS.FDB"});
}

TEST(CopiaSegurancaTemporarios, OnlyFilesThatNoRunningProgramOwnsAreRemoved)
{
    QTemporaryDir pasta;
    // A process that has surely ended: a child reaped at once.
    QProcess filho;
    filho.start("true");
    filho.waitForFinished();
    const QString morto = QString::number(filho.processId());
    const QString vivo = QString::number(::getpid());
    struct Caso {
        QString nome;
        bool removido;
    };
    const QList<Caso> casos = {
        {".DADOS.FDB.restaurando-" + morto + ".a1B2c3", true},
        {".SelkoBK_01012026_101010.ZIP.gravando-" + morto + ".Zz9Yy8", true},
        {".DADOS.FDB.restaurando-Ab12Cd", true}, // the names of earlier versions
        {".DADOS.FDB.restaurando-" + vivo + ".a1B2c3", false},
        {".DADOS.FDB.restaurando-" + morto + ".travad", false}, // held by a lock
        {"DADOS.FDB", false},
        {"DADOS.FDB.delta", false},
        {"SelkoBK_01012026_101010.ZIP", false},
        {".DADOS.FDB.restaurando-" + morto + ".a1B2c3.txt", false},
        {".outro.arquivo", false},
    };
    for (const Caso& c : casos)
        backuptest::grava(pasta.filePath(c.nome), "conteudo");
    QFile travado(pasta.filePath(".DADOS.FDB.restaurando-" + morto + ".travad"));
    ASSERT_TRUE(travado.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(travado.handle(), LOCK_EX), 0);
    // A link is never followed.
    QTemporaryDir fora;
    backuptest::grava(fora.filePath("alheio"), "de outro");
    ASSERT_TRUE(QFile::link(fora.filePath("alheio"), pasta.filePath(".DADOS.FDB.restaurando-" + morto + ".link01")));

    EXPECT_EQ(RemoveTemporariosAbandonados(pasta.path()), 3);
    const QStringList resta = backuptest::conteudo(pasta.path());
    for (const Caso& c : casos)
        EXPECT_EQ(resta.contains(c.nome), !c.removido) << c.nome.toStdString();
    EXPECT_TRUE(QFile::exists(fora.filePath("alheio")));
}
