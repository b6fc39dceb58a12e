#include "platform/db/KeyPositions.h"

#include "platform/db/Catalog.h"
#include "platform/db/Database.h"
#include "platform/db/Status.h"

#include <firebird/Interface.h>

#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>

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

// A table's or column's name as the engine reports it, trimmed, and
// whether it is a plain one (written into a statement of the system tables
// as it is).
bool plainName(const char* name, QString& trimmed)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z0-9_$]{1,63}$"));
    trimmed = QString::fromLatin1(name).trimmed();
    return plain.match(trimmed).hasMatch();
}

// A column's collation: only a single-byte text with its character set's
// default collation (id 0) is ordered byte for byte.
bool byteOrdered(IAttachment* att, ITransaction* tra, ThrowStatusWrapper& st, const char* relation, const char* field)
{
    QString r, f;
    if (!plainName(relation, r) || !plainName(field, f))
        return false;
    return firstValue<qint32>(att, tra, st, catalog::columnCollationSql(r, f)) == 0;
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

KeyPositionReader::KeyPositionReader(const QString& connectionString, const ConnectOptions& options, const QByteArray& from,
                                     const QList<QByteArray>& columns, const QByteArray& versionGenerator, int step, int parts)
    : m_thread([this, connectionString, options, from, columns, versionGenerator, step, parts] {
          run(connectionString, options, from, columns, versionGenerator, step, parts);
      })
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

bool KeyPositionReader::waitForEarly(int ms)
{
    std::unique_lock<std::mutex> l(m_mutex);
    m_done.wait_for(l, std::chrono::milliseconds(ms), [&] { return m_finished || !m_counting; });
    return m_finished ? m_result.has_value() : m_early.has_value();
}

std::optional<KeyPositions> KeyPositionReader::take()
{
    std::lock_guard<std::mutex> l(m_mutex);
    if (!m_finished)
        return std::nullopt;
    return std::move(m_result);
}

std::optional<KeyPositions> KeyPositionReader::early() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_early;
}

KeyPositionReader::Pause::Pause(KeyPositionReader* reader) : m_reader(reader)
{
    if (m_reader)
        m_reader->m_paused = true;
}

KeyPositionReader::Pause::~Pause()
{
    if (m_reader)
        m_reader->m_paused = false;
}

void KeyPositionReader::holdOn() const
{
    while (m_paused && !m_cancel)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

qint64 KeyPositionReader::elapsedMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count();
}

namespace {

// A prepared statement of the reader's transaction, with its output
// message and, for text parameters, its input message.
struct Statement {
    IStatement* stmt = nullptr;
    IMessageMetadata* out = nullptr;
    IMessageMetadata* in = nullptr;
    std::vector<unsigned char> outBuf, inBuf;
    Statement(IAttachment* att, ITransaction* tra, ThrowStatusWrapper& st, const QByteArray& sql)
    {
        stmt = att->prepare(&st, tra, 0, sql.constData(), kDialect, IStatement::PREPARE_PREFETCH_METADATA);
        out = stmt->getOutputMetadata(&st);
        in = stmt->getInputMetadata(&st);
        outBuf.resize(out->getMessageLength(&st));
        inBuf.resize(in->getMessageLength(&st));
    }
    ~Statement()
    {
        if (in)
            in->release();
        if (out)
            out->release();
        if (stmt)
            stmt->release();
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Parameter `i` (a text one) as `bytes`.
    void setText(ThrowStatusWrapper& st, unsigned i, const QByteArray& bytes)
    {
        unsigned char* p = inBuf.data() + in->getOffset(&st, i);
        *reinterpret_cast<short*>(inBuf.data() + in->getNullOffset(&st, i)) = 0;
        const unsigned short len = static_cast<unsigned short>(bytes.size());
        std::memcpy(p, &len, 2);
        std::memcpy(p + 2, bytes.constData(), len);
    }
    IResultSet* open(ThrowStatusWrapper& st, ITransaction* tra)
    {
        return stmt->openCursor(&st, tra, in, inBuf.data(), out, 0);
    }
};

// The columns of a key as they come in a statement's output message.
struct Column {
    unsigned type, offset, nullOffset, length;
    bool text;
};

// A whole number of `type` (SQL_SHORT, SQL_LONG, else SQL_INT64) at `v`.
qint64 wholeNumber(unsigned type, const unsigned char* v)
{
    if (type == SQL_SHORT) {
        qint16 x;
        std::memcpy(&x, v, 2);
        return x;
    }
    if (type == SQL_LONG) {
        qint32 x;
        std::memcpy(&x, v, 4);
        return x;
    }
    qint64 x;
    std::memcpy(&x, v, 8);
    return x;
}

// The keys of many rows packed one after another in one buffer: each
// column a tag (NULL, text, whole number) and its value (a text's length in
// two bytes and its bytes, a number's eight bytes). A key of its own for
// every row (a vector and its text, two small blocks each) left, once they
// were let go, hundreds of thousands of small free blocks in the
// allocator's arenas of the reading's threads; the next threads to be
// given those arenas (the painting's helpers among them) then spent
// milliseconds merging them, in the middle of a keystroke.
class PackedKeys {
public:
    enum Tag : char { Null, Text, Number };

