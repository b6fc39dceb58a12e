#pragma once
// The positions of a key-ordered list's keys, for Query::setKeyOrder with a
// version generator: the key of every `step`-th row of the list, read on a
// thread of its own through the query's connection, with the generator's
// value before and after (a list that changed meanwhile gives nothing).
// Internal to the data layer.

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Firebird {
class IAttachment;
}

namespace db::detail {

// One column of a key as the database orders it: text as its stored bytes
// (compared byte for byte, the shorter padded with blanks, as a text column
// of a single-byte character set with its default collation is), whole
// numbers as numbers, NULL before everything.
struct KeyPart {
    bool null = true;
    bool text = false;
    QByteArray bytes;
    qint64 number = 0;
};
using Key = std::vector<KeyPart>;

// <0, 0, >0 as a is before, equal to or after b in the list's order.
int compareKeys(const Key& a, const Key& b);

struct KeyPositions {
    qint64 version = 0;     // the version generator's value they hold for
    int step = 0;           // keys[k] is the key of row k * step
    std::vector<Key> keys;
};

// The version generator's value, read in a short read-only transaction of
// its own (so that a check between two edits of a window touches none of
// its transactions); nothing when it cannot be read.
std::optional<qint64> readListVersion(Firebird::IAttachment* attachment, const QByteArray& versionSql);

class KeyPositionReader {
public:
    // keysSql: "SELECT key columns FROM table ORDER BY key columns";
    // versionSql: "SELECT GEN_ID(generator, 0) FROM RDB$DATABASE".
    KeyPositionReader(Firebird::IAttachment* attachment, const QByteArray& keysSql, const QByteArray& versionSql, int step);
    ~KeyPositionReader(); // stops the reading and waits for the thread
    KeyPositionReader(const KeyPositionReader&) = delete;
    KeyPositionReader& operator=(const KeyPositionReader&) = delete;

    bool finished() const;
    // Waits up to `ms` milliseconds for the reading to end; whether it did.
    bool wait(int ms);
    // The positions once finished; nothing while reading, when the list
    // changed while it was read, or when its keys cannot be ordered here
    // (another collation, a type other than text and whole numbers, no
    // generator).
    std::optional<KeyPositions> take();
    // The list cannot have positions at all (no generator, keys of another
    // kind): reading them again is no use.
    bool unavailable() const;

private:
    void run(Firebird::IAttachment* attachment, QByteArray keysSql, QByteArray versionSql, int step);

    std::atomic<bool> m_cancel{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_unavailable = false;
    std::optional<KeyPositions> m_result;
    std::thread m_thread; // last: starts when everything else is ready
};

} // namespace db::detail
