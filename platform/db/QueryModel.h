#pragma once
// A read-only table model over a db::Query, for Qt's item views: one row per
// row the query has read, one column per chosen field. It follows the query:
// opening, closing and reopening reset it; rows the query reads later (a
// view scrolling down asks for them through canFetchMore/fetchMore, a locate
// or a count reads them itself) are inserted at the end.

#include "platform/db/Database.h"

#include <QAbstractTableModel>
#include <functional>

namespace db {

class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Formatter = std::function<QString(const Field&)>;
    struct Column {
        QString field{};
        QString title{};
        Formatter format{};              // empty: Field::asString()
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    explicit QueryModel(Query& query, QObject* parent = nullptr);

    Query& query() const { return *m_query; }
    void setColumns(const QList<Column>& columns);
    void addColumn(const QString& field, const QString& title, Formatter format = {},
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    const QList<Column>& columns() const { return m_columns; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void resolve();
    void rowsRead();
    Query* m_query;
    int m_rows = 0; // rows the views know of
    QList<Column> m_columns;
    QList<int> m_fieldIndex; // column -> query field, -1 when absent
};

} // namespace db
