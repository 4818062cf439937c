#pragma once
#include "ModuleCatalog.h"
#include "ReportTemplate.h"
#include "outside/OutsidePosting.h"

namespace modista::outside {

// The header fields the three documents print, in the order the forms set them.
QStringList documentReportVariables();
report::ReportTemplate documentTemplate(WFKind kind);
// What each factory owes, a factory a sheet.
report::ReportTemplate owedSheetTemplate();
void addOutsideTemplates(ModuleDef &m);

} // namespace modista::outside
