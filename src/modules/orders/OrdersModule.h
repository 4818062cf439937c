#pragma once
#include "ModuleCatalog.h"

namespace modista {
class FormRegistry;
}

// The front door of the orders area: what it brings to the database and the
// forms it opens by FormID.
namespace modista::orders {

QList<ModuleDef> modules();
void registerForms(FormRegistry &registry);

} // namespace modista::orders
