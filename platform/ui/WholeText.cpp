/*
 * Draws push-button captions wrapped over several lines, sizes line edits to a given text, and
 * shrinks a line edit's font until its text fits. WrapButton asks layouts for height-for-width
 * sizing. heightForWidth and paintEvent use the same inset (margem) and the same text flags, so
 * the height a layout reserves is the height the wrapped caption is drawn in. The shrinking helper
 * is a child object of its field: it refits on every text change and resize, and needs no further
 * calls.
 */
#include "platform/ui/WholeText.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyleOptionFrame>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QEvent>

namespace ui {

namespace {

// Horizontal inset of the caption: half the style's button margin, plus the frame width, plus 2
// px. Vertically, half of it is used above and below.
int margem(const QWidget* w)
{
    return w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) / 2
           + w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w) + 2;
}

// Shared by measuring and drawing. TextShowMnemonic draws "&S" as an underlined S, not an
// ampersand.
constexpr int kFlags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

} // namespace

WrapButton::WrapButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    QSizePolicy p = sizePolicy();
    // Without this flag, layouts never call heightForWidth.
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

QRect WrapButton::captionRect() const
{
    const int m = margem(this);
    QRect r = rect().adjusted(m, m / 2, -m, -m / 2);
    // Room for the icon plus a 4 px gap; paintEvent draws the icon inside that gap.
    if (!icon().isNull())
        r.setLeft(r.left() + iconSize().width() + 4);
    return r;
}

QSize WrapButton::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    int palavra = 0;
    // Ampersands are removed before measuring, because they are drawn as underlines rather than as
    // characters.
    for (const QString& p : text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        palavra = qMax(palavra, fm.horizontalAdvance(QString(p).remove(QLatin1Char('&'))));
    const int icone = icon().isNull() ? 0 : iconSize().width() + 4;
    return QSize(palavra + icone + 2 * margem(this), QPushButton::minimumSizeHint().height());
}

QSize WrapButton::sizeHint() const
{
    return QPushButton::sizeHint();
}

int WrapButton::heightForWidth(int width) const
{
    const int m = margem(this);
    const int icone = icon().isNull() ? 0 : iconSize().width() + 4;
    // The 100000 px height keeps boundingRect from clipping the wrapped text. The width is at
    // least 1 px, even when the margins and icon take all of it.
    const QRect r = QFontMetrics(font()).boundingRect(QRect(0, 0, qMax(1, width - 2 * m - icone), 100000), kFlags, text());
    // Never shorter than a one-line button. Adding m gives m/2 above and m/2 below, as in
    // captionRect.
    return qMax(QPushButton::sizeHint().height(), r.height() + m);
}

void WrapButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton o;
    initStyleOption(&o);
    const QString caption = o.text;
    // Text and icon are cleared so the style draws only the bevel. The caption and icon are then
    // drawn by hand into captionRect.
    o.text.clear();
    const QIcon ic = o.icon;
    o.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, o);
    const QRect r = captionRect();
    if (!ic.isNull()) {
        const QSize s = iconSize();
        // The icon sits just left of the caption's room and is centred vertically on the button.
        const QRect ir(r.left() - s.width() - 4, rect().center().y() - s.height() / 2, s.width(), s.height());
        ic.paint(&p, ir, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
    style()->drawItemText(&p, r, kFlags, palette(), isEnabled(), caption, QPalette::ButtonText);
}

int fieldWidthFor(const QLineEdit* field, const QString& widest)
{
    QStyleOptionFrame o;
    o.initFrom(field);
    // A 200 px probe: the frame's cost is 200 minus the contents width the style reports. For
    // example, contents of 192 give frame 8, and a 50 px text then needs 50 + 8 + margins + 4 + 1.
    o.rect = QRect(0, 0, 200, field->height());
    o.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, field) : 0;
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &o, field);
    const int frame = 200 - contents.width();
    const QMargins m = field->textMargins();
    return QFontMetrics(field->font()).horizontalAdvance(widest) + frame + m.left() + m.right() + 2 * 2 + 1;
}

namespace {

class ShrinkToFit : public QObject {
public:
    // m_size is the font size when attached. Each fit starts again from it, so a shorter text
    // grows back.
    ShrinkToFit(QLineEdit* field, double smallest)
        : QObject(field), m_field(field), m_size(field->font().pointSizeF()), m_smallest(smallest)
    {
        field->installEventFilter(this);
        QObject::connect(field, &QLineEdit::textChanged, this, [this] { fit(); });
        fit();
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            fit();
        // Returning false lets the resize still reach the field.
        return false;
    }

private:
    void fit()
    {
        QStyleOptionFrame o;
        o.initFrom(m_field);
        o.rect = m_field->rect();
        o.lineWidth = m_field->hasFrame() ? m_field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, m_field) : 0;
        const QMargins margins = m_field->textMargins();
        const int room = m_field->style()->subElementRect(QStyle::SE_LineEditContents, &o, m_field).width()
                         - margins.left() - margins.right() - 2 * 2;
        QFont f = m_field->font();
        double size = m_size;
        f.setPointSizeF(size);
        // Steps of 0.5 pt, never below m_smallest. For example, 9 pt with a floor of 6.5 goes 8.5,
        // 8, 7.5, 7, 6.5, then stops even if the text still overflows.
        while (size > m_smallest && QFontMetrics(f).horizontalAdvance(m_field->text()) > room) {
            size = qMax(m_smallest, size - 0.5);
            f.setPointSizeF(size);
        }
        // Fonts are compared so that a keystroke needing no change sets no font.
        if (f.pointSizeF() != m_field->font().pointSizeF())
            m_field->setFont(f);
    }

    QLineEdit* m_field;
    double m_size;
    double m_smallest;
};

} // namespace

void shrinkTextToFit(QLineEdit* field, double smallestPointSize)
{
    // A font sized in pixels reports a point size of -1, so such a field gets no shrinker.
    if (field->font().pointSizeF() > 0)
        new ShrinkToFit(field, smallestPointSize);
}

WrapButton* wrapButton(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* b = new WrapButton(text, parent);
    b->setObjectName(objectName);
    // Enter in a dialog does not press this button.
    b->setAutoDefault(false);
    return b;
}

} // namespace ui
