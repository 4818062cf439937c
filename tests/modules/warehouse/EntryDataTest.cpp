// Data entry a clerk can trust: what the engine and the schema refuse of a
// stock note, whatever the window let through, and what a goods-out below
// zero asks first.
#include "WarehouseFixture.h"
#include "ColumnFacts.h"
#include "LazyQueryModel.h"
#include "LocalStore.h"
#include "SchemaInstaller.h"
#include "Workstation.h"
#include "warehouse/FrmStockQry.h"
#include "warehouse/StockDocForm.h"
#include "warehouse/StockPosting.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QSqlTableModel>
#include <QTableView>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

class EntryDataTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        startWorkstation(warehouseCatalog(), seedWarehouse, warehouse::registerForms);
        pub->WorkDate = QDate(2026, 3, 10);
    }
    double stock(const QString &stor, const QString &mate)
    {
        return db().scalar("select Qty from StockNumMate where Stor=? and MateID=?", {stor, mate}).toDouble();
    }
    int notes(const char *table = "StockMateIn") { return count(QStringLiteral("select count(*) from %1").arg(table)); }
    // A new note typed without the form's filling (as a line left with a
    // code after the material list was closed).
    void typeNew(TStockDocForm &f, const QString &date, const QList<QPair<QString, double>> &lines)
    {
        f.act.FileNew->trigger();
        f.setMasterValue("Stor", "A仓");
        f.setMasterValue("SDate", date);
        f.setMasterValue("SupID", "S1");
        for (int i = 0; i < lines.size(); ++i) {
            if (i >= f.DetailQuery->rowCount())
                f.appendLine();
            f.writeLine(i, {{"MateID", lines[i].first}, {"Qty", lines[i].second}, {"Price", 2}});
        }
    }
    // The work copy written to the work tables as the form leaves it, then
    // the engine alone: nothing of the window's checks on the way.
    DocumentEngine::SaveOutcome engineSave(TStockDocForm &f)
    {
        EXPECT_TRUE(f.MasterQuery->submitAll());
        EXPECT_TRUE(f.DetailQuery->submitAll());
        return f.engine()->save(true, {}, pub->WorkDate, pub->UserName, {});
    }
};

TEST_P(EntryDataTest, MalformedDatesAreRefusedByTheFormAndTheEngine)
{
    auto in = open<TStockInForm>();
    for (const char *bad : {"2026-11-31", "abc", "2026-02-29", ""}) {
        SCOPED_TRACE(bad);
        prompts.shown.clear();
        EXPECT_TRUE(saveStockNote(*in, "A仓", bad, "S1", {{"M1", 10, 5}}).isEmpty());
        EXPECT_TRUE(prompts.lastText().contains("“记录日期”不是有效的日期")) << prompts.lastText().toStdString();
        EXPECT_EQ(notes(), 0);
        EXPECT_EQ(stock("A仓", "M1"), 0.0);
        EXPECT_EQ(in->masterValue("SDate").toString(), QString(bad)) << "the work copy stays as typed";
        in->act.FileCancle->trigger();
    }
    // a typed short form is a real date, stored as an ISO date
    const QString rk = saveStockNote(*in, "A仓", "2026-3-5", "S1", {{"M1", 10, 5}});
    ASSERT_FALSE(rk.isEmpty());
    EXPECT_EQ(strictDate(db().scalar("select SDate from StockMateIn where SNO=?", {rk})), QDate(2026, 3, 5));

    // the engine refuses what a window might let through
    auto again = open<TStockOutForm>();
    typeNew(*again, "2026-11-31", {{"M1", 1}});
    const DocumentEngine::SaveOutcome r = engineSave(*again);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, Msg::BadDate);
    EXPECT_EQ(r.field.toLower(), "sdate");
    EXPECT_EQ(notes("StockMateOut"), 0);
    EXPECT_EQ(stock("A仓", "M1"), 10.0);
}

