#pragma once
// The database engine's own check of a database file: every page and every
// record, through the services API, as "gfix -v -full -n" runs it (read
// only: nothing is mended). The restore runs it on the inflated file before
// putting it in place.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace db {

struct ValidationResult {
    bool clean = false;   // the engine opened the file and found nothing wrong
    // The engine found warnings alone (orphan pages, index or pointer page
    // warnings, as a killed process or a power cut leaves in a sound
    // database).
    bool warningsOnly = false;
    // The engine found errors: a file it cannot read as a database, or
    // damaged records or pages. (A check that could not run, for example on
    // a file in use, is neither clean nor damaged.)
    bool damaged = false;
    QStringList report;   // the engine's own lines (English), or its error text
    bool timedOut = false;        // validateApart: the check did not end in time (damaged)
    QStringList missingTables;    // validateApart: required tables the file lacks

    // Sound enough to be used: nothing found, or warnings alone.
    bool sound() const { return clean || warningsOnly; }
};

// Whether an engine error says that the database file itself is damaged
// (not a database, a page of the wrong type, a checksum, an internal
// consistency check, a page that cannot be read).
bool isDamage(const Error& error);

// A generous bound for the check of a file of `bytes`: two minutes, and one
// second more for every 10 MB.
int validationTimeLimitMs(qint64 bytes);

// Validates the database a connection string names: a plain path is checked
// by the embedded engine of this process, "host:path" by that server. The
// file must not be open anywhere else. Never throws for a damaged or
// unreadable file (that is a result that is not clean); throws Error only
// when the service itself cannot be reached.
ValidationResult validate(const QString& connectionString, const ConnectOptions& options = {});

// The same check of a database file on this computer, run by a process of
// its own (selko-validar, beside the program): a file whose header names
// another page size than its pages have makes the engine's check loop for
// ever, and only a process can be stopped. When it has not ended after
// `timeoutMs` it is killed, and the result is damaged with timedOut set.
// When the file is not damaged, the same process also opens it and lists
// which of `requiredTables` it lacks. `tick` is called about every 50 ms
// while it runs (the caller's window shows it is working). The file must
// not be open anywhere else; the process dies with its caller.
ValidationResult validateApart(const QString& file, int timeoutMs, const QStringList& requiredTables = {},
                               const std::function<void()>& tick = {});

// The validating process's own work (the main of selko-validar): prints the
// result on standard output; returns its exit code.
int validateApartMain(const QStringList& arguments);

} // namespace db
