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
// Must run before the QApplication is created.
void configuraSandbox(bool executandoComoRoot);
void configuraSandbox();

// The engine's command-line flags without the no-sandbox switch in any of
// its spellings ("--no-sandbox", "-no-sandbox", "--no-sandbox=1", ...).
QByteArray semNoSandbox(const QByteArray& flags);

} // namespace supportview
