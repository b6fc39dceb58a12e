/*
 * Keeps two records per database in the installation settings. One holds the damage report, under
 * a group named after the connection text. The other holds two session flags, under a group named
 * after the file's absolute path. Each group stores "Banco" with the key it belongs to, and values
 * found under another "Banco" are treated as absent. The flag steps are called in a fixed order:
 * VerificacaoIniciada sets the pending flag before a check, RelataInstalacao clears both flags
 * once the check concludes, and the session calls set and clear the open flag. VerificacaoDevida
 * reads all of this back.
 */
#include "app/EstadoBanco.h"

#include "db/Instalacao.h"
#include "platform/db/Database.h"
#include "platform/settings/Settings.h"

#include <QFileInfo>

#include <cstdio>

namespace estadobanco {

namespace {

// One group per database.
QString grupo(const QString& conexao)
{
    // The report group is keyed by the connection text exactly as given, with no normalising, so
    // Registrado finds a report only under the same text Registra received.
    return dbbuild::grupoDoBanco(QStringLiteral("BancoDanificado"), conexao);
}

// A database file on this computer that the start checks: a plain path (as
// the installation step names it, made absolute).
QString arquivoVerificado(const QString& conexao)
{
    // Empty, blank or non-embedded connections give an empty result, which every caller here takes
    // as "not checked on this computer". A relative path is made absolute against the current
    // folder.
    if (conexao.trimmed().isEmpty() || !db::ConnectionString::parse(conexao).isEmbedded())
        return {};
    return QFileInfo(conexao).absoluteFilePath();
}

// Flag values are "0" or "1". VerificacaoDevida counts anything but "0", an absent key included,
// as set.
const QString kAberta = QStringLiteral("SessaoAberta");
const QString kPendente = QStringLiteral("VerificacaoPendente");

// The state of the sessions and checks of the file `arquivo`.
QString grupoSessao(const QString& arquivo)
{
    return dbbuild::grupoDoBanco(QStringLiteral("SessaoBanco"), arquivo);
}

// Merges `mudancas` into the file's session group and rewrites the whole group. A write that fails
// is only printed, so the earlier flags stay and the next start may owe a check.
void mudaSessao(const QString& conexao, const QMap<QString, QString>& mudancas)
{
    const QString arquivo = arquivoVerificado(conexao);
    if (arquivo.isEmpty())
        return;
    try {
        QMap<QString, QString> valores = settings::installationValues(grupoSessao(arquivo));
        // A group that names another file is discarded before the merge, so that file's flags
        // cannot leak into this one.
        if (valores.value(QStringLiteral("Banco")) != arquivo)
            valores.clear();
        valores.insert(QStringLiteral("Banco"), arquivo);
        for (auto it = mudancas.begin(); it != mudancas.end(); ++it)
            valores.insert(it.key(), it.value());
        settings::setInstallationValues(grupoSessao(arquivo), valores);
    } catch (const settings::Error& e) {
        std::fprintf(stderr, "Selko: %s\n", e.what());
    }
}

} // namespace

// A blank report writes an empty map. That drops "Banco", so Registrado then returns empty.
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
    // Without a matching "Banco" the stored report is ignored, even if one is present.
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
    // Each line is written, then stdout is flushed before the outcome of keeping the report is
    // known.
    for (const QString& linha : r.linhas)
        std::printf("%s\n", linha.toUtf8().constData());
    if (!r.erro.isEmpty())
        std::fprintf(stderr, "%s\n", r.erro.toUtf8().constData());
    std::fflush(stdout);
    // When no check ran, the earlier finding and the session flags are left exactly as they were.
    if (!r.verificado)
        return;
    // A report that cannot be kept is printed, and the flags are still cleared after it.
    try {
        Registra(r.conexao, r.dano);
    } catch (const settings::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    // The check concluded: it covers the sessions before it.
    mudaSessao(r.conexao, {{kAberta, QStringLiteral("0")}, {kPendente, QStringLiteral("0")}});
}

bool VerificacaoDevida(const QString& conexao)
{
    // Worked cases. A file never seen gives true. Right after VerificacaoIniciada the pending flag
    // is "1", so true. After a concluded check both flags are "0", so false unless a report is
    // stored under the path text.
    const QString arquivo = arquivoVerificado(conexao);
    if (arquivo.isEmpty())
        return false;
    const QMap<QString, QString> valores = settings::installationValues(grupoSessao(arquivo));
    if (valores.value(QStringLiteral("Banco")) != arquivo)
        return true; // never seen a session end
    return valores.value(kAberta) != QLatin1String("0") || valores.value(kPendente) != QLatin1String("0")
           || !Registrado(arquivo).isEmpty();
}

void VerificacaoIniciada(const QString& conexao)
{
    mudaSessao(conexao, {{kPendente, QStringLiteral("1")}});
}

void SessaoIniciada(const QString& conexao)
{
    mudaSessao(conexao, {{kAberta, QStringLiteral("1")}});
}

void SessaoEncerrada(const QString& conexao)
{
    mudaSessao(conexao, {{kAberta, QStringLiteral("0")}});
}

QString MotivoFalhaConexao(const QString& conexao, const QString& erro)
{
    // The match is a case-insensitive substring test. Any other engine text is returned unchanged.
    if (!erro.contains(QLatin1String("no permission for read-write access"), Qt::CaseInsensitive))
        return erro;
    const QString arquivo = arquivoVerificado(conexao);
    // A local file is named by its absolute path, anything else by the connection text. %2 is the
    // folder that contains it.
    const QString onde = arquivo.isEmpty() ? conexao : arquivo;
    return QStringLiteral("O arquivo do Banco de Dados %1 não pode ser gravado: o disco ou o arquivo está somente "
                          "para leitura, ou você não tem permissão de gravação na pasta %2. Copie o arquivo para "
                          "um disco em que se possa gravar, ou peça ao seu administrador de rede que libere a "
                          "gravação, e abra o programa novamente. Mensagem do Firebird: %3")
        .arg(onde, QFileInfo(onde).absolutePath(), erro);
}

} // namespace estadobanco
