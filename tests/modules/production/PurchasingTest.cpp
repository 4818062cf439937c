/*
 * Tests the purchasing module's requirement procedures (per-style autoMOPrint and central pPO),
 * the per-style sheet form TautoMOPrintForm and the central form TPOForm, with each test
 * instantiated by MODISTA_ON_EACH_BACKEND. Every test starts a workstation seeded with purchasing
 * data, then drives a form through its actions or calls the procedures directly. It checks the
 * work tables, the saved headers and details, and the PONO/POYN marks left on NeedDan2. A sheet
 * goes through a fixed order: choose a row, compute it by double-click, print it, then save. Save
 * and cancel prompts are answered ahead of time by queueing replies in `prompts.answers`.
 */
#include "PurchasingFixture.h"
#include "FormInfo.h"
#include "LazyQueryModel.h"
#include "ProcedureRegistry.h"
#include "production/FrmAutoMOPrint.h"
#include "production/FrmPO.h"
#include "production/PurchasingData.h"
#include "production/PurchasingRules.h"
#include "production/PurchasingSchema.h"

#include <QAction>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <atomic>
#include <barrier>
#include <gtest/gtest.h>
#include <thread>

using namespace modista;
using namespace modista::production;
using namespace modista::test;

namespace {

// key columns joined by "|" -> the last column as a number
std::map<QString, double> figures(Database &db, const QString &sql)
{
    // Every column but the last, trimmed and joined by "|", forms the key, and the last column is
    // read as a number; rows ("红","件",30) and ("红","件",20) give {"红|件": 50}, so the row order
    // never matters.
    std::map<QString, double> out;
    QSqlQuery q = db.exec(sql);
    // A query with one column leaves the key loop empty, so every row adds into the key "".
    const int n = q.record().count();
    while (q.next()) {
        QStringList key;
        for (int c = 0; c < n - 1; ++c)
            key << q.value(c).toString().trimmed();
        // A null text column becomes an empty key part, which is why colourless accessories appear
        // as "A1|主唛|" further down.
        out[key.join('|')] += q.value(n - 1).toDouble();
    }
    return out;
}

// Moves the grid's current index to column 0 of the first row whose trimmed ID equals `style`;
// returns false and leaves the current index as it was when no row matches.
bool chooseRow(TBaseQryForm &f, const QString &style)
{
    // Fetching everything first lets rowCount cover the whole list rather than only the rows the
    // lazy model has loaded so far.
    f.MDataSet->fetchAll();
    for (int r = 0; r < f.MDataSet->rowCount(); ++r)
        if (f.MDataSet->value(r, "ID").toString().trimmed() == style) {
            f.DataGrid->setCurrentIndex(f.MDataSet->index(r, 0));
            return true;
        }
    return false;
}

// The styles on the form's list in model order; like chooseRow it fetches all rows first.
QStringList listed(TBaseQryForm &f)
{
    QStringList out;
    f.MDataSet->fetchAll();
    for (int r = 0; r < f.MDataSet->rowCount(); ++r)
        out << f.MDataSet->value(r, "ID").toString().trimmed();
    return out;
}

} // namespace

// Fixture whose helpers drive TautoMOPrintForm the way a clerk would; the fixed work date set here
// is the SDate that later checks on saved headers expect.
class PurchasingTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        startWorkstation(purchasingCatalog(), seedPurchasing, production::registerForms);
        pub->WorkDate = QDate(2026, 3, 10);
    }
    // The purchase sheet of `style`, computed and printed through the form.
    void computeAndPrint(TautoMOPrintForm &f, const QString &style)
    {
        // ASSERT inside this void helper only returns from the helper, so the calling test carries
        // on after a failure here.
        ASSERT_TRUE(chooseRow(f, style));
        // The double-click computes the chosen style and puts the form into its working state; if
        // it fails, the last prompt text is attached to the failure message.
        emit f.DataGrid->doubleClicked(f.DataGrid->currentIndex());
        ASSERT_TRUE(f.working()) << prompts.lastText().toStdString();
        f.act.FilePrint->trigger();
        ASSERT_TRUE(f.printed());
    }
    // An empty result means the NeedDan2 line with that RowKey carries no purchase number.
    QString mark(int rowKey) { return db().scalar("select PONO from NeedDan2 where RowKey = ?", {rowKey}).toString(); }
};

