#include "deliveries/DeliveriesModule.h"
#include "deliveries/DeliveriesSchema.h"
#include "deliveries/FrmCOQry.h"
#include "deliveries/FrmCORate.h"
#include "deliveries/FrmSP.h"
#include "deliveries/FrmSPKeyIn.h"
#include "ModuleHost.h"

namespace modista::deliveries {

QList<ModuleDef> modules()
{
    return {schema()};
}

void registerForms(FormRegistry &registry)
{
    registry.add<TSPForm>(QStringLiteral("Sale007"));
    registry.add<TCOQryForm>(QStringLiteral("Sale053"));
    registry.add<TCORateForm>(QStringLiteral("Sale054"));
    registry.add<TSPKeyInForm>(QStringLiteral("Sale055"));
}

} // namespace modista::deliveries
