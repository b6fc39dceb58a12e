#include "platform/ui/Grid.h"

#include "platform/db/QueryModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <memory>

namespace ui {

void setupReadOnlyGrid(QTableView* grid, QAbstractItemModel* model)
{
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
}

void bindGridToQuery(QTableView* grid, db::QueryModel& model)
{
    setupReadOnlyGrid(grid, &model);
    db::Query& query = model.query();
    auto syncing = std::make_shared<bool>(false);
    auto showRow = [grid, &model, &query, syncing] {
        const int row = query.recNo();
        if (*syncing || row < 0)
            return;
        *syncing = true;
        const QModelIndex idx = model.index(row, 0);
        grid->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        grid->scrollTo(idx);
        *syncing = false;
    };
    QObject::connect(&query, &db::Query::currentChanged, grid, showRow);
    QObject::connect(&query, &db::Query::opened, grid, showRow);
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [&query, syncing](const QModelIndex& current) {
                         if (*syncing || !current.isValid() || !query.isOpen())
                             return;
                         *syncing = true;
                         query.setRecNo(current.row());
                         *syncing = false;
                     });
}

} // namespace ui
