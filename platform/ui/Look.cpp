#include "platform/ui/Look.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyleFactory>
#include <QWidget>

#include <fontconfig/fontconfig.h>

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
    // The Fusion style's light palette, written out: the style's own
    // standard palette follows the desktop's colour scheme. Every role of
    // every group is set explicitly, so nothing of the desktop shows through.
    const QColor fundo(239, 239, 239);
    const QColor escuro = fundo.darker(150);
    const QColor meio = fundo.darker(130);
    const QColor sombra = escuro.darker(135);
    const QColor textoInativo(190, 190, 190);
    QPalette base(Qt::black, fundo, fundo.lighter(150), escuro, meio, Qt::black, Qt::white);
    base.setBrush(QPalette::Midlight, meio.lighter(110));
    base.setBrush(QPalette::Button, fundo);
    base.setBrush(QPalette::Shadow, sombra);
    base.setBrush(QPalette::HighlightedText, Qt::white);
    base.setBrush(QPalette::ToolTipBase, QColor(255, 255, 220));
    base.setBrush(QPalette::ToolTipText, Qt::black);
    base.setBrush(QPalette::Link, QColor(0, 0, 255));
    base.setBrush(QPalette::LinkVisited, QColor(255, 0, 255));
    base.setBrush(QPalette::AlternateBase, QColor(247, 247, 247));
    base.setBrush(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    base.setBrush(QPalette::Active, QPalette::Highlight, QColor(48, 140, 198));
    base.setBrush(QPalette::Inactive, QPalette::Highlight, QColor(48, 140, 198));
    base.setBrush(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    base.setBrush(QPalette::Disabled, QPalette::Text, textoInativo);
    base.setBrush(QPalette::Disabled, QPalette::WindowText, textoInativo);
    base.setBrush(QPalette::Disabled, QPalette::ButtonText, textoInativo);
    base.setBrush(QPalette::Disabled, QPalette::Base, fundo);
    base.setBrush(QPalette::Disabled, QPalette::Dark, QColor(209, 209, 209).darker(110));
    base.setBrush(QPalette::Disabled, QPalette::Shadow, sombra.lighter(150));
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

namespace {

void setDesignLook()
{
    // Set explicitly, the palette and the font stay when the desktop's theme
    // changes while the program runs.
    const QPalette palette = designPalette();
    const QFont font = designFont();
    QApplication::setPalette(palette);
    QApplication::setFont(font);
    // A desktop theme gives some classes of widgets palettes and fonts of
    // their own (labels, line edits, lists, headers, menus...), which an
    // application-wide palette or font does not replace: these classes take
    // the program's too.
    static const char* const classes[] = {
        "QAbstractButton", "QToolButton", "QCheckBox", "QRadioButton", "QPushButton", "QComboBox",
        "QComboMenuItem", "QHeaderView", "QAbstractItemView", "QListView", "QTreeView", "QTableView",
        "QMessageBoxLabel", "QTipLabel", "QTabBar", "QTabWidget", "QLabel", "QGroupBox", "QMenu",
        "QMenuBar", "QStatusBar", "QTextEdit", "QPlainTextEdit", "QTextControl", "QLineEdit",
        "QSpinBox", "QAbstractSpinBox", "QDockWidgetTitle", "QMdiSubWindowTitleBar", "QToolBox",
        "QToolBar", "QProgressBar", "QWizard"};
    for (const char* c : classes) {
        QApplication::setPalette(palette, c);
        QApplication::setFont(font, c);
    }
}

// Puts the design's font and palette back when someone else replaced them
// on the whole application: an application-wide setFont() or setPalette()
// also forgets every class's own (the list above).
class DesignLookKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == QCoreApplication::instance() && !m_applying &&
            (e->type() == QEvent::ApplicationFontChange || e->type() == QEvent::ApplicationPaletteChange) &&
            (QApplication::font() != designFont() || QApplication::palette() != designPalette() ||
             QApplication::font("QLineEdit") != designFont())) {
            m_applying = true;
            setDesignLook();
            m_applying = false;
        }
        return false;
    }

private:
    bool m_applying = false;
};

} // namespace

void applyDesignLook(QApplication& app)
{
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion); // the application owns it
    setDesignLook();
    if (!app.findChild<DesignLookKeeper*>(QString(), Qt::FindDirectChildrenOnly))
        app.installEventFilter(new DesignLookKeeper(&app));
}

void ignoreDesktopLook()
{
    QGuiApplication::setDesktopSettingsAware(false);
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

FontConfigurationLoader::FontConfigurationLoader()
    // Qt's font database calls FcInit() itself when the first text is laid
    // out: the configuration is then there (fontconfig keeps one per process
    // and lets threads load it at once, keeping the first).
    : m_thread([] { FcInit(); })
{
}

FontConfigurationLoader::~FontConfigurationLoader()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace ui
