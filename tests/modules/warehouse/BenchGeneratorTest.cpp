/*
 * Tests the synthetic factory generator and the month-end closing against it. One test checks that
 * generating a factory is deterministic for a seed and yields the counts FactoryPlan::forScale
 * plans. The other reverses the generator's closings and redoes them through StockClosing and
 * closeMonthPlain, comparing the closing rows. Every test builds its factory at 1% scale in a
 * fresh scratch database of the backend it was instantiated for.
 */
#include "WarehouseFixture.h"
#include "ModuleKit.h"
#include "FactoryGenerator.h"
#include "ModuleCatalog.h"
#include "Money.h"
#include "ProcedureRegistry.h"
#include "warehouse/StockPosting.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

namespace {

// Rows as text with numbers written exactly, so both engines compare alike.
QStringList rowsOf(Database &db, const QString &sql, const QVariantList &params = {})
{
    // Each cell is written as a Money with 4 decimals when it reads as a number, so 5 from one
    // engine and 5.0000 from another print alike; other values use their text, and cells are
    // joined by "|".
    QStringList out;
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i) {
            bool number = false;
            const Money m = Money::fromVariant(q.value(i), &number);
            cells << (number ? m.toString(4) : q.value(i).toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Ordered by Stor and MateID, so the lists it gives compare row by row.
const char *kClosingRows = "select Stor, MateID, QtyBF, QtyIn, QtyOut, QtyMore, QtyLess, QtyCF from StockMateJZS "
                           "where SNO = ? order by Stor, MateID";

} // namespace

class BenchGeneratorTest : public ::testing::TestWithParam<Backend> {
protected:
    // Opens a new connection, installs the warehouse catalogue with an admin user, and generates
    // the planned factory from `seed`.
    std::unique_ptr<Database> generated(ScratchDatabase &scratch, quint64 seed)
    {
        auto db = scratch.connect();
        installWithAdmin(*db, warehouseCatalog());
        generateFactory(*db, FactoryPlan::forScale(0.01, seed));
        return db;
    }
    QStringList digests(Database &db)
    {
        // Seven table digests in a fixed order; a difference in any one table makes the lists
        // unequal.
        return {tableDigest(db, "Materials", "MateID"), tableDigest(db, "Supplyer", "SupID"),
                tableDigest(db, "StockMateIn", "SNO"), tableDigest(db, "StockMateOutDtl", "SNO, LineID"),
                tableDigest(db, "StockMateCheckDtl", "SNO, LineID"), tableDigest(db, "StockNumMate", "Stor, MateID"),
                tableDigest(db, "StockMateJZS", "SNO, Stor, MateID")};
    }
};

TEST_P(BenchGeneratorTest, SameSeedSameFactoryOfThePlannedSize)
{
    // Three separate databases: two from seed 7 and one from seed 8.
    ScratchDatabase a(GetParam()), b(GetParam()), c(GetParam());
    auto first = generated(a, 7), second = generated(b, 7), other = generated(c, 8);
    const QStringList d = digests(*first);
    EXPECT_EQ(d, digests(*second));
    EXPECT_NE(d, digests(*other)) << "the seed must matter";

    // The same arguments give the same plan, whose counts the generated data must meet exactly.
    const FactoryPlan plan = FactoryPlan::forScale(0.01, 7);
    EXPECT_EQ(first->scalar("select (select count(*) from StockMateInDtl) + (select count(*) from StockMateOutDtl)"
                            " + (select count(*) from StockMateCheckDtl)")
                  .toLongLong(),
              plan.lines);
    EXPECT_EQ(first->scalar("select (select count(*) from StockMateIn) + (select count(*) from StockMateOut)"
                            " + (select count(*) from StockMateCheck)")
                  .toInt(),
              plan.documents);
    EXPECT_EQ(first->scalar("select count(*) from StockMateJZSNO").toInt(), plan.closedMonths + 1) << "opening and months";
    EXPECT_EQ(first->scalar("select count(*) from StockList").toInt(), plan.warehouses);
}

// The floor must be an honest equal of the module's closing: on a month with
// stock-takes and on the open month, the rows are the same; and after the
// open month is closed its carried-forward quantities are the balances the
// generator posted.
TEST_P(BenchGeneratorTest, ModuleClosingEqualsThePlainClosing)
{
    ScratchDatabase scratch(GetParam());
    auto db = generated(scratch, 11);
    const FactoryPlan plan = FactoryPlan::forScale(0.01, 11);
    ProcedureRegistry procs;
    registerWarehouseProcedures(procs);
    QStringList warehouses;
    // The warehouse names become the list handed to each closing.
    for (const QString &w : rowsOf(*db, "select DataName from StockList order by DataName"))
        warehouses << w;

    const QDate lastClosed = plan.openMonth().addMonths(-1);
    const QString period = FactoryPlan::period(lastClosed);
    // The rows the generator's own closing left for the last closed month, captured before that
    // closing is reversed.
    const QStringList plain = rowsOf(*db, kClosingRows, {period});
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_GT(db->scalar("select count(*) from StockMateJZS where SNO = ? and (QtyMore > 0 or QtyLess > 0)", {period}).toInt(), 0)
        << "the month's stock-takes found differences";
    ASSERT_TRUE(reverseLastClosing(*db));

    // a closed month has later documents, so only the open one passes the form's checks
    auto close = [&](const QDate &month, bool checked) {
        // The new closing's start is the day after the latest remaining closing's date; the end is
        // one month on minus a day, so a month given by its first day ends on its last.
        const auto last = latestClosing(*db);
        StockClosing c{FactoryPlan::period(month), last.first, last.second.addDays(1),
                       month.addMonths(1).addDays(-1), warehouses};
        if (checked) {
            ASSERT_TRUE(c.check(*db));
        }
        c.run(*db, procs);
    };
    // Re-closing the last closed month through the module, with its checks skipped, must give back
    // the captured rows.
    close(lastClosed, false);
    EXPECT_EQ(rowsOf(*db, kClosingRows, {period}), plain);

    const QString open = FactoryPlan::period(plan.openMonth());
    // The open month passes the form's checks; its module rows are kept, the closing is reversed,
    // and closeMonthPlain redoes it for the final comparison.
    close(plan.openMonth(), true);
    const QStringList module = rowsOf(*db, kClosingRows, {open});
    ASSERT_TRUE(reverseLastClosing(*db));
    closeMonthPlain(*db, open, period, plan.openMonth(), plan.openMonth().addMonths(1).addDays(-1));
    EXPECT_EQ(rowsOf(*db, kClosingRows, {open}), module);

    // The carried-forward quantity of each store and material must equal its current balance in
    // StockNumMate.
    EXPECT_EQ(rowsOf(*db, "select Stor, MateID, QtyCF from StockMateJZS where SNO = ? order by Stor, MateID", {open}),
              rowsOf(*db, "select Stor, MateID, Qty from StockNumMate order by Stor, MateID"));
}

MODISTA_ON_EACH_BACKEND(BenchGeneratorTest);