TEST_P(PurchasingTest, TheRequirementIsPiecesTimesTheStylesConsumption)
{
    Database &d = db();
    ProcedureRegistry &procs = pub->procedures();
    // Each figure is pieces times per-piece consumption: A1 has 65 pieces (50 红 + 10 蓝 + 5 黑), so
    // a shell use of 1.5 gives 75, 15 and 7.5, lining of 0.8 gives 40, 8 and 4, buttons at 0.5
    // give 32.5, and contrasts at 0.2 and 0.1 give 13 and 6.5.
    procs.call(d, "autoMOPrint", {{"@ID", "A1"}});
    // the purchased line (99 红) and A10's lines stay out
    const std::map<QString, double> shell{{"红|件", 75}, {"蓝|件", 15}, {"黑|件", 7.5}};
    const std::map<QString, double> lining{{"红|件", 40}, {"蓝|件", 8}, {"黑|件", 4}};
    const std::map<QString, double> pieces{{"红|件", 50}, {"蓝|件", 10}, {"黑|件", 5}};
    EXPECT_EQ(figures(d, "select Color, Unit, Qty from MOPrintMianLi"), pieces);
    EXPECT_EQ(figures(d, "select Color, Unit, QtyMian from MOPrintMianLi"), shell);
    EXPECT_EQ(figures(d, "select Color, Unit, QtyLi from MOPrintMianLi"), lining);
    const std::map<QString, double> accessories{
        {"主唛|个", 65}, {"洗水唛|个", 65}, {"吊牌|个", 65}, {"胶袋|个", 65}, {"纽扣|粒", 32.5}};
    EXPECT_EQ(figures(d, "select Name, Unit, Qty from MOPrintFu"), accessories);
    const std::map<QString, double> contrasts{{"领口滚边|白", 13}, {"袖口罗纹|白", 6.5}};
    EXPECT_EQ(figures(d, "select Name, Color, Qty from MOPrintZhuang"), contrasts);

    // A second call replaces the work tables' contents, so only B2's figures remain: 4 pieces give
    // 4 zips and 8 main labels at two a piece.
    procs.call(d, "autoMOPrint", {{"@ID", "B2"}});
    const std::map<QString, double> zip{{"拉链|红", 4}};
    EXPECT_EQ(figures(d, "select Name, Color, Qty from MOPrintZhuang"), zip) << "an accessory by colour has its colour";
    EXPECT_EQ(figures(d, "select Name, Unit, Qty from MOPrintFu"), (std::map<QString, double>{{"主唛|个", 8}}));

    // central purchasing computes the same for every chosen style
    clearCentralWork(d);
    // clearCentralWork empties the central work tables; here `@Qty` is passed as each style's
    // piece count, 65 for A1 and 4 for B2.
    procs.call(d, "pPO", {{"@ID", "A1"}, {"@Qty", 65}});
    procs.call(d, "pPO", {{"@ID", "B2"}, {"@Qty", 4}});
    // B2's fabric stays 5 rather than 10, so a repeated style is not added twice.
    procs.call(d, "pPO", {{"@ID", "B2"}, {"@Qty", 4}}); // a style computed twice counts once
    EXPECT_EQ(figures(d, "select ID, Name, Color, QtyMian from POTP_Liao"),
              (std::map<QString, double>{{"A1|M1|红", 75}, {"A1|M1|蓝", 15}, {"A1|M1|黑", 7.5}, {"B2|M2|红", 5}}));
    EXPECT_EQ(figures(d, "select ID, Color, QtyLi from POTP_Liao where ID = 'A1'"),
              (std::map<QString, double>{{"A1|红", 40}, {"A1|蓝", 8}, {"A1|黑", 4}}));
    // Centrally, colourless accessories and colour-bound contrasts share POTP_Fu, whereas the
    // per-style sheet splits them into MOPrintFu and MOPrintZhuang.
    EXPECT_EQ(figures(d, "select ID, Name, Color, Qty from POTP_Fu"),
              (std::map<QString, double>{{"A1|主唛|", 65}, {"A1|洗水唛|", 65}, {"A1|吊牌|", 65}, {"A1|胶袋|", 65},
                                         {"A1|纽扣|", 32.5}, {"A1|领口滚边|白", 13}, {"A1|袖口罗纹|白", 6.5},
                                         {"B2|主唛|", 8}, {"B2|拉链|红", 4}}));
    // the pages: the supplier's details come once, from the first supplier of the short name
    EXPECT_EQ(figures(d, "select SupForshort, Name, Color, Address, QtyLiao from (" + pageSql(Page::Fabric) + ") p"),
              (std::map<QString, double>{{"布行|M1|红|织里镇一号", 75}, {"布行|M1|蓝|织里镇一号", 15},
                                         {"布行|M1|黑|织里镇一号", 7.5}, {"布行|M2|红|织里镇一号", 5}}));
    // Only A1 has lining (L1), so B2 contributes no row to the lining page.
    EXPECT_EQ(figures(d, "select Name, Color, QtyLiao from (" + pageSql(Page::Lining) + ") p"),
              (std::map<QString, double>{{"L1|红", 40}, {"L1|蓝", 8}, {"L1|黑", 4}}))
        << "a style without lining has no row on the lining page";
}

