/*
 * Gives a report its rows through DataSource, an interface read by row number and by field name.
 * Lookups by name go through fieldIndex(), which a source may override. MemoryTable keeps its
 * columns as a name list and its rows as value lists of the same length. Such a table is filled
 * either directly by append(), appendNamed() and setValue(), or by a loader that refresh() runs
 * after emptying the rows.
 */
#include "platform/report/DataSource.h"

#include <stdexcept>

namespace report {

DataSource::~DataSource() = default;

// A linear search over a fresh copy of fieldNames(); the first name that matches regardless of
// case wins.
int DataSource::fieldIndex(const QString& name) const
{
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant DataSource::value(int row, const QString& field) const
{
    const int column = fieldIndex(field);
    // An unknown field gives a null QVariant, the same as a null cell.
    return column < 0 ? QVariant() : value(row, column);
}

MemoryTable::MemoryTable(QStringList columns)
    : m_columns(std::move(columns))
{
}

void MemoryTable::setColumns(const QStringList& columns)
{
    m_columns = columns;
    m_rows.clear();
}

void MemoryTable::clear()
{
    m_rows.clear();
}

// The row is padded with nulls up to the column count: with columns A, B and C, append({1}) stores
// {1, null, null} and returns the new row's number.
int MemoryTable::append(const QVariantList& values)
{
    if (values.size() > m_columns.size())
        throw std::invalid_argument("MemoryTable::append: more values than columns");
    QVariantList row = values;
    while (row.size() < m_columns.size())
        row.append(QVariant());
    m_rows.push_back(std::move(row));
    return int(m_rows.size()) - 1;
}

int MemoryTable::appendNamed(const QVariantMap& values)
{
    QVariantList row;
    // Every cell starts out null. An unknown name throws before the row is added, so the table is
    // left unchanged.
    row.resize(m_columns.size());
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int column = fieldIndex(it.key());
        if (column < 0)
            throw std::invalid_argument(("MemoryTable::appendNamed: unknown field " + it.key()).toStdString());
        row[column] = it.value();
    }
    m_rows.push_back(std::move(row));
    return int(m_rows.size()) - 1;
}

void MemoryTable::setValue(int row, const QString& field, const QVariant& value)
{
    const int column = fieldIndex(field);
    // Both a row outside 0..rowCount()-1 and an unknown field throw; nothing is created on demand.
    if (row < 0 || row >= rowCount() || column < 0)
        throw std::invalid_argument(("MemoryTable::setValue: no cell " + field).toStdString());
    m_rows[size_t(row)][column] = value;
}

void MemoryTable::refresh()
{
    // Without a loader, refresh() keeps the rows that are already there.
    if (!m_loader)
        return;
    m_rows.clear();
    m_loader(*this);
}

int MemoryTable::fieldIndex(const QString& name) const
{
    // Templates mostly name a column as it was declared: that is found
    // without folding case.
    if (const qsizetype exact = m_columns.indexOf(name); exact >= 0)
        return int(exact);
    // The case-folded pass finds the first column in order. Because the exact pass runs before it,
    // looking up "NOME" among columns "Nome" and "NOME" gives 1, not 0.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant MemoryTable::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows[size_t(row)][column];
}

} // namespace report
