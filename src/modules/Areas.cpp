/*
 * Keeps one list of built-in areas, each a name paired with a function that lists its modules and
 * a function that registers its forms. The module catalog and the form registry are both filled
 * from this list. The catalog puts the core module and common dialogs first, then each area's
 * modules in list order, then printing and form settings last.
 */
#include "Areas.h"
#include "BFrmMinFieldBD.h"
#include "FormSettingsModule.h"
#include "ModuleHost.h"
#include "PrintingModule.h"
#include "SelectForms.h"
#include "admin/AdminModule.h"
#include "catalogue/CatalogueModule.h"
#include "deliveries/DeliveriesModule.h"
#include "finance/FinanceModule.h"
#include "orders/OrdersModule.h"
#include "outside/OutsideModule.h"
#include "payroll/PayrollModule.h"
#include "production/ProductionModule.h"
#include "warehouse/WarehouseModule.h"

namespace modista {

const QList<Area> &builtinAreas()
{
    // Built once on the first call; later calls return the same list.
    static const QList<Area> areas{
        {QStringLiteral("catalogue"), catalogue::modules, catalogue::registerForms},
        {QStringLiteral("orders"), orders::modules, orders::registerForms},
        {QStringLiteral("outside"), outside::modules, outside::registerForms},
        {QStringLiteral("production"), production::modules, production::registerForms},
        {QStringLiteral("warehouse"), warehouse::modules, warehouse::registerForms},
        {QStringLiteral("payroll"), payroll::modules, payroll::registerForms},
        {QStringLiteral("finance"), finance::modules, finance::registerForms},
        {QStringLiteral("deliveries"), deliveries::modules, deliveries::registerForms},
        {QStringLiteral("admin"), admin::modules, admin::registerForms},
    };
    return areas;
}

ModuleCatalog builtinModules()
{
    ModuleCatalog c;
    c.add(coreModule());
    c.add(commonDialogForms());
    // Modules are added area by area, in the order of the list above.
    for (const Area &a : builtinAreas())
        for (ModuleDef &m : a.modules())
            c.add(std::move(m));
    c.add(printingModule());
    c.add(formSettingsModule());
    return c;
}

void registerBuiltinForms(FormRegistry &registry)
{
    for (const Area &a : builtinAreas())
        a.registerForms(registry);
    // Set after every area has registered its forms; it passes the host, form id and parent
    // straight to TBFrmMinFieldBDForm::openDictionary.
    registry.setDictionaryFactory([](ModuleHost &host, const QString &formId, QWidget *parent) -> QWidget * {
        return TBFrmMinFieldBDForm::openDictionary(host, formId, parent);
    });
}

} // namespace modista
