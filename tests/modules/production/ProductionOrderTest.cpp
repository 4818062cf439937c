/*
 * Tests for building production orders from waiting customer-order lines. The fixture seeds
 * customers, sizes, styles and a factory, then adds order lines with `line()` and sets the company
 * layout flags with `settings()`. Drafts come from `scheduled()`, which calls `startDraft`, then
 * `chooseStyle` for each style, then `schedule`; `saveDraft` then writes them. The tests check the
 * cross table, the measurement sheet, all-or-nothing saving, conflicts between two connections,
 * and the `TMOForm` form from scheduling through printing.
 */
#include "Database.h"
#include "FormReports.h"
#include "LazyQueryModel.h"
#include "ReportRenderer.h"
#include "TestSupport.h"
#include "Workstation.h"
#include "catalogue/CatalogueModule.h"
#include "orders/OrdersModule.h"
#include "outside/OutsideModule.h"
#include "production/FrmMO.h"
#include "production/ProductionData.h"
#include "production/ProductionModule.h"

#include <QAction>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace modista::test {

using namespace production;

namespace {

// Each test workstation loads the core plus exactly these four modules.
ModuleCatalog productionCatalog()
{
    return coreWith(catalogue::modules() + orders::modules() + outside::modules() + production::modules());
}

// Customers K1 华联 (德邦物流, 汽运) and K2 百货; sizes S M L XL in SizeS;
// styles A1 and A10 (S/M/L) with two measured positions; factory F1.
void seedProduction(Database &db)
{
    // K2 also has a transport, so the empty transport expected for 百货's row in the layout test
    // comes from that row, not from missing customer data.
    db.exec("insert into KeHu (ID, ForShort, Trans, TransType) values ('K1', '华联', '德邦物流', '汽运'), "
            "('K2', '百货', '顺丰速运', '快递')");
    // The IDs give the size order S, M, L, XL, and the cross-table columns follow it, whatever
    // order the lines were entered in.
    db.exec("insert into SizeS (ID, Name) values ('01', 'S'), ('02', 'M'), ('03', 'L'), ('04', 'XL')");
    // WeiList lists the measured sizes; the values S1, S2, S3 in ChanPinBOM2 belong to its sizes
    // in that order, so A1's 衣长 is 60 for S and 64 for L.
    db.exec("insert into ChanPin (ID, WeiList, BeiZhu) values ('A1', 'S/M/L', '双针走线'), ('A10', 'S/M/L', '')");
    db.exec("insert into ChanPinBOM2 (ID, LineID, Name, S1, S2, S3) values ('A1', 1, '衣长', 60, 62, 64), "
            "('A1', 2, '胸围', 100, 104, 108), ('A10', 1, '衣长', 70, 72, 74)");
    // The form test types the factory code as "f1" and expects it stored as F1.
    db.exec("insert into GongYingShang (ID, ForShort) values ('F1', '宏达加工厂')");
}

class ProductionOrderTest : public WorkstationTest {
protected:
    // WorkDate is set after the workstation starts, so drafts built by `scheduled()` and `ctx()`
    // all carry 2026-03-10.
    void SetUp() override
    {
        startWorkstation(productionCatalog(), seedProduction, production::registerForms);
        pub->WorkDate = QDate(2026, 3, 10);
    }

