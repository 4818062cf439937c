/*
 * Builds the delivery note's print layout and adds it to a module definition as template Sale007.
 * The layout has a title, three header rows, ten detail columns, two signature lines and the
 * note's report variables. Header and signature texts place those variables by bracketed name,
 * such as [SNO]. The layout goes through report::makeDocumentTemplate and report::templateToJson
 * before it is appended, so the module stores it as JSON text.
 */
#include "deliveries/DeliveriesTemplates.h"
#include "TemplateKit.h"

namespace modista::deliveries {

// These names become the layout's variables, and the bracketed names in the header and signature
// texts must be among them to be filled.
QStringList noteReportVariables()
{
    return {QStringLiteral("SNO"),      QStringLiteral("SDate"),  QStringLiteral("KNO"),    QStringLiteral("ForShort"),
            QStringLiteral("OldSNO"),   QStringLiteral("QuickCom"), QStringLiteral("AccCom"), QStringLiteral("State"),
            QStringLiteral("BeiZhu"),   QStringLiteral("Writer")};
}

void addDeliveryTemplates(ModuleDef &m)
{
    using Row = QVector<report::DocField>;
    report::DocumentLayout d;
    d.title = QStringLiteral("送货单");
    d.variables = noteReportVariables();
    // Each row lists fields as name and text; the first field of the customer and freight rows
    // also carries the number 120.
    d.header << Row{{"No", "单号：[SNO]"}, {"Date", "日期：[SDate]"}}
             << Row{{"Customer", "客户：[KNO]  [ForShort]", 120}, {"OldSNO", "原单号：[OldSNO]"}}
             << Row{{"Freight", "货运公司：[QuickCom]", 120}, {"AccCom", "结款公司：[AccCom]"}};
    // 186 mm across
    d.columns = {{"LineID", "行", 9},   {"CONO", "订单号", 28}, {"ID", "款式", 26},      {"Color", "颜色", 20},
                 {"GuiGe", "尺码", 14}, {"Unit", "单位", 11},   {"Qty", "数量", 18, "", true},
                 {"Price", "单价", 18, "0.00"}, {"fMoney", "金额", 26, "#,##0.00", true}, {"BeiZhu", "备注", 16}};
    d.signatures = {{QStringLiteral("Maker"), QStringLiteral("制单：[Writer]")},
                    {QStringLiteral("Receiver"), QStringLiteral("收货人签收：")}};
    m.templates << ReportTemplateRow{QStringLiteral("Sale007"), QStringLiteral("送货单"),
                                     report::templateToJson(report::makeDocumentTemplate(d))};
}

} // namespace modista::deliveries
