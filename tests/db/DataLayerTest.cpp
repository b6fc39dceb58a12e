// The data layer against a real embedded database file made for each test.

#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/KeyPositions.h"
#include "platform/db/QueryModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <thread>

using namespace db;

namespace {

class DataLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("TESTE.FDB");
        database.create(path);
        for (const char* ddl : {
                 "CREATE TABLE GRUPOS (DESCRICAO VARCHAR(50) CHARACTER SET WIN1252 NOT NULL PRIMARY KEY)",
                 "CREATE TABLE ITENS (ITE_COD__ INTEGER NOT NULL PRIMARY KEY, "
                 " ITE_NOM__ VARCHAR(15) CHARACTER SET WIN1252, ITE_UF__ CHAR(2) CHARACTER SET WIN1252, "
                 " ITE_VAL__ NUMERIC(15,2), ITE_PES__ DOUBLE PRECISION, ITE_DAT__ DATE, ITE_HOR__ TIMESTAMP, "
                 " ITE_OBS__ BLOB SUB_TYPE TEXT CHARACTER SET WIN1252, ITE_FOT__ BLOB SUB_TYPE 0, "
                 " ITE_GRU__ VARCHAR(50) CHARACTER SET WIN1252 REFERENCES GRUPOS (DESCRICAO))",
                 "CREATE GENERATOR GEN_ITENS_ID",
             })
            database.executeImmediate(QString::fromLatin1(ddl));
    }

    QTemporaryDir dir;
    QString path;
    Database database;
};

void insertItem(Transaction& tr, int code, const QString& name)
{
    Query::execute(tr, "INSERT INTO ITENS (ITE_COD__, ITE_NOM__) VALUES (:COD, :NOM)",
                   {{"COD", code}, {"NOM", name}});
}

} // namespace

TEST(ConnectionStringTest, TellsEmbeddedPathsFromServerAddresses)
{
    struct Case { const char* text; const char* host; int port; const char* path; };
    const Case cases[] = {
        {"/home/ana/.local/share/Selko/DADOS.FDB", "", 0, "/home/ana/.local/share/Selko/DADOS.FDB"},
        {"127.0.0.1:/srv/selko/DADOS.FDB", "127.0.0.1", 0, "/srv/selko/DADOS.FDB"},
        {"servidor/3057:/srv/selko/DADOS.FDB", "servidor", 3057, "/srv/selko/DADOS.FDB"},
        {"C:\\Selko\\DADOS.FDB", "", 0, "C:\\Selko\\DADOS.FDB"},
        {"  recepcao:/dados/DADOS.FDB ", "recepcao", 0, "/dados/DADOS.FDB"},
    };
    for (const Case& c : cases) {
        const ConnectionString cs = ConnectionString::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(cs.host, QString::fromUtf8(c.host)) << c.text;
        EXPECT_EQ(cs.port, c.port) << c.text;
        EXPECT_EQ(cs.path, QString::fromUtf8(c.path)) << c.text;
    }
}

TEST(ConnectionTest, MissingFileIsAConnectionError)
{
    Database database;
    try {
        database.open(QDir::tempPath() + "/nao-existe/DADOS.FDB");
        FAIL() << "opened a missing file";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Connection);
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_FALSE(database.isConnected());
}

TEST(ConnectionTest, UnreachableServerFailsWithinTheTimeout)
{
    Database database;
    ConnectOptions options;
    options.password = "x";
    options.connectTimeoutSeconds = 3;
    QElapsedTimer timer;
    timer.start();
    // A documentation address (TEST-NET-1): nothing answers there.
    EXPECT_THROW(database.open("192.0.2.1:/srv/DADOS.FDB", options), Error);
    EXPECT_LT(timer.elapsed(), 15000);
}

TEST_F(DataLayer, SecondWriterOfTheSameRowFailsAtOnceAsInUse)
{
    Transaction first(database), second(database);
    insertItem(first, 1, "ANA");
    first.commit();

    Query::execute(first, "UPDATE ITENS SET ITE_NOM__ = 'BIA' WHERE ITE_COD__ = 1");
    QElapsedTimer timer;
    timer.start();
    try {
        Query::execute(second, "UPDATE ITENS SET ITE_NOM__ = 'CIA' WHERE ITE_COD__ = 1");
        FAIL() << "the second update went through";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::InUse) << e.message().toStdString();
    }
    EXPECT_LT(timer.elapsed(), 1000);
    second.rollback();
    first.commit();

    Transaction reader(database, TransactionParams::readOnlyCommitted());
    EXPECT_EQ(Query::scalar(reader, "SELECT ITE_NOM__ FROM ITENS WHERE ITE_COD__ = 1").toString(), "BIA");
}

TEST_F(DataLayer, QueriesRunAgainAfterTheConnectionIsClosedAndOpened)
{
    // The control panel keeps its queries while the backup window closes
    // and reopens the connection.
    Transaction tr(database, TransactionParams::readOnlyCommitted());
    Query q(tr, "SELECT COUNT(*) AS N FROM ITENS");
    Query p(tr, "SELECT COUNT(*) AS N FROM ITENS WHERE ITE_COD__ > :C");
    p.setParam("C", 0);
    q.open();
    p.open();
    database.close();
    database.open(path);
    q.open();
    p.open();
    EXPECT_EQ(q["N"].asInteger(), 0);
    EXPECT_EQ(p["N"].asInteger(), 0);
}

TEST_F(DataLayer, ReadCommittedSeesOnlyCommittedRows)
{
    Transaction writer(database), reader(database, TransactionParams::readOnlyCommitted());
    insertItem(writer, 1, "ANA");
    EXPECT_EQ(Query::scalar(reader, "SELECT COUNT(*) FROM ITENS").toInt(), 0);
    writer.commit();
    EXPECT_EQ(Query::scalar(reader, "SELECT COUNT(*) FROM ITENS").toInt(), 1);
}

TEST_F(DataLayer, ReadOnlyTransactionRefusesWrites)
{
    Transaction reader(database, TransactionParams::readOnlyCommitted());
    EXPECT_THROW(insertItem(reader, 1, "ANA"), Error);
}

TEST_F(DataLayer, CommitClosesQueriesAndCommitRetainingKeepsThemOpen)
{
    Transaction tr(database);
    insertItem(tr, 1, "ANA");
    insertItem(tr, 2, "BIA");
    Query q(tr, "SELECT * FROM ITENS ORDER BY ITE_COD__");
    q.open();
    q.next();
    tr.commitRetaining();
    EXPECT_TRUE(q.isOpen());
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_EQ(q.field("ITE_NOM__").asString(), "BIA");
    tr.commit();
    EXPECT_FALSE(q.isOpen());
    EXPECT_FALSE(tr.inTransaction());
    q.open(); // starts the transaction again
    EXPECT_EQ(q.recordCount(), 2);
}

TEST_F(DataLayer, RollbackToSavepointUndoesOnlyWhatCameAfterIt)
{
    Transaction tr(database);
    insertItem(tr, 1, "ANA");
    tr.savepoint("ANTES_CONSULTA");
    insertItem(tr, 2, "BIA");
    insertItem(tr, 3, "CIA");
    tr.rollbackToSavepoint("ANTES_CONSULTA");
    tr.commit();
    Transaction reader(database, TransactionParams::readOnlyCommitted());
    EXPECT_EQ(Query::scalar(reader, "SELECT COUNT(*) FROM ITENS").toInt(), 1);
    EXPECT_THROW(tr.savepoint("X; DROP TABLE ITENS"), Error);
}