    // An order line as the customer-order form stores it.
    void line(const QString &sno, const QString &kno, const QString &style, const QString &colour, const QString &size,
              int qty, const QString &mai = {})
    {
        // The header is written only for a new order number; its ForShort is copied from KeHu by
        // the subquery.
        if (count("select count(*) from NeedDan1 where SNO = ?", {sno}) == 0)
            db().exec("insert into NeedDan1 (SNO, SDate, KNO, ForShort) values (?, '2026-03-01', ?, "
                      "(select ForShort from KeHu where ID = ?))",
                      {sno, kno, kno});
        // LineID and RowKey are the existing line count plus one, so the third line of D1 gets 3;
        // Pai and Logo are the same on every line.
        const int n = count("select count(*) from NeedDan2 where SNO = ?", {sno}) + 1;
        db().exec("insert into NeedDan2 (SNO, LineID, RowKey, ID, Color, GuiGe, Qty, Mai, Pai, Logo) "
                  "values (?, ?, ?, ?, ?, ?, ?, ?, 1, '√')",
                  {sno, n, n, style, colour, size, qty, mai});
    }
    // Updates every row of ChangGuiXinXi; in the cases below, clx 0 puts sizes in columns, 1 puts
    // colours there, and lxSum folds rows together.
    void settings(int clx, bool lxSum, bool mlx = false)
    {
        db().exec("update ChangGuiXinXi set CLX = ?, LXSum = ?, MLX = ?", {clx, lxSum ? 1 : 0, mlx ? 1 : 0});
    }
    // Takes a Database so the same steps can run on a second connection; the draft is never saved
    // here.
    ProductionDraft scheduled(Database &on, const QStringList &styles)
    {
        ProductionDraft d = startDraft(on, "管理员", pub->WorkDate);
        for (const QString &s : styles)
            chooseStyle(on, d, s);
        schedule(on, d);
        return d;
    }
    SaveContext ctx() const { return {pub->UserID, pub->UserName, pub->WorkDate}; }
    // "titles|customer style lx:q1,q2…;…", zero as nothing
    static QString shape(const CrossTable &t)
    {
        // The string makes a table comparable in one check: a row of 华联 A1 红 with quantities 3, 5,
        // 0 becomes "华联 A1 红:3,5,=8", since zeros print empty.
        QStringList rows;
        for (const DetailRow &r : t.rows) {
            QStringList q;
            for (int v : r.qty)
                q << (v ? QString::number(v) : QString());
            rows << QStringLiteral("%1 %2 %3:%4=%5").arg(r.forshort, r.style, r.lx, q.join(','), QString::number(r.sum));
        }
        return t.titles.join(',') + '|' + rows.join(';');
    }
};

} // namespace

TEST_P(ProductionOrderTest, TheCrossTableFollowsTheCompanyLayout)
{
    line("D1", "K1", "A1", "红", "M", 5, "中性麦头");
    line("D1", "K1", "A1", "红", "S", 3);
    line("D1", "K1", "A1", "蓝", "L", 2);
    line("D2", "K2", "A1", "红", "S", 4);
    struct Case {
        const char *what;
        int clx;
        bool lxSum;
        const char *expected;
    } cases[] = {
        // sizes in SizeS order, not the order the lines came in
        {"by size", 0, false, "S,M,L|华联 A1 红:3,5,=8;华联 A1 蓝:,,2=2;百货 A1 红:4,,=4"},
        {"by colour", 1, false, "红,蓝|华联 A1 S:3,=3;华联 A1 M:5,=5;华联 A1 L:,2=2;百货 A1 S:4,=4"},
        {"summed by size", 0, true, "S,M,L|华联 A1 :3,5,2=10;百货 A1 :4,,=4"},
        {"summed by colour", 1, true, "红,蓝|华联 A1 :8,2=10;百货 A1 :4,=4"},
    };
    // Nothing is saved inside the loop, so each pass gathers the same four lines again under the
    // new layout.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        settings(c.clx, c.lxSum);
        const ProductionDraft d = scheduled(db(), {"A1"});
        EXPECT_EQ(shape(d.table), QString::fromUtf8(c.expected));
        // The total is 5 + 3 + 2 + 4 = 14 in every layout; only the grouping changes.
        EXPECT_EQ(d.head.sumQty, 14);
        EXPECT_EQ(d.head.sTitle, d.table.titles.join(','));
    }
    // marks of the customer's lines, and its transport by customer code
    settings(0, false);
    const ProductionDraft d = scheduled(db(), {"A1"});
    // Row 1 is 华联 A1 蓝, whose line has no mark; the test expects the mark from 华联's other A1
    // lines.
    EXPECT_EQ(d.table.rows.at(1).mai, "中性麦头"); // 蓝 has no mark of its own
    EXPECT_EQ(d.table.rows.at(0).tranForShort, "德邦物流");
    EXPECT_EQ(d.table.rows.at(2).tranForShort, ""); // no shipping mark, no transport
    EXPECT_EQ(d.head.beiZhu, "双针走线");
}

