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
    for (const auto &l : lists) {
        const QString t = QString::fromLatin1(l.table);
        sql << QStringLiteral("CREATE TABLE %1 (DataName VARCHAR(%2) NOT NULL PRIMARY KEY, BeiZhu VARCHAR(100))")
                   .arg(t)
                   .arg(l.width)
            << noCaseUniqueIndex(t, QStringLiteral("DataName"));
    }
    m.migrations << Migration::statements(1, sql);
    const char *cat = "仓库进销存";
    addDictionary(m, QStringLiteral("Stor021"), "仓库设定", cat, QStringLiteral("StockList"),
                  {{"DataName", "仓库名称", 160}, {"BeiZhu", "备注", 260}});
    addDictionary(m, QStringLiteral("Stor022"), "物料类别设定", cat, QStringLiteral("MaterialsClass"),
                  {{"DataName", "物料类别", 160}, {"BeiZhu", "备注", 260}});
    addDictionary(m, QStringLiteral("Stor023"), "进仓类型设定", cat, QStringLiteral("Stock_InType"),
                  {{"DataName", "进仓类型", 160}, {"BeiZhu", "备注", 260}});
    addDictionary(m, QStringLiteral("Stor024"), "出仓类型设定", cat, QStringLiteral("Stock_OutType"),
                  {{"DataName", "出仓类型", 160}, {"BeiZhu", "备注", 260}});
    addDictionary(m, QStringLiteral("Stor025"), "仓库进出部门", cat, QStringLiteral("StockDept"),
                  {{"DataName", "部门", 160}, {"BeiZhu", "备注", 260}});
    return m;
}

} // namespace modista
