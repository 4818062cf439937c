#pragma once
#include "ReportTemplate.h"
#include "warehouse/StockPosting.h"

namespace modista {

struct ModuleDef;

// The printout of a goods-in, goods-out or stock-take note: its header
// (number, date, supplier, warehouse) from the form's report variables,
// its lines, the totals and a page footer.
report::ReportTemplate stockDocTemplate(StockDocKind kind);
// The default print templates of the three stock documents.
void addStockDocTemplates(ModuleDef &m);

} // namespace modista
