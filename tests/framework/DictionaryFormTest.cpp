/*
 * Tests the dictionary grid form and the one-record form on every database back end, driving them
 * as a user does: actions are triggered and text is typed into cell editors or edit boxes. Results
 * are read from the form's state, from the prompts recorded by the test prompter, and from the
 * tables through count and scalar queries. DictionaryFormTest opens forms by form ID through the
 * host. RecordFormTest builds one over GongYingShang, adding three fields before InitForm. Each
 * test starts from the fixture's freshly installed workstation with the administrator logged in.
 */
#include "BFrmMinFieldBD.h"
#include "BFrmMulFieldBD.h"
#include "BasicDataFixture.h"
#include "Money.h"
#include "ServerTableModel.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace modista;
using namespace modista::test;

namespace {

// The open cell editor of a grid, if any.
QLineEdit *cellEditor(QTableView *grid)
{
    // Only a visible line edit counts, so an editor that exists but is hidden is not taken as the
    // open one.
    for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            return e;
    return nullptr;
}

} // namespace

class DictionaryFormTest : public BasicDataTest {
protected:
    std::unique_ptr<TBFrmMinFieldBDForm> open(const QString &formId)
    {
        // openDictionary can return null; only a real form is shown and made active, so typed keys
        // reach it as they would reach a user's window.
        std::unique_ptr<TBFrmMinFieldBDForm> f(TBFrmMinFieldBDForm::openDictionary(*host, formId));
        if (f) {
            f->show();
            QApplication::setActiveWindow(f.get());
        }
        return f;
    }
    // Types into a cell the way a user does: select it, type, leave it open.
    void type(TBFrmMinFieldBDForm &f, int row, const QString &field, const QString &text)
    {
        // The column comes from the field name; a name the model lacks gives an invalid index, and
        // the assertion names that field.
        const QModelIndex i = f.MDataSet->index(row, f.MDataSet->fieldIndex(field));
        ASSERT_TRUE(i.isValid()) << field.toStdString();
        f.DataGrid->setCurrentIndex(i);
        f.DataGrid->edit(i);
        QLineEdit *e = cellEditor(f.DataGrid);
        // ASSERT inside this void helper only leaves the helper, and the calling test keeps
        // running after the failure is recorded.
        ASSERT_TRUE(e) << "no editor: the grid is read-only";
        // Selecting everything first makes the typed text replace the cell's value instead of
        // adding to it.
        e->selectAll();
        typeText(e, text);
    }
    int rows(const QString &table, const QString &key, const QString &value)
    {
        // Both sides are lower-cased, so a code stored as MainWH is also counted when asked for as
        // mainwh.
        return count(QStringLiteral("select count(*) from %1 where lower(%2)=lower(?)").arg(table, key), {value});
    }
};

