/*
 * Runs the query list form against each database backend and checks how it turns filter boxes into
 * bound where conditions, reports bad filters in the hidden Memo1 panel, reads totals on their own
 * connection, sorts by header clicks, reads the list page by page, hands rows over in pick modes,
 * prints and exports. Each test builds a TestQueryForm on the shared host, optionally with a setup
 * callback that adds boxes or changes statements before the first find, then triggers actions and
 * compares shown rows, built statements and what the scripted prompter recorded. Rights come from
 * the QX row for admin and TST01; after setRight the form sees the change only once LoadPower
 * runs.
 */
#include "QueryFixture.h"
#include "GridExport.h"
#include "XlsxReader.h"
#include "SchemaInstaller.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

namespace {

// The text the form shows when a right is missing; tests expect it after setRight clears a right
// column and LoadPower reloads.
const QString kNoRight = QStringLiteral("很抱歉，你并没有操作此功能的权限。");

// What the message boxes said (file dialogs have no text).
QStringList notes(const ScriptedPrompter &p)
{
    // File dialogs are recorded with empty text, so only non-empty texts are kept. Export tests
    // use this to count real message boxes.
    QStringList out;
    for (const auto &s : p.shown)
        if (!s.text.isEmpty())
            out << s.text;
    return out;
}

// Pick target for mode 3: every row handed over is appended in arrival order.
class Recorder : public PickTarget {
public:
    void appendRow(const QVariantMap &row) override { rows << row; }
    // Field names are matched ignoring case, so keys("SNO") finds the value whatever spelling the
    // row map uses. A row holding two spellings of one name would give two entries.
    QStringList keys(const QString &field) const
    {
        QStringList out;
        for (const QVariantMap &r : rows)
            for (auto it = r.begin(); it != r.end(); ++it)
                if (it.key().compare(field, Qt::CaseInsensitive) == 0)
                    out << it.value().toString();
        return out;
    }
    QList<QVariantMap> rows;
};

} // namespace

class QueryFormTest : public WorkstationTest {
protected:
    // Gives each test a fresh workstation on the query fixture catalog, which provides db(), host
    // and prompts.
    void SetUp() override { startWorkstation(queryFixtureCatalog()); }
    // Only the value is bound. The column name is spliced into the statement text because a column
    // cannot be a parameter, so callers pass fixed literals only.
    void setRight(const char *column, int on)
    {
        db().exec(QStringLiteral("update QX set %1=? where UserID='admin' and FormID='TST01'").arg(QLatin1String(column)),
                  {on});
    }
    // Counts UseLog rows of one kind for TST01. Export and print tests compare this count before
    // and after refused actions.
    int logged(const QString &word)
    {
        return db().scalar("select count(*) from UseLog where LX=? and DanJu='TST01'", {word}).toInt();
    }
};

