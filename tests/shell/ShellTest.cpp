/*
 * Tests the main window and its dialogs against the core only: login, working date, menus and
 * groups, rights, tabs, exit, backup and restore, and modal module windows. ShellTest registers
 * placeholder factories for four warehouse ids and counts in created how often each is made, so a
 * test can tell a new window from a reused one. clickInNextModal and shownModally post timers that
 * fire inside a modal dialog's own event loop. Those timers press a button, or record the dialog's
 * title and kind and leave it with Escape, so code that blocks in a modal dialog can be driven
 * from the test. ScriptedPrompter answers the prompts and file dialogs, and the tests read its
 * record of the messages shown.
 */
#include "Backup.h"
#include "BaseFrm.h"
#include "Enter.h"
#include "FrmClose.h"
#include "MainFrm.h"
#include "MessageCatalogue.h"
#include "Workstation.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

namespace {

// The catalogue's no-right text, which every refused module open is expected to show.
const QString kNoRight = QStringLiteral("很抱歉，你并没有操作此功能的权限。");

// Clicks the button captioned `text` in the next modal dialog that appears.
void clickInNextModal(const QString &text)
{
    // The zero-delay timer runs once events are processed, which happens inside the dialog's modal
    // loop. Until a modal widget exists it schedules itself again, through the event loop and not
    // the stack. If no button has the caption, it stops without clicking.
    QTimer::singleShot(0, [text] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return clickInNextModal(text);
        for (QPushButton *b : modal->findChildren<QPushButton *>())
            if (b->text() == text)
                return b->click();
    });
}

// What `open` shows modally, as "title|window|modal", pressing Escape in it
// (and closing it, for a window that does not close on Escape).
QString shownModally(const std::function<void()> &open)
{
    // seen stays empty when open() returns without showing a modal window, which is how tests
    // expect "nothing shown".
    QString seen;
    QTimer look;
    look.setInterval(10);
    // A 10 ms poll is used because the timer keeps firing inside the modal loop that open()
    // enters.
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m)
            return;
        // Stopping at once means only the first modal widget is described and closed.
        look.stop();
        seen = QStringList({m->windowTitle(), m->isWindow() ? "window" : "child",
                            m->windowModality() == Qt::ApplicationModal ? "modal" : "modeless"})
                   .join('|');
        // Escape is tried first; a window still visible after Escape is closed directly, so open()
        // always returns.
        QTest::keyClick(m, Qt::Key_Escape);
        if (m->isVisible())
            m->close();
    });
    look.start();
    open();
    return seen;
}

QAction *menuItem(TMainForm &main, const QString &menu, const QString &caption)
{
    // Looks only one level deep: a top-level menu with the given title, then its direct entries. A
    // menu with no submenu is skipped.
    for (QAction *m : main.menuBar()->actions())
        if (m->text() == menu && m->menu())
            for (QAction *a : m->menu()->actions())
                if (a->text() == caption)
                    return a;
    return nullptr;
}

// A click on a navigation item of a group page, as the mouse gives it.
void clickNavigation(TMainForm &main, int group, const QString &caption)
{
    // The group page is selected first, because the navigation label is found by its object name
    // "nav_" plus the caption and then clicked like the mouse would.
    main.selectGroup(group);
    auto *label = main.findChild<TMyLabel *>("nav_" + caption);
    ASSERT_TRUE(label) << caption.toStdString();
    QTest::mouseClick(label, Qt::LeftButton);
}

} // namespace

// The main window over the core alone, with stand-ins for four modules that
// count how often they are made.
class ShellTest : public WorkstationTest {
protected:
    FormRegistry forms;
    // The number of times each form id's factory has run; 1 after repeated opens means the window
    // was reused.
    QMap<QString, int> created;

    void SetUp() override
    {
        // No real modules are installed, so only the factories below can make windows.
        startWorkstation(coreWith({}));
        // Stor005 and Stor052 share a caption on purpose, to test that two modules with one
        // caption use one tab.
        for (auto [id, caption] : {std::pair{"Stor005", "入仓单"}, {"Stor006", "出仓单"}, {"Stor007", "盘点单"},
                                   {"Stor052", "入仓单"}}) {
            const QString title = QString::fromUtf8(caption);
            // Each factory captures its title by value and increments created, then returns a
            // plain widget carrying that title.
            forms.addFactory(id, [this, title](ModuleHost &, const QString &formId, QWidget *parent) {
                ++created[formId];
                auto *w = new QWidget(parent);
                w->setWindowTitle(title);
                return w;
            });
        }
    }
};