TEST_P(DictionaryFormTest, AddsEditsDeletesAndRefusesDuplicateCodes)
{
    // Each case gives a form, its window title, its table and key column, a new code, the same
    // code in other letters' case, and a second field with its first and edited value.
    struct Case {
        const char *formId, *caption, *table, *key, *code, *sameCodeOtherCase, *field, *value, *edited;
    };
    const Case cases[] = {
        {"Stor021", "仓库设定", "StockList", "DataName", "MainWH", "mainwh", "BeiZhu", "一楼", "二楼"},
        {"JJ041", "全部工序", "JJ_GX", "ID", "GX01", "gx01", "Name", "车缝", "锁边"},
        {"Acc041", "快递公司档案", "QuickCom", "ID", "SF", "sf", "Name", "顺丰", "顺丰速运"},
        {"Base013", "尺码清单", "SizeS", "ID", "A01", "a01", "Name", "XL", "XXL"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.formId);
        const QString table = QString::fromLatin1(c.table), key = QString::fromLatin1(c.key);
        auto f = open(c.formId);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(c.caption));
        // the grid shows the stored layout's columns under their titles
        const QList<int> vis = f->DataGrid->visibleColumns();
        // The visible column count must equal the form's DataGrid rows in SysGrid, and the first
        // visible column carries the title with the lowest MyLineID.
        ASSERT_EQ(vis.size(), count("select count(*) from SysGrid where FormNO=? and GridName='DataGrid'", {c.formId}));
        EXPECT_EQ(f->MDataSet->headerData(vis.first(), Qt::Horizontal).toString(),
                  db().scalar("select MyTitle from SysGrid where FormNO=? order by MyLineID", {c.formId}).toString());
        // Cells stay read-only while browsing; only after FileNew or FileEdit does type() find an
        // editor.
        EXPECT_TRUE(f->DataGrid->isReadOnly());

        f->act.FileNew->trigger();
        EXPECT_FALSE(f->isBrowsing());
        // A new row is appended, so rowCount() - 1 addresses it.
        type(*f, f->MDataSet->rowCount() - 1, key, c.code);
        type(*f, f->MDataSet->rowCount() - 1, c.field, QString::fromUtf8(c.value));
        EXPECT_EQ(rows(table, key, c.code), 0) << "nothing is written before Save";
        f->act.FileSave->trigger();
        EXPECT_TRUE(f->isBrowsing());
        EXPECT_EQ(rows(table, key, c.code), 1);

        // the same code in other letters' case is the same code
        prompts.shown.clear();
        f->act.FileNew->trigger();
        type(*f, f->MDataSet->rowCount() - 1, key, c.sameCodeOtherCase);
        type(*f, f->MDataSet->rowCount() - 1, c.field, QStringLiteral("重复"));
        f->act.FileSave->trigger();
        // The duplicate is caught at Save: the exists message is shown and the table still holds
        // one matching row.
        EXPECT_EQ(prompts.lastText(), kMsgExists);
        EXPECT_EQ(rows(table, key, c.code), 1);
        EXPECT_FALSE(f->isBrowsing()) << "the refused row stays for correction";
        EXPECT_TRUE(f->MDataSet->hasPendingChanges());
        // Cancel drops the refused row and returns to browsing with nothing pending.
        f->act.FileCancle->trigger();
        EXPECT_TRUE(f->isBrowsing());
        EXPECT_FALSE(f->MDataSet->hasPendingChanges());

        // findKey gives a negative row when the key is absent, hence the check before the row is
        // used.
        int row = f->MDataSet->findKey({c.code});
        ASSERT_GE(row, 0);
        f->setCurrentRow(row);
        f->act.FileEdit->trigger();
        EXPECT_FALSE(f->isBrowsing());
        type(*f, row, c.field, QString::fromUtf8(c.edited));
        f->act.FileSave->trigger();
        // The edit is read back from the server by its key, so the check proves it was written,
        // not only shown.
        EXPECT_EQ(db().scalar(QStringLiteral("select %1 from %2 where %3=?").arg(c.field, table, key), {c.code}).toString(),
                  QString::fromUtf8(c.edited));

        // a deletion waits for Save and Cancel brings the row back
        const int before = f->MDataSet->rowCount();
        // Delete acts on the current row, so the row is set from the key before each delete.
        f->setCurrentRow(f->MDataSet->findKey({c.code}));
        f->act.FileDelete->trigger();
        EXPECT_EQ(f->MDataSet->rowCount(), before - 1);
        EXPECT_EQ(rows(table, key, c.code), 1);
        f->act.FileCancle->trigger();
        EXPECT_EQ(f->MDataSet->rowCount(), before);
        f->setCurrentRow(f->MDataSet->findKey({c.code}));
        f->act.FileDelete->trigger();
        f->act.FileSave->trigger();
        EXPECT_EQ(rows(table, key, c.code), 0);

        // UseLog is filtered by form ID, so each case counts only its own Add, Modify and Delete
        // entries.
        for (auto [action, times] : {std::pair{"Add", 2}, {"Modify", 1}, {"Delete", 1}})
            EXPECT_EQ(count("select count(*) from UseLog where DanJu=? and LX=?", {c.formId, action}), times) << action;
    }
}

