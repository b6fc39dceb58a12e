/*
 * Checks how windows are created into a global pointer, shown modally and freed; how a dialog
 * refuses to close; and how window placement is stored and restored. While a ScopedModalRunner is
 * in scope, a modal call hands the shown dialog to the runner's callback, which plays the user's
 * part by clicking or ending it. A window opened through the global is freed only when
 * processDeferredDeletes runs. This lets a test read the window's fields right after the modal
 * call and then see the pointer cleared. Each placement test points the settings store at a file
 * in its own temporary folder.
 */
#include "QtPrinters.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Windows.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// Counts constructions and destructions in static fields, so tests can prove a window was made or
// freed exactly once. Its confirm button ends the dialog with result 1.
class TfrmExemplo : public ui::Dialog {
public:
    explicit TfrmExemplo(QWidget* parent = nullptr) : ui::Dialog(parent)
    {
        setObjectName("frmExemplo");
        btnConfirmar = new QPushButton("Confirmar", this);
        connect(btnConfirmar, &QPushButton::clicked, this, [this] { done(1); });
        ++created;
    }
    ~TfrmExemplo() override { ++destroyed; }
    QPushButton* btnConfirmar;
    int Resultado = 0; // a public field the caller reads after the modal call
    static inline int created = 0;
    static inline int destroyed = 0;
};

// The global that the create-once helpers fill and that is cleared again once its window is freed.
// The tests that use it expect it null at the start and leave it null.
TfrmExemplo* frmExemplo = nullptr;

void pressEsc(QWidget* w)
{
    QTest::keyClick(w, Qt::Key_Escape);
}

// Each test gets its own settings file.
class PlacementTest : public ::testing::Test {
protected:
    // Pointing the store at a file in the per-test temporary folder keeps tests from seeing each
    // other's values. TearDown resets it with an empty path.
    void SetUp() override { settings::setRegistryFile(dir.filePath("registro.ini")); }
    void TearDown() override { settings::setRegistryFile(QString()); }
    QTemporaryDir dir;
};

} // namespace

TEST(Windows, CreatedIntoTheGlobalShownModallyFreedAfterTheCallerReadIt)
{
    // The counters are static, so they are reset before each test that checks them.
    TfrmExemplo::created = TfrmExemplo::destroyed = 0;
    ScopedModalRunner runner([](QDialog& d) {
        auto& w = static_cast<TfrmExemplo&>(d);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.isModal());
        // The init callback set 1 before this point. Reading 42 after the modal call shows the
        // caller gets the value set while the window was shown.
        w.Resultado = 42;
        w.btnConfirmar->click();
    });
    ASSERT_EQ(frmExemplo, nullptr);
    // Creates the window into the still-null global and returns the code 1 that the confirm click
    // passes to done().
    const int r = showModalOnce(frmExemplo, nullptr, [](TfrmExemplo& w) { w.Resultado = 1; });
    EXPECT_EQ(r, 1);
    // Right after the modal call the window and its fields are still there.
    ASSERT_NE(frmExemplo, nullptr);
    EXPECT_EQ(frmExemplo->Resultado, 42);
    EXPECT_FALSE(frmExemplo->isVisible());
    // Back in the event loop the window is freed and the global cleared.
    processDeferredDeletes();
    EXPECT_EQ(frmExemplo, nullptr);
    // One construction and one destruction prove the window was neither made twice nor left alive.
    EXPECT_EQ(TfrmExemplo::created, 1);
    EXPECT_EQ(TfrmExemplo::destroyed, 1);
}

TEST(Windows, CreateOnceKeepsAnExistingWindow)
{
    TfrmExemplo::created = 0;
    TfrmExemplo* a = createOnce(frmExemplo);
    TfrmExemplo* b = createOnce(frmExemplo);
    EXPECT_EQ(a, b);
    EXPECT_EQ(TfrmExemplo::created, 1);
    // The callback does nothing, so the dialog is left open and the modal call returns Rejected. A
    // window made by createOnce is still freed afterwards and the global cleared.
    ScopedModalRunner runner([](QDialog&) {}); // left open: rejected
    EXPECT_EQ(showModal(frmExemplo), int(QDialog::Rejected));
    processDeferredDeletes();
    EXPECT_EQ(frmExemplo, nullptr);
}

