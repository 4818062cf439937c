#include "FormSettingsModule.h"

namespace modista {

ModuleDef formSettingsModule()
{
    ModuleDef m;
    m.name = QStringLiteral("formsettings");
    FormInfoRow f;
    f.FormID = QStringLiteral("Ctrl12");
    f.FormName = QStringLiteral("界面属性设置");
    f.EName = f.FormID;
    f.Caption = f.FormName;
    f.LeiXing = QStringLiteral("系统维护");
    m.forms << f;
    return m;
}

} // namespace modista
