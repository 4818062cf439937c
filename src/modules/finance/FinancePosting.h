#pragma once
#include "DocumentEngine.h"
#include "Money.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

namespace modista {

class Database;
class LocalStore;
class ProcedureRegistry;

namespace finance {

// ---- records: checks in the order the clerk meets them ----

enum class RecordKind { Invoice, Receipt, Payment, Transfer };

// The record's typed values by field name; `closedTo` the finance closing
// date as the server has it now. Throws the first RuleError that applies.
void checkRecord(RecordKind kind, const QVariantMap &values, const QDate &closedTo);
// A document dated on or before the closing date is frozen (message 12).
void checkNotClosed(const QVariant &date, const QDate &closedTo);
bool isBlank(const QVariant &v);

// ---- receipts against invoices and expense vouchers ----

// What an invoice still owes: its amount less what receipts took off it.
Money invoiceOwed(Database &db, const QString &invoice);

// The shipping invoice a delivery note raises under the note's number. A
// re-write follows the note's customer, total and parties and keeps what
// receipts took off it; removing it is refused (message 162) while a
// receipt refers to it.
struct ShippingInvoice {
    QString sno;
    QVariant date, oldSno, customer, quickCom, accCom, writer, remark, qty, money;
};
void writeShippingInvoice(Database &db, const ShippingInvoice &invoice);
void removeShippingInvoice(Database &db, const QString &sno);

// Receipts against invoices (Acc004): the header and lines through
// pAcc004Mst and pAcc004Dtl, each line's amount onto its invoice through
// pAcc004Up; taking back puts the stored amounts back before the rows go.
class ReceiptWriter : public DocumentWriter {
public:
    explicit ReceiptWriter(const ProcedureRegistry &procs) : m_procs(procs) {}
    void takeBack(Database &server, const QString &sno) override;
    void write(Database &server, LocalStore &local, const QString &sno) override;

private:
    const ProcedureRegistry &m_procs;
};

// Expense vouchers (Acc009): pAcc009Mst and pAcc009Dtl.
class ExpenseWriter : public DocumentWriter {
public:
    explicit ExpenseWriter(const ProcedureRegistry &procs) : m_procs(procs) {}
    void takeBack(Database &server, const QString &sno) override;
    void write(Database &server, LocalStore &local, const QString &sno) override;

private:
    const ProcedureRegistry &m_procs;
};

// The checks every finance document's save and deletion runs inside its
// transaction: the date is there and after the closing date, on the work
// copy and on the stored version.
void declareFinanceDocChecks(DocumentEngine &engine, const QString &headerTable);

// ---- closing ----

inline const QString kOpeningPeriod = QStringLiteral("00-bs");

// Latest closing other than nothing: its period and cut-off.
QPair<QString, QDate> latestClosing(Database &db);

struct FinanceClosing {
    QString period;
    QDate cutoff;
    QString userId; // whose edit right the server checks
    // In one transaction: the right, the decision (message 36, 55 or a
    // silent no-op, false) and pAcc_JZ. True when a period was closed.
    bool run(Database &db, const ProcedureRegistry &procs, const QString &formId) const;
};
// The opening closing "00-bs" up to `cutoff`; refused (message 55) when it
// would move the closing date back or end on or after a real period's start.
void openingClosing(Database &db, const ProcedureRegistry &procs, const QString &userId, const QString &formId,
                    const QDate &cutoff);
// Takes back the latest closing other than the opening one; false when
// there is none. Its period into `period`.
bool reverseLastClosing(Database &db, const QString &userId, const QString &formId, QString *period = nullptr);
void openingBalancesDone(Database &db, const ProcedureRegistry &procs, const QString &userId, const QString &formId,
                         const QDate &cutoff);

// ---- statements ----

enum class Party { Customer, Supplier };

// The balance of a customer (supplier) at the start of `from`: the balance
// carried out of the latest closing that ends before it, plus what moved
// between that closing and `from`.
Money openingBalance(Database &db, Party party, const QString &code, const QDate &from);

// What producing a statement did.
enum class StatementRun { NotRun, Direct, WithOpening };
// Fills the session's statement work table for the party and range, as the
// statement form does: message 10 without a code; nothing when nothing is
// closed or the range starts after the first unclosed day.
StatementRun produceStatement(Database &db, const ProcedureRegistry &procs, Party party, const QString &code,
                              const QDate &from, const QDate &to, Money *opening = nullptr);
// The statement's list with its running balance, in statement order.
QString statementSelect(Party party);
QString statementOrder();

struct StatementRow {
    QString date, kind, sno;
    Money in, out, rebate, back, balance; // in: goods; out: money received or paid
};
QList<StatementRow> readStatement(Database &db, Party party);

// ---- ageing ----

struct AgeingRow {
    QString code, name;
    Money notDue, d1_30, d31_60, d61_90, over90, total;
};
// What each customer (supplier) owes by the age of the debts on `asOf`, the
// oldest debts paid first; an invoice is due `termDays` after its date.
QList<AgeingRow> ageing(Database &db, Party party, const QDate &asOf, int termDays = 30);

void registerFinanceProcedures(ProcedureRegistry &reg);

} // namespace finance
} // namespace modista
