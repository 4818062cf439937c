/*
 * Checks the first-start path: how the application folder is chosen from an explicit folder,
 * MODISTA_HOME, XDG_DATA_HOME or the program's own location, and what the first-start dialog
 * leaves behind. The dialog tests drive TFirstStartForm only through its visible controls. They
 * find those controls by caption, or by the label beside them, while a ScriptedPrompter gathers
 * the messages shown. After a successful run, expectWorking checks four things: Server.ini is its
 * owner's alone, the start-up check passes, the local work file exists, and the shown
 * administrator password verifies against the Users table. The PostgreSQL case runs only when
 * MODISTA_TEST_PG is set, and it uses and then drops a database named after the process id.
 */
#include "Areas.h"
#include "Database.h"
#include "FirstStart.h"
#include "FrmFirstStart.h"
#include "Password.h"
#include "PubClass.h"
#include "SchemaInstaller.h"
#include "StartUp.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

namespace {

// Sets an environment variable for the scope, as it was afterwards.
class EnvGuard {
public:
    // Both whether the variable was set and its old bytes are taken before anything changes. That
    // way the destructor can tell a variable that was set to an empty value from one that was not
    // set at all.
    EnvGuard(const char *name, const QString &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        // A null QString means "unset for this scope", so a test can make sure MODISTA_HOME or
        // XDG_DATA_HOME plays no part.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~EnvGuard()
    {
        // Runs in reverse order of construction, so nested guards on one name, as in the loop over
        // unusable XDG_DATA_HOME values, unwind to the outermost value.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// The edit box a user finds by the label beside it.
template <typename W>
W *byLabel(QWidget *form, const QString &text)
{
    // Only a label whose text matches exactly and whose buddy is a W counts; the first such label
    // in findChildren order wins.
    for (QLabel *l : form->findChildren<QLabel *>())
        if (l->text() == text)
            if (auto *w = qobject_cast<W *>(l->buddy()))
                return w;
    // A missing field is recorded as a non-fatal failure naming the caption, and null is returned.
    ADD_FAILURE() << "no field labelled " << text.toStdString();
    return nullptr;
}

// Finds the first child of type W whose text() equals the caption exactly, the way a user picks a
// button or radio button by what it says.
template <typename W>
W *byText(QWidget *form, const QString &text)
{
    for (W *w : form->findChildren<W *>())
        if (w->text() == text)
            return w;
    ADD_FAILURE() << "no control " << text.toStdString();
    return nullptr;
}

// Read and write for the owner only, with no execute bit: the mode Server.ini is expected to have.
QFileDevice::Permissions ownerOnly()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

// The file's mode bits, without Qt's flags for the user running the test.
QFileDevice::Permissions mode(const QString &path)
{
    // QFileInfo::permissions() adds the User flags for whoever runs the test, which differ by
    // account. Masking them leaves only the stored mode bits, so an owner-only file compares equal
    // to ownerOnly() whichever user runs the test.
    return QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// What the dialog left behind works: the program's own start-up check
// passes and the administrator logs in with the password shown.
void expectWorking(const QString &folder, const QString &shownLine)
{
    // The folder is expected to end with a separator, since file names are appended to it
    // directly.
    const QString ini = folder + QStringLiteral("Server.ini");
    ASSERT_TRUE(QFileInfo::exists(ini));
    EXPECT_EQ(mode(ini), ownerOnly()) << "Server.ini must be its owner's alone";
    ServerConfig cfg;
    ASSERT_TRUE(ServerConfig::read(folder, &cfg));
    // CheckServerDatabase is the same check the program makes when it starts, so passing it means
    // the next start will not ask again.
    EXPECT_TRUE(CheckServerDatabase(cfg, folder));
    EXPECT_TRUE(QFileInfo::exists(folder + QString::fromLatin1(kLocalStoreFile)));
    // The password shown to the user is whatever follows this fixed prefix in the dialog's line.
    const QString prefix = QStringLiteral("管理员登陆编号：admin  密码：");
    ASSERT_TRUE(shownLine.startsWith(prefix)) << shownLine.toStdString();
    Database db(ConnectionParams::fromConfig(cfg, folder));
    ASSERT_TRUE(db.open());
    const QString stored = db.scalar(QStringLiteral("select PassW from Users where UserID='admin'")).toString();
    // The text after the prefix is checked with verifyPassword against the stored PassW value of
    // the admin row, so the shown password must be the one that really logs in.
    EXPECT_TRUE(verifyPassword(stored, shownLine.mid(prefix.size())));
}

} // namespace

// Without --home or MODISTA_HOME a packaged program keeps its files in the
// user's data folder; a program run from its build folder keeps them there.
TEST(FirstStart, InstalledProgramUsesTheUserDataFolder)
{
    // QTemporaryDir removes the whole tree when the test ends, so the fake install trees and data
    // folder leave nothing behind.
    QTemporaryDir root;
    const QString packaged = root.path() + QStringLiteral("/usr/bin");
    const QString built = root.path() + QStringLiteral("/build/bin");
    QDir().mkpath(packaged);
    // Only the packaged tree gets a share/modista folder beside its bin folder. The two
    // expectations below show that this is what tells a packaged layout from a build layout.
    QDir().mkpath(root.path() + QStringLiteral("/usr/share/modista"));
    QDir().mkpath(built);
    const QString data = root.path() + QStringLiteral("/data");
    // MODISTA_HOME is unset so that it cannot override the location chosen from the program's own
    // folder.
    EnvGuard noHome("MODISTA_HOME", QString());
    EnvGuard xdg("XDG_DATA_HOME", data);

    EXPECT_TRUE(isInstalledLayout(packaged));
    EXPECT_FALSE(isInstalledLayout(built));
    // The packaged program gets XDG_DATA_HOME plus "/modista/", while the built one keeps its own
    // folder. Each result ends with a slash.
    EXPECT_EQ(resolveAppFolder({}, packaged), data + QStringLiteral("/modista/"));
    EXPECT_EQ(resolveAppFolder({}, built), built + QStringLiteral("/"));
    // An explicit folder wins over the layout and also gets a trailing slash: root/w becomes
    // root/w/.
    EXPECT_EQ(resolveAppFolder(root.path() + QStringLiteral("/w"), packaged), root.path() + QStringLiteral("/w/"));
    {
        // This guard lives only in this block, so MODISTA_HOME is unset again before the XDG
        // checks below.
        EnvGuard home("MODISTA_HOME", root.path() + QStringLiteral("/env"));
        EXPECT_EQ(resolveAppFolder({}, packaged), root.path() + QStringLiteral("/env/"));
    }
    // Both an unset XDG_DATA_HOME and a relative one are ignored, and the folder falls back to
    // .local/share under the home directory.
    for (const QString &unusable : {QString(), QStringLiteral("relative/share")}) {
        EnvGuard bad("XDG_DATA_HOME", unusable);
        EXPECT_EQ(userDataFolder(), QDir::homePath() + QStringLiteral("/.local/share/modista/"));
    }
}

// The embedded branch, with and without the demo factory: the password is
// shown once, and the folder is ready for the login.
TEST(FirstStart, NewEmbeddedDatabase)
{
    // The module catalogue is built once and shared by both runs.
    const ModuleCatalog catalog = builtinModules();
    for (const bool demo : {false, true}) {
        SCOPED_TRACE(demo ? "demo" : "empty");
        QTemporaryDir root;
        // The modista folder does not exist yet, so the dialog has to create it; its mode is
        // checked further down.
        const QString folder = root.path() + QStringLiteral("/modista/");
        ScriptedPrompter prompts;
        TFirstStartForm form(folder, catalog);
        form.show();
        byText<QRadioButton>(&form, QStringLiteral("新建内置数据库（单台电脑使用）"))->click();
        byText<QCheckBox>(&form, QStringLiteral("载入示范工厂数据"))->setChecked(demo);
        byText<QPushButton>(&form, QStringLiteral("确定"))->click();
        // The line is read before the acknowledgement button is clicked, because the form clears
        // it afterwards, as the later check shows.
        const QString line = form.passwordLine();
        // A successful embedded setup shows no message; any prompt here is printed to help find
        // the cause.
        EXPECT_TRUE(prompts.shown.empty()) << prompts.lastText().toStdString();
        byText<QPushButton>(&form, QStringLiteral("已记下，开始登陆"))->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_TRUE(form.passwordLine().isEmpty()) << "shown once";
        expectWorking(folder, line);
        // The new folder is its owner's alone: read, write and search for the owner, nothing for
        // group or others.
        EXPECT_EQ(mode(folder),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ServerConfig cfg;
        ASSERT_TRUE(ServerConfig::read(folder, &cfg));
        Database db(ConnectionParams::fromConfig(cfg, folder));
        ASSERT_TRUE(db.open());
        // The demo module's installed version is 1 with demo data and 0 without, so the check box
        // alone decides whether demo data is loaded.
        EXPECT_EQ(installedVersion(db, QStringLiteral("demo")), demo ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("share/Pictures")), demo);
    }
}

// A setup that fails takes back what it wrote, so the next start asks again.
TEST(FirstStart, FailedSetupLeavesTheFolderUnconfigured)
{
    // Here the temporary directory itself is the application folder, with a trailing slash as the
    // code expects.
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/");
    // the local work file cannot be made where a folder of its name stands
    QDir().mkpath(folder + QString::fromLatin1(kLocalStoreFile));
    ScriptedPrompter prompts;
    TFirstStartForm form(folder, builtinModules());
    form.show();
    // The default choice is confirmed without touching any control, so the failure comes only from
    // the blocked work file.
    byText<QPushButton>(&form, QStringLiteral("确定"))->click();
    // Exactly one message is shown, and its text must start with the notice that nothing was
    // saved.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("数据库没有建好，什么也没有保存"))) << prompts.lastText().toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.passwordLine().isEmpty());
    // The form stays open with no password, and the folder still needs a first start, so no
    // half-written configuration is left behind.
    EXPECT_TRUE(needsFirstStart(folder));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Modista.db")));
}

// The server branch against the test server: a wrong password or a missing
// login is refused with nothing written; the right ones create the database
// on the first workstation (password shown) and only the work file on the next.
TEST(FirstStart, ExistingPostgreSqlServer)
{
    // This needs a real PostgreSQL server, named through the environment; without it the test is
    // skipped rather than failed.
    if (qEnvironmentVariableIsEmpty("MODISTA_TEST_PG"))
        GTEST_SKIP() << "MODISTA_TEST_PG is not set";
    const ModuleCatalog catalog = builtinModules();
    const ServerConfig server = pgServerFromEnv();
    // Adding the process id to the database name keeps test runs that share one server from
    // meeting each other's database.
    const QString dbName = QStringLiteral("modista_fs_%1").arg(QCoreApplication::applicationPid());
    // The drop connects to the "postgres" maintenance database, because PostgreSQL does not drop
    // the database a session is connected to. WITH (FORCE) also ends other sessions on it.
    auto drop = [&] {
        ConnectionParams admin = ConnectionParams::fromConfig(server, QString());
        admin.database = QStringLiteral("postgres");
        Database maint(admin);
        ASSERT_TRUE(maint.open());
        maint.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(dbName));
    };
    // The database is dropped first, so the first workstation really finds no database and has to
    // create it.
    drop();

    // Fills in every server field through its label, so each attempt below starts from the same
    // complete form except for the login and password given.
    auto fill = [&](QWidget *form, const QString &user, const QString &password) {
        byText<QRadioButton>(form, QStringLiteral("连接已有的 PostgreSQL 服务器（多台工作站共用）"))->click();
        byLabel<QLineEdit>(form, QStringLiteral("服务器"))->setText(server.host);
        byLabel<QSpinBox>(form, QStringLiteral("端口"))->setValue(server.port);
        byLabel<QLineEdit>(form, QStringLiteral("数据库"))->setText(dbName);
        byLabel<QLineEdit>(form, QStringLiteral("登陆名"))->setText(user);
        byLabel<QLineEdit>(form, QStringLiteral("密码"))->setText(password);
    };

    // Two separate folders stand for two workstations sharing one server.
    QTemporaryDir first, second;
    const QString folder = first.path() + QStringLiteral("/");
    {
        ScriptedPrompter prompts;
        TFirstStartForm form(folder, catalog);
        form.show();
        // A wrong password is the real one with one letter added. The refusal message must not
        // echo that password, and nothing is saved.
        fill(&form, server.user, server.password + QStringLiteral("x"));
        byText<QPushButton>(&form, QStringLiteral("确定"))->click();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown.back().caption, QStringLiteral("连接失败"));
        EXPECT_FALSE(prompts.lastText().contains(server.password)) << "the password is never shown";
        EXPECT_TRUE(needsFirstStart(folder));

        // An empty login is caught by the connection test before any connection is tried, with a
        // message naming the missing field.
        fill(&form, QString(), server.password);
        byText<QPushButton>(&form, QStringLiteral("测试连接"))->click();
        EXPECT_EQ(prompts.lastText(), QStringLiteral("服务器设定不完整：请填写登陆名。"));

        fill(&form, server.user, server.password);
        byText<QPushButton>(&form, QStringLiteral("测试连接"))->click();
        // With the right login, the test connection reports that the named database does not exist
        // yet, and still writes nothing.
        EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("还没有数据库 %1").arg(dbName))) << prompts.lastText().toStdString();
        EXPECT_TRUE(needsFirstStart(folder)) << "testing saves nothing";

