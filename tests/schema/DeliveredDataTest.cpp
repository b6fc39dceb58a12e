// The rows delivered in DADOS.FDB and the builder's script splitting.

#include <gtest/gtest.h>

#include "DeliveredData.h"
#include "SqlScript.h"
#include "TestSupport.h"
#include "consultation/exames/ReferenciasExames.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QMap>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using Params = QList<QPair<QString, QVariant>>;

namespace {

// Fixture for the delivered-data tests. Each test connects to `copy` in SetUp and reads through
// one read-only, read-committed transaction. Members are destroyed in reverse order of
// declaration, so the transaction ends before its database, and the database closes before `copy`
// goes.
class Delivered : public ::testing::Test {
protected:
    void SetUp() override
    {
        database = copy.connect();
        // The transaction refers to *database, so it can only be made after connect() has
        // succeeded.
        tr = std::make_unique<db::Transaction>(*database, db::TransactionParams::readOnlyCommitted());
    }
    // Gives the first value of the query's result; count() reads that value as an int, which is
    // how every COUNT(*) check below is done.
    QVariant scalar(const QString& sql, const Params& params = {}) { return db::Query::scalar(*tr, sql, params); }
    int count(const QString& sql, const Params& params = {}) { return scalar(sql, params).toInt(); }
    // Delivered CSV files are read from the source tree, not from the built database, so they can
    // be compared with what the builder loaded.
    static QString dataFile(const QString& name) { return testsupport::sourceDir() + "/db/data/" + name; }

    testsupport::TempDatabase copy;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Transaction> tr;
};

} // namespace

TEST_F(Delivered, HoldsTheThirtyOneTablesAndTheirGenerators)
{
    const QSet<QString> expected = {
        "PACIENTES", "CONFIGURACOES", "FORMA_PAGTO", "PLANOS_GRUPO", "PRATOPRONTO_GRUPO", "RECEITAS_GRUPO", "RECEITAS",
        "PACIENTES_RECEITAS", "EXAMES", "REFERENCIAS", "REFERENCIAS_ITENS", "OMS", "INQUERITO_ALIMENTOS", "INQUERITO_MEDIDAS",
        "INQUERITO_ALIMENTOS_PORCOES", "CONSULTAS", "CONSULTAS_PLANO", "CONSULTAS_CARDAPIO", "CONSULTAS_EXAMES",
        "CONSULTAS_EXAMESP", "EXAMESP", "EXAMESP_REF", "PLANOS", "PLANOS_ITENS", "LISTAS", "LISTAS_ITENS", "PRATOPRONTO",
        "GESTANTES", "GESTANTES_PESOS", "INQUERITOS", "INQUERITOS_PLANOS"};
    QSet<QString> tables;
    // RDB$RELATIONS also lists the engine's own tables; a system flag of 0 or NULL keeps only the
    // user's tables. TRIM removes the padding of the fixed-width name column so the names compare
    // equal to the expected set.
    db::Query q(*tr, "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    q.open();
    for (q.first(); !q.eof(); q.next())
        tables << q.field(0).asString();
    EXPECT_EQ(tables, expected);

    // Each generator must exist exactly once; a missing one gives 0 and the failure names it.
    for (const char* gen : {"GEN_CONSULTAS_ID", "GEN_PLANOS_ID", "GEN_EXAMESP_ID", "GEN_LISTAS_ID", "GEN_INQUERITOS_ID",
                            "GEN_GESTANTES_ID", "GEN_PACIENTES_RECEITAS_ID"})
        EXPECT_EQ(count("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :G", {{"G", gen}}), 1) << gen;
    // Saved lists from the generator start at 1; 0 and -1 are the standard lists.
    EXPECT_EQ(scalar("SELECT GEN_ID(GEN_LISTAS_ID, 0) FROM RDB$DATABASE").toInt(), 0);
    // The database's own character set.
    EXPECT_EQ(scalar("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE").toString(), QStringLiteral("WIN1252"));
    // No patient, consultation or other clinical row is delivered.
    for (const char* t : {"PACIENTES", "CONSULTAS", "PLANOS", "GESTANTES", "INQUERITOS", "PACIENTES_RECEITAS", "EXAMESP"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)), 0) << t;
}

