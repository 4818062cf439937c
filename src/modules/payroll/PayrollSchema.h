#pragma once
#include "ModuleCatalog.h"

namespace modista::payroll {

// Cutting orders, process prices, piece work and workers.
ModuleDef schema();
// The bundles of a cutting order's stored lines (SNO, ZNO, Col, LineID,
// Color, Qty), one '?' per size column for its number.
QString bundleSelect();
QString bundleInsertStatement();

} // namespace modista::payroll
