/*
 * Server-side posting of the three outside documents: order, return and receipt. WFWriter reads
 * the head and lines from the local store and passes each through a registered procedure that
 * inserts into the kind's server tables, while takeBack deletes them again. A receipt also moves
 * InQty on the sent lines it names by autoNOWF, adding on write and subtracting on takeBack, so
 * deleting and rewriting a receipt nets out. declareWFChecks sets up line numbering and, for sent
 * documents, keeps server-managed columns and refuses to drop lines that already have receipts.
 */
#include "outside/OutsidePosting.h"
#include "Database.h"
#include "FormInfo.h"
#include "LocalStore.h"
#include "MessageCatalogue.h"
#include "Money.h"
#include "ProcedureRegistry.h"

#include <QSqlQuery>
#include <QSet>

namespace modista::outside {

namespace {

struct Tables {
    const char *head, *lines, *mst, *dtl;
};

// Receipt falls through to the return after the switch, which also catches any value outside the
// enum.
Tables tablesOf(WFKind kind)
{
    switch (kind) {
    case WFKind::Order:
        return {"WFMst", "WFDtl", "pWW01Mst", "pWW01Dtl"};
    case WFKind::Return:
        return {"WFBackMst", "WFBackDtl", "pWW02Mst", "pWW02Dtl"};
    case WFKind::Receipt:
        break;
    }
    return {"WFInMst", "WFInDtl", "pWW03Mst", "pWW03Dtl"};
}

QString arg(const ProcArgs &a, const char *name)
{
    return a.value(QString::fromLatin1(name)).toString().trimmed();
}

QVariant dateOrNull(const QVariant &v)
{
    const QString s = v.toString().trimmed();
    // Empty text becomes NULL; otherwise only the first ten characters, the date part, are kept.
    return s.isEmpty() ? QVariant() : QVariant(s.left(10));
}

QVariant moneyOrNull(const QVariant &v)
{
    // Blank text becomes NULL rather than zero.
    return v.toString().trimmed().isEmpty() ? QVariant() : QVariant(Money::fromVariant(v).toSql());
}

void storeHeader(Database &db, const char *table, const ProcArgs &a)
{
    // ForShort comes from GongYingShang by the factory code, so it follows the dictionary rather
    // than what the form showed.
    db.exec(QStringLiteral("INSERT INTO %1 (SNO, SDate, OldSNO, KNO, ForShort, GX, JingShou, Writer, BeiZhu, State, ShenHe) "
                           "VALUES (?, ?, ?, ?, (SELECT ForShort FROM GongYingShang WHERE ID = ?), ?, ?, ?, ?, ?, ?)")
                .arg(QLatin1String(table)),
            {arg(a, "@SNO"), dateOrNull(a.value(QStringLiteral("@SDate"))), arg(a, "@OldSNO"), arg(a, "@KNO"),
             arg(a, "@KNO"), arg(a, "@GX"), arg(a, "@JingShou"), arg(a, "@Writer"), arg(a, "@BeiZhu"),
             arg(a, "@State"), a.value(QStringLiteral("@ShenHe")).toInt() != 0 ? 1 : 0});
}

void storeLine(Database &db, const char *table, const ProcArgs &a)
{
    // Only the receipt line table lacks LimitDate; both sent tables get the extra column and its
    // parameter.
    const bool sent = qstrcmp(table, "WFInDtl") != 0;
    db.exec(QStringLiteral("INSERT INTO %1 (SNO, LineID, RowKey, ID, GuiGe, Color, Qty, Price, fMoney, BeiZhu, autoNOWF%2) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?%3)")
                .arg(QLatin1String(table), sent ? QStringLiteral(", LimitDate") : QString(),
                     sent ? QStringLiteral(", ?") : QString()),
            QVariantList{arg(a, "@SNO"), a.value(QStringLiteral("@LineID")).toInt(), a.value(QStringLiteral("@RowKey")),
                         arg(a, "@ID"), arg(a, "@GuiGe"), arg(a, "@Color"), a.value(QStringLiteral("@Qty")).toInt(),
                         moneyOrNull(a.value(QStringLiteral("@Price"))), moneyOrNull(a.value(QStringLiteral("@fMoney"))),
                         arg(a, "@BeiZhu"), arg(a, "@autoNOWF")}
                + (sent ? QVariantList{dateOrNull(a.value(QStringLiteral("@LimitDate")))} : QVariantList{}));
}

// One statement per sent-line table, so two workstations' receipts on one
// line add up; only numbers that name a sent line move anything.
void creditReceipt(Database &db, const QString &sno, int sign)
{
    // One UPDATE per sent-line table sums this receipt's quantities per number: two lines of 100
    // and 20 on one number add 120 to that line, and sign -1 takes 120 off; numbers found in
    // neither table change nothing.
    for (const char *t : {"WFDtl", "WFBackDtl"})
        db.exec(QStringLiteral("UPDATE %1 SET InQty = COALESCE(InQty, 0) + ? * "
                               "(SELECT COALESCE(SUM(r.Qty), 0) FROM WFInDtl r WHERE r.SNO = ? AND r.autoNOWF = %1.autoNOWF) "
                               "WHERE autoNOWF IN (SELECT autoNOWF FROM WFInDtl WHERE SNO = ?)")
                    .arg(QLatin1String(t)),
                {sign, sno, sno});
}

} // namespace

QString formIdOf(WFKind kind)
{
    // Any kind other than order and return maps to WW03.
    return kind == WFKind::Order ? QStringLiteral("WW01") : kind == WFKind::Return ? QStringLiteral("WW02") : QStringLiteral("WW03");
}

QString linePrefix(WFKind kind, const QDate &day, const QString &userId)
{
    // The prefix is the day as yyMM then the trimmed user ID; returns add a leading B and receipts
    // a leading S.
    const QString base = day.toString(QStringLiteral("yyMM")) + userId.trimmed();
    return kind == WFKind::Order ? base : kind == WFKind::Return ? QStringLiteral("B") + base : QStringLiteral("S") + base;
}

void WFWriter::takeBack(Database &db, const QString &sno)
{
    const Tables t = tablesOf(m_kind);
    // Credits are taken off first, while this receipt's lines still exist in WFInDtl for
    // creditReceipt to sum.
    if (m_kind == WFKind::Receipt)
        creditReceipt(db, sno, -1);
    db.exec(QStringLiteral("DELETE FROM %1 WHERE SNO = ?").arg(QLatin1String(t.lines)), {sno});
    db.exec(QStringLiteral("DELETE FROM %1 WHERE SNO = ?").arg(QLatin1String(t.head)), {sno});
}

void WFWriter::write(Database &db, LocalStore &local, const QString &sno)
{
    const Tables t = tablesOf(m_kind);
    QSqlQuery h = local.db().exec(QStringLiteral("SELECT SDate, OldSNO, KNO, GX, JingShou, Writer, BeiZhu, State, ShenHe FROM %1")
                                      .arg(QLatin1String(t.head)));
    // The local head table holds the document being saved; no row means there is nothing to post.
    if (!h.next())
        throw DbError(QStringLiteral("没有单据表头"));
    const QString factory = h.value(2).toString().trimmed();
    // An empty or unknown factory stops the write before any row is inserted.
    if (factory.isEmpty())
        throw RuleError(Msg::CustomerEmpty, QStringLiteral("KNO"));
    if (!db.scalar(QStringLiteral("SELECT COUNT(*) FROM GongYingShang WHERE ID = ?"), {factory}).toInt())
        throw RuleError(Msg::UnknownCode, QStringLiteral("KNO"), QStringLiteral("加工厂家“%1”").arg(factory));
    m_procs.call(db, QString::fromLatin1(t.mst),
                 {{QStringLiteral("@SNO"), sno}, {QStringLiteral("@SDate"), h.value(0)}, {QStringLiteral("@OldSNO"), h.value(1)},
                  {QStringLiteral("@KNO"), factory}, {QStringLiteral("@GX"), h.value(3)},
                  {QStringLiteral("@JingShou"), h.value(4)}, {QStringLiteral("@Writer"), h.value(5)},
                  {QStringLiteral("@BeiZhu"), h.value(6)}, {QStringLiteral("@State"), h.value(7)},
                  {QStringLiteral("@ShenHe"), h.value(8).toInt() != 0 ? 1 : 0}});
    const bool sent = m_kind != WFKind::Receipt;
    // Lines are posted in LineID order; LimitDate is read only for the sent kinds, whose tables
    // have it.
    QSqlQuery l = local.db().exec(QStringLiteral("SELECT LineID, RowKey, ID, GuiGe, Color, Qty, Price, fMoney, BeiZhu, autoNOWF%2 "
                                                 "FROM %1 ORDER BY LineID")
                                      .arg(QLatin1String(t.lines), sent ? QStringLiteral(", LimitDate") : QString()));
    while (l.next()) {
        ProcArgs a{{QStringLiteral("@SNO"), sno},          {QStringLiteral("@LineID"), l.value(0)},
                   {QStringLiteral("@RowKey"), l.value(1)}, {QStringLiteral("@ID"), l.value(2)},
                   {QStringLiteral("@GuiGe"), l.value(3)},  {QStringLiteral("@Color"), l.value(4)},
                   {QStringLiteral("@Qty"), l.value(5)},    {QStringLiteral("@Price"), l.value(6)},
                   {QStringLiteral("@fMoney"), l.value(7)}, {QStringLiteral("@BeiZhu"), l.value(8)},
                   {QStringLiteral("@autoNOWF"), l.value(9)}};
        if (sent)
            a.insert(QStringLiteral("@LimitDate"), l.value(10));
        m_procs.call(db, QString::fromLatin1(t.dtl), a);
    }
    // Credit comes after all lines are inserted, because creditReceipt sums this SNO's rows in
    // WFInDtl.
    if (m_kind == WFKind::Receipt)
        creditReceipt(db, sno, 1);
}

namespace {

void checkReceivedLines(const char *table, Database &server, LocalStore &local, const QString &sno, bool removing)
{
    // Only server lines that already have received quantity are checked.
    QSqlQuery q = server.exec(QStringLiteral("SELECT RowKey, autoNOWF FROM %1 WHERE SNO = ? AND COALESCE(InQty, 0) <> 0")
                                  .arg(QLatin1String(table)),
                              {sno});
    while (q.next()) {
        const QString number = q.value(1).toString().trimmed();
        // Removing the document fails on any such line; replacing fails when the local lines no
        // longer hold one with the same RowKey and autoNOWF.
        if (removing
            || !local.db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RowKey = ? AND autoNOWF = ?").arg(QLatin1String(table)),
                                  {q.value(0), number}).toInt())
            throw RuleError(Msg::LineReceived, QStringLiteral("ID"), number);
    }
}

} // namespace