TEST_F(Delivered, SeedRowsThatTheWindowsRelyOn)
{
    EXPECT_EQ(count("SELECT COUNT(*) FROM FORMA_PAGTO WHERE DESCRICAO = 'DINHEIRO'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RECEITAS_GRUPO WHERE DESCRICAO = 'GERAL'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PRATOPRONTO_GRUPO WHERE DESCRICAO = 'GERAL'"), 1);

    // CONFIGURACOES is expected to hold exactly one row, and the columns below are read from it.
    db::Query config(*tr, "SELECT * FROM CONFIGURACOES;");
    config.open();
    ASSERT_EQ(config.recordCount(), 1);
    EXPECT_EQ(config["CON_CON_I"].asString(), QStringLiteral("COMECANDO COM"));
    const char* meals[] = {"CON_CAF__", "CON_EXT_1", "CON_COL__", "CON_EXT_2", "CON_ALM__", "CON_EXT_3", "CON_LAN__",
                           "CON_EXT_4", "CON_JAN__", "CON_EXT_5", "CON_CEI__", "CON_EXT_6", "CON_EXT__", "CON_EXT_7"};
    QSet<QString> names;
    // Each meal name must be non-blank and already in upper case.
    for (const char* m : meals) {
        const QString name = config[m].asString();
        EXPECT_FALSE(name.trimmed().isEmpty()) << m;
        EXPECT_EQ(name, name.toUpper()) << m;
        names << name;
    }
    EXPECT_EQ(config["CON_CAF__"].asString(), QStringLiteral("CAFÉ DA MANHÃ"));
    for (const char* module : {"A", "P"}) {
        for (int g = 1; g <= 8; ++g) {
            // The arg() calls build the two column names. For g = 3 and module "P", the long name
            // is CON_G03_P (two digits, zero-padded) and the short name is CON_GA3_P.
            const QString longName = config[QStringLiteral("CON_G%1_%2").arg(g, 2, 10, QLatin1Char('0')).arg(module)].asString();
            const QString shortName = config[QStringLiteral("CON_GA%1_%2").arg(g).arg(module)].asString();
            EXPECT_FALSE(longName.trimmed().isEmpty()) << module << g;
            EXPECT_FALSE(shortName.trimmed().isEmpty()) << module << g;
            EXPECT_LE(shortName.size(), 13);
            // The plan grid names a group from here, the report from REFERENCIAS: the same text.
            EXPECT_EQ(scalar("SELECT REF_DES__ FROM REFERENCIAS WHERE REF_COD__ = :C", {{"C", g + (module[0] == 'P' ? 10 : 0)}}).toString(),
                      longName);
        }
    }
}

TEST_F(Delivered, TheBuiltInExamsAreTheProgramsReferenceTableWithItsPictures)
{
    db::Query q(*tr, "SELECT * FROM EXAMES ORDER BY EXA_COD__");
    q.open();
    ASSERT_EQ(q.recordCount(), 64);
    int codigo = 0;
    for (q.first(); !q.eof(); q.next()) {
        // codigo counts the rows in order of code, so the codes must run 1, 2, 3, ... with no gap.
        // A gap makes the stored code and the counter differ and fails the test.
        ++codigo;
        const exames::ExameEmbutido* e = exames::ExameEmbutidoPorCodigo(codigo);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(q["EXA_COD__"].asInteger(), codigo);
        EXPECT_EQ(q["EXA_DES__"].asString(), e->nome) << codigo;
        // No unit is NULL, so the printed name gets no "()".
        EXPECT_EQ(q["EXA_UNI__"].isNull(), e->unidade.isEmpty()) << codigo;
        EXPECT_EQ(q["EXA_UNI__"].asString(), e->unidade) << codigo;
        EXPECT_EQ(q["EXA_EXI__"].asString(), "S") << codigo;
        const QByteArray figura = q["EXA_REF__"].asBytes();
        // The picture must begin with the PNG signature and also decode to an image 1100 pixels
        // wide.
        EXPECT_TRUE(figura.startsWith("\x89PNG")) << codigo;
        const QImage img = QImage::fromData(figura);
        EXPECT_EQ(img.width(), 1100) << codigo;
        EXPECT_GT(img.height(), 150) << codigo;
    }
    // Units with the letters Windows-1252 has.
    EXPECT_EQ(scalar("SELECT EXA_UNI__ FROM EXAMES WHERE EXA_COD__ = 3").toString(), QStringLiteral("µUI/mL"));
    EXPECT_EQ(scalar("SELECT EXA_UNI__ FROM EXAMES WHERE EXA_COD__ = 17").toString(), QStringLiteral("mil/mm³"));
}

