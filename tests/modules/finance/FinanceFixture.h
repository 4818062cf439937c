#pragma once
#include "Database.h"
#include "TestSupport.h"
#include "Workstation.h"
#include "catalogue/CatalogueModule.h"
#include "finance/FinanceModule.h"
#include "finance/FinancePosting.h"
#include "orders/OrdersModule.h"
#include "outside/OutsideModule.h"
#include "warehouse/WarehouseModule.h"

namespace modista::test {

// The core and what finance reads: customers, outside factories (the
// suppliers paid), the warehouse's goods-in, and finance itself.
inline ModuleCatalog financeCatalog()
{
    return coreWith(catalogue::modules() + orders::modules() + outside::modules() + warehouse::modules()
                    + finance::modules());
}

// Customers K1 华联, K2 百货; supplier G1 华丰; accounts 现金, 工行; item 01 运费.
inline void seedFinance(Database &db)
{
    db.exec("insert into KeHu (ID, ForShort, Name) values ('K1', '华联', '华联商厦'), ('K2', '百货', '百货大楼')");
    db.exec("insert into GongYingShang (ID, ForShort, Name) values ('G1', '华丰', '华丰布行')");
    db.exec("insert into Account (BankName) values ('现金'), ('工行')");
    db.exec("insert into AccItems (ID, Name) values ('01', '运费')");
}

class FinanceTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        startWorkstation(financeCatalog(), seedFinance, finance::registerForms);
        pub->WorkDate = QDate(2024, 5, 10);
    }
    // An invoice of `money` to customer `kno`, settled by `kno`'s short name.
    void invoice(const QString &sno, const QString &date, const QString &kno, const QString &money)
    {
        db().exec("insert into AccSP (SNO, SDate, KNO, FMoney, AccCom) values (?, ?, ?, ?, ?)",
                  {sno, date, kno, money, kno});
    }
    void receipt(const QString &sno, const QString &date, const QString &cus, const QString &money, const QString &rebate)
    {
        db().exec("insert into AccIncome (SNO, SDate, CusID, FMoney, Rebate, BankName) values (?, ?, ?, ?, ?, '现金')",
                  {sno, date, cus, money, rebate});
    }
    QString owedOn(const QString &sno)
    {
        return Money::fromVariant(db().scalar("select MoneyReduce from AccSP where SNO = ?", {sno})).toString(2);
    }
};

} // namespace modista::test
