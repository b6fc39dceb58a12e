/*
 * Sets up table views over database query models: a read-only grid whose current row follows the
 * query's current record both ways, and an editable grid in which number columns and editable
 * check columns take input. EditableQueryModel wraps a query model and keeps each written value
 * per row and field on top of the query's rows until the model resets. It writes each accepted
 * cell through a row writer callback or an update statement. EditableGridDelegate builds
 * NumberEdit editors for number columns, draws and toggles centred check boxes, and makes Enter
 * write the cell and move down a row. setupEditableGrid wires these together and re-applies
 * triggers and selection whenever the editing state changes.
 */
#include "platform/ui/Grid.h"

#include "platform/db/QueryModel.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <cmath>
#include <memory>

namespace ui {

// Sets the model first, so the grid's selection model exists for any code that connects to it
// afterwards; the grid has single-row selection and no edit triggers.
void setupReadOnlyGrid(QTableView* grid, QAbstractItemModel* model)
{
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
}

namespace {

// The grid's current row and the query's current row, kept together.
void keepRowsTogether(QTableView* grid, db::QueryModel& model)
{
    db::Query& query = model.query();
    // One flag shared by both directions stops a loop. Moving the grid to the query's record fires
    // currentRowChanged, which would set the record again, and setting the record fires
    // currentChanged. The flag is a shared_ptr because both lambdas hold it after this function
    // returns.
    auto syncing = std::make_shared<bool>(false);
    auto showRow = [grid, &model, &query, syncing] {
        const int row = query.recNo();
        // A recNo below zero means there is no current record; the grid stays where it is.
        if (*syncing || row < 0)
            return;
        *syncing = true;
        // Keeps the grid's column when the row changes, or uses column 0 when the grid has no
        // current cell.
        const int column = qMax(0, grid->currentIndex().column());
        const QModelIndex idx = model.index(row, column);
        // With row selection the whole row is selected. NoUpdate adds no flag, so otherwise only
        // the cell is selected.
        const auto rows = grid->selectionBehavior() == QAbstractItemView::SelectRows ? QItemSelectionModel::Rows
                                                                                        : QItemSelectionModel::NoUpdate;
        grid->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | rows);
        grid->scrollTo(idx);
        *syncing = false;
    };
    // Both a record move and a reopen bring the grid to the query's record. The grid is the
    // connection context, so these connections end with the grid.
    QObject::connect(&query, &db::Query::currentChanged, grid, showRow);
    QObject::connect(&query, &db::Query::opened, grid, showRow);
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [&query, syncing](const QModelIndex& current) {
                         // Only a valid cell of an open query moves the record; grid rows map one
                         // to one to record numbers.
                         if (*syncing || !current.isValid() || !query.isOpen())
                             return;
                         *syncing = true;
                         query.setRecNo(current.row());
                         *syncing = false;
                     });
}

} // namespace

void bindGridToQuery(QTableView* grid, db::QueryModel& model)
{
    // This must run first, because keepRowsTogether connects to the selection model that setModel
    // creates.
    setupReadOnlyGrid(grid, &model);
    keepRowsTogether(grid, model);
}

// ---- EditableQueryModel -------------------------------------------------------

EditableQueryModel::EditableQueryModel(db::Query& query, QObject* parent) : db::QueryModel(query, parent)
{
    // A query opened again (or closed) shows the rows as the database now
    // holds them: what was written is in them.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_written.clear(); });
}

EditableQueryModel::~EditableQueryModel() = default;

// Field names are used in upper case, because the number, check and written-value hashes are all
// keyed by the upper-cased name. An out-of-range column gives empty text, which matches no key.
QString EditableQueryModel::fieldOf(int column) const
{
    const QList<Column>& cols = columns();
    return column >= 0 && column < cols.size() ? cols[column].field.toUpper() : QString();
}

