/*
 * Reads one cell of a query's row out of the packed rows that `Query::Impl` keeps, and converts it
 * to the type asked for. `cellOf` checks that the row is still held and finds the cell's bytes
 * through `Impl::cell`. `value` turns those bytes into a `QVariant` by the column's server type,
 * and most other accessors convert that variant or throw a Conversion error. `asString`, `asMoney`
 * and `asInt64Scaled` read scaled integers straight from the raw integer. A blob cell holds only
 * the blob's id: `blobBytes` reads the blob through the query's transaction, which must be active,
 * and caches the bytes per (row, column) in `blobCache`, which `clearRows` empties.
 */
#include "platform/db/Database.h"
#include "platform/db/DatabaseInternal.h"

#include "platform/db/Charset.h"

#include "platform/db/KeyPositions.h"
#include "platform/db/Reconnect.h"
#include "platform/db/Status.h"

#include <firebird/Interface.h>
#include <iberror.h>

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Firebird;

namespace db {

// ---------------------------------------------------------------- Field

namespace {
// One located cell; `data` points just past the flag byte, so for text it starts at the two length
// bytes.
struct CellView {
    const OutColumn* col = nullptr;
    const char* data = nullptr; // after the null flag
    bool null = true;
};
} // namespace

// Throws Usage when the query is closed or the row is negative or not held. `column` is not
// checked, so it must index `cols`. `cell` also throws for rows of a read-once query that were let
// go.
static CellView cellOf(const Query* q, const Query::Impl* d, int column, int row)
{
    CellView v;
    if (!q->isOpen() || row < 0 || !q->hasRow(row))
        throw Error(ErrorKind::Usage, QStringLiteral("The query has no current row."));
    v.col = &d->cols[size_t(column)];
    const char* p = d->cell(row, column);
    // `packRow` writes flag 1 for NULL and 0 otherwise.
    v.null = *p != 0;
    v.data = p + 1;
    return v;
}

bool Field::isNull() const
{
    return cellOf(m_query, m_query->d.get(), m_column, m_row).null;
}

const FieldInfo& Field::info() const { return m_query->fieldInfo(m_column); }

QVariant Field::value() const
{
    const CellView c = cellOf(m_query, m_query->d.get(), m_column, m_row);
    if (c.null)
        return {};
    const char* p = c.data;
    // Values are copied out with `memcpy` because cells follow flag and length bytes, so a value
    // can sit at any byte offset.
    switch (c.col->sqlType) {
    case SQL_SHORT: {
        short v; std::memcpy(&v, p, 2);
        // A scale above zero counts digits after the point: a LONG of 12345 with scale 2 gives the
        // double 123.45.
        if (c.col->info.scale > 0) return double(v) / double(pow10(c.col->info.scale));
        return int(v);
    }
    case SQL_LONG: {
        qint32 v; std::memcpy(&v, p, 4);
        if (c.col->info.scale > 0) return double(v) / double(pow10(c.col->info.scale));
        return int(v);
    }
    case SQL_INT64: {
        qint64 v; std::memcpy(&v, p, 8);
        if (c.col->info.scale > 0) return double(v) / double(pow10(c.col->info.scale));
        return v;
    }
    case SQL_FLOAT: {
        float v; std::memcpy(&v, p, 4);
        return double(v);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v; std::memcpy(&v, p, 8);
        return v;
    }
    case SQL_BOOLEAN:
        return *p != 0;
    case SQL_TYPE_DATE: {
        ISC_DATE v; std::memcpy(&v, p, sizeof v);
        return decodeDate(v);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME v; std::memcpy(&v, p, sizeof v);
        return decodeTime(v);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP v; std::memcpy(&v, p, sizeof v);
        return QDateTime(decodeDate(v.timestamp_date), decodeTime(v.timestamp_time));
    }
    case SQL_VARYING:
    case SQL_TEXT:
        // OCTETS text stays raw bytes. A blob of sub-type 1 is text; every other blob sub-type
        // gives bytes.
        if (c.col->charset == kCharsetOctets)
            return asBytes();
        return asString();
    case SQL_BLOB:
        if (c.col->subType == 1)
            return asString();
        return asBytes();
    // Types not handled here give an invalid variant, the same as NULL, so the converters below
    // treat them as empty or reject them.
    default:
        return {};
    }
}

QString Field::asString() const
{
    const CellView c = cellOf(m_query, m_query->d.get(), m_column, m_row);
    if (c.null)
        return {};
    switch (c.col->sqlType) {
    case SQL_VARYING:
    case SQL_TEXT: {
        unsigned short len; std::memcpy(&len, c.data, 2);
        QString s = decodeText(c.data + 2, len, c.col->charset);
        // `packRow` cut the trailing blanks of CHAR cells (except OCTETS); here they are padded
        // back. For example, CHAR(5) holding "AB" is stored as 2 bytes and returned as "AB" plus
        // three blanks.
        if (c.col->sqlType == SQL_TEXT && c.col->charset != kCharsetOctets && s.size() < c.col->info.charLength)
            s = s.leftJustified(c.col->info.charLength, ' ');
        return s;
    }
    case SQL_BLOB: {
        const QByteArray raw = blobBytes();
        // Only text blobs (sub-type 1) are decoded by their character set; other blobs are read as
        // UTF-8.
        if (c.col->subType != 1)
            return QString::fromUtf8(raw);
        return decodeText(raw.constData(), raw.size(), c.col->charset);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // Formatted from the exact stored integer rather than from the double that `value` would
        // give.
        if (c.col->info.scale > 0)
            return scaledToText(asInt64Scaled(), c.col->info.scale);
        return QString::number(asInt64());
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QString::number(asDouble(), 'g', 15);
    case SQL_TYPE_DATE:
        return asDate().toString(QStringLiteral("dd/MM/yyyy"));
    case SQL_TIMESTAMP:
        return asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case SQL_TYPE_TIME:
        // The time goes through `value`, as there is no time accessor.
        return value().toTime().toString(QStringLiteral("hh:mm:ss"));
    case SQL_BOOLEAN:
        return *c.data ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return {};
    }
}

// The stored integer before its scale is applied: 123.45 in a scale-2 column gives 12345. NULL and
// non-integer types give 0.
qint64 Field::asInt64Scaled() const
{
    const CellView c = cellOf(m_query, m_query->d.get(), m_column, m_row);
    if (c.null)
        return 0;
    switch (c.col->sqlType) {
    case SQL_SHORT: { short v; std::memcpy(&v, c.data, 2); return v; }
    case SQL_LONG: { qint32 v; std::memcpy(&v, c.data, 4); return v; }
    case SQL_INT64: { qint64 v; std::memcpy(&v, c.data, 8); return v; }
    default: return 0;
    }
}

// NULL gives 0.0. Text is trimmed and parsed, and a parse failure throws Conversion.
double Field::asDouble() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0.0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            throw Error(ErrorKind::Conversion, QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
        return d;
    }
    return v.toDouble();
}

// Doubles (scaled integers and floats) are rounded half away from zero by `llround`: 2.5 gives 3
// and -2.5 gives -3. Text is trimmed and parsed. Dates and bytes throw Conversion.
qint64 Field::asInt64() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double:
        return qint64(std::llround(v.toDouble()));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QString: {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw Error(ErrorKind::Conversion, QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
        return n;
    }
    default:
        throw Error(ErrorKind::Conversion, QStringLiteral("Field %1 is not a number.").arg(info().name));
    }
}

