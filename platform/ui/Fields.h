#pragma once
// The input fields every window uses, and the field colours.
//
// - UpperLineEdit / LowerLineEdit: what is typed or pasted turns to upper
//   (lower) case at once, accented letters included ("ç" -> "Ç").
// - IntegerEdit: digits only; 0 shows as empty; value() is 0 when empty.
// - NumberEdit: a decimal number with the decimal comma, shown with its
//   display format (",0.00" by default) when it does not have the focus and
//   as a plain number while typing; 0 shows as empty.
// - MaskEdit: a field with an edit mask written as Windows edit masks are
//   ("!\(99\) 0000-0000;1;_", "00\.000\-000;1;_"). storedText() keeps the
//   literals and the blanks as spaces, exactly as the column stores them:
//   an empty phone is "(  )     -    ", an empty postal code "  .   -   ".
// - DateEdit: a date field that can be empty ("dd/MM/yyyy"); date() is a
//   null QDate for an empty or impossible date; a button opens a calendar.
// - PickList: the user can only choose an entry. A stored value that is not
//   in the list is shown as it is stored (never replaced by another entry).
// - Memo / UpperMemo: multi-line text; Enter starts a new line.
//
// Field states: setEditable(field, on) makes a field editable with the
// colour CorAtiva1 or read-only with CorInaAtiva (RGB 240, 251, 255).

#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QIcon>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <climits>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;

class QPainter;
class QRectF;

namespace ui {

// ---- Colours ----------------------------------------------------------------
QColor corAtiva1();   // editable fields: the window colour of edits
QColor corAtiva2();   // the code of a record being entered: tooltip background
QColor corInaAtiva(); // read-only fields: RGB 240, 251, 255

// The background colour of a field.
void setFieldColor(QWidget* field, const QColor& color);
QColor fieldColor(const QWidget* field);
// Read-only state of any field (line edits, memos, spin boxes, pick lists;
// other controls are disabled instead).
void setReadOnly(QWidget* field, bool readOnly);
bool isReadOnly(const QWidget* field);
// Editable with CorAtiva1, or read-only with CorInaAtiva.
void setEditable(QWidget* field, bool editable);

// Upper/lower case of single characters, keeping the length of the text.
QString upperText(const QString& text);
QString lowerText(const QString& text);

// ---- Controls the windows build alike ----------------------------------------
// A caption shown as plain text (never read as markup).
QLabel* plainLabel(const QString& text, QWidget* parent);
// The same in bold (the captions of the plan windows).
QLabel* boldLabel(const QString& text, QWidget* parent);
// A field that shows a value and is never typed into: read-only in the
// read-only colour, focused only by a click; `width` > 0 fixes its width.
QLineEdit* displayField(const QString& objectName, QWidget* parent, int width = 0);
// A push button that is never the dialog's default button (Enter does not
// press it from another control).
QPushButton* plainButton(const QString& objectName, const QString& text, QWidget* parent);
// The small button of a window's button row: a plainButton at least
// `height` pixels high (30, 32 or 34, as each window has it).
QPushButton* smallButton(const QString& objectName, const QString& text, QWidget* parent, int height);
// The sign of an add or remove button: a green circle with a white plus, or
// a red one with a white minus, in `circle`; the bars reach a quarter of the
// diameter from the centre, `penWidth` wide with `cap` ends.
void drawSign(QPainter& p, const QRectF& circle, bool plus, qreal penWidth, Qt::PenCapStyle cap);
// That sign alone as a 20 x 20 icon (the add and remove buttons of a list).
QIcon signIcon(bool plus);
// The bottom row of a small dialog: the buttons on the right, in order, each
// at least 110 x 32; none is the default button.
QHBoxLayout* dialogButtonRow(const QList<QPushButton*>& buttons);

// ---- Line edits ---------------------------------------------------------------

// Text fields (LineEdit, UpperLineEdit, LowerLineEdit, Memo): a character
// the file's character set (Windows-1252) cannot hold is refused as it is
// typed or pasted, with a message naming the field and the character; the
// rest of a one-line field's input is taken without it. Line breaks pasted
// into a one-line field are removed. The field's name is its
// accessibleName, else its label (the label whose buddy it is, its row of a
// form, or the label just before it in its layout, without the colon), else
// its objectName without the "txt" prefix.
QString textFieldName(const QWidget* field);
// 'Impossível Continuar. O campo "Nome" não aceita o caractere "☺". ...',
// empty when every character of `text` can be stored.
QString unstorableCharacterMessage(const QWidget* field, const QString& text);

class UpperLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit UpperLineEdit(QWidget* parent = nullptr);
};

