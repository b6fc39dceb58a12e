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
// Exit codes: 0 done; 1 the settings could not be written; 2 wrong use;
// 3 the database could not be brought up to date (Selko still starts; the
// message says why, and the next start tries again).

#include "db/Upgrade.h"
#include "platform/db/Database.h"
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

int atualiza(const QString& entregue, const QString& conexao)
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
    } catch (const std::exception& e) {
        std::fprintf(stderr, "O banco de dados %s não foi atualizado: %s\n", conexao.toUtf8().constData(), e.what());
    }
    return 3;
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
    return entregue.isEmpty() ? 0 : atualiza(entregue, conexao);
}
