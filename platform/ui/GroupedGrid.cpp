/*
 * Shows a query's rows as a two-level tree: one caption row for each distinct text of a group
 * field, with that group's query rows under it, and a strip of column sums below the rows.
 * GroupedModel rebuilds its groups, each group's sum and the footer sums from the query whenever
 * the query opens or closes or a grouping setting changes. After a reopen it skips the model reset
 * when every shown text is unchanged, so the view keeps its place. Check columns read "1" from the
 * query, but clicks are kept only as ticks in the model and reported by checkChanged. GroupedGrid
 * keeps its current row and the query's current record together in both directions, guarded by
 * m_syncing, and paints the footer in a strip it reserves under the viewport.
 */
#include "platform/ui/GroupedGrid.h"

#include "platform/ui/Formats.h"

#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <map>

namespace ui {

// ---------------------------------------------------------------------------
// The model
// ---------------------------------------------------------------------------

GroupedModel::GroupedModel(db::Query& query, QObject* parent) : QAbstractItemModel(parent), m_query(&query)
{
    // Opening and closing both regroup; a close during a Reopening is held back by
    // followQueryState.
    connect(m_query, &db::Query::opened, this, &GroupedModel::followQueryState);
    connect(m_query, &db::Query::closed, this, &GroupedModel::followQueryState);
}

// Nested guards share m_reopening; only the last one to end runs a close that followQueryState
// held back.
GroupedModel::Reopening::~Reopening()
{
    if (--m_model.m_reopening == 0 && m_model.m_closePending) {
        // The query did not open again: the rows it showed are gone.
        m_model.m_closePending = false;
        m_model.rebuild(false);
    }
}

void GroupedModel::followQueryState()
{
    // A close inside a Reopening keeps the old groups on screen, so a reopen showing the same
    // texts needs no reset; the rebuild is left to the guard's destructor or to the next opened.
    if (!m_query->isOpen() && m_reopening > 0) {
        m_closePending = true;
        return;
    }
    // An open, or a close with no guard alive, cancels any held-back close.
    m_closePending = false;
    rebuild(false);
}

void GroupedModel::setColumns(const QList<Column>& columns)
{
    // The column count changes inside a reset of its own because views hold it; reload then
    // regroups with a second reset.
    beginResetModel();
    m_columns = columns;
    endResetModel();
    reload();
}

// Like the other grouping setters, this regroups at once through reload, which always resets and
// so drops every tick.
void GroupedModel::setGroupField(const QString& field)
{
    m_groupField = field;
    reload();
}

void GroupedModel::setGroupSummary(const QString& field, const QString& prefix, const QString& mask)
{
    m_sumField = field;
    m_sumPrefix = prefix;
    m_sumMask = mask;
    reload();
}

void GroupedModel::addFooterSum(const QString& field, const QString& mask)
{
    // The footer shows this sum under every column whose field matches.
    m_footer.append({field, mask});
    reload();
}

void GroupedModel::setGroupColors(const QColor& background, const QColor& text)
{
    // No reload follows; data() reads these colours each time it is asked for them.
    m_groupBackground = background;
    m_groupText = text;
}

double GroupedModel::valueOf(int row, const QString& field) const
{
    // A field the query lacks counts as 0, so a misnamed sum field gives zero sums rather than
    // failing.
    const int column = m_query->fieldIndex(field);
    return column < 0 ? 0.0 : m_query->fieldAt(row, column).asDouble();
}

void GroupedModel::reload()
{
    // resetAlways: a settings change resets the model even when the texts match, and clears the
    // ticks.
    rebuild(true);
}

void GroupedModel::rebuild(bool resetAlways)
{
    QList<Group> grupos;
    QHash<int, QPair<int, int>> posicoes;
    QHash<QString, double> somas;
    if (m_query->isOpen()) {
        // With no group field, or one the query lacks, every row falls into a single group with an
        // empty label.
        const int groupColumn = m_groupField.isEmpty() ? -1 : m_query->fieldIndex(m_groupField);
        // std::map on QString: ordinal (code-unit) order.
        std::map<QString, Group> groups;
        const int n = m_query->recordCount();
        for (int r = 0; r < n; ++r) {
            const QString label = groupColumn < 0 ? QString() : m_query->fieldAt(r, groupColumn).asString();
            // operator[] creates the group at its first row; rows keep query order inside it.
            Group& g = groups[label];
            g.label = label;
            g.rows.append(r);
            if (!m_sumField.isEmpty())
                g.sum += valueOf(r, m_sumField);
            for (const auto& f : m_footer)
                somas[f.first] += valueOf(r, f.first);
        }
        // Example: group texts "B","A","B" on rows 0..2 give groups A{1} and B{0,2}, and positions
        // 1->(0,0), 0->(1,0), 2->(1,1).
        for (auto& [label, g] : groups) {
            for (int i = 0; i < g.rows.size(); ++i)
                posicoes.insert(g.rows.at(i), {int(grupos.size()), i});
            grupos.append(std::move(g));
        }
    }
    // The new rows' texts, when taken for the comparison below: with no
    // ticks they are the texts after the reset too.
    std::optional<QStringList> shown;
    // Ticks are keyed by query row and column and would not fit a changed query, so any tick
    // forces a reset, which clears them.
    if (!resetAlways && m_ticks.isEmpty()) {
        // The same texts in the same places: the indexes stay valid (a
        // group and a row within it), only the query rows behind them are
        // the new ones.
        std::swap(m_groups, grupos);
        std::swap(m_position, posicoes);
        std::swap(m_footerSums, somas);
        // shownTexts reads the swapped-in groups; on a match the new data stays without a reset
        // and no reloaded is emitted.
        shown = shownTexts();
        if (*shown == m_shown)
            return;
        // The texts differ: the old data goes back so views still see it until beginResetModel,
        // and the new data moves in inside the reset.
        std::swap(m_groups, grupos);
        std::swap(m_position, posicoes);
        std::swap(m_footerSums, somas);
    }
    beginResetModel();
    m_groups = std::move(grupos);
    m_position = std::move(posicoes);
    m_footerSums = std::move(somas);
    // Every reset drops the ticks.
    m_ticks.clear();
    endResetModel();
    // m_shown is the baseline that the next no-reset comparison checks against.
    m_shown = shown ? std::move(*shown) : shownTexts();
    // Emitted only after a reset; GroupedGrid uses it to span captions, expand groups and resync
    // the current row.
    emit reloaded();
}

QStringList GroupedModel::shownTexts() const
{
    // Captions, cells and footer texts in display order; captions and check states are marked with
    // control characters so they differ from ordinary cell texts.
    QStringList t;
    for (int g = 0; g < m_groups.size(); ++g) {
        t << QStringLiteral("\x01") + groupCaption(g);
        for (int row : m_groups.at(g).rows)
            for (int c = 0; c < m_columns.size(); ++c)
                t << (m_columns.at(c).check ? (checked(row, m_columns.at(c).field) ? QStringLiteral("\x02") : QStringLiteral("\x03"))
                                            : displayText(row, c));
    }
    for (int c = 0; c < m_columns.size(); ++c)
        t << footerText(c);
    return t;
}

QString GroupedModel::groupLabel(int group) const
{
    return group >= 0 && group < m_groups.size() ? m_groups.at(group).label : QString();
}

QString GroupedModel::groupCaption(int group) const
{
    if (group < 0 || group >= m_groups.size())
        return {};
    const Group& g = m_groups.at(group);
    if (m_sumField.isEmpty())
        return g.label;
    // Example: label "Setor 1" with prefix "Total " gives "Setor 1 Total " followed by the group
    // sum formatted with m_sumMask.
    return g.label + QLatin1Char(' ') + m_sumPrefix + formatFloat(m_sumMask, g.sum);
}

int GroupedModel::groupRowCount(int group) const
{
    return group >= 0 && group < m_groups.size() ? int(m_groups.at(group).rows.size()) : 0;
}

double GroupedModel::groupSum(int group) const
{
    return group >= 0 && group < m_groups.size() ? m_groups.at(group).sum : 0.0;
}

double GroupedModel::footerSum(const QString& field) const
{
    // Fields with no footer sum give 0.
    return m_footerSums.value(field, 0.0);
}

QString GroupedModel::footerText(int column) const
{
    // Empty for a column with no footer sum, and while the query is closed even though sums from
    // before are still kept.
    if (column < 0 || column >= m_columns.size() || !m_query->isOpen())
        return {};
    for (const auto& f : m_footer)
        if (f.first == m_columns.at(column).field)
            return formatFloat(f.second, m_footerSums.value(f.first, 0.0));
    return {};
}

int GroupedModel::queryRow(const QModelIndex& index) const
{
    // Caption rows have no query row; a child index carries its group number as its internal id.
    if (!index.isValid() || index.internalId() == kGroupId)
        return -1;
    const int group = int(index.internalId());
    // Guards against an index left over from before the groups changed.
    if (group < 0 || group >= m_groups.size() || index.row() >= m_groups.at(group).rows.size())
        return -1;
    return m_groups.at(group).rows.at(index.row());
}

QString GroupedModel::labelAt(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    if (index.internalId() == kGroupId)
        return groupLabel(index.row());
    return groupLabel(int(index.internalId()));
}

QModelIndex GroupedModel::indexOfQueryRow(int row, int column) const
{
    const auto it = m_position.constFind(row);
    if (it == m_position.constEnd())
        return {};
    // The internal id is the group and the row is the position within it, matching index().
    return createIndex(it->second, column, quintptr(it->first));
}

QModelIndex GroupedModel::indexOfGroup(int group) const
{
    if (group < 0 || group >= m_groups.size())
        return {};
    return createIndex(group, 0, kGroupId);
}

// Sets the tick of the first check column showing the field, as setData does, but emits no
// checkChanged.
void GroupedModel::showChecked(int row, const QString& field, bool on)
{
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns.at(c).field != field || !m_columns.at(c).check)
            continue;
        m_ticks.insert({row, c}, on);
        const QModelIndex index = indexOfQueryRow(row, c);
        // A row that is not in the groups keeps the tick but has no cell to repaint.
        if (index.isValid())
            emit dataChanged(index, index, {Qt::CheckStateRole});
        return;
    }
}

