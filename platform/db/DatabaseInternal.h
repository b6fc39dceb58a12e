#pragma once
// Internal to the data layer: the text, number and date conversions the
// connection, the statements and the fields share, and what a query keeps
// of its result. Included only by the data layer's own files.

#include "platform/db/Database.h"
#include "platform/db/KeyPositions.h"
#include "platform/db/Status.h"

#include <firebird/Interface.h>

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <sys/mman.h>

using namespace Firebird;

namespace db {

namespace detail {

// Character set numbers of the server, and the one the connection speaks.
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUnicodeFss = 3;
constexpr unsigned kCharsetUtf8 = 4;
constexpr const char* kConnectionCharset = "WIN1252";

QString fromAnsi(const char* p, qsizetype n);

QString fromAnsi(const QByteArray& bytes);

// The Windows-1252 bytes of `text`; false when a character has none.
bool toAnsi(const QString& text, QByteArray& out);

// Bytes the connection gave for a column of character set `charset`.
QString decodeText(const char* p, qsizetype n, unsigned charset);

// Texts of the server (messages, names) in the connection's character set;
// UTF-8 where the server wrote that.
QString serverText(const char* text);

// The embedded engine keeps its lock files in /tmp/firebird. Once a Firebird
// server is installed that folder belongs to the server's user, and a normal
// user's embedded access fails with "Permission denied": such a user gets a
// lock folder of its own. (The database file itself is locked by the engine
// that opens it, so two engines never share a file, whatever their folders.)
void chooseLockFolder();

IMaster* fbMaster();

ErrorKind classify(const std::vector<intptr_t>& codes);

Error toError(const FbException& e, ErrorKind fallback = ErrorKind::Other);

[[noreturn]] void usage(const QString& text);

// A character that Windows-1252 cannot hold, as the server reports it.
[[noreturn]] void untransliterable();

// Statement text goes in the connection's character set.
QByteArray statementText(const QString& sql);

// Replaces ":NAME" parameters by "?" outside literals, quoted names and
// comments, and records the names in order. A trailing ";" is dropped, as
// the server's statement parser does not take it.
QString translateParams(const QString& sql, QStringList& names);

QDate decodeDate(ISC_DATE d);

QTime decodeTime(ISC_TIME t);

ISC_DATE encodeDate(const QDate& d);

ISC_TIME encodeTime(const QTime& t);

qint64 pow10(int n);

// Half away from zero, as money and fixed-point columns expect.
qint64 roundScaled(double v, int scale);

QString scaledToText(qint64 v, int scale);

} // namespace detail

using namespace detail;

namespace detail {

struct OutColumn {
    FieldInfo info;
    unsigned sqlType = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned length = 0;
    unsigned charset = 0;
    int subType = 0;
};

} // namespace detail

// Rows read when a query opens (most statements have no more), and the
// step by which navigation and table models read on.
constexpr int kFirstRows = 64;
constexpr int kFetchStep = 256;
constexpr int kReadOnceBehind = 1024; // a query read once: rows behind the last read that always stay
constexpr int kLocateLinear = -2; // locateByKey: read the rows one by one
constexpr int kCodeRowsReadOn = 256;  // the beginning of a code: rows read on before the index is asked
constexpr int kCodeDigitsReadOn = 3;  // ... when it has this many digits fewer than the longest code read
constexpr int kPositionStep = 128;  // rows between two kept keys of a key-ordered list
constexpr int kPositionParts = 4;   // connections that read the kept keys of a large list at once
constexpr int kVersionWatchMs = 1000; // how often an open list looks at its version
constexpr int kEarlyWaitMs = 5000;    // how long a search waits for the rows of each leading byte to be counted
constexpr int kEarlyHeadStartMs = 300; // ... once that counting has gone on this long

struct Query::Impl {
    IStatement* stmt = nullptr;
    QString translated;
    QStringList paramOrder; // name per "?" in order
    QHash<QString, QVariant> params;
    QStringList distinctNames;

