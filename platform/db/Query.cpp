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

Query::Query(Transaction& transaction, const QString& sql, QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>()), m_tr(&transaction)
{
    transaction.m_queries.append(this);
    if (!sql.isEmpty())
        setSql(sql);
}

Query::~Query()
{
    detachFromTransaction();
}

void Query::detachFromTransaction()
{
    if (m_tr)
        m_tr->m_queries.removeAll(this);
}

void Query::setTransaction(Transaction& transaction)
{
    close();
    d->releaseStatement();
    d->dropHelpers();
    d->dropVersion();
    detachFromTransaction();
    m_tr = &transaction;
    transaction.m_queries.append(this);
}

void Query::setSql(const QString& sql)
{
    close();
    d->releaseStatement();
    d->dropHelpers();
    d->dropVersion();
    d->keyColumns.clear();
    d->keyBase.clear();
    m_sql = sql;
    d->translated = translateParams(sql, d->paramOrder);
    d->distinctNames.clear();
    for (const QString& n : std::as_const(d->paramOrder))
        if (!d->distinctNames.contains(n))
            d->distinctNames << n;
    // Keep values of parameters that the new text still has.
    for (auto it = d->params.begin(); it != d->params.end();) {
        if (!d->distinctNames.contains(it.key()))
            it = d->params.erase(it);
        else
            ++it;
    }
}

QStringList Query::paramNames() const { return d->distinctNames; }

bool Query::hasParam(const QString& name) const { return d->distinctNames.contains(name.toUpper()); }

void Query::setParam(const QString& name, const QVariant& value)
{
    const QString key = name.toUpper();
    if (!d->distinctNames.contains(key))
        usage(QStringLiteral("Parameter %1 not found.").arg(name));
    d->params.insert(key, value);
}

void Query::clearParams() { d->params.clear(); }

void Query::prepare()
{
    if (!m_tr)
        usage(QStringLiteral("The query has no transaction."));
    ITransaction* tra = m_tr->handle();
    if (d->stmt)
        return;
    Status st;
    try {
        const QByteArray text = statementText(d->translated);
        d->stmt = m_tr->database().attachment()->prepare(&st, tra, 0, text.constData(), kDialect,
                                                           IStatement::PREPARE_PREFETCH_METADATA);
    } catch (const FbException& e) {
        throw detail::noteError(m_tr->database(), toError(e));
    }
}

namespace {

// Input message: every parameter is sent in the type of its bound value and
// the server converts it to the column's type, so a text longer than its
// column fails with the server's own truncation error.
struct InMessage {
    IMessageMetadata* meta = nullptr;
    std::vector<unsigned char> buffer;
    ~InMessage() { if (meta) meta->release(); }
};

} // namespace

namespace {

void buildInput(IAttachment* att, ITransaction* tra, IStatement* stmt, const QStringList& order,
                const QHash<QString, QVariant>& values, InMessage& msg)
{
    Status st;
    IMessageMetadata* described = stmt->getInputMetadata(&st);
    const unsigned count = described->getCount(&st);
    if (count != unsigned(order.size())) {
        described->release();
        throw Error(ErrorKind::Usage, QStringLiteral("Parameter count mismatch."));
    }
    if (count == 0) {
        msg.meta = described;
        return;
    }
    IMetadataBuilder* builder = described->getBuilder(&st);
    struct Pending { unsigned index; QVariant value; unsigned type; bool textBlob; };
    std::vector<Pending> pending;
    pending.reserve(count);
    std::vector<QByteArray> texts(count);
    for (unsigned i = 0; i < count; ++i) {
        const QString& name = order[int(i)];
        if (!values.contains(name)) {
            builder->release();
            described->release();
            throw Error(ErrorKind::Usage, QStringLiteral("No value for parameter %1.").arg(name));
        }
        const QVariant v = values.value(name);
        const unsigned describedType = described->getType(&st, i) & ~1u;
        unsigned type = describedType;
        if (!v.isValid() || v.isNull()) {
            // NULL: keep the described type.
        } else if (describedType == SQL_BLOB) {
            type = SQL_BLOB;
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
            case QMetaType::Short:
            case QMetaType::UShort:
                type = SQL_INT64;
                builder->setType(&st, i, SQL_INT64 | 1);
                builder->setScale(&st, i, 0);
                builder->setLength(&st, i, 8);
                break;
            case QMetaType::Bool:
                if (describedType != SQL_BOOLEAN) {
                    type = SQL_INT64;
                    builder->setType(&st, i, SQL_INT64 | 1);
                    builder->setScale(&st, i, 0);
                    builder->setLength(&st, i, 8);
                }
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                // NaN and the infinities are never stored: every reader of
                // the column would chart, sum or classify them.
                if (!std::isfinite(v.toDouble())) {
                    builder->release();
                    described->release();
                    throw Error(ErrorKind::Conversion,
                                QStringLiteral("O valor do parâmetro %1 não é um número finito e não foi gravado.")
                                    .arg(name));
                }
                type = SQL_DOUBLE;
                builder->setType(&st, i, SQL_DOUBLE | 1);
                builder->setScale(&st, i, 0);
                builder->setLength(&st, i, 8);
                break;
            case QMetaType::QDate:
                type = SQL_TYPE_DATE;
                builder->setType(&st, i, SQL_TYPE_DATE | 1);
                builder->setScale(&st, i, 0);
                builder->setLength(&st, i, sizeof(ISC_DATE));
                break;
            case QMetaType::QTime:
                type = SQL_TYPE_TIME;
                builder->setType(&st, i, SQL_TYPE_TIME | 1);
                builder->setScale(&st, i, 0);
                builder->setLength(&st, i, sizeof(ISC_TIME));
                break;
            case QMetaType::QDateTime:
                type = SQL_TIMESTAMP;
                builder->setType(&st, i, SQL_TIMESTAMP | 1);
                builder->setScale(&st, i, 0);
                builder->setLength(&st, i, sizeof(ISC_TIMESTAMP));
                break;
            case QMetaType::QByteArray:
                texts[i] = v.toByteArray();
                type = SQL_VARYING;
                builder->setType(&st, i, SQL_VARYING | 1);
                builder->setCharSet(&st, i, kCharsetOctets);
                builder->setLength(&st, i, std::max<unsigned>(1, unsigned(texts[i].size())));
                break;
            default:
                if (v.userType() == qMetaTypeId<Money>()) {
                    type = SQL_INT64;
                    builder->setType(&st, i, SQL_INT64 | 1);
                    builder->setScale(&st, i, -2);
                    builder->setLength(&st, i, 8);
                } else {
                    texts[i] = v.toString().toUtf8();
                    if (texts[i].size() > 32765) {
                        builder->release();
                        described->release();
                        throw Error(ErrorKind::Truncation, QStringLiteral("Text parameter %1 is too long.").arg(name));
                    }
                    type = SQL_VARYING;
                    builder->setType(&st, i, SQL_VARYING | 1);
                    builder->setCharSet(&st, i, kCharsetUtf8);
                    builder->setLength(&st, i, std::max<unsigned>(1, unsigned(texts[i].size())));
                }
                break;
            }
        }
        const bool textBlob = type == SQL_BLOB && described->getSubType(&st, i) == 1;
        pending.push_back({i, v, type, textBlob});
    }
    msg.meta = builder->getMetadata(&st);
    builder->release();
    described->release();