    void append(const unsigned char* buf, const std::vector<Column>& cols)
    {
        m_start.push_back(m_bytes.size());
        for (const Column& col : cols) {
            if (*reinterpret_cast<const short*>(buf + col.nullOffset) != 0) {
                m_bytes.push_back(Null);
                continue;
            }
            const unsigned char* v = buf + col.offset;
            if (col.text) {
                unsigned short len = static_cast<unsigned short>(col.length);
                if (col.type == SQL_VARYING) {
                    std::memcpy(&len, v, 2);
                    v += 2;
                }
                m_bytes.push_back(Text);
                put(&len, 2);
                put(v, len);
            } else {
                const qint64 n = wholeNumber(col.type, v);
                m_bytes.push_back(Number);
                put(&n, sizeof n);
            }
        }
    }
    size_t size() const { return m_start.size(); }
    // Key `i`, good while no key is appended.
    const char* at(size_t i) const { return m_bytes.data() + m_start[i]; }

    // compareKeys of two packed keys of `columns` columns.
    static int compare(const char* a, const char* b, size_t columns)
    {
        for (size_t c = 0; c < columns; ++c) {
            const char ta = *a++;
            const char tb = *b++;
            if ((ta == Null) != (tb == Null))
                return ta == Null ? -1 : 1;
            if (ta == Null)
                continue;
            if (ta == Text) {
                unsigned short la, lb;
                std::memcpy(&la, a, 2);
                std::memcpy(&lb, b, 2);
                a += 2;
                b += 2;
                if (const int r = std::memcmp(a, b, std::min(la, lb)))
                    return r < 0 ? -1 : 1;
                // The shorter as if padded with blanks.
                const auto* rest = reinterpret_cast<const unsigned char*>(la > lb ? a : b);
                for (unsigned k = std::min(la, lb); k < std::max(la, lb); ++k)
                    if (rest[k] != ' ')
                        return (rest[k] < ' ') == (la > lb) ? -1 : 1;
                a += la;
                b += lb;
            } else {
                qint64 x, y;
                std::memcpy(&x, a, sizeof x);
                std::memcpy(&y, b, sizeof y);
                if (x != y)
                    return x < y ? -1 : 1;
                a += sizeof x;
                b += sizeof y;
            }
        }
        return 0;
    }

