#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace modista {

class Database;

// A synthetic warehouse of any size for measuring: scale 1 is one year of a
// mid-size plant. The same seed and scale always give the same rows.
struct FactoryPlan {
    double scale = 1;
    quint64 seed = 20250101;
    int warehouses = 5, materials = 2000, suppliers = 300, documents = 15000, lines = 300000;
    int closedMonths = 12;
    QDate firstDay{2025, 1, 1};

    static FactoryPlan forScale(double scale, quint64 seed = 20250101);
    // The month after the closed ones: it has documents and is still open.
    QDate openMonth() const { return firstDay.addMonths(closedMonths); }
    static QString period(const QDate &month) { return month.toString(QStringLiteral("yyyy-MM")); }
};

struct FactoryCounts {
    int goodsIn = 0, goodsOut = 0, stockTakes = 0;
    qint64 lines = 0;
};

// Fills a freshly installed, empty warehouse schema: name lists, materials,
// suppliers, documents of every month with their stock balances, the opening
// closing and the closed months. Rows go in as multi-row inserts in one
// transaction; the closings are set-based.
FactoryCounts generateFactory(Database &db, const FactoryPlan &plan,
                              const std::function<void(const QString &)> &progress = {});

// Every warehouse's closing rows of one period in one INSERT ... SELECT ...
// GROUP BY, plus the period row: what the closing procedure writes for all
// warehouses together, in plain SQL.
void closeMonthPlain(Database &db, const QString &period, const QString &previous, const QDate &start,
                     const QDate &cutoff);

// A digest of every row of a table in the given order, values as text.
QString tableDigest(Database &db, const QString &table, const QString &orderBy);

} // namespace modista

namespace modista {

// Customer orders for the delivery lists: `lines` order lines (NeedDan1 and
// NeedDan2, numbers "BO…") among 300 customers ("BC…") and 2,000 styles
// ("BS…") in eight colours and six sizes, order dates spread over the four
// years up to `lastDay`, order numbers in date order as the numbering gives
// them. About a third of the lines are fully delivered (FinishYn 1), more
// of the old ones than of the recent; of the rest about half are partly
// delivered (FinishYn 0) and half untouched (FinishYn empty).
struct OrderBookCounts {
    int orders = 0, lines = 0, finished = 0;
};
OrderBookCounts generateOrderBook(Database &db, int lines, const QDate &lastDay, quint64 seed,
                                  const std::function<void(const QString &)> &progress = {});

} // namespace modista
