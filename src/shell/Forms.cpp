#include "Forms.h"
#include "BFrmMinFieldBD.h"
#include "FrmStockJZ.h"
#include "ModuleHost.h"

namespace modista {

void registerBuiltinForms(FormRegistry &registry)
{
    // areas add their forms here as they are built
    registerWarehouseForms(registry);
    registry.setDictionaryFactory([](ModuleHost &host, const QString &formId, QWidget *parent) -> QWidget * {
        return TBFrmMinFieldBDForm::openDictionary(host, formId, parent);
    });
}

} // namespace modista
