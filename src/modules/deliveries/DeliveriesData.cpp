/*
 * Builds the parameterised where parts, order clauses and selects that the delivery forms and
 * order lists run, plus the pick dialog's numbering, the closing of order lines and the data for
 * the order-volume charts. Each filter collects condition texts and their bound values in two
 * parallel lists, and joined turns them into a Where. steered adds a list-only variant that also
 * bounds the order number from below. orderVolume runs one grouped query, buckets its rows by
 * month of the range, ranks the keys by quantity and folds the smaller ones into "其他".
 */
#include "deliveries/DeliveriesData.h"
#include "Database.h"
#include "PubClass.h"
#include "QueryFilter.h"
#include "PublicUnit.h"

#include <algorithm>
#include <climits>

namespace modista::deliveries {

namespace {

void addRange(QStringList &conds, QVariantList &params, const QString &column, const QDate &from, const QDate &to)
{
    // The condition's two placeholders are appended to params in the same step, which keeps conds
    // and params aligned. `between` includes both ends, and the dates are bound as text.
    conds << QStringLiteral("%1 between ? and ?").arg(column);
    params << DateToText(from) << DateToText(to);
}

Where joined(const QStringList &conds, const QVariantList &params)
{
    Where w;
    // With no conditions, sql stays empty, so a caller can append it to a select unchanged. The
    // params are copied either way.
    if (!conds.isEmpty())
        w.sql = QStringLiteral(" where ") + conds.join(QStringLiteral(" and "));
    w.params = params;
    return w;
}

// The list in order-number order over a range of order dates: see Where.
Where steered(QStringList conds, const QVariantList &params, int range, const QDate &from, const QDate &to)
{
    Where w = joined(conds, params);
    // A range of at most one day, or a reversed one, leaves listSql empty, so Where::list and
    // listValues fall back to sql and params.
    if (from.daysTo(to) <= 1)
        return w;
    // every line of the range belongs to an order numbered at least this
    const QString first = QStringLiteral("SNO >= (select min(SNO) from NeedDan1 where SDate between ? and ?)");
    // The subquery's two placeholders come after every condition's values, which matches `first`
    // being appended last.
    w.listParams = params;
    w.listParams << DateToText(from) << DateToText(to);
    // The copy leaves conds untouched for the SQLite variant that follows.
    w.listSql = joined(QStringList(conds) << first, {}).sql;
    // `range` is the index of the order-date condition. Callers pass 0 because addRange runs first
    // in both. likelihood adds no placeholder, so listParams serves both variants.
    conds[range] = QStringLiteral("likelihood(%1, 0.9)").arg(conds.at(range));
    // Here `first` is appended to the by-value conds itself, after the range was wrapped.
    w.sqliteListSql = joined(conds << first, {}).sql;
    return w;
}

void addEquals(QStringList &conds, QVariantList &params, const Boxes &boxes)
{
    for (const auto &[name, text] : boxes) {
        // A blank or whitespace-only box adds nothing. The column name goes into the text, and the
        // trimmed value is bound.
        const QString value = text.trimmed();
        if (value.isEmpty())
            continue;
        conds << QStringLiteral("%1 = ?").arg(name);
        params << value;
    }
}

const QList<QPair<QString, QString>> &orders()
{
    // Built once on first use. Each box item pairs with its order clause. The last entry,
    // order-number order, is the fallback in orderHistoryOrder.
    static const QList<QPair<QString, QString>> o{
        {QStringLiteral("客户>交期>款式"), QStringLiteral(" order by KNO,LimitDate,ID")},
        {QStringLiteral("客户>款式>交期"), QStringLiteral(" order by KNO,ID,LimitDate")},
        {QStringLiteral("交期>款式>客户"), QStringLiteral(" order by LimitDate,ID,KNO")},
        {QStringLiteral("交期>客户>款式"), QStringLiteral(" order by LimitDate,KNO,ID")},
        {QStringLiteral("款式>客户>交期"), QStringLiteral(" order by ID,KNO,LimitDate")},
        {QStringLiteral("款式>交期>客户"), QStringLiteral(" order by ID,LimitDate,KNO")},
        {QStringLiteral("下单顺序"), QStringLiteral(" order by SNO,LineID")},
    };
    return o;
}

} // namespace

Where pickWhere(const QDate &from, const QDate &to, const QString &customer, bool notDone)
{
    QStringList conds;
    QVariantList params;
    addRange(conds, params, QStringLiteral("SDate"), from, to);
    // A blank customer adds no condition. The bound value is trimmed.
    if (!customer.trimmed().isEmpty()) {
        conds << QStringLiteral("KNO = ?");
        params << customer.trimmed();
    }
    // A null flag counts as not done, the same as 0.
    if (notDone)
        conds << QStringLiteral("(FinishYn is null or FinishYn = 0)");
    return steered(conds, params, 0, from, to);
}

Where orderHistoryWhere(const Boxes &boxes, DayKind kind, const QDate &from, const QDate &to)
{
    QStringList conds;
    QVariantList params;
    addEquals(conds, params, boxes);
    // The range comes after the equalities, so it is not at index 0. This where is always joined,
    // never steered.
    addRange(conds, params, kind == DayKind::Ordered ? QStringLiteral("SDate") : QStringLiteral("LimitDate"), from, to);
    return joined(conds, params);
}

QStringList orderHistoryOrders()
{
    QStringList items;
    for (const auto &o : orders())
        items << o.first;
    return items;
}

QString orderHistoryOrder(const QString &item)
{
    for (const auto &o : orders())
        if (o.first == item)
            return o.second;
    // An unknown item, including an empty one, gets order-number order.
    return orders().last().second;
}

Where progressWhere(const QString &customer, const QString &style, DayKind kind, const QDate &from,
                    const QDate &to, Delivered which)
{
    QStringList conds;
    QVariantList params;
    addRange(conds, params, kind == DayKind::Ordered ? QStringLiteral("SDate") : QStringLiteral("LimitDate"), from, to);
    addEquals(conds, params, {{QStringLiteral("KNO"), customer}, {QStringLiteral("ID"), style}});
    // an empty flag is an open line on every engine
    if (which == Delivered::Open)
        conds << QStringLiteral("(FinishYn is null or FinishYn = 0)");
    else if (which == Delivered::Done)
        conds << QStringLiteral("(FinishYn = 1)");
    // Only an order-date range is steered, because `first` bounds the order number by order date.
    // Delivered::All adds no flag condition.
    return kind == DayKind::Ordered ? steered(conds, params, 0, from, to) : joined(conds, params);
}

Where boxesWhere(const Boxes &boxes, const QDate &from, const QDate &to, const QString &dateColumn)
{
    QStringList conds;
    QVariantList params;
    addEquals(conds, params, boxes);
    addRange(conds, params, dateColumn, from, to);
    return joined(conds, params);
}

bool hidesCustomers(const TMyPubClass &pub)
{
    // For example, grade 2 with kind 1 hides names, while grade 2 with kind 2 or grade 1 with any
    // kind does not.
    return pub.UserGrade == 2 && pub.UserKind != 2;
}

bool isCustomerNameField(const QString &field)
{
    return field.compare(QLatin1String("ForShort"), Qt::CaseInsensitive) == 0
           || field.compare(QLatin1String("CusName"), Qt::CaseInsensitive) == 0;
}

QString purchaseLinesSelect()
{
    return QStringLiteral("select d.*, '' as Gap1, '' as Gap2 from PODtl d where d.SNO = ? order by d.LineID, d.SYSNO");
}

QString listSelect(Database &db, const TMyPubClass &pub, const QString &view)
{
    if (!hidesCustomers(pub))
        return QStringLiteral("Select * from %1 ").arg(view);
    QStringList cols;
    // The view's output columns are learned by probing its select.
    const QueryColumns probed = QueryColumns::probe(db, QStringLiteral("Select * from %1").arg(view));
    for (const QueryColumns::Column &c : probed.output())
        cols << (isCustomerNameField(c.name) ? QStringLiteral("'' AS %1").arg(c.name) : c.name);
    return QStringLiteral("Select %1 from %2 ").arg(cols.join(QStringLiteral(", ")), view);
}

int PickNumbers::take(int row)
{
    auto it = m_numbers.constFind(row);
    // Taking a row again returns its number without advancing m_next. After reset, the first three
    // new rows get 100, 101 and 102.
    if (it != m_numbers.constEnd())
        return it.value();
    m_numbers.insert(row, m_next);
    return m_next++;
}

QList<int> PickNumbers::inPickOrder(QList<int> rows) const
{
    std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) {
        // Rows never taken weigh INT_MAX and so sort last, and stable_sort keeps their given
        // order. With row 2 taken as 100 and row 5 as 101, rows [1, 5, 2] come back as [2, 5, 1].
        const int na = m_numbers.value(a, INT_MAX), nb = m_numbers.value(b, INT_MAX);
        return na < nb;
    });
    return rows;
}

} // namespace modista::deliveries

