#include "platform/db/Database.h"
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

namespace {

using detail::kDialect;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUnicodeFss = 3;
constexpr unsigned kCharsetUtf8 = 4;

// The connection speaks Windows-1252, the character set of every column, so
// the server hands text over as it is stored: with a UTF-8 connection it
// copied every text blob of every fetched row into a transliterated blob,
// which made a list of patients with notes many times slower than one
// without. The layer turns the bytes into Qt strings itself.
constexpr const char* kConnectionCharset = "WIN1252";

// Windows-1252 from 0x80 to 0x9F; the other bytes are Latin-1. The five
// bytes that Windows leaves undefined stand for the control characters of
// the same number, as Windows' own conversion does.
constexpr char16_t kAnsiHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromAnsi(const char* p, qsizetype n)
{
    QString s(n, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(s.data());
    const auto* in = reinterpret_cast<const unsigned char*>(p);
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = in[i];
        out[i] = (b >= 0x80 && b < 0xA0) ? kAnsiHigh[b - 0x80] : char16_t(b);
    }
    return s;
}

QString fromAnsi(const QByteArray& bytes) { return fromAnsi(bytes.constData(), bytes.size()); }

// The Windows-1252 bytes of `text`; false when a character has none.
bool toAnsi(const QString& text, QByteArray& out)
{
    out.resize(text.size());
    char* dst = out.data();
    const char16_t* src = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = src[i];
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            dst[i] = char(c);
            continue;
        }
        int b = -1;
        for (int k = 0; k < 32; ++k)
            if (kAnsiHigh[k] == c) {
                b = 0x80 + k;
                break;
            }
        if (b < 0)
            return false;
        dst[i] = char(b);
    }
    return true;
}

// Bytes the connection gave for a column of character set `charset`.
QString decodeText(const char* p, qsizetype n, unsigned charset)
{
    if (charset == kCharsetUtf8 || charset == kCharsetUnicodeFss || charset == kCharsetOctets)
        return QString::fromUtf8(p, n);
    return fromAnsi(p, n);
}

// Texts of the server (messages, names) in the connection's character set;
// UTF-8 where the server wrote that.
QString serverText(const char* text)
{
    const QByteArray bytes(text);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = utf8.decode(bytes);
    return utf8.hasError() ? fromAnsi(bytes) : s;
}

// The embedded engine keeps its lock files in /tmp/firebird. Once a Firebird
// server is installed that folder belongs to the server's user, and a normal
// user's embedded access fails with "Permission denied": such a user gets a
// lock folder of its own. (The database file itself is locked by the engine
// that opens it, so two engines never share a file, whatever their folders.)
void chooseLockFolder()
{
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return;
    const QByteArray shared = "/tmp/firebird";
    if (::access(shared.constData(), F_OK) != 0 || ::access(shared.constData(), R_OK | W_OK | X_OK) == 0)
        return;
    QByteArray own = qgetenv("XDG_RUNTIME_DIR");
    if (own.isEmpty())
        own = QDir::homePath().toLocal8Bit() + "/.cache";
    own += "/selko-firebird";
    // A new user may have no ~/.cache yet: the folders above it too.
    QDir().mkpath(QString::fromLocal8Bit(own));
    ::chmod(own.constData(), 0700);
    qputenv("FIREBIRD_LOCK", own);
}

IMaster* fbMaster()
{
    static IMaster* m = [] {
        chooseLockFolder();
        return fb_get_master_interface();
    }();
    return m;
}

// Every call of Firebird's interface goes through a Status; what it throws
// is translated into db::Error.
using detail::Status;