// A one-line text field that keeps the case typed.
class LineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LineEdit(QWidget* parent = nullptr);
};

class LowerLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LowerLineEdit(QWidget* parent = nullptr);
};

class IntegerEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit IntegerEdit(QWidget* parent = nullptr);
    int value() const;
    void setValue(int value);
    void setAllowNegative(bool allow);
    bool allowNegative() const { return m_allowNegative; }
    void setZeroAsEmpty(bool on);
    // The values the field may hand on (see declareWhole) and the name its
    // refusal gives it, as for NumberEdit.
    void setRange(int minimum, int maximum);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    void setFieldName(const QString& name) { m_fieldName = name; }
    QString fieldName() const;
    // False also for a typed fraction ("62,5"): a whole number's comma is
    // kept as typed and refused by the check before storing, never dropped
    // (which joined the digits into 625).
    bool holdsValidValue() const;
    QString rangeMessage() const;

private:
    bool m_allowNegative = false;
    bool m_zeroAsEmpty = true;
    int m_minimum = INT_MIN;
    int m_maximum = INT_MAX;
    QString m_fieldName;
};

// ---- Number fields ------------------------------------------------------------
// What the columns behind number fields hold, and what a measurement may be.
// A DOUBLE PRECISION column holds every finite value; NUMERIC(15,2) holds
// 13 whole digits and 2 decimals; measurements (weights, statures, skinfolds,
// circumferences, resistance, exam values) are never negative, and a value
// beyond six whole digits is a slip of the keyboard in every unit the
// program records.
inline constexpr double DoubleColumnMaximum = 1.7976931348623157e308;
inline constexpr double Numeric15_2Maximum = 9999999999999.99;
inline constexpr double MeasurementMaximum = 999999.99;

class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberEdit(QWidget* parent = nullptr);
    // The value as typed (not rounded to the decimals).
    double value() const { return m_value; }
    void setValue(double value);
    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }
    // A FormatFloat mask (",0.00", "#,##0.00", ",0.00;-,0.00", "0").
    void setDisplayFormat(const QString& format);
    QString displayFormat() const { return m_displayFormat; }
    void setZeroAsEmpty(bool on);
    // A minus sign can be typed only while the minimum is negative, or while
    // the sign is refused rather than dropped (setSignRefused).
    void setAllowNegative(bool allow);
    bool allowNegative() const { return m_minimum < 0; }
    // A field that is never negative whose minus sign is typed all the same
    // and refused, with the field's name, by the check before storing: a
    // payment typed "-50,00" must not become 50,00.
    void setSignRefused(bool on) { m_signRefused = on; }
    bool signRefused() const { return m_signRefused; }
    // The values the field may hand on to its column (see declareMeasurement
    // and the other declarations below); NaN and the infinities never are.
    void setRange(double minimum, double maximum);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    // The name the field's refusal gives it ("Peso", "Valor").
    void setFieldName(const QString& name) { m_fieldName = name; }
    QString fieldName() const;
    // A field that must not be left empty (a payment): its empty text is
    // refused, with the field's name, by the check before storing.
    void setRequired(bool on) { m_required = on; }
    bool required() const { return m_required; }
    // True when value() is finite and within the range.
    bool holdsValidValue() const;
    // The refusal for the value held, empty when it may be stored:
    // 'Impossível Continuar. O valor de "Peso" deve estar entre 0 e 999.999,99.'
    QString rangeMessage() const;
    // The text shown without the focus / while typing, for a value.
    QString displayTextFor(double value) const;
    QString editTextFor(double value) const;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void refresh();
    bool m_signRefused = false;
    // A field of no decimals whose typed text holds a comma: kept as typed
    // and refused as no whole number.
    bool m_fractionTyped = false;
    // Text that is no number ("abc", set or pasted): kept as typed and
    // refused as no valid number.
    bool m_notANumber = false;
    bool m_required = false;
    double m_value = 0;
    int m_decimals = 2;
    QString m_displayFormat = QStringLiteral(",0.00");
    bool m_zeroAsEmpty = true;
    double m_minimum = -DoubleColumnMaximum;
    double m_maximum = DoubleColumnMaximum;
    QString m_fieldName;
    bool m_refreshing = false;
};

