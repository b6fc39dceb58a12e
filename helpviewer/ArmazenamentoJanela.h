#pragma once
// Keeps a window's placement in an INI file, one section per window, in the
// layout the placement store has always written:
//   FormVersion=0, Flags, ShowCmd (1 normal, 2 minimised, 3 maximised),
//   PixelsPerInch, MinMaxPos "x,y,x,y", NormPos "left,top,right,bottom"
//   (the outer rectangle, right and bottom exclusive) and Visible.

#include <QRect>
#include <Qt>
#include <QString>

class QWidget;

class ArmazenamentoJanela {
public:
    ArmazenamentoJanela(QString arquivo, QString secao);

    QString arquivo() const { return m_arquivo; }
    QString secao() const { return m_secao; }

    // The saved outer rectangle, when the file holds a readable one.
    bool leRetangulo(QRect& retangulo) const;

    // Moves the window to its saved position (its size stays its own).
    // Returns false, leaving the window where it is, when nothing readable
    // was saved or when the saved place is no longer on any screen.
    bool restaura(QWidget* janela) const;

    // The show state saved with it ("ShowCmd": 2 minimised, 3 maximised;
    // anything else, or nothing readable, is the normal state).
    Qt::WindowStates estadoSalvo() const;

    // Writes the window's current placement. `destruindo` is true when the
    // window is being freed as it closes. Returns false when the file could
    // not be written.
    bool salva(const QWidget* janela, bool destruindo) const;

private:
    QString m_arquivo;
    QString m_secao;
};
