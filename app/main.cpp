#include "app/IconePrograma.h"
#include "app/InstalacaoAoIniciar.h"
#include "app/LinhaDeComando.h"
#include "app/SegundaCopia.h"
#include "app/untInicial.h"
#include "app/untMenu.h"
#include "calc/untFuncoes.h"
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
// every start brings the file of "CaminhoBD" (when it is a file on this
// computer; else his default file) up to the delivered one of this program,
// checking it first when a check is owed (the installation step,
// db/Instalacao.h), once the start window is shown: the panel waits for it
// before it opens the file.
void instalaBancoDoUsuario()
{
    const QString entregue = os::programDataFile(QStringLiteral("DADOS.FDB"));
    if (entregue.isEmpty())
        return;
    bool copia = true;
    const QString banco = instalacaoaoiniciar::BancoDaPartida(
        LeValorChave(ChavePrograma, QStringLiteral("CaminhoBD")), TfrmMenu::CaminhoLocalPadrao(), copia);
    instalacaoaoiniciar::IniciaAposJanela(entregue, banco, copia);
}

const char* const uso =
    "Uso: Selko [--help | --version]\n"
    "\n"
    "Selko: pacientes, consultas, planos alimentares e inquéritos alimentares\n"
    "de um consultório de nutrição clínica, com os dados em DADOS.FDB.\n"
    "Sem opções, abre a janela \"Menu de Inicialização\"; no primeiro início,\n"
    "instala o banco de dados do usuário em ~/.local/share/Selko/DADOS.FDB.\n"
    "\n"
    "  --help     mostra este texto e termina\n"
    "  --version  mostra a versão e termina\n"
    "\n"
    "Configurações em ~/.config/Selko/ (veja man Selko).\n";

} // namespace

int main(int argc, char** argv)
{
    if (linhacomando::RespondeAjudaOuVersao(argc, argv, "Selko", uso))
        return 0;
    os::quitOnTerminationSignals(); // before any other thread starts
    const ui::FontConfigurationLoader fontes; // while the application object starts
    ui::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Selko"));
    // Every window carries the program's icon (built from the SVG into the
    // program), and the desktop groups them with the entry selko.desktop.
    QApplication::setWindowIcon(IconePrograma());
    QGuiApplication::setDesktopFileName(QStringLiteral("selko"));
    ui::keepWindowsOnScreen(app);
    // A later copy says so before it shows anything and leaves the database
    // alone: the running one has it open.
    if (!segundacopia::PrimeiraCopia(vemParaFrente))
        return 0;
    instalaBancoDoUsuario();
    // The program ends when the start-up window closes or the panel is
    // freed, not when the last window happens to close.
    app.setQuitOnLastWindowClosed(false);
    frmInicial = new TfrmInicial;
    frmInicial->show();
    const int result = app.exec();
    // An update of the file is never cut short (also on a termination signal).
    instalacaoaoiniciar::Espera();
    // Quitting (also on a termination signal) frees the panel, which rolls
    // back what is open and disconnects.
    delete frmMenu;
    delete frmInicial;
    return result;
}
