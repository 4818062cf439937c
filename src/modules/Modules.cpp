#include "DictionaryDefs.h"
#include "FormSettingsModule.h"
#include "ModuleCatalog.h"
#include "PrintingModule.h"
#include "StockPosting.h"

namespace modista {

// Every area linked into the programs, in the order their schemas build on each other.
ModuleCatalog builtinModules()
{
    ModuleCatalog c;
    c.add(coreModule());
    c.add(commonDialogForms());
    c.add(catalogueDictionaries());
    c.add(ordersDictionaries());
    c.add(outsideDictionaries());
    c.add(warehouseDictionaries());
    c.add(warehouseModule());
    c.add(payrollDictionaries());
    c.add(financeDictionaries());
    c.add(printingModule());
    c.add(formSettingsModule());
    return c;
}

} // namespace modista
