#pragma once
#include "ModuleCatalog.h"

namespace modista {
class FormRegistry;
}

// The front door of the production area: production orders scheduled from
// waiting customer-order lines, and purchasing for those lines.
namespace modista::production {

QList<ModuleDef> modules();
void registerForms(FormRegistry &registry);

} // namespace modista::production
