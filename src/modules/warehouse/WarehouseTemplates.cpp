/*
 * Builds the default print layouts of the goods-in, goods-out and stock-take notes and registers
 * them on a module. stockDocTemplate picks a title, header rows and columns by kind, and then
 * report::makeDocumentTemplate turns that layout into a template. A stock-take gets a warehouse
 * and old-number header row and columns for book and counted quantity. In and out notes get
 * supplier, type and department rows and columns for quantity, price and amount.
 * addStockDocTemplates turns each template into JSON and appends one row per document, keyed by
 * its form id.
 */
#include "warehouse/WarehouseTemplates.h"
#include "ModuleCatalog.h"
#include "TemplateKit.h"

namespace modista {

report::ReportTemplate stockDocTemplate(StockDocKind kind)
{
    using Row = QVector<report::DocField>;
    // Only Check counts as a stock-take; In and Out share the other branch and differ only in
    // title and type label.
    const bool take = kind == StockDocKind::Check;
    report::DocumentLayout d;
    d.title = take ? QStringLiteral("盘点单") : kind == StockDocKind::In ? QStringLiteral("入仓单") : QStringLiteral("出仓单");
    // All three notes declare what the stock forms fill, printed or not.
    d.variables = {"SNO", "SDate", "SupID", "SupForShort", "Stor", "Dept", "JingShou", "OldSNO", "State", "BeiZhu",
                   "StockType"};
    d.header << Row{{"No", "单号：[SNO]"}, {"Date", "日期：[SDate]"}};
    if (take) {
        d.header << Row{{"Stor", "仓库：[Stor]"}, {"OldSNO", "原来单号：[OldSNO]"}};
    } else {
        const QString type = kind == StockDocKind::In ? QStringLiteral("进仓类型") : QStringLiteral("出仓类型");
        // The left cells of these two rows carry a third value, 120, that the number/date row and
        // the right-hand cells leave out.
        d.header << Row{{"Supplier", "厂商：[SupID]  [SupForShort]", 120}, {"Stor", "仓库：[Stor]"}}
                 << Row{{"Type", type + "：[StockType]    部门：[Dept]", 120}, {"OldSNO", "来货单号：[OldSNO]"}};
    }
    // 186 mm across
    if (take)
        d.columns = {{"LineID", "行", 10}, {"MateID", "物料编号", 28}, {"MateName", "物料名称", 50},
                     {"GuiGe", "规格", 28}, {"Unit", "单位", 14}, {"Qty_KC", "帐面数量", 20, "", true},
                     {"Qty_Check", "盘点数量", 20, "", true}, {"Price", "均价", 16, "0.00"}};
    else
        d.columns = {{"LineID", "行", 10}, {"MateID", "物料编号", 26}, {"MateName", "物料名称", 44},
                     {"GuiGe", "规格", 24}, {"Unit", "单位", 12}, {"Qty", "数量", 20, "", true},
                     {"Price", "单价", 20, "0.00"}, {"fMoney", "金额", 30, "#,##0.00", true}};
    return report::makeDocumentTemplate(d);
}

void addStockDocTemplates(ModuleDef &m)
{
    // The same form ids and names the core module's dispatch list gives these three documents.
    const struct { const char *formId, *name; StockDocKind kind; } docs[] = {
        {"Stor005", "入仓单", StockDocKind::In}, {"Stor006", "出仓单", StockDocKind::Out},
        {"Stor007", "盘点单", StockDocKind::Check}};
    for (const auto &d : docs)
        m.templates << ReportTemplateRow{QString::fromLatin1(d.formId), QString::fromUtf8(d.name),
                                         report::templateToJson(stockDocTemplate(d.kind))};
}

} // namespace modista
