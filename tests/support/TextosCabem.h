#pragma once
// Texts that do not fit where a window shows them: every visible label,
// button, check box, group title, tab, line edit, list entry, header and grid
// cell of a window is measured with its own font (QFontMetrics) against the
// room it has at the window's present size. An empty list means every text
// is shown whole.

#include <QString>
#include <QStringList>

class QWidget;

namespace testsupport {

// One line per cut text: "<object path>: \"<text>\" needs N px, has M px".
QStringList textosCortados(const QWidget* janela);
// The same on every page of every tab widget of the window, each brought to
// the front in turn (its enclosing tabs first); the pages shown before come
// back at the end.
QStringList textosCortadosEmCadaAba(QWidget* janela);

} // namespace testsupport
