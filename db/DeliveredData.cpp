/*
 * Reads the CSV files of a data folder and inserts their rows into the database, driven by a
 * manifest that names one loader per line. readCsv parses a whole file into a header and rows,
 * checking each row's width; the loaders (generic table, WHO percentiles, TACO foods, household
 * measures) turn cells into typed parameters and run one parameterised INSERT per row, all on a
 * single transaction that loadDeliveredData commits at the end. Any problem is raised as
 * std::runtime_error naming the file and the data row, before the commit is reached. Tables loaded
 * by the generic loader are collected so their generators can be moved past the highest key, with
 * those statements prepared inside the transaction and run after the commit.
 */
#include "DeliveredData.h"

#include "platform/db/Catalog.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <stdexcept>

namespace dbbuild {

namespace {

// Every error of this loader leaves as std::runtime_error carrying the message as a std::string.
[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// Prefix for error messages: the file's name without its folder and the data row turned into a
// file line number.
QString where(const CsvTable& csv, int row)
{
    // Row 0 is the first line after the header (line 2 of the file).
    return QStringLiteral("%1, row %2").arg(QFileInfo(csv.path).fileName()).arg(row + 2);
}

double toNumber(const CsvTable& csv, int row, const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok); // "." as decimal point
    // Text that does not parse is rejected, and so is a result that is not finite, such as an
    // infinity or NaN.
    if (!ok || !std::isfinite(value))
        fail(QStringLiteral("%1: \"%2\" is not a number").arg(where(csv, row), text));
    return value;
}

// The value of one CSV cell for a column of the given type; an empty cell
// is NULL.
QVariant cellValue(const CsvTable& csv, int row, const QString& text, const db::FieldInfo& info,
                   const QDir& dataDir, const QString& generatedDir)
{
    // Only a truly empty cell is NULL: a cell of blanks is kept as text for text columns and is
    // rejected for numeric, date and time columns after trimming.
    if (text.isEmpty())
        return QVariant();
    switch (info.type) {
    case db::FieldType::Integer:
    case db::FieldType::BigInt: {
        bool ok = false;
        const qlonglong v = text.trimmed().toLongLong(&ok);
        if (!ok)
            fail(QStringLiteral("%1: \"%2\" is not a whole number (%3)").arg(where(csv, row), text, info.name));
        return v;
    }
    case db::FieldType::Double:
        return toNumber(csv, row, text);
    case db::FieldType::Numeric:
        // Numeric columns are parsed as a double first and then handed to db::Money::fromDouble.
        return QVariant::fromValue(db::Money::fromDouble(toNumber(csv, row, text)));
    case db::FieldType::Date: {
        const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
        if (!d.isValid())
            fail(QStringLiteral("%1: \"%2\" is not a date yyyy-mm-dd (%3)").arg(where(csv, row), text, info.name));
        return d;
    }
    case db::FieldType::Timestamp: {
        const QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        if (!t.isValid())
            fail(QStringLiteral("%1: \"%2\" is not a date and time (%3)").arg(where(csv, row), text, info.name));
        return t;
    }
    case db::FieldType::BinaryBlob: {
        // "file:" a file of the data folder; "build:" a file the build made
        // (the exams' reference pictures).
        QString path;
        // The prefix is cut off before joining: mid(5) drops "file:" and mid(6) drops "build:";
        // "build:" with no generated folder given gets the same error as an unknown prefix.
        if (text.startsWith(QStringLiteral("file:")))
            path = dataDir.filePath(text.mid(5));
        else if (text.startsWith(QStringLiteral("build:")) && !generatedDir.isEmpty())
            path = QDir(generatedDir).filePath(text.mid(6));
        else
            fail(QStringLiteral("%1: picture column %2 takes \"file:<path>\" or \"build:<path>\"")
                     .arg(where(csv, row), info.name));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            fail(QStringLiteral("%1: cannot read %2").arg(where(csv, row), f.fileName()));
        // The picture column receives the whole file's bytes.
        return f.readAll();
    }
    default:
        // Any other type gets the cell text exactly as written, without trimming.
        return text;
    }
}

// The types of the given columns of a table, in order.
QList<db::FieldInfo> columnTypes(db::Transaction& tr, const QString& table, const QStringList& columns)
{
    // WHERE 1 = 0 returns no rows, only the result's field descriptions, in the order of the
    // listed columns; the names were checked as identifiers before being pasted into the SQL.
    db::Query probe(tr, QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(columns.join(QStringLiteral(", ")), table));
    probe.open();
    QList<db::FieldInfo> types;
    for (int i = 0; i < probe.fieldCount(); ++i)
        types << probe.fieldInfo(i);
    probe.close();
    return types;
}

// Each column becomes a named parameter of the same name, e.g. table X with columns A, B gives
// INSERT INTO X (A, B) VALUES (:A, :B).
QString insertStatement(const QString& table, const QStringList& columns)
{
    QStringList params;
    for (const QString& c : columns)
        params << QLatin1Char(':') + c;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

// A database error is re-raised with the CSV row's location in front; other exceptions pass
// through unchanged.
void execRow(db::Query& insert, const CsvTable& csv, int row)
{
    try {
        insert.exec();
    } catch (const db::Error& e) {
        fail(QStringLiteral("%1: %2").arg(where(csv, row), e.message()));
    }
}

// Table and column names are pasted into SQL text, so only an upper-case letter followed by
// upper-case letters, digits and underscores is accepted; callers upper-case names first.
bool isIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Generic loader: the file <TABLE>.csv, its header naming the columns.
int loadTable(db::Transaction& tr, const QDir& dataDir, const QString& generatedDir, const QString& file,
              QSet<QString>& loadedTables)
{
    const CsvTable csv = readCsv(dataDir.filePath(file));
    // The table name is the file name up to its last dot, upper-cased: "pacientes.csv" gives
    // PACIENTES, while "a.b.csv" gives "A.B" and is rejected.
    const QString table = QFileInfo(file).completeBaseName().toUpper();
    if (!isIdentifier(table))
        fail(QStringLiteral("%1: \"%2\" is not a table name").arg(file, table));
    QStringList columns;
    for (const QString& h : csv.header) {
        const QString c = h.trimmed().toUpper();
        if (!isIdentifier(c))
            fail(QStringLiteral("%1: \"%2\" is not a column name").arg(file, h));
        columns << c;
    }
    // The types come back in header order, so types[c] belongs to columns[c], and readCsv
    // guarantees each row has exactly that many cells.
    const QList<db::FieldInfo> types = columnTypes(tr, table, columns);
    db::Query insert(tr, insertStatement(table, columns));
    for (int r = 0; r < csv.rows.size(); ++r) {
        for (int c = 0; c < columns.size(); ++c)
            insert.setParam(columns[c], cellValue(csv, r, csv.rows[r][c], types[c], dataDir, generatedDir));
        execRow(insert, csv, r);
    }
    // The table is recorded for generator adjustment only after all its rows went in.
    loadedTables << table;
    return int(csv.rows.size());
}

// WHO BMI-for-age percentiles: one row per sex and month, in file order.
int loadOms(db::Transaction& tr, const QDir& dataDir, const QString& file)
{
    const CsvTable csv = readCsv(dataDir.filePath(file));
    // Column names must match the header exactly, case included, since lookup uses indexOf on the
    // untrimmed header.
    const int sex = csv.requireColumn(QStringLiteral("sex"));
    const int month = csv.requireColumn(QStringLiteral("month"));
    // The nine percentiles in this order fill OMS_P01__ to OMS_P09__: P01 goes to OMS_P01__, P999
    // to OMS_P09__.
    const QStringList percentiles = {"P01", "P3", "P5", "P10", "P15", "P50", "P85", "P97", "P999"};
    QList<int> pcol;
    for (const QString& p : percentiles)
        pcol << csv.requireColumn(p);

    QStringList columns = {"OMS_IDU__", "OMS_SEX__", "OMS_IDA__"};
    // Two digits with zero padding: 1 gives "01", 9 gives "09".
    for (int i = 1; i <= 9; ++i)
        columns << QStringLiteral("OMS_P%1__").arg(i, 2, 10, QLatin1Char('0'));
    db::Query insert(tr, insertStatement(QStringLiteral("OMS"), columns));
    for (int r = 0; r < csv.rows.size(); ++r) {
        const QStringList& row = csv.rows[r];
        const QString s = row[sex].trimmed().toUpper();
        if (s != QLatin1String("M") && s != QLatin1String("F"))
            fail(QStringLiteral("%1: sex \"%2\" is neither M nor F").arg(where(csv, r), row[sex]));
        // The key is the row's position plus one, so the first data row gets 1 and keys follow
        // file order.
        insert.setParam(QStringLiteral("OMS_IDU__"), r + 1);
        insert.setParam(QStringLiteral("OMS_SEX__"), s);
        insert.setParam(QStringLiteral("OMS_IDA__"), toNumber(csv, r, row[month]));
        for (int i = 0; i < 9; ++i)
            insert.setParam(columns[3 + i], toNumber(csv, r, row[pcol[i]]));
        execRow(insert, csv, r);
    }
    return int(csv.rows.size());
}

// TACO food composition: the food number is the key, the name goes in
// upper case, each nutrient into the column that the dictionary names.
// TACO gives amino acids in g per 100 g; the program shows them in mg.
int loadTaco(db::Transaction& tr, const QDir& dataDir, const QString& foodsFile, const QString& columnsFile)
{
    const CsvTable foods = readCsv(dataDir.filePath(foodsFile));
    const CsvTable dict = readCsv(dataDir.filePath(columnsFile));
    const int dColumn = dict.requireColumn(QStringLiteral("column"));
    const int dTarget = dict.requireColumn(QStringLiteral("program_column"));
    const int dSheet = dict.requireColumn(QStringLiteral("taco_sheet"));

    // source is the column index in the foods file, target the program column, factor 1000 for
    // amino acids and 1 otherwise.
    struct Mapping { int source; QString target; double factor; };
    QList<Mapping> nutrients;
    QSet<QString> targets;
    for (int r = 0; r < dict.rows.size(); ++r) {
        const QString target = dict.rows[r][dTarget].trimmed().toUpper();
        // Blank targets are unmapped columns; ALI_NOM__ is skipped because the name is filled
        // separately from the "name" column.
        if (target.isEmpty() || target == QLatin1String("ALI_NOM__"))
            continue;
        // Each target must be an ALI_ identifier and appear once, so no parameter is set twice.
        if (!target.startsWith(QLatin1String("ALI_")) || !isIdentifier(target) || targets.contains(target))
            fail(QStringLiteral("%1: bad or repeated column \"%2\"").arg(where(dict, r), target));
        targets << target;
        // The sheet name is matched as written, case-sensitive and untrimmed.
        const bool aminoAcid = dict.rows[r][dSheet].startsWith(QStringLiteral("Amino"));
        nutrients << Mapping{foods.requireColumn(dict.rows[r][dColumn].trimmed()), target, aminoAcid ? 1000.0 : 1.0};
    }
    const int id = foods.requireColumn(QStringLiteral("id"));
    const int name = foods.requireColumn(QStringLiteral("name"));

    QStringList columns = {"ALI_COD__", "ALI_NOM__"};
    for (const Mapping& m : nutrients)
        columns << m.target;
    db::Query insert(tr, insertStatement(QStringLiteral("INQUERITO_ALIMENTOS"), columns));
    for (int r = 0; r < foods.rows.size(); ++r) {
        const QStringList& row = foods.rows[r];
        // The food number is parsed as a double and truncated: "12" and "12.9" both give 12.
        insert.setParam(QStringLiteral("ALI_COD__"), int(toNumber(foods, r, row[id])));
        insert.setParam(QStringLiteral("ALI_NOM__"), row[name].trimmed().toUpper());
        for (const Mapping& m : nutrients) {
            const QString& cell = row[m.source];
            if (cell.trimmed().isEmpty()) {
                insert.setParam(m.target, QVariant()); // not in TACO, or not applicable
                continue;
            }
            double v = toNumber(foods, r, cell) * m.factor;
            // Only scaled values are rounded, to six decimal places.
            if (m.factor != 1.0)
                v = std::round(v * 1e6) / 1e6; // 0.031 g is 31 mg, not 31.000000000000004
            insert.setParam(m.target, v);
        }
        execRow(insert, foods, r);
    }
    return int(foods.rows.size());
}

// Household measures: the measure names (upper case, as the program shows
// them) numbered in alphabetical order, and the grams of each food in one
// measure, in file order.
int loadMeasures(db::Transaction& tr, const QDir& dataDir, const QString& file)
{
    const CsvTable csv = readCsv(dataDir.filePath(file));
    const int food = csv.requireColumn(QStringLiteral("taco_id"));
    const int measure = csv.requireColumn(QStringLiteral("measure"));
    const int grams = csv.requireColumn(QStringLiteral("grams"));

    // QMap keeps its keys sorted, so repeated measures collapse into one entry and codes follow
    // the sorted order of the upper-cased names, e.g. COLHER gets 1 before XÍCARA gets 2.
    QMap<QString, int> codes;
    for (const QStringList& row : csv.rows)
        codes.insert(row[measure].trimmed().toUpper(), 0);
    int next = 1;
    db::Query insertMeasure(tr, QStringLiteral("INSERT INTO INQUERITO_MEDIDAS (MED_COD__, MED_MED__) VALUES (:COD, :NOME)"));
    for (auto it = codes.begin(); it != codes.end(); ++it) {
        it.value() = next++;
        insertMeasure.setParam(QStringLiteral("COD"), it.value());
        insertMeasure.setParam(QStringLiteral("NOME"), it.key());
        // These inserts are not wrapped by execRow, so a database error here carries no CSV row.
        insertMeasure.exec();
    }
    db::Query insert(tr, QStringLiteral("INSERT INTO INQUERITO_ALIMENTOS_PORCOES (POR_ALI__, POR_POR__, POR_VAL__) "
                                        "VALUES (:ALIMENTO, :MEDIDA, :GRAMAS)"));
    for (int r = 0; r < csv.rows.size(); ++r) {
        const QStringList& row = csv.rows[r];
        insert.setParam(QStringLiteral("ALIMENTO"), int(toNumber(csv, r, row[food])));
        // Normalised the same way as when the codes were built, so every row finds its code.
        insert.setParam(QStringLiteral("MEDIDA"), codes.value(row[measure].trimmed().toUpper()));
        insert.setParam(QStringLiteral("GRAMAS"), toNumber(csv, r, row[grams]));
        execRow(insert, csv, r);
    }
    return int(csv.rows.size());
}

// Moves GEN_<TABLE>_ID past the highest delivered key of each table loaded
// with its keys, so that keys filled later never collide with them.
void advanceGenerators(db::Transaction& tr, const QSet<QString>& tables, QStringList& statements)
{
    for (const QString& table : tables) {
        const QString generator = QStringLiteral("GEN_%1_ID").arg(table);
        // Tables without a generator of that exact name are left alone.
        if (!db::catalog::hasGenerator(tr, generator))
            continue;
        // The single integer column of the table's primary key.
        const QStringList key = db::catalog::primaryKey(tr, table);
        // A table whose key has several columns, or none, is skipped.
        if (key.size() != 1)
            continue;
        const QString column = key.first();
        const QVariant highest = db::Query::scalar(tr, QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table));
        // An empty table counts as highest key 0, so its generator is never moved.
        const qlonglong top = highest.isNull() ? 0 : highest.toLongLong();
        const qlonglong current = db::catalog::generatorValue(tr, generator);
        // Generators only move forward: highest key 250 with generator at 100 gives SET GENERATOR
        // ... TO 250; a generator already at 300 stays.
        if (top > current)
            statements << QStringLiteral("SET GENERATOR %1 TO %2").arg(generator).arg(top);
    }
}

} // namespace

int CsvTable::column(const QString& name) const
{
    // Exact, case-sensitive match; with a repeated header name the first one wins.
    return int(header.indexOf(name));
}

int CsvTable::requireColumn(const QString& name) const
{
    const int c = column(name);
    if (c < 0)
        fail(QStringLiteral("%1: no column \"%2\"").arg(QFileInfo(path).fileName(), name));
    return c;
}

CsvTable readCsv(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    QString text = QString::fromUtf8(f.readAll());
    // A leading byte order mark is dropped so it does not become part of the first header name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;   // inside a quoted field
    bool any = false;      // the current record has content
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote is a literal quote: "a""b" gives a"b.
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    // Characters after a closing quote are appended to the same field until a
                    // comma or line break.
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens quoting anywhere in a field, and text already read before it stays in the
        // field.
        if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',') {
            record << field;
            field.clear();
            // A comma marks the record as having content, so a line holding only "," yields two
            // empty fields.
            any = true;
        } else if (c == u'\n' || c == u'\r') {
            // CR LF counts as a single line break; a lone CR also ends the line.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            // Lines with no content at all are skipped instead of becoming rows.
            if (any || !field.isEmpty()) {
                record << field;
                records << record;
            }
            record.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (quoted)
        fail(QStringLiteral("%1: unterminated quoted field").arg(path));
    // Keeps the last record when the file does not end with a line break.
    if (any || !field.isEmpty()) {
        record << field;
        records << record;
    }
    if (records.isEmpty())
        fail(QStringLiteral("%1: no header row").arg(path));

    CsvTable csv;
    csv.path = path;
    // The first record is the header; the rest are data rows.
    csv.header = records.takeFirst();
    for (int r = 0; r < records.size(); ++r) {
        // path is set just above so that where() can name the file in this width error.
        if (records[r].size() != csv.header.size())
            fail(QStringLiteral("%1: %2 fields where the header has %3")
                     .arg(where(csv, r)).arg(records[r].size()).arg(csv.header.size()));
    }
    csv.rows = records;
    return csv;
}

QStringList loadDeliveredData(db::Database& database, const QString& dataDirPath, const QString& generatedDirPath)
{
    const QDir dataDir(dataDirPath);
    QFile manifest(dataDir.filePath(QStringLiteral("load-order.txt")));
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot read %1").arg(manifest.fileName()));
    // Text mode turns CR LF into LF on reading, so splitting on LF yields one entry per manifest
    // line.
    const QStringList lines = QString::fromUtf8(manifest.readAll()).split(u'\n');

    QStringList log;
    QSet<QString> tablesWithKeys;
    db::Transaction tr(database);
    for (int l = 0; l < lines.size(); ++l) {
        QString line = lines[l];
        // A "#" anywhere cuts the rest of the line.
        const qsizetype hash = line.indexOf(u'#');
        if (hash >= 0)
            line.truncate(hash);
        // Words are split on whitespace, so file names cannot contain blanks.
        const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        // Loader names are matched without regard to case; file names are used as written.
        const QString loader = words[0].toLower();
        // Requires exactly this many file names, e.g. "taco foods.csv" alone is rejected because
        // taco takes two.
        auto expect = [&](int files) {
            if (words.size() != files + 1)
                fail(QStringLiteral("load-order.txt, line %1: \"%2\" takes %3 file(s)").arg(l + 1).arg(loader).arg(files));
        };
        int rows = 0;
        if (loader == QLatin1String("table")) {
            expect(1);
            // Only the generic loader adds its table to the set whose generators are adjusted.
            rows = loadTable(tr, dataDir, generatedDirPath, words[1], tablesWithKeys);
        } else if (loader == QLatin1String("oms")) {
            expect(1);
            rows = loadOms(tr, dataDir, words[1]);
        } else if (loader == QLatin1String("taco")) {
            expect(2);
            rows = loadTaco(tr, dataDir, words[1], words[2]);
        } else if (loader == QLatin1String("medidas")) {
            expect(1);
            rows = loadMeasures(tr, dataDir, words[1]);
        } else {
            fail(QStringLiteral("load-order.txt, line %1: unknown loader \"%2\"").arg(l + 1).arg(words[0]));
        }
        log << QStringLiteral("%1 %2: %3 rows").arg(loader, words.mid(1).join(u' ')).arg(rows);
    }
    QStringList generatorStatements;
    // The catalog and key maxima are read inside the same transaction, so they see the rows just
    // loaded.
    advanceGenerators(tr, tablesWithKeys, generatorStatements);
    // The generator statements run only after the commit, each through executeImmediate on the
    // database rather than on tr, and each is logged once it has run.
    tr.commit();
    for (const QString& s : generatorStatements) {
        database.executeImmediate(s);
        log << s;
    }
    return log;
}

} // namespace dbbuild