TEST_F(DataLayer, TextRoundTripsWithAccentsUpToTheColumnLength)
{
    Transaction tr(database);
    const QString meal = QString::fromUtf8("CAFÉ DA MANHÃ Ç"); // 15 characters
    ASSERT_EQ(meal.size(), 15);
    Query::execute(tr, "INSERT INTO ITENS (ITE_COD__, ITE_NOM__, ITE_UF__, ITE_OBS__) VALUES (1, :NOM, :UF, :OBS)",
                   {{"NOM", meal}, {"UF", "S"}, {"OBS", QString::fromUtf8("CONCEIÇÃO\nSÃO JOÃO ção")}});
    Query q(tr, "SELECT * FROM ITENS");
    q.open();
    EXPECT_EQ(q["ITE_NOM__"].asString(), meal);
    EXPECT_EQ(q["ITE_UF__"].asString(), "S ");
    EXPECT_EQ(q["ITE_OBS__"].asString(), QString::fromUtf8("CONCEIÇÃO\nSÃO JOÃO ção"));
    EXPECT_EQ(q.fieldInfo(q.fieldIndex("ITE_UF__")).type, FieldType::FixedText);
    EXPECT_EQ(q.fieldInfo(q.fieldIndex("ITE_NOM__")).charLength, 15);

    // One character too many is the server's truncation error, and nothing changes.
    try {
        Query::execute(tr, "UPDATE ITENS SET ITE_NOM__ = :NOM", {{"NOM", meal + "X"}});
        FAIL() << "a 16-character text went into a 15-character column";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Truncation) << e.message().toStdString();
    }
    EXPECT_EQ(Query::scalar(tr, "SELECT ITE_NOM__ FROM ITENS").toString(), meal);
}

TEST_F(DataLayer, BoundTextIsNeverPartOfTheStatement)
{
    Transaction tr(database);
    const QString nasty = "O'BRIEN -- '); DELETE FROM ITENS; --";
    Query::execute(tr, "INSERT INTO ITENS (ITE_COD__, ITE_NOM__, ITE_OBS__) VALUES (1, 'A', :OBS)", {{"OBS", nasty}});
    Query q(tr, "SELECT ITE_OBS__ FROM ITENS WHERE ITE_NOM__ = :NOM AND ITE_COD__ = :COD -- :IGNORED\n");
    EXPECT_EQ(q.paramNames(), QStringList({"NOM", "COD"}));
    q.setParam("NOM", "A");
    q.setParam("COD", 1);
    q.open();
    EXPECT_EQ(q.field("ITE_OBS__").asString(), nasty);
    EXPECT_THROW(q.setParam("OUTRO", 1), Error);
}

TEST_F(DataLayer, RepeatedParameterAndTrailingSemicolon)
{
    Transaction tr(database);
    insertItem(tr, 7, "SETE");
    Query q(tr, "SELECT * FROM ITENS WHERE ITE_COD__ = :C OR ITE_COD__ = :C + 1;");
    EXPECT_EQ(q.paramNames(), QStringList({"C"}));
    q.setParam("C", 6);
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q["ITE_COD__"].asInteger(), 7);
}

TEST_F(DataLayer, BlobsRoundTripAndAreReadOnlyWhenAsked)
{
    Transaction tr(database);
    QByteArray picture(2 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (char& c : picture)
        c = char(QRandomGenerator::global()->bounded(256));
    Query::execute(tr, "INSERT INTO ITENS (ITE_COD__, ITE_FOT__) VALUES (1, :FOT)", {{"FOT", picture}});
    Query::execute(tr, "INSERT INTO ITENS (ITE_COD__, ITE_FOT__) VALUES (2, NULL)");
    tr.commit();

    Query q(tr, "SELECT ITE_COD__, ITE_FOT__ FROM ITENS ORDER BY ITE_COD__");
    q.open();
    EXPECT_EQ(q["ITE_FOT__"].asBytes(), picture);
    q.next();
    EXPECT_TRUE(q["ITE_FOT__"].isNull());
    EXPECT_TRUE(q["ITE_FOT__"].asBytes().isEmpty());
}

TEST_F(DataLayer, TypedValuesAndNulls)
{
    Transaction tr(database);
    Query ins(tr, "INSERT INTO ITENS (ITE_COD__, ITE_VAL__, ITE_PES__, ITE_DAT__, ITE_HOR__) "
                  "VALUES (:COD, :VAL, :PES, :DAT, :HOR)");
    ins.setParam("COD", 1);
    ins.setParam("VAL", 150.005); // half a cent rounds away from zero
    ins.setParam("PES", 72.35);
    ins.setParam("DAT", QDate(2024, 2, 29));
    ins.setParam("HOR", QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10, 250)));
    ins.exec();
    EXPECT_EQ(ins.rowsAffected(), 1);
    ins.setParam("COD", 2);
    ins.setParam("VAL", QVariant::fromValue(Money{-1999}));
    ins.setParam("PES", QVariant());
    ins.setParam("DAT", QVariant());
    ins.setParam("HOR", QVariant());
    ins.exec();

    Query q(tr, "SELECT * FROM ITENS ORDER BY ITE_COD__");
    q.open();
    EXPECT_EQ(q["ITE_VAL__"].asMoney().cents, 15001);
    EXPECT_EQ(q["ITE_VAL__"].asString(), "150.01");
    EXPECT_DOUBLE_EQ(q["ITE_PES__"].asDouble(), 72.35);
    EXPECT_EQ(q["ITE_DAT__"].asDate(), QDate(2024, 2, 29));
    EXPECT_EQ(q["ITE_HOR__"].asDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10, 250)));
    q.next();
    EXPECT_EQ(q["ITE_VAL__"].asMoney().cents, -1999);
    EXPECT_EQ(q["ITE_VAL__"].asString(), "-19.99");
    EXPECT_TRUE(q["ITE_PES__"].isNull());
    EXPECT_EQ(q["ITE_PES__"].asDouble(), 0.0);
    EXPECT_FALSE(q["ITE_DAT__"].asDate().isValid());
    EXPECT_TRUE(q["ITE_NOM__"].asString().isEmpty());
    EXPECT_THROW(q.field("NAO_EXISTE"), Error);
}

TEST_F(DataLayer, NonFiniteNumbersAndOverflowingMoneyNeverReachTheFile)
{
    Transaction tr(database);
    insertItem(tr, 1, "ANA");
    Query upd(tr, "UPDATE ITENS SET ITE_PES__ = :PES WHERE ITE_COD__ = 1");
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        upd.setParam("PES", bad);
        try {
            upd.exec();
            ADD_FAILURE() << "stored " << bad;
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Conversion) << bad;
            EXPECT_TRUE(e.message().contains("PES")) << e.message().toStdString();
        }
    }
    EXPECT_TRUE(Query::scalar(tr, "SELECT ITE_PES__ FROM ITENS WHERE ITE_COD__ = 1").isNull());

    // 20 digits as money once wrapped to -92.233.720.368.547.758,08.
    EXPECT_THROW(Money::fromDouble(1e19), Error);
    EXPECT_THROW(Money::fromDouble(std::numeric_limits<double>::quiet_NaN()), Error);
    EXPECT_EQ(Money::fromDouble(9999999999999.99).cents, 999999999999999);
    EXPECT_EQ(Money::fromDouble(-0.005).cents, -1);
}

TEST_F(DataLayer, ErrorKindsOfTheServer)
{
    Transaction tr(database);
    insertItem(tr, 1, "ANA");
    auto kindOf = [&](const char* sql) {
        try {
            Query::execute(tr, QString::fromLatin1(sql));
        } catch (const Error& e) {
            EXPECT_FALSE(e.message().isEmpty());
            return e.kind();
        }
        return ErrorKind::Usage; // no error at all
    };
    EXPECT_EQ(kindOf("INSERT INTO ITENS (ITE_COD__) VALUES (1)"), ErrorKind::DuplicateKey);
    EXPECT_EQ(kindOf("INSERT INTO ITENS (ITE_COD__, ITE_GRU__) VALUES (2, 'NENHUM')"), ErrorKind::ForeignKey);
    EXPECT_EQ(kindOf("INSERT INTO ITENS (ITE_COD__) VALUES (NULL)"), ErrorKind::NotNull);
    EXPECT_EQ(kindOf("SELECT * FROM NAO_EXISTE"), ErrorKind::MissingObject);
    // The transaction survives every failed statement.
    EXPECT_EQ(Query::scalar(tr, "SELECT COUNT(*) FROM ITENS").toInt(), 1);
}

TEST_F(DataLayer, GeneratorValuesAreNotReturnedByRollback)
{
    Transaction tr(database);
    const int a = Query::scalar(tr, "SELECT GEN_ID(GEN_ITENS_ID,1) AS CODIGO FROM RDB$DATABASE").toInt();
    tr.rollback();
    const int b = Query::scalar(tr, "SELECT GEN_ID(GEN_ITENS_ID,1) AS CODIGO FROM RDB$DATABASE").toInt();
    EXPECT_EQ(b, a + 1);
}