    // Output description and the rows read so far.
    std::vector<OutColumn> cols;
    QHash<QString, int> colIndex;
    unsigned outLength = 0;
    IMessageMetadata* outMeta = nullptr;
    // Packed cells in blocks of at most 2 MB; a cell's place is its block's
    // number (high bits) and its offset in the block. Blocks of the full
    // size are huge pages where the system has them: a long list then
    // costs the kernel one page fault per 2 MB instead of one per 4 KB.
    static constexpr unsigned kBlockBits = 21;
    static constexpr unsigned kBlockSize = 1u << kBlockBits;
    struct FreeBlock {
        void operator()(char* p) const { std::free(p); }
    };
    std::vector<std::unique_ptr<char[], FreeBlock>> arenaBlocks;
    unsigned blockSize = 0, blockUsed = 0;
    std::vector<quint32> rowStart; // the place of each row's first cell
    int rows = 0;
    // A query read once (setReadOnce): the blocks wholly behind the last
    // kReadOnceBehind rows read, and behind the block before the one being
    // filled, are let go as the reading goes on.
    bool readOnce = false;
    std::vector<int> blockFirst; // the first row of each block
    size_t releasedBlocks = 0;   // blocks let go, from the first
    int firstHeld = 0;           // the first row still held
    mutable QHash<quint64, QByteArray> blobCache; // raw bytes by (row, column)

    // The open cursor while the server still has rows for it.
    IResultSet* cursor = nullptr;
    std::vector<unsigned char> fetchBuf;
    int reported = 0; // rows that table models were told of
    bool holdReports = false; // a locate tells them once, at its end

    // The last partial-key locate, so that a longer key (the next keystroke
    // of a search) starts where the shorter one matched.
    struct LastLocate {
        int column = -1;
        int options = 0;
        QString key;
        int row = -1; // -1: no row matched
    } lastLocate;

    // A list in the order of a unique key (setKeyOrder) can be entered in
    // the middle: rows [0, rows) are read by the statement itself, rows
    // from `jumpRow` on by `tail` (the same list from the located row's key
    // on), and the rows between only when used: from their end backwards by
    // `below`, from their start on by the statement itself.
    QStringList keyColumns;
    QString keyBase;               // the statement up to its ORDER BY
    QList<QVariant> jumpKey;       // the key of row `jumpRow`
    std::unique_ptr<Query> first;  // the first row of a prefix after a key
    std::unique_ptr<Query> count;  // rows between two keys
    std::unique_ptr<Query> whole;  // the list's rows
    std::unique_ptr<Query> onward; // rows from a key on
    std::unique_ptr<Query> tail;
    std::unique_ptr<Query> spare;  // the next tail, while it is read
    std::unique_ptr<Query> below;
    int jumpRow = -1;              // -1: read from the start only

    // The keys of every kPositionStep-th row (setKeyOrder with a version
    // generator), read by `reader` and kept while the version holds.
    QString versionGenerator;
    std::unique_ptr<detail::KeyPositionReader> reader;
    std::optional<detail::KeyPositions> positions;
    // The last whole positions of an earlier version of the list, while
    // they are read again: where a match lay then tells a search near the
    // row it starts from (it counts the rows between alone) from one far
    // into the list (it waits for the letters' counts of the new reading).
    std::optional<detail::KeyPositions> outdated;
    bool positionsUnavailable = false;
    QMetaObject::Connection disconnectWatch;
    QTimer* versionWatch = nullptr;      // while open: another workstation's change
    QString versionSql() const { return QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(versionGenerator); }
    void dropPositions()
    {
        reader.reset(); // stops the reading and waits for it
        positions.reset();
        outdated.reset();
    }
    // The positions no longer hold (the list changed).
    void outdatePositions()
    {
        if (positions && positions->complete)
            outdated = std::move(positions);
        positions.reset();
    }
    void dropVersion()
    {
        dropPositions();
        QObject::disconnect(disconnectWatch);
        versionGenerator.clear();
        positionsUnavailable = false;
    }

