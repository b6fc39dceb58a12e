#include "platform/db/KeyPositions.h"

#include "platform/db/Database.h"
#include "platform/db/Status.h"

#include <firebird/Interface.h>

#include <QRegularExpression>

#include <chrono>
#include <cstring>

using namespace Firebird;

namespace db::detail {

int compareKeys(const Key& a, const Key& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const KeyPart& x = a[i];
        const KeyPart& y = b[i];
        if (x.null != y.null)
            return x.null ? -1 : 1;
        if (x.null)
            continue;
        if (x.text) {
            const qsizetype n = std::max(x.bytes.size(), y.bytes.size());
            for (qsizetype k = 0; k < n; ++k) {
                const unsigned char cx = k < x.bytes.size() ? static_cast<unsigned char>(x.bytes[k]) : ' ';
                const unsigned char cy = k < y.bytes.size() ? static_cast<unsigned char>(y.bytes[k]) : ' ';
                if (cx != cy)
                    return cx < cy ? -1 : 1;
            }
        } else if (x.number != y.number) {
            return x.number < y.number ? -1 : 1;
        }
    }
    return 0;
}

namespace {

// The first column of the first row of a statement without parameters,
// as its bytes; nothing when there is no row.
template <typename T>
std::optional<T> firstValue(IAttachment* att, ITransaction* tra, ThrowStatusWrapper& st, const QByteArray& sql)
{
    IStatement* stmt = att->prepare(&st, tra, 0, sql.constData(), kDialect, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = nullptr;
    IResultSet* rs = nullptr;
    std::optional<T> value;
    try {
        meta = stmt->getOutputMetadata(&st);
        std::vector<unsigned char> buf(meta->getMessageLength(&st));
        rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        if (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) {
            T v;
            std::memcpy(&v, buf.data() + meta->getOffset(&st, 0), sizeof v);
            value = v;
        }
        rs->close(&st);
    } catch (...) {
        if (rs)
            rs->release();
        if (meta)
            meta->release();
        stmt->release();
        throw;
    }
    meta->release();
    stmt->release();
    return value;
}

// A column's collation: only a single-byte text with its character set's
// default collation (id 0) is ordered byte for byte.
bool byteOrdered(IAttachment* att, ITransaction* tra, ThrowStatusWrapper& st, const char* relation, const char* field)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z0-9_$]{1,63}$"));
    const QString r = QString::fromLatin1(relation).trimmed();
    const QString f = QString::fromLatin1(field).trimmed();
    if (!plain.match(r).hasMatch() || !plain.match(f).hasMatch())
        return false;
    const QByteArray sql = QStringLiteral("SELECT CAST(COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) AS INTEGER) "
                                          "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                          "WHERE RF.RDB$RELATION_NAME = '%1' AND RF.RDB$FIELD_NAME = '%2'")
                               .arg(r, f)
                               .toLatin1();
    return firstValue<qint32>(att, tra, st, sql) == 0;
}

qint64 readVersion(IAttachment* att, ITransaction* tra, ThrowStatusWrapper& st, const QByteArray& sql)
{
    return firstValue<qint64>(att, tra, st, sql).value_or(0);
}

const unsigned char kReadOnly[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                   isc_tpb_nowait};

} // namespace

std::optional<qint64> readListVersion(IAttachment* att, const QByteArray& versionSql)
{
    Status st;
    ITransaction* tra = nullptr;
    try {
        tra = att->startTransaction(&st, sizeof kReadOnly, kReadOnly);
        const qint64 v = readVersion(att, tra, st.wrapper, versionSql);
        tra->commit(&st);
        return v;
    } catch (const FbException&) {
        if (tra)
            tra->release();
        return std::nullopt;
    }
}

KeyPositionReader::KeyPositionReader(IAttachment* attachment, const QByteArray& keysSql, const QByteArray& versionSql, int step)
    : m_thread([this, attachment, keysSql, versionSql, step] { run(attachment, keysSql, versionSql, step); })
{
}

KeyPositionReader::~KeyPositionReader()
{
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool KeyPositionReader::finished() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_finished;
}

bool KeyPositionReader::unavailable() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_unavailable;
}

bool KeyPositionReader::wait(int ms)
{
    std::unique_lock<std::mutex> l(m_mutex);
    return m_done.wait_for(l, std::chrono::milliseconds(ms), [&] { return m_finished; });
}

std::optional<KeyPositions> KeyPositionReader::take()
{
    std::lock_guard<std::mutex> l(m_mutex);
    if (!m_finished)
        return std::nullopt;
    return std::move(m_result);
}

