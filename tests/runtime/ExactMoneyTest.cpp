/*
 * Checks that {MONEY} columns hold amounts exactly on each backend: long sums, window sums,
 * read-back, equality lookups, and snapMoneyColumns taking binary tails off stored doubles.
 * write() replaces the table's rows in one committed transaction through a prepared insert,
 * numbering IDs from 1. money() converts a read value and records a failure when the conversion
 * does not succeed.
 */
#include "Money.h"
#include "SqliteExact.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

class ExactMoneyTest : public ::testing::TestWithParam<Backend> {
protected:
    ScratchDatabase scratch{GetParam()};
    std::unique_ptr<Database> db = scratch.connect();
    void SetUp() override { db->exec(db->sql("CREATE TABLE Amounts (ID INTEGER, fMoney {MONEY})")); }
    void write(const QStringList &amounts)
    {
        Transaction t(*db);
        db->exec("delete from Amounts");
        int id = 0;
        for (const QString &a : amounts)
            db->run(db->prepared("insert into Amounts (ID, fMoney) values (?, ?)"), {++id, a});
        t.commit();
    }
    static Money money(const QVariant &v)
    {
        bool ok = false;
        const Money m = Money::fromVariant(v, &ok);
        EXPECT_TRUE(ok) << v.toString().toStdString();
        return m;
    }
};

TEST_P(ExactMoneyTest, SumsOfManyAmountsStayExact)
{
    struct Case {
        const char *name;
        QStringList amounts;
        const char *sum;
    };
    const auto times = [](int n, const QStringList &some) {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out += some;
        return out;
    };
    const Case cases[] = {
        {"ten thousand cents", times(10000, {"0.01"}), "100"},
        {"a price and its cents", times(700, {"5851.43", "0.01", "-0.02"}), "4095994"},
        {"negative", times(3000, {"-0.1", "-0.2", "0.3", "-1234.5678"}), "-3703703.4"},
        {"back to zero", times(2000, {"5851.43", "0.01", "-5851.42", "-0.02", "0.1", "0.2", "-0.3"}), "0"},
        {"small tail", times(9999, {"0.0001"}) + QStringList{"99999999.9999"}, "100000000.9998"},
    };
    for (const Case &c : cases) {
        write(c.amounts);
        const Money want = Money::parse(c.sum);
        EXPECT_EQ(money(db->scalar("select sum(fMoney) from Amounts")).raw(), want.raw()) << c.name;
        // exact in SQL too: nothing left over against the decimal, in a window as well
        EXPECT_EQ(db->scalar("select sum(fMoney) - ? from Amounts", {want.toSql()}).toDouble(), 0.0) << c.name;
        EXPECT_EQ(db->scalar("select sum(fMoney) over () - ? from Amounts", {want.toSql()}).toDouble(), 0.0) << c.name;
        // Negating and doubling inside SQL must give exactly −2 times the expected raw value.
        EXPECT_EQ(money(db->scalar("select sum(-fMoney * 2) from Amounts")).raw(), -2 * want.raw()) << c.name;
    }
}

TEST_P(ExactMoneyTest, AmountsReadBackAsWritten)
{
    const QStringList written{"5851.43", "0.01", "-0.0001", "12345678.9876", "-99999999999.9999", "0"};
    write(written);
    for (int i = 0; i < written.size(); ++i) {
        const Money m = Money::parse(written[i]);
        EXPECT_EQ(money(db->scalar("select fMoney from Amounts where ID=?", {i + 1})).raw(), m.raw()) << written[i].toStdString();
        // An equality lookup with the bound toSql form must find the row written from the same
        // text.
        EXPECT_EQ(db->scalar("select ID from Amounts where fMoney = ?", {m.toSql()}).toInt(), i + 1)
            << written[i].toStdString();
    }
}

// Amounts summed in binary before this version carry a tail; the upgrade
// takes it off.
TEST_P(ExactMoneyTest, UpgradeSnapsStoredTails)
{
    // Doubles with binary tails, standing for sums stored before the upgrade.
    db->exec("insert into Amounts (ID, fMoney) values (1, ?), (2, ?), (3, ?)",
             {0.010000000000005116, 5851.43000000001, -0.30000000000000004});
    snapMoneyColumns(*db);
    for (auto [id, text] : {std::pair{1, "0.01"}, {2, "5851.43"}, {3, "-0.3"}}) {
        EXPECT_EQ(db->scalar("select ID from Amounts where fMoney = ?", {QString::fromLatin1(text)}).toInt(), id) << text;
        // Each value now equals the double parsed from its short decimal text.
        EXPECT_EQ(db->scalar("select fMoney from Amounts where ID=?", {id}).toDouble(), QString::fromLatin1(text).toDouble());
    }
}

MODISTA_ON_EACH_BACKEND(ExactMoneyTest);
