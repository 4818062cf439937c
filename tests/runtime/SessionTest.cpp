/*
 * Tests the session object. It covers login by user number and password, the user and closing-date
 * fields a login fills, the form-info and rights snapshots, the use log, and database backup and
 * restore. The fixture connects a scratch database per back end, installs the core schema and
 * hands the connection to a TMyPubClass; db() reaches that same connection through BaseDB. Each
 * login case builds a fresh TMyPubClass on a new connection, so no earlier login can carry over
 * into a later one.
 */
#include "Backup.h"
#include "FormInfo.h"
#include "PubClass.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <vector>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

class SessionTest : public ::testing::TestWithParam<Backend> {
protected:
    ScratchDatabase scratch{GetParam()};
    std::unique_ptr<TMyPubClass> pub;
    void SetUp() override
    {
        auto db = scratch.connect();
        installCore(*db);
        pub = std::make_unique<TMyPubClass>(std::move(db), scratch.home());
    }
    Database &db() { return pub->BaseDB(); }
};

TEST_P(SessionTest, LoginChecksNumberAndPassword)
{
    struct Case { const char *user; const char *password; bool ok; };
    // The number must match exactly, so case and a leading blank both refuse. The quote-laden
    // pairs must be refused like any other wrong pair.
    const Case cases[] = {
        {"admin", kAdminPassword, true},
        {"admin", "wrong", false},
        {"admin", "", false},
        {"Admin", kAdminPassword, false},
        {" admin", kAdminPassword, false},
        {"admin' or '1'='1", "x' or '1'='1", false},
        {"' or '1'='1", "' or '1'='1", false},
    };
    for (const Case &c : cases) {
        TMyPubClass fresh(scratch.connect(), scratch.home());
        EXPECT_EQ(fresh.login(QString::fromUtf8(c.user), QString::fromUtf8(c.password)), c.ok) << c.user;
        // A refused login must leave UserID empty.
        if (!c.ok) {
            EXPECT_TRUE(fresh.UserID.isEmpty());
        }
    }
    // These values and both closing dates come from the rows installCore seeds for admin.
    ASSERT_TRUE(pub->login("admin", kAdminPassword));
    EXPECT_EQ(pub->UserName, "Administrator");
    EXPECT_EQ(pub->UserKind, 8);
    EXPECT_EQ(pub->UserGrade, 1);
    EXPECT_TRUE(pub->ShowPrices);
    EXPECT_TRUE(pub->MayGrant);
    EXPECT_EQ(pub->StockClosedTo(), QDate(2008, 6, 1));
    EXPECT_EQ(pub->FinanceClosedTo(), QDate(2008, 6, 1));
}

// A refused login takes as long for an unknown number as for a wrong
// password, so its time does not tell which numbers exist.
TEST_P(SessionTest, UnknownUserTakesAsLongAsAWrongPassword)
{
    // Each run times three refused logins and keeps the middle one after sorting, so a single slow
    // call does not decide the result.
    auto median = [&](const char *user) {
        std::vector<qint64> times;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            EXPECT_FALSE(pub->login(user, "wrong"));
            times.push_back(t.nsecsElapsed());
        }
        std::sort(times.begin(), times.end());
        return double(times[1]);
    };
    median("nobody"); // the decoy hash is made on first use
    const double known = median("admin"), unknown = median("nobody");
    // The bound is loose on purpose: the unknown number only has to take more than half as long as
    // the known one, which tolerates timing noise.
    EXPECT_GT(unknown, known * 0.5) << "unknown " << unknown / 1e6 << " ms, known " << known / 1e6 << " ms";
}

TEST_P(SessionTest, StoredTrailingBlanksAreTrimmedAfterLogin)
{
    // The clerk row copies admin's stored hash, so the admin password also works for it. Its
    // number ends in blanks and its name has blanks on both sides.
    db().exec("insert into Users (UserID, UserName, PassW) select 'clerk  ', ' 小王 ', PassW from Users where UserID='admin'");
    // The closing dates should follow these period rows' Dt2 values rather than the seeded ones.
    db().exec("insert into StockMateJZSNO (SNO, Dt1, Dt2) values ('2026-01', '2026-01-01', '2026-01-31')");
    db().exec("insert into Acc_JZSNO (SNO, Dt1, Dt2) values ('2026-02', '2026-02-01', '2026-02-28')");
    // The login is given the number with its trailing blanks, yet UserID and UserName come back
    // trimmed on both sides.
    ASSERT_TRUE(pub->login("clerk  ", kAdminPassword));
    EXPECT_EQ(pub->UserID, "clerk");
    EXPECT_EQ(pub->UserName, "小王");
    EXPECT_EQ(pub->StockClosedTo(), QDate(2026, 1, 31));
    EXPECT_EQ(pub->FinanceClosedTo(), QDate(2026, 2, 28));
}