// Exercises mergeSideBySide directly and then through the form.
TEST_P(PurchasingTest, ThreeColoursFiveAccessoriesAndTwoContrastsPrintOnFiveRows)
{
    // the merge alone, with lists of every length
    const QList<QVariantList> c3{{"红"}, {"蓝"}, {"黑"}}, a5{{"a"}, {"b"}, {"c"}, {"d"}, {"e"}}, z2{{"x"}, {"y"}};
    struct Case {
        QList<QVariantList> colours, accessories, contrasts;
        int rows;
    };
    // The row count is the longest list's length: 3, 5 and 2 give 5 in either order, 2, 0 and 3
    // give 3, and empty lists give no rows.
    for (const Case &c : {Case{c3, a5, z2, 5}, Case{a5, c3, z2, 5}, Case{z2, {}, c3, 3}, Case{{}, {}, {}, 0}}) {
        const QList<SheetRow> rows = mergeSideBySide({c.colours, c.accessories, c.contrasts});
        ASSERT_EQ(rows.size(), c.rows);
        for (int i = 0; i < rows.size(); ++i) {
            // Row i carries a value from a list only when that list has an i-th item; the other
            // rows hold invalid variants.
            EXPECT_EQ(rows[i].color.isValid(), i < c.colours.size()) << i;
            EXPECT_EQ(rows[i].name.isValid(), i < c.accessories.size()) << i;
            EXPECT_EQ(rows[i].nameZhuang.isValid(), i < c.contrasts.size()) << i;
        }
    }

    // and as the form prints it
    auto f = open<TautoMOPrintForm>();
    // A1 has 3 colours, 5 accessories and 2 contrasts, so its sheet prints on 5 rows with the
    // "Sale006" template.
    computeAndPrint(*f, "A1");
    ASSERT_EQ(host->previewed, QStringList{"Sale006"});
    EXPECT_EQ(host->previewRows, 5);
    // LineID counts 1 to 5; colour is filled on rows 1–3, accessory on all 5 and contrast on rows
    // 1–2.
    QSqlQuery q = db().exec("select LineID, Color, QtyMian, Name, QtyFu, NameZhuang, QtyZhuang from MOPrintTP order by LineID");
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), i);
        EXPECT_EQ(!q.value(1).toString().isEmpty(), i <= 3) << i;
        EXPECT_FALSE(q.value(3).toString().isEmpty()) << i;
        EXPECT_EQ(!q.value(5).toString().isEmpty(), i <= 2) << i;
    }
    // lastNames and lastValues are the report variables handed to the preview; MianQty "1.5" is
    // the shell consumption per piece, for example 75 ÷ 50 for 红.
    const int mianQty = host->lastNames.indexOf("MianQty");
    ASSERT_GE(mianQty, 0);
    EXPECT_EQ(host->lastValues.at(mianQty), "1.5");
    EXPECT_EQ(host->lastValues.at(host->lastNames.indexOf("MianLiao")), "M1");
    EXPECT_EQ(host->lastValues.at(host->lastNames.indexOf("SNO")), f->batchNumber());
}

