/*
 * Tests runSetup, which builds or updates a workstation's database from a module catalogue. The
 * first run creates the schema, registers every form and makes an admin with a generated password.
 * A rerun changes nothing, and a catalogue that grows later gets only its additions. The demo
 * factory loads once and clears fully, the workstation files stay private, and on PostgreSQL the
 * named database is created. The fixture supplies options pointed at the scratch home and a
 * snapshot string for before-and-after comparison.
 */
#include "Areas.h"
#include "admin/DataClearing.h"
#include "ModuleCatalog.h"
#include "PubClass.h"
#include "ServerConfig.h"
#include "Setup.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

class SetupTest : public ::testing::TestWithParam<Backend> {
protected:
    ScratchDatabase scratch{GetParam()};
    SetupOptions options()
    {
        SetupOptions o;
        o.home = scratch.home();
        return o;
    }
    // Joins the row counts of the setup's own tables with admin's stored hash. Any change to rows
    // or to the password alters the string.
    QString snapshot(Database &db)
    {
        QStringList parts;
        for (const char *t : {"Users", "FormInfo", "QX", "SysGrid", "FR", "ChangGuiXinXi", "SchemaVersion"})
            parts << QString::fromLatin1(t) + "=" + db.scalar(QString("select count(*) from %1").arg(t)).toString();
        parts << db.scalar("select PassW from Users where UserID='admin'").toString();
        return parts.join(' ');
    }
};

// The demo factory is posted and closed through the same code as the
// forms; a rule that refuses it must fail the setup loudly, not half-load.
TEST_P(SetupTest, DemoFactoryLoadsOnceWithItsClosing)
{
    SetupOptions o = options();
    o.demo = true;
    const SetupResult r = runSetup(o, builtinModules());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.demoLoaded);
    auto db = scratch.connect();
    // Closing rows other than '00-BS' show that a month was closed, and positive stock shows that
    // the notes were posted.
    EXPECT_GT(db->scalar("select count(*) from StockMateJZS where SNO <> '00-BS'").toInt(), 0) << "last month closed";
    EXPECT_GT(db->scalar("select count(*) from StockNumMate where Qty > 0").toInt(), 0);
    // A second demo setup reports that nothing was loaded.
    EXPECT_FALSE(runSetup(o, builtinModules()).demoLoaded) << "loaded once";
}

// "删除基本资料" on a whole factory leaves no business row in any area: what
// stays is who may log in, what the forms look like and the program's own
// bookkeeping.
TEST_P(SetupTest, ClearingEverythingOfTheDemoLeavesNoBusinessRow)
{
    SetupOptions o = options();
    o.demo = true;
    ASSERT_TRUE(runSetup(o, builtinModules()).ok);
    auto db = scratch.connect();
    const admin::Actor admin{QStringLiteral("admin"), QStringLiteral("Administrator")};

    // up to a date inside the demo's months: no line outlives its header,
    // no delivery note its invoice
    const admin::ClearResult part = admin::clearData(*db, admin, {QDate::currentDate().addDays(-30), false});
    EXPECT_GT(part.headers, 0);
    // Each pair is a header table and its lines. The last pair treats SPMst as the lines of AccSP,
    // so a delivery note must not outlive its invoice.
    const std::pair<const char *, const char *> pairs[] = {
        {"NeedDan1", "NeedDan2"}, {"MOMst", "MODtl"},   {"POMst", "PODtl"},     {"PO_Mst", "PO_Liao"},
        {"SPMst", "SPDtl"},       {"WFMst", "WFDtl"},   {"WFInMst", "WFInDtl"}, {"WFBackMst", "WFBackDtl"},
        {"AccIncome1", "AccIncome2"}, {"AccFY1", "AccFY2"}, {"StockMateIn", "StockMateInDtl"},
        {"StockMateOut", "StockMateOutDtl"}, {"JJ_CCMst", "JJ_CCDtl"}, {"JJ_EMQtyMst", "JJ_EMQtyDtl"},
        {"AccSP", "SPMst"}};
    // Counts the rows in the lines table whose SNO has no header row. Every pair must give 0.
    for (auto [header, lines] : pairs)
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from %1 l where not exists "
                                            "(select 1 from %2 h where h.SNO = l.SNO)")
                                 .arg(QString::fromLatin1(lines), QString::fromLatin1(header)))
                      .toInt(),
                  0)
            << lines << " without " << header;

    admin::clearData(*db, admin, {QDate(), true});
    // who may log in and with what rights, the forms' own data, the program's
    // bookkeeping, and the short lists (sizes, colours, processes...) the
    // clearing has never named
    const QSet<QString> kept{"users", "qx", "qxtp", "forminfo", "sysgrid", "fr", "changguixinxi", "schemaversion",
                             "uselog", "loginfail", "procedures", "docversion", "jj_gzlock", "usefile", "softfile",
                             "sizes", "color", "transtype", "poslist", "gx"};
    // SQLite lists its tables in sqlite_master, skipping its internal tables. PostgreSQL is asked
    // for the base tables of the current schema.
    QSqlQuery q = db->exec(db->isSqlite() ? QStringLiteral("select name from sqlite_master where type = 'table' "
                                                           "and name not like 'sqlite%'")
                                          : QStringLiteral("select table_name from information_schema.tables where "
                                                           "table_schema = current_schema() and table_type = 'BASE TABLE'"));
    QStringList left;
    while (q.next()) {
        const QString table = q.value(0).toString();
        if (kept.contains(table.toLower()))
            continue;
        const int rows = db->scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
        // Only tables that still hold rows are listed, as name=count, so an empty list means
        // nothing is left.
        if (rows > 0)
            left << QStringLiteral("%1=%2").arg(table).arg(rows);
    }
    EXPECT_EQ(left, QStringList()) << left.join(' ').toStdString();
}

