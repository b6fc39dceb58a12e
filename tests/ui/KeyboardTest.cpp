/*
 * Tests how the keyboard helpers move focus. Enter moves focus like Tab in windows that call
 * installEnterAsTab, but not on controls tagged NoEnterAdvance and not in memos, where Enter is a
 * new line. Without installEnterAsTab a window keeps the usual dialog behaviour. EntryWindow
 * builds a shown, active dialog whose layout order sets the focus chain. enter() sends Return to
 * whichever widget holds the focus, so each step follows the focus left by the one before.
 */
#include "QtPrinters.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace ui;

namespace {

// The fields, in focus order, are a, b, c (a pick list), memo and d, followed by a default OK
// button; accepted counts how many times the dialog was accepted, so a test can tell whether Enter
// pressed OK.
struct EntryWindow {
    QDialog window;
    QLineEdit* a;
    QLineEdit* b; // Tag 65536: takes Enter itself
    ui::PickList* c;
    ui::UpperMemo* memo;
    QLineEdit* d;
    QPushButton* ok;
    int accepted = 0;

    // The window is shown and made active before returning, because QTest key clicks only land
    // where the focus is in the active window.
    explicit EntryWindow(bool enterAsTab)
    {
        auto* layout = new QVBoxLayout(&window);
        a = new QLineEdit(&window);
        b = new QLineEdit(&window);
        c = new ui::PickList(&window);
        c->setItems({"", "UM", "DOIS"});
        memo = new ui::UpperMemo(&window);
        d = new QLineEdit(&window);
        ok = new QPushButton("OK", &window);
        ok->setDefault(true);
        for (QWidget* w : std::initializer_list<QWidget*>{a, b, c, memo, d, ok})
            layout->addWidget(w);
        setTag(b, NoEnterAdvance);
        QObject::connect(&window, &QDialog::accepted, [this] { ++accepted; });
        // Clicking OK accepts the dialog, which raises accepted through the connection above.
        QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
        if (enterAsTab)
            installEnterAsTab(&window);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

// When nothing has focus the key goes to w instead.
void enter(QWidget* w, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Return, mods);
}

} // namespace

TEST(Keyboard, TagIsAnIntegerPropertyOfEveryControl)
{
    QLineEdit e;
    EXPECT_EQ(tag(&e), 0);
    setTag(&e, 1234);
    EXPECT_EQ(tag(&e), 1234);
    EXPECT_EQ(e.property("Tag").toInt(), 1234);
    // A null control reads as tag 0 rather than failing.
    EXPECT_EQ(tag(nullptr), 0);
}

TEST(Keyboard, EnterMovesLikeTabExceptOnTag65536AndInMemos)
{
    EntryWindow w(true);
    w.a->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.a);

    enter(w.a);
    EXPECT_EQ(QApplication::focusWidget(), w.b);

    // Tag 65536: the control gets Enter itself, the focus stays (and the
    // key goes on to the window as usual: here it presses the default button).
    QSignalSpy returnPressed(w.b, &QLineEdit::returnPressed);
    enter(w.b);
    EXPECT_EQ(returnPressed.count(), 1);
    EXPECT_EQ(w.accepted, 1);
    // Accepting hid the dialog, so it is shown and activated again before the focus is checked.
    w.window.show();
    QApplication::setActiveWindow(&w.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    EXPECT_EQ(QApplication::focusWidget(), w.b);

    // Shift+Enter goes back; the keypad's Enter moves too.
    w.c->setFocus();
    enter(w.c, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.b);
    w.c->setFocus();
    // From c, the keypad's Enter moves on to memo, the next control in layout order.
    QTest::keyClick(w.c, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.memo);

    // A memo: Enter is a new line.
    QTest::keyClicks(w.memo, "linha");
    enter(w.memo);
    QTest::keyClicks(w.memo, "dois");
    EXPECT_EQ(QApplication::focusWidget(), w.memo);
    // UpperMemo turns typed text to capitals, so "linha" and "dois" read back as "LINHA\nDOIS".
    EXPECT_EQ(w.memo->toPlainText(), "LINHA\nDOIS");

    // Enter on the last field moves on instead of pressing the default button.
    w.d->setFocus();
    enter(w.d);
    EXPECT_EQ(QApplication::focusWidget(), w.ok);
    enter(w.ok); // on a button too
    EXPECT_NE(QApplication::focusWidget(), w.ok);
    // The count is still 1 from the earlier Enter on b, so Enter on the button itself accepted
    // nothing.
    EXPECT_EQ(w.accepted, 1);

    // Tag changed at run time (a code field in its view state).
    w.ok->setDefault(false);
    w.ok->setAutoDefault(false);
    setTag(w.a, NoEnterAdvance);
    w.a->setFocus();
    enter(w.a);
    EXPECT_EQ(QApplication::focusWidget(), w.a);
    setTag(w.a, 0);
    enter(w.a);
    EXPECT_EQ(QApplication::focusWidget(), w.b);
}

TEST(Keyboard, OnlyInWindowsThatAskForIt)
{
    EntryWindow w(false);
    w.a->setFocus();
    enter(w.a);
    // Without installEnterAsTab the focus stays on a and the default OK button accepts the dialog.
    EXPECT_EQ(w.window.focusWidget(), w.a);
    EXPECT_EQ(w.accepted, 1); // the usual dialog behaviour
}

TEST(Keyboard, EnterPressesAButtonWithTag65536InEveryWindow)
{
    // Each case picks a QDialog or a plain QWidget and whether Enter-as-Tab is installed; clicks
    // is the number of clicks expected per key press.
    struct Case {
        const char* name;
        bool dialog;
        bool enterAsTab;
        bool enabled;
        int clicks;
    };
    const Case cases[] = {
        {"data-entry dialog", true, true, true, 1},
        {"plain dialog", true, false, true, 1},
        {"window that is no dialog", false, false, true, 1},
        {"data-entry window that is no dialog", false, true, true, 1},
        {"disabled button", true, true, false, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> window(c.dialog ? new QDialog : new QWidget);
        auto* layout = new QVBoxLayout(window.get());
        auto* field = new QLineEdit(window.get());
        auto* button = new QPushButton("Adicionar Item", window.get());
        auto* after = new QLineEdit(window.get());
        for (QWidget* w : std::initializer_list<QWidget*>{field, button, after})
            layout->addWidget(w);
        button->setAutoDefault(false); // as the windows build their buttons
        setTag(button, NoEnterAdvance);
        if (c.enterAsTab)
            installEnterAsTab(window.get());
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << c.name;
        button->setFocus();
        button->setEnabled(c.enabled);
        // Both Return and the keypad's Enter are sent, so the expected total is twice clicks (2
        // when enabled, 0 when disabled).
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(clicks, 2 * c.clicks) << c.name;
        if (c.enabled) {
            EXPECT_EQ(QApplication::focusWidget(), button) << c.name; // pressed, not moved on
        }
    }
}
