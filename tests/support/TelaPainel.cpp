/*
 * Drives a screenshot tool: seeds the database file, points the program at it, shows the control
 * panel, then runs the tool's window code from a timer.
 */
#include "TelaPainel.h"

#include "app/untMenu.h"
#include "calc/untFuncoes.h"
#include "platform/os/Termination.h"
#include "platform/ui/Errors.h"

#include <QTimer>
#include <cstdio>
#include <exception>

namespace tela {

int executa(int argc, char** argv, int minimo, const char* uso,
            const std::function<void(const QString&)>& semeia,
            const std::function<void(const QStringList&)>& abre)
{
    os::quitOnTerminationSignals();
    ui::Application app(argc, argv);
    // argv[0] is the program itself, so minimo arguments need argc of minimo + 1; with minimo 1
    // and no argument, argc is 1 and the usage line is printed.
    if (argc < minimo + 1) {
        std::fprintf(stderr, "usage: %s\n", uso);
        return 2;
    }
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    try {
        semeia(argumentos.first());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    GravaValorChave(ChavePrograma, true, "CaminhoBD", argumentos.first());
    TfrmMenu::TempoSplash = 0;
    frmMenu = new TfrmMenu;
    frmMenu->show();
    // The timer is parented to the panel and fires once the event loop runs; exit(0) then ends
    // app.exec() with code 0.
    QTimer::singleShot(300, frmMenu, [abre, argumentos] {
        abre(argumentos);
        QCoreApplication::exit(0); // without the panel's closing question
    });
    const int rc = app.exec();
    frmMenu->setAttribute(Qt::WA_DeleteOnClose, false);
    delete frmMenu;
    return rc;
}

} // namespace tela
