/*
 * Offers the deliveries schema as this area's only module and binds each form code to the form
 * class that opens for it. Sale007 is the delivery note; the other codes open the list and query
 * forms.
 */
#include "deliveries/DeliveriesModule.h"
#include "deliveries/DeliveriesSchema.h"
#include "deliveries/FrmCOQry.h"
#include "deliveries/FrmCORate.h"
#include "deliveries/FrmOrderLists.h"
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
    registry.add<TMOQryForm>(QStringLiteral("Sale056"));
    registry.add<TPOQryForm>(QStringLiteral("Sale057"));
    registry.add<TCOCusProdQryForm>(QStringLiteral("Sale058"));
    registry.add<TCOProdQryForm>(QStringLiteral("Sale059"));
    registry.add<TSPQryForm>(QStringLiteral("Sale061"));
}

} // namespace modista::deliveries
