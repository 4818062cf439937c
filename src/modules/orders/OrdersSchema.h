#pragma once
#include "ModuleCatalog.h"

namespace modista::orders {

// Transport companies and modes, shipping-mark types and the customers.
ModuleDef dictionaries();
// Customer orders: header, lines, their views, forms and printout.
ModuleDef schema();

} // namespace modista::orders
