#include "FinanceFixture.h"
#include "DocumentDriver.h"
#include "FormReports.h"
#include "LazyQueryModel.h"
#include "MainFrm.h"
#include "PdfText.h"
#include "SchemaInstaller.h"
#include "MessageCatalogue.h"
#include "Prompter.h"
#include "PickList.h"
#include "SelectForms.h"
#include "finance/FinanceForms.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;
using finance::Party;
using finance::RecordKind;
using finance::StatementRun;

namespace {

QString messageOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const RuleError &e) {
        return QString::number(static_cast<int>(e.msg())) + ' ' + e.field();
    }
    return "ok";
}

} // namespace

// Each record's checks in the clerk's order: the first that applies speaks.
TEST(FinanceRecordChecks, TheFirstCheckThatAppliesSpeaks)
{
    const QDate closed(2024, 4, 30);
    const QVariantMap receipt{{"SDate", "2024-05-02"}, {"CusID", "K1"}, {"BankName", "现金"}, {"FMoney", "10"}};
    const QVariantMap transfer{{"SDate", "2024-05-02"}, {"FMoneyOut", "5"}, {"BankInName", "工行"}, {"BankOutName", "现金"}};
    const QVariantMap invoice{{"SDate", "2024-05-02"}, {"KNO", "K1"}, {"FMoney", "100"}, {"AccCom", "华联"}};
    auto with = [](QVariantMap m, std::initializer_list<std::pair<const char *, QVariant>> changes) {
        for (auto &[k, v] : changes)
            m.insert(k, v);
        return m;
    };
    const struct {
        RecordKind kind;
        QVariantMap values;
        QString expected;
    } cases[] = {
        {RecordKind::Receipt, receipt, "ok"},
        {RecordKind::Receipt, with(receipt, {{"SDate", "2024-04-30"}, {"CusID", ""}}), "12 SDate"},
        {RecordKind::Receipt, with(receipt, {{"SDate", ""}, {"CusID", ""}}), "146 SDate"},
        {RecordKind::Receipt, with(receipt, {{"CusID", " "}, {"BankName", ""}}), "10 CusID"},
        {RecordKind::Receipt, with(receipt, {{"BankName", ""}, {"FMoney", QVariant()}}), "34 BankName"},
        {RecordKind::Receipt, with(receipt, {{"FMoney", QVariant()}}), "31 FMoney"},
        {RecordKind::Receipt, with(receipt, {{"FMoney", QVariant()}, {"Rebate", "3"}}), "ok"},
        {RecordKind::Payment, with(receipt, {{"SupID", ""}}), "10 SupID"},
        {RecordKind::Invoice, invoice, "ok"},
        {RecordKind::Invoice, with(invoice, {{"SDate", "2024-04-01"}}), "12 SDate"},
        {RecordKind::Invoice, with(invoice, {{"KNO", ""}, {"FMoney", ""}}), "10 KNO"},
        {RecordKind::Invoice, with(invoice, {{"FMoney", ""}, {"AccCom", ""}}), "31 FMoney"},
        {RecordKind::Invoice, with(invoice, {{"AccCom", ""}}), "32 AccCom"},
        {RecordKind::Transfer, transfer, "ok"},
        {RecordKind::Transfer, with(transfer, {{"SDate", "2024-04-30"}}), "12 SDate"},
        {RecordKind::Transfer, with(transfer, {{"FMoneyOut", ""}, {"BankInName", ""}}), "31 FMoneyOut"},
        {RecordKind::Transfer, with(transfer, {{"BankInName", ""}, {"BankOutName", ""}}), "34 BankInName"},
        {RecordKind::Transfer, with(transfer, {{"BankOutName", ""}}), "34 BankOutName"},
        {RecordKind::Transfer, with(transfer, {{"BankInName", "现金 "}}), "33 BankInName"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(messageOf([&] { finance::checkRecord(c.kind, c.values, closed); }), c.expected)
            << c.values.value("SDate").toString().toStdString() << " " << int(c.kind);
}

// A receipt through its form: numbered, dated with the working date; after
// a closing it can be neither edited nor deleted; a copy takes a new number.
TEST_P(FinanceTest, ReceiptsAreNumberedAndFrozenByTheClosingOnEveryWorkstation)
{
    auto f = open<TAcc_IncomeForm>();
    f->act.FileNew->trigger();
    EXPECT_EQ(f->fieldValue("SDate").toString(), "2024-05-10");
    EXPECT_EQ(f->fieldValue("Style").toString(), "货款");
    f->setFieldValue("CusID", "K1");
    f->setFieldValue("FMoney", "1234.56");
    f->combo("BankName")->setCurrentText("现金");
    ASSERT_TRUE(f->SaveRecord()) << prompts.lastText().toStdString();
    const QString sno = f->fieldValue("SNO").toString();
    EXPECT_FALSE(sno.isEmpty());
    EXPECT_EQ(Money::fromVariant(db().scalar("select FMoney from AccIncome where SNO = ?", {sno})).toString(2), "1234.56");

    f->CopyRecord();
    EXPECT_TRUE(f->fieldValue("SNO").toString().isEmpty()) << "a copy is a new document";
    ASSERT_TRUE(f->SaveRecord());
    EXPECT_NE(f->fieldValue("SNO").toString(), sno);
    EXPECT_EQ(count("select count(*) from AccIncome"), 2);

    // another workstation closes May 10: this one sees it at once
    finance::openingClosing(db(), pub->procedures(), pub->UserID, "Acc028", QDate(2024, 5, 10));
    f->edtID->setText(sno);
    f->FindRecord();
    prompts.shown.clear();
    f->EditRecord();
    EXPECT_TRUE(f->isBrowsing());
    f->DeleteRecord();
    EXPECT_EQ(count("select count(*) from AccIncome where SNO = ?", {sno}), 1);
    EXPECT_EQ(prompts.texts(), QStringList({"单据已经结转，不能再修改。", "单据已经结转，不能再修改。"}));

    // a record after the closing is deleted, whatever its neighbours' dates
    f->act.FileNew->trigger();
    f->setFieldValue("CusID", "K2");
    f->setFieldValue("SDate", "2024-05-11");
    f->setFieldValue("Rebate", "1");
    f->combo("BankName")->setCurrentText("现金");
    ASSERT_TRUE(f->SaveRecord()) << prompts.lastText().toStdString();
    const QString later = f->fieldValue("SNO").toString();
    f->DeleteRecord();
    EXPECT_EQ(count("select count(*) from AccIncome where SNO = ?", {later}), 0) << prompts.lastText().toStdString();
}

// Enter in the customer box: one match by code or short name fills the
// code; two matches fill nothing.
TEST_P(FinanceTest, EnterInTheCustomerBoxFillsOnlyASingleMatch)
{
    db().exec("insert into KeHu (ID, ForShort) values ('K3', 'K1')");
    auto f = open<TAcc_IncomeForm>();
    f->show();
    f->act.FileNew->trigger();
    QLineEdit *box = f->edit("CusID");
    box->setFocus();
    box->setText("百货");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(f->fieldValue("CusID").toString(), "K2");
    f->setFieldValue("CusID", QVariant());
    box->setFocus();
    QTest::keyClicks(box, "K1");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(f->edit("CusID")->text(), "K1") << "left as typed";
    EXPECT_EQ(f->PartyName->text(), "华联") << "the name is the one of the code the box holds";
}

// The short name beside the code follows the code: typed and left, picked,
// or the record browsed to; an unknown code shows none.
TEST_P(FinanceTest, TheShortNameFollowsTheCodeTypedPickedOrBrowsed)
{
    auto f = open<TAcc_PayForm>();
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    f->act.FileNew->trigger();
    QLineEdit *box = f->edit("SupID");
    box->setFocus();
    QTest::keyClicks(box, "G1");
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(f->PartyName->text(), "华丰") << "typed and left, no Enter";
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "G9");
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(f->PartyName->text(), "") << "an unknown code names nobody";

    db().exec("insert into GongYingShang (ID, ForShort) values ('G2', '永兴')");
    setPickerDriver([](TSelectBaseForm &p) {
        QTest::keyClicks(p.Edit1, "G2");
        QTest::keyClick(p.Edit1, Qt::Key_Return);
    });
    f->findChild<QAction *>("btnSup")->trigger();
    setPickerDriver({});
    EXPECT_EQ(f->fieldValue("SupID").toString(), "G2");
    EXPECT_EQ(f->PartyName->text(), "永兴") << "picked";
    f->setFieldValue("FMoney", "10");
    f->combo("BankName")->setCurrentText("现金");
    ASSERT_TRUE(f->SaveRecord()) << prompts.lastText().toStdString();

    f->act.FileNew->trigger();
    EXPECT_EQ(f->PartyName->text(), "");
    f->setFieldValue("SupID", "G1");
    f->setFieldValue("FMoney", "20");
    f->combo("BankName")->setCurrentText("现金");
    ASSERT_TRUE(f->SaveRecord()) << prompts.lastText().toStdString();
    f->act.LoadFirst->trigger();
    EXPECT_EQ(f->PartyName->text(), "永兴") << "browsed to the first payment";
    f->act.LoadLast->trigger();
    EXPECT_EQ(f->PartyName->text(), "华丰");
    auto again = open<TAcc_PayForm>();
    EXPECT_EQ(again->PartyName->text(), "永兴") << "the record a form opens on";
}

// A transfer left without its in-amount takes the out-amount.
TEST_P(FinanceTest, ATransferWithoutInAmountTakesTheOutAmount)
{
    auto f = open<TAcc_InOutForm>();
    f->act.FileNew->trigger();
    f->combo("BankOutName")->setCurrentText("现金");
    f->combo("BankInName")->setCurrentText("工行");
    f->setFieldValue("FMoneyOut", "300.10");
    ASSERT_TRUE(f->SaveRecord()) << prompts.lastText().toStdString();
    EXPECT_EQ(Money::fromVariant(db().scalar("select FMoneyIn from AccInOut")).toString(2), "300.10");
}

// Saving, re-saving and deleting a receipt against invoices keeps what the
// invoices still owe equal to what the stored receipts took.
TEST_P(FinanceTest, ReceiptAgainstInvoicesKeepsInvoiceBalances)
{
    invoice("F1", "2024-05-02", "K1", "100.10");
    invoice("F2", "2024-05-03", "K1", "200.20");
    auto f = open<TAccIncomeForm>();
    DocumentDraft d{.header = {{"KNO", "K1"}, {"Name", "华联"}},
                    .columns = {"SNOSP", "FMoney", "MoneyIn"},
                    .lines = {{"F1", "100.10", "100.10"}, {"F2", "200.20", "50.05"}, {"F2", "200.20", QVariant()}}};
    const QString sno = DocumentDriver(*f).saveNew(d);
    ASSERT_FALSE(sno.isEmpty()) << prompts.lastText().toStdString();
    EXPECT_EQ(owedOn("F1"), "100.10");
    EXPECT_EQ(owedOn("F2"), "50.05");
    EXPECT_EQ(count("select count(*) from AccIncome2 where SNO = ?", {sno}), 2) << "the empty line is dropped";
    EXPECT_EQ(db().scalar("select Name from AccIncome1 where SNO = ?", {sno}).toString(), "华联");

    // re-saved with the first line taken out and a negative amount on the second
    f->act.FileEdit->trigger();
    f->setLineValue(0, "MoneyIn", QVariant());
    f->setLineValue(1, "MoneyIn", "-10.01");
    f->act.FileSave->trigger();
    EXPECT_EQ(owedOn("F1"), "0.00");
    EXPECT_EQ(owedOn("F2"), "-10.01");

    // more than the invoice still owes asks first; Cancel saves nothing
    f->act.FileEdit->trigger();
    ASSERT_EQ(f->DetailQuery->rowCount(), 1);
    f->setLineValue(0, "MoneyIn", "500");
    prompts.answers = {Prompter::Cancel};
    f->act.FileSave->trigger();
    EXPECT_EQ(owedOn("F2"), "-10.01");
    EXPECT_TRUE(prompts.lastText().contains("F2")) << prompts.texts().join("/").toStdString();
    f->act.FileCancle->trigger();

    // deleting the receipt takes its amounts back in the same transaction
    prompts.answers = {Prompter::Ok};
    f->DeleteDocument();
    EXPECT_EQ(count("select count(*) from AccIncome1"), 0);
    EXPECT_EQ(owedOn("F1"), "0.00");
    EXPECT_EQ(owedOn("F2"), "0.00");
}

// A receipt against invoices dated in a closed period is refused inside
// the save, and cannot be deleted once its period is closed.
TEST_P(FinanceTest, ReceiptsAgainstInvoicesFollowTheClosingDate)
{
    invoice("F1", "2024-05-02", "K1", "100");
    auto f = open<TAccIncomeForm>();
    DocumentDraft d{.header = {{"KNO", "K1"}, {"Name", "华联"}, {"SDate", "2024-05-05"}},
                    .columns = {"SNOSP", "MoneyIn"},
                    .lines = {{"F1", "40"}}};
    const QString sno = DocumentDriver(*f).saveNew(d);
    ASSERT_FALSE(sno.isEmpty());
    finance::openingClosing(db(), pub->procedures(), pub->UserID, "Acc028", QDate(2024, 5, 5));
    prompts.answers = {Prompter::Ok};
    f->DeleteDocument();
    EXPECT_EQ(count("select count(*) from AccIncome1"), 1);
    EXPECT_EQ(owedOn("F1"), "40.00");
    // the engine refuses it too, whatever the window let through
    f->engine()->setSession(pub->UserID, pub->UserName);
    EXPECT_THROW(f->engine()->remove(sno, pub->UserName, "Delete"), RuleError);
    EXPECT_EQ(owedOn("F1"), "40.00");
}

// The closing's decision order: no earlier closing and an empty period do
// nothing, a used period says 36, a cut-off within a closing says 55, a
// one-day period closes.
TEST_P(FinanceTest, ClosingDecisionTable)
{
    auto close = [&](const QString &period, const QDate &cut) {
        return messageOf([&] {
            const bool done = finance::FinanceClosing{period, cut, pub->UserID}.run(db(), pub->procedures(), "Acc028");
            if (!done)
                throw RuleError(Msg::NoRight, "no-op");
        });
    };
    EXPECT_EQ(close("2024-05", QDate(2024, 5, 31)), "0 no-op") << "nothing closed yet";
    finance::openingClosing(db(), pub->procedures(), pub->UserID, "Acc028", QDate(2024, 4, 30));
    const struct {
        const char *period;
        QDate cut;
        const char *expected;
    } cases[] = {
        {"", QDate(2024, 5, 31), "0 no-op"},
        {"2024-05", QDate(2024, 4, 30), "55 "},
        {"2024-05", QDate(2024, 5, 1), "ok"}, // a one-day period
        {"2024-05", QDate(2024, 5, 31), "36 "},
        {"2024-06", QDate(2024, 5, 1), "55 "},
        {"2024-06", QDate(2024, 5, 31), "ok"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(close(c.period, c.cut), c.expected) << c.period << " " << c.cut.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(pub->FinanceClosedTo(), QDate(2024, 5, 31));
    EXPECT_EQ(db().scalar("select Dt1 from Acc_JZSNO where SNO = '2024-06'").toString().left(10), "2024-05-02");

    // take-back: the latest real period, then the one before; never the opening
    QString period;
    EXPECT_TRUE(finance::reverseLastClosing(db(), pub->UserID, "Acc029", &period));
    EXPECT_EQ(period, "2024-06");
    EXPECT_EQ(pub->FinanceClosedTo(), QDate(2024, 5, 1));
    EXPECT_TRUE(finance::reverseLastClosing(db(), pub->UserID, "Acc029", &period));
    EXPECT_FALSE(finance::reverseLastClosing(db(), pub->UserID, "Acc029", &period));
    EXPECT_EQ(count("select count(*) from Acc_JZSNO"), 1);
    EXPECT_EQ(pub->FinanceClosedTo(), QDate(2024, 4, 30));

    // the opening closing may be run again, but never backwards nor into a real period
    auto opening = [&](const QDate &cut) {
        return messageOf([&] { finance::openingClosing(db(), pub->procedures(), pub->UserID, "Acc028", cut); });
    };
    EXPECT_EQ(opening(QDate(2024, 3, 31)), "55 ");
    EXPECT_EQ(opening(QDate(2024, 4, 30)), "ok");
    EXPECT_EQ(close("2024-05", QDate(2024, 5, 31)), "ok");
    EXPECT_EQ(opening(QDate(2024, 5, 15)), "55 ");
    EXPECT_EQ(pub->FinanceClosedTo(), QDate(2024, 5, 31));
}

// What a closing carries: each customer's, supplier's and account's balance
// to the cent, the period's documents only, amounts or allowances left empty
// counting as nothing; and what the lists show agrees with it.
TEST_P(FinanceTest, TheClosingCarriesEveryBalanceToTheCent)
{
    db().exec("update KeHu set YuE = 10.01 where ID = 'K1'");
    db().exec("update GongYingShang set YuE = 50 where ID = 'G1'");
    db().exec("update Account set YuE = 1000 where BankName = '现金'");
    finance::openingClosing(db(), pub->procedures(), pub->UserID, "Acc028", QDate(2024, 4, 30));
    invoice("F1", "2024-05-02", "K1", "100.10");
    invoice("F2", "2024-05-31", "K2", "0.07");
    invoice("F3", "2024-06-01", "K1", "999"); // after the cut-off
    db().exec("insert into AccSP (SNO, SDate, KNO) values ('F4', '2024-05-03', 'K1')"); // no amount
    receipt("S1", "2024-05-03", "K1", "30", "5.05");
    db().exec("insert into AccIncome (SNO, SDate, CusID, FMoney, BankName) values ('S2', '2024-05-04', 'K2', 0.02, '工行')");
    db().exec("insert into StockMateIn (SNO, SDate, SupID, Stor) values ('R1', '2024-05-02', 'G1', 'A仓'), "
              "('R2', '2024-05-09', 'G2', 'A仓')");
    db().exec("insert into StockMateInDtl (SNO, LineID, MateID, Qty, Price, fMoney) values ('R1', 1, 'M1', 10, 1.5, 15), "
              "('R1', 2, 'M2', 1, 0.3, 0.3), ('R2', 1, 'M1', 1, 0.01, 0.01)");
    db().exec("insert into AccPay (SNO, SDate, SupID, FMoney, Rebate, BankName) values ('P1', '2024-05-03', 'G1', 20, 0.3, '现金')");
    db().exec("insert into AccInOut (SNO, SDate, BankOutName, FMoneyOut, BankInName, FMoneyIn) "
              "values ('T1', '2024-05-05', '现金', 100, '工行', 99.5)");
    ASSERT_TRUE((finance::FinanceClosing{"2024-05", QDate(2024, 5, 31), pub->UserID}.run(db(), pub->procedures(), "Acc028")));

    auto carried = [&](const char *sql) {
        QStringList out;
        QSqlQuery q = db().exec(sql);
        while (q.next()) {
            QStringList row{q.value(0).toString()};
            for (int c = 1; c < q.record().count(); ++c)
                row << Money::fromVariant(q.value(c)).toString(2);
            out << row.join(' ');
        }
        return out;
    };
    EXPECT_EQ(carried("select KNO, fm_Prior from Acc_JZYS where SNO = '2024-05' order by KNO"),
              QStringList({"K1 75.06", "K2 0.05"})); // 10.01 + 100.10 - 30 - 5.05; 0.07 - 0.02
    EXPECT_EQ(carried("select KNO, fm_Prior from Acc_JZYF where SNO = '2024-05' order by KNO"),
              QStringList({"G1 45.00", "G2 0.01"})); // 50 + 15.30 - 20 - 0.30; goods in from a warehouse supplier
    EXPECT_EQ(carried("select BankName, fm_Begin, fm_In, fm_Out, fm_Prior from Acc_JZAcc where SNO = '2024-05' order by BankName"),
              QStringList({"工行 0.00 99.52 0.00 99.52", "现金 1000.00 30.00 120.00 910.00"}));
    // the receivables as the list shows them, counting the June invoice
    EXPECT_EQ(carried("select ID, MoneyYS from vAcc_YS where ID in ('K1', 'K2') order by ID"),
              QStringList({"K1 1074.06", "K2 0.05"}));
    // the payables, with the warehouse's supplier that finance never keyed
    db().exec("insert into Supplyer (SupID, SupForshort) values ('G2', '永兴'), ('G1', '华丰布行')");
    EXPECT_EQ(carried("select SupID, MoneyYF from vAcc_YF order by SupID"), QStringList({"G1 45.00", "G2 0.01"}));
    EXPECT_EQ(db().scalar("select SupName from vAcc_YF where SupID = 'G2'").toString(), "永兴");
}

// An installation from before the statements had printouts of their own
// prints them on those after the upgrade; the plain lists stay, unused.
TEST_P(FinanceTest, UpgradingMakesTheStatementPrintoutsTheDefault)
{
    db().exec("delete from FR where FormID in ('Acc032', 'Acc034')");
    db().exec("insert into FR (RID, FormID, PrintName, Report, Used) values (901, 'Acc032', '客户往来帐', ?, 1), "
              "(902, 'Acc034', '供应商往来帐', ?, 1)",
              {QByteArray("{}"), QByteArray("{}")});
    db().exec("update SchemaVersion set Version = 1 where Module = 'finance'");
    installSchema(db(), financeCatalog());
    EXPECT_EQ(db().scalar("select PrintName from FR where FormID = 'Acc032' and Used = 1").toString(), "客户对帐单");
    EXPECT_EQ(db().scalar("select PrintName from FR where FormID = 'Acc034' and Used = 1").toString(), "供应商对帐单");
    EXPECT_EQ(count("select count(*) from FR where FormID in ('Acc032', 'Acc034')"), 4);
    EXPECT_EQ(count("select Version from SchemaVersion where Module = 'finance'"), 2);
}

// Closing, the opening closing and the take-back ask the server for the right.
TEST_P(FinanceTest, ClosingOperationsNeedTheRightOnTheServer)
{
    db().exec("update QX set EditYN = 0 where FormID in ('Acc028', 'Acc029')");
    EXPECT_EQ(messageOf([&] { finance::openingClosing(db(), pub->procedures(), pub->UserID, "Acc028", QDate(2024, 4, 30)); }),
              "0 ");
    EXPECT_EQ(messageOf([&] { finance::reverseLastClosing(db(), pub->UserID, "Acc029"); }), "0 ");
    EXPECT_EQ(count("select count(*) from Acc_JZSNO"), 0);
}

// The statement: the balance brought in, then each movement raising or
// lowering it; from inside a closed period that does not start on the 1st
// the opening is found from the closing before it.
TEST_P(FinanceTest, StatementOpeningAndRunningBalances)
{
    db().exec("update KeHu set YuE = 10.10 where ID = 'K1'");
    invoice("F0", "2024-03-20", "K1", "0.10");
    finance::openingClosing(db(), pub->procedures(), pub->UserID, "Acc028", QDate(2024, 3, 25));
    invoice("F1", "2024-04-05", "K1", "100");
    receipt("S1", "2024-04-05", "K1", "30", "5");
    invoice("F2", "2024-04-20", "K1", "0.20");
    ASSERT_TRUE((finance::FinanceClosing{"P1", QDate(2024, 4, 25), pub->UserID}.run(db(), pub->procedures(), "Acc028")));
    invoice("F3", "2024-04-28", "K1", "0.10");
    receipt("S2", "2024-04-29", "K1", "0.40", "0");

    Money opening;
    auto run = [&](const QDate &from, const QDate &to) {
        return finance::produceStatement(db(), pub->procedures(), Party::Customer, "K1", from, to, &opening);
    };
    // from the first unclosed day: the period's carried balance
    EXPECT_EQ(run(QDate(2024, 4, 26), QDate(2024, 4, 30)), StatementRun::Direct);
    EXPECT_EQ(opening.toString(2), "75.40"); // 10.10 + 0.10 + 100 - 35 + 0.20
    auto balances = [&] {
        QStringList out;
        for (const auto &r : finance::readStatement(db(), Party::Customer))
            out << r.balance.toString(2);
        return out;
    };
    EXPECT_EQ(balances(), QStringList({"75.40", "75.50", "75.10"}));

    // from inside P1 (26 March to 25 April): the opening closing plus 26 March to 4 April
    EXPECT_EQ(run(QDate(2024, 4, 5), QDate(2024, 4, 30)), StatementRun::WithOpening);
    EXPECT_EQ(opening.toString(2), "10.20");
    EXPECT_EQ(balances(), QStringList({"10.20", "110.20", "75.20", "75.40", "75.50", "75.10"}))
        << "goods 100, received 30, allowance 5: +65";

    // after the first unclosed day, or without a customer
    EXPECT_EQ(run(QDate(2024, 4, 27), QDate(2024, 4, 30)), StatementRun::NotRun);
    EXPECT_THROW(finance::produceStatement(db(), pub->procedures(), Party::Customer, " ", QDate(2024, 4, 26),
                                           QDate(2024, 4, 30)),
                 RuleError);
    // the receivables list agrees to the cent
    EXPECT_EQ(Money::fromVariant(db().scalar("select MoneyYS from vAcc_YS where ID = 'K1'")).toString(4), "75.1000");
}

// The statement form runs the procedure and shows the running balance.
TEST_P(FinanceTest, TheStatementFormShowsTheRunningBalance)
{
    finance::openingClosing(db(), pub->procedures(), pub->UserID, "Acc028", QDate(2024, 4, 30));
    invoice("F1", "2024-05-02", "K1", "100");
    receipt("S1", "2024-05-03", "K1", "30", "5");
    QWidget *w = host->makeModuleForm("Acc032");
    auto *f = qobject_cast<TAcc_WLForm *>(w);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->DTP1->date(), QDate(2024, 5, 1));
    f->RunQuery();
    EXPECT_EQ(prompts.lastText(), "客户不能为空。");
    f->KNO->setText("K1");
    f->act.FileFind->trigger();
    EXPECT_EQ(f->lastRun, StatementRun::Direct);
    QStringList shown;
    const int col = f->DataGrid->model()->columnCount() - 1;
    for (int r = 0; r < f->DataGrid->model()->rowCount(); ++r)
        shown << Money::fromVariant(f->DataGrid->model()->index(r, col).data(Qt::EditRole)).toString(2);
    EXPECT_EQ(shown, QStringList({"0.00", "100.00", "65.00"}));

    // its own printout: whose, which period, the kinds as words, the running
    // balance and the period's totals
    const report::ReportDocument doc =
        renderFormReport(db(), "Acc032", f->MDataSet, f->reportNames(), f->reportValues(), true);
    ASSERT_GE(doc.pageCount(), 1);
    EXPECT_EQ(doc.reportTemplate().title, "客户往来帐");
    EXPECT_EQ(doc.texts(0, "Party"), QStringList{"客户：K1  华联"});
    EXPECT_EQ(doc.texts(0, "Period"), QStringList{"期间：2024-05-01 至 2024-05-31"});
    EXPECT_EQ(doc.texts(0, "D_LeiXing"), (QStringList{"上期结余", "送货", "收款"}));
    EXPECT_EQ(doc.texts(0, "D_SNO"), (QStringList{"", "F1", "S1"}));
    EXPECT_EQ(doc.texts(0, "D_YuE"), (QStringList{"0.00", "100.00", "65.00"}));
    EXPECT_EQ(doc.texts(0, "S_MoneySP"), QStringList{"100.00"});
    EXPECT_EQ(doc.texts(0, "S_MoneyIncome"), QStringList{"30.00"});
    EXPECT_EQ(doc.texts(0, "S_ReBate"), QStringList{"5.00"});

    // the supplier statement prints with its own template too
    auto *sup = qobject_cast<TAcc_WLForm *>(host->makeModuleForm("Acc034"));
    ASSERT_TRUE(sup);
    sup->KNO->setText("G1");
    sup->act.FileFind->trigger();
    const report::ReportDocument sd =
        renderFormReport(db(), "Acc034", sup->MDataSet, sup->reportNames(), sup->reportValues(), true);
    EXPECT_EQ(sd.reportTemplate().title, "供应商往来帐");
    EXPECT_EQ(sd.texts(0, "Party"), QStringList{"供应商：G1  华丰"});
}

// Supplier statements total goods received less payments and allowances.
TEST_P(FinanceTest, SupplierStatementsAndPayables)
{
    db().exec("update GongYingShang set YuE = 50 where ID = 'G1'");
    db().exec("insert into StockMateIn (SNO, SDate, SupID, Stor) values ('R1', '2024-05-02', 'G1', 'A仓')");
    db().exec("insert into StockMateInDtl (SNO, LineID, MateID, Qty, Price, fMoney) values ('R1', 1, 'M1', 10, 1.5, 15), "
              "('R1', 2, 'M2', 1, 0.3, 0.3)");
    db().exec("insert into AccPay (SNO, SDate, SupID, FMoney, Rebate, BankName) values ('P1', '2024-05-03', 'G1', 20, 0.3, '现金')");
    EXPECT_EQ(Money::fromVariant(db().scalar("select MoneyYF from vAcc_YF where SupID = 'G1'")).toString(2), "45.00");
    finance::openingClosing(db(), pub->procedures(), pub->UserID, "Acc028", QDate(2024, 5, 1));
    Money opening;
    EXPECT_EQ(finance::produceStatement(db(), pub->procedures(), Party::Supplier, "G1", QDate(2024, 5, 2), QDate(2024, 5, 31),
                                        &opening),
              StatementRun::Direct);
    QStringList b;
    for (const auto &r : finance::readStatement(db(), Party::Supplier))
        b << r.balance.toString(2);
    EXPECT_EQ(b, QStringList({"50.00", "65.30", "45.00"}));
}

// Ageing on a fixed date: the newest debts make up the balance, each in
// the bucket of how late it is after a 30-day term.
TEST_P(FinanceTest, AgeingBucketsOnFixedDates)
{
    const QDate asOf(2024, 6, 30);
    invoice("A", asOf.addDays(-10).toString(Qt::ISODate), "K1", "10");     // not yet due
    invoice("B", asOf.addDays(-45).toString(Qt::ISODate), "K1", "20");     // 15 days late
    invoice("C", asOf.addDays(-100).toString(Qt::ISODate), "K1", "40");    // 70 days late
    invoice("D", asOf.addDays(-200).toString(Qt::ISODate), "K1", "80");    // 170 days late
    receipt("S", asOf.addDays(-5).toString(Qt::ISODate), "K1", "90", "0"); // pays D and 10 of C
    invoice("E", asOf.addDays(-61).toString(Qt::ISODate), "K2", "7.77");   // 31 days late
    const auto rows = finance::ageing(db(), Party::Customer, asOf);
    ASSERT_EQ(rows.size(), 2);
    auto line = [](const finance::AgeingRow &r) {
        return QStringList({r.code, r.notDue.toString(2), r.d1_30.toString(2), r.d31_60.toString(2), r.d61_90.toString(2),
                            r.over90.toString(2), r.total.toString(2)})
            .join(' ');
    };
    EXPECT_EQ(line(rows[0]), "K1 10.00 20.00 0.00 30.00 0.00 60.00");
    EXPECT_EQ(line(rows[1]), "K2 0.00 0.00 7.77 0.00 0.00 7.77");
}

// "结单" closes an open invoice once; "反结单" reopens only one still owed.
TEST_P(FinanceTest, ClosingAndReopeningInvoices)
{
    invoice("F1", "2024-05-02", "K1", "100");
    invoice("F2", "2024-05-02", "K1", "50");
    db().exec("update AccSP set MoneyReduce = 50 where SNO = 'F2'");
    auto *open6 = qobject_cast<TAccQryForm *>(host->makeModuleForm("Acc006"));
    auto *list7 = qobject_cast<TAccQryForm *>(host->makeModuleForm("Acc007"));
    ASSERT_TRUE(open6 && list7);
    open6->RunQuery();
    for (int i = 0; i < 2; ++i) {
        open6->DataGrid->setCurrentIndex(open6->DataGrid->model()->index(0, 0));
        open6->closeInvoice(false);
    }
    EXPECT_EQ(count("select count(*) from AccSP where FinishYN = 1"), 2);
    list7->findChild<QDateEdit *>("DTP1")->setDate(QDate(2024, 5, 1));
    list7->RunQuery();
    ASSERT_EQ(list7->DataGrid->model()->rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        list7->DataGrid->setCurrentIndex(list7->DataGrid->model()->index(r, 0));
        list7->closeInvoice(true);
    }
    EXPECT_EQ(db().scalar("select SNO from AccSP where FinishYN = 1").toString(), "F2") << "nothing owed on F2";
}

// "引入" without a settlement unit says so; with one, the unit's open
// invoices are listed and each pick fills the empty line or appends one,
// bringing what the invoice still owes as the amount received.
TEST_P(FinanceTest, ImportingInvoicesFillsTheEmptyLineThenAppends)
{
    invoice("F1", "2024-05-02", "K1", "100.10");
    invoice("F2", "2024-05-03", "K1", "200");
    invoice("F3", "2024-05-03", "K2", "300");
    db().exec("update AccSP set MoneyReduce = 50 where SNO = 'F2'");
    auto f = open<TAccIncomeForm>();
    f->act.FileNew->trigger();
    f->importInvoices();
    EXPECT_EQ(prompts.lastText(), "请先选择结算单位。");
    f->setMasterValue("KNO", "K1");
    f->setMasterValue("Name", "K1");
    QStringList listed;
    host->modalDriver = [&](QWidget &w) {
        auto *list = qobject_cast<TAccQryForm *>(&w);
        ASSERT_TRUE(list);
        for (int r = 0; r < list->DataGrid->model()->rowCount(); ++r) {
            list->DataGrid->setCurrentIndex(list->DataGrid->model()->index(r, 0));
            listed << rowField(list->currentRow(), "SNO").toString();
            list->DataSelExecute();
        }
    };
    f->importInvoices();
    EXPECT_EQ(listed, QStringList({"F1", "F2"}));
    ASSERT_EQ(f->DetailQuery->rowCount(), 2);
    EXPECT_EQ(f->lineValue(0, "SNOSP").toString(), "F1");
    EXPECT_EQ(Money::fromVariant(f->lineValue(1, "MoneyIn")).toString(2), "150.00");
    EXPECT_EQ(Money::fromVariant(f->lineValue(1, "MoneyReduce")).toString(2), "50.00");
}

// "帐户提存明细" lists the transfers of the date range and account with
// their totals; choosing one shows it in the transfer form.
TEST_P(FinanceTest, TransfersAreListedWithTheirTotalsAndOpenFromTheList)
{
    db().exec("insert into AccInOut (SNO, SDate, BankOutName, FMoneyOut, BankInName, FMoneyIn) values "
              "('T1', '2024-05-05', '现金', 100.10, '工行', 100.10), ('T2', '2024-05-06', '工行', 20, '现金', 19.99), "
              "('T0', '2024-03-01', '现金', 5, '工行', 5)");
    auto *list = qobject_cast<TAccQryForm *>(host->makeModuleForm("Acc037"));
    ASSERT_TRUE(list);
    list->findChild<QDateEdit *>("DTP1")->setDate(QDate(2024, 5, 1));
    list->findChild<QDateEdit *>("DTP2")->setDate(QDate(2024, 5, 31));
    list->act.FileFind->trigger();
    QStringList shown;
    for (int r = 0; r < list->DataGrid->model()->rowCount(); ++r) {
        list->DataGrid->setCurrentIndex(list->DataGrid->model()->index(r, 0));
        shown << rowField(list->currentRow(), "SNO").toString();
    }
    EXPECT_EQ(shown, QStringList({"T1", "T2"}));
    QLineEdit *out = list->findChild<QLineEdit *>("Sum_MoneyOut");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !out->text().isEmpty(); }, 10000)) << "the totals are read beside the list";
    EXPECT_EQ(out->text(), "120.10");
    EXPECT_EQ(list->findChild<QLineEdit *>("Sum_MoneyIn")->text(), "120.09");

    list->findChild<QLineEdit *>("BankInName")->setText("现金");
    list->act.FileFind->trigger();
    ASSERT_EQ(list->DataGrid->model()->rowCount(), 1);
    list->DataGrid->setCurrentIndex(list->DataGrid->model()->index(0, 0));
    list->DataSelExecute();
    auto *transfer = qobject_cast<TAcc_InOutForm *>(host->moduleForm("Acc027"));
    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->fieldValue("SNO").toString(), "T2");
}