bool GroupedModel::checked(int row, const QString& field) const
{
    // Only the first column showing the field is consulted for a tick.
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns.at(c).field != field)
            continue;
        const auto tick = m_ticks.constFind({row, c});
        if (tick != m_ticks.constEnd())
            return *tick;
        break;
    }
    const int column = m_query->fieldIndex(field);
    if (column < 0 || !m_query->isOpen() || row < 0 || row >= m_query->recordCount())
        return false;
    // With no tick, the stored text decides: "1" after trimming is checked; "S", "0" or empty text
    // are not.
    return m_query->fieldAt(row, column).asString().trimmed() == QLatin1String("1");
}

QModelIndex GroupedModel::index(int row, int column, const QModelIndex& parent) const
{
    // Two levels: top-level rows are groups with internal id kGroupId; a group's children use the
    // group number as their internal id.
    if (column < 0 || column >= m_columns.size() || row < 0)
        return {};
    if (!parent.isValid())
        return row < m_groups.size() ? createIndex(row, column, kGroupId) : QModelIndex();
    // Only group rows have children; a child index given as parent yields none.
    if (parent.internalId() != kGroupId || parent.row() >= m_groups.size())
        return {};
    if (row >= m_groups.at(parent.row()).rows.size())
        return {};
    return createIndex(row, column, quintptr(parent.row()));
}

