#pragma once
// The grouped grid: a read-only tree over a query, one group per value of a
// label field (a meal, a food group) with its rows under it, each group's
// caption optionally followed by the sum of one field, a footer with the
// sums of chosen columns, and every group open after each reload. Columns
// may be check boxes ("1"/"0") that the user ticks; the model reports each
// tick and the window writes it. It stands for the grouping grid of the
// component pack the plan, template, menu and inquiry windows were drawn
// with.

#include "platform/db/Database.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QHash>
#include <QTreeView>
#include <functional>

namespace ui {

class GroupedModel : public QAbstractItemModel {
    Q_OBJECT
public:
    using Formatter = std::function<QString(const db::Field&)>;
    struct Column {
        QString field{};
        QString title{};
        Formatter format{};                  // empty: Field::asString()
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        QColor color{};                      // text colour; invalid: the view's
        bool bold = false;
        bool check = false;                // a check box storing "1" / "0"; the user may tick it
    };

    explicit GroupedModel(db::Query& query, QObject* parent = nullptr);

    db::Query& query() const { return *m_query; }
    void setColumns(const QList<Column>& columns);
    const QList<Column>& columns() const { return m_columns; }

    // The field whose value makes the groups. Groups are sorted ascending by
    // their text in code-unit order (so "02 - " before "02.1 - "); rows keep
    // the query's order inside their group.
    void setGroupField(const QString& field);
    QString groupField() const { return m_groupField; }
    // Caption of a group: "<label> <prefix><sum of field formatted by mask>",
    // e.g. "03 - ALMOÇO -> TOTAL DE CALORIAS: 535,00". Without it the caption
    // is the label alone.
    void setGroupSummary(const QString& field, const QString& prefix, const QString& mask);
    // A footer sum under the column showing `field` (FormatFloat mask).
    void addFooterSum(const QString& field, const QString& mask);
    // Colours of the group rows (invalid: the view's).
    void setGroupColors(const QColor& background, const QColor& text);

    // Rebuilds the groups from the query (done by itself when the query
    // opens or closes; then rows that show the same texts as before, ticks
    // aside, leave the model as it is: no reset, nothing painted again).
    void reload();

    // While one is alive, the query's closing leaves the rows shown until it
    // opens again: a query reopened for other rows (the plan of the next
    // consultation) goes from the old rows to the new ones in one step, not
    // through an empty grid. Should the query stay closed, the model empties
    // when the last one goes.
    class Reopening {
    public:
        explicit Reopening(GroupedModel& model) : m_model(model) { ++m_model.m_reopening; }
        ~Reopening();
        Reopening(const Reopening&) = delete;
        Reopening& operator=(const Reopening&) = delete;

    private:
        GroupedModel& m_model;
    };

    int groupCount() const { return int(m_groups.size()); }
    QString groupLabel(int group) const;
    QString groupCaption(int group) const;
    int groupRowCount(int group) const;
    double groupSum(int group) const;
    // The footer text of a column ("" for a column without a sum).
    QString footerText(int column) const;
    double footerSum(const QString& field) const;

    // The query row of an index (-1 for a group row or an invalid index).
    int queryRow(const QModelIndex& index) const;
    // The group label of an index: its own for a group row, its group's for
    // a data row ("" for an invalid index).
    QString labelAt(const QModelIndex& index) const;
    QModelIndex indexOfQueryRow(int row, int column = 0) const;
    QModelIndex indexOfGroup(int group) const;
    // The check column's value of a query row as shown (ticks included).
    bool checked(int row, const QString& field) const;
    // Shows that value for a query row without a tick of the user's (what
    // is stored, after a tick the window could not write).
    void showChecked(int row, const QString& field, bool on);

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The user ticked or cleared a check column of query row `row`.
    void checkChanged(int row, const QString& field, bool checked);
    void reloaded();

private:
    struct Group {
        QString label;
        QList<int> rows; // query rows
        double sum = 0;
    };
    double valueOf(int row, const QString& field) const;
    QString displayText(int row, int column) const;
    void followQueryState(); // the query opened or closed
    void rebuild(bool resetAlways);
    // Every text the model shows, in order (captions, cells, check states,
    // footer), to tell a reload that changes nothing.
    QStringList shownTexts() const;
    static constexpr quintptr kGroupId = quintptr(-1);

    db::Query* m_query;
    QList<Column> m_columns;
    QString m_groupField;
    QString m_sumField, m_sumPrefix, m_sumMask;
    QList<QPair<QString, QString>> m_footer; // field, mask
    QHash<QString, double> m_footerSums;
    QColor m_groupBackground, m_groupText;
    QList<Group> m_groups;
    QHash<int, QPair<int, int>> m_position;  // query row -> (group, row in group)
    QHash<QPair<int, int>, bool> m_ticks;    // (query row, column) -> ticked by the user
    QStringList m_shown;                     // shownTexts() of the last rebuild
    int m_reopening = 0;                     // Reopening alive
    bool m_closePending = false;             // closed meanwhile, not yet reopened
};

// The view: a tree with the groups' captions spanning the row, every group
// open, whole-row selection, and the footer under the columns. The query's
// current row and the grid's current row follow each other.
class GroupedGrid : public QTreeView {
    Q_OBJECT
public:
    explicit GroupedGrid(QWidget* parent = nullptr);

    void setGroupedModel(GroupedModel* model);
    GroupedModel* groupedModel() const { return m_model; }
    // Opens every group (also done after each reload).
    void expandAllGroups();
    // The footer's texts, one per column, as painted.
    QStringList footerTexts() const;
    QWidget* footer() const { return m_footer; }

signals:
    // A click on a row: its group label and its query row (-1 on a group row).
    void rowClicked(const QString& label, int queryRow);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    void placeFooter();
    void followQuery();
    GroupedModel* m_model = nullptr;
    QWidget* m_footer = nullptr;
    bool m_syncing = false;
};

} // namespace ui
