#pragma once
// The database engine's own check of a database file: every page and every
// record, through the services API, as "gfix -v -full -n" runs it (read
// only: nothing is mended). The restore runs it on the inflated file before
// putting it in place.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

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
    // validateApart: the check was stopped before it could conclude (killed
    // from outside, as when the computer is shut down, or not ended within
    // its time): no finding either way; check again.
    bool stopped = false;
    bool timedOut = false;        // validateApart: stopped because it did not end in time
    QStringList missingTables;    // validateApart: required tables the file lacks

    // A finding of the check: sound or damaged.
    bool concluded() const { return !stopped && (damaged || clean || warningsOnly); }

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
// its own (selko-validar, beside the program), which can be stopped. A file
// whose header names another page size than its pages have (the engine's
// opening and check of it loop for ever) is found damaged at once, before
// the engine opens it. When the check has not ended after `timeoutMs` it is
// killed and the result is stopped with timedOut set; a process killed from
// outside (SIGKILL, SIGTERM, SIGINT, SIGHUP) is stopped too: neither is a
// finding. A process that crashes by itself (the engine gave up on the
// file) is run once more within what is left of the time, and the file is
// damaged only when that crashes as well. When the file is not damaged, the
// same process also opens it and lists which of `requiredTables` it lacks.
// `tick` is called about every 50 ms while it runs (the caller's window
// shows it is working). The file must not be open anywhere else; the
// process dies with its caller.
ValidationResult validateApart(const QString& file, int timeoutMs, const QStringList& requiredTables = {},
                               const std::function<void()>& tick = {});

// The validating process's own work (the main of selko-validar): prints the
// result on standard output; returns its exit code.
int validateApartMain(const QStringList& arguments);

// How the engine's own report of a validation is read: its status codes
// (the summary's heading, the counts of errors and of warnings by kind of
// page, or an error that says the file is damaged) give clean, warnings
// only or damaged. Exposed for its tests.
ValidationResult classifyValidation(const std::vector<intptr_t>& codes);

// The header page names pages of a size that the file's own pages do not
// have (page 1 is always the first page inventory): the engine's opening of
// such a file never ends. The reason in Portuguese, empty when the header
// agrees with the pages (or the file is too short to tell; the engine then
// says what is wrong).
QString headerPageSizeMismatch(const QString& file);

} // namespace db