    int tailRows() const { return tail && tail->d->rows > 0 ? tail->d->rows : 0; }
    int belowRows() const { return below && below->isOpen() ? below->d->rows : 0; }
    // Rows the list is known to have so far (read or counted).
    int known() const { return jumpRow < 0 ? rows : jumpRow + tailRows(); }
    bool present(int row) const
    {
        if (row < 0)
            return false;
        if (row < rows)
            return true;
        if (jumpRow < 0)
            return false;
        if (row >= jumpRow)
            return row - jumpRow < tailRows();
        return jumpRow - row <= belowRows();
    }
    bool moreAtEnd() const { return jumpRow < 0 ? cursor != nullptr : tail && tail->d->cursor != nullptr; }

    ~Impl() { release(); }
    void closeCursor()
    {
        if (!cursor)
            return;
        Status st;
        try {
            cursor->close(&st);
        } catch (const FbException&) {
            cursor->release(); // a lost connection: nothing to close
        }
        cursor = nullptr;
    }
    void releaseStatement()
    {
        closeCursor();
        if (outMeta) { outMeta->release(); outMeta = nullptr; }
        if (stmt) { stmt->release(); stmt = nullptr; }
    }
    void release() { releaseStatement(); }
    void clearRows()
    {
        closeCursor();
        arenaBlocks.clear();
        blockSize = blockUsed = 0;
        rowStart.clear();
        rowStart.shrink_to_fit();
        rows = 0;
        blockFirst.clear();
        releasedBlocks = 0;
        firstHeld = 0;
        reported = 0;
        blobCache.clear();
        lastLocate = LastLocate{};
        // The helpers stay (a transaction may be going through its queries).
        for (Query* q : {first.get(), count.get(), tail.get(), spare.get(), below.get()})
            if (q)
                q->close();
        jumpRow = -1;
        jumpKey.clear();
    }
    void dropHelpers()
    {
        first.reset();
        count.reset();
        tail.reset();
        spare.reset();
        below.reset();
        jumpRow = -1;
    }

    // Reads rows until there are `wanted` or the server has no more; the
    // cursor closes at the end. A failure closes it too and keeps the rows
    // already read.
    void fetchTo(int wanted)
    {
        if (!cursor || rows >= wanted)
            return;
        Status st;
        try {
            while (rows < wanted) {
                if (cursor->fetchNext(&st, fetchBuf.data()) != IStatus::RESULT_OK) {
                    closeCursor();
                    return;
                }
                packRow(fetchBuf.data());
            }
        } catch (const FbException& e) {
            closeCursor();
            throw toError(e);
        }
    }

    // Cell layout in the arena: one flag byte (1 = null), then for text two
    // length bytes and the bytes, for the others the value's own bytes. The
    // cells of a row follow each other; only the row's place is kept (four
    // bytes a row instead of four a cell), and a cell is found by stepping
    // past the ones before it.
    const char* cell(int row, int col) const
    {
        if (jumpRow >= 0 && row >= rows) {
            if (row >= jumpRow)
                return tail->d->cell(row - jumpRow, col);
            return below->d->cell(jumpRow - 1 - row, col);
        }
        const quint32 at = rowStart[size_t(row)];
        const char* base = arenaBlocks[at >> kBlockBits].get();
        if (!base)
            throw Error(ErrorKind::Usage, QStringLiteral("Row %1 of a query read once was let go.").arg(row));
        const char* p = base + (at & (kBlockSize - 1));
        for (int k = 0; k < col; ++k) {
            // past one cell: its flag, and unless NULL its value
            if (*p++ != 0)
                continue;
            const OutColumn& c = cols[size_t(k)];
            if (c.sqlType == SQL_VARYING || c.sqlType == SQL_TEXT) {
                unsigned short len;
                std::memcpy(&len, p, 2);
                p += 2u + len;
            } else {
                p += c.length;
            }
        }
        return p;
    }

