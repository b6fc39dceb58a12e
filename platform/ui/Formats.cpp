/*
 * Turns doubles into display text with a fixed decimal comma and dot thousands separator, parses
 * typed numbers and dates back, and provides the program's rounding helpers. Every number path
 * starts in toDecimal, which keeps 15 significant digits as a digit string with a decimal
 * exponent. roundTo then rounds that string half away from zero, and integerDigits and
 * fractionDigits read the two sides of the point back out for the text builders. formatFloat
 * splits a mask into sections, parses each into a Section and hands the chosen one to render.
 * formatSpec and floatToStr build their text from the same Decimal pieces, and decimalToDouble
 * turns a rounded Decimal back into a double for the rounding functions.
 */
#include "platform/ui/Formats.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace ui {

namespace {

// A number as decimal digits: value = 0.d1d2d3... x 10^exp. No leading or
// trailing zeros in digits; empty digits is zero.
struct Decimal {
    bool negative = false;
    QByteArray digits;
    // Decimal exponent: digits "2675" with exp 1 is 2.675; with exp -1 it is 0.02675.
    int exp = 0;
    bool isZero() const { return digits.isEmpty(); }
};

// Drops zeros at the end of the digits. A value left with no digits becomes the single zero form,
// with exp 0 and no sign, so a value that rounds to zero never shows a minus.
void stripTrailingZeros(Decimal& d)
{
    while (!d.digits.isEmpty() && d.digits.back() == '0')
        d.digits.chop(1);
    if (d.digits.isEmpty()) {
        d.exp = 0;
        d.negative = false;
    }
}

// The value taken to 15 significant digits.
Decimal toDecimal(double v)
{
    Decimal d;
    // Zero, NaN and the infinities all come back as the empty (zero) Decimal; callers that need
    // NAN or INF text check for them first.
    if (v == 0 || !std::isfinite(v))
        return d;
    d.negative = v < 0;
    char buf[64];
    // %.14e writes one digit before the point and 14 after, 15 significant digits in all, rounded
    // by the C library: 2.675 gives "2.67500000000000e+00".
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    // "d.dddddddddddddde+XX"
    const QByteArray s(buf);
    const int e = s.indexOf('e');
    // The digit before the point plus the 14 after it, skipping the point at index 1.
    d.digits = s.left(1) + s.mid(2, e - 2);
    // The printed exponent is for the form d.ddd; the form 0.ddd needs one more, so e+00 gives exp
    // 1 and "2675" with exp 1 reads 2.675.
    d.exp = s.mid(e + 1).toInt() + 1;
    while (!d.digits.isEmpty() && d.digits.front() == '0') { // cannot happen for v != 0
        d.digits.remove(0, 1);
        --d.exp;
    }
    stripTrailingZeros(d);
    return d;
}

// Rounds half away from zero to `decimals` digits after the point.
void roundTo(Decimal& d, int decimals)
{
    if (d.isZero())
        return;
    // keep counts the digits that stay before the cut: 2.675 ("2675", exp 1) to 2 decimals keeps
    // 3, and the fourth digit, '5', rounds up to "268".
    const int keep = d.exp + decimals;
    // The whole value lies more than one place below the last kept decimal, so it rounds to zero:
    // 0.0004 (exp -3) to 2 decimals gives keep -1.
    if (keep < 0) {
        d.digits.clear();
        stripTrailingZeros(d);
        return;
    }
    // There are no more digits than asked for, so there is nothing to round.
    if (keep >= d.digits.size())
        return;
    // Only the first dropped digit decides. Ties go up in magnitude, and because the sign is kept
    // apart, negatives also round away from zero.
    const bool up = d.digits.at(keep) >= '5';
    d.digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits.at(i) == '9') {
            d.digits[i] = '0';
            --i;
        }
        // A carry through nines: 9.995 to 2 decimals truncates to "999", the nines become "000",
        // and a leading '1' with exp raised to 2 gives 10. With keep 0, 0.005 to 2 decimals starts
        // with i at -1 and becomes "1" with exp -1, which is 0.01.
        if (i < 0) {
            d.digits.prepend('1');
            ++d.exp;
        } else {
            d.digits[i] = char(d.digits.at(i) + 1);
        }
    }
    stripTrailingZeros(d);
}

// Returns the digits left of the point, padded with zeros when the exponent reaches past the
// stored digits ("15" with exp 3 gives "150"). The result is empty when the value is below 1, so
// each caller chooses whether to show a "0".
QString integerDigits(const Decimal& d)
{
    if (d.exp <= 0)
        return QString();
    QString s = QString::fromLatin1(d.digits.left(d.exp));
    while (s.size() < d.exp)
        s += QLatin1Char('0');
    return s;
}

