#include "PayrollFixture.h"
#include "DocumentEngine.h"
#include "FormInfo.h"
#include "LocalStore.h"
#include "ProcedureRegistry.h"
#include "payroll/FrmJJ_JFQty.h"
#include "LazyQueryModel.h"
#include "Money.h"
#include "payroll/FrmJJ_Emplyoeer.h"
#include "payroll/FrmJJ_GZ.h"
#include "payroll/FrmJJ_Jiang.h"
#include "payroll/WageSlips.h"
#include "payroll/Wages.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <barrier>

namespace modista::test {

namespace {

QString messageOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const RuleError &e) {
        return QString::number(static_cast<int>(e.msg()));
    }
    return "ok";
}

// The slip: 全勤奖 (fixed, 加) at position 2, 奖金 (reward, 加) at 5,
// 罚款 (deduction, 减) at 9; positions between them empty.
void placeWageItems(Database &db)
{
    db.exec("update JJ_GZItemOrd set Caption = '全勤奖', AddOrRed = '加' where LineID = 2");
    db.exec("update JJ_GZItemOrd set Caption = '奖金', AddOrRed = '加' where LineID = 5");
    db.exec("update JJ_GZItemOrd set Caption = '罚款', AddOrRed = '减' where LineID = 9");
}

void seedWageItems(Database &db)
{
    db.exec("insert into JJ_GZItemGD (Name, AddOrRed, fMoney) values ('全勤奖', '加', 100)");
    db.exec("insert into JJ_GZItem (Name, AddOrRed) values ('奖金', '加'), ('罚款', '减')");
    placeWageItems(db);
}

class WageRunTest : public PayrollTest {
protected:
    void SetUp() override
    {
        PayrollTest::SetUp();
        seedWageItems(db());
    }
    // A piece-work record of `worker` dated `date` worth `money`.
    void pieceWork(const QString &sno, const QString &worker, const QString &date, const QString &money)
    {
        db().exec("insert into JJ_EMQtyMst (SNO, SDate, EMID, EMName) values (?, ?, ?, '')", {sno, date, worker});
        db().exec("insert into JJ_EMQtyDtl (SNO, LineID, MODate, ProdID, GXName, Qty, Price, fMoney) "
                  "values (?, 1, ?, 'A1', '前片', 1, ?, ?)",
                  {sno, date, money, money});
    }
    void award(const char *table, const QString &sno, const QString &worker, const QString &date, const QString &item,
               const QString &money)
    {
        db().exec(QString("insert into %1 (SNO, SDate, EMID, ItemName, fMoney) values (?, ?, ?, ?, ?)").arg(table),
                  {sno, date, worker, item, money});
    }
    payroll::WageRun run(const QString &period, payroll::WageRounding r = payroll::WageRounding::Tens)
    {
        payroll::WageRun w;
        w.period = period;
        const QDate first = QDate::fromString(period + "-01", Qt::ISODate);
        w.from = first;
        w.to = first.addMonths(1).addDays(-1);
        w.rounding = r;
        w.userId = pub->UserID;
        return w;
    }
    QString wage(const QString &table, const QString &worker, const QString &column)
    {
        const QVariant v = db().scalar(QString("select %1 from %2 where EMID = ?").arg(column, table), {worker});
        return v.isNull() ? QString("-") : Money::fromVariant(v).toString(2);
    }
};

} // namespace

