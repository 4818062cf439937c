/*
 * Connects the warehouse to the host. modules() hands the catalogue the name-list definition and
 * the main schema. registerForms binds a form class to each FormID that the schema declares for
 * the menu and the lists.
 */
#include "warehouse/WarehouseModule.h"
#include "warehouse/FrmMaterials.h"
#include "warehouse/FrmStockJZ.h"
#include "warehouse/FrmStockQry.h"
#include "warehouse/FrmSuplyer.h"
#include "warehouse/StockDocForm.h"
#include "warehouse/WarehouseSchema.h"
#include "ModuleHost.h"

namespace modista::warehouse {

QList<ModuleDef> modules()
{
    return {dictionaries(), schema()};
}

void registerForms(FormRegistry &registry)
{
    // These IDs must match the ones given to Forms in WarehouseSchema.cpp. The dictionary forms
    // Stor021 to Stor025 get no class here, so they are left to whatever the host does for a
    // declared dictionary.
    registry.add<TStockInForm>(QStringLiteral("Stor005"));
    registry.add<TStockOutForm>(QStringLiteral("Stor006"));
    registry.add<TStockCheckForm>(QStringLiteral("Stor007"));
    registry.add<TStockJZForm>(QStringLiteral("Stor008"));
    registry.add<TStockJZReForm>(QStringLiteral("Stor014"));
    registry.add<TStockClearForm>(QStringLiteral("Stor009"));
    registry.add<TMaterialsForm>(QStringLiteral("Stor002"));
    registry.add<TSuplyerForm>(QStringLiteral("Stor003"));
    registry.add<TMaterialsQryForm>(QStringLiteral("Stor050"));
    registry.add<TSuplyerQryForm>(QStringLiteral("Stor051"));
    registry.add<TStockInQryForm>(QStringLiteral("Stor052"));
    registry.add<TStockOutQryForm>(QStringLiteral("Stor053"));
    registry.add<TStockCheckQryForm>(QStringLiteral("Stor054"));
    registry.add<TStockJZQryForm>(QStringLiteral("Stor055"));
    registry.add<TStockNumQryForm>(QStringLiteral("Stor056"));
}

} // namespace modista::warehouse
