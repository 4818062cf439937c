// How long the query form takes to show its first rows over a million-row
// view. Disabled by default; run with
//   framework_tests --gtest_also_run_disabled_tests --gtest_filter='*MillionRows*'
#include "QueryFixture.h"
#include "GridExport.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

using namespace modista;
using namespace modista::test;

namespace {

constexpr int kRows = 1000000;

void fillBigTable(Database &db)
{
    db.exec(db.sql("CREATE TABLE BigItem (ID INTEGER NOT NULL PRIMARY KEY, SNO VARCHAR(20), MateID VARCHAR(20), "
                   "MateName VARCHAR(50), SDate {DATE}, Qty INTEGER, fMoney {MONEY}, State VARCHAR(10))"));
    if (db.isSqlite()) {
        // A recursive CTE counts i from 1 to kRows, and every value is derived from i. SNO is
        // zero-padded to seven digits, so i = 42 gives RK-0000042. The modulo terms make codes,
        // names, dates and quantities repeat.
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO BigItem SELECT i, 'RK-' || substr('0000000' || i, -7), 'M' || (i % 5000), "
                "'物料' || (i % 7919), date('2020-01-01', '+' || (i % 1500) || ' days'), i % 97, "
                "round((i % 100000) / 100.0, 2), CASE i % 3 WHEN 0 THEN '已审核' ELSE '未审核' END FROM n",
                {kRows});
    } else {
        // Otherwise the same rows are built with PostgreSQL's generate_series and lpad; lpad('42',
        // 7, '0') also gives 0000042.
        db.exec("INSERT INTO BigItem SELECT i, 'RK-' || lpad(i::text, 7, '0'), 'M' || (i % 5000), "
                "'物料' || (i % 7919), DATE '2020-01-01' + (i % 1500), i % 97, round((i % 100000) / 100.0, 2), "
                "CASE i % 3 WHEN 0 THEN '已审核' ELSE '未审核' END FROM generate_series(1, ?) AS s(i)",
                {kRows});
    }
    // The index on SNO lets the ordered list read its first page without sorting every row. Qty
    // has no index, which the title-click timings measure.
    db.exec("CREATE INDEX BigItem_SNO ON BigItem (SNO)");
    db.exec("CREATE VIEW vBigItem AS SELECT SNO, MateID, MateName, SDate, Qty, fMoney, State FROM BigItem");
    // Statistics are gathered after the fill, so the planner knows the table's size when the timed
    // queries run.
    db.exec(db.isSqlite() ? "ANALYZE" : "ANALYZE BigItem");
}

class BigList : public TBaseQryForm {
public:
    BigList(ModuleHost &host, bool order) : TBaseQryForm(host)
    {
        SetFormID("TST01");
        SqlSelect = "select * from vBigItem";
        // Without order, SqlOrder stays unset and the rows come in whatever order the database
        // returns them.
        if (order)
            SqlOrder = " order by SNO";
        InitForm();
    }
};

} // namespace

// Each backend fills its own million-row table while the workstation starts, and the time taken to
// fill it is printed.
class MillionRows : public WorkstationTest {
protected:
    void SetUp() override
    {
        // The callback is given the database, so the big table is created and timed there.
        startWorkstation(queryFixtureCatalog(), [this](Database &db) {
            QElapsedTimer t;
            t.start();
            fillBigTable(db);
            report("fill the table", t.elapsed());
        });
    }
    void report(const char *what, qint64 ms)
    {
        std::cout << "  [" << backendName(GetParam()) << "] " << what << ": " << ms << " ms" << std::endl;
    }
    // From the find to the first rows painted.
    qint64 firstRows(BigList &form, const std::function<void()> &run)
    {
        QElapsedTimer t;
        t.start();
        run();
        // processEvents lets the grid paint before the clock stops. If either check fails, Memo1's
        // text is printed with it.
        QApplication::processEvents();
        const qint64 ms = t.elapsed();
        EXPECT_GT(form.MDataSet->rowCount(), 0) << form.Memo1->toPlainText().toStdString();
        EXPECT_TRUE(form.Memo1->isHidden()) << form.Memo1->toPlainText().toStdString();
        return ms;
    }
};

TEST_P(MillionRows, DISABLED_FirstRowsAppearAtOnce)
{
    BigList ordered(*host, true);
    ordered.resize(1000, 700);
    ordered.show();
    report("open, no filter, order by the indexed SNO", firstRows(ordered, [&] { ordered.act.FileFind->trigger(); }));
    // The second find on the same form measures the cost once the database has already read the
    // table.
    report("the same again (warm)", firstRows(ordered, [&] { ordered.act.FileFind->trigger(); }));

    BigList plain(*host, false);
    plain.show();
    report("open, no filter, no order", firstRows(plain, [&] { plain.act.FileFind->trigger(); }));

    // The filter edit is added to the ordered form. Matching names that contain the text needs a
    // scan instead of the SNO index.
    QLineEdit *name = ordered.addFilterEdit("名称", "MateName_L");
    name->setText("物料79");
    report("contains-filter on a name (scan), indexed order",
           firstRows(ordered, [&] { ordered.act.FileFind->trigger(); }));
    // The filter is cleared and the list run again, so the sort timings start from the unfiltered
    // rows.
    name->clear();
    ordered.act.FileFind->trigger();
    // The first click sorts by Qty and the second reverses it; neither can use an index.
    report("title click: sort by Qty (no index)",
           firstRows(ordered, [&] { ordered.DataGridTitleClick(ordered.MDataSet->fieldIndex("Qty")); }));
    report("title click again: Qty descending",
           firstRows(ordered, [&] { ordered.DataGridTitleClick(ordered.MDataSet->fieldIndex("Qty")); }));

    BigList totals(*host, true);
    // The sum query counts every row, and the timing waits for the totals, so it includes them.
    // Afterwards the Cnt box must read kRows.
    totals.SumSQL = "select count(*) as Cnt, sum(fMoney) as SumMoney from vBigItem";
    totals.addSumField("笔数", "Cnt");
    totals.show();
    report("open with totals over every row", firstRows(totals, [&] {
               totals.act.FileFind->trigger();
               totals.waitForTotals();
           }));
    EXPECT_EQ(totals.SumPL->findChild<QLineEdit *>("Sum_Cnt")->text(), QString::number(kRows));

    QElapsedTimer t;
    t.start();
    // Each fetchMore reads one more page of the unordered list; the printed count shows how many
    // rows twenty pages hold.
    for (int i = 0; i < 20; ++i)
        plain.MDataSet->fetchMore();
    report("scrolling: the next 20 pages", t.elapsed());
    std::cout << "    rows loaded: " << plain.MDataSet->rowCount() << std::endl;

    QTemporaryDir dir;
    // The prompt helper answers the save dialog with this path. The last prompt text and the file
    // size are printed afterwards.
    prompts.fileNames = {dir.filePath("big.xlsx")};
    t.restart();
    ordered.act.fileExport->trigger();
    report("export every row to .xlsx (read as it comes)", t.elapsed());
    std::cout << "    " << prompts.lastText().toStdString() << ", "
              << QFileInfo(dir.filePath("big.xlsx")).size() / 1024 << " KiB" << std::endl;

    t.restart();
    // LoadLast reads every row at once, so afterwards the model holds all kRows rows.
    plain.act.LoadLast->trigger();
    report("LoadLast: every row into memory", t.elapsed());
    EXPECT_EQ(plain.MDataSet->rowCount(), kRows);
}

MODISTA_ON_EACH_BACKEND(MillionRows);
