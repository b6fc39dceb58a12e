#include "platform/ui/Placement.h"

#include "platform/settings/Settings.h"
#include "platform/ui/Errors.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStringList>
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
        if (event->type() == QEvent::Show) {
            if (!m_restored) {
                m_restored = true;
                runGuarded([&] { restorePlacement(m_window, m_options); });
            }
            // Saved as the window is being hidden, while it is still on the
            // screen: once it is hidden, the window manager has taken its
            // frame away and the frame's position is no longer known. (A
            // window given other flags has a new handle, and is shown again.)
            if (QWindow* handle = m_window->windowHandle())
                connect(handle, &QWindow::visibleChanged, this, &PlacementKeeper::visibleChanged, Qt::UniqueConnection);
        }
        return false;
    }

private:
    void visibleChanged(bool visible)
    {
        // Errors are shown here: an exception must not run through the
        // hiding of the window.
        if (!visible)
            runGuarded([&] { savePlacement(m_window, m_options); });
    }

    QWidget* m_window;
    int m_options;
    bool m_restored = false;
};

// The top-left corner of the window's frame. The window's own handle asks
// the window system for the frame each time it changed; the widget keeps
// the frame it heard of at the last move, which may be none yet (0 by 0).
// Without a window manager there is no frame: the client area's corner.
QPoint frameTopLeft(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle ? handle->framePosition() : window->pos();
}

// Puts the window's frame on the point. A window not mapped yet has no
// frame; a position given to its handle as the frame's is passed on to the
// window manager as such (north-west gravity), which then puts the frame,
// not the client area, on the point. move() alone would place the client
// area there on a window already created, and the frame would stand its
// title bar higher (and its border further left) at every reopening.
void moveFrameTo(QWidget* window, const QPoint& frameTopLeft)
{
    window->move(frameTopLeft); // the widget's own position; before creation already the frame's
    if (QWindow* handle = window->windowHandle())
        handle->setFramePosition(frameTopLeft);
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
