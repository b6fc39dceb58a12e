#include "db/Instalacao.h"

#include "db/Upgrade.h"
#include "platform/db/Database.h"
#include "platform/db/Validation.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <QFileInfo>
#include <QTemporaryDir>
#include <stdexcept>

#include <sys/stat.h>

namespace dbbuild {

QString grupoDoBanco(const QString& prefixo, const QString& conexao)
{
    return prefixo + QLatin1Char('/')
        + QString::fromLatin1(QCryptographicHash::hash(conexao.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

namespace {

// What the update looked at: the delivered file (its path, size and time)
// and the user's file itself (its device and inode: a restore, or a file
// installed anew, puts another file in place). Empty when it cannot tell
// (a file on a server).
QString assinatura(const QString& entregue, const QString& conexao)
{
    if (!db::ConnectionString::parse(conexao).isEmbedded())
        return {};
    const QFileInfo e(entregue);
    struct stat st;
    if (!e.isFile() || ::stat(QFile::encodeName(conexao).constData(), &st) != 0)
        return {};
    return QStringLiteral("%1|%2|%3|%4:%5")
        .arg(e.absoluteFilePath())
        .arg(e.size())
        .arg(e.lastModified().toMSecsSinceEpoch())
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino));
}

const QString kAssinatura = QStringLiteral("Assinatura");

void atualiza(const QString& entregue, const QString& conexao, ResultadoInstalacao& r)
{
    try {
        // The delivered file is read from a private copy: the installed one
        // may be read-only for the user, and two starts at once must not
        // meet on it.
        QTemporaryDir pasta;
        const QString copia = pasta.filePath(QStringLiteral("ENTREGUE.FDB"));
        if (!pasta.isValid() || !QFile::copy(entregue, copia))
            throw std::runtime_error(("o arquivo entregue " + entregue + " não pôde ser lido").toStdString());
        QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
        db::Database origem;
        origem.open(copia);
        db::Database destino;
        db::ConnectOptions opcoes;
        if (!db::ConnectionString::parse(conexao).isEmbedded())
            opcoes.password = settings::databasePassword();
        destino.open(conexao, opcoes);

        const QString grupo = grupoDoBanco(QStringLiteral("AtualizacaoBanco"), conexao);
        UpgradeRecord anterior = settings::installationValues(grupo);
        anterior.remove(QStringLiteral("Banco"));
        anterior.remove(kAssinatura);
        const UpgradeResult u = upgradeDatabase(origem, destino, anterior);
        for (const QString& linha : u.lines)
            r.linhas << QStringLiteral("Atualização do banco de dados: ") + linha;
        QMap<QString, QString> registro = u.record;
        registro.insert(QStringLiteral("Banco"), conexao);
        if (const QString a = assinatura(entregue, conexao); !a.isEmpty())
            registro.insert(kAssinatura, a);
        settings::setInstallationValues(grupo, registro);
    } catch (const std::exception& e) {
        r.resultado = Instalacao::NaoAtualizado;
        r.erro = QStringLiteral("O banco de dados %1 não foi atualizado: %2").arg(conexao, QString::fromUtf8(e.what()));
        if (const auto* d = dynamic_cast<const db::Error*>(&e); d && db::isDamage(*d)) {
            r.dano = d->message();
            r.verificado = true;
        }
    }
}

// The engine's check of a database file on this computer, before anything
// here opens it (our own engine keeps a file a moment after closing it):
// the engine's text when it finds the file damaged. `conclusivo` is false
// when the check could not run (the file in use, no file) or was stopped
// before it concluded (killed from outside, out of time): no finding.
QString verificaArquivo(const QString& conexao, bool& conclusivo, QString& erro)
{
    conclusivo = false;
    const QFileInfo arquivo(conexao);
    if (!db::ConnectionString::parse(conexao).isEmbedded() || !arquivo.isFile())
        return {};
    try {
        // A file that an engine of another process still holds for a moment
        // (a program killed just before this start) is checked again for a
        // few seconds: the start after a crash is the one that must check.
        // A check that ended with no verdict of its own (the engine's summary
        // without its counts) is run again, twice at most.
        QElapsedTimer espera;
        espera.start();
        db::ValidationResult v;
        int semVeredito = 0;
        for (;;) {
            v = db::validateApart(conexao, db::validationTimeLimitMs(arquivo.size()));
            const bool emUso = !v.concluded() && !v.stopped
                               && v.report.join(QLatin1Char(' ')).contains(QLatin1String("already opened"), Qt::CaseInsensitive);
            const bool outraVez = !v.concluded() && !v.stopped && !emUso && ++semVeredito <= 2;
            if (!outraVez && (!emUso || espera.elapsed() > 10000))
                break;
            QThread::msleep(200);
        }
        conclusivo = v.concluded();
        if (!conclusivo && !v.stopped)
            erro = QStringLiteral("O banco de dados %1 não foi verificado: %2")
                       .arg(conexao, v.report.join(QLatin1Char(' ')));
        if (!conclusivo && v.stopped)
            erro = QStringLiteral("A verificação do banco de dados %1 não pôde ser concluída (%2); ela será feita "
                                  "novamente no próximo início.")
                       .arg(conexao, v.report.join(QLatin1Char(' ')));
        if (conclusivo && v.damaged)
            return v.report.mid(0, 12).join(QLatin1Char('\n'));
    } catch (const db::Error& e) {
        erro = QStringLiteral("O banco de dados %1 não foi verificado: %2").arg(conexao, QString::fromUtf8(e.what()));
    }
    return {};
}

} // namespace

ResultadoInstalacao instalaBanco(const QString& entregue, const QString& conexaoDada, bool copiaEntregue,
                                 bool verifica)
{
    ResultadoInstalacao r;
    QString conexao = conexaoDada;
    if (db::ConnectionString::parse(conexao).isEmbedded()) {
        conexao = QFileInfo(conexao).absoluteFilePath();
        if (copiaEntregue && !QFileInfo::exists(conexao)) {
            QDir().mkpath(QFileInfo(conexao).absolutePath());
            // Copied under a temporary name and renamed once whole: a start
            // that stops half-way leaves no partial database behind.
            // Two starts at the same moment: each copies under a name of its
            // own, and the file of the first rename stays.
            const QString parcial = conexao + QStringLiteral(".instalando-%1").arg(QCoreApplication::applicationPid());
            QFile::remove(parcial);
            const bool copiado = QFile::copy(entregue, parcial)
                && QFile::setPermissions(parcial, QFile::ReadOwner | QFile::WriteOwner)
                && QFile::rename(parcial, conexao);
            QFile::remove(parcial);
            if (copiado) {
                r.linhas << QStringLiteral("Banco de dados instalado em %1").arg(conexao);
            } else if (!QFileInfo::exists(conexao)) {
                r.resultado = Instalacao::ConfiguracaoFalhou;
                r.erro = QStringLiteral("O banco de dados não pôde ser instalado em %1.").arg(conexao);
                return r;
            }
        }
        const QString chave = QStringLiteral("SOFTWARE\\Selko\\Selko10");
        try {
            if (settings::readString(chave, QStringLiteral("CaminhoBD")).trimmed().isEmpty()) {
                settings::writeString(chave, true, QStringLiteral("CaminhoBD"), conexao);
                r.linhas << QStringLiteral("Conexão configurada: %1").arg(conexao);
            }
        } catch (const settings::Error& e) {
            r.resultado = Instalacao::ConfiguracaoFalhou;
            r.erro = QString::fromUtf8(e.what());
            return r;
        }
    }
    r.conexao = conexao;
    bool conclusivo = false;
    if (verifica)
        r.dano = verificaArquivo(conexao, conclusivo, r.erro);
    r.verificado = conclusivo;
    if (!r.dano.isEmpty()) {
        // Nothing is written into a damaged file.
        r.erro = QStringLiteral("O banco de dados %1 está danificado: %2").arg(conexao, r.dano);
        if (!entregue.isEmpty())
            r.resultado = Instalacao::NaoAtualizado;
        return r;
    }
    if (entregue.isEmpty())
        return r;
    // Selko's start after a clean end (no check owed): the same file brought
    // up to the same delivered file before has nothing to take, and the
    // start does not open it for that.
    if (!verifica) {
        const QMap<QString, QString> anterior =
            settings::installationValues(grupoDoBanco(QStringLiteral("AtualizacaoBanco"), conexao));
        const QString a = assinatura(entregue, conexao);
        if (!a.isEmpty() && anterior.value(QStringLiteral("Banco")) == conexao && anterior.value(kAssinatura) == a)
            return r;
    }
    atualiza(entregue, conexao, r);
    return r;
}

} // namespace dbbuild
