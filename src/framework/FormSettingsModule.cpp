#include "FormSettingsModule.h"
#include "ModuleKit.h"

namespace modista {

// Builds the formsettings module definition with one dialog entry, Ctrl12, under the 系统维护 group.
ModuleDef formSettingsModule()
{
    ModuleDef m;
    m.name = QStringLiteral("formsettings");
    kit::Forms(m, QStringLiteral("系统维护")).dialog(QStringLiteral("Ctrl12"), QStringLiteral("界面属性设置"));
    return m;
}

} // namespace modista
