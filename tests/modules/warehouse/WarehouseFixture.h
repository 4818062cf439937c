#pragma once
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