// The demo styles' pictures go to the shared folder Server.ini names; with
// none named the setup says so and writes none.
TEST_P(SetupTest, DemoStylesGetTheirPicturesInTheSharedFolder)
{
    ServerConfig cfg = scratch.config();
    // The share folder is written into Server.ini before setup, so runSetup has a place for the
    // pictures.
    cfg.shareFile = scratch.home() + "share";
    ASSERT_TRUE(cfg.write(scratch.home()));
    SetupOptions o = options();
    o.demo = true;
    QStringList said;
    ASSERT_TRUE(runSetup(o, builtinModules(), [&](const QString &s) { said << s; }).ok);
    const QDir pictures(scratch.home() + "share/Pictures");
    auto db = scratch.connect();
    const int styles = db->scalar("select count(*) from ChanPin where ID <> '00'").toInt();
    EXPECT_EQ(styles, 30);
    // There is one picture per demo style, excluding ID '00', plus one placeholder.
    EXPECT_EQ(pictures.entryList({"*.jpg"}, QDir::Files).size(), styles + 1) << "and the no-picture placeholder";
    // No message mentions ShareFile, so setup raised no complaint about a missing shared folder.
    EXPECT_TRUE(said.filter("ShareFile").isEmpty());
}

// Server.ini may hold the database password and the files hold the data:
// none is readable by other users of the machine.
TEST_P(SetupTest, WorkstationFilesAreTheOwnersAlone)
{
    ASSERT_TRUE(runSetup(options(), builtinModules()).ok);
    QStringList files{"Server.ini", "DB.db"};
    if (GetParam() == Backend::SQLite)
        files << scratch.params().file.section('/', -1);
    for (const QString &name : files) {
        const QFileInfo f(scratch.home() + name);
        ASSERT_TRUE(f.exists()) << name.toStdString();
        // Group read, other read and other write must all be clear.
        EXPECT_EQ(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), 0)
            << name.toStdString();
    }
}

TEST_P(SetupTest, CreatesOnceThenChangesNothing)
{
    const SetupResult first = runSetup(options(), builtinModules());
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_TRUE(first.adminCreated);
    // A first run without a given password generates one of 12 characters.
    EXPECT_EQ(first.generatedPassword.size(), 12);
    EXPECT_GT(first.report.migrations, 0);
    EXPECT_TRUE(QFileInfo::exists(scratch.home() + "DB.db"));

    auto db = scratch.connect();
    // every dispatchable module is registered under its menu caption
    for (auto [id, name] : {std::pair{"Stor005", "入仓单"}, {"Sale005", "生产单"}, {"Ctrl14", "操作日志"}, {"WW52", "加工进度查询"}})
        EXPECT_EQ(db->scalar("select FormName from FormInfo where FormID=?", {id}).toString(), QString::fromUtf8(name));
    EXPECT_GE(db->scalar("select count(*) from FormInfo").toInt(), 82);
    // Admin has one rights row per form. The next check requires all eight flags on each row to
    // add up to 8.
    EXPECT_EQ(db->scalar("select count(*) from QX where UserID='admin'").toInt(),
              db->scalar("select count(*) from FormInfo").toInt());
    EXPECT_EQ(db->scalar("select count(*) from QX where UserID='admin' and (ShowYN+NewYN+EditYN+PrintYN+ExportYN+"
                         "ShenHeYN+SQYN+ControlYN) <> 8").toInt(), 0);
    QSqlQuery admin = db->exec("select UserName, LB, DengJi, PriceYN, ShouQuanYN, PassW from Users");
    ASSERT_TRUE(admin.next());
    EXPECT_EQ(admin.value(0).toString(), "Administrator");
    EXPECT_EQ(admin.value(1).toInt(), 8);
    EXPECT_EQ(admin.value(2).toInt(), 1);
    EXPECT_EQ(admin.value(3).toInt(), 1);
    EXPECT_EQ(admin.value(4).toInt(), 1);
    // The stored value must not contain the plain password.
    EXPECT_FALSE(admin.value(5).toString().contains(first.generatedPassword)) << "the password is stored hashed";
    EXPECT_FALSE(admin.next());
    EXPECT_EQ(db->scalar("select count(*) from ChangGuiXinXi").toInt(), 1);
    EXPECT_EQ(db->scalar("select count(*) from vUseLog").toInt(), 0);

    // The second run must report no changes and leave the snapshot identical. The password from
    // the first run must still log in.
    const QString before = snapshot(*db);
    const SetupResult second = runSetup(options(), builtinModules());
    ASSERT_TRUE(second.ok) << second.error.toStdString();
    EXPECT_EQ(second.report.changes(), 0);
    EXPECT_FALSE(second.adminCreated);
    EXPECT_TRUE(second.generatedPassword.isEmpty());
    EXPECT_EQ(snapshot(*db), before);

    TMyPubClass pub(scratch.connect(), scratch.home());
    EXPECT_TRUE(pub.login("admin", first.generatedPassword));
}