TEST_F(DataLayer, NavigationAndLocate)
{
    Transaction tr(database);
    const char* names[] = {"ANA", "BEATRIZ", "BRUNO", "CARLA"};
    int code = 1;
    for (const char* n : names)
        insertItem(tr, code++, QString::fromLatin1(n));
    Query q(tr, "SELECT * FROM ITENS ORDER BY ITE_NOM__");
    q.open();
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_TRUE(q.bof());
    EXPECT_TRUE(q.locate("ITE_NOM__", "br", LocateCaseInsensitive | LocatePartialKey));
    EXPECT_EQ(q["ITE_NOM__"].asString(), "BRUNO");
    EXPECT_FALSE(q.locate("ITE_NOM__", "Z", LocatePartialKey));
    EXPECT_EQ(q["ITE_NOM__"].asString(), "BRUNO"); // the row stays
    EXPECT_TRUE(q.locate("ITE_COD__", 1));
    EXPECT_EQ(q.recNo(), 0);
    int seen = 0;
    for (q.first(); !q.eof(); q.next())
        ++seen;
    EXPECT_EQ(seen, 4);
    q.last();
    EXPECT_EQ(q["ITE_NOM__"].asString(), "CARLA");
}

TEST_F(DataLayer, TableModelFollowsItsQuery)
{
    Transaction tr(database);
    insertItem(tr, 1, "ANA");
    insertItem(tr, 2, "BIA");
    Query q(tr, "SELECT * FROM ITENS ORDER BY ITE_COD__");
    QueryModel model(q);
    model.addColumn("ITE_COD__", "Código");
    model.addColumn("ITE_NOM__", "Nome", [](const Field& f) { return f.asString().toLower(); });
    EXPECT_EQ(model.rowCount(), 0);
    q.open();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Nome");
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "2");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "bia");
    q.close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DataLayer, CloseRollsBackAndReconnectWorks)
{
    Transaction tr(database);
    insertItem(tr, 1, "ANA");
    database.close();
    EXPECT_FALSE(tr.inTransaction());
    database.open(path);
    EXPECT_EQ(Query::scalar(tr, "SELECT COUNT(*) FROM ITENS").toInt(), 0);
}

// ---------------------------------------------------------------------------
// Rows read as they are used

namespace {

constexpr int kMuitas = 10000;

// kMuitas rows, codes 1..kMuitas, names "N00001".. in the same order.
void insertMany(Transaction& tr)
{
    Query::execute(tr, QStringLiteral(
        "INSERT INTO ITENS (ITE_COD__, ITE_NOM__, ITE_OBS__) "
        "WITH RECURSIVE N AS (SELECT 1 AS I FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 100) "
        "SELECT A.I + (B.I - 1) * 100, 'N' || LPAD(A.I + (B.I - 1) * 100, 5, '0'), 'nota ' || (A.I + (B.I - 1) * 100) "
        "FROM N A CROSS JOIN N B"));
    static_assert(kMuitas == 100 * 100);
}

class ReadOnDemand : public DataLayer {
protected:
    void SetUp() override
    {
        DataLayer::SetUp();
        Transaction tr(database);
        insertMany(tr);
        tr.commit();
    }
};

} // namespace

TEST_F(ReadOnDemand, GridReadsOnlyWhatItShowsUntilScrolled)
{
    Transaction tr(database, TransactionParams::readOnlyCommitted());
    Query q(tr, "SELECT * FROM ITENS ORDER BY ITE_COD__");
    QueryModel model(q);
    model.addColumn("ITE_COD__", "Código");
    model.addColumn("ITE_NOM__", "Nome");
    QTableView view;
    view.resize(300, 400);
    view.setModel(&model);
    q.open();
    view.show();
    QCoreApplication::processEvents();
    EXPECT_LT(q.fetchedCount(), 1000) << "a grid showing a screenful read " << q.fetchedCount() << " rows";
    EXPECT_TRUE(q.canFetchMore());
    EXPECT_EQ(model.rowCount(), q.fetchedCount());

    // Scrolling to the end of what is read reads on, until the last row.
    int before = q.fetchedCount();
    for (int i = 0; i < kMuitas && q.canFetchMore(); ++i) {
        view.scrollToBottom();
        QCoreApplication::processEvents();
        ASSERT_GT(q.fetchedCount(), before) << "scrolling to the end read nothing";
        before = q.fetchedCount();
        ASSERT_EQ(model.rowCount(), q.fetchedCount());
    }
    EXPECT_EQ(model.rowCount(), kMuitas);
    EXPECT_EQ(model.data(model.index(kMuitas - 1, 1)).toString(), "N10000");
}

TEST_F(ReadOnDemand, LocateCountAndLastReadOnAsFarAsTheyNeed)
{
    Transaction tr(database, TransactionParams::readOnlyCommitted());
    Query q(tr, "SELECT * FROM ITENS ORDER BY ITE_COD__");
    QueryModel model(q);
    model.addColumn("ITE_NOM__", "Nome");
    QList<int> current;
    QObject::connect(&q, &Query::currentChanged, [&](int row) {
        current << row;
        // A grid that follows the query finds the row in its model.
        EXPECT_LT(row, model.rowCount());
    });
    q.open();
    ASSERT_LT(q.fetchedCount(), 1000);

    // A locate past the rows read reads on to its row, and no further than a step.
    EXPECT_TRUE(q.locate("ITE_COD__", 7000));
    EXPECT_EQ(q.recNo(), 6999);
    EXPECT_EQ(q["ITE_NOM__"].asString(), "N07000");
    EXPECT_LT(q.fetchedCount(), kMuitas);
    EXPECT_EQ(model.rowCount(), q.fetchedCount());
    EXPECT_TRUE(q.locate("ITE_NOM__", "N0951", LocatePartialKey));
    EXPECT_EQ(q.recNo(), 9509);
    // One not there reads the rest, and the row stays.
    EXPECT_FALSE(q.locate("ITE_NOM__", "X", LocatePartialKey));
    EXPECT_EQ(q.recNo(), 9509);
    EXPECT_FALSE(q.canFetchMore());

    q.open();
    EXPECT_EQ(q.recordCount(), kMuitas); // a count reads the rest
    EXPECT_EQ(model.rowCount(), kMuitas);
    q.open();
    q.last();
    EXPECT_EQ(q.recNo(), kMuitas - 1);
    EXPECT_EQ(q["ITE_OBS__"].asString(), "nota 10000");
    q.open();
    q.setRecNo(kMuitas + 5); // past the end: the last row
    EXPECT_EQ(q.recNo(), kMuitas - 1);
    EXPECT_EQ(current.last(), kMuitas - 1);

    // A walk through every row sees each once, in order.
    q.open();
    int n = 0;
    for (q.first(); !q.eof(); q.next())
        ASSERT_EQ(q["ITE_COD__"].asInteger(), ++n);
    EXPECT_EQ(n, kMuitas);
}

TEST_F(ReadOnDemand, ClosingOrCommittingMidReadAndCommitRetaining)
{
    Transaction tr(database);
    Query q(tr, "SELECT ITE_COD__, ITE_OBS__ FROM ITENS ORDER BY ITE_COD__");
    q.open();
    ASSERT_TRUE(q.canFetchMore());
    q.close();
    tr.commit(); // nothing left open on the server
    EXPECT_FALSE(tr.inTransaction());

    q.open();
    q.setRecNo(500);
    tr.commitRetaining(); // the rows read and the ones still to read stay usable
    EXPECT_TRUE(q.isOpen());
    EXPECT_EQ(q["ITE_COD__"].asInteger(), 501);
    EXPECT_EQ(q["ITE_OBS__"].asString(), "nota 501"); // a blob after commit retaining
    int n = 501;
    for (q.next(); !q.eof(); q.next())
        ASSERT_EQ(q["ITE_COD__"].asInteger(), ++n);
    EXPECT_EQ(n, kMuitas);

    q.open();
    q.setRecNo(10);
    tr.commit(); // closes the half-read query
    EXPECT_FALSE(q.isOpen());
    EXPECT_EQ(Query::scalar(tr, "SELECT COUNT(*) FROM ITENS").toInt(), kMuitas);
}