TEST_P(DictionaryFormTest, WritesNeedTheRightsTheirFlagsGive)
{
    // One warehouse row gives Edit, Delete and Copy a current row to act on.
    db().exec("insert into StockList (DataName) values ('WH1')");
    struct Case {
        int newYN, editYN;
        // A pointer to member picks which of the form's actions each case triggers.
        QAction *FormActions::*action;
        bool refused;
    };
    // New needs NewYN, Edit and Delete need EditYN, and Copy needs both: the last three cases
    // refuse Copy with either flag alone and allow it with both.
    const Case cases[] = {
        {0, 1, &FormActions::FileNew, true},    {1, 0, &FormActions::FileNew, false},
        {1, 0, &FormActions::FileEdit, true},   {0, 1, &FormActions::FileEdit, false},
        {1, 0, &FormActions::FileDelete, true}, {0, 1, &FormActions::FileDelete, false},
        {1, 0, &FormActions::FileCopy, true},   {0, 1, &FormActions::FileCopy, true},
        {1, 1, &FormActions::FileCopy, false},
    };
    for (const Case &c : cases) {
        setRights("Stor021", "NewYN", c.newYN);
        setRights("Stor021", "EditYN", c.editYN);
        // A fresh form is opened after each case's rights are written.
        auto f = open("Stor021");
        ASSERT_TRUE(f);
        SCOPED_TRACE((f->act.*c.action)->objectName().toStdString() + " new " + std::to_string(c.newYN) + " edit "
                     + std::to_string(c.editYN));
        f->setCurrentRow(0);
        const int before = f->MDataSet->rowCount();
        prompts.shown.clear();
        (f->act.*c.action)->trigger();
        // A refused action shows the no-right message and leaves the form browsing, with the same
        // rows and nothing pending.
        if (c.refused) {
            EXPECT_EQ(prompts.lastText(), kMsgNoRight);
            EXPECT_TRUE(f->isBrowsing());
            EXPECT_EQ(f->MDataSet->rowCount(), before);
            EXPECT_FALSE(f->MDataSet->hasPendingChanges());
        } else {
            EXPECT_TRUE(prompts.shown.empty());
            EXPECT_FALSE(f->isBrowsing());
        }
    }
    // Accepted actions were never saved, so only the row inserted above remains.
    EXPECT_EQ(count("select count(*) from StockList"), 1);
}

TEST_P(DictionaryFormTest, RefusedSaveLeavesServerAndEditsAsTheyWere)
{
    db().exec("insert into JJ_GZItemGD (Name, AddOrRed, fMoney) values ('底薪','加',1000), ('社保','减',200)");
    auto f = open("JJ044");
    ASSERT_TRUE(f);
    // The delete and the update below are only held in the model until Save.
    f->setCurrentRow(f->MDataSet->findKey({"底薪"}));
    f->act.FileDelete->trigger();
    const int social = f->MDataSet->findKey({"社保"});
    f->setCurrentRow(social);
    type(*f, social, "fMoney", "250.5");
    // while editing, a row is added by Enter past the last column
    QTest::keyClick(cellEditor(f->DataGrid), Qt::Key_Return);
    const int added = f->MDataSet->rowCount() - 1;
    // The row added by Enter is expected right after the edited row, which here is also the last
    // one.
    ASSERT_EQ(added, social + 1);
    type(*f, added, "Name", "奖金");
    // AddOrRed accepts the values named in the refusal message, which this value is not, so the
    // insert fails on Save.
    type(*f, added, "AddOrRed", "多");
    prompts.shown.clear();
    f->act.FileSave->trigger();
    // the insert comes last and is refused: the delete and update before it are undone
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.lastText().contains("加/减")) << prompts.lastText().toStdString();
    EXPECT_EQ(count("select count(*) from JJ_GZItemGD where Name='底薪'"), 1);
    EXPECT_EQ(Money::fromVariant(db().scalar("select fMoney from JJ_GZItemGD where Name='社保'")), Money::fromInt(200));
    EXPECT_EQ(count("select count(*) from JJ_GZItemGD"), 2);
    // The form keeps every edit, the bad value included, so only that cell needs correcting.
    EXPECT_FALSE(f->isBrowsing());
    EXPECT_EQ(f->MDataSet->value(f->MDataSet->findKey({"奖金"}), "AddOrRed").toString(), "多");

    // With the value corrected, the same Save writes the delete, the update and the insert.
    type(*f, f->MDataSet->findKey({"奖金"}), "AddOrRed", "加");
    f->act.FileSave->trigger();

    EXPECT_TRUE(f->isBrowsing());
    EXPECT_EQ(count("select count(*) from JJ_GZItemGD where Name='底薪'"), 0);
    EXPECT_EQ(Money::fromVariant(db().scalar("select fMoney from JJ_GZItemGD where Name='社保'")),
              Money::parse("250.5"));
    EXPECT_EQ(count("select count(*) from JJ_GZItemGD where Name='奖金' and AddOrRed='加'"), 1);

    // another workstation changed the row meanwhile: refused, nothing written
    auto other = scratch.connect();
    f->act.FileEdit->trigger();
    type(*f, f->MDataSet->findKey({"社保"}), "fMoney", "300");
    // The renamed row on the server no longer matches the row the form read before editing.
    other->exec("update JJ_GZItemGD set Name='社会保险' where Name='社保'");
    prompts.shown.clear();
    f->act.FileSave->trigger();
    // The save is refused with the changed-by-another-user message; the amount under the new name
    // is still 250.5, so the form's 300 was not written.
    EXPECT_TRUE(prompts.lastText().contains("已被其他用户修改")) << prompts.lastText().toStdString();
    EXPECT_FALSE(f->isBrowsing());
    EXPECT_EQ(Money::fromVariant(db().scalar("select fMoney from JJ_GZItemGD where Name='社会保险'")),
              Money::parse("250.5"));
}

