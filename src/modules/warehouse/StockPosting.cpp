#include "warehouse/StockPosting.h"
#include "Database.h"
#include "LocalStore.h"
#include "MessageCatalogue.h"
#include "Money.h"
#include "ProcedureRegistry.h"
#include "PubClass.h"

namespace modista {

namespace {

struct DocTables {
    const char *header, *lines, *typeColumn;
};

DocTables tablesOf(StockDocKind k)
{
    switch (k) {
    case StockDocKind::In: return {"StockMateIn", "StockMateInDtl", "StockInType"};
    case StockDocKind::Out: return {"StockMateOut", "StockMateOutDtl", "StockOutType"};
    default: return {"StockMateCheck", "StockMateCheckDtl", nullptr};
    }
}

// Amounts are added in SQL rounded to their four places: on SQLite the sum
// of two REALs may miss the decimal by a binary tail, which would pile up
// balance after balance; on PostgreSQL the rounding changes nothing.
const QString kBalanceAfterUpsert = QStringLiteral("ROUND(StockNumMate.Qty + excluded.Qty, 4)");

// The balance's price after an upsert into StockNumMate: with `blend` the
// moving average takes in the incoming quantity at its price, as goods-in
// does; otherwise the average stays. The "* 1.0" keeps SQLite from dividing
// whole numbers as integers.
QString averageAfterUpsert(bool blend)
{
    return blend ? QStringLiteral("CASE WHEN StockNumMate.Qty + excluded.Qty <> 0 THEN "
                                  "ROUND((StockNumMate.Qty * StockNumMate.Price_Avg + excluded.Qty * "
                                  "excluded.Price_Avg) * 1.0 / (StockNumMate.Qty + excluded.Qty), 4) "
                                  "ELSE StockNumMate.Price_Avg END")
                 : QStringLiteral("StockNumMate.Price_Avg");
}

// Adds sign × the document's quantities per material, the average as
// averageAfterUpsert says.
void moveStock(Database &db, const char *lineTable, const QString &sno, const QString &stor, int sign, bool blend)
{
    const QString price = averageAfterUpsert(blend);
    db.exec(QStringLiteral("INSERT INTO StockNumMate (Stor, MateID, Qty, Price_Avg) "
                           "SELECT ?, MateID, %1 * SUM(Qty), CASE WHEN SUM(Qty) <> 0 THEN ROUND(SUM(Qty * Price) * 1.0 / SUM(Qty), 4) "
                           "ELSE MAX(Price) END FROM %2 WHERE SNO = ? GROUP BY MateID "
                           "ON CONFLICT (Stor, MateID) DO UPDATE SET Price_Avg = %3, Qty = %4")
                .arg(sign)
                .arg(QString::fromLatin1(lineTable), price, kBalanceAfterUpsert),
            {stor.trimmed(), sno});
}

QString headerStor(Database &db, const char *header, const QString &sno)
{
    return db.scalar(QStringLiteral("select Stor from %1 where SNO = ?").arg(QString::fromLatin1(header)), {sno})
        .toString()
        .trimmed();
}

} // namespace

void postGoodsIn(Database &db, const QString &sno, const QString &stor, int sign)
{
    moveStock(db, "StockMateInDtl", sno, stor, sign, true);
}

void postGoodsOut(Database &db, const QString &sno, const QString &stor, int sign)
{
    moveStock(db, "StockMateOutDtl", sno, stor, -sign, false);
}

void postStockTake(Database &db, const QString &sno, const QString &stor)
{
    // the counted quantity becomes the balance; a material counted on two
    // lines counts once with both quantities
    db.exec(QStringLiteral("INSERT INTO StockNumMate (Stor, MateID, Qty, Price_Avg) "
                           "SELECT ?, MateID, SUM(Qty_Check), MAX(Price) FROM StockMateCheckDtl WHERE SNO = ? "
                           "GROUP BY MateID ON CONFLICT (Stor, MateID) DO UPDATE SET Qty = excluded.Qty"),
            {stor.trimmed(), sno});
}

void StockWriter::takeBack(Database &db, const QString &sno)
{
    const DocTables t = tablesOf(m_kind);
    const QString stor = headerStor(db, t.header, sno);
    // the saved version's movement goes back exactly: a note of 10 changed
    // to 8 nets -2 with the new posting
    if (m_kind == StockDocKind::In)
        postGoodsIn(db, sno, stor, -1);
    else if (m_kind == StockDocKind::Out)
        postGoodsOut(db, sno, stor, -1);
    db.exec(QStringLiteral("DELETE FROM %1 WHERE SNO = ?").arg(QString::fromLatin1(t.lines)), {sno});
    db.exec(QStringLiteral("DELETE FROM %1 WHERE SNO = ?").arg(QString::fromLatin1(t.header)), {sno});
}

void StockWriter::write(Database &db, LocalStore &local, const QString &sno)
{
    const DocTables t = tablesOf(m_kind);
    const QString header = QString::fromLatin1(t.header), lines = QString::fromLatin1(t.lines);
    // header: every column the two sides share, under the new number
    if (m_headerCols.isEmpty()) {
        m_headerCols = commonColumns(local.db().columns(header), db.columns(header));
        m_headerCols.removeIf([](const QString &c) { return c.compare(QLatin1String("SYSNO"), Qt::CaseInsensitive) == 0; });
    }
    const QStringList &cols = m_headerCols;
    QSqlQuery h = local.db().exec(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QLatin1Char(',')), header));
    if (!h.next())
        throw DbError(QStringLiteral("没有单据表头"));
    QVariantList hv;
    QString stor;
    for (int i = 0; i < cols.size(); ++i) {
        QVariant v = h.value(i);
        if (cols[i].compare(QLatin1String("SNO"), Qt::CaseInsensitive) == 0)
            v = sno;
        if (cols[i].compare(QLatin1String("Stor"), Qt::CaseInsensitive) == 0)
            stor = v.toString().trimmed();
        hv << v;
    }
    insertRows(db, header, cols, {hv});

    // lines in order, amounts computed exactly and rounded to the form's decimals
    const bool take = m_kind == StockDocKind::Check;
    const QStringList lineCols = take ? QStringList{"SNO", "LineID", "MateID", "MateName", "GuiGe", "Unit", "Qty_KC", "Price", "Qty_Check"}
                                      : QStringList{"SNO", "LineID", "MateID", "MateName", "GuiGe", "Unit", "Qty", "Price", "fMoney", "BeiZhu"};
    const QString src = take ? QStringLiteral("SELECT MateID, MateName, GuiGe, Unit, Qty_KC, Price, Qty_Check FROM %1 ORDER BY LineID")
                             : QStringLiteral("SELECT MateID, MateName, GuiGe, Unit, Qty, Price, BeiZhu FROM %1 ORDER BY LineID");
    QSqlQuery l = local.db().exec(src.arg(lines));
    QList<QVariantList> rows;
    int line = 0;
    while (l.next()) {
        const QString mate = l.value(0).toString().trimmed();
        if (mate.isEmpty())
            continue;
        QVariantList r{sno, ++line, mate, l.value(1), l.value(2), l.value(3)};
        if (take) {
            r << Money::fromVariant(l.value(4)).toSql() << Money::fromVariant(l.value(5)).toSql()
              << Money::fromVariant(l.value(6)).toSql();
        } else {
            const Money qty = Money::fromVariant(l.value(4)), price = Money::fromVariant(l.value(5));
            r << qty.toSql() << price.toSql() << (qty * price).rounded(m_decimals).toSql() << l.value(6);
        }
        rows << r;
    }
    insertRows(db, lines, lineCols, rows);
    switch (m_kind) {
    case StockDocKind::In: postGoodsIn(db, sno, stor, 1); break;
    case StockDocKind::Out: postGoodsOut(db, sno, stor, 1); break;
    case StockDocKind::Check: postStockTake(db, sno, stor); break;
    }
}

