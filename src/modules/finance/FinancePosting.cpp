/*
 * Server-side finance logic behind the finance forms. Named procedures registered in a
 * ProcedureRegistry write document headers and lines, add receipts onto invoices, record closings
 * and the opening cut-off, and fill statement work tables. Writers copy the local editing tables
 * of receipts and expense vouchers to the server: header first, then each kept line, and for
 * receipts the invoice update after each line; takeBack reverses the invoice updates before
 * deleting. Closings run inside runTransaction after a rights check, then pAcc_JZ or pAcc_JZB
 * carries balances via closeBalances. Statements run produceStatement, the pAcc_CusWL or
 * pAcc_SupWL procedure, then readStatement with statementSelect's running balance. Ageing splits
 * each balance over the newest debts.
 */
#include "finance/FinancePosting.h"
#include "Database.h"
#include "FormInfo.h"
#include "LocalStore.h"
#include "MessageCatalogue.h"
#include "ProcedureRegistry.h"
#include "PublicUnit.h"

#include <QSqlQuery>
#include <algorithm>

namespace modista::finance {

namespace {

QString arg(const ProcArgs &a, const char *name)
{
    // A missing argument comes back as an empty string.
    return a.value(QString::fromLatin1(name)).toString();
}

QVariant moneyArg(const ProcArgs &a, const char *name)
{
    const QVariant v = a.value(QString::fromLatin1(name));
    // A blank amount becomes SQL NULL rather than 0; any other amount is normalised through Money.
    return isBlank(v) ? QVariant() : Money::fromVariant(v).toSql();
}

QVariant dateOrNull(const QVariant &v)
{
    // Keeps the first ten characters, the yyyy-MM-dd part of a longer timestamp text.
    return isBlank(v) ? QVariant() : QVariant(v.toString().trimmed().left(10));
}

QDate toDate(const QVariant &v)
{
    // A null value, or text that is not an ISO date, gives an invalid QDate.
    return v.isNull() ? QDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// The closing date as the server has it inside the caller's transaction.
QDate closedTo(Database &db)
{
    // With no closing, max() is null and a fixed fallback date is used, so documents on or before
    // it still count as closed.
    const QDate d = toDate(db.scalar(QStringLiteral("select max(Dt2) from Acc_JZSNO")));
    return d.isValid() ? d : QDate(2008, 6, 1);
}

// ---- procedures ----

void pAcc004Mst(Database &db, const ProcArgs &a)
{
    const QString sno = arg(a, "@SNO");
    // the former lines go with the header, so the lines stored are the ones sent
    db.exec(QStringLiteral("DELETE FROM AccIncome2 WHERE SNO = ?"), {sno});
    db.exec(QStringLiteral("DELETE FROM AccIncome1 WHERE SNO = ?"), {sno});
    db.exec(QStringLiteral("INSERT INTO AccIncome1 (SNO, SDate, oldSNO, KNO, Name, Writer, State, ShenHe, BeiZhu) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {sno, dateOrNull(a.value(QStringLiteral("@SDate"))), arg(a, "@oldSNO"), arg(a, "@KNO"), arg(a, "@Name"),
             arg(a, "@Writer"), arg(a, "@State"), a.value(QStringLiteral("@ShenHe")).toInt(), arg(a, "@BeiZhu")});
}

void pAcc004Dtl(Database &db, const ProcArgs &a)
{
    // Each call stores one line; pAcc004Up is a separate call.
    db.exec(QStringLiteral("INSERT INTO AccIncome2 (SNO, LineID, SNOSP, FMoney, MoneyIn, MoneyReduce, BeiZhu) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {arg(a, "@SNO"), a.value(QStringLiteral("@LineID")).toInt(), arg(a, "@SNOSP"), moneyArg(a, "@FMoney"),
             moneyArg(a, "@MoneyIn"), moneyArg(a, "@MoneyReduce"), arg(a, "@BeiZhu")});
}

// One statement, so two workstations' receipts on one invoice add up.
void pAcc004Up(Database &db, const ProcArgs &a)
{
    const QString invoice = arg(a, "@SNOSP").trimmed();
    // SNO is the primary key, so n is 0 or 1. A negative amount reverses a receipt: MoneyReduce
    // 100 plus 40 gives 140, and -40 brings it back to 100.
    const int n = db.execCount(QStringLiteral("UPDATE AccSP SET MoneyReduce = ROUND(COALESCE(MoneyReduce, 0) + ?, 4) "
                                              "WHERE SNO = ?"),
                               {Money::fromVariant(a.value(QStringLiteral("@Money"))).toSql(), invoice});
    if (n == 0)
        throw RuleError(Msg::UnknownCode, QStringLiteral("SNOSP"), QStringLiteral("发货单“%1”").arg(invoice));
}

void pAcc009Mst(Database &db, const ProcArgs &a)
{
    // Same replace-by-delete pattern as pAcc004Mst. An expense voucher changes no other table.
    const QString sno = arg(a, "@SNO");
    db.exec(QStringLiteral("DELETE FROM AccFY2 WHERE SNO = ?"), {sno});
    db.exec(QStringLiteral("DELETE FROM AccFY1 WHERE SNO = ?"), {sno});
    db.exec(QStringLiteral("INSERT INTO AccFY1 (SNO, SDate, oldSNO, BeiZhu, JingShou, Writer, State, ShenHe) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {sno, dateOrNull(a.value(QStringLiteral("@SDate"))), arg(a, "@oldSNO"), arg(a, "@BeiZhu"),
             arg(a, "@JingShou"), arg(a, "@Writer"), arg(a, "@State"), a.value(QStringLiteral("@ShenHe")).toInt()});
}

void pAcc009Dtl(Database &db, const ProcArgs &a)
{
    db.exec(QStringLiteral("INSERT INTO AccFY2 (SNO, LineID, ItemID, ItemName, FMoney, BeiZhu) VALUES (?, ?, ?, ?, ?, ?)"),
            {arg(a, "@SNO"), a.value(QStringLiteral("@LineID")).toInt(), arg(a, "@ItemID"), arg(a, "@ItemName"),
             moneyArg(a, "@FMoney"), arg(a, "@BeiZhu")});
}

// Customer (supplier) movements of [dt1, dt2] summed onto the previous
// period's balances; accounts likewise with receipts, payments and transfers.
// The movements are read from the tables the statement views are made of,
// each summed per party before the union, as one signed amount: the month's
// goods-in lines are the bulk, and the planner filters them by date and adds
// them up once instead of carrying every line through the union.
void closeBalances(Database &db, const QString &sno, const QString &prev, const QString &dt1, const QString &dt2,
                   bool opening, const QString &after)
{
    // the opening closing starts from the keyed balances and takes the
    // documents after the opening cut-off (all of them when none was declared)
    const QString range = !opening          ? QStringLiteral("%1SDate >= ? AND %1SDate <= ?")
                          : after.isEmpty() ? QStringLiteral("%1SDate <= ?")
                                            : QStringLiteral("%1SDate <= ? AND %1SDate > ?");
    // The supplier goods-in branch qualifies SDate with h. because it reads a join.
    const QString in = range.arg(QString()), inH = range.arg(QStringLiteral("h."));
    // The order of the values matches the placeholders of range.
    const QVariantList rp = !opening ? QVariantList{dt1, dt2} : after.isEmpty() ? QVariantList{dt2} : QVariantList{dt2, after};
    // An opening starts every party in the party table from its keyed YuE. A regular closing
    // starts from the previous period's carried balances.
    const QString base = opening ? QStringLiteral("SELECT ID AS KNO, COALESCE(YuE, 0) AS a FROM %1")
                                 : QStringLiteral("SELECT KNO, fm_Prior AS a FROM %1 WHERE SNO = ?");
    const QVariantList bp = opening ? QVariantList{} : QVariantList{prev};
    // The binding order is sno, then the previous period for base, then rp once for each movement
    // branch. Example: carried 500, invoices 300, receipts 200 with rebate 10 gives 590. In a
    // regular closing, a party with neither a carried row nor movements gets no row.
    db.exec(QStringLiteral("INSERT INTO Acc_JZYS (SNO, KNO, fm_Prior) SELECT ?, KNO, ROUND(COALESCE(SUM(a), 0), 4) FROM (%1 "
                           "UNION ALL SELECT KNO, SUM(FMoney) FROM AccSP WHERE %2 GROUP BY KNO "
                           "UNION ALL SELECT CusID, -SUM(COALESCE(FMoney, 0) + COALESCE(Rebate, 0)) FROM AccIncome WHERE %2 "
                           "GROUP BY CusID) x WHERE KNO IS NOT NULL GROUP BY KNO")
                .arg(base.arg(opening ? QStringLiteral("KeHu") : QStringLiteral("Acc_JZYS")), in),
            QVariantList{sno} + bp + rp + rp);
    // Payables sum goods received per supplier and subtract payments with rebates, using the same
    // parameter layout.
    db.exec(QStringLiteral("INSERT INTO Acc_JZYF (SNO, KNO, fm_Prior) SELECT ?, KNO, ROUND(COALESCE(SUM(a), 0), 4) FROM (%1 "
                           "UNION ALL SELECT h.SupID, SUM(d.fMoney) FROM StockMateIn h JOIN StockMateInDtl d ON d.SNO = h.SNO "
                           "WHERE %2 GROUP BY h.SupID "
                           "UNION ALL SELECT SupID, -SUM(COALESCE(FMoney, 0) + COALESCE(Rebate, 0)) FROM AccPay WHERE %3 "
                           "GROUP BY SupID) x WHERE KNO IS NOT NULL GROUP BY KNO")
                .arg(base.arg(opening ? QStringLiteral("GongYingShang") : QStringLiteral("Acc_JZYF")), inH, in),
            QVariantList{sno} + bp + rp + rp);
    const QString accBase = opening ? QStringLiteral("SELECT BankName, COALESCE(YuE, 0) AS a, 0 AS i, 0 AS o FROM Account")
                                    : QStringLiteral("SELECT BankName, fm_Prior AS a, 0 AS i, 0 AS o FROM Acc_JZAcc WHERE SNO = ?");
    // fm_In is receipts plus transfers in, fm_Out is payments plus transfers out, and fm_Prior =
    // Begin + In - Out; e.g. 1000 + 300 - 200 = 1100. A transfer counts as out on one account and
    // in on the other. The parameters are sno, the previous period, and rp once for each of the
    // four branches.
    db.exec(QStringLiteral("INSERT INTO Acc_JZAcc (SNO, BankName, fm_Begin, fm_In, fm_Out, fm_Prior) "
                           "SELECT ?, BankName, ROUND(COALESCE(SUM(a), 0), 4), ROUND(COALESCE(SUM(i), 0), 4), "
                           "ROUND(COALESCE(SUM(o), 0), 4), ROUND(COALESCE(SUM(a), 0) + COALESCE(SUM(i), 0) - COALESCE(SUM(o), 0), 4) "
                           "FROM (%1"
                           " UNION ALL SELECT BankName, 0, SUM(FMoney), 0 FROM AccIncome WHERE %2 GROUP BY BankName"
                           " UNION ALL SELECT BankName, 0, 0, SUM(FMoney) FROM AccPay WHERE %2 GROUP BY BankName"
                           " UNION ALL SELECT BankInName, 0, SUM(FMoneyIn), 0 FROM AccInOut WHERE %2 GROUP BY BankInName"
                           " UNION ALL SELECT BankOutName, 0, 0, SUM(FMoneyOut) FROM AccInOut WHERE %2 GROUP BY BankOutName"
                           ") x WHERE BankName IS NOT NULL GROUP BY BankName")
                .arg(accBase, in),
            QVariantList{sno} + bp + rp + rp + rp + rp);
}

void pAcc_JZ(Database &db, const ProcArgs &a)
{
    const QString sno = arg(a, "@SNO"), dt1 = arg(a, "@Dt1"), dt2 = arg(a, "@Dt2");
    // The period row goes in first, then the balances are carried forward from @PreSNO.
    db.exec(QStringLiteral("INSERT INTO Acc_JZSNO (SNO, Dt1, Dt2) VALUES (?, ?, ?)"), {sno, dt1, dt2});
    closeBalances(db, sno, arg(a, "@PreSNO"), dt1, dt2, false, {});
}

void deletePeriod(Database &db, const QString &sno)
{
    // Deletes the balance rows before the period row itself.
    for (const char *t : {"Acc_JZAcc", "Acc_JZYF", "Acc_JZYS", "Acc_JZSNO"})
        db.exec(QStringLiteral("DELETE FROM %1 WHERE SNO = ?").arg(QString::fromLatin1(t)), {sno});
}

void pAcc_JZB(Database &db, const ProcArgs &a)
{
    const QString dt2 = arg(a, "@Dt2");
    // Any earlier opening is replaced. The new one has Dt1 = Dt2 = cut-off and carries keyed
    // balances plus documents after the Acc_SoftB date up to the cut-off.
    deletePeriod(db, kOpeningPeriod);
    db.exec(QStringLiteral("INSERT INTO Acc_JZSNO (SNO, Dt1, Dt2) VALUES (?, ?, ?)"), {kOpeningPeriod, dt2, dt2});
    const QVariant soft = db.scalar(QStringLiteral("SELECT Dt FROM Acc_SoftB WHERE ID = 1"));
    closeBalances(db, kOpeningPeriod, {}, dt2, dt2, true, soft.isNull() ? QString() : soft.toString().left(10));
}

void pAcc_SoftB(Database &db, const ProcArgs &a)
{
    const QString dt = arg(a, "@Dt");
    // Upsert of the single Acc_SoftB row: an update first, and an insert when no row 1 exists.
    if (db.execCount(QStringLiteral("UPDATE Acc_SoftB SET Dt = ? WHERE ID = 1"), {dt}) == 0)
        db.exec(QStringLiteral("INSERT INTO Acc_SoftB (ID, Dt) VALUES (1, ?)"), {dt});
}

// Table, view and column names that differ between the customer and supplier statements.
struct PartyNames {
    const char *work, *view, *code, *movements, *opening;
};

PartyNames names(Party p)
{
    if (p == Party::Customer)
        return {"Acc_CusWL", "vAcc_CusWL", "CusID", "MoneySP, MoneyIncome, 0, Rebate", "Acc_JZYS"};
    return {"Acc_SupWL", "vAcc_SupWL", "SupID", "MoneySP, MoneyPay, MoneyBack, Rebate", "Acc_JZYF"};
}

// The statement rows of one party and range, the first carrying the opening.
void fillStatement(Database &db, Party party, const QString &code, const QString &from, const QString &to,
                   const Money &opening)
{
    const PartyNames n = names(party);
    const QString work = QString::fromLatin1(n.work);
    const QString out = party == Party::Customer ? QStringLiteral("MoneyIncome") : QStringLiteral("MoneyPay");
    const QString back = party == Party::Customer ? QString() : QStringLiteral(", MoneyBack");
    // The work table is emptied first, so it holds only this one run.
    db.exec(QStringLiteral("DELETE FROM %1").arg(work));
    // The opening row is dated from, has kind 0 so it sorts first, zero movements and YuE =
    // opening. For customers the column list reads "MoneySP, MoneyIncome, ReBate, YuE" with values
    // "0, 0, 0, ?"; suppliers add MoneyBack and its 0.
    db.exec(QStringLiteral("INSERT INTO %1 (SDate, LeiXing, SNO, MoneySP, %2%3, ReBate, YuE) VALUES (?, ?, '', 0, 0%4, 0, ?)")
                .arg(work, out, back, back.isEmpty() ? QString() : QStringLiteral(", 0")),
            {from, QStringLiteral("0上期结余"), opening.toSql()});
    // Movements are copied with YuE 0, so the window sum in statementSelect starts from the
    // opening row.
    db.exec(QStringLiteral("INSERT INTO %1 (SDate, LeiXing, SNO, MoneySP, %2%3, ReBate, YuE) "
                           "SELECT SDate, LeiXing, SNO, MoneySP, %2%3, Rebate, 0 FROM %4 WHERE %5 = ? AND SDate >= ? AND SDate <= ?")
                .arg(work, out, back, QString::fromLatin1(n.view), QString::fromLatin1(n.code)),
            {code, from, to});
}

void statementProc(Database &db, const ProcArgs &a, Party party, bool withOpening)
{
    const QString code = arg(a, "@KNO").trimmed();
    const QString from = arg(a, "@Dt1"), to = arg(a, "@Dt2");
    // The "2" procedures take the opening from the caller's @YuE; the plain ones compute it at
    // from.
    const Money opening = withOpening ? Money::fromVariant(a.value(QStringLiteral("@YuE")))
                                      : openingBalance(db, party, code, toDate(from));
    fillStatement(db, party, code, from, to, opening);
}

} // namespace

bool isBlank(const QVariant &v)
{
    // Null or whitespace-only text counts as blank; a numeric 0 does not, since its text is "0".
    return v.isNull() || v.toString().trimmed().isEmpty();
}

void checkNotClosed(const QVariant &date, const QDate &closed)
{
    const QDate d = toDate(date);
    // An invalid date or an invalid closing date passes. A date equal to the closing date counts
    // as closed.
    if (d.isValid() && closed.isValid() && d <= closed)
        throw RuleError(Msg::PeriodClosed, QStringLiteral("SDate"));
}

void checkRecord(RecordKind kind, const QVariantMap &v, const QDate &closed)
{
    auto blank = [&](const char *f) { return isBlank(v.value(QString::fromLatin1(f))); };
    auto need = [&](const char *f, Msg m) {
        if (blank(f))
            throw RuleError(m, QString::fromLatin1(f));
    };
    // The closed-period check runs before the presence checks, so a closed date is reported before
    // missing fields.
    checkNotClosed(v.value(QStringLiteral("SDate")), closed);
    need("SDate", Msg::DateMissing);
    switch (kind) {
    case RecordKind::Invoice:
        need("KNO", Msg::CustomerEmpty);
        need("FMoney", Msg::EnterAmount);
        need("AccCom", Msg::ChooseSettlingParty);
        break;
    case RecordKind::Receipt:
    case RecordKind::Payment:
        need(kind == RecordKind::Receipt ? "CusID" : "SupID", Msg::CustomerEmpty);
        need("BankName", Msg::AccountEmpty);
        // A receipt or payment may carry only a rebate.
        if (blank("FMoney") && blank("Rebate"))
            throw RuleError(Msg::EnterAmount, QStringLiteral("FMoney"));
        break;
    case RecordKind::Transfer:
        need("FMoneyOut", Msg::EnterAmount);
        need("BankInName", Msg::AccountEmpty);
        need("BankOutName", Msg::AccountEmpty);
        // The two account names are compared after trimming.
        if (v.value(QStringLiteral("BankInName")).toString().trimmed()
            == v.value(QStringLiteral("BankOutName")).toString().trimmed())
            throw RuleError(Msg::SameAccount, QStringLiteral("BankInName"));
        break;
    }
}

Money invoiceOwed(Database &db, const QString &invoice)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT FMoney, MoneyReduce FROM AccSP WHERE SNO = ?"), {invoice.trimmed()});
    // An unknown invoice gives a default Money.
    if (!q.next())
        return {};
    // Example: FMoney 300 and MoneyReduce 120 leave 180 owed.
    return Money::fromVariant(q.value(0)) - Money::fromVariant(q.value(1));
}

// ---- writers ----

void writeShippingInvoice(Database &db, const ShippingInvoice &in)
{
    // SNO comes last in both statements, so the one value list binds to the UPDATE and to the
    // INSERT alike.
    const QVariantList values{in.date, in.oldSno, in.customer, in.qty, in.money, in.quickCom, in.accCom, in.writer,
                              in.remark, in.sno};
    const int n = db.execCount(QStringLiteral("UPDATE AccSP SET SDate = ?, oldSNO = ?, KNO = ?, Qty = ?, FMoney = ?, "
                                              "QuickCom = ?, AccCom = ?, Writer = ?, BeiZhu = ? WHERE SNO = ?"),
                               values);
    // No row updated means a new invoice, which is then inserted.
    if (n == 0)
        db.exec(QStringLiteral("INSERT INTO AccSP (SDate, oldSNO, KNO, Qty, FMoney, QuickCom, AccCom, Writer, BeiZhu, SNO) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                values);
}

void removeShippingInvoice(Database &db, const QString &sno)
{
    // An invoice that any receipt line names cannot be removed.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccIncome2 WHERE SNOSP = ?"), {sno}).toInt() > 0)
        throw RuleError(Msg::InvoiceReceived);
    db.exec(QStringLiteral("DELETE FROM AccSP WHERE SNO = ?"), {sno});
}

void ReceiptWriter::takeBack(Database &db, const QString &sno)
{
    QList<QPair<QString, QVariant>> lines;
    // All lines are collected before any pAcc004Up runs.
    QSqlQuery q = db.exec(QStringLiteral("SELECT SNOSP, MoneyIn FROM AccIncome2 WHERE SNO = ? ORDER BY LineID"), {sno});
    while (q.next())
        lines.append({q.value(0).toString(), q.value(1)});
    // The skip rule matches write(), so exactly the amounts that were added are subtracted.
    for (const auto &l : lines)
        if (!isBlank(l.first) && !isBlank(l.second))
            m_procs.call(db, QStringLiteral("pAcc004Up"),
                         {{QStringLiteral("@SNOSP"), l.first}, {QStringLiteral("@Money"), (-Money::fromVariant(l.second)).toSql()}});
    db.exec(QStringLiteral("DELETE FROM AccIncome2 WHERE SNO = ?"), {sno});
    db.exec(QStringLiteral("DELETE FROM AccIncome1 WHERE SNO = ?"), {sno});
}

void ReceiptWriter::write(Database &db, LocalStore &local, const QString &sno)
{
    // The local tables hold one document; a missing header raises DbError before anything is
    // written.
    QSqlQuery h = local.db().exec(QStringLiteral("SELECT SDate, oldSNO, KNO, Name, Writer, State, ShenHe, BeiZhu FROM AccIncome1"));
    if (!h.next())
        throw DbError(QStringLiteral("没有单据表头"));
    m_procs.call(db, QStringLiteral("pAcc004Mst"),
                 {{QStringLiteral("@SNO"), sno}, {QStringLiteral("@SDate"), h.value(0)}, {QStringLiteral("@oldSNO"), h.value(1)},
                  {QStringLiteral("@KNO"), h.value(2)}, {QStringLiteral("@Name"), h.value(3)},
                  {QStringLiteral("@Writer"), h.value(4)}, {QStringLiteral("@State"), h.value(5)},
                  {QStringLiteral("@ShenHe"), h.value(6).toInt() != 0 ? 1 : 0}, {QStringLiteral("@BeiZhu"), h.value(7)}});
    QSqlQuery l = local.db().exec(
        QStringLiteral("SELECT SNOSP, FMoney, MoneyIn, MoneyReduce, BeiZhu FROM AccIncome2 ORDER BY LineID"));
    int line = 0;
    while (l.next()) {
        // Lines without MoneyIn are skipped and not numbered. Local lines with MoneyIn blank, 50
        // and 30 are stored as LineID 1 and 2.
        if (isBlank(l.value(2)))
            continue;
        const QString invoice = l.value(0).toString().trimmed();
        ++line;
        if (invoice.isEmpty())
            throw RuleError(Msg::CodeEmpty, QStringLiteral("SNOSP"), QStringLiteral("第 %1 行").arg(line));
        m_procs.call(db, QStringLiteral("pAcc004Dtl"),
                     {{QStringLiteral("@SNO"), sno}, {QStringLiteral("@LineID"), line}, {QStringLiteral("@SNOSP"), invoice},
                      {QStringLiteral("@FMoney"), l.value(1)}, {QStringLiteral("@MoneyIn"), l.value(2)},
                      {QStringLiteral("@MoneyReduce"), l.value(3)}, {QStringLiteral("@BeiZhu"), l.value(4)}});
        // Each stored line at once raises its invoice's MoneyReduce; an unknown invoice throws
        // from pAcc004Up.
        m_procs.call(db, QStringLiteral("pAcc004Up"),
                     {{QStringLiteral("@SNOSP"), invoice}, {QStringLiteral("@Money"), l.value(2)}});
    }
}

void ExpenseWriter::takeBack(Database &db, const QString &sno)
{
    // Lines go before the header, and no other table needs reversing.
    db.exec(QStringLiteral("DELETE FROM AccFY2 WHERE SNO = ?"), {sno});
    db.exec(QStringLiteral("DELETE FROM AccFY1 WHERE SNO = ?"), {sno});
}

void ExpenseWriter::write(Database &db, LocalStore &local, const QString &sno)
{
    QSqlQuery h = local.db().exec(QStringLiteral("SELECT SDate, oldSNO, BeiZhu, JingShou, Writer, State, ShenHe FROM AccFY1"));
    if (!h.next())
        throw DbError(QStringLiteral("没有单据表头"));
    m_procs.call(db, QStringLiteral("pAcc009Mst"),
                 {{QStringLiteral("@SNO"), sno}, {QStringLiteral("@SDate"), h.value(0)}, {QStringLiteral("@oldSNO"), h.value(1)},
                  {QStringLiteral("@BeiZhu"), h.value(2)}, {QStringLiteral("@JingShou"), h.value(3)},
                  {QStringLiteral("@Writer"), h.value(4)}, {QStringLiteral("@State"), h.value(5)},
                  {QStringLiteral("@ShenHe"), h.value(6).toInt() != 0 ? 1 : 0}});
    QSqlQuery l = local.db().exec(QStringLiteral("SELECT ItemID, ItemName, FMoney, BeiZhu FROM AccFY2 ORDER BY LineID"));
    int line = 0;
    while (l.next()) {
        // Blank amounts are skipped, and LineID counts only the kept lines.
        if (isBlank(l.value(2)))
            continue;
        m_procs.call(db, QStringLiteral("pAcc009Dtl"),
                     {{QStringLiteral("@SNO"), sno}, {QStringLiteral("@LineID"), ++line},
                      {QStringLiteral("@ItemID"), l.value(0).toString().trimmed()}, {QStringLiteral("@ItemName"), l.value(1)},
                      {QStringLiteral("@FMoney"), l.value(2)}, {QStringLiteral("@BeiZhu"), l.value(3)}});
    }
}

void declareFinanceDocChecks(DocumentEngine &engine, const QString &headerTable)
{
    // Finance documents carry no quantity column.
    engine.setQuantityColumn(QString());
    // The table name is checked before it is spliced into the SQL.
    const QString table = checkedIdentifier(headerTable);
    engine.beforeReplace = [table](Database &server, LocalStore &local, const QString &sno, bool removing) {
        const QDate closed = closedTo(server);
        // The stored document's date must be open to change or remove it. A new document has no
        // stored row, so its null date passes.
        checkNotClosed(server.scalar(QStringLiteral("SELECT SDate FROM %1 WHERE SNO = ?").arg(table), {sno}), closed);
        if (removing)
            return;
        // When saving, the local header's date must be present and open as well.
        const QVariant date = local.db().scalar(QStringLiteral("SELECT SDate FROM %1").arg(table));
        if (isBlank(date))
            throw RuleError(Msg::DateMissing, QStringLiteral("SDate"));
        checkNotClosed(date, closed);
    };
}

// ---- closing ----

QPair<QString, QDate> latestClosing(Database &db)
{
    // The opening period counts too. With no rows, both parts of the pair are empty or invalid.
    QSqlQuery q = db.exec(QStringLiteral("SELECT SNO, Dt2 FROM Acc_JZSNO ORDER BY Dt2 DESC"));
    if (!q.next())
        return {};
    return {q.value(0).toString().trimmed(), toDate(q.value(1))};
}

bool FinanceClosing::run(Database &db, const ProcedureRegistry &procs, const QString &formId) const
{
    bool closed = false;
    runTransaction(db, [&] {
        // Reset inside the body so each run of it starts from false.
        closed = false;
        requireRight(db, userId, formId, &TFormPower::EditYN);
        const QString p = period.trimmed();
        // the previous period as the server has it now, not as the window opened
        const auto last = latestClosing(db);
        // Returns false without error when the period is blank, no earlier closing or opening
        // exists, or the cut-off is invalid.
        if (p.isEmpty() || last.first.isEmpty() || !cutoff.isValid())
            return;
        if (db.scalar(QStringLiteral("SELECT SNO FROM Acc_JZSNO WHERE SNO = ?"), {p}).isValid())
            throw RuleError(Msg::PeriodAlreadyClosed);
        const QString cut = DateToText(cutoff);
        // The cut-off must lie after every existing closing's end.
        if (db.scalar(QStringLiteral("SELECT SNO FROM Acc_JZSNO WHERE Dt2 >= ?"), {cut}).isValid())
            throw RuleError(Msg::CutoffTooEarly);
        // The new period starts the day after the last closing ends; a last Dt2 on the 31st gives
        // Dt1 on the next 1st.
        procs.call(db, QStringLiteral("pAcc_JZ"),
                   {{QStringLiteral("@SNO"), p}, {QStringLiteral("@PreSNO"), last.first},
                    {QStringLiteral("@Today"), DateToText(QDate::currentDate())},
                    {QStringLiteral("@Dt1"), DateToText(last.second.addDays(1))}, {QStringLiteral("@Dt2"), cut}});
        closed = true;
    });
    return closed;
}

void openingClosing(Database &db, const ProcedureRegistry &procs, const QString &userId, const QString &formId,
                    const QDate &cutoff)
{
    runTransaction(db, [&] {
        requireRight(db, userId, formId, &TFormPower::EditYN);
        const QString cut = DateToText(cutoff);
        // neither back past an opening already made nor into a real period
        const QDate old = toDate(db.scalar(QStringLiteral("SELECT Dt2 FROM Acc_JZSNO WHERE SNO = ?"), {kOpeningPeriod}));
        // The cut-off may not move earlier than an existing opening, nor reach a real period whose
        // Dt1 is on or before it.
        if ((old.isValid() && cutoff < old)
            || db.scalar(QStringLiteral("SELECT SNO FROM Acc_JZSNO WHERE SNO <> ? AND Dt1 <= ?"), {kOpeningPeriod, cut})
                   .isValid())
            throw RuleError(Msg::CutoffTooEarly);
        procs.call(db, QStringLiteral("pAcc_JZB"),
                   {{QStringLiteral("@Today"), DateToText(QDate::currentDate())}, {QStringLiteral("@Dt2"), cut}});
    });
}

bool reverseLastClosing(Database &db, const QString &userId, const QString &formId, QString *period)
{
    bool done = false;
    runTransaction(db, [&] {
        done = false;
        requireRight(db, userId, formId, &TFormPower::EditYN);
        // Only the latest real period can be reversed; the opening is never removed here.
        const QVariant last = db.scalar(QStringLiteral("SELECT SNO FROM Acc_JZSNO WHERE SNO <> ? ORDER BY Dt2 DESC"),
                                        {kOpeningPeriod});
        if (!last.isValid())
            return;
        deletePeriod(db, last.toString());
        if (period)
            *period = last.toString().trimmed();
        done = true;
    });
    return done;
}

void openingBalancesDone(Database &db, const ProcedureRegistry &procs, const QString &userId, const QString &formId,
                         const QDate &cutoff)
{
    runTransaction(db, [&] {
        requireRight(db, userId, formId, &TFormPower::EditYN);
        // Records the opening cut-off through pAcc_SoftB.
        procs.call(db, QStringLiteral("pAcc_SoftB"), {{QStringLiteral("@Dt"), DateToText(cutoff)}});
    });
}

// ---- statements ----

Money openingBalance(Database &db, Party party, const QString &code, const QDate &from)
{
    const PartyNames n = names(party);
    // The latest closing strictly before from gives the starting balance and the date after which
    // movements count.
    QSqlQuery q = db.exec(QStringLiteral("SELECT SNO, Dt2 FROM Acc_JZSNO WHERE Dt2 < ? ORDER BY Dt2 DESC"), {DateToText(from)});
    Money balance;
    QString after;
    if (q.next()) {
        after = DateToText(toDate(q.value(1)));
        balance = Money::fromVariant(db.scalar(QStringLiteral("SELECT fm_Prior FROM %1 WHERE SNO = ? AND KNO = ?")
                                                   .arg(QString::fromLatin1(n.opening)),
                                               {q.value(0).toString(), code}));
    } else {
        // before every closing: the keyed opening balance and what came after its cut-off
        balance = Money::fromVariant(db.scalar(QStringLiteral("SELECT YuE FROM %1 WHERE ID = ?")
                                                   .arg(party == Party::Customer ? QStringLiteral("KeHu")
                                                                                 : QStringLiteral("GongYingShang")),
                                               {code}));
        const QVariant soft = db.scalar(QStringLiteral("SELECT Dt FROM Acc_SoftB WHERE ID = 1"));
        if (!soft.isNull())
            after = soft.toString().left(10);
    }
    // Example: a closing on the 31st carried 500; for a statement from the 10th, movements from
    // the 1st to the 9th netting +80 give 580.
    const QString sums = party == Party::Customer
                             ? QStringLiteral("ROUND(SUM(MoneySP) - SUM(MoneyIncome) - SUM(Rebate), 4)")
                             : QStringLiteral("ROUND(SUM(MoneySP) - SUM(MoneyBack) - SUM(MoneyPay) - SUM(Rebate), 4)");
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND SDate < ?")
                      .arg(sums, QString::fromLatin1(n.view), QString::fromLatin1(n.code));
    QVariantList params{code, DateToText(from)};
    // With neither a closing nor a cut-off, every movement before from counts.
    if (!after.isEmpty()) {
        sql += QStringLiteral(" AND SDate > ?");
        params << after;
    }
    return balance + Money::fromVariant(db.scalar(sql, params));
}

StatementRun produceStatement(Database &db, const ProcedureRegistry &procs, Party party, const QString &code,
                              const QDate &from, const QDate &to, Money *opening)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        throw RuleError(Msg::CustomerEmpty, QStringLiteral("KNO"));
    const auto last = latestClosing(db);
    // Without any closing or opening, no statement is produced.
    if (last.first.isEmpty())
        return StatementRun::NotRun;
    const QDate next = last.second.addDays(1);
    // A start date after the day following the latest closing is refused.
    if (from > next)
        return StatementRun::NotRun;
    const QString prefix = party == Party::Customer ? QStringLiteral("pAcc_CusWL") : QStringLiteral("pAcc_SupWL");
    const QVariantMap range{{QStringLiteral("@KNO"), c}, {QStringLiteral("@Dt1"), DateToText(from)},
                            {QStringLiteral("@Dt2"), DateToText(to)}};
    // Starting exactly the day after the latest closing, the plain procedure computes its own
    // opening.
    if (from == next) {
        procs.call(db, prefix, range);
        if (opening)
            *opening = openingBalance(db, party, c, from);
        return StatementRun::Direct;
    }
    // For an earlier start, the opening is computed here and passed as @YuE to the "2" variant.
    const Money open = openingBalance(db, party, c, from);
    QVariantMap args = range;
    args.insert(QStringLiteral("@YuE"), open.toSql());
    procs.call(db, prefix + QLatin1Char('2'), args);
    if (opening)
        *opening = open;
    return StatementRun::WithOpening;
}

QString statementSelect(Party party)
{
    // the running balance by exact window sums, in the statement's order; the
    // kind shown without the digit that orders it, which stays as KindKey
    const QString w = QStringLiteral(" OVER (ORDER BY t.SDate, t.LeiXing, t.SNO ROWS UNBOUNDED PRECEDING)");
    if (party == Party::Customer)
        return QStringLiteral("Select t.SDate, SUBSTR(t.LeiXing, 2) AS LeiXing, t.LeiXing AS KindKey, t.SNO, t.MoneySP, "
                              "t.MoneyIncome, t.ReBate, ROUND(SUM(t.YuE)%1 + SUM(t.MoneySP)%1 - SUM(t.MoneyIncome)%1 "
                              "- SUM(t.ReBate)%1, 4) AS YuE from Acc_CusWL t ")
            .arg(w);
    return QStringLiteral("Select t.SDate, SUBSTR(t.LeiXing, 2) AS LeiXing, t.LeiXing AS KindKey, t.SNO, t.MoneySP, "
                          "t.MoneyBack, t.MoneyPay, t.ReBate, ROUND(SUM(t.YuE)%1 + SUM(t.MoneySP)%1 - SUM(t.MoneyBack)%1 "
                          "- SUM(t.MoneyPay)%1 - SUM(t.ReBate)%1, 4) AS YuE from Acc_SupWL t ")
        .arg(w);
}

QString statementOrder()
{
    // KindKey keeps the digit prefix, so the row order matches the window's order.
    return QStringLiteral(" order by SDate, KindKey, SNO");
}

QList<StatementRow> readStatement(Database &db, Party party)
{
    QList<StatementRow> out;
    QSqlQuery q = db.exec(statementSelect(party) + statementOrder());
    const bool cus = party == Party::Customer;
    while (q.next()) {
        StatementRow r;
        // Dates come back as ISO text whatever form the work table holds them in.
        r.date = toDate(q.value(QStringLiteral("SDate"))).toString(Qt::ISODate);
        r.kind = q.value(QStringLiteral("LeiXing")).toString();
        r.sno = q.value(QStringLiteral("SNO")).toString();
        r.in = Money::fromVariant(q.value(QStringLiteral("MoneySP")));
        r.out = Money::fromVariant(q.value(cus ? QStringLiteral("MoneyIncome") : QStringLiteral("MoneyPay")));
        // Only suppliers have returned goods.
        if (!cus)
            r.back = Money::fromVariant(q.value(QStringLiteral("MoneyBack")));
        r.rebate = Money::fromVariant(q.value(QStringLiteral("ReBate")));
        r.balance = Money::fromVariant(q.value(QStringLiteral("YuE")));
        out << r;
    }
    return out;
}

// ---- ageing ----

QList<AgeingRow> ageing(Database &db, Party party, const QDate &asOf, int termDays)
{
    const bool cus = party == Party::Customer;
    // what each party owes now, and its debts newest first: the balance is
    // made of the newest debts, the oldest having been paid first
    QHash<QString, Money> owed;
    QHash<QString, QString> partyName;
    QStringList order;
    {
        QSqlQuery q = db.exec(cus ? QStringLiteral("SELECT ID, ForShort, MoneyYS FROM vAcc_YS WHERE MoneyYS <> 0 ORDER BY ID")
                                  : QStringLiteral("SELECT SupID, SupName, MoneyYF FROM vAcc_YF WHERE MoneyYF <> 0 ORDER BY SupID"));
        while (q.next()) {
            const QString code = q.value(0).toString();
            owed.insert(code, Money::fromVariant(q.value(2)));
            partyName.insert(code, q.value(1).toString());
            order << code;
        }
    }
    QHash<QString, AgeingRow> rows;
    // Only debts dated on or before asOf count, newest first within each party.
    QSqlQuery d = db.exec(QStringLiteral("SELECT %1, SDate, MoneySP FROM %2 WHERE MoneySP <> 0 AND SDate <= ? "
                                         "ORDER BY %1, SDate DESC, SNO DESC")
                              .arg(cus ? QStringLiteral("CusID") : QStringLiteral("SupID"),
                                   cus ? QStringLiteral("vAcc_CusWL") : QStringLiteral("vAcc_SupWL")),
                          {DateToText(asOf)});
    QHash<QString, Money> left = owed;
    auto bucket = [&](AgeingRow &r, const QDate &date, Money m) {
        // The delay is counted from the due date, date + termDays. With a 30-day term, a debt
        // dated 45 days before asOf is 15 days late and goes in 1-30. An undated debt goes in over
        // 90.
        const qint64 late = date.isValid() ? date.addDays(termDays).daysTo(asOf) : 9999;
        (late <= 0 ? r.notDue : late <= 30 ? r.d1_30 : late <= 60 ? r.d31_60 : late <= 90 ? r.d61_90 : r.over90) += m;
        r.total += m;
    };
    while (d.next()) {
        const QString code = d.value(0).toString();
        auto it = left.find(code);
        // A party with nothing left, or with a credit balance, takes no more debts.
        if (it == left.end() || it->raw() <= 0)
            continue;
        // Example: owing 500 with debts of 300 and then 400 assigns 300 and 200; older debts are
        // skipped after that.
        const Money debt = std::min(Money::fromVariant(d.value(2)), *it);
        AgeingRow &r = rows[code];
        bucket(r, toDate(d.value(1)), debt);
        *it -= debt;
    }
    QList<AgeingRow> out;
    for (const QString &code : std::as_const(order)) {
        AgeingRow r = rows.value(code);
        r.code = code;
        r.name = partyName.value(code);
        // what no dated debt explains (an opening balance, a credit) counts as oldest
        const Money rest = left.value(code);
        if (!rest.isZero()) {
            // A positive remainder ages as over 90 days, and a credit shows as not due.
            if (rest.raw() > 0)
                r.over90 += rest;
            else
                r.notDue += rest;
            r.total += rest;
        }
        out << r;
    }
    return out;
}

void registerFinanceProcedures(ProcedureRegistry &reg)
{
    reg.add(QStringLiteral("pAcc004Mst"), pAcc004Mst);
    reg.add(QStringLiteral("pAcc004Dtl"), pAcc004Dtl);
    reg.add(QStringLiteral("pAcc004Up"), pAcc004Up);
    reg.add(QStringLiteral("pAcc009Mst"), pAcc009Mst);
    reg.add(QStringLiteral("pAcc009Dtl"), pAcc009Dtl);
    reg.add(QStringLiteral("pAcc_JZ"), pAcc_JZ);
    reg.add(QStringLiteral("pAcc_JZB"), pAcc_JZB);
    reg.add(QStringLiteral("pAcc_SoftB"), pAcc_SoftB);
    // The "2" variants use the opening supplied by produceStatement; the plain ones compute it.
    reg.add(QStringLiteral("pAcc_CusWL"), [](Database &db, const ProcArgs &a) { statementProc(db, a, Party::Customer, false); });
    reg.add(QStringLiteral("pAcc_CusWL2"), [](Database &db, const ProcArgs &a) { statementProc(db, a, Party::Customer, true); });
    reg.add(QStringLiteral("pAcc_SupWL"), [](Database &db, const ProcArgs &a) { statementProc(db, a, Party::Supplier, false); });
    reg.add(QStringLiteral("pAcc_SupWL2"), [](Database &db, const ProcArgs &a) { statementProc(db, a, Party::Supplier, true); });
}

} // namespace modista::finance
