#include "platform/db/Validation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

#include <firebird/Interface.h>
#include <ibase.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <limits>
#include <sys/prctl.h>

using namespace Firebird;

namespace db {

namespace {

// One answer of the service: the lines it carries; false once the output
// has ended.
bool readLines(const unsigned char* p, const unsigned char* end, QStringList& lines)
{
    bool more = false;
    while (p < end && *p != isc_info_end) {
        const unsigned char tag = *p++;
        if (tag != isc_info_svc_line)
            return more; // truncated or not ready: ask again
        if (end - p < 2)
            return more;
        const int length = isc_portable_integer(p, 2);
        p += 2;
        if (length == 0)
            return false; // the end of the output
        if (end - p < length)
            return more;
        const QString line = QString::fromUtf8(reinterpret_cast<const char*>(p), length).trimmed();
        if (!line.isEmpty())
            lines << line;
        p += length;
        more = true;
    }
    return more;
}

// The codes of the validation's summary: its heading, the counts of errors
// by kind of page (record, blob, data, index, pointer, transaction,
// database; inventory) and the counts of warnings (the same kinds).
constexpr intptr_t kSummaryHeading = 335740952;
constexpr intptr_t kFirstErrorCount = 335740983;
constexpr intptr_t kLastErrorCount = 335740989;
constexpr intptr_t kInventoryErrorCount = 335741050;
constexpr intptr_t kFirstWarningCount = 335741051;
constexpr intptr_t kLastWarningCount = 335741058;

// The engine's own words for a damaged file.
constexpr intptr_t kDamageCodes[] = {
    isc_bad_db_format, // not a valid database
    isc_db_corrupt,    // database file appears corrupt
    isc_bug_check,     // internal consistency check
    isc_badpagtyp,     // page of the wrong type
    isc_page_type_err, // wrong page type
    isc_wrong_ods,     // unsupported on-disk structure
    isc_io_read_err,   // a page that cannot be read
};

bool hasDamageCode(const std::vector<intptr_t>& codes)
{
    for (const intptr_t c : codes)
        for (const intptr_t d : kDamageCodes)
            if (c == d)
                return true;
    return false;
}

} // namespace

ValidationResult classifyValidation(const std::vector<intptr_t>& codes)
{
    ValidationResult result;
    bool heading = false, errors = false, warnings = false, other = false;
    for (const intptr_t c : codes) {
        if (c == kSummaryHeading)
            heading = true;
        else if ((c >= kFirstErrorCount && c <= kLastErrorCount) || c == kInventoryErrorCount)
            errors = true;
        else if (c >= kFirstWarningCount && c <= kLastWarningCount)
            warnings = true;
        else
            other = true;
    }
    result.damaged = errors || hasDamageCode(codes);
    // Warnings alone: at least one count of warnings and nothing else (a
    // summary whose counts are not all known is no verdict of soundness).
    result.warningsOnly = heading && warnings && !errors && !other;
    return result;
}

QString headerPageSizeMismatch(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray h = f.read(20);
    if (h.size() < 20 || uint8_t(h[0]) != 1)
        return {}; // no header page at all: the engine says so at once
    const int pageSize = uint8_t(h[16]) | (uint8_t(h[17]) << 8);
    const bool known = pageSize >= 1024 && pageSize <= 32768 && (pageSize & (pageSize - 1)) == 0;
    if (!known || f.size() < 2 * qint64(pageSize))
        return {};
    if (!f.seek(pageSize))
        return {};
    const QByteArray type = f.read(1);
    if (type.size() == 1 && uint8_t(type[0]) == 2)
        return {};
    return QStringLiteral("A página de cabeçalho do arquivo indica páginas de %1 bytes, mas as páginas do arquivo "
                          "não têm esse tamanho (a página 1 não é a primeira página de inventário).")
        .arg(pageSize);
}

bool isDamage(const Error& error)
{
    return hasDamageCode(error.codes());
}

int validationTimeLimitMs(qint64 bytes)
{
    return int(std::min<qint64>(std::numeric_limits<int>::max(), 120000 + std::max<qint64>(0, bytes) / 10000));
}

ValidationResult validate(const QString& connectionString, const ConnectOptions& options)
{
    const ConnectionString cs = ConnectionString::parse(connectionString);
    if (cs.path.isEmpty())
        throw Error(ErrorKind::Usage, QStringLiteral("No database file was given."));
    QString manager = QStringLiteral("service_mgr");
    if (!cs.isEmbedded())
        manager = (cs.port > 0 ? QStringLiteral("%1/%2:").arg(cs.host).arg(cs.port) : cs.host + QLatin1Char(':')) + manager;

    IMaster* master = Database::master();
    IStatus* raw = master->getStatus();
    ThrowStatusWrapper st(raw);
    IXpbBuilder* attach = nullptr;
    IXpbBuilder* start = nullptr;
    IService* service = nullptr;
    ValidationResult result;
    auto cleanUp = [&] {
        if (attach)
            attach->dispose();
        if (start)
            start->dispose();
        if (service) {
            try {
                service->detach(&st);
            } catch (const FbException&) {
                service->release();
            }
        }
        raw->dispose();
    };
    try {
        IUtil* util = Database::util();
        attach = util->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0);
        attach->insertString(&st, isc_spb_user_name, options.user.toUtf8().constData());
        if (!options.password.isEmpty())
            attach->insertString(&st, isc_spb_password, options.password.toUtf8().constData());
        attach->insertTag(&st, isc_spb_utf8_filename);
        IProvider* provider = master->getDispatcher();
        try {
            service = provider->attachServiceManager(&st, manager.toUtf8().constData(), attach->getBufferLength(&st),
                                                     attach->getBuffer(&st));
        } catch (...) {
            provider->release();
            throw;
        }
        provider->release();
    } catch (const FbException& e) {
        Error error = errorFromStatus(e.getStatus(), ErrorKind::Connection);
        cleanUp();
        throw error;
    }

