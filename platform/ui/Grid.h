#pragma once
// The data grid of the windows: a read-only table over a query, whole rows
// selected one at a time, no row numbers. A grid that follows its query
// shows the query's current row, and choosing a row in the grid makes it the
// query's current row, as a data-aware grid did.

class QAbstractItemModel;
class QTableView;

namespace db {
class QueryModel;
}

namespace ui {

// Read-only, whole-row, single selection, no row numbers, over `model`.
void setupReadOnlyGrid(QTableView* grid, QAbstractItemModel* model);

// setupReadOnlyGrid over the query's model, and the two current rows kept
// together (also when the query is opened again).
void bindGridToQuery(QTableView* grid, db::QueryModel& model);

} // namespace ui
