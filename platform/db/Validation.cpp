#include "platform/db/Validation.h"

#include <firebird/Interface.h>
#include <ibase.h>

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

} // namespace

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
        result.clean = false;
    }
    cleanUp();
    return result;
}

} // namespace db
