#pragma once
// Window placement kept in the settings store: one key per window, named
// after the window's objectName ("frmMontaPlano"), directly under the
// store's root, with the values
//   "FormVersion"   0 (a placement is restored only when it is at least 0)
//   "Flags"         0
//   "PixelsPerInch" the screen's resolution when saved
//   "MinMaxPos"     "x,y,x,y": minimised and maximised position (-1 = none)
//   "NormPos"       "left,top,right,bottom" of the normal window frame
//   "ShowCmd"       1 normal, 2 minimised, 3 maximised (windows that keep their state)
// Read when the window is first shown, written when it closes.

#include <QRect>
#include <QString>
#include <QVariant>

class QWidget;

namespace ui {

enum PlacementOption {
    KeepPosition = 0x1, // restore the position
    KeepSize = 0x2,     // restore the size
    KeepState = 0x4,    // restore maximised, and write "ShowCmd"
};

// Restores (at the first show) and saves (at closing) the placement of a
// window; its objectName must be set. "Position only" windows still write
// every value, as the Windows placement store does, and apply only the
// position.
void keepPlacement(QWidget* window, int options);

// The two halves, for windows that do it themselves. Saving throws
// settings::Error when the store cannot be written.
bool restorePlacement(QWidget* window, int options);
void savePlacement(QWidget* window, int options);

// Further values under the same key ("CheckBox1_Checked", "txtCopia_Text").
QString placementValue(const QString& windowName, const QString& valueName,
                       const QString& defaultValue = QString());
void setPlacementValue(const QString& windowName, const QString& valueName, const QString& value);

// Centres a window on its screen (the primary screen when it has none yet),
// for windows "centred on the screen" that keep no placement. Call it once
// the window has its size.
void centerOnScreen(QWidget* window);

// "l,t,r,b" <-> rectangle (right and bottom exclusive, as stored).
QString rectText(const QRect& frame);
bool parseRectText(const QString& text, QRect* frame);

} // namespace ui
