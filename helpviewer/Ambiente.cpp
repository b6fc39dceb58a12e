/*
 * Reads the online-help address from the settings file and keeps the browser engine's sandbox in
 * place before Qt starts. arquivoIni gives the file's path, and enderecoAjuda reads the address
 * from it, falling back to enderecoPadrao. The full configuraSandbox cleans the environment and
 * the command line through enfraqueceSandbox and semEnfraquecerSandbox. The three shorter
 * overloads only supply whether the process is root (effective uid 0) or leave out the command
 * line.
 */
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
    // A missing key, a missing file and a blank value all read as empty here, so each gives the
    // default address.
    if (texto.isEmpty())
        return enderecoPadrao();
    const QUrl url(texto, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (esquema != "http" && esquema != "https"))
        return enderecoPadrao();
    return url;
}

bool enfraqueceSandbox(const QByteArray& flag)
{
    // The engine reads a switch after "--" or "-", with or without a value
    // ("--no-sandbox=1" is still the switch).
    QByteArray nome = flag.trimmed();
    // A word without a leading dash, such as a switch's value written after a space, is never
    // treated as a switch.
    if (nome.startsWith("--"))
        nome.remove(0, 2);
    else if (nome.startsWith('-'))
        nome.remove(0, 1);
    else
        return false;
    // For example "--No-Sandbox=1" becomes "No-Sandbox", then "no-sandbox" once lowered, which
    // matches.
    const qsizetype igual = nome.indexOf('=');
    if (igual >= 0)
        nome.truncate(igual);
    nome = nome.toLower();
    static const QByteArray enfraquecem[] = {
        "no-sandbox",
        "disable-seccomp-filter-sandbox",
        "disable-namespace-sandbox",
        "disable-setuid-sandbox",
        "disable-gpu-sandbox",
        "single-process",
        "no-zygote",
        "renderer-cmd-prefix",
        "utility-cmd-prefix",
        "gpu-launcher",
        "ppapi-plugin-launcher",
        "allow-sandbox-debugging",
        // A DevTools port or pipe lets any local process drive the page.
        "remote-debugging-port",
        "remote-debugging-pipe",
        "remote-debugging-address",
    };
    for (const QByteArray& e : enfraquecem)
        if (nome == e)
            return true;
    return false;
}

QByteArray semEnfraquecerSandbox(const QByteArray& flags)
{
    QList<QByteArray> mantidos;
    // simplified() collapses runs of whitespace, so the split yields no empty words except the
    // single one an empty input gives.
    for (const QByteArray& f : flags.simplified().split(' ')) {
        if (!f.isEmpty() && !enfraqueceSandbox(f))
            mantidos << f;
    }
    return mantidos.join(' ');
}

void configuraSandbox(bool executandoComoRoot, int& argc, char** argv)
{
    // As root the flags and arguments are left untouched, since the sandbox is off anyway.
    if (executandoComoRoot) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        return;
    }
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    // The engine opens a DevTools port of its own for this variable.
    qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.isEmpty()) {
        const QByteArray limpos = semEnfraquecerSandbox(flags);
        // Unset rather than set empty when every flag was a weakening one.
        if (limpos.isEmpty())
            qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        else
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", limpos);
    }
    // The program reads no arguments of its own: whatever weakens the
    // sandbox goes, wherever it stands.
    if (!argv)
        return;
    // argv[0], the program name, is always kept; the loop compacts the rest in place.
    int mantidos = argc > 0 ? 1 : 0;
    for (int i = 1; i < argc; ++i) {
        if (!enfraqueceSandbox(QByteArray(argv[i])))
            argv[mantidos++] = argv[i];
    }
    // Trailing slots are nulled so argv stays null-terminated after compaction; for example
    // {"p","--no-sandbox","x"} becomes {"p","x",nullptr} with argc 2.
    for (int i = mantidos; i < argc; ++i)
        argv[i] = nullptr;
    argc = mantidos;
}

void configuraSandbox(bool executandoComoRoot)
{
    int argc = 0;
    // With no argv, only the environment is cleaned.
    configuraSandbox(executandoComoRoot, argc, nullptr);
}

void configuraSandbox(int& argc, char** argv)
{
    configuraSandbox(::geteuid() == 0, argc, argv);
}

void configuraSandbox()
{
    configuraSandbox(::geteuid() == 0);
}

} // namespace supportview