// The wage of each worker: base from the salary or the piece work, the
// items by rank, the total, what is paid rounded and what is carried.
TEST_P(WageRunTest, EachWorkersWageFollowsTheRules)
{
    db().exec("insert into JJ_Employeer (ID, Name, Salary, LeiXing) values ('E3', '王五', 800, '月薪'), "
              "('E4', '赵六', 0, '月薪')");
    db().exec("insert into JJ_EmGZItemGD (EMID, ItemCap, fMoney) values ('E3', '全勤奖', 100)");
    pieceWork("JF1", "E1", "2026-03-05", "1000");
    pieceWork("JF2", "E1", "2026-03-20", "234.5");
    pieceWork("JF3", "E3", "2026-03-06", "300"); // salaried: piece work does not count
    pieceWork("JF4", "E4", "2026-03-07", "0.35");
    pieceWork("JF5", "E1", "2026-04-01", "99"); // outside the month
    award("JJ_Jiang", "JL1", "E3", "2026-03-08", "奖金", "50");
    award("JJ_Fa", "KK1", "E3", "2026-03-09", "罚款", "20");
    award("JJ_Fa", "KK2", "E2", "2026-03-09", "罚款", "500");

    struct Case {
        const char *worker;
        payroll::WageRounding rounding;
        const char *base, *item1, *item2, *item3, *total, *paid, *carried;
    };
    using R = payroll::WageRounding;
    const Case cases[] = {
        {"E1", R::Tens, "1234.50", "-", "-", "-", "1234.50", "1230.00", "4.50"},
        {"E1", R::Yuan, "1234.50", "-", "-", "-", "1234.50", "1235.00", "-0.50"},
        {"E3", R::Tens, "800.00", "100.00", "50.00", "20.00", "930.00", "930.00", "0.00"},
        {"E2", R::Tens, "-", "-", "-", "500.00", "-500.00", "-", "-500.00"}, // nothing paid
        {"E4", R::Yuan, "0.35", "-", "-", "-", "0.35", "0.00", "0.35"},
        {"E4", R::Tens, "0.35", "-", "-", "-", "0.35", "0.00", "0.35"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.worker) + (c.rounding == R::Tens ? " 整十" : " 元"));
        ASSERT_EQ(messageOf([&] { payroll::generateWages(db(), run("2026-03", c.rounding)); }), "ok");
        const auto col = [&](const char *name) { return wage("JJ_GZMonthTP", c.worker, name); };
        EXPECT_EQ(col("fm_Prior"), "-"); // the first period brings nothing
        EXPECT_EQ(col("fm_Base"), c.base);
        EXPECT_EQ(col("Item1"), c.item1);
        EXPECT_EQ(col("Item2"), c.item2);
        EXPECT_EQ(col("Item3"), c.item3);
        EXPECT_EQ(col("Item4"), "-");
        EXPECT_EQ(col("fm_Total"), c.total);
        EXPECT_EQ(col("fm_Fa"), c.paid);
        EXPECT_EQ(col("fm_Cun"), c.carried);
    }
    // generating again replaced the rows; the captions went with the period
    EXPECT_EQ(count("select count(*) from JJ_GZMonthTP"), 4);
    const auto items = payroll::periodItems(db(), "2026-03");
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[2].caption, "罚款");

    // the next period brings forward what was carried
    ASSERT_EQ(messageOf([&] { payroll::generateWages(db(), run("2026-03")); }), "ok");
    ASSERT_EQ(messageOf([&] { payroll::carryWages(db(), "2026-03", -1, pub->UserID); }), "ok");
    db().exec("update JJ_GZItemOrd set Caption = '', AddOrRed = '' where LineID = 2"); // 全勤奖 leaves the slip
    award("JJ_Jiang", "JL2", "E3", "2026-04-03", "奖金", "60");
    ASSERT_EQ(messageOf([&] { payroll::generateWages(db(), run("2026-04")); }), "ok");
    EXPECT_EQ(wage("JJ_GZMonthTP", "E1", "fm_Prior"), "4.50");
    EXPECT_EQ(wage("JJ_GZMonthTP", "E1", "fm_Total"), "103.50");
    EXPECT_EQ(wage("JJ_GZMonthTP", "E1", "fm_Fa"), "100.00");
    EXPECT_EQ(wage("JJ_GZMonthTP", "E2", "fm_Prior"), "-500.00");
    EXPECT_EQ(wage("JJ_GZMonthTP", "E3", "Item1"), "60.00"); // 奖金 moved up a column …
    EXPECT_EQ(payroll::periodItems(db(), "2026-03").value(0).caption, "全勤奖"); // … the carried month keeps its names
    EXPECT_EQ(wage("JJ_GZMonth", "E3", "Item1"), "100.00");
}

