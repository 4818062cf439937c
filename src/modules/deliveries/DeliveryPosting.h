#pragma once
#include "DocumentEngine.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace modista {
class Database;
class LocalStore;
class ProcedureRegistry;
}

// How a delivery note reaches the server and what it does to the orders.
namespace modista::deliveries {

// pSale007Mst (the note's header and its shipping invoice), pSale007Dtl
// (one line) and pSale007Rate (a quantity onto what was delivered of an
// order line; negative takes it back).
void registerDeliveryProcedures(ProcedureRegistry &reg);

// Take back: every stored line's quantity comes off its order line, then
// the rows go. Write: header, each line, each line's quantity onto its
// order line, in line order.
class DeliveryWriter : public DocumentWriter {
public:
    explicit DeliveryWriter(const ProcedureRegistry &procs) : m_procs(procs) {}
    void takeBack(Database &server, const QString &sno) override;
    void write(Database &server, LocalStore &local, const QString &sno) override;

private:
    const ProcedureRegistry &m_procs;
};

// What every save and deletion of a delivery note checks in its
// transaction, for the form and the demo alike: the finance closing date,
// the styles, and on deletion the invoice not yet received against.
void declareDeliveryChecks(DocumentEngine &engine);

// Lines that deliver more than their order line still owes (what the
// stored note `sno` delivered counts as owed again), one sentence each.
// Each line holds ID, Color, GuiGe, CONO and Qty.
QStringList overDelivered(Database &server, const QList<QVariantMap> &lines, const QString &sno);

} // namespace modista::deliveries