// A fresh form is built for every case, so boxes from one case never leak into the next.
TEST_P(QueryFormTest, FilterBoxesBecomeBoundConditions)
{
    using Setup = std::function<void(TestQueryForm &)>;
    struct Case { const char *what; Setup boxes; QStringList expected; };
    // The five fixture rows in the statement's own order, expected whenever no condition applies.
    const QStringList all{"RK-0001", "RK-0002", "RK-0003", "RK-0004", "RK-0005"};
    const Case cases[] = {
        {"nothing filled: every row in the statement's order",
         [](TestQueryForm &f) { f.addFilterEdit("物料编号", "MateID"); f.addFilterEdit("名称", "MateName_L"); }, all},
        {"a code matches whatever its case",
         [](TestQueryForm &f) { f.addFilterEdit("物料编号", "MateID")->setText("a01"); }, {"RK-0001", "RK-0004"}},
        {"blanks around a value do not count",
         [](TestQueryForm &f) { f.addFilterEdit("物料编号", "MateID")->setText("  B01 "); }, {"RK-0003"}},
        {"a quote in a value finds the row",
         [](TestQueryForm &f) { f.addFilterEdit("名称", "MateName_L")->setText("O'Neil"); }, {"RK-0002"}},
        {"% typed by the user is literal",
         [](TestQueryForm &f) { f.addFilterEdit("名称", "MateName_L")->setText("50%"); }, {"RK-0004"}},
        {"_ typed by the user is literal",
         [](TestQueryForm &f) { f.addFilterEdit("名称", "MateName_L")->setText("_"); }, {"RK-0005"}},
        {"filled boxes are joined with and",
         [](TestQueryForm &f) {
             f.addFilterEdit("物料编号", "MateID")->setText("A01");
             f.addFilterEdit("名称", "MateName_L")->setText("蓝");
         },
         {"RK-0001"}},
        {"a number column compares as a number",
         [](TestQueryForm &f) { f.addFilterEdit("数量", "Qty")->setText("5"); }, {"RK-0002", "RK-0005"}},
        {"a combo box filters by its text",
         [](TestQueryForm &f) { f.addFilterCombo("状态", "State", {"未审核", "已审核"})->setCurrentIndex(1); },
         {"RK-0002", "RK-0004"}},
        {"a date range on SDate, both ends included",
         [](TestQueryForm &f) {
             // SDate1 and SDate2 are the two ends of one range on SDate. 20 Jan to 28 Feb keeps
             // the three rows dated inside it.
             f.addFilterDate("从", "SDate1", QDate(2024, 1, 20));
             f.addFilterDate("到", "SDate2", QDate(2024, 2, 28));
         },
         {"RK-0002", "RK-0003", "RK-0004"}},
        {"a range of one day",
         [](TestQueryForm &f) {
             // Start and end on the same day still match that day's row, because both ends are
             // inclusive.
             f.addFilterDate("从", "SDate1", QDate(2024, 2, 28));
             f.addFilterDate("到", "SDate2", QDate(2024, 2, 28));
         },
         {"RK-0004"}},
        {"only the end picker: no date condition at all",
         [](TestQueryForm &f) { f.addFilterDate("到", "SDate2", QDate(2024, 1, 1)); }, all},
        {"only the start picker: from that day on",
         [](TestQueryForm &f) { f.addFilterDate("从", "SDate1", QDate(2024, 2, 1)); },
         {"RK-0003", "RK-0004", "RK-0005"}},
    };
    for (const Case &c : cases) {
        // The callback runs in the constructor, so the boxes exist before the find is triggered.
        TestQueryForm form(*host, c.boxes);
        form.act.FileFind->trigger();
        // The case text is streamed with each failure so the failing case can be identified.
        EXPECT_EQ(form.shown("SNO"), c.expected) << c.what;
        EXPECT_TRUE(form.Memo1->isHidden()) << c.what << ": " << form.Memo1->toPlainText().toStdString();
        // The escape clause legitimately holds a quote, so it is removed first. Any other quote
        // would mean a value was written into the statement. The O'Neil case would leave one if it
        // were inlined.
        EXPECT_FALSE(QString(form.SqlWhere).remove("escape '\\'").contains('\'')) << "values are bound: " << c.what;
    }
    // Across all cases no message box appears; problems go only to Memo1.
    EXPECT_TRUE(prompts.shown.empty());

    // SQLite is told that a range of more than a day holds most rows, in the
    // list's statement only, so that it walks the list's order for the
    // first page; the totals keep the plain range
    TestQueryForm wide(*host, [](TestQueryForm &f) {
        // A range of a whole year on every backend, to check where the likelihood hint is added.
        f.addFilterDate("从", "SDate1", QDate(2024, 1, 1));
        f.addFilterDate("到", "SDate2", QDate(2024, 12, 31));
    });
    wide.act.FileFind->trigger();
    // The hint is present exactly when the backend is SQLite.
    EXPECT_EQ(wide.SqlWhere.contains("likelihood"), db().isSqlite()) << wide.SqlWhere.toStdString();
    // The totals statement never carries the hint, even on SQLite.
    EXPECT_FALSE(wide.SumWhere.contains("likelihood"));
    // The hint changes only the plan, not the rows: all five still show.
    EXPECT_EQ(wide.shown("SNO"), all);
}