int EditableQueryModel::columnOf(const QString& field) const
{
    // Returns the first column whose field matches regardless of case, or -1.
    const QList<Column>& cols = columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void EditableQueryModel::setNumberColumn(const QString& field, const NumberColumn& column)
{
    // The reset makes views read flags and data again. It also fires modelAboutToBeReset, so
    // values written so far leave the overlay. A field is either a number column or a check
    // column: setting one kind removes the other.
    beginResetModel();
    m_check.remove(field.toUpper());
    m_number.insert(field.toUpper(), column);
    endResetModel();
}

void EditableQueryModel::setCheckColumn(const QString& field, const CheckColumn& column)
{
    beginResetModel();
    m_number.remove(field.toUpper());
    m_check.insert(field.toUpper(), column);
    endResetModel();
}

const EditableQueryModel::NumberColumn* EditableQueryModel::numberColumn(int column) const
{
    // The returned pointer points into the hash, so it is valid only until the hash is next
    // changed.
    auto it = m_number.constFind(fieldOf(column));
    return it == m_number.constEnd() ? nullptr : &it.value();
}

const EditableQueryModel::CheckColumn* EditableQueryModel::checkColumn(int column) const
{
    auto it = m_check.constFind(fieldOf(column));
    return it == m_check.constEnd() ? nullptr : &it.value();
}

bool EditableQueryModel::isEditableColumn(int column) const
{
    // While editing, number columns always take input; check columns take it only when marked
    // editable.
    if (numberColumn(column))
        return true;
    const CheckColumn* check = checkColumn(column);
    return check && check->editable;
}

void EditableQueryModel::setReadOnlyBackground(const QColor& color)
{
    // An invalid colour turns the background off, because data() returns the colour only when it
    // is valid. All cells are refreshed for BackgroundRole only.
    m_readOnlyBackground = color;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void EditableQueryModel::setUpdateSql(const QString& sql)
{
    m_updateSql = sql;
    // Drops the prepared statement, so the next write builds one from the new text.
    m_update.reset();
}

void EditableQueryModel::setRowWriter(std::function<void(int row)> writer)
{
    // When a writer is set, setData calls it instead of the update statement.
    m_writer = std::move(writer);
}

void EditableQueryModel::setEditing(bool on)
{
    if (on == m_editing)
        return;
    m_editing = on;
    // Every cell is reported changed, so views read the flags again and repaint check boxes as
    // enabled or disabled. editingChanged lets the grid switch its triggers.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit editingChanged(on);
}

QVariant EditableQueryModel::value(int row, const QString& field) const
{
    const QString key = field.toUpper();
    // A value written in this model since the last reset takes precedence over the query's row.
    // Otherwise an unknown field, or a row outside the record count, throws db::Error with
    // ErrorKind::Usage.
    auto w = m_written.constFind(row);
    if (w != m_written.constEnd()) {
        auto v = w->constFind(key);
        if (v != w->constEnd())
            return v.value();
    }
    const int f = query().fieldIndex(field);
    if (f < 0)
        throw db::Error(db::ErrorKind::Usage, QStringLiteral("Field %1 not found.").arg(field));
    if (row < 0 || row >= query().recordCount())
        throw db::Error(db::ErrorKind::Usage, QStringLiteral("Row %1 does not exist.").arg(row));
    return query().fieldAt(row, f).value();
}

QVariant EditableQueryModel::storedValue(int row, int column) const
{
    const QString field = fieldOf(column);
    // Returns an empty value for a column without a query field, so such cells show as empty
    // instead of throwing.
    if (field.isEmpty() || query().fieldIndex(field) < 0)
        return {};
    return value(row, field);
}

QString EditableQueryModel::displayText(int column, const QVariant& value) const
{
    if (const NumberColumn* n = numberColumn(column)) {
        // A null shows as empty. With zeroAsEmpty, a value that rounds to zero at the column's
        // decimals is empty too; 0,004 with 2 decimals is one example.
        if (!value.isValid() || value.isNull())
            return QString();
        const double v = value.toDouble();
        if (n->zeroAsEmpty && roundHalfAwayFromZero(v, n->decimals) == 0)
            return QString();
        return formatFloat(n->displayFormat, v);
    }
    return QString();
}

Qt::ItemFlags EditableQueryModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = db::QueryModel::flags(index);
    // Input flags are added to the base flags only while editing is on.
    if (!index.isValid() || !m_editing)
        return f;
    if (numberColumn(index.column()))
        f |= Qt::ItemIsEditable;
    else if (const CheckColumn* check = checkColumn(index.column()); check && check->editable)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant EditableQueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int column = index.column();
    // Non-editable columns get the read-only colour whether editing is on or not.
    if (role == Qt::BackgroundRole && m_readOnlyBackground.isValid() && !isEditableColumn(column))
        return m_readOnlyBackground;
    if (numberColumn(column)) {
        // Number columns answer only these roles; any other role gives an empty value, not the
        // base model's.
        switch (role) {
        case Qt::DisplayRole:
            return displayText(column, storedValue(index.row(), column));
        case Qt::EditRole: {
            const QVariant v = storedValue(index.row(), column);
            // A null value opens the editor at 0.
            return v.isNull() ? QVariant(0.0) : QVariant(v.toDouble());
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        default:
            return {};
        }
    }
    if (const CheckColumn* check = checkColumn(column)) {
        switch (role) {
        case Qt::CheckStateRole:
            // Any text other than the checked value, null included, shows as unchecked.
            return storedValue(index.row(), column).toString() == check->checked ? Qt::Checked : Qt::Unchecked;
        case Qt::EditRole:
            return storedValue(index.row(), column).toString();
        default:
            return {};
        }
    }
    return db::QueryModel::data(index, role);
}

bool EditableQueryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Nothing is written unless editing is on.
    if (!index.isValid() || !m_editing || index.row() >= rowCount())
        return false;
    const int column = index.column();
    QVariant stored;
    if (const NumberColumn* n = numberColumn(column)) {
        if (role != Qt::EditRole)
            return false;
        double v = 0;
        // Text is parsed with parseNumber; empty text means 0.
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            if (!text.isEmpty()) {
                const std::optional<double> parsed = parseNumber(text);
                if (!parsed) {
                    // "abc": no number, told with the column's name, never a silent 0.
                    const QString name = n->name.isEmpty() ? headerData(column, Qt::Horizontal).toString() : n->name;
                    informacao(numberRangeMessage(name, std::numeric_limits<double>::quiet_NaN(), 0, n->maximum));
                    return false;
                }
                v = *parsed;
            }
        } else {
            // Other values, such as a double set by code, convert directly; an invalid or null
            // value counts as 0.
            bool ok = false;
            v = value.toDouble(&ok);
            if (!ok && value.isValid() && !value.isNull())
                return false;
        }
        // A negative value in a column that refuses negatives is turned down without a message.
        if (v < 0 && !n->allowNegative)
            return false;
        // A value is what the cell shows: "0,005" typed in a column of two
        // decimals is stored, shown and printed as 0,01.
        if (n->decimals > 0)
            v = roundHalfAwayFromZero(v, n->decimals);
        const QString name = n->name.isEmpty() ? headerData(column, Qt::Horizontal).toString() : n->name;
        // An empty text from numberRangeMessage means the value is accepted. The lower bound is
        // -maximum when negatives are allowed, otherwise 0.
        QString refusal = numberRangeMessage(name, v, n->allowNegative ? -n->maximum : 0, n->maximum);
        // Columns with 0 decimals are not rounded above, so 2,5 reaches this check and is refused
        // as not whole.
        if (refusal.isEmpty() && n->decimals == 0 && v != std::trunc(v))
            refusal = wholeNumberMessage(name);
        if (!refusal.isEmpty()) {
            informacao(refusal);
            return false;
        }
        stored = v;
        const QVariant old = storedValue(index.row(), column);
        // An unchanged value counts as success with no write. A null stored value always counts as
        // changed, so 0 typed over a null is written.
        if (!old.isNull() && old.toDouble() == v)
            return true;
    } else if (const CheckColumn* check = checkColumn(column)) {
        if (!check->editable)
            return false;
        // A check toggles through CheckStateRole; EditRole accepts only the exact checked or
        // unchecked text.
        if (role == Qt::CheckStateRole)
            stored = value.toInt() == Qt::Checked ? check->checked : check->unchecked;
        else if (role == Qt::EditRole && (value.toString() == check->checked || value.toString() == check->unchecked))
            stored = value.toString();
        else
            return false;
        // Text equal to what is stored counts as success with no write.
        if (storedValue(index.row(), column).toString() == stored.toString())
            return true;
    } else {
        return false;
    }

    const int row = index.row();
    const QString field = fieldOf(column);
    // valueTyped is emitted before the value enters the overlay, so a listener calling value()
    // still sees the old one.
    emit valueTyped(row, field, stored);
    QHash<QString, QVariant>& rowValues = m_written[row];
    const bool had = rowValues.contains(field);
    const QVariant before = rowValues.value(field);
    // The new value goes in before the write, so the writer and the update parameters read it
    // through value().
    rowValues.insert(field, stored);
    // The write runs through runGuarded, and its result decides whether the cell keeps the new
    // value.
    const bool ok = runGuarded([&] {
        if (m_writer) {
            m_writer(row);
        } else if (!m_updateSql.isEmpty()) {
            // The statement is prepared once and rebuilt only when the query now runs in another
            // transaction.
            if (!m_update || &m_update->transaction() != &query().transaction())
                m_update = std::make_unique<db::Query>(query().transaction(), m_updateSql);
            // Each parameter is filled from the field of the same name in this row, written values
            // included. A parameter that names no field throws inside the guarded write.
            for (const QString& p : m_update->paramNames())
                m_update->setParam(p, this->value(row, p));
            m_update->exec();
        }
    });
    if (!ok) {
        // The row in the database is as it was: so is the cell.
        if (had)
            rowValues.insert(field, before);
        else
            rowValues.remove(field);
        return false;
    }
    const QModelIndex changed = this->index(row, column);
    emit dataChanged(changed, changed);
    // rowWritten is emitted only after a successful write, and after dataChanged.
    emit rowWritten(row);
    return true;
}

