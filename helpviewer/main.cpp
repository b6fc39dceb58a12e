// supportview: shows the online-help page in its own window.

#include "Ambiente.h"
#include "untNews.h"
#include "app/IconePrograma.h"
#include "app/LinhaDeComando.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

const char* const uso =
    "Uso: supportview [--help | --version]\n"
    "\n"
    "supportview: mostra a página de ajuda on-line numa janela própria\n"
    "(\"Ajuda On-Line\"), que guarda a sua posição na tela.\n"
    "O endereço da página e a posição da janela ficam em\n"
    "~/.config/supportview.INI (veja man supportview).\n"
    "\n"
    "  --help     mostra este texto e termina\n"
    "  --version  mostra a versão e termina\n";

} // namespace

int main(int argc, char** argv)
{
    if (linhacomando::RespondeAjudaOuVersao(argc, argv, "supportview", uso))
        return 0;
    supportview::configuraSandbox(argc, argv);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The browser's own pages (errors, menus) and Qt's dialogs in Portuguese.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("supportview"));
    // The task bar shows the desktop entry's name, "Ajuda on-line".
    QGuiApplication::setDesktopFileName(QStringLiteral("supportview"));
    // The window carries the program's icon (built from the SVG into the program).
    QApplication::setWindowIcon(IconePrograma());

    QTranslator traducaoQt;
    if (traducaoQt.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&traducaoQt);

    frmNews = new TfrmNews;
    frmNews->show();
    return app.exec();
}
