#include "Ambiente.h"

#include <QDir>
#include <QList>
#include <QSettings>
#include <QStandardPaths>
#include <unistd.h>

namespace supportview {

QString arquivoIni()
{
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(pasta).filePath(QStringLiteral("supportview.INI"));
}

QUrl enderecoPadrao()
{
    return QUrl(QStringLiteral("https://www.selko.com.br/msn.php"));
}

QUrl enderecoAjuda(const QString& arquivo)
{
    QSettings ini(arquivo, QSettings::IniFormat);
    const QString texto = ini.value(QStringLiteral("Ajuda/Endereco")).toString().trimmed();
    if (texto.isEmpty())
        return enderecoPadrao();
    const QUrl url(texto, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (esquema != "http" && esquema != "https"))
        return enderecoPadrao();
    return url;
}

namespace {

// The engine reads a switch after "--" or "-", with or without a value
// ("--no-sandbox=1" is still the switch): every one of these spellings
// turns the sandbox off.
bool desligaSandbox(const QByteArray& flag)
{
    QByteArray nome = flag;
    if (nome.startsWith("--"))
        nome.remove(0, 2);
    else if (nome.startsWith('-'))
        nome.remove(0, 1);
    else
        return false;
    const qsizetype igual = nome.indexOf('=');
    if (igual >= 0)
        nome.truncate(igual);
    return nome.toLower() == "no-sandbox";
}

} // namespace

QByteArray semNoSandbox(const QByteArray& flags)
{
    QList<QByteArray> mantidos;
    for (const QByteArray& f : flags.simplified().split(' ')) {
        if (!f.isEmpty() && !desligaSandbox(f))
            mantidos << f;
    }
    return mantidos.join(' ');
}

void configuraSandbox(bool executandoComoRoot)
{
    if (executandoComoRoot) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        return;
    }
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.isEmpty()) {
        const QByteArray limpos = semNoSandbox(flags);
        if (limpos.isEmpty())
            qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        else
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", limpos);
    }
}

void configuraSandbox()
{
    configuraSandbox(::geteuid() == 0);
}

} // namespace supportview
