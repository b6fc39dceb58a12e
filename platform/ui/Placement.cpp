#include "platform/ui/Placement.h"

#include "platform/settings/Settings.h"
#include "platform/ui/Errors.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {

class PlacementKeeper : public QObject {
public:
    PlacementKeeper(QWidget* window, int options) : QObject(window), m_window(window), m_options(options)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::Show && !m_restored) {
            m_restored = true;
            runGuarded([&] { restorePlacement(m_window, m_options); });
        } else if (event->type() == QEvent::Hide && !event->spontaneous() && m_restored) {
            // Errors are shown here: an exception must not run through the
            // hiding of the window.
            runGuarded([&] { savePlacement(m_window, m_options); });
        }
        return false;
    }

private:
    QWidget* m_window;
    int m_options;
    bool m_restored = false;
};

// Where the window manager puts a window's client area inside its frame,
// as last seen on a framed window of this program (null before any). Qt now
// and then does not learn the frame of a window at all; that window is
// then placed and stored by this offset, so it neither stands a title bar
// off nor creeps.
QPoint g_clientOffset;

bool frameKnown(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    if (frame == window->geometry())
        return false;
    g_clientOffset = window->geometry().topLeft() - frame.topLeft();
    return true;
}

// The top-left corner of the window's frame.
QPoint frameTopLeft(const QWidget* window)
{
    if (frameKnown(window))
        return window->pos();
    return window->pos() - g_clientOffset; // pos() is the client area's here
}

// Puts the window's frame where it was stored. A window is given its
// position before it is mapped, when Qt does not know the window manager's
// frame yet: the position then lands on the client area, and the frame
// stands its title bar higher (and its border further left) than stored, a
// little more at every reopening. Once the frame is known (the window
// manager has framed the window, within moments of showing it) the frame
// is moved to the stored point. Without a window manager there is no frame
// and nothing to mend; a frame Qt never learns leaves the window as placed.
class FramePositionKeeper : public QObject {
public:
    FramePositionKeeper(QWidget* window, const QPoint& frameTopLeft)
        : QObject(window), m_window(window), m_target(frameTopLeft)
    {
        m_clock.start();
        window->installEventFilter(this);
        if (QWindow* handle = window->windowHandle())
            handle->installEventFilter(this);
        // The frame may become known without an event reaching the window
        // (its client area stays where it was put): look again meanwhile.
        m_timer.setInterval(25);
        connect(&m_timer, &QTimer::timeout, this, [this] { check(); });
        m_timer.start();
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Expose:
        case QEvent::WindowActivate:
        case QEvent::Resize:
            break;
        case QEvent::Hide:
            finish();
            return false;
        default:
            return false;
        }
        check();
        return false;
    }

private:
    void check()
    {
        if (m_done)
            return;
        if (m_clock.elapsed() > 10000) { // a frame known only later is the user's to move
            finish();
            return;
        }
        if (!m_window->isVisible())
            return;
        if (!frameKnown(m_window)) {
            // No frame yet. Past a moment, a window whose frame Qt does not
            // learn takes the offset of the program's other windows.
            return;
        }
        finish();
        if (m_window->frameGeometry().topLeft() != m_target)
            m_window->move(m_target); // the frame is known now: move() places the frame
    }

    void finish()
    {
        if (m_done)
            return;
        m_done = true;
        m_timer.stop();
        m_window->removeEventFilter(this);
        if (QWindow* handle = m_window->windowHandle())
            handle->removeEventFilter(this);
        deleteLater();
    }

    QWidget* m_window;
    QPoint m_target;
    QElapsedTimer m_clock;
    QTimer m_timer;
    bool m_done = false;
};

// Moves a window's frame to the point, now and, when the frame is not known
// yet, again once it is.
void moveFrameTo(QWidget* window, const QPoint& frameTopLeft)
{
    if (window->frameGeometry() != window->geometry() || !window->testAttribute(Qt::WA_WState_Created)) {
        window->move(frameTopLeft); // framed, or not created yet: Qt places the frame itself
        return;
    }
    // Not framed yet: the client area goes where the frame of the program's
    // other windows held it, and the frame is checked once it is known.
    window->move(frameTopLeft + g_clientOffset);
    new FramePositionKeeper(window, frameTopLeft);
}

