#pragma once
// The start every screenshot tool of a window opened from the control panel
// shares (tela_consultas, tela_exames, tela_inquerito, tela_config).

#include <QStringList>
#include <functional>

namespace tela {

// Runs a screenshot tool and gives its exit code. argv[1] is a database file
// (a copy of the delivered one): `semeia` fills it, a failure printing its
// message and ending the tool with 1; fewer than `minimo` arguments print
// `uso` and end it with 2. Selko is pointed at the file, the control panel
// shows without its splash and, once it has loaded, `abre` runs with the
// arguments (argv[1] first): it opens the tool's window from the panel and
// returns when that window closed. The tool then ends without the panel's
// closing question.
int executa(int argc, char** argv, int minimo, const char* uso,
            const std::function<void(const QString& arquivo)>& semeia,
            const std::function<void(const QStringList& argumentos)>& abre);

} // namespace tela
