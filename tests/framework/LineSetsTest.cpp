/*
 * Tests line sets: further line tables that are saved, loaded, copied and deleted with a document
 * (SetDocumentForm over SetDoc) or with a one-record form (TBFrmMulFieldBDForm over RecItem).
 * lineSetsModule builds both forms, plus tables whose CHECK constraints let the server refuse a
 * row, and a posting procedure pSetPost that logs what it sees and fails while SetFail has a row.
 * rowsOf and modelRows print server rows and model rows in one shape, so each test compares whole
 * states as strings. The failure tests check that a refused save writes nothing and keeps what was
 * typed.
 */
#include "BFrmMulDataSet.h"
#include "BFrmMulFieldBD.h"
#include "DocumentDriver.h"
#include "LineGrid.h"
#include "Workstation.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSqlTableModel>
#include <QTest>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

namespace {

// A document with two further line tables (one numbered, one not, the
// numbered one refusing negative sizes) and a record with two line lists; a
// posting procedure that fails on demand.
ModuleDef lineSetsModule()
{
    // SetWei is numbered by LineID and refuses negative S1, SetMark has no numbering, and RecBom
    // and RecPos are the record's two lists (RecPos with the same S1 check).
    ModuleDef m;
    m.name = "linesets";
    m.migrations << Migration::statements(1, {
        "CREATE TABLE SetMst (SNO VARCHAR(30) NOT NULL PRIMARY KEY, SDate {DATE}, Writer VARCHAR(50), "
        "State VARCHAR(10), ShenHe SMALLINT NOT NULL DEFAULT 0)",
        "CREATE TABLE SetDtl (SYSNO {ID}, SNO VARCHAR(30) NOT NULL, LineID INTEGER, MateID VARCHAR(20), Qty {MONEY})",
        "CREATE TABLE SetWei (SYSNO {ID}, SNO VARCHAR(30) NOT NULL, LineID INTEGER, Name VARCHAR(20), "
        "S1 INTEGER CHECK (S1 >= 0))",
        "CREATE TABLE SetMark (SNO VARCHAR(30) NOT NULL, Mark VARCHAR(20))",
        "CREATE TABLE SetFail (Name VARCHAR(20))",
        "CREATE TABLE SetLog (ID {ID}, Call VARCHAR(40))",
        "CREATE TABLE RecItem (ID VARCHAR(20) NOT NULL PRIMARY KEY, Name VARCHAR(40))",
        "CREATE TABLE RecBom (SYSNO {ID}, ID VARCHAR(20), Name VARCHAR(20), Qty {MONEY})",
        "CREATE TABLE RecPos (ID VARCHAR(20), LineID INTEGER, Name VARCHAR(20), S1 INTEGER CHECK (S1 >= 0))",
    });
    // SetDoc numbers as SD-0001 and so on, and runs pSetPost on saving.
    FormInfoRow doc;
    doc.FormID = "SetDoc";
    doc.FormName = doc.Caption = "多明细单";
    doc.TBName1 = "SetMst";
    doc.TBName2 = "SetDtl";
    doc.Grid1 = "DataGrid";
    doc.XNOStyle = 1;
    doc.XNO = "SD";
    doc.XNOBegin = "1";
    doc.XNOLength = 4;
    doc.Style = 1;
    doc.ProName = "pSetPost";
    doc.LoadStyle = "1,1";
    // SetRec has only a head table; its lists are added by the test fixture.
    FormInfoRow rec;
    rec.FormID = "SetRec";
    rec.FormName = rec.Caption = "带明细档案";
    rec.TBName1 = "RecItem";
    m.forms << doc << rec;
    // Every document table, the line sets included, is listed as a work table.
    m.workTables << "SetMst" << "SetDtl" << "SetWei" << "SetMark";
    m.procedures = [](ProcedureRegistry &reg) {
        // records what of the document it sees: direction, number, rows of a set
        reg.add("pSetPost", [](Database &db, const ProcArgs &a) {
            // The failure is switched on by putting any row into SetFail.
            if (db.scalar("select count(*) from SetFail").toInt() > 0)
                throw DbError("forced failure in pSetPost");
            const QString sno = a.value("@SNO").toString();
            // Logs the @Styel argument, the number, and how many SetWei rows that number has at
            // that moment, as "dir SNO count".
            db.exec("insert into SetLog (Call) values (?)",
                    {QString("%1 %2 %3").arg(a.value("@Styel").toString(), sno,
                                             db.scalar("select count(*) from SetWei where SNO=?", {sno}).toString())});
        });
    };
    return m;
}

// The rows of a select as "a:b:c" texts; a decimal without its trailing
// zeros, so that both engines read alike.
QStringList rowsOf(Database &db, const QString &sql, const QVariantList &params = {})
{
    // A value with a decimal point that parses as a number loses its trailing zeros; for example
    // "100.00" becomes "100" and "6.0000" becomes "6". Whole numbers and text pass unchanged, so
    // both backends print alike.
    auto plain = [](const QString &text) {
        bool number = false;
        const double d = text.toDouble(&number);
        return number && text.contains('.') ? QString::number(d) : text;
    };
    QStringList out;
    // Each row's cells are joined with ':', one string per row.
    for (QSqlQuery q = db.exec(sql, params); q.next();) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << plain(q.value(i).toString());
        out << cells.join(':');
    }
    return out;
}

