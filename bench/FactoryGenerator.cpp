/*
 * Builds a repeatable synthetic stock-keeping dataset for benchmarks. generateFactory fills lookup
 * lists, suppliers and materials, then walks month by month writing goods-in, goods-out and
 * month-end stock-take documents while keeping each warehouse/material balance in memory. It then
 * writes those balances and closes each finished month through closeMonthPlain, whose
 * INSERT…SELECT sums one period and chains it to the previous one. generateOrderBook fills
 * customers, styles and order lines in the same way, and tableDigest reduces a table's ordered
 * rows to a count and a SHA-1. Every random choice comes from one Rng stream per generator, so the
 * order of draws, together with the seed and plan, fixes the output.
 */
#include "FactoryGenerator.h"
#include "Database.h"
#include "LocalStore.h"
#include "Money.h"
#include "PublicUnit.h"

#include <QCryptographicHash>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace modista {

namespace {

// splitmix64: the same numbers on every platform and compiler, unlike the
// standard library's distributions
class Rng {
public:
    explicit Rng(quint64 seed) : m_state(seed) {}
    // Each call adds a fixed constant to the state and returns a mixed copy of it. The output
    // depends only on the seed and on how many draws came before, which is why every draw below
    // must happen in a fixed order.
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Returns 0..n-1 by taking the raw value modulo n; for example, raw 12 with n = 5 gives 2.
    // When n is 1 or less it returns 0 without drawing, so the stream does not advance.
    int below(int n) { return n <= 1 ? 0 : int(next() % quint64(n)); }
    // Inclusive at both ends: between(1, 39) is 1 + below(39), which gives 1..39.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }

private:
    quint64 m_state;
};

struct MaterialKind {
    const char *className;
    std::initializer_list<const char *> names, specs;
    const char *unit;
    int priceLo, priceHi; // in cents
};

const MaterialKind kKinds[] = {
    {"面料", {"全棉斜纹布", "涤棉府绸", "牛仔布", "雪纺", "针织汗布", "灯芯绒", "亚麻布", "羊毛呢"},
     {"幅宽150cm", "幅宽145cm", "幅宽160cm"}, "米", 1500, 6000},
    {"里布", {"涤纶里布", "醋酸里布", "网眼里布"}, {"幅宽150cm", "幅宽140cm"}, "米", 500, 1500},
    {"拉链", {"尼龙拉链", "金属拉链", "隐形拉链", "树脂拉链"}, {"3号 20cm", "5号 60cm", "3号 18cm"}, "条", 50, 500},
    {"纽扣", {"四眼树脂扣", "牛角扣", "金属按扣", "工字扣"}, {"15mm", "18mm", "20mm"}, "粒", 5, 100},
    {"缝纫线", {"涤纶缝纫线", "棉线", "锁边线"}, {"402 5000码", "603 3000码"}, "个", 300, 1200},
    {"衬布", {"有纺衬", "无纺衬", "双面衬"}, {"幅宽100cm", "幅宽112cm"}, "米", 200, 800},
    {"标签", {"主唛", "洗水唛", "尺码唛", "吊牌"}, {"织唛", "印唛"}, "个", 5, 50},
    {"包装材料", {"胶袋", "纸箱", "衣架", "防潮纸"}, {"30x40cm", "60x40x40cm"}, "个", 20, 500},
};
const char *const kColours[] = {"黑色", "白色", "藏青", "卡其", "灰色", "米白", "酒红", "军绿"};
const char *const kWarehouses[] = {"面料仓", "辅料仓", "成品仓", "包装仓", "五金仓"};
const char *const kPlaces[] = {"广州", "东莞", "佛山", "绍兴", "杭州", "苏州", "宁波", "常熟", "中山", "汕头"};
const char *const kWords[] = {"华丰", "永盛", "恒达", "鑫源", "锦纶", "宏泰", "新科", "金利", "大成", "美华"};
const char *const kTrades[] = {"纺织", "辅料", "拉链", "纽扣", "包装", "线业"};
const char *const kSurnames[] = {"陈", "李", "王", "张", "刘", "黄", "林", "吴"};
const char *const kGiven[] = {"伟", "芳", "敏", "静", "强", "磊", "洋", "勇"};
const char *const kDepts[] = {"裁床", "车间一", "车间二", "后整", "外发部"};
const char *const kInTypes[] = {"采购入仓", "退料入仓", "加工入仓"};
const char *const kOutTypes[] = {"生产领料", "外发领料", "退货出仓"};

// Picks one array element uniformly with a single draw; N is deduced from the array, so the lists
// above need no separate counts.
template <class T, size_t N> QString pick(Rng &r, const T (&list)[N])
{
    return QString::fromUtf8(list[r.below(int(N))]);
}

// Same as pick for an initializer_list, indexed through begin() because the list has no
// operator[].
QString pickOf(Rng &r, std::initializer_list<const char *> list)
{
    return QString::fromUtf8(list.begin()[r.below(int(list.size()))]);
}

// In-memory copy of each written material, so document lines can repeat its id, name, spec, unit
// and base price without reading the table back.
struct Material {
    QString id, name, spec, unit;
    Money price;
};

struct Balance {
    Money qty, inQty, inMoney;
    Money basePrice;
};

// Writes buffered rows once enough have gathered, so a large scale never
// holds a year of lines in memory.
class Buffer {
public:
    // Keeps a reference to db, so a Buffer must not outlive it. It has no destructor that writes,
    // so any rows still held are lost unless flush() is called.
    Buffer(Database &db, QString table, QStringList cols) : m_db(db), m_table(std::move(table)), m_cols(std::move(cols)) {}
    void add(QVariantList row)
    {
        m_rows << std::move(row);
        // Rows go out in batches of 20000, all inside whatever transaction the caller has open.
        if (m_rows.size() >= 20000)
            flush();
    }
    void flush()
    {
        insertRows(m_db, m_table, m_cols, m_rows);
        m_rows.clear();
    }

private:
    Database &m_db;
    QString m_table;
    QStringList m_cols;
    QList<QVariantList> m_rows;
};

// Given the first of a month, gives its last day: 1 Feb → 1 Mar → 29 Feb in a leap year. For any
// other day it gives the day before the same day of next month.
QString monthEnd(const QDate &month) { return DateToText(month.addMonths(1).addDays(-1)); }

} // namespace

