// supportview: shows the online-help page in its own window.

#include "Ambiente.h"
#include "untNews.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv)
{
    supportview::configuraSandbox(argc, argv);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The browser's own pages (errors, menus) and Qt's dialogs in Portuguese.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("supportview"));
    // The task bar shows the desktop entry's name, "Ajuda on-line".
    QGuiApplication::setDesktopFileName(QStringLiteral("supportview"));

    QTranslator traducaoQt;
    if (traducaoQt.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&traducaoQt);

    frmNews = new TfrmNews;
    frmNews->show();
    return app.exec();
}