TEST_P(ShellTest, LoginDialogRefusesWrongAndInjectedLogins)
{
    TEnterForm dlg(*pub, "db-host");
    EXPECT_EQ(dlg.windowTitle(), "登陆   连接到->db-host");
    struct Case { const char *user; const char *password; };
    // A wrong password and two login strings shaped like SQL injection must each be refused with
    // exactly one message of the same text.
    for (const Case &c : {Case{"admin", "nope"}, Case{"' or '1'='1", "' or '1'='1"}, Case{"admin' --", ""}}) {
        dlg.userEdit()->setText(QString::fromUtf8(c.user));
        dlg.passwordEdit()->setText(QString::fromUtf8(c.password));
        prompts.shown.clear();
        dlg.loginButton()->click();
        EXPECT_FALSE(dlg.succeeded()) << c.user;
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.lastText(), "你的登陆信息有误，请重新输入。");
    }
    // Enter walks from the number to the password, then logs in
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    dlg.userEdit()->setText("admin");
    dlg.userEdit()->setFocus();
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_TRUE(dlg.passwordEdit()->hasFocus());
    dlg.passwordEdit()->setText(kAdminPassword);
    // The scripted input answers the working-date prompt that follows a login, and that date
    // becomes pub->WorkDate.
    prompts.inputs = {"2026-05-04"};
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_TRUE(dlg.succeeded());
    EXPECT_EQ(pub->WorkDate, QDate(2026, 5, 4));
}

TEST_P(ShellTest, WorkingDateFallsBackToToday)
{
    // A day that does not exist and a text that is no date both give today. The third call finds
    // no input left, is taken as cancelled, and also gives today.
    prompts.inputs = {"2026-02-30", "不是日期"};
    EXPECT_EQ(askWorkDate(), QDate::currentDate());
    EXPECT_EQ(askWorkDate(), QDate::currentDate());
    EXPECT_EQ(askWorkDate(), QDate::currentDate()) << "cancelled";
    EXPECT_EQ(prompts.shown.back().caption, "输入系统日期：");
    EXPECT_EQ(prompts.shown.back().text, "今天是:");
}

TEST_P(ShellTest, MainWindowShowsEveryGroupAndMenu)
{
    TMainForm main(*pub, forms);
    // Five group pages and seven top-level menus, checked in order.
    EXPECT_EQ(main.groupCount(), 5);
    QStringList titles;
    for (QAction *a : main.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"基本资料", "排单送货", "加工系统", "仓库进销存", "菲仔计件", "财务管理", "系统维护"}));
    QMenu *store = main.menuBar()->actions().at(3)->menu();
    ASSERT_TRUE(store);
    // The first entry of the fourth top-level menu is a submenu of five entries.
    QMenu *basics = store->actions().first()->menu();
    ASSERT_TRUE(basics);
    EXPECT_EQ(basics->actions().size(), 5);
    QMenu *orders = main.menuBar()->actions().at(1)->menu();
    for (QAction *a : orders->actions()) {
        // This entry stays in the menu but hidden.
        if (a->text() == "客户查询") {
            EXPECT_FALSE(a->isVisible());
        }
    }
    EXPECT_EQ(main.findChild<QLabel *>("mainTitle")->text(), "示范服装厂 生产管理系统");
    EXPECT_EQ(main.SizeList(), QStringList({"S", "M", "L", "XL", "XXL", "XXXL"}));

    // a module reaches the window's services through its host
    ModuleHost &host = main;
    EXPECT_EQ(host.SizeList().size(), 6);
    // WeiList holds the sizes separated by slashes: "XS/S/M" becomes three entries once
    // loadCompanyInfo reads the settings again.
    db().exec("update ChangGuiXinXi set WeiList='XS/S/M'");
    host.loadCompanyInfo();
    EXPECT_EQ(host.SizeList(), QStringList({"XS", "S", "M"})) << "company settings read again";
}