// Prints given fields of each model row as "a:b:c", reading the edit role.
QStringList modelRows(const QAbstractItemModel *m, const QStringList &fields)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) {
        // Rows whose vertical header reads "!" are left out.
        if (m->headerData(r, Qt::Vertical).toString() == "!")
            continue;
        QStringList cells;
        for (const QString &f : fields) {
            const auto *sql = qobject_cast<const QSqlTableModel *>(m);
            // Any model that is not a QSqlTableModel is taken to be a ServerTableModel; passing
            // another kind is not supported.
            const int c = sql ? sql->fieldIndex(f) : static_cast<const ServerTableModel *>(m)->fieldIndex(f);
            cells << m->data(m->index(r, c), Qt::EditRole).toString();
        }
        out << cells.join(':');
    }
    return out;
}

// Registers the two document line sets and a grid for SetWei after the base InitForm, and keeps
// their models for the tests.
class SetDocumentForm : public TBFrmMulDataSetForm {
public:
    using TBFrmMulDataSetForm::TBFrmMulDataSetForm;
    // SetFormID must come before the base InitForm, and the sets are added only once the form is
    // set up.
    void InitForm() override
    {
        SetFormID("SetDoc");
        TBFrmMulDataSetForm::InitForm();
        wei = addLineSet("SetWei");
        mark = addLineSet("SetMark");
        weiGrid = addLineSetGrid("SetWei", "开位");
    }
    QSqlTableModel *wei = nullptr, *mark = nullptr;
    LineGrid *weiGrid = nullptr;
};

} // namespace

