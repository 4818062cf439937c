/*
 * Keeps per-warehouse material balances in StockNumMate in step with goods-in, goods-out and
 * stock-take notes, and builds the period closing rows. StockWriter::write copies a note from the
 * local store to the server under its new number, then posts it: the note's materials are locked
 * through lockBalances, receiveStock or issueStock applies each line in order, and the balances
 * and per-material moves in StockNumMove are written. A stock-take sets balances through
 * countStock and records no moves. StockWriter::takeBack reverses the recorded moves, or the line
 * prices when none exist, and deletes the note so write can store it again. StockClosing::check
 * and run, openingClosing and reverseLastClosing manage the closing tables, and
 * registerWarehouseProcedures makes the closing and per-line procedures callable by name.
 */
#include "warehouse/StockPosting.h"
#include "Database.h"
#include "LocalStore.h"
#include "MessageCatalogue.h"
#include "Money.h"
#include "ProcedureRegistry.h"
#include "PubClass.h"
#include "RowStatements.h"

#include <QMap>
#include <QSqlQuery>
#include <algorithm>

namespace modista {

namespace {

// Table names of one note kind: header, lines and the header's type column.
struct DocTables {
    const char *header, *lines, *typeColumn;
};

// Any kind other than In or Out maps to the stock-take tables, whose type column is null.
DocTables tablesOf(StockDocKind k)
{
    switch (k) {
    case StockDocKind::In: return {"StockMateIn", "StockMateInDtl", "StockInType"};
    case StockDocKind::Out: return {"StockMateOut", "StockMateOutDtl", "StockOutType"};
    default: return {"StockMateCheck", "StockMateCheckDtl", nullptr};
    }
}

// Check would also give "Out", but no stock-take path writes or reads StockNumMove, so the value
// only tells goods-in from goods-out there.
const char *kindCode(StockDocKind k)
{
    return k == StockDocKind::In ? "In" : "Out";
}

// The warehouse of a stored note header, trimmed; empty when no such note exists.
QString headerStor(Database &db, const char *header, const QString &sno)
{
    return db.scalar(QStringLiteral("select Stor from %1 where SNO = ?").arg(QString::fromLatin1(header)), {sno})
        .toString()
        .trimmed();
}

// True for a balance lockBalances has just created, or one at zero throughout; receipts, issues
// and counts then take the line's price as average.
bool isFresh(const StockBalance &b)
{
    return b.qty.isZero() && b.value.isZero() && b.average.isZero();
}

using Balances = QMap<QString, StockBalance>;

// Locks the warehouse's balances of the materials `mates` selects, creating
// empty ones, and reads them, in one statement: two saves on one material
// wait for each other instead of overwriting each other's result.
Balances lockBalances(Database &db, const QString &stor, const QString &mates, const QVariantList &params)
{
    // The update sets Qty to itself, so existing rows keep their values but are locked and
    // returned by RETURNING along with new ones; GROUP BY gives each material once, null codes are
    // dropped, and ORDER BY takes the rows in code order.
    QSqlQuery &q = db.prepared(QStringLiteral("INSERT INTO StockNumMate (Stor, MateID, Qty, Price_Avg, fMoney) "
                                              "SELECT ?, m.MateID, 0, 0, 0 FROM (%1) m WHERE m.MateID IS NOT NULL "
                                              "GROUP BY m.MateID ORDER BY m.MateID "
                                              "ON CONFLICT (Stor, MateID) DO UPDATE SET Qty = StockNumMate.Qty "
                                              "RETURNING MateID, Qty, fMoney, Price_Avg")
                                   .arg(mates));
    // stor binds the first placeholder; params fill those of mates, which follow it.
    db.run(q, QVariantList{stor} + params);
    Balances out;
    // Columns come back as MateID, Qty, fMoney, Price_Avg and fill qty, value and average;
    // materials mates does not select are absent.
    while (q.next())
        out.insert(q.value(0).toString(), {Money::fromVariant(q.value(1)), Money::fromVariant(q.value(2)),
                                           Money::fromVariant(q.value(3))});
    // finish releases the results so the prepared statement can run again.
    q.finish();
    return out;
}

const QStringList kBalanceColumns{"Stor", "MateID", "Qty", "fMoney", "Price_Avg"};
// A balance write replaces all three values with those computed here.
const QString kBalanceConflict = QStringLiteral(
    "ON CONFLICT (Stor, MateID) DO UPDATE SET Qty = excluded.Qty, fMoney = excluded.fMoney, Price_Avg = excluded.Price_Avg");
const QStringList kMoveColumns{"DocKind", "SNO", "Stor", "MateID", "Qty", "fMoney"};
// Moves add up: a second move for the same kind, note, warehouse and material adds its quantity
// and value, rounded to 4 decimals.
const QString kMoveConflict = QStringLiteral(
    "ON CONFLICT (DocKind, SNO, Stor, MateID) DO UPDATE SET Qty = ROUND(StockNumMove.Qty + excluded.Qty, 4), "
    "fMoney = ROUND(StockNumMove.fMoney + excluded.fMoney, 4)");

QList<QVariantList> balanceRows(const QString &stor, const Balances &balances)
{
    QList<QVariantList> rows;
    for (auto it = balances.cbegin(); it != balances.cend(); ++it)
        rows << QVariantList{stor, it.key(), it->qty.toSql(), it->value.toSql(), it->average.toSql()};
    return rows;
}

// Every balance in one statement (the rows exist: lockBalances made them).
void writeBalances(Database &db, const QString &stor, const Balances &balances)
{
    upsertRows(db, QStringLiteral("StockNumMate"), kBalanceColumns, balanceRows(stor, balances), kBalanceConflict);
}

struct LineMove {
    QString mate;
    Money qty, price;
};

// Posts a goods-in or goods-out note's lines, in line order, and records per
// material what it moved.
void postLines(Database &db, StockDocKind kind, const QString &sno, const QString &stor, const QList<LineMove> &lines)
{
    // The note's lines must already be in the server's lines table, because the lock selects the
    // materials from there.
    const QString table = QString::fromLatin1(tablesOf(kind).lines);
    Balances b = lockBalances(db, stor, QStringLiteral("SELECT MateID FROM %1 WHERE SNO = ?").arg(table), {sno});
    // The balances before posting, kept to work out the moves.
    const Balances before = b;
    // Lines apply one after another: a fresh material receiving 10 at 8 and then 10 at 12 goes to
    // 10 worth 80 at 8, then 20 worth 200 at 10.
    for (const LineMove &l : lines) {
        StockBalance &v = b[l.mate];
        v = kind == StockDocKind::In ? receiveStock(v, l.qty, l.price) : issueStock(v, l.qty, l.price);
    }
    QList<QVariantList> moves;
    // One move per locked material, after minus before, so the example records +20 and +200; a
    // locked material on no line gets a zero move.
    for (auto it = b.cbegin(); it != b.cend(); ++it) {
        const StockBalance was = before.value(it.key());
        moves << QVariantList{QString::fromLatin1(kindCode(kind)), sno, stor, it.key(), (it->qty - was.qty).toSql(),
                              (it->value - was.value).toSql()};
    }
    // A data-modifying CTE runs both inserts in one statement.
    if (db.isPostgres()) {
        // balances and moves in one round trip
        QSqlQuery &q = db.prepared(QStringLiteral("WITH b AS (INSERT INTO StockNumMate (%1) %2 %3) INSERT INTO StockNumMove (%4) %5 %6")
                                       .arg(kBalanceColumns.join(QLatin1Char(',')),
                                            jsonRowSource(db, QStringLiteral("StockNumMate"), kBalanceColumns), kBalanceConflict,
                                            kMoveColumns.join(QLatin1Char(',')),
                                            jsonRowSource(db, QStringLiteral("StockNumMove"), kMoveColumns), kMoveConflict));
        db.run(q, {jsonRows(kBalanceColumns, balanceRows(stor, b)), jsonRows(kMoveColumns, moves)});
        q.finish();
        return;
    }
    // Other databases take two statements, balances first.
    writeBalances(db, stor, b);
    upsertRows(db, QStringLiteral("StockNumMove"), kMoveColumns, moves, kMoveConflict);
}

// The same for a note already on the server.
void postDocument(Database &db, StockDocKind kind, const QString &sno, const QString &stor)
{
    // Lines without a material are skipped; LineID order keeps the order they were entered in.
    QSqlQuery l = db.exec(QStringLiteral("SELECT MateID, Qty, Price FROM %1 WHERE SNO = ? AND MateID IS NOT NULL "
                                         "ORDER BY LineID").arg(QString::fromLatin1(tablesOf(kind).lines)),
                          {sno});
    QList<LineMove> lines;
    while (l.next())
        lines << LineMove{l.value(0).toString(), Money::fromVariant(l.value(1)), Money::fromVariant(l.value(2))};
    postLines(db, kind, sno, stor, lines);
}

// Takes back what posting the note moved. A note posted before the moves
// were recorded goes back at its lines' prices.
void takeBackDocument(Database &db, StockDocKind kind, const QString &sno, const QString &fallbackStor)
{
    const QString code = QString::fromLatin1(kindCode(kind));
    const QString lines = QString::fromLatin1(tablesOf(kind).lines);
    // Moves are grouped by the warehouse they were recorded under.
    QMap<QString, Balances> moved; // per warehouse
    QString mates = QStringLiteral("SELECT MateID FROM StockNumMove WHERE DocKind = ? AND SNO = ? AND Stor = ?");
    QSqlQuery r = db.exec(QStringLiteral("SELECT Stor, MateID, Qty, fMoney FROM StockNumMove WHERE DocKind = ? AND SNO = ?"),
                          {code, sno});
    while (r.next())
        moved[r.value(0).toString()].insert(r.value(1).toString(),
                                            {Money::fromVariant(r.value(2)), Money::fromVariant(r.value(3)), {}});
    // Recorded moves are undone exactly; without them the lines are used instead.
    const bool recorded = !moved.isEmpty();
    if (!recorded) {
        mates = QStringLiteral("SELECT MateID FROM %1 WHERE SNO = ?").arg(lines);
        QSqlQuery l = db.exec(QStringLiteral("SELECT MateID, Qty, Price FROM %1 WHERE SNO = ? AND MateID IS NOT NULL")
                                  .arg(lines),
                              {sno});
        while (l.next()) {
            // Every line counts against the header's warehouse, and goods-out lines are negative
            // as their recorded moves are: out 5 at 12 gives -5 and -60, which the take-back adds
            // back.
            StockBalance &m = moved[fallbackStor][l.value(0).toString()];
            const Money qty = Money::fromVariant(l.value(1));
            const Money signedQty = kind == StockDocKind::In ? qty : -qty;
            m.qty += signedQty;
            m.value += signedQty * Money::fromVariant(l.value(2));
        }
    }
    for (auto w = moved.cbegin(); w != moved.cend(); ++w) {
        // Locks only the materials this query selects for the warehouse; the parameters match
        // whichever form mates has.
        const Balances b = lockBalances(db, w.key(), mates, recorded ? QVariantList{code, sno, w.key()} : QVariantList{sno});
        Balances after;
        // Only moved materials are rewritten, each with the average takeBackStock gives.
        for (auto it = w->cbegin(); it != w->cend(); ++it)
            after.insert(it.key(), takeBackStock(b.value(it.key()), *it));
        writeBalances(db, w.key(), after);
    }
    // The note's moves go in every warehouse, so the next posting records afresh.
    db.exec(QStringLiteral("DELETE FROM StockNumMove WHERE DocKind = ? AND SNO = ?"), {code, sno});
}

} // namespace

StockBalance receiveStock(const StockBalance &b, Money qty, Money price)
{
    // Quantity adds up and the average starts at the receipt price.
    StockBalance r{b.qty + qty, {}, price};
    // Below zero the old negative value is dropped and the whole balance is valued at the receipt
    // price: -2 on hand, receive 5 at 10, gives 3 worth 30.
    if (b.qty < Money()) {
        r.value = r.qty * price;
        return r;
    }
    r.value = b.value + qty * price;
    // The average stays between the old average and the price: 10 on hand worth 0 at average 8,
    // receive 10 at 12, gives 120/20 = 6, raised to 8.
    if (r.qty > Money() && r.value > Money()) {
        const Money from = isFresh(b) ? price : b.average;
        // When quantity or value is not above zero the average stays the receipt price.
        r.average = std::clamp(r.value / r.qty, std::min(from, price), std::max(from, price));
    }
    return r;
}

StockBalance issueStock(const StockBalance &b, Money qty, Money price)
{
    // The price counts only for a fresh balance; otherwise the average is kept and the value
    // follows the quantity: 20 at 10 issuing 5 gives 15 worth 150, and issuing past zero gives a
    // negative quantity and value.
    StockBalance r{b.qty - qty, {}, isFresh(b) ? price : b.average};
    r.value = r.qty * r.average;
    return r;
}

StockBalance countStock(const StockBalance &b, Money qty, Money price)
{
    // The counted quantity replaces the balance and is valued at the kept average: 12 counted at
    // average 10 is worth 120.
    StockBalance r{qty, {}, isFresh(b) ? price : b.average};
    r.value = r.qty * r.average;
    return r;
}

StockBalance takeBackStock(const StockBalance &b, const StockBalance &moved)
{
    // The average is recomputed only when quantity and value are both nonzero and of the same
    // sign: 20 worth 200 taking back 5 worth 60 gives 15 worth 140, about 9.33; otherwise the old
    // one stays.
    StockBalance r{b.qty - moved.qty, b.value - moved.value, b.average};
    if (!r.qty.isZero() && !r.value.isZero() && (r.qty > Money()) == (r.value > Money()))
        r.average = r.value / r.qty;
    return r;
}

void postGoodsIn(Database &db, const QString &sno, const QString &stor, int sign)
{
    // A positive sign posts from the stored lines; zero or negative takes back.
    if (sign > 0)
        postDocument(db, StockDocKind::In, sno, stor.trimmed());
    else
        takeBackDocument(db, StockDocKind::In, sno, stor.trimmed());
}

void postGoodsOut(Database &db, const QString &sno, const QString &stor, int sign)
{
    if (sign > 0)
        postDocument(db, StockDocKind::Out, sno, stor.trimmed());
    else
        takeBackDocument(db, StockDocKind::Out, sno, stor.trimmed());
}

void postStockTake(Database &db, const QString &sno, const QString &stor)
{
    // the counted quantity becomes the balance; a material counted on two
    // lines counts once with both quantities
    const QString s = stor.trimmed();
    // Every material on the note's lines is locked before the lines are read.
    Balances b = lockBalances(db, s, QStringLiteral("SELECT MateID FROM StockMateCheckDtl WHERE SNO = ?"), {sno});
    // SUM joins a material counted on two lines; MAX picks the price, which counts only for a
    // fresh balance.
    QSqlQuery l = db.exec(QStringLiteral("SELECT MateID, SUM(Qty_Check), MAX(Price) FROM StockMateCheckDtl "
                                         "WHERE SNO = ? AND MateID IS NOT NULL GROUP BY MateID"),
                          {sno});
    while (l.next()) {
        StockBalance &v = b[l.value(0).toString()];
        v = countStock(v, Money::fromVariant(l.value(1)), Money::fromVariant(l.value(2)));
    }
    // No moves are recorded, so takeBack leaves a stock-take's count in place and a resave counts
    // again.
    writeBalances(db, s, b);
}

void StockWriter::takeBack(Database &db, const QString &sno)
{
    const DocTables t = tablesOf(m_kind);
    // The header's warehouse is read before the header is deleted.
    const QString stor = headerStor(db, t.header, sno);
    // the saved version's movement goes back exactly: a note of 10 changed
    // to 8 nets -2 with the new posting
    if (m_kind == StockDocKind::In)
        postGoodsIn(db, sno, stor, -1);
    else if (m_kind == StockDocKind::Out)
        postGoodsOut(db, sno, stor, -1);
    // Lines are deleted after the reversal, whose line-price path reads them.
    db.exec(QStringLiteral("DELETE FROM %1 WHERE SNO = ?").arg(QString::fromLatin1(t.lines)), {sno});
    db.exec(QStringLiteral("DELETE FROM %1 WHERE SNO = ?").arg(QString::fromLatin1(t.header)), {sno});
}

void StockWriter::write(Database &db, LocalStore &local, const QString &sno)
{
    const DocTables t = tablesOf(m_kind);
    const QString header = QString::fromLatin1(t.header), lines = QString::fromLatin1(t.lines);
    // header: every column the two sides share, under the new number
    if (m_headerCols.isEmpty()) {
        // Worked out on the first write and kept for the writer's life, so later column changes on
        // either side go unseen; SYSNO is left out.
        m_headerCols = commonColumns(local.db().columns(header), db.columns(header));
        m_headerCols.removeIf([](const QString &c) { return c.compare(QLatin1String("SYSNO"), Qt::CaseInsensitive) == 0; });
    }
    const QStringList &cols = m_headerCols;
    QSqlQuery h = local.db().exec(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QLatin1Char(',')), header));
    // The local store must hold a header; its first row is used.
    if (!h.next())
        throw DbError(QStringLiteral("没有单据表头"));
    QVariantList hv;
    QString stor;
    for (int i = 0; i < cols.size(); ++i) {
        QVariant v = h.value(i);
        // The note takes its new number; Stor is kept for posting.
        if (cols[i].compare(QLatin1String("SNO"), Qt::CaseInsensitive) == 0)
            v = sno;
        if (cols[i].compare(QLatin1String("Stor"), Qt::CaseInsensitive) == 0)
            stor = v.toString().trimmed();
        hv << v;
    }
    const bool take = m_kind == StockDocKind::Check;

    // lines in order, amounts computed exactly and rounded to the form's decimals
    const QStringList lineCols = take ? QStringList{"SNO", "LineID", "MateID", "MateName", "GuiGe", "Unit", "Qty_KC", "Price", "Qty_Check"}
                                      : QStringList{"SNO", "LineID", "MateID", "MateName", "GuiGe", "Unit", "Qty", "Price", "fMoney", "BeiZhu"};
    const QString src = take ? QStringLiteral("SELECT MateID, MateName, GuiGe, Unit, Qty_KC, Price, Qty_Check FROM %1 ORDER BY LineID")
                             : QStringLiteral("SELECT MateID, MateName, GuiGe, Unit, Qty, Price, BeiZhu FROM %1 ORDER BY LineID");
    QSqlQuery l = local.db().exec(src.arg(lines));
    QList<QVariantList> rows;
    int line = 0;
    while (l.next()) {
        const QString mate = l.value(0).toString().trimmed();
        // Lines without a material are dropped and the rest numbered from 1 with no gaps: local A,
        // blank, B become 1 and 2.
        if (mate.isEmpty())
            continue;
        QVariantList r{sno, ++line, mate, l.value(1), l.value(2), l.value(3)};
        if (take) {
            // A stock-take stores book quantity, price and counted quantity as read.
            r << Money::fromVariant(l.value(4)).toSql() << Money::fromVariant(l.value(5)).toSql()
              << Money::fromVariant(l.value(6)).toSql();
        } else {
            const Money qty = Money::fromVariant(l.value(4)), price = Money::fromVariant(l.value(5));
            // fMoney is recomputed from quantity times price at m_decimals; the local amount is
            // not used.
            r << qty.toSql() << price.toSql() << (qty * price).rounded(m_decimals).toSql() << l.value(6);
        }
        rows << r;
    }
    if (db.isPostgres()) {
        // header and lines in one round trip
        QSqlQuery &q = db.prepared(QStringLiteral("WITH h AS (INSERT INTO %1 (%2) %3) INSERT INTO %4 (%5) %6")
                                       .arg(header, cols.join(QLatin1Char(',')).toLower(), jsonRowSource(db, header, cols),
                                            lines, lineCols.join(QLatin1Char(',')).toLower(),
                                            jsonRowSource(db, lines, lineCols)));
        db.run(q, {jsonRows(cols, {hv}), jsonRows(lineCols, rows)});
        q.finish();
    } else {
        // The header goes in before the lines.
        insertRows(db, header, cols, {hv});
        insertRows(db, lines, lineCols, rows);
    }
    // Header and lines are on the server before posting, because lockBalances reads the note's
    // materials from the lines table.
    if (take) {
        postStockTake(db, sno, stor);
        return;
    }
    // posted from the lines in hand, not read back
    QList<LineMove> moves;
    // Indexes 2, 6 and 7 are MateID, Qty and Price in lineCols order.
    for (const QVariantList &r : std::as_const(rows))
        moves << LineMove{r.at(2).toString(), Money::fromVariant(r.at(6)), Money::fromVariant(r.at(7))};
    postLines(db, m_kind, sno, stor, moves);
}

