/*
 * Turns a computed requirement into saved purchasing documents. readSheetLists reads the three
 * MOPrint lists, mergeSideBySide pairs them row by row, and writePrintTable stores the result in
 * MOPrintTP. saveSheet then copies MOPrintTP into PODtl under a new POMst header, and saveCentral
 * copies POTP_* into PO_Mst, PO_Liao and PO_Fu. Both saves follow the same steps: lock the
 * FormInfo row, check the right to add, refuse an empty fabric list, choose the number, mark the
 * gathered lines and insert.
 */
#include "production/PurchasingRules.h"
#include "Database.h"
#include "FormInfo.h"
#include "MessageCatalogue.h"
#include "Numbering.h"
#include "PublicUnit.h"

#include <QSqlQuery>
#include <algorithm>

namespace modista::production {

namespace {

// Each row holds the first `columns` values as QVariants, in the query's order.
QList<QVariantList> readRows(Database &db, const QString &sql, int columns)
{
    QList<QVariantList> out;
    QSqlQuery q = db.exec(sql);
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < columns; ++c)
            row << q.value(c);
        out << row;
    }
    return out;
}

// The start of every purchasing save: the form's FormInfo row is locked so
// that two workstations saving take numbers one after the other, then the
// right to add is read as the server holds it now.
void lockAndCheckRight(Database &db, const TFormInfo &info, const SaveRequest &r)
{
    // A no-op update that takes the row lock, so a second save of the same form waits here until
    // the first commits.
    db.exec(QStringLiteral("update FormInfo set XNOStyle = XNOStyle where FormID = ?"), {info.FormID});
    requireRight(db, r.userId, info.FormID, &TFormPower::NewYN);
}

QString numberFor(Database &db, const TFormInfo &info, const SaveRequest &r)
{
    const QString head = checkedIdentifier(info.TBName1);
    // The requested number is kept only when no header in the form's first table has it yet.
    // Otherwise the next document number for the date is taken.
    if (!r.number.isEmpty()
        && db.scalar(QStringLiteral("select count(*) from %1 where SNO = ?").arg(head), {r.number}).toInt() == 0)
        return r.number;
    const NumberResult n = nextDocumentNumber(db, info, r.date);
    if (n.message)
        throw RuleError(*n.message);
    return n.number;
}

// Marks the gathered lines that are still waiting and as they were when
// the batch was computed; any other outcome means the batch is stale.
void markGatheredLines(Database &db, const QString &lines, const QString &number)
{
    const int gathered = db.scalar(QStringLiteral("select count(*) from %1").arg(lines)).toInt();
    // A line is marked only if it is still waiting and its SNO, RowKey, ID, Qty and both colours
    // match the gathered copy, with a null colour equal to an empty one. For example, if 12 lines
    // were gathered and one was purchased meanwhile, 11 are marked and the save is refused.
    const int marked = db.execCount(
        QStringLiteral("update NeedDan2 set PONO = ?, POYN = 1 where (POYN = 0 or POYN is null) and exists "
                       "(select 1 from %1 g where g.SNO = NeedDan2.SNO and g.RowKey = NeedDan2.RowKey "
                       "and g.ID = NeedDan2.ID and g.Qty = NeedDan2.Qty "
                       "and coalesce(g.Color, '') = coalesce(NeedDan2.Color, '') "
                       "and coalesce(g.ZhuangColor, '') = coalesce(NeedDan2.ZhuangColor, ''))")
            .arg(lines),
        {number});
    if (marked != gathered)
        throw RuleError(Msg::PurchaseBatchStale);
}

} // namespace

QList<SheetRow> mergeSideBySide(const SheetLists &lists)
{
    // The row count is the longest list. With 3 colours, 5 accessories and 2 contrasts there are 5
    // rows: rows 3–4 have null colour fields and rows 2–4 have null contrast fields.
    const qsizetype n = std::max({lists.colours.size(), lists.accessories.size(), lists.contrasts.size()});
    QList<SheetRow> rows(n);
    for (qsizetype i = 0; i < lists.colours.size(); ++i) {
        const QVariantList &c = lists.colours.at(i);
        rows[i].color = c.value(0);
        rows[i].unit = c.value(1);
        rows[i].qty = c.value(2);
        rows[i].qtyMian = c.value(3);
        rows[i].qtyLi = c.value(4);
    }
    for (qsizetype i = 0; i < lists.accessories.size(); ++i) {
        const QVariantList &a = lists.accessories.at(i);
        rows[i].name = a.value(0);
        rows[i].unitFu = a.value(1);
        rows[i].qtyFu = a.value(2);
    }
    for (qsizetype i = 0; i < lists.contrasts.size(); ++i) {
        const QVariantList &z = lists.contrasts.at(i);
        rows[i].nameZhuang = z.value(0);
        rows[i].colorZhuang = z.value(1);
        rows[i].qtyZhuang = z.value(2);
        rows[i].unitZhuang = z.value(3);
    }
    return rows;
}

