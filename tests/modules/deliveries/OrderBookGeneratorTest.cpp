// The order book modista-bench measures the delivery lists on: what it
// claims in its numbers must be what it wrote.
#include "DeliveriesFixture.h"
#include "FactoryGenerator.h"

#include <QSqlQuery>

namespace modista::test {

// The lines asked for over the four years up to the last day; about a
// third delivered in full, the open ones both empty and 0, nothing
// delivered beyond what was ordered; the same book for the same seed, and
// making it again replaces it.
TEST_P(DeliveriesTest, BenchOrderBookHasThePlannedShape)
{
    const QDate last(2026, 6, 30);
    const OrderBookCounts made = generateOrderBook(db(), 3000, last, 7);
    EXPECT_EQ(made.lines, 3000);
    EXPECT_EQ(count("select count(*) from NeedDan2 where SNO like 'BO%'"), 3000);
    EXPECT_EQ(count("select count(*) from NeedDan1 where SNO like 'BO%'"), made.orders);
    EXPECT_EQ(count("select count(*) from NeedDan2 where SNO like 'BO%' and FinishYn = 1"), made.finished);
    EXPECT_GT(made.finished, 3000 / 4);
    EXPECT_LT(made.finished, 3000 * 2 / 5);
    EXPECT_GT(count("select count(*) from NeedDan2 where SNO like 'BO%' and FinishYn is null"), 3000 / 5);
    EXPECT_GT(count("select count(*) from NeedDan2 where SNO like 'BO%' and FinishYn = 0"), 3000 / 5);
    EXPECT_EQ(count("select count(*) from NeedDan2 where SNO like 'BO%' and coalesce(QtyTp, 0) > Qty"), 0);
    EXPECT_EQ(db().scalar("select min(SDate) from NeedDan1 where SNO like 'BO%'").toDate(), last.addYears(-4).addDays(1));
    EXPECT_GE(db().scalar("select max(SDate) from NeedDan1 where SNO like 'BO%'").toDate(), last.addDays(-30));
    EXPECT_LE(db().scalar("select max(SDate) from NeedDan1 where SNO like 'BO%'").toDate(), last);
    EXPECT_EQ(count("select count(*) from Sale004MxView where SNO like 'BO%'"), 3000) << "every line has its order";

    // the lines without their row ids, which a new book does not reuse
    auto book = [&] {
        QStringList out;
        QSqlQuery q = db().exec("select h.SDate, h.KNO, d.SNO, d.LineID, d.ID, d.Color, d.GuiGe, d.Qty, d.FinishYn, d.QtyTp "
                                "from NeedDan2 d join NeedDan1 h on h.SNO = d.SNO where d.SNO like 'BO%' order by d.SNO, d.LineID");
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < 10; ++i)
                cells << q.value(i).toString();
            out << cells.join('|');
        }
        return out;
    };
    const QStringList first = book();
    generateOrderBook(db(), 3000, last, 7);
    EXPECT_EQ(book(), first);
    generateOrderBook(db(), 3000, last, 8);
    EXPECT_NE(book(), first) << "the seed must matter";
    EXPECT_EQ(count("select count(*) from NeedDan2 where SNO like 'BO%'"), 3000);
}

} // namespace modista::test
