#include "payroll/PayrollModule.h"
#include "ModuleKit.h"

namespace modista::payroll {

namespace {

// The piece-rate payroll's lists: every process, departments, places of
// origin, the fixed monthly wage items and the items entered per occasion.
ModuleDef dictionaries()
{
    ModuleDef m;
    m.name = QStringLiteral("payroll-dictionaries");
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
    const char *cat = "菲仔计件";
    addDictionary(m, QStringLiteral("JJ041"), "全部工序", cat, QStringLiteral("JJ_GX"),
                  {{"ID", "编码", 90}, {"Name", "工序名称", 200}});
    addDictionary(m, QStringLiteral("JJ042"), "部门设定", cat, QStringLiteral("JJ_Dept"),
                  {{"Name", "部门", 160}, {"BeiZhu", "备注", 260}});
    addDictionary(m, QStringLiteral("JJ043"), "籍贯设定", cat, QStringLiteral("JJ_JiGuan"),
                  {{"Name", "籍贯", 160}, {"BeiZhu", "备注", 260}});
    addDictionary(m, QStringLiteral("JJ044"), "工资定额项目", cat, QStringLiteral("JJ_GZItemGD"),
                  {{"Name", "工资项目", 160}, {"AddOrRed", "加/减", 70}, {"fMoney", "月金额", 100}});
    addDictionary(m, QStringLiteral("JJ045"), "其他工资项目", cat, QStringLiteral("JJ_GZItem"),
                  {{"Name", "工资项目", 160}, {"AddOrRed", "加/减", 70}});
    return m;
}

} // namespace

QList<ModuleDef> modules()
{
    return {dictionaries()};
}

void registerForms(FormRegistry &registry)
{
    Q_UNUSED(registry) // no forms of its own yet
}

} // namespace modista::payroll
