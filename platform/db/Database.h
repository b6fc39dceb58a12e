#pragma once
// A small data layer over Firebird 3's own C++ interface: one connection,
// several transactions with explicit parameters, statements with named
// parameters, buffered result sets read by column name. It stands for the
// Windows database components; see README.md.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IMessageMetadata;
class IMaster;
class IUtil;
class IProvider;
class IStatus;
}

namespace db {

// What kind of failure a database error is, so callers can react to the few
// they handle themselves and show the server's own text for the rest.
enum class ErrorKind {
    Other,
    Connection,    // the database or the server could not be reached or opened
    InUse,         // another transaction holds the row (deadlock, update or lock conflict, lock time-out)
    DuplicateKey,  // primary or unique key violated
    ForeignKey,    // a reference is missing or still in use
    NotNull,       // a required column left empty
    MissingObject, // a table, column or generator that does not exist
    Truncation,    // text longer than its column, or a number out of range
    Conversion,    // a value that cannot be turned into the column's type
    Usage,         // the program used the layer wrongly (no row, unknown field, closed query)
    Changed,       // the row of an edit changed or went away at another workstation while its hold was lost (RowHold)
};

class Error : public std::exception {
public:
    Error(ErrorKind kind, QString message, std::vector<intptr_t> codes = {}, int sqlCode = 0);

    ErrorKind kind() const { return m_kind; }
    // The server's or the client library's own text (English), or the layer's.
    const QString& message() const { return m_message; }
    // Every gds code of the status vector, the primary one first.
    const std::vector<intptr_t>& codes() const { return m_codes; }
    bool hasCode(intptr_t code) const;
    int sqlCode() const { return m_sqlCode; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    ErrorKind m_kind;
    QString m_message;
    std::vector<intptr_t> m_codes;
    int m_sqlCode;
    QByteArray m_utf8;
};

// The error of a failed call of Firebird's interface, classified as every
// error of the layer is (for the layer's own files, such as Validation.cpp).
Error errorFromStatus(Firebird::IStatus* status, ErrorKind fallback = ErrorKind::Other);

// A connection string: a plain path is the file on this computer (embedded
// access); "host:path" or "host/port:path" goes through a Firebird server.
struct ConnectionString {
    QString host;  // empty for embedded access
    int port = 0;  // 0: the server's default
    QString path;  // the database file as the server (or this computer) sees it

    static ConnectionString parse(const QString& text);
    bool isEmbedded() const { return host.isEmpty(); }
    QString toString() const;
};

struct ConnectOptions {
    QString user = QStringLiteral("SYSDBA");
    QString password;               // empty for embedded access; never logged
    int connectTimeoutSeconds = 10; // how long an unreachable server may take
};

class Transaction;
class Query;

class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(QObject* parent = nullptr);
    ~Database() override;

    // Opens the connection; throws Error (kind Connection for an unreachable
    // or missing database). An open connection is closed first.
    void open(const QString& connectionString, const ConnectOptions& options = {});
    // Rolls back every transaction still active on this connection (closing
    // their queries) and closes it. Safe to call when not connected.
    void close();
    bool isConnected() const { return m_attachment != nullptr; }
    QString connectionString() const { return m_connectionString; }

    // Runs one statement without parameters in a transaction of its own
    // and commits it (structure statements of the database builder).
    void executeImmediate(const QString& sql);

    // Creates a new, empty database file with Windows-1252 as its default
    // character set and opens this connection on it.
    void create(const QString& connectionString, const ConnectOptions& options = {}, int pageSize = 8192);

    // Firebird's own objects, for the layer's classes and for benchmarks.
    Firebird::IAttachment* attachment() const { return m_attachment; }
    static Firebird::IMaster* master();
    static Firebird::IUtil* util();

signals:
    void connected();
    void aboutToDisconnect();
    void disconnected();

private:
    friend class Transaction;
    void attach(const QString& connectionString, const ConnectOptions& options, bool createNew, int pageSize);
    Firebird::IAttachment* m_attachment = nullptr;
    QString m_connectionString;
    QList<Transaction*> m_transactions;
};

// Transaction parameters, written out as the parameter block Firebird takes.
struct TransactionParams {
    enum class Isolation { ReadCommitted, Snapshot, Consistency };
    Isolation isolation = Isolation::ReadCommitted;
    bool recVersion = true;
    bool readOnly = false;
    bool wait = false;
    int lockTimeoutSeconds = 0; // with wait only

    // read_committed + rec_version + nowait, read and write.
    static TransactionParams standard();
    // The same, read-only.
    static TransactionParams readOnlyCommitted();
    // No parameters at all: the server's default (snapshot, wait).
    static TransactionParams serverDefault();
    bool isServerDefault = false;
};

class Transaction : public QObject {
    Q_OBJECT
public:
    explicit Transaction(Database& db, TransactionParams params = TransactionParams::standard(),
                         QObject* parent = nullptr);
    // An active transaction is rolled back; use setCommitOnDestroy for the
    // windows that commit what is still open when they are freed.
    ~Transaction() override;

