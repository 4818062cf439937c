#pragma once
#include "ModuleCatalog.h"

namespace modista::outside {

// Orders to outside factories, their receipts and returns, the line views
// the lists and the progress read.
ModuleDef schema();

} // namespace modista::outside
