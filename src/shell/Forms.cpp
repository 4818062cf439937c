#include "Forms.h"
#include "ModuleHost.h"

namespace modista {

void registerBuiltinForms(FormRegistry &)
{
    // areas add their forms here as they are built
}

} // namespace modista
