/*
 * Exercises the multi-line document form end to end against a small test module. The module has a
 * header and a line table, plus two procedures that log each call as name(number,style). Tests
 * drive the form through its actions, keys and the DocumentDriver helper, then compare the server
 * tables and the call log with what each case expects. Several tests also run a second
 * DocumentEngine with its own connection and local store, to act as another workstation on the
 * same document. Every test runs on each database backend.
 */
#include "BFrmMulDataSet.h"
#include "ChangeGrid.h"
#include "DocumentDriver.h"
#include "DocumentEngine.h"
#include "Numbering.h"
#include "Workstation.h"
#include "XlsxReader.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

namespace {

// A small document of its own: header, lines, and procedures that record
// their calls (and fail on demand) so the order of a save can be checked.
ModuleDef testDocumentModule()
{
    ModuleDef m;
    m.name = "testdoc";
    // The unique index on autoNOWF makes the server refuse two lines with the same line number.
    // ProcLog keeps the calls in insertion order, and a row in ProcFail makes the procedure of
    // that name fail.
    m.migrations << Migration::statements(1, {
        "CREATE TABLE TestMst (SNO VARCHAR(30) NOT NULL PRIMARY KEY, SDate {DATE}, Writer VARCHAR(50), "
        "State VARCHAR(10), ShenHe SMALLINT NOT NULL DEFAULT 0, Memo VARCHAR(100), CONO VARCHAR(30))",
        "CREATE TABLE TestDtl (SYSNO {ID}, SNO VARCHAR(30) NOT NULL, LineID INTEGER, MateID VARCHAR(20), "
        "Qty {MONEY}, Price {MONEY}, autoNOWF VARCHAR(16))",
        "CREATE UNIQUE INDEX TestDtl_autoNOWF ON TestDtl (autoNOWF)",
        "CREATE TABLE ProcLog (ID {ID}, Call VARCHAR(60))",
        "CREATE TABLE ProcFail (Name VARCHAR(60))",
    });
    // Numbering style 1 with prefix TD, start 1 and length 4 gives TD-0001 for the first document,
    // as the later tests expect; ProName is the registry name the save procedure is found under.
    FormInfoRow f;
    f.FormID = "Test01";
    f.FormName = f.Caption = "测试单";
    f.TBName1 = "TestMst";
    f.TBName2 = "TestDtl";
    f.Grid1 = "DataGrid";
    f.XNOStyle = 1;
    f.XNO = "TD";
    f.XNOBegin = "1";
    f.XNOLength = 4;
    f.Style = 3;
    f.ProName = "pTestPost";
    f.fPro = 7;
    f.LoadStyle = "1,1";
    m.forms << f;
    // The three grid columns in this order become the export header row and the rows the layout
    // editor lists.
    for (auto [field, title] : {std::pair{"MateID", "物料"}, {"Qty", "数量"}, {"Price", "单价"}})
    {
        SysGridRow g;
        g.formNo = "Test01";
        g.gridName = "DataGrid";
        g.fieldName = field;
        g.title = title;
        m.grids << g;
    }
    m.workTables << "TestMst" << "TestDtl";
    // Each procedure builds its log entry from @SNO and from @Styel when that argument is present,
    // else @Style. It throws before inserting anything when ProcFail names it, so a failed call
    // leaves no log row.
    m.procedures = [](ProcedureRegistry &reg) {
        auto record = [](const QString &name) {
            return [name](Database &db, const ProcArgs &a) {
                const QString call = QString("%1(%2,%3)").arg(name, a.value("@SNO").toString(),
                                                              a.value(a.contains("@Styel") ? "@Styel" : "@Style").toString());
                if (db.scalar("select count(*) from ProcFail where Name=?", {name}).toInt() > 0)
                    throw DbError("forced failure in " + name);
                db.exec("insert into ProcLog (Call) values (?)", {call});
            };
        };
        // Registered under the form's ProName as the save posting; the audit posting is registered
        // under the form ID.
        reg.add("pTestPost", record("post"));
        reg.add("Test01", record("audit"));
    };
    return m;
}

} // namespace

class DocumentTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        // Every test starts from a fresh workstation whose core includes the test module.
        startWorkstation(coreWith({testDocumentModule()}));
        // A fixed work date keeps the date-based numbers predictable, e.g. style 2 gives TD-260307
        // followed by the sequence.
        pub->WorkDate = QDate(2026, 3, 7);
    }
    QStringList calls()
    {
        QStringList out;
        // Ordered by ID, so the list gives the order the procedures ran in.
        QSqlQuery q = db().exec("select Call from ProcLog order by ID");
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    std::unique_ptr<TBFrmMulDataSetForm> openForm()
    {
        auto form = std::make_unique<TBFrmMulDataSetForm>(*host);
        form->SetFormID("Test01");
        form->InitForm();
        return form;
    }
    // a new document of (material, quantity) lines, saved
    static QString saveNew(TBFrmMulDataSetForm &f, QList<QVariantList> lines)
    {
        return DocumentDriver(f).saveNew({.columns = {"MateID", "Qty"}, .lines = std::move(lines)});
    }
    // Puts header state and audit flag, every line and the call log into one string, so any change
    // on the server, or any posting, shows up as a difference.
    QString serverSnapshot()
    {
        QStringList parts;
        QSqlQuery q = db().exec("select SNO, State, ShenHe from TestMst order by SNO");
        while (q.next())
            parts << q.value(0).toString() + "/" + q.value(1).toString() + "/" + q.value(2).toString();
        QSqlQuery l = db().exec("select SNO, LineID, MateID, Qty from TestDtl order by SNO, LineID");
        while (l.next())
            parts << QString("%1:%2:%3:%4").arg(l.value(0).toString(), l.value(1).toString(), l.value(2).toString())
                         .arg(l.value(3).toDouble());
        return parts.join(' ') + " | " + calls().join(' ');
    }
};