TEST_P(QueryFormTest, EnterInAFilterBoxRunsTheFind)
{
    // Real key events need the form shown and active so the line edit can hold focus.
    TestQueryForm form(*host);
    QLineEdit *code = form.addFilterEdit("物料编号", "MateID");
    form.show();
    QApplication::setActiveWindow(&form);
    code->setFocus();
    QTest::keyClicks(code, "B01");
    // Return in the box runs the find; focus must stay in the box afterwards.
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(form.shown("SNO"), QStringList{"RK-0003"});
    EXPECT_TRUE(code->hasFocus());
}

TEST_P(QueryFormTest, UnfitFiltersAndFailingStatementsShowInTheHiddenPanelOnly)
{
    struct Case { const char *name; const char *text; const char *mentions; };
    // Three ways a filter fails: an unknown column, a column name carrying statement text, and
    // non-numeric text for a number column. The mentions field is what the panel must contain.
    const Case cases[] = {
        {"NoSuchCol", "x", "NoSuchCol"},
        {"SNO) or (1=1", "x", "SNO) or (1=1"},
        {"Qty", "五个", "不是数字"},
    };
    for (const Case &c : cases) {
        TestQueryForm form(*host, {}, true);
        // Built with true, the form already holds all five rows before the bad filter is added, so
        // the check that the list empties is meaningful.
        ASSERT_EQ(form.MDataSet->rowCount(), 5);
        form.addFilterEdit("框", c.name)->setText(c.text);
        form.act.FileFind->trigger();
        EXPECT_EQ(form.MDataSet->rowCount(), 0) << c.name;
        EXPECT_FALSE(form.Memo1->isHidden()) << c.name;
        EXPECT_TRUE(form.Memo1->toPlainText().contains(c.mentions)) << form.Memo1->toPlainText().toStdString();
        EXPECT_TRUE(form.Timer1->isActive());
        // The panel shows for 2100 ms, then the timer hides it.
        EXPECT_EQ(form.Timer1->interval(), 2100);
    }
    // a statement the engine refuses: shown, list empty, no message box
    TestQueryForm broken(*host, [](TestQueryForm &f) {
        f.SqlSelect = "select * from vNoSuchView";
        // SumSQL is cleared so only the list statement can fail.
        f.SumSQL.clear();
    });
    broken.RunQuery();
    EXPECT_EQ(broken.MDataSet->rowCount(), 0);
    EXPECT_TRUE(broken.Memo1->toPlainText().contains("vNoSuchView"));
    EXPECT_TRUE(prompts.shown.empty());
    // the timer hides the panel again
    broken.Timer1->start(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return broken.Memo1->isHidden(); }, 1000));
    EXPECT_FALSE(broken.Timer1->isActive());
}