TEST_F(Delivered, ExchangeGroupsGiveTheDefaultPlansTheirEnergy)
{
    // Each map is keyed by REF_COD__, so kcal[code] below finds a group by its code and not by its
    // row position.
    QMap<int, double> kcal, carb, fat, prot;
    db::Query q(*tr, "SELECT * FROM REFERENCIAS ORDER BY REF_COD__");
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const int code = q["REF_COD__"].asInteger();
        kcal[code] = q["REF_CAL__"].asDouble();
        carb[code] = q["REF_CAR__"].asDouble();
        fat[code] = q["REF_GOR__"].asDouble();
        prot[code] = q["REF_PRO__"].asDouble();
    }
    // Two blocks of codes, 1..8 and 11..18, the same split as the "A" and "P" modules above.
    const QMap<int, double> energy = {{1, 150}, {2, 55}, {3, 70}, {4, 15}, {5, 120}, {6, 190}, {7, 73}, {8, 110},
                                      {11, 75}, {12, 20}, {13, 35}, {14, 8}, {15, 120}, {16, 65}, {17, 37}, {18, 55}};
    EXPECT_EQ(kcal, energy);

    // The default plans: adult 1943 kcal, pediatric 1094 kcal.
    const QMap<int, double> adult = {{1, 6}, {2, 1}, {3, 3}, {4, 3}, {5, 3}, {6, 1}, {7, 1}, {8, 1}};
    const QMap<int, double> child = {{11, 4}, {12, 2}, {13, 4}, {14, 12}, {15, 2}, {16, 2}, {17, 4}};
    double a = 0, p = 0;
    // Number of exchanges times kcal per exchange. Adult: 6·150 + 55 + 3·70 + 3·15 + 3·120 + 190 +
    // 73 + 110 = 1943. Child: 4·75 + 2·20 + 4·35 + 12·8 + 2·120 + 2·65 + 4·37 = 1094.
    for (auto it = adult.begin(); it != adult.end(); ++it)
        a += it.value() * kcal[it.key()];
    for (auto it = child.begin(); it != child.end(); ++it)
        p += it.value() * kcal[it.key()];
    EXPECT_DOUBLE_EQ(a, 1943);
    EXPECT_DOUBLE_EQ(p, 1094);

    // The grams of one portion agree with its energy (4, 9, 4 kcal per gram).
    for (int code : energy.keys()) {
        // Energy worked out from grams at 4, 9 and 4 kcal per gram of carbohydrate, fat and
        // protein.
        const double atwater = 4 * carb[code] + 9 * fat[code] + 4 * prot[code];
        // The tolerance is 15% plus 2 kcal. For code 1 (150 kcal), the worked-out energy may lie
        // within 24.5 kcal of 150.
        EXPECT_NEAR(atwater, kcal[code], 0.15 * kcal[code] + 2) << code;
        EXPECT_GE(carb[code], 0);
        EXPECT_GE(fat[code], 0);
        EXPECT_GE(prot[code], 0);
    }
}

