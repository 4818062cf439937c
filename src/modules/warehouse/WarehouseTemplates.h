#pragma once
#include "ReportTemplate.h"
#include "warehouse/StockPosting.h"

namespace modista {

struct ModuleDef;

// The printout of a goods-in, goods-out or stock-take note: its header
// (number, date, supplier, warehouse) from the form's report variables,
// its lines, the totals and a page footer.
report::ReportTemplate stockDocTemplate(StockDocKind kind);
// Grid layouts of the warehouse lists and the default print templates of
// the documents and lists.
void addWarehouseLayouts(ModuleDef &m);
void addWarehouseTemplates(ModuleDef &m);

} // namespace modista