TEST_P(DocumentTest, NumberStyles)
{
    TFrmInfo info(db(), "Test01");
    struct Case { int style; const char *begin; int length; std::vector<const char *> existing; const char *expected; int message; };
    // Worked cases, with the work date 2026-03-07. Style 1 takes the highest existing sequence
    // plus one (TD-0012 and TD-0003 give TD-0013), fails with message 5 past TD-9999, and keeps
    // the width of a longer start value (00001). Style 2 counts only today's TD-260307 numbers,
    // skipping other days and the bare prefix, and gives message 4 on a non-numeric sequence.
    // Style 3 restarts per month (TD-2603). Style 4 has no dash and restarts per year. Style 9
    // gives no number and no message.
    const Case cases[] = {
        {1, "1", 4, {}, "TD-0001", 0},
        {1, "1", 4, {"TD-0012", "TD-0003"}, "TD-0013", 0},
        {1, "1", 4, {"TD-9999"}, "", 5},
        {1, "00001", 4, {}, "TD-00001", 0},
        {2, "1", 4, {}, "TD-2603070001", 0},
        {2, "1", 4, {"TD-2603070041", "TD-2603060099"}, "TD-2603070042", 0},
        {2, "1", 4, {"TD-2603080050", "TD-2603070041", "TD-2603069999", "TD-260307"}, "TD-2603070042", 0},
        {2, "1", 4, {"TD-260307A01"}, "", 4},
        {3, "1", 4, {"TD-2602000077"}, "TD-26030001", 0},
        {4, "1", 4, {"TD20260009", "TD-9999"}, "TD20260010", 0},
        {4, "1", 4, {"TD20270001", "TD20260009", "TD20259999"}, "TD20260010", 0},
        {9, "1", 4, {}, "", 0},
    };
    for (const Case &c : cases) {
        // Each case starts from an empty header table, so only its own existing numbers count.
        db().exec("delete from TestMst");
        for (const char *sno : c.existing)
            db().exec("insert into TestMst (SNO) values (?)", {sno});
        // Only style, start and length change on the one TFrmInfo; the prefix TD stays from the
        // form definition.
        info.XNOStyle = c.style;
        info.XNOBegin = c.begin;
        info.XNOLength = c.length;
        const NumberResult r = nextDocumentNumber(db(), info, pub->WorkDate);
        EXPECT_EQ(r.number, QString::fromUtf8(c.expected)) << c.style << " " << c.expected;
        // message is optional; 0 stands for no message in the table.
        EXPECT_EQ(r.message ? static_cast<int>(*r.message) : 0, c.message) << c.style << " " << c.expected;
    }
}