// Each count is its full-size base times scale, rounded, with a floor. At scale 0.01: 20
// materials, 3 suppliers, 150 documents, 3000 lines. At 0.001 the materials would be 2 and are
// lifted to 10. Fields not set here keep their declared defaults.
FactoryPlan FactoryPlan::forScale(double scale, quint64 seed)
{
    FactoryPlan p;
    p.scale = scale;
    p.seed = seed;
    auto scaled = [scale](int n, int least) { return std::max(least, int(std::lround(n * scale))); };
    p.materials = scaled(2000, 10);
    p.suppliers = scaled(300, 3);
    p.documents = scaled(15000, 40);
    p.lines = scaled(300000, 400);
    return p;
}

// Order matters: lookup lists, then suppliers, then materials (which need supplier ids), then the
// documents, then balances, then closings (which read the documents). All of it shares one
// transaction.
FactoryCounts generateFactory(Database &db, const FactoryPlan &plan, const std::function<void(const QString &)> &progress)
{
    // A progress function is optional; an empty one is skipped.
    auto say = [&](const QString &s) {
        if (progress)
            progress(s);
    };
    Rng rng(plan.seed);
    FactoryCounts counts;
    const int W = plan.warehouses;
    QStringList stores;
    for (int w = 0; w < W; ++w)
        stores << (w < int(std::size(kWarehouses)) ? QString::fromUtf8(kWarehouses[w]) : QStringLiteral("分仓%1").arg(w + 1));

    Transaction t(db);
    // Writes a one-column DataName lookup table, one row per value.
    auto names = [&](const char *table, const QStringList &values) {
        QList<QVariantList> rows;
        for (const QString &v : values)
            rows << QVariantList{v};
        insertRows(db, QString::fromLatin1(table), {QStringLiteral("DataName")}, rows);
    };
    auto list = [](auto &arr) {
        QStringList out;
        for (const char *s : arr)
            out << QString::fromUtf8(s);
        return out;
    };
    QStringList classes;
    for (const MaterialKind &k : kKinds)
        classes << QString::fromUtf8(k.className);
    names("StockList", stores);
    names("MaterialsClass", classes);
    names("StockDept", list(kDepts));
    names("Stock_InType", list(kInTypes));
    names("Stock_OutType", list(kOutTypes));

    // suppliers
    QList<QVariantList> rows;
    QStringList supIds, supShort;
    // Draw order per supplier is fixed: word, trade, then place, surname, given name, area code,
    // number and mobile. The short name ends in the running index, so it stays unique even when
    // words and trades repeat.
    for (int i = 0; i < plan.suppliers; ++i) {
        const QString word = pick(rng, kWords), trade = pick(rng, kTrades);
        const QString id = QStringLiteral("S%1").arg(ZeroPad(i + 1, 4));
        const QString shortName = word + trade + QString::number(i + 1);
        supIds << id;
        supShort << shortName;
        rows << QVariantList{id, shortName, pick(rng, kPlaces) + word + trade + QStringLiteral("有限公司"),
                             pick(rng, kSurnames) + pick(rng, kGiven),
                             QStringLiteral("0%1-8%2").arg(rng.between(20, 799)).arg(ZeroPad(rng.below(10000000), 7)),
                             QStringLiteral("13%1").arg(ZeroPad(rng.below(1000000000), 9))};
    }
    insertRows(db, QStringLiteral("Supplyer"),
               {QStringLiteral("SupID"), QStringLiteral("SupForshort"), QStringLiteral("SupName"), QStringLiteral("LinkMan"),
                QStringLiteral("Tel"), QStringLiteral("Mobile")},
               rows);

    // materials; each lives in one warehouse
    QList<Material> mats;
    // byStore[w] lists the material indexes kept in warehouse w. Material i goes to warehouse i %
    // W, so with W = 5, materials 0, 5, 10… are in warehouse 0.
    QList<QList<int>> byStore(W);
    rows.clear();
    for (int i = 0; i < plan.materials; ++i) {
        const MaterialKind &k = kKinds[rng.below(int(std::size(kKinds)))];
        Material m;
        m.id = QStringLiteral("M%1").arg(ZeroPad(i + 1, 6));
        m.name = pickOf(rng, k.names) + QLatin1Char(' ') + pick(rng, kColours);
        m.spec = pickOf(rng, k.specs);
        m.unit = QString::fromUtf8(k.unit);
        m.price = Money::fromRaw(qint64(rng.between(k.priceLo, k.priceHi)) * 100);
        const int w = i % W;
        byStore[w] << i;
        // Every material gets the same upper and lower stock limits (5000 and 100) and a random
        // supplier.
        rows << QVariantList{m.id, m.name, m.spec, m.unit, QString::fromUtf8(k.className), stores[w],
                             supIds[rng.below(int(supIds.size()))], Money::fromInt(5000).toSql(), Money::fromInt(100).toSql()};
        mats << m;
    }
    insertRows(db, QStringLiteral("Materials"),
               {QStringLiteral("MateID"), QStringLiteral("MateName"), QStringLiteral("GuiGe"), QStringLiteral("Unit"),
                QStringLiteral("ClassName"), QStringLiteral("Stor"), QStringLiteral("SupID"), QStringLiteral("QtyH"),
                QStringLiteral("QtyL")},
               rows);
    say(QStringLiteral("%1 种物料，%2 家供应商").arg(plan.materials).arg(plan.suppliers));

    // how many documents and lines of each kind
    const int months = plan.closedMonths + 1;
    // Stock-takes are documents/50, capped at one per warehouse per closed month and floored at
    // one per closed month. With 15000 documents, W = 5 and 12 closed months: min(60, 300) = 60,
    // max(12, 60) = 60, so 5 per month.
    const int takes = std::max(plan.closedMonths, std::min(W * plan.closedMonths, plan.documents / 50));
    const int takesPerMonth = std::max(1, takes / plan.closedMonths);
    // Lines per stock-take: 40 at scale 1, never below 3. A take still writes fewer lines when its
    // warehouse holds fewer materials.
    const int takeLines = std::max(3, int(std::lround(40 * plan.scale)));
    const int moving = std::max(1, plan.documents - takesPerMonth * plan.closedMonths);
    // Lines left for goods-in/out after the planned stock-take lines, but at least one per
    // document. Continuing the example: 300000 − 5·12·40 = 297600.
    const qint64 movingLines = std::max<qint64>(moving, plan.lines - qint64(takesPerMonth) * plan.closedMonths * takeLines);
    QList<int> sizes(moving);
    qint64 total = 0;
    for (int &s : sizes)
        total += (s = rng.between(1, 39));
    // Random documents are nudged up or down by one until the sizes sum exactly to movingLines. A
    // size is only lowered while above 1, so each document keeps a line. Because movingLines ≥
    // moving, a size above 1 always exists while the total is too high, so the loop ends.
    while (total != movingLines) {
        int &s = sizes[rng.below(moving)];
        if (total < movingLines) {
            ++s;
            ++total;
        } else if (s > 1) {
            --s;
            --total;
        }
    }

    const QStringList headCols{QStringLiteral("SNO"), QStringLiteral("SDate"), QStringLiteral("Writer"),
                               QStringLiteral("JingShou"), QStringLiteral("State"), QStringLiteral("ShenHe"),
                               QStringLiteral("OldSNO"), QStringLiteral("Stor"), QStringLiteral("Dept"),
                               QStringLiteral("SupID"), QStringLiteral("SupForShort")};
    const QStringList lineCols{QStringLiteral("SNO"), QStringLiteral("LineID"), QStringLiteral("MateID"),
                               QStringLiteral("MateName"), QStringLiteral("GuiGe"), QStringLiteral("Unit"),
                               QStringLiteral("Qty"), QStringLiteral("Price"), QStringLiteral("fMoney")};
    Buffer inHead(db, QStringLiteral("StockMateIn"), headCols + QStringList{QStringLiteral("StockInType")});
    Buffer outHead(db, QStringLiteral("StockMateOut"), headCols + QStringList{QStringLiteral("StockOutType")});
    Buffer inLines(db, QStringLiteral("StockMateInDtl"), lineCols);
    Buffer outLines(db, QStringLiteral("StockMateOutDtl"), lineCols);
    Buffer takeHead(db, QStringLiteral("StockMateCheck"),
                    {QStringLiteral("SNO"), QStringLiteral("SDate"), QStringLiteral("Writer"), QStringLiteral("JingShou"),
                     QStringLiteral("State"), QStringLiteral("ShenHe"), QStringLiteral("Stor")});
    Buffer takeRows(db, QStringLiteral("StockMateCheckDtl"),
                    {QStringLiteral("SNO"), QStringLiteral("LineID"), QStringLiteral("MateID"), QStringLiteral("MateName"),
                     QStringLiteral("GuiGe"), QStringLiteral("Unit"), QStringLiteral("Qty_KC"), QStringLiteral("Price"),
                     QStringLiteral("Qty_Check")});
    QHash<quint64, Balance> balance; // warehouse << 32 | material
    auto keyOf = [](int w, int m) { return (quint64(w) << 32) | quint64(m); };

    // Runs across months, so each document takes the next precomputed size in turn.
    int doc = 0;
    for (int month = 0; month < months; ++month) {
        const QDate first = plan.firstDay.addMonths(month);
        // Spreads documents evenly: month m ends at moving·(m+1)/months. For example, with 14940
        // documents over 13 months, month 0 takes 1149.
        const int end = int(qint64(moving) * (month + 1) / months);
        struct Doc {
            int day, kind, store, supplier, size;
        };
        QList<Doc> docs;
        for (; doc < end; ++doc)
            docs << Doc{rng.between(1, 28), rng.below(100) < 55 ? 0 : 1, rng.below(W), rng.below(plan.suppliers), sizes[doc]};
        // Sorting by day, stable so ties keep draw order, makes the per-day serials follow the
        // dates.
        std::stable_sort(docs.begin(), docs.end(), [](const Doc &a, const Doc &b) { return a.day < b.day; });
        QHash<QString, int> running;
        for (const Doc &d : docs) {
            const bool in = d.kind == 0;
            const QDate date = first.addDays(d.day - 1);
            const QString stem = (in ? QStringLiteral("RK-") : QStringLiteral("CK-")) + date.toString(QStringLiteral("yyMMdd"));
            // The number is a prefix, the date and a per-day serial counted in running. The stem
            // includes the date, so serials restart each day.
            const QString sno = stem + ZeroPad(++running[stem], 3);
            QVariantList h{sno, date, QStringLiteral("管理员"), pick(rng, kSurnames) + pick(rng, kGiven),
                           QStringLiteral("已审核"), 1, in ? QStringLiteral("FH%1").arg(rng.between(10000, 99999)) : QString(),
                           stores[d.store], pick(rng, kDepts), supIds[d.supplier], supShort[d.supplier]};
            h << (in ? pick(rng, kInTypes) : pick(rng, kOutTypes));
            (in ? inHead : outHead).add(h);
            // Lines use materials of the document's warehouse; if that warehouse has none (more
            // warehouses than materials), any material is used.
            const QList<int> &pool = byStore[d.store];
            for (int line = 1; line <= d.size; ++line) {
                const int mi = pool.isEmpty() ? rng.below(plan.materials) : pool[rng.below(int(pool.size()))];
                const Material &m = mats[mi];
                // operator[] creates a zeroed Balance the first time a pair is posted.
                Balance &b = balance[keyOf(d.store, mi)];
                b.basePrice = m.price;
                Money qty, price;
                if (in) {
                    qty = Money::fromInt(rng.between(50, 549));
                    // Within ±10% of base, then truncated to whole cents. For example, base 1234
                    // cents (raw 123400) × 93 / 100 = 114762, /100 = 1147, ×100 = 114700.
                    price = Money::fromRaw(m.price.raw() * rng.between(90, 110) / 100 / 100 * 100);
                    b.qty += qty;
                    b.inQty += qty;
                    b.inMoney += qty * price;
                } else {
                    qty = Money::fromInt(rng.between(1, 300));
                    price = m.price;
                    // Goods-out is not limited by stock on hand, so the book quantity can go below
                    // zero.
                    b.qty -= qty;
                }
                (in ? inLines : outLines)
                    .add({sno, line, m.id, m.name, m.spec, m.unit, qty.toSql(), price.toSql(), (qty * price).rounded(2).toSql()});
                ++counts.lines;
            }
            ++(in ? counts.goodsIn : counts.goodsOut);
        }
        // The final, open month stops here, after its documents, with no stock-take and no
        // progress message.
        if (month >= plan.closedMonths)
            break;
        // stock-takes on the month's last day count the book and find a few differences
        const QDate last = first.addMonths(1).addDays(-1);
        for (int k = 0; k < takesPerMonth; ++k) {
            // Warehouses rotate by month. takes ≤ W·closedMonths keeps takesPerMonth ≤ W, so no
            // warehouse is counted twice in a month, and serial k+1 keeps the numbers unique.
            const int w = (month + k) % W;
            const QString sno = QStringLiteral("PD-%1%2").arg(last.toString(QStringLiteral("yyMMdd")), ZeroPad(k + 1, 3));
            takeHead.add({sno, last, QStringLiteral("管理员"), pick(rng, kSurnames) + pick(rng, kGiven),
                          QStringLiteral("已审核"), 1, stores[w]});
            const QList<int> &pool = byStore[w];
            // Counts consecutive materials from a random start, wrapping around, and never more
            // than the pool holds, so no material appears twice in one take. An empty pool gives n
            // = 0.
            const int n = std::min(takeLines, int(pool.size()));
            const int start = pool.isEmpty() ? 0 : rng.below(int(pool.size()));
            for (int line = 1; line <= n; ++line) {
                const int mi = pool[(start + line - 1) % pool.size()];
                const Material &m = mats[mi];
                Balance &b = balance[keyOf(w, mi)];
                b.basePrice = m.price;
                const Money book = b.qty;
                Money counted = book;
                // The first line always differs and later lines differ one time in ten, by 1–3
                // either way; book 120 might be counted as 122. The counted figure becomes the new
                // book quantity, matching the surplus and shortage used in the closing.
                if (line == 1 || rng.below(10) == 0)
                    counted += Money::fromInt(rng.below(2) ? rng.between(1, 3) : -rng.between(1, 3));
                b.qty = counted;
                // The Price column carries the material's base price, not its running average.
                takeRows.add({sno, line, m.id, m.name, m.spec, m.unit, book.toSql(), m.price.toSql(), counted.toSql()});
                ++counts.lines;
            }
            ++counts.stockTakes;
        }
        say(QStringLiteral("%1 的单据").arg(FactoryPlan::period(first)));
    }
    // The closings below query these tables, so every buffered row must be written first.
    for (Buffer *b : {&inHead, &outHead, &inLines, &outLines, &takeHead, &takeRows})
        b->flush();

    // balances as the postings leave them; the average over every goods-in
    QList<quint64> keys = balance.keys();
    std::sort(keys.begin(), keys.end());
    rows.clear();
    for (quint64 k : keys) {
        const Balance b = balance.value(k);
        // Weighted over all goods-in lines: 100 at 12.00 plus 300 at 11.00 gives 4500 / 400 =
        // 11.25. A pair with only goods-out keeps its base price.
        const Money avg = b.inQty.isZero() ? b.basePrice : b.inMoney / b.inQty;
        rows << QVariantList{stores[int(k >> 32)], mats[int(k & 0xffffffff)].id, b.qty.toSql(), avg.toSql()};
    }
    insertRows(db, QStringLiteral("StockNumMate"),
               {QStringLiteral("Stor"), QStringLiteral("MateID"), QStringLiteral("Qty"), QStringLiteral("Price_Avg")}, rows);

    // the opening closing on an empty warehouse, then every closed month
    const QString opening = DateToText(plan.firstDay.addDays(-1));
    db.exec(QStringLiteral("INSERT INTO StockMateJZSNO (SNO, Dt1, Dt2) VALUES ('00-BS', ?, ?)"), {opening, opening});
    QString previous = QStringLiteral("00-BS");
    // Each month names the period just closed as its previous one, so months must be closed in
    // order.
    for (int month = 0; month < plan.closedMonths; ++month) {
        const QDate first = plan.firstDay.addMonths(month);
        closeMonthPlain(db, FactoryPlan::period(first), previous, first, QDate::fromString(monthEnd(first), Qt::ISODate));
        previous = FactoryPlan::period(first);
    }
    // Statistics are gathered after the commit so that they see the committed rows.
    t.commit();
    // fresh statistics, so that the planner knows the tables are large
    if (db.isSqlite())
        db.exec(QStringLiteral("ANALYZE"));
    else
        for (const char *table : {"Materials", "Supplyer", "StockMateIn", "StockMateInDtl", "StockMateOut", "StockMateOutDtl",
                                  "StockMateCheck", "StockMateCheckDtl", "StockNumMate", "StockMateJZS", "StockMateJZSNO"})
            db.exec(QStringLiteral("ANALYZE %1").arg(QString::fromLatin1(table)));
    say(QStringLiteral("共 %1 张入仓单、%2 张出仓单、%3 张盘点单，%4 行")
            .arg(counts.goodsIn)
            .arg(counts.goodsOut)
            .arg(counts.stockTakes)
            .arg(counts.lines));
    // counts.lines includes stock-take lines as well as goods-in/out lines.
    return counts;
}