// A query read once, walked as a report walks its rows (each row, and the
// one before it for the footers of its groups): every row reads as it is,
// the rows well behind the reading are let go, and opening it again reads
// from the first row. Without read-once every row stays.
TEST_F(ReadOnDemand, AQueryReadOnceLetsGoOfTheRowsBehindItsReading)
{
    Transaction tr(database, TransactionParams::readOnlyCommitted());
    for (const bool readOnce : {true, false}) {
        Query q(tr, "SELECT * FROM ITENS ORDER BY ITE_COD__");
        q.setReadOnce(readOnce);
        const int nome = [&] { q.open(); return q.fieldIndex("ITE_NOM__"); }();
        const auto esperado = [](int row) { return QString("N%1").arg(row + 1, 5, 10, QChar('0')); };
        for (int row = 0; q.hasRow(row); ++row) {
            ASSERT_EQ(q.fieldAt(row, nome).asString(), esperado(row)) << readOnce;
            if (row > 0) {
                ASSERT_EQ(q.fieldAt(row - 1, nome).asString(), esperado(row - 1)) << readOnce;
            }
        }
        EXPECT_EQ(q.recordCount(), kMuitas);
        EXPECT_EQ(q.fieldAt(kMuitas - 1024, nome).asString(), esperado(kMuitas - 1024)) << "the last 1,024 rows stay";
        if (readOnce) {
            EXPECT_GT(q.firstHeldRow(), 0);
            EXPECT_LE(q.firstHeldRow(), kMuitas - 1024);
            try {
                (void)q.fieldAt(0, nome).asString();
                ADD_FAILURE() << "a row let go was read";
            } catch (const Error& e) {
                EXPECT_EQ(e.kind(), ErrorKind::Usage) << e.what();
            }
            q.open();
        }
        EXPECT_EQ(q.firstHeldRow(), 0) << readOnce;
        EXPECT_EQ(q.fieldAt(0, nome).asString(), esperado(0)) << readOnce;
    }
}

TEST_F(ReadOnDemand, ChangesOfItsOwnTransactionDoNotReachRowsStillToBeRead)
{
    Transaction tr(database);
    Query q(tr, "SELECT ITE_COD__, ITE_NOM__ FROM ITENS ORDER BY ITE_COD__");
    q.open();
    ASSERT_TRUE(q.canFetchMore());
    // The query shows the rows as they were when it opened, as if read whole.
    Query::execute(tr, "UPDATE ITENS SET ITE_NOM__ = 'MUDOU' WHERE ITE_COD__ > 5000");
    Query::execute(tr, "DELETE FROM ITENS WHERE ITE_COD__ > 9000");
    Query::execute(tr, "INSERT INTO ITENS (ITE_COD__, ITE_NOM__) VALUES (20000, 'NOVO')");
    EXPECT_EQ(q.recordCount(), kMuitas);
    q.last();
    EXPECT_EQ(q["ITE_NOM__"].asString(), "N10000");
    q.open();
    EXPECT_EQ(q.recordCount(), 9001);
}

TEST_F(DataLayer, SearchKeystrokesFindTheFirstRowThatBeginsWithTheText)
{
    Transaction tr(database);
    const char* names[] = {"ANA", "BEATRIZ", "BRUNA", "BRUNO", "JOANA", "JOÃO", "JOÃOZINHO", "JÚLIA", "ZÉLIA"};
    int code = 1;
    for (const char* n : names)
        insertItem(tr, code++, QString::fromUtf8(n));
    Query q(tr, "SELECT * FROM ITENS ORDER BY ITE_COD__");
    q.open();
    struct Keystroke {
        const char* text;
        int options;
        bool found;
        const char* row; // the current row's name afterwards
    };
    const Keystroke cases[] = {
        {"B", LocatePartialKey, true, "BEATRIZ"},
        {"BR", LocatePartialKey, true, "BRUNA"},
        {"BRUNO", LocatePartialKey, true, "BRUNO"},
        {"BRUNOS", LocatePartialKey, false, "BRUNO"},  // the row stays
        {"BRUNOSX", LocatePartialKey, false, "BRUNO"}, // a longer key of one that failed
        {"BRU", LocatePartialKey, true, "BRUNA"},      // back to a shorter key
        {"JOÃ", LocatePartialKey, true, "JOÃO"},
        {"JOÃOZ", LocatePartialKey, true, "JOÃOZINHO"},
        {"JOA", LocatePartialKey, true, "JOANA"},
        {"JÚ", LocatePartialKey, true, "JÚLIA"},
        {"jú", LocatePartialKey, false, "JÚLIA"},      // case-sensitive
        {"jú", LocatePartialKey | LocateCaseInsensitive, true, "JÚLIA"},
        {"zé", LocatePartialKey | LocateCaseInsensitive, true, "ZÉLIA"},
        {"JOÃO", 0, true, "JOÃO"},                     // whole key
        {"JOÃOZ", 0, false, "JOÃO"},
        {"→", LocatePartialKey, false, "JOÃO"},        // no stored text holds it
        {"", LocatePartialKey, true, "ANA"},
    };
    for (const Keystroke& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(q.locate("ITE_NOM__", QString::fromUtf8(k.text), k.options), k.found);
        EXPECT_EQ(q["ITE_NOM__"].asString(), QString::fromUtf8(k.row));
    }
}

TEST_F(DataLayer, EveryWindows1252CharacterRoundTripsInTextsAndBlobs)
{
    // Latin-1's printable characters and the 27 that Windows-1252 puts at
    // 0x80..0x9F (euro sign, curly quotes, dashes, ...): every one it has.
    QString all;
    for (int c = 0x20; c <= 0xFF; ++c)
        if (c < 0x7F || c >= 0xA0)
            all += QChar(c);
    const QString special = QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
    Transaction tr(database);
    Query::execute(tr, "INSERT INTO GRUPOS (DESCRICAO) VALUES (:D)", {{"D", special}});
    Query::execute(tr, "INSERT INTO ITENS (ITE_COD__, ITE_NOM__, ITE_UF__, ITE_OBS__) VALUES (1, :N, :UF, :OBS)",
                   {{"N", special.left(15)}, {"UF", QString::fromUtf8("€Ÿ")}, {"OBS", special + "\n" + all}});
    tr.commit();
    Query q(tr, "SELECT * FROM ITENS");
    q.open();
    EXPECT_EQ(q["ITE_NOM__"].asString(), special.left(15));
    EXPECT_EQ(q["ITE_UF__"].asString(), QString::fromUtf8("€Ÿ"));
    EXPECT_EQ(q["ITE_OBS__"].asString(), special + "\n" + all);
    EXPECT_EQ(q["ITE_NOM__"].asBytes(), special.left(15).toUtf8()); // text as UTF-8, as always
    EXPECT_EQ(q["ITE_OBS__"].asBytes(), (special + "\n" + all).toUtf8());
    EXPECT_EQ(Query::scalar(tr, "SELECT DESCRICAO FROM GRUPOS WHERE DESCRICAO = :D", {{"D", special}}).toString(), special);
    EXPECT_TRUE(q.locate("ITE_NOM__", special.left(3), LocatePartialKey));
    // Stored as Windows-1252 by the server: one byte a character.
    EXPECT_EQ(Query::scalar(tr, "SELECT OCTET_LENGTH(ITE_NOM__) FROM ITENS").toInt(), 15);
}

TEST_F(DataLayer, TextThatWindows1252CannotHoldIsRefusedAndNothingIsStored)
{
    Transaction tr(database);
    const QString arrow = QString::fromUtf8("PESO → 70");
    for (const char* sql : {"INSERT INTO ITENS (ITE_COD__, ITE_NOM__) VALUES (1, :T)",
                            "INSERT INTO ITENS (ITE_COD__, ITE_OBS__) VALUES (1, :T)"}) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(Query::execute(tr, QString::fromLatin1(sql), {{"T", arrow}}), Error);
    }
    try {
        Query::execute(tr, QString::fromUtf8("INSERT INTO ITENS (ITE_COD__, ITE_NOM__) VALUES (2, 'PESO → 70')"));
        FAIL() << "a statement with a character outside Windows-1252 ran";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Conversion);
    }
    EXPECT_EQ(Query::scalar(tr, "SELECT COUNT(*) FROM ITENS").toInt(), 0);
}

// ---------------------------------------------------------------------------
// A list in the order of a unique key, entered in the middle by a search