QModelIndex GroupedModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == kGroupId)
        return {};
    // A child's parent is its group's caption in column 0, where rowCount gives the children.
    return createIndex(int(child.internalId()), 0, kGroupId);
}

int GroupedModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_groups.size());
    // Children hang only from column 0 of a group row.
    if (parent.internalId() == kGroupId && parent.column() == 0 && parent.row() < m_groups.size())
        return int(m_groups.at(parent.row()).rows.size());
    return 0;
}

int GroupedModel::columnCount(const QModelIndex&) const
{
    return int(m_columns.size());
}

QString GroupedModel::displayText(int row, int column) const
{
    const Column& c = m_columns.at(column);
    const int field = m_query->fieldIndex(c.field);
    if (field < 0 || !m_query->isOpen()) // closed while a Reopening is alive
        return {};
    const db::Field f = m_query->fieldAt(row, field);
    // The column's format function, when set, replaces the field's plain text.
    return c.format ? c.format(f) : f.asString();
}

QVariant GroupedModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    if (index.internalId() == kGroupId) {
        switch (role) {
        case Qt::DisplayRole:
            // Only column 0 carries the caption; GroupedGrid spans it over all columns.
            return index.column() == 0 ? groupCaption(index.row()) : QString();
        case Qt::BackgroundRole:
            return m_groupBackground.isValid() ? QVariant(m_groupBackground) : QVariant();
        case Qt::ForegroundRole:
            return m_groupText.isValid() ? QVariant(m_groupText) : QVariant();
        case Qt::FontRole: {
            QFont f;
            f.setBold(true);
            return f;
        }
        default:
            return {};
        }
    }
    const int row = queryRow(index);
    if (row < 0)
        return {};
    const Column& c = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // Check columns show a box and no text.
        return c.check ? QVariant() : QVariant(displayText(row, index.column()));
    case Qt::CheckStateRole:
        return c.check ? QVariant(checked(row, c.field) ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant(int(c.alignment));
    case Qt::ForegroundRole:
        return c.color.isValid() ? QVariant(c.color) : QVariant();
    case Qt::FontRole:
        if (c.bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

bool GroupedModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = queryRow(index);
    // Only the check state of a check column on a data row can be changed.
    if (row < 0 || role != Qt::CheckStateRole || !m_columns.at(index.column()).check)
        return false;
    // The tick is kept in the model only; the query's field is not written here, and listeners of
    // checkChanged decide what follows.
    const bool on = value.toInt() == Qt::Checked;
    m_ticks.insert({row, index.column()}, on);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit checkChanged(row, m_columns.at(index.column()).field, on);
    return true;
}

Qt::ItemFlags GroupedModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // No ItemIsEditable: only check boxes take input, and caption rows take none.
    if (index.internalId() != kGroupId && m_columns.at(index.column()).check)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant GroupedModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).title;
    if (role == Qt::TextAlignmentRole)
        return QVariant(int(m_columns.at(section).alignment));
    return {};
}

