/*
 * Loads demo finance data into a database: two accounts, a courier, three expense items, suppliers
 * copied from the warehouse's supplier table, then dated invoices, a receipt, a payment, a
 * transfer, a receipt against invoices and an expense document, closed at the end of the previous
 * month. One-record documents go through record(), which runs the same finance check and numbering
 * the forms use and inserts the row directly. Documents with lines go through document(), which
 * stages head and lines in a local scratch store and saves them with a DocumentEngine and the
 * form's writer. Order matters: the opening closing comes before any dated record, the invoices
 * before the receipt that settles them, and the month closing last.
 */
#include "finance/FinanceDemo.h"
#include "finance/FinancePosting.h"
#include "Database.h"
#include "DocumentEngine.h"
#include "FormInfo.h"
#include "LocalStore.h"
#include "MessageCatalogue.h"
#include "Numbering.h"
#include "ModuleCatalog.h"
#include "ProcedureRegistry.h"
#include "PublicUnit.h"

#include <QSqlQuery>

namespace modista {

namespace {

// Turns a UTF-8 literal into a QString, for the demo's non-Latin text.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// A one-record document as its form writes it: checked, then stored.
void record(Database &db, finance::RecordKind kind, const QString &table, const QString &formId, const QVariantMap &values)
{
    // Runs the same record check the one-record forms run on save, against the date the latest
    // closing reached, before a number is taken or anything is written.
    finance::checkRecord(kind, values, finance::latestClosing(db).second);
    QVariantMap v = values;
    const TFrmInfo info(db, formId);
    // The number comes from the form's own numbering for the record's date, so `SDate` must hold
    // text that parses as an ISO date, or the date passed is invalid.
    v.insert(QStringLiteral("SNO"),
             nextDocumentNumber(db, info, QDate::fromString(values.value(QStringLiteral("SDate")).toString(), Qt::ISODate)).number);
    v.insert(QStringLiteral("Writer"), u("管理员"));
    QStringList cols;
    QVariantList vals;
    // Builds parallel column and value lists from the map; both come out in the map's key order,
    // so each value stays beside its column.
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        cols << it.key();
        vals << it.value();
    }
    insertRows(db, table, cols, {vals});
}

// A document with lines through the engine and writer its form uses.
QString document(Database &db, LocalStore &local, const ProcedureRegistry &procs, const char *formId,
                 DocumentWriter *writer, const QStringList &headCols, const QVariantList &head,
                 const QStringList &lineCols, const QList<QVariantList> &lines, const QDate &date)
{
    // The form info supplies the head table (`TBName1`) and line table (`TBName2`) that the head
    // and lines are staged into below.
    TFrmInfo info(db, QString::fromLatin1(formId));
    DocumentEngine engine(db, local, procs, info);
    engine.setWriter(writer);
    finance::declareFinanceDocChecks(engine, info.TBName1);
    engine.setSession(QString::fromLatin1(kAdminUserId), u("管理员"));
    // Empties the local store before this document's head and lines are staged, so only they are
    // saved by this engine.
    engine.clearLocal();
    insertRows(local.db(), info.TBName1, headCols, {head});
    insertRows(local.db(), info.TBName2, lineCols, lines);
    // The engine numbers and stores the staged document through the writer; a failed save becomes
    // a DbError carrying the engine's error text, or the catalogue text of its message when there
    // is none.
    const DocumentEngine::SaveOutcome r = engine.save(true, QString(), date, u("管理员"), QString());
    if (!r.ok)
        throw DbError(QStringLiteral("示范财务单据保存失败：%1").arg(r.error.isEmpty() ? messageText(r.message) : r.error));
    return r.sno;
}

} // namespace