TEST_F(Delivered, WhoPercentilesForBothSexesByMonth)
{
    // 460 rows means 230 for each sex, which the loop below checks per sex.
    EXPECT_EQ(count("SELECT COUNT(*) FROM OMS"), 460);
    // One expected row: the sex, its zero-based position among that sex's rows, the month, and the
    // nine percentile curves P01..P09.
    struct Telling { const char* sex; int position; double month; double values[9]; };
    // Position: the row's place in the sex's rows as the printed chart reads them.
    const Telling rows[] = {
        {"M", 0, 0, {10.1, 11.3, 11.5, 11.9, 12.2, 13.4, 14.8, 16.1, 18.3}},
        {"M", 24, 24, {12.6, 13.7, 13.9, 14.3, 14.5, 15.7, 17.1, 18.3, 20.4}},
        {"M", 25, 24, {12.8, 13.9, 14.2, 14.5, 14.8, 16.0, 17.4, 18.7, 20.8}},
        {"M", 61, 60, {11.9, 13.0, 13.3, 13.6, 13.9, 15.2, 16.7, 18.1, 20.5}},
        {"M", 62, 61, {12.0, 13.1, 13.4, 13.8, 14.0, 15.3, 16.7, 18.1, 20.4}},
        {"M", 229, 228, {15.7, 17.8, 18.2, 19.0, 19.5, 22.2, 25.6, 29.1, 36.1}},
        {"F", 0, 0, {10.0, 11.2, 11.5, 11.8, 12.1, 13.3, 14.7, 15.9, 17.8}},
        {"F", 24, 24, {12.1, 13.2, 13.5, 13.9, 14.1, 15.4, 16.9, 18.2, 20.5}},
        {"F", 25, 24, {12.3, 13.5, 13.7, 14.1, 14.4, 15.7, 17.2, 18.5, 20.8}},
        {"F", 229, 228, {14.6, 16.7, 17.2, 18.0, 18.6, 21.4, 25.1, 29.0, 36.9}},
    };
    for (const char* sex : {"M", "F"}) {
        db::Query q(*tr, "SELECT * FROM OMS WHERE OMS_SEX__ = :SEXO;");
        q.setParam("SEXO", QString::fromLatin1(sex));
        q.open();
        // 230 rows is months 0..228 (229 values) plus a second row for month 24.
        ASSERT_EQ(q.recordCount(), 230) << sex;
        // Months 0..228 in order, 24 twice; the nine curves rise at every month.
        double previous = -1;
        for (q.first(); !q.eof(); q.next()) {
            const double month = q["OMS_IDA__"].asDouble();
            // Each month is one more than the one before, except that month 24 may follow month 24
            // once. After the repeat, position and month differ by one: month 60 is at position
            // 61.
            EXPECT_TRUE(month == previous + 1 || (month == 24 && previous == 24)) << sex << " " << month;
            previous = month;
            // Each curve must be strictly below the next, P01 < P02 < ... < P09, on every row.
            for (int i = 1; i < 9; ++i)
                EXPECT_LT(q[QStringLiteral("OMS_P%1__").arg(i, 2, 10, QLatin1Char('0'))].asDouble(),
                          q[QStringLiteral("OMS_P%1__").arg(i + 1, 2, 10, QLatin1Char('0'))].asDouble());
        }
        EXPECT_EQ(previous, 228);
        for (const Telling& t : rows) {
            // The table lists rows for both sexes; only those of the sex now open are checked
            // against this query.
            if (QLatin1String(t.sex) != QLatin1String(sex))
                continue;
            // setRecNo is zero-based here: position 25 is the second month-24 row, as the table's
            // entries show.
            q.setRecNo(t.position);
            EXPECT_EQ(q["OMS_IDA__"].asDouble(), t.month);
            for (int i = 0; i < 9; ++i)
                EXPECT_DOUBLE_EQ(q[QStringLiteral("OMS_P%1__").arg(i + 1, 2, 10, QLatin1Char('0'))].asDouble(), t.values[i])
                    << sex << " month " << t.month << " curve " << i + 1;
        }
    }
}

