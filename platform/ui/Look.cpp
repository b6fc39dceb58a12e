#include "platform/ui/Look.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace ui {

QFont designFont()
{
    // DejaVu Sans 9 pt: the font the windows' fixed geometry was drawn for
    // (Debian's default sans-serif font, installed with the program).
    QFont f(QStringLiteral("DejaVu Sans"), 9);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

QPalette designPalette()
{
    // The light palette of the Fusion style; every role of every group is
    // set explicitly, so nothing of the desktop's palette shows through.
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    const QPalette base = fusion ? fusion->standardPalette() : QPalette(QColor(239, 239, 239));
    delete fusion;
    QPalette p;
    for (int g = 0; g < QPalette::NColorGroups; ++g) {
        const auto group = static_cast<QPalette::ColorGroup>(g);
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto role = static_cast<QPalette::ColorRole>(r);
            p.setBrush(group, role, base.brush(group, role));
        }
    }
    return p;
}

void applyDesignLook(QApplication& app)
{
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion); // the application owns it
    // Set explicitly, the palette and the font stay when the desktop's theme
    // changes while the program runs.
    QApplication::setPalette(designPalette());
    QApplication::setFont(designFont());
    Q_UNUSED(app);
}

namespace {

class ScreenBound : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen)
                fit(w);
        }
        return false;
    }

private:
    static void fit(QWidget* w)
    {
        QScreen* screen = w->screen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        // The frame (title bar, borders) is known once the window has been
        // on the screen; before that the window manager's usual margins.
        const QRect frame = w->frameGeometry();
        QSize margins = frame.size() - w->size();
        if (margins.width() <= 0 && margins.height() <= 0)
            margins = QSize(0, 0);
        const QSize room = area.size() - margins;
        if (room.width() <= 0 || room.height() <= 0)
            return;
        QSize size = w->size();
        if (size.width() > room.width() || size.height() > room.height()) {
            size = size.boundedTo(room);
            w->setMinimumSize(w->minimumSize().boundedTo(size));
            w->resize(size);
        }
        const QSize outer = w->size() + margins;
        const int x = qMax(area.left(), qMin(w->x(), area.left() + area.width() - outer.width()));
        const int y = qMax(area.top(), qMin(w->y(), area.top() + area.height() - outer.height()));
        if (QPoint(x, y) != w->pos())
            w->move(x, y);
    }
};

} // namespace

void keepWindowsOnScreen(QApplication& app)
{
    app.installEventFilter(new ScreenBound(&app));
}

} // namespace ui
