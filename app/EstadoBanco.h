#pragma once
// A database file found damaged: by the installation step (selko-instalar,
// which checks the file before Selko starts) or by the program's own
// connection. The installation step keeps what it found in the installation
// settings; the program's start reads it and tells the user, in Portuguese,
// and points to a restore (Controle de Cópias de Segurança). A restore that
// put a sound file in place forgets it.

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

} // namespace estadobanco
