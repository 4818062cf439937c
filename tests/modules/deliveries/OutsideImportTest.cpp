// "引入" of the outside-processing order and receipt, driving the real
// customer-order lists of the deliveries area as the outside forms open them.
#include "DeliveriesFixture.h"
#include "LazyQueryModel.h"
#include "outside/FrmWF.h"

#include <QLineEdit>
#include <QTableView>

namespace modista::test {
namespace {

class OutsideImportTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        startWorkstation(
            deliveriesCatalog(),
            [](Database &db) {
                seedDeliveries(db);
                db.exec("insert into GongYingShang (ID, ForShort, Name) values ('W1', '华艺', '华艺绣花厂'), "
                        "('W2', '美印', '美印印花厂')");
            },
            [](FormRegistry &r) {
                outside::registerForms(r);
                deliveries::registerForms(r);
            });
    }
};

} // namespace

// Each double click in the order history appends one line to the order.
TEST_P(OutsideImportTest, OrderHistoryAppendsALinePerDoubleClick)
{
    auto f = open<TWFForm>();
    f->act.FileNew->trigger();
    f->setMasterValue("KNO", "W1");
    bool opened = false;
    host->modalDriver = [&](QWidget &w) {
        auto *list = qobject_cast<TBaseQryForm *>(&w);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->QueryMode, 3);
        opened = true;
        list->act.FileFind->trigger();
        const int r = rowOf(*list, "D1", "S");
        ASSERT_GE(r, 0);
        doubleClick(*list, r);
        doubleClick(*list, r);
    };
    f->importLines();
    ASSERT_TRUE(opened);
    EXPECT_EQ(host->modal, QStringList({"Sale053"}));
    for (int line : {0, 1}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(f->lineValue(line, "ID").toString(), "A1");
        EXPECT_EQ(f->lineValue(line, "Color").toString(), "红");
        EXPECT_EQ(f->lineValue(line, "GuiGe").toString(), "S");
        EXPECT_EQ(f->lineValue(line, "Qty").toInt(), 30);
        EXPECT_EQ(f->lineValue(line, "BeiZhu").toString(), "华联");
    }
    EXPECT_TRUE(f->lineValue(2, "ID").toString().isEmpty());
}

// A code that names no factory opens nothing; a factory's code is not put
// into the pick dialog's customer box, and a picked line is the receipt's.
TEST_P(OutsideImportTest, ReceiptPicksOrderLinesForAFactoryOnly)
{
    auto f = open<TWFInForm>();
    f->act.FileNew->trigger();
    f->setMasterValue("KNO", "K9");
    f->importLines();
    EXPECT_TRUE(host->modal.isEmpty()) << "a code no factory has opens nothing";
    f->setMasterValue("KNO", "W2");
    host->modalDriver = [&](QWidget &w) {
        auto *list = qobject_cast<TBaseQryForm *>(&w);
        ASSERT_TRUE(list);
        if (auto *kno = w.findChild<QLineEdit *>("KNO")) {
            EXPECT_TRUE(kno->text().isEmpty()) << "a factory's code is no customer's";
        }
        const int r = rowOf(*list, "D2", "F");
        ASSERT_GE(r, 0);
        doubleClick(*list, r);
        list->act.FileSave->trigger();
    };
    f->importLines();
    EXPECT_EQ(host->modal, QStringList({"Sale055"}));
    EXPECT_EQ(f->lineValue(0, "ID").toString(), "C3");
    EXPECT_EQ(f->lineValue(0, "Qty").toInt(), 5);
}

MODISTA_ON_EACH_BACKEND(OutsideImportTest);

} // namespace modista::test
