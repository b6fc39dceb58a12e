#pragma once
// The row lock at the start of an edit of one existing row ("Alterar" and
// every other start of an edit of a stored row): the row is locked in the
// window's own transaction, so the window edits the latest committed values
// and no other workstation can change them until the window commits or
// rolls back. Every window that edits one row calls lockRow; see README.md.

#include "platform/db/Database.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace db {

// The key of one row: its key columns and their values, {{"PAC_COD__", 12}}.
using RowKey = QList<QPair<QString, QVariant>>;

// Locks the row of `table` with that key in `tr` ("SELECT ... WITH LOCK",
// the values bound) and returns true. The caller then reloads the row's
// fields in the same transaction and enters its edit state.
//
// - Another transaction holds the row (an uncommitted change or its own
//   lock): throws Error(InUse) at once, which the error box shows with the
//   Portuguese "in use" text; the window stays in browse.
// - No row has that key (deleted at another workstation): returns false.
// - `tr` must be read committed and nowait (TransactionParams::standard()):
//   a snapshot would reload old values and a waiting transaction would
//   freeze the window; anything else is Error(Usage).
// The lock lasts until `tr` commits or rolls back (not the retaining forms).
bool lockRow(Transaction& tr, const QString& table, const RowKey& key);

} // namespace db
