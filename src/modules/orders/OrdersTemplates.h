#pragma once
#include "ModuleCatalog.h"

namespace modista::orders {

// The variables the order's printout reads, in the order the form fills them.
QStringList orderReportVariables();
// The customer order's default printout.
void addOrderTemplates(ModuleDef &m);

} // namespace modista::orders