TEST_P(ShellTest, NoRightMeansMessageZeroAndNothingOpens)
{
    // Turning off only the show right of Stor005 refuses the module before its factory runs, so
    // created stays 0.
    db().exec("update QX set ShowYN=0 where FormID='Stor005'");
    TMainForm main(*pub, forms);
    main.ShowUForm("入仓单");
    EXPECT_EQ(prompts.lastText(), kNoRight);
    EXPECT_TRUE(main.tabCaptions().isEmpty());
    EXPECT_EQ(created.value("Stor005"), 0);
    prompts.shown.clear();
    // A caption no module has is refused with the same no-right message.
    main.ShowUForm("没有这个模块");
    EXPECT_EQ(prompts.lastText(), kNoRight);
    EXPECT_FALSE(main.CheckRightByID("Stor005"));
    // a right for a module nobody has built passes and opens nothing
    prompts.shown.clear();
    // A caption the user has a right to but no factory was registered for shows nothing and opens
    // nothing.
    main.ShowUForm("生产单");
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(main.tabCaptions().isEmpty());
}

TEST_P(ShellTest, OneWindowAndOneTabPerModule)
{
    TMainForm main(*pub, forms);
    main.ShowUForm("入仓单");
    main.ShowUForm("出仓单");
    // Showing a module again only brings its tab forward: the factory ran once and the first tab
    // is active.
    main.ShowUForm("入仓单");
    EXPECT_EQ(created.value("Stor005"), 1);
    EXPECT_EQ(main.tabCaptions(), QStringList({"入仓单", "出仓单"}));
    EXPECT_EQ(main.activeTab(), 0);
    EXPECT_EQ(main.currentClientWidget(), main.moduleForm("Stor005"));
    // two modules with one caption share the tab
    EXPECT_TRUE(main.CheckRightByID("Stor052"));
    EXPECT_EQ(main.tabCaptions(), QStringList({"入仓单", "出仓单"}));
    // a closed module comes back as the same window
    QWidget *first = main.moduleForm("Stor005");
    // Closing a module keeps its window, as the reused pointer and the unchanged count show.
    main.closeModule(first);
    main.ShowUForm("入仓单");
    EXPECT_EQ(main.moduleForm("Stor005"), first);
    EXPECT_EQ(created.value("Stor005"), 1);
}

TEST_P(ShellTest, ClosingATabActivatesTheOneBefore)
{
    TMainForm main(*pub, forms);
    for (const char *c : {"入仓单", "出仓单", "盘点单"})
        main.ShowUForm(QString::fromUtf8(c));
    main.FindTab("盘点单");
    // The caption here ends with a space and still closes that tab; the tab before it becomes
    // active.
    main.CloseTab("出仓单 ");
    EXPECT_EQ(main.tabCaptions(), QStringList({"入仓单", "盘点单"}));
    EXPECT_EQ(main.activeTab(), 0);
    main.closeModule(main.moduleForm("Stor007"));
    EXPECT_EQ(main.tabCaptions(), QStringList({"入仓单"}));
    main.CloseTab("入仓单");
    EXPECT_TRUE(main.tabCaptions().isEmpty());
    // With no tab left, activeTab reports -1.
    EXPECT_EQ(main.activeTab(), -1);
}

TEST_P(ShellTest, ExitDialogBackupAndChangeUser)
{
    TCloseForm dlg(*pub);
    // a cancelled save dialog does nothing and the dialog stays
    dlg.backupFirst();
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_TRUE(prompts.shown.back().text.isEmpty());

    QTemporaryDir dir;
    prompts.fileNames = {dir.filePath("before-exit.Bak")};
    dlg.backupFirst();
    // With a file name queued the backup is written and the dialog finishes with result 9.
    EXPECT_EQ(dlg.result(), 9);
    EXPECT_EQ(prompts.lastText(), "执行成功。");
    EXPECT_TRUE(QFile::exists(dir.filePath("before-exit.Bak")));

    // change user, then leave the login: the previous user stays
    TCloseForm again(*pub);
    const QDate workDate = pub->WorkDate;
    // The button is clicked inside the login dialog that changeUser opens, leaving it without
    // logging in. The user, the working date and the result of 0 stay as they were.
    clickInNextModal("退出");
    again.changeUser();
    EXPECT_EQ(pub->UserID, "admin");
    EXPECT_EQ(pub->WorkDate, workDate);
    EXPECT_EQ(again.result(), 0);
}

