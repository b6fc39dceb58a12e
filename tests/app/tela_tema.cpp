// The control panel and the patient record on a desktop whose theme is dark
// and whose font is 12 pt (run under Xvfb with the GTK platform theme by
// tema.sh), on a desktop scaled to twice its size ("escala"), or under the
// qt6ct platform theme, which sets its own font (and palette) on the
// application once the event loop runs ("qt6ct", "qt6ct-fonte"; there the
// program's own application object is used, as Selko starts). Checks what
// a person sees: every text stands out from its background, the fields show
// their values whole in the windows' own font, and no window extends past
// the screen; under qt6ct also the font and palette of the design and every
// text of both windows whole (the text-fits check). Saves a picture of each
// window. Exit 0 when all holds, 1 with the faults listed; "SKIP:" when the
// desktop gave no dark palette.
//   tela_tema <pasta das figuras> [escala|qt6ct|qt6ct-fonte]

#include "AppTestSupport.h"
#include "TextosCabem.h"

#include "app/untMenu.h"
#include "app/paciente/untPaciente.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Look.h"
#include "platform/ui/Windows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QTextEdit>
#include <cstdio>
#include <memory>

namespace {

QStringList falhas;

int luz(QRgb c)
{
    return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
}

// The widget as drawn: its most frequent colour is the background, and the
// text is the pixel farthest from it in lightness.
void confereContraste(QWidget* w, const QString& nome)
{
    if (!w) {
        falhas << nome + QStringLiteral(": não encontrado");
        return;
    }
    const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> contagem;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ++contagem[img.pixel(x, y)];
    QRgb fundo = 0;
    int maior = -1;
    for (auto it = contagem.cbegin(); it != contagem.cend(); ++it)
        if (it.value() > maior) {
            maior = it.value();
            fundo = it.key();
        }
    int diferenca = 0;
    for (auto it = contagem.cbegin(); it != contagem.cend(); ++it)
        diferenca = qMax(diferenca, qAbs(luz(it.key()) - luz(fundo)));
    std::printf("%s: fundo %s, contraste %d\n", qPrintable(nome), qPrintable(QColor(fundo).name()), diferenca);
    if (diferenca < 120)
        falhas << QStringLiteral("%1: o texto mal se distingue do fundo (%2)").arg(nome).arg(diferenca);
}

void confereInteiro(QLineEdit* campo, const QString& nome)
{
    const int texto = campo->fontMetrics().horizontalAdvance(campo->text());
    const int espaco = campo->contentsRect().width() - 8; // the frame's and the text's margins
    std::printf("%s: \"%s\" %d de %d px\n", qPrintable(nome), qPrintable(campo->text()), texto, espaco);
    if (texto > espaco)
        falhas << QStringLiteral("%1: \"%2\" não cabe no campo").arg(nome, campo->text());
}

void confereNaTela(QWidget* janela, const QString& nome)
{
    const QRect tela = janela->screen()->availableGeometry();
    std::printf("%s: %d,%d %dx%d na tela %dx%d\n", qPrintable(nome), janela->frameGeometry().x(), janela->frameGeometry().y(),
                janela->frameGeometry().width(), janela->frameGeometry().height(), tela.width(), tela.height());
    if (!tela.contains(janela->frameGeometry()))
        falhas << nome + QStringLiteral(": a janela passa da tela");
}

void espera(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

template <class T>
T* filho(QWidget* janela, const char* nome)
{
    return janela->findChild<T*>(QString::fromLatin1(nome));
}

// The design's font and palette, application-wide and where the windows'
// fields take theirs.
void confereAparencia(const QString& quando)
{
    const QFont f = QApplication::font();
    const QFont campo = QApplication::font("QLineEdit");
    std::printf("%s: fonte %s %g pt, campos %s %g pt\n", qPrintable(quando), qPrintable(f.family()), f.pointSizeF(),
                qPrintable(campo.family()), campo.pointSizeF());
    for (const QFont& x : {f, campo})
        if (x.family() != ui::designFont().family() || x.pointSize() != 9) {
            falhas << QStringLiteral("%1: a fonte é %2 %3 pt").arg(quando, x.family()).arg(x.pointSize());
            break;
        }
    if (QApplication::palette() != ui::designPalette())
        falhas << QStringLiteral("%1: a paleta não é a do programa (janela %2)")
                      .arg(quando, QApplication::palette().color(QPalette::Window).name());
}

void confereTextos(QWidget* janela, const QString& nome)
{
    const QStringList cortes = testsupport::textosCortados(janela);
    for (const QString& c : cortes)
        falhas << nome + QStringLiteral(": ") + c;
}

} // namespace

int main(int argc, char** argv)
{
    const QByteArray modo = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    const bool escala = modo == "escala";
    const bool qt6ct = modo.startsWith("qt6ct");
    // A plain application first: what the desktop gives, before the
    // program's own look is applied (ui::Application does both at once).
    // Under qt6ct the program's own, as Selko starts.
    std::unique_ptr<QApplication> aplicacao;
    if (qt6ct)
        aplicacao = std::make_unique<ui::Application>(argc, argv);
    else
        aplicacao = std::make_unique<QApplication>(argc, argv);
    QApplication& app = *aplicacao;
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    if (!escala && !qt6ct) {
        const QPalette desktop = QApplication::palette();
        std::printf("desktop: janela %s, texto %s, fonte %s %g pt\n", qPrintable(desktop.color(QPalette::Window).name()),
                    qPrintable(desktop.color(QPalette::WindowText).name()), qPrintable(QApplication::font().family()),
                    QApplication::font().pointSizeF());
        if (desktop.color(QPalette::Window).lightness() > 128) {
            std::printf("SKIP: the desktop theme gave no dark palette\n");
            return 0;
        }
    }
    if (!qt6ct)
        ui::applyDesignLook(app);
    ui::keepWindowsOnScreen(app);
    if (QApplication::font().family() != ui::designFont().family() || QApplication::font().pointSize() != 9)
        falhas << QStringLiteral("a fonte do programa é %1 %2 pt").arg(QApplication::font().family()).arg(QApplication::font().pointSize());

    apptest::PainelTeste painel({{27, QStringLiteral("CARLOS RIBEIRO DE ALBUQUERQUE"), QStringLiteral("MASCULINO"),
                                  QDate(1979, 6, 4), QStringLiteral("(11) 98765-4321")}});
    TfrmMenu* menu = painel.menu();
    if (menu->lblClinica->text().trimmed().isEmpty())
        menu->lblClinica->setText(QStringLiteral("CLÍNICA BEM NUTRIR"));
    menu->show();
    menu->txtCodigo->setText(QStringLiteral("27"));
    espera(800);
    confereContraste(menu->lblClinica, QStringLiteral("painel: nome da clínica"));
    confereContraste(filho<QLabel>(menu, "lblDica"), QStringLiteral("painel: dica da busca"));
    confereContraste(menu->StatusBar1Painel1, QStringLiteral("painel: barra de status"));
    confereContraste(menu->txtCodigo, QStringLiteral("painel: código"));
    if (auto* grade = filho<QTableView>(menu, "grdResultado")) {
        const int coluna = grade->model()->columnCount() - 1; // "Fone"
        const QString fone = grade->model()->index(0, coluna).data().toString();
        const int texto = grade->fontMetrics().horizontalAdvance(fone);
        std::printf("painel: fone \"%s\" %d de %d px\n", qPrintable(fone), texto, grade->columnWidth(coluna) - 6);
        if (texto > grade->columnWidth(coluna) - 6)
            falhas << QStringLiteral("painel: o fone \"%1\" não cabe na coluna").arg(fone);
    }
    confereNaTela(menu, QStringLiteral("painel"));
    const QString sufixo = qt6ct ? QStringLiteral("-") + QString::fromLatin1(modo)
                                 : escala ? QStringLiteral("-escala") : QStringLiteral("-escuro");
    if (qt6ct) {
        confereAparencia(QStringLiteral("painel"));
        confereTextos(menu, QStringLiteral("painel"));
    }
    menu->grab().save(pasta + QStringLiteral("/painel") + sufixo + QStringLiteral(".png"));

    TfrmPaciente* w = ui::createOnce(frmPaciente, menu);
    w->CarregarFormas();
    w->Selecionar(27);
    w->show();
    espera(800);
    for (const char* nome : {"txtNome", "txtSexo", "txtNascimento", "txtIdade", "txtCodigo"})
        confereContraste(filho<QWidget>(w, nome), QStringLiteral("cadastro: ") + QLatin1String(nome));
    confereContraste(w->lblF2, QStringLiteral("cadastro: lblF2"));
    confereInteiro(w->txtNascimento, QStringLiteral("cadastro: nascimento"));
    confereInteiro(w->txtNome, QStringLiteral("cadastro: nome"));
    confereNaTela(w, QStringLiteral("cadastro"));
    if (qt6ct) {
        confereAparencia(QStringLiteral("cadastro"));
        confereTextos(w, QStringLiteral("cadastro"));
    }
    w->grab().save(pasta + QStringLiteral("/paciente") + sufixo + QStringLiteral(".png"));
    w->done(0);
    delete w;
    menu->setAttribute(Qt::WA_DeleteOnClose, false);

    for (const QString& f : falhas)
        std::printf("FALHA: %s\n", qPrintable(f));
    return falhas.isEmpty() ? 0 : 1;
}