    msg.buffer.assign(msg.meta->getMessageLength(&st), 0);
    unsigned char* buf = msg.buffer.data();
    for (const Pending& p : pending) {
        const unsigned off = msg.meta->getOffset(&st, p.index);
        const unsigned nullOff = msg.meta->getNullOffset(&st, p.index);
        short* nullFlag = reinterpret_cast<short*>(buf + nullOff);
        if (!p.value.isValid() || p.value.isNull()) {
            *nullFlag = -1;
            continue;
        }
        *nullFlag = 0;
        unsigned char* dst = buf + off;
        switch (p.type) {
        case SQL_INT64: {
            qint64 v;
            if (p.value.userType() == qMetaTypeId<Money>())
                v = p.value.value<Money>().cents;
            else
                v = p.value.toLongLong();
            std::memcpy(dst, &v, 8);
            break;
        }
        case SQL_BOOLEAN: {
            const unsigned char b = p.value.toBool() ? 1 : 0;
            *dst = b;
            break;
        }
        case SQL_DOUBLE: {
            const double v = p.value.toDouble();
            std::memcpy(dst, &v, 8);
            break;
        }
        case SQL_TYPE_DATE: {
            const ISC_DATE v = encodeDate(p.value.toDate());
            std::memcpy(dst, &v, sizeof v);
            break;
        }
        case SQL_TYPE_TIME: {
            const ISC_TIME v = encodeTime(p.value.toTime());
            std::memcpy(dst, &v, sizeof v);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = p.value.toDateTime();
            ISC_TIMESTAMP ts;
            ts.timestamp_date = encodeDate(dt.date());
            ts.timestamp_time = encodeTime(dt.time());
            std::memcpy(dst, &ts, sizeof ts);
            break;
        }
        case SQL_VARYING: {
            const QByteArray& bytes = texts[p.index];
            const unsigned short len = static_cast<unsigned short>(bytes.size());
            std::memcpy(dst, &len, 2);
            std::memcpy(dst + 2, bytes.constData(), size_t(bytes.size()));
            break;
        }
        case SQL_BLOB: {
            QByteArray bytes;
            if (!p.textBlob)
                bytes = p.value.typeId() == QMetaType::QByteArray ? p.value.toByteArray() : p.value.toString().toUtf8();
            else if (!toAnsi(p.value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(p.value.toByteArray())
                                                                         : p.value.toString(),
                             bytes))
                untransliterable(); // a text blob holds what its column's character set can
            ISC_QUAD id;
            IBlob* blob = att->createBlob(&st, tra, &id, 0, nullptr);
            try {
                qsizetype pos = 0;
                while (pos < bytes.size()) {
                    const unsigned chunk = unsigned(std::min<qsizetype>(32767, bytes.size() - pos));
                    blob->putSegment(&st, chunk, bytes.constData() + pos);
                    pos += chunk;
                }
                blob->close(&st);
            } catch (...) {
                blob->release();
                throw;
            }
            std::memcpy(dst, &id, sizeof id);
            break;
        }
        default: {
            // A described type that the value was not converted to: send text.
            throw Error(ErrorKind::Conversion, QStringLiteral("Unsupported parameter type."));
        }
        }
    }
}

FieldType fieldTypeOf(unsigned sqlType, int scale, int subType)
{
    switch (sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
        return scale < 0 ? FieldType::Numeric : FieldType::Integer;
    case SQL_INT64:
        return scale < 0 ? FieldType::Numeric : FieldType::BigInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldType::Double;
    case SQL_VARYING:
        return FieldType::Text;
    case SQL_TEXT:
        return FieldType::FixedText;
    case SQL_TYPE_DATE:
        return FieldType::Date;
    case SQL_TYPE_TIME:
        return FieldType::Time;
    case SQL_TIMESTAMP:
        return FieldType::Timestamp;
    case SQL_BLOB:
        return subType == 1 ? FieldType::TextBlob : FieldType::BinaryBlob;
    case SQL_BOOLEAN:
        return FieldType::Boolean;
    default:
        return FieldType::Other;
    }
}

} // namespace

