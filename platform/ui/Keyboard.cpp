#include "platform/ui/Keyboard.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace ui {

namespace {

const char* const TagProperty = "Tag";
const char* const EnterAsTabProperty = "selkoEnterAsTab";

struct FocusAccess : QWidget {
    using QWidget::focusNextPrevChild;
};

bool isMemo(const QWidget* w)
{
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

// One filter on the application sees the key before any control does.
class EnterAsTabFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        if (mods != Qt::NoModifier)
            return false;
        auto* target = static_cast<QWidget*>(watched);
        // A button that takes Enter itself is pressed by it, as a focused
        // push button is on Windows; Qt's buttons outside a dialog's default
        // handling would let the key pass unused.
        if (auto* button = qobject_cast<QAbstractButton*>(target);
            button && tag(button) == NoEnterAdvance && button->window()->focusWidget() == button) {
            if (!key->isAutoRepeat() && button->isEnabled())
                button->click();
            return true;
        }
        if (!hasEnterAsTab(target->window()))
            return false;
        // A key the focused control did not take travels on to its parents;
        // decide once, where it started.
        QWidget* focused = target->window()->focusWidget();
        if (focused && focused != target && target->isAncestorOf(focused))
            return false;
        if (tag(target) == NoEnterAdvance || isMemo(target))
            return false;
        // The inner edit of a composite control answers to the control's Tag.
        QWidget* owner = target->parentWidget();
        if (owner && !target->isWindow() && (qobject_cast<QComboBox*>(owner) || qobject_cast<QAbstractSpinBox*>(owner))
            && tag(owner) == NoEnterAdvance)
            return false;
        focusNext(target, !(key->modifiers() & Qt::ShiftModifier));
        return true;
    }
};

void ensureFilter()
{
    static QPointer<EnterAsTabFilter> filter;
    if (!filter && qApp) {
        filter = new EnterAsTabFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace

void setTag(QObject* object, int tag)
{
    object->setProperty(TagProperty, tag);
    // Enter on such a button presses it in every window.
    if (tag == NoEnterAdvance && qobject_cast<QAbstractButton*>(object))
        ensureFilter();
}

int tag(const QObject* object)
{
    return object ? object->property(TagProperty).toInt() : 0;
}

void installEnterAsTab(QWidget* window)
{
    window->setProperty(EnterAsTabProperty, true);
    ensureFilter();
}

bool hasEnterAsTab(const QWidget* window)
{
    return window && window->property(EnterAsTabProperty).toBool();
}

void focusNext(QWidget* from, bool forward)
{
    if (!from)
        return;
    auto move = &FocusAccess::focusNextPrevChild;
    (from->*move)(forward);
}

} // namespace ui