TEST_P(EntryDataTest, TheSchemaRefusesAMalformedDate)
{
    db().exec("insert into StockMateIn (SNO, SDate) values ('T1', '2026-03-01')");
    // PostgreSQL's DATE reads "2026-3-1" as the day it means and keeps only
    // the date; SQLite keeps text, so there only the ISO form is a date
    QStringList bad{"2026-11-31", "abc", "2026-02-30"};
    if (db().isSqlite())
        bad << "2026-3-1" << "2026-03-01 10:00" << "";
    for (const QString &b : bad) {
        SCOPED_TRACE(b.toStdString());
        EXPECT_THROW(db().exec("insert into StockMateIn (SNO, SDate) values ('T2', ?)", {b}), DbError);
        EXPECT_THROW(db().exec("update StockMateIn set SDate = ? where SNO = 'T1'", {b}), DbError);
    }
    EXPECT_EQ(strictDate(db().scalar("select SDate from StockMateIn where SNO='T1'")), QDate(2026, 3, 1));
    EXPECT_EQ(notes(), 1);
    // the date columns the guard knows include every stock note's date
    const auto dates = dateColumns(db(), warehouseCatalog());
    for (const char *t : {"StockMateIn", "StockMateOut", "StockMateCheck", "StockMateJZSNO"}) {
        bool found = false;
        for (auto it = dates.cbegin(); it != dates.cend(); ++it)
            found = found || (it.key().compare(t, Qt::CaseInsensitive) == 0);
        EXPECT_TRUE(found) << t;
    }
}

// A database from before the guard (SQLite, where a date is text): the
// setup reports the malformed rows, leaves them, and guards the columns.
TEST_P(EntryDataTest, TheSetupReportsMalformedDatesAlreadyStoredAndLeavesThem)
{
    if (!db().isSqlite())
        GTEST_SKIP() << "PostgreSQL's DATE type never held one";
    QStringList guards;
    QSqlQuery q = db().exec("select name from sqlite_master where type='trigger' and name like 'DateGuard_StockMateIn_%'");
    while (q.next())
        guards << q.value(0).toString();
    ASSERT_EQ(guards.size(), 2);
    for (const QString &g : guards)
        db().exec("DROP TRIGGER " + g);
    db().exec("insert into StockMateIn (SNO, SDate) values ('OLD1', 'abc')");
    db().exec("insert into StockMateIn (SNO, SDate) values ('OLD2', '2026-11-31')");

    const InstallReport r = installSchema(db(), warehouseCatalog());
    ASSERT_EQ(r.malformedDates.size(), 1) << r.malformedDates.join('\n').toStdString();
    EXPECT_TRUE(r.malformedDates[0].contains("StockMateIn")) << r.malformedDates[0].toStdString();
    EXPECT_TRUE(r.malformedDates[0].contains("2 行"));
    EXPECT_EQ(r.dateGuardsAdded, 1);
    EXPECT_EQ(db().scalar("select SDate from StockMateIn where SNO='OLD1'").toString(), "abc") << "left as it was";
    EXPECT_THROW(db().exec("insert into StockMateIn (SNO, SDate) values ('NEW', 'abc')"), DbError);
    // run again: nothing more to add, the rows still reported
    const InstallReport again = installSchema(db(), warehouseCatalog());
    EXPECT_EQ(again.changes(), 0);
    EXPECT_EQ(again.malformedDates.size(), 1);
}

