#include "platform/db/Database.h"
#include "platform/db/Validation.h"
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

namespace detail {

// The connection speaks Windows-1252, the character set of every column, so
// the server hands text over as it is stored: with a UTF-8 connection it
// copied every text blob of every fetched row into a transliterated blob,
// which made a list of patients with notes many times slower than one
// without. The layer turns the bytes into Qt strings itself.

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

Error toError(const FbException& e, ErrorKind fallback)
{
    return errorFromStatus(e.getStatus(), fallback);
}

[[noreturn]] void usage(const QString& text)
{
    throw Error(ErrorKind::Usage, text);
}

} // namespace detail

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

namespace detail {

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

} // namespace detail

using namespace detail;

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
    // A file on this computer whose header names another page size than its
    // pages have: the engine's opening of it never ends (and cannot be
    // stopped), so it is refused as damaged before the engine sees it.
    const ConnectionString cs = ConnectionString::parse(connectionString);
    if (cs.isEmbedded() && !cs.path.isEmpty()) {
        if (const QString mismatch = headerPageSizeMismatch(cs.path); !mismatch.isEmpty())
            throw Error(ErrorKind::Connection, mismatch, {isc_db_corrupt});
    }
    attach(connectionString, options, false, 0);
}

void Database::create(const QString& connectionString, const ConnectOptions& options, int pageSize)
{
    attach(connectionString, options, true, pageSize);
}

namespace {

// The parameters of every connection: user, password, the connection's
// character set, the connect time-out.
IXpbBuilder* connectionDpb(ThrowStatusWrapper* st, const ConnectOptions& options)
{
    IXpbBuilder* dpb = Database::util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
    try {
        dpb->insertString(st, isc_dpb_user_name, options.user.toUtf8().constData());
        if (!options.password.isEmpty())
            dpb->insertString(st, isc_dpb_password, options.password.toUtf8().constData());
        dpb->insertString(st, isc_dpb_lc_ctype, kConnectionCharset);
        dpb->insertTag(st, isc_dpb_utf8_filename);
        if (options.connectTimeoutSeconds > 0)
            dpb->insertInt(st, isc_dpb_connect_timeout, options.connectTimeoutSeconds);
    } catch (...) {
        dpb->dispose();
        throw;
    }
    return dpb;
}

// A connection to the database at `cs` or, with `createNew`, a new
// database there (of `pageSize`, dialect 3, WIN1252). Throws FbException.
IAttachment* newAttachment(const ConnectionString& cs, const ConnectOptions& options, bool createNew, int pageSize)
{
    const QByteArray target = cs.toString().toUtf8();
    Status st;
    IXpbBuilder* dpb = connectionDpb(&st, options);
    IProvider* prov = nullptr;
    try {
        if (createNew) {
            dpb->insertInt(&st, isc_dpb_page_size, pageSize);
            dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
            dpb->insertString(&st, isc_dpb_set_db_charset, "WIN1252");
        }
        prov = fbMaster()->getDispatcher();
        IAttachment* att =
            createNew ? prov->createDatabase(&st, target.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st))
                      : prov->attachDatabase(&st, target.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        prov->release();
        dpb->dispose();
        return att;
    } catch (...) {
        if (prov)
            prov->release();
        dpb->dispose();
        throw;
    }
}

} // namespace

namespace detail {

IAttachment* attachAnother(const QString& connectionString, const ConnectOptions& options)
{
    return newAttachment(ConnectionString::parse(connectionString), options, false, 0);
}

} // namespace detail

void Database::attach(const QString& connectionString, const ConnectOptions& options, bool createNew, int pageSize)
{
    close();
    const ConnectionString cs = ConnectionString::parse(connectionString);
    if (cs.path.isEmpty())
        throw Error(ErrorKind::Connection, QStringLiteral("No database file was given."));
    try {
        m_attachment = newAttachment(cs, options, createNew, pageSize);
    } catch (const FbException& e) {
        throw toError(e, ErrorKind::Connection);
    }
    m_connectionString = connectionString;
    detail::rememberOptions(*this, options);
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

} // namespace db