namespace {

// kMuitas rows in name order with repeated names, accents, spaces, a few
// without a name: the name search's list.
class KeyedList : public DataLayer {
protected:
    void SetUp() override
    {
        DataLayer::SetUp();
        database.executeImmediate("CREATE INDEX IX_ITENS_NOME ON ITENS (ITE_NOM__, ITE_COD__)");
        database.executeImmediate("CREATE DESCENDING INDEX IX_ITENS_NOME_DESC ON ITENS (ITE_NOM__, ITE_COD__)");
        const char* names[] = {"ANA", "ANA ", "ANA LUZ", "ÁUREA", "BRUNO", "BRUNA", "JOÃO", "JOANA", "joana", "MARIA",
                               "MARIA CLARA", "MARIANA", "PAULO", "ZÉLIA", "ZULEICA"};
        QRandomGenerator r(7);
        Transaction tr(database);
        Query ins(tr, "INSERT INTO ITENS (ITE_COD__, ITE_NOM__) VALUES (:COD, :NOM)");
        for (int code = 1; code <= kMuitas; ++code) {
            ins.setParam("COD", code);
            const int n = r.bounded(int(sizeof names / sizeof *names));
            ins.setParam("NOM", code % 997 == 0 ? QVariant() : QVariant(QString::fromUtf8(names[n]) + QString::number(r.bounded(1000))));
            ins.exec();
        }
        tr.commit();
    }
    static constexpr const char* kLista = "SELECT * FROM ITENS ORDER BY ITE_NOM__, ITE_COD__";

    // The panel's search, keystroke by keystroke, and codes located, on a
    // list with the key order against the same list read row by row.
    void searchAsReadingEveryRow(const QString& versionGenerator);
    // The panel's code search ("Código"), keystroke by keystroke, likewise.
    void codesAsReadingEveryRow(const QString& versionGenerator);

    // The list read row by row and the same list in its key order, with a
    // table model, in one read-only transaction.
    struct Listas {
        Listas(Database& database, const QString& versionGenerator)
            : tr(database, TransactionParams::readOnlyCommitted()), plain(tr, kLista), keyed(tr, kLista)
        {
            keyed.setKeyOrder({"ITE_NOM__", "ITE_COD__"}, versionGenerator);
            model.emplace(keyed);
            model->addColumn("ITE_NOM__", "Nome");
        }
        Transaction tr;
        Query plain, keyed;
        std::optional<QueryModel> model;
    };

    // Names that begin with a blank or are empty, and a letter followed by
    // a byte below the blank (before the letter alone in the list's order).
    void addOddNames()
    {
        Transaction tr(database);
        for (const auto& [code, name] : std::initializer_list<std::pair<int, const char*>>{
                 {20001, " ANA"}, {20002, ""}, {20003, "  "}, {20004, "Z\x01"}, {20005, "Z"}, {20006, "M\x02ARIA"}})
            Query::execute(tr, "INSERT INTO ITENS (ITE_COD__, ITE_NOM__) VALUES (:C, :N)", {{"C", code}, {"N", QString::fromUtf8(name)}});
        tr.commit();
    }

    // A version of the list as the patients' list has one: grown by every
    // change of its order, at the change and at its commit (which first
    // marks its transaction as committing such a change).
    void addVersion()
    {
        database.executeImmediate("CREATE GENERATOR GEN_ITENS_VERSAO");
        database.executeImmediate("CREATE TRIGGER ITENS_VERSAO FOR ITENS ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS "
                                  "DECLARE VARIABLE V BIGINT; BEGIN "
                                  "IF (INSERTING OR DELETING) THEN V = 1; "
                                  "ELSE IF (NEW.ITE_NOM__ IS DISTINCT FROM OLD.ITE_NOM__ OR NEW.ITE_COD__ IS DISTINCT FROM OLD.ITE_COD__) THEN V = 1; "
                                  "IF (V = 1) THEN BEGIN V = GEN_ID(GEN_ITENS_VERSAO, 1); "
                                  "V = RDB$SET_CONTEXT('USER_TRANSACTION', 'ITENS_VERSAO', '1'); END END");
        database.executeImmediate("CREATE TRIGGER ITENS_VERSAO_COMMIT ACTIVE ON TRANSACTION COMMIT POSITION 0 AS "
                                  "DECLARE VARIABLE V BIGINT; BEGIN "
                                  "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'ITENS_VERSAO') IS NOT NULL) THEN BEGIN "
                                  "V = RDB$SET_CONTEXT('USER_TRANSACTION', 'GEN_ITENS_VERSAO', CURRENT_TRANSACTION); "
                                  "V = GEN_ID(GEN_ITENS_VERSAO, 1); END END");
    }
};

} // namespace

TEST_F(KeyedList, SearchFindsTheSameRowsAsReadingEveryRow)
{
    searchAsReadingEveryRow({});
}

// With the keys of every 128th row kept (read in the background), the
// search counts only from the nearest of them and finds the same rows.
TEST_F(KeyedList, KeptKeyPositionsFindTheSameRowsAsReadingEveryRow)
{
    addVersion();
    searchAsReadingEveryRow("GEN_ITENS_VERSAO");
}

void KeyedList::searchAsReadingEveryRow(const QString& versionGenerator)
{
    Listas listas(database, versionGenerator);
    Query& plain = listas.plain;
    Query& keyed = listas.keyed;
    QueryModel& model = *listas.model;
    int replaced = 0;
    QObject::connect(&keyed, &Query::rowsReplaced, [&] { ++replaced; });
    QObject::connect(&keyed, &Query::currentChanged, [&](int row) { ASSERT_LT(row, model.rowCount()); });
    // What the panel's search does: reopen at the first character, then
    // move on with each keystroke.
    struct Keystroke {
        const char* text;
        bool reopen;
    };
    const Keystroke typed[] = {
        {"A", true},  {"AN", false}, {"ANA", false}, {"ANA ", false}, {"ANA L", false}, {"ANA LUZ9", false},
        {"M", true},  {"MA", false}, {"MARIA", false}, {"MARIA C", false}, {"MARIA CLARA99", false},
        {"MARIAN", false}, {"MARIA", false}, {"MARIANA5", false},        // back and forth
        {"Z", true},  {"ZU", false}, {"ZULEICA999", false},            // the end of the list
        {"ZULEICA9999", false}, {"ZX", false},                          // no match: the row stays
        {"J", true},  {"JO", false}, {"JOÃ", false}, {"JOÃO5", false}, {"jo", false}, // accents, case
        {"Á", true},  {"ÁUREA1", false}, {"→", false}, {"", false},
        {"B", true},  {"BRUNO", false}, {"BRUNA", false}, {"P", false}, {"A", false},
    };
    for (const Keystroke& k : typed) {
        SCOPED_TRACE(k.text);
        if (k.reopen) {
            plain.open();
            keyed.open();
            if (!versionGenerator.isEmpty()) {
                ASSERT_TRUE(keyed.waitForKeyPositions(10000));
            }
        }
        const QString text = QString::fromUtf8(k.text);
        const bool found = plain.locate("ITE_NOM__", text, LocatePartialKey);
        ASSERT_EQ(keyed.locate("ITE_NOM__", text, LocatePartialKey), found);
        ASSERT_EQ(keyed.recNo(), plain.recNo());
        ASSERT_EQ(keyed["ITE_COD__"].asInteger(), plain["ITE_COD__"].asInteger());
        ASSERT_EQ(model.rowCount(), keyed.fetchedCount());
    }
    EXPECT_GT(replaced, 0) << "going back to a shorter key numbers the rows anew";

    // A code (the list opened again after a record was changed): the same
    // row, also for a row without a name and for a code not there, and the
    // codes of rows 2,048 and 7,168, whose keys are kept themselves.
    plain.open();
    QList<QVariant> codes{1, 5000, kMuitas, 997, 123456};
    for (const int row : {2048, 7168}) {
        plain.setRecNo(row);
        ASSERT_EQ(plain.recNo(), row);
        codes << plain["ITE_COD__"].asInteger();
    }
    for (const QVariant& code : std::as_const(codes)) {
        SCOPED_TRACE(code.toInt());
        plain.open();
        keyed.open();
        if (!versionGenerator.isEmpty()) {
            ASSERT_TRUE(keyed.waitForKeyPositions(10000));
        }
        const bool found = plain.locate("ITE_COD__", code);
        ASSERT_EQ(keyed.locate("ITE_COD__", code), found);
        ASSERT_EQ(keyed.recNo(), plain.recNo());
        ASSERT_EQ(model.rowCount(), keyed.fetchedCount());
        if (found) {
            ASSERT_EQ(keyed["ITE_COD__"].asInteger(), code.toInt());
        }
    }
}

