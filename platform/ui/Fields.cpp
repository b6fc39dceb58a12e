/*
 * Builds the widgets the windows are made of and keeps what they hold storable. Colour helpers
 * pair a field's read-only state with its look, and small factories make labels, buttons and
 * icons. The text fields run a validator on each change: it drops line breaks, changes case and
 * refuses characters the database cannot hold. tellRefusedCharacter later puts back the rest of a
 * refused input and tells the user. The number fields keep a parsed value in step with their text,
 * reformat it when focus changes, and are checked before storing by numberFieldsValid. MaskEdit
 * turns an edit mask into a Qt input mask plus one Position per shown character; PhoneEdit and
 * DateEdit build on it, and PickList and Memo add their own rules for choosing and typing.
 */
#include "platform/ui/Fields.h"

#include "platform/db/Charset.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Messages.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

namespace ui {

// ---- Colours and states -----------------------------------------------------

QColor corAtiva1() { return QApplication::palette().color(QPalette::Active, QPalette::Base); }
QColor corAtiva2() { return QApplication::palette().color(QPalette::Active, QPalette::ToolTipBase); }
// A fixed colour for read-only fields; unlike the two above it does not follow the application
// palette.
QColor corInaAtiva() { return QColor(240, 251, 255); }

void setFieldColor(QWidget* field, const QColor& color)
{
    QPalette p = field->palette();
    p.setColor(QPalette::Base, color);
    // A combo box paints its closed face with the Button role, so that role takes the colour too;
    // the Base role alone would leave it looking unchanged.
    if (qobject_cast<QComboBox*>(field))
        p.setColor(QPalette::Button, color);
    field->setPalette(p);
}

// Only Base is read back, which for a combo box matches what setFieldColor set in both roles.
QColor fieldColor(const QWidget* field)
{
    return field->palette().color(QPalette::Base);
}

void setReadOnly(QWidget* field, bool readOnly)
{
    // Widgets that have a read-only mode keep their focus and selectable text; any other widget, a
    // plain QComboBox included, is disabled instead, and isReadOnly mirrors the same order of
    // casts.
    if (auto* e = qobject_cast<QLineEdit*>(field))
        e->setReadOnly(readOnly);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(field))
        m->setReadOnly(readOnly);
    else if (auto* t = qobject_cast<QTextEdit*>(field))
        t->setReadOnly(readOnly);
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(field))
        s->setReadOnly(readOnly);
    else if (auto* p = qobject_cast<PickList*>(field))
        p->setReadOnly(readOnly);
    else
        field->setEnabled(!readOnly);
}

bool isReadOnly(const QWidget* field)
{
    if (auto* e = qobject_cast<const QLineEdit*>(field))
        return e->isReadOnly();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(field))
        return m->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(field))
        return t->isReadOnly();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(field))
        return s->isReadOnly();
    if (auto* p = qobject_cast<const PickList*>(field))
        return p->isReadOnly();
    // For widgets with no read-only mode, being disabled counts as read-only, the same rule
    // setReadOnly writes.
    return !field->isEnabled();
}

void setEditable(QWidget* field, bool editable)
{
    // State and colour change together: editable fields take the palette's active base, read-only
    // ones the fixed inactive colour.
    setReadOnly(field, !editable);
    setFieldColor(field, editable ? corAtiva1() : corInaAtiva());
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    // Plain text, so a caption holding "<" or "&" is shown as written and never read as rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    QLabel* l = plainLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLineEdit* displayField(const QString& objectName, QWidget* parent, int width)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(objectName);
    setEditable(e, false);
    // ClickFocus keeps the field out of the Tab order, yet a click still focuses it so its text
    // can be selected and copied; a width of 0 or less leaves the width to the layout.
    e->setFocusPolicy(Qt::ClickFocus);
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

QPushButton* plainButton(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    // With autoDefault on, a button inside a QDialog becomes the default one when it gets focus
    // and takes the Enter key.
    b->setAutoDefault(false);
    return b;
}

QPushButton* smallButton(const QString& objectName, const QString& text, QWidget* parent, int height)
{
    QPushButton* b = plainButton(objectName, text, parent);
    b->setMinimumHeight(height);
    return b;
}

void drawSign(QPainter& p, const QRectF& circle, bool plus, qreal penWidth, Qt::PenCapStyle cap)
{
    p.setPen(Qt::NoPen);
    p.setBrush(plus ? QColor(30, 140, 60) : QColor(190, 40, 40));
    p.drawEllipse(circle);
    p.setPen(QPen(Qt::white, penWidth, Qt::SolidLine, cap));
    const QPointF c = circle.center();
    // The bar runs a quarter of the width each way from the centre: an 18-wide circle gives half =
    // 4.5, a bar 9 long.
    const qreal half = circle.width() / 4;
    p.drawLine(QPointF(c.x() - half, c.y()), QPointF(c.x() + half, c.y()));
    if (plus)
        p.drawLine(QPointF(c.x(), c.y() - half), QPointF(c.x(), c.y() + half));
}

QIcon signIcon(bool plus)
{
    // A 20 by 20 transparent pixmap with the circle inset by 1, so it is 18 across, drawn
    // antialiased with round-capped 3-wide bars.
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawSign(p, QRectF(1, 1, 18, 18), plus, 3, Qt::RoundCap);
    return QIcon(pm);
}

QHBoxLayout* dialogButtonRow(const QList<QPushButton*>& buttons)
{
    auto* h = new QHBoxLayout;
    // The stretch comes first, so the buttons sit at the right; the layout has no parent until the
    // caller adds it somewhere.
    h->addStretch(1);
    for (QPushButton* b : buttons) {
        b->setAutoDefault(false);
        b->setMinimumSize(110, 32);
        h->addWidget(b);
    }
    return h;
}

QString upperText(const QString& text)
{
    // Each UTF-16 unit is mapped on its own, so the result keeps the input's length, unlike
    // QString::toUpper, which may turn one character into two.
    QString out = text;
    for (QChar& c : out)
        c = c.toUpper();
    return out;
}

QString lowerText(const QString& text)
{
    // Same per-unit mapping as upperText; the length never changes.
    QString out = text;
    for (QChar& c : out)
        c = c.toLower();
    return out;
}

// ---- Text fields ----------------------------------------------------------------

namespace {

// The caption a clinician reads beside a field: the label that names it
// (its buddy, its row of a form, or the label just before it in its row or
// column), without the mnemonic "&" and the closing colon.
QString labelOf(const QWidget* field)
{
    // Strips the mnemonic and one trailing colon: "&Nome:" becomes "Nome".
    const auto clean = [](QString t) {
        t.remove(QLatin1Char('&'));
        t = t.trimmed();
        if (t.endsWith(QLatin1Char(':')))
            t.chop(1);
        return t.trimmed();
    };
    const QWidget* parent = field->parentWidget();
    // A field with no parent has no caption.
    if (!parent)
        return QString();
    // A label whose buddy is the field wins over any layout position.
    for (const QLabel* l : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->buddy() == field && !l->text().trimmed().isEmpty())
            return clean(l->text());
    // The layout that holds the field, searched from the parent's own.
    std::function<QLayout*(QLayout*)> holder = [&](QLayout* layout) -> QLayout* {
        if (!layout)
            return nullptr;
        // indexOf finds only the layout's own items, so the search goes down nested layouts and
        // returns the one holding the field directly.
        if (layout->indexOf(const_cast<QWidget*>(field)) >= 0)
            return layout;
        for (int i = 0; i < layout->count(); ++i)
            if (QLayout* found = holder(layout->itemAt(i)->layout()))
                return found;
        return nullptr;
    };
    QLayout* layout = holder(parent->layout());
    if (!layout)
        return QString();
    // A form layout gives only its row's label; no other position is tried.
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        if (auto* l = qobject_cast<QLabel*>(form->labelForField(const_cast<QWidget*>(field))))
            return clean(l->text());
        return QString();
    }
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        // A grid takes the cell just left of the field in the same row: a field at row 2, column 1
        // looks at row 2, column 0; a field in column 0 has no caption.
        int row = 0, column = 0, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(const_cast<QWidget*>(field)), &row, &column, &rs, &cs);
        if (column > 0)
            if (QLayoutItem* item = grid->itemAtPosition(row, column - 1))
                if (auto* l = qobject_cast<QLabel*>(item->widget()); l && !l->text().trimmed().isEmpty())
                    return clean(l->text());
        return QString();
    }
    // In a box layout the walk goes back past spacers; the first other item must be a non-empty
    // label, else the search stops: [Label "Peso:", stretch, field] gives "Peso".
    for (int i = layout->indexOf(const_cast<QWidget*>(field)) - 1; i >= 0; --i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->spacerItem())
            continue;
        if (auto* l = qobject_cast<QLabel*>(item->widget()); l && !l->text().trimmed().isEmpty())
            return clean(l->text());
        break;
    }
    return QString();
}

} // namespace

