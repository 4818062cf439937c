#pragma once
#include "ModuleCatalog.h"

namespace modista {
class FormRegistry;
}

// The front door of the catalogue area: what it brings to the database and the
// forms it opens by FormID.
namespace modista::catalogue {

QList<ModuleDef> modules();
void registerForms(FormRegistry &registry);

} // namespace modista::catalogue