QPair<QString, QDate> latestClosing(Database &db)
{
    QSqlQuery q = db.exec(QStringLiteral("select SNO, Dt2 from StockMateJZSNO order by Dt2 desc"));
    if (!q.next())
        return {};
    return {q.value(0).toString().trimmed(), QDate::fromString(q.value(1).toString().left(10), Qt::ISODate)};
}

bool StockClosing::check(Database &db) const
{
    if (period.trimmed().isEmpty() || !start.isValid() || warehouses.isEmpty())
        return false;
    const QString cut = DateToText(cutoff);
    if (db.scalar(QStringLiteral("select SNO from StockMateJZSNO where SNO = ?"), {period.trimmed()}).isValid())
        throw RuleError(Msg::DocumentsAfterCutoff);
    if (db.scalar(QStringLiteral("select SNO from StockMateIn where SDate > ?"), {cut}).isValid())
        throw RuleError(Msg::DocumentsAfterCutoff);
    if (db.scalar(QStringLiteral("select SNO from StockMateOut where SDate > ?"), {cut}).isValid())
        throw RuleError(Msg::PeriodAlreadyClosed);
    if (cut == DateToText(start))
        return false;
    if (db.scalar(QStringLiteral("select SNO from StockMateJZSNO where Dt2 >= ?"), {cut}).isValid())
        throw RuleError(Msg::CutoffTooEarly);
    return true;
}

