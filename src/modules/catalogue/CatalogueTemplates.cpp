/*
 * Builds the style card report template: a document layout with the style's header fields, an
 * accessory table and a processing-notes remark, turned into bands by makeDocumentTemplate. The
 * bands are then adjusted in place: the summary band stretches around a wrapping, top-aligned
 * remark, and the report title band gains a picture bound to PIC1.
 */
#include "catalogue/CatalogueSchema.h"
#include "TemplateKit.h"

#include <algorithm>

namespace modista::catalogue {

report::ReportTemplate styleCardTemplate()
{
    using Row = QVector<report::DocField>;
    report::DocumentLayout d;
    d.title = QStringLiteral("款式档案");
    d.variables = {"ID", "LeiBie", "MianLiao", "MianQty", "LiLiao", "LiQty", "SupForshort1", "SupForshort2",
                   "DemoDate", "WeiList", "BeiZhu", "PIC1"};
    // the picture stands at the right of the heading; the fields keep to the left
    d.header << Row{{"Style", "款式：[ID]", 120}} << Row{{"Class", "所属类别：[LeiBie]", 120}}
             << Row{{"Shell", "面布：[MianLiao]  用量：[MianQty]  [SupForshort1]", 120}}
             << Row{{"Lining", "里布：[LiLiao]  用量：[LiQty]  [SupForshort2]", 120}}
             << Row{{"Sizes", "尺码：[WeiList]", 120}} << Row{{"Date", "出版时间：[DemoDate]", 120}};
    d.columns = {{"Name", "名称", 80}, {"Unit", "单位", 24}, {"Qty", "数量", 30, "", true}, {"Price", "单价", 30, "0.00"}};
    d.remark = QStringLiteral("加工说明：[BeiZhu]");
    d.signatures.clear();
    report::ReportTemplate t = report::makeDocumentTemplate(d);
    // Only Summary and ReportTitle bands are changed; any other band stays as makeDocumentTemplate
    // built it.
    for (report::ReportBand &b : t.bands) {
        if (b.type == report::BandType::Summary) {
            // processing notes run to several lines
            b.stretch = true;
            for (report::ReportObject &o : b.objects)
                if (o.name == QLatin1String("Remark")) {
                    o.wordWrap = true;
                    o.vAlign = report::VAlign::Top;
                    o.rect.setHeight(16); // the signatures' room: the card has none
                }
        }
        if (b.type != report::BandType::ReportTitle)
            continue;
        report::ReportObject pic;
        pic.type = report::ObjectType::Picture;
        pic.name = QStringLiteral("Picture1");
        pic.text = QStringLiteral("[PIC1]");
        // Starts at 128, just right of the 120-wide header fields, so picture and text do not
        // overlap.
        pic.rect = QRectF(128, 14, 58, 56);
        pic.keepAspect = true;
        b.objects << pic;
        // The rect's bottom is 14+56 = 70, so the title band grows to at least 72 to hold the
        // picture.
        b.height = std::max(b.height, pic.rect.bottom() + 2);
    }
    return t;
}

} // namespace modista::catalogue
