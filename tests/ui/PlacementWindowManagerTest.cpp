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
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

// Waits until the window manager has framed the window and the frame has
// stood still for a moment; false when no frame ever comes.
bool esperaMoldura(QWidget* w)
{
    if (!QTest::qWaitForWindowExposed(w, 15000))
        return false;
    QElapsedTimer relogio;
    relogio.start();
    QRect antes;
    int parado = 0;
    while (relogio.elapsed() < 15000) {
        QTest::qWait(50);
        const QRect f = w->frameGeometry();
        if (f == w->geometry())
            continue;
        parado = f == antes ? parado + 1 : 0;
        antes = f;
        if (parado >= 6)
            return true;
    }
    return false;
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
// `dentro` once it is framed (true) or once Qt has not learnt its frame for
// a long while (false: Qt now and then never does; the position it shows is
// then not the frame's), then closes it.
void abre(QWidget* w, bool modal, const std::function<void(bool)>& dentro)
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
            abre(w.get(), tipo.modal, [&](bool) {
                w->move(lugar); // the frame, as the user drags it
                ASSERT_TRUE(esperaMoldura(w.get())) << "no window manager frame";
                ASSERT_EQ(w->frameGeometry().topLeft(), lugar);
            });
        }
        int emolduradas = 0;
        for (int vez = 1; vez <= 10; ++vez) {
            std::unique_ptr<QWidget> w = tipo.cria();
            w->setObjectName(QString::fromLatin1(tipo.nome));
            w->resize(320, 200);
            ui::keepPlacement(w.get(), ui::KeepPosition | ui::KeepSize);
            QPoint visto = lugar;
            QSize tamanho;
            abre(w.get(), tipo.modal, [&](bool emoldurada) {
                if (emoldurada) {
                    visto = w->frameGeometry().topLeft();
                    ++emolduradas;
                }
                tamanho = w->size();
            });
            EXPECT_EQ(visto, lugar) << "opening " << vez;
            EXPECT_EQ(tamanho, QSize(320, 200)) << "opening " << vez;
            QRect guardado;
            ASSERT_TRUE(ui::parseRectText(ui::placementValue(QString::fromLatin1(tipo.nome), "NormPos"), &guardado));
            EXPECT_EQ(guardado.topLeft(), lugar) << "stored after opening " << vez;
        }
        EXPECT_GE(emolduradas, 5) << "a window manager frames the windows";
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
        abre(&w, false, [&](bool) {
            w.move(lugar);
            ASSERT_TRUE(esperaMoldura(&w));
        });
    }
    for (int vez = 1; vez <= 10; ++vez) {
        JanelaAjuda w(armazenamento);
        QPoint visto = lugar;
        abre(&w, false, [&](bool emoldurada) {
            if (emoldurada)
                visto = w.frameGeometry().topLeft();
        });
        EXPECT_EQ(visto, lugar) << "opening " << vez;
        QRect guardado;
        ASSERT_TRUE(armazenamento.leRetangulo(guardado));
        EXPECT_EQ(guardado.topLeft(), lugar) << "stored after opening " << vez;
    }
}