bool EditableQueryModel::setValue(int row, const QString& field, const QVariant& value)
{
    // Maps the field to its column and picks the role. A non-text value for a check column, such
    // as Qt::Checked, goes through CheckStateRole; text goes through EditRole and must be one of
    // the two check texts. An unknown field gives false.
    const int column = columnOf(field);
    if (column < 0)
        return false;
    const int role = isCheckColumn(column) && value.typeId() != QMetaType::QString ? Qt::CheckStateRole : Qt::EditRole;
    return setData(index(row, column), value, role);
}

// ---- The grid's delegate --------------------------------------------------------

namespace {

// The delegate tracks the open NumberEdit in m_editor, so commit() and the Enter handling can
// reach it.
class EditableGridDelegate : public QStyledItemDelegate {
public:
    EditableGridDelegate(QTableView* grid, EditableQueryModel& model)
        : QStyledItemDelegate(grid), m_grid(grid), m_model(&model)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const EditableQueryModel::NumberColumn* n = m_model->numberColumn(index.column());
        // Columns that are not number columns use the default editor.
        if (!n)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* edit = new NumberEdit(parent);
        edit->setFrame(false);
        edit->setDecimals(n->decimals);
        edit->setDisplayFormat(n->displayFormat);
        edit->setZeroAsEmpty(n->zeroAsEmpty);
        edit->setAllowNegative(n->allowNegative);
        // configure runs last, so it can override any setting above.
        if (n->configure)
            n->configure(*edit);
        // Enter belongs to the grid: it writes the cell and goes down a row.
        setTag(edit, NoEnterAdvance);
        // m_editor is mutable because createEditor is const.
        m_editor = edit;
        return edit;
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // Only the tracked editor is forgotten.
        if (editor == m_editor)
            m_editor = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* edit = qobject_cast<NumberEdit*>(editor)) {
            // EditRole gives a double, 0 for null; selecting all lets the first key typed replace
            // it.
            edit->setValue(index.data(Qt::EditRole).toDouble());
            edit->selectAll();
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* edit = qobject_cast<NumberEdit*>(editor)) {
            // The editor's text, not its value, goes to the model, so setData parses it and shows
            // its own messages. A refused value puts the stored one back in the editor, and
            // m_lastCommitOk carries the result to commit().
            m_lastCommitOk = model->setData(index, edit->text(), Qt::EditRole);
            if (!m_lastCommitOk)
                setEditorData(editor, index);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!m_model->isCheckColumn(index.column())) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The cell as usual, without its check box; then the box centred.
        QStyleOptionViewItem opt = option;
        // initStyleOption fills in the check state from CheckStateRole. The state is kept, then
        // the indicator and text are removed before the background and selection are drawn.
        initStyleOption(&opt, index);
        const Qt::CheckState state = opt.checkState;
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QStyleOptionViewItem box = opt;
        // The box is drawn at the cell's centre rather than the style's usual place, and never
        // with a focus frame.
        box.rect = checkRect(option);
        box.state = box.state & ~QStyle::State_HasFocus;
        box.state |= state == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        // A cell that is not checkable right now, because editing is off or the column is not
        // editable, draws its box disabled.
        if (!(index.flags() & Qt::ItemIsUserCheckable))
            box.state &= ~QStyle::State_Enabled;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, opt.widget);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        if (!m_model->isCheckColumn(index.column()))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        // A cell that is not checkable or not enabled does not handle the event.
        if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A left release inside the box toggles it; a click elsewhere in the cell is left to
            // the view.
            if (mouse->button() != Qt::LeftButton || !checkRect(option).contains(mouse->position().toPoint()))
                return false;
            break;
        }
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A double-click on the box is consumed without toggling, so it does not also reach
            // the view's double-click handling.
            return checkRect(option).contains(mouse->position().toPoint());
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Space or Select toggles the box of the current cell.
            if (key != Qt::Key_Space && key != Qt::Key_Select)
                return false;
            break;
        }
        default:
            return false;
        }
        // Toggles from the state shown now, through the model's CheckStateRole path.
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        return true;
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        // Only key presses in the tracked number editor are handled here.
        if (editor && editor == m_editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The cell is read before commit closes the editor.
                const QModelIndex current = m_grid->currentIndex();
                // A refused value keeps the cursor on this cell. The key is consumed either way,
                // so the view does not also act on Enter.
                const bool ok = commit(true);
                const QModelIndex below = current.sibling(current.row() + 1, current.column());
                if (ok && below.isValid()) { // past the last row nothing is appended
                    m_grid->setCurrentIndex(below);
                    m_grid->edit(below);
                }
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

    // Writes (or gives up) the open editor's value and closes it.
    bool commit(bool write)
    {
        // With no open number editor there is nothing to write, which counts as success.
        QWidget* editor = m_editor;
        if (!editor)
            return true;
        // Reset first, so an editor whose setModelData never sets the flag counts as success. For
        // number editors, the view's commitData handler runs setModelData, which sets the flag
        // before the emit returns.
        m_lastCommitOk = true;
        if (write)
            emit commitData(editor);
        // The editor is closed whether or not the value was accepted; NoHint leaves the cursor
        // where it is.
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        return m_lastCommitOk;
    }

private:
    QRect checkRect(const QStyleOptionViewItem& option) const
    {
        QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        QStyleOptionButton button;
        const QRect r = style->subElementRect(QStyle::SE_CheckBoxIndicator, &button, option.widget);
        // The indicator size comes from the style, and the box is centred in the cell's rectangle.
        return QRect(option.rect.x() + (option.rect.width() - r.width()) / 2,
                     option.rect.y() + (option.rect.height() - r.height()) / 2, r.width(), r.height());
    }

    QTableView* m_grid;
    EditableQueryModel* m_model;
    // QPointer becomes null if the editor widget is destroyed elsewhere.
    mutable QPointer<QWidget> m_editor;
    mutable bool m_lastCommitOk = true;
};

