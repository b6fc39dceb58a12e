#pragma once
// The Tag every control carries (an integer the windows use as they like)
// and the Enter key of the data-entry windows: Enter moves to the next
// control like Tab, Shift+Enter to the previous one, except on a control
// whose Tag is 65536 (NoEnterAdvance), which gets the key itself. Multi-line
// memos keep Enter for a new line.
//
// The key is turned into a move before the control sees it, so a control
// that handles Enter itself (a code field that loads a record on Enter)
// must carry Tag 65536.

#include <QVariant>

class QObject;
class QWidget;

namespace ui {

inline constexpr int NoEnterAdvance = 65536;

// The Tag of a control: the dynamic property "Tag" (0 when never set).
void setTag(QObject* object, int tag);
int tag(const QObject* object);

// Enter-as-Tab for every control of this window (and of its child windows
// that are not windows of their own). Call once, in the window's constructor.
void installEnterAsTab(QWidget* window);
bool hasEnterAsTab(const QWidget* window);

// Moves the focus from `from` to the next (or previous) control of its
// window, as Tab does.
void focusNext(QWidget* from, bool forward = true);

} // namespace ui
