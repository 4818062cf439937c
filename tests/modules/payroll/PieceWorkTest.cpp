#include "PayrollFixture.h"
#include "DocumentEngine.h"
#include "FormInfo.h"
#include "LocalStore.h"
#include "ProcedureRegistry.h"
#include "PublicUnit.h"
#include "payroll/FrmJJ_JFQty.h"
#include "payroll/FrmJJ_Qry.h"
#include "LazyQueryModel.h"

#include <QDateEdit>
#include <QRadioButton>
#include "payroll/PieceEntry.h"

#include <QLabel>
#include <QTest>
#include <QThread>
#include <barrier>

namespace modista::test {

namespace {

class PieceWorkTest : public PayrollTest {
protected:
    // Cutting order C01 of A1: bundles 1-3 (S), 4-6 (M) of red, blue, white,
    // 20, 18 and 22 pieces a colour.
    QString cut()
    {
        auto f = open<TJJ_CCForm>();
        return cutOrder(*f, "C01", {"红", "蓝", "白"}, {"1-3", "4-6"}, {20, 18, 22});
    }
    int booked(const QString &cutting, int bundle, const char *process)
    {
        return count("select QtyOK + QtyFei from vJJ_CCRate where SNO = ? and ZNO = ? and GXName = ?",
                     {cutting, bundle, QString::fromUtf8(process)});
    }
};

} // namespace

TEST_P(PieceWorkTest, EachScanIsABadgeACouponOrARefusalWithItsReason)
{
    const QString cc = cut();
    ASSERT_FALSE(cc.isEmpty());
    // bundle 2 前片 already has 18 of its 18 pieces booked by another record
    db().exec("insert into JJ_EMQtyMst (SNO, SDate, EMID) values ('JF0', '2026-03-02', 'E2')");
    db().exec("insert into JJ_EMQtyDtl (SNO, LineID, ProdID, GXName, Qty, QtyFei, Price, fMoney, CCSNO, CCNO, ZNO) "
              "values ('JF0', 1, 'A1', '前片', 16, 2, 0.35, 5.6, ?, 'C01', 2)",
              {cc});
    payroll::PieceEntry entry;
    QList<payroll::Pending> pending;
    using K = payroll::PieceEntry::Kind;
    const struct {
        QString scan;
        K kind;
        const char *shows; // refusal text, or the worker / the bundle's owed pieces
    } cases[] = {
        {cc + "/1/P1", K::Refused, "客户不能为空。"}, // no worker yet
        {"E9", K::Refused, "没有这张菲仔：E9"},
        {"e1", K::Worker, "张三"},
        {cc + "/1/P1", K::Line, "20"},
        {cc + "/1/P1", K::Refused, "超出裁片数，不能再记：扎号 1 前片 已记满 20 件"}, // the work copy holds it
        {cc + "/2/P1", K::Refused, "超出裁片数，不能再记：扎号 2 前片 已记满 18 件"}, // another record does
        {cc + "/2/p2", K::Line, "18"},
        {cc + "/3/P3", K::Refused, "工序锁边没有工价，不能记件。"},
        {cc + "/99/P1", K::Refused, "没有这张菲仔：%1/99/P1"},
        {"CC-999999999/1/P1", K::Refused, "没有这张菲仔：CC-999999999/1/P1"},
        {cc + "/1/P9", K::Refused, "没有这张菲仔：%1/1/P9"},
        {"hello world", K::Refused, "没有这张菲仔：hello world"},
        {"E2", K::Worker, "李四"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scan.toStdString());
        const auto out = entry.scan(db(), c.scan, QString(), pending);
        ASSERT_EQ(int(out.kind), int(c.kind)) << out.text.toStdString();
        const QString shows = QString::fromUtf8(c.shows).replace("%1", cc);
        if (c.kind == K::Refused)
            EXPECT_EQ(out.text, shows);
        else if (c.kind == K::Worker)
            EXPECT_EQ(out.workerName, shows);
        else {
            EXPECT_EQ(QString::number(out.work.owed), shows);
            EXPECT_EQ(out.work.cutting, cc);
            EXPECT_EQ(out.work.ccno, "C01");
            EXPECT_EQ(out.work.style, "A1");
            pending << payroll::Pending{out.work.cutting, out.work.bundle, out.work.process, out.work.owed};
        }
    }
    EXPECT_EQ(entry.worker(), "E2");
}

// Two workstations book the same coupon at the same moment: each alone
// would fit the bundle, both together would not. One save goes through.
TEST_P(PieceWorkTest, TwoWorkstationsCannotBookOneBundleBeyondItsPieces)
{
    const QString cc = cut();
    ASSERT_FALSE(cc.isEmpty());
    TFrmInfo info(db(), "JJ020");
    const ConnectionParams params = scratch.params();
    const QString home = scratch.home();
    constexpr int rounds = 4;
    std::barrier ready(2), done(2);
    std::atomic<int> went{0}, refused{0};
    auto station = [&](int id) {
        Database server(params);
        LocalStore local(QString("%1book%2.db").arg(home).arg(id));
        const bool up = server.open() && local.open();
        if (up)
            local.createWorkTables(server, {"JJ_EMQtyMst", "JJ_EMQtyDtl"});
        ProcedureRegistry procs;
        std::optional<DocumentEngine> engine;
        if (up) {
            engine.emplace(server, local, procs, info);
            payroll::declarePieceWork(*engine);
            engine->setSession("admin", QString("站%1").arg(id));
        }
        for (int round = 0; round < rounds; ++round) {
            const int bundle = round + 1; // 20 pieces each, 12 booked by each station
            if (up) {
                engine->clearLocal();
                insertRows(local.db(), "JJ_EMQtyMst", {"SNO", "SDate", "EMID", "State", "ShenHe"},
                           {{QString(), "2026-03-10", id == 1 ? "E1" : "E2", "未审核", 0}});
                insertRows(local.db(), "JJ_EMQtyDtl",
                           {"SNO", "LineID", "MODate", "ProdID", "GXName", "Qty", "Price", "fMoney", "CCSNO", "CCNO", "ZNO"},
                           {{QString(), 1, "2026-03-10", "A1", "前片", 12, "0.35", "4.20", cc, "C01", bundle}});
            }
            ready.arrive_and_wait();
            if (up) {
                const auto r = engine->save(true, QString(), QDate(2026, 3, 10), QString("站%1").arg(id), QString());
                if (r.ok)
                    ++went;
                else if (r.message == Msg::BundleOverBooked)
                    ++refused;
                else
                    ADD_FAILURE() << r.error.toStdString();
            }
            done.arrive_and_wait();
        }
    };
    QThread *a = QThread::create([&] { station(1); });
    QThread *b = QThread::create([&] { station(2); });
    a->start();
    b->start();
    a->wait();
    b->wait();
    delete a;
    delete b;
    EXPECT_EQ(went.load(), rounds);
    EXPECT_EQ(refused.load(), rounds);
    for (int bundle = 1; bundle <= rounds; ++bundle)
        EXPECT_EQ(booked(cc, bundle, "前片"), 12) << bundle;
    EXPECT_EQ(count("select count(*) from vJJ_CCRate where QtyChao > 0"), 0);
    // the saved records carry their workers' names
    EXPECT_EQ(count("select count(*) from JJ_EMQtyMst where EMName in ('张三', '李四')"), rounds);
}

// Typed by hand box by box as the ticket says, then coupons scanned as a
// keyboard-wedge scanner types them, into the real window.
TEST_P(PieceWorkTest, KeyedAndScannedWorkIsBookedAndTheProgressMoves)
{
    const QString cc = cut();
    ASSERT_FALSE(cc.isEmpty());
    auto f = open<TJJ_JFQtyForm>();
    f->resize(1200, 700);
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    f->NewDocument();
    EXPECT_EQ(f->Edit1->text(), "2026-03-01");
    auto typeEnter = [&](QLineEdit *box, const QString &text) {
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    };
    typeEnter(f->EdtKNO, "E1");
    EXPECT_EQ(f->masterValue("EMName").toString(), "张三");
    EXPECT_EQ(QApplication::focusWidget(), f->Edit1);
    typeEnter(f->edtCCNO, "C01");
    EXPECT_EQ(f->Edit2->text(), "A1");
    EXPECT_EQ(f->ProdGXDataSet->rowCount(), 3);
    typeEnter(f->edtZa, "4");
    typeEnter(f->Edit3, "3"); // 锁边 has no price
    EXPECT_EQ(prompts.lastText(), "工序锁边没有工价，不能记件。");
    EXPECT_TRUE(f->Edit5->text().isEmpty());
    typeEnter(f->Edit3, "2");
    EXPECT_EQ(f->Edit5->text(), "0.50");
    EXPECT_EQ(f->Edit4->text(), "20") << "the bundle's pieces still owed in 上领";
    typeEnter(f->Edit4, "15");
    typeEnter(f->edtFei, "1");
    ASSERT_EQ(f->DetailQuery->rowCount(), 1);
    EXPECT_EQ(f->lineValue(0, "GXName").toString(), "上领");
    EXPECT_EQ(f->lineValue(0, "CCSNO").toString(), cc);
    EXPECT_EQ(Money::fromVariant(f->lineValue(0, "fMoney")).toString(2), "7.50");
    EXPECT_TRUE(f->Edit3->text().isEmpty());
    // the same bundle and process again: only what is left
    typeEnter(f->edtZa, "4");
    typeEnter(f->Edit3, "2");
    EXPECT_EQ(f->Edit4->text(), "4");
    typeEnter(f->Edit4, "5");
    typeEnter(f->edtFei, "");
    EXPECT_EQ(f->DetailQuery->rowCount(), 1);
    EXPECT_TRUE(prompts.lastText().startsWith("超出裁片数")) << prompts.lastText().toStdString();

    // scans: characters then Enter at scanner speed into whichever box has the focus
    const size_t shown = prompts.shown.size();
    f->Edit1->setFocus();
    for (const QString &scan : QStringList{cc + "/1/P1", cc + "/1/P1", cc + "/5/P2", "CC-1/1/P1", cc + "/6/P1"}) {
        QWidget *at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        QTest::keyClicks(at, scan, Qt::NoModifier, 1);
        QTest::keyClick(at, Qt::Key_Return);
    }
    EXPECT_EQ(prompts.shown.size(), shown) << "a refused scan opens no dialog";
    EXPECT_EQ(f->Edit1->text(), "2026-03-01") << "the date typed before a scan stays";
    ASSERT_EQ(f->DetailQuery->rowCount(), 4);
    EXPECT_EQ(f->lineValue(1, "ZNO").toInt(), 1);
    EXPECT_EQ(f->lineValue(1, "Qty").toInt(), 20);
    EXPECT_EQ(f->lineValue(2, "Qty").toInt(), 18);
    EXPECT_EQ(f->lineValue(3, "ZNO").toInt(), 6);
    EXPECT_EQ(f->lbScan->text(), "扎号 6  前片  22 件");

    ASSERT_TRUE(f->CheckBeforeSave());
    ASSERT_TRUE(f->SaveDocument()) << prompts.lastText().toStdString();
    EXPECT_EQ(booked(cc, 4, "上领"), 16);
    EXPECT_EQ(count("select QtyQian from vJJ_CCRate where SNO = ? and ZNO = 4 and GXName = '上领'", {cc}), 4);
    EXPECT_TRUE(db().scalar("select QtyQian from vJJ_CCRate where SNO = ? and ZNO = 1 and GXName = '前片'", {cc}).isNull());
    EXPECT_EQ(count("select count(*) from JJ020MxView where EMName = '张三'"), 4);
    EXPECT_EQ(Money::fromVariant(db().scalar("select sum(fMoney) from JJ020MxView")).toString(2), "31.20");
}

// "菲仔核数": the radios narrow the typed filters, the totals follow the
// list, and a row booked beyond its pieces is drawn in red.
TEST_P(PieceWorkTest, TheProgressListsNarrowTheFiltersAndTotalWhatTheyShow)
{
    const QString first = cut();
    auto f = open<TJJ_CCForm>();
    const QString second = cutOrder(*f, "C02", {"红"}, {"1"}, {30});
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    db().exec("update JJ_CCMst set SDate = '2026-03-08'");
    db().exec("insert into JJ_EMQtyMst (SNO, SDate, EMID) values ('JF0', '2026-03-09', 'E1')");
    // bundle 1 前片 done whole, bundle 4 前片 booked over (as stored before the check)
    db().exec("insert into JJ_EMQtyDtl (SNO, LineID, ProdID, GXName, Qty, QtyFei, CCSNO, CCNO, ZNO) values "
              "('JF0', 1, 'A1', '前片', 20, 0, ?, 'C01', 1), ('JF0', 2, 'A1', '前片', 21, 1, ?, 'C01', 4)",
              {first, first});
    auto list = open<TJJ_CCRateForm>();
    list->DTP1->setDate(QDate(2026, 3, 1));
    list->DTP2->setDate(QDate(2026, 3, 31));
    auto total = [&](const char *field) {
        EXPECT_TRUE(list->waitForTotals());
        auto *e = list->SumPL->findChild<QLineEdit *>(QString("Sum_") + field);
        return e ? e->text() : QString("<none>");
    };
    list->searchFor("CCNO", "C01");
    EXPECT_EQ(list->MDataSet->rowCount(), 6 * 3);
    EXPECT_EQ(total("Qty"), "360") << "the totals are those of C01 alone";
    list->rbOwed->click();
    EXPECT_EQ(list->MDataSet->rowCount(), 6 * 3 - 2) << "still the cutting number typed";
    list->rbDone->click();
    EXPECT_EQ(list->MDataSet->rowCount(), 2);
    EXPECT_EQ(total("QtyOK"), "41");
    list->rbOver->click();
    ASSERT_EQ(list->MDataSet->rowCount(), 1);
    EXPECT_EQ(total("QtyChao"), "2");
    const QModelIndex cell = list->MDataSet->index(0, 0);
    EXPECT_EQ(cellLook(list->DataGrid, cell).palette.color(QPalette::Text), QColor(Qt::red));
    list->rbAll->click();
    list->searchFor("CCNO", "");
    EXPECT_EQ(list->MDataSet->rowCount(), 7 * 3);
}

MODISTA_ON_EACH_BACKEND(PieceWorkTest);

} // namespace modista::test
