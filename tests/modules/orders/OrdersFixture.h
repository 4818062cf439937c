#pragma once
#include "Database.h"
#include "DocumentDriver.h"
#include "SelectForms.h"
#include "TestSupport.h"
#include "Workstation.h"
#include "catalogue/CatalogueModule.h"
#include "orders/FrmNeedDan.h"
#include "orders/OrdersModule.h"

namespace modista::test {

// The core, the catalogue the orders name styles from, and the orders.
inline ModuleCatalog ordersCatalog()
{
    return coreWith(catalogue::modules() + orders::modules());
}

// Customers K1 华联 and K2 百货; styles A1 (S/M/L) and B2 (no size list);
// colours 红 and 蓝 in the colour list.
inline void seedOrders(Database &db)
{
    db.exec("insert into KeHu (ID, ForShort, Name) values ('K1', '华联', '华联商厦'), ('K2', '百货', '百货大楼')");
    db.exec("insert into ChanPin (ID, WeiList) values ('A1', 'S/M/L'), ('B2', '')");
    db.exec("insert into Color (Name) values ('红'), ('蓝'), ('白')");
    db.exec("insert into DB_Mai (Name) values ('中性麦头')");
}

class OrdersTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        startWorkstation(ordersCatalog(), seedOrders, orders::registerForms);
        pub->WorkDate = QDate(2026, 3, 10);
        // a new order opens the customer picker at once: closed unchosen here
        setPickerDriver([](TSelectBaseForm &f) { f.reject(); });
    }
    void TearDown() override { setPickerDriver({}); }

    // An order of customer K1 saved through the form: (style, colour, size, qty, price) lines.
    QString saveOrder(TNeedDanForm &f, const QList<QVariantList> &lines, const QString &cono = {},
                      const QString &delivery = "2026-04-30")
    {
        DocumentDraft d{.header = {{"KNO", "K1"}, {"ForShort", "华联"}, {"SPDate", delivery}},
                        .columns = {"ID", "Color", "GuiGe", "Qty", "Price"}, .lines = lines};
        if (!cono.isEmpty())
            d.header.append({"CONO", cono});
        return DocumentDriver(f).saveNew(d);
    }
    QVariant line(const QString &sno, int lineId, const QString &field)
    {
        return db().scalar(QStringLiteral("select %1 from NeedDan2 where SNO=? and LineID=?").arg(field), {sno, lineId});
    }
};

} // namespace modista::test