    Database& database() const { return *m_db; }
    const TransactionParams& params() const { return m_params; }
    void setParams(const TransactionParams& params) { m_params = params; }
    void setCommitOnDestroy(bool commit) { m_commitOnDestroy = commit; }

    bool inTransaction() const { return m_tra != nullptr; }
    void start();            // no-op when already active
    void commit();           // closes this transaction's queries
    void commitRetaining();  // keeps the transaction context and the queries open
    void rollback();         // closes this transaction's queries
    void rollbackRetaining();

    void savepoint(const QString& name);
    void rollbackToSavepoint(const QString& name);
    void releaseSavepoint(const QString& name);

    // Starts the transaction when it is not active and returns it.
    Firebird::ITransaction* handle();

signals:
    void started();
    void ended(); // committed or rolled back (not the retaining forms)

private:
    friend class Database;
    friend class Query;
    void readOpenQueries(const Query* except = nullptr); // their rows to the end
    void endQueries();
    void releaseStatements(); // the connection closes: its prepared statements go with it
    void finish(bool commit);
    Database* m_db;
    TransactionParams m_params;
    Firebird::ITransaction* m_tra = nullptr;
    bool m_commitOnDestroy = false;
    QList<Query*> m_queries;
};

// A money value: fixed point with two decimals, held as cents.
struct Money {
    qint64 cents = 0;
    static Money fromDouble(double value);
    double toDouble() const { return double(cents) / 100.0; }
};

enum class FieldType { Integer, BigInt, Double, Numeric, Text, FixedText, Date, Time, Timestamp, TextBlob, BinaryBlob, Boolean, Other };

struct FieldInfo {
    QString name;        // the column's alias as the statement gives it
    QString relation;    // the table it comes from, when one
    FieldType type = FieldType::Other;
    int scale = 0;       // for Numeric: digits after the point
    int charLength = 0;  // for text: declared length in characters
};

class Query;

// One value of the current row of a query, read by type.
class Field {
public:
    Field(const Query* query, int column, int row) : m_query(query), m_column(column), m_row(row) {}
    bool isNull() const;
    int asInteger() const;     // null 0; a number rounds half away from zero; text is parsed
    qint64 asInt64() const;
    double asDouble() const;   // null 0
    Money asMoney() const;
    QString asString() const;  // null ""; fixed text keeps its padding
    QDate asDate() const;      // null invalid
    QDateTime asDateTime() const;
    QByteArray asBytes() const; // a blob's bytes (read when asked for), or text as UTF-8
    QVariant value() const;    // QVariant() for null
    const FieldInfo& info() const;
    QString name() const { return info().name; }

private:
    qint64 asInt64Scaled() const; // integer columns: the stored value, unscaled
    QByteArray blobBytes() const; // a blob as stored, read once
    const Query* m_query;
    int m_column;
    int m_row;
};

enum LocateOption { LocateCaseInsensitive = 1, LocatePartialKey = 2 };

// A statement with named parameters (":NAME", bound by value, never pasted
// into the text). A SELECT reads its rows from the server as they are used,
// with a current row as in a data set: opening reads the first rows,
// navigation, field access and table models read on as far as they need,
// and recordCount(), last() and a locate past the rows read so far read the
// rest. Rows once read stay in memory until the query closes; blobs are read
// only when a field asks. Before this transaction changes anything, its open
// queries read their remaining rows, so they show the data as it was when
// they opened.
class Query : public QObject {
    Q_OBJECT
public:
    explicit Query(Transaction& transaction, const QString& sql = {}, QObject* parent = nullptr);
    ~Query() override;

    Transaction& transaction() const { return *m_tr; }
    void setTransaction(Transaction& transaction);

    void setSql(const QString& sql); // closes the query
    QString sql() const { return m_sql; }
    QStringList paramNames() const;   // in the order of first appearance
    bool hasParam(const QString& name) const;

    // Values: QVariant() or a null QVariant is NULL; int, qint64, double,
    // bool, QString, QDate, QDateTime, QTime, QByteArray (blob bytes) and
    // db::Money. A name that the statement does not have is an error.
    void setParam(const QString& name, const QVariant& value);
    void clearParams();

    void open();  // runs the statement and reads its first rows; starts the transaction
    void exec();  // runs a statement that returns no rows (or one, with RETURNING)
    void close();
    bool isOpen() const { return m_open; }
    int rowsAffected() const { return m_rowsAffected; }