    // One pass to size the row, one to copy it into the block it fits:
    // rows once read never move (no copy of everything read as it grows).
    void packRow(const unsigned char* buf)
    {
        unsigned bytes = 0;
        for (const OutColumn& c : cols) {
            ++bytes;
            if (*reinterpret_cast<const short*>(buf + c.nullOffset) != 0)
                continue;
            const unsigned char* p = buf + c.offset;
            if (c.sqlType == SQL_VARYING)
                bytes += 2u + *reinterpret_cast<const unsigned short*>(p);
            else if (c.sqlType == SQL_TEXT)
                bytes += 2u + c.length; // at most: trailing blanks go
            else
                bytes += c.length;
        }
        char* out = reserveRow(bytes);
        rowStart.push_back(quint32(arenaBlocks.size() - 1) << kBlockBits | quint32(out - arenaBlocks.back().get()));
        for (const OutColumn& c : cols) {
            if (*reinterpret_cast<const short*>(buf + c.nullOffset) != 0) {
                *out++ = 1;
                continue;
            }
            *out++ = 0;
            const unsigned char* p = buf + c.offset;
            if (c.sqlType == SQL_VARYING) {
                const unsigned short len = *reinterpret_cast<const unsigned short*>(p);
                std::memcpy(out, p, 2u + len);
                out += 2u + len;
            } else if (c.sqlType == SQL_TEXT) {
                unsigned len = c.length;
                if (c.charset != kCharsetOctets)
                    while (len > 0 && p[len - 1] == ' ') --len;
                const unsigned short l16 = static_cast<unsigned short>(len);
                std::memcpy(out, &l16, 2);
                std::memcpy(out + 2, p, len);
                out += 2u + len;
            } else {
                std::memcpy(out, p, c.length);
                out += c.length;
            }
        }
        blockUsed = unsigned(out - arenaBlocks.back().get());
        ++rows;
    }

    void releaseBehind()
    {
        while (releasedBlocks + 2 < arenaBlocks.size() && blockFirst[releasedBlocks + 1] <= rows - kReadOnceBehind) {
            arenaBlocks[releasedBlocks].reset();
            ++releasedBlocks;
            firstHeld = blockFirst[releasedBlocks];
        }
    }

    // A block of rows: one of the full size on huge pages where the system
    // has them.
    static char* newBlock(unsigned size)
    {
        void* p = nullptr;
        if (size == kBlockSize) {
            if (posix_memalign(&p, kBlockSize, kBlockSize) != 0)
                throw std::bad_alloc();
            madvise(p, kBlockSize, MADV_HUGEPAGE);
        } else if (!(p = std::malloc(size))) {
            throw std::bad_alloc();
        }
        return static_cast<char*>(p);
    }
    // Room for `bytes` at the end of the last block, or a new block (small
    // at first, for the many statements of one row, then 2 MB).
    char* reserveRow(unsigned bytes)
    {
        if (arenaBlocks.empty() || blockUsed + bytes > blockSize) {
            if (bytes > kBlockSize || arenaBlocks.size() >= (size_t(1) << (32 - kBlockBits)))
                throw Error(ErrorKind::Usage, QStringLiteral("A result is larger than the layer holds (4 GB)."));
            blockSize = arenaBlocks.empty() ? 16384u : std::min(kBlockSize, blockSize * 2);
            blockSize = std::max(blockSize, bytes);
            arenaBlocks.emplace_back(newBlock(blockSize));
            blockFirst.push_back(rows);
            blockUsed = 0;
            if (readOnce)
                releaseBehind();
        }
        return arenaBlocks.back().get() + blockUsed;
    }
};

} // namespace db