TEST_P(QueryFormTest, TotalsFollowTheListsWherePartWithoutItsGrouping)
{
    TestQueryForm form(*host, [](TestQueryForm &f) {
        f.addFilterEdit("名称", "MateName_L");
        f.addSumField("笔数", "Cnt");
        f.addSumField("数量", "SumQty");
        f.addSumField("金额", "SumMoney");
    });
    // Totals arrive asynchronously, so every read waits for them first.
    auto sums = [&] {
        EXPECT_TRUE(form.waitForTotals());
        QStringList out;
        for (const char *n : {"Sum_Cnt", "Sum_SumQty", "Sum_SumMoney"})
            out << form.SumPL->findChild<QLineEdit *>(n)->text();
        return out;
    };
    form.act.FileFind->trigger();
    // All five rows: the quantities 1+5+5+10+100 sum to 121.
    EXPECT_EQ(sums(), QStringList({"5", "121", "130.85"}));
    // The name filter drops RK-0003 (quantity 100, amount 7). That leaves 4 rows, 121−100 = 21 and
    // 130.85−7 = 123.85.
    form.DataPanel->findChild<QLineEdit *>("MateName_L")->setText("布");
    form.act.FileFind->trigger();
    // The totals reuse the list's where part and its bound parameters unchanged.
    EXPECT_EQ(form.SumWhere, form.SqlWhere);
    EXPECT_EQ(form.SumWhereParams, form.SqlWhereParams);
    EXPECT_EQ(sums(), QStringList({"4", "21", "123.85"}));
    // a refused filter empties the totals with the list
    form.addFilterEdit("框", "NoSuchCol")->setText("x");
    form.act.FileFind->trigger();
    EXPECT_EQ(sums(), QStringList({"", "", ""}));

    // a grouped list: the totals get the where part but not the group-by
    TestQueryForm grouped(*host, [](TestQueryForm &f) {
        // The list groups by State. The totals statement has no grouping, so only the where part
        // is shared.
        f.SqlSelect = "select State, sum(Qty) as Qty from vQryItem";
        f.SqlGroup = " group by State";
        f.SqlOrder = " order by State";
        f.SumSQL = "select sum(Qty) as SumQty from vQryItem";
        f.addFilterEdit("名称", "MateName_L")->setText("布");
        f.addSumField("数量", "SumQty");
    });
    grouped.act.FileFind->trigger();
    EXPECT_EQ(grouped.shown("Qty"), QStringList({"6", "15"})) << grouped.Memo1->toPlainText().toStdString();
    EXPECT_TRUE(grouped.waitForTotals());
    // The group sums are 6 and 15, and the totals give their sum, 21, over the filtered rows.
    EXPECT_EQ(grouped.SumPL->findChild<QLineEdit *>("Sum_SumQty")->text(), "21");
}