// Declarations a window makes for each number field it stores, right after
// creating it. Each gives the field the name its refusal uses and the range
// of its column; a measurement takes no minus sign.
// A measurement (DOUBLE PRECISION column): 0 to `maximum`.
void declareMeasurement(NumberEdit* field, const QString& name, double maximum = MeasurementMaximum);
// An amount of money in a NUMERIC(15,2) column: ±9.999.999.999.999,99.
void declareMoney(NumberEdit* field, const QString& name);
// An amount that is never negative (a fee, a payment) in a NUMERIC(15,2)
// column: 0 to 9.999.999.999.999,99; a typed minus sign is refused, never
// dropped.
void declareAmount(NumberEdit* field, const QString& name);
// A whole number (digits only): `minimum` to `maximum`.
void declareWhole(IntegerEdit* field, const QString& name, int minimum, int maximum);
// The refusal of a value outside [minimum, maximum] (or not finite) of the
// field named `name`, empty when the value may be stored. The message of
// every number field and of the grids' number columns.
QString numberRangeMessage(const QString& name, double value, double minimum, double maximum);
// 'Impossível Continuar. O valor de "Peso Prog." deve ser um número inteiro.'
QString wholeNumberMessage(const QString& name);
// Any other number (a computed result in a DOUBLE PRECISION column by default).
void declareNumber(NumberEdit* field, const QString& name, double minimum = -DoubleColumnMaximum,
                   double maximum = DoubleColumnMaximum);

// Called first by a window's check before it stores: every number field of
// the window (on every tab; whole-number fields too) must hold a finite value within its range. The
// first one that does not is refused with its message ("Informação"), its tab
// is brought forward and it gets the focus; false then.
bool numberFieldsValid(QWidget* window);
// The same for the given fields only.
bool numberFieldsValid(std::initializer_list<NumberEdit*> fields);

class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget* parent = nullptr);
    explicit MaskEdit(const QString& editMask, QWidget* parent = nullptr);

    // A Windows edit mask: mask characters, then ";1" (keep the
    // literals in the stored text) or ";0", then ";" and the blank character.
    void setEditMask(const QString& editMask);
    QString editMask() const { return m_editMask; }
    // The Qt input mask it became.
    QString qtInputMask() const { return inputMask(); }

    // The text as stored: literals (when kept) and blanks as spaces.
    QString storedText() const;
    virtual void setStoredText(const QString& text);
    // The stored text of the empty field.
    QString blankText() const;
    bool isBlank() const;    // nothing typed
    bool isComplete() const; // every required position typed

    static QString toQtInputMask(const QString& editMask);

    inline static const QString MascaraFone = QStringLiteral("!\\(99\\) 0000-0000;1;_");
    inline static const QString MascaraFone9 = QStringLiteral("!\\(99\\) 00000-0000;1;_");
    inline static const QString MascaraCep = QStringLiteral("00\\.000\\-000;1;_");