QString textFieldName(const QWidget* field)
{
    // Order of choice: the accessible name, then the caption beside the field, then the objectName
    // with a leading "txt" removed ("txtPeso" gives "Peso"; a name of just "txt" stays as it is).
    if (!field->accessibleName().isEmpty())
        return field->accessibleName();
    if (const QString label = labelOf(field); !label.isEmpty())
        return label;
    QString name = field->objectName();
    if (name.startsWith(QLatin1String("txt")) && name.size() > 3)
        name.remove(0, 3);
    return name;
}

namespace {

// The character (one or two UTF-16 units) that starts at `i`.
QString characterAt(const QString& text, qsizetype i)
{
    // A surrogate pair stays together so the message shows the whole character; a lone high
    // surrogate yields one unit; `i` must be inside the text.
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return text.mid(i, 2);
    return text.mid(i, 1);
}

QString unstorableMessageFor(const QWidget* field, const QString& character)
{
    // The field is named as textFieldName finds it.
    return QStringLiteral("Impossível Continuar. O caractere \"%1\" do campo \"%2\" não pode ser gravado no banco de "
                          "dados (ele guarda apenas os caracteres do conjunto Windows-1252).")
        .arg(character, textFieldName(field));
}

bool isLineBreak(QChar c)
{
    // Line feed, carriage return, and the Unicode line and paragraph separators.
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029);
}

// A one-line field holds no line break: a break between two words becomes
// one blank, any other is dropped. `pos` follows the text it stood after.
void removeLineBreaks(QString& input, int& pos)
{
    // With no break in the text neither it nor `pos` changes.
    if (std::none_of(input.begin(), input.end(), isLineBreak))
        return;
    QString out;
    int newPos = -1;
    for (qsizetype i = 0; i < input.size(); ++i) {
        // `pos` is carried over to the same character in the output.
        if (i == pos)
            newPos = int(out.size());
        const QChar c = input.at(i);
        if (!isLineBreak(c)) {
            out += c;
            continue;
        }
        // A run of breaks such as "\r\n" is handled as one.
        qsizetype j = i;
        while (j + 1 < input.size() && isLineBreak(input.at(j + 1)))
            ++j;
        // A blank goes in only when something non-blank stands on both sides: "ab\r\ncd" gives "ab
        // cd", "ab \ncd" gives "ab cd" without a second blank, and a leading or trailing break
        // just disappears.
        if (!out.isEmpty() && !out.back().isSpace() && j + 1 < input.size() && !input.at(j + 1).isSpace())
            out += QLatin1Char(' ');
        // A cursor inside the run lands after the blank just added. For "ab\r\ncd" with pos 4 the
        // result is "ab cd" with pos 3, still before "c".
        for (qsizetype k = i + 1; k <= j; ++k)
            if (k == pos)
                newPos = int(out.size());
        i = j;
    }
    input = out;
    // A cursor at the very end never matches an index in the loop, so it goes to the end of the
    // output.
    pos = newPos < 0 ? int(out.size()) : newPos;
}

// The one-line text fields: case, line breaks, and the characters the file
// can hold. A refused character is kept for the field's message.
class CaseValidator : public QValidator {
public:
    enum Case { Upper, Lower, Keep };
    CaseValidator(Case mode, QObject* parent) : QValidator(parent), m_case(mode) {}
    State validate(QString& input, int& pos) const override
    {
        // Both are cleared on every call, so takeRefused only reports the input being validated
        // now.
        m_refused.clear();
        m_rest.clear();
        removeLineBreaks(input, pos);
        // A negative index means every character can be stored.
        if (const qsizetype bad = db::firstUnstorableCharacter(input); bad >= 0) {
            // The input is refused as it stands; what it holds without those
            // characters is kept for the field to take instead.
            m_refused = characterAt(input, bad);
            QString rest;
            int restPos = 0;
            // restPos counts what is kept of the characters ending at or before the cursor: "a?b"
            // with an unstorable "?" and pos 3 gives rest "ab" and restPos 2.
            for (qsizetype i = 0; i < input.size();) {
                const QString ch = characterAt(input, i);
                if (db::firstUnstorableCharacter(ch) < 0)
                    rest += ch;
                i += ch.size();
                if (i <= pos)
                    restPos = int(rest.size());
            }
            // The rest is case-changed here so it will be Acceptable when it is set back into the
            // field.
            changeCase(rest);
            m_rest = rest;
            m_restPos = restPos;
            // Invalid makes QLineEdit drop the edit and emit inputRejected, which
            // tellRefusedCharacter listens to.
            return Invalid;
        }
        // validate may rewrite the input in place; the line edit keeps the changed text.
        changeCase(input);
        return Acceptable;
    }
    // The character of the last refused input, once.
    QString takeRefused() const { return std::exchange(m_refused, QString()); }
    // That input without the characters refused, and its cursor position.
    QString refusedRest() const { return m_rest; }
    int refusedRestPos() const { return m_restPos; }

private:
    void changeCase(QString& text) const
    {
        if (m_case == Keep)
            return;
        for (QChar& c : text) {
            // "µ" has an upper case the file cannot hold: it stays as typed.
            const QChar changed = m_case == Upper ? c.toUpper() : c.toLower();
            // A changed letter that the database cannot hold keeps the form typed, so case
            // changing never brings in a refused character.
            if (changed != c && db::firstUnstorableCharacter(QString(changed)) < 0)
                c = changed;
        }
    }
    Case m_case;
    // Mutable because validate is const; takeRefused empties m_refused so each refusal is reported
    // once.
    mutable QString m_refused;
    mutable QString m_rest;
    mutable int m_restPos = 0;
};

