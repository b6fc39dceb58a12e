/*
 * Shows a Query's fetched rows as a flat Qt table with one column per chosen field, and keeps
 * views in step with the query's signals. Opening, closing and replacing rows reset the model,
 * while rowsFetched only appends rows past m_rows. m_rows is the count the views were told, and it
 * can lag the query's fetchedCount() until a signal arrives. resolve() maps each column's field
 * name to a query field index; it runs whenever the columns change and whenever the query opens,
 * so data() only reads m_fieldIndex.
 */
#include "platform/db/QueryModel.h"

namespace db {

namespace {
// Rows a view gets each time it scrolls past the last one read.
constexpr int kRowsPerFetch = 256;
} // namespace

QueryModel::QueryModel(Query& query, QObject* parent)
    : QAbstractTableModel(parent), m_query(&query), m_rows(query.fetchedCount())
{
    // A reopened statement may have different fields, so the column mapping is rebuilt inside the
    // same reset.
    connect(m_query, &Query::opened, this, [this] {
        beginResetModel();
        resolve();
        m_rows = m_query->fetchedCount();
        endResetModel();
    });
    connect(m_query, &Query::closed, this, [this] {
        beginResetModel();
        m_rows = 0;
        endResetModel();
    });
    connect(m_query, &Query::rowsFetched, this, &QueryModel::rowsRead);
    connect(m_query, &Query::rowsReplaced, this, [this] {
        beginResetModel();
        m_rows = m_query->fetchedCount();
        endResetModel();
    });
}

void QueryModel::rowsRead()
{
    const int now = m_query->fetchedCount();
    // No rows are removed here, so the count only grows; fewer rows come in through rowsReplaced
    // as a reset.
    if (now <= m_rows)
        return;
    // For example, with m_rows 256 and now 512, views are told of rows 256 to 511.
    beginInsertRows({}, m_rows, now - 1);
    m_rows = now;
    endInsertRows();
}

bool QueryModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_query->canFetchMore();
}

void QueryModel::fetchMore(const QModelIndex& parent)
{
    // The model does not grow here: the inserted rows reach views only when the query emits
    // rowsFetched.
    if (!parent.isValid())
        m_query->fetchMore(kRowsPerFetch); // the rows arrive through rowsFetched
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
    // The list is copied and passed to setColumns, so the reset and resolve() happen once for the
    // new column.
    QList<Column> cols = m_columns;
    cols.append(Column{field, title, std::move(format), alignment});
    setColumns(cols);
}

void QueryModel::resolve()
{
    m_fieldIndex.clear();
    // While the query is closed and has no fields, every column maps to -1 and data() returns
    // nothing until the opened signal resolves again.
    for (const Column& c : std::as_const(m_columns))
        m_fieldIndex.append(m_query->isOpen() || m_query->fieldCount() > 0 ? m_query->fieldIndex(c.field) : -1);
}

int QueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int QueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns.size())
        return {};
    const Column& c = m_columns[index.column()];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(c.alignment);
    if (role != Qt::DisplayRole)
        return {};
    // value() with -1 also covers a column that m_fieldIndex has no entry for yet.
    const int f = m_fieldIndex.value(index.column(), -1);
    if (f < 0)
        return {};
    if (!m_query->hasRow(index.row()))
        return {}; // a row that a change by another workstation took away
    const Field field = m_query->fieldAt(index.row(), f);
    return c.format ? c.format(field) : field.asString();
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall back to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace db