// The list is on screen before its totals, which are read on a connection
// of their own and arrive through the event loop; a later find supersedes
// totals still coming; a totals statement that fails shows in the panel and
// the list and the program go on.
TEST_P(QueryFormTest, TotalsFollowTheListFromAConnectionOfTheirOwn)
{
    TestQueryForm form(*host, [](TestQueryForm &f) {
        f.addFilterEdit("名称", "MateName_L");
        f.addSumField("笔数", "Cnt");
    });
    QLineEdit *cnt = form.SumPL->findChild<QLineEdit *>("Sum_Cnt");
    // Right after the find the list is already filled while the totals are still pending and their
    // box is empty.
    form.act.FileFind->trigger();
    EXPECT_EQ(form.MDataSet->rowCount(), 5);
    EXPECT_TRUE(form.totalsPending());
    EXPECT_EQ(cnt->text(), "");
    form.DataPanel->findChild<QLineEdit *>("MateName_L")->setText("布");
    // The second find is triggered before the first totals arrive; the count then shows 4, not 5,
    // so the newer find wins.
    form.act.FileFind->trigger();
    ASSERT_TRUE(form.waitForTotals());
    EXPECT_EQ(cnt->text(), "4");

    TestQueryForm broken(*host, [](TestQueryForm &f) {
        f.SumSQL = "select count(*) as Cnt from vNoSuchView";
        f.addSumField("笔数", "Cnt");
    });
    // Only the totals statement fails: the list still reads 5 rows and the error goes to the panel
    // without a message box.
    broken.RunQuery();
    EXPECT_EQ(broken.MDataSet->rowCount(), 5);
    ASSERT_TRUE(broken.waitForTotals());
    EXPECT_EQ(broken.SumPL->findChild<QLineEdit *>("Sum_Cnt")->text(), "");
    EXPECT_TRUE(broken.Memo1->toPlainText().contains("vNoSuchView")) << broken.Memo1->toPlainText().toStdString();
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_P(QueryFormTest, TitleClicksSortAscDescAscAndMoveTheMarker)
{
    TestQueryForm form(*host, {}, true);
    // pages of two rows: the order must hold across pages, ties included
    form.MDataSet->setPageSizes(2, 2);
    const int qty = form.MDataSet->fieldIndex("Qty");
    const int name = form.MDataSet->fieldIndex("MateName");
    // The header title carries the ▲ or ▼ marker of the sorted column; the sorted column is also
    // drawn in bold.
    auto title = [&](int c) { return form.MDataSet->headerData(c, Qt::Horizontal).toString(); };
    auto bold = [&](int c) { return form.MDataSet->headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>().bold(); };
    struct Step { int column; const char *title; QStringList qty; };
    const Step steps[] = {
        {qty, "▲数量", {"1", "5", "5", "10", "100"}},
        {qty, "▼数量", {"100", "10", "5", "5", "1"}},
        {qty, "▲数量", {"1", "5", "5", "10", "100"}},
    };
    for (const Step &s : steps) {
        // The header signal is emitted directly, just as a click would.
        form.DataGrid->horizontalHeader()->sectionClicked(s.column);
        EXPECT_EQ(title(s.column), s.title);
        EXPECT_TRUE(bold(s.column));
        EXPECT_EQ(form.shown("Qty"), s.qty);
        // The sorted SNO list must equal all five keys once each, whatever order the page edges
        // produced.
        QStringList sno = form.shown("SNO");
        sno.sort();
        EXPECT_EQ(sno, QStringList({"RK-0001", "RK-0002", "RK-0003", "RK-0004", "RK-0005"})) << "each row once";
    }
    // In normal query mode choosing all is a no-op and must not disturb the sort.
    form.DataSelALL->trigger(); // nothing in normal mode, and the order stays
    // Sorting another column moves the marker there and restores the previous column's plain,
    // non-bold title.
    form.DataGridTitleClick(name);
    EXPECT_EQ(title(name), "▲物料名称");
    EXPECT_EQ(title(qty), "数量");
    EXPECT_FALSE(bold(qty));
    EXPECT_EQ(form.sortField().toLower(), "matename");
    EXPECT_TRUE(form.sortAscending());
    // a new find keeps the chosen order
    form.act.FileFind->trigger();
    EXPECT_EQ(title(name), "▲物料名称");
    EXPECT_TRUE(form.listStatement().contains("order by MateName ASC", Qt::CaseInsensitive));
}

TEST_P(QueryFormTest, ListReadsPageByPage)
{
    // With page sizes 2 and 4 the first read gives 2 rows; one fetchMore adds the remaining 3 (5
    // in all) and nothing is left to fetch.
    TestQueryForm form(*host, [](TestQueryForm &f) { f.MDataSet->setPageSizes(2, 4); });
    form.RunQuery();
    EXPECT_EQ(form.MDataSet->rowCount(), 2);
    EXPECT_TRUE(form.MDataSet->canFetchMore());
    form.MDataSet->fetchMore();
    EXPECT_EQ(form.MDataSet->rowCount(), 5);
    EXPECT_FALSE(form.MDataSet->canFetchMore());
    // LoadLast reaches the end, LoadFirst comes back
    form.RunQuery();
    form.act.LoadLast->trigger();
    EXPECT_EQ(form.currentRowIndex(), 4);
    EXPECT_EQ(form.currentRow().value(form.MDataSet->fieldName(form.MDataSet->fieldIndex("SNO"))), "RK-0005");
    form.act.LoadPrior->trigger();
    EXPECT_EQ(form.currentRowIndex(), 3);
    form.act.LoadFirst->trigger();
    EXPECT_EQ(form.currentRowIndex(), 0);
}

TEST_P(QueryFormTest, PickModes)
{
    Recorder rows;
    // below mode 2 choosing all does nothing; DataSel opens the record
    for (int mode : {0, 1}) {
        TestQueryForm form(*host, {}, true);
        form.SetTargetDataSet(&rows);
        form.SetQueryMode(mode);
        form.DataSelALL->trigger();
        EXPECT_TRUE(rows.rows.isEmpty()) << mode;
        EXPECT_TRUE(form.opened.isEmpty()) << mode;
        form.act.LoadNext->trigger();
        emit form.DataGrid->doubleClicked(form.DataGrid->currentIndex());
        ASSERT_EQ(form.opened.size(), 1);
        EXPECT_EQ(form.opened[0].value(form.MDataSet->fieldName(0)).toString(), "RK-0001");
        EXPECT_FALSE(form.Picked);
    }
    // mode 3: every row of every page, in list order
    TestQueryForm many(*host, [](TestQueryForm &f) { f.MDataSet->setPageSizes(2, 2); }, true);
    many.SetTargetDataSet(&rows);
    many.SetQueryMode(3);
    many.DataSelALL->trigger();
    EXPECT_EQ(rows.keys("SNO"), QStringList({"RK-0001", "RK-0002", "RK-0003", "RK-0004", "RK-0005"}));
    EXPECT_TRUE(many.Picked);

    // mode 2: the key goes into the edit box and the list closes
    QLineEdit target;
    TestQueryForm one(*host, {}, true);
    one.KeyField = "MateID";
    one.SetTargetEdit(&target);
    one.SetQueryMode(2);
    // Mode 2: row 2 holds key B01 in KeyField MateID. DataSel writes it into the target edit and
    // asks the host to close the form.
    one.DataGrid->setCurrentIndex(one.MDataSet->index(2, 1));
    one.DataSel->trigger();
    EXPECT_EQ(target.text(), "B01");
    EXPECT_EQ(host->closed, 1);

    // as a modal pick dialog: returns once a row is chosen
    TestQueryForm dialog(*host, [](TestQueryForm &f) {
        f.addFilterEdit("名称", "MateName_L")->setText("纽扣");
    });
    dialog.SetTargetEdit(&target);
    dialog.SetQueryMode(2);
    dialog.act.FileFind->trigger();
    target.clear();
    // The single-shot runs inside execPick's event loop, which is how the pick happens while the
    // modal call is waiting.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.act.LoadFirst->trigger();
        dialog.DataSel->trigger();
    });
    EXPECT_TRUE(dialog.execPick());
    EXPECT_EQ(target.text(), "RK-0003") << "no key field: the first shown column";
    EXPECT_TRUE(dialog.isHidden());
    // The closed count stays at 1 from the earlier form, because a dialog pick only hides itself.
    EXPECT_EQ(host->closed, 1) << "a pick dialog is not a tab of the main window";
}