// Every demo date is relative to today, so the data always lands in the current and the previous
// month.
void loadFinanceDemo(Database &db)
{
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    // On the 15th of a month, `first` is the 1st of that month and `prev` the 1st of the month
    // before.
    const QDate prev = first.addMonths(-1); // the month that gets closed
    ProcedureRegistry procs;
    finance::registerFinanceProcedures(procs);
    const QString admin = QString::fromLatin1(kAdminUserId);

    for (const char *a : {"现金", "工商银行"})
        db.exec(QStringLiteral("insert into Account (BankName, YuE) values (?, ?)"),
                {u(a), qstrcmp(a, "现金") == 0 ? QStringLiteral("8000") : QStringLiteral("150000")});
    db.exec(QStringLiteral("insert into QuickCom (ID, Name) values ('Q01', ?)"), {u("顺丰速运")});
    for (auto [id, name] : {std::pair{"01", "运费"}, {"02", "水电费"}, {"03", "办公用品"}})
        db.exec(QStringLiteral("insert into AccItems (ID, Name) values (?, ?)"), {u(id), u(name)});
    // the suppliers paid are the warehouse's demo suppliers under the same codes
    db.exec(QStringLiteral("insert into GongYingShang (ID, ForShort, Name) select SupID, SupForshort, SupName from Supplyer "
                           "where SupID not in (select ID from GongYingShang)"));
    // The lowest supplier code is the one paid below; with no suppliers the query gives NULL and
    // the code is empty.
    const QString supplier = db.scalar(QStringLiteral("select min(ID) from GongYingShang")).toString();
    QStringList customers;
    {
        QSqlQuery q = db.exec(QStringLiteral("select ID, ForShort from KeHu order by ID"));
        // Reads ID and short name as pairs, stopping once four customers (eight entries) are held.
        while (q.next() && customers.size() < 8)
            customers << q.value(0).toString() << q.value(1).toString();
    }
    // With fewer than four customers only the reference rows above are written.
    if (customers.size() < 8)
        return;
    auto cus = [&](int i) { return customers.at(2 * i); };
    auto name = [&](int i) { return customers.at(2 * i + 1); };

    // The opening closing is dated the last day of the month before `prev`, so every demo record
    // from `prev` on lies after the closed period and passes the closing-date checks.
    finance::openingClosing(db, procs, admin, QStringLiteral("Acc028"), prev.addDays(-1));

    using finance::RecordKind;
    auto invoice = [&](const QDate &d, int c, const char *money) {
        record(db, RecordKind::Invoice, QStringLiteral("AccSP"), QStringLiteral("Acc003"),
               {{"SDate", DateToText(d)}, {"KNO", cus(c)}, {"Qty", QStringLiteral("120")}, {"FMoney", u(money)},
                {"AccCom", name(c)}, {"QuickCom", u("顺丰速运")}});
    };
    // Three invoices in the previous month (two for customer 0, one for customer 1) and two today
    // for customers 2 and 3; customer 0's pair is settled by the receipt document below.
    invoice(prev.addDays(2), 0, "12800.00");
    invoice(prev.addDays(8), 1, "8650.50");
    invoice(prev.addDays(19), 0, "5320.00");
    invoice(today, 2, "9900.00");
    invoice(today, 3, "4410.80");

    record(db, RecordKind::Receipt, QStringLiteral("AccIncome"), QStringLiteral("Acc025"),
           {{"SDate", DateToText(prev.addDays(24))}, {"CusID", cus(1)}, {"Style", u("货款")}, {"FMoney", QStringLiteral("5000")},
            {"Rebate", QStringLiteral("50.50")}, {"BankName", u("工商银行")}, {"JingShou", u("陈会计")}});
    record(db, RecordKind::Payment, QStringLiteral("AccPay"), QStringLiteral("Acc026"),
           {{"SDate", DateToText(prev.addDays(14))}, {"SupID", supplier}, {"Style", u("货款")}, {"FMoney", QStringLiteral("3000")},
            {"BankName", u("工商银行")}, {"JingShou", u("陈会计")}});
    record(db, RecordKind::Transfer, QStringLiteral("AccInOut"), QStringLiteral("Acc027"),
           {{"SDate", DateToText(prev.addDays(9))}, {"BankOutName", u("工商银行")}, {"FMoneyOut", QStringLiteral("5000")},
            {"BankInName", u("现金")}, {"FMoneyIn", QStringLiteral("5000")}, {"JingShou", u("陈会计")}});

    ScratchWorkStore scratch(db, {QStringLiteral("AccIncome1"), QStringLiteral("AccIncome2"), QStringLiteral("AccFY1"),
                                  QStringLiteral("AccFY2")});
    LocalStore &local = scratch.local();
    // the first invoice of the first customer paid in full, the other partly
    QStringList first2;
    {
        // Customer 0's invoices in date then number order, flattened as number, amount, number,
        // amount: with the amounts above, 12800.00 then 5320.00.
        QSqlQuery q = db.exec(QStringLiteral("select SNO, FMoney from AccSP where KNO = ? order by SDate, SNO"), {cus(0)});
        while (q.next())
            first2 << q.value(0).toString() << q.value(1).toString();
    }
    finance::ReceiptWriter receipts(procs);
    // The first line takes the whole first invoice; the second takes 2000 of the 5320.00 invoice,
    // leaving 3320 owed on it.
    document(db, local, procs, "Acc004", &receipts,
             {"SNO", "SDate", "KNO", "Name", "Writer", "State", "ShenHe"},
             {QString(), DateToText(prev.addDays(26)), cus(0), name(0), u("管理员"), u("未审核"), 0},
             {"SNO", "LineID", "SNOSP", "FMoney", "MoneyReduce", "MoneyIn"},
             {{QString(), 1, first2.at(0), first2.at(1), QStringLiteral("0"), first2.at(1)},
              {QString(), 2, first2.at(2), first2.at(3), QStringLiteral("0"), QStringLiteral("2000")}},
             prev.addDays(26));
    finance::ExpenseWriter expenses(procs);
    document(db, local, procs, "Acc009", &expenses, {"SNO", "SDate", "JingShou", "Writer", "State", "ShenHe"},
             {QString(), DateToText(prev.addDays(27)), u("王芳"), u("管理员"), u("未审核"), 0},
             {"SNO", "LineID", "ItemID", "ItemName", "FMoney"},
             {{QString(), 1, QStringLiteral("01"), u("运费"), QStringLiteral("320")},
              {QString(), 2, QStringLiteral("02"), u("水电费"), QStringLiteral("1280.40")}},
             prev.addDays(27));

    // Closes the previous month up to its last day (`first` minus one day) under form Acc028, so
    // today's two invoices stay in the open period.
    finance::FinanceClosing{prev.toString(QStringLiteral("yyyy-MM")), first.addDays(-1), admin}.run(db, procs,
                                                                                                    QStringLiteral("Acc028"));
}

} // namespace modista
