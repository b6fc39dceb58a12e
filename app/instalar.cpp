// The installation step of a workstation (scripts/run.sh runs it at every
// start):
//
//   selko-instalar [--entregue <delivered DADOS.FDB>] <DADOS.FDB or host:path>
//
// - When no connection string is set yet and the database is a plain path,
//   records that file (embedded access on this computer) as "CaminhoBD". An
//   existing setting is left as it is.
// - With --entregue, brings the database up to the delivered file of this
//   build (db/Upgrade.h): longer text columns, delivered reference rows whose
//   key it lacks. What each table delivered is kept in the installation
//   settings, so that the next start looks only at what a new build changed.
//
// - First checks a database file on this computer with the engine's full
//   validation (in a process of its own, bounded in time; nothing is
//   concluded while someone has the file open). What it or the update finds
//   damaged in the file is kept in the installation settings
//   (app/EstadoBanco.h): Selko tells the user at its start and points to a
//   restore. A damaged file is not updated.
//
// Exit codes: 0 done; 1 the settings could not be written; 2 wrong use;
// 3 the database could not be brought up to date (Selko still starts; the
// message says why, and the next start tries again).

#include "app/EstadoBanco.h"
#include "db/Upgrade.h"
#include "platform/db/Database.h"
#include "platform/db/Validation.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <cstdio>

namespace {

// The installation-settings group of one database (a connection string may
// hold characters a settings key may not).
QString grupoAtualizacao(const QString& conexao)
{
    return QStringLiteral("AtualizacaoBanco/")
        + QString::fromLatin1(QCryptographicHash::hash(conexao.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

// `dano`: the engine's text when the update found the file itself damaged.
int atualiza(const QString& entregue, const QString& conexao, QString& dano)
{
    try {
        db::Database origem;
        origem.open(entregue);
        db::Database destino;
        db::ConnectOptions opcoes;
        if (!db::ConnectionString::parse(conexao).isEmbedded())
            opcoes.password = settings::databasePassword();
        destino.open(conexao, opcoes);

        const QString grupo = grupoAtualizacao(conexao);
        dbbuild::UpgradeRecord anterior = settings::installationValues(grupo);
        anterior.remove(QStringLiteral("Banco"));
        const dbbuild::UpgradeResult r = dbbuild::upgradeDatabase(origem, destino, anterior);
        for (const QString& linha : r.lines)
            std::printf("Atualização do banco de dados: %s\n", linha.toUtf8().constData());
        QMap<QString, QString> registro = r.record;
        registro.insert(QStringLiteral("Banco"), conexao);
        settings::setInstallationValues(grupo, registro);
        return 0;
    } catch (const db::Error& e) {
        std::fprintf(stderr, "O banco de dados %s não foi atualizado: %s\n", conexao.toUtf8().constData(), e.what());
        if (db::isDamage(e))
            dano = e.message();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "O banco de dados %s não foi atualizado: %s\n", conexao.toUtf8().constData(), e.what());
    }
    return 3;
}

// The engine's check of a database file on this computer, before anything
// here opens it (our own engine keeps a file a moment after closing it):
// the engine's text when it finds the file damaged. `conclusivo` is false
// when the check could not run (the file in use, no file).
QString verificaArquivo(const QString& conexao, bool& conclusivo)
{
    conclusivo = false;
    const QFileInfo arquivo(conexao);
    if (!db::ConnectionString::parse(conexao).isEmbedded() || !arquivo.isFile())
        return {};
    try {
        const db::ValidationResult r = db::validateApart(conexao, db::validationTimeLimitMs(arquivo.size()));
        conclusivo = r.damaged || r.sound();
        if (r.damaged)
            return r.report.mid(0, 12).join(QLatin1Char('\n'));
    } catch (const db::Error& e) {
        std::fprintf(stderr, "O banco de dados %s não foi verificado: %s\n", conexao.toUtf8().constData(), e.what());
    }
    return {};
}

// Keeps what was found for Selko's start (empty: forgets an earlier finding).
void registraDano(const QString& conexao, const QString& dano)
{
    if (!dano.isEmpty())
        std::fprintf(stderr, "O banco de dados %s está danificado: %s\n", conexao.toUtf8().constData(),
                     dano.toUtf8().constData());
    try {
        estadobanco::Registra(conexao, dano);
    } catch (const settings::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString entregue;
    if (args.size() == 3 && args.at(0) == QLatin1String("--entregue")) {
        entregue = args.at(1);
        args = args.mid(2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "uso: selko-instalar [--entregue <DADOS.FDB entregue>] <caminho do DADOS.FDB>\n");
        return 2;
    }
    QString conexao = args.at(0);
    if (db::ConnectionString::parse(conexao).isEmbedded()) {
        conexao = QFileInfo(conexao).absoluteFilePath();
        const QString chave = QStringLiteral("SOFTWARE\\Selko\\Selko10");
        try {
            if (settings::readString(chave, QStringLiteral("CaminhoBD")).trimmed().isEmpty()) {
                settings::writeString(chave, true, QStringLiteral("CaminhoBD"), conexao);
                std::printf("Conexão configurada: %s\n", conexao.toLocal8Bit().constData());
            }
        } catch (const settings::Error& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    bool conclusivo = false;
    QString dano = verificaArquivo(conexao, conclusivo);
    if (!dano.isEmpty()) {
        // Nothing is written into a damaged file.
        registraDano(conexao, dano);
        return entregue.isEmpty() ? 0 : 3;
    }
    const int resultado = entregue.isEmpty() ? 0 : atualiza(entregue, conexao, dano);
    if (conclusivo || !dano.isEmpty())
        registraDano(conexao, dano);
    return resultado;
}
