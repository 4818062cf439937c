/*
 * Runs on each backend against a scratch database with a Doc table whose SNO must be unique. The
 * tests cover nested Transaction guards and savepoints, a COMMIT that fails on a deferred
 * constraint, bound values and identifier checks, exact money, NextSerial numbering, visibility
 * across connections, and procedures inside the caller's transaction. They also cover LocalStore
 * pull and push, per-connection session tables, and insertRows. Most checks end by counting Doc
 * rows through count().
 */
#include "Database.h"
#include "LocalStore.h"
#include "ModuleCatalog.h"
#include "Money.h"
#include "ProcedureRegistry.h"
#include "PublicUnit.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

class DatabaseTest : public ::testing::TestWithParam<Backend> {
protected:
    ScratchDatabase scratch{GetParam()};
    std::unique_ptr<Database> db = scratch.connect();

    void SetUp() override
    {
        // db->sql fills in the braced type names for the current backend before the statement
        // runs.
        db->exec(db->sql("CREATE TABLE Doc (ID {ID}, SNO VARCHAR(30) NOT NULL UNIQUE, Memo VARCHAR(50), fMoney {MONEY})"));
    }
    int count() { return db->scalar("select count(*) from Doc").toInt(); }
};

TEST_P(DatabaseTest, TransactionGuardRollsBackUnlessCommitted)
{
    {
        Transaction t(*db);
        db->exec("insert into Doc (SNO) values (?)", {"A"});
    }
    EXPECT_EQ(count(), 0);
    {
        Transaction outer(*db);
        db->exec("insert into Doc (SNO) values (?)", {"B"});
        {
            Transaction inner(*db);
            db->exec("insert into Doc (SNO) values (?)", {"C"});
        } // inner rolled back alone
        outer.commit();
    }
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(db->transactionDepth(), 0);
    // a failing statement inside a savepoint leaves the outer work usable
    {
        Transaction outer(*db);
        try {
            Transaction inner(*db);
            // B is already stored, so this violates SNO's uniqueness. During unwinding the inner
            // guard rolls back its savepoint, and the outer transaction still takes D, leaving B
            // and D.
            db->exec("insert into Doc (SNO) values (?)", {"B"});
            inner.commit();
            FAIL() << "duplicate accepted";
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), DbError::Kind::UniqueViolation);
        }
        db->exec("insert into Doc (SNO) values (?)", {"D"});
        outer.commit();
    }
    EXPECT_EQ(count(), 2);
}

// A constraint checked only at COMMIT makes the COMMIT itself fail: the
// error must reach the caller, the work must be gone, and the connection
// must take the next transaction (SQLite keeps a failed COMMIT's
// transaction open until someone rolls it back).
TEST_P(DatabaseTest, FailedCommitIsRolledBackAndReported)
{
    if (db->isSqlite())
        db->exec("PRAGMA foreign_keys=ON");
    db->exec("CREATE TABLE Parent (ID INTEGER PRIMARY KEY)");
    // DEFERRABLE INITIALLY DEFERRED postpones the check to COMMIT, so only the commit can fail.
    db->exec("CREATE TABLE Child (ID INTEGER PRIMARY KEY, PID INTEGER REFERENCES Parent (ID) DEFERRABLE INITIALLY DEFERRED)");
    bool reported = false;
    try {
        Transaction t(*db);
        db->exec("insert into Doc (SNO) values (?)", {"lost"});
        db->exec("insert into Child (ID, PID) values (1, 99)"); // accepted until COMMIT
        t.commit();
    } catch (const DbError &) {
        reported = true;
    }
    EXPECT_TRUE(reported) << "a failed COMMIT passed for success";
    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_EQ(count(), 0) << "the failed transaction's rows stayed";
    EXPECT_EQ(db->scalar("select count(*) from Child").toInt(), 0);
    runTransaction(*db, [&] { db->exec("insert into Doc (SNO) values (?)", {"next"}); });
    EXPECT_EQ(count(), 1) << "the connection did not take the next transaction";
}

TEST_P(DatabaseTest, ValuesAreBoundNeverSpliced)
{
    // Spliced into the SQL, this string would end the literal and append a delete.
    const QString tricky = "O'Brien'); delete from Doc; --";
    db->exec("insert into Doc (SNO, Memo) values (?, ?)", {"Q1", tricky});
    EXPECT_EQ(db->scalar("select Memo from Doc where Memo = ?", {tricky}).toString(), tricky);
    EXPECT_EQ(count(), 1);
    EXPECT_THROW(checkedIdentifier("Doc; drop table Doc"), DbError);
    // The table name given to NextSerial goes through the same identifier check.
    EXPECT_THROW(NextSerial(*db, "Doc where 1=1 --", "SNO", "A"), DbError);
}

