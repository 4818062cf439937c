/*
 * Tests the three warehouse operation windows: month-end closing, its reversal, and the clearing
 * of balances. The fixture seeds two warehouses and opens each window shown. Buttons are clicked
 * by name through QTest, and prompts take the queued answers in order. Each test checks the
 * operation log in UseLog: a declined or refused operation writes nothing, and a completed one
 * writes a single line. The tests also cover the menus each window enables, rights checked at
 * click time, and the backup written before a reversal.
 */
#include "WarehouseFixture.h"
#include "Workstation.h"
#include "warehouse/FrmStockJZ.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

namespace {

// The menus of a form as "menu: item item …", each item followed by "+" when
// enabled; hidden menus and items are left out.
QStringList shownMenus(TBaseForm &f)
{
    // Only visible top-level entries that have a menu are listed; separators and hidden items are
    // skipped.
    QStringList out;
    for (QAction *m : f.MainMenu1->actions()) {
        if (!m->isVisible() || !m->menu())
            continue;
        QStringList items;
        for (QAction *a : m->menu()->actions())
            if (a->isVisible() && !a->isSeparator())
                items << a->text() + (a->isEnabled() ? "+" : "");
        out << m->text() + ": " + items.join(' ');
    }
    return out;
}

void click(QWidget &form, const char *button)
{
    // A missing button fails the test, but the ASSERT returns only from this helper.
    auto *b = form.findChild<QPushButton *>(button);
    ASSERT_TRUE(b) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

// The operation windows of the warehouse: month-end closing, its reversal
// and the clearing of balances.
class ClosingFormsTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        startWorkstation(warehouseCatalog(), [](Database &db) {
            for (const char *w : {"A仓", "B仓"})
                db.exec("insert into StockList (DataName) values (?)", {w});
        });
    }
    // The operation log as "LX DanJu SNO", oldest first.
    QStringList log()
    {
        QStringList out;
        QSqlQuery q = db().exec("select LX, DanJu, SNO from UseLog order by ID");
        // The trim means an entry with an empty SNO ends without a trailing space, as in "Clear
        // Stor009".
        while (q.next())
            out << QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}).join(' ').trimmed();
        return out;
    }
    template <class F> std::unique_ptr<F> shown()
    {
        // Shown so that button clicks act on a visible window and so a window that closes itself
        // can be checked with isVisible.
        auto f = open<F>();
        f->show();
        return f;
    }
};

