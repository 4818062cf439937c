// The lists found by the naming rules: each form's statement runs on both
// engines with its filters, and the grouped lists add up to the lines.
#include "DeliveriesFixture.h"
#include "LazyQueryModel.h"
#include "deliveries/DeliveriesDemo.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace modista::test {

TEST_P(DeliveriesTest, ListsFilterByTheirBoxes)
{
    deliveries::DeliveryDraft note{"K1", {}, {}, QDate::currentDate(), {{"D1", "A1", "红", "S", 8, "10"}, {"D2", "C3", "黑", "F", 2, "20"}}};
    deliveries::saveDeliveryNote(db(), "admin", "管理员", note);
    struct Case {
        const char *form;
        QString kno, id;
        int fromDays;
        int rows;
        QString field; // summed over the rows
        int sum;
    };
    const QList<Case> cases{
        {"Sale058", "", "", -15, 3, "Qty", 65},   // K1: A1 50, B2 10, C3 5
        {"Sale058", "K1", "A1", -15, 1, "Qty", 50},
        {"Sale058", "", "", -120, 4, "Qty", 73},  // and K2's A1 8
        {"Sale059", "", "", -120, 3, "Qty", 73},
        {"Sale059", "", "C3", -120, 1, "Qty", 5},
        {"Sale061", "", "", 0, 2, "Qty", 10},
        {"Sale061", "K1", "C3", 0, 1, "Qty", 2},
        {"Sale061", "K2", "", 0, 0, "Qty", 0},
        {"Sale056", "", "", -15, 0, "SumQty", 0},
        {"Sale057", "", "A1", -15, 0, "SumQty", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.kno.toStdString() + "/" + c.id.toStdString());
        std::unique_ptr<QWidget> made(host->makeModuleForm(c.form));
        auto *list = qobject_cast<TBaseQryForm *>(made.get());
        ASSERT_TRUE(list);
        if (auto *kno = list->findChild<QLineEdit *>("KNO"))
            kno->setText(c.kno);
        list->findChild<QLineEdit *>("ID")->setText(c.id);
        list->findChild<QDateEdit *>("DTP1")->setDate(QDate::currentDate().addDays(c.fromDays));
        list->act.FileFind->trigger();
        EXPECT_TRUE(list->Memo1->isHidden()) << list->Memo1->toPlainText().toStdString();
        list->MDataSet->fetchAll();
        EXPECT_EQ(list->MDataSet->rowCount(), c.rows);
        int sum = 0;
        for (int r = 0; r < list->MDataSet->rowCount(); ++r)
            sum += list->MDataSet->value(r, c.field).toInt();
        EXPECT_EQ(sum, c.sum);
        if (c.form != QLatin1String("Sale056") && c.form != QLatin1String("Sale057")) {
            list->waitForTotals();
            EXPECT_EQ(list->findChild<QLineEdit *>("Sum_QtyS")->text().toInt(), c.sum) << "the totals agree with the list";
        }
    }
}

} // namespace modista::test
