// The floor of the program's start: a bare Qt Widgets program that shows one
// window of the start window's size, built with the same Qt and flags.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget janela;
    janela.setWindowTitle(QStringLiteral("Janela"));
    janela.resize(682, 416);
    janela.show();
    return app.exec();
}
