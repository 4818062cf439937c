/*
 * Reads the warehouse's lookup data from the server database: choice lists, supplier lookups and
 * the stock check run on a goods-out note. Each function issues its own query through
 * Database::exec or scalar and returns plain values, so a caller needs no open form or dataset.
 * describeShortfalls turns the list goodsOutShortfalls returns into text, one material a line.
 */
#include "warehouse/WarehouseData.h"
#include "Database.h"

#include <QSqlQuery>
#include <algorithm>

namespace modista::warehouse {

QStringList names(Database &db, NameList list)
{
    // Indexed by the NameList value cast to int, so the rows must stay in the enum's order, one
    // statement per enumerator.
    static const char *const statements[] = {
        "select DataName from StockList order by DataName",
        "select DataName from MaterialsClass order by DataName",
        "select DataName from Stock_InType order by DataName",
        "select DataName from Stock_OutType order by DataName",
        "select DataName from StockDept order by DataName",
        "select SNO from StockMateJZSNO order by Dt2 desc",
        "select SupForshort from Supplyer where SupForshort is not null order by SupForshort",
    };
    QStringList out;
    QSqlQuery q = db.exec(QString::fromLatin1(statements[static_cast<int>(list)]));
    while (q.next())
        out << q.value(0).toString().trimmed();
    return out;
}

std::optional<SupplierRef> findSupplier(Database &db, const QString &code)
{
    if (code.trimmed().isEmpty())
        return std::nullopt;
    QSqlQuery q = db.exec(QStringLiteral("select SupID, SupForshort from Supplyer where lower(SupID) = lower(?)"),
                          {code.trimmed()});
    if (!q.next())
        return std::nullopt;
    return SupplierRef{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
}

QString supplierCodeFor(Database &db, const QString &text)
{
    QSqlQuery q = db.exec(
        QStringLiteral("select SupID from Supplyer where lower(SupID) = lower(?) or lower(SupForshort) = lower(?) "
                       "order by SupID"),
        {text.trimmed(), text.trimmed()});
    // With several matches, ordering by SupID returns the lowest code; e.g. text matching S005's
    // code and S002's short name gives S002. No match returns the trimmed input unchanged.
    return q.next() ? q.value(0).toString() : text.trimmed();
}

QList<Shortfall> goodsOutShortfalls(Database &db, const QString &stor, const QString &sno,
                                    const QList<QPair<QString, Money>> &qty)
{
    // Merges repeated lines of one material so the check sees its total; e.g. ML001 at 30 and then
    // 20 becomes one entry of 50, kept at its first position.
    QList<QPair<QString, Money>> wanted; // per material, in line order
    for (const auto &[code, q] : qty) {
        auto it = std::find_if(wanted.begin(), wanted.end(), [&](const auto &w) { return w.first == code; });
        if (it == wanted.end())
            wanted.append({code, q});
        else
            it->second += q;
    }
    QList<Shortfall> out;
    for (const auto &[code, q] : std::as_const(wanted)) {
        // an unknown material is the save's refusal, not a question
        const QVariant name = db.scalar(QStringLiteral("select MateName from Materials where MateID = ?"), {code});
        if (!name.isValid())
            continue;
        const Money balance =
            Money::fromVariant(db.scalar(QStringLiteral("select Qty from StockNumMate where Stor = ? and MateID = ?"), {stor, code}));
        // the saved note's quantities come back before it is posted again
        const Money before = sno.isEmpty() ? Money()
                                           : Money::fromVariant(db.scalar(
                                                 QStringLiteral("select sum(d.Qty) from StockMateOutDtl d join StockMateOut h "
                                                                "on h.SNO = d.SNO where d.SNO = ? and h.Stor = ? and d.MateID = ?"),
                                                 {sno, stor, code}));
        // Example: balance 100, the saved note took 80, the new total 150 gives after 30 and no
        // shortfall; a new total of 200 gives -20 and is named.
        const Money after = balance + before - q;
        // A material the note asks no more of than before is passed over even when its balance is
        // already negative, since posting the note again cannot lower that balance.
        if (after < Money() && q > before)
            out.append({code, name.toString().trimmed(), after});
    }
    return out;
}

QString describeShortfalls(const QList<Shortfall> &list)
{
    QStringList lines;
    for (const Shortfall &s : list)
        lines << QStringLiteral("%1 %2：出仓后库存 %3").arg(s.code, s.name, s.after.toString(2));
    return lines.join(QLatin1Char('\n'));
}

} // namespace modista::warehouse
