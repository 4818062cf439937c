/*
 * Builds the report templates that the purchasing module registers: one purchase sheet for a
 * single style under "Sale006" and three page templates for central purchasing under "Sale008".
 * Each template starts as a DocumentLayout of title, report variables, header rows, columns and a
 * maker signature. makeDocumentTemplate turns that layout into a ReportTemplate, which is then
 * stored as JSON. Only the sheet is changed after being built: it gains a picture object in its
 * title band.
 */
#include "production/PurchasingTemplates.h"
#include "TemplateKit.h"

#include <algorithm>

namespace modista::production {

namespace {

// The style's picture at the right of the heading, from the variable PIC.
void addPicture(report::ReportTemplate &t)
{
    // Every ReportTitle band gets its own picture; bands of any other type are left as they are.
    for (report::ReportBand &b : t.bands) {
        if (b.type != report::BandType::ReportTitle)
            continue;
        report::ReportObject pic;
        pic.type = report::ObjectType::Picture;
        pic.name = QStringLiteral("Picture1");
        pic.text = QStringLiteral("[PIC]");
        pic.rect = QRectF(150, 12, 36, 30);
        pic.keepAspect = true;
        b.objects << pic;
        // The band only grows to fit the picture. The picture's bottom is at 12 + 30 = 42 mm, so a
        // 30 mm band becomes 44 mm, while a 50 mm band keeps its height.
        b.height = std::max(b.height, pic.rect.bottom() + 2);
    }
}

QByteArray sheetTemplate()
{
    using Row = QVector<report::DocField>;
    report::DocumentLayout d;
    d.title = QStringLiteral("采购单");
    // PIC is listed among the variables so that the [PIC] text of the picture added later has a
    // variable to resolve.
    d.variables = {"MianQty", "LiQty", "MianLiao", "LiLiao", "SNO", "ID", "SDate", "PIC"};
    d.header << Row{{"No", "单号：[SNO]", 70}, {"Date", "日期：[SDate]", 60}}
             << Row{{"Style", "款式：[ID]", 130}}
             << Row{{"Shell", "面布：[MianLiao]  用量：[MianQty]", 130}}
             << Row{{"Lining", "里布：[LiLiao]  用量：[LiQty]", 130}};
    // 186 mm across
    d.columns = {{"Color", "颜色", 18},        {"Qty", "件数", 14, "", true},   {"QtyMian", "面布", 17, "", true},
                 {"QtyLi", "里布", 17, "", true}, {"Name", "辅料", 24},          {"UnitFu", "单位", 10},
                 {"QtyFu", "数量", 16},          {"NameZhuang", "罗纹拉链撞色", 26}, {"ColorZhuang", "颜色", 16},
                 {"QtyZhuang", "数量", 16},      {"UnitZhuang", "单位", 12}};
    d.remark.clear();
    d.signatures = {{QStringLiteral("Maker"), QStringLiteral("制单：[Writer]")}};
    report::ReportTemplate t = report::makeDocumentTemplate(d);
    // The picture is added to the built template, because the title bands it goes into exist only
    // after makeDocumentTemplate.
    addPicture(t);
    return report::templateToJson(t);
}

QByteArray pageTemplate(const QString &title, const QVector<report::DocColumn> &columns)
{
    using Row = QVector<report::DocField>;
    report::DocumentLayout d;
    d.title = title;
    d.variables = {"SNO", "PIC"};
    d.header << Row{{"No", "单号：[SNO]"}};
    d.columns = columns;
    d.remark.clear();
    d.signatures = {{QStringLiteral("Maker"), QStringLiteral("制单：[Writer]")}};
    return report::templateToJson(report::makeDocumentTemplate(d));
}

} // namespace

void addPurchasingTemplates(ModuleDef &m)
{
    m.templates << ReportTemplateRow{QStringLiteral("Sale006"), QStringLiteral("采购单"), sheetTemplate()};
    // 186 mm across
    const QVector<report::DocColumn> cloth = {
        {"SupForshort", "供应商", 22}, {"Name", "布料", 22},   {"Color", "颜色", 16},   {"Qty", "件数", 14, "", true},
        {"QtyLiao", "数量", 18, "", true}, {"Unit", "单位", 10}, {"ID", "款式", 18}, {"Address", "地址", 32},
        {"Tel", "电话", 17},           {"Mobile", "手机", 17}};
    // The three "Sale008" rows share one report ID and differ only in name and title. The fabric
    // and lining pages use the same cloth columns.
    m.templates << ReportTemplateRow{QStringLiteral("Sale008"), QString::fromUtf8(kFabricTemplate),
                                     pageTemplate(QStringLiteral("集中采购（面布）"), cloth)};
    m.templates << ReportTemplateRow{QStringLiteral("Sale008"), QString::fromUtf8(kLiningTemplate),
                                     pageTemplate(QStringLiteral("集中采购（里布）"), cloth)};
    // The accessory columns also total 186 mm: 36 + 60 + 30 + 20 + 40.
    m.templates << ReportTemplateRow{QStringLiteral("Sale008"), QString::fromUtf8(kAccessoryTemplate),
                                     pageTemplate(QStringLiteral("集中采购（辅料）"),
                                                  {{"ID", "款式", 36}, {"Name", "辅料名称", 60}, {"Color", "颜色", 30},
                                                   {"Unit", "单位", 20}, {"Qty", "数量", 40, "", true}})};
}

} // namespace modista::production