TEST_P(DictionaryFormTest, BadInputIsNamedAndNothingIsWritten)
{
    // Each case gives a form, its table, the field values typed into a new row, and text the
    // single prompt must contain.
    struct Case {
        const char *formId, *table;
        std::vector<std::pair<const char *, const char *>> values;
        const char *says;
    };
    // The cases cover an empty code, an empty name, an 11-character name where 10 are allowed, and
    // amounts that are not numbers, one of them digits with stray separators.
    const Case cases[] = {
        {"JJ041", "JJ_GX", {{"Name", "车缝"}}, "编码不能为空。"},
        {"JJ041", "JJ_GX", {{"ID", "G9"}}, "名称不能为空。"},
        {"Stor021", "StockList", {{"BeiZhu", "没有名称"}}, "名称不能为空。"},
        {"Stor021", "StockList", {{"DataName", "12345678901"}}, "最多 10 个字符"},
        {"JJ044", "JJ_GZItemGD", {{"Name", "加班"}, {"fMoney", "十元"}}, "必须是数字"},
        {"Acc046", "Account", {{"BankName", "现金"}, {"YuE", "1,2.3.4"}}, "必须是数字"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.formId) + " " + c.says);
        // Rows are counted before opening, so the count after Save shows that nothing was
        // inserted.
        const int before = count(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(c.table)));
        auto f = open(c.formId);
        ASSERT_TRUE(f);
        f->act.FileNew->trigger();
        for (const auto &[field, value] : c.values)
            type(*f, f->MDataSet->rowCount() - 1, field, QString::fromUtf8(value));
        prompts.shown.clear();
        f->act.FileSave->trigger();
        // Exactly one prompt, naming the first fault found, and the form stays in editing with its
        // changes pending.
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_TRUE(prompts.lastText().contains(QString::fromUtf8(c.says))) << prompts.lastText().toStdString();
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(c.table))), before);
        EXPECT_FALSE(f->isBrowsing());
        EXPECT_TRUE(f->MDataSet->hasPendingChanges());
    }
}