// Every gate of generation and carry, and that a refused run leaves all as it was.
TEST_P(WageRunTest, GatesRefuseWithTheirMessagesAndChangeNothing)
{
    pieceWork("JF1", "E1", "2026-03-05", "100");
    EXPECT_EQ(messageOf([&] { payroll::carryWages(db(), "2026-03", -1, pub->UserID); }), "150");
    ASSERT_EQ(messageOf([&] { payroll::generateWages(db(), run("2026-03")); }), "ok");
    const int seen = payroll::wageRuns(db());
    ASSERT_EQ(messageOf([&] { payroll::generateWages(db(), run("2026-03")); }), "ok"); // another station, meanwhile
    EXPECT_EQ(messageOf([&] { payroll::carryWages(db(), "2026-03", seen, pub->UserID); }), "155");
    EXPECT_EQ(count("select count(*) from JJ_GZJZSNO"), 0);
    ASSERT_EQ(messageOf([&] { payroll::carryWages(db(), "2026-03", payroll::wageRuns(db()), pub->UserID); }), "ok");
    EXPECT_EQ(messageOf([&] { payroll::carryWages(db(), "2026-03", -1, pub->UserID); }), "36");
    EXPECT_EQ(count("select count(*) from JJ_GZMonth"), 2);

    EXPECT_EQ(messageOf([&] { payroll::generateWages(db(), run("2026-03")); }), "36");
    payroll::WageRun overlap = run("2026-04");
    overlap.from = QDate(2026, 3, 31); // would pay the 31st of March again
    EXPECT_EQ(messageOf([&] { payroll::generateWages(db(), overlap); }), "55");
    EXPECT_EQ(payroll::generatedPeriod(db()), "2026-03");

    db().exec("update JJ_GZItemOrd set Caption = '', AddOrRed = ''");
    EXPECT_EQ(messageOf([&] { payroll::generateWages(db(), run("2026-04")); }), "152");
    QList<payroll::SlipPosition> many;
    for (int n = 1; n <= 21; ++n)
        many << payroll::SlipPosition{n, "奖金", "加"};
    EXPECT_EQ(messageOf([&] { payroll::saveItemOrder(db(), many, pub->UserID); }), "153");
    placeWageItems(db());

    db().exec("update QX set NewYN = 0, EditYN = 0, ShenHeYN = 0 where FormID in ('JJ008', 'JJ023', 'JJ033', 'JJ025')");
    EXPECT_EQ(messageOf([&] { payroll::generateWages(db(), run("2026-04")); }), "0");
    EXPECT_EQ(messageOf([&] { payroll::saveItemOrder(db(), many.mid(0, 1), pub->UserID); }), "0");
    EXPECT_EQ(messageOf([&] { payroll::calculateSettlement(db(), "E1", QDate(2026, 4, 1), QDate(2026, 4, 9), "2026-04",
                                                           pub->UserID); }),
              "0");
    EXPECT_EQ(payroll::generatedPeriod(db()), "2026-03");

    // a failure halfway through the carry leaves neither the period nor any row
    db().exec("update QX set NewYN = 1, EditYN = 1, ShenHeYN = 1");
    ASSERT_EQ(messageOf([&] { payroll::generateWages(db(), run("2026-04")); }), "ok");
    db().exec("update JJ_GZMonthTP set EMName = NULL where EMID = 'E2'");
    if (db().isSqlite()) {
        db().exec("create trigger JJ_Boom_t before insert on JJ_GZMonth when new.EMName is null "
                  "begin select raise(abort, 'boom'); end");
    } else {
        db().exec("create function jj_boom() returns trigger as $$ begin if new.emname is null then "
                  "raise exception 'boom'; end if; return new; end $$ language plpgsql");
        db().exec("create trigger JJ_Boom_t before insert on JJ_GZMonth for each row execute function jj_boom()");
    }
    EXPECT_THROW(payroll::carryWages(db(), "2026-04", -1, pub->UserID), DbError);
    EXPECT_EQ(count("select count(*) from JJ_GZJZSNO where SNO = '2026-04'"), 0);
    EXPECT_EQ(count("select count(*) from JJ_GZMonth where SNO = '2026-04'"), 0);
}