// For each warehouse/material pair, adds the previous period's QtyCF to the goods-in, goods-out,
// stock-take surplus and shortage dated start..cutoff inclusive, then QtyCF = bf + in − out + more
// − less. For example, 100 + 50 − 30 + 2 − 0 = 122. Pairs with no row in any source get no row.
// The period is then recorded in StockMateJZSNO, where later calls find it as previous.
void closeMonthPlain(Database &db, const QString &period, const QString &previous, const QDate &start, const QDate &cutoff)
{
    const QString dt1 = DateToText(start), dt2 = DateToText(cutoff);
    // The bound values follow the placeholders: period, then previous, then the date pair once for
    // each of the three document sources.
    db.exec(QStringLiteral(
                "INSERT INTO StockMateJZS (SNO, Stor, MateID, QtyBF, QtyIn, QtyOut, QtyMore, QtyLess, QtyCF) "
                "SELECT ?, Stor, MateID, SUM(bf), SUM(qin), SUM(qout), SUM(more), SUM(less), "
                "SUM(bf) + SUM(qin) - SUM(qout) + SUM(more) - SUM(less) FROM ("
                " SELECT Stor, MateID, QtyCF AS bf, 0 AS qin, 0 AS qout, 0 AS more, 0 AS less FROM StockMateJZS WHERE SNO = ?"
                " UNION ALL SELECT h.Stor, d.MateID, 0, d.Qty, 0, 0, 0 FROM StockMateInDtl d JOIN StockMateIn h ON h.SNO = d.SNO"
                "  WHERE h.SDate >= ? AND h.SDate <= ?"
                " UNION ALL SELECT h.Stor, d.MateID, 0, 0, d.Qty, 0, 0 FROM StockMateOutDtl d JOIN StockMateOut h ON h.SNO = d.SNO"
                "  WHERE h.SDate >= ? AND h.SDate <= ?"
                " UNION ALL SELECT h.Stor, d.MateID, 0, 0, 0,"
                "  CASE WHEN d.Qty_Check > d.Qty_KC THEN d.Qty_Check - d.Qty_KC ELSE 0 END,"
                "  CASE WHEN d.Qty_KC > d.Qty_Check THEN d.Qty_KC - d.Qty_Check ELSE 0 END"
                "  FROM StockMateCheckDtl d JOIN StockMateCheck h ON h.SNO = d.SNO WHERE h.SDate >= ? AND h.SDate <= ?"
                ") x GROUP BY Stor, MateID"),
            {period, previous, dt1, dt2, dt1, dt2, dt1, dt2});
    db.exec(QStringLiteral("INSERT INTO StockMateJZSNO (SNO, Dt1, Dt2) VALUES (?, ?, ?)"), {period, dt1, dt2});
}