ErrorKind classify(const std::vector<intptr_t>& codes)
{
    auto has = [&](intptr_t c) { return std::find(codes.begin(), codes.end(), c) != codes.end(); };
    if (has(isc_deadlock) || has(isc_update_conflict) || has(isc_lock_conflict) || has(isc_lock_timeout))
        return ErrorKind::InUse;
    if (has(isc_unique_key_violation) || has(isc_no_dup))
        return ErrorKind::DuplicateKey;
    if (has(isc_foreign_key))
        return ErrorKind::ForeignKey;
    if (has(isc_not_valid) || has(isc_not_valid_for) || has(isc_not_valid_for_var))
        return ErrorKind::NotNull;
    if (has(isc_dsql_relation_err) || has(isc_dsql_field_err) || has(isc_gennotdef) || has(isc_dsql_procedure_err))
        return ErrorKind::MissingObject;
    if (has(isc_string_truncation) || has(isc_numeric_out_of_range))
        return ErrorKind::Truncation;
    if (has(isc_convert_error))
        return ErrorKind::Conversion;
    if (has(isc_network_error) || has(isc_net_connect_err) || has(isc_net_read_err) || has(isc_net_write_err) || has(isc_io_error)
        || has(isc_unavailable) || has(isc_login) || has(isc_bad_db_format) || has(isc_conn_lost)
        || has(isc_lost_db_connection) || has(isc_shutdown) || has(isc_att_shutdown))
        return ErrorKind::Connection;
    return ErrorKind::Other;
}

Error toError(const FbException& e, ErrorKind fallback = ErrorKind::Other)
{
    return errorFromStatus(e.getStatus(), fallback);
}

[[noreturn]] void usage(const QString& text)
{
    throw Error(ErrorKind::Usage, text);
}

} // namespace

qsizetype firstUnstorableCharacter(const QString& text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!toAnsi(QString(text.at(i)), bytes))
            return i;
    return -1;
}

Error errorFromStatus(IStatus* st, ErrorKind fallback)
{
    char buf[2048];
    buf[0] = 0;
    fbMaster()->getUtilInterface()->formatStatus(buf, sizeof(buf), st);
    std::vector<intptr_t> codes;
    int sqlCode = 0;
    const intptr_t* v = st->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t arg = *v++;
        const intptr_t val = *v++;
        if (arg == isc_arg_gds)
            codes.push_back(val);
        else if (arg == isc_arg_cstring)
            ++v; // length, pointer
    }
    if (!codes.empty()) {
        ISC_STATUS vec[20];
        std::fill(std::begin(vec), std::end(vec), 0);
        // isc_sqlcode takes the legacy status vector; only the gds codes matter for it.
        vec[0] = isc_arg_gds;
        vec[1] = codes.front();
        vec[2] = isc_arg_end;
        sqlCode = isc_sqlcode(vec);
    }
    ErrorKind kind = classify(codes);
    if (kind == ErrorKind::Other)
        kind = fallback;
    return Error(kind, serverText(buf).trimmed(), std::move(codes), sqlCode);
}

