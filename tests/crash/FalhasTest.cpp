// Crashes: a helper program (auxiliar_falhas) is killed with SIGKILL at
// chosen points inside a write transaction, while committing, and during
// each step of a restore. Afterwards the database validates clean through
// the services API, every acknowledged commit is there, no temporary file
// is left after the next start of the program, and the next backup and
// restore work.

#include <gtest/gtest.h>

#include "FalhasTestSupport.h"
#include "TestSupport.h"
#include "AppTestSupport.h"
#include "app/EstadoBanco.h"
#include "app/InstalacaoAoIniciar.h"
#include "app/untCopiaSeguranca.h"
#include "app/untMenu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "platform/db/Validation.h"
#include "platform/settings/Settings.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace falhas;

TEST(Falhas, KilledInsideAWriteTransactionLeavesNothingOfIt)
{
    testsupport::TempDatabase banco;
    executa(banco.path(), "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (1, 'ANTES')");
    {
        Auxiliar aux({"transacao", banco.path()});
        ASSERT_TRUE(aux.espera("PONTO transacao"));
        aux.mata();
    }
    esperaSemDano(banco.path());
    EXPECT_EQ(conta(banco.path(), "SELECT COUNT(*) FROM PACIENTES"), 1);
    iniciaPrograma(banco.path());
    backupERestauracaoFuncionam(banco.path(), banco.path(), 1);
}

