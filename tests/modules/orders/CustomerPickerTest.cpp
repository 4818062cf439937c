/*
 * Tests the customer picker that fills a header model's code and short-name columns. It also
 * checks that the shared picker form keeps its typed filter between uses until
 * releaseSharedPickers drops the kept pickers.
 */
#include "PickerFixture.h"
#include "orders/CustomerPicker.h"

#include <QLineEdit>
#include <QStandardItemModel>

using namespace modista;
using namespace modista::test;

class CustomerPickerTest : public PickerTest {};

TEST_P(CustomerPickerTest, CustomersFillTheirPairAndThePickerIsKept)
{
    db().exec("insert into KeHu (ID, ForShort, Name) values ('K01','华联','华联商厦'), ('K02','百货','百货大楼')");
    QStandardItemModel header(1, 2);
    header.setHorizontalHeaderLabels({"KNO", "ForShort"});
    // Typing 百 leaves only K02 listed, and Return chooses it.
    drive([](TSelectBaseForm &f) {
        EXPECT_EQ(f.windowTitle(), "选择");
        typeText(f.Edit1, "百");
        QTest::keyClick(f.Edit1, Qt::Key_Return);
    });
    EXPECT_TRUE(SelectCusSup(*pub, {&header, 0}, "KeHu"));
    EXPECT_EQ(header.index(0, 0).data().toString(), "K02");
    EXPECT_EQ(header.index(0, 1).data().toString(), "百货");

    // the shared picker opens as it was left, until the kept pickers are dropped
    QString text;
    // This driver only reads the filter box and chooses nothing, so SelectCusSup returns false and
    // the header keeps K02.
    drive([&](TSelectBaseForm &f) { text = f.Edit1->text(); });
    EXPECT_FALSE(SelectCusSup(*pub, {&header, 0}, "KeHu"));
    EXPECT_EQ(text, "百");
    // After the release, a fresh picker opens with an empty filter.
    releaseSharedPickers();
    EXPECT_FALSE(SelectCusSup(*pub, {&header, 0}, "KeHu"));
    EXPECT_EQ(text, "");
}

MODISTA_ON_EACH_BACKEND(CustomerPickerTest);