TEST_P(DatabaseTest, MoneyRoundTripsExactly)
{
    // Passed as text with four decimals, so no binary double is involved on the way in.
    db->exec("insert into Doc (SNO, fMoney) values (?, ?)", {"M1", QString("12345678.9876")});
    bool ok = false;
    const QString back = Money::fromVariant(db->scalar("select fMoney from Doc"), &ok).toString(4);
    EXPECT_TRUE(ok);
    EXPECT_EQ(back, "12345678.9876");
}

TEST_P(DatabaseTest, NextSerialContinuesThePrefixSeries)
{
    // With no matching rows the series starts at 1.
    EXPECT_EQ(NextSerial(*db, "Doc", "SNO", "B2023"), 1);
    for (const char *sno : {"B2023000041", "B2023000007", "B2024000099", "%2023000500"})
        db->exec("insert into Doc (SNO) values (?)", {sno});
    // Of the B2023 rows the highest suffix is 41, giving 42. B2024000099 has a different prefix
    // and is ignored.
    EXPECT_EQ(NextSerial(*db, "Doc", "SNO", "B2023"), 42);
    EXPECT_EQ(NextSerial(*db, "Doc", "SNO", "%2023"), 501) << "a % in the prefix is a character, not a pattern";
    db->exec("insert into Doc (SNO) values (?)", {"C-ABCDEF"});
    // The suffix after C- is not a number, so no next value can be computed.
    EXPECT_THROW(NextSerial(*db, "Doc", "SNO", "C-"), DbError);
}

TEST_P(DatabaseTest, TwoConnectionsSeeEachOthersCommits)
{
    auto other = scratch.connect();
    db->exec("insert into Doc (SNO) values (?)", {"X"});
    // Visible at once without a transaction, so the insert was committed when it ran.
    EXPECT_EQ(other->scalar("select count(*) from Doc").toInt(), 1);
}

TEST_P(DatabaseTest, ProceduresRunInsideTheCallersTransaction)
{
    ProcedureRegistry reg;
    QStringList calls;
    reg.add("pMark", [&](Database &d, const ProcArgs &a) {
        calls << a.value("@SNO").toString();
        d.exec("insert into Doc (SNO) values (?)", {a.value("@SNO")});
    });
    {
        Transaction t(*db);
        // Both dbo.pMark and PMARK reach the procedure added as pMark.
        reg.call(*db, "dbo.pMark", {{"@SNO", "P1"}});
        reg.call(*db, "PMARK", {{"@SNO", "P2"}});
    }
    EXPECT_EQ(calls, QStringList({"P1", "P2"}));
    // The guard ends without commit, so the inserts the procedure made through the same Database
    // are rolled back.
    EXPECT_EQ(count(), 0) << "the caller's rollback takes the procedures' work back";
    EXPECT_THROW(reg.call(*db, "pMissing"), DbError);
}

TEST_P(DatabaseTest, LocalStorePullsAndPushesRows)
{
    for (int i = 1; i <= 3; ++i)
        db->exec("insert into Doc (SNO, Memo, fMoney) values (?, ?, ?)", {QString("S%1").arg(i), "甲'乙", "1.5"});
    QTemporaryDir dir;
    LocalStore local(dir.filePath("DB.db"));
    ASSERT_TRUE(local.open());
    local.createWorkTables(*db, {"Doc"});
    const QStringList cols{"SNO", "Memo", "fMoney"};
    // The bound filter drops S2, so S1 and S3 arrive, ordered by SNO.
    EXPECT_EQ(local.pull(*db, "Doc", cols, "SNO <> ?", {"S2"}, "SNO"), 2);
    EXPECT_EQ(local.db().scalar("select Memo from Doc where SNO='S3'").toString(), "甲'乙");
    // Renaming to NS1 and NS3 avoids SNO's unique constraint on push, so Doc holds 3 + 2 = 5 rows.
    local.db().exec("update Doc set SNO = 'N' || SNO");
    EXPECT_EQ(local.push(*db, "Doc", cols), 2);
    EXPECT_EQ(count(), 5);
    EXPECT_THROW(local.pull(*db, "Doc", {"SNO; drop table Doc"}), DbError);
}