        // The count is taken before confirming, so any new message would show up as a difference;
        // a successful setup adds none.
        const size_t before = prompts.shown.size();
        byText<QPushButton>(&form, QStringLiteral("确定"))->click();
        EXPECT_EQ(prompts.shown.size(), before);
        const QString line = form.passwordLine();
        byText<QPushButton>(&form, QStringLiteral("已记下，开始登陆"))->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        expectWorking(folder, line);
        ServerConfig saved;
        ASSERT_TRUE(ServerConfig::read(folder, &saved));
        EXPECT_EQ(saved.driver, ServerConfig::Driver::PostgreSQL);
        EXPECT_EQ(saved.database, dbName);
        EXPECT_EQ(saved.user, server.user);
        // The server password is kept in Server.ini, which is why expectWorking insists that file
        // is owner-only.
        EXPECT_EQ(saved.password, server.password);
    }
    {
        // The second workstation finds the database already there, so confirming accepts the
        // dialog at once: only Server.ini and the work file are written, and no password is shown.
        const QString next = second.path() + QStringLiteral("/");
        ScriptedPrompter prompts;
        TFirstStartForm form(next, catalog);
        form.show();
        fill(&form, server.user, server.password);
        byText<QPushButton>(&form, QStringLiteral("确定"))->click();
        EXPECT_EQ(form.result(), QDialog::Accepted) << "the database was there: no password to show";
        EXPECT_TRUE(prompts.shown.empty()) << prompts.lastText().toStdString();
        ServerConfig cfg;
        ASSERT_TRUE(ServerConfig::read(next, &cfg));
        EXPECT_TRUE(CheckServerDatabase(cfg, next));
        EXPECT_EQ(mode(next + QStringLiteral("Server.ini")), ownerOnly());
    }
    // The database is dropped again so the server is left as it was found.
    drop();
}
