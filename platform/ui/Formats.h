#pragma once
// Number and date formats of the program, and its rounding rules, in one
// place. The texts never depend on the machine's locale: decimal comma,
// thousands separator ".", dates "dd/MM/yyyy".
//
// Rounding, in one place:
// - formatFloat/formatSpec/roundHalfAwayFromZero: the value is first taken to
//   15 significant digits (the precision of a double, so that 2,675 typed by
//   a user stays 2,675), then rounded half away from zero: 2,675 -> "2,68",
//   0,5 -> "1", -2,5 -> "-3". This is what every shown number uses.
// - roundHalfEven: the whole-number rounding of Pascal's Round():
//   halves go to the even neighbour (2,5 -> 2, 3,5 -> 4, -2,5 -> -2). Used
//   where a value is stored "to the nearest whole number (halves to even)".
// - truncateToInteger: towards zero (Trunc).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace ui {

// Sets the process-wide formats (Brazilian Portuguese locale for Qt's own
// widgets: calendars, spin boxes). The program's texts use the functions
// below, which need no setting.
void setProcessFormats();

inline constexpr QChar DecimalSeparator = QLatin1Char(',');
inline constexpr QChar ThousandSeparator = QLatin1Char('.');
inline const QString ShortDateFormat = QStringLiteral("dd/MM/yyyy");

// ---- Numbers to text ------------------------------------------------------

// A format mask as Delphi's FormatFloat takes it: "#,##0.00", ",0.00",
// "0", ",0.00;-,0.00", "0.0#", with up to three sections
// (positive;negative;zero). '0' is a digit that always shows, '#' one that
// shows when significant, the first '.' marks the decimal comma, a ','
// anywhere among the digits asks for thousands separators; quoted text and
// other characters before or after the digits are copied.
QString formatFloat(const QString& format, double value);

// A Format() pattern for one number: "%2.2n" (thousands separators),
// "%2.2f" (fixed), "%2.2d" (whole number, at least that many digits),
// "%.1f", "%d". Width pads with blanks on the left.
QString formatSpec(const QString& spec, double value);

// "#,##0.00".
QString formatMoney(double value);
// "0": the nearest whole number.
QString formatWhole(double value);
QString formatInteger(qint64 value);
// The shortest general text of a number with up to 15 significant digits
// (as Delphi's FloatToStr): 12.5 -> "12,5", 15 -> "15", 0.1 + 0.2 ->
// "0,3", 1e20 -> "1E20", 1.5e-7 -> "1,5E-7".
QString floatToStr(double value);

// ---- Text to numbers ------------------------------------------------------

// A typed number: blanks around it, an optional sign, digits with an
// optional decimal comma (",5" and "5," too), thousands dots only in their
// proper places ("1.234,5"), an optional exponent ("1,5E3"). Empty or
// malformed text gives no value.
std::optional<double> parseNumber(const QString& text);
// The same, 0 for empty or malformed text (a numeric field left empty counts
// as 0).
double numberOrZero(const QString& text);
// A whole number ("12", "-3", blanks around it); anything else gives no value.
std::optional<qint64> parseInteger(const QString& text);
qint64 integerOrZero(const QString& text);

// ---- Rounding ---------------------------------------------------------------

double roundHalfAwayFromZero(double value, int decimals = 0);
// The value taken to 15 significant digits, as every shown value is before
// it is rounded or cut (99.99999999999999 becomes 100).
double toShownDigits(double value);
// Throws std::range_error("Invalid floating point operation") for a value
// that has no whole-number result (NaN, infinite, too large).
qint64 roundHalfEven(double value);
qint64 truncateToInteger(double value);

// ---- Dates ------------------------------------------------------------------

// "dd/MM/yyyy"; the empty text for a null date.
QString formatDate(const QDate& date);
// "dd/MM/yyyy hh:mm:ss"; the empty text for a null value.
QString formatDateTime(const QDateTime& value);
// The long date of the Brazilian locale: "segunda-feira, 5 de maio de 2025".
QString formatLongDate(const QDate& date);
// "d/M/yyyy" with one or two digits for day and month and four for the
// year, blanks around it allowed. Anything else (blanks of an empty date
// field, 31/02/2024) gives a null date.
QDate parseDate(const QString& text);

} // namespace ui
