// The delivery note: what its save, re-save and deletion do to the orders'
// delivered quantities and to its shipping invoice, and what they refuse.
#include "DeliveriesFixture.h"
#include "DocumentDriver.h"
#include "deliveries/DeliveriesDemo.h"
#include "deliveries/FrmSP.h"
#include "finance/FinancePosting.h"
#include "LazyQueryModel.h"
#include "Money.h"
#include "PickList.h"

#include <QAction>
#include <QLineEdit>
#include <QSqlTableModel>
#include <QTableView>

namespace modista::test {
namespace {

class DeliveryNoteTest : public DeliveriesTest {
protected:
    // Delivered so far of order D1's line of that size.
    int delivered(const QString &sno, const QString &size)
    {
        return count("select coalesce(QtyTp, 0) from NeedDan2 where SNO = ? and GuiGe = ?", {sno, size});
    }
    int finished(const QString &sno, const QString &size)
    {
        return count("select coalesce(FinishYn, 0) from NeedDan2 where SNO = ? and GuiGe = ?", {sno, size});
    }
    DocumentDraft note(const QList<QVariantList> &lines, const QString &kno = "K1")
    {
        return {{{"SDate", QDate::currentDate().toString(Qt::ISODate)}, {"KNO", kno}, {"ForShort", "华联"}},
                {"ID", "Color", "GuiGe", "Qty", "Price", "CONO"},
                lines};
    }
};

} // namespace

// Save reports each line against its order line; a re-save takes the stored
// lines back first so only the difference moves; deletion takes everything
// back and removes the invoice, in one go.
TEST_P(DeliveryNoteTest, SaveResaveAndDeleteMoveOnlyWhatChanged)
{
    auto f = open<deliveries::TSPForm>();
    DocumentDriver drive(*f);
    const QString sno = drive.saveNew(note({{"A1", "红", "S", 10, "10", "D1"}, {"A1", "红", "M", 20, "10.5", "D1"}}));
    ASSERT_FALSE(sno.isEmpty()) << prompts.lastText().toStdString();
    EXPECT_EQ(delivered("D1", "S"), 10);
    EXPECT_EQ(delivered("D1", "M"), 20);
    EXPECT_EQ(finished("D1", "S"), 0);
    EXPECT_EQ(finished("D1", "M"), 1) << "all 20 delivered";
    EXPECT_EQ(db().scalar("select AccCom from SPMst where SNO = ?", {sno}).toString(), "华联") << "settled by the customer";
    EXPECT_EQ(Money::fromVariant(db().scalar("select FMoney from AccSP where SNO = ?", {sno})).toString(2), "310.00");
    EXPECT_EQ(db().scalar("select AccCom from AccSP where SNO = ?", {sno}).toString(), "华联");
    EXPECT_EQ(f->masterValue("AccCom").toString(), "华联") << "the note shows what was stored";
    f->act.FilePrint->trigger();
    EXPECT_EQ(host->previewed, QStringList{"Sale007"});
    EXPECT_TRUE(host->lastValues.contains(sno));
    EXPECT_EQ(count("select count(*) from FR where FormID = 'Sale007'"), 1) << "the note's default printout";

    // the note again: S up to 25, M down to 5
    f->act.FileEdit->trigger();
    f->setLineValue(0, "Qty", 25);
    f->setLineValue(1, "Qty", 5);
    prompts.answers.push_back(Prompter::Ok); // 25 of S is within 30; nothing to confirm
    f->act.FileSave->trigger();
    EXPECT_EQ(delivered("D1", "S"), 25);
    EXPECT_EQ(delivered("D1", "M"), 5);
    EXPECT_EQ(finished("D1", "M"), 0) << "owed again";
    EXPECT_EQ(count("select count(*) from SPDtl where SNO = ?", {sno}), 2);
    EXPECT_EQ(Money::fromVariant(db().scalar("select FMoney from AccSP where SNO = ?", {sno})).toString(2), "302.50");

    prompts.answers.clear();
    prompts.answers.push_back(Prompter::Ok);
    f->act.FileDelete->trigger();
    EXPECT_EQ(delivered("D1", "S"), 0);
    EXPECT_EQ(delivered("D1", "M"), 0);
    EXPECT_EQ(count("select count(*) from SPMst"), 0);
    EXPECT_EQ(count("select count(*) from SPDtl"), 0);
    EXPECT_EQ(count("select count(*) from AccSP"), 0);
}

// What a save and a deletion refuse, leaving the server as it was.
// What the form puts in the header itself (the customer, the settling
// party) leaves alone what the clerk typed in another box and has not left.
TEST_P(DeliveryNoteTest, HeaderValuesSetByTheFormKeepWhatWasTyped)
{
    auto f = open<deliveries::TSPForm>();
    f->act.FileNew->trigger();
    auto *old = f->findChild<QLineEdit *>("OldSNO");
    auto *kno = f->findChild<QLineEdit *>("KNO");
    ASSERT_TRUE(old && kno);
    old->setText("JN-1213");
    kno->setText("K1");
    f->customerCodeEntered();
    EXPECT_EQ(old->text(), "JN-1213");
    EXPECT_EQ(f->masterValue("ForShort").toString(), "华联");
    const int line = f->DetailQuery->rowCount() > 0 ? 0 : f->appendLine();
    for (auto [field, value] : {std::pair<const char *, QVariant>{"ID", "A1"}, {"Color", "红"}, {"GuiGe", "S"},
                                {"Qty", 5}, {"Price", "10"}, {"CONO", "D1"}})
        f->setLineValue(line, field, value);
    old->setText("JN-1214");
    f->act.FileSave->trigger();
    ASSERT_FALSE(f->SNO.isEmpty()) << prompts.lastText().toStdString();
    EXPECT_EQ(db().scalar("select OldSNO from SPMst where SNO = ?", {f->SNO}).toString(), "JN-1214")
        << "the settling party filled in on save kept the typed number";
    EXPECT_EQ(db().scalar("select AccCom from SPMst where SNO = ?", {f->SNO}).toString(), "华联");
}

TEST_P(DeliveryNoteTest, RefusalsLeaveTheServerAsItWas)
{
    auto f = open<deliveries::TSPForm>();
    DocumentDriver drive(*f);

    // no customer: message 10
    EXPECT_TRUE(drive.saveNew(note({{"A1", "红", "S", 5, "10", "D1"}}, "")).isEmpty());
    EXPECT_EQ(prompts.lastText(), "客户不能为空。");
    f->act.FileCancle->trigger();

    // more than owed asks first; No keeps it unsaved
    prompts.answers.push_back(Prompter::Cancel);
    EXPECT_TRUE(drive.saveNew(note({{"A1", "红", "S", 31, "10", "D1"}})).isEmpty());
    EXPECT_TRUE(prompts.lastText().contains("送 31，未交 30")) << prompts.lastText().toStdString();
    EXPECT_EQ(delivered("D1", "S"), 0);
    f->act.FileCancle->trigger();

    // an order line the order does not have
    EXPECT_TRUE(drive.saveNew(note({{"A1", "绿", "S", 5, "10", "D1"}})).isEmpty());
    EXPECT_TRUE(prompts.lastText().contains("订单 D1 中没有")) << prompts.lastText().toStdString();
    EXPECT_EQ(count("select count(*) from SPMst"), 0);
    f->act.FileCancle->trigger();

    // a closed finance period
    finance::openingClosing(db(), pub->procedures(), pub->UserID, "Acc028", QDate::currentDate().addDays(-1));
    DocumentDraft old = note({{"A1", "红", "S", 5, "10", "D1"}});
    old.header[0].second = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    EXPECT_TRUE(drive.saveNew(old).isEmpty());
    EXPECT_EQ(prompts.lastText(), "单据已经结转，不能再修改。");
    EXPECT_EQ(count("select count(*) from SPMst"), 0);
    f->act.FileCancle->trigger();

    // a received invoice keeps its note
    const QString sno = drive.saveNew(note({{"A1", "红", "S", 5, "10", "D1"}}));
    ASSERT_FALSE(sno.isEmpty()) << prompts.lastText().toStdString();
    db().exec("insert into AccIncome2 (SNO, LineID, SNOSP, FMoney, MoneyIn) values ('SK1', 1, ?, 50, 20)", {sno});
    prompts.answers.push_back(Prompter::Ok);
    f->act.FileDelete->trigger();
    EXPECT_EQ(prompts.lastText(), "本送货单的发货单已有收款，不能删除。请先删除相关的收款单。");
    EXPECT_EQ(count("select count(*) from SPMst"), 1);
    EXPECT_EQ(delivered("D1", "S"), 5);
}

// "引入" takes the customer's open lines through the pick dialog; they
// continue the note's numbering in the order they were taken.
TEST_P(DeliveryNoteTest, ImportAppendsPickedLinesInPickOrder)
{
    auto f = open<deliveries::TSPForm>();
    f->act.FileNew->trigger();
    f->DoImport();
    EXPECT_EQ(prompts.lastText(), "客户不能为空。");
    f->setMasterValue("KNO", "K1");
    setPickListDriver([](TBaseQryForm &list) {
        for (const char *size : {"F", "M"}) {
            for (int r = 0; r < list.MDataSet->rowCount(); ++r)
                if (list.MDataSet->value(r, "GuiGe").toString() == size) {
                    list.DataGrid->setCurrentIndex(list.MDataSet->index(r, 0));
                    list.DataSel->trigger();
                }
        }
        list.act.FileSave->trigger();
    });
    f->DoImport();
    setPickListDriver({});
    ASSERT_EQ(f->DetailQuery->rowCount(), 2);
    EXPECT_EQ(f->lineValue(0, "CONO").toString(), "D2");
    EXPECT_EQ(f->lineValue(0, "Qty").toInt(), 5);
    EXPECT_EQ(f->lineValue(1, "GuiGe").toString(), "M");
    EXPECT_EQ(f->lineValue(1, "Qty").toInt(), 20);
    EXPECT_EQ(f->lineValue(1, "Unit").toString(), "件");
    EXPECT_EQ(Money::fromVariant(f->lineValue(1, "fMoney")).toString(2), "200.00");
    f->act.FileSave->trigger();
    EXPECT_EQ(delivered("D2", "F"), 5);
    EXPECT_EQ(delivered("D1", "M"), 20);
}

// Two workstations deliver against the same order line at once: both
// quantities count.
TEST_P(DeliveryNoteTest, TwoWorkstationsDeliverTheSameLine)
{
    auto second = scratch.connect();
    ASSERT_TRUE(second);
    auto f = open<deliveries::TSPForm>();
    DocumentDriver drive(*f);
    f->act.FileNew->trigger();
    drive.fill(note({{"A1", "红", "S", 12, "10", "D1"}}));
    // the other saves between this one's typing and its save
    deliveries::DeliveryDraft theirs{"K1", {}, {}, QDate::currentDate(), {{"D1", "A1", "红", "S", 8, "10"}}};
    ASSERT_FALSE(deliveries::saveDeliveryNote(*second, "admin", "二号机", theirs).isEmpty());
    f->act.FileSave->trigger();
    ASSERT_FALSE(f->SNO.isEmpty()) << prompts.lastText().toStdString();
    EXPECT_EQ(delivered("D1", "S"), 20);
    EXPECT_EQ(count("select count(*) from SPMst"), 2);
}

MODISTA_ON_EACH_BACKEND(DeliveryNoteTest);

} // namespace modista::test