TEST_P(ProductionOrderTest, AnUnknownSizeGetsItsOwnColumnAndElevenColumnsTheirTemplate)
{
    // XXL9 is not in SizeS; the expected titles put it after the known sizes, so it lands in C3.
    line("D1", "K1", "A1", "红", "XXL9", 7);
    line("D1", "K1", "A1", "红", "M", 5);
    line("D1", "K1", "A1", "红", "S", 3);
    settings(0, false);
    ProductionDraft d = scheduled(db(), {"A1"});
    EXPECT_EQ(shape(d.table), "S,M,XXL9|华联 A1 红:3,5,7=15");
    // `saveDraft` returns the new order number; a non-empty value means the save went through.
    EXPECT_EQ(saveDraft(db(), d, ctx()).isEmpty(), false);
    EXPECT_EQ(count("select sum(SumQty) from MODtl"), 15);
    EXPECT_EQ(count("select C3 from MODtl"), 7);

    // Eleven sizes Z00 to Z10, none of them in SizeS, give eleven columns.
    for (int i = 0; i < 11; ++i)
        line("D3", "K1", "A10", "黑", QStringLiteral("Z%1").arg(i, 2, 10, QChar('0')), 1);
    const ProductionDraft eleven = scheduled(db(), {"A10"});
    EXPECT_EQ(eleven.table.titles.size(), 11);
    // The expectations fix the template names: 11 single columns give MO_One11, 3 fall back to
    // MO_One10, and 10 summed give MO_Sum10.
    EXPECT_EQ(templateName(int(eleven.table.titles.size()), false), "MO_One11");
    EXPECT_EQ(templateName(10, true), "MO_Sum10");
    EXPECT_EQ(templateName(3, false), "MO_One10");

    for (int i = 0; i < 19; ++i)
        line("D4", "K2", "B9", QStringLiteral("色%1").arg(i), "S", 1);
    // With colours as columns, the 19 colours of B9 exceed the allowed number of quantity columns,
    // and `schedule` throws `RuleError`.
    settings(1, false);
    ProductionDraft wide = startDraft(db(), "管理员", pub->WorkDate);
    chooseStyle(db(), wide, "B9");
    try {
        schedule(db(), wide);
        FAIL() << "19 colours scheduled";
    } catch (const RuleError &e) {
        EXPECT_EQ(e.msg(), Msg::TooManyQtyColumns);
    }
}

TEST_P(ProductionOrderTest, TheMeasurementSheetTakesEachSizeFromTheStyleOrAnEarlierOrder)
{
    // an earlier order of A1 measured XL, second in its list
    db().exec("insert into MOMst (SNO, SDate, ID, WeiList) values ('SC0', '2026-01-01', 'A1', 'M/XL')");
    // SC0's WeiList is M/XL, so its S2 holds XL: 66 for 衣长 and 112 for 胸围.
    db().exec("insert into MoWei (SNO, ID, Name, S1, S2, LineID) values ('SC0', 'A1', '衣长', 62, 66, 1), "
              "('SC0', 'A1', '胸围', 104, 112, 2)");
    line("D1", "K1", "A1", "红", "L", 2);
    line("D1", "K1", "A1", "红", "XL", 2);
    line("D1", "K1", "A1", "红", "S", 2);
    line("D1", "K1", "A1", "红", "4XL", 2); // measured nowhere
    const ProductionDraft d = scheduled(db(), {"A1"});
    // Known sizes come in SizeS order and the unknown 4XL comes last.
    EXPECT_EQ(d.sheet.sizes, QStringList({"S", "L", "XL", "4XL"}));
    EXPECT_EQ(d.head.weiList, "S/L/XL/4XL");
    ASSERT_EQ(d.sheet.rows.size(), 2);
    auto values = [](const SpecRow &r) {
        QStringList v;
        for (int k = 0; k < 4; ++k)
            v << (r.values.at(k).isNull() ? QString() : QString::number(r.values.at(k).toDouble()));
        return r.name + ':' + v.join(',');
    };
    // Traced: S 60 and L 64 come from the style's S1 and S3, XL 66 from SC0's S2, and 4XL stays
    // empty.
    EXPECT_EQ(values(d.sheet.rows.at(0)), "衣长:60,64,66,");
    EXPECT_EQ(values(d.sheet.rows.at(1)), "胸围:100,108,112,");
}