class DocumentLineSetTest : public WorkstationTest {
protected:
    // The work date is pinned so numbering and posting do not depend on the real date. The form is
    // made on the workstation the fixture started.
    void SetUp() override
    {
        startWorkstation(coreWith({lineSetsModule()}));
        pub->WorkDate = QDate(2026, 3, 7);
        f = makeForm<SetDocumentForm>(*host);
    }
    // Destroys the form while the workstation it was made on still exists.
    void TearDown() override { f.reset(); }
    // Appends a SetWei row through the form, then sets its fields by name on the model.
    void addWei(const QString &name, int s1)
    {
        const int row = f->appendLineSetRow("SetWei");
        f->wei->setData(f->wei->index(row, f->wei->fieldIndex("Name")), name);
        f->wei->setData(f->wei->index(row, f->wei->fieldIndex("S1")), s1);
    }
    void addMark(const QString &mark)
    {
        const int row = f->appendLineSetRow("SetMark");
        f->mark->setData(f->mark->index(row, f->mark->fieldIndex("Mark")), mark);
    }
    // Opens a new document, fills one main line, adds the set rows and saves. It returns the
    // number the save gave, which stays empty when the save is refused.
    QString newDocument(const QString &mate, QList<QPair<QString, int>> wei, QStringList marks)
    {
        f->act.FileNew->trigger();
        DocumentDriver(*f).fill({.columns = {"MateID", "Qty"}, .lines = {{mate, 1}}});
        for (const auto &[name, s1] : wei)
            addWei(name, s1);
        for (const QString &m : marks)
            addMark(m);
        f->act.FileSave->trigger();
        return f->SNO;
    }
    // The server's three document tables in one string, in a fixed order, so a whole state can be
    // compared at once.
    QString server()
    {
        return (rowsOf(db(), "select SNO, MateID, Qty from SetDtl order by SNO, LineID")
                + rowsOf(db(), "select SNO, LineID, Name, S1 from SetWei order by SNO, LineID")
                + rowsOf(db(), "select SNO, Mark from SetMark order by SNO, Mark"))
            .join(' ');
    }
    std::unique_ptr<SetDocumentForm> f;
};

// Two documents with different sets, then load, re-save, copy and delete of the first.
TEST_P(DocumentLineSetTest, SetsTravelWithTheDocument)
{
    // The first two saves get SD-0001 and SD-0002 from prefix SD and length 4.
    const QString a = newDocument("A01", {{"胸围", 100}, {"衣长", 70}}, {"唛头"});
    ASSERT_EQ(a, "SD-0001");
    const QString b = newDocument("B01", {{"袖长", 60}}, {"吊牌", "洗水唛"});
    ASSERT_EQ(b, "SD-0002");
    EXPECT_EQ(server(), "SD-0001:A01:1 SD-0002:B01:1 "
                        "SD-0001:1:胸围:100 SD-0001:2:衣长:70 SD-0002:1:袖长:60 "
                        "SD-0001:唛头 SD-0002:吊牌 SD-0002:洗水唛")
        << "each set's rows under the number the save gave";
    EXPECT_EQ(modelRows(f->mark, {"SNO", "Mark"}), QStringList({"SD-0002:吊牌", "SD-0002:洗水唛"}))
        << "the work copy shows the number too";

    // loading pulls every set of the number, the numbered one in line order
    f->act.LoadFirst->trigger();
    // Loading reads SetWei in LineID order and SetMark for the loaded number only.
    EXPECT_EQ(modelRows(f->wei, {"LineID", "Name", "S1"}), QStringList({"1:胸围:100", "2:衣长:70"}));
    EXPECT_EQ(modelRows(f->mark, {"Mark"}), QStringList({"唛头"}));

    // a re-save replaces the sets' rows: one changed, one removed, one added
    f->act.FileEdit->trigger();
    // Row 1 changes to 72, row 0 is removed, one row is added, and a blank SetWei row is appended
    // that must not become a line.
    f->wei->setData(f->wei->index(1, f->wei->fieldIndex("S1")), 72);
    f->wei->removeRow(0);
    addWei("肩宽", 45);
    f->appendLineSetRow("SetWei"); // left blank: no line
    addMark("合格证");
    f->act.FileSave->trigger();
    EXPECT_EQ(rowsOf(db(), "select LineID, Name, S1 from SetWei where SNO=? order by LineID", {a}),
              QStringList({"1:衣长:72", "2:肩宽:45"}))
        << "numbered again in the order shown";
    EXPECT_EQ(rowsOf(db(), "select Mark from SetMark where SNO=? order by Mark", {a}), QStringList({"合格证", "唛头"}));
    EXPECT_EQ(count("select count(*) from SetWei where SNO=?", {b}), 1) << "the other document keeps its rows";
    // The log shows the first post (direction 1, two rows), then on re-save a take-back (direction
    // 2) seeing the old two rows and a new post seeing the new two rows.
    EXPECT_EQ(rowsOf(db(), "select Call from SetLog where Call like ? order by ID", {"% " + a + " %"}),
              QStringList({"1 SD-0001 2", "2 SD-0001 2", "1 SD-0001 2"}))
        << "the posting and its take-back see the set rows of their version";

    // a copy takes every set along under its new number
    f->act.FileCopy->trigger();
    // The copy is saved under SD-0003 with both the SetWei and the SetMark rows.
    f->act.FileSave->trigger();
    EXPECT_EQ(f->SNO, "SD-0003");
    EXPECT_EQ(rowsOf(db(), "select Name from SetWei where SNO='SD-0003' order by LineID"), QStringList({"衣长", "肩宽"}));
    EXPECT_EQ(count("select count(*) from SetMark where SNO='SD-0003'"), 2);

    // deleting the document removes every set's rows of its number, no other
    prompts.answers = {Prompter::Ok};
    // Deletion clears SD-0003's set rows and empties both models. Seven set rows remain: SD-0001
    // has two SetWei and two SetMark rows, SD-0002 one and two.
    f->act.FileDelete->trigger();
    EXPECT_EQ(count("select count(*) from SetWei where SNO='SD-0003'") + count("select count(*) from SetMark where SNO='SD-0003'"), 0);
    EXPECT_EQ(f->wei->rowCount() + f->mark->rowCount(), 0);
    EXPECT_EQ(count("select count(*) from SetWei") + count("select count(*) from SetMark"), 7);
}

