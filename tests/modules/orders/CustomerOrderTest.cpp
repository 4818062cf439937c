/*
 * Tests the customer order form: how posted lines are kept, numbered, dated and priced on save,
 * and how a re-save merges with what production, purchasing and deliveries wrote on the server. It
 * also covers which lines are locked once taken, and how the colour-by-size window rewrites one
 * style's lines. Each test drives the form through its actions and line setters, then reads
 * NeedDan1, NeedDan2 and Sale004MxView back from the server database.
 */
#include "OrdersFixture.h"
#include "orders/FrmColourSize.h"
#include "orders/OrdersRules.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

class CustomerOrderTest : public OrdersTest {};

TEST_P(CustomerOrderTest, AnOrderSavesItsLinesAsTheFormPostsThem)
{
    auto f = open<TNeedDanForm>();
    // The fixture's picker driver closes the customer picker that a new order opens, so the header
    // is filled by hand below.
    f->act.FileNew->trigger();
    EXPECT_EQ(f->masterValue("SPDate").toString(), "2026-03-10") << "the delivery date starts as the working date";
    // One line of 3 pieces at 1.255 and no line date, with the order's delivery date set in the
    // header.
    DocumentDriver(*f).fill({.header = {{"KNO", "K1"}, {"ForShort", "华联"}, {"SPDate", "2026-04-30"}},
                             .columns = {"ID", "Color", "GuiGe", "Qty", "Price", "LimitDate"},
                             .lines = {{"a1", "红", "S", 3, "1.255"}}});
    // the next line starts with the style and colour of the one posted
    f->DataGrid->setCurrentIndex(f->DetailQuery->index(0, 1));
    f->DataGrid->setCurrentIndex(QModelIndex());
    // The copied style was typed as lowercase a1 and comes back uppercased.
    const int second = f->appendLine();
    EXPECT_EQ(f->lineValue(second, "ID").toString(), "A1") << "a typed code becomes the style as stored";
    EXPECT_EQ(f->lineValue(second, "Color").toString(), "红");
    f->setLineValue(second, "GuiGe", "M");
    f->setLineValue(second, "Qty", 40000);
    f->setLineValue(second, "Price", "12.5");
    f->setLineValue(second, "LimitDate", "2026-05-08");
    // a line whose style was cleared goes
    const int third = f->appendLine();
    f->setLineValue(third, "ID", "");
    f->setLineValue(third, "Qty", 5);
    f->act.FileSave->trigger();
    const QString sno = f->SNO;
    // An empty SNO means the save failed; the last prompt and the memo box are printed to show
    // why.
    ASSERT_FALSE(sno.isEmpty()) << prompts.lastText().toStdString() << f->Memo1->toPlainText().toStdString();

    EXPECT_EQ(db().scalar("select CONO from NeedDan1 where SNO=?", {sno}).toString(), sno)
        << "an order without the customer's number takes its own";
    EXPECT_EQ(f->masterValue("CONO").toString(), sno) << "and the form shows it";
    EXPECT_EQ(count("select count(*) from NeedDan2 where SNO=?", {sno}), 2);
    // 3 × 1.255 = 3.765, which rounds half away from zero to 3.77. Only the first four characters
    // are compared.
    EXPECT_EQ(line(sno, 1, "fMoney").toString().left(4), "3.77");
    EXPECT_EQ(line(sno, 1, "LimitDate").toString().left(10), "2026-04-30");
    EXPECT_EQ(line(sno, 2, "Qty").toLongLong(), 40000) << "more pieces than a small integer holds";
    // 40000 × 12.5 = 500000.
    EXPECT_EQ(line(sno, 2, "fMoney").toDouble(), 500000.0);
    EXPECT_EQ(line(sno, 2, "LimitDate").toString().left(10), "2026-05-08") << "a line's own date is kept";

    // the line view carries what production, purchasing and deliveries read
    db().exec("insert into SizeS (ID, Name) values ('02', 'M')");
    QSqlQuery v = db().exec("select SNO, LineID, KNO, Forshort, ID, Color, GuiGe, SizeID, Qty, Price, fMoney, MONO, Mai, "
                            "Logo, Pai, LimitDate, SDate, DemoDate, FinishYn, QtyQian, QtyTp from Sale004MxView "
                            "where SNO=? order by LineID",
                            {sno});
    ASSERT_TRUE(v.next());
    ASSERT_TRUE(v.next());
    EXPECT_EQ(v.value("Forshort").toString(), "华联");
    EXPECT_EQ(v.value("SizeID").toString(), "02");
    EXPECT_EQ(v.value("QtyQian").toLongLong(), 40000) << "nothing delivered yet";
    EXPECT_EQ(v.value("QtyTp").toInt(), 0);

    // pieces are whole
    f->act.FileEdit->trigger();
    f->setLineValue(0, "Qty", 2.5);
    f->act.FileSave->trigger();
    EXPECT_EQ(prompts.lastText(), "第 1 行的数量必须是整数件数。");
    EXPECT_EQ(line(sno, 1, "Qty").toInt(), 3) << "the server as it was";
    f->act.FileCancle->trigger();

    // an order number given is kept
    auto g = open<TNeedDanForm>();
    // A second form saves an order given the customer's number PO-7, which must be stored as it
    // is.
    const QString other = saveOrder(*g, {{"B2", "蓝", "F", 1, "2"}}, "PO-7");
    EXPECT_EQ(db().scalar("select CONO from NeedDan1 where SNO=?", {other}).toString(), "PO-7");
}