TEST(Windows, AWindowOnItsWayOutIsNotUsedAgain)
{
    TfrmExemplo::created = TfrmExemplo::destroyed = 0;
    // Every modal call in this test ends at once with code 2.
    ScopedModalRunner runner([](QDialog& d) { d.done(2); });
    EXPECT_EQ(showModalOnce(frmExemplo), 2);
    TfrmExemplo* first = frmExemplo;
    // Opened again in the same handler: a new window, not the one being freed.
    EXPECT_EQ(showModalOnce(frmExemplo), 2);
    // The first window is waiting for deferred deletion, so the second call builds a new one. That
    // gives 2 created, and both are destroyed once deletes run.
    EXPECT_NE(frmExemplo, first);
    EXPECT_EQ(TfrmExemplo::created, 2);
    processDeferredDeletes();
    EXPECT_EQ(frmExemplo, nullptr);
    EXPECT_EQ(TfrmExemplo::destroyed, 2);
}

TEST(Windows, DialogRefusesEscAndCloseWhileAnEditIsOpen)
{
    bool editing = true;
    TfrmExemplo w;
    // The guard returns false while editing, so Esc and close() are both refused. Once the guard
    // allows it, Esc closes the dialog with Rejected.
    w.setCloseGuard([&] { return !editing; });
    w.show();
    pressEsc(&w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    editing = false;
    pressEsc(&w);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), int(QDialog::Rejected));

    // Without a close box only the window's own buttons close it.
    TfrmExemplo n;
    // Turning off the close box also clears the title-bar close-button flag, and both Esc and
    // close() are ignored. The dialog's own confirm button still ends it with 1.
    n.setCloseBox(false);
    EXPECT_FALSE(n.windowFlags() & Qt::WindowCloseButtonHint);
    n.show();
    pressEsc(&n);
    EXPECT_FALSE(n.close());
    EXPECT_TRUE(n.isVisible());
    n.btnConfirmar->click();
    EXPECT_FALSE(n.isVisible());
    EXPECT_EQ(n.result(), 1);
}

TEST_F(PlacementTest, WrittenWhenTheWindowClosesReadWhenItIsFirstShown)
{
    {
        TfrmExemplo w;
        w.setObjectName("frmMenu");
        // With all three Keep flags, closing writes every key. NormPos is stored as
        // left,top,right,bottom: 30,40 plus 500 x 300 gives 30,40,530,340.
        keepPlacement(&w, KeepPosition | KeepSize | KeepState);
        w.show();
        w.setGeometry(30, 40, 500, 300);
        w.move(30, 40);
        w.close();
    }
    QSettings ini(dir.filePath("registro.ini"), QSettings::IniFormat);
    ini.beginGroup("frmMenu");
    EXPECT_EQ(ini.value("FormVersion").toString(), "0");
    EXPECT_EQ(ini.value("Flags").toString(), "0");
    EXPECT_EQ(ini.value("ShowCmd").toString(), "1");
    EXPECT_FALSE(ini.value("PixelsPerInch").toString().isEmpty());
    EXPECT_EQ(ini.value("MinMaxPos").toString(), "-1,-1,-1,-1");
    EXPECT_EQ(ini.value("NormPos").toString(), "30,40,530,340");
    ini.endGroup();

    // A window keeping only its position writes every value but ShowCmd,
    // and applies only the position.
    settings::writeValues("frmMontaPlano", {{"FormVersion", "0"}, {"NormPos", "50,60,250,160"}});
    TfrmExemplo p;
    p.setObjectName("frmMontaPlano");
    // Only KeepPosition is asked, so the stored 50,60,250,160 moves the window to 50,60 but leaves
    // its design size of 320 x 200.
    p.resize(320, 200);
    keepPlacement(&p, KeepPosition);
    p.show();
    EXPECT_EQ(p.pos(), QPoint(50, 60));
    EXPECT_EQ(p.size(), QSize(320, 200));
    p.move(70, 80);
    // Hiding is enough for the values to be written. After moving to 70,80, the right and bottom
    // become 70+320 and 80+200, giving 70,80,390,280.
    p.hide();
    ini.beginGroup("frmMontaPlano");
    // sync rereads the file that the placement code wrote through its own settings object.
    ini.sync();
    EXPECT_EQ(ini.value("NormPos").toString(), "70,80,390,280");
    EXPECT_FALSE(ini.contains("ShowCmd"));
    ini.endGroup();

    // Size and position come back, the state too.
    settings::writeValues("frmMenu", {{"ShowCmd", "3"}});
    // Only ShowCmd is changed on the group written earlier. The window comes back maximized, and
    // its normal geometry keeps the stored 500 x 300.
    TfrmExemplo again;
    again.setObjectName("frmMenu");
    keepPlacement(&again, KeepPosition | KeepSize | KeepState);
    again.show();
    EXPECT_TRUE(again.isMaximized());
    EXPECT_EQ(again.normalGeometry().size(), QSize(500, 300));
}

