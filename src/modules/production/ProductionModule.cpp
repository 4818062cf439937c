/*
 * Lists the production area's module definitions (production orders and purchasing) and binds the
 * form codes Sale005, Sale006 and Sale008 to their form classes in the registry.
 */
#include "production/ProductionModule.h"
#include "production/FrmAutoMOPrint.h"
#include "production/FrmMO.h"
#include "production/FrmPO.h"
#include "production/ProductionSchema.h"
#include "production/PurchasingSchema.h"
#include "ModuleHost.h"

namespace modista::production {

QList<ModuleDef> modules()
{
    return {productionOrderSchema(), purchasing()};
}

void registerForms(FormRegistry &registry)
{
    registry.add<TMOForm>(QStringLiteral("Sale005"));
    registry.add<TautoMOPrintForm>(QStringLiteral("Sale006"));
    registry.add<TPOForm>(QStringLiteral("Sale008"));
}

} // namespace modista::production
