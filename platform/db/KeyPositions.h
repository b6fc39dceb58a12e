#pragma once
// The positions of a key-ordered list's keys, for Query::setKeyOrder with a
// version generator: the key of every `step`-th row of the list, read on a
// thread and a connection of their own, with the generator's value before
// and after (a list that changed meanwhile gives nothing), begun only once
// no commit counted in the value before is still under way (KeyPositions.cpp,
// waitForCommits).
// Internal to the data layer.

#include "platform/db/Database.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <chrono>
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
    qint64 version = 0;    // the version generator's value they hold for
    std::vector<Key> keys; // in the list's order
    std::vector<int> rows; // rows[k] is the row of keys[k]
    // The key of every step-th row; until then only the first row of each
    // leading byte of the first column.
    bool complete = false;
};

// The version generator's value, read in a short read-only transaction of
// its own (so that a check between two edits of a window touches none of
// its transactions); nothing when it cannot be read.
std::optional<qint64> readListVersion(Firebird::IAttachment* attachment, const QByteArray& versionSql);

// Another connection to the database of `connectionString` with the same
// options (Database.cpp).
Firebird::IAttachment* attachAnother(const QString& connectionString, const ConnectOptions& options);

// Reads the positions on a thread and a connection of its own, so that the
// program's statements never wait for it. First, when the key's first
// column is text, the rows of each leading byte of it are counted in one
// pass through the table: the first keystroke of a name search finds its
// row at the first row of its letter at once, while the 200,000 keys of a
// clinic's patients are still being read. Then every key is read in the
// table's stored order (a walk through the index in key order touches the
// table's pages at random and took three times as long) and sorted here.
// A table whose key ends in its whole-number primary key is read in
// `parts` ranges of it at once, each on a connection of its own (each
// range lies in pages of its own when the numbers follow the order the
// rows were added): the letters' counts of 200,000 patients then end
// within the panel's splash.
class KeyPositionReader {
public:
    // columns: the key's columns, of the table (or tables) `from`;
    // versionGenerator: the list's version generator (a plain name).
    KeyPositionReader(const QString& connectionString, const ConnectOptions& options, const QByteArray& from,
                      const QList<QByteArray>& columns, const QByteArray& versionGenerator, int step, int parts = 1);
    ~KeyPositionReader(); // stops the reading and waits for the thread
    KeyPositionReader(const KeyPositionReader&) = delete;
    KeyPositionReader& operator=(const KeyPositionReader&) = delete;

    bool finished() const;
    // Waits up to `ms` milliseconds for the reading to end; whether it did.
    bool wait(int ms);
    // Waits up to `ms` milliseconds until the rows of each leading byte
    // are counted (or the reading ends); whether there are positions then.
    bool waitForEarly(int ms);
    // The positions once finished; nothing while reading, when the list
    // changed while it was read, when a commit of a change was still under
    // way after 2 s, or when its keys cannot be ordered here (another
    // collation, a type other than text and whole numbers, no generator, a
    // user who cannot see the other connections' transactions).
    std::optional<KeyPositions> take();
    // The first row of each leading byte once they are counted (not
    // complete; kept after the reading ends).
    std::optional<KeyPositions> early() const;
    // Milliseconds since the reading started.
    qint64 elapsedMs() const;
    // The list cannot have positions at all (no generator, keys of another
    // kind): reading them again is no use.
    bool unavailable() const;
    // While a Pause of it lives, the reading waits between its rows: a
    // count through the whole table (a search after a change) has the
    // engine to itself meanwhile. Never while a search waits for the
    // reading. A Pause of no reader does nothing.
    class Pause {
    public:
        explicit Pause(KeyPositionReader* reader);
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        KeyPositionReader* m_reader;
    };

private:
    void run(QString connectionString, ConnectOptions options, QByteArray from, QList<QByteArray> columns,
             QByteArray versionGenerator, int step, int parts);

    // Before each row is taken: waits while the reading is paused.
    void holdOn() const;

    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_paused{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_unavailable = false;
    std::optional<KeyPositions> m_result;
    std::optional<KeyPositions> m_early;
    bool m_counting = true; // the leading bytes are still being counted
    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::thread m_thread;   // last: starts when everything else is ready
};

} // namespace db::detail
