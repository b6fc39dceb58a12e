// The floor of the program's start: a bare Qt Widgets program that shows one
// window of the start window's size, built with the same Qt and flags.
// `janela_qt_nua texto`: the window holds a label and a line edit, so that
// the fonts are loaded before it is shown, as in any window with text.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget janela;
    janela.setWindowTitle(QStringLiteral("Janela"));
    janela.resize(682, 416);
    if (app.arguments().contains(QStringLiteral("texto"))) {
        auto* layout = new QVBoxLayout(&janela);
        layout->addWidget(new QLabel(QStringLiteral("Nome:"), &janela));
        layout->addWidget(new QLineEdit(&janela));
    }
    janela.show();
    return app.exec();
}
