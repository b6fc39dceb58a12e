#pragma once
// What the consultation folder's screenshot tools share: the tool's start
// (its arguments checked, the database copy seeded and made the program's
// database, the control panel shown) and its end (the panel freed without
// its closing question).

#include <QString>

#include <functional>

namespace tela {

// Runs a screenshot tool: `argumentos` is how many arguments it needs after
// its name (the database file first), `uso` its usage line. `semeia` fills
// the database file; 300 ms after the control panel shows, `comeca` runs
// (it may open modal windows, whose end ends the tool). Returns the exit code.
int rodaComPainel(int argc, char** argv, int argumentos, const char* uso,
                  const std::function<void(const QString& arquivo)>& semeia, const std::function<void()>& comeca);

} // namespace tela