TEST_P(PurchasingTest, ASheetGoesFromListToWorkingToPrintedToSaved)
{
    int runs = 0;
    // The wrapper counts each computation and delegates to a fresh registry holding the real
    // procedures, so `runs` shows exactly when a style is computed again.
    pub->procedures().replace("autoMOPrint", [&runs](Database &d, const ProcArgs &a) {
        ++runs;
        ProcedureRegistry own;
        registerPurchasingProcedures(own);
        own.call(d, "autoMOPrint", a);
    });
    auto f = open<TautoMOPrintForm>();
    // In the list state the grid is usable and Save is off until a sheet is computed.
    EXPECT_EQ(listed(*f), (QStringList{"A1", "A10", "B2"}));
    EXPECT_FALSE(f->act.FileSave->isEnabled()) << "the list state";
    EXPECT_TRUE(f->DataGrid->isEnabled());

    // working: the same style twice computes once; a cancelled batch marks nothing
    ASSERT_TRUE(chooseRow(*f, "A1"));
    // Working disables the grid and enables Save; A1's three colours give 3 fabric rows.
    emit f->DataGrid->doubleClicked(f->DataGrid->currentIndex());
    EXPECT_TRUE(f->working());
    EXPECT_FALSE(f->DataGrid->isEnabled());
    EXPECT_TRUE(f->act.FileSave->isEnabled());
    EXPECT_EQ(f->MianLiQuery->rowCount(), 3);
    // With no printed sheet, Save shows no prompt at all.
    f->act.FileSave->trigger();
    EXPECT_TRUE(prompts.shown.empty()) << "nothing to save before printing";
    // An unprinted batch is dropped by Cancel without being asked about.
    f->act.FileCancle->trigger();
    EXPECT_FALSE(f->working());
    ASSERT_TRUE(chooseRow(*f, "A1"));
    emit f->DataGrid->doubleClicked(f->DataGrid->currentIndex());
    // Choosing the same style with unchanged lines reuses the earlier result, so the procedure
    // count stays at 1.
    EXPECT_EQ(runs, 1) << "the same style, nothing changed: not computed again";
    EXPECT_EQ(f->MianLiQuery->rowCount(), 3);

    // printed; Cancel at 102 keeps the batch, No drops it without a trace
    f->act.FilePrint->trigger();
    // The queued Cancel answers the question shown by FileCancle, so the printed batch stays on
    // screen.
    prompts.answers = {Prompter::Cancel};
    f->act.FileCancle->trigger();
    EXPECT_TRUE(f->printed());
    EXPECT_EQ(prompts.lastText(), "本批订单已经打印，应该先保存再退出。是否保存？");
    prompts.answers = {Prompter::No};
    f->act.FileCancle->trigger();
    EXPECT_FALSE(f->working());
    // After No there is still no header, and only the one line already marked before the test
    // carries POYN = 1.
    EXPECT_EQ(count("select count(*) from POMst"), 0);
    EXPECT_EQ(count("select count(*) from NeedDan2 where POYN = 1"), 1);

    // a line entered since makes the style compute afresh
    db().exec("insert into NeedDan2 (SNO, LineID, RowKey, ID, Color, GuiGe, Unit, Qty) "
              "values ('D1', 8, 8, 'A1', '白', 'S', '件', 3)");
    computeAndPrint(*f, "A1");
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(f->MianLiQuery->rowCount(), 4);

    // Save asks 101: Cancel leaves all as it was, OK saves
    prompts.answers = {Prompter::Cancel};
    // Cancel at the save question keeps the sheet printed and writes no header.
    f->act.FileSave->trigger();
    EXPECT_EQ(prompts.lastText(), "保存后，本批订单将不能自动打印，是否继续？");
    EXPECT_TRUE(f->printed());
    EXPECT_EQ(count("select count(*) from POMst"), 0);
    const QString number = f->batchNumber();
    prompts.answers = {Prompter::Ok};
    // Clicking btnFinish with OK queued saves the batch and returns the form to its list state.
    f->btnFinish->click();
    EXPECT_FALSE(f->working());
    EXPECT_FALSE(f->printed());
    QSqlQuery h = db().exec("select SNO, SDate, ID, SumQty, State, ShenHe, Writer from POMst");
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toString(), number);
    EXPECT_EQ(h.value(1).toString().left(10), "2026-03-10");
    EXPECT_EQ(h.value(2).toString(), "A1");
    // SumQty 68 is the original 65 pieces plus the 3 from the line added above.
    EXPECT_EQ(h.value(3).toInt(), 68);
    EXPECT_EQ(h.value(4).toString(), "未审核");
    EXPECT_EQ(h.value(5).toInt(), 0);
    // One detail per printed row, five here.
    EXPECT_EQ(count("select count(*) from PODtl where SNO = ?", {number}), 5);
    for (int key : {1, 2, 3, 4, 8})
        EXPECT_EQ(mark(key), number) << key;
    EXPECT_EQ(mark(7), "CG-OLD");
    EXPECT_EQ(listed(*f), (QStringList{"A10", "B2"})) << "the purchased style leaves the list";
    EXPECT_EQ(count("select count(*) from UseLog where DanJu = 'Sale006' and SNO = ?", {number}), 1);

    // chosen again after the save (new lines came): computed afresh
    db().exec("insert into NeedDan2 (SNO, LineID, RowKey, ID, Color, GuiGe, Unit, Qty) "
              "values ('D1', 9, 9, 'A1', '红', 'S', '件', 6)");
    // RunQuery reloads the list so that A1, which has a waiting line again, can be chosen.
    f->RunQuery();
    computeAndPrint(*f, "A1");
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(f->MianLiQuery->rowCount(), 1);
    // Yes at 102 saves the batch
    prompts.answers = {Prompter::Yes};
    // Yes at the closing question saves before the form leaves working, giving a second header
    // with a number of its own.
    f->act.FileCancle->trigger();
    EXPECT_FALSE(f->working());
    EXPECT_EQ(count("select count(*) from POMst"), 2);
    EXPECT_FALSE(mark(9).isEmpty());
    EXPECT_NE(mark(9), number);
}