// Returns the digits right of the point with no trailing zeros. A negative exponent adds leading
// zeros ("5" with exp -1 gives "05", that is 0,05), and mid() past the end gives empty text for
// whole numbers.
QString fractionDigits(const Decimal& d)
{
    if (d.isZero())
        return QString();
    if (d.exp >= 0)
        return QString::fromLatin1(d.digits.mid(d.exp));
    return QString(-d.exp, QLatin1Char('0')) + QString::fromLatin1(d.digits);
}

QString groupThousands(const QString& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A separator goes before each digit that has a multiple of three digits after it:
        // "1234567" (n 7) gets one before index 1 and one before index 4, giving "1.234.567".
        if (i > 0 && (n - i) % 3 == 0)
            out += ThousandSeparator;
        out += digits.at(i);
    }
    return out;
}

// One section of a FormatFloat mask.
struct Section {
    // Literal text found before the first digit placeholder, and after the last placeholder, point
    // or comma.
    QString prefix, suffix;
    bool hasPlaceholders = false;
    bool thousands = false;
    int intMin = 0;       // digits always shown before the comma
    int fracRequired = 0; // decimals always shown
    int fracTotal = 0;    // decimals at most
};

// Reads one mask section from left to right. "#,##0.00" has four integer placeholders with the
// first '0' at position 3, so intMin is 1, and fracTotal and fracRequired are both 2.
Section parseSection(const QString& f)
{
    Section s;
    bool seenNumber = false; // inside or past the digit region
    bool afterPoint = false;
    int firstZeroIntPos = -1;
    int intPlaceholders = 0;
    QString pendingLiteral; // text met after the digits began
    QChar quote;
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f.at(i);
        // Inside quotes every character is literal, even '0', '#', '.' and ','; the quote marks
        // themselves are dropped.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (seenNumber ? pendingLiteral : s.prefix) += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            seenNumber = true;
            s.hasPlaceholders = true;
            pendingLiteral.clear(); // text between the digits is not shown
            if (afterPoint) {
                ++s.fracTotal;
                // fracRequired becomes the position of the last '0' after the point. So "0.0#"
                // requires 1 decimal and allows 2, while in "0.#0" the '#' is required too.
                if (c == QLatin1Char('0'))
                    s.fracRequired = s.fracTotal;
            } else {
                // Only placeholders from the first integer '0' onwards force digits: "#0#" gives
                // intMin 2.
                if (c == QLatin1Char('0') && firstZeroIntPos < 0)
                    firstZeroIntPos = intPlaceholders;
                ++intPlaceholders;
            }
        } else if (c == QLatin1Char('.')) {
            seenNumber = true;
            pendingLiteral.clear();
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            seenNumber = true;
            pendingLiteral.clear();
            // A ',' anywhere in the digit region turns grouping on; its position does not matter.
            s.thousands = true;
        } else {
            (seenNumber ? pendingLiteral : s.prefix) += c;
        }
    }
    // Only literal text after the last placeholder, point or comma survives as the suffix.
    s.suffix = pendingLiteral;
    s.intMin = firstZeroIntPos < 0 ? 0 : intPlaceholders - firstZeroIntPos;
    return s;
}

// Splits on ';' outside quotes and keeps the quote characters, so parseSection can still tell
// quoted text. "a;b;" gives three sections, the last one empty, and text with no ';' gives one, so
// sections.at(0) always exists.
QStringList splitSections(const QString& format)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

QString render(const Section& s, Decimal d, bool withSign)
{
    // A section with no placeholders renders only its literal text.
    if (!s.hasPlaceholders)
        return s.prefix + s.suffix;
    roundTo(d, s.fracTotal);
    QString intPart = integerDigits(d);
    // Pads the integer part to intMin. With the mask "#.##" intMin is 0, so 0,5 shows as ",5".
    while (intPart.size() < s.intMin)
        intPart.prepend(QLatin1Char('0'));
    if (s.thousands)
        intPart = groupThousands(intPart);
    QString frac = fractionDigits(d);
    // fractionDigits drops trailing zeros and this loop puts back the required ones: 2.5 with
    // "0.00" gives "5" and then "50".
    while (frac.size() < s.fracRequired)
        frac += QLatin1Char('0');
    QString out = s.prefix;
    // The minus goes after the prefix, and only for a nonzero value when the caller asks for it.
    if (withSign && d.negative && !d.isZero())
        out += QLatin1Char('-');
    out += intPart;
    if (!frac.isEmpty())
        out += DecimalSeparator + frac;
    return out + s.suffix;
}

