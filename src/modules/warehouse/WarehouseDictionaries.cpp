/*
 * Builds the module definition for the warehouse's five name lists. One migration creates each
 * table, keyed by DataName and given a case-insensitive unique index. A dictionary form for each
 * table is then declared under the warehouse menu group.
 */
#include "warehouse/WarehouseSchema.h"
#include "ModuleKit.h"

namespace modista {

// The warehouse's name lists (column DataName): warehouses, material
// classes, goods-in and goods-out types, and the departments goods go to.
ModuleDef warehouse::dictionaries()
{
    ModuleDef m;
    m.name = QStringLiteral("warehouse-dictionaries");
    QStringList sql;
    // widths follow the procedure parameters the documents pass them through
    const struct { const char *table; int width; } lists[] = {
        {"StockList", 10}, {"MaterialsClass", 20}, {"Stock_InType", 10}, {"Stock_OutType", 10}, {"StockDept", 10}};
    // Every list gets the same two columns and only the key width differs: MaterialsClass gets
    // DataName VARCHAR(20) and the other four get VARCHAR(10).
    for (const auto &l : lists) {
        const QString t = QString::fromLatin1(l.table);
        sql << QStringLiteral("CREATE TABLE %1 (DataName VARCHAR(%2) NOT NULL PRIMARY KEY, BeiZhu VARCHAR(100))")
                   .arg(t)
                   .arg(l.width)
            << noCaseUniqueIndex(t, QStringLiteral("DataName"));
    }
    // All ten statements, a table and its index for each list, run together as version 1.
    m.migrations << Migration::statements(1, sql);
    using namespace kit;
    Forms forms(m, QStringLiteral("仓库进销存"));
    forms.dictionary("Stor021", "仓库设定", "StockList",
                     {text("DataName", "仓库名称", 160), text("BeiZhu", "备注", 260)});
    forms.dictionary("Stor022", "物料类别设定", "MaterialsClass",
                     {text("DataName", "物料类别", 160), text("BeiZhu", "备注", 260)});
    forms.dictionary("Stor023", "进仓类型设定", "Stock_InType",
                     {text("DataName", "进仓类型", 160), text("BeiZhu", "备注", 260)});
    forms.dictionary("Stor024", "出仓类型设定", "Stock_OutType",
                     {text("DataName", "出仓类型", 160), text("BeiZhu", "备注", 260)});
    forms.dictionary("Stor025", "仓库进出部门", "StockDept",
                     {text("DataName", "部门", 160), text("BeiZhu", "备注", 260)});
    return m;
}

} // namespace modista