// Ctrl+A in the grid copies the current line as a new last line. Ctrl+1 goes back to the first
// line at the style column.
TEST_P(CustomerOrderTest, CopyingALineKeepsAllButItsNumberAndMarks)
{
    auto f = open<TNeedDanForm>();
    f->act.FileNew->trigger();
    DocumentDriver(*f).fill({.header = {{"KNO", "K1"}},
                             .columns = {"ID", "Color", "GuiGe", "Qty", "Price", "Mai", "Logo", "Pai", "BeiZhu"},
                             .lines = {{"A1", "红", "L", 7, "3", "中性麦头", "√", 1, "加急"}}});
    // Key clicks only reach a widget on a visible form.
    f->show(); // keys reach a form on screen
    f->DataGrid->setCurrentIndex(f->DetailQuery->index(0, 1));
    f->DataGrid->setFocus();
    QTest::keyClick(f->DataGrid, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(f->DetailQuery->rowCount(), 2);
    // Pai is left out of the loop because the copy resets it to 0, as checked below.
    for (const char *field : {"ID", "Color", "GuiGe", "Qty", "Price", "Mai", "Logo", "BeiZhu"})
        EXPECT_EQ(f->lineValue(1, field).toString(), f->lineValue(0, field).toString()) << field;
    EXPECT_EQ(f->lineValue(1, "LineID").toInt(), 2);
    EXPECT_EQ(f->lineValue(1, "Pai").toInt(), 0) << "the hang-tag mark starts unset";
    // Ctrl+1 goes back to the first line, at the style
    QTest::keyClick(f->DataGrid, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(f->DataGrid->currentIndex().row(), 0);
    EXPECT_EQ(f->DataGrid->currentIndex().column(), f->DetailQuery->fieldIndex("ID"));
}

// The server is changed behind the form after the first save, and a re-save from the form's older
// copy must keep those server-side values while still writing the clerk's own columns.
TEST_P(CustomerOrderTest, ReSavingKeepsWhatLaterStepsWroteOnItsLines)
{
    auto f = open<TNeedDanForm>();
    const QString sno = saveOrder(*f, {{"A1", "红", "S", 10, "5"}, {"A1", "红", "M", 20, "5"}, {"A1", "蓝", "L", 30, "5"}});
    ASSERT_FALSE(sno.isEmpty());
    // production takes line 2, a delivery line 3, on the server only
    db().exec("update NeedDan2 set MONO='MO-1', MOYN=1 where SNO=? and LineID=2", {sno});
    db().exec("update NeedDan2 set QtyQian=25, QtyTp=5, FinishYn=0 where SNO=? and LineID=3", {sno});

    // the clerk's copy is older than the marks: drops line 1, changes a
    // quantity and a mark of the taken lines, adds a line
    f->act.FileEdit->trigger();
    f->setLineValue(1, "Qty", 22);
    f->setLineValue(2, "Mai", "中性麦头");
    f->DetailQuery->removeRow(0);
    // Whichever row this lands on, the expected values below never show forged, so the save must
    // keep the server's MONO rather than the form's.
    f->setLineValue(1, "MONO", "forged"); // whatever the work copy holds there
    const int added = f->appendLine();
    f->setLineValue(added, "ID", "B2");
    f->setLineValue(added, "Qty", 4);
    f->act.FileSave->trigger();
    // A re-save keeps the same SNO; on failure the last prompt is printed.
    ASSERT_EQ(f->SNO, sno) << prompts.lastText().toStdString();

    QSqlQuery q = db().exec("select LineID, GuiGe, Qty, MONO, MOYN, QtyQian, QtyTp, Mai from NeedDan2 where SNO=? order by LineID", {sno});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), "M");
    EXPECT_EQ(q.value(2).toInt(), 22);
    EXPECT_EQ(q.value(3).toString(), "MO-1") << "the production order stays on its line, now line 1";
    EXPECT_EQ(q.value(4).toInt(), 1);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), "L");
    EXPECT_EQ(q.value(3).toString(), "");
    EXPECT_EQ(q.value(5).toInt(), 25);
    EXPECT_EQ(q.value(6).toInt(), 5) << "what was delivered stays";
    EXPECT_EQ(q.value(7).toString(), "中性麦头") << "the clerk's own columns are written";
    ASSERT_TRUE(q.next());
    // The added B2 line has no production order and no delivery figures.
    EXPECT_TRUE(q.value(3).isNull()) << "a new line starts open";
    EXPECT_TRUE(q.value(6).isNull());
    EXPECT_EQ(f->lineValue(0, "MONO").toString(), "MO-1") << "the form shows the server's values after the save";
}

