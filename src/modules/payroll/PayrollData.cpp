/*
 * Server-side rules and lookups for the payroll documents. Cutting orders get unique cutting
 * numbers, their bundle rows are rebuilt from the lines and checked against piece work already
 * booked, and price lists or cutting orders with piece work are guarded against deletion. A coupon
 * or a typed bundle and process resolves to a BundleWork whose owed count subtracts pieces booked
 * by other records and by lines not yet saved; checkBookings repeats that sum over everything
 * stored. Refusals are RuleErrors carrying a message and a detail text.
 */
#include "payroll/PayrollData.h"
#include "payroll/PayrollSchema.h"
#include "Database.h"
#include "MessageCatalogue.h"

#include <QSqlQuery>

namespace modista::payroll {

namespace {

// a document not yet saved has no number; "<> NULL" would match nothing
QString notNull(const QString &sno)
{
    return sno.isNull() ? QStringLiteral("") : sno.trimmed();
}

} // namespace

bool cuttingNumberUsed(Database &db, const QString &ccno, const QString &ownSno)
{
    // Counts other cutting orders with the same number, ignoring case and surrounding spaces; the
    // order itself is left out through ownSno.
    return db.scalar(QStringLiteral("select count(*) from JJ_CCMst where upper(CCNO) = upper(?) and SNO <> ?"),
                     {ccno.trimmed(), notNull(ownSno)})
               .toInt()
           > 0;
}

namespace {

// Piece work booked on the bundles of `sno` that the stored lines no longer
// hold with as many pieces: "扎号 n" of the first such bundle, or empty.
QString lostBookedBundle(Database &server, const QString &sno)
{
    // Booked pieces per bundle and process add worked and spoiled counts; e.g. a bundle cut to 20
    // whose one process holds 15 done and 7 spoiled books 22 and is reported, as is any bundle
    // whose row is gone. The lowest bundle number is named.
    QSqlQuery q = server.exec(
        QStringLiteral("select b.ZNO from (select ZNO, GXName, sum(coalesce(Qty, 0) + coalesce(QtyFei, 0)) as Booked "
                       "from JJ_EMQtyDtl where CCSNO = ? group by ZNO, GXName) b "
                       "left join JJ_CCZa z on z.SNO = ? and z.ZNO = b.ZNO "
                       "where z.ZNO is null or z.Qty < b.Booked order by b.ZNO"),
        {sno, sno});
    return q.next() ? QStringLiteral("扎号 %1").arg(q.value(0).toInt()) : QString();
}

} // namespace

void writeBundles(Database &server, const QString &sno)
{
    // Duplicate bundle numbers among the rows the lines would give are refused first, naming the
    // lowest; these statements take the record number once per size column.
    QSqlQuery twice = server.exec(
        QStringLiteral("select ZNO from (%1) b group by ZNO having count(*) > 1 order by ZNO").arg(bundleSelect()),
        QVariantList(kSizeColumns, sno));
    if (twice.next())
        throw RuleError(Msg::BundleNumberTwice, {}, QString::number(twice.value(0).toInt()));
    // Bundle rows are rebuilt from scratch: the old ones go and new ones come from the lines.
    server.exec(QStringLiteral("delete from JJ_CCZa where SNO = ?"), {sno});
    server.exec(bundleInsertStatement(), QVariantList(kSizeColumns, sno));
    const QStringList sizes =
        splitSizeList(server.scalar(QStringLiteral("select SizeList from JJ_CCMst where SNO = ?"), {sno}).toString());
    // Only as many columns as both SizeList and kSizeColumns cover get a size, column n + 1 taking
    // the nth listed size.
    for (int n = 0; n < sizes.size() && n < kSizeColumns; ++n)
        server.exec(QStringLiteral("update JJ_CCZa set Size = ? where SNO = ? and Col = ?"), {sizes[n].trimmed(), sno, n + 1});
    // Checked after the rebuild so booked piece work is judged against the new bundle counts.
    if (const QString lost = lostBookedBundle(server, sno); !lost.isEmpty())
        throw RuleError(Msg::CuttingHasPieceWork, {}, lost);
    // SumQty becomes the total of every size column over all lines; with three size columns the
    // expression reads coalesce(d.Qty1, 0)+coalesce(d.Qty2, 0)+coalesce(d.Qty3, 0).
    server.exec(QStringLiteral("update JJ_CCMst set SumQty = (select coalesce(sum(%1), 0) from JJ_CCDtl d "
                               "where d.SNO = JJ_CCMst.SNO) where SNO = ?")
                    .arg([] {
                        QStringList q;
                        for (int n = 1; n <= kSizeColumns; ++n)
                            q << QStringLiteral("coalesce(d.Qty%1, 0)").arg(n);
                        return q.join(QLatin1Char('+'));
                    }()),
                {sno});
}

void requireNoPieceWork(Database &server, const QString &sno)
{
    // Names the lowest piece-work record number booking this cutting order.
    QSqlQuery q = server.exec(QStringLiteral("select min(SNO), count(*) from JJ_EMQtyDtl where CCSNO = ?"), {sno});
    if (q.next() && q.value(1).toInt() > 0)
        throw RuleError(Msg::CuttingHasPieceWork, {}, QStringLiteral("计件单 %1").arg(q.value(0).toString()));
}

void requirePriceListUnused(Database &server, const QString &sno)
{
    const QString style = server.scalar(QStringLiteral("select ProdID from JJ_ProdGXMst where SNO = ?"), {sno}).toString();
    // A list with no style, or a number with no list, is never refused.
    if (style.isEmpty())
        return;
    const int others = server.scalar(QStringLiteral("select count(*) from JJ_ProdGXMst where ProdID = ? and SNO <> ?"),
                                     {style, sno})
                           .toInt();
    const int booked = server.scalar(QStringLiteral("select count(*) from JJ_EMQtyDtl where ProdID = ?"), {style}).toInt();
    // Refused only when piece work is booked on the style and no other list for it remains; e.g.
    // of two lists for one style either may go, but the last stays while booked work exists.
    if (booked > 0 && others == 0)
        throw RuleError(Msg::PriceListHasPieceWork);
}

QStringList couponFields()
{
    // The column names of the rows couponRows returns, in the same order.
    return {QStringLiteral("CouponCode"), QStringLiteral("SNO"),   QStringLiteral("CCNO"),    QStringLiteral("ProdID"),
            QStringLiteral("Color"),      QStringLiteral("Size"),  QStringLiteral("ZNO"),     QStringLiteral("Qty"),
            QStringLiteral("GXLine"),     QStringLiteral("GXID"),  QStringLiteral("GXName"),  QStringLiteral("Ticket")};
}

QList<QVariantList> couponRows(Database &db, const QString &sno)
{
    // One row per bundle of the cutting order and per process in the style's price list, ordered
    // by bundle then process line; a process with no JJ_GX entry joins with a null code.
    QSqlQuery q = db.exec(QStringLiteral("select z.SNO, m.CCNO, m.ProdID, z.Color, z.Size, z.ZNO, z.Qty, p.LineID, "
                                         "g.ID, p.GXName from JJ_CCZa z join JJ_CCMst m on m.SNO = z.SNO "
                                         "join vJJ002 p on p.ProdID = m.ProdID left join JJ_GX g on g.Name = p.GXName "
                                         "where z.SNO = ? order by z.ZNO, p.LineID"),
                          {sno});
    QList<QVariantList> rows;
    while (q.next()) {
        const QString cutting = q.value(0).toString().trimmed();
        const int bundle = q.value(5).toInt();
        const QString gx = q.value(8).toString().trimmed();
        const QString size = q.value(4).toString().trimmed();
        // Without a process code no coupon code is made, so it stays empty; the ticket reads
        // cutting record number, dash, bundle.
        rows << QVariantList{gx.isEmpty() ? QString() : couponCode(cutting, bundle, gx),
                             cutting,
                             q.value(1).toString().trimmed(),
                             q.value(2).toString().trimmed(),
                             q.value(3).toString().trimmed(),
                             size,
                             bundle,
                             q.value(6).toInt(),
                             q.value(7).toInt(),
                             gx,
                             q.value(9).toString().trimmed(),
                             QStringLiteral("%1-%2").arg(cutting).arg(bundle)};
    }
    return rows;
}

BundleWork bundleWork(Database &db, const QString &cutting, int bundle, const QString &process, bool byName,
                      const QString &ownSno, const QList<Pending> &pending)
{
    // The coupon code is built only to name the bundle in the refusal.
    const QString named = couponCode(cutting, bundle, process);
    // byName matches the process by name, otherwise by JJ_GX code ignoring case. Pieces booked by
    // other stored records are summed in the query, this record left out through ownSno; only the
    // first price line by LineID is used.
    QSqlQuery q = db.exec(
        QStringLiteral("select m.SNO, m.CCNO, m.ProdID, z.Qty, p.GXName, p.Price, "
                       "(select coalesce(sum(coalesce(d.Qty, 0) + coalesce(d.QtyFei, 0)), 0) from JJ_EMQtyDtl d "
                       "where d.CCSNO = z.SNO and d.ZNO = z.ZNO and d.GXName = p.GXName and d.SNO <> ?) "
                       "from JJ_CCZa z join JJ_CCMst m on m.SNO = z.SNO join vJJ002 p on p.ProdID = m.ProdID "
                       "%1 where upper(z.SNO) = upper(?) and z.ZNO = ? and %2 order by p.LineID")
            .arg(byName ? QString() : QStringLiteral("join JJ_GX g on g.Name = p.GXName"),
                 byName ? QStringLiteral("p.GXName = ?") : QStringLiteral("upper(g.ID) = upper(?)")),
        {notNull(ownSno), cutting.trimmed(), bundle, process.trimmed()});
    if (!q.next())
        throw RuleError(Msg::CouponUnknown, {}, named);
    BundleWork w;
    w.cutting = q.value(0).toString().trimmed();
    w.ccno = q.value(1).toString().trimmed();
    w.style = q.value(2).toString().trimmed();
    w.bundle = bundle;
    w.cut = q.value(3).toInt();
    w.process = q.value(4).toString().trimmed();
    w.price = Money::fromVariant(q.value(5));
    int held = q.value(6).toInt();
    // Lines not yet saved add their pieces when the cutting record matches ignoring case and
    // bundle and process match exactly.
    for (const Pending &p : pending)
        if (p.cutting.compare(w.cutting, Qt::CaseInsensitive) == 0 && p.bundle == bundle && p.process == w.process)
            held += p.pieces;
    // e.g. cut 20, 12 booked elsewhere and 5 on pending lines leave 3 owed; more held than cut
    // makes it negative.
    w.owed = w.cut - held;
    return w;
}

BundleWork couponWork(Database &db, const QString &scan, const QString &ownSno, const QList<Pending> &pending)
{
    const std::optional<Coupon> c = parseCoupon(scan);
    // Text that is not a coupon is refused, naming the text itself.
    if (!c)
        throw RuleError(Msg::CouponUnknown, {}, scan.trimmed());
    // Coupons name the process by code, so byName is false.
    BundleWork w = bundleWork(db, c->cutting, c->bundle, c->process, false, ownSno, pending);
    // An unpriced or zero-priced process and a bundle with nothing owed are refused.
    if (w.price <= Money())
        throw RuleError(Msg::ProcessNotPriced, {}, w.process);
    if (w.owed <= 0)
        throw RuleError(Msg::BundleOverBooked, {},
                        QStringLiteral("扎号 %1 %2 已记满 %3 件").arg(w.bundle).arg(w.process).arg(w.cut));
    return w;
}

void checkBookings(Database &server, const QString &sno)
{
    // the bundles this record books are taken in turn by every workstation
    // booking them, so the sums below include what the others committed
    server.exec(QStringLiteral("update JJ_CCZa set Qty = Qty where exists (select 1 from JJ_EMQtyDtl d "
                               "where d.SNO = ? and d.CCSNO = JJ_CCZa.SNO and d.ZNO = JJ_CCZa.ZNO)"),
                {sno});
    // Finds the first line by LineID whose bundle is gone, whose process is not in the style's
    // price list, or whose price is missing or not above zero.
    QSqlQuery unknown = server.exec(
        QStringLiteral("select d.CCSNO, d.ZNO, d.GXName, p.Price from JJ_EMQtyDtl d "
                       "left join JJ_CCZa z on z.SNO = d.CCSNO and z.ZNO = d.ZNO "
                       "left join JJ_CCMst m on m.SNO = z.SNO "
                       "left join vJJ002 p on p.ProdID = m.ProdID and p.GXName = d.GXName "
                       "where d.SNO = ? and (z.SNO is null or p.GXName is null or p.Price is null or p.Price <= 0) "
                       "order by d.LineID"),
        {sno});
    if (unknown.next()) {
        // A price present here means the line was matched but priced at zero or below; anything
        // else is an unknown bundle or process.
        if (!unknown.value(3).isNull())
            throw RuleError(Msg::ProcessNotPriced, {}, unknown.value(2).toString().trimmed());
        throw RuleError(Msg::CouponUnknown, {},
                        QStringLiteral("%1 扎号 %2 %3")
                            .arg(unknown.value(0).toString().trimmed())
                            .arg(unknown.value(1).toInt())
                            .arg(unknown.value(2).toString().trimmed()));
    }
    // For every bundle and process this record books, sums worked and spoiled pieces across all
    // stored records and compares with the cut count; e.g. 22 booked against 20 cut is refused,
    // naming the first by cutting record and bundle.
    QSqlQuery over = server.exec(
        QStringLiteral("select b.CCSNO, b.ZNO, b.GXName, b.Booked, z.Qty from (select CCSNO, ZNO, GXName, "
                       "sum(coalesce(Qty, 0) + coalesce(QtyFei, 0)) as Booked from JJ_EMQtyDtl "
                       "where exists (select 1 from JJ_EMQtyDtl o where o.SNO = ? and o.CCSNO = JJ_EMQtyDtl.CCSNO "
                       "and o.ZNO = JJ_EMQtyDtl.ZNO and o.GXName = JJ_EMQtyDtl.GXName) "
                       "group by CCSNO, ZNO, GXName) b join JJ_CCZa z on z.SNO = b.CCSNO and z.ZNO = b.ZNO "
                       "where b.Booked > z.Qty order by b.CCSNO, b.ZNO"),
        {sno});
    if (over.next())
        throw RuleError(Msg::BundleOverBooked, {},
                        QStringLiteral("%1 扎号 %2 %3：共 %4 件，裁片只有 %5 件")
                            .arg(over.value(0).toString().trimmed())
                            .arg(over.value(1).toInt())
                            .arg(over.value(2).toString().trimmed())
                            .arg(over.value(3).toInt())
                            .arg(over.value(4).toInt()));
}

QList<PriceLine> priceList(Database &db, const QString &style)
{
    QList<PriceLine> out;
    // Style matched ignoring case; lines come in process order.
    QSqlQuery q = db.exec(QStringLiteral("select LineID, GXName, Price from vJJ002 where upper(ProdID) = upper(?) "
                                         "order by LineID"),
                          {style.trimmed()});
    while (q.next())
        out << PriceLine{q.value(0).toInt(), q.value(1).toString().trimmed(), Money::fromVariant(q.value(2))};
    return out;
}

QList<QPair<QString, QString>> cuttingOrdersOf(Database &db, const QString &ccno)
{
    QList<QPair<QString, QString>> out;
    // Every cutting order with the number, ignoring case, highest record number first.
    QSqlQuery q = db.exec(QStringLiteral("select SNO, ProdID from JJ_CCMst where upper(CCNO) = upper(?) order by SNO desc"),
                          {ccno.trimmed()});
    while (q.next())
        out << qMakePair(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    return out;
}

bool workerInUse(Database &db, const QString &id)
{
    // A worker counts as used once any piece-work record, reward or deduction names the number,
    // ignoring case.
    return db.scalar(QStringLiteral("select (select count(*) from JJ_EMQtyMst where upper(EMID) = upper(?)) "
                                    "+ (select count(*) from JJ_Jiang where upper(EMID) = upper(?)) "
                                    "+ (select count(*) from JJ_Fa where upper(EMID) = upper(?))"),
                     {id, id, id})
               .toInt()
           > 0;
}

QString workerName(Database &db, const QString &id)
{
    // Empty when no worker has the number.
    return db.scalar(QStringLiteral("select Name from JJ_Employeer where upper(ID) = upper(?)"), {id.trimmed()})
        .toString()
        .trimmed();
}

} // namespace modista::payroll
