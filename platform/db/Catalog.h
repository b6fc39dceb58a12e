#pragma once
// The questions the program asks of the database's own catalogue (the
// RDB$ system tables): a table's primary key, its columns, a generator. The
// installation step, the delivered-data loader and the reading of the kept
// key positions ask them here, so that each statement is written once.

#include "platform/db/Database.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace db::catalog {

// One stored or computed column of a table, as the catalogue describes it.
struct Column {
    QString name;
    int type = 0;         // RDB$FIELD_TYPE (261: blob)
    int subType = 0;      // RDB$FIELD_SUB_TYPE
    int scale = 0;        // RDB$FIELD_SCALE (negative: NUMERIC/DECIMAL)
    int length = 0;       // RDB$CHARACTER_LENGTH (texts)
    QString characterSet; // empty for a column of no character set
    QString collation;    // empty for the character set's default
    bool computed = false;
};

// The columns of `table`'s primary key in their order (empty: none).
QStringList primaryKey(Transaction& tr, const QString& table);

// The columns of `table` in their order.
QList<Column> columns(Transaction& tr, const QString& table);

// Whether the generator `name` exists.
bool hasGenerator(Transaction& tr, const QString& name);

// The current value of the generator `name` (a name of the catalogue: it is
// written into the statement).
qint64 generatorValue(Transaction& tr, const QString& name);

// The same questions as statement texts for a reading that runs on the
// engine's own interface, on a connection of its own (the kept key
// positions), with the names written in as quoted literals.
// One value: 1 when `table`'s primary key is `column` alone, more for any
// other key, NULL for a table with none.
QByteArray primaryKeyIsColumnSql(const QString& table, const QString& column);
// One value: the collation id of `table`.`column` (0: the character set's
// default).
QByteArray columnCollationSql(const QString& table, const QString& column);

} // namespace db::catalog