void Query::open()
{
    close();
    prepare();
    Status st;
    InMessage in;
    IResultSet* rs = nullptr;
    try {
        ITransaction* tra = m_tr->handle();
        buildInput(m_tr->database().attachment(), tra, d->stmt, d->paramOrder, d->params, in);
        if (!d->outMeta) {
            d->outMeta = d->stmt->getOutputMetadata(&st);
            const unsigned count = d->outMeta->getCount(&st);
            d->cols.clear();
            d->colIndex.clear();
            d->cols.reserve(count);
            for (unsigned i = 0; i < count; ++i) {
                OutColumn c;
                c.sqlType = d->outMeta->getType(&st, i) & ~1u;
                c.offset = d->outMeta->getOffset(&st, i);
                c.nullOffset = d->outMeta->getNullOffset(&st, i);
                c.length = d->outMeta->getLength(&st, i);
                c.charset = d->outMeta->getCharSet(&st, i);
                c.subType = d->outMeta->getSubType(&st, i);
                c.info.name = serverText(d->outMeta->getAlias(&st, i));
                c.info.relation = serverText(d->outMeta->getRelation(&st, i));
                c.info.scale = -d->outMeta->getScale(&st, i);
                c.info.type = fieldTypeOf(c.sqlType, -c.info.scale, c.subType);
                if (c.sqlType == SQL_VARYING || c.sqlType == SQL_TEXT)
                    c.info.charLength = int(c.charset == kCharsetUtf8 ? c.length / 4
                                            : c.charset == kCharsetUnicodeFss ? c.length / 3 : c.length);
                const QString key = c.info.name.toUpper();
                if (!d->colIndex.contains(key))
                    d->colIndex.insert(key, int(d->cols.size()));
                d->cols.push_back(c);
            }
            d->outLength = d->outMeta->getMessageLength(&st);
        }
        if (d->cols.empty())
            usage(QStringLiteral("The statement returns no rows; use exec()."));
        rs = d->stmt->openCursor(&st, tra, in.meta, in.buffer.empty() ? nullptr : in.buffer.data(), d->outMeta, 0);
        d->clearRows();
        d->cursor = rs;
        rs = nullptr;
        d->fetchBuf.assign(d->outLength, 0);
    } catch (const FbException& e) {
        if (rs) rs->release();
        d->clearRows();
        throw detail::noteError(m_tr->database(), toError(e));
    }
    d->fetchTo(kFirstRows); // closes the cursor itself when it fails
    d->reported = d->rows;
    m_open = true;
    m_rowsAffected = 0;
    m_row = d->rows > 0 ? 0 : -1;
    m_bof = true;
    m_eof = d->rows == 0;
    keepKeyPositions();
    emit opened();
    emit currentChanged(m_row);
}

void Query::exec()
{
    close();
    prepare();
    Status st;
    InMessage in;
    try {
        ITransaction* tra = m_tr->handle();
        buildInput(m_tr->database().attachment(), tra, d->stmt, d->paramOrder, d->params, in);
        // A change made in this transaction must not reach the rows that
        // its open queries have still to read: they read them first, as if
        // they had been read whole when opened.
        m_tr->readOpenQueries(this);
        IMessageMetadata* out = d->stmt->getOutputMetadata(&st);
        std::vector<unsigned char> outBuf(out->getMessageLength(&st));
        try {
            d->stmt->execute(&st, tra, in.meta, in.buffer.empty() ? nullptr : in.buffer.data(), out,
                             outBuf.empty() ? nullptr : outBuf.data());
        } catch (...) {
            out->release();
            throw;
        }
        out->release();
        const ISC_UINT64 affected = d->stmt->getAffectedRecords(&st);
        m_rowsAffected = int(affected);
    } catch (const FbException& e) {
        throw detail::noteError(m_tr->database(), toError(e));
    }
}

void Query::close()
{
    if (!m_open)
        return;
    m_open = false;
    d->clearRows();
    m_row = -1;
    m_eof = m_bof = true;
    emit closed();
}

int Query::recordCount() const
{
    if (!m_open)
        return 0;
    const_cast<Query*>(this)->fetchAll();
    return d->known();
}

bool Query::isEmpty() const { return !m_open || d->known() == 0; } // the first rows come with the opening

int Query::fetchedCount() const { return m_open ? d->known() : 0; }

bool Query::canFetchMore() const { return m_open && d->moreAtEnd(); }

int Query::fetchMore(int rows)
{
    if (!canFetchMore() || rows <= 0)
        return 0;
    const int before = d->known();
    try {
        if (d->jumpRow < 0)
            d->fetchTo(before + rows);
        else
            d->tail->d->fetchTo(d->tail->d->rows + rows);
    } catch (...) {
        reportFetched();
        throw;
    }
    reportFetched();
    return d->known() - before;
}

void Query::fetchAll()
{
    if (!m_open)
        return;
    if (d->jumpRow > d->rows)
        fillGap(d->rows, true);
    fetchMore(std::numeric_limits<int>::max() - d->known());
}

void Query::setReadOnce(bool readOnce)
{
    if (readOnce && !d->keyColumns.isEmpty())
        usage(QStringLiteral("A query in key order is not read once."));
    d->readOnce = readOnce;
}

int Query::firstHeldRow() const { return m_open ? d->firstHeld : 0; }

bool Query::hasRow(int row) const
{
    if (d->present(row))
        return true;
    if (!m_open || row < 0)
        return false;
    auto* self = const_cast<Query*>(this);
    if (d->jumpRow >= 0 && row < d->jumpRow) {
        self->fillGap(row, false);
        return d->present(row);
    }
    if (d->moreAtEnd()) {
        // Ahead in steps, so that a walk through the rows reads, and tells
        // table models, a batch at a time.
        const int wanted = int(std::min<qint64>(std::numeric_limits<int>::max(), (qint64(row) / kFetchStep + 1) * kFetchStep));
        self->fetchMore(wanted - d->known());
    }
    return d->present(row);
}

