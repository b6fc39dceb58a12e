#include "app/untInicial.h"
#include "app/untMenu.h"
#include "platform/os/Termination.h"
#include "platform/ui/Errors.h"

int main(int argc, char** argv)
{
    os::quitOnTerminationSignals(); // before any other thread starts
    ui::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Selko"));
    // The program ends when the start-up window closes or the panel is
    // freed, not when the last window happens to close.
    app.setQuitOnLastWindowClosed(false);
    frmInicial = new TfrmInicial;
    frmInicial->show();
    const int result = app.exec();
    // Quitting (also on a termination signal) frees the panel, which rolls
    // back what is open and disconnects.
    delete frmMenu;
    delete frmInicial;
    return result;
}
