#include "platform/db/Reconnect.h"

#include <firebird/Interface.h>
#include <iberror.h>

#include <QHash>
#include <QThread>

namespace db {

namespace {

struct Estado {
    ConnectOptions options; // the password stays in memory only
    bool lost = false;
    bool dropping = false;
    bool reconnecting = false;
};

// Per connection object; an entry goes with its Database.
QHash<const Database*, Estado>& estados()
{
    static QHash<const Database*, Estado> h;
    return h;
}

Estado* estado(const Database& db)
{
    auto it = estados().find(&db);
    return it == estados().end() ? nullptr : &it.value();
}

} // namespace

bool isConnectionLost(const Error& e)
{
    if (e.kind() != ErrorKind::Connection)
        return false;
    const intptr_t perdida[] = {isc_network_error, isc_net_read_err, isc_net_write_err, isc_conn_lost,
                                isc_lost_db_connection, isc_att_shutdown, isc_shutdown};
    for (const intptr_t code : perdida)
        if (e.hasCode(code))
            return true;
    return false;
}

bool isLost(const Database& db)
{
    const Estado* s = estado(db);
    return s && s->lost;
}

bool isReconnecting(const Database& db)
{
    const Estado* s = estado(db);
    return s && s->reconnecting;
}

namespace detail {

void rememberOptions(Database& db, const ConnectOptions& options)
{
    if (!estados().contains(&db)) {
        const Database* chave = &db;
        QObject::connect(&db, &QObject::destroyed, [chave] { estados().remove(chave); });
    }
    estados()[&db].options = options;
}

ConnectOptions rememberedOptions(const Database& db)
{
    const Estado* s = estado(db);
    return s ? s->options : ConnectOptions{};
}

void closing(Database& db)
{
    if (Estado* s = estado(db); s && !s->dropping && !s->reconnecting)
        s->lost = false;
}

Error noteError(Database& db, Error e)
{
    // Only the connection's own thread drops it (a reading thread of the
    // layer's meets the same error and leaves it to the next statement).
    if (QThread::currentThread() != db.thread() || !isConnectionLost(e))
        return e;
    Estado* s = estado(db);
    // While it is being dropped its own rollbacks fail the same way.
    if (!s || s->dropping || !db.isConnected())
        return e;
    s->dropping = true;
    s->lost = true; // already while its disconnected() is emitted
    db.close();
    if (Estado* t = estado(db))
        t->dropping = false;
    return e;
}

void reconnectIfLost(Database& db)
{
    if (QThread::currentThread() != db.thread())
        return;
    Estado* s = estado(db);
    if (!s || !s->lost || s->reconnecting || db.isConnected())
        return;
    const QString connectionString = db.connectionString();
    const ConnectOptions options = s->options;
    s->reconnecting = true;
    try {
        // Throws Error(Connection) at once while the server does not
        // answer; the connection stays lost for the next attempt.
        db.open(connectionString, options);
    } catch (...) {
        if (Estado* t = estado(db))
            t->reconnecting = false;
        throw;
    }
    if (Estado* t = estado(db)) {
        t->reconnecting = false;
        t->lost = false;
    }
}

} // namespace detail

} // namespace db