QPair<QString, QDate> latestClosing(Database &db)
{
    // The newest closing by end date, the opening period included.
    QSqlQuery q = db.exec(QStringLiteral("select SNO, Dt2 from StockMateJZSNO order by Dt2 desc"));
    // No closing gives an empty number and a null date.
    if (!q.next())
        return {};
    return {q.value(0).toString().trimmed(), QDate::fromString(q.value(1).toString().left(10), Qt::ISODate)};
}

bool StockClosing::check(Database &db) const
{
    // Nothing to close gives false without throwing.
    if (period.trimmed().isEmpty() || !start.isValid() || warehouses.isEmpty())
        return false;
    // Dates are compared as the text DateToText produces.
    const QString cut = DateToText(cutoff);
    // Each rule throws a RuleError with its message, in this order: period number already used,
    // goods-in after the cutoff, goods-out after the cutoff.
    if (db.scalar(QStringLiteral("select SNO from StockMateJZSNO where SNO = ?"), {period.trimmed()}).isValid())
        throw RuleError(Msg::DocumentsAfterCutoff);
    if (db.scalar(QStringLiteral("select SNO from StockMateIn where SDate > ?"), {cut}).isValid())
        throw RuleError(Msg::DocumentsAfterCutoff);
    if (db.scalar(QStringLiteral("select SNO from StockMateOut where SDate > ?"), {cut}).isValid())
        throw RuleError(Msg::PeriodAlreadyClosed);
    // A cutoff equal to the start gives false.
    if (cut == DateToText(start))
        return false;
    // A closing that already ends on or after the cutoff throws.
    if (db.scalar(QStringLiteral("select SNO from StockMateJZSNO where Dt2 >= ?"), {cut}).isValid())
        throw RuleError(Msg::CutoffTooEarly);
    return true;
}

