#include "orders/OrdersModule.h"
#include "ModuleKit.h"

namespace modista::orders {

namespace {

// Transport companies and modes (pick lists of the customer record), the
// shipping-mark types of order lines, and the customer table itself, whose
// opening receivable the finance menu keys in.
ModuleDef dictionaries()
{
    ModuleDef m;
    m.name = QStringLiteral("orders-dictionaries");
    m.migrations << Migration::statements(1, {
        QStringLiteral("CREATE TABLE Trans (Name VARCHAR(50) NOT NULL PRIMARY KEY, LinkMan VARCHAR(20), "
                       "Tel VARCHAR(50), Address VARCHAR(200), BeiZhu VARCHAR(100))"),
        noCaseUniqueIndex(QStringLiteral("Trans"), QStringLiteral("Name")),
        QStringLiteral("CREATE TABLE TransType (Name VARCHAR(20) NOT NULL PRIMARY KEY, BeiZhu VARCHAR(100))"),
        noCaseUniqueIndex(QStringLiteral("TransType"), QStringLiteral("Name")),
        QStringLiteral("CREATE TABLE DB_Mai (Name VARCHAR(10) NOT NULL PRIMARY KEY, BeiZhu VARCHAR(100))"),
        noCaseUniqueIndex(QStringLiteral("DB_Mai"), QStringLiteral("Name")),
        QStringLiteral("CREATE TABLE KeHu (ID VARCHAR(30) NOT NULL PRIMARY KEY, Name VARCHAR(100), "
                       "ForShort VARCHAR(50), Trans VARCHAR(50), TransType VARCHAR(20), LinkMan VARCHAR(20), "
                       "Tel VARCHAR(50), Fax VARCHAR(50), Address VARCHAR(200), YuE {MONEY} DEFAULT 0, "
                       "BeiZhu VARCHAR(100))"),
        noCaseUniqueIndex(QStringLiteral("KeHu"), QStringLiteral("ID")),
        QStringLiteral("CREATE INDEX KeHu_ForShort ON KeHu (ForShort)"),
    });
    using namespace kit;
    Forms forms(m, QStringLiteral("排单送货"));
    forms.dictionary("Sale011", "运输公司档案", "Trans",
                     {text("Name", "运输公司", 160), text("LinkMan", "联系人", 80), text("Tel", "电话", 120),
                      text("Address", "地址", 220), text("BeiZhu", "备注", 160)});
    forms.dictionary("Sale012", "运输类型", "TransType", {text("Name", "运输类型", 160), text("BeiZhu", "备注", 260)});
    forms.dictionary("Sale013", "麦头类型", "DB_Mai", {text("Name", "麦头类型", 160), text("BeiZhu", "备注", 260)});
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

} // namespace modista::orders