void tellRefusedCharacter(QLineEdit* edit, CaseValidator* validator)
{
    // Counts the changes of the text, so that the rest of a refused input
    // is taken only when nothing was typed after it.
    auto mudancas = std::make_shared<quint64>(0);
    // The counter is shared by both handlers through the shared pointer and lives as long as
    // either connection does.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [mudancas] { ++*mudancas; });
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit, validator, mudancas] {
        // Typed or pasted input is taken back once the line edit is done
        // with it; a text the program set is kept as it is and not told
        // here (the error box of the save is).
        const QString c = validator->takeRefused();
        // Empty when this rejection did not come from an unstorable character, or when it was
        // already reported.
        if (c.isEmpty())
            return;
        // The rest of the input is taken (a pasted address keeps its other
        // characters, accented letters too), the character refused is told.
        const QString rest = validator->refusedRest();
        const int restPos = validator->refusedRestPos();
        const quint64 antes = *mudancas;
        // The line edit is still handling the rejected edit while the signal runs, so the work
        // waits for the event loop; with the edit as context object, the call is dropped if the
        // field is destroyed first.
        QTimer::singleShot(0, edit, [edit, c, rest, restPos, mudancas, antes] {
            // The refused character is in the text anyway, so there is nothing to put back or tell
            // here.
            if (edit->text().contains(c))
                return;
            // The rest is set only if nothing was typed since, it is not empty, it differs from
            // what is shown and it fits maxLength.
            if (*mudancas == antes && !rest.isEmpty() && rest != edit->text() && rest.size() <= edit->maxLength()) {
                edit->setText(rest);
                edit->setCursorPosition(restPos);
            }
            // The user is told even when the rest could not be set back.
            informacao(unstorableMessageFor(edit, c), edit->window());
        });
    });
}

// The digits of a whole-number field's text before a typed comma or point.
QString wholePart(const QString& text)
{
    // Everything before the first comma or point: "12,5" gives "12", "-3.7" gives "-3", ",5" gives
    // "".
    static const QRegularExpression separator(QStringLiteral("[,.]"));
    return text.section(separator, 0, 0);
}

class IntegerValidator : public QValidator {
public:
    IntegerValidator(IntegerEdit* edit) : QValidator(edit), m_edit(edit) {}
    State validate(QString& input, int&) const override
    {
        // An empty field is accepted; the range is checked only before storing, not here.
        if (input.isEmpty())
            return Acceptable;
        // A comma (or point) and what follows it are kept as typed, to be
        // refused as no whole number rather than joined to the digits.
        static const QRegularExpression digits(QStringLiteral("^[0-9]*([,.][0-9]*)?$"));
        static const QRegularExpression signedDigits(QStringLiteral("^-?[0-9]*([,.][0-9]*)?$"));
        // Only digits, an optional sign when negatives are allowed, and one separator followed by
        // digits may stand in the field.
        if (!(m_edit->allowNegative() ? signedDigits : digits).match(input).hasMatch())
            return Invalid;
        const QString whole = wholePart(input);
        // ",5" or a lone "-" has no whole part yet, so it stays typeable as Intermediate.
        if (whole.isEmpty() || whole == QLatin1String("-"))
            return Intermediate;
        bool ok = false;
        const qlonglong v = whole.toLongLong(&ok);
        // A whole part beyond int is refused as typed: "9999999999" is past INT_MAX (2147483647),
        // so that keystroke is dropped.
        if (!ok || v > INT_MAX || v < INT_MIN)
            return Invalid;
        return Acceptable;
    }

private:
    IntegerEdit* m_edit;
};

// What may stand in a number field while it is typed: an optional sign,
// digits and up to `decimals` digits after the comma. Each form is compiled
// once: a field is validated at every keystroke and every program change.
QRegularExpression makeTypingPattern(bool allowNegative, int decimals)
{
    // Two decimals with a sign give "^-?[0-9]*(,[0-9]{0,2})?$"; only the comma separates decimals
    // here.
    const QString sign = allowNegative ? QStringLiteral("-?") : QString();
    const QString frac = decimals > 0 ? QStringLiteral("(,[0-9]{0,%1})?").arg(decimals) : QString();
    QRegularExpression re(QStringLiteral("^") + sign + QStringLiteral("[0-9]*") + frac + QStringLiteral("$"));
    re.optimize();
    return re;
}

const QRegularExpression& typingPattern(bool allowNegative, int decimals)
{
    // Two sign forms times 0 to 15 decimals are cached and filled on first use; an empty pattern
    // marks a slot still unfilled.
    constexpr int kForms = 16;
    static QRegularExpression forms[2][kForms];
    if (decimals < 0 || decimals >= kForms) {
        // A count outside the cache is rebuilt on every call; the returned reference stays valid
        // until the next such call on the same thread.
        static thread_local QRegularExpression other;
        other = makeTypingPattern(allowNegative, decimals);
        return other;
    }
    QRegularExpression& re = forms[allowNegative ? 1 : 0][decimals];
    if (re.pattern().isEmpty())
        re = makeTypingPattern(allowNegative, decimals);
    return re;
}

class NumberValidator : public QValidator {
public:
    NumberValidator(NumberEdit* edit) : QValidator(edit), m_edit(edit) {}
    State validate(QString& input, int& pos) const override
    {
        // The keypad's point typed while there is no comma yet is the comma.
        if (m_edit->hasFocus() && pos > 0 && pos <= input.size() && input.at(pos - 1) == QLatin1Char('.')
            && input.count(QLatin1Char(',')) == 0 && input.count(QLatin1Char('.')) == 1)
            input[pos - 1] = QLatin1Char(',');
        if (input.isEmpty())
            return Acceptable;
        // A field of no decimals keeps a typed comma and the digits after it:
        // the check before storing refuses them as no whole number.
        const int typed = m_edit->decimals() == 0 ? 15 : m_edit->decimals();
        // A sign is also let through when the sign is refused, so "-5" reaches the range check and
        // gets its message instead of being swallowed at the keystroke.
        if (typingPattern(m_edit->allowNegative() || m_edit->signRefused(), typed).match(input).hasMatch())
            return (input == QLatin1String("-") || input == QLatin1String(",") || input == QLatin1String("-,"))
                ? Intermediate
                : Acceptable;
        // The shown form ("1.234,50") when the program sets it.
        if (!m_edit->hasFocus() && parseNumber(input))
            return Acceptable;
        return Invalid;
    }

private:
    NumberEdit* m_edit;
};

} // namespace