TEST_P(QueryFormTest, SelectedColumnTogglesOnClick)
{
    TestQueryForm form(*host, {}, true);
    const int sel = form.MDataSet->fieldIndex("Selected");
    const int sno = form.MDataSet->fieldIndex("SNO");
    // Only a click in the Selected column flips its value, 0 to 1 and back.
    form.DataGridCellClick(form.MDataSet->index(1, sel));
    EXPECT_EQ(form.MDataSet->value(1, sel).toInt(), 1);
    form.DataGridCellClick(form.MDataSet->index(1, sno)); // another column changes nothing
    EXPECT_EQ(form.MDataSet->value(1, sel).toInt(), 1);
    form.DataGridCellClick(form.MDataSet->index(1, sel));
    EXPECT_EQ(form.MDataSet->value(1, sel).toInt(), 0);
    // The mark lives in the model only; the table's Selected column stays 0.
    EXPECT_EQ(db().scalar("select sum(Selected) from QryItem").toInt(), 0) << "kept in the list only";
}

TEST_P(QueryFormTest, PrintHandsTheWholeListAndTheReportVariables)
{
    // Pages of two rows, yet printing must hand all five rows to the preview.
    TestQueryForm form(*host, [](TestQueryForm &f) { f.MDataSet->setPageSizes(2, 2); }, true);
    EXPECT_EQ(form.ReportVarNames[0], "PrintTitle");
    EXPECT_EQ(form.ReportVarValues[0], "测试查询");
    form.act.FilePrint->trigger();
    ASSERT_EQ(host->previewed, QStringList{"TST01"});
    EXPECT_EQ(host->previewRows, 5);
    // Printing passes 37 variable names with their values. Fixed positions are checked: DT1 and
    // DT2 at 2 and 3, and the pictures folder at 12.
    ASSERT_EQ(host->lastNames.size(), 37);
    EXPECT_EQ(host->lastNames[2], "DT1");
    EXPECT_EQ(host->lastNames[3], "DT2");
    EXPECT_EQ(host->lastNames[12], "PICPath");
    EXPECT_EQ(host->lastValues[12], pub->PicturesFolder);
    EXPECT_EQ(logged("Print"), 1);

    form.act.PrintDesign->trigger();
    form.act.PrintAdd->trigger();
    // Design opens the form's template in mode 0 and Add opens it in mode 1.
    EXPECT_EQ(host->designed, QStringList({"TST01:0", "TST01:1"}));

    setRight("PrintYN", 0);
    setRight("ControlYN", 0);
    // The rights change takes effect only after LoadPower. The print and design counts then stay
    // the same, and each refusal shows one kNoRight.
    form.LoadPower();
    form.act.FilePrint->trigger();
    form.act.PrintDesign->trigger();
    EXPECT_EQ(host->previewed.size(), 1);
    EXPECT_EQ(host->designed.size(), 2);
    EXPECT_EQ(prompts.texts(), QStringList({kNoRight, kNoRight}));
}

