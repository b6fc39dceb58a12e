/*
 * Locks one row by its key in the caller's transaction with SELECT ... WITH LOCK, and RowHold
 * keeps a copy of that row's values so an edit can be checked just before it writes. lockRow
 * checks the transaction's parameters and every identifier, then binds the key values as
 * parameters K0, K1 and so on. RowHold::keep records the table, key, columns and the values read
 * by storedValues. It follows the transaction's started and ended signals to learn when the lock
 * is gone. check() locks again and compares only once the lock has ended, and release() clears the
 * hold, including what alsoCompare set.
 */
#include "platform/db/RowLock.h"

#include <QRegularExpression>

namespace db {

namespace {

// Table and column names are the program's own; still, only plain
// identifiers ever reach the statement's text.
void checkIdentifier(const QString& name)
{
    // The name must be an upper-case letter followed by up to 62 upper-case letters, digits,
    // underscores or dollar signs, so 1 to 63 characters in all; lower-case names are refused.
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]{0,62}$"));
    if (!plain.match(name).hasMatch())
        throw Error(ErrorKind::Usage, QStringLiteral("lockRow: \"%1\" is not a plain table or column name").arg(name));
}

} // namespace

bool lockRow(Transaction& tr, const QString& table, const RowKey& key)
{
    const TransactionParams& p = tr.params();
    // Each of these settings gives Usage: server default, an isolation other than read committed,
    // a waiting transaction, or a read-only one.
    if (p.isServerDefault || p.isolation != TransactionParams::Isolation::ReadCommitted || p.wait || p.readOnly)
        throw Error(ErrorKind::Usage, QStringLiteral("lockRow: the transaction must be read committed, nowait and writable"));
    if (key.isEmpty())
        throw Error(ErrorKind::Usage, QStringLiteral("lockRow: no key columns"));
    checkIdentifier(table);
    QStringList columns, conditions;
    // For example, the key {{"A",1},{"B",2}} gives the columns "A, B" and the condition "A = :K0
    // AND B = :K1".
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
    // Closing the query does not end the lock, which lasts as long as the transaction.
    q.close();
    return found;
}

RowHold::~RowHold()
{
    release();
}

QList<QVariant> RowHold::storedValues(bool& found)
{
    QStringList conditions;
    for (int i = 0; i < m_key.size(); ++i)
        conditions << QStringLiteral("%1 = :K%2").arg(m_key[i].first).arg(i);
    // With no columns given, "*" reads and compares every column of the row.
    Query q(*m_tr, QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                       .arg(m_columns.isEmpty() ? QStringLiteral("*") : m_columns.join(QStringLiteral(", ")), m_table,
                            conditions.join(QStringLiteral(" AND "))));
    for (int i = 0; i < m_key.size(); ++i)
        q.setParam(QStringLiteral("K%1").arg(i), m_key[i].second);
    q.open();
    QList<QVariant> values;
    // A null is stored as an empty QVariant and a blob as its bytes, so the whole list can be
    // compared with == in check().
    const auto rowValues = [&values](const Query& r) {
        for (int c = 0; c < r.fieldCount(); ++c) {
            const Field f = r.field(c);
            const FieldType t = f.info().type;
            if (f.isNull())
                values << QVariant();
            else if (t == FieldType::TextBlob || t == FieldType::BinaryBlob)
                values << QVariant(f.asBytes());
            else
                values << f.value();
        }
    };
    found = !q.isEmpty();
    if (found)
        rowValues(q);
    q.close();
    // Child rows follow the held row's values and are closed by their count. For example, 3 held
    // columns and 2 child rows of 2 fields give 3+4+1 = 8 values, so a child row that is added or
    // deleted changes the list.
    if (found && !m_childSql.isEmpty()) {
        Query filhos(*m_tr, m_childSql);
        for (const auto& [name, value] : m_childParams)
            filhos.setParam(name, value);
        filhos.open();
        int linhas = 0;
        for (filhos.first(); !filhos.eof(); filhos.next()) {
            rowValues(filhos);
            ++linhas;
        }
        values << linhas;
        filhos.close();
    }
    return values;
}

void RowHold::alsoCompare(const QString& select, const RowKey& params)
{
    m_childSql = select;
    m_childParams = params;
}

bool RowHold::take(Transaction& tr, const QString& table, const RowKey& key, const QStringList& columns)
{
    return keep(tr, table, key, columns, true);
}

bool RowHold::watch(Transaction& tr, const QString& table, const RowKey& key, const QStringList& columns)
{
    return keep(tr, table, key, columns, false);
}

bool RowHold::keep(Transaction& tr, const QString& table, const RowKey& key, const QStringList& columns, bool lock)
{
    // release() clears the statement set by alsoCompare, so it is saved here and put back
    // afterwards.
    const QString childSql = m_childSql;
    const RowKey childParams = m_childParams;
    release();
    m_childSql = childSql;
    m_childParams = childParams;
    checkIdentifier(table);
    for (const QString& c : columns)
        checkIdentifier(c);
    for (const auto& k : key)
        checkIdentifier(k.first);
    // lockRow may throw InUse; at that point m_tr is still null, so nothing is held.
    if (lock && !lockRow(tr, table, key))
        return false;
    m_tr = &tr;
    m_table = table;
    m_key = key;
    m_columns = columns;
    bool found = false;
    m_values = storedValues(found);
    // Reached by watch() when the row is missing, since take() has already found it through
    // lockRow.
    if (!found) {
        m_tr = nullptr;
        return false;
    }
    // A new start of the transaction, or its end, is the end of the lock
    // (a lost connection's transactions end without a word: isHeld() also
    // asks whether the transaction is still active).
    m_started = QObject::connect(&tr, &Transaction::started, [this] { m_held = false; });
    m_ended = QObject::connect(&tr, &Transaction::ended, [this] { m_held = false; });
    // After watch() m_held stays false, so the first check() locks the row and compares it.
    m_held = lock;
    return true;
}

bool RowHold::isHeld() const
{
    // A transaction that ended without emitting ended, as on a lost connection, fails
    // inTransaction(), so the lock counts as gone.
    return m_tr && m_held && m_tr->inTransaction();
}

void RowHold::check()
{
    if (!m_tr || isHeld())
        return;
    bool found = false;
    // A missing row or different values both throw Changed. m_held then stays false and m_values
    // keeps the first values, so every later check compares again.
    if (lockRow(*m_tr, m_table, m_key)) {
        const QList<QVariant> now = storedValues(found);
        if (found && now == m_values) {
            m_held = true;
            return;
        }
    }
    throw Error(ErrorKind::Changed,
                QStringLiteral("The row of %1 being edited was changed or deleted by another connection while this "
                               "edit's lock was lost; nothing was written.")
                    .arg(m_table));
}

void RowHold::release()
{
    // Disconnecting stops the lambdas that capture this from running after the hold is released or
    // destroyed.
    QObject::disconnect(m_started);
    QObject::disconnect(m_ended);
    m_tr = nullptr;
    m_held = false;
    m_values.clear();
    m_childSql.clear();
    m_childParams.clear();
}

} // namespace db