TEST_P(PurchasingTest, OnlyTheLinesGatheredAreMarkedAndAStaleBatchIsRefused)
{
    auto f = open<TautoMOPrintForm>();
    // Computes A1 and prints it, then a line appears after the batch was gathered.
    computeAndPrint(*f, "A1");
    // entered after the batch was computed: stays waiting
    db().exec("insert into NeedDan2 (SNO, LineID, RowKey, ID, Color, GuiGe, Unit, Qty) "
              "values ('D1', 8, 8, 'A1', '红', 'S', '件', 3)");
    prompts.answers = {Prompter::Ok};
    // The save succeeds, but it marks only the lines that were gathered into the batch.
    f->act.FileSave->trigger();
    ASSERT_FALSE(f->working()) << prompts.lastText().toStdString();
    EXPECT_TRUE(mark(8).isEmpty());
    EXPECT_EQ(db().scalar("select POYN from NeedDan2 where RowKey = 8").toInt(), 0);
    EXPECT_EQ(listed(*f), (QStringList{"A1", "A10", "B2"})) << "the later line brings the style back";

    // a line changed by another workstation after the batch was computed
    computeAndPrint(*f, "A1");
    db().exec("update NeedDan2 set Qty = 4 where RowKey = 8");
    prompts.answers = {Prompter::Ok};
    f->act.FileSave->trigger();
    EXPECT_EQ(prompts.lastText(), "本批订单已被其他工作站采购或改动过，本次没有保存。请重新选择款式计算后再保存。");
    EXPECT_TRUE(f->printed()) << "the batch stays on screen";
    EXPECT_EQ(count("select count(*) from POMst"), 1);
    EXPECT_TRUE(mark(8).isEmpty());

    // closing with a printed batch asks first; Yes saves it afresh once computed again
    prompts.answers = {Prompter::No};
    f->act.FileCancle->trigger();
    ASSERT_FALSE(f->working());
    computeAndPrint(*f, "A1");
    prompts.answers = {Prompter::Yes};
    f->close();
    EXPECT_EQ(prompts.lastText(), messageText(Msg::SaveChanges));
    EXPECT_EQ(count("select count(*) from POMst"), 2);
    EXPECT_FALSE(mark(8).isEmpty());
}

