#pragma once
#include "Money.h"

#include <QString>
#include <QVariantMap>

namespace modista {
class Database;
class DocumentEngine;
}

// The customer order's and the customer list's rules, without a window:
// refusals are RuleErrors naming their message and the field to fix.
namespace modista::orders {

// What a line becomes as it is kept: nothing when it has no style (the
// line goes), else the values it gains: a LineID of 0 becomes `lineCount`
// + 1, an empty LimitDate takes the order's delivery date when there is
// one, and fMoney is Qty x Price rounded half away from zero to `places`.
struct LinePost {
    bool keep = true;
    QVariantMap values;
};
LinePost postLine(const QVariantMap &line, int lineCount, const QString &deliveryDate, int places);

// Inside the save: an order left without its customer's order number
// takes its own number. True when it changed the header.
bool defaultOrderNumber(Database &server, const QString &sno);

// A line that production, purchasing or a delivery took (a production
// order number, the purchase mark, something delivered).
QString takenLineCondition();

// What every save and deletion of a customer order holds to, for the form
// and the demo alike: lines name a style and whole pieces (message 77);
// the columns later steps write
// survive a re-save; a taken line is never deleted nor given another
// style, colour or size, and an order with one is never deleted (message 76).
void declareOrderChecks(DocumentEngine &engine);

// The customer list's quick entry. A short name that belongs to exactly one
// customer shows that customer and adds nothing; otherwise the customer is
// added with its code, short and full name. Refused without the right to
// add (message 0) and for a code that exists (message 6).
struct QuickAddResult {
    bool added = false;
    QString code; // the customer shown or added
};
QuickAddResult quickAddCustomer(Database &db, bool mayAdd, const QString &code, const QString &shortName,
                                const QString &fullName);

} // namespace modista::orders