void StockClosing::run(Database &db, const ProcedureRegistry &procs) const
{
    // All warehouses close in one transaction.
    runTransaction(db, [&] {
        for (int i = 0; i < warehouses.size(); ++i) {
            // The last warehouse gets Seq 99 and the others their index: three warehouses run as
            // 0, 1, 99, a single one as 99.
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
    // Running again replaces this warehouse's rows for the period.
    db.exec(QStringLiteral("DELETE FROM StockMateJZS WHERE SNO = ? AND Stor = ?"), {sno, stor});
    // QtyCF is brought forward plus in, minus out, plus more, minus less: 10 + 5 - 3 - 2 = 10; a
    // stock-take line counted 7 against a book 10 adds 3 to less; the 13 parameters bind in
    // placeholder order.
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
    // Only Seq 99 records the period, so a closing run writes its period row once.
    if (a.value(QStringLiteral("@Seq")).toInt() == 99)
        db.exec(QStringLiteral("INSERT INTO StockMateJZSNO (SNO, Dt1, Dt2) VALUES (?, ?, ?)"), {sno, dt1, dt2});
}

static void pStock0082(Database &db, const ProcArgs &a)
{
    // Without @SNO the opening is numbered 00-BS.
    const QString sno = a.value(QStringLiteral("@SNO"), QStringLiteral("00-BS")).toString();
    // running it again replaces the opening, whatever the case of its number
    db.exec(QStringLiteral("DELETE FROM StockMateJZS WHERE lower(SNO) = '00-bs'"));
    // The opening's period row goes the same way.
    db.exec(QStringLiteral("DELETE FROM StockMateJZSNO WHERE lower(SNO) = '00-bs'"));
    // Every warehouse's current quantity becomes the carried-forward quantity; the other quantity
    // columns are not set.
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
        // Reset at the start of the body and set at its end, so true only when both deletes ran.
        done = false;
        // The opening is left out, so it is never reversed here.
        const QVariant last = db.scalar(QStringLiteral("select SNO from StockMateJZSNO where lower(SNO) <> '00-bs' "
                                                       "order by Dt2 desc"));
        // With no closing besides the opening nothing changes and the result is false.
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
    // Every balance of one warehouse goes.
    db.exec(QStringLiteral("DELETE FROM StockNumMate WHERE Stor = ?"), {warehouse.trimmed()});
}

void clearEmptyStock(Database &db)
{
    // Balances at zero, below zero or without a quantity go, in all warehouses.
    db.exec(QStringLiteral("DELETE FROM StockNumMate WHERE Qty <= 0 OR Qty IS NULL"));
}

void registerWarehouseProcedures(ProcedureRegistry &reg)
{
    reg.add(QStringLiteral("pStock008"), pStock008);
    reg.add(QStringLiteral("pStock0082"), pStock0082);
    // the per-line stock procedures, for callers that post one line at a time
    using Change = StockBalance (*)(const StockBalance &, Money, Money);
    // Makes a named procedure from one balance change.
    auto line = [](Change change) {
        return [change](Database &db, const ProcArgs &a) {
            const Money qty = Money::fromVariant(a.value(QStringLiteral("@Qty"))),
                        price = Money::fromVariant(a.value(QStringLiteral("@Price")));
            const QString stor = a.value(QStringLiteral("@Stor")).toString().trimmed();
            // A one-row query of the given code locks and reads just that balance, creating it
            // when missing.
            Balances b = lockBalances(db, stor, QStringLiteral("SELECT CAST(? AS VARCHAR(30)) AS MateID"),
                                      {a.value(QStringLiteral("@MateID")).toString().trimmed()});
            // Only the balance is written; no StockNumMove rows result, so a note posted this way
            // alone is taken back at its lines' prices.
            for (StockBalance &v : b)
                v = change(v, qty, price);
            writeBalances(db, stor, b);
        };
    };
    reg.add(QStringLiteral("pStorMate_Add"), line(receiveStock));
    reg.add(QStringLiteral("pStorMate_Reduce"), line(issueStock));
    // An issue of minus the quantity puts it back at the current average, not at the price: 15 at
    // 10 plus 5 gives 20 worth 200.
    reg.add(QStringLiteral("pStorMate_ReAdd"),
            line([](const StockBalance &b, Money qty, Money price) { return issueStock(b, -qty, price); }));
    reg.add(QStringLiteral("pStorMate_Check"), line(countStock));
}

} // namespace modista
