/*
 * Computes a style's material requirement in SQL from its open NeedDan2 lines, as two procedures.
 * autoMOPrint empties the MOPrint* tables and fills them for one style, for a purchase sheet. pPO
 * replaces only its own style's rows in the POTP_* tables, so several styles build up one central
 * purchase. Both first copy the open lines into a *Lines table and compute everything from that
 * copy: fabric and lining per colour from ChanPin, per-piece accessories from ChanPinBOM,
 * accessories by colour from ChanPinBOM4, and contrast colours from ChanPinBOM5. The file also
 * supplies the list and page SQL, a style's fabric data and a text stamp of its waiting lines.
 */
#include "production/PurchasingData.h"
#include "Database.h"
#include "Money.h"
#include "NumberFormat.h"
#include "ProcedureRegistry.h"

#include <QSqlQuery>

namespace modista::production {

namespace {

// A line counts as waiting while POYN is 0 or null. The same test selects lines for gathering, for
// the stamp, and in the schema's views.
const char *const kOpen = "(POYN = 0 or POYN is null)";

QString styleArg(const ProcArgs &args)
{
    // A missing or blank @ID is refused before any work table is touched.
    const QString style = args.value(QStringLiteral("@ID")).toString().trimmed();
    if (style.isEmpty())
        throw DbError(QStringLiteral("没有指定款式"));
    return style;
}

// The waiting lines of a style into a lines table; the whole code is
// compared, so "A1" never takes the lines of "A10".
void gatherLines(Database &db, const QString &table, const QString &style)
{
    // The lines are copied as they stand now. Later changes to NeedDan2 do not alter this batch,
    // and the save can detect such changes by comparing against the copy.
    db.exec(QStringLiteral("insert into %1 (SNO, RowKey, ID, Color, ZhuangColor, Unit, Qty) "
                           "select SNO, RowKey, ID, Color, ZhuangColor, Unit, Qty from NeedDan2 where ID = ? and %2")
                .arg(table, QLatin1String(kOpen)),
            {style});
}

void autoMOPrint(Database &db, const ProcArgs &args)
{
    const QString style = styleArg(args);
    // All four tables are emptied, so the result only ever holds the one style asked for.
    for (const char *t : {"MOPrintLines", "MOPrintMianLi", "MOPrintFu", "MOPrintZhuang"})
        db.exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    gatherLines(db, QStringLiteral("MOPrintLines"), style);
    // Groups by colour and by the style's consumption per piece. For example, 120 red pieces with
    // MianQty 1.35 give QtyMian 162. max(Unit) keeps one unit per colour row.
    db.exec(QStringLiteral("insert into MOPrintMianLi (Color, Unit, Qty, QtyMian, QtyLi) "
                           "select l.Color, max(l.Unit), sum(l.Qty), round(sum(l.Qty) * c.MianQty, 4), "
                           "round(sum(l.Qty) * c.LiQty, 4) from MOPrintLines l join ChanPin c on c.ID = l.ID "
                           "group by l.Color, c.MianQty, c.LiQty"));
    // The BOM quantities per name and unit are summed, then multiplied by all gathered pieces. For
    // example, 2 + 1 per piece over 300 pieces gives 900. With no lines, sum(Qty) is null and the
    // Pieces filter leaves no accessory rows.
    db.exec(QStringLiteral("insert into MOPrintFu (Name, Unit, Qty) "
                           "select b.Name, b.Unit, round(sum(b.Qty) * t.Pieces, 4) from ChanPinBOM b "
                           "cross join (select sum(Qty) as Pieces from MOPrintLines) t "
                           "where b.ID = ? and t.Pieces is not null group by b.Name, b.Unit, t.Pieces"),
            {style});
    // accessories by colour (rib, zip) and contrast colours, each with its colour
    db.exec(QStringLiteral("insert into MOPrintZhuang (Name, Color, Qty, Unit) "
                           "select b.Name, l.Color, round(sum(l.Qty * b.Qty), 4), b.Unit from ChanPinBOM4 b "
                           "join MOPrintLines l on l.ID = b.ID where b.ID = ? group by b.Name, l.Color, b.Unit"),
            {style});
    // Contrast rows are grouped by the lines' ZhuangColor and carry no unit.
    db.exec(QStringLiteral("insert into MOPrintZhuang (Name, Color, Qty, Unit) "
                           "select b.Name, l.ZhuangColor, round(sum(l.Qty * b.Qty), 4), null from ChanPinBOM5 b "
                           "join MOPrintLines l on l.ID = b.ID where b.ID = ? group by b.Name, l.ZhuangColor"),
            {style});
}

void pPO(Database &db, const ProcArgs &args)
{
    const QString style = styleArg(args);
    // lines of this style gathered before (the style listed twice) are replaced
    for (const char *t : {"POTP_Lines", "POTP_Liao", "POTP_Fu"})
        db.exec(QStringLiteral("delete from %1 where ID = ?").arg(QLatin1String(t)), {style});
    gatherLines(db, QStringLiteral("POTP_Lines"), style);
    db.exec(QStringLiteral("insert into POTP_Liao (ID, Name, Color, Unit, Qty, QtyMian, QtyLi) "
                           "select l.ID, c.MianLiao, l.Color, max(l.Unit), sum(l.Qty), round(sum(l.Qty) * c.MianQty, 4), "
                           "round(sum(l.Qty) * c.LiQty, 4) from POTP_Lines l join ChanPin c on c.ID = l.ID "
                           "where l.ID = ? group by l.ID, c.MianLiao, l.Color, c.MianQty, c.LiQty"),
            {style});
    // The piece count is limited to this style's lines, because POTP_Lines also holds the other
    // styles. The style fills both placeholders.
    db.exec(QStringLiteral("insert into POTP_Fu (ID, Name, Color, Unit, Qty) "
                           "select b.ID, b.Name, null, b.Unit, round(sum(b.Qty) * t.Pieces, 4) from ChanPinBOM b "
                           "cross join (select sum(Qty) as Pieces from POTP_Lines where ID = ?) t "
                           "where b.ID = ? and t.Pieces is not null group by b.ID, b.Name, b.Unit, t.Pieces"),
            {style, style});
    // Accessories by colour go into POTP_Fu with the line colour set. Plain accessories above have
    // a null Color.
    db.exec(QStringLiteral("insert into POTP_Fu (ID, Name, Color, Unit, Qty) "
                           "select b.ID, b.Name, l.Color, b.Unit, round(sum(l.Qty * b.Qty), 4) from ChanPinBOM4 b "
                           "join POTP_Lines l on l.ID = b.ID where b.ID = ? group by b.ID, b.Name, l.Color, b.Unit"),
            {style});
    // Contrast materials are also stored in POTP_Fu, keyed by ZhuangColor, with a null unit.
    db.exec(QStringLiteral("insert into POTP_Fu (ID, Name, Color, Unit, Qty) "
                           "select b.ID, b.Name, l.ZhuangColor, null, round(sum(l.Qty * b.Qty), 4) from ChanPinBOM5 b "
                           "join POTP_Lines l on l.ID = b.ID where b.ID = ? group by b.ID, b.Name, l.ZhuangColor"),
            {style});
}

} // namespace

QString waitingStylesSql()
{
    return QStringLiteral("select ID, Qty from vPOWaiting order by ID");
}

QString selectableStylesSql()
{
    return QStringLiteral("select ID, Qty, Selected from vPOStyles order by ID");
}

QString pageSql(Page page)
{
    // a supplier's short name is not unique: the first supplier of that name gives the address
    const QString supplier = QStringLiteral(
        "left join Supplyer s on s.SupID = (select min(x.SupID) from Supplyer x where x.SupForshort = %1) ");
    switch (page) {
    case Page::Fabric:
        return QStringLiteral("select c.SupForshort1 as SupForshort, t.Name, t.Color, t.Qty, t.QtyMian as QtyLiao, t.Unit, "
                              "t.ID, s.Address, s.Tel, s.Mobile from POTP_Liao t left join ChanPin c on c.ID = t.ID ")
               + supplier.arg(QStringLiteral("c.SupForshort1"))
               + QStringLiteral("order by SupForshort, t.Name, t.Color, t.ID");
    case Page::Lining:
        // Lining rows are kept when a lining is named or the lining quantity is non-zero. A null
        // QtyLi with no name drops the row.
        return QStringLiteral("select c.SupForshort2 as SupForshort, c.LiLiao as Name, t.Color, t.Qty, t.QtyLi as QtyLiao, "
                              "t.Unit, t.ID, s.Address, s.Tel, s.Mobile from POTP_Liao t left join ChanPin c on c.ID = t.ID ")
               + supplier.arg(QStringLiteral("c.SupForshort2"))
               + QStringLiteral("where coalesce(c.LiLiao, '') <> '' or t.QtyLi <> 0 order by SupForshort, Name, t.Color, t.ID");
    case Page::Accessories:
        break;
    }
    // Accessories, and any other value, read POTP_Fu in table order with no sorting.
    return QStringLiteral("select ID, Name, Color, Unit, Qty from POTP_Fu");
}

void registerPurchasingProcedures(ProcedureRegistry &registry)
{
    registry.add(QStringLiteral("autoMOPrint"), autoMOPrint);
    registry.add(QStringLiteral("pPO"), pPO);
}

void clearCentralWork(Database &db)
{
    for (const char *t : {"POTP_Lines", "POTP_Liao", "POTP_Fu"})
        db.exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
}

StyleFabric styleFabric(Database &db, const QString &style)
{
    StyleFabric f;
    // An unknown style leaves all four fields empty.
    QSqlQuery q = db.exec(QStringLiteral("select MianLiao, LiLiao, MianQty, LiQty from ChanPin where ID = ?"), {style});
    if (q.next()) {
        f.mianLiao = q.value(0).toString().trimmed();
        f.liLiao = q.value(1).toString().trimmed();
        f.mianQty = plainDecimal(Money::fromVariant(q.value(2)));
        f.liQty = plainDecimal(Money::fromVariant(q.value(3)));
    }
    return f;
}

QString waitingLinesStamp(Database &db, const QString &style)
{
    // Lines are ordered by SNO and RowKey, so the same set of waiting lines always gives the same
    // text. Fields are joined with the control character \x1f and lines with \x1e. A style with no
    // waiting lines gives an empty string.
    QSqlQuery q = db.exec(QStringLiteral("select SNO, RowKey, Color, ZhuangColor, Qty from NeedDan2 where ID = ? and %1 "
                                         "order by SNO, RowKey")
                              .arg(QLatin1String(kOpen)),
                          {style});
    QStringList parts;
    while (q.next())
        parts << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString(), q.value(4).toString()}
                     .join(QLatin1Char('\x1f'));
    return parts.join(QLatin1Char('\x1e'));
}

} // namespace modista::production
