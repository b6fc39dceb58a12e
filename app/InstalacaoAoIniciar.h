#pragma once
// The installation step of Selko's own start (db/Instalacao.h: the user's
// file installed at his first start, checked with the engine's full
// validation when that is owed (app/EstadoBanco.h: after a session that did
// not end cleanly, mostly) and brought up to the delivered file of this
// build), run in a thread of its own while the start window is shown. The
// panel waits for it before it opens the database, so that what a check
// finds is told at the panel's start (TfrmMenu::AvisaBancoDanificado), and
// the program waits for it before it ends, so that an update is never cut
// short. A start after a clean end waits for no check.

#include <QString>

namespace instalacaoaoiniciar {

// Starts the step on `conexao` with the delivered file `entregue` (copied to
// `conexao` when no file is there and `copiaEntregue`); its report
// (estadobanco::RelataInstalacao) is written when it ends.
void Inicia(const QString& entregue, const QString& conexao, bool copiaEntregue = true);

// The same, started by the event loop once it runs (the start window shown
// first: the check, which reads the whole file, then does not compete with
// the window's start); Espera starts it at once if it has not started yet.
void IniciaAposJanela(const QString& entregue, const QString& conexao, bool copiaEntregue = true);

// The database the start's step looks at: the file "CaminhoBD" names when it
// is a plain path (a file on this computer, opened by the program itself),
// else the user's default file `padrao`; `copiaEntregue` is true for the
// default file alone (the delivered file is never copied to another place).
QString BancoDaPartida(const QString& caminhoBD, const QString& padrao, bool& copiaEntregue);

// Until the step started by Inicia has ended, with the hourglass while it
// runs; at once when none was started or it has ended.
void Espera();

} // namespace instalacaoaoiniciar
