#pragma once
#include "DictionaryDefs.h"
#include "ModuleCatalog.h"
#include "StockPosting.h"

namespace modista::test {

// What the warehouse tests install: the core, the warehouse's name lists and the area itself.
inline ModuleCatalog warehouseCatalog()
{
    ModuleCatalog c;
    c.add(coreModule());
    c.add(warehouseDictionaries());
    c.add(warehouseModule());
    return c;
}

} // namespace modista::test
