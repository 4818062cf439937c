#pragma once
#include "ModuleCatalog.h"

namespace modista::production {

// Purchasing from waiting customer-order lines: the purchase sheet of one
// style ("Sale006") and central purchasing ("Sale008"), their stored
// purchases, the session's work tables and the two procedures.
ModuleDef purchasing();

// The session's work tables of purchasing, for a connection that has no
// workstation session (the demo factory).
void openPurchasingWorkTables(Database &db);

} // namespace modista::production