TEST_F(Delivered, TacoFoodsInUpperCaseWithTheirNutrientsInPlace)
{
    // With 597 rows, a minimum of 1 and a maximum of 597, the codes are 1..597, so a duplicate
    // code would force a gap.
    EXPECT_EQ(count("SELECT COUNT(*) FROM INQUERITO_ALIMENTOS"), 597);
    EXPECT_EQ(count("SELECT MIN(ALI_COD__) FROM INQUERITO_ALIMENTOS"), 1);
    EXPECT_EQ(count("SELECT MAX(ALI_COD__) FROM INQUERITO_ALIMENTOS"), 597);

    // Every delivered value against the published table: the column its
    // dictionary names, amino acids in mg, a missing value NULL.
    const dbbuild::CsvTable taco = dbbuild::readCsv(dataFile("taco.csv"));
    const dbbuild::CsvTable dict = dbbuild::readCsv(dataFile("taco_columns.csv"));
    // Only dictionary rows with a program column are mapped. TACO columns the program does not
    // store are not checked.
    QMap<QString, QString> target; // TACO column -> program column
    for (const QStringList& row : dict.rows)
        if (!row[dict.requireColumn("program_column")].isEmpty())
            target[row[dict.requireColumn("column")]] = row[dict.requireColumn("program_column")];
    // 48 mapped columns: the food name and 47 nutrients.
    EXPECT_EQ(target.size(), 48); // the name and 47 nutrients

    db::Query foods(*tr, "SELECT * FROM INQUERITO_ALIMENTOS ORDER BY ALI_COD__");
    foods.open();
    // The CSV's row r is compared with the food at position r ordered by code, so the CSV must
    // list foods in code order. The next ASSERT stops at the first row that does not match.
    ASSERT_EQ(foods.recordCount(), taco.rows.size());
    int nonNull = 0;
    for (int r = 0; r < taco.rows.size(); ++r) {
        foods.setRecNo(r);
        const QStringList& row = taco.rows[r];
        ASSERT_EQ(foods["ALI_COD__"].asInteger(), row[taco.requireColumn("id")].toInt());
        const QString name = foods["ALI_NOM__"].asString();
        // Names are the CSV's names in upper case; the second check also rejects letters that
        // toUpper would still change.
        EXPECT_EQ(name, row[taco.requireColumn("name")].toUpper());
        EXPECT_EQ(name, name.toUpper());
        for (auto it = target.begin(); it != target.end(); ++it) {
            // The name column was compared above and holds no number, so it is skipped in the
            // numeric loop.
            if (it.value() == QLatin1String("ALI_NOM__"))
                continue;
            const QString cell = row[taco.requireColumn(it.key())];
            const db::Field f = foods[it.value()];
            // An empty CSV cell must load as NULL, not as 0; nonNull counts only cells that have a
            // value.
            if (cell.isEmpty()) {
                EXPECT_TRUE(f.isNull()) << name.toStdString() << " " << it.value().toStdString();
                continue;
            }
            ++nonNull;
            // The amino acids, TACO's last eighteen columns, go from g to mg.
            const double factor = taco.requireColumn(it.key()) >= taco.requireColumn("tryptophan_g") ? 1000.0 : 1.0;
            ASSERT_FALSE(f.isNull()) << name.toStdString() << " " << it.value().toStdString();
            EXPECT_NEAR(f.asDouble(), cell.toDouble() * factor, 1e-9) << name.toStdString() << " " << it.value().toStdString();
        }
    }
    // Over all foods and mapped columns, more than 14000 cells must have held a value, so the CSV
    // was not read as mostly empty.
    EXPECT_GT(nonNull, 14000);

    // Known values, as the food entry and the nutrient window read them.
    struct Known { int food; const char* column; double value; };
    const Known known[] = {
        {1, "ALI_KCA__", 124}, {1, "ALI_PRO__", 2.6}, {1, "ALI_LIP__", 1.0}, {1, "ALI_GLI__", 25.8}, {1, "ALI_H2O__", 70.1},
        {1, "ALI_FIB__", 2.7}, {1, "ALI_CAL__", 5}, {1, "ALI_POT__", 75}, {1, "ALI_RIB__", 0}, {1, "ALI_AOL__", 0.36},
        {472, "ALI_ALC__", 31.1}, {504, "ALI_GLY__", 990}, {504, "ALI_TRY__", 0},
    };
    // Each known value is read on its own by code and column, with the same 1e-9 tolerance as the
    // CSV comparison.
    for (const Known& k : known)
        EXPECT_NEAR(scalar(QStringLiteral("SELECT %1 FROM INQUERITO_ALIMENTOS WHERE ALI_COD__ = :C").arg(k.column), {{"C", k.food}}).toDouble(),
                    k.value, 1e-9) << k.food << " " << k.column;
    // Food 458 has no energy value, and it must be NULL rather than 0.
    EXPECT_TRUE(scalar("SELECT ALI_KCA__ FROM INQUERITO_ALIMENTOS WHERE ALI_COD__ = 458").isNull()) << "TACO lacks it";
    // Nutrients that TACO does not give are NULL for every food.
    for (const char* column : {"ALI_NIT__", "ALI_SAC__", "ALI_CAF__", "ALI_SEL__", "ALI_FOL__", "ALI_B12__", "ALI_VTD__", "ALI_BIO__"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(%1) FROM INQUERITO_ALIMENTOS").arg(column)), 0) << column;
}

TEST_F(Delivered, FoodSearchOnTheTypedUpperCaseText)
{
    // The pattern is bound as a parameter, so the caller's "%" placement decides between prefix
    // and substring search.
    const QString search = QStringLiteral("SELECT ALI_COD__, ALI_NOM__ FROM INQUERITO_ALIMENTOS WHERE ALI_NOM__ LIKE :NOME ORDER BY ALI_NOM__");
    auto names = [&](const QString& pattern) {
        db::Query q(*tr, search);
        q.setParam("NOME", pattern);
        // A new query for each pattern; the lambda returns the names in ALI_NOM__ order.
        q.open();
        QStringList result;
        for (q.first(); !q.eof(); q.next())
            result << q["ALI_NOM__"].asString();
        return result;
    };
    // "COMECANDO COM": the typed text + "%".
    const QStringList arroz = names("ARROZ%");
    ASSERT_FALSE(arroz.isEmpty());
    for (const QString& n : arroz)
        EXPECT_TRUE(n.startsWith(QLatin1String("ARROZ"))) << n.toStdString();
    // "CONTENDO": "%" + the typed text + "%" finds more.
    const QStringList containing = names("%ARROZ%");
    // The substring pattern must find strictly more names, and each of them must contain the word.
    EXPECT_GT(containing.size(), arroz.size());
    for (const QString& n : containing)
        EXPECT_TRUE(n.contains(QLatin1String("ARROZ"))) << n.toStdString();
    // With or without the accents the user types.
    EXPECT_TRUE(names("FEIJÃO, CARIOCA%").contains(QStringLiteral("FEIJÃO, CARIOCA, COZIDO")));
    // An unaccented pattern must find the accented name, and "%ACUCAR%" must return the same list
    // as "%AÇÚCAR%". The test requires the comparison to ignore accents.
    EXPECT_TRUE(names("FEIJAO, CARIOCA%").contains(QStringLiteral("FEIJÃO, CARIOCA, COZIDO")));
    EXPECT_EQ(names("%ACUCAR%"), names("%AÇÚCAR%"));
    // A pattern that matches nothing gives an empty list, not an error.
    EXPECT_TRUE(names("XYZ%").isEmpty());
}

TEST_F(Delivered, HouseholdMeasuresOfTheFoods)
{
    EXPECT_EQ(count("SELECT COUNT(*) FROM INQUERITO_MEDIDAS"), 35);
    EXPECT_EQ(count("SELECT COUNT(*) FROM INQUERITO_ALIMENTOS_PORCOES"), 727);
    // 727 portions over 204 distinct foods: most foods have no household measure, and those that
    // do have several.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT POR_ALI__) FROM INQUERITO_ALIMENTOS_PORCOES"), 204);

    // One query, prepared once; each case sets ALIMENTO and opens it again.
    db::Query q(*tr, "SELECT MED_MED__, POR_VAL__ FROM INQUERITO_ALIMENTOS_PORCOES INNER JOIN INQUERITO_MEDIDAS ON (POR_POR__ = MED_COD__) WHERE POR_ALI__ = :ALIMENTO");
    struct Case { int food; const char* measure; double grams; };
    const Case cases[] = {
        {1, "COLHER DE SOPA", 20}, {1, "COLHER DE ARROZ (DE SERVIR)", 63}, {182, "UNIDADE", 75}, {53, "UNIDADE", 50},
        {488, "UNIDADE", 45}, {458, "COPO AMERICANO", 150}, {494, "COLHER DE SOPA", 24},
    };
    for (const Case& c : cases) {
        q.setParam("ALIMENTO", c.food);
        q.open();
        // Measure name to grams. If a food had the same measure twice, the later row would
        // overwrite the earlier.
        QMap<QString, double> measures;
        for (q.first(); !q.eof(); q.next())
            measures[q["MED_MED__"].asString()] = q["POR_VAL__"].asDouble();
        ASSERT_TRUE(measures.contains(QString::fromUtf8(c.measure))) << c.food << " " << c.measure;
        EXPECT_DOUBLE_EQ(measures.value(QString::fromUtf8(c.measure)), c.grams) << c.food << " " << c.measure;
        // Every measure name of the case's food must be in upper case, not only the one looked up.
        for (auto it = measures.begin(); it != measures.end(); ++it)
            EXPECT_EQ(it.key(), it.key().toUpper());
    }
    // Exactly one measure row with this accented name, bound as a parameter.
    EXPECT_EQ(count("SELECT COUNT(*) FROM INQUERITO_MEDIDAS WHERE MED_MED__ = :M", {{"M", QStringLiteral("PORÇÃO (GUIA ALIMENTAR)")}}), 1);
}

TEST(SqlScriptTest, SplitsOnTheCurrentTerminatorOnly)
{
    // Terminators that must not split the script: inside a block comment, a string literal, a
    // quoted identifier, a trailing "--" comment, and a ";" after SET TERM ^ has changed the
    // terminator. "--" inside a string is text, not a comment.
    const QString script = QStringLiteral(
        "SET SQL DIALECT 3;\n"
        "/* a comment; with a terminator */\n"
        "CREATE TABLE T (A VARCHAR(10) DEFAULT 'x;y'); -- trailing; comment\n"
        "CREATE TABLE \"Q;\" (B INTEGER);\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER T_BI FOR T BEFORE INSERT AS\n"
        "BEGIN\n  NEW.A = 'it''s ^ here;';\nEND^\n"
        "SET TERM ; ^\n"
        "COMMIT;\n"
        "INSERT INTO T (A) VALUES ('--not a comment');\n");
    const QStringList statements = dbbuild::splitSqlScript(script);
    // Four statements come out of eight terminated ones: the SET SQL DIALECT, both SET TERM and
    // COMMIT lines are not returned. Each statement loses its terminator and the trailing comment.
    ASSERT_EQ(statements.size(), 4);
    EXPECT_EQ(statements[0], QStringLiteral("CREATE TABLE T (A VARCHAR(10) DEFAULT 'x;y')"));
    EXPECT_EQ(statements[1], QStringLiteral("CREATE TABLE \"Q;\" (B INTEGER)"));
    EXPECT_TRUE(statements[2].startsWith(QLatin1String("CREATE TRIGGER T_BI")));
    EXPECT_TRUE(statements[2].contains(QLatin1String("NEW.A = 'it''s ^ here;';")));
    EXPECT_TRUE(statements[2].endsWith(QLatin1String("END")));
    EXPECT_EQ(statements[3], QStringLiteral("INSERT INTO T (A) VALUES ('--not a comment')"));

    // Input that does not end cleanly throws: a statement with no terminator, an unclosed string,
    // an unclosed block comment.
    EXPECT_THROW(dbbuild::splitSqlScript("CREATE TABLE T (A INTEGER)"), std::runtime_error);
    EXPECT_THROW(dbbuild::splitSqlScript("INSERT INTO T VALUES ('open);"), std::runtime_error);
    EXPECT_THROW(dbbuild::splitSqlScript("/* open; "), std::runtime_error);
}

TEST(SqlScriptTest, TheStructureScriptCreatesEveryTable)
{
    QFile f(testsupport::sourceDir() + "/db/schema.sql");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList statements = dbbuild::splitSqlScript(QString::fromUtf8(f.readAll()));
    int tables = 0, triggers = 0;
    for (const QString& s : statements) {
        // The bools count as 0 or 1.
        tables += s.startsWith(QLatin1String("CREATE TABLE"));
        triggers += s.startsWith(QLatin1String("CREATE TRIGGER"));
    }
    // 31 CREATE TABLE statements, the same number as the user tables the delivered database is
    // checked for above.
    EXPECT_EQ(tables, 31);
    EXPECT_GE(triggers, 10);
}

// The file below has a UTF-8 byte order mark, CRLF line ends, a comma inside quotes, doubled
// quotes standing for one quote, and a quoted field with a newline. The mark must not reach the
// header, and the newline must stay in the field.
TEST(CsvTest, ReadsQuotedFieldsAndRefusesRaggedRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("T.csv");
    auto write = [&](const QByteArray& bytes) {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    };
    write("\xEF\xBB\xBF" "A,B,C\r\n1,\"ARROZ, PÃO\",\"DIZ \"\"OI\"\"\"\r\n2,,\"DUAS\nLINHAS\"\r\n");
    const dbbuild::CsvTable csv = dbbuild::readCsv(path);
    EXPECT_EQ(csv.header, QStringList({"A", "B", "C"}));
    ASSERT_EQ(csv.rows.size(), 2);
    EXPECT_EQ(csv.rows[0], QStringList({"1", QStringLiteral("ARROZ, PÃO"), "DIZ \"OI\""}));
    EXPECT_EQ(csv.rows[1], QStringList({"2", "", "DUAS\nLINHAS"}));

    // A row with more fields than the header throws instead of being cut or padded.
    write("A,B\n1,2,3\n");
    EXPECT_THROW(dbbuild::readCsv(path), std::runtime_error);
}

// A user for whom the engine's shared lock folder /tmp/firebird is closed
// (it belongs to the server's user once a Firebird server is installed),
// new to the computer: no ~/.cache yet. The data layer gives the user a
// lock folder of the user's own, making the folders it needs, and the
// builder makes the database. Run as "nobody" when the tests run as root.
TEST(BuilderTest, ANewUserWithoutACacheFolderOpensDatabasesEmbedded)
{
    const QByteArray shared = "/tmp/firebird";
    // Switching to another user needs root, the "nobody" account and the setpriv program; without
    // them the test is skipped, not failed.
    if (::geteuid() != 0 || !::getpwnam("nobody") || QStandardPaths::findExecutable("setpriv").isEmpty())
        GTEST_SKIP() << "needs root, the user nobody and setpriv";
    struct stat st;
    // The case only arises when /tmp/firebird exists, is owned by a user other than root and
    // cannot be written by others.
    if (::stat(shared.constData(), &st) != 0 || st.st_uid == 0 || (st.st_mode & S_IWOTH))
        GTEST_SKIP() << "/tmp/firebird is not a folder closed to other users here";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.filePath("casa");
    ASSERT_TRUE(QDir().mkpath(home));
    const passwd* nobody = ::getpwnam("nobody");
    // The home folder is given to nobody so the builder can write DADOS.FDB and create .cache
    // there.
    ASSERT_EQ(::chown(QFile::encodeName(home).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    // QTemporaryDir creates its folder for its owner only, so it is opened to 0755 to let nobody
    // reach the home folder inside it.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString output = home + "/DADOS.FDB";
    QProcess builder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    // With these two variables removed, nothing points the engine's lock folder elsewhere, and the
    // test expects it under HOME/.cache.
    env.remove("XDG_RUNTIME_DIR");
    env.remove("FIREBIRD_LOCK");
    builder.setProcessEnvironment(env);
    // setpriv runs the builder with nobody's user, group nogroup and no supplementary groups, so
    // none of root's access carries over.
    builder.start(QStandardPaths::findExecutable("setpriv"),
                  {"--reuid=nobody", "--regid=nogroup", "--clear-groups", testsupport::binaryDir() + "/bin/selko-criabanco",
                   "--schema", testsupport::sourceDir() + "/db/schema.sql", "--data", testsupport::sourceDir() + "/db/data",
                   "--generated", testsupport::binaryDir() + "/db", "--output", output});
    // Up to three minutes for building the whole database; a timeout fails here before the exit
    // code is read.
    ASSERT_TRUE(builder.waitForFinished(180000));
    EXPECT_EQ(builder.exitCode(), 0) << builder.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo(output).size() > 0);
    // The lock folder of the user's own, made in a .cache that did not exist before.
    EXPECT_TRUE(QFileInfo(home + "/.cache/selko-firebird").isDir());
}

// The builder never leaves a half-made file: a bad delivered row stops it
// with the file and row named, and the previous DADOS.FDB stays as it was.
TEST(BuilderTest, ABadRowLeavesThePreviousFileAndNoTemporary)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = dir.filePath("data");
    ASSERT_TRUE(QDir().mkpath(data));
    const QDir source(testsupport::sourceDir() + "/db/data");
    // The whole delivered data set is copied, so only the one appended row differs from a normal
    // build.
    for (const QString& name : source.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(source.filePath(name), data + "/" + name));
    {
        QFile f(data + "/FORMA_PAGTO.csv");
        ASSERT_TRUE(f.open(QIODevice::Append));
        // A payment method row with accented letters, followed by 60 "X"; the test expects the
        // builder to report a truncation for it.
        f.write(QByteArray("CART\xC3\x83O DE CR\xC3\x89" "DITO ") + QByteArray(60, 'X') + "\n");
    }
    const QString output = dir.filePath("out/DADOS.FDB");
    QDir().mkpath(dir.filePath("out"));
    {
        QFile old(output);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // A marker content, so it can be checked afterwards that the earlier file was not replaced
        // or cut short.
        old.write("ARQUIVO ANTERIOR");
    }
    QProcess builder;
    builder.start(testsupport::binaryDir() + "/bin/selko-criabanco",
                  {"--schema", testsupport::sourceDir() + "/db/schema.sql", "--data", data, "--output", output});
    ASSERT_TRUE(builder.waitForFinished(120000));
    // Exit code 1 marks a failed build; the error text must name the CSV file, the row and the
    // truncation.
    EXPECT_EQ(builder.exitCode(), 1);
    const QString err = QString::fromUtf8(builder.readAllStandardError());
    EXPECT_TRUE(err.contains(QLatin1String("FORMA_PAGTO.csv, row 3"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QLatin1String("truncation"))) << err.toStdString();
    QFile old(output);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("ARQUIVO ANTERIOR"));
    // No work file is left beside the output after the failure.
    EXPECT_FALSE(QFile::exists(output + ".tmp"));
}
