/*
 * Declares what the outside area brings: a dictionaries module creating the factory and process
 * tables with their editing forms, alongside the posting schema module, and the binding of each
 * outside FormID to its form class. modules() hands the module definitions to the catalogue and
 * registerForms() fills the form registry; the two are independent entry points.
 */
#include "outside/OutsideModule.h"
#include "outside/FrmWF.h"
#include "outside/OutsideSchema.h"
#include "ModuleHost.h"
#include "ModuleKit.h"

namespace modista::outside {

namespace {

// The outside factories (also the suppliers that payments and the opening
// payables refer to) and the processes they are sent work for.
ModuleDef dictionaries()
{
    ModuleDef m;
    m.name = QStringLiteral("outside-dictionaries");
    // Migration 1 creates both tables; the case-insensitive unique indexes stop two codes
    // differing only in case, so findFactory's case-blind lookup matches at most one row.
    m.migrations << Migration::statements(1, {
        QStringLiteral("CREATE TABLE GongYingShang (ID VARCHAR(30) NOT NULL PRIMARY KEY, Name VARCHAR(100), "
                       "ForShort VARCHAR(50), LinkMan VARCHAR(20), Tel VARCHAR(50), Fax VARCHAR(50), "
                       "Address VARCHAR(200), YuE {MONEY} DEFAULT 0, BeiZhu VARCHAR(100))"),
        noCaseUniqueIndex(QStringLiteral("GongYingShang"), QStringLiteral("ID")),
        QStringLiteral("CREATE TABLE GX (ID VARCHAR(10) NOT NULL PRIMARY KEY, Name VARCHAR(20) NOT NULL)"),
        noCaseUniqueIndex(QStringLiteral("GX"), QStringLiteral("ID")),
        noCaseUniqueIndex(QStringLiteral("GX"), QStringLiteral("Name")),
    });
    using namespace kit;
    Forms forms(m, QStringLiteral("加工系统"));
    // WW11 edits GongYingShang, the same table WFWriter checks each document's factory code
    // against.
    forms.dictionary("WW11", "加工厂家", "GongYingShang",
                     {text("ID", "厂商编号", 90), text("ForShort", "简称", 110), text("Name", "全称", 200),
                      text("LinkMan", "联系人", 80), text("Tel", "电话", 110), text("Fax", "传真", 110),
                      text("Address", "地址", 200), text("BeiZhu", "备注", 150)});
    forms.dictionary("WW12", "加工工序设定", "GX", {text("ID", "编码", 90), text("Name", "工序", 160)});
    return m;
}

} // namespace

QList<ModuleDef> modules()
{
    // Dictionaries are listed ahead of the posting schema.
    return {dictionaries(), schema()};
}

void registerForms(FormRegistry &registry)
{
    // WW01 to WW03 match formIdOf for order, return and receipt; WW52 is the FormID whose approval
    // right closeLine checks.
    registry.add<TWFForm>(QStringLiteral("WW01"));
    registry.add<TWFBackForm>(QStringLiteral("WW02"));
    registry.add<TWFInForm>(QStringLiteral("WW03"));
    registry.add<TWFQryForm>(QStringLiteral("WW50"));
    registry.add<TWFBackQryForm>(QStringLiteral("WW51"));
    registry.add<TWFRateForm>(QStringLiteral("WW52"));
    registry.add<TWFInQryForm>(QStringLiteral("WW53"));
    registry.add<TWFOwedForm>(QStringLiteral("WW54"));
}

} // namespace modista::outside
