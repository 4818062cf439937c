/*
 * Tests the supplier picker. A scripted pass through the selection window narrows the list by
 * typing part of a short name and takes the row with Return. The same pick is then used once to
 * fill a line edit and once to fill a cell of a model row.
 */
#include "PickerFixture.h"
#include "warehouse/SupplierPicker.h"

#include <QLineEdit>
#include <QStandardItemModel>

using namespace modista;
using namespace modista::test;

class SupplierPickerTest : public PickerTest {};

TEST_P(SupplierPickerTest, SuppliersFillABoxOrARow)
{
    db().exec("insert into Supplyer (SupID, SupForshort) values ('S1','布行'), ('S2','扣子厂')");
    QStringList titles;
    // The column titles are read inside the driver, while the selection window is up. Typing 扣
    // leaves only S2 (扣子厂), so Return takes that supplier.
    drive([&](TSelectBaseForm &f) {
        // the columns carry the supplier list's titles, not field names
        for (int c = 0; c < f.DBGrid1->model()->columnCount(); ++c)
            if (!f.DBGrid1->isColumnHidden(c))
                titles << f.DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
        typeText(f.Edit1, "扣");
        QTest::keyClick(f.DBGrid1, Qt::Key_Return);
    });
    QLineEdit box;
    EXPECT_TRUE(SelectSupplierForEdit(*pub, 2, &box));
    EXPECT_EQ(box.text(), "扣子厂");
    EXPECT_EQ(titles.mid(0, 2), QStringList({"编号", "简称"})) << titles.join('|').toStdString();
    QStandardItemModel header(1, 3);
    header.setHorizontalHeaderLabels({"KNO", "ForShort", "SupID"});
    // Row 0 of a model whose third header is SupID: the picked code lands in the column of that
    // name, not in column 0.
    EXPECT_TRUE(SelectSupplierForDataSet(*pub, 1, {&header, 0}));
    EXPECT_EQ(header.index(0, 2).data().toString(), "S2");
}

MODISTA_ON_EACH_BACKEND(SupplierPickerTest);
