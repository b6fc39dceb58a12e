// The grid with editable columns, over real rows of a copy of the delivered
// database: what may be typed, what is written back and when, and what the
// user sees after a refusal or a failed write.

#include "TestSupport.h"
#include "platform/db/Database.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace ui;

namespace {

class EditableGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        database = copy.connect();
        // Seeding runs in its own committed transaction so that both tr and other connections see
        // the rows.
        db::Transaction setup(*database);
        db::Query::execute(setup, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (1, 'ANA')");
        db::Query::execute(setup, "INSERT INTO GESTANTES (GES_COD__, GES_PAC__, GES_EST__, GES_PPG__) VALUES (7, 1, 1.6, 58)");
        for (int w = 0; w < 4; ++w)
            db::Query::execute(setup, "INSERT INTO GESTANTES_PESOS (PES_GES__, PES_SEM__, PES_ESP_K, PES_REA__) "
                                      "VALUES (7, :S, :K, 0)",
                               {{"S", w}, {"K", w * 0.5}});
        for (int e = 1; e <= 3; ++e)
            db::Query::execute(setup, "INSERT INTO EXAMES (EXA_COD__, EXA_DES__, EXA_EXI__) VALUES (:C, :D, :X)",
                               {{"C", 900 + e}, {"D", QStringLiteral("EXAME %1").arg(e)}, {"X", e == 2 ? "N" : "S"}});
        setup.commit();

        // Members are destroyed in reverse order of declaration: the model, then the query, then
        // tr, then the connection. So the query never outlives its transaction.
        tr = std::make_unique<db::Transaction>(*database);
        pesos = std::make_unique<db::Query>(
            *tr, "SELECT * FROM GESTANTES_PESOS WHERE PES_GES__ = 7 ORDER BY PES_SEM__");
        model = std::make_unique<EditableQueryModel>(*pesos);
        // The columns are 0, 1 and 2 in this order, which is why the tests use column 2 for
        // PES_REA__ and column 1 for the expected weight.
        model->addColumn("PES_SEM__", "Semanas");
        model->addColumn("PES_ESP_K", "GP Esp.(Kg)");
        model->addColumn("PES_REA__", "GP Real");
        // Two decimals make a stored 0 display as "0,00".
        model->setNumberColumn("PES_REA__", {.decimals = 2});
        // PES_COD__ is not a shown column; it is bound from the row fetched by SELECT *.
        model->setUpdateSql("UPDATE GESTANTES_PESOS SET PES_REA__ = :PES_REA__ WHERE PES_COD__ = :PES_COD__");
        pesos->open();
        grid.resize(400, 200);
        // The helper sets row selection and no edit triggers, which the first test checks.
        setupEditableGrid(&grid, *model);
        grid.show();
        // The editors take the focus as they do for the user.
        QApplication::setActiveWindow(&grid);
    }

    // PES_REA__ of a week as another connection sees it (what is committed).
    double committed(int week)
    {
        // A fresh read-only, read-committed transaction on another connection sees only committed
        // values, unlike inTransaction.
        auto other = copy.connect();
        db::Transaction t(*other, db::TransactionParams::readOnlyCommitted());
        return db::Query::scalar(t, "SELECT PES_REA__ FROM GESTANTES_PESOS WHERE PES_GES__ = 7 AND PES_SEM__ = :S",
                                 {{"S", week}}).toDouble();
    }
    // The same inside the grid's transaction.
    double inTransaction(int week)
    {
        // Reads through tr itself, so it sees the grid's uncommitted writes.
        return db::Query::scalar(*tr, "SELECT PES_REA__ FROM GESTANTES_PESOS WHERE PES_GES__ = 7 AND PES_SEM__ = :S",
                                 {{"S", week}}).toDouble();
    }

    QWidget* openEditor(int row, int column)
    {
        const QModelIndex idx = model->index(row, column);
        // The cell is made current before editing so that Enter moves down from it.
        grid.setCurrentIndex(idx);
        grid.edit(idx);
        return openEditor();
    }
    // The editor open in the grid (one that was closed is hidden until it is freed).
    NumberEdit* openEditor()
    {
        // Closed editors stay as hidden children until they are freed, so only a visible one
        // counts as open.
        for (NumberEdit* e : grid.viewport()->findChildren<NumberEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }

    testsupport::TempDatabase copy;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Transaction> tr;
    std::unique_ptr<db::Query> pesos;
    std::unique_ptr<EditableQueryModel> model;
    QTableView grid;
};

// Sends a key as the user types it.
void key(QWidget* w, int k, const QString& text = {})
{
    // Sending the events directly lets a key code carry a chosen text, such as Key_Period with
    // ".".
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

} // namespace

TEST_F(EditableGrid, OnlyTheEditableColumnTakesInputAndOnlyWhileEditing)
{
    const QModelIndex real = model->index(2, 2);
    const QModelIndex expected = model->index(2, 1);
    EXPECT_FALSE(model->flags(real) & Qt::ItemIsEditable) << "browsing";
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    // Outside edit mode setValue returns false and writes nothing.
    EXPECT_FALSE(model->setValue(2, "PES_REA__", 1.5)) << "browsing refuses a change";

    model->setEditing(true);
    EXPECT_TRUE(model->flags(real) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(expected) & Qt::ItemIsEditable);
    // Editing switches the selection from whole rows to single cells.
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectItems);
    EXPECT_FALSE(model->setData(expected, 9.0)) << "a read-only column";
    // The refused setData on the read-only column left the database untouched.
    EXPECT_DOUBLE_EQ(inTransaction(2), 0);