    static Key unpack(const char* p, const std::vector<Column>& cols)
    {
        Key key(cols.size());
        for (size_t c = 0; c < cols.size(); ++c) {
            KeyPart& part = key[c];
            const char tag = *p++;
            part.null = tag == Null;
            part.text = cols[c].text;
            if (tag == Text) {
                unsigned short len;
                std::memcpy(&len, p, 2);
                part.bytes = QByteArray(p + 2, len);
                p += 2 + len;
            } else if (tag == Number) {
                std::memcpy(&part.number, p, sizeof part.number);
                p += sizeof part.number;
            }
        }
        return key;
    }

private:
    void put(const void* v, size_t n)
    {
        const auto* c = static_cast<const char*>(v);
        m_bytes.insert(m_bytes.end(), c, c + n);
    }
    std::vector<char> m_bytes;
    std::vector<size_t> m_start; // where each key begins in m_bytes
};

Key keyOf(const unsigned char* buf, const std::vector<Column>& cols)
{
    PackedKeys one;
    one.append(buf, cols);
    return PackedKeys::unpack(one.at(0), cols);
}

// Runs `s` and calls `row` with its output message for each row while it
// returns true.
template <typename F>
void eachRow(Statement& s, ITransaction* tra, ThrowStatusWrapper& st, F row)
{
    IResultSet* rs = s.open(st, tra);
    try {
        while (rs->fetchNext(&st, s.outBuf.data()) == IStatus::RESULT_OK)
            if (!row(s.outBuf.data()))
                break;
        rs->close(&st);
    } catch (...) {
        rs->release();
        throw;
    }
}

// Output column `i` of `buf`, a whole number; nothing for NULL.
std::optional<qint64> numberAt(IMessageMetadata* meta, ThrowStatusWrapper& st, const unsigned char* buf, unsigned i)
{
    if (*reinterpret_cast<const short*>(buf + meta->getNullOffset(&st, i)) != 0)
        return std::nullopt;
    return wholeNumber(meta->getType(&st, i) & ~1u, buf + meta->getOffset(&st, i));
}

// The first row's whole number of a COUNT statement.
qint64 countOf(Statement& s, ITransaction* tra, ThrowStatusWrapper& st)
{
    qint64 n = 0;
    eachRow(s, tra, st, [&](const unsigned char* buf) {
        n = numberAt(s.out, st, buf, 0).value_or(0);
        return false;
    });
    return n;
}

// After a failure: the transaction rolled back and the connection closed,
// or at least released.
void abandon(IAttachment* att, ITransaction* tra, ThrowStatusWrapper& st)
{
    if (tra) {
        try {
            tra->rollback(&st);
        } catch (const FbException&) {
            tra->release();
        }
    }
    if (att) {
        try {
            att->detach(&st);
        } catch (const FbException&) {
            att->release();
        }
    }
}

// Tables split into parts for their reading have at least this many key
// values per part (a few rows are read at once on one connection).
constexpr qint64 kRowsPerPart = 1024;

// One part of the table's rows, read on a connection of its own (the first
// part on the reader's): the rows of each leading byte of the key's first
// column, then every key in the order the rows are stored.
struct Part {
    QByteArray where;                    // the part's rows (" WHERE ..."; empty: every row)
    std::optional<std::vector<qint64>> counts; // [256]: NULL; nothing when they could not be counted
    bool counted = false;                // counts done (or failed): the reader goes on
    PackedKeys keys;
    bool keysRead = false;               // every key of the part read
};

// The rows of each leading byte of `first` among those of `part`, in one
// pass (ASCII_VAL gives 0 for an empty text; the empty texts are counted
// apart through the index: a blank appended to every name made the pass
// twice as long). `eachRow` is called before each row is taken.
template <typename EachRow>
std::vector<qint64> countLeadingBytes(IAttachment* att, ITransaction* tra, ThrowStatusWrapper& st, const QByteArray& from,
                                      const QByteArray& first, const QByteArray& where, EachRow eachRowTaken)
{
    Statement bytes(att, tra, st, "SELECT CAST(ASCII_VAL(" + first + ") AS SMALLINT) FROM " + from + where);
    std::vector<qint64> counts(257, 0);
    const unsigned offset = bytes.out->getOffset(&st, 0);
    const unsigned nullOffset = bytes.out->getNullOffset(&st, 0);
    eachRow(bytes, tra, st, [&](const unsigned char* buf) {
        eachRowTaken();
        qint16 b = -1;
        if (*reinterpret_cast<const short*>(buf + nullOffset) == 0)
            std::memcpy(&b, buf + offset, sizeof b);
        ++counts[b >= 0 && b < 256 ? size_t(b) : 256];
        return true;
    });
    return counts;
}

// The conditions that split a table's rows into `parts` parts of about the
// same size, each in pages of its own: ranges of the key's last column (a
// whole number) when it is the table's primary key alone (its values follow
// the order the rows were added, which is about the order they are stored
// in; the primary key's index finds each range's rows). One condition
// (every row) for any other key, or a table of few values.
std::vector<QByteArray> splitRows(IAttachment* att, ITransaction* tra, ThrowStatusWrapper& st, const QByteArray& from,
                                  const QByteArray& column, IMessageMetadata* meta, unsigned index, int parts)
{
    QString table, r, f;
    const bool plain = plainName(from.constData(), table) && plainName(meta->getRelation(&st, index), r)
                       && plainName(meta->getField(&st, index), f);
    const std::vector<QByteArray> whole(1); // one part: every row
    if (parts <= 1 || !plain || table != r)
        return whole;
    // Exactly one segment, and that is the column.
    if (firstValue<qint32>(att, tra, st, catalog::primaryKeyIsColumnSql(r, f)) != 1)
        return whole;
    // The lowest and the highest value, through the index (a MAX without a
    // descending index would read the whole table): the first value at or
    // above a number, found for numbers ever further and then halfway.
    Statement probe(att, tra, st, "SELECT FIRST 1 CAST(" + column + " AS BIGINT) FROM " + from + " WHERE " + column
                                      + " >= CAST(? AS BIGINT) ORDER BY " + column);
    auto firstFrom = [&](qint64 x) {
        *reinterpret_cast<short*>(probe.inBuf.data() + probe.in->getNullOffset(&st, 0)) = 0;
        std::memcpy(probe.inBuf.data() + probe.in->getOffset(&st, 0), &x, sizeof x);
        std::optional<qint64> v;
        eachRow(probe, tra, st, [&](const unsigned char* buf) {
            v = numberAt(probe.out, st, buf, 0);
            return false;
        });
        return v;
    };
    const std::optional<qint64> low = firstFrom(std::numeric_limits<qint64>::min());
    if (!low)
        return whole;
    qint64 high = *low;
    qint64 step = 1;
    for (std::optional<qint64> v;
         step < (qint64(1) << 48) && high < std::numeric_limits<qint64>::max() - step && (v = firstFrom(high + step)); step *= 2)
        high = *v;
    // (no value at or above `none`; the last part has no upper bound anyway)
    for (qint64 none = high < std::numeric_limits<qint64>::max() - step ? high + step : std::numeric_limits<qint64>::max();
         none - high > 1;) {
        const qint64 middle = high + (none - high) / 2;
        if (const std::optional<qint64> v = firstFrom(middle))
            high = *v;
        else
            none = middle;
    }
    const qint64 span = high - *low + 1;
    if (span < kRowsPerPart * parts)
        return whole;
    std::vector<QByteArray> where;
    QByteArray previous;
    for (int k = 1; k <= parts; ++k) {
        const QByteArray bound = QByteArray::number(*low + span * k / parts);
        QByteArray w = previous.isEmpty() ? QByteArray(" WHERE ") : " WHERE " + column + " >= " + previous;
        if (k < parts)
            w += (previous.isEmpty() ? "" : " AND ") + column + " < " + bound;
        where.push_back(w);
        previous = bound;
    }
    return where;
}

// How long a reading waits for the commits under way of a change of the
// list (a commit's last steps take milliseconds, a synchronous write on a
// busy disk a few hundred).
constexpr int kCommitWaitMs = 2000;

enum class Commits {
    Ended,   // no commit of a change of the list is under way
    Pending, // one still was when the wait ended
    Unseen,  // this user cannot see the other connections' transactions
};

// The version grows in the commit's own trigger, before the engine makes
// the committed rows visible to the other transactions: until then a
// reading that began after the growth would see the list as it was and
// take it for the new version, which would then never move again for it.
// Such a commit first marks its transaction: the transaction's context
// variable named as the generator holds the transaction's number
// (db/schema.sql; a commit retaining goes on under a new number, so the
// mark no longer matches it). Waits until no transaction bears that mark,
// as the engine's monitoring tables show them (a new look in a transaction
// of its own each time: a look is kept for the transaction that took it; a
// transaction whose commit has ended is gone from them, or its rows are
// visible). Only the database's owner, SYSDBA and RDB$ADMIN see every
// connection there; for anyone else the list has no kept keys.
Commits waitForCommits(IAttachment* att, ThrowStatusWrapper& st, const QByteArray& generator, const std::atomic<bool>& cancel)
{
    const QByteArray sql = "SELECT (SELECT COUNT(*) FROM MON$CONTEXT_VARIABLES WHERE MON$TRANSACTION_ID IS NOT NULL "
                           "AND MON$VARIABLE_NAME = CAST(? AS VARCHAR(63)) "
                           "AND MON$VARIABLE_VALUE = CAST(MON$TRANSACTION_ID AS VARCHAR(20))), "
                           "IIF(CURRENT_USER = 'SYSDBA' OR CURRENT_ROLE = 'RDB$ADMIN' "
                           "OR EXISTS (SELECT * FROM MON$DATABASE WHERE MON$OWNER = CURRENT_USER), 1, 0) FROM RDB$DATABASE";
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCommitWaitMs);
    for (;;) {
        ITransaction* tra = att->startTransaction(&st, sizeof kReadOnly, kReadOnly);
        qint64 committing = 0;
        bool seesAll = false;
        try {
            Statement look(att, tra, st, sql);
            look.setText(st, 0, generator);
            eachRow(look, tra, st, [&](const unsigned char* buf) {
                committing = numberAt(look.out, st, buf, 0).value_or(0);
                seesAll = numberAt(look.out, st, buf, 1).value_or(0) == 1;
                return false;
            });
            tra->commit(&st);
        } catch (...) {
            tra->release();
            throw;
        }
        if (!seesAll)
            return Commits::Unseen;
        if (committing == 0)
            return Commits::Ended;
        if (cancel || std::chrono::steady_clock::now() >= until)
            return Commits::Pending;
        // (each look has every connection write out its state: not too often)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A reading that cannot begin (nothing was read).
struct NoReading {};

} // namespace

// Runs on the reader's thread, on a connection of its own, in a read-only
// transaction; a table read in ranges has each further range read on a
// thread and a connection of its own beside it.
void KeyPositionReader::run(QString connectionString, ConnectOptions options, QByteArray from, QList<QByteArray> columns,
                            QByteArray versionGenerator, int step, int parts)
{
    const QByteArray versionSql = "SELECT GEN_ID(" + versionGenerator + ", 0) FROM RDB$DATABASE";
    std::optional<KeyPositions> result;
    bool unavailable = false;
    Status status;
    ThrowStatusWrapper& st = status.wrapper;
    IAttachment* att = nullptr;
    ITransaction* tra = nullptr;
    auto stopCounting = [&] {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_counting = false;
        }
        m_done.notify_all();
    };
    // The parts and the threads that read them (every part but the first),
    // joined before the parts go.
    std::vector<Part> split;
    std::mutex partsMutex;
    std::condition_variable partCounted;
    try {
        att = attachAnother(connectionString, options);
        tra = att->startTransaction(&st, sizeof kReadOnly, kReadOnly);
        qint64 before = 0;
        try {
            before = readVersion(att, tra, st, versionSql);
        } catch (const FbException&) {
            unavailable = true; // no such generator (a file not brought up to date)
            throw;
        }
        // The version may already count a commit whose rows are not
        // visible yet: the reading begins once every such commit has
        // ended, or gives nothing.
        switch (waitForCommits(att, st, versionGenerator, m_cancel)) {
        case Commits::Ended:
            break;
        case Commits::Unseen:
            unavailable = true;
            [[fallthrough]];
        case Commits::Pending:
            throw NoReading();
        }
        const QByteArray list = "SELECT " + columns.join(", ") + " FROM " + from;
        const QByteArray order = " ORDER BY " + columns.join(", ");
        {
            Statement keys(att, tra, st, list);
            const unsigned n = keys.out->getCount(&st);
            std::vector<Column> cols;
            for (unsigned c = 0; c < n; ++c) {
                IMessageMetadata* meta = keys.out;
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
            const bool countBytes = !unavailable && cols.front().text;
            if (!unavailable && !cols.back().text) {
                std::vector<QByteArray> where(1);
                try {
                    where = splitRows(att, tra, st, from, columns.back(), keys.out, n - 1, parts);
                } catch (const FbException&) {
                    // read in one part
                }
                for (QByteArray& w : where)
                    split.push_back({std::move(w), {}, false, {}, false});
            } else {
                split.push_back({}); // every row in one part
            }
            // One part: its counts (when the first column is text), then its keys.
            std::atomic<bool> stopParts{false}; // the reader failed: the parts need not go on
            auto readPart = [&](IAttachment* a, ITransaction* t, ThrowStatusWrapper& s, Part& part) {
                if (countBytes) {
                    std::optional<std::vector<qint64>> counts;
                    try {
                        counts = countLeadingBytes(a, t, s, from, columns.front(), part.where, [this] { holdOn(); });
                    } catch (const FbException&) {
                    }
                    {
                        std::lock_guard<std::mutex> l(partsMutex);
                        part.counts = std::move(counts);
                        part.counted = true;
                    }
                    partCounted.notify_all();
                }
                if (m_cancel || stopParts)
                    return;
                Statement partKeys(a, t, s, list + part.where);
                PackedKeys read;
                bool cancelled = false;
                eachRow(partKeys, t, s, [&](const unsigned char* buf) {
                    holdOn();
                    if (m_cancel || stopParts) {
                        cancelled = true;
                        return false;
                    }
                    read.append(buf, cols);
                    return true;
                });
                std::lock_guard<std::mutex> l(partsMutex);
                part.keys = std::move(read);
                part.keysRead = !cancelled;
            };
            // The threads of the parts but the first, joined before what
            // they use goes.
            struct Threads {
                std::atomic<bool>& stop;
                std::vector<std::thread> all;
                void join()
                {
                    for (std::thread& t : all)
                        t.join();
                    all.clear();
                }
                ~Threads()
                {
                    stop = true;
                    join();
                }
            } threads{stopParts, {}};
            for (size_t k = 1; k < split.size(); ++k) {
                threads.all.emplace_back([&, k, connectionString, options] {
                    Part& part = split[k];
                    Status partStatus;
                    ThrowStatusWrapper& s = partStatus.wrapper;
                    IAttachment* a = nullptr;
                    ITransaction* t = nullptr;
                    try {
                        a = attachAnother(connectionString, options);
                        t = a->startTransaction(&s, sizeof kReadOnly, kReadOnly);
                        readPart(a, t, s, part);
                        t->commit(&s);
                        t = nullptr;
                        a->detach(&s);
                        a = nullptr;
                    } catch (const FbException&) {
                        abandon(a, t, s);
                    }
                    // A part that failed has no keys, and no counts.
                    {
                        std::lock_guard<std::mutex> l(partsMutex);
                        part.counted = true;
                    }
                    partCounted.notify_all();
                });
            }
            if (countBytes) {
                // 1. The rows of each leading byte of the first column,
                // counted in one pass through each part (a count through
                // the index per byte read most of the table's pages again
                // for each), and the first row of each through the index:
                // the rows before it are the rows of the bytes before its
                // own. Bytes are in the order of the list; an empty text
                // sorts as blanks (and with them it is counted). The rows
                // that begin with a blank are no range of their own (an
                // empty text is among them). A failure here leaves the list
                // without them until every key is read.
                {
                    std::optional<std::vector<qint64>> counts;
                    try {
                        counts = countLeadingBytes(att, tra, st, from, columns.front(), split.front().where, [this] { holdOn(); });
                    } catch (const FbException&) {
                    }
                    std::lock_guard<std::mutex> l(partsMutex);
                    split.front().counts = std::move(counts);
                    split.front().counted = true;
                }
                std::vector<qint64> counts(257, 0);
                bool counted = true;
                {
                    std::unique_lock<std::mutex> l(partsMutex);
                    partCounted.wait(l, [&] {
                        return std::all_of(split.begin(), split.end(), [](const Part& p) { return p.counted; });
                    });
                    for (const Part& p : split) {
                        counted = counted && p.counts;
                        for (size_t b = 0; p.counts && b < counts.size(); ++b)
                            counts[b] += (*p.counts)[b];
                    }
                }
                try {
                    const QByteArray first = columns.front();
                    Statement empty(att, tra, st, "SELECT COUNT(*) FROM " + from + " WHERE " + first + " = '' AND OCTET_LENGTH("
                                                      + first + ") = 0");
                    Statement head(att, tra, st, list + " WHERE " + first + " STARTING WITH ?" + order + " ROWS 1");
                    const qint64 empties = counted ? countOf(empty, tra, st) : 0;
                    counts[0] -= empties;
                    counts[' '] += empties;
                    KeyPositions early;
                    early.version = before;
                    qint64 row = counts[256];
                    for (int c = 0; c < 256 && counted && !m_cancel; ++c) {
                        if (counts[size_t(c)] > 0 && c != ' ') {
                            head.setText(st, 0, QByteArray(1, char(c)));
                            eachRow(head, tra, st, [&](const unsigned char* buf) {
                                early.keys.push_back(keyOf(buf, cols));
                                early.rows.push_back(int(row));
                                return false;
                            });
                        }
                        row += counts[size_t(c)];
                    }
                    if (counted && !m_cancel) {
                        std::lock_guard<std::mutex> l(m_mutex);
                        m_early = std::move(early);
                    }
                } catch (const FbException&) {
                    std::lock_guard<std::mutex> l(m_mutex);
                    m_early.reset();
                }
            }
            stopCounting();
            if (!unavailable && !m_cancel) {
                // 2. Every key, in the order the rows are stored (each part's
                // on its own connection), sorted here.
                readPart(att, tra, st, split.front());
                threads.join();
                bool whole = !m_cancel;
                size_t total = 0;
                for (const Part& p : split) {
                    whole = whole && p.keysRead;
                    total += p.keys.size();
                }
                // The rows read are the list of one version only when nothing
                // changed it from before the first row to after the last.
                if (whole && readVersion(att, tra, st, versionSql) == before) {
                    std::vector<const char*> all;
                    all.reserve(total);
                    for (const Part& p : split)
                        for (size_t k = 0; k < p.keys.size(); ++k)
                            all.push_back(p.keys.at(k));
                    const size_t columnCount = cols.size();
                    std::sort(all.begin(), all.end(), [columnCount](const char* a, const char* b) {
                        return PackedKeys::compare(a, b, columnCount) < 0;
                    });
                    KeyPositions p;
                    p.version = before;
                    p.complete = true;
                    for (size_t r = 0; r < all.size(); r += size_t(step)) {
                        p.keys.push_back(PackedKeys::unpack(all[r], cols));
                        p.rows.push_back(int(r));
                    }
                    result = std::move(p);
                }
            }
        } // the statements go before the transaction ends
        tra->commit(&st);
        tra = nullptr;
        att->detach(&st);
        att = nullptr;
    } catch (const FbException&) {
        // No positions: the list counts its rows as it does without them.
        result.reset();
        abandon(att, tra, st);
    } catch (const NoReading&) {
        result.reset();
        abandon(att, tra, st);
    }
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_result = std::move(result);
        m_unavailable = unavailable;
        m_counting = false;
        m_finished = true;
    }
    m_done.notify_all();
}

} // namespace db::detail