TEST_P(SessionTest, FormInfoAndRightsSnapshots)
{
    // A stored PointLength of 0 reads back as 2, and XNO loses its surrounding blanks.
    db().exec("update FormInfo set PointLength=0, XNOStyle=4, XNO=' RK ' where FormID='Stor005'");
    TFrmInfo info(db(), "Stor005");
    EXPECT_EQ(info.Caption, "入仓单");
    EXPECT_EQ(info.PointLength, 2);
    EXPECT_EQ(info.XNO, "RK");
    EXPECT_EQ(info.XNOStyle, 4);
    // An unknown form gives an empty caption, 2 places and style 0.
    TFrmInfo none(db(), "Nope99");
    EXPECT_TRUE(none.Caption.isEmpty());
    EXPECT_EQ(none.PointLength, 2);
    EXPECT_EQ(none.XNOStyle, 0);

    TFPower all(db(), "admin", "Stor005");
    EXPECT_TRUE(all.NewYN && all.EditYN && all.PrintYN && all.ExportYN && all.ControlYN && all.ShenHeYN);
    // A user with no rights rows gets every flag false.
    TFPower nobody(db(), "ghost", "Stor005");
    EXPECT_FALSE(nobody.NewYN || nobody.EditYN || nobody.PrintYN || nobody.ExportYN || nobody.ControlYN || nobody.ShenHeYN);
}

TEST_P(SessionTest, UseLogRecordsActionsWithServerTime)
{
    ASSERT_TRUE(pub->login("admin", kAdminPassword));
    pub->WriteUseLog(pub->Actions.add, "Stor005", "RK-0001");
    // The view resolves the form id to its name and the user number to the user's name.
    QSqlQuery q = db().exec("select LX, FormName, SNO, Users, SDate from vUseLog");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Add");
    EXPECT_EQ(q.value(1).toString(), "入仓单");
    EXPECT_EQ(q.value(2).toString(), "RK-0001");
    EXPECT_EQ(q.value(3).toString(), "Administrator");
    // The date is compared with the local date, so the test expects the server and the test
    // machine to be on the same day.
    EXPECT_EQ(q.value(4).toDate(), QDate::currentDate());
}

TEST_P(SessionTest, BackupThenRestoreBringsBackAChangedRow)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("modista.bak");
    QString err;
    ASSERT_TRUE(backupDatabase(db(), file, &err)) << err.toStdString();
    db().exec("update ChangGuiXinXi set CN=?", {"改过的标题"});
    db().exec("delete from QX");
    // Restore gets the core schema through coreWith({}) and must bring back both the changed title
    // and the emptied QX rows.
    ASSERT_TRUE(restoreDatabase(db(), file, coreWith({}), &err)) << err.toStdString();
    EXPECT_EQ(db().scalar("select CN from ChangGuiXinXi").toString(), "示范服装厂 生产管理系统");
    EXPECT_GT(db().scalar("select count(*) from QX").toInt(), 80);
}

TEST_P(SessionTest, RestoreRefusesWhatIsNotABackup)
{
    QTemporaryDir dir;
    db().exec("update ChangGuiXinXi set CN=?", {"保持不变"});
    const QString junk = dir.filePath("junk.bak");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is given explicitly because the literal holds an embedded NUL.
    f.write("SQLite format 3\0 but not really a database", 40);
    f.close();
    // a real SQLite file of some other program
    const QString foreign = dir.filePath("other.db");
    {
        // The inner block closes this other database before any restore tries to read it.
        Database other(ConnectionParams::sqlite(foreign));
        ASSERT_TRUE(other.open());
        other.exec("create table Something (x integer)");
    }
    // Covers a fake SQLite header, a real database of another program and a missing file. Each
    // must fail with a message and leave the title untouched.
    for (const QString &file : {junk, foreign, dir.filePath("missing.bak")}) {
        QString err;
        EXPECT_FALSE(restoreDatabase(db(), file, coreWith({}), &err)) << file.toStdString();
        EXPECT_FALSE(err.isEmpty());
        EXPECT_EQ(db().scalar("select CN from ChangGuiXinXi").toString(), "保持不变");
    }
}

MODISTA_ON_EACH_BACKEND(SessionTest);
