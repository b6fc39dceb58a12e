#pragma once
// The data grid of the windows: a table over a query, whole rows selected one
// at a time, no row numbers. A grid that follows its query shows the query's
// current row, and choosing a row in the grid makes it the query's current
// row, as a data-aware grid did.
//
// Most grids are read-only (setupReadOnlyGrid, bindGridToQuery). A grid with
// editable columns (EditableQueryModel + setupEditableGrid) lets the user
// type into chosen columns while the window is editing: decimal numbers with
// the decimal comma, or check boxes that store two texts ("S"/"N"). Its rows
// are the query's rows: nothing is appended past the last row and nothing is
// removed. Each edited row is written back at once with the window's own
// statement, in the query's transaction, so the window's "Confirmar" commits
// it and "Cancelar" rolls it back.

#include "platform/db/QueryModel.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <limits>
#include <QVariant>
#include <functional>
#include <memory>

class QAbstractItemModel;
class QTableView;

namespace ui {

class NumberEdit;

// Read-only, whole-row, single selection, no row numbers, over `model`.
void setupReadOnlyGrid(QTableView* grid, QAbstractItemModel* model);

// setupReadOnlyGrid over the query's model, and the two current rows kept
// together (also when the query is opened again).
void bindGridToQuery(QTableView* grid, db::QueryModel& model);

// A query model with columns the user may edit. Columns are added as in
// db::QueryModel; then some of them are made number or check columns.
//
//     EditableQueryModel dtsPeso(datPeso);
//     dtsPeso.addColumn("PES_SEM__", "Semanas");
//     dtsPeso.addColumn("PES_REA__", "GP Real");
//     dtsPeso.setNumberColumn("PES_REA__", {.decimals = 2});
//     dtsPeso.setUpdateSql("UPDATE GESTANTES_PESOS SET PES_REA__ = :PES_REA__ WHERE PES_COD__ = :PES_COD__");
//     ui::setupEditableGrid(grdPeso, dtsPeso);
//     dtsPeso.setEditing(true);   // "Alterar"; setEditing(false) on "Confirmar"/"Cancelar"
class EditableQueryModel : public db::QueryModel {
    Q_OBJECT
public:
    // A column of decimal numbers, typed with the decimal comma in a
    // ui::NumberEdit; the keypad's "." types ",".
    struct NumberColumn {
        int decimals = 2;                          // digits that can be typed after the comma
        QString displayFormat = QStringLiteral(",0.00"); // FormatFloat mask of the shown value
        bool zeroAsEmpty = false;                  // 0 shows as an empty cell
        bool allowNegative = false;                // measurements and money are never negative
        std::function<void(NumberEdit&)> configure{}; // anything else the editor needs (limits)
        // The name the column's refusal gives it ("GP Real") and its largest
        // value (the smallest is -maximum with allowNegative, else 0): a
        // value beyond them is refused with the number fields' message and
        // the cell keeps what the database holds.
        QString name{};
        double maximum = std::numeric_limits<double>::max();
    };
    // A check box that stores one of two texts ("S"/"N", "0"/"1"). Any other
    // stored text (NULL too) shows unchecked; a click stores `checked`.
    struct CheckColumn {
        QString checked = QStringLiteral("S");
        QString unchecked = QStringLiteral("N");
        bool editable = true;                      // false: shown as a check box, never changed
    };

    explicit EditableQueryModel(db::Query& query, QObject* parent = nullptr);
    ~EditableQueryModel() override;

    // The column showing `field` (added before with addColumn/setColumns).
    void setNumberColumn(const QString& field, const NumberColumn& column);
    void setNumberColumn(const QString& field) { setNumberColumn(field, NumberColumn{}); }
    void setCheckColumn(const QString& field, const CheckColumn& column);

    // The statement that writes an edited row back, run in the query's
    // transaction after every change of a cell. Its parameters are named
    // after the query's fields (":PES_REA__", ":PES_COD__") and take the
    // row's values as shown, edited or not.
    void setUpdateSql(const QString& sql);
    // Instead of a statement: a function of one's own that writes the row
    // (it reads the values with value(row, field)); it may throw db::Error.
    void setRowWriter(std::function<void(int row)> writer);

    // The background of the columns that never take input ("read-only and
    // grey"); none by default.
    void setReadOnlyBackground(const QColor& color);

    // Whether the user may edit now (the window's edit state). Off: the grid
    // is read-only and selects whole rows; on: cells are selected one at a
    // time and the editable columns take input.
    void setEditing(bool on);
    bool editing() const { return m_editing; }

    // The value of a row's field as shown: the last value written, or the
    // fetched one (QVariant() for NULL). Number columns give doubles.
    QVariant value(int row, const QString& field) const;
    // Changes a cell as the user would (only while editing, only editable
    // columns): writes the row back. False when refused or when writing
    // failed; the failure was shown in the error box and the cell keeps its
    // value.
    bool setValue(int row, const QString& field, const QVariant& value);

    // Which column shows the field (-1 when none).
    int columnOf(const QString& field) const;
    bool isNumberColumn(int column) const { return numberColumn(column) != nullptr; }
    bool isCheckColumn(int column) const { return checkColumn(column) != nullptr; }
    const NumberColumn* numberColumn(int column) const;
    const CheckColumn* checkColumn(int column) const;
    bool isEditableColumn(int column) const;

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void editingChanged(bool on);
    // A value the user gave a cell was accepted and is about to be written
    // (whether the write then works or not): a window that must write it
    // again after a lost connection keeps it from here.
    void valueTyped(int row, const QString& field, const QVariant& value);
    // A row was written back.
    void rowWritten(int row);

private:
    void writeRow(int row, int column, const QVariant& value);
    QString displayText(int column, const QVariant& value) const;
    QVariant storedValue(int row, int column) const;

    QString fieldOf(int column) const; // upper case; empty for no column

    // By field (upper case), so that they hold whatever the column order.
    QHash<QString, NumberColumn> m_number;
    QHash<QString, CheckColumn> m_check;
    // Values written since the query was opened: row -> field (upper case) -> value.
    QHash<int, QHash<QString, QVariant>> m_written;
    QColor m_readOnlyBackground;
    QString m_updateSql;
    std::unique_ptr<db::Query> m_update;
    std::function<void(int)> m_writer;
    bool m_editing = false;
};

// The grid over an editable model: number columns edited in a NumberEdit
// (Enter writes the cell and moves down one row, Esc gives up the cell),
// check columns drawn centred and toggled by a click or the space bar; the
// grid's current row kept together with the query's (as bindGridToQuery).
void setupEditableGrid(QTableView* grid, EditableQueryModel& model);

// Writes the cell being typed in, if any, and closes its editor. A window
// calls it before committing ("Confirmar" from the keyboard leaves the
// editor open). False when writing the cell failed.
bool commitGridEdit(QTableView* grid);

} // namespace ui