// Thousands of rows written and never committed leave pages that nothing
// uses: the engine's check reports them as warnings, and the database is
// sound. Its backup restores, byte for byte.
TEST(Falhas, WarningsLeftByAKilledTransactionDoNotStopTheRestoreOfItsBackup)
{
    testsupport::TempDatabase banco;
    executa(banco.path(), "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (1, 'ANTES')");
    {
        Auxiliar aux({"transacao", banco.path(), "3000"});
        ASSERT_TRUE(aux.espera("PONTO transacao"));
        aux.mata();
    }
    const db::ValidationResult r = db::validate(banco.path());
    ASSERT_FALSE(r.clean) << "the killed transaction left nothing to find";
    EXPECT_FALSE(r.damaged) << r.report.join('\n').toStdString();
    EXPECT_TRUE(r.warningsOnly) << r.report.join('\n').toStdString();

    QFile f(banco.path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();
    QTemporaryDir destino, outra;
    const QString arquivo = destino.filePath("SelkoBK_02022026_101010.ZIP");
    copiaseguranca::CriaBackup(banco.path(), arquivo, banco.path(), copiaseguranca::EsperaPadraoMs);
    const QString copia = outra.filePath("DADOS.FDB");
    QFile::copy(testsupport::templateDatabase(), copia);
    copiaseguranca::Restaura(arquivo, copiaseguranca::EntradaRestauravel(arquivo, "DADOS.FDB"), copia,
                             copiaseguranca::EsperaPadraoMs);
    QFile restaurado(copia);
    ASSERT_TRUE(restaurado.open(QIODevice::ReadOnly));
    EXPECT_TRUE(restaurado.readAll() == antes) << "the restored file is not the archived one";
    restaurado.close();
    EXPECT_EQ(conta(copia, "SELECT COUNT(*) FROM PACIENTES"), 1);
}

TEST(Falhas, KilledWhileCommittingKeepsEveryAcknowledgedCommit)
{
    testsupport::TempDatabase banco;
    int primeiro = 1;
    int esperados = 0;
    for (int vez = 0; vez < 3; ++vez) {
        SCOPED_TRACE(vez);
        // Killed after a number of acknowledged commits chosen anew each time.
        const int quantos = 1 + int(QRandomGenerator::global()->bounded(40));
        Auxiliar aux({"commits", banco.path(), QString::number(primeiro)});
        for (int i = 0; i < quantos; ++i)
            ASSERT_TRUE(aux.espera("CONFIRMADO"));
        aux.mata();
        ASSERT_GE(aux.confirmados().size(), quantos);
        esperaSemDano(banco.path());
        db::Database b;
        b.open(banco.path());
        for (int codigo : aux.confirmados())
            EXPECT_EQ(conta(b, QString("SELECT COUNT(*) FROM PACIENTES WHERE PAC_COD__ = %1").arg(codigo)), 1)
                << "acknowledged commit " << codigo << " lost";
        // The commit under way when it died is either all there or not at all.
        const int total = conta(b, "SELECT COUNT(*) FROM PACIENTES");
        EXPECT_GE(total, esperados + aux.confirmados().size());
        EXPECT_LE(total, esperados + aux.confirmados().size() + 1);
        esperados = total;
        primeiro = aux.confirmados().last() + 2;
    }
    iniciaPrograma(banco.path());
    backupERestauracaoFuncionam(banco.path(), banco.path(), esperados);
}

// Each point of a restore where it is killed is a test of its own, bounded
// by itself: a restore and its check, the program's start and a backup and
// restore take a few seconds each.
struct PontoRestauracao {
    const char* ponto;
    bool substituido; // the killed restore had already put the new file in place
    bool deixaTemporario;
};

class FalhasRestauracao : public ::testing::TestWithParam<PontoRestauracao> {};

TEST_P(FalhasRestauracao, KilledDuringEachStepOfARestoreLeavesAWorkingDatabase)
{
    const PontoRestauracao& c = GetParam();
    // The archive: a database with one patient "NOVO".
    QTemporaryDir origem, destino;
    const QString novo = origem.filePath("DADOS.FDB");
    QFile::copy(testsupport::templateDatabase(), novo);
    executa(novo, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (1, 'NOVO')");
    const QString arquivo = destino.filePath("SelkoBK_01012026_101010.ZIP");
    copiaseguranca::CriaBackup(novo, arquivo, novo, copiaseguranca::EsperaPadraoMs);

    testsupport::TempDatabase banco; // the live database: one patient "ANTIGO"
    executa(banco.path(), "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (1, 'ANTIGO')");
    {
        Auxiliar aux({"restaura", arquivo, banco.path(), c.ponto});
        ASSERT_TRUE(aux.espera(QString("PONTO ") + c.ponto));
        aux.mata();
    }
    if (c.deixaTemporario && QString(c.ponto) != "durante") {
        EXPECT_EQ(temporarios(banco.dir()).size(), 1);
    }
    // The live file is the old one or the new one, whole and valid.
    esperaSemDano(banco.path());
    const QString nome = texto(banco.path(), "SELECT PAC_NOM__ FROM PACIENTES WHERE PAC_COD__ = 1");
    if (QString(c.ponto) == "durante")
        EXPECT_TRUE(nome == "ANTIGO" || nome == "NOVO") << nome.toStdString();
    else
        EXPECT_EQ(nome, c.substituido ? "NOVO" : "ANTIGO");

    iniciaPrograma(banco.path());
    EXPECT_TRUE(temporarios(banco.dir()).isEmpty()) << temporarios(banco.dir()).join(", ").toStdString();
    backupERestauracaoFuncionam(banco.path(), banco.path(), 1);
}

INSTANTIATE_TEST_SUITE_P(Falhas, FalhasRestauracao,
                         ::testing::Values(PontoRestauracao{"extraindo", false, true},
                                           PontoRestauracao{"verificando", false, true},
                                           PontoRestauracao{"durante", false, true},
                                           PontoRestauracao{"substituindo", false, true},
                                           PontoRestauracao{"depois", true, false}),
                         [](const ::testing::TestParamInfo<PontoRestauracao>& i) { return std::string(i.param.ponto); });

namespace {

// The data pages of a table that the start does not read (the food list of
// the inquiry), zeroed: the database still opens, and only the engine's
// full check finds it.
void zeraPaginaDeDados(const QString& caminho)
{
    // Read on a copy: this process's engine keeps a file it opened a moment
    // after closing it, and the start's check would find the file in use.
    QTemporaryDir pasta;
    const QString copia = pasta.filePath("COPIA.FDB");
    ASSERT_TRUE(QFile::copy(caminho, copia));
    const int relacao = conta(copia, "SELECT RDB$RELATION_ID FROM RDB$RELATIONS "
                                     "WHERE RDB$RELATION_NAME = 'INQUERITO_ALIMENTOS'");
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray banco = f.readAll();
    // Every one of its data pages: a page the engine has let go of since
    // (its rows moved by a garbage collection) would be no damage.
    const int p = uint8_t(banco[16]) | (uint8_t(banco[17]) << 8);
    int zeradas = 0;
    for (int i = 1; i < banco.size() / p; ++i) {
        const int tabela = uint8_t(banco[i * p + 20]) | (uint8_t(banco[i * p + 21]) << 8);
        if (uint8_t(banco[i * p]) == 5 && tabela == relacao) {
            f.seek(qint64(i) * p);
            f.write(QByteArray(p, '\0'));
            ++zeradas;
        }
    }
    EXPECT_GT(zeradas, 0) << "no data page of INQUERITO_ALIMENTOS";
}

// Selko's start on `banco`: its installation step, then the panel; the
// messages the panel shows.
QStringList partida(const QString& entregue, const QString& banco)
{
    instalacaoaoiniciar::Inicia(entregue, banco);
    return apptest::mensagensDoPainel(banco);
}

} // namespace

// The start checks the whole file only when a check is owed, mostly after a
// session that did not end cleanly: a panel killed while connected, then a
// damaged page, and the next start still says the file is damaged.
TEST(Falhas, ADamagedFileIsStillReportedAtTheStartThatFollowsASessionThatDidNotEndCleanly)
{
    testsupport::TempDatabase entregue;
    testsupport::TempDatabase banco;
    // A start and a session that end cleanly: the next start owes no check.
    EXPECT_TRUE(partida(entregue.path(), banco.path()).filter(QString::fromUtf8("danificado")).isEmpty());
    EXPECT_FALSE(estadobanco::VerificacaoDevida(banco.path()));
    {
        Auxiliar aux({"painel", banco.path()});
        ASSERT_TRUE(aux.espera("PONTO painel"));
        aux.mata();
    }
    EXPECT_TRUE(estadobanco::VerificacaoDevida(banco.path()));
    zeraPaginaDeDados(banco.path());
    const QStringList mensagens = partida(entregue.path(), banco.path());
    const QStringList avisos = mensagens.filter(QString::fromUtf8("está danificado"));
    ASSERT_EQ(avisos.size(), 1) << mensagens.join(" | ").toStdString();
    EXPECT_TRUE(avisos[0].contains(banco.path())) << avisos[0].toStdString();
}