TEST_P(ClosingFormsTest, MenusOfEveryFormWithWhatTheWindowBindsEnabled)
{
    const QString edit = "编辑: 编辑 放弃 复制";
    const QString find = "查找: 最前 上一 下一 最后 查找";
    const QString help = "帮助: 帮助+";
    auto files = [](const char *save) {
        return QString("文件: 新增 %1 打印 打印机设置+ 打印格式设计 增加打印格式 打印格式选择 关闭+").arg(save);
    };
    auto adm = [](const char *remove) {
        return QString("管理: 引入 导出 审核 反审核 %1 表格栏位编辑 界面属性设置").arg(remove);
    };
    // Each form gets the same menus; they differ only in whether 保存 and 删除 are enabled.
    struct Case { const char *form; std::function<std::unique_ptr<TBaseForm>()> make; QStringList menus; };
    const Case cases[] = {
        {"closing", [&] { return std::unique_ptr<TBaseForm>(open<TStockJZForm>()); },
         {files("保存+"), edit, find, adm("删除"), help}},
        {"reversal", [&] { return std::unique_ptr<TBaseForm>(open<TStockJZReForm>()); },
         {files("保存+"), edit, find, adm("删除+"), help}},
        {"clearing", [&] { return std::unique_ptr<TBaseForm>(open<TStockClearForm>()); },
         {files("保存"), edit, find, adm("删除+"), help}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        auto f = c.make();
        EXPECT_EQ(shownMenus(*f), c.menus);
        // an action left disabled does nothing, and logs nothing
        f->act.FileNew->trigger();
        f->act.FilePrint->trigger();
    }
    EXPECT_TRUE(log().isEmpty());
}

TEST_P(ClosingFormsTest, EachOperationIsLoggedOnceItWentThrough)
{
    auto closing = shown<TStockJZForm>();
    closing->DTP->setDate(QDate(2026, 1, 31));
    prompts.answers = {Prompter::Cancel};
    // Button1 closes under the opening period 00-BS; the first click is declined, and only the
    // confirmed one is logged.
    click(*closing, "Button1");
    EXPECT_TRUE(log().isEmpty()) << "declined";
    prompts.answers = {Prompter::Ok};
    click(*closing, "Button1");
    EXPECT_EQ(log(), QStringList{"Closing Stor008 00-BS"});

    // the next month: declined, then done, then the same month again, which
    // is refused before anything is asked
    prompts.answers = {Prompter::Cancel, Prompter::Ok};
    for (int i = 0; i < 3; ++i) {
        closing = shown<TStockJZForm>();
        closing->SNO->setText("2026-02");
        closing->DTP->setDate(QDate(2026, 2, 28));
        click(*closing, "btnOK");
    }
    EXPECT_EQ(prompts.lastText(), "进仓或出仓存在单据比结转日期要迟。");
    EXPECT_EQ(log(), QStringList({"Closing Stor008 00-BS", "Closing Stor008 2026-02"}));

    // reversal: declined, done, then nothing left to reverse but the opening
    auto reversal = shown<TStockJZReForm>();
    // The third answer goes unused here, because only one closing is left to reverse after the
    // opening, and a single ReClosing entry is written.
    prompts.answers = {Prompter::Cancel, Prompter::Ok, Prompter::Ok};
    for (int i = 0; i < 3; ++i)
        click(*reversal, "btnOK");
    EXPECT_EQ(log().mid(2), QStringList{"ReClosing Stor014 2026-02"});

    // Two balance rows, one with a zero quantity; Button1's confirmed clearing leaves one of them,
    // and btnOK with A仓 chosen removes the other.
    db().exec("insert into StockNumMate (Stor, MateID, Qty, Price_Avg) values ('A仓', 'M1', 5, 1), ('B仓', 'M2', 0, 0)");
    auto clearing = shown<TStockClearForm>();
    prompts.answers = {Prompter::Cancel};
    click(*clearing, "Button1");
    prompts.answers = {Prompter::Ok};
    click(*clearing, "Button1");
    EXPECT_EQ(count("select count(*) from StockNumMate"), 1);
    clearing = shown<TStockClearForm>();
    clearing->Stor->setCurrentText("A仓");
    prompts.answers = {Prompter::Ok};
    click(*clearing, "btnOK");
    EXPECT_EQ(count("select count(*) from StockNumMate"), 0);
    EXPECT_EQ(log().mid(3), QStringList({"Clear Stor009", "Clear Stor009 A仓"}));
}

// A clerk whose edit right was taken away after the window opened: the
// buttons still work, the server says no, and nothing changes.
TEST_P(ClosingFormsTest, OperationsAskTheServerForTheRight)
{
    // The clerk reuses admin's stored password and gets show, add and edit rights on all three
    // windows before they open.
    db().exec("insert into Users (UserID, UserName, PassW) select 'clerk', '小王', PassW from Users where UserID='admin'");
    for (const char *form : {"Stor008", "Stor014", "Stor009"})
        db().exec("insert into QX (UserID, FormID, ShowYN, NewYN, EditYN) values ('clerk', ?, 1, 1, 1)", {form});
    db().exec("insert into StockNumMate (Stor, MateID, Qty, Price_Avg) values ('A仓', 'M1', 5, 1), ('B仓', 'M2', 0, 0)");
    pub->UserID = "clerk";
    auto closing = shown<TStockJZForm>();
    auto reversal = shown<TStockJZReForm>();
    auto clearing = shown<TStockClearForm>();
    clearing->Stor->setCurrentText("A仓");
    // Edit is withdrawn only after the windows are open, so each refusal must come from the check
    // made at click time.
    db().exec("update QX set EditYN = 0 where UserID = 'clerk'");
    const QString noRight = "很抱歉，你并没有操作此功能的权限。";
    struct Step {
        QWidget *form;
        const char *button;
    } steps[] = {{closing.get(), "Button1"}, {closing.get(), "btnOK"}, {reversal.get(), "btnOK"},
                 {clearing.get(), "btnOK"}, {clearing.get(), "Button1"}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.button);
        prompts.shown.clear();
        // Two OK answers are queued so that any confirmation can pass, leaving the server's
        // verdict as the last prompt.
        prompts.answers = {Prompter::Ok, Prompter::Ok};
        click(*s.form, s.button);
        EXPECT_EQ(prompts.lastText(), noRight);
    }
    EXPECT_EQ(count("select count(*) from StockNumMate"), 2);
    EXPECT_EQ(count("select count(*) from StockMateJZSNO"), 0);
    EXPECT_TRUE(log().isEmpty());
}

// "保存" on the reversal writes a backup first: after message 20, for users
// with the backup right, then the window closes.
TEST_P(ClosingFormsTest, ReversalSavesABackupFirst)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("before-reversal.Bak");
    auto reversal = shown<TStockJZReForm>();
    // A declined confirmation writes no backup and keeps the window open.
    prompts.answers = {Prompter::Cancel};
    prompts.fileNames = {file};
    reversal->act.FileSave->trigger();
    EXPECT_FALSE(QFile::exists(file)) << "declined";
    EXPECT_TRUE(reversal->isVisible());

    // The backup right is the edit right on Ctrl10; without it the save is refused and no file is
    // written.
    db().exec("update QX set EditYN = 0 where UserID = 'admin' and FormID = 'Ctrl10'");
    prompts.answers = {Prompter::Ok};
    reversal->act.FileSave->trigger();
    EXPECT_EQ(prompts.lastText(), "很抱歉，你并没有操作此功能的权限。");
    EXPECT_FALSE(QFile::exists(file));

    db().exec("update QX set EditYN = 1 where UserID = 'admin' and FormID = 'Ctrl10'");
    prompts.answers = {Prompter::Ok};
    // With the right restored the backup is written to the chosen file and the window closes,
    // while no closing is reversed.
    reversal->act.FileSave->trigger();
    EXPECT_EQ(prompts.lastText(), "执行成功。");
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(reversal->isVisible());
    EXPECT_EQ(count("select count(*) from StockMateJZSNO"), 0) << "nothing reversed";
}

MODISTA_ON_EACH_BACKEND(ClosingFormsTest);