// A leaver is paid in full once: his records up to the end go, later
// generations and carries leave him out, a second settlement is refused.
TEST_P(WageRunTest, ALeaverIsSettledOnceAndNotPaidAgain)
{
    db().exec("insert into JJ_Employeer (ID, Name, Salary) values ('E3', '王五', 800)");
    pieceWork("JF1", "E1", "2026-03-05", "1234.5");
    pieceWork("JF2", "E1", "2026-03-25", "10");
    award("JJ_Jiang", "JL1", "E1", "2026-03-08", "奖金", "50");
    award("JJ_Fa", "KK1", "E1", "2026-03-21", "罚款", "7");
    ASSERT_EQ(messageOf([&] { payroll::generateWages(db(), run("2026-03")); }), "ok");

    EXPECT_EQ(messageOf([&] { payroll::calculateSettlement(db(), "E9", QDate(2026, 3, 1), QDate(2026, 3, 20), "2026-03",
                                                           pub->UserID); }),
              "156");
    bool early = true;
    ASSERT_EQ(messageOf([&] { early = payroll::calculateSettlement(db(), "E1", QDate(2026, 3, 1), QDate(2026, 3, 20),
                                                                   "2026-03", pub->UserID); }),
              "ok");
    EXPECT_FALSE(early);
    // paid in full, nothing carried; the generated period is still there
    EXPECT_EQ(Money::fromVariant(db().scalar("select fm_Fa from JJ_GZMonthTP where Kind = 'LZ'")).toString(2), "1284.50");
    EXPECT_EQ(count("select count(*) from JJ_GZMonthTP where Kind = 'GZ'"), 3);
    ASSERT_EQ(messageOf([&] { payroll::settleLeaver(db(), "E1", "2026-03", pub->UserID); }), "ok");
    EXPECT_EQ(wage("JJ_GZMonth", "E1", "fm_Cun"), "0.00");
    EXPECT_EQ(count("select count(*) from JJ_EMQtyMst where EMID = 'E1'"), 1); // the 25th stays
    EXPECT_EQ(count("select count(*) from JJ_EMQtyDtl where SNO = 'JF1'"), 0);
    EXPECT_EQ(count("select count(*) from JJ_Jiang where EMID = 'E1'"), 0);
    EXPECT_EQ(count("select count(*) from JJ_Fa where EMID = 'E1'"), 1);

    // the carry of the same month gives him no second row
    ASSERT_EQ(messageOf([&] { payroll::carryWages(db(), "2026-03", -1, pub->UserID); }), "ok");
    EXPECT_EQ(count("select count(*) from JJ_GZMonth where EMID = 'E1'"), 1);
    EXPECT_EQ(count("select count(*) from JJ_GZMonth"), 3);
    // nor a later generation, nor a second settlement
    ASSERT_EQ(messageOf([&] { payroll::generateWages(db(), run("2026-04")); }), "ok");
    EXPECT_EQ(count("select count(*) from JJ_GZMonthTP where Kind = 'GZ' and EMID = 'E1'"), 0);
    EXPECT_EQ(messageOf([&] { payroll::calculateSettlement(db(), "E1", QDate(2026, 4, 1), QDate(2026, 4, 9), "2026-04",
                                                           pub->UserID); }),
              "154");
    // taken on again, he is paid again
    db().exec("update JJ_Employeer set InDate = '2026-04-02' where ID = 'E1'");
    ASSERT_EQ(messageOf([&] { payroll::generateWages(db(), run("2026-04")); }), "ok");
    EXPECT_EQ(count("select count(*) from JJ_GZMonthTP where Kind = 'GZ' and EMID = 'E1'"), 1);
}