TEST_P(ShellTest, TheExitMenuItemAsksBeforeLeaving)
{
    TMainForm main(*pub, forms);
    QAction *exit = nullptr;
    // Every top-level menu is searched; the last entry with the exit caption is the one used.
    for (QAction *m : main.menuBar()->actions())
        for (QAction *a : m->menu() ? m->menu()->actions() : QList<QAction *>())
            if (a->text() == "退出")
                exit = a;
    ASSERT_TRUE(exit);
    bool left = false;
    QObject::connect(&main, &TMainForm::exitRequested, [&] { left = true; });
    // The exit confirmation must be an application-modal window; Escape leaves it without sending
    // exitRequested.
    const QString shown = shownModally([&] { exit->trigger(); });
    EXPECT_TRUE(shown.endsWith("|window|modal")) << shown.toStdString();
    EXPECT_FALSE(left) << "Escape in the dialog stays";
}

// Backup and restore move the whole database: only for users granted them.
TEST_P(ShellTest, BackupAndRestoreNeedTheirRights)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("m.bak");
    // The backup is taken while the rights are still granted, so only the restore and the second
    // backup meet the missing rights.
    ASSERT_TRUE(backupDatabase(db(), file));
    db().exec("update QX set EditYN = 0 where UserID = 'admin' and FormID in ('Ctrl10', 'Ctrl11')");
    db().exec("update ChangGuiXinXi set CN='临时标题'");
    TMainForm main(*pub, forms);
    // An Ok answer is queued so that the refusal can only come from the rights and not from a
    // cancelled confirmation.
    prompts.answers = {Prompter::Ok};
    EXPECT_FALSE(main.RestoreDatabase(file));
    EXPECT_EQ(prompts.lastText(), kNoRight);
    // The title changed before the restore is still there, so nothing was restored.
    EXPECT_EQ(db().scalar("select CN from ChangGuiXinXi").toString(), "临时标题");

    TCloseForm dlg(*pub);
    // A file name is queued, yet the backup is refused before any file is written.
    prompts.fileNames = {dir.filePath("refused.Bak")};
    dlg.backupFirst();
    EXPECT_EQ(prompts.lastText(), kNoRight);
    EXPECT_FALSE(QFile::exists(dir.filePath("refused.Bak")));
}

TEST_P(ShellTest, RestoreFromTheMainWindow)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("m.bak");
    ASSERT_TRUE(backupDatabase(db(), file));
    db().exec("update ChangGuiXinXi set CN='临时标题'");
    TMainForm main(*pub, forms);
    // Cancel at the confirmation leaves the database as it is; the later Ok restores the backup
    // and the title comes back.
    prompts.answers = {Prompter::Cancel};
    EXPECT_FALSE(main.RestoreDatabase(file));
    EXPECT_EQ(db().scalar("select CN from ChangGuiXinXi").toString(), "临时标题");
    prompts.answers = {Prompter::Ok};
    EXPECT_TRUE(main.RestoreDatabase(file));
    EXPECT_EQ(prompts.lastText(), "执行成功。");
    EXPECT_EQ(main.findChild<QLabel *>("mainTitle")->text(), "示范服装厂 生产管理系统");
    prompts.answers = {Prompter::Ok};
    EXPECT_FALSE(main.RestoreDatabase(dir.filePath("none.bak")));
    // A missing backup file gives the general failure text with the reason on a second line.
    EXPECT_EQ(prompts.lastText(), "很抱歉，执行失败。\n备份文件不存在");
}

