#pragma once
#include "ModuleCatalog.h"

namespace modista::payroll {

// The bundle tickets of a cutting order (FormID "JJ015"): per bundle a
// ticket, under it a tear-off coupon per process with its Code 128.
void addPayrollTemplates(ModuleDef &m);
QByteArray bundleTicketTemplate();

} // namespace modista::payroll
