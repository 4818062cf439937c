#pragma once
#include "BFrmQry.h"
#include "LazyQueryModel.h"
#include "Database.h"
#include "TestSupport.h"
#include "Workstation.h"
#include "catalogue/CatalogueModule.h"
#include "deliveries/DeliveriesModule.h"
#include "finance/FinanceModule.h"
#include "orders/OrdersModule.h"
#include "outside/OutsideModule.h"
#include "production/ProductionModule.h"
#include "warehouse/WarehouseModule.h"

#include <QDate>
#include <QTableView>
#include <QVariantMap>

namespace modista::test {

inline ModuleCatalog deliveriesCatalog()
{
    return coreWith(warehouse::modules() + catalogue::modules() + orders::modules() + outside::modules()
                    + production::modules() + finance::modules() + deliveries::modules());
}

// What a caller's lines receive from a pick list, in order.
struct RecordingTarget : PickTarget {
    QList<QVariantMap> rows;
    void appendRow(const QVariantMap &row) override { rows << row; }
    QStringList field(const QString &name) const
    {
        QStringList out;
        for (const QVariantMap &r : rows)
            out << r.value(name).toString();
        return out;
    }
};

// The row of a pick list showing order `sno`'s line of size `guiGe`; -1 when none.
inline int rowOf(TBaseQryForm &list, const QString &sno, const QString &guiGe)
{
    for (int r = 0; r < list.MDataSet->rowCount(); ++r)
        if (list.MDataSet->value(r, "SNO").toString() == sno && list.MDataSet->value(r, "GuiGe").toString() == guiGe)
            return r;
    return -1;
}

// A double-click on a row, as the grid reports it.
inline void doubleClick(TBaseQryForm &list, int row)
{
    const QModelIndex i = list.MDataSet->index(row, 0);
    list.DataGrid->setCurrentIndex(i);
    emit list.DataGrid->doubleClicked(i);
}

// Customers K1 华联, K2 百货. Order D1 of K1, ten days ago: A1 红 S 30,
// A1 红 M 20, B2 蓝 L 10 (fully delivered, closed). Order D2 of K1, five
// days ago: C3 黑 F 5 (delivery due in 40 days). Order D3 of K2, 100 days
// ago: A1 红 S 8.
inline void seedDeliveries(Database &db)
{
    const QDate today = QDate::currentDate();
    db.exec("insert into ChanPin (ID, WeiList) values ('A1', 'S/M/L'), ('B2', 'L'), ('C3', 'F')");
    db.exec("insert into KeHu (ID, ForShort, Name) values ('K1', '华联', '华联商厦'), ('K2', '百货', '百货大楼')");
    db.exec("insert into NeedDan1 (SNO, SDate, KNO, ForShort) values ('D1', ?, 'K1', '华联'), ('D2', ?, 'K1', '华联'), "
            "('D3', ?, 'K2', '百货')",
            {today.addDays(-10).toString(Qt::ISODate), today.addDays(-5).toString(Qt::ISODate),
             today.addDays(-100).toString(Qt::ISODate)});
    db.exec("insert into NeedDan2 (SNO, LineID, RowKey, ID, Color, GuiGe, Unit, Qty, Price, fMoney, LimitDate, QtyTp, FinishYn) values "
            "('D1', 1, 1, 'A1', '红', 'S', '件', 30, 10, 300, ?, null, null), "
            "('D1', 2, 2, 'A1', '红', 'M', '件', 20, 10, 200, ?, 0, 0), "
            "('D1', 3, 3, 'B2', '蓝', 'L', '件', 10, 5, 50, ?, 10, 1), "
            "('D2', 1, 1, 'C3', '黑', 'F', '件', 5, 20, 100, ?, null, null), "
            "('D3', 1, 1, 'A1', '红', 'S', '件', 8, 10, 80, ?, null, null)",
            {today.toString(Qt::ISODate), today.toString(Qt::ISODate), today.toString(Qt::ISODate),
             today.addDays(40).toString(Qt::ISODate), today.addDays(-90).toString(Qt::ISODate)});
}

class DeliveriesTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        startWorkstation(deliveriesCatalog(), seedDeliveries, [](FormRegistry &r) {
            orders::registerForms(r);
            deliveries::registerForms(r);
        });
    }
};

} // namespace modista::test
