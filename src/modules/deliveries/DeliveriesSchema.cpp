/*
 * Declares the deliveries module: its menu group of forms, version-1 migration, templates, work
 * tables, procedures and demo loader. declareForms ties each form code to its tables or view and
 * grid columns. schema creates the note header and line tables, their indexes and two views. The
 * lists read Sale004MxView, MOMst, POMst and Sale007MxView.
 */
#include "deliveries/DeliveriesSchema.h"
#include "deliveries/DeliveriesDemo.h"
#include "deliveries/DeliveriesTemplates.h"
#include "deliveries/DeliveryPosting.h"
#include "ModuleKit.h"

namespace modista::deliveries {

namespace {

void declareForms(ModuleDef &m)
{
    using namespace kit;
    Forms forms(m, QStringLiteral("排单送货"));
    // Sale007 is the note document over SPMst and SPDtl, the two tables that saveDeliveryNote
    // stages and schema lists as work tables.
    forms.document("Sale007", "送货单", "SPMst", "SPDtl", "SH");
    // Line number, amount and order number are read-only in the grid. CONO holds the order a line
    // delivers against, as saveDeliveryNote writes it.
    forms.grid("Sale007", {text("LineID", "行", 36).ro(), text("ID", "款式", 90), text("Color", "颜色", 80),
                           text("GuiGe", "尺码", 60), text("Unit", "单位", 44), qty("Qty", "数量", 70),
                           price("Price", "单价", 70), money("fMoney", "金额", 90).ro(),
                           text("CONO", "订单号", 110).ro(), text("BeiZhu", "备注", 160)});
    // Used only by the order history list. Columns marked sum show totals.
    const Columns orderLine{text("SNO", "订单号", 110), text("LineID", "行", 36), text("KNO", "客户", 70),
                            text("Forshort", "客户简称", 90), date("SDate", "下单日期", 80),
                            date("LimitDate", "交货期", 80), text("ID", "款式", 90), text("Color", "颜色", 70),
                            text("GuiGe", "尺码", 50), qty("Qty", "数量", 60).sum(), price("Price", "单价", 60),
                            money("fMoney", "金额", 80).sum(), text("MONO", "生产单号", 100)};
    forms.list("Sale053", "订货单历史", "Sale004MxView", orderLine);
    // The order-shipment list shows the undelivered and shipped quantities beside the ordered one.
    forms.list("Sale055", "订单出货", "Sale004MxView",
               {text("SNO", "订单号", 110), text("LineID", "行", 40), date("SDate", "下单日期", 80),
                text("ID", "款式", 90), text("Color", "颜色", 70), text("GuiGe", "尺码", 50),
                qty("Qty", "订货数", 60), price("Price", "单价", 60), qty("QtyQian", "未交数", 60),
                qty("QtyTp", "出货数", 60), text("FinishYn", "交齐", 40)});
    forms.list("Sale054", "交货进度", "Sale004MxView",
               {text("SNO", "订单号", 110), text("LineID", "行", 36), text("KNO", "客户", 70),
                text("Forshort", "客户简称", 90), date("SDate", "下单日期", 80), date("LimitDate", "交货期", 80),
                text("ID", "款式", 90), text("Color", "颜色", 70), text("GuiGe", "尺码", 50),
                qty("Qty", "数量", 60).sum(), qty("QtyQian", "未交数", 60).sum(), text("FinishYn", "交齐", 40)});
    forms.list("Sale056", "生产单智能查询", "MOMst",
               {text("SNO", "生产单号", 110), date("SDate", "日期", 80), text("ID", "款式", 90),
                qty("SumQty", "数量", 70).sum()});
    forms.list("Sale057", "采购单智能查询", "POMst",
               {text("SNO", "采购单号", 110), date("SDate", "日期", 80), text("ID", "款式", 90),
                qty("SumQty", "数量", 70).sum()});
    forms.list("Sale058", "客户订货量统计", "Sale004MxView",
               {text("KNO", "客户", 70), text("Forshort", "客户简称", 100), text("ID", "款式", 90),
                qty("Qty", "数量", 70).sum(), money("FMoney", "金额", 90).sum()});
    forms.list("Sale059", "款式订货量统计", "Sale004MxView",
               {text("ID", "款式", 90), text("DemoDate", "样板日期", 90), qty("Qty", "数量", 70).sum(),
                money("FMoney", "金额", 90).sum()});
    forms.list("Sale061", "送货智能查询", "Sale007MxView",
               {text("SNO", "送货单号", 110), text("LineID", "行", 36), date("SDate", "日期", 80),
                text("KNO", "客户", 70), text("Forshort", "客户简称", 90), text("ID", "款式", 90),
                text("Color", "颜色", 70), text("GuiGe", "尺码", 50), qty("Qty", "数量", 60).sum(),
                price("Price", "单价", 60), money("fMoney", "金额", 80).sum(), text("CONO", "订单号", 110)});
}

} // namespace

ModuleDef schema()
{
    ModuleDef m;
    m.name = QStringLiteral("deliveries");
    // The State and ShenHe defaults match the unaudited header that saveDeliveryNote inserts. The
    // braced type names are left as written here.
    m.migrations << Migration::statements(1, {
        QStringLiteral("CREATE TABLE SPMst (SNO VARCHAR(30) NOT NULL PRIMARY KEY, SDate {DATE}, Writer VARCHAR(50), "
                       "State VARCHAR(10) NOT NULL DEFAULT '未审核', ShenHe SMALLINT NOT NULL DEFAULT 0, "
                       "KNO VARCHAR(30), ForShort VARCHAR(50), OldSNO VARCHAR(30), QuickCom VARCHAR(50), "
                       "AccCom VARCHAR(50), FaPiao VARCHAR(20), ShuiLv {MONEY}, ZQty {MONEY}, ZJinE {MONEY}, "
                       "JingShou VARCHAR(50), BeiZhu VARCHAR(200))"),
        QStringLiteral("CREATE INDEX SPMst_Date ON SPMst (SDate)"),
        QStringLiteral("CREATE INDEX SPMst_KNO ON SPMst (KNO)"),
        QStringLiteral("CREATE TABLE SPDtl (SYSNO {ID}, SNO VARCHAR(30) NOT NULL, LineID INTEGER, ID VARCHAR(30), "
                       "Color VARCHAR(50), GuiGe VARCHAR(20), Unit VARCHAR(6), Qty INTEGER, Price {MONEY}, "
                       "fMoney {MONEY}, BeiZhu VARCHAR(50), CONO VARCHAR(30))"),
        QStringLiteral("CREATE INDEX SPDtl_SNO ON SPDtl (SNO, LineID)"),
        QStringLiteral("CREATE INDEX SPDtl_CONO ON SPDtl (CONO)"),
        QStringLiteral("CREATE VIEW Sale007MaView AS SELECT SNO, SDate, Writer, State, ShenHe, KNO, ForShort, OldSNO, "
                       "QuickCom, AccCom, ZQty, ZJinE, BeiZhu FROM SPMst"),
        QStringLiteral("CREATE VIEW Sale007MxView AS SELECT h.SNO, d.LineID, h.SDate, h.KNO, h.ForShort AS Forshort, "
                       "h.OldSNO, h.QuickCom, h.AccCom, h.State, d.ID, d.Color, d.GuiGe, d.Unit, d.Qty, d.Price, "
                       "d.fMoney, d.BeiZhu, d.CONO FROM SPDtl d JOIN SPMst h ON h.SNO = d.SNO"),
    });
    declareForms(m);
    addDeliveryTemplates(m);
    m.workTables << QStringLiteral("SPMst") << QStringLiteral("SPDtl");
    // The same procedure registration that saveDeliveryNote runs for its own engine.
    m.procedures = registerDeliveryProcedures;
    // The demo loader reads orders from NeedDan1 and NeedDan2, which this module does not create.
    m.demo = loadDeliveriesDemo;
    return m;
}

} // namespace modista::deliveries