TEST_P(ProductionOrderTest, TheSaveIsAllOrNothingAndMarksOnlyTheGatheredLines)
{
    line("D1", "K1", "A1", "红", "S", 3, "中性麦头");
    line("D1", "K1", "A1", "蓝", "M", 4);
    line("D2", "K2", "A10", "红", "S", 9);
    ProductionDraft d = scheduled(db(), {"A1"});
    // entered after the order was built: stays waiting
    line("D2", "K2", "A1", "白", "L", 6);

    // the measurement sheet cannot be written: nothing is
    db().exec("alter table MoWei rename to MoWeiAway");
    EXPECT_THROW(saveDraft(db(), d, ctx()), DbError);
    EXPECT_EQ(count("select count(*) from MOMst"), 0);
    EXPECT_EQ(count("select count(*) from MODtl"), 0);
    EXPECT_EQ(count("select count(*) from NeedDan2 where MONO is not null and MONO <> ''"), 0);
    // The draft keeps no order number after the failure, so the same draft can be saved again
    // unchanged.
    EXPECT_TRUE(d.head.sno.isEmpty());

    // the retry writes everything
    db().exec("alter table MoWeiAway rename to MoWei");
    const QString sno = saveDraft(db(), d, ctx());
    ASSERT_FALSE(sno.isEmpty());
    // SumQty 7 is the two A1 lines, 3 + 4; the late 白 L line was gathered after the draft was
    // built.
    EXPECT_EQ(count("select count(*) from MOMst where SNO = ? and SumQty = 7 and ID = 'A1'", {sno}), 1);
    EXPECT_EQ(count("select count(*) from MODtl where SNO = ?", {sno}), 2);
    EXPECT_EQ(count("select count(*) from MoWei where SNO = ?", {sno}), 2);
    EXPECT_EQ(count("select count(*) from NeedDan2 where MONO = ?", {sno}), 2);
    EXPECT_EQ(count("select count(*) from NeedDan2 where MONO is null"), 2); // the late A1 line and A10
    // vOrderForMO still offers the late A1 line with its 6 pieces.
    EXPECT_EQ(count("select Qty from vOrderForMO where ID = 'A1'"), 6);
    // a zero is stored empty
    EXPECT_EQ(count("select count(*) from MODtl where SNO = ? and LX = '红' and C2 is null", {sno}), 1);

    // without the right to add, nothing is written
    db().exec("update QX set NewYN = 0 where FormID = 'Sale005'");
    ProductionDraft other = scheduled(db(), {"A10"});
    try {
        saveDraft(db(), other, ctx());
        FAIL() << "saved without the right";
    } catch (const RuleError &e) {
        EXPECT_EQ(e.msg(), Msg::NoRight);
    }
    EXPECT_EQ(count("select count(*) from MOMst"), 1);
}

TEST_P(ProductionOrderTest, TwoSessionsSchedulingTheSameLinesSaveOnce)
{
    line("D1", "K1", "A1", "红", "S", 3);
    line("D1", "K1", "A1", "蓝", "M", 4);
    // A second connection to the same database acts as another workstation.
    auto second = scratch.connect();
    ASSERT_TRUE(second);
    // both gather and schedule before either saves; neither sees the other's work
    ProductionDraft mine = scheduled(db(), {"A1"});
    ProductionDraft theirs = scheduled(*second, {"A1"});
    // The other session saves first; the second save must then find the same lines already taken.
    const QString sno = saveDraft(*second, theirs, ctx());
    ASSERT_FALSE(sno.isEmpty());
    try {
        saveDraft(db(), mine, ctx());
        FAIL() << "the same lines were scheduled twice";
    } catch (const RuleError &e) {
        EXPECT_EQ(e.msg(), Msg::LinesTakenMeanwhile);
    }
    EXPECT_EQ(count("select count(*) from MOMst"), 1);
    EXPECT_EQ(count("select count(*) from NeedDan2 where MONO = ?", {sno}), 2);
    EXPECT_EQ(count("select count(*) from MODtl"), 2);

    // a line changed since it was gathered refuses the save too
    line("D2", "K2", "A10", "红", "S", 9);
    ProductionDraft changed = scheduled(db(), {"A10"});
    // The change comes from the other connection after gathering, so only the check made during
    // the save can see it.
    second->exec("update NeedDan2 set Qty = 10 where ID = 'A10'");
    EXPECT_THROW(saveDraft(db(), changed, ctx()), RuleError);
    EXPECT_EQ(count("select count(*) from NeedDan2 where ID = 'A10' and MONO is null"), 1);
}