namespace {

// A character that Windows-1252 cannot hold, as the server reports it.
[[noreturn]] void untransliterable()
{
    throw Error(ErrorKind::Conversion, QStringLiteral("Cannot transliterate character between character sets"),
                {isc_transliteration_failed});
}

// Statement text goes in the connection's character set.
QByteArray statementText(const QString& sql)
{
    QByteArray bytes;
    if (!toAnsi(sql, bytes))
        untransliterable();
    return bytes;
}

// Replaces ":NAME" parameters by "?" outside literals, quoted names and
// comments, and records the names in order. A trailing ";" is dropped, as
// the server's statement parser does not take it.
QString translateParams(const QString& sql, QStringList& names)
{
    names.clear();
    QString out;
    out.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    auto isIdStart = [](QChar c) { return c.isLetter() || c == '_'; };
    auto isId = [](QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; };
    while (i < n) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            int j = sql.indexOf('\n', i);
            if (j < 0) j = n;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            int j = sql.indexOf("*/", i + 2);
            j = (j < 0) ? n : j + 2;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == ':' && i + 1 < n && isIdStart(sql[i + 1]) && (i == 0 || !isId(sql[i - 1]))) {
            int j = i + 1;
            while (j < n && isId(sql[j])) ++j;
            names << sql.mid(i + 1, j - i - 1).toUpper();
            out += '?';
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    // Drop a trailing semicolon (and blanks around it).
    int end = out.size();
    while (end > 0 && out[end - 1].isSpace()) --end;
    if (end > 0 && out[end - 1] == ';') {
        --end;
        while (end > 0 && out[end - 1].isSpace()) --end;
    }
    out.truncate(end);
    return out;
}

QDate decodeDate(ISC_DATE d)
{
    unsigned y = 0, m = 0, day = 0;
    fbMaster()->getUtilInterface()->decodeDate(d, &y, &m, &day);
    return QDate(int(y), int(m), int(day));
}

QTime decodeTime(ISC_TIME t)
{
    unsigned h = 0, mi = 0, s = 0, frac = 0;
    fbMaster()->getUtilInterface()->decodeTime(t, &h, &mi, &s, &frac);
    return QTime(int(h), int(mi), int(s), int(frac / 10));
}

ISC_DATE encodeDate(const QDate& d)
{
    return fbMaster()->getUtilInterface()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
}

ISC_TIME encodeTime(const QTime& t)
{
    return fbMaster()->getUtilInterface()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                                                      unsigned(t.msec()) * 10);
}

qint64 pow10(int n)
{
    qint64 r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

// Half away from zero, as money and fixed-point columns expect.
qint64 roundScaled(double v, int scale)
{
    return qint64(std::llround(v * double(pow10(scale))));
}

QString scaledToText(qint64 v, int scale)
{
    if (scale <= 0)
        return QString::number(v * pow10(-scale));
    const qint64 p = pow10(scale);
    const bool neg = v < 0;
    const quint64 a = neg ? quint64(-(v + 1)) + 1 : quint64(v);
    QString s = QString::number(a / quint64(p)) + '.' + QString::number(a % quint64(p)).rightJustified(scale, '0');
    return neg ? '-' + s : s;
}

} // namespace

// ---------------------------------------------------------------- Error

Error::Error(ErrorKind kind, QString message, std::vector<intptr_t> codes, int sqlCode)
    : m_kind(kind), m_message(std::move(message)), m_codes(std::move(codes)), m_sqlCode(sqlCode),
      m_utf8(m_message.toUtf8())
{
}

bool Error::hasCode(intptr_t code) const
{
    return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

// ---------------------------------------------------------------- ConnectionString

ConnectionString ConnectionString::parse(const QString& text)
{
    ConnectionString cs;
    const QString t = text.trimmed();
    // host[/port]:path, where the host is longer than one character (so that
    // a drive letter is never taken for a host).
    static const QRegularExpression re(QStringLiteral("^([A-Za-z0-9._\\-]{2,})(?:/(\\d+))?:(.+)$"));
    const auto m = re.match(t);
    if (m.hasMatch()) {
        cs.host = m.captured(1);
        cs.port = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
        cs.path = m.captured(3);
    } else {
        cs.path = t;
    }
    return cs;
}

QString ConnectionString::toString() const
{
    if (host.isEmpty())
        return path;
    return host + (port ? '/' + QString::number(port) : QString()) + ':' + path;
}

// ---------------------------------------------------------------- Money

Money Money::fromDouble(double value)
{
    // Beyond what 64-bit cents hold the conversion would wrap to a value
    // nobody typed (1E19 became -92.233.720.368.547.758,08).
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e16)
        throw Error(ErrorKind::Truncation,
                    QStringLiteral("O valor %1 não cabe em uma coluna de dinheiro e não foi gravado.").arg(value));
    Money m;
    m.cents = roundScaled(value, 2);
    return m;
}

// ---------------------------------------------------------------- Database

Database::Database(QObject* parent) : QObject(parent) {}

