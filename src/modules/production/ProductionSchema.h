#pragma once
#include "ModuleCatalog.h"

namespace modista::production {

// Production orders: header, colour-and-size detail, measurement sheet, the
// waiting list, the form and its printouts.
ModuleDef productionOrderSchema();

} // namespace modista::production
