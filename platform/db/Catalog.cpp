/*
 * Describes a table from the database's RDB$ system tables: its primary key columns in order, its
 * columns' type, character set, collation and computed flag, and whether a generator exists along
 * with its current value. Two helpers build the shared FROM/WHERE fragments and take the table
 * either as a parameter expression or as a quoted literal. The functions that run statements take
 * a Transaction, while the two *Sql functions only return the statement text as Latin-1 bytes.
 */
#include "platform/db/Catalog.h"

namespace db::catalog {

namespace {

// A name as a quoted literal of a statement of the catalogue.
QString literal(const QString& name)
{
    // Quotes are doubled, so O'Neil becomes 'O''Neil'.
    QString n = name;
    n.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + n + QLatin1Char('\'');
}

// The segments S of the primary key of the table named by `table` (a
// parameter or a literal).
QString primaryKeySegments(const QString& table)
{
    // Starts at FROM, so callers put their own SELECT list in front.
    return QStringLiteral("FROM RDB$RELATION_CONSTRAINTS C JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                          "WHERE C.RDB$RELATION_NAME = ")
           + table + QStringLiteral(" AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'");
}

// The columns RF and their domains F of the table named by `table`, with
// further joins `joins`.
QString tableFields(const QString& table, const QString& joins = QString())
{
    // joins must end with a space, since WHERE is appended directly after it.
    return QStringLiteral("FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE ")
           + joins + QStringLiteral("WHERE RF.RDB$RELATION_NAME = ") + table;
}

// Gives the :TABELA parameter an explicit string type for the comparison with the system name
// columns.
const QString kTableParam = QStringLiteral("CAST(:TABELA AS VARCHAR(63))");

} // namespace

// Returns columns in key segment order; a table without a primary key, or an unknown name, gives
// an empty list.
QStringList primaryKey(Transaction& tr, const QString& table)
{
    Query k(tr, QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) AS NOME ") + primaryKeySegments(kTableParam)
                    + QStringLiteral(" ORDER BY S.RDB$FIELD_POSITION"));
    k.setParam(QStringLiteral("TABELA"), table);
    k.open();
    QStringList out;
    for (k.first(); !k.eof(); k.next())
        out << k[QStringLiteral("NOME")].asString();
    return out;
}

QList<Column> columns(Transaction& tr, const QString& table)
{
    // Names are trimmed because the system tables store them padded; COLACAO is empty when the
    // column has no collation id or id 0, and CALCULADA is 1 when the domain has computed BLR.
    Query c(tr, QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) AS NOME, F.RDB$FIELD_TYPE AS TIPO, F.RDB$FIELD_SUB_TYPE AS SUBTIPO, "
                               "F.RDB$FIELD_SCALE AS ESCALA, F.RDB$CHARACTER_LENGTH AS TAMANHO, "
                               "TRIM(CS.RDB$CHARACTER_SET_NAME) AS CONJUNTO, "
                               "IIF(COALESCE(RF.RDB$COLLATION_ID, 0) = 0, '', TRIM(CO.RDB$COLLATION_NAME)) AS COLACAO, "
                               "IIF(F.RDB$COMPUTED_BLR IS NULL, 0, 1) AS CALCULADA ")
                    + tableFields(kTableParam,
                                  QStringLiteral(
                                      "LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                                      "LEFT JOIN RDB$COLLATIONS CO ON CO.RDB$COLLATION_ID = RF.RDB$COLLATION_ID "
                                      "AND CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "))
                    + QStringLiteral(" ORDER BY RF.RDB$FIELD_POSITION"));
    c.setParam(QStringLiteral("TABELA"), table);
    c.open();
    QList<Column> out;
    for (c.first(); !c.eof(); c.next()) {
        Column col;
        col.name = c[QStringLiteral("NOME")].asString();
        col.type = c[QStringLiteral("TIPO")].asInteger();
        col.subType = c[QStringLiteral("SUBTIPO")].asInteger();
        col.scale = c[QStringLiteral("ESCALA")].asInteger();
        col.length = c[QStringLiteral("TAMANHO")].asInteger();
        col.characterSet = c[QStringLiteral("CONJUNTO")].asString();
        col.collation = c[QStringLiteral("COLACAO")].asString();
        col.computed = c[QStringLiteral("CALCULADA")].asInteger() != 0;
        out << col;
    }
    return out;
}

bool hasGenerator(Transaction& tr, const QString& name)
{
    return Query::scalar(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = CAST(:G AS VARCHAR(63))"),
                         {{QStringLiteral("G"), name}})
               .toInt()
           > 0;
}

qint64 generatorValue(Transaction& tr, const QString& name)
{
    // GEN_ID with step 0 reads the value without advancing it; name is placed into the statement
    // text as given.
    return Query::scalar(tr, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(name)).toLongLong();
}

// For example, a key made of just the column gives 1, the column plus one more segment gives 101,
// and a different single column gives 100; with no primary key, SUM yields NULL.
QByteArray primaryKeyIsColumnSql(const QString& table, const QString& column)
{
    // Exactly one segment, and that is the column (1 for it, 100 for any other).
    return (QStringLiteral("SELECT CAST(SUM(IIF(S.RDB$FIELD_NAME = ") + literal(column) + QStringLiteral(", 1, 100)) AS INTEGER) ")
            + primaryKeySegments(literal(table)))
        .toLatin1();
}

QByteArray columnCollationSql(const QString& table, const QString& column)
{
    // The column's own collation, else its domain's, else 0.
    return (QStringLiteral("SELECT CAST(COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) AS INTEGER) ")
            + tableFields(literal(table)) + QStringLiteral(" AND RF.RDB$FIELD_NAME = ") + literal(column))
        .toLatin1();
}

} // namespace db::catalog
