/*
 * Posts delivery notes to the server and keeps customer-order lines in step with them. Three
 * registered procedures each do one part. pSale007Mst writes the header and its shipping invoice,
 * pSale007Dtl writes one line, and pSale007Rate adds a quantity to the first matching order line.
 * DeliveryWriter reaches these only through the registry. write posts a note from the local store,
 * and takeBack reverses a stored note by running pSale007Rate with negated quantities before
 * deleting its rows. overDelivered uses the same match as pSale007Rate on order number, style,
 * colour and size with the lowest SYSNO, so its check names the line a save will update.
 */
#include "deliveries/DeliveryPosting.h"
#include "finance/FinancePosting.h"
#include "Database.h"
#include "LocalStore.h"
#include "MessageCatalogue.h"
#include "Money.h"
#include "ProcedureRegistry.h"

#include <QHash>
#include <QSqlQuery>

namespace modista::deliveries {

namespace {

// Looks an argument up by its full name, including the leading @, e.g. "@SNO".
QVariant arg(const ProcArgs &a, const char *name)
{
    return a.value(QString::fromLatin1(name));
}

// A null value gives an empty string; any other value is converted to text and trimmed, so " K01 "
// becomes "K01".
QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

void sale007Mst(Database &db, const ProcArgs &a)
{
    const QString kno = text(arg(a, "@KNO"));
    // The short name is copied into the header's ForShort column and can also stand in for a blank
    // AccCom.
    const QVariant shortName = db.scalar(QStringLiteral("SELECT ForShort FROM KeHu WHERE ID = ?"), {kno});
    QVariant accCom = arg(a, "@AccCom");
    // A blank account company falls back to the customer's short name, and that same value reaches
    // the shipping invoice below.
    if (text(accCom).isEmpty())
        accCom = shortName;
    // State defaults to 未审核 when blank, and ShenHe is stored as 1 for any nonzero value and 0
    // otherwise.
    db.exec(QStringLiteral("INSERT INTO SPMst (SNO, SDate, OldSNO, KNO, ForShort, FaPiao, ShuiLv, ZQty, ZJinE, JingShou, "
                           "Writer, BeiZhu, State, ShenHe, QuickCom, AccCom) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {arg(a, "@SNO"), arg(a, "@SDate"), arg(a, "@OldSNO"), kno, shortName, arg(a, "@FaPiao"), arg(a, "@ShuiLv"),
             arg(a, "@ZQty"), arg(a, "@ZJinE"), arg(a, "@JingShou"), arg(a, "@Writer"), arg(a, "@BeiZhu"),
             text(arg(a, "@State")).isEmpty() ? QVariant(QStringLiteral("未审核")) : arg(a, "@State"),
             arg(a, "@ShenHe").toInt() != 0 ? 1 : 0, arg(a, "@QuickCom"), accCom});
    // The invoice takes the header's values, including the AccCom fallback, so header and invoice
    // agree on who pays.
    finance::ShippingInvoice inv;
    inv.sno = text(arg(a, "@SNO"));
    inv.date = arg(a, "@SDate");
    inv.oldSno = arg(a, "@OldSNO");
    inv.customer = kno;
    inv.quickCom = arg(a, "@QuickCom");
    inv.accCom = accCom;
    inv.writer = arg(a, "@Writer");
    inv.remark = arg(a, "@BeiZhu");
    inv.qty = arg(a, "@ZQty");
    inv.money = arg(a, "@ZJinE");
    finance::writeShippingInvoice(db, inv);
}

void sale007Dtl(Database &db, const ProcArgs &a)
{
    // A blank unit is stored as 件.
    const QVariant unit = text(arg(a, "@Unit")).isEmpty() ? QVariant(QStringLiteral("件")) : arg(a, "@Unit");
    db.exec(QStringLiteral("INSERT INTO SPDtl (SNO, LineID, ID, Qty, Price, fMoney, BeiZhu, Color, GuiGe, CONO, Unit) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {arg(a, "@SNO"), arg(a, "@LineID"), arg(a, "@ID"), arg(a, "@Qty"), arg(a, "@Price"), arg(a, "@fMoney"),
             arg(a, "@BeiZhu"), arg(a, "@Color"), arg(a, "@GuiGe"), arg(a, "@CONO"), unit});
}

// One order line takes the quantity (the first of the order with that
// style, colour and size), so two equal lines never both count it.
void sale007Rate(Database &db, const ProcArgs &a)
{
    const QString cono = text(arg(a, "@CONO"));
    // A line with no order number is not tied to any order, so nothing is updated and no error is
    // raised.
    if (cono.isEmpty())
        return;
    const int qty = arg(a, "@Qty").toInt();
    // QtyTp accumulates what has been delivered, and FinishYn is set from the new total. With Qty
    // 100 and QtyTp 60, adding 50 gives 110, which is at least 100, so the line is finished;
    // adding -50 instead gives 10 and reopens it. The returned count is used to detect that no
    // order line matched.
    const int n = db.execCount(
        QStringLiteral("UPDATE NeedDan2 SET QtyTp = COALESCE(QtyTp, 0) + ?, "
                       "FinishYn = CASE WHEN COALESCE(QtyTp, 0) + ? >= Qty THEN 1 ELSE 0 END "
                       "WHERE SYSNO = (SELECT MIN(SYSNO) FROM NeedDan2 WHERE SNO = ? AND ID = ? "
                       "AND COALESCE(Color, '') = ? AND COALESCE(GuiGe, '') = ?)"),
        {qty, qty, cono, text(arg(a, "@ID")), text(arg(a, "@Color")), text(arg(a, "@GuiGe"))});
    // No order line matched this order number, style, colour and size. takeBack swallows exactly
    // this error, while write lets it end the posting.
    if (n == 0)
        throw RuleError(Msg::NoOrderLine, QStringLiteral("CONO"), cono);
}

// A stored or typed line reduced to the parts that identify its order line, plus its quantity.
struct StoredLine {
    QString id, color, size, cono;
    int qty = 0;
};

QString key(const QString &cono, const QString &id, const QString &color, const QString &size)
{
    // The 0x1f separator keeps parts from running together, so ("A", "BC") and ("AB", "C") give
    // different keys.
    return cono + QChar(0x1f) + id + QChar(0x1f) + color + QChar(0x1f) + size;
}

} // namespace

void registerDeliveryProcedures(ProcedureRegistry &reg)
{
    reg.add(QStringLiteral("pSale007Mst"), sale007Mst);
    reg.add(QStringLiteral("pSale007Dtl"), sale007Dtl);
    reg.add(QStringLiteral("pSale007Rate"), sale007Rate);
}

// Every stored line's quantity is subtracted from its order line before any row is deleted, so the
// order lines no longer count this note.
void DeliveryWriter::takeBack(Database &server, const QString &sno)
{
    QList<StoredLine> lines;
    // The lines are read in full before any procedure runs against the same server connection.
    QSqlQuery q = server.exec(QStringLiteral("SELECT ID, Color, GuiGe, CONO, Qty FROM SPDtl WHERE SNO = ? ORDER BY LineID"), {sno});
    while (q.next())
        lines.append({text(q.value(0)), text(q.value(1)), text(q.value(2)), text(q.value(3)), q.value(4).toInt()});
    for (const StoredLine &l : std::as_const(lines)) {
        try {
            m_procs.call(server, QStringLiteral("pSale007Rate"),
                         {{QStringLiteral("@ID"), l.id}, {QStringLiteral("@Qty"), -l.qty}, {QStringLiteral("@Color"), l.color},
                          {QStringLiteral("@GuiGe"), l.size}, {QStringLiteral("@CONO"), l.cono}});
        } catch (const RuleError &e) {
            // an order line gone since has nothing to take back
            if (e.msg() != Msg::NoOrderLine)
                throw;
        }
    }
    // Details are deleted before the header.
    server.exec(QStringLiteral("DELETE FROM SPDtl WHERE SNO = ?"), {sno});
    server.exec(QStringLiteral("DELETE FROM SPMst WHERE SNO = ?"), {sno});
}

void DeliveryWriter::write(Database &server, LocalStore &local, const QString &sno)
{
    // Reads the local SPMst with no filter and uses its first row as the note's header; no row at
    // all is a DbError.
    QSqlQuery h = local.db().exec(QStringLiteral("SELECT SDate, OldSNO, KNO, FaPiao, ShuiLv, JingShou, Writer, BeiZhu, State, "
                                                 "ShenHe, QuickCom, AccCom FROM SPMst"));
    if (!h.next())
        throw DbError(QStringLiteral("没有单据表头"));
    // A note needs a customer; h.value(2) is KNO.
    if (text(h.value(2)).isEmpty())
        throw RuleError(Msg::CustomerEmpty, QStringLiteral("KNO"));
    struct Line {
        QVariant id, qty, price, money, remark, color, size, cono, unit;
    };
    QList<Line> lines;
    QSqlQuery l = local.db().exec(
        QStringLiteral("SELECT ID, Qty, Price, fMoney, BeiZhu, Color, GuiGe, CONO, Unit FROM SPDtl ORDER BY LineID"));
    Money money;
    qlonglong pieces = 0;
    while (l.next()) {
        // Lines without a style are dropped here, so they are neither posted nor counted in the
        // totals.
        if (text(l.value(0)).isEmpty())
            continue;
        lines.append({text(l.value(0)), l.value(1).toInt(), l.value(2), l.value(3), text(l.value(4)), l.value(5),
                      l.value(6), l.value(7), l.value(8)});
        // The totals come from kept lines only. For example, lines of 3 and 5 pieces at 30.00 and
        // 50.00 give ZQty 8 and ZJinE 80.00.
        pieces += l.value(1).toInt();
        money = money + Money::fromVariant(l.value(3));
    }
    if (lines.isEmpty())
        throw RuleError(Msg::NoDeliveryLines);
    // The header goes first, carrying the totals summed above rather than any total stored
    // locally.
    m_procs.call(server, QStringLiteral("pSale007Mst"),
                 {{QStringLiteral("@SNO"), sno}, {QStringLiteral("@SDate"), h.value(0)}, {QStringLiteral("@OldSNO"), h.value(1)},
                  {QStringLiteral("@KNO"), text(h.value(2))}, {QStringLiteral("@FaPiao"), h.value(3)},
                  {QStringLiteral("@ShuiLv"), h.value(4)}, {QStringLiteral("@ZQty"), pieces},
                  {QStringLiteral("@ZJinE"), money.toSql()}, {QStringLiteral("@JingShou"), h.value(5)},
                  {QStringLiteral("@Writer"), h.value(6)}, {QStringLiteral("@BeiZhu"), h.value(7)},
                  {QStringLiteral("@State"), h.value(8)}, {QStringLiteral("@ShenHe"), h.value(9).toInt() != 0 ? 1 : 0},
                  {QStringLiteral("@QuickCom"), h.value(10)}, {QStringLiteral("@AccCom"), h.value(11)}});
    // LineID is renumbered 1, 2, 3... in local LineID order, so dropped lines leave no gaps.
    int lineId = 0;
    for (const Line &x : std::as_const(lines)) {
        m_procs.call(server, QStringLiteral("pSale007Dtl"),
                     {{QStringLiteral("@SNO"), sno}, {QStringLiteral("@LineID"), ++lineId}, {QStringLiteral("@ID"), x.id},
                      {QStringLiteral("@Qty"), x.qty}, {QStringLiteral("@Price"), x.price}, {QStringLiteral("@fMoney"), x.money},
                      {QStringLiteral("@BeiZhu"), x.remark}, {QStringLiteral("@Color"), x.color},
                      {QStringLiteral("@GuiGe"), x.size}, {QStringLiteral("@CONO"), x.cono}, {QStringLiteral("@Unit"), x.unit}});
        // Each line's quantity goes onto its order line right after the line is written. Unlike
        // takeBack, a NoOrderLine error here is not caught and stops the write.
        m_procs.call(server, QStringLiteral("pSale007Rate"),
                     {{QStringLiteral("@ID"), x.id}, {QStringLiteral("@Qty"), x.qty}, {QStringLiteral("@Color"), x.color},
                      {QStringLiteral("@GuiGe"), x.size}, {QStringLiteral("@CONO"), x.cono}});
    }
}

void declareDeliveryChecks(DocumentEngine &engine)
{
    // Finance supplies its document checks for SPMst.
    finance::declareFinanceDocChecks(engine, QStringLiteral("SPMst"));
    engine.setQuantityColumn(QStringLiteral("Qty"));
    engine.requireCode(QStringLiteral("ID"), QStringLiteral("ChanPin"));
    // The current hook is copied and called from the new one; capturing it by value keeps the new
    // lambda from calling itself.
    auto closing = engine.beforeReplace;
    engine.beforeReplace = [closing](Database &server, LocalStore &local, const QString &sno, bool removing) {
        closing(server, local, sno, removing);
        // The earlier checks run first, and only a deletion also removes the note's shipping
        // invoice.
        if (removing)
            finance::removeShippingInvoice(server, sno);
    };
}

// The typed quantity for each order line is totalled across all lines. That total is compared with
// Qty - QtyTp, plus whatever the stored note sno already delivered to the line, since a resave
// takes that back first. For example, an order line with Qty 100 and QtyTp 70, 20 of which came
// from this note, owes 50; typing 55 reports one sentence.
QStringList overDelivered(Database &server, const QList<QVariantMap> &lines, const QString &sno)
{
    QHash<QString, int> typed, before;
    QList<StoredLine> order;
    for (const QVariantMap &l : lines) {
        const StoredLine s{text(l.value(QStringLiteral("ID"))), text(l.value(QStringLiteral("Color"))),
                           text(l.value(QStringLiteral("GuiGe"))), text(l.value(QStringLiteral("CONO"))),
                           l.value(QStringLiteral("Qty")).toInt()};
        // Lines with no order number or no style are skipped, as pSale007Rate and write skip them.
        if (s.cono.isEmpty() || s.id.isEmpty())
            continue;
        const QString k = key(s.cono, s.id, s.color, s.size);
        // order keeps each key once, at its first line, so each order line is reported at most
        // once.
        if (!typed.contains(k))
            order << s;
        typed[k] += s.qty;
    }
    // A blank note number is a new note, so it has delivered nothing to count back.
    if (!sno.trimmed().isEmpty()) {
        QSqlQuery q = server.exec(QStringLiteral("SELECT ID, Color, GuiGe, CONO, Qty FROM SPDtl WHERE SNO = ?"), {sno.trimmed()});
        while (q.next())
            before[key(text(q.value(3)), text(q.value(0)), text(q.value(1)), text(q.value(2)))] += q.value(4).toInt();
    }
    QStringList out;
    for (const StoredLine &s : std::as_const(order)) {
        const QString k = key(s.cono, s.id, s.color, s.size);
        // The same MIN(SYSNO) choice as in pSale007Rate, so the check reads the order line the
        // save will update.
        QSqlQuery o = server.exec(QStringLiteral("SELECT Qty, COALESCE(QtyTp, 0) FROM NeedDan2 WHERE SYSNO = (SELECT MIN(SYSNO) "
                                                 "FROM NeedDan2 WHERE SNO = ? AND ID = ? AND COALESCE(Color, '') = ? "
                                                 "AND COALESCE(GuiGe, '') = ?)"),
                                  {s.cono, s.id, s.color, s.size});
        if (!o.next())
            continue; // the save names a line without its order line
        // The owed amount adds back only this note's own earlier quantities; other notes stay
        // counted in QtyTp.
        const int owed = o.value(0).toInt() - o.value(1).toInt() + before.value(k);
        if (typed.value(k) > owed)
            out << QStringLiteral("订单 %1 %2 %3 %4：送 %5，未交 %6")
                       .arg(s.cono, s.id, s.color, s.size)
                       .arg(typed.value(k))
                       .arg(owed);
    }
    return out;
}

} // namespace modista::deliveries
