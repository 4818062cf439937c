/*
 * Checks the stored print templates in table FR: ReportStore inserting rows and keeping one
 * default (Used) per form, the custom report form's delete, default, export and import actions,
 * the new-name prompt, TemplateSaver in modes 0 and 1, and inserts from two connections at once.
 * Each test runs on a scratch database of the parameter backend with the printing module
 * installed. Templates are JSON built with only a title, which rows() reads back so whole rows
 * compare as Row values. Answers, inputs and file names are queued on the prompter before the
 * action that consumes them.
 */
#include "CustomReport.h"
#include "FrameFormName.h"
#include "MessageCatalogue.h"
#include "ModuleCatalog.h"
#include "PrintingModule.h"
#include "ReportStore.h"
#include "ReportTemplate.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <atomic>
#include <set>
#include <gtest/gtest.h>
#include <thread>

using namespace modista;
using namespace modista::test;

namespace {

// Shown when a new template name is already used.
const QString kNameTaken = QStringLiteral("该报表名称已存在，请另外输入！");
// Shown when deleting the form's default template is refused.
const QString kNoDeleteDefault = QStringLiteral("不能删除默认的打印格式。");

// Only the title is set, which is enough to tell stored templates apart.
QByteArray templateJson(const QString &title)
{
    report::ReportTemplate t;
    t.title = title;
    return report::templateToJson(t);
}

QString titleOf(const QByteArray &json)
{
    report::ReportTemplate t;
    // Unreadable JSON yields a marker instead of failing, so a mismatch still prints a readable
    // row.
    return report::templateFromJson(json, &t, nullptr) ? t.title : QStringLiteral("<unreadable>");
}

// One FR row flattened for comparison; the defaulted == lets EXPECT_EQ compare vectors of rows.
struct Row {
    int rid;
    QString name;
    bool used;
    QString title;
    bool operator==(const Row &) const = default;
};

// gtest calls this to print a Row in failure output; a star marks the default.
void PrintTo(const Row &r, std::ostream *os)
{
    *os << r.rid << " " << r.name.toStdString() << (r.used ? " *" : "") << " " << r.title.toStdString();
}

} // namespace

class ReportStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    // Members initialize in declaration order: the scratch database, then the connection, then the
    // store, which keeps a reference to *db.
    ScratchDatabase scratch{GetParam()};
    std::unique_ptr<Database> db = scratch.connect();
    ScriptedPrompter prompts;
    ReportStore store{*db};

    void SetUp() override { installWithAdmin(*db, coreWith({printingModule()})); }

    std::vector<Row> rows(const QString &formId)
    {
        std::vector<Row> out;
        // Rows come in RID order, matching the expected vectors.
        QSqlQuery q = db->exec("select RID, PrintName, Used, Report from FR where FormID=? order by RID", {formId});
        while (q.next())
            out.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt() != 0,
                           titleOf(q.value(3).toByteArray())});
        return out;
    }
    int maxRid() { return db->scalar("select max(RID) from FR").toInt(); }
};