TEST_P(DictionaryFormTest, EnterWalksTheColumnsAndStartsARowPastTheLast)
{
    auto f = open("Stor021");
    ASSERT_TRUE(f);
    f->act.FileNew->trigger();
    // The table starts empty, so the new row is row 0.
    type(*f, 0, "DataName", "WH9");
    // Enter in the key column moves to the next column, BeiZhu, instead of ending the row.
    QTest::keyClick(cellEditor(f->DataGrid), Qt::Key_Return);
    EXPECT_EQ(f->DataGrid->currentIndex().column(), f->MDataSet->fieldIndex("BeiZhu"));
    type(*f, 0, "BeiZhu", "备用");
    // Enter in the last column starts a second row and puts the cursor in its first column.
    QTest::keyClick(cellEditor(f->DataGrid), Qt::Key_Return);
    EXPECT_EQ(f->MDataSet->rowCount(), 2) << "a new row after the last column";
    EXPECT_EQ(f->DataGrid->currentIndex().row(), 1);
    EXPECT_EQ(f->DataGrid->currentIndex().column(), f->MDataSet->fieldIndex("DataName"));
    // the blank row is not data: Save writes the one typed
    f->act.FileSave->trigger();
    EXPECT_TRUE(f->isBrowsing());
    EXPECT_EQ(count("select count(*) from StockList"), 1);
    EXPECT_EQ(db().scalar("select BeiZhu from StockList where DataName='WH9'").toString(), "备用");
    // Esc in an open cell drops the cell, not the window
    f->act.FileEdit->trigger();
    // FileEdit opens an editor on the current cell at once, which Esc needs as its target.
    ASSERT_TRUE(cellEditor(f->DataGrid));
    QTest::keyClick(cellEditor(f->DataGrid), Qt::Key_Escape);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->DataGrid->isEditing());
}

TEST_P(DictionaryFormTest, QuickEntryFindAndNavigation)
{
    auto f = open("JJ041");
    ASSERT_TRUE(f);
    f->PLKeyIn->show();
    f->edID->setText("Q1");
    f->edtName->setText("熨烫");
    // OK on the quick-entry panel writes straight to the server, without FileSave.
    f->btnOK->click();
    EXPECT_EQ(count("select count(*) from JJ_GX where ID='Q1' and Name='熨烫'"), 1);
    ASSERT_EQ(f->MDataSet->rowCount(), 1);
    f->edID->setText("q1");
    f->edtName->setText("别的");
    prompts.shown.clear();
    // A code differing only in letters' case is refused with the exists message.
    f->btnOK->click();
    EXPECT_EQ(prompts.lastText(), kMsgExists);
    EXPECT_EQ(count("select count(*) from JJ_GX"), 1);

    db().exec("insert into JJ_GX (ID, Name) values ('A1','裁'), ('Z9','包装')");
    f->act.LoadFirst->trigger(); // not filtered: stays as read
    // Rows inserted behind the form appear only after the reload.
    f->FileReflash->trigger();
    ASSERT_EQ(f->MDataSet->rowCount(), 3);
    f->edtID->setText("z9");
    // Enter in the find box narrows the list to the code, matched in any letters' case, leaving
    // one row.
    QTest::keyClick(f->edtID, Qt::Key_Return);
    ASSERT_EQ(f->MDataSet->rowCount(), 1);
    EXPECT_EQ(f->MDataSet->value(0, "Name").toString(), "包装");
    // moving leaves the found view
    f->act.LoadFirst->trigger();
    EXPECT_EQ(f->MDataSet->rowCount(), 3);
    // Rows come in key order, A1, Q1, Z9, which the four moves below rely on.
    EXPECT_EQ(f->MDataSet->value(f->currentRow(), "ID").toString(), "A1");
    f->act.LoadNext->trigger();
    EXPECT_EQ(f->MDataSet->value(f->currentRow(), "ID").toString(), "Q1");
    f->act.LoadLast->trigger();
    EXPECT_EQ(f->MDataSet->value(f->currentRow(), "ID").toString(), "Z9");
    f->act.LoadPrior->trigger();
    EXPECT_EQ(f->MDataSet->value(f->currentRow(), "ID").toString(), "Q1");
}

