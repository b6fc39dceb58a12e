#pragma once
// The "exit" of a control: a handler that runs whenever the control loses
// the focus (typing in a field and leaving it with Tab, Enter or the mouse);
// its "enter": whenever it gets the focus. The handler runs guarded: an
// error ends it in the error box.

#include <functional>

class QWidget;

namespace consulta {

void aoSair(QWidget* controle, std::function<void()> handler);
void aoEntrar(QWidget* controle, std::function<void()> handler);

} // namespace consulta