// A declared key alone breaks ties: pages of two rows over equal quantities
// still show each row once.
TEST_P(QueryFormTest, UniqueKeyBreaksTiesAcrossPages)
{
    TestQueryForm form(*host, [](TestQueryForm &f) {
        // The declared unique key is appended after the list's own order so equal quantities have
        // a fixed order across pages.
        f.UniqueKey = {"SNO"};
        f.SqlOrder = " order by Qty";
        f.MDataSet->setPageSizes(2, 2);
    }, true);
    EXPECT_TRUE(form.listStatement().endsWith(" order by Qty, SNO")) << form.listStatement().toStdString();
    QStringList sno = form.shown("SNO");
    EXPECT_EQ(form.shown("Qty"), QStringList({"1", "5", "5", "10", "100"}));
    sno.sort();
    EXPECT_EQ(sno, QStringList({"RK-0001", "RK-0002", "RK-0003", "RK-0004", "RK-0005"}));
    form.DataGridTitleClick(form.MDataSet->fieldIndex("SNO"));
    // When sorting by the key itself, the key is not appended a second time.
    EXPECT_TRUE(form.listStatement().endsWith("order by SNO ASC", Qt::CaseInsensitive)) << form.listStatement().toStdString();
}

// Going to the last row of a list longer than the limit asks first, with the count.
TEST_P(QueryFormTest, LoadingALongListWholeAsksFirst)
{
    TestQueryForm form(*host, [](TestQueryForm &f) {
        // Five rows exceed the limit of 3, so LoadLast asks first and names the count, 5.
        f.AskAboveRows = 3;
        f.MDataSet->setPageSizes(2, 2);
    }, true);
    struct Step { int answer; int rows; };
    // No keeps the two rows already read; Yes reads all five.
    for (const Step &s : {Step{Prompter::No, 2}, Step{Prompter::Yes, 5}}) {
        prompts.answers = {s.answer};
        form.act.LoadLast->trigger();
        EXPECT_EQ(form.MDataSet->rowCount(), s.rows);
        EXPECT_TRUE(prompts.lastText().contains("5 行")) << prompts.lastText().toStdString();
    }
    prompts.shown.clear();
    // Once everything is read LoadLast has nothing to load and asks nothing.
    form.act.LoadLast->trigger(); // all read: nothing to ask
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_P(QueryFormTest, ExportWritesTheShownColumnsToXlsx)
{
    QTemporaryDir dir;
    TestQueryForm form(*host, [](TestQueryForm &f) { f.MDataSet->setPageSizes(2, 2); }, true);
    // The list is sorted by quantity ascending, so sheet row 2 is RK-0004 (quantity 1) and row 6
    // is RK-0003 (quantity 100).
    form.DataGridTitleClick(form.MDataSet->fieldIndex("Qty"));
    // first with the list half read (read again from the database), then fully read
    prompts.fileNames = {dir.filePath("streamed"), dir.filePath("loaded.xlsx")};
    form.act.fileExport->trigger();
    form.MDataSet->fetchAll();
    form.act.fileExport->trigger();
    EXPECT_EQ(logged("Export"), 2);
    const QStringList titles{"单号", "物料名称", "物料编号", "日期", "数量", "金额", "选"};
    for (const char *file : {"streamed.xlsx", "loaded.xlsx"}) {
        const auto parts = unzip(dir.filePath(file));
        ASSERT_TRUE(parts.contains("xl/worksheets/sheet1.xml")) << file;
        ASSERT_TRUE(parts.contains("[Content_Types].xml"));
        const QByteArray sheet = parts.value("xl/worksheets/sheet1.xml");
        EXPECT_EQ(sheetRow(sheet, 1), titles) << file;
        EXPECT_EQ(sheetRow(sheet, 2), QStringList({"RK-0004", "白布 50%", "a01", "2024-02-28", "1", "0.1", "0"}));
        EXPECT_EQ(sheetRow(sheet, 6), QStringList({"RK-0003", "纽扣", "B01", "2024-02-03", "100", "7", "0"}));
        EXPECT_TRUE(sheetRow(sheet, 7).isEmpty());
        // The apostrophe may be written as is or as an XML entity.
        EXPECT_TRUE(QString::fromUtf8(sheet).contains("O'Neil 红布") || QString::fromUtf8(sheet).contains("O&apos;Neil"));
    }
    // The temporary .part file is gone once the streamed export finishes.
    EXPECT_FALSE(QFile::exists(dir.filePath("streamed.xlsx.part")));
    const QStringList said = notes(prompts);
    ASSERT_EQ(said.size(), 2);
    // The first message reports the count of exported rows, 5.
    EXPECT_TRUE(said[0].startsWith("已导出 5 行")) << said[0].toStdString();

    setRight("ExportYN", 0);
    form.LoadPower();
    prompts.fileNames = {dir.filePath("refused.xlsx")};
    form.act.fileExport->trigger();
    EXPECT_FALSE(QFile::exists(dir.filePath("refused.xlsx")));
    EXPECT_EQ(prompts.lastText(), kNoRight);
    // A refused export writes no file and adds no log entry.
    EXPECT_EQ(logged("Export"), 2) << "only a written file is logged";
}

TEST_P(QueryFormTest, ExportToAnUnwritablePlaceSaysSoAndLeavesNothing)
{
    TestQueryForm form(*host, {}, true);
    prompts.fileNames = {"/nonexistent-folder/list.xlsx"};
    // ExportGrid returns −1 on failure and shows one message starting with the failure text.
    EXPECT_EQ(ExportGrid(form.DataGrid, &db()), -1);
    ASSERT_EQ(notes(prompts).size(), 1);
    EXPECT_TRUE(prompts.lastText().startsWith("导出失败")) << prompts.lastText().toStdString();
    // a cancelled file dialog writes nothing and says nothing
    EXPECT_EQ(ExportGrid(form.DataGrid, &db()), -1);
    EXPECT_EQ(notes(prompts).size(), 1);
}

// Instantiates every test of the suite once per backend.
MODISTA_ON_EACH_BACKEND(QueryFormTest);
