#pragma once
// The floor of the list benchmarks: a statement fetched row by row directly
// on Firebird's own interface, with nothing kept.

#include "platform/db/Database.h"

#include <firebird/Interface.h>

#include <QElapsedTimer>
#include <limits>
#include <vector>

namespace bench {

// Milliseconds to prepare, open and fetch the first `limit` rows of `sql`
// (all of them by default) in a read-only transaction; `rows` gets the count.
inline double floorFetch(db::Database& database, const char* sql, int* rows = nullptr,
                         int limit = std::numeric_limits<int>::max())
{
    using namespace Firebird;
    ThrowStatusWrapper st(db::Database::master()->getStatus());
    QElapsedTimer t;
    t.start();
    const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                 isc_tpb_nowait};
    ITransaction* tra = database.attachment()->startTransaction(&st, sizeof tpb, tpb);
    IStatement* stmt = database.attachment()->prepare(&st, tra, 0, sql, 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
    int n = 0;
    while (n < limit && rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK)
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