namespace modista::deliveries {

int closeOrderLines(Database &db, const QString &sno, const QString &style, const QString &size, const QString &color)
{
    // COALESCE lets a null size or colour match an empty argument. Every argument is trimmed, and
    // all matching lines close, not only the first.
    return db.execCount(QStringLiteral("Update NeedDan2 set FinishYn = 1 where SNO = ? and ID = ? and "
                                       "COALESCE(GuiGe, '') = ? and COALESCE(Color, '') = ?"),
                        {sno.trimmed(), style.trimmed(), size.trimmed(), color.trimmed()});
}

} // namespace modista::deliveries

namespace modista::deliveries {

namespace {

QDate dayOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate();
    // Text with a time after the date still parses from its first ten characters. Unparsable text
    // gives an invalid date, whose month text matches no month, so orderVolume skips that row.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

OrderVolume orderVolume(Database &db, const QString &keyColumn, const QString &labelColumn, const Where &where,
                        const QDate &from, const QDate &to, int maxKeys)
{
    OrderVolume out;
    // Months start at the first of from's month and run through to's month. A range from the 15th
    // of one month to the 3rd of the month two later gives three months.
    const QDate first(from.year(), from.month(), 1);
    for (QDate m = first; m <= to; m = m.addMonths(1))
        out.months << m.toString(QStringLiteral("yyyy-MM"));

    // one row per key and day; the months are summed here, where both engines agree
    const QString label = labelColumn.isEmpty() ? keyColumn : labelColumn;
    // The key, label and where text are spliced in, and only where.params are bound. Max(label)
    // picks one name per key and day.
    QSqlQuery q = db.exec(QStringLiteral("select %1, Max(%2), SDate, Sum(Qty), Sum(FMoney) from Sale004MxView%3 "
                                         "group by %1, SDate")
                              .arg(keyColumn, label, where.sql),
                          where.params);
    struct Sums {
        QString name;
        QList<double> qty, amount;
        double total = 0;
    };
    QHash<QString, Sums> byKey;
    QStringList order;
    while (q.next()) {
        const QString key = q.value(0).toString().trimmed();
        const int month = int(out.months.indexOf(dayOf(q.value(2)).toString(QStringLiteral("yyyy-MM"))));
        // Rows dated outside the range's months are dropped, so they count in no total either.
        if (month < 0)
            continue;
        auto it = byKey.find(key);
        // The first row of a key fixes its name (the key itself when the label is blank) and its
        // place in `order`.
        if (it == byKey.end()) {
            Sums s;
            const QString name = q.value(1).toString().trimmed();
            s.name = name.isEmpty() ? key : name;
            s.qty = s.amount = QList<double>(out.months.size(), 0.0);
            it = byKey.insert(key, s);
            order << key;
        }
        const double qty = q.value(3).toDouble(), amount = q.value(4).toDouble();
        it->qty[month] += qty;
        it->amount[month] += amount;
        // The ranking total counts quantity only; amount plays no part in it.
        it->total += qty;
        out.totalQty += qty;
        out.totalAmount += amount;
    }
    std::stable_sort(order.begin(), order.end(), [&](const QString &a, const QString &b) {
        const double ta = byKey[a].total, tb = byKey[b].total;
        // Largest quantity first, with ties broken by key text ascending.
        return ta != tb ? ta > tb : a < b;
    });
    for (int i = 0; i < order.size(); ++i) {
        const Sums &s = byKey[order[i]];
        // Keys beyond maxKeys are kept apart only when there is exactly one of them. With maxKeys
        // 8, nine keys give nine rows, while ten give eight rows plus "其他" summing the last two.
        if (i < maxKeys || order.size() == maxKeys + 1) {
            out.keys << s.name;
            out.qty << s.qty;
            out.amount << s.amount;
            continue;
        }
        // The "其他" row is created by the first key that overflows. Later keys add into the last
        // row.
        if (out.keys.size() == maxKeys) {
            out.keys << QStringLiteral("其他");
            out.qty << QList<double>(out.months.size(), 0.0);
            out.amount << QList<double>(out.months.size(), 0.0);
        }
        for (int m = 0; m < out.months.size(); ++m) {
            out.qty.last()[m] += s.qty[m];
            out.amount.last()[m] += s.amount[m];
        }
    }
    return out;
}

} // namespace modista::deliveries