    try {
        start = Database::util()->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0);
        start->insertTag(&st, isc_action_svc_repair);
        start->insertString(&st, isc_spb_dbname, cs.path.toUtf8().constData());
        start->insertInt(&st, isc_spb_options,
                         isc_spb_rpr_validate_db | isc_spb_rpr_full | isc_spb_rpr_check_db);
        service->start(&st, start->getBufferLength(&st), start->getBuffer(&st));
        const unsigned char items[] = {isc_info_svc_line};
        unsigned char buffer[8192];
        for (;;) {
            service->query(&st, 0, nullptr, sizeof items, items, sizeof buffer, buffer);
            if (!readLines(buffer, buffer + sizeof buffer, result.report))
                break;
        }
        // The engine says nothing about a sound file; any line is a finding.
        result.clean = result.report.isEmpty();
    } catch (const FbException& e) {
        // A file the engine cannot open, or the summary of what it found.
        const Error error = errorFromStatus(e.getStatus());
        result.report << error.message().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const ValidationResult c = classifyValidation(error.codes());
        result.clean = false;
        result.damaged = c.damaged;
        result.warningsOnly = c.warningsOnly;
    }
    cleanUp();
    return result;
}

namespace {

// The validating program: beside this one (as installed), else where the
// build put it.
QString validatorProgram()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/selko-validar");
    if (QFileInfo(beside).isExecutable())
        return beside;
#ifdef SELKO_VALIDAR_BIN
    if (QFileInfo(QStringLiteral(SELKO_VALIDAR_BIN)).isExecutable())
        return QStringLiteral(SELKO_VALIDAR_BIN);
#endif
    return beside;
}

void print(const char* tag, const QString& text)
{
    std::printf("%s %s\n", tag, text.simplified().toUtf8().constData());
}

} // namespace

