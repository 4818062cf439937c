/*
 * Builds the customer order's default printout. The layout has a title, header rows whose
 * bracketed names are filled from the report variables, ten line columns and two signature fields.
 * The layout is turned into a template, then into JSON, and added to the module's templates under
 * the order form's id. The column widths add up to the 186 in the comment
 * (9+24+20+14+18+18+26+22+17+18).
 */
#include "orders/OrdersTemplates.h"
#include "TemplateKit.h"

namespace modista::orders {

QStringList orderReportVariables()
{
    // These are header field names that the header rows below place in brackets.
    return {QStringLiteral("SNO"),    QStringLiteral("SDate"),  QStringLiteral("KNO"),   QStringLiteral("ForShort"),
            QStringLiteral("CONO"),   QStringLiteral("FaPiao"), QStringLiteral("ShuiLv"), QStringLiteral("SPDate"),
            QStringLiteral("State"),  QStringLiteral("BeiZhu")};
}

void addOrderTemplates(ModuleDef &m)
{
    using Row = QVector<report::DocField>;
    report::DocumentLayout d;
    d.title = QStringLiteral("客户订单");
    d.variables = orderReportVariables();
    // Each row entry is {name, text, optional width}. The bracketed names in the text are the ones
    // the printout fills.
    d.header << Row{{"No", "单号：[SNO]"}, {"Date", "日期：[SDate]"}}
             << Row{{"Customer", "客户：[KNO]  [ForShort]", 120}, {"CONO", "订单号码：[CONO]"}}
             << Row{{"Invoice", "发票类型：[FaPiao]    税率：[ShuiLv]", 120}, {"SPDate", "交货期：[SPDate]"}};
    // 186 mm across
    d.columns = {{"LineID", "行", 9},          {"ID", "款式", 24},      {"Color", "颜色", 20},
                 {"GuiGe", "尺码", 14},        {"Qty", "数量", 18, "", true}, {"Price", "单价", 18, "0.00"},
                 {"fMoney", "金额", 26, "#,##0.00", true}, {"LimitDate", "交货期", 22}, {"Mai", "麦头", 17},
                 {"BeiZhu", "备注", 18}};
    d.signatures = {{QStringLiteral("Maker"), QStringLiteral("制单：[Writer]")},
                    {QStringLiteral("State"), QStringLiteral("状态：[State]")}};
    // Sale004 is the order form's id in OrdersSchema.cpp, which ties this template to that form.
    m.templates << ReportTemplateRow{QStringLiteral("Sale004"), QStringLiteral("客户订单"),
                                     report::templateToJson(report::makeDocumentTemplate(d))};
}

} // namespace modista::orders