// The beginning of a code typed a digit at a time finds the first row in
// name order whose code's text begins so, as reading every row does.
TEST_F(KeyedList, CodeSearchFindsTheSameRowsAsReadingEveryRow)
{
    codesAsReadingEveryRow({});
}

TEST_F(KeyedList, CodeSearchWithKeptKeyPositionsFindsTheSameRowsAsReadingEveryRow)
{
    addVersion();
    codesAsReadingEveryRow("GEN_ITENS_VERSAO");
}

void KeyedList::codesAsReadingEveryRow(const QString& versionGenerator)
{
    {
        // A code 0 and negative ones, late in name order.
        Transaction tr(database);
        Query::execute(tr, "INSERT INTO ITENS (ITE_COD__, ITE_NOM__) VALUES (0, 'ZZ0')");
        Query::execute(tr, "INSERT INTO ITENS (ITE_COD__, ITE_NOM__) VALUES (-15, 'ZZ1')");
        Query::execute(tr, "INSERT INTO ITENS (ITE_COD__, ITE_NOM__) VALUES (-150, 'ZY')");
        Query::execute(tr, "INSERT INTO ITENS (ITE_COD__, ITE_NOM__) VALUES (2147483647, 'ZZ2')");
        tr.commit();
    }
    Listas listas(database, versionGenerator);
    Query& plain = listas.plain;
    Query& keyed = listas.keyed;
    QueryModel& model = *listas.model;
    // The codes of rows at the start, in the middle and at the end of the
    // name order, typed whole; then texts that begin no code or many.
    plain.open();
    QStringList typed;
    for (const int row : {3, 1500, kMuitas / 2, kMuitas - 40, kMuitas + 3}) {
        plain.setRecNo(row);
        ASSERT_EQ(plain.recNo(), row);
        typed << plain["ITE_COD__"].asString();
    }
    typed << "2147483647" << "21474836470" << "-15" << "-1" << "0" << "00" << "01" << "-0" << "-" << "A" << "1A"
          << "99999999999999999999999";
    for (const QString& code : std::as_const(typed)) {
        plain.open();
        keyed.open();
        if (!versionGenerator.isEmpty()) {
            ASSERT_TRUE(keyed.waitForKeyPositions(10000));
        }
        // A digit at a time, as the field changes; then one taken back.
        QStringList keystrokes;
        for (int k = 1; k <= code.size(); ++k)
            keystrokes << code.left(k);
        keystrokes << code.left(code.size() - 1);
        for (const QString& text : std::as_const(keystrokes)) {
            SCOPED_TRACE(text.toStdString());
            const bool found = plain.locate("ITE_COD__", text, LocatePartialKey);
            ASSERT_EQ(keyed.locate("ITE_COD__", text, LocatePartialKey), found);
            ASSERT_EQ(keyed.recNo(), plain.recNo());
            ASSERT_EQ(keyed["ITE_COD__"].asInteger(), plain["ITE_COD__"].asInteger());
            ASSERT_EQ(model.rowCount(), keyed.fetchedCount());
        }
    }
}

