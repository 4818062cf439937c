#pragma once
#include "Database.h"
#include "DocumentDriver.h"
#include "TestSupport.h"
#include "warehouse/StockDocForm.h"
#include "warehouse/WarehouseModule.h"

#include <initializer_list>
#include <tuple>

namespace modista::test {

// What the warehouse tests install: the core and the area's own modules.
inline ModuleCatalog warehouseCatalog()
{
    return coreWith(warehouse::modules());
}

// Warehouses A仓, B仓, C仓, materials M1 全棉布 and M2 拉链, supplier S1 华丰.
inline void seedWarehouse(Database &db)
{
    for (const char *w : {"A仓", "B仓", "C仓"})
        db.exec("insert into StockList (DataName) values (?)", {w});
    for (auto [id, name] : {std::pair{"M1", "全棉布"}, {"M2", "拉链"}})
        db.exec("insert into Materials (MateID, MateName, GuiGe, Unit) values (?, ?, '150cm', '米')", {id, name});
    db.exec("insert into Supplyer (SupID, SupForshort) values ('S1', '华丰')");
}

// A goods note saved through its form: warehouse, date, supplier (left alone
// when empty) and (material, quantity, price) lines. A zero price is left to
// the form; a stock-take's quantity is the counted one.
inline QString saveStockNote(TStockDocForm &f, const QString &stor, const QString &date, const QString &sup,
                             std::initializer_list<std::tuple<const char *, double, double>> lines)
{
    DocumentDraft d{.header = {{"Stor", stor}, {"SDate", date}},
                    .columns = {"MateID", f.FormID == "Stor007" ? "Qty_Check" : "Qty", "Price"}};
    if (!sup.isEmpty())
        d.header.append({"SupID", sup});
    for (auto [mate, qty, price] : lines)
        d.lines.append({mate, qty, price > 0 ? QVariant(price) : QVariant()});
    return DocumentDriver(f).saveNew(d);
}

} // namespace modista::test
