#pragma once
// The floor of the list benchmarks: a statement fetched row by row directly
// on Firebird's own interface, with nothing kept.

#include "platform/db/Database.h"

#include <firebird/Interface.h>

#include <QElapsedTimer>
#include <vector>

namespace bench {

// Milliseconds to prepare, open and fetch every row of `sql`; `rows` gets the count.
inline double floorFetch(db::Database& database, const char* sql, int* rows = nullptr)
{
    using namespace Firebird;
    ThrowStatusWrapper st(db::Database::master()->getStatus());
    QElapsedTimer t;
    t.start();
    ITransaction* tra = database.attachment()->startTransaction(&st, 0, nullptr);
    IStatement* stmt = database.attachment()->prepare(&st, tra, 0, sql, 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
    int n = 0;
    while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK)
        ++n;
    rs->close(&st);
    meta->release();
    stmt->release();
    tra->commit(&st);
    const double ms = t.nsecsElapsed() / 1e6;
    st.dispose();
    if (rows)
        *rows = n;
    return ms;
}

} // namespace bench