TEST_P(EntryDataTest, UnknownAndOverlongCodesAreRefusedInsideTheSave)
{
    auto in = open<TStockInForm>();
    const QString rk = saveStockNote(*in, "A仓", "2026-03-02", "S1", {{"M1", 10, 5}});
    ASSERT_FALSE(rk.isEmpty());

    // a note saved again with an unknown material: refused, the server keeps its version
    in->act.FileEdit->trigger();
    in->writeLine(0, {{"MateID", "NOPE"}});
    in->act.FileSave->trigger();
    EXPECT_TRUE(prompts.lastText().contains("第 1 行的“物料编号”“NOPE”在档案中不存在")) << prompts.lastText().toStdString();
    EXPECT_EQ(db().scalar("select MateID from StockMateInDtl where SNO=?", {rk}).toString(), "M1");
    EXPECT_EQ(stock("A仓", "M1"), 10.0);
    EXPECT_EQ(count("select count(*) from StockNumMate where MateID='NOPE'"), 0);
    EXPECT_EQ(in->lineValue(0, "MateID").toString(), "NOPE") << "the work copy is kept";
    EXPECT_EQ(in->DataGrid->currentIndex().row(), 0);
    in->act.FileCancle->trigger();

    // a new one, its second line unknown
    auto out = open<TStockOutForm>();
    typeNew(*out, "2026-03-03", {{"M1", 1}, {"X9", 2}});
    out->act.FileSave->trigger();
    EXPECT_TRUE(out->SNO.isEmpty());
    EXPECT_TRUE(prompts.lastText().contains("第 2 行")) << prompts.lastText().toStdString();
    EXPECT_EQ(notes("StockMateOut"), 0);
    EXPECT_EQ(stock("A仓", "M1"), 10.0);
    EXPECT_EQ(out->lineValue(1, "MateID").toString(), "X9");
    out->act.FileCancle->trigger();

    // 300 characters: the width of MateID, said in short
    const QString longCode(300, QChar('K'));
    typeNew(*out, "2026-03-03", {{longCode, 2}});
    out->act.FileSave->trigger();
    EXPECT_TRUE(out->SNO.isEmpty());
    EXPECT_TRUE(prompts.lastText().contains("第 1 行的“物料编号”（最多 30 个字符，现为 300 个）太长"))
        << prompts.lastText().toStdString();
    EXPECT_LT(prompts.lastText().size(), 120) << "the value is not repeated in full";
    EXPECT_EQ(notes("StockMateOut"), 0);
    EXPECT_EQ(out->lineValue(0, "MateID").toString(), longCode);

    // the engine alone refuses both too
    const DocumentEngine::SaveOutcome r = engineSave(*out);
    EXPECT_EQ(r.message, Msg::TextTooLong);
    out->act.FileCancle->trigger();
    typeNew(*out, "2026-03-03", {{"NOPE", 2}});
    const DocumentEngine::SaveOutcome u = engineSave(*out);
    EXPECT_FALSE(u.ok);
    EXPECT_EQ(u.message, Msg::UnknownCode);
    EXPECT_EQ(u.field, "MateID");
    EXPECT_EQ(u.line, 0);
    EXPECT_EQ(notes("StockMateOut"), 0);
    EXPECT_EQ(stock("A仓", "M1"), 10.0);

    // a header text over its width, named by its label
    out->act.FileCancle->trigger();
    typeNew(*out, "2026-03-03", {{"M1", 1}});
    out->setMasterValue("BeiZhu", QString(201, QChar('b')));
    out->act.FileSave->trigger();
    EXPECT_TRUE(prompts.lastText().contains("“备注”（最多 200 个字符，现为 201 个）")) << prompts.lastText().toStdString();
    EXPECT_EQ(notes("StockMateOut"), 0);
}

// A line of quantity 0 moves nothing and would only hide a typing slip:
// the form and the engine refuse it alike (message 3), the save stops.
TEST_P(EntryDataTest, AZeroQuantityStopsTheSave)
{
    auto in = open<TStockInForm>();
    prompts.shown.clear();
    EXPECT_TRUE(saveStockNote(*in, "A仓", "2026-03-02", "S1", {{"M1", 10, 5}, {"M2", 0, 1}}).isEmpty());
    EXPECT_EQ(prompts.lastText(), "数量不能为空。");
    EXPECT_EQ(notes(), 0);
    EXPECT_EQ(stock("A仓", "M1"), 0.0);
    EXPECT_EQ(in->DataGrid->currentIndex().row(), 1);
    EXPECT_EQ(in->lineValue(1, "MateID").toString(), "M2");

    // typed in the grid and saved with End, as a clerk does
    in->act.FileCancle->trigger();
    in->show();
    in->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(in.get()));
    typeNew(*in, "2026-03-02", {{"M1", 4}});
    const int qty = in->DetailQuery->fieldIndex("Qty");
    in->DataGrid->setFocus();
    in->DataGrid->setCurrentIndex(in->DetailQuery->index(0, qty));
    QTest::keyClick(in->DataGrid, Qt::Key_F2); // edit the cell
    if (auto *editor = in->DataGrid->findChild<QLineEdit *>())
        editor->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "0");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    prompts.shown.clear();
    QTest::keyClick(in->DataGrid, Qt::Key_End);
    EXPECT_EQ(prompts.lastText(), "数量不能为空。");
    EXPECT_TRUE(in->SNO.isEmpty());
    EXPECT_EQ(notes(), 0);

    in->act.FileCancle->trigger();
    typeNew(*in, "2026-03-02", {{"M1", 0}});
    const DocumentEngine::SaveOutcome r = engineSave(*in);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, Msg::QtyEmpty);
    EXPECT_EQ(notes(), 0);
}