// Two workstations generating and carrying the same month at once: the
// month is carried once, with one row per worker.
TEST_P(WageRunTest, TwoWorkstationsGeneratingAndCarryingAtOnceCarryOnce)
{
    for (int i = 0; i < 40; ++i) {
        const QString id = QString("W%1").arg(i, 2, 10, QChar('0'));
        db().exec("insert into JJ_Employeer (ID, Name) values (?, ?)", {id, id});
        pieceWork("JF" + id, id, "2026-03-05", QString::number(100 + i) + ".25");
    }
    const ConnectionParams params = scratch.params();
    std::barrier ready(2);
    std::atomic<int> carried{0}, refused{0};
    const QString user = pub->UserID;
    auto station = [&] {
        Database server(params);
        if (!server.open()) {
            ready.arrive_and_wait();
            return;
        }
        ready.arrive_and_wait();
        for (int round = 0; round < 3; ++round) {
            try {
                payroll::WageRun w;
                w.period = "2026-03";
                w.from = QDate(2026, 3, 1);
                w.to = QDate(2026, 3, 31);
                w.userId = user;
                payroll::generateWages(server, w);
                payroll::carryWages(server, "2026-03", payroll::wageRuns(server), user);
                ++carried;
            } catch (const RuleError &e) {
                if (e.msg() == Msg::PeriodAlreadyClosed || e.msg() == Msg::WagesGeneratedMeanwhile)
                    ++refused;
                else
                    ADD_FAILURE() << int(e.msg());
            } catch (const DbError &e) {
                ADD_FAILURE() << e.message().toStdString();
            }
        }
    };
    QThread *a = QThread::create(station);
    QThread *b = QThread::create(station);
    a->start();
    b->start();
    a->wait();
    b->wait();
    delete a;
    delete b;
    EXPECT_EQ(carried.load(), 1);
    EXPECT_EQ(refused.load(), 5);
    EXPECT_EQ(count("select count(*) from JJ_GZJZSNO"), 1);
    EXPECT_EQ(count("select count(*) from JJ_GZMonth"), 42);
    EXPECT_EQ(count("select count(distinct EMID) from JJ_GZMonth"), 42);
}