// Module "early" registers only Zz01's id and names, and a user then edits its Caption. Module
// "extra" later brings migration 1 and a full form row with a new caption, TBName1 and XNOStyle.
TEST_P(SetupTest, FillsOnlyWhatAModuleAddsLater)
{
    // a module registered under its name first, built out later
    ModuleDef early;
    early.name = "early";
    FormInfoRow bare;
    bare.FormID = "Zz01";
    bare.FormName = bare.Caption = "样板单";
    early.placeholders << bare;
    ModuleCatalog first = builtinModules();
    first.add(early);
    ASSERT_TRUE(runSetup(options(), first).ok);
    auto db = scratch.connect();
    db->exec("update FormInfo set Caption=? where FormID='Zz01'", {"我的样板单"});

    ModuleCatalog later = first;
    ModuleDef extra;
    extra.name = "extra";
    extra.migrations << Migration::statements(1, {"CREATE TABLE ExtraDoc (SNO VARCHAR(20) PRIMARY KEY, Qty {MONEY})"});
    FormInfoRow row = bare;
    row.Caption = "样板单(新)";
    row.TBName1 = "ExtraDoc";
    row.XNOStyle = 2;
    extra.forms << row;
    extra.workTables << "ExtraDoc";
    later.add(extra);
    // Exactly one migration runs and one form is filled. The user's Caption survives, while the
    // fields that were empty take the new values.
    const SetupResult r = runSetup(options(), later);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.report.migrations, 1);
    EXPECT_EQ(r.report.formsFilled, 1);
    EXPECT_EQ(db->scalar("select Caption from FormInfo where FormID='Zz01'").toString(), "我的样板单");
    EXPECT_EQ(db->scalar("select TBName1 from FormInfo where FormID='Zz01'").toString(), "ExtraDoc");
    EXPECT_EQ(db->scalar("select XNOStyle from FormInfo where FormID='Zz01'").toInt(), 2);
    // ExtraDoc is listed in workTables, which is why it must also appear in the local DB.db.
    LocalStore local(scratch.home() + "DB.db");
    ASSERT_TRUE(local.open());
    EXPECT_TRUE(local.db().tableExists("ExtraDoc"));
}

TEST_P(SetupTest, GivenPasswordIsUsedAndCanBeReset)
{
    SetupOptions o = options();
    o.adminPassword = "first-pw";
    ASSERT_TRUE(runSetup(o, builtinModules()).ok);
    o.adminPassword = "second-pw";
    // A second run given a different password resets admin's password and generates none.
    const SetupResult r = runSetup(o, builtinModules());
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.generatedPassword.isEmpty());
    TMyPubClass pub(scratch.connect(), scratch.home());
    EXPECT_FALSE(pub.login("admin", "first-pw"));
    EXPECT_TRUE(pub.login("admin", "second-pw"));
}

MODISTA_ON_EACH_BACKEND(SetupTest);

TEST(SetupPostgres, CreatesTheDatabaseNamedInServerIni)
{
    // Runs only when MODISTA_TEST_PG is set. pgServerFromEnv reads the server settings from the
    // environment.
    if (qEnvironmentVariableIsEmpty("MODISTA_TEST_PG"))
        GTEST_SKIP() << "no PostgreSQL";
    QTemporaryDir home;
    ServerConfig cfg = pgServerFromEnv();
    // The process id in the name keeps concurrent runs from sharing a database.
    cfg.database = QString("modista_setup_%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(cfg.write(home.path()));
    SetupOptions o;
    o.home = home.path();
    o.adminPassword = "pw";
    const SetupResult r = runSetup(o, builtinModules());
    // EXPECT is used here so that the drop below still runs when setup fails.
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.databaseCreated);
    ConnectionParams admin = ConnectionParams::fromConfig(cfg, home.path());
    // A database cannot drop itself, so cleanup connects to the postgres maintenance database and
    // forces the drop.
    admin.database = "postgres";
    Database maint(admin);
    ASSERT_TRUE(maint.open());
    maint.exec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(cfg.database));
}
