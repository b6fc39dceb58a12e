#pragma once
// The installation step of Selko's own start (db/Instalacao.h: the user's
// file installed at his first start, checked with the engine's full
// validation and brought up to the delivered file of this build), run in a
// thread of its own while the start window is shown: the check reads the
// whole file (about a second per gigabyte), which the user need not wait
// for before the first window. The panel waits for it before it opens the
// database, so that what the check finds is told at the panel's start as
// before (TfrmMenu::AvisaBancoDanificado), and the program waits for it
// before it ends, so that an update is never cut short.

#include <QString>

namespace instalacaoaoiniciar {

// Starts the step on `conexao` with the delivered file `entregue`; its
// report (estadobanco::RelataInstalacao) is written when it ends.
void Inicia(const QString& entregue, const QString& conexao);

// The same, started by the event loop once it runs (the start window shown
// first: the check, which reads the whole file, then does not compete with
// the window's start); Espera starts it at once if it has not started yet.
void IniciaAposJanela(const QString& entregue, const QString& conexao);

// Until the step started by Inicia has ended, with the hourglass while it
// runs; at once when none was started or it has ended.
void Espera();

} // namespace instalacaoaoiniciar
