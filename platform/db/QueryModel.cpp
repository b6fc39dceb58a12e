#include "platform/db/QueryModel.h"

namespace db {

QueryModel::QueryModel(Query& query, QObject* parent) : QAbstractTableModel(parent), m_query(&query)
{
    connect(m_query, &Query::opened, this, [this] {
        beginResetModel();
        resolve();
        endResetModel();
    });
    connect(m_query, &Query::closed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

void QueryModel::setColumns(const QList<Column>& columns)
{
    beginResetModel();
    m_columns = columns;
    resolve();
    endResetModel();
}

void QueryModel::addColumn(const QString& field, const QString& title, Formatter format, Qt::Alignment alignment)
{
    QList<Column> cols = m_columns;
    cols.append(Column{field, title, std::move(format), alignment});
    setColumns(cols);
}

void QueryModel::resolve()
{
    m_fieldIndex.clear();
    for (const Column& c : std::as_const(m_columns))
        m_fieldIndex.append(m_query->isOpen() || m_query->fieldCount() > 0 ? m_query->fieldIndex(c.field) : -1);
}

int QueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_query->recordCount();
}

int QueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_query->recordCount() || index.column() >= m_columns.size())
        return {};
    const Column& c = m_columns[index.column()];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(c.alignment);
    if (role != Qt::DisplayRole)
        return {};
    const int f = m_fieldIndex.value(index.column(), -1);
    if (f < 0)
        return {};
    const Field field = m_query->fieldAt(index.row(), f);
    return c.format ? c.format(field) : field.asString();
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace db
