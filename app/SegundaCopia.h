#pragma once
// A second copy of Selko on the same computer. The embedded engine opens a
// database file for one process only: a later copy whose panel meets the
// file held by the running copy says so, brings that copy forward and ends,
// touching neither the file nor the settings.

#include <QString>

#include <functional>

class QWidget;

namespace db {
class Error;
}

namespace segundacopia {

// The channel through which a later copy brings the running one forward:
// one per user's settings folder (the copies that share the database setting).
QString NomeCanal();

// At the start, before any window: true for the first copy, which from then
// on answers later copies with `vemParaFrente`. A later copy says so at once,
// brings the running one forward and returns false: it must end without
// showing a start window of its own.
bool PrimeiraCopia(std::function<void()> vemParaFrente);

// True when `conexao` is a plain path whose file another program (another
// copy of Selko) holds on this computer.
bool ArquivoEmUsoNesteComputador(const QString& conexao, const db::Error& e);

// The panel met the file held by another copy: the message, the running copy
// brought forward, this copy's end queued. JaAberto() is true from then on.
void EncerraPorOutraCopia(QWidget* janela);
bool JaAberto();

} // namespace segundacopia
