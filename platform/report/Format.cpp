/*
 * Converts report values to text using Brazilian Portuguese conventions: comma decimals, optional
 * thousands grouping and dd/MM/yyyy dates. formatNumber rounds half away from zero through the UI
 * helper and drops a minus sign left on a value that rounds to zero. toText is the default
 * conversion, chosen by the value's type. Format holds one conversion function: number, date and
 * custom each build one, and operator() falls back to toText when none is set.
 */
#include "platform/report/Report.h"
#include "platform/ui/Formats.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <cmath>

namespace report {

namespace {

const QLocale& brazil()
{
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

const QLocale& brazilNoGroups()
{
    // Same locale as brazil() but without group separators; toText and the string parsing in
    // Format::number use this one.
    static const QLocale locale = [] {
        QLocale l(QLocale::Portuguese, QLocale::Brazil);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return locale;
}

bool isNumber(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

} // namespace

QString formatNumber(double value, int decimals, bool thousands)
{
    // NaN and infinity print as an empty string instead of locale text.
    if (!std::isfinite(value))
        return {};
    const QLocale& l = thousands ? brazil() : brazilNoGroups();
    // Rounded as every number the windows show (half away from zero on the
    // decimal value), not by the binary double: 4,05 prints "4,1" like the
    // field that shows it, not "4,0".
    QString s = l.toString(ui::roundHalfAwayFromZero(value, decimals), 'f', decimals);
    // "-0,00" after rounding a tiny negative value
    if (s.startsWith(QLatin1Char('-'))) {
        // Example: -0.001 with 2 decimals can come out as "-0,00"; only zeros follow the sign, so
        // it becomes "0,00". "-0,01" keeps its sign because a 1 follows.
        bool allZero = true;
        for (QChar c : s.mid(1))
            if (c.isDigit() && c != QLatin1Char('0'))
                allZero = false;
        if (allZero)
            s.remove(0, 1);
    }
    return s;
}

QString toText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return {};
        // Shortest digits that still round-trip, with a comma and no grouping: 1234.5 gives
        // "1234,5".
        return brazilNoGroups().toString(d, 'f', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date-time at exactly midnight prints as a bare date.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        if (isNumber(v))
            return v.toString();
        return v.toString();
    }
}

Format Format::number(int decimals, bool thousands)
{
    Format f;
    f.m_fn = [decimals, thousands](const QVariant& v) -> QString {
        if (!v.isValid() || v.isNull())
            return {};
        if (isNumber(v))
            return formatNumber(v.toDouble(), decimals, thousands);
        if (v.metaType().id() == QMetaType::QString) {
            bool ok = false;
            // A string that parses as a Brazilian-notation number, such as "4,05", is rounded and
            // formatted like a number; any other string falls through to toText unchanged.
            const double d = brazilNoGroups().toDouble(v.toString(), &ok);
            if (ok)
                return formatNumber(d, decimals, thousands);
        }
        return toText(v);
    };
    return f;
}

Format Format::date(const QString& pattern)
{
    Format f;
    f.m_fn = [pattern](const QVariant& v) -> QString {
        // Only QDate and QDateTime use the pattern, with Brazilian day and month names; every
        // other type goes through toText.
        if (v.metaType().id() == QMetaType::QDate)
            return brazil().toString(v.toDate(), pattern);
        if (v.metaType().id() == QMetaType::QDateTime)
            return brazil().toString(v.toDateTime(), pattern);
        return toText(v);
    };
    return f;
}

Format Format::custom(Fn fn)
{
    Format f;
    f.m_fn = std::move(fn);
    return f;
}

QString Format::operator()(const QVariant& value) const
{
    // A Format with no function set, such as a default-constructed one, behaves like plain toText.
    return m_fn ? m_fn(value) : toText(value);
}

} // namespace report