TEST_P(PurchasingTest, TwoSessionsPurchasingTheSameStyleAtOnceSaveItOnce)
{
    // Each thread opens its own connection with these params and builds its own procedure
    // registry, so the two behave like separate workstations on one database.
    const ConnectionParams params = scratch.params();
    const TFrmInfo info(db(), "Sale006");
    // The barrier stops both threads twice: once after each has computed its own style, and again
    // after each has computed A1.
    std::barrier computed(2);
    std::atomic<int> saved{0}, stale{0}, other{0};
    // A thread counts into `other` for any outcome that is neither a save nor a stale refusal: a
    // wrong work-table size, or a DbError on save.
    auto station = [&](int id) {
        Database server(params);
        const bool up = server.open();
        ProcedureRegistry procs;
        registerPurchasingProcedures(procs);
        if (up) {
            openPurchasingWorkTables(server);
            procs.call(server, "autoMOPrint", {{"@ID", id == 1 ? "A1" : "B2"}});
        }
        // Neither thread reads its work table before both have written theirs, so a shared table
        // would be caught by the counts below.
        computed.arrive_and_wait();
        if (!up)
            return;
        // each session sees its own requirement only
        if (server.scalar("select count(*) from MOPrintMianLi").toInt() != (id == 1 ? 3 : 1))
            ++other;
        // Both sessions now gather A1's same waiting lines.
        procs.call(server, "autoMOPrint", {{"@ID", "A1"}});
        // Neither thread saves before both have computed, so whichever saves second finds its
        // batch stale.
        computed.arrive_and_wait();
        try {
            saveSheet(server, info, {"admin", QString("站%1").arg(id), QDate(2026, 3, 10), {}}, "A1");
            ++saved;
        } catch (const RuleError &e) {
            // Only PurchaseBatchStale is counted here; any other RuleError leaves every counter
            // untouched, and the checks on `saved` and `stale` would then not hold.
            if (e.msg() == Msg::PurchaseBatchStale)
                ++stale;
        } catch (const DbError &) {
            ++other;
        }
    };
    std::thread a(station, 1), b(station, 2);
    a.join();
    b.join();
    EXPECT_EQ(other.load(), 0);
    EXPECT_EQ(saved.load(), 1);
    EXPECT_EQ(stale.load(), 1);
    EXPECT_EQ(count("select count(*) from POMst"), 1);
    // Without printing there are no detail rows, so only the header and the marks are written.
    EXPECT_EQ(count("select count(*) from PODtl"), 0) << "nothing was printed in these sessions";
    // Exactly one new batch number, besides the older CG-OLD, ends up on A1's purchased lines.
    EXPECT_EQ(count("select count(distinct PONO) from NeedDan2 where ID = 'A1' and POYN = 1 and PONO <> 'CG-OLD'"), 1);
}