// Builds fixed-decimal text for formatSpec: always at least "0" before the comma and exactly
// `decimals` decimals. For example, 1234.5 with 2 decimals and thousands gives "1.234,50".
QString numberText(double value, int decimals, bool thousands)
{
    Decimal d = toDecimal(value);
    roundTo(d, decimals);
    QString intPart = integerDigits(d);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    if (thousands)
        intPart = groupThousands(intPart);
    QString frac = fractionDigits(d);
    while (frac.size() < decimals)
        frac += QLatin1Char('0');
    QString out;
    if (d.negative && !d.isZero())
        out += QLatin1Char('-');
    out += intPart;
    if (decimals > 0)
        out += DecimalSeparator + frac;
    return out;
}

} // namespace

void setProcessFormats()
{
    // This changes only Qt's default locale; the text builders in this file use their fixed
    // separators and never read it.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

QString formatFloat(const QString& format, double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN") : (value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
    const QStringList sections = splitSections(format);
    // A section counts only if it is present and not empty, so "0.00;;" behaves as if only the
    // positive section were given.
    auto sectionAt = [&](int i) -> const QString* {
        return i < sections.size() && !sections.at(i).isEmpty() ? &sections.at(i) : nullptr;
    };
    const Decimal d = toDecimal(value);
    const Section positive = parseSection(sections.at(0));
    const QString* negativeText = sectionAt(1);
    const QString* zeroText = sectionAt(2);

    // The section goes by the sign of the value as it will be shown.
    const Section chosen = (d.negative && negativeText) ? parseSection(*negativeText) : positive;
    Decimal rounded = d;
    // Rounding with the chosen section's decimals decides the zero case. -0.004 with "0.00;(0.00)"
    // rounds to zero, so it uses the zero section if there is one, and otherwise the positive
    // section with no sign, "0,00".
    roundTo(rounded, chosen.fracTotal);
    if (rounded.isZero()) {
        if (zeroText)
            return render(parseSection(*zeroText), Decimal{}, false);
        return render(positive, Decimal{}, false);
    }
    // A negative section supplies its own sign text, so its digits are rendered without a minus.
    // Without a negative section, the positive section adds "-".
    if (d.negative && negativeText)
        return render(chosen, d, false);
    return render(positive, d, true);
}

QString formatSpec(const QString& spec, double value)
{
    // Accepts exactly one spec: an optional '-' for left alignment, a width, a precision and one
    // of d, f or n. Anything else, including other text around the spec, throws
    // std::invalid_argument.
    static const QRegularExpression re(QStringLiteral("^%(-)?(\\d*)(?:\\.(\\d+))?([dfn])$"));
    const auto m = re.match(spec);
    if (!m.hasMatch())
        throw std::invalid_argument(("Format '" + spec + "' invalid or incompatible with argument").toStdString());
    const bool left = !m.captured(1).isEmpty();
    const int width = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    const bool hasPrecision = !m.captured(3).isEmpty();
    const int precision = hasPrecision ? m.captured(3).toInt() : -1;
    const QChar type = m.captured(4).at(0);
    QString text;
    if (type == QLatin1Char('d')) {
        // 'd' truncates towards zero through truncateToInteger, which throws std::range_error for
        // NaN, infinities and magnitudes of 9.2e18 or more. The precision is a minimum digit
        // count: "%.3d" of -7.9 gives "-007".
        const qint64 n = truncateToInteger(value);
        QString digits = QString::number(n < 0 ? -n : n);
        while (digits.size() < precision)
            digits.prepend(QLatin1Char('0'));
        text = (n < 0 ? QStringLiteral("-") : QString()) + digits;
    } else {
        // 'f' and 'n' take 2 decimals when no precision is given; 'n' adds thousands separators.
        text = numberText(value, hasPrecision ? precision : 2, type == QLatin1Char('n'));
    }
    // Width only pads; longer text is never cut.
    if (text.size() < width)
        text = left ? text.leftJustified(width) : text.rightJustified(width);
    return text;
}

QString formatMoney(double value) { return formatFloat(QStringLiteral("#,##0.00"), value); }
QString formatWhole(double value) { return formatFloat(QStringLiteral("0"), value); }
QString formatInteger(qint64 value) { return QString::number(value); }

QString floatToStr(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN") : (value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
    const Decimal d = toDecimal(value);
    if (d.isZero())
        return QStringLiteral("0");
    const QString sign = d.negative ? QStringLiteral("-") : QString();
    // Uses scientific form for magnitudes of 1e15 and above (exp 16 or more) and below 0.00001.
    // For example, 1.5e-7 is "15" with exp -6, which gives the mantissa "1,5" and the exponent -7.
    if (d.exp > 15 || std::fabs(value) < 0.00001) {
        QString mantissa = QString::fromLatin1(d.digits.left(1));
        if (d.digits.size() > 1)
            mantissa += DecimalSeparator + QString::fromLatin1(d.digits.mid(1));
        return sign + mantissa + QStringLiteral("E") + QString::number(d.exp - 1);
    }
    QString intPart = integerDigits(d);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    const QString frac = fractionDigits(d);
    return sign + intPart + (frac.isEmpty() ? QString() : DecimalSeparator + frac);
}

std::optional<double> parseNumber(const QString& text)
{
    // Group 2 takes either dot-grouped digits ("1.234.567") or plain digits, possibly none. "1.23"
    // matches neither form, so it is refused. Group 3 is the fraction after the comma and group 4
    // the exponent.
    static const QRegularExpression re(QStringLiteral(
        "^\\s*([+-]?)([0-9]{1,3}(?:\\.[0-9]{3})+|[0-9]*)(?:,([0-9]*))?(?:[eE]([+-]?[0-9]+))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QString intPart = m.captured(2);
    const QString frac = m.captured(3);
    // A sign, comma or exponent with no digits at all ("", ",", "-e5") gives no value.
    if (intPart.isEmpty() && frac.isEmpty())
        return std::nullopt;
    intPart.remove(ThousandSeparator);
    QString c = m.captured(1) + (intPart.isEmpty() ? QStringLiteral("0") : intPart);
    if (!frac.isEmpty())
        c += QLatin1Char('.') + frac;
    if (!m.captured(4).isEmpty())
        c += QLatin1Char('e') + m.captured(4);
    bool ok = false;
    const double v = c.toDouble(&ok);
    // An exponent too large for a double gives no value rather than an infinity.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double numberOrZero(const QString& text) { return parseNumber(text).value_or(0.0); }

std::optional<qint64> parseInteger(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // Numbers outside the qint64 range fail here and give no value.
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

qint64 integerOrZero(const QString& text) { return parseInteger(text).value_or(0); }

namespace {
// Writes the digits back as "0.ddd" text with an exponent and lets the string parser pick the
// nearest double: "268" with exp 1 becomes "0.268e1", which is 2.68.
double decimalToDouble(const Decimal& d)
{
    if (d.isZero())
        return 0.0;
    QString s = d.negative ? QStringLiteral("-0.") : QStringLiteral("0.");
    s += QString::fromLatin1(d.digits) + QStringLiteral("e") + QString::number(d.exp);
    return s.toDouble();
}
} // namespace

double roundHalfAwayFromZero(double value, int decimals)
{
    // NaN and infinities come back unchanged.
    if (!std::isfinite(value))
        return value;
    Decimal d = toDecimal(value);
    roundTo(d, decimals);
    return decimalToDouble(d);
}

double toShownDigits(double value)
{
    if (!std::isfinite(value))
        return value;
    return decimalToDouble(toDecimal(value));
}

qint64 roundHalfEven(double value)
{
    // 9.2e18 is just below the qint64 limit, so the conversion at the end stays in range.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        throw std::range_error("Invalid floating point operation");
    value = toShownDigits(value); // 2,4999999999999996 computed for 2,5 is a half
    const double lower = std::floor(value);
    const double diff = value - lower;
    double r = lower;
    if (diff > 0.5)
        r = lower + 1;
    else if (diff == 0.5)
        r = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
    return qint64(r);
}

qint64 truncateToInteger(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        throw std::range_error("Invalid floating point operation");
    // The decimal value, not the binary double: 1896,9999999999998 computed
    // for 1897 is 1897.
    return qint64(std::trunc(toShownDigits(value)));
}

QString formatDate(const QDate& date)
{
    return date.isValid() ? date.toString(ShortDateFormat) : QString();
}

QString formatDateTime(const QDateTime& value)
{
    return value.isValid() ? value.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
}

QString formatLongDate(const QDate& date)
{
    // Uses its own Brazilian Portuguese locale, so the text does not depend on setProcessFormats
    // having run.
    return date.isValid() ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(date, QLocale::LongFormat)
                          : QString();
}

QDate parseDate(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return QDate();
    // QDate takes year, month and day in that order. A day or month out of range, such as
    // 31/02/2024, makes it invalid, and a null date is returned.
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return d.isValid() ? d : QDate();
}

} // namespace ui
