#pragma once
// The rows delivered with DADOS.FDB: reading the CSV files of db/data and
// loading them in the order that db/data/load-order.txt gives.

#include <QString>
#include <QStringList>
#include <QList>

namespace db {
class Database;
class Transaction;
}

namespace dbbuild {

// A CSV file (UTF-8, comma separated, quoted fields as RFC 4180, one header
// row). Every row has as many fields as the header.
struct CsvTable {
    QString path;
    QStringList header;
    QList<QStringList> rows;

    // Index of a header column, -1 when absent.
    int column(const QString& name) const;
    // Index of a header column; throws std::runtime_error when absent.
    int requireColumn(const QString& name) const;
};

CsvTable readCsv(const QString& path); // throws std::runtime_error

// Loads every entry of <dataDir>/load-order.txt inside one transaction and
// commits it. Each line is a loader and its files (paths relative to
// dataDir); "#" starts a comment:
//   table <TABLE>.csv          rows of the table named like the file; the
//                              header names the columns; an empty cell is
//                              NULL; a picture column takes "file:<path>"
//                              (in dataDir) or "build:<path>" (in
//                              generatedDir: files the build drew)
//   oms <who_bmi_for_age.csv>  the BMI-for-age percentiles into OMS
//   taco <taco.csv> <taco_columns.csv>
//                              the food composition into INQUERITO_ALIMENTOS
//   medidas <household_measures.csv>
//                              INQUERITO_MEDIDAS and INQUERITO_ALIMENTOS_PORCOES
// After loading, the generator GEN_<TABLE>_ID of a table loaded with its
// keys is moved past the highest key, so new rows never collide with
// delivered ones. Returns one line per entry for the build log.
QStringList loadDeliveredData(db::Database& database, const QString& dataDir, const QString& generatedDir = {});

} // namespace dbbuild
