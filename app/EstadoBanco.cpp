#include "app/EstadoBanco.h"

#include "db/Instalacao.h"
#include "platform/settings/Settings.h"

#include <cstdio>

namespace estadobanco {

namespace {

// One group per database.
QString grupo(const QString& conexao)
{
    return dbbuild::grupoDoBanco(QStringLiteral("BancoDanificado"), conexao);
}

} // namespace

void Registra(const QString& conexao, const QString& relato)
{
    QMap<QString, QString> valores;
    if (!relato.trimmed().isEmpty()) {
        valores.insert(QStringLiteral("Banco"), conexao);
        valores.insert(QStringLiteral("Relato"), relato.trimmed());
    }
    settings::setInstallationValues(grupo(conexao), valores);
}

QString Registrado(const QString& conexao)
{
    const QMap<QString, QString> valores = settings::installationValues(grupo(conexao));
    if (valores.value(QStringLiteral("Banco")) != conexao)
        return {};
    return valores.value(QStringLiteral("Relato"));
}

QString Mensagem(const QString& conexao, const QString& relato)
{
    QString texto = QStringLiteral("ATENÇÃO: o Banco de Dados %1 está danificado. Para não perder mais dados, "
                                   "restaure a cópia de segurança mais recente: botão \"Backup\" do painel, aba "
                                   "\"Restaurar Cópia de Segurança\". Se não houver cópia, procure o seu "
                                   "administrador de rede antes de continuar usando o sistema.")
                        .arg(conexao);
    if (!relato.trimmed().isEmpty())
        texto += QStringLiteral("\n\nVerificação do Firebird:\n") + relato.trimmed();
    return texto;
}

void RelataInstalacao(const dbbuild::ResultadoInstalacao& r)
{
    for (const QString& linha : r.linhas)
        std::printf("%s\n", linha.toUtf8().constData());
    if (!r.erro.isEmpty())
        std::fprintf(stderr, "%s\n", r.erro.toUtf8().constData());
    std::fflush(stdout);
    if (!r.verificado)
        return;
    try {
        Registra(r.conexao, r.dano);
    } catch (const settings::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
}

} // namespace estadobanco