// A line is taken when it has a production order, a purchase or a delivery. Such a line cannot be
// deleted, and its style, colour and size cannot change. Its quantity and price may change, and an
// order holding a taken line cannot be deleted.
TEST_P(CustomerOrderTest, TakenLinesCannotBeDeletedNorChangeWhatTheyAre)
{
    auto f = open<TNeedDanForm>();
    const QString sno = saveOrder(*f, {{"A1", "红", "S", 10, "5"}, {"A1", "红", "M", 20, "5"}});
    ASSERT_FALSE(sno.isEmpty());
    // Renders the server's lines as style, colour, size, x and quantity, joined by commas, so a
    // refused save can be checked for no change at all.
    auto server = [&] {
        QStringList rows;
        QSqlQuery q = db().exec("select ID, Color, GuiGe, Qty from NeedDan2 where SNO=? order by LineID", {sno});
        while (q.next())
            rows << QStringLiteral("%1%2%3x%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
        return rows.join(',');
    };
    const QString original = server();
    struct Case {
        const char *name, *taken; // the statement that takes line 2
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"a production order's line deleted", "MONO='MO-9'", [&] { f->DetailQuery->removeRow(1); }},
        {"a purchased line given another style", "POYN=1, PONO='PO-1'", [&] { f->setLineValue(1, "ID", "B2"); }},
        {"a delivered line given another colour", "QtyTp=3", [&] { f->setLineValue(1, "Color", "蓝"); }},
        {"a production order's line given another size", "MONO='MO-9'", [&] { f->setLineValue(1, "GuiGe", "L"); }},
    };
    for (const Case &c : cases) {
        db().exec(QStringLiteral("update NeedDan2 set MONO=NULL, POYN=NULL, PONO=NULL, QtyTp=NULL where SNO=?"), {sno});
        db().exec(QStringLiteral("update NeedDan2 set %1 where SNO=? and LineID=2").arg(QString::fromLatin1(c.taken)), {sno});
        // The form is reloaded so it sees the mark just written.
        f->LoadDocument();
        f->act.FileEdit->trigger();
        c.edit();
        // Clearing the shown prompts makes lastText the message of this save only.
        prompts.shown.clear();
        f->act.FileSave->trigger();
        EXPECT_TRUE(prompts.lastText().contains("第 2 行（A1 红 M）已被生产单、采购或送货使用")) << c.name << ": "
                                                                                   << prompts.lastText().toStdString();
        EXPECT_EQ(server(), original) << c.name << ": the server as it was";
        // Cancelling discards the refused edit before the next case reloads.
        f->act.FileCancle->trigger();
    }
    // the open line may change; its quantity and price on the taken one too
    f->LoadDocument();
    f->act.FileEdit->trigger();
    f->setLineValue(0, "Color", "白");
    f->setLineValue(1, "Qty", 25);
    f->act.FileSave->trigger();
    EXPECT_EQ(server(), "A1白Sx10,A1红Mx25");

    // the order cannot go while it has a taken line
    prompts.answers = {Prompter::Ok};
    f->act.FileDelete->trigger();
    EXPECT_TRUE(prompts.lastText().contains("已被生产单、采购或送货使用"));
    EXPECT_EQ(count("select count(*) from NeedDan1 where SNO=?", {sno}), 1);
    // With the production order cleared, no line is taken and the delete goes through, lines
    // included.
    db().exec("update NeedDan2 set MONO=NULL where SNO=?", {sno});
    prompts.answers = {Prompter::Ok};
    f->act.FileDelete->trigger();
    EXPECT_EQ(count("select count(*) from NeedDan2 where SNO=?", {sno}), 0);
}

