/*
 * Tests that a failure leaves the client running and usable. A separate probe program is run once
 * for each kind of exception thrown in a slot, and its output must show the matching message and
 * then "still running". ServerDownTest runs on each backend, a workstation with the warehouse
 * modules and a few seeded rows. takeDown stops the test's own PostgreSQL server or moves the
 * embedded file aside, and bringBack undoes that. The tests then check three things while the
 * server is away: saves and every way into a module show a message without losing the user's
 * edits, and the status bar reports the lost connection. Once the server returns, both the save
 * and the module open work.
 */
#include "DocumentDriver.h"
#include "Enter.h"
#include "MainFrm.h"
#include "MessageCatalogue.h"
#include "PubClass.h"
#include "TestSupport.h"
#include "warehouse/StockDocForm.h"
#include "warehouse/WarehouseModule.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QSqlTableModel>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

namespace {

// The catalogue's general failure text, which both database errors and unrecognised exceptions are
// expected to produce.
const QString kFailed = QStringLiteral("很抱歉，执行失败。");

// Read from the message catalogue, so the tests follow any change to the wording.
QString unreachable()
{
    return messageText(Msg::ServerUnreachable);
}

} // namespace

// The client's own event loop, in a program of its own: whatever a slot
// throws is shown and the program runs on to its normal end.
TEST(EventLoopGuard, AnExceptionInASlotIsShownAndTheProgramGoesOn)
{
    // kind is passed to the probe on its command line; shown is the message the probe must print
    // before going on.
    struct Case { const char *kind; QString shown; };
    // Only connection errors and rule violations get messages of their own; database errors and
    // anything else share the general failure text.
    const Case cases[] = {
        {"db", kFailed},
        {"connection", unreachable()},
        {"rule", messageText(Msg::NoRight)},
        {"other", kFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the probe create widgets without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        // GUARD_PROBE names the probe executable at build time; the kind is its only argument.
        p.start(QStringLiteral(GUARD_PROBE), {QString::fromLatin1(c.kind)});
        // Waits up to 30 seconds, so a probe that hangs in its event loop fails the test instead
        // of blocking it.
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        // Blank lines are dropped and the rest must match exactly: the message, then "still
        // running". That shows the loop went on after showing the message.
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                  QStringList({c.shown, QStringLiteral("still running")}));
    }
}

// A workstation with the warehouse whose server can be taken away: a
// PostgreSQL server of the test's own is stopped, the embedded file is
// closed and moved aside.
class ServerDownTest : public ::testing::TestWithParam<Backend> {
protected:
    // Members are initialised in declaration order, so the private server is constructed before
    // the scratch database. The embedded backend has no server object.
    std::unique_ptr<OwnPgServer> server =
        GetParam() == Backend::PostgreSQL ? std::make_unique<OwnPgServer>() : nullptr;
    ScratchDatabase scratch{GetParam()};
    ScriptedPrompter prompts;
    std::unique_ptr<TMyPubClass> pub;
    FormRegistry forms;

    void SetUp() override
    {
        // The seed adds one store, one material and one supplier, which the stock documents below
        // refer to.
        pub = openWorkstation(scratch, coreWith(warehouse::modules()), [](Database &db) {
            db.exec("insert into StockList (DataName) values ('A仓')");
            db.exec("insert into Materials (MateID, MateName, Unit) values ('M1', '全棉布', '米')");
            db.exec("insert into Supplyer (SupID, SupForshort) values ('S1', '华丰')");
        });
        pub->WorkDate = QDate(2026, 3, 10);
        warehouse::registerForms(forms);
    }
    // Taking the server away happens after the session is open, so the failures come from a
    // running workstation and not from start-up.
    void takeDown()
    {
        if (server) {
            server->stop();
            return;
        }
        // The connection is closed before the file is renamed, so the session cannot go on working
        // through the file it already had open.
        pub->BaseDB().handle().close();
        ASSERT_TRUE(QFile::rename(scratch.params().file, scratch.params().file + ".away"));
    }
    void bringBack()
    {
        if (server)
            server->resume();
        else
            ASSERT_TRUE(QFile::rename(scratch.params().file + ".away", scratch.params().file));
    }
    // findChildren searches every level under the menu bar, so entries inside submenus are found
    // too. The first exact caption match is returned, or null.
    static QAction *entry(TMainForm &main, const QString &caption)
    {
        for (QAction *a : main.menuBar()->findChildren<QAction *>())
            if (a->text() == caption)
                return a;
        return nullptr;
    }
    // An empty string means no connection problem is shown, whether the label is missing or
    // hidden.
    static QString stateShown(TMainForm &main)
    {
        auto *label = main.statusBar()->findChild<QLabel *>(QStringLiteral("connectionState"));
        return label && !label->isHidden() ? label->text() : QString();
    }
};

