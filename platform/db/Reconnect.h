#pragma once
// A connection whose server stopped answering (the server stopped, the
// network went away). The layer finds it in the failed call: it drops the
// connection (what the server held for it, its transactions and their
// locks, died with it), keeps its string and options, and the next
// transaction that starts on it connects again, so that the window whose
// call failed keeps what was typed and its next "Confirmar" works once the
// server is back. Until then that start fails at once with the same kind
// of error. The connection's own signals tell the rest: disconnected()
// when it is dropped, connected() when it is open again (isReconnecting()
// holds during that signal).

#include "platform/db/Database.h"

namespace db {

// True for the error of a connection that stopped answering (network read
// or write error, connection lost or shut down, no answer from the host),
// not for a file that cannot be opened or a refused password.
bool isConnectionLost(const Error& e);

// The connection was dropped as lost and not opened again since.
bool isLost(const Database& db);
// True while a lost connection is being opened again (in its connected()).
bool isReconnecting(const Database& db);

namespace detail {
// For Database.cpp: the options of a connection that opened, kept for
// opening it again.
void rememberOptions(Database& db, const ConnectOptions& options);
// Those options (for another connection to the same database).
ConnectOptions rememberedOptions(const Database& db);
// A close that is not the dropping of a lost connection forgets the loss.
void closing(Database& db);
// The error of a failed call on `db`; a lost connection is dropped on the way.
Error noteError(Database& db, Error e);
// Before a transaction starts: a lost connection is opened again.
void reconnectIfLost(Database& db);
} // namespace detail

} // namespace db
