// The grouped grid over a real query: groups in code-unit order with their
// captions and sums, the footer, every group open after a reload, check
// columns, and the grid's and the query's current rows following each other.

#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/ui/Formats.h"
#include "platform/ui/GroupedGrid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

class GroupedGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        database.create(dir.filePath("GRADE.FDB"));
        database.executeImmediate(QStringLiteral(
            "CREATE TABLE LINHAS (COD INTEGER NOT NULL PRIMARY KEY, REF VARCHAR(30) CHARACTER SET WIN1252, "
            "ITEM VARCHAR(30) CHARACTER SET WIN1252, CAL DOUBLE PRECISION, MARCA CHAR(1))"));
        tr = std::make_unique<db::Transaction>(database);
        // Inserted out of order; the query orders by key only, so the grid
        // must make and sort the groups itself.
        const struct {
            int cod;
            const char* ref;
            const char* item;
            double cal;
            const char* marca;
        } linhas[] = {
            {1, "03 - ALMOÇO", "ARROZ", 150, "0"},        {2, "02.1 - EXTRA", "FRUTA", 70, "1"},
            {3, "03 - ALMOÇO", "FEIJÃO", 55, "0"},        {4, "02 - COLAÇÃO", "PÃO", 150, "0"},
            {5, "03 - ALMOÇO", "CARNE", 330, "0"},        {6, "03.1 EXTRA", "DOCE", 1188, "0"},
            {7, "Ábaco", "X", 0, "0"},
        };
        for (const auto& l : linhas)
            db::Query::execute(*tr, QStringLiteral("INSERT INTO LINHAS VALUES (:C, :R, :I, :K, :M)"),
                               {{"C", l.cod}, {"R", QString::fromUtf8(l.ref)}, {"I", QString::fromUtf8(l.item)},
                                {"K", l.cal}, {"M", QString::fromLatin1(l.marca)}});
        query = std::make_unique<db::Query>(*tr, QStringLiteral("SELECT * FROM LINHAS ORDER BY COD"));
        model = std::make_unique<ui::GroupedModel>(*query);
        const auto numero = [](const db::Field& f) { return ui::formatFloat(QStringLiteral(",0.00;-,0.00"), f.asDouble()); };
        model->setGroupField(QStringLiteral("REF"));
        model->setGroupSummary(QStringLiteral("CAL"), QStringLiteral("-> TOTAL DE CALORIAS: "), QStringLiteral(",0.00;-,0.00"));
        model->addFooterSum(QStringLiteral("CAL"), QStringLiteral(",0.00;-,0.00"));
        model->setColumns({
            {QStringLiteral("ITEM"), QStringLiteral("Item")},
            {QStringLiteral("CAL"), QStringLiteral("Cal."), numero, Qt::AlignRight | Qt::AlignVCenter, Qt::red, true},
            {QStringLiteral("MARCA"), QStringLiteral("Destacar"), {}, Qt::AlignCenter, {}, false, true},
        });
        grid = std::make_unique<ui::GroupedGrid>();
        grid->setGroupedModel(model.get());
        grid->resize(500, 300);
    }

    QTemporaryDir dir;
    db::Database database;
    std::unique_ptr<db::Transaction> tr;
    std::unique_ptr<db::Query> query;
    std::unique_ptr<ui::GroupedModel> model;
    std::unique_ptr<ui::GroupedGrid> grid;
};