// Two workstations filling the same work table each see only their own rows,
// and the shared table of that name stays untouched.
TEST_P(DatabaseTest, SessionTablesArePrivateToTheirConnection)
{
    db->exec("CREATE TABLE WorkTP (FormID VARCHAR(20) NOT NULL PRIMARY KEY, ShowYN SMALLINT NOT NULL DEFAULT 0)");
    const WorkTableDef def{"WorkTP", "FormID VARCHAR(20) NOT NULL PRIMARY KEY, ShowYN SMALLINT NOT NULL DEFAULT 0"};
    auto other = scratch.connect();
    openSessionTable(*db, def);
    openSessionTable(*other, def);
    db->exec("insert into WorkTP (FormID, ShowYN) values ('Stor005', 1), ('Stor006', 1)");
    // Both private tables use FormID as primary key, yet each connection can insert Stor005.
    other->exec("insert into WorkTP (FormID) values ('Stor005')"); // the same key: no clash
    EXPECT_EQ(db->scalar("select count(*) from WorkTP").toInt(), 2);
    EXPECT_EQ(other->scalar("select count(*) from WorkTP").toInt(), 1);
    EXPECT_EQ(db->columns("WorkTP").size(), 2) << "the private table's columns, once";
    // Opening again on the same connection empties it: 2 rows become 0.
    openSessionTable(*db, def);
    EXPECT_EQ(db->scalar("select count(*) from WorkTP").toInt(), 0) << "each opening starts empty";
    auto third = scratch.connect();
    EXPECT_EQ(third->scalar("select count(*) from WorkTP").toInt(), 0) << "the shared table saw nothing";
}

// Row counts around the batch sizes: every row arrives once, values intact.
TEST_P(DatabaseTest, InsertRowsKeepsEveryRowAcrossBatchBoundaries)
{
    db->exec(db->sql("CREATE TABLE Line (SNO VARCHAR(30), LineID INTEGER, Memo VARCHAR(50), fMoney {MONEY}, "
                     "SDate {DATE}, Pic {BLOB})"));
    const QStringList cols{"SNO", "LineID", "Memo", "fMoney", "SDate", "Pic"};
    // The counts sit on and either side of 50, 64 and 128, with 600 crossing several batches.
    for (const int n : {1, 2, 49, 50, 51, 63, 64, 65, 101, 127, 128, 129, 257, 600}) {
        SCOPED_TRACE(n);
        const QString sno = QStringLiteral("N%1").arg(n);
        QList<QVariantList> rows;
        for (int i = 0; i < n; ++i)
            rows << QVariantList{sno, i, i % 7 ? QVariant(QStringLiteral("布'料\\ \"%1\"").arg(i)) : QVariant(),
                                 Money::fromRaw(123456789LL * i + 1).toSql(), QStringLiteral("2026-12-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                                 i % 5 ? QVariant(QByteArray("\0\x01\xff", 3) + QByteArray::number(i)) : QVariant()};
        EXPECT_EQ(insertRows(*db, "Line", cols, rows), n);
        QSqlQuery q = db->exec("select SNO, LineID, Memo, fMoney, SDate, Pic from Line where SNO = ? order by LineID", {sno});
        int i = 0;
        for (; q.next(); ++i) {
            // Stops before rows[i] would index past the end.
            ASSERT_LT(i, n);
            EXPECT_EQ(q.value(1).toInt(), i);
            EXPECT_EQ(q.value(2).toString(), rows[i][2].toString());
            // Checked apart from the text because a null and an empty string both give "" through
            // toString.
            EXPECT_EQ(q.value(2).isNull(), rows[i][2].isNull());
            EXPECT_EQ(Money::fromVariant(q.value(3)).toSql(), rows[i][3]);
            EXPECT_EQ(q.value(4).toDate(), QDate::fromString(rows[i][4].toString(), Qt::ISODate));
            EXPECT_EQ(q.value(5).toByteArray(), rows[i][5].toByteArray());
        }
        EXPECT_EQ(i, n);
    }
}

// A failure in a late batch leaves nothing behind, alone or inside a transaction.
TEST_P(DatabaseTest, InsertRowsIsAllOrNothing)
{
    QList<QVariantList> rows;
    // 300 distinct SNOs followed by a repeat of S0, so the failure comes from the last row, after
    // earlier rows have been sent.
    for (int i = 0; i < 300; ++i)
        rows << QVariantList{QStringLiteral("S%1").arg(i)};
    rows << QVariantList{QStringLiteral("S0")};
    EXPECT_THROW(insertRows(*db, "Doc", {"SNO"}, rows), DbError);
    EXPECT_EQ(count(), 0);
    {
        Transaction t(*db);
        db->exec("insert into Doc (SNO) values (?)", {"X"});
        // The guard is never committed, so X goes too and the count stays 0.
        EXPECT_THROW(insertRows(*db, "Doc", {"SNO"}, rows), DbError);
    }
    EXPECT_EQ(count(), 0);
    // A text value holding NUL is also refused without leaving a row.
    EXPECT_THROW(insertRows(*db, "Doc", {"SNO"}, {{QString(QChar(0))}}), DbError);
    EXPECT_EQ(count(), 0);
}

MODISTA_ON_EACH_BACKEND(DatabaseTest);
