/*
 * Builds two sample templates by hand from the TemplateKit helpers at fixed millimetre positions,
 * each with a generator of matching rows. One is a delivery note grouped by style, with group,
 * page and grand totals. The other is a sheet of bundle tickets printed three across, each with a
 * barcode and a QR code. The data functions fill a TableDataSource whose column names match the
 * [Field] references in the data and group bands, so each template is meant to be used with its
 * own generator. picture renders one page of a report document through pageImage.
 */
#include "SampleTemplates.h"

#include "TemplateKit.h"

#include <QDate>

namespace modista::report::samples {

namespace {

// 186 mm: A4 less 12 mm margins.
const QVector<TableColumn> kCols = {
    {"LINE", "序号", 10, "", false, HAlign::Center},
    {"StyleID", "款号", 24},
    {"StyleName", "品名", 38, "", false, HAlign::Left, true},
    {"Color", "颜色", 16, "", false, HAlign::Center},
    {"Size", "尺码", 14, "", false, HAlign::Center},
    {"Qty", "数量", 18, "#,##0", true, HAlign::Right},
    {"Price", "单价", 20, "0.00", false, HAlign::Right},
    {"fMoney", "金额", 26, "#,##0.00", true, HAlign::Right},
    {"BeiZhu", "备注", 20},
};

}  // namespace

// W is fixed at 186 mm rather than read from the page; the kCols widths also sum to 186 (10 + 24 +
// 38 + 16 + 14 + 18 + 20 + 26 + 20).
ReportTemplate deliveryNote() {
    ReportTemplate t;
    t.title = QStringLiteral("送货单");
    t.page.marginLeft = t.page.marginRight = 12;
    t.page.marginTop = 12;
    t.page.marginBottom = 10;
    t.variables = {{"PrintTitle", "送货单"}, {"Writer", ""},       {"Company", ""}, {"CustomerName", ""},
                   {"Address", ""},          {"SNO", ""},          {"SDate", ""},   {"Phone", ""}};
    const double W = 186;

    ReportBand title = makeBand(BandType::ReportTitle, "标题", 36);
    title.objects << makeText("Company", {0, 0, W, 9}, "[Company]", 15, true, HAlign::Center);
    ReportObject heading = makeText("Title", {0, 9, W, 10}, "[PrintTitle]", 18, true, HAlign::Center);
    heading.font.family = QStringLiteral("黑体");
    title.objects << heading;
    // x = 78 is (186 − 30) / 2, which centres the two 30 mm rules under the heading.
    title.objects << makeLine("TitleRule1", {78, 19.2, 30, 0}, 0.4) << makeLine("TitleRule2", {78, 20.0, 30, 0}, 0.2);
    // Each of the two info lines splits the width 110 + 76 = 186, with the right-hand field
    // right-aligned.
    title.objects << makeText("Customer", {0, 22, 110, 6}, "客户：[CustomerName]", 10)
                  << makeText("No", {110, 22, 76, 6}, "单号：[SNO]", 10, false, HAlign::Right)
                  << makeText("Address", {0, 28, 110, 6}, "地址：[Address]    电话：[Phone]", 10)
                  << makeText("Date", {110, 28, 76, 6}, "日期：[SDate]", 10, false, HAlign::Right);

    ReportBand header = makeBand(BandType::PageHeader, "页眉", 9);
    header.printOnFirstPage = false;
    // The right half of the header prints a SUM over Qty using the #,##0 format given after the
    // colon.
    header.objects << makeText("ContTitle", {0, 0, W / 2, 6}, "[PrintTitle]  [SNO]（续）", 10, true)
                   << makeText("Carried", {W / 2, 0, W / 2, 6}, "承前页数量：[SUM(Qty):#,##0]", 9, false, HAlign::Right)
                   << makeLine("HeaderRule", {0, 7, W, 0}, 0.2);

    ReportBand colHeader = makeBand(BandType::ColumnHeader, "栏目标题", 7, kMasterSource);
    ReportBand data = makeBand(BandType::Data, "明细", 6.5, kMasterSource);
    data.stretch = true;
    colHeader.objects << tableTitleRow(kCols, 7);
    data.objects << tableDataRow(kCols, 6.5);

    // Grouping is on StyleID. deliveryLines emits styles in contiguous runs, because its style
    // index never decreases as the row number grows.
    ReportBand groupHeader = makeBand(BandType::GroupHeader, "款号分组头", 6.5, kMasterSource);
    groupHeader.groupField = "StyleID";
    ReportObject gh = makeText("GroupTitle", {0, 0, W, 6.5}, "款号：[StyleID]  [StyleName]", 9, true);
    gh.borders.setAll(true);
    gh.background = QColor(245, 245, 245);
    groupHeader.objects << gh;

    ReportBand groupFooter = makeBand(BandType::GroupFooter, "款号分组尾", 6.5, kMasterSource);
    groupFooter.groupField = "StyleID";
    // The G_ prefix keeps these object names apart from the S_ summary row. The label spans the
    // 102 mm before Qty, and the Qty and fMoney cells carry SUMs while the Price and BeiZhu cells
    // stay empty.
    groupFooter.objects << tableTotalsRow(kCols, "G_", "[StyleID] 小计", 6.5);

    ReportBand summary = makeBand(BandType::Summary, "合计", 30);
    summary.objects << tableTotalsRow(kCols, "S_", "合  计", 7);
    // The line count sits at y = 9, just under the 7 mm totals row. The signature rules at y =
    // 25.5 run under the labels that start at y = 20.
    summary.objects << makeText("Lines", {0, 9, W, 6}, "共 [COUNT] 行", 9)
                    << makeText("SignCustomer", {0, 20, 60, 6}, "客户签收：", 10)
                    << makeLine("SignLine1", {20, 25.5, 40, 0}, 0.2)
                    << makeText("SignDriver", {70, 20, 60, 6}, "送货人：", 10)
                    << makeLine("SignLine2", {86, 25.5, 40, 0}, 0.2)
                    << makeText("Maker", {136, 20, 50, 6}, "制单：[Writer]", 10);

    ReportBand footer = makeBand(BandType::PageFooter, "页脚", 14);
    footer.objects << makeText("PageQty", {0, 0, W, 6}, "本页数量：[SUM(Qty):#,##0]    本页金额：[SUM(fMoney):#,##0.00]", 9,
                           false, HAlign::Right)
                   << makeLine("FooterRule", {0, 7, W, 0}, 0.3)
                   << makeText("PageNo", {0, 8, W, 5.5}, "第 [PAGE] 页 / 共 [PAGES] 页", 8, false, HAlign::Center)
                   << makeText("Printed", {0, 8, W, 5.5}, "打印：[DATE] [TIME]", 8, false, HAlign::Right);

    // The group header sits before the data band and the group footer after it, so each StyleID
    // run is framed by its title and subtotal.
    t.bands << title << header << colHeader << groupHeader << data << groupFooter << summary << footer;
    return t;
}

// perStyle is count / 4 rounded up, and at least 1. For count = 10 that is 3, so rows 0–2, 3–5 and
// 6–8 take styles 0, 1 and 2, and row 9 takes style 3; the qMin caps the index at 3.
TableDataSource deliveryLines(int count) {
    TableDataSource src({"StyleID", "StyleName", "Color", "Size", "Qty", "Price", "fMoney", "BeiZhu"});
    const char *styles[][2] = {{"K2301", "女式修身牛仔长裤"},
                               {"K2302", "男式宽松休闲短裤（水洗工艺，加固腰头）"},
                               {"T1108", "纯棉圆领短袖T恤"},
                               {"J0815", "连帽拉链夹克"}};
    const char *colors[] = {"黑色", "藏青", "白色", "卡其"};
    const char *sizes[] = {"S", "M", "L", "XL", "XXL"};
    const int perStyle = qMax(1, count / 4 + (count % 4 ? 1 : 0));
    for (int i = 0; i < count; ++i) {
        const int s = qMin(3, i / perStyle);
        // Quantities cycle through 10–54. Row 1 gives 17, and price rises 12.25 per style, so
        // style 1 costs 30.75 and fMoney is their product.
        const int qty = 10 + (i * 7) % 45;
        const double price = 18.5 + s * 12.25;
        src.addRow({QString::fromUtf8(styles[s][0]), QString::fromUtf8(styles[s][1]),
                    QString::fromUtf8(colors[i % 4]), QString::fromLatin1(sizes[i % 5]), qty, price, qty * price,
                    i % 9 == 0 ? QStringLiteral("加急") : QString()});
    }
    return src;
}

// The margins leave 198 mm across, and three 66 mm tickets fill it exactly.
ReportTemplate bundleTickets() {
    ReportTemplate t;
    t.title = QStringLiteral("扎票");
    t.page.marginLeft = t.page.marginRight = 6;
    t.page.marginTop = t.page.marginBottom = 8;
    t.variables = {{"PrintTitle", "扎票"}, {"CutNo", ""}};

    ReportBand header = makeBand(BandType::PageHeader, "页眉", 8);
    header.objects << makeText("Head", {0, 0, 198, 6}, "[PrintTitle]  裁床单号：[CutNo]", 10, true)
                   << makeText("PageNo", {0, 0, 198, 6}, "第 [PAGE] 页 / 共 [PAGES] 页", 8, false, HAlign::Right);

    // 198 mm across three tickets of 66 mm; a dashed box marks the cut.
    ReportBand data = makeBand(BandType::Data, "扎票", 44, kMasterSource);
    data.columns = 3;
    ReportObject cut;
    cut.type = ObjectType::Box;
    cut.name = "Cut";
    cut.rect = QRectF(0, 0, 66, 44);
    cut.lineStyle = LineStyle::Dash;
    cut.lineWidth = 0.15;
    cut.lineColor = QColor(120, 120, 120);
    data.objects << cut;
    data.objects << makeText("Style", {2.5, 1.5, 40, 5.5}, "款号：[StyleID]", 10, true)
                 << makeText("BundleNo", {42, 1.5, 22, 5.5}, "第[BundleNo]扎", 10, true, HAlign::Right)
                 << makeText("Color", {2.5, 7.5, 30, 5}, "颜色：[Color]", 9)
                 << makeText("Size", {33, 7.5, 31, 5}, "尺码：[Size]", 9)
                 << makeText("Qty", {2.5, 12.5, 30, 5}, "数量：[Qty] 件", 9)
                 << makeText("Bed", {33, 12.5, 31, 5}, "床次：[Bed]", 9)
                 << makeText("Process", {2.5, 17.5, 44, 5}, "工序：[Process]", 9);
    ReportObject code;
    code.type = ObjectType::Barcode;
    code.name = "Code";
    code.rect = QRectF(2.5, 23, 44, 19);
    code.text = "[BundleCode]";
    code.symbology = "code128";
    code.font.size = 7;
    data.objects << code;
    // The copy keeps the barcode type, the [BundleCode] text and the font, so the QR code encodes
    // the same value as the code128 barcode. Only its name, rect and symbology change.
    ReportObject qr = code;
    qr.name = "QR";
    qr.rect = QRectF(48, 20, 16, 16);
    qr.symbology = "qr";
    data.objects << qr;

    t.bands << header << data;
    return t;
}

TableDataSource bundles(int count) {
    TableDataSource src({"BundleCode", "StyleID", "Color", "Size", "Qty", "BundleNo", "Bed", "Process"});
    const char *colors[] = {"黑色", "藏青", "白色"};
    const char *sizes[] = {"S", "M", "L", "XL"};
    const char *procs[] = {"前片拼缝", "上领", "锁边", "钉扣"};
    // Row 13 gives code CJ2405-0014, colour index (13 / 4) % 3 = 0, size index 1, qty 25 and bed
    // 2. Colours change every four rows, and the bed number rises every twelve.
    for (int i = 0; i < count; ++i)
        src.addRow({QStringLiteral("CJ2405-%1").arg(i + 1, 4, 10, QChar('0')), QStringLiteral("K2301"),
                    QString::fromUtf8(colors[(i / 4) % 3]), QString::fromLatin1(sizes[i % 4]), 20 + (i % 3) * 5,
                    i + 1, 1 + i / 12, QString::fromUtf8(procs[i % 4])});
    return src;
}

// Renders the page at the fixed kPictureDpi resolution, so every sample picture uses the same
// scale.
QImage picture(const ReportDocument &doc, int page) {
    return pageImage(doc, page, kPictureDpi);
}

}  // namespace modista::report::samples