TEST_P(DocumentTest, SaveAuditWithdrawDeleteCallProceduresInOrder)
{
    auto f = openForm();
    EXPECT_EQ(f->windowTitle(), "测试单");
    const QString sno = saveNew(*f, {{"A01", 5}, {"A02", 3}});
    ASSERT_EQ(sno, "TD-0001");
    // With Style 3 the first save runs the save posting once, with style argument 1.
    EXPECT_EQ(calls(), QStringList({"post(TD-0001,1)"}));
    EXPECT_EQ(db().scalar("select count(*) from TestDtl where SNO='TD-0001'").toInt(), 2);
    EXPECT_EQ(db().scalar("select count(*) from UseLog where LX='Add' and SNO='TD-0001'").toInt(), 1);

    // re-save: the old posting is taken back before the new one
    f->act.FileEdit->trigger();
    f->setLineValue(0, "Qty", 8);
    f->act.FileSave->trigger();
    // The re-save takes the old posting back (argument 2) and then posts again (argument 1), so
    // the log grows from one entry to three.
    EXPECT_EQ(calls(), QStringList({"post(TD-0001,1)", "post(TD-0001,2)", "post(TD-0001,1)"}));
    EXPECT_EQ(db().scalar("select Qty from TestDtl where SNO='TD-0001' and LineID=1").toDouble(), 8.0);

    // The queued Ok answers the audit confirmation.
    prompts.answers = {Prompter::Ok};
    f->act.FormShenHe->trigger();
    EXPECT_EQ(db().scalar("select State from TestMst").toString(), "已审核");
    EXPECT_EQ(calls().last(), "audit(TD-0001,1)");

    // audited: no edit, no deletion, no second audit
    prompts.shown.clear();
    f->act.FileEdit->trigger();
    f->act.FileDelete->trigger();
    f->act.FormShenHe->trigger();
    // One refusal per action, in the order they were triggered.
    EXPECT_EQ(prompts.texts(), QStringList({"本单据已经审核过帐，不允许再修改。", "很抱歉，单据流程不合理。",
                                            "很抱歉，单据流程不合理。"}));

    prompts.answers = {Prompter::Ok};
    f->act.FormShenHeRe->trigger();
    EXPECT_EQ(db().scalar("select State from TestMst").toString(), "反审核");
    // The first four entries are the three save postings and the audit. Withdrawal takes back the
    // audit posting first, then the save posting.
    EXPECT_EQ(calls().mid(4), QStringList({"audit(TD-0001,2)", "post(TD-0001,2)"}));

    // withdrawn: deletion takes nothing back a second time
    prompts.answers = {Prompter::Ok};
    f->act.FileDelete->trigger();
    EXPECT_EQ(db().scalar("select count(*) from TestMst").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from TestDtl").toInt(), 0);
    // Still six entries: deleting a withdrawn document runs no procedure.
    EXPECT_EQ(calls().size(), 6);
    EXPECT_TRUE(f->SNO.isEmpty());
}

// Whatever the order of save, audit, withdrawal and deletion, a document's
// save posting is in effect exactly once while it is saved and not
// withdrawn, and its audit posting once while it is audited; for every
// posting style.
TEST_P(DocumentTest, PostingFollowsEverySequenceExactlyOnce)
{
    enum Step { Save, Audit, Withdraw, Delete };
    struct Case {
        const char *name;
        std::vector<Step> steps;
        std::vector<int> saved;   // save posting in effect after each step (styles 1 and 3)
        std::vector<int> audited; // audit posting after each step (styles 2 and 3)
    };
    const Case cases[] = {
        {"re-saved after a withdrawal", {Save, Audit, Withdraw, Save, Save, Delete}, {1, 1, 0, 1, 1, 0}, {0, 1, 0, 0, 0, 0}},
        {"audited again", {Save, Audit, Withdraw, Audit, Withdraw, Delete}, {1, 1, 0, 1, 0, 0}, {0, 1, 0, 1, 0, 0}},
        {"saved twice, deleted", {Save, Save, Delete}, {1, 1, 0}, {0, 0, 0}},
    };
    // Counts +1 for each call with argument 1 and −1 for each with argument 2. For example,
    // post(…,1), post(…,2), post(…,1) gives 1, meaning one posting is in effect.
    auto net = [&](const QString &proc, const QString &sno) {
        int n = 0;
        for (const QString &c : calls()) {
            if (c == QString("%1(%2,1)").arg(proc, sno))
                ++n;
            else if (c == QString("%1(%2,2)").arg(proc, sno))
                --n;
        }
        return n;
    };
    // The style is written to FormInfo before openForm, so the new form reads it.
    for (int style : {1, 2, 3}) {
        db().exec("update FormInfo set Style=? where FormID='Test01'", {style});
        auto f = openForm();
        for (const Case &c : cases) {
            // sno is empty at the start of each case, so that case's first Save makes a new
            // document on the same form.
            QString sno;
            for (size_t i = 0; i < c.steps.size(); ++i) {
                prompts.answers = {Prompter::Ok};
                switch (c.steps[i]) {
                case Save:
                    if (sno.isEmpty()) {
                        sno = saveNew(*f, {{"A01", 5}});
                    } else {
                        f->act.FileEdit->trigger();
                        // The quantity changes to 6 so that the re-save has something to write.
                        f->setLineValue(0, "Qty", 6);
                        f->act.FileSave->trigger();
                    }
                    break;
                case Audit: f->act.FormShenHe->trigger(); break;
                case Withdraw: f->act.FormShenHeRe->trigger(); break;
                case Delete: f->act.FileDelete->trigger(); break;
                }
                ASSERT_FALSE(sno.isEmpty()) << c.name;
                // Style 1 and 3 post on save and styles above 1 post on audit; a posting the style
                // does not run must net to 0.
                const bool saves = style == 1 || style == 3, audits = style > 1;
                EXPECT_EQ(net("post", sno), saves ? c.saved[i] : 0) << "style " << style << ", " << c.name << ", step " << i;
                EXPECT_EQ(net("audit", sno), audits ? c.audited[i] : 0) << "style " << style << ", " << c.name << ", step " << i;
            }
        }
    }
}

namespace {

// What a module's document does with the form's line and save hooks: a new
// line takes the code of the last, a line without a code is dropped, lines
// get numbers of their own, and the order number follows the document's.
class HookedForm : public TBFrmMulDataSetForm {
public:
    using TBFrmMulDataSetForm::TBFrmMulDataSetForm;
    void InitForm() override
    {
        // The form ID is set before the base InitForm runs, in the same order as openForm.
        SetFormID("Test01");
        TBFrmMulDataSetForm::InitForm();
        // Lines get autoNOWF numbers made of this prefix and a sequence, which the test expects as
        // 2603U10001 onward.
        engine()->numberLines("autoNOWF", [] { return QStringLiteral("2603U1"); });
    }
    void NewLine(int row) override
    {
        // Row 0 has no earlier line to copy from.
        if (row > 0)
            setLineValue(row, "MateID", lineValue(row - 1, "MateID"));
    }
    bool BeforeLinePost(int row) override
    {
        ++posted;
        // Every call is counted. A blank or whitespace-only code returns false, and the test
        // expects such a line to be dropped from the save.
        return !lineValue(row, "MateID").toString().trimmed().isEmpty();
    }
    bool AfterServerWrite(Database &server, const QString &sno) override
    {
        // Runs on the server connection during the save. It fills CONO with the document number
        // only when CONO is still empty, and returns whether a row was updated.
        return server.execCount("update TestMst set CONO = SNO where SNO = ? and (CONO is null or CONO = '')", {sno}) > 0;
    }
    int posted = 0;
};

} // namespace

TEST_P(DocumentTest, LineAndSaveHooksShapeTheNote)
{
    auto f = makeForm<HookedForm>(*host);
    f->act.FileNew->trigger();
    f->setLineValue(0, "MateID", "A01");
    f->setLineValue(0, "Qty", 2);
    // appendLine returns the row index of the new line.
    const int carried = f->appendLine();
    EXPECT_EQ(f->lineValue(carried, "MateID").toString(), "A01") << "a new line takes the last line's code";
    f->setLineValue(carried, "Qty", 1);
    f->DataGrid->setCurrentIndex(f->DetailQuery->index(0, 0));
    const int before = f->posted;
    // Moving the current row away from row 0 runs BeforeLinePost for the row being left.
    f->DataGrid->setCurrentIndex(f->DetailQuery->index(carried, 0));
    EXPECT_EQ(f->posted, before + 1) << "leaving a line posts it";
    const int empty = f->appendLine();
    // A line with an empty code, which the save is expected to drop.
    f->setLineValue(empty, "MateID", "");
    f->act.FileSave->trigger();
    const QString sno = f->SNO;
    ASSERT_FALSE(sno.isEmpty());

    auto numbers = [&] {
        QStringList out;
        QSqlQuery q = db().exec("select autoNOWF from TestDtl where SNO = ? order by LineID", {sno});
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    // Two numbered lines: the empty-code line got no number and no row.
    EXPECT_EQ(numbers(), QStringList({"2603U10001", "2603U10002"})) << "the line without a code was dropped";
    EXPECT_EQ(db().scalar("select CONO from TestMst where SNO = ?", {sno}).toString(), sno) << "set inside the save";
    EXPECT_EQ(f->lineValue(0, "autoNOWF").toString(), "2603U10001") << "the work copy shows the numbers";

    // a re-save keeps the numbers given and numbers only the new line, also
    // when another workstation took a number in between
    db().exec("insert into TestDtl (SNO, LineID, MateID, autoNOWF) values ('TD-9999', 1, 'C03', '2603U10003')");
    f->act.FileEdit->trigger();
    const int added = f->appendLine();
    f->setLineValue(added, "MateID", "B02");
    f->setLineValue(added, "Qty", 1);
    f->act.FileSave->trigger();
    // The new line gets 0004, not 0003, because the next number comes from what the server already
    // holds, including the other document's line.
    EXPECT_EQ(numbers(), QStringList({"2603U10001", "2603U10002", "2603U10004"}));
}

TEST_P(DocumentTest, AFailingProcedureLeavesTheServerUnchanged)
{
    auto f = openForm();
    saveNew(*f, {{"A01", 5}});
    const QString before = serverSnapshot();
    // From now on the save procedure throws on every call, including the take-back of the old
    // posting.
    db().exec("insert into ProcFail (Name) values ('post')");
    f->act.FileEdit->trigger();
    // the first line's quantity changes and a second line is added
    DocumentDriver(*f).fill({.columns = {"MateID", "Qty"}, .lines = {{QVariant(), 9}, {"B07", 1}}});
    prompts.shown.clear();
    // The save fails at the first procedure call and is expected to show the failure prompt.
    f->act.FileSave->trigger();
    EXPECT_EQ(prompts.lastText(), "很抱歉，执行失败。");
    // Header, lines and call log all match their state before the failed save.
    EXPECT_EQ(serverSnapshot(), before);
    EXPECT_TRUE(f->act.FileSave->isEnabled()) << "still editing";
    EXPECT_EQ(f->DetailQuery->rowCount(), 2) << "the work copy keeps what was typed";
    // once the procedure works again the same work copy saves
    db().exec("delete from ProcFail");
    // The same edited work copy is saved again without retyping, now with two lines.
    f->act.FileSave->trigger();
    EXPECT_EQ(db().scalar("select count(*) from TestDtl").toInt(), 2);

    // a new document whose posting fails takes no number and leaves nothing
    db().exec("insert into ProcFail (Name) values ('post')");
    const QString mid = serverSnapshot();
    // The new document's posting fails too.
    saveNew(*f, {{"C01", 2}});
    // No header row and no log entry remain.
    EXPECT_EQ(serverSnapshot(), mid);
    // The form stays on a new document, so a retry numbers it again.
    EXPECT_TRUE(f->IsNew);
}

// A line of quantity 0 moves nothing: message 3 and the save stops, with
// the cursor on the line; the engine refuses it too (EntryDataTest).
TEST_P(DocumentTest, SaveRefusesEmptyAndZeroQuantity)
{
    auto f = openForm();
    f->act.FileNew->trigger();
    // Saving with no lines at all is refused first.
    f->act.FileSave->trigger();
    EXPECT_EQ(prompts.lastText(), "请先输入数据。");
    // A line with a code but no quantity is the second refusal.
    f->appendLine();
    f->setLineValue(0, "MateID", "Z1");
    f->act.FileSave->trigger();
    // mid(1) skips the first prompt, leaving only the quantity refusal.
    EXPECT_EQ(prompts.texts().mid(1), QStringList({"数量不能为空。"}));
    EXPECT_TRUE(f->SNO.isEmpty()) << "a zero quantity is refused";
    EXPECT_EQ(db().scalar("select count(*) from TestMst").toInt(), 0);
    EXPECT_EQ(f->DataGrid->currentIndex().row(), 0);
    f->setLineValue(0, "Qty", 3);
    f->act.FileSave->trigger();
    // The refused attempts used no number, so the first successful save still gets TD-0001.
    EXPECT_EQ(f->SNO, "TD-0001");
}

TEST_P(DocumentTest, NavigationFollowsTextOrderOfNumbers)
{
    // Inserted out of order, so navigation must order by the number text rather than by insertion.
    for (const char *sno : {"TD-0010", "TD-0002", "TD-0009"}) {
        db().exec("insert into TestMst (SNO, State, ShenHe) values (?, '未审核', 0)", {sno});
        db().exec("insert into TestDtl (SNO, LineID, MateID, Qty) values (?, 1, 'M', 1)", {sno});
    }
    auto f = openForm();
    f->act.LoadFirst->trigger();
    EXPECT_EQ(f->SNO, "TD-0002");
    EXPECT_EQ(f->masterValue("SNO").toString(), "TD-0002");
    f->act.LoadNext->trigger();
    EXPECT_EQ(f->SNO, "TD-0009");
    f->act.LoadNext->trigger();
    EXPECT_EQ(f->SNO, "TD-0010");
    f->act.LoadNext->trigger();
    EXPECT_TRUE(f->SNO.isEmpty());
    // Next past the last document leaves the form empty, with no header row loaded.
    EXPECT_EQ(f->MasterQuery->rowCount(), 0) << "past the end the form is empty";
    f->act.LoadNext->trigger();
    // From the empty state, Next goes to the last document.
    EXPECT_EQ(f->SNO, "TD-0010") << "next from nothing is the last";
    f->act.LoadFirst->trigger();
    // Prior from the first document also empties the form.
    f->act.LoadPrior->trigger();
    EXPECT_TRUE(f->SNO.isEmpty());
    // quick find with a fragment, a quote included, never breaks the statement
    f->edtSNOQ->setText("00");
    emit f->edtSNOQ->returnPressed();
    // The fragment matches all three numbers, and the first in text order is loaded.
    EXPECT_EQ(f->SNO, "TD-0002");
    f->edtSNOQ->setText("x' or '1'='1");
    emit f->edtSNOQ->returnPressed();
    // A fragment with a quote in it is matched as text and finds nothing.
    EXPECT_TRUE(f->SNO.isEmpty());
}

TEST_P(DocumentTest, CopyGetsANewNumberAndKeepsLines)
{
    auto f = openForm();
    saveNew(*f, {{"A01", 5}, {"A02", 6}});
    prompts.answers = {Prompter::Ok};
    // The source is audited before copying, so the copy must clear the audit flag.
    f->act.FormShenHe->trigger();
    f->act.FileCopy->trigger();
    EXPECT_TRUE(f->IsNew);
    EXPECT_EQ(f->masterValue("ShenHe").toInt(), 0) << "a copy is not audited";
    f->act.FileSave->trigger();
    // The copy takes the next number after TD-0001.
    EXPECT_EQ(f->SNO, "TD-0002");
    EXPECT_EQ(db().scalar("select count(*) from TestDtl where SNO='TD-0002'").toInt(), 2);
    EXPECT_EQ(db().scalar("select State from TestMst where SNO='TD-0002'").toString(), "未审核");
}

TEST_P(DocumentTest, TwoWorkstationsSavingAtOnceGetDifferentNumbers)
{
    TFrmInfo info(db(), "Test01");
    const ConnectionParams params = scratch.params();
    const QString home = scratch.home();
    // Each thread opens its own server connection and its own local store file, and builds its own
    // engine. An ASSERT failure inside the lambda returns from the lambda only.
    auto station = [&](int id, QStringList *numbers) {
        Database server(params);
        ASSERT_TRUE(server.open());
        LocalStore local(QString("%1station%2.db").arg(home).arg(id));
        ASSERT_TRUE(local.open());
        local.createWorkTables(server, {"TestMst", "TestDtl"});
        ProcedureRegistry procs;
        testDocumentModule().procedures(procs);
        DocumentEngine engine(server, local, procs, info);
        engine.setSession("admin", "u");
        engine.numberLines("autoNOWF", [] { return QStringLiteral("2603U1"); });
        for (int i = 0; i < 8; ++i) {
            // Each round clears the work copy and writes a header and line with an empty number,
            // which save(true, …) numbers as a new document.
            engine.clearLocal();
            local.db().exec("insert into TestMst (SNO, State, ShenHe) values ('', '未审核', 0)");
            local.db().exec("insert into TestDtl (SNO, LineID, MateID, Qty) values ('', 1, 'M', 1)");
            const auto r = engine.save(true, QString(), QDate(2026, 3, 7), "u", "Add");
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            numbers->append(r.sno);
        }
    };
    QStringList a, b;
    QThread *t1 = QThread::create([&] { station(1, &a); });
    QThread *t2 = QThread::create([&] { station(2, &b); });
    t1->start();
    t2->start();
    t1->wait();
    t2->wait();
    // The threads are deleted only after wait has returned for both.
    delete t1;
    delete t2;
    QStringList all = a + b;
    EXPECT_EQ(all.size(), 16);
    // All 16 numbers are still present after duplicates are removed, so no two saves got the same
    // number.
    all.removeDuplicates();
    EXPECT_EQ(all.size(), 16);
    EXPECT_EQ(db().scalar("select count(*) from TestMst").toInt(), 16);
    EXPECT_EQ(db().scalar("select count(*) from TestDtl").toInt(), 16);
    // The unique autoNOWF index would refuse a duplicate line number, so 16 distinct values also
    // means 16 inserts went through.
    EXPECT_EQ(db().scalar("select count(distinct autoNOWF) from TestDtl where autoNOWF like '2603U1%'").toInt(), 16)
        << "every line its own number";
}

// Another workstation: its own connection and work store, the same note.
struct OtherStation {
    Database server;
    LocalStore local;
    ProcedureRegistry procs;
    // Declared after server, local and procs, which it is built from, so members are set up in the
    // order the engine needs.
    std::unique_ptr<DocumentEngine> engine;
    OtherStation(const ConnectionParams &params, const QString &file, const TFormInfo &info, const QString &user)
        : server(params), local(file)
    {
        // Throws instead of returning, so a test cannot go on with a station that never connected.
        if (!server.open() || !local.open())
            throw DbError("the other workstation cannot connect");
        local.createWorkTables(server, {"TestMst", "TestDtl"});
        testDocumentModule().procedures(procs);
        engine = std::make_unique<DocumentEngine>(server, local, procs, info);
        // The user name given here is the name the other workstation's changes are reported under.
        engine->setSession("admin", user);
    }
};

// A note open here that another workstation changed, audited or deleted
// since: whatever is done here is refused, saying who, the server keeps the
// other's version and the copy here keeps what was typed.
TEST_P(DocumentTest, AnOutOfDateCopyIsRefusedAndKept)
{
    TFrmInfo info(db(), "Test01");
    // The name 李四 is expected at the start of every refusal message.
    OtherStation other(scratch.params(), scratch.home() + "other.db", info, "李四");
    struct Case {
        const char *name;
        bool editFirst;  // typed 7 over the 5 here before the other acted
        char there;      // a audit, s save 9, d delete
        char here;       // s save, e edit, d delete, a audit
        const char *says;
        const char *server; // state/quantity afterwards; "" when gone
    } cases[] = {
        {"audited there, saved here", true, 'a', 's', "本单据已被李四改动过", "已审核/5"},
        {"audited there, edited here", false, 'a', 'e', "本单据已被李四改动过", "已审核/5"},
        {"audited there, deleted here", false, 'a', 'd', "本单据已被李四改动过", "已审核/5"},
        {"deleted there, saved here", true, 'd', 's', "本单据已被李四删除", ""},
        {"saved there, saved here", true, 's', 's', "本单据已被李四改动过", "未审核/9"},
        {"saved there, audited here", false, 's', 'a', "本单据已被李四改动过", "未审核/9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh form and a fresh document for every case, so the cases do not share state.
        auto f = openForm();
        const QString sno = saveNew(*f, {{"A01", 5}});
        ASSERT_FALSE(sno.isEmpty());
        if (c.editFirst) {
            f->act.FileEdit->trigger();
            f->setLineValue(0, "Qty", 7);
        }
        // The other station loads the server's current version before acting on it.
        ASSERT_TRUE(other.engine->load(sno));
        if (c.there == 'a')
            other.engine->audit(sno, false, "李四", "ShenHe");
        else if (c.there == 'd')
            other.engine->remove(sno, "李四", "Delete");
        else {
            // The other station changes its own work copy to 9, then saves it as an existing
            // document.
            other.local.db().exec("update TestDtl set Qty = 9");
            ASSERT_TRUE(other.engine->save(false, sno, pub->WorkDate, "李四", {}).ok);
        }
        // The log after the other station's action; the action here must add nothing to it.
        const QStringList before = calls();

        prompts.shown.clear();
        prompts.answers = {Prompter::Ok};
        switch (c.here) {
        case 's': f->act.FileSave->trigger(); break;
        case 'e': f->act.FileEdit->trigger(); break;
        case 'd': f->act.FileDelete->trigger(); break;
        default: f->act.FormShenHe->trigger(); break;
        }
        // startsWith, because the message goes on after the expected opening words.
        EXPECT_TRUE(prompts.lastText().startsWith(QString::fromUtf8(c.says))) << prompts.lastText().toStdString();
        QSqlQuery q = db().exec("select m.State, d.Qty from TestMst m join TestDtl d on d.SNO = m.SNO where m.SNO = ?", {sno});
        // Gives an empty string when the document was deleted, since the join then returns no row.
        EXPECT_EQ(q.next() ? q.value(0).toString() + "/" + QString::number(q.value(1).toDouble()) : QString(),
                  QString::fromUtf8(c.server));
        EXPECT_EQ(calls(), before) << "nothing posted or taken back";
        if (c.editFirst) {
            EXPECT_EQ(f->lineValue(0, "Qty").toDouble(), 7.0) << "what was typed stays";
            EXPECT_TRUE(f->act.FileSave->isEnabled()) << "still editing";
        }
        if (c.here == 'e') {
            // A refused edit reloads the other station's audited version into the form.
            EXPECT_EQ(f->masterValue("State").toString(), "已审核") << "the other's version is shown";
        }
        // Cancelling leaves the form idle before the next case opens a new one.
        f->act.FileCancle->trigger();
    }
}

// The engine asks the server for the user's rights on every change, not
// the buttons only; without a user it refuses everything.
TEST_P(DocumentTest, TheEngineChecksRightsOnTheServer)
{
    // A second user, clerk, who shares admin's password.
    db().exec("insert into Users (UserID, UserName, PassW) select 'clerk', '小王', PassW from Users where UserID='admin'");
    // clerk may show and create Test01 documents but may not edit or audit them.
    db().exec("insert into QX (UserID, FormID, ShowYN, NewYN, EditYN, ShenHeYN) values ('clerk', 'Test01', 1, 1, 0, 0)");
    auto f = openForm();
    const QString sno = saveNew(*f, {{"A01", 5}});
    ASSERT_FALSE(sno.isEmpty());
    TFrmInfo info(db(), "Test01");
    struct Case {
        const char *user;
        char action; // n new, s save, a audit, d delete
        bool allowed;
    } cases[] = {
        {"clerk", 'n', true}, {"clerk", 's', false}, {"clerk", 'a', false}, {"clerk", 'd', false},
        {"", 'n', false},     {"", 'a', false},      {"admin", 's', true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.user) + c.action);
        // A fresh station per case on the same local file; the session is then set from the case,
        // where an empty user means no user at all.
        OtherStation station(scratch.params(), scratch.home() + "clerk.db", info, "小王");
        station.engine->setSession(c.user, "小王");
        // Read for every case, because an allowed new document adds a header row.
        const int notes = count("select count(*) from TestMst");
        const QStringList before = calls();
        bool ok = false;
        try {
            if (c.action == 'n' || c.action == 's') {
                station.local.db().exec("delete from TestMst");
                station.local.db().exec("delete from TestDtl");
                if (c.action == 's')
                    station.engine->load(sno);
                else {
                    station.local.db().exec("insert into TestMst (SNO, State, ShenHe) values ('', '未审核', 0)");
                    station.local.db().exec("insert into TestDtl (SNO, LineID, MateID, Qty) values ('', 1, 'M', 1)");
                }
                // A refused save can report NoRight through its result, or throw RuleError, which
                // the catch below handles.
                const auto r = station.engine->save(c.action == 'n', c.action == 'n' ? QString() : sno,
                                                    pub->WorkDate, "小王", {});
                ok = r.ok;
                if (!ok) {
                    EXPECT_EQ(r.message, Msg::NoRight);
                }
            } else {
                // Audit and remove are expected to refuse by throwing RuleError, which leaves ok
                // false.
                station.engine->load(sno);
                if (c.action == 'a')
                    station.engine->audit(sno, false, "小王", {});
                else
                    station.engine->remove(sno, "小王", {});
                ok = true;
            }
        } catch (const RuleError &e) {
            EXPECT_EQ(e.msg(), Msg::NoRight);
        }
        EXPECT_EQ(ok, c.allowed);
        // A refused action must leave the document count and the call log as they were.
        if (!c.allowed) {
            EXPECT_EQ(count("select count(*) from TestMst"), notes);
            EXPECT_EQ(calls(), before);
        }
    }
}

TEST_P(DocumentTest, KeysDriveTheCycle)
{
    auto f = openForm();
    f->resize(900, 600);
    f->show();
    QApplication::setActiveWindow(f.get());
    // The form must be shown and active for key clicks to reach the grid.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    f->DataGrid->setFocus();
    // Home starts a new document with one empty line.
    QTest::keyClick(f->DataGrid, Qt::Key_Home);
    ASSERT_TRUE(f->IsNew);
    ASSERT_EQ(f->DetailQuery->rowCount(), 1);
    // Enter walks the visible columns, then opens a new line
    f->DataGrid->setCurrentIndex(f->DetailQuery->index(0, f->DetailQuery->fieldIndex("MateID")));
    // From MateID, Return moves to Qty.
    QTest::keyClick(f->DataGrid, Qt::Key_Return);
    EXPECT_EQ(f->DataGrid->currentIndex().column(), f->DetailQuery->fieldIndex("Qty"));
    QTest::keyClick(f->DataGrid, Qt::Key_Return);
    QTest::keyClick(f->DataGrid, Qt::Key_Return);
    EXPECT_EQ(f->DetailQuery->rowCount(), 2);
    EXPECT_EQ(f->DataGrid->currentIndex().row(), 1);
    EXPECT_EQ(f->DataGrid->currentIndex().column(), f->DetailQuery->fieldIndex("MateID"));
    // Delete takes the current line away
    QTest::keyClick(f->DataGrid, Qt::Key_Delete);
    EXPECT_EQ(f->DetailQuery->rowCount(), 1);
    f->setLineValue(0, "MateID", "K1");
    f->setLineValue(0, "Qty", 2);
    // End saves, and the document gets the first number.
    QTest::keyClick(f->DataGrid, Qt::Key_End);
    EXPECT_EQ(f->SNO, "TD-0001");
    // F12 prints, F11 designs, F1..F4 navigate, F8 drops an edit
    QTest::keyClick(f->DataGrid, Qt::Key_F12);
    EXPECT_EQ(host->previewed, QStringList({"Test01"}));
    EXPECT_EQ(host->lastNames.value(0), "PrintTitle");
    // The preview receives the form caption as its PrintTitle variable.
    EXPECT_EQ(host->lastValues.value(0), "测试单");
    QTest::keyClick(f->DataGrid, Qt::Key_F11);
    EXPECT_EQ(host->designed, QStringList({"Test01:0"}));
    QTest::keyClick(f->DataGrid, Qt::Key_F1);
    EXPECT_EQ(f->SNO, "TD-0001");
    f->act.FileEdit->trigger();
    f->setLineValue(0, "Qty", 99);
    // F8 drops the edit: the quantity goes back to the saved 2 and New is enabled again.
    QTest::keyClick(f->DataGrid, Qt::Key_F8);
    EXPECT_TRUE(f->act.FileNew->isEnabled());
    EXPECT_EQ(f->lineValue(0, "Qty").toDouble(), 2.0);
    EXPECT_EQ(host->closed, 0);
    QTest::keyClick(f->DataGrid, Qt::Key_Escape);
    EXPECT_EQ(host->closed, 1);
}

// The document's lines are exported and their layout edited as a list's
// rows are: the same rights, dialogs and log entries.
TEST_P(DocumentTest, ExportAndGridLayoutAsOnTheLists)
{
    const QString noRight = "很抱歉，你并没有操作此功能的权限。";
    auto f = openForm();
    saveNew(*f, {{"A01", 5}, {"A02", 3}});
    // Writes the admin's right for Test01 and then has the form read its rights again.
    auto setRight = [&](const char *column, int on) {
        db().exec(QString("update QX set %1=? where UserID='admin' and FormID='Test01'").arg(column), {on});
        f->LoadPower();
    };
    auto logged = [&](const char *word) { return count("select count(*) from UseLog where DanJu='Test01' and LX=?", {word}); };

    QTemporaryDir dir;
    struct Case { const char *what; int right; const char *file; bool written; int log; };
    // The log counts add up across cases: only the first case writes a log entry, so the expected
    // count stays at 1.
    const Case cases[] = {
        {"a file chosen is written and logged", 1, "lines.xlsx", true, 1},
        {"a cancelled dialog writes and logs nothing", 1, nullptr, false, 1},
        {"without the right nothing is asked", 0, "refused.xlsx", false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setRight("ExportYN", c.right);
        prompts.shown.clear();
        prompts.fileNames.clear();
        // With no file name queued, the save dialog behaves as cancelled.
        if (c.file)
            prompts.fileNames = {dir.filePath(c.file)};
        f->act.fileExport->trigger();
        if (c.file) {
            EXPECT_EQ(QFile::exists(dir.filePath(c.file)), c.written);
        }
        EXPECT_EQ(logged("Export"), c.log);
        // The no-right prompt shows exactly when the right is 0.
        EXPECT_EQ(prompts.lastText() == noRight, !c.right);
    }
    // The header row uses the grid titles; the data rows are expected to read back as two cells
    // because no price was set.
    EXPECT_EQ(xlsxRow(dir.filePath("lines.xlsx"), 1), QStringList({"物料", "数量", "单价"}));
    EXPECT_EQ(xlsxRow(dir.filePath("lines.xlsx"), 2), QStringList({"A01", "5"}));
    EXPECT_EQ(xlsxRow(dir.filePath("lines.xlsx"), 3), QStringList({"A02", "3"}));

    setRight("ControlYN", 0);
    prompts.shown.clear();
    f->act.FormADM->trigger();
    EXPECT_EQ(prompts.texts(), QStringList{noRight});
    EXPECT_EQ(logged("AdmGrid"), 0);

    setRight("ControlYN", 1);
    QString opened;
    // Runs once the editor's modal loop has started, since FormADM does not return until the
    // dialog closes. It renames the MateID column, confirms the save and closes the editor.
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<TChangeGridForm *>(QApplication::activeModalWidget());
        if (!editor)
            return;
        opened = editor->formId() + "/" + editor->gridName();
        editor->BtnEdit->click();
        for (int r = 0; r < editor->work().rows.size(); ++r)
            if (editor->work().rows[r].FieldName == "MateID")
                editor->model()->setData(editor->model()->index(r, GridLayoutModel::MyTitle), "料号");
        prompts.answers = {Prompter::Ok};
        editor->BtnSave->click();
        editor->BtnClose->click();
    });
    f->act.FormADM->trigger();
    EXPECT_EQ(opened, "Test01/DataGrid");
    // Once the editor closes, the form's grid header shows the new title.
    EXPECT_EQ(f->DetailQuery->headerData(f->DetailQuery->fieldIndex("MateID"), Qt::Horizontal).toString(), "料号");
    EXPECT_EQ(logged("AdmGrid"), 1);
}

// Instantiates the parameterised tests; TEST_P cases run only when instantiated.
MODISTA_ON_EACH_BACKEND(DocumentTest);