TEST_P(ReportStoreTest, TemplateManagerKeepsOneDefaultAndRefusesToDeleteIt)
{
    // WhenNone makes A the default because the form has none yet. B, added after it, is not
    // marked.
    const int a = store.insert("Stor005", "入仓单A", templateJson("A"), ReportStore::DefaultRule::WhenNone);
    const int b = store.insert("Stor005", "入仓单B", templateJson("B"), ReportStore::DefaultRule::WhenNone);
    ASSERT_GT(a, 0);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(rows("Stor005"), (std::vector<Row>{{a, "入仓单A", true, "A"}, {b, "入仓单B", false, "B"}}));
    // OpenFormTemplate returns the default row; a form without templates gives none.
    EXPECT_EQ(store.OpenFormTemplate("Stor005")->rid, a);
    EXPECT_FALSE(store.OpenFormTemplate("Stor006"));

    TCustomReportForm f(*db);
    EXPECT_EQ(f.windowTitle(), "自定义报表");
    f.LoadTemplates("Stor005");
    ASSERT_EQ(f.model()->rowCount(), 2);
    // Column 1 shows a star only for the default row.
    EXPECT_EQ(f.model()->index(0, 1).data().toString(), "*");
    EXPECT_EQ(f.model()->index(1, 1).data().toString(), "");
    ASSERT_TRUE(f.chooser()->ListForms->currentItem());
    EXPECT_EQ(f.chooser()->ListForms->currentItem()->text(), "入仓单") << "the chooser shows the form being managed";

    // delete: refused for the default; asks first otherwise
    struct Step {
        int rid;
        const char *action;
        std::deque<int> answers;
        QString shown;
        std::vector<Row> after;
    };
    // The steps run in order on the same form. Deleting A is refused; deleting B is cancelled; B
    // becomes the default; deleting B is then refused; A is deleted after Ok.
    const Step steps[] = {
        {a, "BtnCut", {}, kNoDeleteDefault, {{a, "入仓单A", true, "A"}, {b, "入仓单B", false, "B"}}},
        {b, "BtnCut", {Prompter::Cancel}, "是否确定要继续执行？", {{a, "入仓单A", true, "A"}, {b, "入仓单B", false, "B"}}},
        {b, "BtnOK", {}, {}, {{a, "入仓单A", false, "A"}, {b, "入仓单B", true, "B"}}},
        {b, "BtnCut", {}, kNoDeleteDefault, {{a, "入仓单A", false, "A"}, {b, "入仓单B", true, "B"}}},
        {a, "BtnCut", {Prompter::Ok}, "是否确定要继续执行？", {{b, "入仓单B", true, "B"}}},
    };
    for (const Step &s : steps) {
        prompts.shown.clear();
        prompts.answers = s.answers;
        ASSERT_TRUE(f.selectRid(s.rid));
        f.action(s.action)->trigger();
        EXPECT_EQ(prompts.lastText(), s.shown) << s.action << " " << s.rid;
        EXPECT_EQ(rows("Stor005"), s.after) << s.action << " " << s.rid;
        EXPECT_EQ(f.model()->rowCount(), int(s.after.size()));
    }

    // two rows marked by hand: the first one is printed
    store.insert("Stor005", "入仓单C", templateJson("C"), ReportStore::DefaultRule::No);
    // With DefaultRule::No C starts unmarked. Marking every row by hand then makes
    // OpenFormTemplate take the first marked row, B.
    db->exec("update FR set Used=1 where FormID=?", {"Stor005"});
    EXPECT_EQ(store.OpenFormTemplate("Stor005")->printName, "入仓单B");
    // setDefault on the newest row leaves exactly one marked row for the form.
    ASSERT_TRUE(store.setDefault(maxRid()));
    EXPECT_EQ(db->scalar("select count(*) from FR where FormID=? and Used=1", {"Stor005"}).toInt(), 1);

    // a click on another caption of the chooser lists that form's templates
    store.insert("Stor006", "出仓单", templateJson("D"), ReportStore::DefaultRule::WhenNone);
    f.LoadTemplates("Stor005");
    QListWidget *captions = f.chooser()->ListForms;
    const QList<QListWidgetItem *> found = captions->findItems("出仓单", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    const QRect r = captions->visualItemRect(found.front());
    f.show();
    // A real mouse click on the caption switches the form to Stor006 and lists its one template.
    QTest::mouseClick(captions->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(f.formId(), "Stor006");
    ASSERT_EQ(f.model()->rowCount(), 1);
    EXPECT_EQ(f.model()->index(0, 0).data().toString(), "出仓单");
}

TEST_P(ReportStoreTest, NewNamesMustBeFreeAcrossAllForms)
{
    store.insert("Stor005", "入仓单A", templateJson("A"), ReportStore::DefaultRule::WhenNone);
    struct Case {
        std::deque<QString> inputs;
        QString result;
        QStringList shown;
    };
    const QString ask = "新报表名称：";
    const QString tooLong = "报表名称不能超过50个字，请另外输入！";
    // Names are trimmed and checked across all forms. 51 characters is one over the limit. A blank
    // name returns empty without another prompt, and an empty input queue acts as cancel.
    const Case cases[] = {
        {{"入仓单A", " 新格式 "}, "新格式", {ask, kNameTaken, ask}},
        {{"操作日志", "新格式"}, "新格式", {ask, kNameTaken, ask}},  // another form's installed template
        {{QString(51, QChar(u'长')), "短"}, "短", {ask, tooLong, ask}},
        {{"   "}, "", {ask}},
        {{}, "", {ask}},  // cancelled
    };
    for (const Case &c : cases) {
        prompts.shown.clear();
        prompts.inputs = c.inputs;
        EXPECT_EQ(askNewTemplateName(store), c.result);
        EXPECT_EQ(prompts.texts(), c.shown);
        // Every prompt in a case uses the same caption.
        EXPECT_EQ(prompts.shown.front().caption, "保存新报表");
    }
    // A taken name makes insert return 0 and store nothing.
    EXPECT_EQ(store.insert("Stor006", "入仓单A", templateJson("X"), ReportStore::DefaultRule::WhenNone), 0)
        << "a taken name stores nothing";
    EXPECT_TRUE(rows("Stor006").empty());
}

TEST_P(ReportStoreTest, DesignerSavesNeverOverwriteTheDefaultByMistake)
{
    const int def = store.insert("Stor005", "入仓单", templateJson("默认"), ReportStore::DefaultRule::WhenNone);

    // mode 1: a cancelled name prompt saves nothing and the next save still asks
    TemplateSaver add(*db, "Stor005", 1);
    // No input is queued, so the name prompt is cancelled: nothing is saved and the saver stays in
    // mode 1.
    EXPECT_FALSE(add.save(templateJson("新1")));
    EXPECT_EQ(add.mode(), 1);
    prompts.inputs = {"入仓单", "入仓单大字"};
    // The first name is taken, so the prompt repeats and the second name is stored.
    ASSERT_TRUE(add.save(templateJson("新2")));
    EXPECT_EQ(prompts.texts(), QStringList({"新报表名称：", "新报表名称：", kNameTaken, "新报表名称："}));
    // from now on the new template is overwritten, never the default
    ASSERT_TRUE(add.save(templateJson("新3")));
    EXPECT_EQ(rows("Stor005"), (std::vector<Row>{{def, "入仓单", true, "默认"}, {def + 1, "入仓单大字", false, "新3"}}));

    // a failed new save leaves mode 1 as well
    TemplateSaver again(*db, "Stor005", 1);
    // With the connection closed the save fails with a message and the saver stays in mode 1;
    // after reopening, the next save asks again and inserts RID def+2.
    db->close();
    prompts.shown.clear();
    prompts.inputs = {"不会保存"};
    EXPECT_FALSE(again.save(templateJson("失败")));
    EXPECT_EQ(prompts.lastText(), "很抱歉，执行失败。");
    EXPECT_EQ(again.mode(), 1);
    ASSERT_TRUE(db->open());
    prompts.inputs = {"第三个"};
    ASSERT_TRUE(again.save(templateJson("新4")));
    EXPECT_EQ(rows("Stor005").front(), (Row{def, "入仓单", true, "默认"}));
    EXPECT_EQ(rows("Stor005").back(), (Row{def + 2, "第三个", false, "新4"}));

    // mode 0 edits the default
    TemplateSaver edit(*db, "Stor005", 0);
    ASSERT_TRUE(edit.opened());
    ASSERT_TRUE(edit.save(templateJson("改过")));
    EXPECT_EQ(rows("Stor005").front(), (Row{def, "入仓单", true, "改过"}));
    EXPECT_EQ(rows("Stor005").size(), 3u);
}

TEST_P(ReportStoreTest, ModeZeroWithoutDefaultStoresAProperDefaultRow)
{
    // "出仓单" is taken by another form, so the caption gets a number
    const int other = store.insert("Stor007", "出仓单", templateJson("盘点"), ReportStore::DefaultRule::WhenNone);
    // The form has no default, so nothing opens. The first save creates a default row and the
    // second overwrites it.
    TemplateSaver edit(*db, "Stor006", 0);
    EXPECT_FALSE(edit.opened());
    ASSERT_TRUE(edit.save(templateJson("第一次")));
    ASSERT_TRUE(edit.save(templateJson("第二次")));
    // The caption is taken by Stor007, so the stored name gets the suffix 2 and the row keeps RID
    // other+1.
    EXPECT_EQ(rows("Stor006"), (std::vector<Row>{{other + 1, "出仓单2", true, "第二次"}}));
    EXPECT_EQ(store.OpenFormTemplate("Stor006")->printName, "出仓单2");
    EXPECT_TRUE(prompts.shown.empty()) << "no prompt for an automatic default";
}

TEST_P(ReportStoreTest, TwoWorkstationsSavingAtOnceGetDifferentRids)
{
    constexpr int perStation = 12;
    std::atomic<int> ready{0};
    std::vector<int> rids[2];
    std::vector<QString> errors[2];
    auto station = [&](int s) {
        auto conn = scratch.connect();
        // Each thread saves through its own connection and store.
        ReportStore mine(*conn);
        // Both threads spin until both are ready, so their inserts overlap.
        ++ready;
        while (ready < 2)
            std::this_thread::yield();
        for (int i = 0; i < perStation; ++i) {
            try {
                rids[s].push_back(mine.insert("Stor005", QStringLiteral("站%1-%2").arg(s).arg(i), templateJson("x"),
                                              ReportStore::DefaultRule::WhenNone));
            } catch (const DbError &e) {
                errors[s].push_back(e.message());
            }
        }
        // both try the same name: exactly one gets it
        try {
            // Both threads try the same name; the loser gets 0 rather than an error.
            rids[s].push_back(mine.insert("Stor005", "同名", templateJson("x"), ReportStore::DefaultRule::No));
        } catch (const DbError &e) {
            errors[s].push_back(e.message());
        }
    };
    std::thread t0(station, 0), t1(station, 1);
    t0.join();
    t1.join();
    ASSERT_TRUE(errors[0].empty() && errors[1].empty())
        << (errors[0].empty() ? errors[1] : errors[0]).front().toStdString();
    ASSERT_EQ(rids[0].size(), perStation + 1u);
    ASSERT_EQ(rids[1].size(), perStation + 1u);
    std::set<int> distinct;
    for (auto &r : rids)
        for (int i = 0; i < perStation; ++i)
            distinct.insert(r[i]);
    // All 24 inserts got distinct RIDs.
    EXPECT_EQ(distinct.size(), 2u * perStation);
    EXPECT_EQ((rids[0].back() == 0) + (rids[1].back() == 0), 1) << "the shared name went to one of them";
    EXPECT_EQ(db->scalar("select count(*) from FR where FormID=?", {"Stor005"}).toInt(), 2 * perStation + 1);
    // 24 rows plus the shared name make 25, and WhenNone still leaves exactly one default.
    EXPECT_EQ(db->scalar("select count(*) from FR where FormID=? and Used=1", {"Stor005"}).toInt(), 1);
}

TEST_P(ReportStoreTest, ExportWritesTheStoredTemplateAndImportReadsItBack)
{
    const QByteArray json = templateJson("导出的格式");
    const int rid = store.insert("Stor005", "入仓单", json, ReportStore::DefaultRule::WhenNone);
    TCustomReportForm f(*db);
    f.LoadTemplates("Stor005");
    ASSERT_TRUE(f.selectRid(rid));
    const QString base = scratch.home() + "入仓单";
    // The name has no extension and the file is written with .mrt added.
    prompts.fileNames = {base};
    f.action("BtnExport")->trigger();
    QFile out(base + ".mrt");
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // Export writes the stored bytes unchanged.
    EXPECT_EQ(out.readAll(), json);
    out.close();

    QFile junk(scratch.home() + "junk.mrt");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // A file that is not a template; importing it must be refused with a message and add no row.
    junk.write("PK\x03\x04 not a template");
    junk.close();

    struct Case {
        QString file;
        std::deque<QString> inputs;
        int rowsAfter;
        QString lastShown;
    };
    const Case cases[] = {
        {junk.fileName(), {"垃圾"}, 1, "文件" + junk.fileName() + "不是报表格式文件："},
        {out.fileName(), {}, 1, "新报表名称："},  // name prompt cancelled
        {out.fileName(), {"入仓单", "导入的格式"}, 2, "新报表名称："},
    };
    for (const Case &c : cases) {
        prompts.shown.clear();
        prompts.fileNames = {c.file};
        prompts.inputs = c.inputs;
        f.action("BtnImport")->trigger();
        EXPECT_EQ(f.model()->rowCount(), c.rowsAfter) << c.file.toStdString();
        EXPECT_TRUE(prompts.lastText().startsWith(c.lastShown)) << prompts.lastText().toStdString();
    }
    const std::optional<StoredTemplate> imported = store.find(f.currentRid());
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->printName, "导入的格式");
    // Import stores the file's bytes unchanged and does not make the new row the default.
    EXPECT_EQ(imported->report, json);
    EXPECT_FALSE(imported->used);
}

MODISTA_ON_EACH_BACKEND(ReportStoreTest);
