/*
 * Checks what Database does when its connection disappears. A lost connection is reopened for the
 * next statement, and the watcher is told false and then true. A transaction that loses its
 * connection fails as a whole with a Connection error. A missing SQLite file makes statements fail
 * without a new file being created. Text holding NUL is refused before anything is sent. kDrops
 * lists the ways a connection is taken away, and the tests loop over it, skipping PostgreSQL-only
 * entries on SQLite.
 */
#include "Database.h"
#include "ModuleCatalog.h"
#include "TestSupport.h"

#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <optional>

using namespace modista;
using namespace modista::test;

namespace {

// How a connection goes away under a running session.
struct Drop {
    const char *name;
    bool postgresOnly;
    // Given the scratch database so it can act from a second connection.
    void (*drop)(Database &db, const ScratchDatabase &scratch);
};

const Drop kDrops[] = {
    {"closed under the session", false, [](Database &db, const ScratchDatabase &) { db.handle().close(); }},
    // what a server restart or an administrator does to every session
    {"ended by the server", true,
     [](Database &db, const ScratchDatabase &scratch) {
         // The backend pid is read on the connection under test and then ended from a separate
         // one; PostgreSQL's second argument is a wait in milliseconds.
         const QVariant pid = db.scalar("select pg_backend_pid()");
         scratch.connect()->exec("select pg_terminate_backend(?, 5000)", {pid});
     }},
};

} // namespace

class ConnectionTest : public ::testing::TestWithParam<Backend> {
protected:
    ScratchDatabase scratch{GetParam()};
    std::unique_ptr<Database> db = scratch.connect();
    QList<bool> seen; // what the watcher was told

    void SetUp() override
    {
        db->exec(db->sql("CREATE TABLE Doc (ID {ID}, SNO VARCHAR(30) NOT NULL UNIQUE, Memo VARCHAR(50), Pic {BLOB})"));
        openSessionTable(*db, WorkTableDef{"WorkTP", "FormID VARCHAR(20)"});
        // Installed after the tables are made, so seen records only what happens during a test.
        db->setConnectionWatcher([this](bool up) { seen << up; });
    }
    int count() { return db->scalar("select count(*) from Doc").toInt(); }
    bool applies(const Drop &d) const { return !d.postgresOnly || GetParam() == Backend::PostgreSQL; }
};

TEST_P(ConnectionTest, ALostConnectionIsReopenedForTheNextStatement)
{
    for (const Drop &d : kDrops) {
        if (!applies(d))
            continue;
        SCOPED_TRACE(d.name);
        // Cleared for each drop so that every pass expects exactly one loss and one reopening.
        seen.clear();
        const int before = count();
        d.drop(*db, scratch);
        EXPECT_EQ(count(), before) << "a read runs again on the new connection";
        EXPECT_EQ(seen, QList<bool>({false, true}));
        runTransaction(*db, [&] { db->exec("insert into Doc (SNO) values (?)", {d.name}); });
        EXPECT_EQ(count(), before + 1);
        // The count succeeding shows WorkTP was opened again on the new connection; 0 shows it
        // started empty.
        EXPECT_EQ(db->scalar("select count(*) from WorkTP").toInt(), 0) << "the session's work table is back";
        // a write that finds the connection gone before it was sent runs too
        d.drop(*db, scratch);
        db->exec("update Doc set Memo=? where SNO=?", {"again", d.name});
        EXPECT_EQ(db->scalar("select Memo from Doc where SNO=?", {d.name}).toString(), "again");
    }
}

TEST_P(ConnectionTest, ATransactionThatLosesItsConnectionFailsAsAWhole)
{
    for (const Drop &d : kDrops) {
        if (!applies(d))
            continue;
        SCOPED_TRACE(d.name);
        // Emptied first so that a count of 0 afterwards means no row of the transaction survived.
        db->exec("delete from Doc");
        std::optional<DbError::Kind> failed;
        try {
            runTransaction(*db, [&] {
                db->exec("insert into Doc (SNO) values ('first half')");
                d.drop(*db, scratch);
                try {
                    db->exec("insert into Doc (SNO) values ('second half')");
                } catch (const DbError &) {
                    // a caller that carries on must not commit what is left
                }
                db->exec("insert into Doc (SNO) values ('third')");
            });
        } catch (const DbError &e) {
            failed = e.kind();
        }
        // failed stays std::nullopt when nothing is thrown, which fails this comparison.
        EXPECT_EQ(failed, DbError::Kind::Connection);
        EXPECT_EQ(db->transactionDepth(), 0);
        EXPECT_EQ(count(), 0) << "nothing of the transaction was kept";
        runTransaction(*db, [&] { db->exec("insert into Doc (SNO) values ('next')"); });
        EXPECT_EQ(count(), 1) << "the next transaction runs on a new connection";
    }
}