    // Navigation over the rows; each reads on as far as it needs.
    int recordCount() const; // reads every row
    bool isEmpty() const;
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void next();
    void prior();
    void last();
    int recNo() const { return m_row; } // 0-based, -1 with no row
    void setRecNo(int row);
    // Moves to the first row whose field matches; keeps the row when none does.
    bool locate(const QString& field, const QVariant& value, int options = 0);
    // The statement lists one table's rows in the order of a unique key with
    // an index (`SELECT ... FROM table ORDER BY c1, c2`, nothing between):
    // a partial-key locate on c1, a locate of a whole number in one of the
    // key's columns (a code) or a partial-key one of the beginning of such
    // a number (of its decimal text), past the rows read then finds its row
    // through the index and counts the rows before it, which are read only
    // when used (a descending index on the key makes the rows just before
    // the match quick too). Rows keep their numbers; when rows already
    // read are numbered anew, rowsReplaced tells table models.
    // With `versionGenerator` (a generator that grows whenever a row of
    // the table is added or removed or changes its key, and again when such
    // a change commits), the query also keeps the keys of every 128th row
    // of the list, read on a thread and a connection of its own when it
    // opens without them and, while it is open, within a second of a change
    // of the version; a locate then counts the rows before its match only
    // from the nearest of them. While they are read, a locate waits for the
    // rows of each leading letter to be counted (the reading's first, short
    // part) and counts from the first row of its letter. Without them (the
    // generator missing, keys of another kind) it counts as it does without.
    void setKeyOrder(const QStringList& columns, const QString& versionGenerator = {});
    // Waits up to `ms` milliseconds for those keys to be read; whether the
    // query has them for the list as it is now (for tests and benchmarks).
    bool waitForKeyPositions(int ms);
    // Stops a reading of those keys under way and lets go of its
    // connections (a count of the database's other connections then finds
    // none of this program's); the version's watch reads them again within
    // a second while the list stays open.
    void stopKeyPositions();

    // Reading on demand, for table models (Qt's canFetchMore/fetchMore).
    int fetchedCount() const;     // rows read so far
    bool canFetchMore() const;    // the server has rows not read yet
    int fetchMore(int rows);      // reads up to that many more; returns how many it read
    void fetchAll();
    bool hasRow(int row) const;   // reads on to that row when needed

    // A long listing read once from its first row to its last (a report's
    // rows): as the reading goes on, the rows well behind the last one read
    // are let go (the last 1,024 read always stay), so that the query holds
    // a few MB of rows however many it reads. Reading a row let go is an
    // error (Usage); firstHeldRow() is the first row still held (0 while
    // none was let go). Not with setKeyOrder; set before open().
    void setReadOnce(bool readOnce);
    int firstHeldRow() const;

    // Fields of the current row.
    int fieldCount() const;
    int fieldIndex(const QString& name) const; // -1 when absent
    const FieldInfo& fieldInfo(int column) const;
    Field field(const QString& name) const;   // throws Error(Usage) for an unknown name
    Field field(int column) const;
    Field operator[](const QString& name) const { return field(name); }
    // A value of any row (read on to it when needed), for table models.
    Field fieldAt(int row, int column) const { return Field(this, column, row); }

    // Opens a SELECT once with the given parameters and returns the first
    // row's value of one column (QVariant() when there is no row).
    static QVariant scalar(Transaction& tr, const QString& sql,
                           const QList<QPair<QString, QVariant>>& params = {});
    // Runs one statement with the given parameters; returns rows affected.
    static int execute(Transaction& tr, const QString& sql,
                       const QList<QPair<QString, QVariant>>& params = {});

signals:
    void opened();
    void closed();
    void currentChanged(int row);
    void rowsFetched(int first, int last); // rows read after the opening
    void rowsReplaced(); // the rows known so far are others: read them again

public:
    struct Impl; // defined with the implementation

private:
    friend class Field;
    friend class Transaction;
    void prepare();
    void detachFromTransaction();
    void moveTo(int row);
    void reportFetched();
    void fillGap(int row, bool all);
    int locateByKey(int from, const QString& condition, const QList<QPair<QString, QVariant>>& params, bool sorted);
    int positionOfKey(const QList<QVariant>& key, int from);
    int longestCode(int col, int end) const;
    int rowsBetweenKeys(const QList<QVariant>& low, const QList<QVariant>& high);
    void keepKeyPositions();
    void takeKeyPositions();
    void readKeyPositions();
    std::optional<qint64> listVersion();
    QString keyCondition(const QString& op, const QString& prefix) const;
    QString keyExpression(int column) const;
    QString keyOrderText(bool descending) const;
    std::unique_ptr<Impl> d;
    Transaction* m_tr;
    QString m_sql;
    bool m_open = false;
    bool m_eof = true;
    bool m_bof = true;
    int m_row = -1;
    int m_rowsAffected = 0;
};

} // namespace db

Q_DECLARE_METATYPE(db::Money)
