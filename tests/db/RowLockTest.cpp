// The row lock at the start of an edit (db::lockRow) on a real embedded
// database file: two transactions of one connection stand for two
// workstations, as the server's lock manager treats them alike.

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/db/Database.h"
#include "platform/db/RowLock.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

using namespace db;

namespace {

class RowLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        database.create(dir.filePath("TRAVA.FDB"));
        database.executeImmediate("CREATE TABLE FICHAS (FIC_COD__ INTEGER NOT NULL, FIC_SEQ__ INTEGER NOT NULL, "
                                  "FIC_FON__ VARCHAR(20), PRIMARY KEY (FIC_COD__, FIC_SEQ__))");
        Transaction tr(database);
        Query::execute(tr, "INSERT INTO FICHAS VALUES (1, 1, '1111-1111')");
        Query::execute(tr, "INSERT INTO FICHAS VALUES (2, 1, '2222-2222')");
        tr.commit();
    }

    QString phone(Transaction& tr, int code)
    {
        return Query::scalar(tr, "SELECT FIC_FON__ FROM FICHAS WHERE FIC_COD__ = :C", {{"C", code}}).toString();
    }

    static RowKey key(int code) { return {{"FIC_COD__", code}, {"FIC_SEQ__", 1}}; }

    // Runs f, which must fail at once as "in use".
    static void expectInUseAtOnce(const std::function<void()>& f, const char* what)
    {
        QElapsedTimer t;
        t.start();
        try {
            f();
            ADD_FAILURE() << what << ": went through";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::InUse) << what << ": " << e.message().toStdString();
        }
        EXPECT_LT(t.elapsed(), 2000) << what;
    }

    QTemporaryDir dir;
    Database database;
    // Every test is two workstations on one row: a wait fails in seconds.
    const testsupport::LimiteDeEspera espera;
};

} // namespace

TEST_F(RowLock, ALockedRowRefusesEveryOtherChangeUntilTheEditEnds)
{
    Transaction a(database), b(database);
    ASSERT_TRUE(lockRow(a, "FICHAS", key(1)));

    expectInUseAtOnce([&] { Query::execute(b, "UPDATE FICHAS SET FIC_FON__ = 'B' WHERE FIC_COD__ = 1"); }, "update");
    expectInUseAtOnce([&] { Query::execute(b, "DELETE FROM FICHAS WHERE FIC_COD__ = 1"); }, "delete");
    expectInUseAtOnce([&] { lockRow(b, "FICHAS", key(1)); }, "second edit");
    // Only that row: the other one is free.
    EXPECT_TRUE(lockRow(b, "FICHAS", key(2)));
    // The editor itself writes the row it holds.
    Query::execute(a, "UPDATE FICHAS SET FIC_FON__ = 'A' WHERE FIC_COD__ = 1");
    a.commit();

    // After the commit the row is free, and the other sees what was saved.
    EXPECT_EQ(phone(b, 1), "A");
    EXPECT_TRUE(lockRow(b, "FICHAS", key(1)));
    b.rollback();
    // A rollback ends the lock too.
    EXPECT_TRUE(lockRow(a, "FICHAS", key(1)));
}

TEST_F(RowLock, AnUncommittedChangeElsewhereRefusesTheEditAndLosesNothing)
{
    Transaction a(database), b(database);
    Query::execute(b, "UPDATE FICHAS SET FIC_FON__ = 'B' WHERE FIC_COD__ = 1");
    expectInUseAtOnce([&] { lockRow(a, "FICHAS", key(1)); }, "edit of a row changed elsewhere");
    // The refused edit took no lock: the other commits its change.
    b.commit();
    EXPECT_EQ(phone(a, 1), "B");
    EXPECT_TRUE(lockRow(a, "FICHAS", key(1)));
}

TEST_F(RowLock, AChangeCommittedAfterTheWindowLoadedTheRowIsWhatTheEditStartsFrom)
{
    Transaction a(database), b(database);
    EXPECT_EQ(phone(a, 1), "1111-1111"); // the window shows the row; its transaction is running
    Query::execute(b, "UPDATE FICHAS SET FIC_FON__ = '9999-9999' WHERE FIC_COD__ = 1");
    b.commit();
    ASSERT_TRUE(lockRow(a, "FICHAS", key(1)));
    EXPECT_EQ(phone(a, 1), "9999-9999");
}

TEST_F(RowLock, ARowDeletedElsewhereIsReportedAsGone)
{
    Transaction a(database), b(database);
    Query::execute(b, "DELETE FROM FICHAS WHERE FIC_COD__ = 2");
    b.commit();
    EXPECT_FALSE(lockRow(a, "FICHAS", key(2)));
    EXPECT_FALSE(lockRow(a, "FICHAS", key(77)));
}