TEST_P(PurchasingTest, AFailedSaveLeavesNothingAndCanBeRepeated)
{
    auto f = open<TautoMOPrintForm>();
    computeAndPrint(*f, "A1");
    // the lines' table goes away under the save: the marks and header were written first
    db().exec("alter table PODtl rename to PODtl_away");
    prompts.answers = {Prompter::Ok};
    f->act.FileSave->trigger();
    EXPECT_EQ(prompts.lastText(), "很抱歉，执行失败。");
    EXPECT_TRUE(f->printed());
    // The failed save leaves no header, and only the line marked before the test still has POYN =
    // 1, so the earlier writes did not stay.
    EXPECT_EQ(count("select count(*) from POMst"), 0);
    EXPECT_EQ(count("select count(*) from NeedDan2 where POYN = 1"), 1);
    db().exec("alter table PODtl_away rename to PODtl");
    prompts.answers = {Prompter::Ok};
    // With the table restored, the same printed batch saves on a second try.
    f->act.FileSave->trigger();
    EXPECT_FALSE(f->working()) << prompts.lastText().toStdString();
    EXPECT_EQ(count("select count(*) from POMst"), 1);
    EXPECT_EQ(count("select count(*) from PODtl"), 5);

    // central: the same with the accessories' table
    auto g = open<TPOForm>();
    // Everything is selected and computed, then printed, and this time PO_Fu is removed under the
    // save.
    g->DataSelALL->trigger();
    g->DataSel->trigger();
    ASSERT_TRUE(g->working());
    g->act.FilePrint->trigger();
    db().exec("alter table PO_Fu rename to PO_Fu_away");
    prompts.answers = {Prompter::Ok};
    g->act.FileSave->trigger();
    EXPECT_EQ(prompts.lastText(), "很抱歉，执行失败。");
    EXPECT_EQ(count("select count(*) from PO_Mst"), 0);
    EXPECT_EQ(count("select count(*) from PO_Liao"), 0);
    // The count of 5 is the line marked before the test plus A1's four lines from the sheet saved
    // above, so the failed central save marked nothing.
    EXPECT_EQ(count("select count(*) from NeedDan2 where POYN = 1"), 5);
}