// ---------------------------------------------------------------------------
// The view and its footer
// ---------------------------------------------------------------------------

namespace {

class Footer : public QWidget {
public:
    explicit Footer(GroupedGrid* grid) : QWidget(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("footer"));
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
    }

protected:
    // Draws each visible column's footer text at its header section's viewport position, so it
    // follows resizing, moving and horizontal scrolling, inset 3 pixels on each side, with the
    // header's horizontal alignment and centred vertically.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // A top line separates the footer from the rows.
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        GroupedModel* model = m_grid->groupedModel();
        if (!model)
            return;
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(palette().color(QPalette::ButtonText));
        QHeaderView* h = m_grid->header();
        for (int c = 0; c < model->columnCount(); ++c) {
            if (h->isSectionHidden(c))
                continue;
            const QString text = model->footerText(c);
            if (text.isEmpty())
                continue;
            const QRect cell(h->sectionViewportPosition(c) + 3, 0, h->sectionSize(c) - 6, height());
            const auto align = Qt::Alignment(model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
            p.drawText(cell, int((align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), text);
        }
    }

private:
    GroupedGrid* m_grid;
};

} // namespace

GroupedGrid::GroupedGrid(QWidget* parent) : QTreeView(parent)
{
    // Read-only, whole rows, one at a time; the tree shows each group's rows under its caption.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemsExpandable(true);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setAlternatingRowColors(false);
    header()->setStretchLastSection(false);
    m_footer = new Footer(this);
    // The bottom margin of one text line plus 8 pixels is the footer's strip; updateGeometries and
    // placeFooter use the same height.
    setViewportMargins(0, 0, 0, fontMetrics().height() + 8);
    connect(header(), &QHeaderView::sectionResized, m_footer, [this] { m_footer->update(); });
    connect(header(), &QHeaderView::sectionMoved, m_footer, [this] { m_footer->update(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, [this] { m_footer->update(); });
    // Caption rows report their label and query row -1; data rows report their group's label and
    // their query row.
    connect(this, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (m_model && index.isValid())
            emit rowClicked(m_model->labelAt(index), m_model->queryRow(index));
    });
}

void GroupedGrid::setGroupedModel(GroupedModel* model)
{
    m_model = model;
    // setModel creates a new selection model, so the currentRowChanged connection below must come
    // after it.
    setModel(model);
    connect(model, &GroupedModel::reloaded, this, [this] {
        // Every group row spans the columns with its caption.
        for (int g = 0; g < m_model->groupCount(); ++g)
            setFirstColumnSpanned(g, QModelIndex(), true);
        expandAllGroups();
        // A reset loses the current index, so the query's current row is selected again.
        followQuery();
        m_footer->update();
    });
    db::Query& query = model->query();
    connect(&query, &db::Query::currentChanged, this, [this] { followQuery(); });
    // The user's current row moves the query; caption rows and a closed query are ignored, and
    // m_syncing keeps the query's currentChanged from running followQuery back.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (m_syncing || !m_model)
            return;
        const int row = m_model->queryRow(current);
        db::Query& q = m_model->query();
        if (row < 0 || !q.isOpen())
            return;
        m_syncing = true;
        q.setRecNo(row);
        m_syncing = false;
    });
    placeFooter();
}