TEST_F(RowLock, OnlyAReadCommittedNowaitTransactionAndPlainNamesAreAccepted)
{
    struct Case {
        const char* what;
        TransactionParams params;
        const char* table;
        const char* column;
    };
    TransactionParams waiting = TransactionParams::standard();
    waiting.wait = true;
    TransactionParams snapshot = TransactionParams::standard();
    snapshot.isolation = TransactionParams::Isolation::Snapshot;
    const Case cases[] = {
        {"waits", waiting, "FICHAS", "FIC_COD__"},
        {"snapshot", snapshot, "FICHAS", "FIC_COD__"},
        {"server default", TransactionParams::serverDefault(), "FICHAS", "FIC_COD__"},
        {"read only", TransactionParams::readOnlyCommitted(), "FICHAS", "FIC_COD__"},
        {"table with SQL", TransactionParams::standard(), "FICHAS; DELETE FROM FICHAS", "FIC_COD__"},
        {"column with SQL", TransactionParams::standard(), "FICHAS", "FIC_COD__ = 1 OR 1"},
        {"quoted name", TransactionParams::standard(), "\"FICHAS\"", "FIC_COD__"},
    };
    for (const Case& c : cases) {
        Transaction tr(database, c.params);
        try {
            lockRow(tr, c.table, {{c.column, 1}});
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Usage) << c.what << ": " << e.message().toStdString();
        }
    }
    Transaction tr(database);
    EXPECT_EQ(Query::scalar(tr, "SELECT COUNT(*) FROM FICHAS").toInt(), 2);
}

// The hold of an edit (RowHold): while its lock lasts check() writes
// nothing of its own; once the lock ended with its transaction (as a lost
// connection ends it), check() takes it again and compares the stored
// values with those read at the start, and refuses a row another
// transaction changed or deleted meanwhile, also in a compared child row.
TEST_F(RowLock, AHoldLostWithItsTransactionIsTakenAgainAndRefusesWhatChangedMeanwhile)
{
    database.executeImmediate("CREATE TABLE LINHAS (LIN_FIC__ INTEGER, LIN_TXT__ VARCHAR(20))");
    {
        Transaction tr(database);
        Query::execute(tr, "INSERT INTO LINHAS VALUES (1, 'A')");
        Query::execute(tr, "INSERT INTO FICHAS VALUES (3, 1, '3333-3333')");
        tr.commit();
    }
    struct Caso {
        const char* what;
        const char* meanwhile; // another transaction, committed; empty: nothing
        QStringList columns;
        bool children;
        bool refused;
    };
    const Caso casos[] = {
        {"nothing changed", "", {}, false, false},
        {"the phone changed", "UPDATE FICHAS SET FIC_FON__ = '9' WHERE FIC_COD__ = 1", {}, false, true},
        {"the same value written", "UPDATE FICHAS SET FIC_FON__ = '1111-1111' WHERE FIC_COD__ = 1", {}, false, false},
        {"deleted", "DELETE FROM FICHAS WHERE FIC_COD__ = 1", {}, false, true},
        {"a column not compared", "UPDATE FICHAS SET FIC_FON__ = '9' WHERE FIC_COD__ = 1", {"FIC_SEQ__"}, false, false},
        {"a child row changed", "UPDATE LINHAS SET LIN_TXT__ = 'B' WHERE LIN_FIC__ = 1", {}, true, true},
        {"a child row added", "INSERT INTO LINHAS VALUES (1, 'C')", {}, true, true},
        {"a child row of another", "INSERT INTO LINHAS VALUES (3, 'C')", {}, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        Transaction a(database), b(database);
        RowHold hold;
        if (c.children)
            hold.alsoCompare("SELECT LIN_TXT__ FROM LINHAS WHERE LIN_FIC__ = :F ORDER BY LIN_TXT__", {{"F", 1}});
        ASSERT_TRUE(hold.take(a, "FICHAS", key(1), c.columns));
        EXPECT_TRUE(hold.isHeld());
        hold.check(); // held: nothing to do
        expectInUseAtOnce([&] { Query::execute(b, "UPDATE FICHAS SET FIC_FON__ = 'X' WHERE FIC_COD__ = 1"); }, "held");
        b.rollback();
        a.rollback(); // the lock ends as with a lost connection
        EXPECT_FALSE(hold.isHeld());
        if (*c.meanwhile) {
            Query::execute(b, c.meanwhile);
            b.commit();
        }
        if (c.refused) {
            try {
                hold.check();
                ADD_FAILURE() << "went through";
            } catch (const Error& e) {
                EXPECT_EQ(e.kind(), ErrorKind::Changed) << e.message().toStdString();
            }
            EXPECT_FALSE(hold.isHeld());
            EXPECT_THROW(hold.check(), Error) << "refused again";
        } else {
            hold.check();
            EXPECT_TRUE(hold.isHeld());
            expectInUseAtOnce([&] { Query::execute(b, "UPDATE FICHAS SET FIC_FON__ = 'X' WHERE FIC_COD__ = 1"); },
                              "held again");
        }
        a.rollback();
        b.rollback();
        Query::execute(b, "DELETE FROM LINHAS");
        Query::execute(b, "INSERT INTO LINHAS VALUES (1, 'A')");
        Query::execute(b, "UPDATE OR INSERT INTO FICHAS VALUES (1, 1, '1111-1111') MATCHING (FIC_COD__, FIC_SEQ__)");
        b.commit();
    }
    // Watched only (the row held elsewhere at the start): the first check locks and compares.
    Transaction a(database), b(database);
    ASSERT_TRUE(lockRow(b, "FICHAS", key(2)));
    RowHold hold;
    ASSERT_TRUE(hold.watch(a, "FICHAS", key(2)));
    EXPECT_FALSE(hold.isHeld());
    expectInUseAtOnce([&] { hold.check(); }, "still held elsewhere");
    b.rollback();
    hold.check();
    EXPECT_TRUE(hold.isHeld());
}