// A keystroke typed at once, while the kept keys are read again (the list
// changed), lands where it lands once they are read and where reading every
// row lands: first letters at the start, in the middle and at the end of
// the list, accented and lower-case ones, names that begin with a blank or
// are empty, a letter followed by a byte below the blank (before the letter
// alone in the list's order), a letter no name begins with; then longer
// names, and codes late in name order typed a digit at a time.
TEST_F(KeyedList, ASearchWhileTheKeptKeysAreReadLandsWhereItDoesOnceTheyAreRead)
{
    addVersion();
    addOddNames();
    Listas listas(database, "GEN_ITENS_VERSAO");
    Query& plain = listas.plain;
    Query& keyed = listas.keyed;
    QueryModel& model = *listas.model;
    keyed.open();
    ASSERT_TRUE(keyed.waitForKeyPositions(10000));
    plain.open();
    plain.last();
    QStringList codes;
    for (const int row : {plain.recNo(), plain.recNo() - 700, plain.recNo() * 9 / 10}) {
        plain.setRecNo(row);
        codes << plain["ITE_COD__"].asString();
    }
    // Another workstation's change: the kept keys are read again at the
    // next search, which finds its row as they are read.
    auto changed = [&] {
        Database other;
        other.open(path);
        Transaction w(other);
        Query::scalar(w, "SELECT GEN_ID(GEN_ITENS_VERSAO, 1) FROM RDB$DATABASE");
        w.commit();
    };
    struct Busca {
        QString field;
        QStringList keystrokes;
    };
    std::vector<Busca> buscas;
    for (const char* letter : {"A", "Á", "B", "J", "j", "M", "P", "Z", " ", "Q", "Z\x01", "M\x02"})
        buscas.push_back({"ITE_NOM__", {QString::fromUtf8(letter)}});
    buscas.push_back({"ITE_NOM__", {"Z", "ZU", "ZULEICA5"}});
    buscas.push_back({"ITE_NOM__", {"M", "MA", "MARIANA"}});
    for (const QString& code : std::as_const(codes)) {
        QStringList digits;
        for (int k = 1; k <= code.size(); ++k)
            digits << code.left(k);
        buscas.push_back({"ITE_COD__", digits});
    }
    for (const Busca& b : buscas) {
        std::vector<std::pair<int, int>> early, settled; // row and code at each keystroke
        for (auto* landed : {&early, &settled}) {
            plain.open();
            keyed.open();
            if (landed == &early) {
                changed();
            } else {
                // Read again (within a second of the change when no search
                // went to the index).
                QElapsedTimer waited;
                waited.start();
                while (!keyed.waitForKeyPositions(100) && waited.elapsed() < 10000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                ASSERT_TRUE(keyed.waitForKeyPositions(0));
            }
            for (const QString& text : b.keystrokes) {
                SCOPED_TRACE((b.field + " " + text + (landed == &early ? " at once" : " settled")).toStdString());
                const bool found = plain.locate(b.field, text, LocatePartialKey);
                ASSERT_EQ(keyed.locate(b.field, text, LocatePartialKey), found);
                ASSERT_EQ(keyed.recNo(), plain.recNo());
                ASSERT_EQ(keyed["ITE_COD__"].asInteger(), plain["ITE_COD__"].asInteger());
                ASSERT_EQ(model.rowCount(), keyed.fetchedCount());
                for (const int row : {keyed.recNo() - 1, keyed.recNo() + 1}) {
                    if (row >= 0 && plain.hasRow(row)) {
                        ASSERT_EQ(keyed.fieldAt(row, keyed.fieldIndex("ITE_COD__")).asInteger(),
                                  plain.fieldAt(row, plain.fieldIndex("ITE_COD__")).asInteger());
                    }
                }
                landed->emplace_back(keyed.recNo(), keyed["ITE_COD__"].asInteger());
            }
        }
        EXPECT_EQ(early, settled) << b.field.toStdString() << " " << b.keystrokes.join(',').toStdString();
    }
}

// What the reader of the kept keys finds: the first row of each leading
// byte of the names (counted first, while the keys are still read) and the
// key of every 128th row (read in stored order and sorted) are the rows
// that reading the list in its order finds for them; names that are NULL,
// empty, begin with a blank, begin with an accented letter or have a byte
// below the blank after their first letter among them. Read in one pass,
// and split in four ranges of the primary key read at once on connections
// of their own; a table whose key does not end in its whole-number primary
// key (here a copy of the rows with a code that is a mere unique column,
// or a text one) is read in one pass whatever is asked.
TEST_F(KeyedList, TheKeptKeysAreTheKeysOfTheirRows)
{
    addVersion();
    addOddNames();
    database.executeImmediate("CREATE TABLE SEMCHAVE (S_COD INTEGER NOT NULL UNIQUE, S_NOM VARCHAR(15) CHARACTER SET WIN1252)");
    database.executeImmediate("CREATE TABLE TEXTO (T_NOM VARCHAR(15) CHARACTER SET WIN1252, T_COD VARCHAR(9) CHARACTER SET WIN1252 "
                              "NOT NULL PRIMARY KEY)");
    {
        Transaction tr(database);
        Query::execute(tr, "INSERT INTO SEMCHAVE SELECT ITE_COD__, ITE_NOM__ FROM ITENS");
        Query::execute(tr, "INSERT INTO TEXTO SELECT ITE_NOM__, LPAD(ITE_COD__, 9, '0') FROM ITENS");
        tr.commit();
    }
    struct Lista {
        const char* table;
        QList<QByteArray> columns;
        int parts;
    };
    const Lista listas[] = {
        {"ITENS", {"ITE_NOM__", "ITE_COD__"}, 1},
        {"ITENS", {"ITE_NOM__", "ITE_COD__"}, 4},
        {"ITENS", {"ITE_NOM__", "ITE_COD__"}, 3},
        {"SEMCHAVE", {"S_NOM", "S_COD"}, 4},
        {"TEXTO", {"T_NOM", "T_COD"}, 4},
    };
    for (const Lista& l : listas) {
        SCOPED_TRACE(QStringLiteral("%1 in %2 parts").arg(QLatin1String(l.table)).arg(l.parts).toStdString());
        Transaction tr(database, TransactionParams::readOnlyCommitted());
        Query plain(tr, QStringLiteral("SELECT * FROM %1 ORDER BY %2, %3")
                            .arg(QLatin1String(l.table), QLatin1String(l.columns[0]), QLatin1String(l.columns[1])));
        plain.open();
        plain.fetchAll();
        std::vector<QVariant> codes;   // by row
        std::map<QChar, int> leading;  // the first row of each leading character but the blank
        for (plain.first(); !plain.eof(); plain.next()) {
            codes.push_back(plain[QString::fromLatin1(l.columns[1])].value());
            const Field name = plain[QString::fromLatin1(l.columns[0])];
            if (!name.isNull() && !name.asString().isEmpty() && name.asString()[0] != u' ')
                leading.emplace(name.asString()[0], plain.recNo());
        }
        ASSERT_TRUE(leading.count(QChar(u'Á')));
        detail::KeyPositionReader reader(path, ConnectOptions{}, l.table, l.columns, "GEN_ITENS_VERSAO", 128, l.parts);
        ASSERT_TRUE(reader.wait(10000));
        const std::optional<detail::KeyPositions> early = reader.early();
        const std::optional<detail::KeyPositions> all = reader.take();
        ASSERT_TRUE(early && all);
        EXPECT_FALSE(early->complete);
        EXPECT_TRUE(all->complete);
        std::vector<int> firstRows;
        for (const auto& [c, row] : leading)
            firstRows.push_back(row);
        std::sort(firstRows.begin(), firstRows.end());
        EXPECT_EQ(early->rows, firstRows);
        std::vector<int> everyStep;
        for (int row = 0; row < int(codes.size()); row += 128)
            everyStep.push_back(row);
        EXPECT_EQ(all->rows, everyStep);
        for (const detail::KeyPositions* p : {&*early, &*all}) {
            ASSERT_EQ(p->keys.size(), p->rows.size());
            for (size_t k = 0; k < p->keys.size(); ++k) {
                SCOPED_TRACE(p->rows[k]);
                ASSERT_EQ(p->keys[k].size(), 2u);
                const detail::KeyPart& code = p->keys[k][1];
                const QVariant& expected = codes[size_t(p->rows[k])];
                if (code.text)
                    EXPECT_EQ(QString::fromLatin1(code.bytes), expected.toString());
                else
                    EXPECT_EQ(code.number, expected.toLongLong());
            }
        }
    }
}

// A change made at another workstation (a thousand rows moved to the end
// of the list and back) at each moment of a reading of the keys in parts,
// the moments set by holding the change's commit and by the reading's own
// state, not by time:
// - the commit held in its last trigger, after the version grew at it and
//   before its rows are visible, while a reading begins and until it ends
//   (such a reading once took the list as it was for the new version);
// - the same, let go as soon as the reading has begun;
// - committed once the first rows of the letters are given, while the
//   keys are read;
// - none: the reading gives the list.
// Whatever a reading gives is the list as it was at the version it says,
// never the list before a change labelled with the version after it, nor
// a mixture of parts read before and after it.
TEST_F(KeyedList, AChangeWhileTheKeysAreReadInPartsGivesNothingStale)
{
    addVersion();
    // A commit held in a trigger after the version's: it waits for a row
    // that another transaction holds.
    database.executeImmediate("CREATE TABLE TRAVA (N INTEGER)");
    {
        Transaction tr(database);
        Query::execute(tr, "INSERT INTO TRAVA (N) VALUES (0)");
        tr.commit();
    }
    database.executeImmediate("CREATE TRIGGER ITENS_SEGURA ACTIVE ON TRANSACTION COMMIT POSITION 1 AS BEGIN "
                              "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'SEGURA') IS NOT NULL) THEN "
                              "UPDATE TRAVA SET N = N + 1; END");
    struct Lista {
        std::vector<int> everyStep;  // the code of every 128th row
        std::vector<int> firstRows;  // the first row of each leading character but the blank
    };
    std::map<qint64, Lista> asOf; // by version
    auto version = [&] {
        Transaction tr(database, TransactionParams::readOnlyCommitted());
        return Query::scalar(tr, "SELECT GEN_ID(GEN_ITENS_VERSAO, 0) FROM RDB$DATABASE").toLongLong();
    };
    // The list as it is, with no change under way.
    auto read = [&] {
        Transaction tr(database, TransactionParams::readOnlyCommitted());
        const qint64 v = Query::scalar(tr, "SELECT GEN_ID(GEN_ITENS_VERSAO, 0) FROM RDB$DATABASE").toLongLong();
        Query plain(tr, kLista);
        plain.open();
        plain.fetchAll();
        Lista l;
        std::map<QChar, int> leading;
        for (plain.first(); !plain.eof(); plain.next()) {
            if (plain.recNo() % 128 == 0)
                l.everyStep.push_back(plain["ITE_COD__"].asInteger());
            const QString name = plain["ITE_NOM__"].asString();
            if (!plain["ITE_NOM__"].isNull() && !name.isEmpty() && name[0] != u' ')
                leading.emplace(name[0], plain.recNo());
        }
        for (const auto& [c, row] : leading)
            l.firstRows.push_back(row);
        std::sort(l.firstRows.begin(), l.firstRows.end());
        asOf[v] = l;
    };
    const char* change = "UPDATE ITENS SET ITE_NOM__ = IIF(ITE_NOM__ STARTING WITH '~', SUBSTRING(ITE_NOM__ FROM 2), "
                         "'~' || ITE_NOM__) WHERE ITE_COD__ BETWEEN 1 AND 1000";
    auto newReader = [&] {
        return std::make_unique<detail::KeyPositionReader>(path, ConnectOptions{}, "ITENS", QList<QByteArray>{"ITE_NOM__", "ITE_COD__"},
                                                           "GEN_ITENS_VERSAO", 128, 4);
    };
    // Until `done` (a bound that fails a hang only).
    auto until = [](const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 60000)
            QThread::msleep(1);
        return done();
    };
    read();
    enum Moment { Held, LetGo, WhileTheKeysAreRead, None };
    int given = 0;
    for (const Moment moment : {Held, LetGo, WhileTheKeysAreRead, None, Held}) {
        SCOPED_TRACE(int(moment));
        std::unique_ptr<detail::KeyPositionReader> reader;
        if (moment == Held || moment == LetGo) {
            Database lockDb;
            lockDb.open(path);
            Transaction lock(lockDb);
            Query::execute(lock, "UPDATE TRAVA SET N = N + 1"); // held until its rollback
            std::atomic<bool> failed{false};
            std::atomic<qint64> changed{-1}; // the version once the rows are changed, before the commit
            std::thread writer([&] {
                try {
                    Database other;
                    other.open(path);
                    TransactionParams waits;
                    waits.wait = true;
                    waits.lockTimeoutSeconds = 120;
                    Transaction w(other, waits);
                    Query::scalar(w, "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'SEGURA', '1') FROM RDB$DATABASE");
                    Query::execute(w, change);
                    changed = Query::scalar(w, "SELECT GEN_ID(GEN_ITENS_VERSAO, 0) FROM RDB$DATABASE").toLongLong();
                    w.commit();
                } catch (const Error&) {
                    failed = true;
                }
            });
            // The rows changed, then the commit: the version has grown at it.
            const bool inTheCommit = until([&] { return failed || (changed >= 0 && version() > changed); });
            if (inTheCommit && !failed) {
                reader = newReader();
                if (moment == Held) {
                    EXPECT_TRUE(until([&] { return reader->finished(); })) << "the reading ends while the commit is held";
                }
            }
            lock.rollback(); // the commit goes on
            writer.join();
            ASSERT_TRUE(inTheCommit);
            ASSERT_FALSE(failed);
        } else {
            reader = newReader();
            if (moment == WhileTheKeysAreRead) {
                ASSERT_TRUE(until([&] { return reader->early().has_value() || reader->finished(); }));
                Database other;
                other.open(path);
                Transaction w(other);
                Query::execute(w, change);
                w.commit();
            }
        }
        ASSERT_TRUE(reader->wait(60000));
        read();
        const std::optional<detail::KeyPositions> early = reader->early();
        const std::optional<detail::KeyPositions> all = reader->take();
        if (moment == None) {
            EXPECT_TRUE(all) << "nothing changed: the reading gives the list";
        }
        given += all.has_value();
        for (const detail::KeyPositions* p : {early ? &*early : nullptr, all ? &*all : nullptr}) {
            if (!p)
                continue;
            SCOPED_TRACE(p->complete ? "every 128th key" : "the first rows of the letters");
            ASSERT_TRUE(asOf.count(p->version)) << "a version the list never had";
            const Lista& l = asOf[p->version];
            std::vector<int> codes;
            for (const detail::Key& k : p->keys)
                codes.push_back(int(k[1].number));
            if (p->complete) {
                EXPECT_EQ(codes, l.everyStep);
            } else {
                EXPECT_EQ(p->rows, l.firstRows);
            }
        }
    }
    std::printf("readings that gave the kept keys: %d of 5\n", given);
}