TEST_F(GroupedGridTest, GroupsInCodeUnitOrderWithCaptionsSumsAndFooter)
{
    query->open();
    const struct {
        const char* caption;
        QStringList items;
    } esperado[] = {
        {"02 - COLAÇÃO -> TOTAL DE CALORIAS: 150,00", {"PÃO"}},
        {"02.1 - EXTRA -> TOTAL DE CALORIAS: 70,00", {"FRUTA"}},
        {"03 - ALMOÇO -> TOTAL DE CALORIAS: 535,00", {"ARROZ", "FEIJÃO", "CARNE"}},
        {"03.1 EXTRA -> TOTAL DE CALORIAS: 1.188,00", {"DOCE"}},
        // Code-unit order: an accented capital comes after every ASCII letter.
        {"Ábaco -> TOTAL DE CALORIAS: 0,00", {"X"}},
    };
    ASSERT_EQ(model->groupCount(), int(std::size(esperado)));
    for (int g = 0; g < model->groupCount(); ++g) {
        SCOPED_TRACE(esperado[g].caption);
        const QModelIndex grupo = model->index(g, 0);
        EXPECT_EQ(model->data(grupo).toString(), QString::fromUtf8(esperado[g].caption));
        EXPECT_TRUE(grid->isFirstColumnSpanned(g, QModelIndex()));
        EXPECT_TRUE(grid->isExpanded(grupo)) << "every group is open after the reload";
        ASSERT_EQ(model->rowCount(grupo), esperado[g].items.size());
        for (int r = 0; r < model->rowCount(grupo); ++r)
            EXPECT_EQ(model->data(model->index(r, 0, grupo)).toString(), esperado[g].items.at(r));
    }
    EXPECT_EQ(grid->footerTexts(), QStringList({"", "1.943,00", ""}));
    // The footer is painted in its own strip under the rows, inside the grid
    // (the tree view resets the viewport margins on every layout).
    grid->resize(400, 300);
    grid->show();
    QCoreApplication::processEvents();
    const QRect rodape = grid->footer()->geometry();
    EXPECT_TRUE(grid->rect().contains(rodape)) << "footer at " << rodape.y() << " in a grid of " << grid->height();
    EXPECT_GT(rodape.height(), 0);
    EXPECT_GT(rodape.top(), grid->viewport()->geometry().bottom());
    // The column's colour, weight and alignment.
    const QModelIndex cal = model->index(0, 1, model->index(2, 0));
    EXPECT_EQ(model->data(cal).toString(), "150,00");
    EXPECT_EQ(model->data(cal, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_TRUE(model->data(cal, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(model->data(cal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_FALSE(model->flags(cal) & Qt::ItemIsEditable) << "nothing is typed into the grid";

    // Closed: no groups, no footer; opened again: the groups are open again.
    query->close();
    EXPECT_EQ(model->groupCount(), 0);
    EXPECT_EQ(grid->footerTexts(), QStringList({"", "", ""}));
    query->open();
    grid->collapseAll();
    query->close();
    query->open();
    for (int g = 0; g < model->groupCount(); ++g)
        EXPECT_TRUE(grid->isExpanded(model->index(g, 0)));
}

TEST_F(GroupedGridTest, CurrentRowsFollowEachOther)
{
    query->open();
    // The query's row 4 (key 5, "CARNE") is the third row of "03 - ALMOÇO".
    query->setRecNo(4);
    const QModelIndex atual = grid->currentIndex();
    EXPECT_EQ(model->queryRow(atual), 4);
    EXPECT_EQ(model->labelAt(atual), QString::fromUtf8("03 - ALMOÇO"));

    // A click on a row makes it the query's current row and tells its label.
    QSignalSpy clicks(grid.get(), &ui::GroupedGrid::rowClicked);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    const QModelIndex fruta = model->indexOfQueryRow(1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(fruta).center());
    EXPECT_EQ(query->recNo(), 1);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toString(), "02.1 - EXTRA");
    EXPECT_EQ(clicks.at(0).at(1).toInt(), 1);

    // A group row gives its label and moves nothing.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(model->index(2, 0)).center());
    EXPECT_EQ(query->recNo(), 1);
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(1).at(0).toString(), QString::fromUtf8("03 - ALMOÇO"));
    EXPECT_EQ(clicks.at(1).at(1).toInt(), -1);
}

TEST_F(GroupedGridTest, CheckColumnsReportTicksUntilTheNextReload)
{
    query->open();
    QSignalSpy ticks(model.get(), &ui::GroupedModel::checkChanged);
    const QModelIndex fruta = model->indexOfQueryRow(1, 2);
    const QModelIndex pao = model->indexOfQueryRow(3, 2);
    EXPECT_EQ(model->data(fruta, Qt::CheckStateRole).toInt(), int(Qt::Checked)) << "stored \"1\"";
    EXPECT_EQ(model->data(pao, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(model->flags(pao) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model->flags(model->index(0, 2)) & Qt::ItemIsUserCheckable) << "a group row has no check box";

    ASSERT_TRUE(model->setData(pao, Qt::Checked, Qt::CheckStateRole));
    ASSERT_EQ(ticks.count(), 1);
    EXPECT_EQ(ticks.at(0).at(0).toInt(), 3);
    EXPECT_EQ(ticks.at(0).at(1).toString(), "MARCA");
    EXPECT_TRUE(ticks.at(0).at(2).toBool());
    EXPECT_TRUE(model->checked(3, "MARCA"));
    EXPECT_FALSE(model->setData(model->indexOfQueryRow(3, 0), "X", Qt::EditRole)) << "text cells stay as they are";

    // The window writes the tick; after the reload the stored value shows.
    query->close();
    query->open();
    EXPECT_FALSE(model->checked(3, "MARCA"));
}


// Every text the model shows, in order.
QStringList textos(const ui::GroupedModel& m)
{
    QStringList t;
    for (int g = 0; g < m.groupCount(); ++g) {
        t << m.groupCaption(g);
        for (int r = 0; r < m.groupRowCount(g); ++r)
            for (int c = 0; c < m.columnCount(); ++c) {
                const QModelIndex i = m.index(r, c, m.indexOfGroup(g));
                t << m.data(i).toString() + m.data(i, Qt::CheckStateRole).toString();
            }
    }
    for (int c = 0; c < m.columnCount(); ++c)
        t << m.footerText(c);
    return t;
}

// A query closed and opened again while a Reopening is alive goes from the
// old rows to the new ones in one step: no reset at all when it shows the
// same texts (its indexes then lead to the new query rows), one when they
// differ or a tick is to be dropped; left closed, the model empties.
// Without one, closing empties the grid at once, as before.
TEST_F(GroupedGridTest, ReopeningWithTheSameTextsLeavesTheGridAsItIs)
{
    query->open();
    const QStringList antes = textos(*model);
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    auto reabre = [&] {
        ui::GroupedModel::Reopening r(*model);
        query->close();
        EXPECT_EQ(model->groupCount(), 5) << "the old rows stay until it opens";
        EXPECT_EQ(textos(*model).size(), antes.size()) << "and read nothing of the closed query";
        query->open();
    };
    reabre();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(textos(*model), antes);
    for (int g = 0; g < model->groupCount(); ++g)
        EXPECT_TRUE(grid->isExpanded(model->indexOfGroup(g)));
    // The indexes lead to the rows of the query as it is now.
    query->setRecNo(4);
    EXPECT_EQ(model->data(grid->currentIndex().siblingAtColumn(0)).toString(), "CARNE");

    db::Query::execute(*tr, QStringLiteral("UPDATE LINHAS SET CAL = 60 WHERE COD = 3"));
    reabre();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model->groupCaption(2), "03 - ALMOÇO -> TOTAL DE CALORIAS: 540,00");
    EXPECT_EQ(model->footerText(1), "1.948,00");
    for (int g = 0; g < model->groupCount(); ++g)
        EXPECT_TRUE(grid->isExpanded(model->indexOfGroup(g)));

    ASSERT_TRUE(model->setData(model->indexOfQueryRow(3, 2), Qt::Checked, Qt::CheckStateRole));
    reabre();
    EXPECT_EQ(resets.count(), 2) << "the tick goes with the reload";
    EXPECT_FALSE(model->checked(3, "MARCA"));

    {
        ui::GroupedModel::Reopening r(*model);
        query->close();
    }
    EXPECT_EQ(model->groupCount(), 0) << "closed for good";
    EXPECT_EQ(resets.count(), 3);

    query->open();
    ASSERT_EQ(model->groupCount(), 5);
    query->close();
    EXPECT_EQ(model->groupCount(), 0) << "without a Reopening";
}

} // namespace
