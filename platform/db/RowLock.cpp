#include "platform/db/RowLock.h"

#include <QRegularExpression>

namespace db {

namespace {

// Table and column names are the program's own; still, only plain
// identifiers ever reach the statement's text.
void checkIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]{0,62}$"));
    if (!plain.match(name).hasMatch())
        throw Error(ErrorKind::Usage, QStringLiteral("lockRow: \"%1\" is not a plain table or column name").arg(name));
}

} // namespace

bool lockRow(Transaction& tr, const QString& table, const RowKey& key)
{
    const TransactionParams& p = tr.params();
    if (p.isServerDefault || p.isolation != TransactionParams::Isolation::ReadCommitted || p.wait || p.readOnly)
        throw Error(ErrorKind::Usage, QStringLiteral("lockRow: the transaction must be read committed, nowait and writable"));
    if (key.isEmpty())
        throw Error(ErrorKind::Usage, QStringLiteral("lockRow: no key columns"));
    checkIdentifier(table);
    QStringList columns, conditions;
    for (int i = 0; i < key.size(); ++i) {
        checkIdentifier(key[i].first);
        columns << key[i].first;
        conditions << QStringLiteral("%1 = :K%2").arg(key[i].first).arg(i);
    }
    Query q(tr, QStringLiteral("SELECT %1 FROM %2 WHERE %3 WITH LOCK")
                    .arg(columns.join(QStringLiteral(", ")), table, conditions.join(QStringLiteral(" AND "))));
    for (int i = 0; i < key.size(); ++i)
        q.setParam(QStringLiteral("K%1").arg(i), key[i].second);
    // The lock is taken as the row is fetched.
    q.open();
    const bool found = !q.isEmpty();
    q.close();
    return found;
}

} // namespace db
