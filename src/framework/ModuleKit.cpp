#include "ModuleKit.h"

namespace modista {

void addDictionary(ModuleDef &module, const QString &formId, const char *caption, const char *category,
                   const QString &table, std::initializer_list<DictColumn> columns)
{
    FormInfoRow f;
    f.FormID = formId;
    f.FormName = QString::fromUtf8(caption);
    f.Caption = f.FormName;
    f.EName = formId;
    f.LeiXing = QString::fromUtf8(category);
    f.TBName1 = table;
    f.Grid1 = QStringLiteral("DataGrid");
    module.forms << f;
    for (const DictColumn &c : columns) {
        SysGridRow g;
        g.formNo = formId;
        g.gridName = f.Grid1;
        g.fieldName = QString::fromLatin1(c.field);
        g.title = QString::fromUtf8(c.title);
        g.width = c.width;
        g.readOnly = c.readOnly;
        module.grids << g;
    }
}

QString noCaseUniqueIndex(const QString &table, const QString &column)
{
    return QStringLiteral("CREATE UNIQUE INDEX %1_%2_NoCase ON %1 (lower(%2))").arg(table, column);
}

} // namespace modista