Database::~Database()
{
    close();
    // Transactions that outlive the connection must not call back into it.
    for (Transaction* t : std::as_const(m_transactions))
        t->m_db = nullptr;
}

IMaster* Database::master() { return fbMaster(); }
IUtil* Database::util() { return fbMaster()->getUtilInterface(); }

void Database::open(const QString& connectionString, const ConnectOptions& options)
{
    attach(connectionString, options, false, 0);
}

void Database::create(const QString& connectionString, const ConnectOptions& options, int pageSize)
{
    attach(connectionString, options, true, pageSize);
}

void Database::attach(const QString& connectionString, const ConnectOptions& options, bool createNew, int pageSize)
{
    close();
    const ConnectionString cs = ConnectionString::parse(connectionString);
    if (cs.path.isEmpty())
        throw Error(ErrorKind::Connection, QStringLiteral("No database file was given."));
    Status st;
    IXpbBuilder* dpb = nullptr;
    try {
        dpb = util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, options.user.toUtf8().constData());
        if (!options.password.isEmpty())
            dpb->insertString(&st, isc_dpb_password, options.password.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_lc_ctype, kConnectionCharset);
        dpb->insertTag(&st, isc_dpb_utf8_filename);
        if (options.connectTimeoutSeconds > 0)
            dpb->insertInt(&st, isc_dpb_connect_timeout, options.connectTimeoutSeconds);
        if (createNew) {
            dpb->insertInt(&st, isc_dpb_page_size, pageSize);
            dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
            dpb->insertString(&st, isc_dpb_set_db_charset, "WIN1252");
        }
        IProvider* prov = fbMaster()->getDispatcher();
        const QByteArray target = cs.toString().toUtf8();
        IAttachment* att = nullptr;
        try {
            if (createNew)
                att = prov->createDatabase(&st, target.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
            else
                att = prov->attachDatabase(&st, target.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        } catch (...) {
            prov->release();
            throw;
        }
        prov->release();
        dpb->dispose();
        dpb = nullptr;
        m_attachment = att;
        m_connectionString = connectionString;
        detail::rememberOptions(*this, options);
    } catch (const FbException& e) {
        if (dpb)
            dpb->dispose();
        throw toError(e, ErrorKind::Connection);
    }
    emit connected();
}

void Database::close()
{
    detail::closing(*this);
    if (!m_attachment)
        return;
    emit aboutToDisconnect();
    for (Transaction* t : std::as_const(m_transactions)) {
        if (t->inTransaction()) {
            try {
                t->rollback();
            } catch (const Error&) {
                t->endQueries();
                if (t->m_tra) {
                    t->m_tra->release();
                    t->m_tra = nullptr;
                }
            }
        }
    }
    // A statement belongs to the connection it was prepared on; the queries
    // prepare theirs again on the next connection.
    for (Transaction* t : std::as_const(m_transactions))
        t->releaseStatements();
    Status st;
    try {
        m_attachment->detach(&st);
    } catch (const FbException&) {
        // A connection that cannot detach cleanly (lost server) is dropped.
        m_attachment->release();
    }
    m_attachment = nullptr;
    emit disconnected();
}

void Database::executeImmediate(const QString& sql)
{
    if (!m_attachment)
        usage(QStringLiteral("The database is not connected."));
    const QByteArray text = statementText(sql);
    Status st;
    ITransaction* tra = nullptr;
    try {
        tra = m_attachment->startTransaction(&st, 0, nullptr);
        m_attachment->execute(&st, tra, 0, text.constData(), kDialect, nullptr, nullptr, nullptr, nullptr);
        tra->commit(&st);
    } catch (const FbException& e) {
        Error err = toError(e);
        if (tra) {
            Status st2;
            try { tra->rollback(&st2); } catch (const FbException&) { tra->release(); }
        }
        throw err;
    }
}

// ---------------------------------------------------------------- TransactionParams

TransactionParams TransactionParams::standard()
{
    return TransactionParams{};
}

TransactionParams TransactionParams::readOnlyCommitted()
{
    TransactionParams p;
    p.readOnly = true;
    return p;
}

TransactionParams TransactionParams::serverDefault()
{
    TransactionParams p;
    p.isServerDefault = true;
    return p;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database& db, TransactionParams params, QObject* parent)
    : QObject(parent), m_db(&db), m_params(params)
{
    db.m_transactions.append(this);
}

Transaction::~Transaction()
{
    if (m_tra) {
        try {
            finish(m_commitOnDestroy);
        } catch (const Error&) {
            if (m_tra) {
                try { finish(false); } catch (const Error&) {}
            }
            if (m_tra) {
                m_tra->release();
                m_tra = nullptr;
            }
        }
    }
    for (Query* q : std::as_const(m_queries))
        q->m_tr = nullptr;
    if (m_db)
        m_db->m_transactions.removeAll(this);
}

void Transaction::start()
{
    if (m_tra)
        return;
    if (m_db)
        detail::reconnectIfLost(*m_db);
    if (!m_db || !m_db->attachment())
        usage(QStringLiteral("The database is not connected."));
    Status st;
    IXpbBuilder* tpb = nullptr;
    try {
        if (m_params.isServerDefault) {
            m_tra = m_db->attachment()->startTransaction(&st, 0, nullptr);
        } else {
            tpb = Database::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
            switch (m_params.isolation) {
            case TransactionParams::Isolation::ReadCommitted:
                tpb->insertTag(&st, isc_tpb_read_committed);
                tpb->insertTag(&st, m_params.recVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
                break;
            case TransactionParams::Isolation::Snapshot:
                tpb->insertTag(&st, isc_tpb_concurrency);
                break;
            case TransactionParams::Isolation::Consistency:
                tpb->insertTag(&st, isc_tpb_consistency);
                break;
            }
            tpb->insertTag(&st, m_params.readOnly ? isc_tpb_read : isc_tpb_write);
            if (m_params.wait) {
                tpb->insertTag(&st, isc_tpb_wait);
                if (m_params.lockTimeoutSeconds > 0)
                    tpb->insertInt(&st, isc_tpb_lock_timeout, m_params.lockTimeoutSeconds);
            } else {
                tpb->insertTag(&st, isc_tpb_nowait);
            }
            m_tra = m_db->attachment()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
            tpb->dispose();
            tpb = nullptr;
        }
    } catch (const FbException& e) {
        if (tpb)
            tpb->dispose();
        throw m_db ? detail::noteError(*m_db, toError(e)) : toError(e);
    }
    emit started();
}

ITransaction* Transaction::handle()
{
    start();
    return m_tra;
}

void Transaction::readOpenQueries(const Query* except)
{
    const auto queries = m_queries;
    for (Query* q : queries)
        if (q != except && q->isOpen())
            q->fetchAll(); // rows not read yet, at the end or in the middle
}

void Transaction::endQueries()
{
    const auto queries = m_queries;
    for (Query* q : queries)
        q->close();
}

void Transaction::finish(bool commit)
{
    if (!m_tra)
        return;
    endQueries();
    Status st;
    try {
        if (commit)
            m_tra->commit(&st);
        else
            m_tra->rollback(&st);
        m_tra = nullptr; // commit and rollback release the interface
    } catch (const FbException& e) {
        throw m_db ? detail::noteError(*m_db, toError(e)) : toError(e);
    }
    emit ended();
}

void Transaction::commit() { finish(true); }
void Transaction::rollback() { finish(false); }

void Transaction::commitRetaining()
{
    if (!m_tra)
        return;
    Status st;
    try {
        m_tra->commitRetaining(&st);
    } catch (const FbException& e) {
        throw m_db ? detail::noteError(*m_db, toError(e)) : toError(e);
    }
}

void Transaction::rollbackRetaining()
{
    if (!m_tra)
        return;
    readOpenQueries(); // what they show was read before the changes went
    Status st;
    try {
        m_tra->rollbackRetaining(&st);
    } catch (const FbException& e) {
        throw m_db ? detail::noteError(*m_db, toError(e)) : toError(e);
    }
}

namespace {
QByteArray checkedSavepointName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
    if (!re.match(name).hasMatch())
        throw Error(ErrorKind::Usage, QStringLiteral("Invalid savepoint name: ") + name);
    return name.toLatin1();
}
} // namespace

void Transaction::savepoint(const QString& name)
{
    Query::execute(*this, QStringLiteral("SAVEPOINT ") + QString::fromLatin1(checkedSavepointName(name)));
}

void Transaction::rollbackToSavepoint(const QString& name)
{
    Query::execute(*this, QStringLiteral("ROLLBACK TO SAVEPOINT ") + QString::fromLatin1(checkedSavepointName(name)));
}

void Transaction::releaseSavepoint(const QString& name)
{
    Query::execute(*this, QStringLiteral("RELEASE SAVEPOINT ") + QString::fromLatin1(checkedSavepointName(name)));
}

// ---------------------------------------------------------------- Query

namespace {

struct OutColumn {
    FieldInfo info;
    unsigned sqlType = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned length = 0;
    unsigned charset = 0;
    int subType = 0;
};

} // namespace

// Rows read when a query opens (most statements have no more), and the
// step by which navigation and table models read on.
constexpr int kFirstRows = 64;
constexpr int kFetchStep = 256;
constexpr int kLocateLinear = -2; // locateByKey: read the rows one by one
constexpr int kCodeRowsReadOn = 256;  // the beginning of a code: rows read on before the index is asked
constexpr int kPositionStep = 1024; // rows between two kept keys of a key-ordered list
constexpr int kVersionWatchMs = 1000; // how often an open list looks at its version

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
    std::unique_ptr<Query> tail;
    std::unique_ptr<Query> spare;  // the next tail, while it is read
    std::unique_ptr<Query> below;
    int jumpRow = -1;              // -1: read from the start only

    // The keys of every kPositionStep-th row (setKeyOrder with a version
    // generator), read by `reader` and kept while the version holds.
    QString versionGenerator;
    std::unique_ptr<detail::KeyPositionReader> reader;
    std::optional<detail::KeyPositions> positions;
    bool positionsUnavailable = false;
    QMetaObject::Connection disconnectWatch;
    QTimer* versionWatch = nullptr;      // while open: another workstation's change
    QString versionSql() const { return QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(versionGenerator); }
    void dropPositions()
    {
        reader.reset(); // stops the reading and waits for it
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
        const char* p = arenaBlocks[at >> kBlockBits].get() + (at & (kBlockSize - 1));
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
            blockUsed = 0;
        }
        return arenaBlocks.back().get() + blockUsed;
    }
};

