/*
 * Builds form and grid-column definitions into a ModuleDef. addDictionary appends one form bound
 * to a table, plus one grid row for each column. commonDialogForms returns a module that holds two
 * shared selection dialogs. noCaseUniqueIndex produces the SQL for a case-insensitive unique
 * index.
 */
#include "DictionaryDefs.h"

namespace modista {

void addDictionary(ModuleDef &module, const QString &formId, const char *caption, const char *category,
                   const QString &table, std::initializer_list<DictColumn> columns)
{
    // The caption text serves as both FormName and Caption, the form id doubles as EName, and the
    // grid is always named DataGrid.
    FormInfoRow f;
    f.FormID = formId;
    f.FormName = QString::fromUtf8(caption);
    f.Caption = f.FormName;
    f.EName = formId;
    f.LeiXing = QString::fromUtf8(category);
    f.TBName1 = table;
    f.Grid1 = QStringLiteral("DataGrid");
    module.forms << f;
    // Grid rows keep the order of the initializer list; an empty list gives a form with no
    // columns.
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
    // For example, ("Goods", "Name") gives "CREATE UNIQUE INDEX Goods_Name_NoCase ON Goods
    // (lower(Name))".
    return QStringLiteral("CREATE UNIQUE INDEX %1_%2_NoCase ON %1 (lower(%2))").arg(table, column);
}

ModuleDef commonDialogForms()
{
    ModuleDef m;
    m.name = QStringLiteral("common-dialogs");
    struct Row { const char *id; const char *name; const char *second; const char *secondTitle; };
    for (const Row &r : {Row{"Other01", "选择编号名称", "Name", "名称"}, Row{"Other02", "选择客户厂商", "ForShort", "简称"}}) {
        FormInfoRow f;
        f.FormID = QString::fromLatin1(r.id);
        f.FormName = QString::fromUtf8(r.name);
        f.Caption = QStringLiteral("选择");
        f.EName = f.FormID;
        f.LeiXing = QStringLiteral("公共");
        f.YN = false; // opened from other forms, never granted on its own
        m.forms << f;
        // Each dialog gets two read-only columns in DBGrid1: ID at width 110, then the row's own
        // second field at width 230.
        for (const DictColumn &c : {DictColumn{"ID", "编号", 110}, DictColumn{r.second, r.secondTitle, 230}}) {
            SysGridRow g;
            g.formNo = f.FormID;
            g.gridName = QStringLiteral("DBGrid1");
            g.fieldName = QString::fromLatin1(c.field);
            g.title = QString::fromUtf8(c.title);
            g.width = c.width;
            g.readOnly = true;
            m.grids << g;
        }
    }
    return m;
}

} // namespace modista