// Runs on the reader's thread. Firebird serialises the calls of one
// connection, so the reading shares the query's connection with the
// program's own statements, in a read-only transaction of its own.
void KeyPositionReader::run(IAttachment* att, QByteArray keysSql, QByteArray versionSql, int step)
{
    std::optional<KeyPositions> result;
    bool unavailable = false;
    Status status;
    ThrowStatusWrapper& st = status.wrapper;
    ITransaction* tra = nullptr;
    IStatement* stmt = nullptr;
    IMessageMetadata* meta = nullptr;
    IResultSet* rs = nullptr;
    try {
        tra = att->startTransaction(&st, sizeof kReadOnly, kReadOnly);
        qint64 before = 0;
        try {
            before = readVersion(att, tra, st, versionSql);
        } catch (const FbException&) {
            unavailable = true; // no such generator (a file not brought up to date)
            throw;
        }
        stmt = att->prepare(&st, tra, 0, keysSql.constData(), kDialect, IStatement::PREPARE_PREFETCH_METADATA);
        meta = stmt->getOutputMetadata(&st);
        const unsigned n = meta->getCount(&st);
        struct Column {
            unsigned type, offset, nullOffset, length;
            bool text;
        };
        std::vector<Column> cols;
        for (unsigned c = 0; c < n; ++c) {
            const unsigned type = meta->getType(&st, c) & ~1u;
            const bool text = type == SQL_VARYING || type == SQL_TEXT;
            const bool whole = (type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64) && meta->getScale(&st, c) == 0;
            if (!text && !whole) {
                unavailable = true;
                break;
            }
            if (text) {
                // Single-byte character sets only (NONE, OCTETS, ASCII, the
                // ISO 8859 sets and WIN1250 to WIN1257; 56 and 57 between
                // them are BIG_5 and GB_2312), in their default collation.
                const unsigned cs = meta->getCharSet(&st, c);
                const bool singleByte = cs <= 2 || cs == 21 || cs == 22 || cs == 23 || (cs >= 34 && cs <= 40)
                                        || (cs >= 51 && cs <= 55) || (cs >= 58 && cs <= 60);
                if (!singleByte || !byteOrdered(att, tra, st, meta->getRelation(&st, c), meta->getField(&st, c))) {
                    unavailable = true;
                    break;
                }
            }
            cols.push_back({type, meta->getOffset(&st, c), meta->getNullOffset(&st, c), meta->getLength(&st, c), text});
        }
        if (!unavailable) {
            std::vector<unsigned char> buf(meta->getMessageLength(&st));
            rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
            KeyPositions p;
            p.step = step;
            int row = 0;
            bool cancelled = false;
            while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) {
                if (m_cancel) {
                    cancelled = true;
                    break;
                }
                if (row++ % step != 0)
                    continue;
                Key key(cols.size());
                for (size_t c = 0; c < cols.size(); ++c) {
                    const Column& col = cols[c];
                    KeyPart& part = key[c];
                    part.text = col.text;
                    part.null = *reinterpret_cast<const short*>(buf.data() + col.nullOffset) != 0;
                    if (part.null)
                        continue;
                    const unsigned char* v = buf.data() + col.offset;
                    if (col.type == SQL_VARYING) {
                        unsigned short len;
                        std::memcpy(&len, v, 2);
                        part.bytes = QByteArray(reinterpret_cast<const char*>(v + 2), len);
                    } else if (col.type == SQL_TEXT) {
                        part.bytes = QByteArray(reinterpret_cast<const char*>(v), qsizetype(col.length));
                    } else if (col.type == SQL_SHORT) {
                        qint16 x;
                        std::memcpy(&x, v, 2);
                        part.number = x;
                    } else if (col.type == SQL_LONG) {
                        qint32 x;
                        std::memcpy(&x, v, 4);
                        part.number = x;
                    } else {
                        std::memcpy(&part.number, v, 8);
                    }
                }
                p.keys.push_back(std::move(key));
            }
            rs->close(&st);
            rs = nullptr;
            // The rows read are the list of one version only when nothing
            // changed it from before the first row to after the last.
            if (!cancelled && readVersion(att, tra, st, versionSql) == before) {
                p.version = before;
                result = std::move(p);
            }
        }
        meta->release();
        meta = nullptr;
        stmt->release();
        stmt = nullptr;
        tra->commit(&st);
        tra = nullptr;
    } catch (const FbException&) {
        // No positions: the list counts its rows as it does without them.
        result.reset();
        if (rs)
            rs->release();
        if (meta)
            meta->release();
        if (stmt)
            stmt->release();
        if (tra) {
            try {
                tra->rollback(&st);
            } catch (const FbException&) {
                tra->release();
            }
        }
    }
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_result = std::move(result);
        m_unavailable = unavailable;
        m_finished = true;
    }
    m_done.notify_all();
}

} // namespace db::detail
