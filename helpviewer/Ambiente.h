#pragma once
// Where supportview keeps its settings, which address it shows, and how the
// embedded browser is started on this computer.

#include <QString>
#include <QUrl>

namespace supportview {

// The settings file: "supportview.INI" in the user's configuration folder
// ($XDG_CONFIG_HOME, normally ~/.config).
QString arquivoIni();

// The address shown when the settings file names none (or names something
// that is not an http/https address).
QUrl enderecoPadrao();

// The online-help address: the value "Endereco" of section "Ajuda" of the
// settings file, when it is an absolute http or https address; otherwise
// enderecoPadrao().
QUrl enderecoAjuda(const QString& arquivo);

// The browser engine's sandbox stays on for every normal user. Only a process
// running as root (where the engine cannot start with it) turns it off.
// For anyone else every switch that weakens the sandbox of the engine's
// processes goes, from QTWEBENGINE_CHROMIUM_FLAGS and from the command line
// (`argc`/`argv`, whose arguments after "--webEngineArgs" the engine reads),
// and QTWEBENGINE_DISABLE_SANDBOX is removed. Must run before the
// QApplication is created.
void configuraSandbox(bool executandoComoRoot, int& argc, char** argv);
void configuraSandbox(bool executandoComoRoot);
void configuraSandbox(int& argc, char** argv);
void configuraSandbox();

// Whether one switch weakens the sandbox, in any of the spellings the engine
// reads ("--no-sandbox", "-no-sandbox", "--no-sandbox=1", "--NO-SANDBOX"):
// no sandbox at all or without one of its layers (seccomp, namespaces,
// setuid, the GPU process's), everything in one process, no zygote, or the
// engine's processes started through another program.
bool enfraqueceSandbox(const QByteArray& flag);

// The engine's command-line flags without the switches that weaken its sandbox.
QByteArray semEnfraquecerSandbox(const QByteArray& flags);

} // namespace supportview