TEST_F(PlacementTest, NothingStoredOrNoVersionLeavesTheDesignPlacement)
{
    // A stored NormPos without FormVersion makes restorePlacement return false and leaves the
    // design position of 5,6.
    settings::writeValues("frmHistorico", {{"NormPos", "50,60,250,160"}}); // no FormVersion
    TfrmExemplo w;
    w.setObjectName("frmHistorico");
    w.move(5, 6);
    EXPECT_FALSE(restorePlacement(&w, KeepPosition | KeepSize));
    EXPECT_EQ(w.pos(), QPoint(5, 6));
    // A name with nothing stored under it also returns false.
    w.setObjectName("frmNuncaGuardada");
    EXPECT_FALSE(restorePlacement(&w, KeepPosition));

    // A position outside every screen is not applied.
    settings::writeValues("frmLonge", {{"FormVersion", "0"}, {"NormPos", "-5000,-5000,-4800,-4900"}});
    w.setObjectName("frmLonge");
    // Returns true because values were found, but the off-screen position is not applied and the
    // window stays at 5,6.
    EXPECT_TRUE(restorePlacement(&w, KeepPosition));
    EXPECT_EQ(w.pos(), QPoint(5, 6));

    setPlacementValue("frmInqueritoConfig", "CheckBox1_Checked", "True");
    EXPECT_EQ(placementValue("frmInqueritoConfig", "CheckBox1_Checked"), "True");
    // With a default given, placementValue returns that default for a key that was never stored.
    EXPECT_EQ(placementValue("frmInqueritoConfig", "txtIncremento_Value", "1"), "1");
}

// A placement stored on a larger screen (the control panel at 1366 x 768,
// opened again on 1024 x 600) is moved so that the whole window is on the
// screen; a stored size the screen cannot hold is bounded by it.
TEST_F(PlacementTest, AStoredPlacementBeyondTheScreenIsMovedOntoIt)
{
    // Expected rectangles are derived from the primary screen's available area, so the cases hold
    // on any screen size.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        int options;
        QRect stored;
        QSize design;
        QRect expected;
    };
    // First case: the stored left edge is area.right()-99 and the width is 300, so the window runs
    // about 200 pixels past the right edge. It is moved back until its right edge meets the
    // area's. Second case: the stored 50 x 50 is ignored without KeepSize, so the 320 x 240 design
    // size is kept and the top is raised to fit. Third case: the stored size is 342 wider and 168
    // taller than the area, so the window is bounded to the area exactly.
    const Case cases[] = {
        {"runs off the right and the bottom", KeepPosition, QRect(area.right() - 99, area.bottom() - 49, 300, 200),
         QSize(300, 200), QRect(area.left() + area.width() - 300, area.top() + area.height() - 200, 300, 200)},
        {"keeps its own size", KeepPosition, QRect(area.left() + 10, area.bottom() - 20, 50, 50), QSize(320, 240),
         QRect(area.left() + 10, area.top() + area.height() - 240, 320, 240)},
        {"stored size larger than the screen", KeepPosition | KeepSize | KeepState,
         QRect(area.left() + 40, area.top() + 30, area.width() + 342, area.height() + 168), QSize(400, 300),
         QRect(area.topLeft(), area.size())},
        {"fits: left as stored", KeepPosition | KeepSize, QRect(area.left() + 20, area.top() + 30, 200, 100),
         QSize(400, 300), QRect(area.left() + 20, area.top() + 30, 200, 100)},
    };
    for (const Case& c : cases) {
        // rectText writes the rectangle in the same left,top,right,bottom text that NormPos uses.
        settings::writeValues("frmPosicao", {{"FormVersion", "0"}, {"NormPos", rectText(c.stored)}});
        TfrmExemplo w;
        w.setObjectName("frmPosicao");
        w.resize(c.design);
        EXPECT_TRUE(restorePlacement(&w, c.options)) << c.name;
        EXPECT_EQ(QRect(w.pos(), w.size()), c.expected) << c.name;
        // Whatever the case, the resulting rectangle must lie wholly inside the available area.
        EXPECT_TRUE(area.contains(QRect(w.pos(), w.size()))) << c.name;
    }
}

TEST_F(PlacementTest, AFailedSaveShowsTheErrorBoxAndTheWindowStillCloses)
{
    // The store's path is a folder: nothing can be written there.
    QDir(dir.path()).mkdir("bloqueado.ini");
    // A folder with the store's file name makes every write fail.
    settings::setRegistryFile(dir.filePath("bloqueado.ini"));
    MessageRecorder rec;
    TfrmExemplo w;
    keepPlacement(&w, KeepPosition);
    w.show();
    w.close();
    EXPECT_FALSE(w.isVisible());
    // Exactly one error box is shown, and the close still completes.
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().caption, "Erro");
    EXPECT_TRUE(rec.last().text.startsWith(QString::fromUtf8("Não foi possível gravar as configurações")));
}
