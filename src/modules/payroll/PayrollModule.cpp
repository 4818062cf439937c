/*
 * Declares the payroll to the module host. A dictionaries module brings migration 1, which creates
 * five list tables: processes, departments, places of origin, fixed wage items and per-occasion
 * wage items. It also brings one editing form per table under the 菲仔计件 group. modules() hands that
 * module out together with schema(), and registerForms binds each document, query and wage form
 * code to its form class.
 */
#include "payroll/PayrollModule.h"
#include "payroll/FrmJJ_CC.h"
#include "payroll/FrmJJ_Emplyoeer.h"
#include "payroll/FrmJJ_GZ.h"
#include "payroll/FrmJJ_JFQty.h"
#include "payroll/FrmJJ_Jiang.h"
#include "payroll/FrmJJ_ProdGXPrice.h"
#include "payroll/FrmJJ_Qry.h"
#include "payroll/PayrollSchema.h"
#include "ModuleHost.h"
#include "ModuleKit.h"

namespace modista::payroll {

namespace {

// The piece-rate payroll's lists: every process, departments, places of
// origin, the fixed monthly wage items and the items entered per occasion.
ModuleDef dictionaries()
{
    ModuleDef m;
    m.name = QStringLiteral("payroll-dictionaries");
    // This is version 1 of this module's migrations. Every table is keyed on its code or name, and
    // that key column is passed to noCaseUniqueIndex.
    m.migrations << Migration::statements(1, {
        QStringLiteral("CREATE TABLE JJ_GX (ID VARCHAR(10) NOT NULL PRIMARY KEY, Name VARCHAR(30) NOT NULL)"),
        noCaseUniqueIndex(QStringLiteral("JJ_GX"), QStringLiteral("ID")),
        QStringLiteral("CREATE TABLE JJ_Dept (Name VARCHAR(20) NOT NULL PRIMARY KEY, BeiZhu VARCHAR(100))"),
        noCaseUniqueIndex(QStringLiteral("JJ_Dept"), QStringLiteral("Name")),
        QStringLiteral("CREATE TABLE JJ_JiGuan (Name VARCHAR(20) NOT NULL PRIMARY KEY, BeiZhu VARCHAR(100))"),
        noCaseUniqueIndex(QStringLiteral("JJ_JiGuan"), QStringLiteral("Name")),
        // 加 adds to the wage, 减 deducts from it
        QStringLiteral("CREATE TABLE JJ_GZItemGD (Name VARCHAR(20) NOT NULL PRIMARY KEY, "
                       "AddOrRed VARCHAR(2) NOT NULL DEFAULT '加' CHECK (AddOrRed IN ('加', '减')), "
                       "fMoney {MONEY} DEFAULT 0)"),
        noCaseUniqueIndex(QStringLiteral("JJ_GZItemGD"), QStringLiteral("Name")),
        QStringLiteral("CREATE TABLE JJ_GZItem (Name VARCHAR(20) NOT NULL PRIMARY KEY, "
                       "AddOrRed VARCHAR(2) NOT NULL DEFAULT '加' CHECK (AddOrRed IN ('加', '减')))"),
        noCaseUniqueIndex(QStringLiteral("JJ_GZItem"), QStringLiteral("Name")),
    });
    using namespace kit;
    // Each dictionary binds a form code to one of the tables above, with each column's field,
    // caption and width.
    Forms forms(m, QStringLiteral("菲仔计件"));
    forms.dictionary("JJ041", "全部工序", "JJ_GX", {text("ID", "编码", 90), text("Name", "工序名称", 200)});
    forms.dictionary("JJ042", "部门设定", "JJ_Dept", {text("Name", "部门", 160), text("BeiZhu", "备注", 260)});
    forms.dictionary("JJ043", "籍贯设定", "JJ_JiGuan", {text("Name", "籍贯", 160), text("BeiZhu", "备注", 260)});
    // Only the fixed items carry a monthly amount. The items of JJ045 have none, since their
    // amounts come with each reward or deduction record that names them.
    forms.dictionary("JJ044", "工资定额项目", "JJ_GZItemGD",
                     {text("Name", "工资项目", 160), text("AddOrRed", "加/减", 70), money("fMoney", "月金额", 100)});
    forms.dictionary("JJ045", "其他工资项目", "JJ_GZItem",
                     {text("Name", "工资项目", 160), text("AddOrRed", "加/减", 70)});
    return m;
}

} // namespace

QList<ModuleDef> modules()
{
    // The dictionaries module comes first in the list, and the rest of the payroll tables come
    // from schema().
    return {dictionaries(), schema()};
}

void registerForms(FormRegistry &registry)
{
    // These codes are the TFrmInfo codes the documents use, for example JJ002 price list, JJ015
    // cutting order, JJ020 piece work, and JJ021/JJ022 reward and deduction, as the demo loader
    // uses them. The dictionary forms JJ041–JJ045 are declared through Forms instead.
    registry.add<TJJ_CCForm>(QStringLiteral("JJ015"));
    registry.add<TJJ_ProdGXPriceForm>(QStringLiteral("JJ002"));
    registry.add<TJJ_JFQtyForm>(QStringLiteral("JJ020"));
    registry.add<TJJ_EMQtyQryForm>(QStringLiteral("JJ027"));
    registry.add<TJJ_EmplyoeerForm>(QStringLiteral("JJ004"));
    registry.add<TJJ_EmployeerQryForm>(QStringLiteral("JJ029"));
    registry.add<TJJ_CCRateForm>(QStringLiteral("JJ034"));
    registry.add<TJJ_JiangForm>(QStringLiteral("JJ021"));
    registry.add<TJJ_FaForm>(QStringLiteral("JJ022"));
    registry.add<TJJ_JiangQryForm>(QStringLiteral("JJ030"));
    registry.add<TJJ_FaQryForm>(QStringLiteral("JJ031"));
    registry.add<TJJ_ItemOrdForm>(QStringLiteral("JJ008"));
    registry.add<TJJ_GZCreateForm>(QStringLiteral("JJ023"));
    registry.add<TJJ_GZEditForm>(QStringLiteral("JJ024"));
    registry.add<TJJ_LiZhiForm>(QStringLiteral("JJ025"));
    registry.add<TJJ_GZQryForm>(QStringLiteral("JJ028"));
    registry.add<TJJ_GZJZForm>(QStringLiteral("JJ033"));
}

} // namespace modista::payroll