void declareWFChecks(DocumentEngine &engine, WFKind kind, const QString &userId)
{
    engine.setFieldTitle(QStringLiteral("KNO"), QStringLiteral("厂商编号"));
    engine.setFieldTitle(QStringLiteral("ID"), QStringLiteral("款式"));
    engine.setFieldTitle(QStringLiteral("Qty"), QStringLiteral("数量"));
    const QString uid = userId;
    // The prefix is worked out when lines are numbered, from the current date rather than the
    // document date.
    engine.numberLines(QStringLiteral("autoNOWF"), [kind, uid] { return linePrefix(kind, QDate::currentDate(), uid); });
    if (kind == WFKind::Receipt)
        return;
    // FinishYN and InQty are carried over from the server row matched by RowKey, so a resave keeps
    // receipts and closure.
    engine.keepServerColumns({QStringLiteral("FinishYN"), QStringLiteral("InQty")}, QStringLiteral("RowKey"));
    const char *table = tablesOf(kind).lines;
    // The captured pointer is a string literal from tablesOf, so it stays valid after this call
    // returns.
    engine.beforeReplace = [table](Database &server, LocalStore &local, const QString &sno, bool removing) {
        checkReceivedLines(table, server, local, sno, removing);
    };
}

void addReceived(Database &db, const QString &autoNOWF, int qty)
{
    const QString number = autoNOWF.trimmed();
    // A blank number moves nothing; otherwise both sent tables are tried, since a number names a
    // line in only one of them.
    if (number.isEmpty())
        return;
    for (const char *t : {"WFDtl", "WFBackDtl"})
        db.exec(QStringLiteral("UPDATE %1 SET InQty = COALESCE(InQty, 0) + ? WHERE autoNOWF = ?").arg(QLatin1String(t)),
                {qty, number});
}