void StockClosing::run(Database &db, const ProcedureRegistry &procs) const
{
    runTransaction(db, [&] {
        for (int i = 0; i < warehouses.size(); ++i) {
            procs.call(db, QStringLiteral("pStock008"),
                       {{QStringLiteral("@Stor"), warehouses[i]},
                        {QStringLiteral("@Seq"), i == warehouses.size() - 1 ? 99 : i},
                        {QStringLiteral("@PreSNO"), previous},
                        {QStringLiteral("@SNO"), period.trimmed()},
                        {QStringLiteral("@Dt1"), DateToText(start)},
                        {QStringLiteral("@Dt2"), DateToText(cutoff)}});
        }
    });
}

// One warehouse's closing rows, set-based: brought forward from the previous
// period plus the period's goods in and out and stock-take differences.
static void pStock008(Database &db, const ProcArgs &a)
{
    const QString stor = a.value(QStringLiteral("@Stor")).toString().trimmed();
    const QString sno = a.value(QStringLiteral("@SNO")).toString();
    const QString prev = a.value(QStringLiteral("@PreSNO")).toString();
    const QString dt1 = a.value(QStringLiteral("@Dt1")).toString(), dt2 = a.value(QStringLiteral("@Dt2")).toString();
    db.exec(QStringLiteral("DELETE FROM StockMateJZS WHERE SNO = ? AND Stor = ?"), {sno, stor});
    db.exec(QStringLiteral(
                "INSERT INTO StockMateJZS (SNO, Stor, MateID, QtyBF, QtyIn, QtyOut, QtyMore, QtyLess, QtyCF) "
                "SELECT ?, ?, MateID, SUM(bf), SUM(qin), SUM(qout), SUM(more), SUM(less), "
                "ROUND(SUM(bf) + SUM(qin) - SUM(qout) + SUM(more) - SUM(less), 4) FROM ("
                " SELECT MateID, QtyCF AS bf, 0 AS qin, 0 AS qout, 0 AS more, 0 AS less FROM StockMateJZS"
                "  WHERE SNO = ? AND Stor = ?"
                " UNION ALL SELECT d.MateID, 0, d.Qty, 0, 0, 0 FROM StockMateInDtl d JOIN StockMateIn h ON h.SNO = d.SNO"
                "  WHERE h.Stor = ? AND h.SDate >= ? AND h.SDate <= ?"
                " UNION ALL SELECT d.MateID, 0, 0, d.Qty, 0, 0 FROM StockMateOutDtl d JOIN StockMateOut h ON h.SNO = d.SNO"
                "  WHERE h.Stor = ? AND h.SDate >= ? AND h.SDate <= ?"
                " UNION ALL SELECT d.MateID, 0, 0, 0,"
                "  CASE WHEN d.Qty_Check > d.Qty_KC THEN ROUND(d.Qty_Check - d.Qty_KC, 4) ELSE 0 END,"
                "  CASE WHEN d.Qty_KC > d.Qty_Check THEN ROUND(d.Qty_KC - d.Qty_Check, 4) ELSE 0 END"
                "  FROM StockMateCheckDtl d JOIN StockMateCheck h ON h.SNO = d.SNO"
                "  WHERE h.Stor = ? AND h.SDate >= ? AND h.SDate <= ?"
                ") x GROUP BY MateID"),
            {sno, stor, prev, stor, stor, dt1, dt2, stor, dt1, dt2, stor, dt1, dt2});
    if (a.value(QStringLiteral("@Seq")).toInt() == 99)
        db.exec(QStringLiteral("INSERT INTO StockMateJZSNO (SNO, Dt1, Dt2) VALUES (?, ?, ?)"), {sno, dt1, dt2});
}