TEST_P(DictionaryFormTest, LongListsAreReadAPageAtATime)
{
    // The inserts run in one transaction with one prepared statement; names are zero-padded to
    // four digits so text order equals number order, 7 becoming 色0007.
    Transaction t(db());
    for (int i = 0; i < 1000; ++i)
        db().run(db().prepared("insert into Color (Name) values (?)"), {QStringLiteral("色%1").arg(i, 4, 10, QChar('0'))});
    t.commit();
    // a filter with "or" read page by page gives each matching row once, in order
    ServerTableModel m(db());
    m.setTable("Color");
    m.setPageSize(30);
    // Each pattern matches 100 names, 0000 to 0099 and 0900 to 0999, so 200 in all; with pages of
    // 30 that is seven pages, the last holding 20.
    m.setFilter("Name like ? or Name like ?", {"色00%", "色09%"});
    m.select();
    while (m.canFetchMore())
        m.fetchMore();
    ASSERT_EQ(m.rowCount(), 200);
    // Strictly increasing names mean no row was repeated across pages and the order held.
    for (int r = 1; r < m.rowCount(); ++r)
        ASSERT_LT(m.value(r - 1, "Name").toString(), m.value(r, "Name").toString());

    auto f = open("Base015");
    ASSERT_TRUE(f);
    // On opening, the form reads only its first page.
    EXPECT_LT(f->MDataSet->rowCount(), 1000);
    f->act.LoadLast->trigger();
    // LoadLast reads every remaining page and lands on the last row, 999.
    EXPECT_EQ(f->MDataSet->rowCount(), 1000);
    EXPECT_EQ(f->currentRow(), 999);
    f->act.FilePrint->trigger();
    // The host records what is previewed, so printing is checked without a printer: all 1000 rows
    // are handed over.
    EXPECT_EQ(host->previewed, QStringList{"Base015"});
    EXPECT_EQ(host->previewRows, 1000);
    // the export takes every row, not only those read so far
    f->act.LoadFirst->trigger();
    f->FileReflash->trigger();
    // The reload goes back to a first page only, so the export below has to read the rest itself.
    ASSERT_LT(f->MDataSet->rowCount(), 1000);
    const QString file = scratch.home() + "colours.xlsx";
    // The test prompter answers the save-file question with this path.
    prompts.fileNames = {file};
    f->act.fileExport->trigger();
    EXPECT_TRUE(QFileInfo(file).size() > 0);
    EXPECT_EQ(count("select count(*) from UseLog where DanJu='Base015' and LX='Export'"), 1);
}

TEST_P(DictionaryFormTest, UnknownOrUnsafeTableOpensNothing)
{
    // The table names are unknown, carry a second statement, are empty, or hold a path; each makes
    // openDictionary return null with the read-failed message.
    for (const char *table : {"NoSuchTable", "StockList; drop table StockList", "", "../x"}) {
        SCOPED_TRACE(table);
        db().exec("update FormInfo set TBName1=? where FormID='Stor021'", {QString::fromUtf8(table)});
        prompts.shown.clear();
        EXPECT_FALSE(TBFrmMinFieldBDForm::openDictionary(*host, "Stor021"));
        EXPECT_EQ(prompts.lastText(), "很抱歉，读取数据失败。");
    }
    // The table named inside the second statement is still there.
    EXPECT_TRUE(db().tableExists("StockList"));
}

TEST_P(DictionaryFormTest, ClosingWithPendingEditsAsksToSave)
{
    struct Case {
        int answer;
        bool closes;
        int rowsAfter;
    };
    // Cancel keeps the window and writes nothing, No closes without saving, and Yes saves the
    // typed row and closes.
    for (const Case &c : {Case{Prompter::Cancel, false, 0}, Case{Prompter::No, true, 0}, Case{Prompter::Yes, true, 1}}) {
        auto f = open("Stor021");
        ASSERT_TRUE(f);
        f->act.FileNew->trigger();
        // The answer's value is part of the code, so each case types a different one.
        type(*f, 0, "DataName", "WH" + QString::number(c.answer));
        prompts.answers = {c.answer};
        f->close();
        EXPECT_EQ(!f->isVisible(), c.closes) << c.answer;
        EXPECT_EQ(count("select count(*) from StockList"), c.rowsAfter) << c.answer;
        // The table is emptied between cases, so rowsAfter counts only that case's row.
        db().exec("delete from StockList");
    }
}

