/*
 * Checks that the expense-item picker, run with exec on AccItems, fills the lines model's empty
 * row on the first Enter pick and appends a row on the next. The picker stays visible between
 * picks until it is rejected.
 */
#include "PickerFixture.h"
#include "finance/FinancePickers.h"
#include "ServerTableModel.h"

#include <QLineEdit>
#include <QStandardItemModel>

using namespace modista;
using namespace modista::test;

class ExpenseItemsPickerTest : public PickerTest {};

TEST_P(ExpenseItemsPickerTest, ExpenseItemsFillOrAppendLinesAndStayOpen)
{
    db().exec("insert into AccItems (ID, Name) values ('01','运费'), ('02','水电')");
    // There is a single empty row, so the first pick fills it and the second must append, leaving
    // two rows.
    QStandardItemModel lines(1, 2);
    lines.setHorizontalHeaderLabels({"ItemID", "ItemName"});
    TSelItemsForm f(db());
    f.setTable("AccItems");
    f.target = {&lines, 0};
    setPickerDriver([&](TSelectBaseForm &d) {
        QTest::keyClick(d.Edit1, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible()) << "stays open for the next pick";
        d.DBGrid1->setCurrentIndex(d.Query1->index(1, 0));
        QTest::keyClick(d.DBGrid1, Qt::Key_Return);
        d.reject();
    });
    f.exec();
    EXPECT_TRUE(f.chosen());
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.index(0, 1).data().toString(), "运费");
    EXPECT_EQ(lines.index(1, 0).data().toString(), "02");
}

MODISTA_ON_EACH_BACKEND(ExpenseItemsPickerTest);
