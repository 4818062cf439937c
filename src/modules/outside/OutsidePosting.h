#pragma once
#include "DocumentEngine.h"

#include <QDate>
#include <QString>

namespace modista {

class Database;
class LocalStore;
class ProcedureRegistry;

namespace outside {

// The three documents of outside processing: what is sent out, what goes
// back for rework (its lines are sent lines of their own) and what comes in.
enum class WFKind { Order, Return, Receipt };

QString formIdOf(WFKind kind);
// The prefix of a line number a user gets in the month of `day`: the order's
// yyMM + user, "B" before it on a return, and "S" on a receipt, whose own
// numbers so name no sent line.
QString linePrefix(WFKind kind, const QDate &day, const QString &userId);

// Header and lines through pWW0nMst / pWW0nDtl. A receipt also moves the
// received quantity of every sent line it names (pWWRate's effect, set-based)
// and takes it back before its rows go.
class WFWriter : public DocumentWriter {
public:
    WFWriter(const ProcedureRegistry &procs, WFKind kind) : m_procs(procs), m_kind(kind) {}
    void takeBack(Database &server, const QString &sno) override;
    void write(Database &server, LocalStore &local, const QString &sno) override;

private:
    const ProcedureRegistry &m_procs;
    WFKind m_kind;
};

// What every save of the kind checks and keeps, for the forms and the demo:
// the factory, the line numbers, and on sent lines the closed mark and the
// received quantity carried over a re-save; a sent line with receipts
// cannot be removed.
void declareWFChecks(DocumentEngine &engine, WFKind kind, const QString &userId);

// Adds `qty` (negative takes back) to the received quantity of the sent line
// `autoNOWF`, an order's or a return's; a number naming neither moves nothing.
void addReceived(Database &db, const QString &autoNOWF, int qty);

// "结单" of a sent line: the user's audit right on the progress list is
// checked on the server, in the same transaction as the update; refused
// when the line is not there.
void closeLine(Database &db, const QString &userId, const QString &autoNOWF, bool returnLine);

void registerOutsideProcedures(ProcedureRegistry &reg);

} // namespace outside
} // namespace modista
