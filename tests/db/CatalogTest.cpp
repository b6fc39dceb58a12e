// The catalogue questions against a real embedded database file made for
// each test.

#include <gtest/gtest.h>

#include "platform/db/Catalog.h"
#include "platform/db/Database.h"

#include <QTemporaryDir>

using namespace db;

namespace {

// Each test gets its own embedded file in a temporary folder, with a table keyed by one column
// (which also has a computed column), a table keyed by two columns, a table with no key, and a
// generator already set to 41.
class Catalogo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        database.create(dir.filePath("CATALOGO.FDB"));
        for (const char* ddl : {
                 "CREATE TABLE UNICA (UNI_COD__ INTEGER NOT NULL PRIMARY KEY, "
                 " UNI_NOM__ VARCHAR(15) CHARACTER SET WIN1252 COLLATE WIN_PTBR, UNI_VAL__ NUMERIC(15,2), "
                 " UNI_OBS__ BLOB SUB_TYPE TEXT CHARACTER SET WIN1252, UNI_DOB__ COMPUTED BY (UNI_COD__ * 2))",
                 "CREATE TABLE DUPLA (DUP_B__ INTEGER NOT NULL, DUP_A__ INTEGER NOT NULL, "
                 " CONSTRAINT PK_DUPLA PRIMARY KEY (DUP_B__, DUP_A__))",
                 "CREATE TABLE SEMCHAVE (SEM_COD__ INTEGER)",
                 "CREATE GENERATOR GEN_UNICA_ID",
                 "SET GENERATOR GEN_UNICA_ID TO 41",
             })
            database.executeImmediate(QString::fromLatin1(ddl));
    }

    // Declared before `database`, so it is destroyed after it: the connection closes before the
    // folder and its file are removed.
    QTemporaryDir dir;
    Database database;
};

} // namespace

TEST_F(Catalogo, PrimaryKeyInTheKeysOrder)
{
    Transaction tr(database);
    EXPECT_EQ(catalog::primaryKey(tr, "UNICA"), QStringList{"UNI_COD__"});
    // DUP_B__ comes before DUP_A__, so the list follows the key's own order rather than
    // alphabetical order.
    EXPECT_EQ(catalog::primaryKey(tr, "DUPLA"), (QStringList{"DUP_B__", "DUP_A__"}));
    EXPECT_TRUE(catalog::primaryKey(tr, "SEMCHAVE").isEmpty());
    // A table with no key and a table that does not exist both give an empty list rather than an
    // error.
    EXPECT_TRUE(catalog::primaryKey(tr, "NAOEXISTE").isEmpty());
}

TEST_F(Catalogo, ColumnsInTheirOrderWithTypeSetAndCollation)
{
    Transaction tr(database);
    const QList<catalog::Column> c = catalog::columns(tr, "UNICA");
    ASSERT_EQ(c.size(), 5);
    EXPECT_EQ(c[0].name, "UNI_COD__");
    EXPECT_TRUE(c[0].characterSet.isEmpty());
    EXPECT_EQ(c[1].name, "UNI_NOM__");
    EXPECT_EQ(c[1].length, 15);
    EXPECT_EQ(c[1].characterSet, "WIN1252");
    EXPECT_EQ(c[1].collation, "WIN_PTBR");
    EXPECT_EQ(c[2].name, "UNI_VAL__");
    // NUMERIC(15,2) is reported with a negative scale.
    EXPECT_LT(c[2].scale, 0);
    EXPECT_EQ(c[3].type, 261);
    EXPECT_TRUE(c[3].collation.isEmpty()) << "the character set's default";
    EXPECT_EQ(c[4].name, "UNI_DOB__");
    // Only the COMPUTED BY column is flagged as computed.
    EXPECT_TRUE(c[4].computed);
    EXPECT_FALSE(c[0].computed);
}

TEST_F(Catalogo, Generators)
{
    Transaction tr(database);
    EXPECT_TRUE(catalog::hasGenerator(tr, "GEN_UNICA_ID"));
    EXPECT_FALSE(catalog::hasGenerator(tr, "GEN_DUPLA_ID"));
    // Reads the value set in SetUp without advancing the generator.
    EXPECT_EQ(catalog::generatorValue(tr, "GEN_UNICA_ID"), 41);
}

// The statements of the reading on the engine's own interface: the names
// are literals, so a quote in one never changes what the statement does.
TEST_F(Catalogo, StatementsOfTheKeyReadingKeepNamesAsLiterals)
{
    Transaction tr(database);
    auto valor = [&](const QByteArray& sql) { return Query::scalar(tr, QString::fromLatin1(sql)); };
    EXPECT_EQ(valor(catalog::primaryKeyIsColumnSql("UNICA", "UNI_COD__")).toInt(), 1);
    EXPECT_GT(valor(catalog::primaryKeyIsColumnSql("DUPLA", "DUP_A__")).toInt(), 1);
    EXPECT_TRUE(valor(catalog::primaryKeyIsColumnSql("SEMCHAVE", "SEM_COD__")).isNull());
    // This name would match every table if it were pasted into the statement; it gives NULL, just
    // as an unknown table does.
    EXPECT_TRUE(valor(catalog::primaryKeyIsColumnSql("X' OR 'A' = 'A", "UNI_COD__")).isNull());
    // A column with no collation gives 0, and the WIN_PTBR column gives a non-zero value.
    EXPECT_EQ(valor(catalog::columnCollationSql("UNICA", "UNI_COD__")).toInt(), 0);
    EXPECT_NE(valor(catalog::columnCollationSql("UNICA", "UNI_NOM__")).toInt(), 0);
    EXPECT_TRUE(valor(catalog::columnCollationSql("UNICA", "X' OR 'A' = 'A")).isNull());
}