// Reads the rows between the statement's own and the located row's far
// enough to hold `row` (all of them with `all`): from whichever side is
// nearer, in steps. Rows read here were counted already: no model hears of
// them.
void Query::fillGap(int row, bool all)
{
    Impl& i = *d;
    while (i.jumpRow >= 0 && i.rows + i.belowRows() < i.jumpRow && (all || !i.present(row))) {
        const int gapEnd = i.jumpRow - i.belowRows(); // rows [i.rows, gapEnd) are not read
        const bool fromStart = (!all && row - i.rows <= gapEnd - 1 - row) || (i.below && i.below->isOpen() && !i.below->d->cursor);
        if (fromStart) {
            if (!i.cursor)
                return; // the list changed since it was counted
            const int step = all ? gapEnd : int(std::min<qint64>(gapEnd, (qint64(row) / kFetchStep + 1) * kFetchStep));
            i.fetchTo(std::max(step, i.rows + 1));
            if (i.rows > gapEnd) { // never past the rows read backwards
                i.rows = gapEnd;
                i.rowStart.resize(size_t(gapEnd));
            }
        } else {
            if (!i.below) {
                i.below = std::make_unique<Query>(*m_tr, i.keyBase + QStringLiteral(" WHERE ") + keyCondition(QStringLiteral("<"), QStringLiteral("KM"))
                                                             + QStringLiteral(" ORDER BY ") + keyOrderText(true));
            }
            if (!i.below->isOpen()) {
                for (int k = 0; k < i.keyColumns.size(); ++k)
                    i.below->setParam(QStringLiteral("KM%1").arg(k + 1), i.jumpKey.value(k));
                i.below->open();
                continue;
            }
            const int need = i.jumpRow - (all ? i.rows : row); // rows of `below` that reach it
            const int step = all ? need : int(std::min<qint64>(i.jumpRow - i.rows, (qint64(need) / kFetchStep + 1) * kFetchStep));
            i.below->d->fetchTo(std::min(step, i.jumpRow - i.rows));
            if (!i.below->d->cursor && i.rows + i.belowRows() < i.jumpRow && !i.cursor)
                return;
        }
    }
}

void Query::reportFetched()
{
    const int known = d->known();
    if (known <= d->reported || d->holdReports)
        return;
    const int first = d->reported;
    d->reported = known;
    emit rowsFetched(first, known - 1);
}

void Query::moveTo(int row)
{
    if (!m_open || d->known() == 0) {
        m_row = -1;
        m_bof = m_eof = true;
        return;
    }
    const int old = m_row;
    m_row = std::clamp(row, 0, d->known() - 1);
    if (old != m_row)
        emit currentChanged(m_row);
}

void Query::first()
{
    moveTo(0);
    m_bof = true;
    m_eof = d->known() == 0;
}

void Query::last()
{
    fetchAll();
    moveTo(d->known() - 1);
    m_eof = true;
    m_bof = d->known() == 0;
}

void Query::next()
{
    if (!m_open || d->known() == 0) { m_eof = true; return; }
    if (!hasRow(m_row + 1)) {
        m_eof = true;
    } else {
        moveTo(m_row + 1);
        m_eof = false;
    }
    m_bof = false;
}

void Query::prior()
{
    if (!m_open || d->known() == 0) { m_bof = true; return; }
    if (m_row <= 0) {
        m_bof = true;
    } else {
        moveTo(m_row - 1);
        m_bof = false;
    }
    m_eof = false;
}

void Query::setRecNo(int row)
{
    if (m_open && row > 0)
        hasRow(row);
    moveTo(row);
    m_bof = m_eof = d->known() == 0;
}

namespace {

// Whether the text cell `cell` (length and bytes) begins with, or is,
// `key` (Windows-1252 bytes), byte for byte.
inline bool textCellMatches(const char* cell, const QByteArray& key, bool partial)
{
    unsigned short len;
    std::memcpy(&len, cell, 2);
    if (partial ? len < key.size() : len != key.size())
        return false;
    return std::memcmp(cell + 2, key.constData(), size_t(key.size())) == 0;
}

// The whole numbers of [-limit - 1, limit] whose decimal text begins with
// `text`, one range per number of digits ("12": 12, 120-129, 1200-1299 and
// so on); none when no number's text begins so ("A", "01", "-0").
std::vector<std::pair<qint64, qint64>> numbersBeginningWith(const QString& text, qint64 limit)
{
    std::vector<std::pair<qint64, qint64>> ranges;
    const bool negative = text.startsWith(u'-');
    const QStringView digits = QStringView(text).mid(negative ? 1 : 0);
    if (digits.isEmpty() || digits.size() > 19 || (digits[0] == u'0' && (negative || digits.size() > 1)))
        return ranges;
    using Wide = __int128;
    const Wide bound = negative ? Wide(limit) + 1 : Wide(limit);
    Wide low = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return ranges;
        low = low * 10 + (c.unicode() - u'0');
    }
    if (low == 0) {
        ranges.emplace_back(0, 0);
        return ranges;
    }
    for (Wide width = 1; low <= bound; low *= 10, width *= 10) {
        const Wide high = std::min(low + width - 1, bound);
        if (negative)
            ranges.emplace_back(qint64(-high), qint64(-low));
        else
            ranges.emplace_back(qint64(low), qint64(high));
    }
    return ranges;
}

} // namespace