QString unstorableCharacterMessage(const QWidget* field, const QString& text)
{
    const qsizetype bad = db::firstUnstorableCharacter(text);
    // Empty when every character of the text can be stored.
    return bad < 0 ? QString() : unstorableMessageFor(field, characterAt(text, bad));
}

UpperLineEdit::UpperLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // Each line edit gets its own validator, parented to the edit, and the handler that reports
    // what it refused.
    auto* v = new CaseValidator(CaseValidator::Upper, this);
    setValidator(v);
    tellRefusedCharacter(this, v);
}

LowerLineEdit::LowerLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    auto* v = new CaseValidator(CaseValidator::Lower, this);
    setValidator(v);
    tellRefusedCharacter(this, v);
}

LineEdit::LineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    auto* v = new CaseValidator(CaseValidator::Keep, this);
    setValidator(v);
    tellRefusedCharacter(this, v);
}

// ---- IntegerEdit ------------------------------------------------------------

IntegerEdit::IntegerEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // The validator checks form and int bounds only; the declared range is checked before storing.
    setValidator(new IntegerValidator(this));
}

int IntegerEdit::value() const
{
    // A typed fraction counts by its whole part; holdsValidValue refuses it.
    return int(integerOrZero(wholePart(text())));
}

void IntegerEdit::setValue(int value)
{
    // With zeroAsEmpty a value of 0 is shown as an empty field.
    setText(value == 0 && m_zeroAsEmpty ? QString() : QString::number(value));
}

// Only the validator reads this; the range checked before storing is set apart with setRange.
void IntegerEdit::setAllowNegative(bool allow) { m_allowNegative = allow; }

void IntegerEdit::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

namespace {

// The name a number field's refusal gives it: the declared one, else its
// accessible name, else its objectName.
QString declaredName(const QLineEdit* field, const QString& declared)
{
    // The name given at declaration wins; a number field does not look for its caption as text
    // fields do.
    if (!declared.isEmpty())
        return declared;
    return field->accessibleName().isEmpty() ? field->objectName() : field->accessibleName();
}

} // namespace

QString IntegerEdit::fieldName() const
{
    return declaredName(this, m_fieldName);
}

namespace {

bool holdsFraction(const QString& text)
{
    // Either separator counts, since IntegerValidator keeps both.
    return text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('.'));
}

} // namespace

bool IntegerEdit::holdsValidValue() const
{
    const int v = value();
    // "12,0" is refused even though its value reads as 12.
    return !holdsFraction(text()) && v >= m_minimum && v <= m_maximum;
}

QString IntegerEdit::rangeMessage() const
{
    // A typed fraction is reported before the range, since its value counts only its whole part.
    if (holdsFraction(text()))
        return wholeNumberMessage(fieldName());
    return holdsValidValue() ? QString() : numberRangeMessage(fieldName(), value(), m_minimum, m_maximum);
}

QString wholeNumberMessage(const QString& name)
{
    return QStringLiteral("Impossível Continuar. O valor de \"%1\" deve ser um número inteiro.").arg(name);
}

void IntegerEdit::setZeroAsEmpty(bool on)
{
    // The value is read under the old rule and shown again under the new one, so the text follows
    // the changed setting at once.
    const int v = value();
    m_zeroAsEmpty = on;
    setValue(v);
}

// ---- NumberEdit -------------------------------------------------------------

NumberEdit::NumberEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setValidator(new NumberValidator(this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        // setValue and refresh write text for a value they already set; parsing it again here
        // would replace m_value with a rounded display form.
        if (m_refreshing)
            return;
        // A comma in a field of no decimals is kept as typed and flagged for the whole-number
        // message.
        m_fractionTyped = m_decimals == 0 && t.contains(QLatin1Char(','));
        // A lone sign or comma counts as 0; digits too many for a double
        // (hundreds of them) and any other text ("abc") are no number,
        // never a silent 0, and stay as typed until corrected.
        m_notANumber = false;
        if (const std::optional<double> v = parseNumber(t)) {
            m_value = *v;
        } else {
            const QString bare = t.trimmed();
            // A lone sign, a comma or blanks count as 0, like an empty field.
            const bool vazio = bare.isEmpty() || bare == QLatin1String("-") || bare == QLatin1String(",")
                || bare == QLatin1String("-,");
            m_notANumber = !vazio;
            // NaN fails the isfinite test in holdsValidValue and numberRangeMessage, which gives
            // "não é um número válido".
            m_value = vazio ? 0.0 : std::numeric_limits<double>::quiet_NaN();
        }
    });
}

void NumberEdit::setAllowNegative(bool allow)
{
    // Allowing negatives mirrors the maximum: a range of 0 to 999 becomes -999 to 999; turning
    // them off lifts a negative minimum to 0.
    if (allow && m_minimum >= 0)
        m_minimum = -m_maximum;
    else if (!allow && m_minimum < 0)
        m_minimum = 0;
}

void NumberEdit::setRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

QString NumberEdit::fieldName() const
{
    return declaredName(this, m_fieldName);
}

bool NumberEdit::holdsValidValue() const
{
    // Refused when a fraction was typed in a whole field, when a required field is empty, when the
    // text is no number, or when the value is out of range.
    return !m_fractionTyped && !(m_required && text().trimmed().isEmpty()) && std::isfinite(m_value) && m_value >= m_minimum && m_value <= m_maximum;
}

namespace {

QString limitText(double v)
{
    // A whole limit is shown without decimals, any other with two.
    return formatFloat(v == std::trunc(v) ? QStringLiteral("#,##0") : QStringLiteral("#,##0.00"), v);
}

} // namespace

QString numberRangeMessage(const QString& name, double value, double minimum, double maximum)
{
    // Empty when the value is finite and within the range.
    if (std::isfinite(value) && value >= minimum && value <= maximum)
        return QString();
    const QString start = QStringLiteral("Impossível Continuar. O valor de \"%1\" ").arg(name);
    if (!std::isfinite(value))
        return start + QStringLiteral("não é um número válido.");
    // A limit at or beyond DoubleColumnMaximum counts as none, so the message names only the
    // other: 0 to DoubleColumnMaximum gives "deve ser de no mínimo 0".
    const bool lower = minimum > -DoubleColumnMaximum;
    const bool upper = maximum < DoubleColumnMaximum;
    if (lower && upper)
        return start + QStringLiteral("deve estar entre %1 e %2.").arg(limitText(minimum), limitText(maximum));
    if (lower)
        return start + QStringLiteral("deve ser de no mínimo %1.").arg(limitText(minimum));
    return start + QStringLiteral("deve ser de no máximo %1.").arg(limitText(maximum));
}

QString NumberEdit::rangeMessage() const
{
    // Checked in order: a typed fraction, then a required field left empty, then the range.
    if (m_fractionTyped)
        return wholeNumberMessage(fieldName());
    if (m_required && text().trimmed().isEmpty())
        return QStringLiteral("Impossível Continuar. O valor de \"%1\" não foi informado.").arg(fieldName());
    return numberRangeMessage(fieldName(), m_value, m_minimum, m_maximum);
}

// ---- Number-field declarations and the check before storing -------------------