// One PDF per customer with a balance, into the chosen folder.
TEST_P(FinanceTest, StatementsOfEveryCustomerWithABalanceAsOnePdfEach)
{
    finance::openingClosing(db(), pub->procedures(), pub->UserID, "Acc028", QDate(2024, 4, 30));
    invoice("F1", "2024-05-02", "K1", "100");
    invoice("F2", "2024-05-02", "K2", "10");
    receipt("S2", "2024-05-03", "K2", "10", "0");
    auto *f = qobject_cast<TAcc_WLForm *>(host->makeModuleForm("Acc032"));
    ASSERT_TRUE(f);
    QTemporaryDir dir;
    EXPECT_EQ(f->writeAllStatements(dir.path()), 1) << "K2 owes nothing";
    QFile pdf(dir.filePath("K1.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    // printed through the statement's own template
    const QString text = pdfPageTexts(dir.filePath("K1.pdf")).value(0);
    EXPECT_TRUE(text.contains("客户往来帐") && text.contains("客户：K1") && text.contains("华联") && text.contains("F1") && text.contains("100.00"))
        << text.toStdString();
}

// The receipt against invoices and the ageing have menu entries of their
// own in the finance menu, each opening its module.
TEST_P(FinanceTest, TheFinanceMenuOpensTheReceiptAgainstInvoicesAndTheAgeing)
{
    TMainForm main(*pub, host->forms());
    QMenu *menu = nullptr;
    for (QAction *a : main.menuBar()->actions())
        if (a->text() == "财务管理")
            menu = a->menu();
    ASSERT_TRUE(menu);
    QStringList captions;
    for (QAction *a : menu->actions())
        captions << a->text();
    EXPECT_EQ(captions.indexOf("收款单(发货)"), captions.indexOf("收款单") + 1) << captions.join(' ').toStdString();
    EXPECT_GT(captions.indexOf("帐龄分析"), captions.indexOf("付款单明细"));
    for (const char *caption : {"收款单(发货)", "帐龄分析"})
        for (QAction *a : menu->actions())
            if (a->text() == caption)
                a->trigger();
    EXPECT_TRUE(main.tabCaptions().contains("收款单(发货)")) << main.tabCaptions().join(' ').toStdString();
    EXPECT_TRUE(main.tabCaptions().contains("帐龄分析")) << main.tabCaptions().join(' ').toStdString();
}

MODISTA_ON_EACH_BACKEND(FinanceTest);
