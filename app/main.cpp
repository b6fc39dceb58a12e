#include "app/EstadoBanco.h"
#include "app/SegundaCopia.h"
#include "app/untInicial.h"
#include "app/untMenu.h"
#include "db/Instalacao.h"
#include "platform/os/Instance.h"
#include "platform/os/System.h"
#include "platform/os/Termination.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Look.h"

#include <QFileInfo>

namespace {

// Brings the running copy's window forward (a later copy asked for it).
void vemParaFrente()
{
    QWidget* janela = frmMenu && !segundacopia::JaAberto() ? static_cast<QWidget*>(frmMenu) : frmInicial;
    if (!janela)
        return;
    janela->setWindowState(janela->windowState() & ~Qt::WindowMinimized);
    janela->show();
    janela->raise();
    janela->activateWindow();
}

// The first start of a user installs the delivered database for him, and
// every start brings his file up to the delivered one of this program (the
// installation step, db/Instalacao.h).
void instalaBancoDoUsuario()
{
    const QString entregue = os::programDataFile(QStringLiteral("DADOS.FDB"));
    if (entregue.isEmpty())
        return;
    const dbbuild::ResultadoInstalacao r = dbbuild::instalaBanco(entregue, TfrmMenu::CaminhoLocalPadrao(), true);
    // What the check found is told at the panel's start (TfrmMenu::AvisaBancoDanificado).
    estadobanco::RelataInstalacao(r);
}

} // namespace

int main(int argc, char** argv)
{
    os::quitOnTerminationSignals(); // before any other thread starts
    ui::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Selko"));
    ui::keepWindowsOnScreen(app);
    // A later copy leaves the database alone: the running one has it open.
    if (os::listenForLaterCopies(segundacopia::NomeCanal(), vemParaFrente))
        instalaBancoDoUsuario();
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