// Returns "rowcount:sha1" over all rows in orderBy order, so equal contents in equal order give
// equal digests. The table name goes through checkedIdentifier; orderBy is inserted as given.
QString tableDigest(Database &db, const QString &table, const QString &orderBy)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(checkedIdentifier(table), orderBy));
    qint64 n = 0;
    while (q.next()) {
        ++n;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            // numbers as exact decimals, whatever type the engine hands back
            bool isNumber = false;
            // Numeric values, whatever type the engine returns, are hashed as Money text with four
            // decimals; null values fall back to toString.
            const Money m = Money::fromVariant(v, &isNumber);
            h.addData((isNumber && !v.isNull() ? m.toString(4) : v.toString()).toUtf8());
            // A separator after each value keeps adjacent values from running together: "1","23"
            // and "12","3" hash differently.
            h.addData(QByteArrayView("\x1f", 1));
        }
    }
    return QStringLiteral("%1:%2").arg(n).arg(QString::fromLatin1(h.result().toHex()));
}

} // namespace modista

namespace modista {

// First deletes rows left by an earlier run (order lines before heads), adds any missing size
// names, and writes 300 customers and 2000 styles. It then writes orders until exactly `lines`
// lines exist.
OrderBookCounts generateOrderBook(Database &db, int lines, const QDate &lastDay, quint64 seed,
                                  const std::function<void(const QString &)> &progress)
{
    constexpr int kCustomers = 300, kStyles = 2000;
    const char *const sizes[] = {"S", "M", "L", "XL", "XXL", "3XL"};
    // The seed is XORed with a constant so the same seed starts this stream elsewhere than
    // generateFactory's.
    Rng rng(seed ^ 0x0D0D0D0Dull);
    OrderBookCounts counts;
    Transaction t(db);
    db.exec(QStringLiteral("delete from NeedDan2 where SNO like 'BO%'"));
    db.exec(QStringLiteral("delete from NeedDan1 where SNO like 'BO%'"));
    db.exec(QStringLiteral("delete from KeHu where ID like 'BC%'"));
    db.exec(QStringLiteral("delete from ChanPin where ID like 'BS%'"));
    // Only size names not already present are inserted, numbered by how many this call adds.
    int sizeNo = 0;
    for (const char *s : sizes)
        if (db.scalar(QStringLiteral("select count(*) from SizeS where Name = ?"), {QString::fromLatin1(s)}).toInt() == 0)
            db.exec(QStringLiteral("insert into SizeS (ID, Name) values (?, ?)"),
                    {QStringLiteral("OB%1").arg(++sizeNo), QString::fromLatin1(s)});
    QList<QVariantList> customers, styles;
    QStringList shortNames;
    for (int c = 1; c <= kCustomers; ++c) {
        shortNames << pick(rng, kPlaces) + pick(rng, kWords) + QStringLiteral("%1").arg(c);
        // arg(c, 3, 10, '0') pads the number to three digits: customer 7 gets BC007.
        customers << QVariantList{QStringLiteral("BC%1").arg(c, 3, 10, QLatin1Char('0')), shortNames.last() + QStringLiteral("服饰有限公司"),
                                  shortNames.last()};
    }
    insertRows(db, QStringLiteral("KeHu"), {"ID", "Name", "ForShort"}, customers);
    // The order book covers four years ending at lastDay; styles are dated within the first 1400
    // days of it.
    const QDate first = lastDay.addYears(-4).addDays(1);
    for (int s = 1; s <= kStyles; ++s)
        styles << QVariantList{QStringLiteral("BS%1").arg(s, 4, 10, QLatin1Char('0')), DateToText(first.addDays(rng.below(1400))),
                               QStringLiteral("S/M/L/XL/XXL/3XL")};
    insertRows(db, QStringLiteral("ChanPin"), {"ID", "DemoDate", "WeiList"}, styles);

    // an order has one to three styles in a few colours and sizes, some 20
    // lines; the dates follow the lines, so every day has its share
    const int days = int(first.daysTo(lastDay)) + 1;
    Buffer heads(db, QStringLiteral("NeedDan1"), {"SNO", "SDate", "Writer", "State", "ShenHe", "KNO", "ForShort"});
    Buffer rows(db, QStringLiteral("NeedDan2"), {"SNO", "LineID", "RowKey", "ID", "Color", "GuiGe", "Unit", "Qty", "Price",
                                                 "fMoney", "LimitDate", "FinishYn", "QtyTp"});
    QDate day;
    int serial = 0;
    while (counts.lines < lines) {
        const QDate d = first.addDays(qint64(counts.lines) * days / lines);
        // The serial restarts at 1 whenever the date moves on.
        serial = d == day ? serial + 1 : 1;
        day = d;
        const QString sno = QStringLiteral("BO%1%2").arg(d.toString(QStringLiteral("yyyyMMdd"))).arg(serial, 3, 10, QLatin1Char('0'));
        // a few customers order much more often than the rest
        const int c = rng.below(4) == 0 ? rng.below(15) : rng.below(kCustomers);
        heads.add({sno, DateToText(d), QStringLiteral("陈伟"), QStringLiteral("已审核"), 1,
                   QStringLiteral("BC%1").arg(c + 1, 3, 10, QLatin1Char('0')), shortNames.at(c)});
        ++counts.orders;
        const qint64 age = d.daysTo(lastDay);
        const int styleCount = rng.between(1, 3);
        int line = 0;
        for (int s = 0; s < styleCount && counts.lines < lines; ++s) {
            const QString style = QStringLiteral("BS%1").arg(rng.below(kStyles) + 1, 4, 10, QLatin1Char('0'));
            // A whole price from 25 to 180, plus a half with even chance, at 10000 raw per unit.
            const Money price = Money::fromRaw(qint64(rng.between(25, 180)) * 10000 + 5000 * rng.below(2));
            const QDate limit = d.addDays(rng.between(30, 75));
            const int colours = rng.between(1, 4), firstColour = rng.below(8);
            // Sizes run from index 0 or 1 up to 3–5; from 1 to 4 gives M, L, XL, XXL. Colours are
            // consecutive from a random start, so they are distinct.
            const int sizeFrom = rng.below(2), sizeTo = rng.between(3, 5);
            for (int k = 0; k < colours; ++k)
                for (int z = sizeFrom; z <= sizeTo && counts.lines < lines; ++z) {
                    ++line;
                    ++counts.lines;
                    // Quantities are multiples of 5, from 10 to 300.
                    const int qty = rng.between(2, 60) * 5;
                    // recent lines are mostly still open, old ones a little over a third delivered in full
                    const int roll = rng.below(100);
                    QVariant finish, delivered;
                    // Orders under 120 days old finish 8% of lines, older ones 36%. Of the rest,
                    // odd rolls get a partial delivery of 10–90%, and even rolls leave both fields
                    // null.
                    if (roll < (age < 120 ? 8 : 36)) {
                        finish = 1;
                        delivered = qty;
                        ++counts.finished;
                    } else if (roll % 2) {
                        finish = 0;
                        delivered = qty * rng.between(1, 9) / 10;
                    }
                    // LineID and RowKey both take the line number within the order.
                    rows.add({sno, line, line, style, QString::fromUtf8(kColours[(firstColour + k) % 8]),
                              QString::fromLatin1(sizes[z]), QStringLiteral("件"), qty, price.toSql(),
                              (price * Money::fromInt(qty)).rounded(2).toSql(), DateToText(limit), finish, delivered});
                }
        }
        // Reports every 2000 orders.
        if (progress && counts.orders % 2000 == 0)
            progress(QStringLiteral("%1 orders, %2 lines").arg(counts.orders).arg(counts.lines));
    }
    // Remaining buffered rows must be written before the commit, or they would be dropped.
    heads.flush();
    rows.flush();
    t.commit();
    return counts;
}

} // namespace modista
