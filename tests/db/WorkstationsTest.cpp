// Two workstations on the delivered database file through a Firebird server
// on 127.0.0.1 (the "fbserver" fixture).

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/db/Database.h"

#include <QElapsedTimer>
#include <QSet>

using namespace db;

namespace {

// Two connections, main and secretary, each stand for a workstation. Both are opened with the
// server options on the same copy of the delivered file, so each test works on a file of its own,
// and row locks and commits act between them. SetUp skips every test when no server is available.
class Workstations : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = testsupport::firebirdServer();
        if (!server.available)
            GTEST_SKIP() << "no Firebird server (needs root and firebird3.0-server)";
        // Both connections must open this one path; with separate copies the two workstations
        // would never see or block each other's rows.
        const QString cs = testsupport::copyForThisTest(server);
        main.open(cs, testsupport::serverOptions(server));
        secretary.open(cs, testsupport::serverOptions(server));
    }

    testsupport::FirebirdServer server;
    Database main, secretary;
};

} // namespace

TEST_F(Workstations, SecondWorkstationEditingTheSamePatientGetsInUseAtOnce)
{
    // a and b come from different connections, so any refusal between them comes from the server's
    // row locking and not from one connection.
    Transaction a(main), b(secretary);
    Query::execute(a, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (1, 'ANA')");
    a.commit();

    // a's update stays uncommitted, so when b tries to write the row, the row's new version still
    // belongs to a running transaction.
    Query::execute(a, "UPDATE PACIENTES SET PAC_NOM__ = 'ANA MARIA' WHERE PAC_COD__ = 1");
    QElapsedTimer timer;
    timer.start();
    try {
        Query::execute(b, "UPDATE PACIENTES SET PAC_NOM__ = 'ANA CLARA' WHERE PAC_COD__ = 1");
        FAIL() << "the second workstation overwrote an uncommitted change";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::InUse) << e.message().toStdString();
    }
    // The 2000 ms bound shows that b's transaction did not wait for a to finish.
    EXPECT_LT(timer.elapsed(), 2000);
    // The failed statement leaves the second workstation's transaction usable.
    EXPECT_EQ(Query::scalar(b, "SELECT PAC_NOM__ FROM PACIENTES WHERE PAC_COD__ = 1").toString(), "ANA");
    a.commit();
    b.commit();
    // After both commits, b reads a's value, so b's refused update left nothing behind.
    EXPECT_EQ(Query::scalar(b, "SELECT PAC_NOM__ FROM PACIENTES WHERE PAC_COD__ = 1").toString(), "ANA MARIA");
}

TEST_F(Workstations, SamePatientCodeFromBothWorkstationsIsADuplicateOrInUse)
{
    Transaction a(main), b(secretary);
    Query::execute(a, "INSERT INTO PACIENTES (PAC_COD__) VALUES (5)");
    try {
        Query::execute(b, "INSERT INTO PACIENTES (PAC_COD__) VALUES (5)");
        FAIL() << "two patients with one code";
    } catch (const Error& e) {
        // The test accepts either kind; both mean that the second insert of code 5 was refused
        // while a's insert was still uncommitted.
        EXPECT_TRUE(e.kind() == ErrorKind::InUse || e.kind() == ErrorKind::DuplicateKey) << e.message().toStdString();
    }
}

TEST_F(Workstations, GeneratorKeysNeverCollide)
{
    Transaction a(main), b(secretary);
    QSet<qint64> keys;
    // GEN_ID moves the generator outside transaction control, so every call hands out a new value
    // whichever transaction asks.
    const QString sql = "SELECT GEN_ID(GEN_CONSULTAS_ID,1) AS CODIGO FROM RDB$DATABASE";
    for (int i = 0; i < 100; ++i) {
        keys.insert(Query::scalar(a, sql).toLongLong());
        keys.insert(Query::scalar(b, sql).toLongLong());
        // Rollbacks happen at i = 0, 10, …, 90. With 100 rounds of two calls, the set still has to
        // reach 200 distinct values.
        if (i % 10 == 0)
            b.rollback(); // a rolled-back transaction does not give its value back
    }
    EXPECT_EQ(keys.size(), 200);
}

TEST_F(Workstations, CommittedRowsOfOneAreSeenByTheOther)
{
    // b is read-only read committed, so each of its statements sees what was committed up to that
    // moment.
    Transaction a(main), b(secretary, TransactionParams::readOnlyCommitted());
    const int before = Query::scalar(b, "SELECT COUNT(*) FROM PACIENTES").toInt();
    // The accented name goes in as a bound parameter and must come back unchanged through the
    // other connection.
    Query::execute(a, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (9, :NOM)",
                   {{"NOM", QString::fromUtf8("JOÃO DA CONCEIÇÃO")}});
    // Before a commits, b's count is unchanged: the uncommitted insert is invisible to it.
    EXPECT_EQ(Query::scalar(b, "SELECT COUNT(*) FROM PACIENTES").toInt(), before);
    a.commit();
    EXPECT_EQ(Query::scalar(b, "SELECT PAC_NOM__ FROM PACIENTES WHERE PAC_COD__ = 9").toString(),
              QString::fromUtf8("JOÃO DA CONCEIÇÃO"));
}
