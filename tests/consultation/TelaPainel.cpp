/*
 * Starts a screenshot tool: it checks the argument count, seeds the database file named by the
 * first argument, records that path, shows the control panel, runs `comeca` from the event loop
 * and then deletes the panel and returns the loop's exit code.
 */
#include "TelaPainel.h"

#include "app/untMenu.h"
#include "calc/untFuncoes.h"
#include "platform/os/Termination.h"
#include "platform/ui/Errors.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace tela {

int rodaComPainel(int argc, char** argv, int argumentos, const char* uso,
                  const std::function<void(const QString& arquivo)>& semeia, const std::function<void()>& comeca)
{
    os::quitOnTerminationSignals();
    ui::Application app(argc, argv);
    // argv[0] is the tool's name, so a tool needing one argument requires argc ≥ 2.
    if (argc < argumentos + 1) {
        std::fprintf(stderr, "usage: %s\n", uso);
        return 2;
    }
    const QString arquivo = QString::fromLocal8Bit(argv[1]);
    try {
        semeia(arquivo);
        // The path is recorded only after `semeia` returns; if it throws, the tool returns 1
        // first.
        GravaValorChave(ChavePrograma, true, "CaminhoBD", arquivo);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    TfrmMenu::TempoSplash = 0;
    frmMenu = new TfrmMenu;
    frmMenu->show();
    // `comeca` runs inside app.exec(), 300 ms after the loop starts.
    QTimer::singleShot(300, frmMenu, [comeca] {
        comeca();
        QCoreApplication::exit(0); // without the panel's closing question
    });
    const int rc = app.exec();
    frmMenu->setAttribute(Qt::WA_DeleteOnClose, false);
    delete frmMenu;
    return rc;
}

} // namespace tela