namespace {

// One run of the validating process. `crashed` is set when it ended without
// its result by a crash of its own (not a signal from outside).
ValidationResult runValidator(const QString& file, qint64 timeoutMs, const QStringList& requiredTables,
                              const std::function<void()>& tick, bool& crashed)
{
    crashed = false;
    QProcess process;
    process.setProgram(validatorProgram());
    process.setArguments(QStringList{file} + requiredTables);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // It dies with the program that waits for it (also when that one is killed).
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.start();
    if (!process.waitForStarted(30000))
        throw Error(ErrorKind::Connection,
                    QStringLiteral("The validation program %1 could not be started: %2")
                        .arg(process.program(), process.errorString()));
    ValidationResult result;
    QElapsedTimer elapsed;
    elapsed.start();
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(50)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (elapsed.elapsed() >= timeoutMs) {
            process.kill();
            process.waitForFinished(30000);
            result.timedOut = true;
            result.stopped = true;
            result.report << QStringLiteral("The validation did not end within %1 seconds.").arg(timeoutMs / 1000.0);
            return result;
        }
        if (tick)
            tick();
    }
    bool ended = false;
    QString serviceError;
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw);
        const QString tag = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        if (tag == QLatin1String("REPORT"))
            result.report << rest;
        else if (tag == QLatin1String("MISSING"))
            result.missingTables << rest;
        else if (tag == QLatin1String("DAMAGED"))
            result.damaged = rest == QLatin1String("1");
        else if (tag == QLatin1String("WARNINGS"))
            result.warningsOnly = rest == QLatin1String("1");
        else if (tag == QLatin1String("CLEAN"))
            result.clean = rest == QLatin1String("1");
        else if (tag == QLatin1String("ERROR"))
            serviceError = rest;
        else if (tag == QLatin1String("END"))
            ended = true;
    }
    if (!serviceError.isEmpty())
        throw Error(ErrorKind::Connection, serviceError);
    if (ended)
        return result;
    result = ValidationResult{};
    if (process.exitStatus() == QProcess::CrashExit) {
        // A crashed process's exit code is the signal that ended it.
        const int signal = process.exitCode();
        if (signal == SIGKILL || signal == SIGTERM || signal == SIGINT || signal == SIGHUP) {
            // Stopped from outside (a shutdown, a user): the check found nothing.
            result.stopped = true;
            result.report << QStringLiteral("The validation was stopped (signal %1).").arg(signal);
            return result;
        }
        result.report << QStringLiteral("The validation ended abnormally (crash, signal %1).").arg(signal);
    } else {
        result.report << QStringLiteral("The validation ended abnormally (%1).").arg(process.exitCode());
    }
    crashed = true;
    return result;
}

} // namespace

ValidationResult validateApart(const QString& file, int timeoutMs, const QStringList& requiredTables,
                               const std::function<void()>& tick)
{
    QElapsedTimer elapsed;
    elapsed.start();
    bool crashed = false;
    ValidationResult first = runValidator(file, timeoutMs, requiredTables, tick, crashed);
    if (!crashed)
        return first;
    // The engine gave up on the file: once may be the process's own
    // accident; the file is damaged when a second check gives up too.
    const qint64 left = std::max<qint64>(1, timeoutMs - elapsed.elapsed());
    ValidationResult second = runValidator(file, left, requiredTables, tick, crashed);
    if (!crashed)
        return second;
    second.damaged = true;
    second.report = first.report + second.report;
    return second;
}

int validateApartMain(const QStringList& arguments)
{
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "uso: selko-validar <arquivo> [TABELA ...]\n");
        return 2;
    }
    const QString file = arguments.first();
    ValidationResult r;
    // A header the engine's opening would loop on: found damaged at once.
    if (const QString mismatch = headerPageSizeMismatch(file); !mismatch.isEmpty()) {
        print("REPORT", mismatch);
        print("DAMAGED", QStringLiteral("1"));
        print("WARNINGS", QStringLiteral("0"));
        print("CLEAN", QStringLiteral("0"));
        print("END", {});
        std::fflush(stdout);
        return 0;
    }
    try {
        r = validate(file);
    } catch (const Error& e) {
        print("ERROR", e.message());
        return 3;
    }
    if (r.sound() && arguments.size() > 1) {
        try {
            Database database;
            database.open(file);
            Transaction tr(database, TransactionParams::readOnlyCommitted());
            Query q(tr, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS NOME FROM RDB$RELATIONS "
                                       "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
            q.open();
            QSet<QString> tables;
            for (; !q.eof(); q.next())
                tables << q[QStringLiteral("NOME")].asString().trimmed().toUpper();
            q.close();
            tr.commit();
            database.close();
            for (const QString& t : arguments.mid(1))
                if (!tables.contains(t.toUpper()))
                    r.missingTables << t;
        } catch (const Error& e) {
            // Sound pages, yet not a database this engine can use.
            r.damaged = true;
            r.clean = false;
            r.warningsOnly = false;
            r.report << e.message().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
    }
    for (const QString& line : r.report)
        print("REPORT", line);
    for (const QString& t : r.missingTables)
        print("MISSING", t);
    print("DAMAGED", r.damaged ? QStringLiteral("1") : QStringLiteral("0"));
    print("WARNINGS", r.warningsOnly ? QStringLiteral("1") : QStringLiteral("0"));
    print("CLEAN", r.clean ? QStringLiteral("1") : QStringLiteral("0"));
    print("END", {});
    std::fflush(stdout);
    return 0;
}

} // namespace db
