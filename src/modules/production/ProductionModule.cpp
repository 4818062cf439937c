#include "production/ProductionModule.h"
#include "production/FrmMO.h"
#include "production/ProductionSchema.h"
#include "ModuleHost.h"

namespace modista::production {

QList<ModuleDef> modules()
{
    return {productionOrderSchema()};
}

void registerForms(FormRegistry &registry)
{
    registry.add<TMOForm>(QStringLiteral("Sale005"));
}

} // namespace modista::production
