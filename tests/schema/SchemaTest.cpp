// The structure of the delivered DADOS.FDB, on a fresh copy of the file the
// build made: text in Windows-1252, lookup references, cascades, keys,
// computed columns and the statements the windows run.

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/db/Database.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <optional>

using db::ErrorKind;
using Params = QList<QPair<QString, QVariant>>;

namespace {

// Fixture for every test below: a fresh copy of the delivered database, one connection to it and
// one transaction that all helpers run their statements in. The three members are declared in the
// order they depend on each other, so C++ builds the copy before SetUp connects to it, and
// destroys the transaction first, then the connection, then the copy. Tests commit or roll back tr
// and then go on using it.
class Schema : public ::testing::Test {
protected:
    // Connects before opening the transaction, since the transaction is made on *database; until
    // SetUp has run, database and tr are null and every helper would dereference them.
    void SetUp() override
    {
        database = copy.connect();
        tr = std::make_unique<db::Transaction>(*database);
    }

    // Runs a statement that returns no rows in the fixture's transaction and passes on the integer
    // db::Query::execute gives back, which the tests compare with the number of rows a statement
    // should touch, such as 1 for a DELETE of one row.
    int exec(const QString& sql, const Params& params = {}) { return db::Query::execute(*tr, sql, params); }
    QVariant scalar(const QString& sql, const Params& params = {}) { return db::Query::scalar(*tr, sql, params); }
    // For COUNT(*) and MAX queries; a NULL result, as from MAX on an empty table, becomes 0
    // through QVariant::toInt.
    int count(const QString& sql, const Params& params = {}) { return scalar(sql, params).toInt(); }