void declareMeasurement(NumberEdit* field, const QString& name, double maximum)
{
    // Measurements start at 0.
    declareNumber(field, name, 0, maximum);
}

void declareMoney(NumberEdit* field, const QString& name)
{
    // Money may be negative, symmetric around 0.
    declareNumber(field, name, -Numeric15_2Maximum, Numeric15_2Maximum);
}

void declareAmount(NumberEdit* field, const QString& name)
{
    declareNumber(field, name, 0, Numeric15_2Maximum);
    // The minimum of 0 refuses a sign, but the sign can still be typed, so the user gets the range
    // message.
    field->setSignRefused(true);
}

void declareNumber(NumberEdit* field, const QString& name, double minimum, double maximum)
{
    field->setFieldName(name);
    field->setRange(minimum, maximum);
}

void declareWhole(IntegerEdit* field, const QString& name, int minimum, int maximum)
{
    field->setFieldName(name);
    field->setRange(minimum, maximum);
}

namespace {

// Brings forward every tab page that holds the field, outermost first.
void bringForward(QWidget* field)
{
    QList<QPair<QTabWidget*, QWidget*>> pages;
    // A QTabWidget holds its pages in an inner stack, so a page's grandparent is the tab widget;
    // prepending puts the outermost page first.
    for (QWidget* w = field; w && !w->isWindow(); w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            if (tabs->indexOf(w) >= 0)
                pages.prepend({tabs, w});
    for (const auto& [tabs, page] : pages)
        tabs->setCurrentWidget(page);
}

} // namespace

namespace {

QString refusalOf(QLineEdit* e)
{
    // Only the two number fields carry a refusal; other line edits have none.
    if (auto* n = qobject_cast<NumberEdit*>(e))
        return n->rangeMessage();
    if (auto* i = qobject_cast<IntegerEdit*>(e))
        return i->rangeMessage();
    return QString();
}

bool todosValidos(const QList<QLineEdit*>& fields)
{
    for (QLineEdit* e : fields) {
        // Null entries are skipped.
        const QString refusal = e ? refusalOf(e) : QString();
        if (refusal.isEmpty())
            continue;
        // Stops at the first refusal: its message is shown, the tab pages holding the field are
        // brought forward, and the field is focused with its text selected so typing replaces it.
        informacao(refusal, e->window());
        bringForward(e);
        e->setFocus();
        e->selectAll();
        return false;
    }
    return true;
}

} // namespace

bool numberFieldsValid(std::initializer_list<NumberEdit*> fields)
{
    return todosValidos(QList<QLineEdit*>(fields.begin(), fields.end()));
}

bool numberFieldsValid(QWidget* window)
{
    // Every QLineEdit under the window is checked in findChildren order, which need not be the Tab
    // order.
    return todosValidos(window->findChildren<QLineEdit*>());
}

QString NumberEdit::displayTextFor(double value) const
{
    // The zero test rounds to the field's decimals first: with 2 decimals, 0.004 counts as 0 and
    // shows as empty.
    if (m_zeroAsEmpty && roundHalfAwayFromZero(value, m_decimals) == 0)
        return QString();
    return formatFloat(m_displayFormat, value);
}

QString NumberEdit::editTextFor(double value) const
{
    if (m_zeroAsEmpty && roundHalfAwayFromZero(value, m_decimals) == 0)
        return QString();
    // The editing form: a fixed form with m_decimals digits, no display format.
    return formatSpec(QStringLiteral("%.%1f").arg(m_decimals), value);
}

void NumberEdit::refresh()
{
    // Text that is no number, or a fraction in a whole field, stays as typed so the user sees what
    // to correct.
    if (m_fractionTyped || m_notANumber)
        return; // shown as typed until it is corrected
    if (m_required && text().trimmed().isEmpty())
        return; // left empty: refused as not given, never shown as 0
    // Focus chooses the form: the edit form while typing, the display format otherwise.
    const QString t = hasFocus() ? editTextFor(m_value) : displayTextFor(m_value);
    if (t == text())
        return;
    // The flag keeps the textChanged handler from reparsing the reformatted text.
    m_refreshing = true;
    setText(t);
    m_refreshing = false;
}

void NumberEdit::setValue(double value)
{
    m_value = value;
    // A value set by the program clears both flags raised by typed text.
    m_fractionTyped = false;
    m_notANumber = false;
    const QString t = hasFocus() ? editTextFor(m_value) : displayTextFor(m_value);
    m_refreshing = true;
    setText(t); // textChanged tells the window, as a change of the value does
    m_refreshing = false;
}

void NumberEdit::setDecimals(int decimals)
{
    // A negative count becomes 0; the old fraction flag no longer applies to the new count.
    m_decimals = qMax(0, decimals);
    m_fractionTyped = false;
    refresh();
}

void NumberEdit::setDisplayFormat(const QString& format)
{
    m_displayFormat = format;
    refresh();
}

void NumberEdit::setZeroAsEmpty(bool on)
{
    m_zeroAsEmpty = on;
    refresh();
}

void NumberEdit::focusInEvent(QFocusEvent* e)
{
    {
        // The blocker keeps a change of form from reaching the window as a change of value;
        // hasFocus already holds during the event, so refresh picks the edit form.
        const QSignalBlocker block(this); // same value, another look
        refresh();
    }
    QLineEdit::focusInEvent(e);
}

void NumberEdit::focusOutEvent(QFocusEvent* e)
{
    // The base handler runs first, so focus is gone and refresh picks the display form.
    QLineEdit::focusOutEvent(e);
    const QSignalBlocker block(this);
    refresh();
}

// ---- MaskEdit ---------------------------------------------------------------

namespace {

bool isQtMaskChar(QChar c)
{
    // Characters that mean something in a Qt input mask; one used as a literal needs a backslash.
    return QStringLiteral("AaNnXx90Dd#HhBb><!\\{}[];").contains(c);
}

} // namespace

QList<MaskEdit::Position> MaskEdit::parsePositions(const QString& editMask, bool* saveLiterals, QChar* blank,
                                                   QString* qtMask)
{
    // The mask ends with up to two fields: keep-literals and the blank character.
    QString mask = editMask;
    *saveLiterals = true;
    *blank = QLatin1Char('_');
    // Trailing fields: ";1;_" (keep literals, blank character) or ";1".
    auto escapedAt = [&](int i) {
        // An odd number of backslashes before a character escapes it: in "a\;1" the ";" at index 2
        // is a literal.
        int n = 0;
        for (int j = i - 1; j >= 0 && mask.at(j) == QLatin1Char('\\'); --j)
            ++n;
        return n % 2 == 1;
    };
    // "!00/00/0000;1;_" gives mask "!00/00/0000", blank "_" and literals kept; ";0" alone drops
    // literals and keeps "_" as blank.
    if (mask.size() >= 2 && mask.at(mask.size() - 2) == QLatin1Char(';') && !escapedAt(int(mask.size()) - 2)) {
        const QChar last = mask.back();
        mask.chop(2);
        if (mask.size() >= 2 && mask.at(mask.size() - 2) == QLatin1Char(';') && !escapedAt(int(mask.size()) - 2)) {
            *blank = last;
            *saveLiterals = mask.back() != QLatin1Char('0');
            mask.chop(2);
        } else {
            *saveLiterals = last != QLatin1Char('0');
        }
    }
    QList<Position> positions;
    QString qt;
    // Only literals and slots add a Position; "!" and the case markers add none, so Position i
    // matches character i of the shown text.
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        Position p;
        auto literal = [&](QChar l) {
            p.literal = true;
            p.ch = l;
            if (isQtMaskChar(l))
                qt += QLatin1Char('\\');
            qt += l;
            positions << p;
        };
        auto slot = [&](QChar qtChar, bool required) {
            p.literal = false;
            p.ch = c;
            p.required = required;
            qt += qtChar;
            positions << p;
        };
        switch (c.unicode()) {
        case '\\':
            // A trailing lone backslash is dropped.
            if (i + 1 < mask.size())
                literal(mask.at(++i));
            break;
        case '!':
            // The stored text is positional, so "!" adds nothing to the Qt mask.
            break; // optional characters as leading blanks: the stored text is positional here
        case '>':
            // "><" or "<>" ends case conversion, which Qt writes as "!".
            if (i + 1 < mask.size() && mask.at(i + 1) == QLatin1Char('<')) {
                qt += QLatin1Char('!');
                ++i;
            } else {
                qt += QLatin1Char('>');
            }
            break;
        case '<':
            if (i + 1 < mask.size() && mask.at(i + 1) == QLatin1Char('>')) {
                qt += QLatin1Char('!');
                ++i;
            } else {
                qt += QLatin1Char('<');
            }
            break;
        // Uppercase means required and lowercase optional; the digit pair swaps: a required "0"
        // becomes Qt's "9", an optional "9" becomes Qt's "0".
        case 'L': slot(QLatin1Char('A'), true); break;
        case 'l': slot(QLatin1Char('a'), false); break;
        case 'A': slot(QLatin1Char('N'), true); break;
        case 'a': slot(QLatin1Char('n'), false); break;
        case 'C': slot(QLatin1Char('X'), true); break;
        case 'c': slot(QLatin1Char('x'), false); break;
        case '0': slot(QLatin1Char('9'), true); break;
        case '9': slot(QLatin1Char('0'), false); break;
        case '#': slot(QLatin1Char('#'), false); break;
        // "_" stands for a blank shown as a literal.
        case '_': literal(QLatin1Char(' ')); break;
        default: literal(c); break;
        }
    }
    if (qtMask)
        *qtMask = qt + QLatin1Char(';') + *blank;
    return positions;
}

