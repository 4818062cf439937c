#pragma once
#include "Database.h"
#include "TestSupport.h"
#include "Workstation.h"
#include "catalogue/CatalogueModule.h"
#include "orders/OrdersModule.h"
#include "production/ProductionModule.h"
#include "warehouse/WarehouseModule.h"

namespace modista::test {

// The core, the warehouse's suppliers, the catalogue, the orders and production.
inline ModuleCatalog purchasingCatalog()
{
    return coreWith(warehouse::modules() + catalogue::modules() + orders::modules() + production::modules());
}

// Style A1: shell M1 1.5 a piece from 布行 (two suppliers of that short
// name), lining L1 0.8; five accessories and two contrast
// materials. A10 shares A1's prefix; B2 has only a shell fabric and a zip by colour. Waiting
// order lines (order D1): A1 红 30+20 (contrast 白), 蓝 10 (白), 黑 5 (白);
// A10 黑 7; B2 红 4; one A1 line (红 99) purchased already.
inline void seedPurchasing(Database &db)
{
    db.exec("insert into Supplyer (SupID, SupForshort, Address, Tel, Mobile) values "
            "('S1', '布行', '织里镇一号', '0572-1', '139'), ('S2', '布行', '别处', '0572-2', '138')");
    db.exec("insert into ChanPin (ID, WeiList, MianLiao, MianQty, LiLiao, LiQty, SupForshort1, SupForshort2) values "
            "('A1', 'S/M/L', 'M1', 1.5, 'L1', 0.8, '布行', '布行'), ('A10', 'S/M/L', 'M9', 2, '', 0, '', ''), "
            "('B2', '', 'M2', 1.25, '', 0, '布行', '')");
    db.exec("insert into ChanPinBOM (ID, Name, Unit, Qty) values ('A1', '主唛', '个', 1), ('A1', '洗水唛', '个', 1), "
            "('A1', '吊牌', '个', 1), ('A1', '胶袋', '个', 1), ('A1', '纽扣', '粒', 0.5), ('A10', '主唛', '个', 1), "
            "('B2', '主唛', '个', 2)");
    db.exec("insert into ChanPinBOM4 (ID, Name, Unit, Qty) values ('B2', '拉链', '条', 1)");
    db.exec("insert into ChanPinBOM5 (ID, Name, Qty) values ('A1', '领口滚边', 0.2), ('A1', '袖口罗纹', 0.1)");
    db.exec("insert into KeHu (ID, ForShort) values ('K1', '华联')");
    db.exec("insert into NeedDan1 (SNO, SDate, KNO, ForShort) values ('D1', '2026-03-01', 'K1', '华联')");
    db.exec("insert into NeedDan2 (SNO, LineID, RowKey, ID, Color, GuiGe, Unit, Qty, ZhuangColor, POYN, PONO) values "
            "('D1', 1, 1, 'A1', '红', 'S', '件', 30, '白', null, null), ('D1', 2, 2, 'A1', '红', 'M', '件', 20, '白', 0, null), "
            "('D1', 3, 3, 'A1', '蓝', 'S', '件', 10, '白', null, null), ('D1', 4, 4, 'A1', '黑', 'L', '件', 5, '白', null, null), "
            "('D1', 5, 5, 'A10', '黑', 'S', '件', 7, '', null, null), ('D1', 6, 6, 'B2', '红', 'F', '件', 4, '', null, null), "
            "('D1', 7, 7, 'A1', '红', 'L', '件', 99, '白', 1, 'CG-OLD')");
}

} // namespace modista::test
