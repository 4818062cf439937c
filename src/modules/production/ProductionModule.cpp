#include "production/ProductionModule.h"
#include "production/FrmAutoMOPrint.h"
#include "production/FrmPO.h"
#include "production/PurchasingSchema.h"
#include "ModuleHost.h"

namespace modista::production {

QList<ModuleDef> modules()
{
    return {purchasing()};
}

void registerForms(FormRegistry &registry)
{
    registry.add<TautoMOPrintForm>(QStringLiteral("Sale006"));
    registry.add<TPOForm>(QStringLiteral("Sale008"));
}

} // namespace modista::production
