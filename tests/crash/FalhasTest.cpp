// Crashes: a helper program (auxiliar_falhas) is killed with SIGKILL at
// chosen points inside a write transaction, while committing, and during
// each step of a restore. Afterwards the database validates clean through
// the services API, every acknowledged commit is there, no temporary file
// is left after the next start of the program, and the next backup and
// restore work.

#include <gtest/gtest.h>

#include "FalhasTestSupport.h"
#include "TestSupport.h"
#include "app/untCopiaSeguranca.h"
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

TEST(Falhas, KilledDuringEachStepOfARestoreLeavesAWorkingDatabase)
{
    // The archive: a database with one patient "NOVO".
    QTemporaryDir origem, destino;
    const QString novo = origem.filePath("DADOS.FDB");
    QFile::copy(testsupport::templateDatabase(), novo);
    executa(novo, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (1, 'NOVO')");
    const QString arquivo = destino.filePath("SelkoBK_01012026_101010.ZIP");
    copiaseguranca::CriaBackup(novo, arquivo, novo, copiaseguranca::EsperaPadraoMs);

    struct Caso {
        const char* ponto;
        bool substituido; // the killed restore had already put the new file in place
        bool deixaTemporario;
    };
    const Caso casos[] = {
        {"extraindo", false, true},
        {"verificando", false, true},
        {"durante", false, true},
        {"substituindo", false, true},
        {"depois", true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ponto);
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
}