bool Query::locate(const QString& fieldName, const QVariant& value, int options)
{
    if (!m_open)
        return false;
    const int col = fieldIndex(fieldName);
    if (col < 0)
        usage(QStringLiteral("Field %1 not found.").arg(fieldName));
    const bool ci = options & LocateCaseInsensitive;
    const bool partial = options & LocatePartialKey;
    const QString wanted = value.toString();
    const OutColumn& column = d->cols[size_t(col)];
    const FieldType t = column.info.type;
    const bool textual = t == FieldType::Text || t == FieldType::FixedText || t == FieldType::TextBlob;
    const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;

    // A longer partial key matches only rows that the shorter one matched:
    // the search goes on from the shorter key's row, or fails at once.
    int start = 0;
    Impl::LastLocate& last = d->lastLocate;
    if (partial && last.column == col && last.options == options && wanted.startsWith(last.key, cs)) {
        if (last.row < 0)
            return false;
        start = last.row;
    }
    auto found = [&](int r) {
        if (partial)
            last = Impl::LastLocate{col, options, wanted, r};
        if (r < 0)
            return false;
        moveTo(r);
        m_bof = m_eof = false;
        return true;
    };

    // Variable text compared as it is stored: no string is made per row.
    QByteArray key;
    const bool raw = t == FieldType::Text && !ci && column.charset != kCharsetUtf8 && column.charset != kCharsetUnicodeFss
                     && column.charset != kCharsetOctets;
    if (raw && !toAnsi(wanted, key))
        return found(-1); // no stored text holds that character
    // Table models hear of the rows read on the way once, before the move.
    struct Hold {
        Query* q;
        explicit Hold(Query* q) : q(q) { q->d->holdReports = true; }
        ~Hold()
        {
            q->d->holdReports = false;
            q->reportFetched();
        }
    };
    std::optional<Hold> hold(std::in_place, this);
    auto rawMatch = [&](int r) {
        const char* p = d->cell(r, col);
        return *p == 0 ? textCellMatches(p + 1, key, partial) : key.isEmpty(); // NULL reads as ""
    };
    auto matches = [&](int r) {
        if (raw)
            return rawMatch(r);
        Field f(this, col, r);
        if (textual || partial || ci) {
            const QString s = f.asString();
            return partial ? s.startsWith(wanted, cs) : s.compare(wanted, cs) == 0;
        }
        if (f.isNull())
            return value.isNull();
        return f.value() == value;
    };
    // A prefix of the key's first column, a whole number of one of the
    // key's columns (a code) or the beginning of one: through the index past
    // the rows read, instead of reading every row up to the match.
    const QString columnName = column.info.name.toUpper();
    const bool isKey = d->keyColumns.contains(columnName);
    const bool keyedPrefix = raw && partial && !key.isEmpty() && isKey && d->keyColumns.first() == columnName;
    const bool codeColumn = !ci && isKey && (t == FieldType::Integer || t == FieldType::BigInt) && column.info.scale == 0;
    const bool keyedCode = !partial && codeColumn && !value.isNull();
    std::vector<std::pair<qint64, qint64>> codes;
    if (partial && codeColumn && !wanted.isEmpty() && wanted != QStringLiteral("-")) {
        const unsigned sqlType = column.sqlType & ~1u;
        codes = numbersBeginningWith(wanted, sqlType == SQL_SHORT ? 32767 : sqlType == SQL_LONG ? 2147483647 : INT64_MAX);
        if (codes.empty()) {
            hold.reset();
            return found(-1); // no code is written so
        }
    }
    if (keyedPrefix || keyedCode || !codes.empty()) {
        int r = start;
        for (; d->present(r); ++r)
            if (matches(r)) {
                hold.reset();
                return found(r);
            }
        // The beginning of a code: a short one matches many rows, one of
        // them near; the next rows are read on as a walk would read them.
        // A longer one matches few, most likely far: the index at once.
        if (!codes.empty() && wanted.size() + kCodeDigitsReadOn <= longestCode(col, r)) {
            for (const int end = r + kCodeRowsReadOn; r < end && hasRow(r); ++r)
                if (matches(r)) {
                    hold.reset();
                    return found(r);
                }
        }
        if (r >= d->known() && !d->moreAtEnd()) {
            hold.reset();
            return found(-1);
        }
        QString condition;
        QList<QPair<QString, QVariant>> params;
        if (!codes.empty()) {
            // One index range per length of the code, as many as the
            // longest code has digits (the others empty), so that every
            // beginning of a code runs the same statement, prepared once.
            const unsigned sqlType = column.sqlType & ~1u;
            const size_t ranges = sqlType == SQL_SHORT ? 5 : sqlType == SQL_LONG ? 10 : 19;
            while (codes.size() < ranges)
                codes.emplace_back(1, 0);
            QStringList between;
            for (size_t k = 0; k < codes.size(); ++k) {
                const QString n = QString::number(k + 1);
                between << QStringLiteral("%1 BETWEEN :KL%2 AND :KH%2").arg(columnName, n);
                params << qMakePair(QStringLiteral("KL") + n, QVariant(codes[k].first))
                       << qMakePair(QStringLiteral("KH") + n, QVariant(codes[k].second));
            }
            condition = QStringLiteral("(") + between.join(QStringLiteral(" OR ")) + QStringLiteral(")");
        } else {
            condition = columnName + (keyedPrefix ? QStringLiteral(" STARTING WITH :KP") : QStringLiteral(" = :KP"));
            params << qMakePair(QStringLiteral("KP"), keyedPrefix ? QVariant(wanted) : value);
        }
        const int row = locateByKey(r, condition, params, !codes.empty());
        if (row != kLocateLinear) {
            hold.reset();
            return found(row);
        }
        start = r;
    }
    for (int r = start; hasRow(r); ++r) {
        if (matches(r)) {
            hold.reset();
            return found(r);
        }
    }
    hold.reset();
    return found(-1);
}

// The digits of the longest whole number in column `col` among the first
// rows read (up to row `end`, at most kFetchStep of them).
int Query::longestCode(int col, int end) const
{
    int most = 1;
    for (int r = 0; r < std::min(end, kFetchStep) && d->present(r); ++r) {
        const Field f(this, col, r);
        if (!f.isNull()) {
            const qint64 v = f.value().toLongLong();
            most = std::max(most, int(QString::number(v).size()) - (v < 0 ? 1 : 0));
        }
    }
    return most;
}

// The key columns' condition against parameters `prefix`1..n: the rows
// before (op "<") or after (">", ">=") a key in the list's order. The first
// column bounds the index range; the others are compared as expressions so
// that the engine walks that one index instead of joining others.
QString Query::keyCondition(const QString& op, const QString& prefix) const
{
    const QStringList& k = d->keyColumns;
    const bool after = op.startsWith('>');
    const QString strict = after ? QStringLiteral(">") : QStringLiteral("<");
    auto param = [&](int i) { return QStringLiteral(":") + prefix + QString::number(i + 1); };
    if (k.size() == 1)
        return k[0] + ' ' + op + ' ' + param(0);
    auto plain = [&](int i) { return keyExpression(i); };
    QString lex = plain(int(k.size()) - 1) + ' ' + op + ' ' + param(int(k.size()) - 1);
    for (int i = int(k.size()) - 2; i >= 0; --i)
        lex = QStringLiteral("(%1 %2 %3 OR (%1 = %3 AND %4))").arg(plain(i), strict, param(i), lex);
    return QStringLiteral("%1 %2 %3 AND %4").arg(k[0], after ? QStringLiteral(">=") : QStringLiteral("<="), param(0), lex);
}

