// Window placement under a real window manager (run by placement_wm.sh under
// Xvfb with openbox): a window moved and closed reopens with its frame where
// it was, every time, for a main window, a modal list dialog, a tool window
// that stays on top (the portions window) and the help viewer's store.

#include <gtest/gtest.h>

#include "ArmazenamentoJanela.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Placement.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

namespace {

// The top-left corner of the window's frame as the X server and the window
// manager have it (the client area's absolute corner less the frame's
// left and top extents), independent of what Qt has learnt; none while the
// window manager has not framed the window.
std::optional<QPoint> molduraNoServidor(const QWidget* w)
{
    const QString id = QString::number(w->winId());
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    QProcess extensao;
    extensao.start(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!info.waitForFinished(10000) || !extensao.waitForFinished(10000))
        return std::nullopt;
    const QString texto = QString::fromLocal8Bit(info.readAllStandardOutput());
    const QRegularExpressionMatch x = QRegularExpression(QStringLiteral("Absolute upper-left X:\\s*(-?\\d+)")).match(texto);
    const QRegularExpressionMatch y = QRegularExpression(QStringLiteral("Absolute upper-left Y:\\s*(-?\\d+)")).match(texto);
    const QRegularExpressionMatch e = QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"))
                                          .match(QString::fromLocal8Bit(extensao.readAllStandardOutput()));
    if (!x.hasMatch() || !y.hasMatch() || !e.hasMatch())
        return std::nullopt;
    const int esquerda = e.captured(1).toInt();
    const int topo = e.captured(3).toInt();
    if (esquerda == 0 && topo == 0)
        return std::nullopt;
    return QPoint(x.captured(1).toInt() - esquerda, y.captured(1).toInt() - topo);
}

// Waits until the window manager has framed the window and the frame has
// stood still for a moment; its top-left corner then, none when no frame
// ever comes.
std::optional<QPoint> esperaMoldura(QWidget* w)
{
    if (!QTest::qWaitForWindowExposed(w, 15000))
        return std::nullopt;
    QElapsedTimer relogio;
    relogio.start();
    std::optional<QPoint> antes;
    int parado = 0;
    while (relogio.elapsed() < 15000) {
        QTest::qWait(50);
        const std::optional<QPoint> f = molduraNoServidor(w);
        if (!f)
            continue;
        parado = f == antes ? parado + 1 : 0;
        antes = f;
        if (parado >= 4)
            return f;
    }
    return std::nullopt;
}

struct Tipo {
    const char* nome;
    std::function<std::unique_ptr<QWidget>()> cria;
    bool modal;
};

const QList<Tipo>& tipos()
{
    static const QList<Tipo> t = {
        {"frmJanela", [] { return std::make_unique<QWidget>(); }, false},
        {"frmLista", [] { return std::unique_ptr<QWidget>(new QDialog); }, true},
        {"frmPorcoes",
         [] { return std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint); }, false},
    };
    return t;
}

// Shows the window (modally for a dialog, closed from inside its loop), runs
// `dentro` with its frame's corner once the window manager has framed it,
// then closes it.
void abre(QWidget* w, bool modal, const std::function<void(std::optional<QPoint>)>& dentro)
{
    if (modal) {
        auto* d = static_cast<QDialog*>(w);
        QTimer::singleShot(0, d, [&] {
            dentro(esperaMoldura(d));
            d->reject();
        });
        d->exec();
    } else {
        w->show();
        dentro(esperaMoldura(w));
        w->close();
    }
    QTest::qWait(50);
}

class PlacementWindowManager : public ::testing::Test {
protected:
    void SetUp() override { settings::setRegistryFile(dir.filePath("registro.ini")); }
    void TearDown() override { settings::setRegistryFile(QString()); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(PlacementWindowManager, AMovedWindowReopensWithItsFrameInPlaceTenTimes)
{
    const QPoint lugar(230, 170);
    for (const Tipo& tipo : tipos()) {
        SCOPED_TRACE(tipo.nome);
        {
            std::unique_ptr<QWidget> w = tipo.cria();
            w->setObjectName(QString::fromLatin1(tipo.nome));
            w->resize(320, 200);
            ui::keepPlacement(w.get(), ui::KeepPosition | ui::KeepSize);
            abre(w.get(), tipo.modal, [&](std::optional<QPoint>) {
                w->windowHandle()->setFramePosition(lugar); // the frame, as the user drags it
                ASSERT_EQ(esperaMoldura(w.get()), lugar) << "no window manager frame";
            });
        }
        for (int vez = 1; vez <= 10; ++vez) {
            std::unique_ptr<QWidget> w = tipo.cria();
            w->setObjectName(QString::fromLatin1(tipo.nome));
            w->resize(320, 200);
            ui::keepPlacement(w.get(), ui::KeepPosition | ui::KeepSize);
            std::optional<QPoint> visto;
            QSize tamanho;
            abre(w.get(), tipo.modal, [&](std::optional<QPoint> moldura) {
                visto = moldura;
                tamanho = w->size();
            });
            EXPECT_EQ(visto, lugar) << "opening " << vez;
            EXPECT_EQ(tamanho, QSize(320, 200)) << "opening " << vez;
            QRect guardado;
            ASSERT_TRUE(ui::parseRectText(ui::placementValue(QString::fromLatin1(tipo.nome), "NormPos"), &guardado));
            EXPECT_EQ(guardado.topLeft(), lugar) << "stored after opening " << vez;
        }
    }
}

namespace {
// The help viewer's window: restored as it is shown, saved as it closes.
class JanelaAjuda : public QWidget {
public:
    explicit JanelaAjuda(const ArmazenamentoJanela& a) : armazenamento(a) { resize(400, 300); }
    const ArmazenamentoJanela& armazenamento;
protected:
    void showEvent(QShowEvent* e) override
    {
        if (!mostrada) {
            mostrada = true;
            armazenamento.restaura(this);
        }
        QWidget::showEvent(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        armazenamento.salva(this, true);
        QWidget::closeEvent(e);
    }
    bool mostrada = false;
};
} // namespace

TEST_F(PlacementWindowManager, TheHelpViewersWindowReopensInPlaceTenTimes)
{
    const ArmazenamentoJanela armazenamento(dir.filePath("supportview.ini"), QStringLiteral("frmNews"));
    const QPoint lugar(180, 140);
    {
        JanelaAjuda w(armazenamento);
        abre(&w, false, [&](std::optional<QPoint>) {
            w.windowHandle()->setFramePosition(lugar);
            ASSERT_EQ(esperaMoldura(&w), lugar);
        });
    }
    for (int vez = 1; vez <= 10; ++vez) {
        JanelaAjuda w(armazenamento);
        std::optional<QPoint> visto;
        abre(&w, false, [&](std::optional<QPoint> moldura) { visto = moldura; });
        EXPECT_EQ(visto, lugar) << "opening " << vez;
        QRect guardado;
        ASSERT_TRUE(armazenamento.leRetangulo(guardado));
        EXPECT_EQ(guardado.topLeft(), lugar) << "stored after opening " << vez;
    }
}
