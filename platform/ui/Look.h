#pragma once
// The program's own look: the windows are drawn with fixed colours and laid
// out in fixed pixels for one font, so they take neither the colours nor the
// font of the desktop (a dark theme would put light text on the windows'
// white backgrounds; a larger desktop font would cut the fields' values).

#include <QFont>
#include <QPalette>

#include <thread>

class QApplication;

namespace ui {

// The font every window is laid out for (family and size).
QFont designFont();
// The light palette every window is drawn with, every colour role set.
QPalette designPalette();
// Style, palette and font of the design for the whole program, whatever the
// desktop's theme (done by ui::Application). They are kept: a platform theme
// that sets its own font or palette on the application afterwards (qt6ct
// does so once the event loop runs, and again whenever its settings file
// changes) has the design's put back at once.
void applyDesignLook(QApplication& app);
// Tells Qt, before the application object exists, to take neither colours
// nor fonts nor style sheets from the desktop's platform theme (GTK, qt6ct,
// KDE...): the design's are the only ones (ui::Application does it).
void ignoreDesktopLook();

// A window shown larger than the screen it is on (a scaled desktop,
// QT_SCALE_FACTOR=2, a small screen) is made to fit it and moved inside its
// available area: no window of the program extends past the screen.
// (The program's main() turns this on.)
void keepWindowsOnScreen(QApplication& app);

// The system's font configuration (fontconfig: its files and its list of
// fonts) read in a thread of its own from the program's first moment: the
// first window's text needs it, and reading it (a dozen milliseconds) then
// overlaps the start of the application object instead of following it.
// Made before the application object in Selko's main(); waits for the
// thread when it goes.
class FontConfigurationLoader {
public:
    FontConfigurationLoader();
    ~FontConfigurationLoader();
    FontConfigurationLoader(const FontConfigurationLoader&) = delete;
    FontConfigurationLoader& operator=(const FontConfigurationLoader&) = delete;

private:
    std::thread m_thread;
};

} // namespace ui
