#include "ModuleCatalog.h"

namespace modista {

// Every area linked into the programs, in the order their schemas build on each other.
ModuleCatalog builtinModules()
{
    ModuleCatalog c;
    c.add(coreModule());
    return c;
}

} // namespace modista
