/*
 * Implements Transaction: its parameter presets, a Firebird transaction started on demand from a
 * parameter buffer, plain and retaining commit and rollback, and savepoints. Each transaction adds
 * itself to its Database's list, and its queries are kept in m_queries. Ending the transaction
 * closes those queries first, and destroying it detaches them. start() first gives a lost
 * connection the chance to reconnect, and every Firebird failure passes through detail::noteError,
 * which may drop the connection. The started and ended signals are emitted only after the engine
 * has succeeded, and holders such as RowHold watch them.
 */
#include "platform/db/Database.h"
#include "platform/db/DatabaseInternal.h"

#include "platform/db/Charset.h"

#include "platform/db/KeyPositions.h"
#include "platform/db/Reconnect.h"
#include "platform/db/Status.h"

#include <firebird/Interface.h>
#include <iberror.h>

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Firebird;

namespace db {

// ---------------------------------------------------------------- TransactionParams

TransactionParams TransactionParams::standard()
{
    return TransactionParams{};
}

TransactionParams TransactionParams::readOnlyCommitted()
{
    TransactionParams p;
    // This differs from the defaults only in readOnly.
    p.readOnly = true;
    return p;
}

TransactionParams TransactionParams::serverDefault()
{
    TransactionParams p;
    // With isServerDefault set, start() sends no parameter buffer, so every other field is
    // ignored.
    p.isServerDefault = true;
    return p;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database& db, TransactionParams params, QObject* parent)
    : QObject(parent), m_db(&db), m_params(params)
{
    // The database can reach its transactions through this list; the destructor removes the entry.
    db.m_transactions.append(this);
}

Transaction::~Transaction()
{
    // A transaction still active when destroyed ends with m_commitOnDestroy. If that fails it
    // tries a rollback, and if that fails too it releases the handle without ending it, so the
    // destructor never throws.
    if (m_tra) {
        try {
            finish(m_commitOnDestroy);
        } catch (const Error&) {
            if (m_tra) {
                try { finish(false); } catch (const Error&) {}
            }
            if (m_tra) {
                m_tra->release();
                m_tra = nullptr;
            }
        }
    }
    // Queries that outlive the transaction are left with a null m_tr.
    for (Query* q : std::as_const(m_queries))
        q->m_tr = nullptr;
    if (m_db)
        m_db->m_transactions.removeAll(this);
}

void Transaction::start()
{
    // Starting twice does nothing, which lets handle() call start() on every use.
    if (m_tra)
        return;
    // This comes before the attachment check, so a connection dropped as lost opens again here.
    // While the server does not answer, it throws instead.
    if (m_db)
        detail::reconnectIfLost(*m_db);
    if (!m_db || !m_db->attachment())
        usage(QStringLiteral("The database is not connected."));
    Status st;
    IXpbBuilder* tpb = nullptr;
    try {
        if (m_params.isServerDefault) {
            m_tra = m_db->attachment()->startTransaction(&st, 0, nullptr);
        } else {
            tpb = Database::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
            switch (m_params.isolation) {
            case TransactionParams::Isolation::ReadCommitted:
                tpb->insertTag(&st, isc_tpb_read_committed);
                // Read committed always carries one of the two record-version tags, chosen by
                // recVersion.
                tpb->insertTag(&st, m_params.recVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
                break;
            case TransactionParams::Isolation::Snapshot:
                tpb->insertTag(&st, isc_tpb_concurrency);
                break;
            case TransactionParams::Isolation::Consistency:
                tpb->insertTag(&st, isc_tpb_consistency);
                break;
            }
            tpb->insertTag(&st, m_params.readOnly ? isc_tpb_read : isc_tpb_write);
            if (m_params.wait) {
                tpb->insertTag(&st, isc_tpb_wait);
                // A timeout of zero or less sends no lock-timeout tag.
                if (m_params.lockTimeoutSeconds > 0)
                    tpb->insertInt(&st, isc_tpb_lock_timeout, m_params.lockTimeoutSeconds);
            } else {
                tpb->insertTag(&st, isc_tpb_nowait);
            }
            // The buffer is read while the builder still exists; the builder is disposed only
            // after the transaction has started.
            m_tra = m_db->attachment()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
            tpb->dispose();
            tpb = nullptr;
        }
    } catch (const FbException& e) {
        // A failure part-way through building still disposes of the builder.
        if (tpb)
            tpb->dispose();
        // noteError may close a lost connection before the error reaches the caller.
        throw m_db ? detail::noteError(*m_db, toError(e)) : toError(e);
    }
    emit started();
}

ITransaction* Transaction::handle()
{
    start();
    return m_tra;
}

void Transaction::readOpenQueries(const Query* except)
{
    // The loop runs over a copy, so queries that change m_queries during it do not disturb the
    // iteration.
    const auto queries = m_queries;
    for (Query* q : queries)
        if (q != except && q->isOpen())
            q->fetchAll(); // rows not read yet, at the end or in the middle
}

void Transaction::endQueries()
{
    const auto queries = m_queries;
    for (Query* q : queries)
        q->close();
}

void Transaction::finish(bool commit)
{
    if (!m_tra)
        return;
    // Queries are closed before the engine ends the transaction, because their cursors belong to
    // it.
    endQueries();
    Status st;
    try {
        if (commit)
            m_tra->commit(&st);
        else
            m_tra->rollback(&st);
        // On failure m_tra stays set, so a later call or the destructor can try again.
        m_tra = nullptr; // commit and rollback release the interface
    } catch (const FbException& e) {
        throw m_db ? detail::noteError(*m_db, toError(e)) : toError(e);
    }
    emit ended();
}

void Transaction::commit() { finish(true); }
void Transaction::rollback() { finish(false); }

void Transaction::commitRetaining()
{
    if (!m_tra)
        return;
    Status st;
    try {
        m_tra->commitRetaining(&st);
    } catch (const FbException& e) {
        throw m_db ? detail::noteError(*m_db, toError(e)) : toError(e);
    }
}

void Transaction::rollbackRetaining()
{
    if (!m_tra)
        return;
    readOpenQueries(); // what they show was read before the changes went
    Status st;
    try {
        m_tra->rollbackRetaining(&st);
    } catch (const FbException& e) {
        throw m_db ? detail::noteError(*m_db, toError(e)) : toError(e);
    }
}

namespace {
QByteArray checkedSavepointName(const QString& name)
{
    // A letter followed by up to 30 letters, digits or underscores, so 1 to 31 characters. Only
    // these names are joined into the statement text.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
    if (!re.match(name).hasMatch())
        throw Error(ErrorKind::Usage, QStringLiteral("Invalid savepoint name: ") + name);
    return name.toLatin1();
}
} // namespace

void Transaction::savepoint(const QString& name)
{
    Query::execute(*this, QStringLiteral("SAVEPOINT ") + QString::fromLatin1(checkedSavepointName(name)));
}

void Transaction::rollbackToSavepoint(const QString& name)
{
    Query::execute(*this, QStringLiteral("ROLLBACK TO SAVEPOINT ") + QString::fromLatin1(checkedSavepointName(name)));
}

void Transaction::releaseSavepoint(const QString& name)
{
    Query::execute(*this, QStringLiteral("RELEASE SAVEPOINT ") + QString::fromLatin1(checkedSavepointName(name)));
}

void Transaction::releaseStatements()
{
    // Releases each query's prepared statement, but the queries stay registered with the
    // transaction.
    for (Query* q : std::as_const(m_queries))
        q->d->releaseStatement();
}

} // namespace db