QString MaskEdit::toQtInputMask(const QString& editMask)
{
    bool save;
    QChar blank;
    QString qt;
    parsePositions(editMask, &save, &blank, &qt);
    return qt;
}

MaskEdit::MaskEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

MaskEdit::MaskEdit(const QString& editMask, QWidget* parent)
    : QLineEdit(parent)
{
    setEditMask(editMask);
}

void MaskEdit::setEditMask(const QString& editMask)
{
    m_editMask = editMask;
    QString qt;
    // Positions, the keep-literals flag, the blank and the Qt mask are all reset together, so
    // storedText and setStoredText follow the new mask.
    m_positions = parsePositions(editMask, &m_saveLiterals, &m_blank, &qt);
    setInputMask(qt);
}

bool MaskEdit::accepts(const Position& p, QChar c) const
{
    switch (p.ch.unicode()) {
    // Letters and letter-or-digit slots take ASCII only; the checks mirror the slot types so
    // setStoredText inserts only what the Qt mask accepts.
    case 'L': case 'l': return c.isLetter() && c.unicode() < 128;
    case 'A': case 'a': return c.isLetterOrNumber() && c.unicode() < 128;
    case 'C': case 'c': return c.isPrint() && c != QLatin1Char(' ');
    case '0': case '9': return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    case '#': return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('-');
    }
    // Literal positions fall through here but setStoredText never asks about them.
    return false;
}

QString MaskEdit::storedText() const
{
    // With an input mask the shown text has one character per position.
    const QString shown = displayText();
    QString out;
    for (int i = 0; i < m_positions.size(); ++i) {
        const Position& p = m_positions.at(i);
        if (p.literal) {
            if (m_saveLiterals)
                out += p.ch;
            continue;
        }
        const QChar c = i < shown.size() ? shown.at(i) : m_blank;
        // A blank slot is stored as a space: "12/0_/____" gives "12/0 /    ".
        out += (c == m_blank) ? QLatin1Char(' ') : c;
    }
    return out;
}

// What storedText gives for an empty field, e.g. "  /  /    " for the date mask.
QString MaskEdit::blankText() const
{
    QString out;
    for (const Position& p : m_positions) {
        if (p.literal) {
            if (m_saveLiterals)
                out += p.ch;
        } else {
            out += QLatin1Char(' ');
        }
    }
    return out;
}

void MaskEdit::setStoredText(const QString& text)
{
    // Read-only is lifted for the writing and set back afterwards.
    const bool wasReadOnly = isReadOnly();
    {
        const QSignalBlocker block(this);
        setReadOnly(false);
        clear();
        // A literal takes a character of the text only when literals are stored, matching the
        // layout storedText writes.
        int k = 0; // index into text
        for (int i = 0; i < m_positions.size(); ++i) {
            const Position& p = m_positions.at(i);
            if (p.literal) {
                if (m_saveLiterals)
                    ++k;
                continue;
            }
            const QChar c = k < text.size() ? text.at(k) : QChar();
            ++k;
            // A missing or unfit character leaves its slot blank rather than shifting the ones
            // after it.
            if (!c.isNull() && accepts(p, c)) {
                setCursorPosition(i);
                insert(QString(c));
            }
        }
        setCursorPosition(0);
        setReadOnly(wasReadOnly);
        // A text loaded by the program is no user edit.
        setModified(false);
    }
    // Signals were blocked while slots were filled one by one, so a single textChanged tells of
    // the whole change.
    emit textChanged(this->text());
}

bool MaskEdit::isBlank() const
{
    const QString shown = displayText();
    // Only slots count; positions beyond the shown text count as blank.
    for (int i = 0; i < m_positions.size(); ++i)
        if (!m_positions.at(i).literal && i < shown.size() && shown.at(i) != m_blank)
            return false;
    return true;
}

bool MaskEdit::isComplete() const
{
    const QString shown = displayText();
    for (int i = 0; i < m_positions.size(); ++i) {
        const Position& p = m_positions.at(i);
        // Only required slots must be filled; optional ones may stay blank.
        if (!p.literal && p.required && (i >= shown.size() || shown.at(i) == m_blank))
            return false;
    }
    return true;
}

// ---- PhoneEdit ----------------------------------------------------------------

namespace {
const int PrimeiroDigitoLocal = 5; // "(11) " comes before the number itself
}

PhoneEdit::PhoneEdit(QWidget* parent)
    : MaskEdit(MascaraFone, parent)
{
}

