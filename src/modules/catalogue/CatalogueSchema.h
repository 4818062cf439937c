#pragma once
#include "ModuleCatalog.h"
#include "ReportTemplate.h"

namespace modista::catalogue {

// The name lists the style record offers (categories, fabrics, sizes, size
// positions, colours).
ModuleDef dictionaries();
// The style record, its four line lists and the catalogue's forms.
ModuleDef styles();
// The catalogue card: the style, its picture (variable PIC1) and its accessories.
report::ReportTemplate styleCardTemplate();

} // namespace modista::catalogue
