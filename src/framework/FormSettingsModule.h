#pragma once
#include "ModuleCatalog.h"

namespace modista {

// The FormInfo row of the form-settings editor ("Ctrl12"), so that its edit
// right can be granted like any other form's.
ModuleDef formSettingsModule();

} // namespace modista
