#include "production/ProductionModule.h"
#include "ModuleHost.h"

namespace modista::production {

QList<ModuleDef> modules()
{
    return {};
}

void registerForms(FormRegistry &registry)
{
    Q_UNUSED(registry) // no forms of its own yet
}

} // namespace modista::production