SheetLists readSheetLists(Database &db)
{
    SheetLists l;
    l.colours = readRows(db, QStringLiteral("select Color, Unit, Qty, QtyMian, QtyLi from MOPrintMianLi order by Color"), 5);
    l.accessories = readRows(db, QStringLiteral("select Name, Unit, Qty from MOPrintFu order by Name"), 3);
    l.contrasts = readRows(db, QStringLiteral("select Name, Color, Qty, Unit from MOPrintZhuang order by Name, Color"), 4);
    return l;
}

void writePrintTable(Database &db, const QList<SheetRow> &rows)
{
    // Clearing and refilling happen in one transaction, so MOPrintTP never holds a partial sheet.
    runTransaction(db, [&] {
        db.exec(QStringLiteral("delete from MOPrintTP"));
        // a few dozen rows at most: in statements of up to 50 rows each
        for (qsizetype from = 0; from < rows.size(); from += 50) {
            // Rows go in batches of 50. For example, 120 rows give statements of 50, 50 and 20.
            // LineID is i + 1 across batches, so numbering runs 1 to 120 without restarting.
            const qsizetype to = std::min(rows.size(), from + 50);
            QStringList values;
            QVariantList params;
            for (qsizetype i = from; i < to; ++i) {
                const SheetRow &r = rows.at(i);
                values << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
                // The parameters must follow the column list, which puts UnitZhuang before
                // QtyZhuang, unlike the struct's field order.
                params << int(i + 1) << r.color << r.unit << r.qty << r.qtyMian << r.qtyLi << r.name << r.unitFu
                       << r.qtyFu << r.nameZhuang << r.colorZhuang << r.unitZhuang << r.qtyZhuang;
            }
            db.exec(QStringLiteral("insert into MOPrintTP (LineID, Color, Unit, Qty, QtyMian, QtyLi, Name, UnitFu, QtyFu, "
                                   "NameZhuang, ColorZhuang, UnitZhuang, QtyZhuang) values %1")
                        .arg(values.join(QStringLiteral(", "))),
                    params);
        }
    });
}

QString saveSheet(Database &db, const TFormInfo &info, const SaveRequest &r, const QString &style)
{
    QString number;
    runTransaction(
        db,
        [&] {
            lockAndCheckRight(db, info, r);
            // A sheet without fabric rows is refused before a number is taken.
            if (db.scalar(QStringLiteral("select count(*) from MOPrintMianLi")).toInt() == 0)
                throw RuleError(Msg::NoFabricLine);
            number = numberFor(db, info, r);
            // The pieces are read from the gathered lines before marking. With no lines, coalesce
            // gives 0.
            const qlonglong pieces = db.scalar(QStringLiteral("select coalesce(sum(Qty), 0) from MOPrintLines")).toLongLong();
            markGatheredLines(db, QStringLiteral("MOPrintLines"), number);
            db.exec(QStringLiteral("insert into POMst (SNO, SDate, ID, SumQty, State, ShenHe, Writer) "
                                   "values (?, ?, ?, ?, ?, 0, ?)"),
                    {number, DateToText(r.date), style, pieces, QStringLiteral("未审核"), r.userName});
            db.exec(QStringLiteral("insert into PODtl (SNO, LineID, Color, Unit, Qty, QtyMian, QtyLi, Name, UnitFu, QtyFu, "
                                   "NameZhuang, ColorZhuang, UnitZhuang, QtyZhuang) select ?, LineID, Color, Unit, Qty, "
                                   "QtyMian, QtyLi, Name, UnitFu, QtyFu, NameZhuang, ColorZhuang, UnitZhuang, QtyZhuang "
                                   "from MOPrintTP"),
                    {number});
        },
        5, [](const DbError &e) { return e.kind() == DbError::Kind::UniqueViolation; });
    return number;
}

QString saveCentral(Database &db, const TFormInfo &info, const SaveRequest &r)
{
    QString number;
    runTransaction(
        db,
        [&] {
            lockAndCheckRight(db, info, r);
            if (db.scalar(QStringLiteral("select count(*) from POTP_Liao")).toInt() == 0)
                throw RuleError(Msg::NoFabricLine);
            number = numberFor(db, info, r);
            markGatheredLines(db, QStringLiteral("POTP_Lines"), number);
            // One PO_Mst row per style with its total pieces, as required by the (SNO, ID) primary
            // key.
            db.exec(QStringLiteral("insert into PO_Mst (SNO, SDate, ID, Qty) select ?, ?, ID, sum(Qty) from POTP_Lines "
                                   "group by ID"),
                    {number, DateToText(r.date)});
            db.exec(QStringLiteral("insert into PO_Liao (SNO, ID, Name, Color, Unit, Qty, QtyMian, QtyLi) "
                                   "select ?, ID, Name, Color, Unit, Qty, QtyMian, QtyLi from POTP_Liao"),
                    {number});
            db.exec(QStringLiteral("insert into PO_Fu (SNO, ID, Name, Color, Unit, Qty) "
                                   "select ?, ID, Name, Color, Unit, Qty from POTP_Fu"),
                    {number});
        },
        5, [](const DbError &e) { return e.kind() == DbError::Kind::UniqueViolation; });
    return number;
}

} // namespace modista::production