void PhoneEdit::setStoredText(const QString& text)
{
    // The stored text tells the form by where its dash falls: "(11) 12345-6789" has it at index
    // 10, the eight-digit form one place earlier.
    const bool nove = text.size() >= StoredLength && text.at(10) == QLatin1Char('-');
    const QString mascara = nove ? MascaraFone9 : MascaraFone;
    // The mask is changed only when it differs, with signals blocked, since setEditMask replaces
    // the input mask.
    if (editMask() != mascara) {
        const QSignalBlocker block(this);
        setEditMask(mascara);
    }
    MaskEdit::setStoredText(text);
}

QString PhoneEdit::localDigits() const
{
    QString out;
    const QString s = storedText();
    // Dash and blanks after the area code are skipped.
    for (int i = PrimeiroDigitoLocal; i < s.size(); ++i)
        if (s.at(i).isDigit())
            out += s.at(i);
    return out;
}

QString PhoneEdit::areaCode() const
{
    // Characters 1 and 2: "(11) ..." gives "11".
    return storedText().mid(1, 2);
}

int PhoneEdit::localDigitsBeforeCursor() const
{
    const QString s = storedText();
    int n = 0;
    // Stored-text indices are used as cursor positions, which line up while the stored text keeps
    // its literals.
    for (int i = PrimeiroDigitoLocal; i < qMin(cursorPosition(), int(s.size())); ++i)
        if (s.at(i).isDigit())
            ++n;
    return n;
}

void PhoneEdit::showNumber(const QString& area, const QString& local, int cursorAfterDigits)
{
    // The area code is padded or cut to two characters.
    const QString a = area.leftJustified(2, QLatin1Char(' '), true);
    QString texto;
    // Nine or more digits give the 5-4 form and a dash at index 10, so setStoredText picks the
    // nine-digit mask; digits past the ninth are dropped.
    if (local.size() >= 9) {
        texto = QStringLiteral("(") + a + QStringLiteral(") ") + local.left(5) + QLatin1Char('-') + local.mid(5, 4);
    } else {
        // Fewer digits are padded to eight and split 4-4.
        const QString l = local.leftJustified(8, QLatin1Char(' '));
        texto = QStringLiteral("(") + a + QStringLiteral(") ") + l.left(4) + QLatin1Char('-') + l.mid(4);
    }
    setStoredText(texto);
    int pos = PrimeiroDigitoLocal;
    // The cursor goes just past the given count of local digits; a count of 0 leaves it at the
    // first local position.
    for (int n = 0; pos < texto.size() && n < cursorAfterDigits; ++pos)
        if (texto.at(pos).isDigit())
            ++n;
    setCursorPosition(pos);
    // setStoredText cleared the modified flag, yet this was a user edit.
    setModified(true);
}

void PhoneEdit::keyPressEvent(QKeyEvent* e)
{
    if (!isReadOnly()) {
        if (e->matches(QKeySequence::Paste)) {
            QString digitos;
            for (const QChar c : QApplication::clipboard()->text())
                if (c.isDigit())
                    digitos += c;
            // A paste holding 10 or 11 digits, wherever they sit among other characters, fills the
            // whole number with the cursor at its end; other pastes take the default path.
            if (digitos.size() == 10 || digitos.size() == 11) {
                showNumber(digitos.left(2), digitos.mid(2), int(digitos.size()) - 2);
                e->accept();
                return;
            }
        }
        const QString t = e->text();
        // A ninth digit typed into a full eight-digit number switches it to the nine-digit form.
        if (!hasNineDigits() && t.size() == 1 && t.at(0).isDigit() && !hasSelectedText()
            && cursorPosition() >= PrimeiroDigitoLocal) {
            QString local = localDigits();
            if (local.size() == 8) {
                // "12345678" with the cursor after two digits and "9" typed gives "129345678",
                // shown 5-4, with the cursor after three digits.
                const int k = localDigitsBeforeCursor();
                local.insert(k, t);
                showNumber(areaCode(), local, k + 1);
                e->accept();
                return;
            }
        }
    }
    MaskEdit::keyPressEvent(e);
    // When hasNineDigits() holds yet fewer than nine local digits remain, for example after a
    // deletion, the number is redrawn in the shorter form.
    if (hasNineDigits() && localDigits().size() < 9)
        showNumber(areaCode(), localDigits(), localDigitsBeforeCursor());
}

// ---- DateEdit -----------------------------------------------------------------

DateEdit::DateEdit(QWidget* parent)
    : MaskEdit(QStringLiteral("!00/00/0000;1;_"), parent)
{
    // A trailing action with a standard style icon opens the calendar.
    QAction* calendar = addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QLineEdit::TrailingPosition);
    calendar->setToolTip(QStringLiteral("Calendário"));
    connect(calendar, &QAction::triggered, this, &DateEdit::showCalendar);
}

QDate DateEdit::date() const
{
    return parseDate(storedText());
}

void DateEdit::setDate(const QDate& date)
{
    setStoredText(formatDate(date));
}

void DateEdit::showCalendar()
{
    // No calendar for a field that cannot be edited.
    if (isReadOnly() || !isEnabled())
        return;
    auto* popup = new QWidget(this, Qt::Popup);
    // The popup deletes itself once closed, so each click builds a new one.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* cal = new QCalendarWidget(popup);
    cal->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QDate current = date();
    // An empty or invalid date opens the calendar on today.
    cal->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    layout->addWidget(cal);
    connect(cal, &QCalendarWidget::clicked, this, [this, popup](const QDate& d) {
        // A date picked from the calendar counts as a user edit.
        setDate(d);
        setModified(true);
        popup->close();
    });
    // Placed just below the field.
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    cal->setFocus();
}

// ---- PickList -----------------------------------------------------------------

namespace {
// Item data that marks an entry added only to show a stored value missing from the list.
const int NotInListRole = Qt::UserRole + 101;
}

PickList::PickList(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    // No free text and no insertion: only listed entries can be chosen.
    setInsertPolicy(QComboBox::NoInsert);
}

void PickList::setItems(const QStringList& list)
{
    // Loading the list emits no signals and leaves nothing chosen.
    const QSignalBlocker block(this);
    clear();
    addItems(list);
    setCurrentIndex(-1);
}

QStringList PickList::items() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        if (!itemData(i, NotInListRole).toBool())
            out << itemText(i);
    return out;
}

QString PickList::storedText() const
{
    // Empty when nothing is chosen.
    return currentIndex() < 0 ? QString() : currentText();
}

void PickList::removeExtraEntry()
{
    // Walks backwards so removals keep the remaining indices valid.
    for (int i = count() - 1; i >= 0; --i)
        if (itemData(i, NotInListRole).toBool())
            removeItem(i);
}

void PickList::setStoredText(const QString& text)
{
    // Any earlier extra entry goes first, so at most one exists.
    removeExtraEntry();
    int index = -1;
    for (int i = 0; i < count(); ++i)
        if (itemText(i) == text) {
            index = i;
            break;
        }
    // A value not in the list is appended and marked so it can still be shown; an empty value not
    // found leaves nothing chosen.
    if (index < 0 && !text.isEmpty()) {
        addItem(text);
        index = count() - 1;
        setItemData(index, true, NotInListRole);
    }
    setCurrentIndex(index);
}