// Goes through the 64-bit value so that a value outside the `int` range is rejected instead of
// being cut.
int Field::asInteger() const
{
    const qint64 v = asInt64();
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        throw Error(ErrorKind::Conversion, QStringLiteral("Value of field %1 is out of the integer range.").arg(info().name));
    return int(v);
}

// Scaled integers become cents without a double. Scale 0 with 7 gives 700 cents. Scale 4 with
// 12345 (1.2345) gives (12345+50)/100 = 123 cents, and -12355 gives (-12355-50)/100 = -124, so
// halves round away from zero.
Money Field::asMoney() const
{
    const CellView c = cellOf(m_query, m_query->d.get(), m_column, m_row);
    Money m;
    if (c.null)
        return m;
    const bool scaledInt = c.col->sqlType == SQL_SHORT || c.col->sqlType == SQL_LONG || c.col->sqlType == SQL_INT64;
    if (scaledInt) {
        const qint64 raw = asInt64Scaled();
        const int scale = c.col->info.scale;
        if (scale == 2) m.cents = raw;
        else if (scale < 2) m.cents = raw * pow10(2 - scale);
        else {
            const qint64 p = pow10(scale - 2);
            m.cents = (raw >= 0 ? raw + p / 2 : raw - p / 2) / p;
        }
        return m;
    }
    return Money::fromDouble(asDouble());
}

