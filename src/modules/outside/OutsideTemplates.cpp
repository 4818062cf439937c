/*
 * Builds the print templates of outside processing. Each of the three documents gets a layout that
 * makeDocumentTemplate turns into bands; one band object is then rebound afterwards. The owed
 * sheet is put together band by band: a group header and a group footer on KNO, a data band and a
 * page footer. addOutsideTemplates stores every template as JSON in a row keyed by form id and
 * print name.
 */
#include "outside/OutsideTemplates.h"
#include "TemplateKit.h"

namespace modista::outside {

using namespace report;

// Field names as the header table spells them (ForShort), not the Forshort of the views.
QStringList documentReportVariables()
{
    return {QStringLiteral("SNO"),    QStringLiteral("SDate"),    QStringLiteral("KNO"),
            QStringLiteral("ForShort"), QStringLiteral("OldSNO"), QStringLiteral("GX"),
            QStringLiteral("JingShou"), QStringLiteral("State"),  QStringLiteral("BeiZhu")};
}

// Title by kind: Order and Return get their own titles, and any other kind prints as a receipt.
// Header texts refer to the report variables in brackets.
ReportTemplate documentTemplate(WFKind kind)
{
    using Row = QVector<DocField>;
    DocumentLayout d;
    d.title = kind == WFKind::Order ? QStringLiteral("加工单") : kind == WFKind::Return ? QStringLiteral("退厂单")
                                                                                          : QStringLiteral("收货单");
    d.variables = documentReportVariables();
    d.header << Row{{"No", "单号：[SNO]"}, {"Date", "日期：[SDate]"}}
             << Row{{"Factory", "加工厂：[KNO]  [ForShort]", 120}, {"GX", "工序：[GX]"}}
             << Row{{"OldSNO", "原单号：[OldSNO]"}};
    // 186 mm across
    d.columns = {{"LineID", "行", 8},           {"autoNOWF", "加工编号", 26}, {"ID", "款式", 26},
                 {"Color", "颜色", 20},          {"GuiGe", "规格", 14},        {"Qty", "数量", 16, "", true},
                 {"Price", "单价", 16, "0.00"},  {"fMoney", "金额", 24, "#,##0.00", true}, {"BeiZhu", "备注", 36}};
    // Only the receipt names the receiving side; orders and returns ask the factory to sign.
    const QString party = kind == WFKind::Receipt ? QStringLiteral("收货：") : QStringLiteral("加工厂签收：");
    d.signatures = {{QStringLiteral("Handler"), QStringLiteral("经手：[JingShou]")},
                    {QStringLiteral("Party"), party},
                    {QStringLiteral("Maker"), QStringLiteral("制单：[Writer]")},
                    {QStringLiteral("State"), QStringLiteral("状态：[State]")}};
    // The loop rewrites every object named D_BeiZhu in any band, binding it to the master source's
    // BeiZhu field.
    ReportTemplate t = makeDocumentTemplate(d);
    // the line's note, not the header's variable of the same name
    for (ReportBand &b : t.bands)
        for (ReportObject &o : b.objects)
            if (o.name == QLatin1String("D_BeiZhu"))
                o.text = QStringLiteral("[%1.BeiZhu]").arg(kMasterSource);
    return t;
}

// The group header is 33 mm high: title 0–10, factory line from 13, rule at 22, and the column
// titles shifted to 25, which with height 7 ends at 32.
ReportTemplate owedSheetTemplate()
{
    ReportTemplate t;
    t.title = QStringLiteral("加工欠数表");
    const double W = t.page.printableMm().width();
    // Writer starts empty and is filled at print time.
    t.variables = {{QStringLiteral("PrintTitle"), QStringLiteral("加工欠数表")}, {QStringLiteral("Writer"), {}}};

    // 190 mm across
    const QVector<TableColumn> cols{
        {QStringLiteral("autoNOWF"), QStringLiteral("加工编号"), 24},
        {QStringLiteral("SDate"), QStringLiteral("发货日期"), 20, QStringLiteral("yyyy-MM-dd")},
        {QStringLiteral("GX"), QStringLiteral("工序"), 16},
        {QStringLiteral("Style"), QStringLiteral("类"), 8, {}, false, HAlign::Center},
        {QStringLiteral("ID"), QStringLiteral("款式"), 26},
        {QStringLiteral("Color"), QStringLiteral("颜色"), 20},
        {QStringLiteral("GuiGe"), QStringLiteral("规格"), 12},
        {QStringLiteral("LimitDate"), QStringLiteral("交货期"), 20, QStringLiteral("yyyy-MM-dd")},
        {QStringLiteral("Qty"), QStringLiteral("发出"), 14, {}, true, HAlign::Right},
        {QStringLiteral("InQty"), QStringLiteral("已收"), 14, {}, true, HAlign::Right},
        {QStringLiteral("QianQty"), QStringLiteral("欠数"), 16, {}, true, HAlign::Right}};

    // every factory starts a sheet of its own
    ReportBand head = makeBand(BandType::GroupHeader, QStringLiteral("厂家"), 33, kMasterSource);
    head.groupField = QStringLiteral("KNO");
    head.newPageBefore = true;
    // The title text is the PrintTitle variable, centred across the printable width W.
    ReportObject title = makeText(QStringLiteral("Title"), {0, 0, W, 10}, QStringLiteral("[PrintTitle]"), 16, true,
                                  HAlign::Center);
    title.font.family = QStringLiteral("黑体");
    head.objects << title
                 << makeText(QStringLiteral("Factory"), {0, 13, 130, 7},
                             QStringLiteral("加工厂：[frDBDataSet.KNO]  [frDBDataSet.Forshort]"), 12, true)
                 << makeText(QStringLiteral("Printed"), {130, 13, W - 130, 7}, QStringLiteral("截至：[DATE]"), 10, false,
                             HAlign::Right)
                 << makeLine(QStringLiteral("FactoryRule"), {0, 22, W, 0}, 0.3);
    // Title cells come from tableTitleRow at the band's top; each copy is moved 25 mm down, under
    // the rule.
    for (ReportObject o : tableTitleRow(cols, 7)) {
        o.rect.translate(0, 25);
        head.objects << o;
    }
    ReportBand data = makeBand(BandType::Data, QStringLiteral("欠数明细"), 6.5, kMasterSource);
    for (ReportObject o : tableDataRow(cols, 6.5)) {
        // Strips the brackets off a cell text and prefixes the source, e.g. "[Qty]" becomes "[" +
        // kMasterSource + ".Qty]"; this relies on each cell text being one bracketed field.
        o.text = QStringLiteral("[%1.%2]").arg(kMasterSource, o.text.mid(1, o.text.size() - 2));
        data.objects << o;
    }
    // The 24 mm footer holds the totals row at the top and the confirm and maker lines at 14 mm.
    ReportBand foot = makeBand(BandType::GroupFooter, QStringLiteral("厂家合计"), 24, kMasterSource);
    foot.groupField = QStringLiteral("KNO");
    // Totals objects are named with the S_ prefix, and the caption carries the factory's short
    // name.
    foot.objects << tableTotalsRow(cols, QStringLiteral("S_"), QStringLiteral("[frDBDataSet.Forshort] 合计"), 7)
                 << makeText(QStringLiteral("Confirm"), {0, 14, W / 2, 6}, QStringLiteral("加工厂确认："), 10)
                 << makeText(QStringLiteral("Maker"), {W / 2, 14, W / 2, 6}, QStringLiteral("制表：[Writer]"), 10, false,
                             HAlign::Right);
    // The page footer is tied to no data source; it numbers the pages.
    ReportBand footer = makeBand(BandType::PageFooter, QStringLiteral("页脚"), 10);
    footer.objects << makeText(QStringLiteral("PageNo"), {0, 3, W, 5.5}, QStringLiteral("第 [PAGE] 页 / 共 [PAGES] 页"),
                               8, false, HAlign::Center);
    // Band order as appended: group header, data, group footer, page footer.
    t.bands << head << data << foot << footer;
    return t;
}

void addOutsideTemplates(ModuleDef &m)
{
    for (WFKind kind : {WFKind::Order, WFKind::Return, WFKind::Receipt}) {
        const ReportTemplate t = documentTemplate(kind);
        // One template row per document kind, stored as JSON under the kind's form id.
        m.templates << ReportTemplateRow{formIdOf(kind), t.title, templateToJson(t)};
    }
    // the designed sheet takes the plain list's place
    const ReportTemplateRow owed{QStringLiteral("WW54"), QStringLiteral("加工欠数表"), templateToJson(owedSheetTemplate())};
    bool replaced = false;
    for (ReportTemplateRow &row : m.templates)
        if (row.formId == owed.formId && row.printName == owed.printName) {
            row = owed;
            replaced = true;
        }
    if (!replaced)
        m.templates << owed;
}

} // namespace modista::outside