void Transaction::releaseStatements()
{
    for (Query* q : std::as_const(m_queries))
        q->d->releaseStatement();
}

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
        if (!codes.empty()) {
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
            // One index range per length of the code.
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
    if (d->reader)
        d->reader->wait(ms);
    takeKeyPositions();
    if (!d->positions)
        return false;
    const std::optional<qint64> v = listVersion();
    return v && *v == d->positions->version;
}

// The version generator's value, read in a short transaction of its own;
// nothing when it cannot be read.
std::optional<qint64> Query::listVersion()
{
    if (!m_tr->database().isConnected())
        return std::nullopt;
    return detail::readListVersion(m_tr->database().attachment(), d->versionSql().toLatin1());
}

// Takes what the reader found once it has finished.
void Query::takeKeyPositions()
{
    Impl& i = *d;
    if (!i.reader || !i.reader->finished())
        return;
    if (i.reader->unavailable())
        i.positionsUnavailable = true;
    if (std::optional<detail::KeyPositions> p = i.reader->take())
        i.positions = std::move(p);
    i.reader.reset();
}

void Query::readKeyPositions()
{
    Impl& i = *d;
    if (i.reader || i.positionsUnavailable || !m_tr->database().isConnected())
        return;
    const QString keys = QStringLiteral("SELECT ") + i.keyColumns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                         + tablesOf(i.keyBase) + QStringLiteral(" ORDER BY ") + keyOrderText(false);
    i.reader = std::make_unique<detail::KeyPositionReader>(
        m_tr->database().attachment(), statementText(keys),
        i.versionSql().toLatin1(), kPositionStep);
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
                w.positions.reset();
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
    if (!i.positions) {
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
    const std::vector<detail::Key>& keys = i.positions->keys;
    // The last kept key at or before the match.
    const auto after = std::upper_bound(keys.begin(), keys.end(), wanted,
                                        [](const detail::Key& a, const detail::Key& b) { return detail::compareKeys(a, b) < 0; });
    if (after == keys.begin())
        return -1;
    const detail::Key& near = *(after - 1);
    const int at = int(after - 1 - keys.begin()) * i.positions->step;
    if (at <= from)
        return -1; // no nearer than the row before the search's start
    for (const detail::KeyPart& p : near)
        if (p.null)
            return -1;
    const std::optional<qint64> v = listVersion();
    if (!v || *v != i.positions->version) {
        i.positions.reset();
        readKeyPositions();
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

// ---------------------------------------------------------------- Field

namespace {
struct CellView {
    const OutColumn* col = nullptr;
    const char* data = nullptr; // after the null flag
    bool null = true;
};
} // namespace

static CellView cellOf(const Query* q, const Query::Impl* d, int column, int row)
{
    CellView v;
    if (!q->isOpen() || row < 0 || !q->hasRow(row))
        throw Error(ErrorKind::Usage, QStringLiteral("The query has no current row."));
    v.col = &d->cols[size_t(column)];
    const char* p = d->cell(row, column);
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
    switch (c.col->sqlType) {
    case SQL_SHORT: {
        short v; std::memcpy(&v, p, 2);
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
        if (c.col->charset == kCharsetOctets)
            return asBytes();
        return asString();
    case SQL_BLOB:
        if (c.col->subType == 1)
            return asString();
        return asBytes();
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
        if (c.col->sqlType == SQL_TEXT && c.col->charset != kCharsetOctets && s.size() < c.col->info.charLength)
            s = s.leftJustified(c.col->info.charLength, ' ');
        return s;
    }
    case SQL_BLOB: {
        const QByteArray raw = blobBytes();
        if (c.col->subType != 1)
            return QString::fromUtf8(raw);
        return decodeText(raw.constData(), raw.size(), c.col->charset);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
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
        return value().toTime().toString(QStringLiteral("hh:mm:ss"));
    case SQL_BOOLEAN:
        return *c.data ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return {};
    }
}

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

int Field::asInteger() const
{
    const qint64 v = asInt64();
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        throw Error(ErrorKind::Conversion, QStringLiteral("Value of field %1 is out of the integer range.").arg(info().name));
    return int(v);
}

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
    const quint64 key = (quint64(quint32(m_row)) << 32) | quint32(m_column);
    auto it = d->blobCache.constFind(key);
    if (it != d->blobCache.constEnd())
        return it.value();
    Transaction& tr = m_query->transaction();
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
            const int r = blob->getSegment(&st, sizeof buf, buf, &got);
            if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                out.append(buf, int(got));
            else
                break;
        }
        blob->close(&st);
        blob = nullptr;
    } catch (const FbException& e) {
        if (blob) blob->release();
        throw toError(e);
    }
    d->blobCache.insert(key, out);
    return out;
}

} // namespace db
