#pragma once
#include "ModuleCatalog.h"
#include "warehouse/WarehouseModule.h"

namespace modista::test {

// What the warehouse tests install: the core and the area's own modules.
inline ModuleCatalog warehouseCatalog()
{
    ModuleCatalog c;
    c.add(coreModule());
    for (ModuleDef &m : warehouse::modules())
        c.add(std::move(m));
    return c;
}

} // namespace modista::test