// Rewards and deductions: the clerk's checks in order, the amount from
// unit and count, frozen once the wages of their date are carried.
TEST_P(WageRunTest, RewardsAndDeductionsAreCheckedAndFrozenByTheWageCarry)
{
    auto f = open<TJJ_JiangForm>();
    ASSERT_EQ(f->ItemBox->count(), 1); // 奖金 only: the "加" items
    f->act.FileNew->trigger();
    EXPECT_FALSE(f->SaveRecord());
    EXPECT_EQ(prompts.lastText(), "客户不能为空。");
    f->edit("EMID")->setText("李四"); // by name
    f->DBEdit2KeyPress();
    EXPECT_EQ(f->fieldValue("EMID").toString(), "E2");
    EXPECT_EQ(f->EMName->text(), "李四");
    f->ItemBox->setCurrentIndex(-1);
    EXPECT_FALSE(f->SaveRecord());
    EXPECT_EQ(prompts.lastText(), "帐户不能为空。");
    f->ItemBox->setCurrentIndex(0);
    EXPECT_FALSE(f->SaveRecord());
    EXPECT_EQ(prompts.lastText(), "请先输入金额");
    f->edit("Price")->setText("1.5");
    f->edit("Qty")->setText("3");
    f->DBEdit7KeyPress();
    EXPECT_EQ(Money::fromVariant(f->fieldValue("fMoney")).toString(2), "4.50");
    f->edit("EMID")->setText("E9");
    EXPECT_FALSE(f->SaveRecord());
    EXPECT_EQ(prompts.lastText(), "没有这个员工：E9");
    EXPECT_EQ(count("select count(*) from JJ_Jiang"), 0);
    f->edit("EMID")->setText("E2");
    ASSERT_TRUE(f->SaveRecord()) << prompts.lastText().toStdString();
    EXPECT_EQ(count("select count(*) from JJ_Jiang where EMID = 'E2' and ItemName = '奖金'"), 1);

    auto list = open<TJJ_JiangQryForm>();
    list->DTP1->setDate(QDate(2026, 3, 1));
    list->DTP2->setDate(QDate(2026, 3, 31));
    list->searchFor("EMID", "E2");
    ASSERT_EQ(list->MDataSet->rowCount(), 1);
    ASSERT_TRUE(list->waitForTotals());

    // the wages of March carried: the record is frozen, a new one of March refused
    db().exec("insert into JJ_GZJZSNO (SNO, SDate, Dt1, Dt2) values ('2026-03', '2026-03-31', '2026-03-01', '2026-03-31')");
    f->act.FileEdit->trigger();
    EXPECT_TRUE(f->isBrowsing());
    EXPECT_EQ(prompts.lastText(), "单据已经结转，不能再修改。");
    auto fa = open<TJJ_FaForm>();
    fa->act.FileNew->trigger();
    fa->edit("EMID")->setText("E1");
    fa->ItemBox->setCurrentIndex(0);
    fa->edit("fMoney")->setText("7");
    EXPECT_FALSE(fa->SaveRecord());
    EXPECT_EQ(prompts.lastText(), "单据已经结转，不能再修改。");
    fa->edit("SDate")->setText("2026-04-01");
    ASSERT_TRUE(fa->SaveRecord()) << prompts.lastText().toStdString();
    EXPECT_EQ(count("select count(*) from JJ_Fa where SDate = '2026-04-01'"), 1);
}

// A worker's fixed item once: the second row of one item is refused.
TEST_P(WageRunTest, AFixedItemTwiceForOneWorkerIsRefused)
{
    auto f = open<TJJ_EmplyoeerForm>();
    f->ShowWorker("E1");
    f->act.FileEdit->trigger();
    f->ItemsGD->setCurrentIndex(f->ItemsGDModel->index(0, 0));
    f->bNewClick();
    ASSERT_EQ(f->ItemQuery->rowCount(), 1);
    const int row = f->appendDetailRow(f->ItemQuery);
    f->ItemQuery->setValue(row, "ItemCap", "全勤奖");
    EXPECT_FALSE(f->SaveRecord());
    EXPECT_EQ(prompts.lastText(), "工资项目“全勤奖”重复，每个员工每个项目只能有一行。");
    EXPECT_EQ(count("select count(*) from JJ_EmGZItemGD"), 0);
    EXPECT_THROW(db().exec("insert into JJ_EmGZItemGD (EMID, ItemCap, fMoney) values ('E1', 'X', 1), ('E1', 'X', 2)"),
                 DbError);
}

