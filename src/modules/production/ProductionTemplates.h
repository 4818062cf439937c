#pragma once
#include "ModuleCatalog.h"
#include "ReportTemplate.h"

namespace modista::production {

// The production order's printout for `columns` quantity columns (10 for
// up to ten), with the colour or size column unless `lxSum`: the header, the
// cross table, the measurement sheet (second source) and each style's
// picture (third source).
report::ReportTemplate makeProductionOrderTemplate(int columns, bool lxSum);
// "MO_One10"/"MO_Sum10" and "MO_One11"…"MO_One18"/"MO_Sum11"…"MO_Sum18".
void addProductionOrderTemplates(ModuleDef &m);

} // namespace modista::production