TEST_P(ProductionOrderTest, TheFormSchedulesTwoStylesSavesAndPrints)
{
    // MLX is switched on and RCount is 8, which sets the padded preview length below.
    settings(0, false, true);
    db().exec("update ChangGuiXinXi set RCount = 8");
    line("D1", "K1", "A1", "红", "S", 3, "中性麦头");
    line("D1", "K1", "A10", "蓝", "M", 4);
    auto f = open<TMOForm>();
    ASSERT_EQ(f->WaitingList->rowCount(), 2);
    f->act.FileNew->trigger();
    ASSERT_TRUE(f->editing());
    // A1 first, then A10: whole codes, so A10 is not taken for A1 nor A1 for A10
    f->WaiteGridDblClick(0);
    f->WaiteGridDblClick(1);
    f->WaiteGridDblClick(0);
    // Each style appears once in the expected ID although row 0 was double-clicked twice.
    EXPECT_EQ(f->edID->text(), "A1,A10");
    EXPECT_EQ(f->edSumQty->text(), "7");
    EXPECT_TRUE(f->btnGetData->isEnabled());
    f->btnGetData->click();
    EXPECT_FALSE(f->WaiteGrid->isEnabled());
    ASSERT_EQ(f->Detail->rowCount(), 2);
    EXPECT_EQ(f->Detail->headerData(2, Qt::Horizontal).toString(), "颜色");
    EXPECT_EQ(f->DataGrid->columnWidth(3), 35);
    EXPECT_EQ(f->MOBOM->rowCount(), 3); // A1's two positions and A10's one
    EXPECT_EQ(f->MOBOM->headerData(2, Qt::Horizontal).toString(), "S");

    // a save that fails midway shows message 24, writes nothing and keeps the order for a retry
    db().exec("alter table MoWei rename to MoWeiAway");
    f->act.FileSave->trigger();
    // Message 24 is `Msg::Failed`; the form stays in editing so the same order can be saved again.
    EXPECT_EQ(prompts.lastText(), messageText(Msg::Failed));
    EXPECT_TRUE(f->editing());
    EXPECT_EQ(count("select count(*) from MOMst") + count("select count(*) from NeedDan2 where MONO is not null"), 0);
    db().exec("alter table MoWeiAway rename to MoWei");

    // a bad delivery date is refused and keeps the order
    f->edLimitDate->setText("2026-13-01");
    f->act.FileSave->trigger();
    EXPECT_TRUE(f->editing());
    EXPECT_EQ(count("select count(*) from MOMst"), 0);
    f->edLimitDate->setText("2026-04-30");
    f->edKNO->setText("F9");
    f->act.FileSave->trigger();
    EXPECT_TRUE(f->editing()); // no such factory
    // The lowercase code is accepted, and the row below expects it stored as F1.
    f->edKNO->setText("f1");
    f->act.FileSave->trigger();
    ASSERT_FALSE(f->editing());
    EXPECT_EQ(count("select count(*) from MOMst where ID = 'A1,A10' and KNO = 'F1' and LimitDate = '2026-04-30'"), 1);
    EXPECT_EQ(count("select count(*) from NeedDan2 where MONO is null"), 0);
    EXPECT_EQ(f->WaitingList->rowCount(), 0);

    // printing needs the right before the template in use changes
    db().exec("update FR set Used = 0 where FormID = 'Sale005'");
    db().exec("update FR set Used = 1 where FormID = 'Sale005' and PrintName = 'MO_One18'");
    // Without the print right, no preview appears and the MO_One18 mark is left as it was.
    f->Power->PrintYN = false;
    f->act.FilePrint->trigger();
    EXPECT_TRUE(host->previewed.isEmpty());
    EXPECT_EQ(count("select count(*) from FR where Used = 1 and PrintName = 'MO_One18'"), 1);
    f->Power->PrintYN = true;
    f->act.FilePrint->trigger();
    ASSERT_EQ(host->previewed, QStringList{"Sale005"});
    EXPECT_EQ(count("select count(*) from FR where Used = 1 and FormID = 'Sale005' and PrintName = 'MO_One10'"), 1);
    // Seven rows is RCount - 1; MODTL still holds its two rows, so the padding exists only in the
    // preview.
    EXPECT_EQ(host->previewRows, 7); // padded to RCount - 1 on paper only
    EXPECT_EQ(count("select count(*) from MODtl"), 2);
    // The preview's fields put C1 at index 3; its value is the first size title, S.
    const int c1 = int(host->lastNames.indexOf("C1"));
    ASSERT_EQ(c1, 3);
    EXPECT_EQ(host->lastValues.at(c1), "S");
    EXPECT_EQ(host->lastValues.at(host->lastNames.indexOf("WS2")), "M");
    EXPECT_EQ(host->lastValues.at(2), "颜色");

    // Renders the report from the names and values the host captured, so the printed text can be
    // checked.
    const report::ReportDocument doc =
        renderFormReport(db(), "Sale005", f->PrintDetail, host->lastNames, host->lastValues, true);
    QStringList texts;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const report::RenderedItem &it : doc.page(p).items)
            texts << it.text;
    for (const char *want : {"生产单", "款式：A1,A10", "华联", "中性麦头", "尺寸表", "衣长", "60", "款式：A10", "S", "M"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(want))) << want;

    // shown again by number
    const QString sno = db().scalar("select SNO from MOMst").toString();
    // Opening by number reloads the saved detail and shows the factory's short name.
    EXPECT_TRUE(f->OpenOrderBySNO(sno));
    EXPECT_EQ(f->edSNO->text(), sno);
    EXPECT_EQ(f->Detail->rowCount(), 2);
    EXPECT_EQ(f->edForshort->text(), "宏达加工厂");
}