// The screen whose available area holds the point; a point outside every
// screen (a placement stored with another screen arrangement) belongs to no
// screen, and the position is then not applied.
QScreen* screenAt(const QPoint& p)
{
    for (QScreen* s : QGuiApplication::screens())
        if (s->availableGeometry().contains(p))
            return s;
    return nullptr;
}

// The top-left corner that keeps the rectangle inside the area; a rectangle
// wider or higher than the area starts at its left or top edge.
QPoint insideArea(const QRect& r, const QRect& area)
{
    const int x = qMax(area.left(), qMin(r.left(), area.left() + area.width() - r.width()));
    const int y = qMax(area.top(), qMin(r.top(), area.top() + area.height() - r.height()));
    return QPoint(x, y);
}

} // namespace

QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.left() + r.width()).arg(r.top() + r.height());
}

bool parseRectText(const QString& text, QRect* r)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    if (v[2] <= v[0] || v[3] <= v[1])
        return false;
    *r = QRect(QPoint(v[0], v[1]), QSize(v[2] - v[0], v[3] - v[1]));
    return true;
}

void keepPlacement(QWidget* window, int options)
{
    new PlacementKeeper(window, options);
}

bool restorePlacement(QWidget* window, int options)
{
    const QString key = window->objectName();
    if (key.isEmpty())
        return false;
    auto store = settings::openRegistry();
    store->beginGroup(key);
    bool ok = false;
    const int version = store->value(QStringLiteral("FormVersion")).toString().toInt(&ok);
    if (!ok || version < 0)
        return false;
    QRect normal;
    if ((options & (KeepPosition | KeepSize)) && parseRectText(store->value(QStringLiteral("NormPos")).toString(), &normal)) {
        // The screen may be smaller than the one the placement was stored
        // on (1366 x 768 then, 1024 x 600 now): a stored size is kept only
        // as far as the screen holds it, and a stored position is moved so
        // that the whole window lies on the screen. A window keeps its own
        // size when only its position is kept.
        QScreen* screen = screenAt(normal.topLeft() + QPoint(8, 8));
        const QRect area = screen ? screen->availableGeometry() : QRect();
        if (options & KeepSize) {
            QSize size = normal.size();
            if (area.isValid())
                size = size.boundedTo(area.size());
            window->resize(size.expandedTo(window->minimumSize()).boundedTo(window->maximumSize()));
        }
        if ((options & KeepPosition) && screen)
            moveFrameTo(window, insideArea(QRect(normal.topLeft(), window->size()), area));
    }
    if (options & KeepState) {
        const int showCmd = store->value(QStringLiteral("ShowCmd")).toString().toInt();
        if (showCmd == 3)
            window->setWindowState(window->windowState() | Qt::WindowMaximized);
    }
    return true;
}

void savePlacement(QWidget* window, int options)
{
    const QString key = window->objectName();
    if (key.isEmpty())
        return;
    const bool maximized = window->isMaximized();
    const QRect normal = maximized && window->normalGeometry().isValid()
        ? window->normalGeometry()
        : QRect(frameTopLeft(window), window->size());
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const int ppi = screen ? qRound(screen->logicalDotsPerInch()) : 96;
    QList<QPair<QString, QString>> values{
        {QStringLiteral("FormVersion"), QStringLiteral("0")},
    };
    if (options & KeepState) {
        const int showCmd = window->isMinimized() ? 2 : (maximized ? 3 : 1);
        values.append({QStringLiteral("ShowCmd"), QString::number(showCmd)});
    }
    values.append({QStringLiteral("Flags"), QStringLiteral("0")});
    values.append({QStringLiteral("PixelsPerInch"), QString::number(ppi)});
    values.append({QStringLiteral("MinMaxPos"), QStringLiteral("-1,-1,-1,-1")});
    values.append({QStringLiteral("NormPos"), rectText(normal)});
    settings::writeValues(key, values);
}

QString placementValue(const QString& windowName, const QString& valueName, const QString& defaultValue)
{
    auto store = settings::openRegistry();
    store->beginGroup(windowName);
    return store->value(valueName, defaultValue).toString();
}

void setPlacementValue(const QString& windowName, const QString& valueName, const QString& value)
{
    settings::writeValues(windowName, {{valueName, value}});
}

} // namespace ui

namespace ui {

void centerOnScreen(QWidget* window)
{
    QScreen* tela = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    const QSize tamanho = window->frameGeometry().size().expandedTo(window->size());
    window->move(tela->availableGeometry().center() - QPoint(tamanho.width() / 2, tamanho.height() / 2));
}

} // namespace ui
