#pragma once
// The input fields every window uses, and the field colours.
//
// - UpperLineEdit / LowerLineEdit: what is typed or pasted turns to upper
//   (lower) case at once, accented letters included ("ç" -> "Ç").
// - IntegerEdit: digits only; 0 shows as empty; value() is 0 when empty.
// - NumberEdit: a decimal number with the decimal comma, shown with its
//   display format (",0.00" by default) when it does not have the focus and
//   as a plain number while typing; 0 shows as empty.
// - MaskEdit: a field with an edit mask written as the original wrote it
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
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>

class QLabel;
class QPushButton;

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
// A field that shows a value and is never typed into: read-only in the
// read-only colour, focused only by a click; `width` > 0 fixes its width.
QLineEdit* displayField(const QString& objectName, QWidget* parent, int width = 0);
// A push button that is never the dialog's default button (Enter does not
// press it from another control).
QPushButton* plainButton(const QString& objectName, const QString& text, QWidget* parent);

// ---- Line edits ---------------------------------------------------------------

class UpperLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit UpperLineEdit(QWidget* parent = nullptr);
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

private:
    bool m_allowNegative = false;
    bool m_zeroAsEmpty = true;
};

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
    void setAllowNegative(bool allow) { m_allowNegative = allow; }
    bool allowNegative() const { return m_allowNegative; }
    // The text shown without the focus / while typing, for a value.
    QString displayTextFor(double value) const;
    QString editTextFor(double value) const;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void refresh();
    double m_value = 0;
    int m_decimals = 2;
    QString m_displayFormat = QStringLiteral(",0.00");
    bool m_zeroAsEmpty = true;
    bool m_allowNegative = true;
    bool m_refreshing = false;
};

class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget* parent = nullptr);
    explicit MaskEdit(const QString& editMask, QWidget* parent = nullptr);

    // The original's edit mask: mask characters, then ";1" (keep the
    // literals in the stored text) or ";0", then ";" and the blank character.
    void setEditMask(const QString& editMask);
    QString editMask() const { return m_editMask; }
    // The Qt input mask it became.
    QString qtInputMask() const { return inputMask(); }

    // The text as stored: literals (when kept) and blanks as spaces.
    QString storedText() const;
    void setStoredText(const QString& text);
    // The stored text of the empty field.
    QString blankText() const;
    bool isBlank() const;    // nothing typed
    bool isComplete() const; // every required position typed

    static QString toQtInputMask(const QString& editMask);

    inline static const QString MascaraFone = QStringLiteral("!\\(99\\) 0000-0000;1;_");
    inline static const QString MascaraCep = QStringLiteral("00\\.000\\-000;1;_");

private:
    struct Position {
        bool literal = false;
        QChar ch;           // the literal, or the original's mask character
        bool required = false;
    };
    static QList<Position> parsePositions(const QString& editMask, bool* saveLiterals, QChar* blank, QString* qtMask);
    bool accepts(const Position& p, QChar c) const;

    QString m_editMask;
    QList<Position> m_positions;
    bool m_saveLiterals = true;
    QChar m_blank = QLatin1Char('_');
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
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void removeExtraEntry();
    bool m_readOnly = false;
};

class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr);
    void setUpperCase(bool on) { m_upper = on; }
    bool upperCase() const { return m_upper; }
    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool m_upper = false;
};

class UpperMemo : public Memo {
    Q_OBJECT
public:
    explicit UpperMemo(QWidget* parent = nullptr) : Memo(parent) { setUpperCase(true); }
};

} // namespace ui