void GroupedGrid::followQuery()
{
    if (m_syncing || !m_model)
        return;
    db::Query& q = m_model->query();
    // A recNo below 0 means the query has no current record.
    if (!q.isOpen() || q.recNo() < 0)
        return;
    const QModelIndex idx = m_model->indexOfQueryRow(q.recNo());
    if (!idx.isValid())
        return;
    // The guard keeps the currentRowChanged handler from calling setRecNo back on the query.
    m_syncing = true;
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(idx);
    m_syncing = false;
}

void GroupedGrid::expandAllGroups()
{
    // Only the closed ones: expanding an open tree lays it out and paints
    // it again whole.
    bool algumAberto = false;
    // The loop stops at the first group found open.
    for (int g = 0; m_model && g < m_model->groupCount() && !algumAberto; ++g)
        algumAberto = isExpanded(m_model->indexOfGroup(g));
    if (!algumAberto) {
        expandAll();
        return;
    }
    for (int g = 0; g < m_model->groupCount(); ++g) {
        const QModelIndex i = m_model->indexOfGroup(g);
        if (!isExpanded(i))
            expand(i);
    }
}

QStringList GroupedGrid::footerTexts() const
{
    // One text per column, empty where a column has no footer sum; the list is empty without a
    // model.
    QStringList texts;
    if (m_model)
        for (int c = 0; c < m_model->columnCount(); ++c)
            texts << m_model->footerText(c);
    return texts;
}

void GroupedGrid::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    placeFooter();
}

void GroupedGrid::updateGeometries()
{
    // QTreeView sets the viewport margins to the header's height alone; the
    // footer needs its strip back under the rows or it lies off the widget.
    QTreeView::updateGeometries();
    const QMargins m = viewportMargins();
    const int rodape = fontMetrics().height() + 8;
    if (m.bottom() != rodape)
        setViewportMargins(m.left(), m.top(), m.right(), rodape);
    placeFooter();
}

void GroupedGrid::placeFooter()
{
    if (!m_footer)
        return;
    const QRect vp = viewport()->geometry();
    // Placed just under the viewport and as wide as it, in the strip the bottom margin leaves;
    // raise keeps it above the viewport.
    m_footer->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), fontMetrics().height() + 8);
    m_footer->raise();
    m_footer->update();
}

} // namespace ui
