#pragma once
#include "ModuleCatalog.h"

namespace modista {
class FormRegistry;
}

// The front door of the outside area: what it brings to the database and the
// forms it opens by FormID.
namespace modista::outside {

QList<ModuleDef> modules();
void registerForms(FormRegistry &registry);

} // namespace modista::outside
