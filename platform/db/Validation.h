#pragma once
// The database engine's own check of a database file: every page and every
// record, through the services API, as "gfix -v -full -n" runs it (read
// only: nothing is mended). The restore runs it on the inflated file before
// putting it in place.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

namespace db {

struct ValidationResult {
    bool clean = false;   // the engine opened the file and found nothing wrong
    QStringList report;   // the engine's own lines (English), or its error text
};

// Validates the database a connection string names: a plain path is checked
// by the embedded engine of this process, "host:path" by that server. The
// file must not be open anywhere else. Never throws for a damaged or
// unreadable file (that is a result that is not clean); throws Error only
// when the service itself cannot be reached.
ValidationResult validate(const QString& connectionString, const ConnectOptions& options = {});

} // namespace db