// The checking list: the items titled by their captions, the slips three
// to a page as PDF, the bank's list as .xlsx, read back by other programs.
TEST_P(WageRunTest, TheWageListGivesSlipsAndTheBanksList)
{
    db().exec("insert into JJ_Employeer (ID, Name, Acc) values ('E3', '王五', '6222-03'), ('E4', '赵六', '6222-04')");
    db().exec("update JJ_Employeer set Acc = '6222-01' where ID = 'E1'");
    pieceWork("JF1", "E1", "2026-03-05", "1234.5");
    pieceWork("JF2", "E3", "2026-03-05", "88");
    award("JJ_Jiang", "JL1", "E3", "2026-03-08", "奖金", "50");
    ASSERT_EQ(messageOf([&] { payroll::generateWages(db(), run("2026-03")); }), "ok");
    auto f = open<TJJ_GZEditForm>();
    ASSERT_EQ(f->MDataSet->rowCount(), 4);
    const auto title = [&](const char *field) {
        return f->MDataSet->headerData(f->MDataSet->fieldIndex(field), Qt::Horizontal).toString();
    };
    EXPECT_EQ(title("Item2"), "奖金");
    EXPECT_TRUE(f->DataGrid->isColumnHidden(f->MDataSet->fieldIndex("Item4")));
    EXPECT_EQ(f->ReportVarValues[11], "奖金");
    f->DataGrid->setCurrentIndex(f->MDataSet->index(2, 0)); // E3: his piece work below
    ASSERT_EQ(f->PieceWork->rowCount(), 1);
    EXPECT_EQ(f->PieceWork->item(0, 11)->text(), "JF2");

    const QString pdf = scratch.home() + "slips.pdf";
    ASSERT_TRUE(f->writeSlips(pdf));
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    // the CJK font maps some characters to their radicals' code points
    const QString slips = QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    EXPECT_EQ(slips.count("工资条"), 4) << slips.toStdString();
    EXPECT_EQ(slips.count("\f"), 2); // three to the first page, one on the second
    EXPECT_TRUE(slips.contains("张三")) << slips.toStdString();
    EXPECT_TRUE(slips.contains("1230.00"));
    EXPECT_TRUE(slips.contains("奖金"));

    ASSERT_EQ(messageOf([&] { payroll::carryWages(db(), "2026-03", -1, pub->UserID); }), "ok");
    const QString xlsx = scratch.home() + "bank.xlsx";
    auto carried = open<TJJ_GZQryForm>();
    carried->BuildWhere();
    ASSERT_TRUE(carried->writeBankList(xlsx));
    QProcess read;
    read.start("/usr/bin/python3", {"-c", "import openpyxl,sys\n"
                                 "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "print('|'.join(';'.join('' if c is None else str(c) for c in r) for r in ws.iter_rows(values_only=True)))",
                           xlsx});
    ASSERT_TRUE(read.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(read.readAllStandardOutput()).trimmed(),
              "工号;姓名;工资帐号;实发金额|E1;张三;6222-01;1230|E3;王五;6222-03;140")
        << read.readAllStandardError().toStdString();
}

// Piece work dated in a carried period was paid: it can be neither saved
// there nor changed or deleted afterwards.
TEST_P(WageRunTest, PieceWorkOfACarriedPeriodStaysAsItWas)
{
    pieceWork("JF1", "E1", "2026-03-05", "3.5");
    db().exec("insert into JJ_GZJZSNO (SNO, SDate, Dt1, Dt2) values ('2026-03', '2026-03-31', '2026-03-01', '2026-03-31')");
    TFrmInfo info(db(), "JJ020");
    LocalStore local(scratch.home() + "carried.db");
    ASSERT_TRUE(local.open());
    local.createWorkTables(db(), {"JJ_EMQtyMst", "JJ_EMQtyDtl"});
    ProcedureRegistry procs;
    DocumentEngine engine(db(), local, procs, info);
    payroll::declarePieceWork(engine);
    engine.setSession("admin", "站1");
    const auto save = [&](const QString &sno, const QString &date) {
        engine.clearLocal();
        insertRows(local.db(), "JJ_EMQtyMst", {"SNO", "SDate", "EMID", "State", "ShenHe"}, {{sno, date, "E1", "未审核", 0}});
        insertRows(local.db(), "JJ_EMQtyDtl", {"SNO", "LineID", "MODate", "ProdID", "GXName", "Qty", "Price", "fMoney", "CCSNO", "ZNO"},
                   {{sno, 1, date, "A1", "前片", 1, "3.5", "3.5", "CC-NONE", 1}});
        return engine.save(sno.isEmpty(), sno, QDate(2026, 4, 2), "站1", QString());
    };
    auto r = save(QString(), "2026-03-30");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, Msg::PeriodClosed);
    r = save("JF1", "2026-04-02"); // moved out of the carried month
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, Msg::PeriodClosed);
    EXPECT_EQ(count("select count(*) from JJ_EMQtyDtl where SNO = 'JF1'"), 1);
    r = save(QString(), "2026-04-02"); // past the carry, on to the bundle checks
    EXPECT_EQ(r.message, Msg::CouponUnknown);
}