// Timestamps give their date part. Text must be in the dd/MM/yyyy form that `asString` writes, so
// a date written by it reads back.
QDate Field::asDate() const
{
    const QVariant v = value();
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    const QDate d = QDate::fromString(v.toString().trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw Error(ErrorKind::Conversion, QStringLiteral("'%1' is not a valid date").arg(v.toString()));
    return d;
}

// A date becomes that day at midnight. Text is not parsed here; it throws.
QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    throw Error(ErrorKind::Conversion, QStringLiteral("Field %1 is not a date.").arg(info().name));
}

// Text is returned as UTF-8 bytes. UTF-8, UNICODE_FSS and OCTETS cells are returned as stored;
// other character sets are decoded by `fromAnsi` and re-encoded. Binary blobs and blobs in those
// three sets are returned raw.
QByteArray Field::asBytes() const
{
    const CellView c = cellOf(m_query, m_query->d.get(), m_column, m_row);
    if (c.null)
        return {};
    const unsigned charset = c.col->charset;
    const bool utf8 = charset == kCharsetUtf8 || charset == kCharsetUnicodeFss || charset == kCharsetOctets;
    if (c.col->sqlType == SQL_VARYING || c.col->sqlType == SQL_TEXT) {
        unsigned short len; std::memcpy(&len, c.data, 2);
        if (utf8)
            return QByteArray(c.data + 2, len);
        return fromAnsi(c.data + 2, len).toUtf8(); // text as UTF-8, whatever the connection speaks
    }
    if (c.col->sqlType != SQL_BLOB)
        return asString().toUtf8();
    if (c.col->subType == 1 && !utf8)
        return asString().toUtf8();
    return blobBytes();
}

QByteArray Field::blobBytes() const
{
    const Query::Impl* d = m_query->d.get();
    const CellView c = cellOf(m_query, d, m_column, m_row);
    // Row in the high 32 bits and column in the low 32 bits. The cache is mutable in `Impl`, so a
    // const field can fill it.
    const quint64 key = (quint64(quint32(m_row)) << 32) | quint32(m_column);
    auto it = d->blobCache.constFind(key);
    if (it != d->blobCache.constEnd())
        return it.value();
    Transaction& tr = m_query->transaction();
    // The blob id is valid only within an active transaction, so reading without one throws Usage.
    if (!tr.inTransaction())
        throw Error(ErrorKind::Usage, QStringLiteral("The transaction is not active; the blob cannot be read."));
    ISC_QUAD id;
    std::memcpy(&id, c.data, sizeof id);
    Status st;
    QByteArray out;
    IBlob* blob = nullptr;
    try {
        blob = tr.database().attachment()->openBlob(&st, tr.handle(), &id, 0, nullptr);
        char buf[32768];
        for (;;) {
            unsigned got = 0;
            // `RESULT_SEGMENT` means the 32 KB buffer held only part of a longer segment, and the
            // rest comes with the next call; any other result ends the reading.
            const int r = blob->getSegment(&st, sizeof buf, buf, &got);
            if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                out.append(buf, int(got));
            else
                break;
        }
        blob->close(&st);
        blob = nullptr;
    } catch (const FbException& e) {
        // On failure the handle is released rather than closed, and the error becomes an `Error`.
        // Nothing is cached, so a later call tries again.
        if (blob) blob->release();
        throw toError(e);
    }
    d->blobCache.insert(key, out);
    return out;
}

} // namespace db