void applyEditing(QTableView* grid, EditableQueryModel& model, bool on)
{
    // Turning editing off discards the open editor's text instead of writing it.
    if (auto* d = dynamic_cast<EditableGridDelegate*>(grid->itemDelegate()); d && !on)
        d->commit(false);
    grid->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                   | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    // Editing selects cells; otherwise whole rows are selected.
    grid->setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    // The current row stays; while editing the cursor starts on the first
    // column that takes input.
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid())
        return;
    int column = current.column();
    // The current row stays. If no column is editable, the current column stays too.
    if (on && !model.isEditableColumn(column)) {
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.isEditableColumn(c)) {
                column = c;
                break;
            }
    }
    const QModelIndex idx = model.index(current.row(), column);
    // NoUpdate adds nothing, so while editing only the cell is selected; otherwise the whole row
    // is.
    grid->selectionModel()->setCurrentIndex(
        idx, QItemSelectionModel::ClearAndSelect | (on ? QItemSelectionModel::NoUpdate : QItemSelectionModel::Rows));
}

} // namespace

void setupEditableGrid(QTableView* grid, EditableQueryModel& model)
{
    // The order matters. The model and its selection model must exist before keepRowsTogether
    // connects, and the delegate must be installed before applyEditing, so that turning editing
    // off can close its editor. The delegate is a child of the grid.
    setupReadOnlyGrid(grid, &model);
    grid->setItemDelegate(new EditableGridDelegate(grid, model));
    keepRowsTogether(grid, model);
    applyEditing(grid, model, model.editing());
    // Every later change of the editing state re-applies triggers, selection and cursor.
    QObject::connect(&model, &EditableQueryModel::editingChanged, grid,
                     [grid, &model](bool on) { applyEditing(grid, model, on); });
}

bool commitGridEdit(QTableView* grid)
{
    // Writes the cell being edited, if any, and closes its editor. The result is false only when
    // the model refused the value, so a caller can stop before using the data; grids without this
    // delegate report true.
    auto* d = dynamic_cast<EditableGridDelegate*>(grid->itemDelegate());
    return d ? d->commit(true) : true;
}

} // namespace ui