TEST_P(EntryDataTest, AGoodsOutBelowZeroAsksAndCancelPostsNothing)
{
    auto in = open<TStockInForm>();
    ASSERT_FALSE(saveStockNote(*in, "A仓", "2026-03-02", "S1", {{"M1", 10, 5}, {"M2", 50, 1}}).isEmpty());
    auto out = open<TStockOutForm>();

    prompts.shown.clear();
    prompts.answers = {Prompter::Cancel};
    EXPECT_TRUE(saveStockNote(*out, "A仓", "2026-03-05", "S1", {{"M1", 15, 0}, {"M2", 5, 0}}).isEmpty());
    ASSERT_EQ(prompts.shown.size(), 1u);
    const QString asked = prompts.lastText();
    EXPECT_TRUE(asked.contains("M1 全棉布：出仓后库存 -5.00")) << asked.toStdString();
    EXPECT_FALSE(asked.contains("M2")) << "enough of it";
    EXPECT_EQ(notes("StockMateOut"), 0);
    EXPECT_EQ(stock("A仓", "M1"), 10.0);
    EXPECT_EQ(out->lineValue(0, "Qty").toDouble(), 15.0) << "the work copy is kept";

    prompts.answers = {Prompter::Ok};
    out->act.FileSave->trigger();
    const QString ck = out->SNO;
    ASSERT_FALSE(ck.isEmpty());
    EXPECT_EQ(stock("A仓", "M1"), -5.0);

    // saved again unchanged: it takes no more than before, so no question
    prompts.shown.clear();
    out->act.FileEdit->trigger();
    out->act.FileSave->trigger();
    EXPECT_TRUE(prompts.shown.empty()) << prompts.lastText().toStdString();
    EXPECT_EQ(stock("A仓", "M1"), -5.0);
    // one more, cancelled: the saved version and its posting stay
    out->act.FileEdit->trigger();
    out->setLineValue(0, "Qty", 16);
    prompts.answers = {Prompter::Cancel};
    out->act.FileSave->trigger();
    EXPECT_TRUE(prompts.lastText().contains("-6.00")) << prompts.lastText().toStdString();
    EXPECT_EQ(stock("A仓", "M1"), -5.0);
    EXPECT_EQ(db().scalar("select Qty from StockMateOutDtl where SNO=? and MateID='M1'", {ck}).toDouble(), 15.0);
}

TEST_P(EntryDataTest, NegativeBalancesShowInRed)
{
    auto in = open<TStockInForm>();
    ASSERT_FALSE(saveStockNote(*in, "A仓", "2026-03-02", "S1", {{"M1", 10, 5}, {"M2", 4, 1}}).isEmpty());
    auto out = open<TStockOutForm>();
    prompts.answers = {Prompter::Ok};
    ASSERT_FALSE(saveStockNote(*out, "A仓", "2026-03-05", "S1", {{"M1", 14, 0}}).isEmpty());

    auto list = open<TStockNumQryForm>();
    ASSERT_EQ(list->MDataSet->rowCount(), 2);
    const int qty = list->MDataSet->fieldIndex("Qty");
    ASSERT_GE(qty, 0);
    EXPECT_FALSE(list->DataGrid->isColumnHidden(qty)) << "shown by the stored layout";
    for (int row = 0; row < 2; ++row) {
        const QString mate = list->MDataSet->value(row, "MateID").toString();
        const QStyleOptionViewItem look = cellLook(list->DataGrid, list->MDataSet->index(row, qty));
        SCOPED_TRACE(mate.toStdString());
        EXPECT_EQ(look.palette.color(QPalette::Text) == QColor(Qt::red), mate == "M1");
        EXPECT_FALSE(look.text.isEmpty());
    }
}

MODISTA_ON_EACH_BACKEND(EntryDataTest);
