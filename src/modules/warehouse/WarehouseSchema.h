#pragma once
#include "ModuleCatalog.h"

namespace modista::warehouse {

// The warehouse's name lists (warehouses, classes, goods-in and goods-out
// types, departments).
ModuleDef dictionaries();
// Materials, suppliers, the stock documents, the balance and the closing.
ModuleDef schema();

} // namespace modista::warehouse
