#include "app/untInicial.h"
#include "platform/ui/Errors.h"

int main(int argc, char** argv)
{
    ui::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Selko"));
    // The program ends when the start-up window closes or the panel is
    // freed, not when the last window happens to close.
    app.setQuitOnLastWindowClosed(false);
    frmInicial = new TfrmInicial;
    frmInicial->show();
    return app.exec();
}