TEST_P(PurchasingTest, ACentralPurchaseOfTheChosenStyles)
{
    // B2 is preselected in the catalogue; the list shows that choice in column 2 as "1" and draws
    // it as "√".
    db().exec("update ChanPin set Selected = 1 where ID = 'B2'");
    auto f = open<TPOForm>();
    EXPECT_EQ(listed(*f), (QStringList{"A1", "A10", "B2"}));
    EXPECT_EQ(f->MDataSet->index(2, 2).data().toString(), "1");
    EXPECT_EQ(cellLook(f->DataGrid, f->MDataSet->index(2, 2)).text, "√");
    // a click on a row toggles its choice; the catalogue's flag stays as it was
    ASSERT_TRUE(chooseRow(*f, "A1"));
    // The click toggles A1's choice in the form only; A1's Selected flag in ChanPin stays 0.
    emit f->DataGrid->clicked(f->MDataSet->index(0, 0));
    f->DataSel->trigger();
    ASSERT_TRUE(f->working());
    EXPECT_EQ(db().scalar("select Selected from ChanPin where ID = 'A1'").toInt(), 0);
    // A1 and B2 together give 4 fabric rows (3 + 1), 3 lining rows from A1, and 9 accessory rows,
    // matching POTP_Fu in the first test.
    EXPECT_EQ(f->MianQuery->rowCount(), 4);
    EXPECT_EQ(f->LiQuery->rowCount(), 3);
    EXPECT_EQ(f->FuQuery->rowCount(), 9);

    // the accessories sort by a clicked title, ascending then descending
    const int qty = f->FuQuery->fieldIndex("Qty");
    // The first click on a title sorts ascending and marks it ▲, so the smallest quantity, 4,
    // comes first; a second click turns it to ▼ with 65 first.
    f->FuGrid->horizontalHeader()->sectionClicked(qty);
    EXPECT_EQ(f->FuQuery->headerData(qty, Qt::Horizontal).toString(), "▲数量");
    EXPECT_EQ(f->FuQuery->value(0, qty).toDouble(), 4);
    f->FuGrid->horizontalHeader()->sectionClicked(qty);
    EXPECT_EQ(f->FuQuery->headerData(qty, Qt::Horizontal).toString(), "▼数量");
    EXPECT_EQ(f->FuQuery->value(0, qty).toDouble(), 65);
    f->FuGrid->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(f->FuQuery->headerData(qty, Qt::Horizontal).toString(), "数量") << "the other titles lose their mark";

    // each page prints with its own template, marked only once the print right is confirmed
    db().exec("update QX set PrintYN = 0 where FormID = 'Sale008'");
    // Page 1 is the lining page; its print is refused for lack of the print right, and the
    // template marked Used stays 面布.
    f->Pages->setCurrentIndex(1);
    f->act.FilePrint->trigger();
    EXPECT_EQ(prompts.lastText(), messageText(Msg::NoRight));
    EXPECT_EQ(db().scalar("select PrintName from FR where FormID = 'Sale008' and Used = 1").toString(), "面布");
    EXPECT_FALSE(f->printed());
    db().exec("update QX set PrintYN = 1 where FormID = 'Sale008'");
    f->act.FilePrint->trigger();
    // Once the right is granted, the lining template 里布 is marked Used and the preview has the
    // page's 3 rows.
    EXPECT_EQ(db().scalar("select PrintName from FR where FormID = 'Sale008' and Used = 1").toString(), "里布");
    EXPECT_EQ(host->previewRows, 3);
    EXPECT_TRUE(f->printed());

    // saving needs the right to add, as the server holds it
    db().exec("update QX set NewYN = 0 where FormID = 'Sale008'");
    prompts.answers = {Prompter::Ok};
    f->act.FileSave->trigger();
    EXPECT_EQ(prompts.lastText(), messageText(Msg::NoRight));
    EXPECT_EQ(count("select count(*) from PO_Mst"), 0);
    db().exec("update QX set NewYN = 1 where FormID = 'Sale008'");
    const QString number = f->batchNumber();
    prompts.answers = {Prompter::Ok};
    f->act.FileSave->trigger();
    ASSERT_FALSE(f->working()) << prompts.lastText().toStdString();
    // One header row per chosen style, carrying its pieces: 65 for A1 and 4 for B2.
    EXPECT_EQ(figures(db(), "select SNO, ID, Qty from PO_Mst"),
              (std::map<QString, double>{{number + "|A1", 65}, {number + "|B2", 4}}));
    EXPECT_EQ(count("select count(*) from PO_Liao where SNO = ?", {number}), 4);
    EXPECT_EQ(count("select count(*) from PO_Fu where SNO = ?", {number}), 9);
    // Five NeedDan2 lines are marked, A1's four and B2's one, and only A10 stays on the list.
    EXPECT_EQ(count("select count(*) from NeedDan2 where PONO = ?", {number}), 5);
    EXPECT_EQ(listed(*f), QStringList{"A10"});
    EXPECT_EQ(f->MianQuery->rowCount(), 0) << "the pages close";

    // nothing chosen: no fabric line, nothing saved or marked
    emit f->DataGrid->clicked(f->MDataSet->index(0, 0));
    emit f->DataGrid->clicked(f->MDataSet->index(0, 0));
    f->DataSel->trigger();
    f->act.FilePrint->trigger();
    prompts.answers = {Prompter::Ok};
    f->act.FileSave->trigger();
    // With no fabric line the save stops at NoFabricLine: the header count stays 2 and A10 is not
    // marked.
    EXPECT_EQ(prompts.lastText(), messageText(Msg::NoFabricLine));
    EXPECT_EQ(count("select count(*) from PO_Mst"), 2);
    EXPECT_EQ(db().scalar("select POYN from NeedDan2 where ID = 'A10'").toInt(), 0);
}

MODISTA_ON_EACH_BACKEND(PurchasingTest);