TEST_P(DictionaryFormTest, TablesNumberedByTheServerCheckTheCodeTheFormNames)
{
    // The ID column comes from a placeholder filled in by db().sql; the model is then expected to
    // see it as server-numbered and not editable.
    db().exec(db().sql("CREATE TABLE TmpItems (ID {ID}, Code VARCHAR(10) NOT NULL, Name VARCHAR(20))"));
    db().exec("insert into TmpItems (Code, Name) values ('C1', '一')");
    struct Case {
        QStringList codeFields;
        const char *code;
        int message; // 0: saved
    };
    // Without code fields, c1 is saved beside C1; with Code as the code field, c1 gives message 6,
    // an empty code gives message 9, and C2 is saved.
    for (const Case &c : {Case{{}, "c1", 0}, Case{{"Code"}, "c1", 6}, Case{{"Code"}, "", 9}, Case{{"Code"}, "C2", 0}}) {
        SCOPED_TRACE(std::string(c.code) + " " + c.codeFields.join(',').toStdString());
        ServerTableModel m(db());
        m.setTable("TmpItems");
        EXPECT_TRUE(m.columnsInfo().at(m.fieldIndex("ID")).autoValue);
        EXPECT_FALSE(m.flags(m.index(0, m.fieldIndex("ID"))) & Qt::ItemIsEditable);
        if (!c.codeFields.isEmpty())
            m.setCodeFields(c.codeFields);
        m.select();
        const int before = count("select count(*) from TmpItems");
        const int row = m.appendEmptyRow();
        m.setValue(row, "Code", QString::fromLatin1(c.code));
        m.setValue(row, "Name", "二");
        // The result carries ok and an optional message; the checks read a missing message as 0.
        const ServerTableModel::SaveResult r = m.submitAll();
        EXPECT_EQ(r.ok, c.message == 0);
        EXPECT_EQ(r.message ? static_cast<int>(*r.message) : 0, c.message);
        EXPECT_EQ(count("select count(*) from TmpItems"), before + (c.message == 0 ? 1 : 0));
    }
    // The starting row plus the two saved ones give three distinct IDs.
    EXPECT_EQ(count("select count(distinct ID) from TmpItems"), 3) << "the server numbered each row";
}

MODISTA_ON_EACH_BACKEND(DictionaryFormTest);

// The one-record form over the outside factories, with three edit boxes.
class RecordFormTest : public BasicDataTest {
protected:
    std::unique_ptr<TBFrmMulFieldBDForm> f;
    QLineEdit *id = nullptr, *shortName = nullptr, *name = nullptr;

    void SetUp() override
    {
        BasicDataTest::SetUp();
        // Three factories, so First, Last, Next and Prior each have somewhere to go.
        db().exec("insert into GongYingShang (ID, ForShort, Name) values ('F01','甲','甲厂'), ('F02','乙','乙厂'), "
                  "('F03','丙','丙厂')");
        f = std::make_unique<TBFrmMulFieldBDForm>(*host);
        // addField returns the edit widget; the cast gives null if it is not a QLineEdit.
        id = qobject_cast<QLineEdit *>(f->addField("厂商编号", "ID"));
        shortName = qobject_cast<QLineEdit *>(f->addField("简称", "ForShort"));
        name = qobject_cast<QLineEdit *>(f->addField("全称", "Name"));
        f->SetFormID("WW11");
        // Fields are added and the form ID set before InitForm, which fills the boxes with the
        // first record, F01.
        f->InitForm();
        f->show();
    }
    // The form is destroyed here, before the fixture itself.
    void TearDown() override { f.reset(); }
};