// A failure after some of the document is written takes all of it back; the
// work copy keeps what the user typed, and the same copy saves once the
// cause is gone.
TEST_P(DocumentLineSetTest, AFailureMidSaveLeavesServerAndKeepsEdits)
{
    // breakIt causes the failure before the save and mendIt removes its cause afterwards. s1 is
    // the S1 of the added SetWei row, so -5 breaks the CHECK until mendIt sets it to 5.
    struct Case {
        const char *what;
        std::function<void()> breakIt, mendIt;
        int s1; // typed into the numbered set
    };
    // The first case fails in the posting procedure; the second has the server refuse the set row
    // itself.
    const Case cases[] = {
        {"the posting fails", [&] { db().exec("insert into SetFail (Name) values ('x')"); },
         [&] { db().exec("delete from SetFail"); }, 55},
        {"the server refuses a set's row", [] {}, [&] { f->wei->setData(f->wei->index(1, f->wei->fieldIndex("S1")), 5); }, -5},
    };
    // One document with one SetWei and one SetMark row serves both cases.
    const QString sno = newDocument("A01", {{"胸围", 100}}, {"唛头"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Snapshot of the whole server state; the failed save must leave it equal.
        const QString before = server();
        c.breakIt();
        f->act.FileEdit->trigger();
        f->wei->setData(f->wei->index(0, f->wei->fieldIndex("S1")), 101);
        addWei("腰围", c.s1);
        f->mark->removeRow(0);
        prompts.shown.clear();
        f->act.FileSave->trigger();
        EXPECT_EQ(prompts.lastText(), "很抱歉，执行失败。");
        EXPECT_EQ(server(), before);
        EXPECT_TRUE(f->act.FileSave->isEnabled()) << "still editing";
        EXPECT_EQ(modelRows(f->wei, {"Name", "S1"}), QStringList({"胸围:101", QString("腰围:%1").arg(c.s1)}));
        EXPECT_EQ(f->mark->rowCount(), 0);
        c.mendIt();
        f->act.FileSave->trigger();
        EXPECT_FALSE(f->act.FileSave->isEnabled()) << "saved";
        EXPECT_EQ(count("select count(*) from SetWei where SNO=?", {sno}), 2);
        EXPECT_EQ(count("select count(*) from SetMark where SNO=?", {sno}), 0);
        // back to the first state for the next case
        f->act.FileEdit->trigger();
        // Puts the document back to its starting rows and checks the server matches the snapshot,
        // so the next case starts from the same state.
        f->wei->removeRow(1);
        f->wei->setData(f->wei->index(0, f->wei->fieldIndex("S1")), 100);
        addMark("唛头");
        f->act.FileSave->trigger();
        ASSERT_EQ(server(), before);
    }

    // a new document refused by the server takes no number and leaves nothing
    const QString before = server();
    // A new document whose set row breaks the CHECK is refused: no number, nothing on the server,
    // the form still new and the typed mark kept.
    EXPECT_EQ(newDocument("C01", {{"胸围", -1}}, {"新"}), "");
    EXPECT_EQ(server(), before);
    EXPECT_TRUE(f->IsNew);
    EXPECT_EQ(modelRows(f->mark, {"Mark"}), QStringList({"新"}));
}

// Keyboard handling inside a set's grid, which needs a shown and active window for key clicks to
// arrive.
TEST_P(DocumentLineSetTest, KeysWalkAndRemoveASetsLines)
{
    f->resize(900, 700);
    f->show();
    QApplication::setActiveWindow(f.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    f->act.FileNew->trigger();
    f->weiGrid->setFocus();
    QTest::keyClick(f->weiGrid, Qt::Key_Return);
    ASSERT_EQ(f->wei->rowCount(), 1) << "Enter in an empty set starts its first line";
    EXPECT_EQ(f->wei->data(f->wei->index(0, f->wei->fieldIndex("LineID"))).toInt(), 1);
    const int shown = f->weiGrid->currentIndex().column();
    // Enter moves through the columns; up to ten presses are allowed before a new line must
    // appear, and the cursor returns to the starting column.
    for (int i = 0; i < 10 && f->wei->rowCount() == 1; ++i)
        QTest::keyClick(f->weiGrid, Qt::Key_Return);
    EXPECT_EQ(f->wei->rowCount(), 2) << "past the last column a new line";
    EXPECT_EQ(f->weiGrid->currentIndex().column(), shown);
    EXPECT_EQ(f->DetailQuery->rowCount(), 1) << "the document's lines are not touched";
    // Delete removes the set's current line; the document's own lines stay at one throughout.
    QTest::keyClick(f->weiGrid, Qt::Key_Delete);
    EXPECT_EQ(f->wei->rowCount(), 1);
    EXPECT_EQ(f->DetailQuery->rowCount(), 1);
    f->act.FileCancle->trigger();
    EXPECT_FALSE(f->weiGrid->isEditable()) << "browsing";
}

MODISTA_ON_EACH_BACKEND(DocumentLineSetTest);

// The one-record form over RecItem with its two line lists.
class RecordDetailSetTest : public WorkstationTest {
protected:
    // Seeds two records: I01 with two BOM lines and two position lines, I02 with one BOM line and
    // none in RecPos.
    void SetUp() override
    {
        startWorkstation(coreWith({lineSetsModule()}), [](Database &db) {
            db.exec("insert into RecItem (ID, Name) values ('I01', '甲'), ('I02', '乙')");
            db.exec("insert into RecBom (ID, Name, Qty) values ('I01', '纽扣', 6), ('I01', '拉链', 1), ('I02', '织唛', 1)");
            db.exec("insert into RecPos (ID, LineID, Name, S1) values ('I01', 1, '前片', 2), ('I01', 2, '后片', 1)");
        });
        // Fields are added before SetFormID and InitForm; the detail sets and their grids after.
        f = std::make_unique<TBFrmMulFieldBDForm>(*host);
        id = qobject_cast<QLineEdit *>(f->addField("编号", "ID"));
        name = qobject_cast<QLineEdit *>(f->addField("名称", "Name"));
        f->SetFormID("SetRec");
        f->InitForm();
        // RecBom is linked by ID and ordered by Name. RecPos is added with only its table name.
        bom = f->addDetailSet("RecBom", "ID", " order by Name");
        pos = f->addDetailSet("RecPos");
        // Field titles set here are the names used in the failure messages below.
        bom->setFieldTitle("Qty", "数量");
        pos->setFieldTitle("S1", "尺码1");
        bomGrid = f->addDetailGrid(bom, "辅料");
        f->addDetailGrid(pos, "开位");
    }
    void TearDown() override { f.reset(); }
    // BOM lines take a Qty value and position lines an S1 value.
    void addLine(ServerTableModel *set, const QString &n, const QVariant &v)
    {
        const int row = f->appendDetailRow(set);
        set->setValue(row, "Name", n);
        set->setValue(row, set == bom ? "Qty" : "S1", v);
    }
    QString server()
    {
        return (rowsOf(db(), "select ID, Name from RecItem order by ID")
                + rowsOf(db(), "select ID, Name, Qty from RecBom order by ID, Name")
                + rowsOf(db(), "select ID, LineID, Name, S1 from RecPos order by ID, LineID"))
            .join(' ');
    }
    std::unique_ptr<TBFrmMulFieldBDForm> f;
    QLineEdit *id = nullptr, *name = nullptr;
    ServerTableModel *bom = nullptr, *pos = nullptr;
    LineGrid *bomGrid = nullptr;
};

TEST_P(RecordDetailSetTest, LinesFollowTheRecordAndSaveWithIt)
{
    // The form opens on I01 with its BOM lines ordered by name.
    EXPECT_EQ(id->text(), "I01");
    EXPECT_EQ(modelRows(bom, {"Name", "Qty"}), QStringList({"拉链:1", "纽扣:6"}));
    EXPECT_FALSE(bomGrid->isEditable()) << "browsing";
    f->act.LoadNext->trigger();
    EXPECT_EQ(modelRows(bom, {"Name"}), QStringList({"织唛"})) << "re-read on navigation";
    EXPECT_EQ(pos->rowCount(), 0);
    f->act.LoadFirst->trigger();

    // Cancel drops what was typed in the lists
    const QString before = server();
    f->act.FileEdit->trigger();
    EXPECT_TRUE(bomGrid->isEditable());
    addLine(bom, "衬布", 2);
    // The typed line is added and then pending row 0 removed, yet Cancel restores the stored lines
    // and writes nothing.
    bom->removePending(0);
    f->act.FileCancle->trigger();
    EXPECT_EQ(modelRows(bom, {"Name", "Qty"}), QStringList({"拉链:1", "纽扣:6"}));
    EXPECT_EQ(server(), before);

    // saved with the record: one changed, one removed, one added, numbered
    f->act.FileEdit->trigger();
    // One BOM quantity changes, pending RecPos row 0 is removed, one position line is added, and a
    // blank one is appended that must not be saved.
    name->setText("甲改");
    bom->setValue(1, "Qty", 8);
    addLine(pos, "袖子", 4);
    f->appendDetailRow(pos); // left blank: no line
    pos->removePending(0);
    f->act.FileSave->trigger();
    // RecPos is renumbered in shown order: the remaining line becomes 1 and the new one 2.
    EXPECT_EQ(server(), "I01:甲改 I02:乙 I01:拉链:1 I01:纽扣:8 I02:织唛:1 I01:1:后片:1 I01:2:袖子:4");
    EXPECT_TRUE(f->isBrowsing());
    EXPECT_EQ(modelRows(pos, {"LineID", "Name"}), QStringList({"1:后片", "2:袖子"}));
}

// A failure anywhere in the save writes nothing, and the form keeps the
// record and its lists as typed, still editing.
TEST_P(RecordDetailSetTest, AFailedSaveKeepsWhatWasTyped)
{
    struct Case {
        const char *what;
        const char *set, *value; // a line typed into bom or pos
        const char *message;
    };
    const Case cases[] = {
        {"a line's number is not a number", "bom", "abc", "第 3 行：“数量”必须是数字：abc"},
        {"the server refuses a line of the second list", "pos", "-1", "第 3 行：“尺码1”的内容不符合规定。"},
    };
    // The record's name and first quantity are changed in each case too, to show that none of the
    // save reaches the server.
    const QString before = server();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        f->act.FileEdit->trigger();
        name->setText("甲改");
        bom->setValue(0, "Qty", 3);
        ServerTableModel *set = QString(c.set) == "bom" ? bom : pos;
        addLine(set, "新", c.value);
        prompts.shown.clear();
        f->act.FileSave->trigger();
        EXPECT_EQ(prompts.lastText(), c.message);
        EXPECT_EQ(server(), before);
        EXPECT_FALSE(f->isBrowsing());
        EXPECT_EQ(name->text(), "甲改");
        EXPECT_EQ(bom->value(0, "Qty").toString(), "3");
        // The failed line stays in the list with the two existing ones, and Cancel ends each case.
        EXPECT_EQ(set->rowCount(), 3);
        f->act.FileCancle->trigger();
    }
}

// Lines typed before the record's key is entered get that key on save.
TEST_P(RecordDetailSetTest, ANewRecordsLinesGetItsKeyAndGoWithIt)
{
    f->act.FileNew->trigger();
    EXPECT_EQ(bom->rowCount() + pos->rowCount(), 0);
    addLine(bom, "纽扣", 5); // typed before the key
    addLine(pos, "前片", 1);
    id->setText("I03");
    name->setText("丙");
    f->act.FileSave->trigger();
    ASSERT_TRUE(f->isBrowsing());
    EXPECT_EQ(rowsOf(db(), "select ID, Name, Qty from RecBom where ID='I03'"), QStringList({"I03:纽扣:5"}));
    EXPECT_EQ(rowsOf(db(), "select ID, LineID, Name from RecPos where ID='I03'"), QStringList({"I03:1:前片"}));

    // a copy takes the lines along under its own key; the original keeps its own
    f->act.LoadFirst->trigger();
    // The copy saved as I04 has its own two BOM lines, and I01 keeps its two.
    f->act.FileCopy->trigger();
    id->setText("I04");
    f->act.FileSave->trigger();
    EXPECT_EQ(count("select count(*) from RecBom where ID='I04'"), 2);
    EXPECT_EQ(count("select count(*) from RecBom where ID='I01'"), 2);

    // a key changed in an edit takes its lines with it
    f->act.LoadLast->trigger();
    // LoadLast lands on I04, the highest ID; changing its key moves its lines to I05.
    ASSERT_EQ(id->text(), "I04");
    f->act.FileEdit->trigger();
    id->setText("I05");
    f->act.FileSave->trigger();
    EXPECT_EQ(count("select count(*) from RecBom where ID='I05'"), 2);
    EXPECT_EQ(count("select count(*) from RecBom where ID='I04'"), 0);

    // deleting the record deletes its lines, no other
    f->act.FileDelete->trigger();
    // Deleting I05 removes its lines only. Left are four BOM lines (I01's two, I02's one, I03's
    // one) and three position lines (I01's two, I03's one).
    EXPECT_EQ(count("select count(*) from RecItem where ID='I05'"), 0);
    EXPECT_EQ(count("select count(*) from RecBom where ID='I05'") + count("select count(*) from RecPos where ID='I05'"), 0);
    EXPECT_EQ(count("select count(*) from RecBom"), 4);
    EXPECT_EQ(count("select count(*) from RecPos"), 3);
}

MODISTA_ON_EACH_BACKEND(RecordDetailSetTest);