TEST_P(ShellTest, PictureCatalogueOpensForEveryUserWithoutARightsCheck)
{
    TMainForm main(*pub, forms);
    main.show();
    QAction *item = menuItem(main, "排单送货", "图片目录");
    ASSERT_TRUE(item);
    // The menu entry and the navigation label are tried alike for every case.
    const std::function<void()> ways[] = {[&] { item->trigger(); }, [&] { clickNavigation(main, 3, "图片目录"); }};
    struct Case { const char *who; bool rights; bool registered; const char *says; const char *shown; };
    const Case cases[] = {
        {"the administrator, nothing registered", true, false, "图片查询尚未启用", ""},
        {"a user without any right, nothing registered", false, false, "图片查询尚未启用", ""},
        {"a user without any right, the search registered", false, true, "", "图片查询|window|modal"},
        {"the administrator, the search registered", true, true, "", "图片查询|window|modal"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.who);
        // The show right is switched for every row of admin at once, so "without any right" means
        // no show right on any form.
        db().exec("update QX set ShowYN=? where UserID='admin'", {c.rights ? 1 : 0});
        // The picture search factory is added once, at the first case that wants it, and stays for
        // the rest.
        if (c.registered && !forms.contains(TMainForm::kPictureSearchFormId))
            forms.addFactory(TMainForm::kPictureSearchFormId, [this](ModuleHost &, const QString &formId, QWidget *parent) {
                ++created[formId];
                auto *w = new QWidget(parent);
                w->setWindowTitle("图片查询");
                return w;
            });
        for (const auto &open : ways) {
            prompts.shown.clear();
            EXPECT_EQ(shownModally(open), QString::fromUtf8(c.shown));
            EXPECT_EQ(prompts.lastText(), QString::fromUtf8(c.says));
        }
    }
    // Two registered cases times two ways to open gives 4, so each open makes a new window.
    EXPECT_EQ(created.value(TMainForm::kPictureSearchFormId), 4) << "made afresh each time";
    EXPECT_TRUE(main.tabCaptions().isEmpty());
}

TEST_P(ShellTest, CustomerOrdersFromTheMenuOpenInAModalWindowOfTheirOwn)
{
    forms.addFactory("Sale004", [this](ModuleHost &host, const QString &formId, QWidget *parent) {
        ++created[formId];
        auto *w = new TBaseForm(host, parent);
        w->setWindowTitle("客户订单");
        return w;
    });
    TMainForm main(*pub, forms);
    main.show();
    QAction *item = menuItem(main, "排单送货", "客户订单");
    ASSERT_TRUE(item);

    // the navigation item keeps it inside the main window
    clickNavigation(main, 0, "客户订单");
    QWidget *inside = main.moduleForm("Sale004");
    ASSERT_TRUE(inside);
    EXPECT_FALSE(inside->isWindow());
    EXPECT_EQ(main.currentClientWidget(), inside);
    EXPECT_EQ(main.tabCaptions(), QStringList{"客户订单"});

    // the menu makes one of its own, modal, and Escape closes just that one
    EXPECT_EQ(shownModally([&] { item->trigger(); }), "客户订单|window|modal");
    EXPECT_EQ(created.value("Sale004"), 2);
    EXPECT_EQ(main.currentClientWidget(), inside);
    EXPECT_EQ(main.tabCaptions(), QStringList{"客户订单"});
    EXPECT_TRUE(prompts.shown.empty());

    // a module asks for it by FormID and sets it up before it shows
    bool opened = false;
    EXPECT_EQ(shownModally([&] {
                  // The setup callback runs before the window shows, as the changed title seen in
                  // the modal window proves.
                  opened = main.OpenModal("Sale004", [](QWidget &w) { w.setWindowTitle("客户订单（选择）"); });
              }),
              "客户订单（选择）|window|modal");
    EXPECT_TRUE(opened);
    EXPECT_EQ(created.value("Sale004"), 3);
    EXPECT_EQ(main.currentClientWidget(), inside);

    // the right is checked first
    db().exec("update QX set ShowYN=0 where UserID='admin' and FormID='Sale004'");
    EXPECT_EQ(shownModally([&] { item->trigger(); }), "");
    EXPECT_EQ(prompts.lastText(), kNoRight);
    prompts.shown.clear();
    EXPECT_EQ(shownModally([&] { opened = main.OpenModal("Sale004"); }), "");
    EXPECT_FALSE(opened);
    EXPECT_EQ(prompts.lastText(), kNoRight);
    EXPECT_EQ(created.value("Sale004"), 3);
}

// Instantiates the shell tests once for each backend.
MODISTA_ON_EACH_BACKEND(ShellTest);
