#pragma once
// The "exit" of a control: a handler that runs whenever the control loses
// the focus (typing in a field and leaving it with Tab, Enter or the mouse);
// its "enter": whenever it gets the focus; and a handler run at a typed key
// (aoDigitar). The handler runs guarded: an error ends it in the error box.

#include <functional>

class QWidget;

namespace consulta {

void aoSair(QWidget* controle, std::function<void()> handler);
void aoEntrar(QWidget* controle, std::function<void()> handler);

// Ends the exits and enters of every control of the window. Its destructor
// calls it first: while the window goes, the focus leaves its controls (to
// another window, or as each control is deleted), and a handler would then
// run on a window already half destroyed.
void desligaAoSairEntrar(QWidget* janela);
// A handler run when a key that types (a character or Backspace) is pressed
// in the control; Tab, Enter and Esc keep their own meaning. The key still
// reaches the control (a read-only field ignores it).
void aoDigitar(QWidget* controle, std::function<void()> handler);

} // namespace consulta