    // The kind of error a statement fails with; nothing when it succeeds.
    std::optional<ErrorKind> failure(const QString& sql, const Params& params = {})
    {
        // Any db::Error is turned into its kind so a test can expect a refusal and carry on; any
        // other exception still propagates. A statement that succeeds leaves its effect in tr, as
        // exec would.
        try {
            db::Query q(*tr, sql);
            for (const auto& p : params)
                q.setParam(p.first, p.second);
            // The choice between open and exec rests only on the trimmed text starting with SELECT
            // in any letter case; a query written another way would go through exec.
            if (sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
                q.open();
            else
                q.exec();
        } catch (const db::Error& e) {
            return e.kind();
        }
        return std::nullopt;
    }

    // A new patient as the patient window creates it: the placeholder with
    // its code alone, then the update of the fields it needs here.
    void insertPatient(int code, const QString& name = QStringLiteral("PACIENTE"), const QVariant& birth = QDate(2000, 6, 15))
    {
        // The code-only insert must come first, since the update finds the row by PAC_COD__.
        // Passing a null QVariant as birth stores a NULL birth date, which the age test uses for a
        // patient without one.
        exec("INSERT INTO PACIENTES (PAC_COD__) VALUES (:PAC_COD__)", {{"PAC_COD__", code}});
        exec("UPDATE PACIENTES SET PAC_NOM__ = :NOME, PAC_SEX__ = 'FEMININO', PAC_NAS__ = :NASC WHERE PAC_COD__ = :COD",
             {{"NOME", name}, {"NASC", birth}, {"COD", code}});
    }

    int nextKey(const QString& generator)
    {
        // The generator name is placed into the text rather than bound, as GEN_ID takes an
        // identifier; the step of 1 advances the generator and returns its new value, so each call
        // yields a different key.
        return scalar(QStringLiteral("SELECT GEN_ID(%1,1) AS CODIGO FROM RDB$DATABASE").arg(generator)).toInt();
    }

    testsupport::TempDatabase copy;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Transaction> tr;
};

// Returns exactly length characters cut from a repeating pattern of 38 characters, whose accented
// letters are Windows-1252 characters that take two bytes each in UTF-8, so a column's limit is
// checked in characters, not bytes. For length 100 the pattern is repeated three times (114
// characters) and cut to 100; for length 2 it gives "CO".
QString accented(int length)
{
    const QString pattern = QStringLiteral("CONCEIÇÃO ÂNGELA JOSÉ MÜLLER ÍRIS ÔÇA ");
    QString s;
    while (s.size() < length)
        s += pattern;
    return s.left(length);
}

} // namespace

// Inserting only the code, as the patient window does, leaves the rest to the schema's defaults:
// today's date for the inclusion, a sex that is blank yet not NULL, a value of zero and no payment
// method.
TEST_F(Schema, PlaceholderPatientGetsDefaultsTheWindowRefusesToConfirm)
{
    exec("INSERT INTO PACIENTES (PAC_COD__) VALUES (:PAC_COD__)", {{"PAC_COD__", 7}});
    db::Query q(*tr, "SELECT * FROM PACIENTES WHERE PAC_COD__ = :PAC_COD__;");
    q.setParam("PAC_COD__", 7);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    // Compared with the server's CURRENT_DATE read in the same transaction, not with the client's
    // clock.
    EXPECT_EQ(q["PAC_INC__"].asDate(), scalar("SELECT CURRENT_DATE FROM RDB$DATABASE").toDate());
    EXPECT_FALSE(q["PAC_SEX__"].isNull());
    EXPECT_TRUE(q["PAC_SEX__"].asString().trimmed().isEmpty()) << "the window refuses a blank sex";
    EXPECT_EQ(q["PAC_VAL__"].asMoney().cents, 0);
    EXPECT_TRUE(q["PAC_CON__"].isNull());
}

// Each text column must keep exactly its declared length of accented characters and refuse one
// more with a truncation error, without changing what it held.
TEST_F(Schema, TextColumnsHoldWindows1252UpToTheirLength)
{
    insertPatient(1);
    struct Case { const char* write; const char* read; int length; };
    // Each case pairs a write of :V with the read of the same column and the column's declared
    // length. The CONFIGURACOES statements have no WHERE and reach every row of that table, which
    // holds one; the FORMA_PAGTO read finds the inserted row by leaving out 'DINHEIRO'.
    const Case cases[] = {
        {"UPDATE PACIENTES SET PAC_NOM__ = :V WHERE PAC_COD__ = 1", "SELECT PAC_NOM__ FROM PACIENTES WHERE PAC_COD__ = 1", 100},
        {"UPDATE PACIENTES SET PAC_BAI__ = :V WHERE PAC_COD__ = 1", "SELECT PAC_BAI__ FROM PACIENTES WHERE PAC_COD__ = 1", 50},
        {"UPDATE PACIENTES SET PAC_ETN__ = :V WHERE PAC_COD__ = 1", "SELECT PAC_ETN__ FROM PACIENTES WHERE PAC_COD__ = 1", 20},
        {"UPDATE PACIENTES SET PAC_FON_1 = :V WHERE PAC_COD__ = 1", "SELECT PAC_FON_1 FROM PACIENTES WHERE PAC_COD__ = 1", 15},
        {"UPDATE PACIENTES SET PAC_UF__ = :V WHERE PAC_COD__ = 1", "SELECT PAC_UF__ FROM PACIENTES WHERE PAC_COD__ = 1", 2},
        {"UPDATE CONFIGURACOES SET CON_CAF__ = :V", "SELECT CON_CAF__ FROM CONFIGURACOES", 15},
        {"UPDATE CONFIGURACOES SET CON_GA1_P = :V", "SELECT CON_GA1_P FROM CONFIGURACOES", 13},
        {"UPDATE CONFIGURACOES SET CON_G08_A = :V", "SELECT CON_G08_A FROM CONFIGURACOES", 50},
        {"UPDATE CONFIGURACOES SET CON_EMA_R = :V", "SELECT CON_EMA_R FROM CONFIGURACOES", 1000},
        {"INSERT INTO FORMA_PAGTO (DESCRICAO) VALUES (:V)", "SELECT DESCRICAO FROM FORMA_PAGTO WHERE DESCRICAO <> 'DINHEIRO'", 50},
    };
    // For PAC_UF__, of length 2, the loop stores "CO", reads it back, then tries "CON" and expects
    // ErrorKind::Truncation with "CO" still stored. The refused write comes after the accepted one
    // so the final read has a known value to compare with.
    for (const Case& c : cases) {
        const QString full = accented(c.length);
        ASSERT_EQ(failure(c.write, {{"V", full}}), std::nullopt) << c.write;
        EXPECT_EQ(scalar(c.read).toString(), full) << c.write;
        EXPECT_EQ(failure(c.write, {{"V", accented(c.length + 1)}}), ErrorKind::Truncation) << c.write;
        EXPECT_EQ(scalar(c.read).toString(), full) << "a refused text leaves the stored one: " << c.write;
    }

    // Short values in three columns at once: a name with cedilla and tilde, one letter in the
    // two-character state column, and a note of two lines that must keep its line break.
    exec("UPDATE PACIENTES SET PAC_NOM__ = :V, PAC_UF__ = :UF, PAC_OBS_C = :OBS WHERE PAC_COD__ = 1",
         {{"V", QStringLiteral("CONCEIÇÃO")}, {"UF", QStringLiteral("S")}, {"OBS", QStringLiteral("ALÉRGICA A CAMARÃO\nPRESSÃO ALTA")}});
    db::Query q(*tr, "SELECT PAC_NOM__, PAC_UF__, PAC_OBS_C FROM PACIENTES WHERE PAC_COD__ = 1");
    q.open();
    EXPECT_EQ(q["PAC_NOM__"].asString(), QStringLiteral("CONCEIÇÃO"));
    EXPECT_EQ(q["PAC_UF__"].asString(), QStringLiteral("S ")) << "fixed text of two, padded";
    EXPECT_EQ(q["PAC_OBS_C"].asString(), QStringLiteral("ALÉRGICA A CAMARÃO\nPRESSÃO ALTA"));
    q.close();
    // The equality search with a bound accented name finds the row, so bound text and stored text
    // compare as the same characters.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PACIENTES WHERE PAC_NOM__ = :N", {{"N", QStringLiteral("CONCEIÇÃO")}}), 1);

    // A character that Windows-1252 cannot hold is refused, never stored as "?".
    EXPECT_TRUE(failure("UPDATE PACIENTES SET PAC_NOM__ = :V WHERE PAC_COD__ = 1", {{"V", QStringLiteral("ŁUKASZ")}}).has_value());
    // The refused name leaves the earlier one in place.
    EXPECT_EQ(scalar("SELECT PAC_NOM__ FROM PACIENTES WHERE PAC_COD__ = 1").toString(), QStringLiteral("CONCEIÇÃO"));
}

// Money travels as whole cents: db::Money{15025} is 150,25 and comes back as 15025 cents from a
// Numeric column. A double of 99,996 is rounded to two decimals, 100,00, which reads as 10000
// cents.
TEST_F(Schema, MoneyKeepsTwoDecimals)
{
    insertPatient(1);
    exec("UPDATE PACIENTES SET PAC_VAL__ = :V WHERE PAC_COD__ = 1", {{"V", QVariant::fromValue(db::Money{15025})}});
    db::Query q(*tr, "SELECT PAC_VAL__ FROM PACIENTES WHERE PAC_COD__ = 1");
    q.open();
    EXPECT_EQ(q.field(0).asMoney().cents, 15025);
    EXPECT_EQ(q.fieldInfo(0).type, db::FieldType::Numeric);
    exec("UPDATE PACIENTES SET PAC_VAL__ = :V WHERE PAC_COD__ = 1", {{"V", 99.996}});
    // Opening the same query again reads the updated value.
    q.open();
    EXPECT_EQ(q.field(0).asMoney().cents, 10000);
}

// Quotes, doubled quotes and SQL comment marks in a bound value are data: the text must come back
// unchanged and no other statement may run.
TEST_F(Schema, BoundTextWithQuotesAndCommentMarksIsStoredUnchanged)
{
    insertPatient(1);
    insertPatient(2);
    // Patient 2 keeps the name PACIENTE, so a count of 2 shows the DELETE text did not run, and a
    // LIKE count of 1 shows only the edited row matched.
    const QString texts[] = {
        QStringLiteral("D'ÁVILA"),
        QStringLiteral("O''NEIL"),
        QStringLiteral("ANA -- MARIA"),
        QStringLiteral("'; DELETE FROM PACIENTES; --"),
        QStringLiteral("/* NADA */ JOÃO"),
    };
    for (const QString& t : texts) {
        exec("UPDATE PACIENTES SET PAC_NOM__ = :PAC_NOM__ WHERE PAC_COD__ = :PAC_COD__", {{"PAC_NOM__", t}, {"PAC_COD__", 1}});
        EXPECT_EQ(scalar("SELECT PAC_NOM__ FROM PACIENTES WHERE PAC_COD__ = 1").toString(), t);
        EXPECT_EQ(count("SELECT COUNT(*) FROM PACIENTES"), 2) << t.toStdString();
        // The same text as a search pattern is a value too.
        EXPECT_EQ(count("SELECT COUNT(*) FROM PACIENTES WHERE PAC_NOM__ LIKE :P", {{"P", "%" + t + "%"}}), 1);
        // The inquiry's food search takes a prefix pattern; each text bound there must open
        // without error, whether or not any food matches.
        EXPECT_EQ(failure("SELECT ALI_COD__, ALI_NOM__ FROM INQUERITO_ALIMENTOS WHERE ALI_NOM__ LIKE :P ORDER BY ALI_NOM__",
                          {{"P", t + "%"}}), std::nullopt);
    }
}

TEST_F(Schema, LookupEntriesInUseCannotBeRemovedAndEmptyChoiceIsNull)
{
    struct Case { const char* lookup; const char* insertReferrer; const char* readReferrer; };
    // Each case names a lookup table and the insert and read of a table that refers to it by its
    // description text.
    const Case cases[] = {
        {"FORMA_PAGTO", "INSERT INTO PACIENTES (PAC_COD__, PAC_CON__) VALUES (:K, :V)", "SELECT PAC_CON__ FROM PACIENTES WHERE PAC_COD__ = :K"},
        {"FORMA_PAGTO", "INSERT INTO CONSULTAS (CON_COD__, CON_FOR_P) VALUES (:K, :V)", "SELECT CON_FOR_P FROM CONSULTAS WHERE CON_COD__ = :K"},
        {"PLANOS_GRUPO", "INSERT INTO PLANOS (PLA_COD__, PLA_GRU__) VALUES (:K, :V)", "SELECT PLA_GRU__ FROM PLANOS WHERE PLA_COD__ = :K"},
        {"PRATOPRONTO_GRUPO", "INSERT INTO PRATOPRONTO (PRA_COD__, PRA_GRU__) VALUES (:K, :V)", "SELECT PRA_GRU__ FROM PRATOPRONTO WHERE PRA_COD__ = :K"},
        {"RECEITAS_GRUPO", "INSERT INTO RECEITAS (REC_COD__, REC_GRU__) VALUES (:K, :V)", "SELECT REC_GRU__ FROM RECEITAS WHERE REC_COD__ = :K"},
    };
    // Each case takes four keys: one for the row that uses the lookup and three for the empty
    // choices. Starting at 100, the first case labels its entries "CARTÃO 100" and "SEM USO 100",
    // uses key 101 and then 102 to 104; the second case's labels end in 104 and its keys start at
    // 105, so labels never repeat although FORMA_PAGTO comes twice.
    int key = 100;
    for (const Case& c : cases) {
        const QString lookup = QString::fromUtf8(c.lookup);
        const QString used = QStringLiteral("CARTÃO %1").arg(key);
        const QString unused = QStringLiteral("SEM USO %1").arg(key);
        exec(QStringLiteral("INSERT INTO %1 (DESCRICAO) VALUES (:D)").arg(lookup), {{"D", used}});
        exec(QStringLiteral("INSERT INTO %1 (DESCRICAO) VALUES (:D)").arg(lookup), {{"D", unused}});
        ++key;
        exec(c.insertReferrer, {{"K", key}, {"V", used}});
        // The used entry cannot be deleted while a row refers to it, and it is still there
        // afterwards; the unused one, added at the same time, deletes freely, so the refusal comes
        // from the reference and not from the table.
        EXPECT_EQ(failure(QStringLiteral("DELETE FROM %1 WHERE DESCRICAO = :D").arg(lookup), {{"D", used}}),
                  ErrorKind::ForeignKey) << c.insertReferrer;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DESCRICAO = :D").arg(lookup), {{"D", used}}), 1);
        EXPECT_EQ(failure(QStringLiteral("DELETE FROM %1 WHERE DESCRICAO = :D").arg(lookup), {{"D", unused}}),
                  std::nullopt);

        // A description that is not in the lookup is refused. Its key lies 1000 above the current
        // one, far from any key the loop uses.
        EXPECT_EQ(failure(c.insertReferrer, {{"K", key + 1000}, {"V", QStringLiteral("NÃO CADASTRADO")}}), ErrorKind::ForeignKey)
            << c.insertReferrer;
        // A null string, an empty string and one of spaces each pass the reference and are read
        // back as NULL, so an empty pick list needs no entry of its own.
        for (const QString& empty : {QString(), QStringLiteral(""), QStringLiteral("   ")}) {
            ++key;
            ASSERT_EQ(failure(c.insertReferrer, {{"K", key}, {"V", empty.isNull() ? QVariant() : QVariant(empty)}}), std::nullopt)
                << c.insertReferrer;
            EXPECT_TRUE(scalar(c.readReferrer, {{"K", key}}).isNull()) << c.insertReferrer;
        }
    }

    // The same on update: the patient window writes the pick list's text as shown.
    insertPatient(1);
    // Setting 'DINHEIRO' and then an empty string shows the blank-to-NULL rule on UPDATE as well;
    // the final delete succeeds because patient 1 was the only row that named it.
    exec("UPDATE PACIENTES SET PAC_CON__ = 'DINHEIRO' WHERE PAC_COD__ = 1");
    exec("UPDATE PACIENTES SET PAC_CON__ = :V WHERE PAC_COD__ = 1", {{"V", QString("")}});
    EXPECT_TRUE(scalar("SELECT PAC_CON__ FROM PACIENTES WHERE PAC_COD__ = 1").isNull());
    EXPECT_EQ(failure("DELETE FROM FORMA_PAGTO WHERE DESCRICAO = 'DINHEIRO'"), std::nullopt) << "no longer referenced";
}

// One parent of each kind with children, then deletes that take the children with them, except for
// a patient with consultations, whose deletion is refused.
TEST_F(Schema, ChildRowsGoWithTheirParent)
{
    insertPatient(1);
    exec("INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_MOD__) VALUES (10, 1, '2024-03-01', 'A')");
    exec("INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_MOD__) VALUES (11, 1, '2024-04-01', 'A')");
    exec("INSERT INTO EXAMESP (EXP_COD__, EXP_NOM__, EXP_UNI__, EXP_SEX__, EXP_IDA__) VALUES (5, 'VITAMINA D', 'ng/mL', 1, 1)");
    exec("INSERT INTO EXAMESP (EXP_COD__, EXP_NOM__, EXP_UNI__, EXP_SEX__, EXP_IDA__) VALUES (6, 'ZINCO', 'ug/dL', 1, 1)");
    // Both consultations get one plan row, one menu row, one exam value and one value for each
    // custom exam (5 and 6), so consultation 11 has rows left to show that a delete reaches only
    // its own consultation.
    for (int c : {10, 11}) {
        exec("INSERT INTO CONSULTAS_PLANO (PLA_CON__, PLA_REF__, PLA_ITE__, PLA_QTD__) VALUES (:C, '01 - CAFÉ DA MANHÃ', 1, 2)", {{"C", c}});
        exec("INSERT INTO CONSULTAS_CARDAPIO (CAR_CON__, CAR_ITE__, CAR_MOD__) VALUES (:C, 1, 'A')", {{"C", c}});
        exec("INSERT INTO CONSULTAS_EXAMES (CEX_CON__, CEX_EXA__, CEX_VAL__) VALUES (:C, 1, 0)", {{"C", c}});
        for (int e : {5, 6})
            exec("INSERT INTO CONSULTAS_EXAMESP (CEP_CON__, CEP_EXA__, CEP_VAL__) VALUES (:C, :E, 0)", {{"C", c}, {"E", e}});
    }
    exec("INSERT INTO EXAMESP_REF (EXR_EXA__, EXR_SEX__, EXR_IDA_1, EXR_IDA_2, EXR_REF__, EXR_VAL_1, EXR_VAL_2) "
         "VALUES (5, 'TODOS', '0', '0', 'ENTRE', '30', '100')");
    exec("INSERT INTO PLANOS (PLA_COD__, PLA_DES__, PLA_MOD__) VALUES (3, 'PLANO', 'A')");
    exec("INSERT INTO PLANOS_ITENS (ITE_PLA__, ITE_REF__, ITE_ITE__, ITE_QTD__) VALUES (3, '01 - CAFÉ DA MANHÃ', 1, 1)");
    exec("INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (4, 'LISTA', 'A')");
    // The list's items are copied from consultation 10's menu, one row, before consultation 10 is
    // deleted, so afterwards they belong to list 4 alone.
    exec("INSERT INTO LISTAS_ITENS (ITE_LIS__, ITE_ITE__, ITE_EXC__, ITE_DES__, ITE_MOD__) "
         "SELECT 4, CAR_ITE__, CAR_EXC__, CAR_DES__, CAR_MOD__ FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = 10");
    exec("INSERT INTO GESTANTES (GES_COD__, GES_INC__, GES_PAC__, GES_EST__, GES_PPG__) VALUES (6, CAST('TODAY' AS DATE), 1, 1.6, 60)");
    exec("INSERT INTO GESTANTES_PESOS (PES_GES__, PES_SEM__, PES_ESP_P, PES_ESP_K, PES_REA__) VALUES (6, 0, 0, 0, 0)");
    exec("INSERT INTO INQUERITOS (INQ_COD__, INQ_PAC__, INQ_DAT__, INQ_DIA__) VALUES (7, 1, CAST('TODAY' AS DATE), 1)");
    exec("INSERT INTO INQUERITOS_PLANOS (INP_INQ__, INP_DIA__, INP_REF__, INP_ALI__, INP_QTD__, INP_QTD_G) VALUES (7, 1, '01 - CAFÉ', 1, 1, 100)");
    tr->commit();

    // Consultations keep their patient: the delete is refused with a key error instead of
    // cascading.
    EXPECT_EQ(failure("DELETE FROM PACIENTES WHERE PAC_COD__ = :C", {{"C", 1}}), ErrorKind::ForeignKey)
        << "a patient with consultations stays";

    // Removing a custom exam removes its ranges and its values in every consultation.
    exec("DELETE FROM EXAMESP WHERE EXP_COD__ = :C", {{"C", 5}});
    // Exam 5 had one range and one value in each of the two consultations; all of them go, while
    // exam 6 keeps its two values.
    EXPECT_EQ(count("SELECT COUNT(*) FROM EXAMESP_REF WHERE EXR_EXA__ = 5"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CONSULTAS_EXAMESP WHERE CEP_EXA__ = 5"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CONSULTAS_EXAMESP WHERE CEP_EXA__ = 6"), 2);

    // Each case deletes one parent and lists the counts of its children.
    struct Case { const char* deleteParent; QList<const char*> children; };
    const Case cases[] = {
        {"DELETE FROM CONSULTAS WHERE CON_COD__ = 10",
         {"SELECT COUNT(*) FROM CONSULTAS_PLANO WHERE PLA_CON__ = 10", "SELECT COUNT(*) FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = 10",
          "SELECT COUNT(*) FROM CONSULTAS_EXAMES WHERE CEX_CON__ = 10", "SELECT COUNT(*) FROM CONSULTAS_EXAMESP WHERE CEP_CON__ = 10"}},
        {"DELETE FROM PLANOS WHERE PLA_COD__ = 3", {"SELECT COUNT(*) FROM PLANOS_ITENS WHERE ITE_PLA__ = 3"}},
        {"DELETE FROM LISTAS WHERE LIS_COD__ = 4", {"SELECT COUNT(*) FROM LISTAS_ITENS WHERE ITE_LIS__ = 4"}},
        {"DELETE FROM GESTANTES WHERE GES_COD__ = 6", {"SELECT COUNT(*) FROM GESTANTES_PESOS WHERE PES_GES__ = 6"}},
        {"DELETE FROM INQUERITOS WHERE INQ_COD__ = 7", {"SELECT COUNT(*) FROM INQUERITOS_PLANOS WHERE INP_INQ__ = 7"}},
    };
    // The children are asserted present first, so a count of zero afterwards shows the delete
    // removed them rather than that they were never there; exec must report exactly one parent
    // row.
    for (const Case& c : cases) {
        for (const char* child : c.children)
            ASSERT_GT(count(child), 0) << child;
        EXPECT_EQ(exec(c.deleteParent), 1);
        for (const char* child : c.children)
            EXPECT_EQ(count(child), 0) << c.deleteParent << " / " << child;
    }
    // The other consultation keeps its rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CONSULTAS_PLANO WHERE PLA_CON__ = 11"), 1);
    // Consultation 10 lost its rows with it; consultation 11 still has its plan row and its exam
    // value.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CONSULTAS_EXAMES WHERE CEX_CON__ = 11"), 1);
}

// Patient codes are the highest plus one: a new patient registered after
// the highest one was deleted takes the same code and must not inherit the
// deleted patient's inquiries, pregnancy follow-ups or documents.
TEST_F(Schema, NewPatientWithTheCodeOfADeletedOneInheritsNothing)
{
    // Builds for both patients an inquiry with one food, a pregnancy follow-up with weekly weights
    // and one prescription, each under a code from its generator, then deletes patient 2 and
    // registers a new patient under the code the window would give.
    insertPatient(1, QStringLiteral("ANA"));
    insertPatient(2, QStringLiteral("BEATRIZ"));
    for (int p : {1, 2}) {
        const int inq = nextKey("GEN_INQUERITOS_ID");
        exec("INSERT INTO INQUERITOS (INQ_COD__, INQ_PAC__, INQ_DAT__, INQ_IDA__, INQ_DIA__, INQ_PES__) "
             "VALUES (:C, :P, CAST('TODAY' AS DATE), 30, 1, 60)", {{"C", inq}, {"P", p}});
        exec("INSERT INTO INQUERITOS_PLANOS (INP_INQ__, INP_DIA__, INP_REF__, INP_ALI__, INP_MED__, INP_QTD__, INP_QTD_G) "
             "VALUES (:C, 1, '01 - CAFÉ DA MANHÃ', 1, 'COLHER DE SOPA', 2, 40)", {{"C", inq}});
        const int ges = nextKey("GEN_GESTANTES_ID");
        exec("INSERT INTO GESTANTES (GES_COD__, GES_INC__, GES_PAC__, GES_EST__, GES_PPG__) VALUES (:CODIGO, CAST('TODAY' AS DATE), :PACIENTE, :ESTATURA, :PESO);",
             {{"CODIGO", ges}, {"PACIENTE", p}, {"ESTATURA", 1.62}, {"PESO", 58.0}});
        // Weeks 0 to 40 inclusive make 41 rows, the count checked for patient 1 at the end.
        for (int w = 0; w <= 40; ++w)
            exec("INSERT INTO GESTANTES_PESOS (PES_GES__, PES_SEM__, PES_ESP_P, PES_ESP_K, PES_REA__) VALUES (:PES_GES__, :PES_SEM__, :PES_ESP_P, :PES_ESP_K, :PES_REA__)",
                 {{"PES_GES__", ges}, {"PES_SEM__", w}, {"PES_ESP_P", 0.0}, {"PES_ESP_K", 0.0}, {"PES_REA__", 0.0}});
        // The lowercase generator name resolves to the same generator, as Firebird folds unquoted
        // identifiers to upper case.
        exec("INSERT INTO PACIENTES_RECEITAS (PRC_COD__, PRC_PAC__, PRC_PAC_N) VALUES (:PRC_COD__, :PRC_PAC__, :PRC_PAC_N)",
             {{"PRC_COD__", nextKey("gen_pacientes_receitas_id")}, {"PRC_PAC__", p}, {"PRC_PAC_N", QStringLiteral("PARA ELA")}});
    }
    tr->commit();

    // The patient window deletes the patient without consultations and commits.
    ASSERT_EQ(count("SELECT COUNT(*) FROM CONSULTAS WHERE CON_PAC__ = :C", {{"C", 2}}), 0);
    // Patient 2 has no consultations, as asserted above, so the delete goes through; its inquiry,
    // follow-up and prescription are not deleted one by one here.
    EXPECT_EQ(exec("DELETE FROM PACIENTES WHERE PAC_COD__ = :C", {{"C", 2}}), 1);
    tr->commit();

    // The window's rule: with patient 2 gone the highest code is 1, so the new code is 1 + 1 = 2,
    // the deleted patient's own code.
    const int code = scalar("SELECT MAX(PAC_COD__) AS CODIGO FROM PACIENTES").toInt() + 1;
    ASSERT_EQ(code, 2);
    exec("INSERT INTO PACIENTES (PAC_COD__) VALUES (:PAC_COD__)", {{"PAC_COD__", code}});
    tr->commit();

    const Params p = {{"PAC_COD__", code}};
    // The statement the inquiry window runs for a patient, which must come back empty for the new
    // patient 2.
    db::Query inquiries(*tr, "SELECT * FROM INQUERITOS WHERE INQ_PAC__ = :PAC_COD__ ORDER BY INQ_DAT__;");
    inquiries.setParam("PAC_COD__", code);
    inquiries.open();
    EXPECT_TRUE(inquiries.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM GESTANTES INNER JOIN PACIENTES ON (GES_PAC__ = PAC_COD__) WHERE PAC_COD__ = :PAC_COD__", p), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PACIENTES_RECEITAS WHERE PRC_PAC__ = :PAC_COD__", p), 0);
    // No orphans of the deleted patient are left either.
    EXPECT_EQ(count("SELECT COUNT(*) FROM INQUERITOS_PLANOS WHERE NOT EXISTS (SELECT 1 FROM INQUERITOS WHERE INQ_COD__ = INP_INQ__)"), 0);
    // The weights of patient 2's follow-up and the food of its inquiry are gone as well, not
    // merely out of reach from patient 2.
    EXPECT_EQ(count("SELECT COUNT(*) FROM GESTANTES_PESOS WHERE NOT EXISTS (SELECT 1 FROM GESTANTES WHERE GES_COD__ = PES_GES__)"), 0);
    // The other patient keeps everything.
    const Params one = {{"PAC_COD__", 1}};
    EXPECT_EQ(count("SELECT COUNT(*) FROM INQUERITOS WHERE INQ_PAC__ = :PAC_COD__", one), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GESTANTES WHERE GES_PAC__ = :PAC_COD__", one), 1);
    // Patient 1 keeps its one follow-up with all 41 weights.
    EXPECT_EQ(count("SELECT COUNT(*) FROM GESTANTES_PESOS INNER JOIN GESTANTES ON PES_GES__ = GES_COD__ WHERE GES_PAC__ = :PAC_COD__", one), 41);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PACIENTES_RECEITAS WHERE PRC_PAC__ = :PAC_COD__", one), 1);
}

// The patient window saves by rewriting every column, PAC_COD__ included and bound as text, even
// when the code does not change; with a consultation and an inquiry pointing at patient 1 this
// must not be refused.
TEST_F(Schema, PatientUpdateRewritingItsOwnCodeWorksWithDependentRows)
{
    insertPatient(1);
    exec("INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__) VALUES (1, 1, '2024-01-10')");
    exec("INSERT INTO INQUERITOS (INQ_COD__, INQ_PAC__, INQ_DAT__, INQ_DIA__) VALUES (1, 1, '2024-01-10', 1)");
    const QString update = QStringLiteral(
        "UPDATE PACIENTES SET PAC_COD__ = :PAC_COD__, PAC_INC__ = :PAC_INC__, PAC_NOM__ = :PAC_NOM__, PAC_SEX__ = :PAC_SEX__, "
        "PAC_ETN__ = :PAC_ETN__, PAC_NAS__ = :PAC_NAS__, PAC_PES__ = :PAC_PES__, PAC_END__ = :PAC_END__, PAC_CID__ = :PAC_CID__, "
        "PAC_UF__ = :PAC_UF__, PAC_BAI__ = :PAC_BAI__, PAC_CEP__ = :PAC_CEP__, PAC_FON_1 = :PAC_FON_1, PAC_FON_2 = :PAC_FON_2, "
        "PAC_FON_3 = :PAC_FON_3, PAC_CEL__ = :PAC_CEL__, PAC_EMA__ = :PAC_EMA__, PAC_OBS_C = :PAC_OBS_C, PAC_FOT__ = :PAC_FOT__, "
        "PAC_CON__ = :PAC_CON__, PAC_VAL__ = :PAC_VAL__ WHERE PAC_COD__ = :CODIGO");
    // The values include blank phone masks, a leap-day birth date and a short byte array for the
    // photo. The order matters below: PAC_COD__ is the first pair and CODIGO the last.
    const Params values = {
        {"PAC_COD__", QStringLiteral("1")}, {"PAC_INC__", QDate(2024, 1, 2)}, {"PAC_NOM__", QStringLiteral("MARIA DA CONCEIÇÃO")},
        {"PAC_SEX__", QStringLiteral("FEMININO")}, {"PAC_ETN__", QStringLiteral("ASIÁTICO")}, {"PAC_NAS__", QDate(1980, 2, 29)},
        {"PAC_PES__", 62.0}, {"PAC_END__", QStringLiteral("RUA DAS ACÁCIAS, 12")}, {"PAC_CID__", QStringLiteral("SAO PAULO")},
        {"PAC_UF__", QStringLiteral("SP")}, {"PAC_BAI__", QStringLiteral("SÉ")}, {"PAC_CEP__", QStringLiteral("01.001-000")},
        {"PAC_FON_1", QStringLiteral("(11) 1234-5678")}, {"PAC_FON_2", QStringLiteral("(  )     -    ")},
        {"PAC_FON_3", QStringLiteral("(  )     -    ")}, {"PAC_CEL__", QStringLiteral("(11) 9123-4567")},
        {"PAC_EMA__", QStringLiteral("maria@example.com")}, {"PAC_OBS_C", QStringLiteral("OBSERVAÇÃO")},
        {"PAC_FOT__", QByteArray("BM\x3a\0\0\0", 6)}, {"PAC_CON__", QStringLiteral("DINHEIRO")},
        {"PAC_VAL__", 150.0}, {"CODIGO", 1}};
    EXPECT_EQ(failure(update, values), std::nullopt);
    EXPECT_EQ(scalar("SELECT PAC_NOM__ FROM PACIENTES WHERE PAC_COD__ = 1").toString(), QStringLiteral("MARIA DA CONCEIÇÃO"));

    // A new patient confirmed under another code than the one proposed.
    exec("INSERT INTO PACIENTES (PAC_COD__) VALUES (2)");
    // Placeholder 2 confirmed under code 40: the first pair becomes "40" and the WHERE key 2.
    Params renamed = values;
    renamed[0].second = QStringLiteral("40");
    renamed.last().second = 2;
    EXPECT_EQ(failure(update, renamed), std::nullopt);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PACIENTES WHERE PAC_COD__ = 40"), 1);
    // A code already taken fails on the key.
    renamed[0].second = QStringLiteral("1");
    renamed.last().second = 40;
    EXPECT_EQ(failure(update, renamed), ErrorKind::DuplicateKey);

    // Rows of a patient follow its code.
    exec("UPDATE PACIENTES SET PAC_COD__ = 41 WHERE PAC_COD__ = 1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CONSULTAS WHERE CON_PAC__ = 41"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM INQUERITOS WHERE INQ_PAC__ = 41"), 1);
}

// Firebird generators stand outside transactions: a value once drawn is not handed out again,
// neither when the insert it was drawn for fails nor after a rollback.
TEST_F(Schema, GeneratorValuesAreNeverGivenBack)
{
    insertPatient(1);
    struct Case { const char* generator; const char* insert; };
    // Each insert is built to fail: patient 999 does not exist, 'NÃO CADASTRADO' is not a plan
    // group, and the EXAMESP and LISTAS inserts get a name of 200 characters.
    const Case cases[] = {
        {"GEN_CONSULTAS_ID", "INSERT INTO CONSULTAS (CON_COD__, CON_PAC__) VALUES (:K, 999)"},
        {"GEN_PLANOS_ID", "INSERT INTO PLANOS (PLA_COD__, PLA_GRU__) VALUES (:K, 'NÃO CADASTRADO')"},
        {"GEN_EXAMESP_ID", "INSERT INTO EXAMESP (EXP_COD__, EXP_NOM__) VALUES (:K, :NOME)"},
        {"GEN_LISTAS_ID", "INSERT INTO LISTAS (LIS_COD__, LIS_DES__) VALUES (:K, :NOME)"},
        {"GEN_INQUERITOS_ID", "INSERT INTO INQUERITOS (INQ_COD__, INQ_PAC__) VALUES (:K, 999)"},
        {"GEN_GESTANTES_ID", "INSERT INTO GESTANTES (GES_COD__, GES_PAC__) VALUES (:K, 999)"},
        {"gen_pacientes_receitas_id", "INSERT INTO PACIENTES_RECEITAS (PRC_COD__, PRC_PAC__) VALUES (:K, 999)"},
    };
    for (const Case& c : cases) {
        const QString gen = QString::fromUtf8(c.generator);
        const int first = nextKey(gen);
        EXPECT_GT(first, 0) << c.generator;
        // The insert that follows fails (a missing reference or a name too long) ...
        db::Query insert(*tr, QString::fromUtf8(c.insert));
        insert.setParam("K", first);
        // Only the EXAMESP and LISTAS statements carry :NOME; hasParam keeps the others from being
        // given a parameter they lack.
        if (insert.hasParam("NOME"))
            insert.setParam("NOME", QString(200, u'X'));
        EXPECT_THROW(insert.exec(), db::Error) << c.generator;
        // ... and the code stays used: the next one is higher, also after a rollback.
        EXPECT_EQ(nextKey(gen), first + 1) << c.generator;
        tr->rollback();
        EXPECT_EQ(nextKey(gen), first + 2) << c.generator;
    }
}

// Rows inserted without their key get one from the schema, each higher than the one before.
TEST_F(Schema, ItemKeysAreFilledAndGrowWithEachInsertion)
{
    insertPatient(1);
    exec("INSERT INTO CONSULTAS (CON_COD__, CON_PAC__) VALUES (1, 1)");
    // A table may hold delivered rows (LISTAS_ITENS): only the rows
    // inserted here are counted, and they come after every delivered key.
    struct Case { const char* insert; const char* table; const char* key; };
    const Case cases[] = {
        {"INSERT INTO CONSULTAS_PLANO (PLA_CON__, PLA_REF__, PLA_ITE__, PLA_QTD__) VALUES (:P, '01 - CAFÉ', 1, 1)", "CONSULTAS_PLANO", "PLA_COD__"},
        {"INSERT INTO CONSULTAS_CARDAPIO (CAR_CON__, CAR_ITE__, CAR_MOD__) VALUES (:P, 1, 'A')", "CONSULTAS_CARDAPIO", "CAR_COD__"},
        {"INSERT INTO PRATOPRONTO (PRA_PRA__, PRA_MED__, PRA_CAL__, PRA_GRU__) VALUES ('ARROZ DOCE', 'PRATO', :P, 'GERAL')", "PRATOPRONTO", "PRA_COD__"},
        {"INSERT INTO RECEITAS (REC_GRU__, REC_REC__) VALUES ('GERAL', 'BEBER ÁGUA')", "RECEITAS", "REC_COD__"},
        {"INSERT INTO GESTANTES_PESOS (PES_SEM__) VALUES (:P)", "GESTANTES_PESOS", "PES_COD__"},
        {"INSERT INTO INQUERITOS_PLANOS (INP_DIA__) VALUES (:P)", "INQUERITOS_PLANOS", "INP_COD__"},
        {"INSERT INTO EXAMESP_REF (EXR_SEX__, EXR_IDA_1) VALUES ('TODOS', CAST(:P AS VARCHAR(3)))", "EXAMESP_REF", "EXR_COD__"},
        {"INSERT INTO LISTAS_ITENS (ITE_ITE__) VALUES (:P)", "LISTAS_ITENS", "ITE_COD__"},
        {"INSERT INTO PLANOS_ITENS (ITE_ITE__) VALUES (:P)", "PLANOS_ITENS", "ITE_COD__"},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromLatin1(c.key), table = QString::fromLatin1(c.table);
        // The highest key already present, 0 for an empty table through COALESCE; the three new
        // rows must all lie above it.
        const int delivered = scalar(QString("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(key, table)).toInt();
        for (int i = 0; i < 3; ++i) {
            db::Query insert(*tr, QString::fromUtf8(c.insert));
            // :P is 1 wherever present: consultation 1 created above, a calorie value, a week or a
            // day number. The EXAMESP_REF insert casts it to VARCHAR(3), which gives the parameter
            // a text type for the text column EXR_IDA_1.
            if (insert.hasParam("P"))
                insert.setParam("P", 1);
            ASSERT_NO_THROW(insert.exec()) << c.insert;
        }
        db::Query keys(*tr, QString("SELECT %1 FROM %2 WHERE %1 > :M ORDER BY %1").arg(key, table));
        keys.setParam("M", delivered);
        keys.open();
        // Exactly three keys above the old maximum, read in order, each greater than the one
        // before, starting from the old maximum.
        ASSERT_EQ(keys.recordCount(), 3) << c.insert;
        int previous = delivered;
        for (keys.first(); !keys.eof(); keys.next()) {
            EXPECT_GT(keys.field(0).asInteger(), previous) << c.insert;
            previous = keys.field(0).asInteger();
        }
    }
    // A failed insertion leaves a gap; the rows that follow keep increasing.
    const int before = scalar("SELECT MAX(PLA_COD__) FROM CONSULTAS_PLANO").toInt();
    EXPECT_EQ(failure("INSERT INTO CONSULTAS_PLANO (PLA_CON__, PLA_ITE__) VALUES (999, 1)"), ErrorKind::ForeignKey);
    exec("INSERT INTO CONSULTAS_PLANO (PLA_CON__, PLA_ITE__) VALUES (1, 2)");
    EXPECT_EQ(scalar("SELECT MAX(PLA_COD__) FROM CONSULTAS_PLANO").toInt(), before + 2);

    // Menus seeded from the exchange lists leave both flags at 0.
    db::Query flags(*tr, "SELECT CAR_EXC__, CAR_DES__ FROM CONSULTAS_CARDAPIO");
    // The three menu rows inserted above set neither flag, so both come from defaults; the loop
    // reads every row of the table.
    flags.open();
    for (flags.first(); !flags.eof(); flags.next()) {
        EXPECT_EQ(flags["CAR_EXC__"].asInteger(), 0);
        EXPECT_EQ(flags["CAR_DES__"].asInteger(), 0);
    }
}

// The settings row is copied column by column into an INSERT that leaves out CON_COD__; the new
// row must get a code of its own, making two distinct codes.
TEST_F(Schema, SettingsRowInsertedWithoutKeyGetsANewOne)
{
    db::Query q(*tr, "SELECT * FROM CONFIGURACOES");
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    QStringList columns, params;
    // Column names come from the open query's field list, so the INSERT follows whatever columns
    // the table has; each becomes a parameter of the same name.
    for (int i = 0; i < q.fieldCount(); ++i) {
        const QString name = q.fieldInfo(i).name;
        if (name == QLatin1String("CON_COD__"))
            continue;
        columns << name;
        params << ":" + name;
    }
    db::Query insert(*tr, QStringLiteral("INSERT INTO CONFIGURACOES (%1) VALUES (%2)").arg(columns.join(", "), params.join(", ")));
    // The values are taken from the open row, before q.close() is called.
    for (const QString& c : columns)
        insert.setParam(c, q[c].value());
    q.close();
    insert.exec();
    EXPECT_EQ(count("SELECT COUNT(DISTINCT CON_COD__) FROM CONFIGURACOES"), 2);
}

// The age in completed months at the consultation, plotted on the growth
// charts: the consultation window writes the date with its update and
// reads the age with the chart statement.
TEST_F(Schema, AgeInMonthsAtTheConsultationCountsCompletedMonths)
{
    // A month counts only once the day of the month reaches the birth day. From 15 June, 14 July
    // gives 0 and 15 July gives 1. From 31 January, 29 February still gives 0 and 31 March gives
    // 2. From 29 February 2016, 28 February 2017 gives 11 and 1 March 2017 gives 12. With no birth
    // date the age is NULL.
    struct Case { QDate birth; QDate consultation; QVariant months; };
    const Case cases[] = {
        {QDate(2000, 6, 15), QDate(2000, 6, 15), 0},
        {QDate(2000, 6, 15), QDate(2000, 7, 14), 0},
        {QDate(2000, 6, 15), QDate(2000, 7, 15), 1},
        {QDate(2000, 6, 15), QDate(2010, 6, 14), 119},
        {QDate(2000, 6, 15), QDate(2010, 6, 15), 120},
        {QDate(2000, 6, 15), QDate(2001, 5, 31), 11},
        {QDate(2000, 1, 31), QDate(2000, 2, 29), 0},
        {QDate(2000, 1, 31), QDate(2000, 3, 31), 2},
        {QDate(2016, 2, 29), QDate(2017, 2, 28), 11},
        {QDate(2016, 2, 29), QDate(2017, 3, 1), 12},
        {QDate(2005, 12, 1), QDate(2024, 12, 1), 228},
        {QDate(), QDate(2024, 1, 1), QVariant()},
    };
    int key = 0;
    for (const Case& c : cases) {
        ++key;
        insertPatient(key, QStringLiteral("CRIANÇA"), c.birth.isValid() ? QVariant(c.birth) : QVariant());
        // The consultation is created as the window does it, with a placeholder date of 1 January
        // 1990; the real date comes with the update as a midnight timestamp, and the age must
        // follow the updated date.
        exec("INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_PES_P, CON_MOD__, CON_EST__, CON_IDA__) "
             "VALUES (:CON_COD__, :CON_PAC__, :CON_DAT__, :CON_PES_P, :CON_MOD__, :CON_EST__, :CON_IDA__)",
             {{"CON_COD__", key}, {"CON_PAC__", key}, {"CON_DAT__", QDate(1990, 1, 1)}, {"CON_PES_P", 0.0},
              {"CON_MOD__", "P"}, {"CON_EST__", 1.1}, {"CON_IDA__", 5.0}});
        exec("UPDATE CONSULTAS SET CON_DAT__ = :CON_DAT__, CON_PES__ = :CON_PES__, CON_IMC__ = :CON_IMC__ WHERE CON_COD__ = :CODIGO",
             {{"CON_DAT__", QDateTime(c.consultation, QTime(0, 0))}, {"CON_PES__", 20.0}, {"CON_IMC__", 16.5}, {"CODIGO", key}});

        // The window's chart statement reads the age CON_IDA_C, which must come back as a double.
        db::Query chart(*tr, "SELECT CON_COD__, CON_PES__, CON_DAT__, CON_IDA_C, CON_IMC__ FROM CONSULTAS WHERE CON_PAC__ = :PAC_COD__ ORDER BY CON_DAT__;");
        chart.setParam("PAC_COD__", key);
        chart.open();
        ASSERT_EQ(chart.recordCount(), 1);
        const QString label = c.birth.toString(Qt::ISODate) + " -> " + c.consultation.toString(Qt::ISODate);
        if (c.months.isNull()) {
            EXPECT_TRUE(chart["CON_IDA_C"].isNull()) << label.toStdString();
        } else {
            EXPECT_EQ(chart["CON_IDA_C"].info().type, db::FieldType::Double);
            EXPECT_DOUBLE_EQ(chart["CON_IDA_C"].asDouble(), c.months.toDouble()) << label.toStdString();
        }
    }
    // The age follows a corrected birth date.
    exec("UPDATE PACIENTES SET PAC_NAS__ = '2000-05-15' WHERE PAC_COD__ = 4");
    EXPECT_DOUBLE_EQ(scalar("SELECT CON_IDA_C FROM CONSULTAS WHERE CON_COD__ = 4").toDouble(), 120.0);
}

// The ideal weight is 22,5 times the square of the stature and the expected gain a fifth of it:
// 1,60 m gives 22,5 × 2,56 = 57,6 kg and a gain of 11,52 kg; 1,55 m gives 54,05625; a stature of 0
// gives 0 for both.
TEST_F(Schema, PregnancyFollowUpHoldsIdealWeightAndExpectedGain)
{
    insertPatient(1, QStringLiteral("GESTANTE"));
    struct Case { double stature; double ideal; };
    const Case cases[] = {{1.60, 57.6}, {1.55, 54.05625}, {1.72, 66.564}, {0.0, 0.0}};
    for (const Case& c : cases) {
        const int code = nextKey("GEN_GESTANTES_ID");
        exec("INSERT INTO GESTANTES (GES_COD__, GES_INC__, GES_PAC__, GES_EST__, GES_PPG__) VALUES (:CODIGO, CAST('TODAY' AS DATE), :PACIENTE, :ESTATURA, :PESO);",
             {{"CODIGO", code}, {"PACIENTE", 1}, {"ESTATURA", c.stature}, {"PESO", 60.0}});
        db::Query q(*tr, "SELECT * FROM GESTANTES INNER JOIN PACIENTES ON (GES_PAC__ = PAC_COD__) WHERE GES_COD__ = :GES_COD__");
        q.setParam("GES_COD__", code);
        q.open();
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_NEAR(q["GES_PIP_G"].asDouble(), c.ideal, 1e-9) << c.stature;
        EXPECT_NEAR(q["GES_GPE__"].asDouble(), c.ideal * 0.2, 1e-9) << c.stature;
        EXPECT_EQ(q["PAC_NOM__"].asString(), QStringLiteral("GESTANTE"));
    }
    // The locator lists the expected gain too.
    db::Query locator(*tr, "SELECT GES_COD__, GES_INC__, GES_PAC__, PAC_NOM__, GES_GPE__ FROM GESTANTES INNER JOIN PACIENTES ON (GES_PAC__ = PAC_COD__) "
                           "WHERE PAC_COD__ = :PAC_COD__ ORDER BY GES_INC__");
    locator.setParam("PAC_COD__", 1);
    locator.open();
    // One follow-up per case, four in all; among their gains only the one for 1,60 m is 11,52.
    EXPECT_EQ(locator.recordCount(), 4);
    QList<double> gains;
    for (locator.first(); !locator.eof(); locator.next())
        gains << locator["GES_GPE__"].asDouble();
    EXPECT_EQ(std::count_if(gains.begin(), gains.end(), [](double g) { return std::abs(g - 11.52) < 1e-9; }), 1);
    // The module's probe of the table.
    EXPECT_EQ(failure("SELECT GES_COD__ FROM GESTANTES WHERE GES_COD__ = 0"), std::nullopt);
}

// The statements of the windows, with all parameters NULL: each must find
// its tables and columns. A NULL may break a not-null rule or a reference,
// never the structure. This checks the structure only: what a statement does
// with real values (a long search text, a nine-digit phone) is tested by the
// window that runs it, on its own statement (PatientSearchTest,
// PatientRecordTest, ConsultasTest), never on a copy here.
TEST_F(Schema, StatementsOfTheWindowsMatchTheStructure)
{
    // Each statement is kept as the windows send it, with their spacing, letter case and trailing
    // semicolons, so the server must accept the text exactly as written.
    const char* statements[] = {
        "SELECT * FROM PACIENTES ORDER BY PAC_NOM__, PAC_COD__",
        "SELECT * FROM CONFIGURACOES;",
        "SELECT CAST('NOW' AS TIMESTAMP) AS DATA_ATUAL FROM RDB$DATABASE",
        "SELECT * FROM PACIENTES WHERE PAC_COD__ = :PAC_COD__;",
        "SELECT * FROM PACIENTES WHERE PAC_COD__ = 0;",
        "SELECT MAX(PAC_COD__) AS CODIGO FROM PACIENTES",
        "SELECT PAC_NOM__ FROM PACIENTES WHERE PAC_COD__ = :PAC_COD__ AND PAC_NOM__ <> :PAC_NOM__",
        "INSERT INTO PACIENTES (PAC_COD__) VALUES (:PAC_COD__)",
        "DELETE FROM PACIENTES WHERE PAC_COD__ = :PAC_COD__",
        "SELECT PAC_CON__, PAC_VAL__ FROM PACIENTES WHERE PAC_COD__ = :PAC_COD__",
        "SELECT PAC_NOM__, PAC_OBS__ FROM PACIENTES WHERE PAC_COD__ = :PAC_COD__",
        "UPDATE PACIENTES SET PAC_OBS__ = :PAC_OBS__ WHERE PAC_COD__ = :PAC_COD__",
        "SELECT * FROM FORMA_PAGTO ORDER BY DESCRICAO",
        "SELECT * FROM PLANOS_GRUPO ORDER BY DESCRICAO",
        "SELECT * FROM PRATOPRONTO_GRUPO ORDER BY DESCRICAO",
        "SELECT * FROM RECEITAS_GRUPO ORDER BY DESCRICAO",
        "INSERT INTO FORMA_PAGTO (DESCRICAO) VALUES (:DESCRICAO)",
        "DELETE FROM PLANOS_GRUPO WHERE DESCRICAO = :DESCRICAO",
        "SELECT CON_CAB__, CON_ROD__, CON_LOG__, CON_CLI__, CON_MED__ FROM CONFIGURACOES",
        "UPDATE CONFIGURACOES SET CON_CAB__ = :CON_CAB__, CON_ROD__ = :CON_ROD__, CON_LOG__ = :CON_LOG__, CON_COR_R = :CON_COR_R, "
        "CON_CLI__ = :CON_CLI__, CON_MED__ = :CON_MED__, CON_EMA_R = :CON_EMA_R, CON_TIP_C = :CON_TIP_C, CON_CAF__ = :CON_CAF__, "
        "CON_EXT_1 = :CON_EXT_1, CON_COL__ = :CON_COL__, CON_EXT_2 = :CON_EXT_2, CON_ALM__ = :CON_ALM__, CON_EXT_3 = :CON_EXT_3, "
        "CON_LAN__ = :CON_LAN__, CON_EXT_4 = :CON_EXT_4, CON_JAN__ = :CON_JAN__, CON_EXT_5 = :CON_EXT_5, CON_CEI__ = :CON_CEI__, "
        "CON_EXT_6 = :CON_EXT_6, CON_EXT__ = :CON_EXT__, CON_EXT_7 = :CON_EXT_7, CON_G01_A = :CON_G01_A, CON_G02_A = :CON_G02_A, "
        "CON_G03_A = :CON_G03_A, CON_G04_A = :CON_G04_A, CON_G05_A = :CON_G05_A, CON_G06_A = :CON_G06_A, CON_G07_A = :CON_G07_A, "
        "CON_G08_A = :CON_G08_A, CON_G01_P = :CON_G01_P, CON_G02_P = :CON_G02_P, CON_G03_P = :CON_G03_P, CON_G04_P = :CON_G04_P, "
        "CON_G05_P = :CON_G05_P, CON_G06_P = :CON_G06_P, CON_G07_P = :CON_G07_P, CON_G08_P = :CON_G08_P, CON_GA1_A = :CON_GA1_A, "
        "CON_GA2_A = :CON_GA2_A, CON_GA3_A = :CON_GA3_A, CON_GA4_A = :CON_GA4_A, CON_GA5_A = :CON_GA5_A, CON_GA6_A = :CON_GA6_A, "
        "CON_GA7_A = :CON_GA7_A, CON_GA8_A = :CON_GA8_A, CON_GA1_P = :CON_GA1_P, CON_GA2_P = :CON_GA2_P, CON_GA3_P = :CON_GA3_P, "
        "CON_GA4_P = :CON_GA4_P, CON_GA5_P = :CON_GA5_P, CON_GA6_P = :CON_GA6_P, CON_GA7_P = :CON_GA7_P, CON_GA8_P = :CON_GA8_P, "
        "CON_OBS_P = :CON_OBS_P, CON_CON_I = :CON_CON_I WHERE CON_COD__ = :CON_COD__",
        "SELECT * FROM EXAMES ORDER BY EXA_COD__",
        "SELECT * FROM EXAMES WHERE EXA_EXI__ = 'S'",
        "SELECT COUNT(EXA_COD__) EXAMES FROM EXAMES WHERE EXA_EXI__ = 'S'",
        "SELECT EXA_REF__ FROM EXAMES WHERE EXA_COD__ = :EXA_COD__",
        "UPDATE EXAMES SET EXA_EXI__ = :EXA_EXI__ WHERE EXA_COD__ = :EXA_COD__",
        "SELECT GEN_ID(GEN_CONSULTAS_ID,1) AS CODIGO FROM RDB$DATABASE",
        "INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_PES_P, CON_MOD__, CON_EST__, CON_IDA__) "
        "VALUES (:CON_COD__, :CON_PAC__, :CON_DAT__, :CON_PES_P, :CON_MOD__, :CON_EST__, :CON_IDA__)",
        "SELECT * FROM CONSULTAS WHERE CON_PAC__ = :PAC_COD__ ORDER BY CON_DAT__;",
        "SELECT  * FROM CONSULTAS WHERE CON_PAC__ = :PAC_COD__ ORDER BY CON_DAT__, CON_COD__;",
        "SELECT CON_COD__, CON_PES__, CON_DAT__, CON_IDA_C, CON_IMC__ FROM CONSULTAS WHERE CON_PAC__ = :PAC_COD__ ORDER BY CON_DAT__;",
        "SELECT FIRST 1 CON_EST__ FROM CONSULTAS WHERE CON_PAC__ = :PACIENTE ORDER BY CON_DAT__ DESC",
        "UPDATE CONSULTAS SET CON_DAT__ = :CON_DAT__, CON_IDA__ = :CON_IDA__, CON_PES__ = :CON_PES__, CON_EST__ = :CON_EST__, "
        "CON_IMC__ = :CON_IMC__, CON_FIS__ = :CON_FIS__, CON_GET__ = :CON_GET__, CON_TRI__ = :CON_TRI__, CON_ESC__ = :CON_ESC__, "
        "CON_ILI__ = :CON_ILI__, CON_ABD__ = :CON_ABD__, CON_CAB__ = :CON_CAB__, CON_PBR__ = :CON_PBR__, CON_GOR_B = :CON_GOR_B, "
        "CON_PUL__ = :CON_PUL__, CON_PIM_I = :CON_PIM_I, CON_PIX_I = :CON_PIX_I, CON_GOR_D = :CON_GOR_D, CON_MMA_D = :CON_MMA_D, "
        "CON_PID_D = :CON_PID_D, CON_MMA_B = :CON_MMA_B, CON_PID_B = :CON_PID_B, CON_AMB__ = :CON_AMB__, CON_MMU__ = :CON_MMU__, "
        "CON_IMM__ = :CON_IMM__, CON_OSS__ = :CON_OSS__, CON_RES__ = :CON_RES__, CON_CMB__ = :CON_CMB__, CON_GEB__ = :CON_GEB__, "
        "CON_PRE_A = :CON_PRE_A, CON_GLI_J = :CON_GLI_J, CON_GLI_2 = :CON_GLI_2, CON_INS__ = :CON_INS__, CON_COL_T = :CON_COL_T, "
        "CON_HDL__ = :CON_HDL__, CON_LDL__ = :CON_LDL__, CON_TRI_C = :CON_TRI_C, CON_TSH__ = :CON_TSH__, CON_T4L__ = :CON_T4L__, "
        "CON_ACI_U = :CON_ACI_U, CON_CAS_1 = :CON_CAS_1, CON_CAS_2 = :CON_CAS_2, CON_FER__ = :CON_FER__, CON_HEM__ = :CON_HEM__, "
        "CON_HOM__ = :CON_HOM__, CON_PCR__ = :CON_PCR__, CON_OBS__ = :CON_OBS__ WHERE CON_COD__ = :CODIGO",
        "SELECT CON_PAC__, CON_DAT_B, CON_VAL__, CON_FOR_P FROM CONSULTAS WHERE CON_COD__ = :CON_COD__",
        "UPDATE CONSULTAS SET CON_DAT_B = :DATA, CON_VAL__ = :VALOR, CON_FOR_P = :FORMA WHERE CON_COD__ = :CON_COD__",
        "SELECT * FROM CONSULTAS INNER JOIN PACIENTES ON (CON_PAC__ = PAC_COD__) WHERE CON_DAT_B BETWEEN :INICIO AND :FIM "
        "AND CON_FOR_P = :FORMA ORDER BY CON_DAT_B, CON_FOR_P",
        "DELETE FROM CONSULTAS WHERE CON_COD__ = :CON_COD__",
        "SELECT PLA_COD__, PLA_CON__, PLA_REF__, PLA_ITE__, PLA_QTD__, PLA_QTD__ * REF_CAL__ AS PLA_CAL__ FROM CONSULTAS_PLANO "
        "LEFT JOIN REFERENCIAS ON PLA_ITE__ = REF_COD__ WHERE PLA_CON__ = :CON_COD__ ORDER BY PLA_REF__, PLA_COD__",
        "INSERT INTO CONSULTAS_PLANO (PLA_CON__, PLA_REF__, PLA_ITE__, PLA_QTD__) VALUES (:PLA_CON__, :PLA_REF__, :PLA_ITE__, :PLA_QTD__)",
        "INSERT INTO CONSULTAS_PLANO (PLA_CON__, PLA_REF__, PLA_ITE__, PLA_QTD__) SELECT :CONSULTA, ITE_REF__, ITE_ITE__, ITE_QTD__ FROM PLANOS_ITENS WHERE ITE_PLA__ = :PLANO",
        "INSERT INTO CONSULTAS_PLANO (PLA_CON__, PLA_REF__, PLA_ITE__, PLA_QTD__) SELECT :CONSULTA, PLA_REF__, PLA_ITE__, PLA_QTD__ FROM CONSULTAS_PLANO "
        "WHERE PLA_CON__ = (SELECT FIRST 1 CON_COD__ FROM CONSULTAS WHERE CON_COD__ <> :CONSULTA AND CON_PAC__ = :PACIENTE ORDER BY CON_DAT__ DESC)",
        "SELECT PLA_COD__ FROM CONSULTAS_PLANO WHERE PLA_CON__ = :CONSULTA AND PLA_REF__ = :REFEICAO AND PLA_ITE__ = :ITEM",
        "SELECT PLA_COD__, PLA_QTD__ FROM CONSULTAS_PLANO WHERE PLA_CON__ = :CONSULTA AND PLA_REF__ = :REFEICAO AND PLA_ITE__ = :ITEM",
        "UPDATE CONSULTAS_PLANO SET PLA_QTD__ = PLA_QTD__ + :INCREMENTO WHERE PLA_COD__ = :PLA_COD__",
        "UPDATE CONSULTAS_PLANO SET PLA_QTD__ = PLA_QTD__ - :INCREMENTO WHERE PLA_COD__ = :PLA_COD__",
        "DELETE FROM CONSULTAS_PLANO WHERE PLA_COD__ = :PLA_COD__",
        "SELECT SUM(PLA_QTD__*REF_CAL__) AS PLA_CAL_T, SUM(PLA_QTD__*REF_CAR__) AS PLA_CAR_T, SUM(PLA_QTD__*REF_GOR__) AS PLA_GOR_T, "
        "SUM(PLA_QTD__*REF_PRO__) AS PLA_PRO_T FROM CONSULTAS_PLANO INNER JOIN REFERENCIAS ON (PLA_ITE__ = REF_COD__) WHERE PLA_CON__ = :CONSULTA",
        "INSERT INTO CONSULTAS_CARDAPIO (CAR_CON__, CAR_ITE__, CAR_MOD__) SELECT :CONSULTA, ITE_COD__, :MODULO FROM REFERENCIAS_ITENS WHERE ITE_REF__ < 10",
        "INSERT INTO CONSULTAS_CARDAPIO (CAR_CON__, CAR_ITE__, CAR_EXC__, CAR_DES__, CAR_MOD__) SELECT :CONSULTA, ITE_ITE__, ITE_EXC__, ITE_DES__, ITE_MOD__ FROM LISTAS_ITENS WHERE ITE_LIS__ = :LISTA",
        "SELECT CAR_COD__, CAR_CON__, ITE_REF__, CAR_ITE__, ITE_DES__, CAR_EXC__, CAR_DES__, CAR_MOD__ FROM CONSULTAS_CARDAPIO "
        "INNER JOIN REFERENCIAS_ITENS ON (CAR_ITE__ = ITE_COD__) WHERE CAR_CON__ = :CON_COD__ ORDER BY ITE_REF__, ITE_DES__",
        "SELECT ITE_DES__, ITE_PES__, ITE_POR__, CAR_DES__ FROM CONSULTAS_CARDAPIO INNER JOIN REFERENCIAS_ITENS ON (CAR_ITE__ = ITE_COD__) "
        "WHERE CAR_CON__ = :CON_COD__ AND CAR_EXC__ = 0 AND ITE_REF__ = 1 ORDER BY ITE_DES__",
        "UPDATE CONSULTAS_CARDAPIO SET CAR_CON__ = :CAR_CON__, CAR_ITE__ = :CAR_ITE__, CAR_EXC__ = :CAR_EXC__, CAR_DES__ = :CAR_DES__ WHERE CAR_COD__ = :CAR_COD__",
        "DELETE FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = :CONSULTA",
        "INSERT INTO CONSULTAS_EXAMES (CEX_CON__, CEX_EXA__, CEX_VAL__) SELECT :CONSULTA, EXA_COD__, 0 FROM EXAMES",
        "SELECT CEX_VAL__ AS VALOR FROM CONSULTAS_EXAMES WHERE CEX_CON__ = :CONSULTA AND CEX_EXA__ = :EXAME",
        "UPDATE CONSULTAS_EXAMES SET CEX_VAL__ = :VALOR WHERE CEX_CON__ = :CONSULTA AND CEX_EXA__ = :EXAME",
        "SELECT CON_DAT__ AS DATA, EXA_DES__  || COALESCE(' (' || EXA_UNI__ || ')', '') AS EXAME, CEX_VAL__ AS VALOR "
        "FROM CONSULTAS INNER JOIN CONSULTAS_EXAMES ON (CON_COD__ = CEX_CON__) INNER JOIN EXAMES ON (CEX_EXA__ = EXA_COD__) "
        "WHERE CON_PAC__ = :PACIENTE AND EXA_EXI__ = 'S' ORDER BY CON_DAT__, EXA_COD__",
        "INSERT INTO CONSULTAS_EXAMESP (CEP_CON__, CEP_EXA__, CEP_VAL__) SELECT :CONSULTA, EXP_COD__, 0 FROM EXAMESP",
        "INSERT INTO CONSULTAS_EXAMESP (CEP_CON__, CEP_EXA__, CEP_VAL__) SELECT CON_COD__, :EXAME, 0 FROM CONSULTAS",
        "SELECT CEP_VAL__ AS VALOR FROM CONSULTAS_EXAMESP WHERE CEP_CON__ = :CONSULTA AND CEP_EXA__ = :EXAME",
        "UPDATE CONSULTAS_EXAMESP SET CEP_VAL__ = :VALOR WHERE CEP_CON__ = :CONSULTA AND CEP_EXA__ = :EXAME",
        "SELECT CON_DAT__ AS DATA, EXP_NOM__  || COALESCE(' (' || EXP_UNI__ || ')', '') AS EXAME, CEP_VAL__ AS VALOR "
        "FROM CONSULTAS INNER JOIN CONSULTAS_EXAMESP ON (CON_COD__ = CEP_CON__) INNER JOIN EXAMESP ON (CEP_EXA__ = EXP_COD__) "
        "WHERE CON_PAC__ = :PACIENTE ORDER BY CON_DAT__, EXP_COD__",
        "SELECT GEN_ID(GEN_EXAMESP_ID,1) AS CODIGO FROM RDB$DATABASE",
        "SELECT * FROM EXAMESP",
        "SELECT * FROM EXAMESP ORDER BY EXP_COD__",
        "SELECT * FROM EXAMESP WHERE EXP_COD__ = :EXP_COD__",
        "SELECT COUNT(EXP_COD__) EXAMES FROM EXAMESP",
        "INSERT INTO EXAMESP (EXP_COD__, EXP_NOM__, EXP_UNI__, EXP_SEX__, EXP_IDA__) VALUES (:EXP_COD__, :EXP_NOM__, :EXP_UNI__, :EXP_SEX__, :EXP_IDA__)",
        "UPDATE EXAMESP SET EXP_NOM__ = :EXP_NOM__, EXP_UNI__ = :EXP_UNI__, EXP_SEX__ = :EXP_SEX__, EXP_IDA__ = :EXP_IDA__, EXP_OBS__ = :EXP_OBS__ WHERE EXP_COD__ = :EXP_COD__",
        "DELETE FROM EXAMESP WHERE EXP_COD__ = :EXP_COD__",
        "SELECT * FROM EXAMESP_REF WHERE EXR_EXA__ = :EXAME ORDER BY EXR_COD__;",
        "SELECT * FROM EXAMESP_REF WHERE EXR_EXA__ = :EXP_COD__;",
        "INSERT INTO EXAMESP_REF (EXR_EXA__, EXR_SEX__, EXR_IDA_1, EXR_IDA_2, EXR_REF__, EXR_VAL_1, EXR_VAL_2) VALUES (:EXR_EXA__, :EXR_SEX__, :EXR_IDA_1, :EXR_IDA_2, :EXR_REF__, :EXR_VAL_1, :EXR_VAL_2)",
        "SELECT COUNT(EXR_COD__) AS CONT FROM EXAMESP_REF WHERE EXR_EXA__ = :EXAME AND EXR_IDA_1 = '>'",
        "DELETE FROM EXAMESP_REF WHERE EXR_EXA__ = :EXAME",
        "SELECT GEN_ID(GEN_PLANOS_ID, 1) AS CODIGO FROM RDB$DATABASE",
        "INSERT INTO PLANOS (PLA_COD__, PLA_GRU__, PLA_DES__, PLA_MOD__, PLA_CAR__, PLA_OBS__) VALUES (:PLA_COD__, :PLA_GRU__, :PLA_DES__, :PLA_MOD__, :PLA_CAR__, :PLA_OBS__)",
        "UPDATE PLANOS SET PLA_GRU__ = :PLA_GRU__, PLA_DES__ = :PLA_DES__, PLA_MOD__ = :PLA_MOD__, PLA_CAR__ = :PLA_CAR__, PLA_OBS__ = :PLA_OBS__ WHERE PLA_COD__ = :PLA_COD__",
        "DELETE FROM PLANOS WHERE PLA_COD__ = :PLA_COD__",
        "SELECT PLA_COD__, PLA_GRU__, PLA_DES__, IIF(PLA_MOD__ = 'A', 'ADULTO', 'PEDIATRICO') AS PLA_MOD__, LIS_DES__ AS PLA_CAR__, PLA_OBS__, "
        "(SELECT SUM(ITE_QTD__ * REF_CAL__) FROM PLANOS_ITENS INNER JOIN REFERENCIAS ON (ITE_ITE__ = REF_COD__) WHERE ITE_PLA__ = PLA_COD__) AS PLA_CAL__ "
        "FROM PLANOS LEFT JOIN LISTAS ON (PLA_CAR__ = LIS_COD__) WHERE PLA_MOD__ = :MODULO ORDER BY 4, 2, 7, 3",
        "SELECT ITE_COD__ FROM PLANOS_ITENS WHERE ITE_PLA__ = :PLANO AND ITE_REF__ = :REFEICAO AND ITE_ITE__ = :ITEM",
        "SELECT ITE_COD__, ITE_QTD__ FROM PLANOS_ITENS WHERE ITE_PLA__ = :PLANO AND ITE_REF__ = :REFEICAO AND ITE_ITE__ = :ITEM",
        "INSERT INTO PLANOS_ITENS (ITE_PLA__, ITE_REF__, ITE_ITE__, ITE_QTD__) VALUES (:ITE_PLA__, :ITE_REF__, :ITE_ITE__, :ITE_QTD__)",
        "UPDATE PLANOS_ITENS SET ITE_QTD__ = ITE_QTD__ + :INCREMENTO WHERE ITE_COD__ = :ITE_COD__",
        "UPDATE PLANOS_ITENS SET ITE_QTD__ = ITE_QTD__ - :INCREMENTO WHERE ITE_COD__ = :ITE_COD__",
        "DELETE FROM PLANOS_ITENS WHERE ITE_COD__ = :ITE_COD__",
        "SELECT SUM(ITE_QTD__*REF_CAL__) AS PLA_CAL_T, SUM(ITE_QTD__*REF_CAR__) AS PLA_CAR_T, SUM(ITE_QTD__*REF_GOR__) AS PLA_GOR_T, "
        "SUM(ITE_QTD__*REF_PRO__) AS PLA_PRO_T FROM PLANOS_ITENS INNER JOIN REFERENCIAS ON (ITE_ITE__ = REF_COD__) WHERE ITE_PLA__ = :PLANO",
        "SELECT GEN_ID(GEN_LISTAS_ID,1) AS CODIGO FROM RDB$DATABASE",
        "SELECT * FROM LISTAS WHERE LIS_COD__ > 0 AND LIS_MOD__ = :MODULO ORDER BY LIS_DES__",
        "SELECT * FROM LISTAS WHERE LIS_MOD__ = :MODO ORDER BY LIS_DES__",
        "SELECT LIS_COD__ FROM LISTAS WHERE LIS_DES__ = :NOME",
        "INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (:LIS_COD__, :LIS_DES__, :LIS_MOD__)",
        "DELETE FROM LISTAS WHERE LIS_COD__ = :LISTA",
        "INSERT INTO LISTAS_ITENS (ITE_LIS__, ITE_ITE__, ITE_EXC__, ITE_DES__, ITE_MOD__) SELECT :LISTA, CAR_ITE__, CAR_EXC__, CAR_DES__, CAR_MOD__ FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = :CONSULTA",
        "DELETE FROM LISTAS_ITENS WHERE ITE_LIS__ = :LISTA",
        "select * from PRATOPRONTO order by pra_gru__, pra_pra__",
        "INSERT INTO PRATOPRONTO (PRA_PRA__, PRA_MED__, PRA_CAL__, PRA_GRU__) VALUES (:PRA_PRA__, :PRA_MED__, :PRA_CAL__, :PRA_GRU__)",
        "DELETE FROM PRATOPRONTO WHERE PRA_COD__ = :PRA_COD__",
        "select * from RECEITAS order by REC_GRU__, REC_COD__",
        "INSERT INTO RECEITAS (REC_GRU__, REC_REC__) VALUES (:REC_GRU__, :REC_REC__)",
        "DELETE FROM RECEITAS WHERE REC_COD__ = :REC_COD__",
        "SELECT GEN_ID(gen_pacientes_receitas_id,1) AS CODIGO FROM RDB$DATABASE",
        "SELECT * FROM PACIENTES_RECEITAS WHERE PRC_PAC__ = :PACIENTE",
        "INSERT INTO PACIENTES_RECEITAS (PRC_COD__, PRC_PAC__, PRC_PAC_N) VALUES (:PRC_COD__, :PRC_PAC__, :PRC_PAC_N)",
        "UPDATE PACIENTES_RECEITAS SET  PRC_PAC_N = :PRC_PAC_N, PRC_REC__ = :PRC_REC__ WHERE PRC_COD__ = :PRC_COD__",
        "SELECT GES_COD__ FROM GESTANTES WHERE GES_COD__ = 0",
        "SELECT GEN_ID(GEN_GESTANTES_ID, 1) AS CODIGO FROM RDB$DATABASE",
        "INSERT INTO GESTANTES (GES_COD__, GES_INC__, GES_PAC__, GES_EST__, GES_PPG__) VALUES (:CODIGO, CAST('TODAY' AS DATE), :PACIENTE, :ESTATURA, :PESO);",
        "INSERT INTO GESTANTES_PESOS (PES_GES__, PES_SEM__, PES_ESP_P, PES_ESP_K, PES_REA__) VALUES (:PES_GES__, :PES_SEM__, :PES_ESP_P, :PES_ESP_K, :PES_REA__)",
        "SELECT * FROM GESTANTES INNER JOIN PACIENTES ON (GES_PAC__ = PAC_COD__) WHERE GES_COD__ = :GES_COD__",
        "SELECT GES_COD__, GES_INC__, GES_PAC__, PAC_NOM__, GES_GPE__ FROM GESTANTES INNER JOIN PACIENTES ON (GES_PAC__ = PAC_COD__) WHERE PAC_COD__ = :PAC_COD__ ORDER BY GES_INC__",
        "SELECT * FROM GESTANTES_PESOS WHERE  PES_GES__ = :GES_COD__",
        "SELECT PES_SEM__, PES_REA__ FROM GESTANTES_PESOS WHERE (PES_GES__ = :GES_COD__) AND ((PES_SEM__ = 0) OR (PES_REA__ > 0))",
        "UPDATE GESTANTES_PESOS SET PES_REA__ = :PES_REA__ WHERE PES_COD__ = :PES_COD__",
        "DELETE FROM GESTANTES WHERE GES_COD__ = :GES_COD__",
        "SELECT GEN_ID(GEN_INQUERITOS_ID,1) AS CODIGO FROM RDB$DATABASE",
        "SELECT * FROM INQUERITOS WHERE INQ_PAC__ = :PAC_COD__ ORDER BY INQ_DAT__;",
        "INSERT INTO INQUERITOS (INQ_COD__, INQ_PAC__, INQ_DAT__, INQ_IDA__, INQ_DIA__, INQ_PES__) VALUES (:INQ_COD__, :INQ_PAC__, CAST('TODAY' AS DATE), :INQ_IDA__, :INQ_DIA__, :INQ_PES__)",
        "UPDATE INQUERITOS SET INQ_DIA__ = :DIAS WHERE INQ_COD__ = :CODIGO",
        "UPDATE INQUERITOS SET INQ_DIA__ = 1 WHERE INQ_COD__ = :CODIGO",
        "UPDATE INQUERITOS SET INQ_OBS__ = :INQ_OBS__ WHERE INQ_COD__ = :INQ_COD__",
        "DELETE FROM INQUERITOS WHERE INQ_COD__ = :INQ_COD__",
        "SELECT INP_COD__, INP_INQ__, INP_DIA__, INP_REF__, ALI_NOM__ AS INP_ALI_D, INP_MED__ AS INP_MED_D, INP_QTD__, INP_QTD_G, "
        "(ALI_KCA__ / 100) * INP_QTD_G AS INP_CAL__ FROM INQUERITOS_PLANOS INNER JOIN INQUERITO_ALIMENTOS ON (INP_ALI__ = ALI_COD__) "
        "WHERE INP_INQ__ = :INQ_COD__ AND INP_DIA__ = :DIA ORDER BY 3, 4, 1",
        "SELECT SUM(ALI_KCA__ / 100 * INP_QTD_G) AS PLA_CAL_T, SUM(ALI_PRO__ / 100 * INP_QTD_G) AS PLA_PRO_T, SUM(ALI_LIP__ / 100 * INP_QTD_G) AS PLA_GOR_T, "
        "SUM(ALI_GLI__ / 100 * INP_QTD_G) AS PLA_CAR_T FROM INQUERITOS_PLANOS INNER JOIN INQUERITO_ALIMENTOS ON (INP_ALI__ = ALI_COD__) "
        "WHERE INP_INQ__ = :INQUERITO AND INP_DIA__ = :DIA",
        "INSERT INTO INQUERITOS_PLANOS (INP_INQ__, INP_DIA__, INP_REF__, INP_ALI__, INP_MED__, INP_QTD__, INP_QTD_G) VALUES (:INP_INQ__, :INP_DIA__, :INP_REF__, :INP_ALI__, :INP_MED__, :INP_QTD__, :INP_QTD_G)",
        "DELETE FROM INQUERITOS_PLANOS WHERE INP_INQ__ = :INQUERITO AND INP_DIA__ = :DIA AND INP_REF__ = :REFEICAO",
        "DELETE FROM INQUERITOS_PLANOS WHERE INP_INQ__ = :INQUERITO AND INP_DIA__ = :DIA",
        "DELETE FROM INQUERITOS_PLANOS WHERE INP_INQ__ = :INQUERITO",
        "DELETE FROM INQUERITOS_PLANOS WHERE INP_COD__ = :INP_COD__",
        "SELECT ALI_COD__, ALI_NOM__ FROM INQUERITO_ALIMENTOS WHERE ALI_NOM__ LIKE :NOME ORDER BY ALI_NOM__",
        "SELECT MED_MED__, POR_VAL__ FROM INQUERITO_ALIMENTOS_PORCOES INNER JOIN INQUERITO_MEDIDAS ON (POR_POR__ = MED_COD__) WHERE POR_ALI__ = :ALIMENTO",
        "SELECT * FROM OMS WHERE OMS_SEX__ = :SEXO;",
    };
    // Every parameter is bound to NULL, so the only errors allowed are the not-null and reference
    // rules; an unknown table or column fails with another kind and is reported with the statement
    // and the server's message. All statements run in order in the one transaction.
    for (const char* sql : statements) {
        db::Query q(*tr, QString::fromUtf8(sql));
        for (const QString& p : q.paramNames())
            q.setParam(p, QVariant());
        const QString text = QString::fromUtf8(sql).trimmed();
        try {
            // Statements written in lowercase, such as those of PRATOPRONTO and RECEITAS, also
            // open, since the prefix check ignores case.
            if (text.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
                q.open();
            else
                q.exec();
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.kind() == ErrorKind::NotNull || e.kind() == ErrorKind::ForeignKey) << sql << "\n" << e.what();
        }
    }
}

// The version of the patients' list grows with every change a list in name
// order shows (a patient added, renamed, given another code, removed), once
// at the change and once more when it commits; another change of a patient
// leaves it as it is, and so does a transaction that changes nothing.
TEST_F(Schema, ThePatientsListVersionGrowsWithEveryChangeOfItsOrder)
{
    // Reads the version in a separate read-only, read-committed transaction, as another reader of
    // the list would; GEN_ID with a step of 0 returns the current value without moving it, so
    // reading never changes what is measured.
    auto versao = [&] {
        db::Transaction leitura(*database, db::TransactionParams::readOnlyCommitted());
        return db::Query::scalar(leitura, "SELECT GEN_ID(GEN_PACIENTES_VERSAO, 0) FROM RDB$DATABASE").toLongLong();
    };
    insertPatient(1, "ANA");
    tr->commit();
    struct Case {
        const char* change;
        int grows; // at the statement, before the commit
    };
    // Changes that alter the order by name (an insert, a rename, a new code, a delete) grow the
    // version by 1 at the statement; other columns, the same name written again and a SELECT leave
    // it.
    const Case cases[] = {
        {"INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (2, 'BIA')", 1},
        {"UPDATE PACIENTES SET PAC_NOM__ = 'BEATRIZ' WHERE PAC_COD__ = 2", 1},
        {"UPDATE PACIENTES SET PAC_COD__ = 3 WHERE PAC_COD__ = 2", 1},
        {"DELETE FROM PACIENTES WHERE PAC_COD__ = 3", 1},
        {"UPDATE PACIENTES SET PAC_OBS__ = 'nota', PAC_CID__ = 'RECIFE', PAC_PES__ = 60 WHERE PAC_COD__ = 1", 0},
        {"UPDATE PACIENTES SET PAC_NOM__ = 'ANA' WHERE PAC_COD__ = 1", 0},
        {"SELECT COUNT(*) FROM PACIENTES", 0},
    };
    // The insert of BIA from version v reads v + 1 after the statement and v + 2 after the commit;
    // a case with grows 0 reads v both times.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const qint64 antes = versao();
        // failure() runs each case so the SELECT is opened rather than executed and any error is
        // discarded; a change that failed would show as a version that did not grow.
        failure(QString::fromUtf8(c.change));
        EXPECT_EQ(versao(), antes + c.grows) << "at the change";
        tr->commit();
        EXPECT_EQ(versao(), antes + 2 * c.grows) << "at its commit";
    }
    // A change undone still counts once (the list may have been read meanwhile).
    const qint64 antes = versao();
    // The insert raises the version at the statement; the rollback removes the row but not that
    // raise, and without a commit there is no second one.
    exec("INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (4, 'CAIO')");
    tr->rollback();
    EXPECT_EQ(versao(), antes + 1);
    // Only ANA remains, so the rollback took CAIO away.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PACIENTES"), 1);
}