// A user who is neither SYSDBA, the file's owner nor RDB$ADMIN sees only
// his own connections in the engine's monitoring tables, so a reading could
// not tell a commit of another workstation still under way: such a list
// has no kept keys (it counts as without them), though the user may read
// the table and its version.
TEST_F(KeyedList, AUserWhoCannotSeeTheOtherConnectionsHasNoKeptKeys)
{
    addVersion();
    database.executeImmediate("GRANT SELECT ON ITENS TO ANA");
    database.executeImmediate("GRANT USAGE ON GENERATOR GEN_ITENS_VERSAO TO ANA");
    struct Caso {
        const char* user;
        bool kept;
    };
    for (const Caso& c : {Caso{"SYSDBA", true}, Caso{"ANA", false}}) {
        SCOPED_TRACE(c.user);
        ConnectOptions options;
        options.user = QString::fromLatin1(c.user);
        detail::KeyPositionReader reader(path, options, "ITENS", {"ITE_NOM__", "ITE_COD__"}, "GEN_ITENS_VERSAO", 128, 4);
        ASSERT_TRUE(reader.wait(60000));
        EXPECT_EQ(reader.take().has_value(), c.kept);
        EXPECT_EQ(reader.unavailable(), !c.kept);
    }
    // What the user reads: the table and its version.
    Database ana;
    ConnectOptions options;
    options.user = QStringLiteral("ANA");
    ana.open(path, options);
    Transaction tr(ana, TransactionParams::readOnlyCommitted());
    EXPECT_EQ(Query::scalar(tr, "SELECT COUNT(*) FROM ITENS").toInt(), kMuitas);
    EXPECT_GT(Query::scalar(tr, "SELECT GEN_ID(GEN_ITENS_VERSAO, 0) FROM RDB$DATABASE").toLongLong(), -1);
}

// Names that differ only by trailing blanks are the same name to the
// database ("ANA" = "ANA "), so such rows go by their code: a kept key is
// compared with a match the same way, and each code is found at its row.
TEST_F(DataLayer, KeptKeyPositionsOrderNamesAsTheDatabaseDoes)
{
    database.executeImmediate("CREATE INDEX IX_ITENS_NOME ON ITENS (ITE_NOM__, ITE_COD__)");
    database.executeImmediate("CREATE GENERATOR GEN_ITENS_VERSAO");
    {
        Transaction tr(database);
        Query::execute(tr, "INSERT INTO ITENS (ITE_COD__, ITE_NOM__) "
                           "WITH RECURSIVE N AS (SELECT 1 AS I FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 100), "
                           "C AS (SELECT A.I + (B.I - 1) * 100 AS I FROM N A CROSS JOIN N B WHERE B.I <= 50) "
                           "SELECT I, IIF(MOD(I, 3) = 0, CAST('ANA' AS VARCHAR(5)), IIF(MOD(I, 3) = 1, CAST('ANA ' AS VARCHAR(5)), "
                           "CAST('ANA  ' AS VARCHAR(5)))) FROM C");
        ASSERT_EQ(Query::scalar(tr, "SELECT COUNT(DISTINCT OCTET_LENGTH(ITE_NOM__)) FROM ITENS").toInt(), 3);
        tr.commit();
    }
    Transaction tr(database, TransactionParams::readOnlyCommitted());
    const char* lista = "SELECT * FROM ITENS ORDER BY ITE_NOM__, ITE_COD__";
    Query keyed(tr, lista);
    keyed.setKeyOrder({"ITE_NOM__", "ITE_COD__"}, "GEN_ITENS_VERSAO");
    keyed.open();
    ASSERT_TRUE(keyed.waitForKeyPositions(10000));
    for (int code = 70; code <= 5000; code += 29) {
        SCOPED_TRACE(code);
        keyed.open();
        ASSERT_TRUE(keyed.locate("ITE_COD__", code));
        EXPECT_EQ(keyed.recNo(), code - 1);
    }
}

// Another workstation adds and removes rows before the match and commits:
// the kept keys no longer hold, and the search still finds the row that
// reading every row finds. The version is what tells: rows added with the
// version's triggers off leave the kept keys as they are, and the search
// then lands as many rows off.
TEST_F(KeyedList, KeptKeyPositionsGoWithAChangeOfTheList)
{
    addVersion();
    Transaction tr(database, TransactionParams::readOnlyCommitted());
    Query plain(tr, kLista);
    Query keyed(tr, kLista);
    keyed.setKeyOrder({"ITE_NOM__", "ITE_COD__"}, "GEN_ITENS_VERSAO");
    keyed.open();
    ASSERT_TRUE(keyed.waitForKeyPositions(10000));

    auto search = [&](const char* text) {
        plain.open();
        keyed.open();
        const bool found = plain.locate("ITE_NOM__", QString::fromUtf8(text), LocatePartialKey);
        EXPECT_EQ(keyed.locate("ITE_NOM__", QString::fromUtf8(text), LocatePartialKey), found);
        return std::pair(plain.recNo(), keyed.recNo());
    };
    auto change = [&](const QString& sql) {
        Database other;
        other.open(path);
        Transaction w(other);
        Query::execute(w, sql);
        w.commit();
    };
    {
        const auto [expected, got] = search("P");
        ASSERT_EQ(got, expected);
    }
    change("INSERT INTO ITENS (ITE_COD__, ITE_NOM__) SELECT ITE_COD__ + 20000, 'B' || ITE_NOM__ FROM ITENS WHERE ITE_COD__ <= 3000");
    {
        const auto [expected, got] = search("P");
        ASSERT_EQ(got, expected) << "3,000 rows more before it";
    }
    EXPECT_TRUE(keyed.waitForKeyPositions(10000)) << "read again for the list as it is now";
    // A change while the list stays open: it sees the version move within
    // a second or two and reads the keys again before the next search.
    change("UPDATE ITENS SET ITE_NOM__ = 'A' || ITE_NOM__ WHERE ITE_COD__ <= 10");
    EXPECT_FALSE(keyed.waitForKeyPositions(0)) << "still the keys of the list as it was";
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 2500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(keyed.waitForKeyPositions(10000)) << "read again without the list being opened again";
    change("DELETE FROM ITENS WHERE ITE_COD__ BETWEEN 20001 AND 21500");
    {
        const auto [expected, got] = search("M");
        ASSERT_EQ(got, expected) << "1,500 of them removed";
    }

    ASSERT_TRUE(keyed.waitForKeyPositions(10000));
    database.executeImmediate("ALTER TRIGGER ITENS_VERSAO INACTIVE");
    change("INSERT INTO ITENS (ITE_COD__, ITE_NOM__) SELECT ITE_COD__ + 40000, 'C' || ITE_NOM__ FROM ITENS WHERE ITE_COD__ <= 2000");
    const auto [expected, got] = search("P");
    EXPECT_EQ(expected - got, 2000) << "the kept keys were used";
}