private:
    struct Position {
        bool literal = false;
        QChar ch;           // the literal, or the Windows mask character
        bool required = false;
    };
    static QList<Position> parsePositions(const QString& editMask, bool* saveLiterals, QChar* blank, QString* qtMask);
    bool accepts(const Position& p, QChar c) const;

    QString m_editMask;
    QList<Position> m_positions;
    bool m_saveLiterals = true;
    QChar m_blank = QLatin1Char('_');
};

// A Brazilian phone number: the area code and eight or nine digits, stored
// "(11) 1234-5678" or "(11) 98765-4321" (14 or 15 characters). The mask
// follows the number: a ninth digit typed into a full eight-digit number
// (or a pasted number of eleven digits) takes the nine-digit mask, and a
// nine-digit number that loses a digit goes back to eight. Stored
// eight-digit values, blanks and all ("(  ) 1234-5678"), show as before; the
// empty field stores "(  )     -    ".
class PhoneEdit : public MaskEdit {
    Q_OBJECT
public:
    explicit PhoneEdit(QWidget* parent = nullptr);
    void setStoredText(const QString& text) override;
    bool hasNineDigits() const { return editMask() == MascaraFone9; }
    // The longest stored text: 15.
    static constexpr int StoredLength = 15;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The digits after the area code (blanks left out), and the area code
    // as stored (two characters, blanks kept).
    QString localDigits() const;
    QString areaCode() const;
    // How many local digits stand before the cursor.
    int localDigitsBeforeCursor() const;
    void showNumber(const QString& area, const QString& local, int cursorAfterDigits);
};

class DateEdit : public MaskEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
    QDate date() const;
    void setDate(const QDate& date);
    bool isEmpty() const { return isBlank(); }
    void clearDate() { setDate(QDate()); }
    // Opens the calendar (also the button at the right of the field).
    void showCalendar();
};

class PickList : public QComboBox {
    Q_OBJECT
public:
    explicit PickList(QWidget* parent = nullptr);
    // The entries, in the order given; an empty entry is an entry "" where
    // the list has one.
    void setItems(const QStringList& items);
    QStringList items() const;
    // The text as stored: the chosen entry, or the empty text.
    QString storedText() const;
    // Selects the entry equal to the text. A text that is not in the list is
    // shown as it is, as an extra entry at the end; an empty text that is
    // not in the list selects nothing.
    void setStoredText(const QString& text);
    bool isBlank() const { return storedText().trimmed().isEmpty(); }
    // True while the shown text is a stored value that is not in the list.
    bool showsValueNotInList() const;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // Opens the list, unless read-only: then the list stays closed and
    // popupRefused() tells the window (which may explain why). F4, Alt+Down
    // and Alt+Up ask for the list as a click does.
    void showPopup() override;

signals:
    void popupRefused();

protected:
    // Typed letters (spaces too) search the entries by the whole text typed
    // so far ("SAO PAULO", not the first entry with "S"); a pause longer
    // than QApplication::keyboardInputInterval() starts a new search.
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void removeExtraEntry();
    bool typedSearch(const QString& text);
    bool m_readOnly = false;
    QString m_typed;
    qint64 m_lastTyped = 0;
};

class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr);
    void setUpperCase(bool on) { m_upper = on; }
    bool upperCase() const { return m_upper; }
    // The length of the column behind the memo (0: no limit). Typing and
    // pasting stop there; a longer text already there is cut to it.
    void setMaxLength(int length);
    int maxLength() const { return m_maxLength; }
    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // What of `text` may go in at the cursor: nothing when it holds a
    // character that cannot be stored (told to the user), else as much as
    // the maximum length leaves room for.
    std::optional<QString> admit(const QString& text);
    bool m_upper = false;
    int m_maxLength = 0;
};

class UpperMemo : public Memo {
    Q_OBJECT
public:
    explicit UpperMemo(QWidget* parent = nullptr) : Memo(parent) { setUpperCase(true); }
};

} // namespace ui