// The embedded file moved away stands for a server that is down; the
// PostgreSQL case stops a real server in the shell's reliability test.
TEST_P(ConnectionTest, WhileTheDatabaseIsAwayStatementsFailUntilItIsBack)
{
    if (GetParam() != Backend::SQLite)
        GTEST_SKIP() << "covered by stopping a server of the test's own";
    const QString file = scratch.params().file;
    // The handle is closed so that the next statement has to open the file again, which by then is
    // gone.
    db->handle().close();
    ASSERT_TRUE(QFile::rename(file, file + ".away"));
    try {
        db->exec("insert into Doc (SNO) values ('while away')");
        // Reached only when the insert did not throw.
        ADD_FAILURE() << "a write passed without a database";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Connection);
        EXPECT_TRUE(e.message().startsWith("与数据库服务器的连接已断开")) << e.message().toStdString();
    }
    EXPECT_TRUE(db->connectionLost());
    // Reconnecting fails while the file is away, and the check below shows no replacement file was
    // made.
    EXPECT_FALSE(db->reconnect());
    EXPECT_FALSE(QFile::exists(file)) << "no empty database made in its place";
    ASSERT_TRUE(QFile::rename(file + ".away", file));
    EXPECT_TRUE(db->reconnect());
    // A single false and a single true, though one reconnect failed before the successful one.
    EXPECT_EQ(seen, QList<bool>({false, true}));
    // Doc is still there with no rows, as SetUp left it in the file that was moved back.
    EXPECT_EQ(count(), 0);
}

TEST_P(ConnectionTest, TextWithANulIsRefusedBeforeAnythingIsSent)
{
    struct Case { QVariant memo; bool refused; };
    // The explicit length keeps the bytes after the NUL, which the literal alone would drop.
    const QByteArray blob("a\0b", 3);
    const Case cases[] = {
        {QString::fromUtf16(u"A\u0000B", 3), true},
        {QString("行一\t列二\n行二"), false},
        {QString("普通文字"), false},
    };
    int n = 0;
    for (const Case &c : cases) {
        // N1, N2 and N3 keep each case's rows apart for the counts below.
        const QString sno = QString("N%1").arg(++n);
        bool refused = false;
        try {
            db->exec("insert into Doc (SNO, Memo, Pic) values (?, ?, ?)", {sno, c.memo, blob});
        } catch (const DbError &e) {
            refused = true;
            EXPECT_EQ(e.kind(), DbError::Kind::BadText);
            EXPECT_TRUE(e.message().contains("NUL"));
        }
        EXPECT_EQ(refused, c.refused) << sno.toStdString();
        // A refused row must not be stored at all.
        EXPECT_EQ(db->scalar("select count(*) from Doc where SNO=?", {sno}).toInt(), c.refused ? 0 : 1);
        if (!c.refused) {
            EXPECT_EQ(db->scalar("select Memo from Doc where SNO=?", {sno}), c.memo);
            // Binary values may hold NUL; the refusal covers text only.
            EXPECT_EQ(db->scalar("select Pic from Doc where SNO=?", {sno}).toByteArray(), blob) << "bytes may hold NUL";
        }
    }
    // the hot path refuses it as well
    QSqlQuery &q = db->prepared("insert into Doc (SNO, Memo) values (?, ?)");
    // Refused on the prepared-query path as well as through exec.
    EXPECT_THROW(db->run(q, {"P1", QString::fromUtf16(u"x\u0000", 2)}), DbError);
    EXPECT_EQ(db->scalar("select count(*) from Doc where SNO='P1'").toInt(), 0);
    // A refusal does not mark the connection as lost.
    EXPECT_FALSE(db->connectionLost());
}

MODISTA_ON_EACH_BACKEND(ConnectionTest);
