#pragma once
// The row lock at the start of an edit of one existing row ("Alterar" and
// every other start of an edit of a stored row): the row is locked in the
// window's own transaction, so the window edits the latest committed values
// and no other workstation can change them until the window commits or
// rolls back. Every window that edits one row holds it through RowHold
// (lockRow is its first step); see README.md.

#include "platform/db/Database.h"

#include <QList>
#include <QMetaObject>
#include <QPair>
#include <QString>
#include <QStringList>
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

// The hold of one edit of a stored row, from its start to its save.
//
// take() locks the row (lockRow, the same errors) and keeps its stored
// values, those of `columns` (the ones the edit writes; every column when
// empty). check(), called before anything of the edit is written, does
// nothing while that lock lasts. When the lock ended with its transaction
// (the connection was lost and opened again, a rollback), check() locks
// the row again in the same transaction and compares its stored values with
// those kept: when they differ or the row is gone, another workstation
// changed it meanwhile and check() throws Error(Changed) (the error box
// says so in Portuguese); the window writes nothing and keeps what was
// typed. A row another workstation holds now is Error(InUse). After a
// refusal every further check compares again (the edit is not saved over
// the other workstation's change until it starts again with take()).
class RowHold {
public:
    RowHold() = default;
    ~RowHold();
    RowHold(const RowHold&) = delete;
    RowHold& operator=(const RowHold&) = delete;

    // Before take()/watch(): the rows of a statement of the program's own
    // (its parameters bound) are compared too, for an edit that writes the
    // held row's child rows (the weeks of a follow-up under its row).
    void alsoCompare(const QString& select, const RowKey& params);
    // False when no row has that key (nothing is held then).
    bool take(Transaction& tr, const QString& table, const RowKey& key, const QStringList& columns = {});
    // Keeps the row's stored values as take() does, without locking it (a
    // window that shows a row another workstation holds and refuses nothing
    // yet): the first check() locks it and compares. False when no row has
    // that key.
    bool watch(Transaction& tr, const QString& table, const RowKey& key, const QStringList& columns = {});
    // Nothing to do when no edit is held (a new row, a window in browse).
    void check();
    // The edit ended (saved or cancelled); alsoCompare() is forgotten too.
    void release();
    bool isTaken() const { return m_tr != nullptr; }
    // The lock is in place in its transaction now.
    bool isHeld() const;

private:
    bool keep(Transaction& tr, const QString& table, const RowKey& key, const QStringList& columns, bool lock);
    QList<QVariant> storedValues(bool& found);
    Transaction* m_tr = nullptr;
    QString m_table;
    RowKey m_key;
    QStringList m_columns;
    QList<QVariant> m_values;
    QString m_childSql;
    RowKey m_childParams;
    bool m_held = false;
    QMetaObject::Connection m_started, m_ended;
};

} // namespace db