void closeLine(Database &db, const QString &userId, const QString &autoNOWF, bool returnLine)
{
    // The approval right on WW52 is checked inside the same transaction, before the update.
    runTransaction(db, [&] {
        requireRight(db, userId, QStringLiteral("WW52"), &TFormPower::ShenHeYN);
        const int n = db.execCount(QStringLiteral("UPDATE %1 SET FinishYN = 1 WHERE autoNOWF = ?")
                                       .arg(returnLine ? QStringLiteral("WFBackDtl") : QStringLiteral("WFDtl")),
                                   {autoNOWF.trimmed()});
        // No row matched: the number is unknown, or returnLine picked the other table.
        if (n == 0)
            throw RuleError(Msg::UnknownCode, {}, QStringLiteral("加工行“%1”").arg(autoNOWF.trimmed()));
    });
}

void registerOutsideProcedures(ProcedureRegistry &reg)
{
    // Registers the head and line procedures of each kind under the names WFWriter calls.
    for (WFKind k : {WFKind::Order, WFKind::Return, WFKind::Receipt}) {
        const Tables t = tablesOf(k);
        reg.add(QString::fromLatin1(t.mst), [t](Database &db, const ProcArgs &a) { storeHeader(db, t.head, a); });
        reg.add(QString::fromLatin1(t.dtl), [t](Database &db, const ProcArgs &a) { storeLine(db, t.lines, a); });
    }
    // pWWRate adds a quantity to a sent line by its number, through addReceived.
    reg.add(QStringLiteral("pWWRate"), [](Database &db, const ProcArgs &a) {
        addReceived(db, a.value(QStringLiteral("@autoNOWF")).toString(), a.value(QStringLiteral("@Qty")).toInt());
    });
}

} // namespace modista::outside
