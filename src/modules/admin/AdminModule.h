#pragma once
#include "ModuleCatalog.h"

namespace modista {
class FormRegistry;
}

// The front door of administration: users and rights, passwords, backup,
// restore and clearing, the operation log.
namespace modista::admin {

QList<ModuleDef> modules();
void registerForms(FormRegistry &registry);

} // namespace modista::admin
