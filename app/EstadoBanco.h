#pragma once
// A database file found damaged: by the installation step (selko-instalar,
// which checks the file before Selko starts) or by the program's own
// connection. The installation step keeps what it found in the installation
// settings; the program's start reads it and tells the user, in Portuguese,
// and points to a restore (Controle de Cópias de Segurança). A restore that
// put a sound file in place forgets it.
//
// The engine's full check reads the whole file (seconds per gigabyte), so
// Selko's start runs it only when it is owed: after a session on the file
// that did not end cleanly (the program killed, a power cut: the panel
// marks the session open when it connects and closed when it ends), while
// a check begun earlier has not concluded (it was stopped, as when the
// computer is shut down during the start), while the file is known damaged,
// and once for a file this program has not seen end a session yet.

#include <QString>

namespace dbbuild {
struct ResultadoInstalacao;
}

namespace estadobanco {

// What was found wrong with the database `conexao` (the engine's own text,
// English); empty to forget it. Throws settings::Error when the
// installation settings cannot be written.
void Registra(const QString& conexao, const QString& relato);

// What the installation step found for `conexao`; empty when nothing.
QString Registrado(const QString& conexao);

// The warning of the start: the file is damaged, and how to restore it.
QString Mensagem(const QString& conexao, const QString& relato);

// What the installation step did, on the terminal, and what its check found
// kept for Selko's start (empty: forgets an earlier finding). A failure to
// keep it goes to the terminal too.
void RelataInstalacao(const dbbuild::ResultadoInstalacao& r);

// Whether the start owes the file `conexao` the engine's full check (above).
// Only a database file on this computer is checked.
bool VerificacaoDevida(const QString& conexao);

// A check of `conexao` begins: owed until one concludes (RelataInstalacao).
void VerificacaoIniciada(const QString& conexao);

// A session of the panel on `conexao` began / ended cleanly. Failures to
// keep it go to the terminal (the next start then checks the file).
void SessaoIniciada(const QString& conexao);
void SessaoEncerrada(const QString& conexao);

// The connection `conexao` failed with the engine's text `erro`: when the
// engine could not open the file for writing (a read-only disk or file), a
// Portuguese message (where the file is, what to do) with the engine's text
// after it; otherwise `erro` as it is.
QString MotivoFalhaConexao(const QString& conexao, const QString& erro);

} // namespace estadobanco
