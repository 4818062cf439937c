#pragma once
#include "ModuleCatalog.h"

namespace modista {
class FormRegistry;
}

// The front door of the warehouse: what it brings to the database and the
// forms it opens by FormID.
namespace modista::warehouse {

QList<ModuleDef> modules();
void registerForms(FormRegistry &registry);

} // namespace modista::warehouse