// As a clerk does it: the slip's order by double clicks, the month
// generated, carried once, a leaver settled, each form answering with its
// message.
TEST_P(WageRunTest, TheWageFormsRunTheMonthAsTheClerkDoes)
{
    auto order = open<TJJ_ItemOrdForm>();
    ASSERT_EQ(order->Positions->item(9, 2)->text(), ""); // the cursor after position 9
    EXPECT_EQ(order->DBGrid1->currentIndex().row(), 9);
    const auto items = order->Items->match(order->Items->index(0, 0), Qt::DisplayRole, "全勤奖", 1, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    order->DBGrid2->setCurrentIndex(items[0]);
    order->DBGrid2DblClick(); // onto position 10
    order->DBGrid1->setCurrentIndex(order->Positions->index(9, 2));
    order->DBGrid1DblClick(); // 加 → 减
    order->DBGrid1->setCurrentIndex(order->Positions->index(1, 2));
    order->clearPosition(); // position 2 no longer holds it
    prompts.answers = {Prompter::Ok};
    ASSERT_TRUE(order->save()) << prompts.lastText().toStdString();
    EXPECT_EQ(db().scalar("select AddOrRed from JJ_GZItemOrd where Caption = '全勤奖'").toString(), "减");
    EXPECT_EQ(count("select count(*) from JJ_GZItemOrd where Caption <> ''"), 3);

    pieceWork("JF1", "E1", "2026-03-05", "1234.5");
    auto gen = open<TJJ_GZCreateForm>();
    gen->SNO->setText("2026-03");
    gen->DTP1->setDate(QDate(2026, 3, 1));
    gen->DTP2->setDate(QDate(2026, 3, 31));
    gen->cbPoint->setCurrentText("元");
    ASSERT_TRUE(gen->generate()) << prompts.lastText().toStdString();
    EXPECT_EQ(prompts.lastText(), "执行成功。");
    EXPECT_EQ(wage("JJ_GZMonthTP", "E1", "fm_Fa"), "1235.00");

    auto carry = open<TJJ_GZJZForm>();
    prompts.answers = {Prompter::Ok};
    ASSERT_TRUE(carry->carry()) << prompts.lastText().toStdString();
    auto again = open<TJJ_GZJZForm>();
    prompts.answers = {Prompter::Ok};
    EXPECT_FALSE(again->carry());
    EXPECT_EQ(prompts.lastText(), "本期已经结转。");
    EXPECT_EQ(count("select count(*) from JJ_GZMonth"), 2);

    auto leave = open<TJJ_LiZhiForm>();
    EXPECT_EQ(leave->LastDate->date(), QDate(2026, 3, 31));
    leave->EMID->setText("E2");
    leave->DTP1->setDate(QDate(2026, 4, 1));
    leave->DTP2->setDate(QDate(2026, 4, 15));
    leave->SNO->setText("2026-04");
    ASSERT_TRUE(leave->calculate()) << prompts.lastText().toStdString();
    ASSERT_EQ(leave->MDataSet->rowCount(), 1);
    prompts.answers = {Prompter::Ok};
    ASSERT_TRUE(leave->settle()) << prompts.lastText().toStdString();
    EXPECT_EQ(count("select count(*) from JJ_GZMonth where SNO = '2026-04' and EMID = 'E2'"), 1);
    EXPECT_EQ(count("select count(*) from JJ_GZLiZhi where EMID = 'E2'"), 1);
}

MODISTA_ON_EACH_BACKEND(WageRunTest);

} // namespace modista::test