TEST_P(ProductionOrderTest, TheWaitingListHasEveryWaitingStyle)
{
    for (int i = 0; i < 130; ++i)
        line("D9", "K1", QStringLiteral("W%1").arg(i, 3, 10, QChar('0')), "红", "S", 1);
    auto f = open<TMOForm>();
    // The row count is read only after `fetchAll`, so it does not depend on how many rows the
    // model had fetched so far.
    f->WaitingList->fetchAll();
    EXPECT_EQ(f->WaitingList->rowCount(), 130);
}

TEST_P(ProductionOrderTest, WithoutTheRightNewAndSaveShowMessageZero)
{
    line("D1", "K1", "A1", "红", "S", 3);
    auto f = open<TMOForm>();
    // Clearing the form's own right makes New refuse and show a prompt before any editing starts.
    f->Power->NewYN = false;
    f->act.FileNew->trigger();
    EXPECT_FALSE(f->editing());
    EXPECT_FALSE(prompts.shown.empty());
    // the right taken away on the server after New: the save refuses inside its transaction
    f->Power->NewYN = true;
    f->act.FileNew->trigger();
    // A1 is the only waiting style, so one double-click already schedules it and locks the waiting
    // grid.
    f->WaiteGridDblClick(0); // one style per order: scheduled at once
    EXPECT_FALSE(f->WaiteGrid->isEnabled());
    // The right is removed in QX after New; the refusal must come from the check made during the
    // save, which leaves no header written.
    db().exec("update QX set NewYN = 0 where FormID = 'Sale005'");
    f->act.FileSave->trigger();
    EXPECT_TRUE(f->editing());
    EXPECT_EQ(count("select count(*) from MOMst"), 0);
    EXPECT_EQ(prompts.lastText(), messageText(Msg::NoRight));
}

// Runs every test in this suite once per database backend.
MODISTA_ON_EACH_BACKEND(ProductionOrderTest);

} // namespace modista::test
