// The pick lists other areas open by FormID: the order lines to ship from
// ("Sale055") and the order history in pick mode 3 ("Sale053"). They are
// driven here only through the framework, as a caller of another area must.
#include "DeliveriesFixture.h"
#include "LazyQueryModel.h"
#include "PickList.h"
#include "deliveries/DeliveriesData.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

namespace modista::test {
namespace {

// Opens "Sale055" as the delivery note and the outside-processing receipt
// do: customer code into its "KNO" box, the caller's lines as target.
void openShipPick(TestHost &host, RecordingTarget &target, const QString &customer)
{
    host.OpenModal("Sale055", [&](QWidget &w) {
        auto *list = qobject_cast<TBaseQryForm *>(&w);
        ASSERT_TRUE(list);
        list->SetTargetDataSet(&target);
        list->SetQueryMode(3);
        list->searchFor("KNO", customer);
    });
}

} // namespace

// Lines come out in the order they were taken: the pick counter starts at
// 100, a line taken again keeps its number, a typed quantity takes a line
// too, and a line whose quantity went back to 0 is left out.
TEST_P(DeliveriesTest, ShipPickAppendsInPickOrder)
{
    struct Case {
        const char *name;
        QList<QPair<QString, int>> picks; // size of order D1/D2 and a typed quantity, -1 = double-click
        QStringList appended;             // sizes in appended order
        QStringList qty;
    };
    const QList<Case> cases{
        {"C, A, B", {{"F", -1}, {"S", -1}, {"M", -1}}, {"F", "S", "M"}, {"5", "30", "20"}},
        {"A again keeps its place", {{"S", -1}, {"M", -1}, {"S", -1}}, {"S", "M"}, {"30", "20"}},
        {"typed quantity", {{"M", 7}, {"S", -1}}, {"M", "S"}, {"7", "30"}},
        {"back to nothing", {{"S", -1}, {"M", -1}, {"S", 0}}, {"M"}, {"20"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTarget target;
        QList<int> numbers;
        host->modalDriver = [&](QWidget &w) {
            auto *list = qobject_cast<TBaseQryForm *>(&w);
            ASSERT_TRUE(list);
            EXPECT_EQ(list->MDataSet->rowCount(), 3) << "K1's open lines of the last 60 days";
            auto *qtyBox = list->findChild<QLineEdit *>("QtyTpEdit");
            ASSERT_TRUE(qtyBox);
            for (const auto &[size, typed] : c.picks) {
                const int r = rowOf(*list, size == "F" ? "D2" : "D1", size);
                ASSERT_GE(r, 0);
                if (typed < 0) {
                    doubleClick(*list, r);
                } else {
                    list->DataGrid->setCurrentIndex(list->MDataSet->index(r, 0));
                    qtyBox->setText(QString::number(typed));
                    qtyBox->setFocus();
                    QTest::keyClick(qtyBox, Qt::Key_Return);
                }
                numbers << list->MDataSet->value(r, "LineID").toInt();
            }
            list->act.FileSave->trigger();
        };
        openShipPick(*host, target, "K1");
        EXPECT_EQ(numbers.value(0), 100);
        EXPECT_EQ(target.field("GuiGe"), c.appended);
        EXPECT_EQ(target.field("Qty"), c.qty);
        for (const QVariantMap &row : target.rows)
            EXPECT_EQ(row.value("CONO").toString(), row.value("GuiGe") == "F" ? "D2" : "D1");
    }
}

// "未交齐" ticked lists only open lines; unticked the delivered one too.
// The style box narrows the rows shown and lets go when emptied.
TEST_P(DeliveriesTest, ShipPickFilters)
{
    host->modalDriver = [&](QWidget &w) {
        auto *list = qobject_cast<TBaseQryForm *>(&w);
        ASSERT_TRUE(list);
        auto visible = [&] {
            int n = 0;
            for (int r = 0; r < list->MDataSet->rowCount(); ++r)
                n += list->DataGrid->isRowHidden(r) ? 0 : 1;
            return n;
        };
        EXPECT_EQ(visible(), 3);
        auto *notDone = list->findChild<QCheckBox *>("CheckBox1");
        ASSERT_TRUE(notDone);
        // where the clerk can see and click it, not under another box
        EXPECT_TRUE(notDone->isVisibleTo(list));
        auto *panel = qobject_cast<QGridLayout *>(list->DataPanel->layout());
        ASSERT_TRUE(panel);
        auto cell = [&](int i) {
            int r = 0, c = 0, rs = 0, cs = 0;
            panel->getItemPosition(i, &r, &c, &rs, &cs);
            return std::pair(r, c);
        };
        const auto tick = cell(panel->indexOf(notDone));
        for (int i = 0; i < panel->count(); ++i) {
            QWidget *other = panel->itemAt(i)->widget();
            if (other && other != notDone && other->isVisibleTo(list)) {
                EXPECT_NE(cell(i), tick) << other->objectName().toStdString();
            }
        }
        notDone->setChecked(false);
        list->act.FileFind->trigger();
        EXPECT_EQ(visible(), 4);
        auto *style = list->findChild<QLineEdit *>("ID");
        style->setText(" a1 ");
        style->setFocus();
        QTest::keyClick(style, Qt::Key_Return);
        EXPECT_EQ(visible(), 2);
        style->clear();
        QTest::keyClick(style, Qt::Key_Return);
        EXPECT_EQ(visible(), 4);
        list->close();
    };
    RecordingTarget target;
    openShipPick(*host, target, "K1");
    EXPECT_TRUE(target.rows.isEmpty());
}

// Pick mode 3 of the order history: every double-click appends one line,
// the same row twice gives two; the list stays open.
TEST_P(DeliveriesTest, OrderHistoryPickModeAppendsPerDoubleClick)
{
    RecordingTarget target;
    host->modalDriver = [&](QWidget &w) {
        auto *list = qobject_cast<TBaseQryForm *>(&w);
        ASSERT_TRUE(list);
        list->act.FileFind->trigger();
        const int r = rowOf(*list, "D1", "S");
        ASSERT_GE(r, 0);
        doubleClick(*list, r);
        doubleClick(*list, r);
    };
    host->OpenModal("Sale053", [&](QWidget &w) {
        auto *list = qobject_cast<TBaseQryForm *>(&w);
        list->SetTargetDataSet(&target);
        list->SetQueryMode(3);
    });
    ASSERT_EQ(target.rows.size(), 2);
    EXPECT_EQ(target.field("ID"), QStringList({"A1", "A1"}));
    EXPECT_EQ(target.field("Qty"), QStringList({"30", "30"}));
    EXPECT_EQ(target.field("BeiZhu"), QStringList({"华联", "华联"}));
    EXPECT_EQ(target.field("CONO"), QStringList({"D1", "D1"}));
}

// A user of grade 2 not of kind 2 sees no customer names in the history,
// nor do its picks carry them, and its customer picker is off.
TEST_P(DeliveriesTest, RestrictedUserSeesNoCustomerNames)
{
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        pub->UserGrade = 2;
        pub->UserKind = kind;
        std::unique_ptr<QWidget> made(host->makeModuleForm("Sale053"));
        auto *list = qobject_cast<TBaseQryForm *>(made.get());
        ASSERT_TRUE(list);
        list->act.FileFind->trigger();
        const int r = rowOf(*list, "D1", "S");
        ASSERT_GE(r, 0);
        EXPECT_EQ(list->MDataSet->value(r, "Forshort").toString(), kind == 2 ? "华联" : "");
        RecordingTarget target;
        list->SetTargetDataSet(&target);
        list->SetQueryMode(3);
        doubleClick(*list, r);
        EXPECT_EQ(target.field("BeiZhu"), QStringList({kind == 2 ? "华联" : ""}));
        EXPECT_EQ(list->findChild<QAction *>("BitBtn2")->isEnabled(), kind == 2);
    }
}

// The order history's filters, date kind and order box, run on the server.
TEST_P(DeliveriesTest, OrderHistoryFiltersAndOrder)
{
    struct Case {
        const char *name;
        QString kno, id, dayKind, order;
        int fromDays;
        QStringList rows; // SNO/size in list order
    };
    const QList<Case> cases{
        {"last 15 days by order date", "", "", "下单日期", "下单顺序", -15, {"D1/S", "D1/M", "D1/L", "D2/F"}},
        {"customer and style", " K1 ", "A1", "下单日期", "下单顺序", -15, {"D1/S", "D1/M"}},
        {"delivery date", "", "", "交货日期", "下单顺序", -15, {"D1/S", "D1/M", "D1/L"}},
        {"delivery date, long range", "", "", "交货日期", "交期>款式>客户", -120, {"D3/S", "D1/S", "D1/M", "D1/L"}},
        {"style first", "", "", "下单日期", "款式>客户>交期", -120, {"D1/S", "D1/M", "D3/S", "D1/L", "D2/F"}},
        {"a quote is a value", "K1' or '1'='1", "", "下单日期", "下单顺序", -120, {}},
    };
    std::unique_ptr<QWidget> made(host->makeModuleForm("Sale053"));
    auto *list = qobject_cast<TBaseQryForm *>(made.get());
    ASSERT_TRUE(list);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        list->findChild<QLineEdit *>("KNO")->setText(c.kno);
        list->findChild<QLineEdit *>("ID")->setText(c.id);
        list->findChild<QComboBox *>("BoxDayStyle")->setCurrentText(c.dayKind);
        list->findChild<QComboBox *>("BoxOrder")->setCurrentText(c.order);
        list->findChild<QDateEdit *>("DTP1")->setDate(QDate::currentDate().addDays(c.fromDays));
        list->act.FileFind->trigger();
        list->MDataSet->fetchAll();
        QStringList rows;
        for (int r = 0; r < list->MDataSet->rowCount(); ++r)
            rows << list->MDataSet->value(r, "SNO").toString() + "/" + list->MDataSet->value(r, "GuiGe").toString();
        EXPECT_EQ(rows, c.rows);
        EXPECT_TRUE(list->Memo1->isHidden());
    }
}

MODISTA_ON_EACH_BACKEND(DeliveriesTest);

} // namespace modista::test