TEST_P(ServerDownTest, TheServerRestartedUnderARunningSessionThenTheSaveSucceeds)
{
    TMainForm main(*pub, forms);
    entry(main, "入仓单")->trigger();
    // The module is looked up by its form id after opening it from the menu, and must be the
    // stock-in form.
    auto *in = qobject_cast<TStockInForm *>(main.moduleForm("Stor005"));
    ASSERT_TRUE(in);
    in->act.FileNew->trigger();
    // Two lines for one material, with quantities 10 and 4, so a correct save totals 14.
    DocumentDriver(*in).fill({.header = {{"Stor", "A仓"}, {"SDate", "2026-03-09"}, {"SupID", "S1"}},
                              .columns = {"MateID", "Qty", "Price"},
                              .lines = {{"M1", 10, 5}, {"M1", 4, 6}}});
    // The server goes away only after the document is filled, so only the save meets the missing
    // server.
    takeDown();
    in->act.FileSave->trigger();
    // An empty SNO means no document number was given, so nothing was saved.
    EXPECT_TRUE(in->SNO.isEmpty()) << "nothing saved while the server is away";
    const QStringList told = prompts.texts();
    // Depending on the backend, the failure may surface as a general database error or as the
    // unreachable message, so either is accepted.
    EXPECT_TRUE(told.contains(kFailed) || told.contains(unreachable())) << told.join('|').toStdString();
    EXPECT_EQ(stateShown(main), "数据库连接已断开，正在重新连接…");
    // the work copy is as the user left it, still being edited
    EXPECT_TRUE(in->act.FileSave->isEnabled());
    ASSERT_EQ(in->DetailQuery->rowCount(), 2);
    EXPECT_EQ(in->lineValue(1, "Qty").toDouble(), 4.0);

    bringBack();
    // qWaitFor keeps processing events while polling, for up to 20 seconds, so the form's
    // reconnect has a chance to run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return stateShown(main).isEmpty(); }, 20000))
        << "the status bar follows the server's return";
    // Old messages are cleared so a failure of the second save prints only its own prompts.
    prompts.shown.clear();
    in->act.FileSave->trigger();
    ASSERT_FALSE(in->SNO.isEmpty()) << prompts.texts().join('|').toStdString();
    // Both lines were saved, 10 + 4 = 14, and the stock view shows the same 14 for that store and
    // material.
    EXPECT_EQ(pub->BaseDB().scalar("select sum(Qty) from StockMateInDtl where SNO=?", {in->SNO}).toDouble(), 14.0);
    EXPECT_EQ(pub->BaseDB().scalar("select Qty from vStockNum where Stor='A仓' and MateID='M1'").toDouble(), 14.0);
}

// The faults seen in use: the login box, a menu click, "入仓单" and the
// other ways into a module, each with the server away. Each shows the
// connection message; an exception escaping a slot would end this test.
TEST_P(ServerDownTest, WhileTheServerIsAwayEveryWayInShowsAMessage)
{
    TMainForm main(*pub, forms);
    TEnterForm login(*pub, QStringLiteral("db-host"));
    // The server is taken down before any step, so even the login attempt meets a missing server.
    takeDown();
    struct Step { const char *name; std::function<void()> run; };
    const Step steps[] = {
        {"Enter in the login box",
         [&] {
             login.show();
             QApplication::setActiveWindow(&login);
             login.userEdit()->setText("admin");
             login.passwordEdit()->setText(kAdminPassword);
             login.passwordEdit()->setFocus();
             // Return in the password box starts the login, as a user would.
             QTest::keyClick(&login, Qt::Key_Return);
             EXPECT_FALSE(login.succeeded());
         }},
        {"a menu entry", [&] { entry(main, "出仓单")->trigger(); }},
        {"入仓单", [&] { main.ShowUForm("入仓单"); }},
        {"a dictionary", [&] { entry(main, "仓库设定")->trigger(); }},
        {"a module opened by another", [&] { EXPECT_FALSE(main.CheckRightByID("Stor006")); }},
        {"a modal window", [&] { EXPECT_FALSE(main.OpenModal("Stor002")); }},
    };
    // Every step must show exactly the unreachable message and nothing else, with no general
    // failure text and no second prompt.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        prompts.shown.clear();
        s.run();
        EXPECT_EQ(prompts.texts(), QStringList({unreachable()}));
    }
    // No module may be left half opened as a tab by the failed attempts.
    EXPECT_TRUE(main.tabCaptions().isEmpty()) << "nothing opened half made";
    EXPECT_FALSE(stateShown(main).isEmpty());

    bringBack();
    // Only after the status label clears is the menu used again; the module then opens normally as
    // one tab.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stateShown(main).isEmpty(); }, 20000));
    entry(main, "入仓单")->trigger();
    EXPECT_EQ(main.tabCaptions(), QStringList({"入仓单"}));
}

// Instantiates the parameterised tests once for each backend.
MODISTA_ON_EACH_BACKEND(ServerDownTest);
