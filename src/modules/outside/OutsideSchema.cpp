/*
 * Builds the outside-processing module: migration 1 creates the three header tables, their line
 * tables, indexes and the views the lists read, then the forms, print templates, work tables and
 * the procedure and demo hooks are attached. All three headers share one column list. Order lines
 * and return lines share another that carries InQty, FinishYN and LimitDate, which receipt lines
 * lack. vWFRate puts the sent lines of orders and returns into one set, and vWFOwed filters it.
 * Each list form names a view, so its fields must stay column names of that view.
 */
#include "outside/OutsideSchema.h"
#include "outside/OutsideDemo.h"
#include "outside/OutsidePosting.h"
#include "outside/OutsideTemplates.h"
#include "ModuleKit.h"

namespace modista::outside {

namespace {

// One column list for all three header tables; a new header starts with State '未审核' and ShenHe 0
// unless the insert sets them.
const char *kHead = "SNO VARCHAR(30) NOT NULL PRIMARY KEY, SDate {DATE}, Writer VARCHAR(50), JingShou VARCHAR(50), "
                    "State VARCHAR(10) NOT NULL DEFAULT '未审核', ShenHe SMALLINT NOT NULL DEFAULT 0, KNO VARCHAR(30), "
                    "ForShort VARCHAR(50), OldSNO VARCHAR(30), GX VARCHAR(20), BeiZhu VARCHAR(100)";
// RowKey names a line across re-saves (LineID is renumbered); InQty is what
// receipts brought back of a sent line, FinishYN its closed mark.
const char *kSentLines = "SYSNO {ID}, SNO VARCHAR(30) NOT NULL, LineID INTEGER, RowKey INTEGER, ID VARCHAR(30), "
                         "Color VARCHAR(20), GuiGe VARCHAR(10), Qty INTEGER, Price {MONEY}, fMoney {MONEY}, "
                         "BeiZhu VARCHAR(50), autoNOWF VARCHAR(16), LimitDate {DATE}, FinishYN SMALLINT DEFAULT 0, "
                         "InQty INTEGER DEFAULT 0";
// Receipt lines match sent lines up to autoNOWF but carry no InQty, FinishYN or LimitDate; here
// autoNOWF names the sent line received and is indexed without being unique.
const char *kInLines = "SYSNO {ID}, SNO VARCHAR(30) NOT NULL, LineID INTEGER, RowKey INTEGER, ID VARCHAR(30), "
                       "Color VARCHAR(20), GuiGe VARCHAR(10), Qty INTEGER, Price {MONEY}, fMoney {MONEY}, "
                       "BeiZhu VARCHAR(50), autoNOWF VARCHAR(16)";

// Joins header %1 to lines %2 on SNO and renames ForShort to Forshort; `extra` is pasted right
// after d.autoNOWF, so it must begin with a comma, e.g. ", d.InQty, d.FinishYN, d.LimitDate"; the
// empty default gives the receipt columns.
QString lineView(const char *head, const char *lines, const QString &extra = {})
{
    // The third arg() fills %3, so the extra columns land inside the select list before FROM.
    return QStringLiteral("SELECT h.SNO, h.SDate, h.KNO, h.ForShort AS Forshort, h.OldSNO, h.GX, h.JingShou, h.Writer, "
                          "h.State, h.ShenHe, d.LineID, d.ID, d.Color, d.GuiGe, d.Qty, d.Price, d.fMoney, d.BeiZhu, "
                          "d.autoNOWF%3 FROM %1 h JOIN %2 d ON d.SNO = h.SNO")
        .arg(QLatin1String(head), QLatin1String(lines), extra);
}

// One branch of vWFRate; both calls must keep this column order for UNION ALL. Unpriced branches
// show 0 for Price and fMoney. QianQty counts a missing InQty as 0, and InRate is the received
// share times 100, e.g. Qty 200 and InQty 50 give 25; a Qty of 0 or less gives 0 instead of
// dividing.
QString sentPart(const char *head, const char *lines, const char *style, bool priced)
{
    return QStringLiteral("SELECT CAST('%3' AS VARCHAR(2)) AS Style, h.SNO, h.SDate, h.OldSNO, h.KNO, h.ForShort AS Forshort, "
                          "h.GX, h.JingShou, h.Writer, h.State, h.ShenHe, d.LineID, d.ID, d.Qty, %4 AS Price, %5 AS fMoney, "
                          "d.BeiZhu, d.autoNOWF, COALESCE(d.InQty, 0) AS InQty, COALESCE(d.FinishYN, 0) AS FinishYN, "
                          "d.Qty - COALESCE(d.InQty, 0) AS QianQty, d.GuiGe, d.Color, d.LimitDate, "
                          "CASE WHEN d.Qty > 0 THEN COALESCE(d.InQty, 0) * 100 / d.Qty ELSE 0 END AS InRate "
                          "FROM %1 h JOIN %2 d ON d.SNO = h.SNO")
        .arg(QLatin1String(head), QLatin1String(lines), QString::fromUtf8(style),
             priced ? QStringLiteral("d.Price") : QStringLiteral("0"), priced ? QStringLiteral("d.fMoney") : QStringLiteral("0"));
}

// Binds forms WW01–WW03 to their header and line tables and the lists WW50–WW54 to views by name.
void declareForms(ModuleDef &m)
{
    using namespace kit;
    Forms forms(m, QStringLiteral("加工系统"));
    forms.document("WW01", "加工单", "WFMst", "WFDtl", "JG");
    forms.document("WW02", "退厂单", "WFBackMst", "WFBackDtl", "TC");
    forms.document("WW03", "收货单", "WFInMst", "WFInDtl", "SH");
    // The shared grid head; LineID and fMoney are read-only, and every grid also shows autoNOWF
    // read-only.
    const Columns head{text("LineID", "行", 36).ro(), text("ID", "款式", 90), text("Color", "颜色", 70),
                       text("GuiGe", "规格", 56), qty("Qty", "数量", 64), price("Price", "单价", 64),
                       money("fMoney", "金额", 84).ro()};
    // Only the order grid shows LimitDate.
    forms.grid("WW01", head + Columns{date("LimitDate", "交货期", 84), text("BeiZhu", "备注", 120),
                                      text("autoNOWF", "加工编号", 100).ro()});
    forms.grid("WW02", head + Columns{text("BeiZhu", "备注", 120), text("autoNOWF", "加工编号", 100).ro()});
    forms.grid("WW03", head + Columns{text("BeiZhu", "备注", 120), text("autoNOWF", "加工编号", 100).ro()});
    const Columns doc{text("SNO", "系统单号", 110), date("SDate", "日期", 56), text("Forshort", "厂家", 80),
                      text("OldSNO", "厂家单号", 80), text("GX", "工序", 56), text("ID", "款式", 80), text("Color", "颜色", 60),
                      text("GuiGe", "规格", 48)};
    const Columns amounts{qty("Qty", "数量", 60).sum(), price("Price", "单价", 60), money("fMoney", "金额", 84).sum()};
    // The order and return lists show InQty; the receipt list below has none, since receipt lines
    // have no such column.
    forms.list("WW50", "加工单智能查询", "vWF001Dtl",
               doc + amounts + Columns{qty("InQty", "已收货", 60).sum(), text("autoNOWF", "加工编号", 100),
                                       text("BeiZhu", "备注", 100), text("Writer", "制单", 60)});
    forms.list("WW51", "退厂单智能查询", "vWF002Dtl",
               doc + amounts + Columns{qty("InQty", "已收货", 60).sum(), text("autoNOWF", "加工编号", 100),
                                       text("BeiZhu", "备注", 100), text("Writer", "制单", 60)});
    // Style here is the column vWF003Dtl adds.
    forms.list("WW53", "收货单智能查询", "vWF003Dtl",
               doc + Columns{text("Style", "类", 36)} + amounts
                   + Columns{text("autoNOWF", "加工编号", 100), text("BeiZhu", "备注", 100), text("Writer", "制单", 60)});
    // Reads the union of sent lines; InRate and FinishYN come through as plain text columns.
    forms.list("WW52", "加工进度查询", "vWFRate",
               {text("Forshort", "厂家", 80), text("GX", "工序", 56), text("Style", "类", 28), text("ID", "款式", 80),
                text("Color", "颜色", 60), text("GuiGe", "规格", 48), date("SDate", "下单日期", 84),
                date("LimitDate", "交货期", 84), qty("Qty", "数量", 60).sum(), qty("InQty", "已收货", 60).sum(),
                qty("QianQty", "欠数", 60).sum(), text("InRate", "收货进度", 130), text("FinishYN", "结单", 36),
                price("Price", "单价", 56), text("autoNOWF", "加工编号", 100), text("OldSNO", "厂家单号", 80),
                text("SNO", "系统单号", 110)});
    // what each factory still owes, one factory a sheet
    forms.list("WW54", "加工欠数表", "vWFOwed",
               {text("KNO", "厂商编号", 70), text("Forshort", "厂家", 90), text("GX", "工序", 56), text("Style", "类", 28),
                text("SNO", "系统单号", 110), date("SDate", "发货日期", 84), date("LimitDate", "交货期", 84),
                text("ID", "款式", 80), text("Color", "颜色", 60), text("GuiGe", "规格", 48), qty("Qty", "发出", 56).sum(),
                qty("InQty", "已收", 56).sum(), qty("QianQty", "欠数", 56).sum(), text("autoNOWF", "加工编号", 100)});
}

} // namespace

// Migration first, then forms and templates, then the six work tables and the two hooks, stored as
// functions and not called here.
ModuleDef schema()
{
    ModuleDef m;
    m.name = QStringLiteral("outside");
    // Order lines get an empty Style and their own prices; return lines get '退' and zero prices.
    const QString sentView = sentPart("WFMst", "WFDtl", "", true) + QStringLiteral(" UNION ALL ")
                             + sentPart("WFBackMst", "WFBackDtl", "退", false);
    // Statements run in list order, so every table precedes its indexes and views, and vWFRate
    // precedes vWFOwed, which selects from it.
    m.migrations << Migration::statements(1, {
        QStringLiteral("CREATE TABLE WFMst (%1)").arg(QLatin1String(kHead)),
        QStringLiteral("CREATE TABLE WFBackMst (%1)").arg(QLatin1String(kHead)),
        QStringLiteral("CREATE TABLE WFInMst (%1)").arg(QLatin1String(kHead)),
        QStringLiteral("CREATE TABLE WFDtl (%1)").arg(QLatin1String(kSentLines)),
        QStringLiteral("CREATE TABLE WFBackDtl (%1)").arg(QLatin1String(kSentLines)),
        QStringLiteral("CREATE TABLE WFInDtl (%1)").arg(QLatin1String(kInLines)),
        // a sent line's number is its name for receipts: never twice
        QStringLiteral("CREATE UNIQUE INDEX WFDtl_No ON WFDtl (autoNOWF)"),
        QStringLiteral("CREATE UNIQUE INDEX WFBackDtl_No ON WFBackDtl (autoNOWF)"),
        QStringLiteral("CREATE INDEX WFDtl_SNO ON WFDtl (SNO)"),
        QStringLiteral("CREATE INDEX WFBackDtl_SNO ON WFBackDtl (SNO)"),
        QStringLiteral("CREATE INDEX WFInDtl_SNO ON WFInDtl (SNO)"),
        QStringLiteral("CREATE INDEX WFInDtl_No ON WFInDtl (autoNOWF)"),
        QStringLiteral("CREATE INDEX WFMst_Date ON WFMst (SDate)"),
        QStringLiteral("CREATE INDEX WFBackMst_Date ON WFBackMst (SDate)"),
        QStringLiteral("CREATE INDEX WFInMst_Date ON WFInMst (SDate)"),
        QStringLiteral("CREATE VIEW vWF001Dtl AS %1").arg(lineView("WFMst", "WFDtl", QStringLiteral(", d.InQty, d.FinishYN, d.LimitDate"))),
        QStringLiteral("CREATE VIEW vWF002Dtl AS %1").arg(lineView("WFBackMst", "WFBackDtl", QStringLiteral(", d.InQty, d.FinishYN, d.LimitDate"))),
        // a receipt of a return line is a rework receipt
        QStringLiteral("CREATE VIEW vWF003Dtl AS SELECT v.*, CASE WHEN EXISTS (SELECT 1 FROM WFBackDtl b WHERE b.autoNOWF = v.autoNOWF) "
                       "THEN CAST('收退' AS VARCHAR(4)) ELSE CAST('' AS VARCHAR(4)) END AS Style FROM (%1) v")
            .arg(lineView("WFInMst", "WFInDtl")),
        QStringLiteral("CREATE VIEW vWFRate AS %1").arg(sentView),
        QStringLiteral("CREATE VIEW vWFOwed AS SELECT * FROM vWFRate WHERE QianQty > 0 AND FinishYN = 0"),
    });
    // Forms are declared before templates are added; both only append to m.
    declareForms(m);
    addOutsideTemplates(m);
    m.workTables << QStringLiteral("WFMst") << QStringLiteral("WFDtl") << QStringLiteral("WFBackMst")
                 << QStringLiteral("WFBackDtl") << QStringLiteral("WFInMst") << QStringLiteral("WFInDtl");
    m.procedures = registerOutsideProcedures;
    m.demo = loadOutsideDemo;
    return m;
}

} // namespace modista::outside
