/*
 * Builds two module definitions. One creates the transport, transport-mode, shipping-mark and
 * customer tables with their dictionary forms. The other creates the customer order's header and
 * line tables, two views over them, the order form with its line grid, and the default printout.
 * Each definition pairs a version-1 migration, given as a list of SQL statements, with form
 * declarations made through kit::Forms under one shared menu label, so both modules' forms appear
 * together. The order module also lists its two tables as work tables and hooks the demo loader.
 * The line view joins SizeS and ChanPin, so those tables must exist before it is read.
 */
#include "orders/OrdersSchema.h"
#include "orders/OrdersDemo.h"
#include "orders/OrdersTemplates.h"
#include "ModuleKit.h"

namespace modista::orders {

// Transport companies and modes (pick lists of the customer record), the
// shipping-mark types of order lines, and the customer table itself, whose
// opening receivable the finance menu keys in.
ModuleDef dictionaries()
{
    ModuleDef m;
    m.name = QStringLiteral("orders-dictionaries");
    // Every name- or code-keyed table also gets the index that noCaseUniqueIndex builds for its
    // key. KeHu_ForShort is not unique, so several customers may share one short name; the quick
    // entry declared in OrdersRules.h counts how many customers match a short name.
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
    // The menu label passed here is the same one declareForms uses, so the dictionaries and the
    // order forms end up in one group.
    Forms forms(m, QStringLiteral("排单送货"));
    // Each column is text(field, title, width). A dictionary form edits its table directly, with
    // one grid column per listed field.
    forms.dictionary("Sale011", "运输公司档案", "Trans",
                     {text("Name", "运输公司", 160), text("LinkMan", "联系人", 80), text("Tel", "电话", 120),
                      text("Address", "地址", 220), text("BeiZhu", "备注", 160)});
    forms.dictionary("Sale012", "运输类型", "TransType", {text("Name", "运输类型", 160), text("BeiZhu", "备注", 260)});
    forms.dictionary("Sale013", "麦头类型", "DB_Mai", {text("Name", "麦头类型", 160), text("BeiZhu", "备注", 260)});
    return m;
}

namespace {

// The customer form Sale001 edits KeHu, which is created by dictionaries(), not by this module's
// migration. The order form therefore needs that module's table to be in place.
void declareForms(ModuleDef &m)
{
    using namespace kit;
    Forms forms(m, QStringLiteral("排单送货"));
    forms.form("Sale001", "客户档案", "KeHu");
    forms.grid("Sale001", {text("ID", "编码", 80), text("ForShort", "简称", 100), text("Name", "全称", 200),
                           text("Trans", "运输公司", 110), text("TransType", "运输方式", 80),
                           text("LinkMan", "联系人", 70), text("Tel", "电话", 110), text("Fax", "传真", 100),
                           text("Address", "地址", 220), text("BeiZhu", "备注", 150)});
    // NeedDan1 is the header table and NeedDan2 holds the lines. Lines are keyed to their header
    // by SNO, as the indexes and views in schema() show.
    forms.document("Sale004", "客户订单", "NeedDan1", "NeedDan2", "DD");
    // column 1 the style, 3 the size: the keys the form's cursor moves by
    forms.grid("Sale004", {text("LineID", "行", 36).ro(), text("ID", "款式", 90), text("Color", "颜色", 80),
                           text("GuiGe", "尺码", 60), text("Unit", "单位", 44), qty("Qty", "数量", 70),
                           price("Price", "单价", 70), money("fMoney", "金额", 90).ro(),
                           date("LimitDate", "交货期", 90), text("Mai", "麦头", 70), text("Logo", "商标", 44).ro(),
                           text("Pai", "吊牌", 44).ro(), text("ZhuangColor", "撞色", 70), text("BeiZhu", "备注", 140),
                           text("MONO", "生产单号", 100).ro()});
    // The printout is registered with the forms, so the Sale004 form has a template from the
    // start.
    addOrderTemplates(m);
}

} // namespace

// The order module proper. Its migration is numbered 1 independently of dictionaries(), because
// each ModuleDef carries its own migration list.
ModuleDef schema()
{
    ModuleDef m;
    m.name = QStringLiteral("orders");
    // A header inserted without State or ShenHe takes the column defaults. In Sale004MxView,
    // QtyQian falls back to Qty minus delivered pieces. For example, Qty 100 with QtyTp 30 and
    // QtyQian null reads 70, and with both null it reads 100. QtyTp always reads 0 there.
    m.migrations << Migration::statements(1, {
        QStringLiteral("CREATE TABLE NeedDan1 (SNO VARCHAR(30) NOT NULL PRIMARY KEY, SDate {DATE}, Writer VARCHAR(50), "
                       "State VARCHAR(10) NOT NULL DEFAULT '未审核', ShenHe SMALLINT NOT NULL DEFAULT 0, "
                       "KNO VARCHAR(30), ForShort VARCHAR(50), CONO VARCHAR(30), FaPiao VARCHAR(20), "
                       "ShuiLv {MONEY}, SPDate {DATE}, BeiZhu VARCHAR(200))"),
        QStringLiteral("CREATE INDEX NeedDan1_Date ON NeedDan1 (SDate)"),
        QStringLiteral("CREATE INDEX NeedDan1_KNO ON NeedDan1 (KNO)"),
        // Qty is a whole number of pieces of any size. RowKey names a line
        // for good (LineID is renumbered on every save). MONO, POYN, PONO,
        // MOYN, FinishYn, QtyQian (still owed) and QtyTp (delivered) belong
        // to production, purchasing and deliveries: a re-save keeps them.
        QStringLiteral("CREATE TABLE NeedDan2 (SYSNO {ID}, SNO VARCHAR(30) NOT NULL, LineID INTEGER, RowKey INTEGER, "
                       "ID VARCHAR(30), Color VARCHAR(50), GuiGe VARCHAR(20), Unit VARCHAR(6), Qty INTEGER, "
                       "Price {MONEY}, fMoney {MONEY}, BeiZhu VARCHAR(50), LimitDate {DATE}, MONO VARCHAR(30), "
                       "ZhuangColor VARCHAR(50), Mai VARCHAR(10), Pai SMALLINT, Logo VARCHAR(2), POYN SMALLINT, "
                       "PONO VARCHAR(30), MOYN SMALLINT, FinishYn SMALLINT, QtyQian INTEGER, QtyTp INTEGER)"),
        QStringLiteral("CREATE INDEX NeedDan2_SNOLine ON NeedDan2 (SNO, LineID)"),
        QStringLiteral("CREATE INDEX NeedDan2_ID ON NeedDan2 (ID)"),
        QStringLiteral("CREATE VIEW Sale004MaView AS SELECT SNO, SDate, Writer, State, ShenHe, KNO, ForShort, CONO, "
                       "FaPiao, ShuiLv, SPDate, BeiZhu FROM NeedDan1"),
        // what production, purchasing, deliveries and the order queries read
        // of an order line; QtyTp is the delivery pick's own entry, 0 here
        QStringLiteral("CREATE VIEW Sale004MxView AS SELECT h.SNO, d.LineID, h.SDate, h.KNO, h.ForShort AS Forshort, "
                       "h.CONO, h.State, h.SPDate, d.ID, d.Color, d.GuiGe, s.ID AS SizeID, d.Unit, d.Qty, d.Price, "
                       "d.fMoney, d.BeiZhu, d.LimitDate, c.DemoDate, d.MONO, d.ZhuangColor, d.Mai, d.Logo, d.Pai, "
                       "d.POYN, d.PONO, d.MOYN, d.FinishYn, COALESCE(d.QtyQian, d.Qty - COALESCE(d.QtyTp, 0)) AS QtyQian, "
                       "0 AS QtyTp FROM NeedDan2 d JOIN NeedDan1 h ON h.SNO = d.SNO "
                       "LEFT JOIN SizeS s ON s.Name = d.GuiGe LEFT JOIN ChanPin c ON c.ID = d.ID"),
    });
    // The forms are declared after the migration is attached, so the document's tables are part of
    // the same definition.
    declareForms(m);
    // NeedDan1 and NeedDan2 are the tables this module's documents write to.
    m.workTables << QStringLiteral("NeedDan1") << QStringLiteral("NeedDan2");
    // loadOrdersDemo is only stored here; the module host decides when it runs.
    m.demo = loadOrdersDemo;
    return m;
}

} // namespace modista::orders