static void pStock0082(Database &db, const ProcArgs &a)
{
    const QString sno = a.value(QStringLiteral("@SNO"), QStringLiteral("00-BS")).toString();
    // running it again replaces the opening, whatever the case of its number
    db.exec(QStringLiteral("DELETE FROM StockMateJZS WHERE lower(SNO) = '00-bs'"));
    db.exec(QStringLiteral("DELETE FROM StockMateJZSNO WHERE lower(SNO) = '00-bs'"));
    db.exec(QStringLiteral("INSERT INTO StockMateJZS (SNO, Stor, MateID, QtyCF) SELECT ?, Stor, MateID, Qty FROM StockNumMate"),
            {sno});
    db.exec(QStringLiteral("INSERT INTO StockMateJZSNO (SNO, Dt1, Dt2) VALUES (?, ?, ?)"),
            {sno, a.value(QStringLiteral("@Dt1")), a.value(QStringLiteral("@Dt2"))});
}

void openingClosing(Database &db, const QDate &start, const QDate &cutoff)
{
    runTransaction(db, [&] {
        pStock0082(db, {{QStringLiteral("@SNO"), kOpeningPeriod},
                        {QStringLiteral("@Dt1"), DateToText(start)},
                        {QStringLiteral("@Dt2"), DateToText(cutoff)}});
    });
}

bool reverseLastClosing(Database &db, QString *period)
{
    bool done = false;
    runTransaction(db, [&] {
        done = false;
        const QVariant last = db.scalar(QStringLiteral("select SNO from StockMateJZSNO where lower(SNO) <> '00-bs' "
                                                       "order by Dt2 desc"));
        if (!last.isValid())
            return;
        db.exec(QStringLiteral("DELETE FROM StockMateJZS WHERE SNO = ?"), {last});
        db.exec(QStringLiteral("DELETE FROM StockMateJZSNO WHERE SNO = ?"), {last});
        if (period)
            *period = last.toString().trimmed();
        done = true;
    });
    return done;
}

void clearStock(Database &db, const QString &warehouse)
{
    db.exec(QStringLiteral("DELETE FROM StockNumMate WHERE Stor = ?"), {warehouse.trimmed()});
}

void clearEmptyStock(Database &db)
{
    db.exec(QStringLiteral("DELETE FROM StockNumMate WHERE Qty <= 0 OR Qty IS NULL"));
}

void registerWarehouseProcedures(ProcedureRegistry &reg)
{
    reg.add(QStringLiteral("pStock008"), pStock008);
    reg.add(QStringLiteral("pStock0082"), pStock0082);
    // the per-line stock procedures, for callers that post one line at a time
    auto line = [](int sign, bool blend) {
        return [sign, blend](Database &db, const ProcArgs &a) {
            const Money qty = Money::fromVariant(a.value(QStringLiteral("@Qty"))),
                        price = Money::fromVariant(a.value(QStringLiteral("@Price")));
            const QString blendSql = averageAfterUpsert(blend);
            db.exec(QStringLiteral("INSERT INTO StockNumMate (Stor, MateID, Qty, Price_Avg) VALUES (?, ?, ?, ?) "
                                   "ON CONFLICT (Stor, MateID) DO UPDATE SET Price_Avg = %1, Qty = %2")
                        .arg(blendSql, kBalanceAfterUpsert),
                    {a.value(QStringLiteral("@Stor")).toString().trimmed(),
                     a.value(QStringLiteral("@MateID")).toString().trimmed(), (sign > 0 ? qty : -qty).toSql(),
                     price.toSql()});
        };
    };
    reg.add(QStringLiteral("pStorMate_Add"), line(1, true));
    reg.add(QStringLiteral("pStorMate_Reduce"), line(-1, false));
    reg.add(QStringLiteral("pStorMate_ReAdd"), line(1, false));
    reg.add(QStringLiteral("pStorMate_Check"), [](Database &db, const ProcArgs &a) {
        db.exec(QStringLiteral("INSERT INTO StockNumMate (Stor, MateID, Qty, Price_Avg) VALUES (?, ?, ?, ?) "
                               "ON CONFLICT (Stor, MateID) DO UPDATE SET Qty = excluded.Qty"),
                {a.value(QStringLiteral("@Stor")).toString().trimmed(), a.value(QStringLiteral("@MateID")).toString().trimmed(),
                 Money::fromVariant(a.value(QStringLiteral("@Qty"))).toSql(),
                 Money::fromVariant(a.value(QStringLiteral("@Price"))).toSql()});
    });
}

} // namespace modista