    model->setEditing(false);
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(model->flags(real) & Qt::ItemIsEditable);
}

TEST_F(EditableGrid, EachEditedRowIsWrittenInTheQuerysTransaction)
{
    model->setEditing(true);
    ASSERT_TRUE(model->setData(model->index(1, 2), QStringLiteral("2,75")));
    // The typed "2,75" is parsed, stored as 2.75 and shown again with two decimals.
    EXPECT_EQ(model->index(1, 2).data().toString(), "2,75");
    EXPECT_DOUBLE_EQ(model->value(1, "PES_REA__").toDouble(), 2.75);
    EXPECT_DOUBLE_EQ(inTransaction(1), 2.75) << "written at once";
    EXPECT_DOUBLE_EQ(committed(1), 0) << "not committed yet";
    EXPECT_DOUBLE_EQ(inTransaction(0), 0) << "only that row";

    // After the rollback the model still holds its fetched values until pesos is reopened.
    tr->rollback();
    EXPECT_DOUBLE_EQ(committed(1), 0);
    pesos->open();
    EXPECT_EQ(model->index(1, 2).data().toString(), "0,00") << "the reopened query shows the database";

    model->setEditing(true);
    ASSERT_TRUE(model->setValue(3, "PES_REA__", 4.5));
    // Committing tr is what makes the written 4.5 visible to other connections.
    tr->commit();
    EXPECT_DOUBLE_EQ(committed(3), 4.5);
}

TEST_F(EditableGrid, TypedNumbersUseTheDecimalCommaAndEnterGoesDownWithoutAppending)
{
    model->setEditing(true);
    QWidget* editor = openEditor(2, 2);
    auto* edit = qobject_cast<NumberEdit*>(editor);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(tag(edit), NoEnterAdvance);
    QTest::keyClicks(edit, "3");
    key(edit, Qt::Key_Period, "."); // the keypad's point types the comma
    QTest::keyClicks(edit, "25");
    EXPECT_EQ(edit->text(), "3,25");
    // Return writes 3.25 through tr and moves the current index to row 3, opening that cell's
    // editor.
    key(edit, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(inTransaction(2), 3.25);
    EXPECT_EQ(grid.currentIndex(), model->index(3, 2)) << "Enter goes down a row";

    NumberEdit* next = openEditor();
    ASSERT_NE(next, nullptr) << "the next row's cell is open for typing";
    QTest::keyClicks(next, "6");
    // On the last row Return still writes, but the model and the table both keep four rows and the
    // current cell stays put.
    key(next, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(inTransaction(3), 6);
    EXPECT_EQ(model->rowCount(), 4) << "past the last row nothing is appended";
    EXPECT_EQ(grid.currentIndex(), model->index(3, 2));
    EXPECT_EQ(db::Query::scalar(*tr, "SELECT COUNT(*) FROM GESTANTES_PESOS").toInt(), 4);
}

TEST_F(EditableGrid, RefusedValuesWriteNothing)
{
    model->setEditing(true);
    struct Case { const char* name; QVariant value; };
    const Case cases[] = {
        {"negative", -1.0},
        {"negative text", QStringLiteral("-2,5")},
        {"not a number", QStringLiteral("abc")},
        {"point as decimal separator", QStringLiteral("2.5")},
    };
    for (const Case& c : cases) {
        // A fresh recorder per case keeps the message count to that case alone.
        MessageRecorder rec;
        EXPECT_FALSE(model->setData(model->index(0, 2), c.value)) << c.name;
        EXPECT_DOUBLE_EQ(inTransaction(0), 0) << c.name;
        // A text that is no number is told, never a silent 0.
        if (c.value.typeId() == QMetaType::QString && !c.value.toString().startsWith('-')) {
            ASSERT_EQ(rec.count(), 1) << c.name;
            EXPECT_TRUE(rec.last().text.endsWith(QString::fromUtf8("não é um número válido."))) << rec.last().text.toStdString();
        }
    }
    // An empty text is accepted and stored as 0.
    EXPECT_TRUE(model->setData(model->index(0, 2), QString())) << "an emptied cell is 0";
}

TEST_F(EditableGrid, CommitGridEditWritesTheCellBeingTyped)
{
    model->setEditing(true);
    auto* edit = qobject_cast<NumberEdit*>(openEditor(1, 2));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "1,5");
    EXPECT_DOUBLE_EQ(inTransaction(1), 0) << "still typing";
    // The editor's pending text is written through the model. With no editor open the call returns
    // true and does nothing.
    EXPECT_TRUE(commitGridEdit(&grid));
    EXPECT_DOUBLE_EQ(inTransaction(1), 1.5);
    EXPECT_TRUE(commitGridEdit(&grid)) << "nothing open: nothing to do";

    // Leaving the edit state gives up a cell still open.
    edit = qobject_cast<NumberEdit*>(openEditor(2, 2));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "9");
    // Leaving edit mode closes the open editor without writing its "9".
    model->setEditing(false);
    EXPECT_DOUBLE_EQ(inTransaction(2), 0);
}