bool PickList::showsValueNotInList() const
{
    return currentIndex() >= 0 && itemData(currentIndex(), NotInListRole).toBool();
}

void PickList::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
}

void PickList::showPopup()
{
    // A read-only list opens nothing and emits popupRefused instead.
    if (!m_readOnly)
        QComboBox::showPopup();
    else
        emit popupRefused();
}

void PickList::keyPressEvent(QKeyEvent* e)
{
    if (m_readOnly) {
        const bool alt = e->modifiers().testFlag(Qt::AltModifier);
        // F4 and Alt+Down or Alt+Up go through showPopup, so a read-only list emits popupRefused;
        // other keys are ignored and pass to the parent.
        if (e->key() == Qt::Key_F4 || (alt && (e->key() == Qt::Key_Down || e->key() == Qt::Key_Up))) {
            showPopup();
            e->accept();
            return;
        }
        e->ignore();
        return;
    }
    const QString t = e->text();
    if (t.size() == 1 && t.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // The timer is shared by every PickList; m_lastTyped is per field. Letters typed within
        // keyboardInputInterval add up: "a" then "n" searches "an".
        static QElapsedTimer relogio;
        if (!relogio.isValid())
            relogio.start();
        const qint64 agora = relogio.elapsed();
        if (agora - m_lastTyped > QApplication::keyboardInputInterval())
            m_typed.clear();
        m_lastTyped = agora;
        m_typed += t;
        typedSearch(m_typed);
        e->accept();
        return;
    }
    QComboBox::keyPressEvent(e);
}

bool PickList::typedSearch(const QString& text)
{
    // A choice is emitted as activated and textActivated, as a user pick would be, only when the
    // index changes.
    auto escolhe = [this](int i) {
        if (i != currentIndex()) {
            setCurrentIndex(i);
            emit activated(i);
            emit textActivated(itemText(i));
        }
        return true;
    };
    for (int i = 0; i < count(); ++i)
        if (itemText(i).startsWith(text, Qt::CaseInsensitive))
            return escolhe(i);
    // The same letter again and again steps through the entries that
    // start with it.
    if (text.size() > 1 && text.count(text.at(0)) == text.size()) {
        for (int k = 1; k <= count(); ++k) {
            const int i = (currentIndex() + k) % count();
            if (itemText(i).startsWith(text.at(0), Qt::CaseInsensitive))
                return escolhe(i);
        }
    }
    return false; // nothing starts so: the choice stays
}

void PickList::focusOutEvent(QFocusEvent* e)
{
    // A new visit starts a new search.
    m_typed.clear();
    QComboBox::focusOutEvent(e);
}

void PickList::wheelEvent(QWheelEvent* e)
{
    // A read-only list ignores the wheel, which passes to the parent to scroll.
    if (m_readOnly) {
        e->ignore();
        return;
    }
    QComboBox::wheelEvent(e);
}

// ---- Memo ---------------------------------------------------------------------

Memo::Memo(QWidget* parent)
    : QPlainTextEdit(parent)
{
    // Tab moves focus instead of typing a tab character.
    setTabChangesFocus(true);
}

void Memo::setMaxLength(int length)
{
    // A negative length becomes 0, meaning no limit; a text already longer is cut to fit.
    m_maxLength = qMax(0, length);
    if (m_maxLength > 0 && toPlainText().size() > m_maxLength)
        setPlainText(toPlainText().left(m_maxLength));
}

std::optional<QString> Memo::admit(const QString& input)
{
    // A character the file cannot hold is told and left out; the rest of
    // what was typed or pasted is taken.
    QString text = input;
    // The message is shown once per input, and every unstorable character is removed, not only the
    // first.
    if (const QString refusal = unstorableCharacterMessage(this, text); !refusal.isEmpty()) {
        informacao(refusal, window());
        QString rest;
        for (qsizetype i = 0; i < text.size();) {
            const QString ch = characterAt(text, i);
            if (db::firstUnstorableCharacter(ch) < 0)
                rest += ch;
            i += ch.size();
        }
        text = rest;
    }
    if (m_maxLength <= 0)
        return text;
    // The selection will be replaced, so it does not count against the limit: maximum 10, text 8
    // with 2 selected leaves room 4, and a paste of "abcdefg" gives "abcd".
    const qsizetype kept = toPlainText().size() - textCursor().selectedText().size();
    const qsizetype room = qMax<qsizetype>(0, m_maxLength - kept);
    // No room at all means nothing is inserted.
    if (room == 0 && !text.isEmpty())
        return std::nullopt;
    return text.left(room);
}

void Memo::keyPressEvent(QKeyEvent* e)
{
    QString text = e->text();
    // Only keys that insert text are filtered: printable characters, surrogates, Return and Enter.
    const bool inserts = !text.isEmpty() && !isReadOnly()
        && (text.at(0).isPrint() || text.at(0).isSurrogate() || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter);
    if (!inserts) {
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    if (m_upper)
        text = upperText(text);
    // Return types "\r", but the document holds "\n", so that is what is measured.
    const std::optional<QString> admitted = admit(text == QLatin1String("\r") ? QStringLiteral("\n") : text);
    // No room: the key is swallowed.
    if (!admitted) {
        e->accept();
        return;
    }
    if (text != e->text() || admitted->size() < text.size()) {
        // A cut-down text goes straight in at the cursor.
        if (admitted->size() < text.size()) {
            textCursor().insertText(*admitted);
            e->accept();
            return;
        }
        // Only the case changed: a copy of the event carrying the new text goes through the normal
        // key handling.
        QKeyEvent changed(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                          e->nativeModifiers(), text, e->isAutoRepeat(), e->count());
        QPlainTextEdit::keyPressEvent(&changed);
        e->setAccepted(changed.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void Memo::inputMethodEvent(QInputMethodEvent* e)
{
    // Composed input arrives as a commit string and is filtered like a key; when nothing fits, an
    // empty string is committed and the preedit stays.
    if (!e->commitString().isEmpty()) {
        const QString text = m_upper ? upperText(e->commitString()) : e->commitString();
        const std::optional<QString> admitted = admit(text);
        QInputMethodEvent changed(e->preeditString(), e->attributes());
        changed.setCommitString(admitted.value_or(QString()), e->replacementStart(), e->replacementLength());
        QPlainTextEdit::inputMethodEvent(&changed);
        e->setAccepted(changed.isAccepted());
        return;
    }
    QPlainTextEdit::inputMethodEvent(e);
}

void Memo::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText()) {
        // Paste and drop of text take the same filter; nothing left to insert means no change.
        const std::optional<QString> admitted = admit(m_upper ? upperText(source->text()) : source->text());
        if (!admitted || admitted->isEmpty())
            return;
        QMimeData changed;
        changed.setText(*admitted);
        QPlainTextEdit::insertFromMimeData(&changed);
        return;
    }
    // A source with no text passes through unchanged.
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace ui
