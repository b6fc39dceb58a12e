#include "FalhasTestSupport.h"

#include "AppTestSupport.h"
#include "TestSupport.h"
#include "app/untCopiaSeguranca.h"
#include "app/untMenu.h"
#include "platform/db/Validation.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/types.h>

namespace falhas {

namespace {
constexpr int kEspera = 120000; // a loaded machine: the helper's own start and work
}

Auxiliar::Auxiliar(const QStringList& argumentos)
{
    m_p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_p.start(QStringLiteral(AUXILIAR_FALHAS_BIN), argumentos);
}

Auxiliar::~Auxiliar()
{
    if (m_p.state() != QProcess::NotRunning)
        mata();
}

void Auxiliar::leLinha(const QString& linha)
{
    if (linha.startsWith(QLatin1String("CONFIRMADO ")))
        m_confirmados << linha.mid(11).toInt();
}

bool Auxiliar::espera(const QString& prefixo)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        while (m_p.canReadLine()) {
            const QString linha = QString::fromUtf8(m_p.readLine()).trimmed();
            leLinha(linha);
            if (linha.startsWith(prefixo))
                return true;
        }
        if (m_p.state() == QProcess::NotRunning || t.elapsed() > kEspera)
            return false;
        m_p.waitForReadyRead(1000);
    }
}

void Auxiliar::mata()
{
    ::kill(pid_t(m_p.processId()), SIGKILL);
    m_p.waitForFinished(kEspera);
    // What it printed before it died.
    while (m_p.canReadLine())
        leLinha(QString::fromUtf8(m_p.readLine()).trimmed());
}

int conta(db::Database& banco, const QString& sql)
{
    db::Transaction tr(banco, db::TransactionParams::readOnlyCommitted());
    const int n = db::Query::scalar(tr, sql).toInt();
    tr.commit();
    return n;
}

int conta(const QString& conexao, const QString& sql, const db::ConnectOptions& opcoes)
{
    db::Database banco;
    banco.open(conexao, opcoes);
    return conta(banco, sql);
}

QString texto(const QString& conexao, const QString& sql)
{
    db::Database banco;
    banco.open(conexao);
    db::Transaction tr(banco, db::TransactionParams::readOnlyCommitted());
    return db::Query::scalar(tr, sql).toString();
}

void executa(const QString& conexao, const QString& sql, const db::ConnectOptions& opcoes)
{
    db::Database banco;
    banco.open(conexao, opcoes);
    db::Transaction tr(banco);
    db::Query::execute(tr, sql);
    tr.commit();
}

void esperaValido(const QString& conexao, const db::ConnectOptions& opcoes)
{
    const db::ValidationResult r = db::validate(conexao, opcoes);
    EXPECT_TRUE(r.clean) << r.report.join('\n').toStdString();
}

QStringList temporarios(const QString& pasta)
{
    return QDir(pasta).entryList({".*.gravando-*", ".*.restaurando-*"}, QDir::Files | QDir::Hidden | QDir::System);
}

void iniciaPrograma(const QString& conexao)
{
    apptest::configuraConexao(conexao);
    TfrmMenu::TempoSplash = 0;
    TfrmMenu* menu = ui::createOnce(frmMenu);
    EXPECT_TRUE(menu->BancoDeDados.isConnected());
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    frmMenu = nullptr;
    delete menu;
    ui::processDeferredDeletes();
}

void backupERestauracaoFuncionam(const QString& banco, const QString& conexao, int pacientes)
{
    QTemporaryDir destino, outra;
    const QString arquivo = destino.filePath("SelkoBK_02022026_101010.ZIP");
    copiaseguranca::CriaBackup(banco, arquivo, conexao, copiaseguranca::EsperaPadraoMs);
    EXPECT_TRUE(temporarios(destino.path()).isEmpty());
    const QString copia = outra.filePath(QFileInfo(banco).fileName());
    QFile::copy(testsupport::templateDatabase(), copia);
    copiaseguranca::Restaura(arquivo, copiaseguranca::EntradaRestauravel(arquivo, QFileInfo(banco).fileName()), copia,
                             copiaseguranca::EsperaPadraoMs);
    EXPECT_EQ(conta(copia, "SELECT COUNT(*) FROM PACIENTES"), pacientes);
    esperaValido(copia);
}

} // namespace falhas
