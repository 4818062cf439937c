/*
 * Lists the orders area's database definitions, dictionaries before schema, and binds form IDs
 * Sale001 and Sale004 to the customer and order forms.
 */
#include "orders/OrdersModule.h"
#include "orders/FrmCustomer.h"
#include "orders/FrmNeedDan.h"
#include "orders/OrdersSchema.h"
#include "ModuleHost.h"

namespace modista::orders {

QList<ModuleDef> modules()
{
    return {dictionaries(), schema()};
}

void registerForms(FormRegistry &registry)
{
    registry.add<TCustomerForm>(QStringLiteral("Sale001"));
    registry.add<TNeedDanForm>(QStringLiteral("Sale004"));
}

} // namespace modista::orders