// The window shows the current line's style as a colour × size grid with a totals row and column.
// Typing into the grid and pressing OK turns the cells back into added, changed and removed lines.
TEST_P(CustomerOrderTest, TheColourBySizeWindowTurnsItsTableIntoLines)
{
    // an earlier order used 白 for A1, at 6.00
    auto earlier = open<TNeedDanForm>();
    // This saved order makes 白 an earlier colour of A1, at a price of 6.
    ASSERT_FALSE(saveOrder(*earlier, {{"A1", "白", "S", 1, "6"}}).isEmpty());

    auto f = open<TNeedDanForm>();
    f->act.FileNew->trigger();
    DocumentDriver(*f).fill({.header = {{"KNO", "K1"}},
                             .columns = {"ID", "Color", "GuiGe", "Qty", "Price"},
                             .lines = {{"A1", "红", "S", 10, "5"}, {"B2", "红", "F", 7, "9"}, {"A1", "红", "M", 4, "5"}}});
    QStringList rows, columns;
    // Runs inside the window while it is open. A missing sheet means no style could be shown, and
    // the window is rejected so the click below returns.
    auto drive = [&](TColourSizeForm &w) {
        if (!w.sheet()) {
            ADD_FAILURE() << "no style shown: " << prompts.lastText().toStdString();
            w.reject();
            return;
        }
        rows = w.sheet()->colours();
        columns = w.sheet()->sizes();
        // Three rows (红, 白, totals) by four columns (S, M, L, total).
        ASSERT_EQ(w.Grid->rowCount(), 3);
        ASSERT_EQ(w.Grid->columnCount(), 4);
        EXPECT_EQ(w.Grid->item(0, 0)->text(), "10") << "the lines of the style on this order are in the table";
        // The colour total is 14 = 10 (S) + 4 (M).
        EXPECT_EQ(w.Grid->item(0, 3)->text(), "14") << "the colour's total";
        auto type = [&](int r, int c, const char *text) {
            ASSERT_TRUE(w.Grid->item(r, c)) << r << "," << c;
            w.Grid->item(r, c)->setText(QString::fromLatin1(text));
        };
        type(0, 0, "0");     // 红 S goes
        type(0, 1, "6");     // 红 M 4 -> 6
        type(1, 2, "40000"); // 白 L is new
        w.cbColour->setEditText("黑");
        w.btnAddColour->click();
        // Adding 黑 inserts a colour row ahead of the totals row.
        ASSERT_EQ(w.Grid->rowCount(), 4);
        type(2, 0, "3");
        // The S column now holds 0 (红) + 0 (白) + 3 (黑) = 3.
        EXPECT_EQ(w.Grid->item(3, 0)->text(), "3") << "the size's total";
        // The style total is 6 + 40000 + 3 = 40009.
        EXPECT_EQ(w.lbTotal->text(), "款式 A1 共 40009 件");
        w.btnOK->click();
    };
    // The driver hook runs drive when the window opens. If an ASSERT inside drive returned early,
    // the window is still visible, and it is rejected here so the test does not hang on it.
    TColourSizeForm::setDriver([&](TColourSizeForm &w) {
        drive(w);
        if (w.isVisible())
            w.reject(); // a failed check must not leave the window waiting
    });
    // The current line is an A1 line, so the window shows style A1.
    f->DataGrid->setCurrentIndex(f->DetailQuery->index(0, 1));
    f->btnColourSize->click();
    // Clearing the driver stops later windows from being driven by this test's lambda.
    TColourSizeForm::setDriver({});
    EXPECT_EQ(rows, QStringList({"红", "白"})) << "this order's colours, then earlier ones";
    EXPECT_EQ(columns, QStringList({"S", "M", "L"}));

    f->act.FileSave->trigger();
    ASSERT_FALSE(f->SNO.isEmpty()) << prompts.lastText().toStdString();
    QStringList lines;
    QSqlQuery q = db().exec("select ID, Color, GuiGe, Qty, Price from NeedDan2 where SNO=? order by LineID", {f->SNO});
    while (q.next())
        lines << QStringLiteral("%1 %2 %3 %4 %5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                       q.value(3).toString(), QString::number(q.value(4).toDouble()));
    // 红 S is gone, so the untouched B2 line comes first. The new 白 and 黑 lines take 5, A1's price
    // on this order, and not 6 from the earlier order.
    EXPECT_EQ(lines, QStringList({"B2 红 F 7 9", "A1 红 M 6 5", "A1 白 L 40000 5", "A1 黑 S 3 5"}))
        << "the other style's line untouched; new lines at the style's price on this order";
}

MODISTA_ON_EACH_BACKEND(CustomerOrderTest);