TEST_F(EditableGrid, AFailedWriteShowsTheErrorAndKeepsTheCell)
{
    // Another workstation changes the same row and has not committed.
    auto other = copy.connect();
    db::Transaction otherTr(*other);
    // The other transaction's uncommitted change to week 2 makes the grid's update of that row
    // fail until it ends.
    db::Query::execute(otherTr, "UPDATE GESTANTES_PESOS SET PES_REA__ = 1 WHERE PES_GES__ = 7 AND PES_SEM__ = 2");

    MessageRecorder rec;
    model->setEditing(true);
    EXPECT_FALSE(model->setValue(2, "PES_REA__", 2.0));
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().caption, "Erro");
    // After the failure the cell shows the stored 0, not the refused 2.
    EXPECT_EQ(model->index(2, 2).data().toString(), "0,00") << "the cell shows what the database holds";
    otherTr.rollback();
    EXPECT_TRUE(model->setValue(2, "PES_REA__", 2.0)) << "free again";
}

TEST_F(EditableGrid, CheckColumnsStoreTheirTwoTexts)
{
    // The query, model and view are local. They are destroyed in reverse order, so the view goes
    // first and the query last.
    db::Query exames(*tr, "SELECT * FROM EXAMES WHERE EXA_COD__ > 900 ORDER BY EXA_COD__");
    EditableQueryModel m(exames);
    m.addColumn("EXA_COD__", "CÓDIGO");
    m.addColumn("EXA_EXI__", "EXIBIR");
    m.addColumn("EXA_DES__", "VARIA");
    // Row 901 holds 'S' and shows checked. Row 902 holds 'N' and shows unchecked.
    m.setCheckColumn("EXA_EXI__", {.checked = "S", .unchecked = "N"});
    // EXA_DES__ shows checked only when the text equals "EXAME 1". With editable false the box
    // only displays the value.
    m.setCheckColumn("EXA_DES__", {.checked = "EXAME 1", .unchecked = "X", .editable = false});
    m.setUpdateSql("UPDATE EXAMES SET EXA_EXI__ = :EXA_EXI__ WHERE EXA_COD__ = :EXA_COD__");
    exames.open();
    QTableView g;
    g.resize(400, 200);
    setupEditableGrid(&g, m);
    g.show();

    EXPECT_EQ(m.index(0, 1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(m.index(1, 1).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(m.index(0, 1).data(Qt::DisplayRole).toString().isEmpty()) << "no text beside the box";

    auto click = [&g](const QModelIndex& idx) {
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(idx).center());
    };
    // A click while browsing leaves the box and the database unchanged.
    click(m.index(0, 1));
    EXPECT_EQ(m.index(0, 1).data(Qt::CheckStateRole).toInt(), Qt::Checked) << "browsing: no change";

    m.setEditing(true);
    // Clicking writes the opposite text at once: 901 becomes 'N', and the next click turns 902 to
    // 'S'.
    click(m.index(0, 1));
    EXPECT_EQ(m.index(0, 1).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    click(m.index(1, 1));
    auto exi = [this](int code) {
        return db::Query::scalar(*tr, "SELECT EXA_EXI__ FROM EXAMES WHERE EXA_COD__ = :C", {{"C", code}}).toString();
    };
    EXPECT_EQ(exi(901), "N");
    EXPECT_EQ(exi(902), "S");
    EXPECT_EQ(exi(903), "S") << "only the rows clicked";

    // A display-only check column never changes.
    click(m.index(0, 2));
    EXPECT_EQ(m.index(0, 2).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_FALSE(m.flags(m.index(0, 2)) & Qt::ItemIsUserCheckable);

    // The space bar toggles the current cell.
    g.setCurrentIndex(m.index(2, 1));
    // Space on the current cell toggles 903 from 'S' to 'N' with no click.
    QTest::keyClick(&g, Qt::Key_Space);
    EXPECT_EQ(exi(903), "N");
}