// Key column `i` as an expression of the same value that no index serves.
QString Query::keyExpression(int i) const
{
    const QString& c = d->keyColumns[i];
    const FieldType t = d->cols[size_t(fieldIndex(c))].info.type;
    if (t == FieldType::Text || t == FieldType::FixedText)
        return QStringLiteral("(%1 || '')").arg(c);
    if (t == FieldType::Integer || t == FieldType::BigInt || t == FieldType::Double || t == FieldType::Numeric)
        return QStringLiteral("(%1 + 0)").arg(c);
    return c;
}

QString Query::keyOrderText(bool descending) const
{
    return d->keyColumns.join(descending ? QStringLiteral(" DESC, ") : QStringLiteral(", "))
           + (descending ? QStringLiteral(" DESC") : QString());
}

namespace {

// What follows FROM in "SELECT ... FROM tables" (a key order's statement
// up to its ORDER BY).
QString tablesOf(const QString& keyBase)
{
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\s.*?\\sFROM\\s"),
                                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return keyBase.mid(select.match(keyBase).capturedEnd());
}

} // namespace

void Query::setKeyOrder(const QStringList& columns, const QString& versionGenerator)
{
    d->dropHelpers();
    d->dropVersion();
    d->keyColumns.clear();
    d->keyBase.clear();
    if (columns.isEmpty())
        return;
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    if (!versionGenerator.isEmpty() && !identifier.match(versionGenerator).hasMatch())
        usage(QStringLiteral("Invalid generator name %1.").arg(versionGenerator));
    QString sql = m_sql.trimmed();
    while (sql.endsWith(';'))
        sql.chop(1);
    static const QRegularExpression orderBy(QStringLiteral("\\s+ORDER\\s+BY\\s+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression other(QStringLiteral("\\b(WHERE|GROUP|HAVING|UNION|ROWS|FIRST|SKIP|JOIN|PLAN)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const qsizetype at = sql.lastIndexOf(orderBy);
    QStringList order;
    if (at > 0) {
        const QRegularExpressionMatch m = orderBy.match(sql, at);
        for (const QString& c : sql.mid(m.capturedEnd()).split(','))
            order << c.trimmed().toUpper();
    }
    QStringList wanted;
    for (const QString& c : columns)
        wanted << c.trimmed().toUpper();
    const QString base = at > 0 ? sql.left(at) : QString();
    if (order != wanted || base.contains(other))
        usage(QStringLiteral("A key order needs a statement of one table ending in ORDER BY %1.").arg(wanted.join(", ")));
    d->keyColumns = wanted;
    d->keyBase = base;
    d->versionGenerator = versionGenerator.toUpper();
    if (!d->versionGenerator.isEmpty()) {
        // The reading uses the connection: it ends before the connection does.
        d->disconnectWatch = connect(&m_tr->database(), &Database::aboutToDisconnect, this, [this] { d->dropPositions(); });
        if (m_open)
            keepKeyPositions();
    }
}

bool Query::waitForKeyPositions(int ms)
{
    takeKeyPositions();
    if (!d->reader && m_open && !d->keyColumns.isEmpty() && !d->versionGenerator.isEmpty()) {
        // None, or of another version: read now rather than at the watch's next look.
        const std::optional<qint64> v = d->positions ? listVersion() : std::nullopt;
        if (!v || *v != d->positions->version) {
            d->outdatePositions();
            readKeyPositions();
        }
    }
    if (d->reader)
        d->reader->wait(ms);
    takeKeyPositions();
    if (!d->positions || !d->positions->complete)
        return false;
    const std::optional<qint64> v = listVersion();
    return v && *v == d->positions->version;
}

void Query::stopKeyPositions()
{
    Impl& i = *d;
    if (!i.reader)
        return;
    i.reader.reset(); // stops the reading and waits for its connections to close
    // The first rows of the letters alone would keep the watch from reading
    // the rest.
    if (i.positions && !i.positions->complete)
        i.positions.reset();
}

// The version generator's value, read in a short transaction of its own;
// nothing when it cannot be read.
std::optional<qint64> Query::listVersion()
{
    if (!m_tr->database().isConnected())
        return std::nullopt;
    return detail::readListVersion(m_tr->database().attachment(), d->versionSql().toLatin1());
}

// Takes what the reader found once it has finished, and while it reads the
// first rows of the ranges it has counted.
void Query::takeKeyPositions()
{
    Impl& i = *d;
    if (!i.reader)
        return;
    if (!i.reader->finished()) {
        if (std::optional<detail::KeyPositions> p = i.reader->early())
            i.positions = std::move(p);
        return;
    }
    if (i.reader->unavailable())
        i.positionsUnavailable = true;
    if (std::optional<detail::KeyPositions> p = i.reader->take()) {
        i.positions = std::move(p);
        i.outdated.reset();
    }
    i.reader.reset();
}

void Query::readKeyPositions()
{
    Impl& i = *d;
    if (i.reader || i.positionsUnavailable || !m_tr->database().isConnected())
        return;
    QList<QByteArray> columns;
    for (const QString& c : std::as_const(i.keyColumns))
        columns << statementText(c);
    Database& database = m_tr->database();
    i.reader = std::make_unique<detail::KeyPositionReader>(database.connectionString(), detail::rememberedOptions(database),
                                                           statementText(tablesOf(i.keyBase)), columns,
                                                           i.versionGenerator.toLatin1(), kPositionStep, kPositionParts);
}

// After the list opens: the keys are read (in the background) when the
// query has none yet. While the list is open its version is looked at
// every second, so that a change here or at another workstation has the
// keys read again before the next search; a locate looks at it too before
// it uses them.
void Query::keepKeyPositions()
{
    Impl& i = *d;
    if (i.keyColumns.isEmpty() || i.versionGenerator.isEmpty() || i.positionsUnavailable)
        return;
    if (!i.versionWatch) {
        i.versionWatch = new QTimer(this);
        i.versionWatch->setInterval(kVersionWatchMs);
        connect(i.versionWatch, &QTimer::timeout, this, [this] {
            Impl& w = *d;
            if (!m_open || w.versionGenerator.isEmpty() || w.positionsUnavailable || !m_tr->database().isConnected()) {
                w.versionWatch->stop();
                return;
            }
            takeKeyPositions();
            if (w.reader)
                return;
            const std::optional<qint64> v = listVersion();
            if (v && (!w.positions || *v != w.positions->version)) {
                w.outdatePositions();
                readKeyPositions();
            }
        });
    }
    i.versionWatch->start();
    takeKeyPositions();
    if (!i.reader && !i.positions)
        readKeyPositions();
}

// The row of the list whose key is `key` (the first match of a locate),
// counted from the nearest kept key before it; nothing when there is none
// past row `from` or the kept keys no longer hold.
int Query::positionOfKey(const QList<QVariant>& key, int from)
{
    Impl& i = *d;
    if (i.versionGenerator.isEmpty() || i.positionsUnavailable)
        return -1;
    takeKeyPositions();
    if (!i.positions && !i.reader) {
        readKeyPositions();
        return -1;
    }
    const int n = int(i.keyColumns.size());
    detail::Key wanted(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        detail::KeyPart& part = wanted[size_t(k)];
        const FieldType t = i.cols[size_t(fieldIndex(i.keyColumns[k]))].info.type;
        part.null = key[k].isNull();
        part.text = t == FieldType::Text || t == FieldType::FixedText;
        if (part.null)
            continue;
        if (part.text) {
            if (!toAnsi(key[k].toString(), part.bytes))
                return -1;
        } else {
            part.number = key[k].toLongLong();
        }
    }
    auto lastAtOrBefore = [&](const std::vector<detail::Key>& keys) {
        return std::upper_bound(keys.begin(), keys.end(), wanted,
                                [](const detail::Key& a, const detail::Key& b) { return detail::compareKeys(a, b) < 0; });
    };
    // Kept keys of another version of the list go (read again at once or
    // by the version's watch).
    std::optional<qint64> v;
    if (i.positions && i.positions->complete) {
        v = listVersion();
        if (!v || *v != i.positions->version) {
            v = std::nullopt;
            i.outdatePositions();
        }
    }
    // Until the keys are read again after a change, where the match lay in
    // the list as it was tells how to find its row. Late in the list (fewer
    // rows after it than before it, by a quarter of the list): the list's
    // rows less those from the match on (a count of the list reads no
    // column, and the rows after the match are few), and the version's
    // watch reads the keys again after this search. Far from the search's
    // start otherwise (beyond a quarter of the list): the reading begins at
    // once and the search waits for its counts of the rows of each leading
    // byte, which read the table in parts at once. Near it: the search
    // counts the rows between alone.
    bool far = false;
    if (i.outdated && !i.outdated->keys.empty() && !i.positions) {
        const auto after = lastAtOrBefore(i.outdated->keys);
        const int was = after == i.outdated->keys.begin() ? 0 : i.outdated->rows[size_t(after - 1 - i.outdated->keys.begin())];
        const int length = i.outdated->rows.back() + kPositionStep;
        const bool nulls = std::any_of(key.begin(), key.end(), [](const QVariant& k) { return k.isNull(); });
        if (!nulls && length - was + length / 4 < was - from) {
            auto counted = [&](std::unique_ptr<Query>& q, const QString& where) {
                if (!q)
                    q = std::make_unique<Query>(*m_tr, QStringLiteral("SELECT COUNT(*) FROM ") + tablesOf(i.keyBase) + where);
                for (int k = 0; k < n && !where.isEmpty(); ++k)
                    q->setParam(QStringLiteral("KM%1").arg(k + 1), key[k]);
                q->open();
                const int rows = q->field(0).asInteger();
                q->close();
                return rows;
            };
            // The counts read the whole table: a reading of the keys under
            // way (begun by the version's watch) waits meanwhile.
            const detail::KeyPositionReader::Pause pause(i.reader.get());
            // The two counts are of one list only when nothing changed it
            // between them; otherwise the rows before the match are counted.
            const std::optional<qint64> before = listVersion();
            const int rows = counted(i.whole, {})
                             - counted(i.onward, QStringLiteral(" WHERE ") + keyCondition(QStringLiteral(">="), QStringLiteral("KM")));
            if (before && listVersion() == before)
                return rows;
            return -1;
        }
        far = was - from > length / 4;
        if (far && !i.reader)
            readKeyPositions();
    }
    // While the keys are read, a search waits for the rows of each leading
    // byte to be counted when that counting is well on its way (the list
    // opened before the splash went): counting the rows before its match
    // here would take about as long as what is left of it.
    if (i.reader && (!i.positions || !i.positions->complete) && (far || i.reader->elapsedMs() >= kEarlyHeadStartMs)
        && i.reader->waitForEarly(kEarlyWaitMs)) {
        takeKeyPositions();
        v = std::nullopt;
    }
    if (!i.positions)
        return -1;
    const std::vector<detail::Key>& keys = i.positions->keys;
    // The last kept key at or before the match.
    const auto after = lastAtOrBefore(keys);
    if (after == keys.begin())
        return -1;
    const detail::Key& near = *(after - 1);
    const int at = i.positions->rows[size_t(after - 1 - keys.begin())];
    if (at <= from)
        return -1; // no nearer than the row before the search's start
    for (const detail::KeyPart& p : near)
        if (p.null)
            return -1;
    const std::optional<qint64> now = v ? v : listVersion();
    if (!now || *now != i.positions->version) {
        i.outdatePositions(); // read again by the version's watch
        return -1;
    }
    if (detail::compareKeys(near, wanted) == 0)
        return at; // the match is the kept row itself
    QList<QVariant> nearKey;
    for (const detail::KeyPart& p : near)
        nearKey << (p.text ? QVariant(fromAnsi(p.bytes)) : QVariant(p.number));
    return at + 1 + rowsBetweenKeys(nearKey, key);
}

// The rows of the list whose keys lie strictly between `low` and `high`
// (locateByKey's counting statement).
int Query::rowsBetweenKeys(const QList<QVariant>& low, const QList<QVariant>& high)
{
    Query& q = *d->count;
    for (int k = 0; k < int(d->keyColumns.size()); ++k) {
        q.setParam(QStringLiteral("KA%1").arg(k + 1), low[k]);
        q.setParam(QStringLiteral("KM%1").arg(k + 1), high[k]);
    }
    q.open();
    const int n = q.field(0).asInteger();
    q.close();
    return n;
}

// Finds the first row from `from` on (rows before it read, `from` itself
// not) that meets `condition` (on one key column, with `params`), through
// the database:
// the first such row after the last row read, and its position by counting
// the rows in between. Near rows are read on as usual; far ones are entered
// in the middle, the rows between read when used. Returns the row, -1
// when none matches, kLocateLinear when the rows must be read one by one
// (a NULL key, a list that changed while it was being looked at).
int Query::locateByKey(int from, const QString& condition, const QList<QPair<QString, QVariant>>& params, bool sorted)
{
    Impl& i = *d;
    const int n = int(i.keyColumns.size());
    const int anchor = from - 1;
    QList<QVariant> a;
    for (int k = 0; k < n; ++k) {
        const Field f = fieldAt(anchor, fieldIndex(i.keyColumns[k]));
        if (f.isNull())
            return kLocateLinear;
        a << f.value();
    }
    const QString asc = keyOrderText(false);
    // No row up to the anchor matches (the rows up to `from` were read,
    // those before a search's start match not even its shorter key): the
    // first match of the list is the one, and the condition alone bounds
    // the index walk. `sorted`: the few rows that meet it are sorted rather
    // than the whole list walked in its order up to the first of them.
    QString order = asc;
    if (sorted) {
        QStringList expressions;
        for (int k = 0; k < n; ++k)
            expressions << keyExpression(k);
        order = expressions.join(QStringLiteral(", "));
    }
    const QString firstSql = i.keyBase + QStringLiteral(" WHERE ") + condition + QStringLiteral(" ORDER BY ") + order
                             + QStringLiteral(" ROWS 1");
    if (i.first && i.first->sql() != firstSql)
        i.first->setSql(firstSql);
    if (!i.first) {
        i.first = std::make_unique<Query>(*m_tr, firstSql);
        i.count = std::make_unique<Query>(*m_tr, QStringLiteral("SELECT COUNT(*) FROM ") + tablesOf(i.keyBase)
                                                     + QStringLiteral(" WHERE ") + keyCondition(QStringLiteral(">"), QStringLiteral("KA"))
                                                     + QStringLiteral(" AND ") + keyCondition(QStringLiteral("<"), QStringLiteral("KM")));
        i.tail = std::make_unique<Query>(*m_tr, i.keyBase + QStringLiteral(" WHERE ") + keyCondition(QStringLiteral(">="), QStringLiteral("KM"))
                                                    + QStringLiteral(" ORDER BY ") + asc);
    }
    auto bind = [&](Query& q, const QString& prefixName, const QList<QVariant>& values) {
        for (int k = 0; k < n; ++k)
            q.setParam(prefixName + QString::number(k + 1), values[k]);
    };
    for (const auto& [name, value] : params)
        i.first->setParam(name, value);
    i.first->open();
    if (i.first->isEmpty()) {
        i.first->close();
        return -1;
    }
    QList<QVariant> m;
    for (int k = 0; k < n; ++k)
        m << i.first->field(i.keyColumns[k]).value();
    i.first->close();
    int target = positionOfKey(m, from);
    if (target < from)
        target = from + rowsBetweenKeys(a, m); // the anchor is row from - 1
    const int between = target - from;
    auto isMatch = [&](Query& q, int row) {
        for (int k = 0; k < n; ++k)
            if (q.fieldAt(row, q.fieldIndex(i.keyColumns[k])).value() != m[k])
                return false;
        return true;
    };
    // Near: read on, as a walk through the rows would.
    constexpr int kNearRows = 512;
    if (between <= kNearRows) {
        if (!hasRow(target) || !isMatch(*this, target))
            return kLocateLinear;
        return target;
    }
    // Far: the list from the match on, the rows before it counted.
    const int oldKnown = i.known();
    // The new tail is read beside the current one, which stays until the
    // new one shows the match.
    if (!i.spare)
        i.spare = std::make_unique<Query>(*m_tr, i.tail->sql());
    bind(*i.spare, QStringLiteral("KM"), m);
    i.spare->open();
    if (i.spare->isEmpty() || !isMatch(*i.spare, 0)) {
        i.spare->close();
        return kLocateLinear;
    }
    std::swap(i.tail, i.spare);
    i.spare->close();
    if (i.below)
        i.below->close();
    i.jumpRow = target;
    i.jumpKey = m;
    if (i.known() < oldKnown) {
        // Rows already shown are numbered anew: models read them again.
        i.reported = i.known();
        m_row = -1;
        emit rowsReplaced();
    }
    return target;
}

int Query::fieldCount() const { return int(d->cols.size()); }

int Query::fieldIndex(const QString& name) const { return d->colIndex.value(name.toUpper(), -1); }

const FieldInfo& Query::fieldInfo(int column) const
{
    if (column < 0 || column >= int(d->cols.size()))
        usage(QStringLiteral("Field index out of range."));
    return d->cols[size_t(column)].info;
}

Field Query::field(const QString& name) const
{
    const int col = fieldIndex(name);
    if (col < 0)
        usage(QStringLiteral("Field %1 not found.").arg(name));
    return Field(this, col, m_row);
}

Field Query::field(int column) const
{
    fieldInfo(column);
    return Field(this, column, m_row);
}

QVariant Query::scalar(Transaction& tr, const QString& sql, const QList<QPair<QString, QVariant>>& params)
{
    Query q(tr, sql);
    for (const auto& p : params)
        q.setParam(p.first, p.second);
    q.open();
    if (q.isEmpty())
        return {};
    return q.field(0).value();
}

int Query::execute(Transaction& tr, const QString& sql, const QList<QPair<QString, QVariant>>& params)
{
    Query q(tr, sql);
    for (const auto& p : params)
        q.setParam(p.first, p.second);
    q.exec();
    return q.rowsAffected();
}

} // namespace db