TEST_P(RecordFormTest, BrowsesByKeyAndSavesInOneGo)
{
    EXPECT_EQ(id->text(), "F01");
    EXPECT_TRUE(id->isReadOnly());
    f->act.LoadLast->trigger();
    EXPECT_EQ(id->text(), "F03");
    f->act.LoadFirst->trigger();
    EXPECT_EQ(id->text(), "F01");
    f->PLQuick->show();
    f->edtID->setText("f02");
    // The quick find matches f02 to F02 and loads that record.
    QTest::keyClick(f->edtID, Qt::Key_Return);
    EXPECT_EQ(name->text(), "乙厂");
    f->act.LoadNext->trigger();
    EXPECT_EQ(id->text(), "F03") << "a found record steps to its neighbour on the server";
    f->act.LoadPrior->trigger();
    f->act.LoadPrior->trigger();
    EXPECT_EQ(id->text(), "F01");

    f->act.FileNew->trigger();
    EXPECT_FALSE(id->isReadOnly());
    // FileNew makes the code box editable, and Save makes it read-only again.
    id->setText("F04");
    name->setText("丁厂");
    f->act.FileSave->trigger();
    EXPECT_TRUE(id->isReadOnly());
    EXPECT_EQ(count("select count(*) from GongYingShang where ID='F04' and Name='丁厂'"), 1);

    // a copy keeps the code until it is changed
    prompts.shown.clear();
    f->act.FileCopy->trigger();
    EXPECT_EQ(name->text(), "丁厂");
    // A copy keeps the code, so saving it unchanged is refused as a duplicate.
    f->act.FileSave->trigger();
    EXPECT_EQ(prompts.lastText(), kMsgExists);
    id->setText("f05");
    // The code is saved as typed, lower case kept.
    f->act.FileSave->trigger();
    EXPECT_EQ(count("select count(*) from GongYingShang where ID='f05' and Name='丁厂'"), 1);

    // deleting is written at once
    f->act.FileDelete->trigger();
    EXPECT_EQ(count("select count(*) from GongYingShang where ID='f05'"), 0);
    EXPECT_TRUE(f->isBrowsing());
    f->act.LoadFirst->trigger();
    EXPECT_EQ(id->text(), "F01");

    f->act.FileEdit->trigger();
    name->setText("改过");
    // Cancel puts the stored value back into the box and writes nothing.
    f->act.FileCancle->trigger();
    EXPECT_NE(name->text(), "改过");
    EXPECT_EQ(count("select count(*) from GongYingShang where Name='改过'"), 0);
}

TEST_P(RecordFormTest, EditAndDeleteNeedTheEditRight)
{
    setRights("WW11", "EditYN", 0);
    // A new form replaces the one from SetUp after the edit right is cleared.
    f = std::make_unique<TBFrmMulFieldBDForm>(*host);
    f->SetFormID("WW11");
    f->InitForm();
    // Copy is refused without EditYN too.
    for (QAction *a : {f->act.FileEdit, f->act.FileDelete, f->act.FileCopy}) {
        prompts.shown.clear();
        a->trigger();
        EXPECT_EQ(prompts.lastText(), kMsgNoRight) << a->objectName().toStdString();
        EXPECT_TRUE(f->isBrowsing());
    }
    EXPECT_EQ(count("select count(*) from GongYingShang"), 3);
}

TEST_P(RecordFormTest, FinanceClosingDateFreezesRecords)
{
    pub->BaseDB().exec("insert into Acc_JZSNO (SNO, Dt1, Dt2) values ('2024-04', '2024-04-01', '2024-04-30')");
    struct Case {
        const char *date;
        bool open;
    };
    // Both ends of the closed period are refused, and the day after is open, also with a time of
    // day.
    for (const Case &c : {Case{"2024-04-30", false}, Case{"2024-04-01", false}, Case{"2024-05-01", true},
                          Case{"2024-05-01 08:00:00", true}}) {
        prompts.shown.clear();
        EXPECT_EQ(f->CheckAccDate(QString::fromLatin1(c.date)), c.open) << c.date;
        EXPECT_EQ(prompts.shown.empty(), c.open) << c.date;
        if (!c.open) {
            EXPECT_EQ(prompts.lastText(), "单据已经结转，不能再修改。");
        }
    }
}

MODISTA_ON_EACH_BACKEND(RecordFormTest);
