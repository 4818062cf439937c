/*
 * Builds the bundle-ticket report of a cutting order and registers it under form JJ015. For each
 * group of rows sharing a Ticket value, the group header prints one framed ticket showing style,
 * cut, bundle, colour, size and count. Under the ticket, each data row prints a dashed tear-off
 * coupon, three across. Each coupon's Code 128 barcode carries the row's CouponCode field. The
 * page header repeats the title variables and the page count.
 */
#include "payroll/PayrollTemplates.h"
#include "TemplateKit.h"

namespace modista::payroll {

using namespace report;

QByteArray bundleTicketTemplate()
{
    ReportTemplate t;
    t.title = QStringLiteral("菲仔票");
    // Every band here is laid out across 198 mm: the header texts, the ticket box and the three 66
    // mm coupons.
    t.page.marginLeft = t.page.marginRight = 6;
    t.page.marginTop = t.page.marginBottom = 8;
    t.variables = {{"PrintTitle", "菲仔票"}, {"Writer", ""}, {"SNO", ""}, {"CCNO", ""}, {"ProdID", ""}};

    ReportBand header = makeBand(BandType::PageHeader, "页眉", 8);
    header.objects << makeText("Head", {0, 0, 198, 6}, "[PrintTitle]  裁床单：[SNO]  床次：[CCNO]  款号：[ProdID]", 10, true)
                   << makeText("PageNo", {0, 0, 198, 6}, "第 [PAGE] 页 / 共 [PAGES] 页", 8, false, HAlign::Right);

    // the ticket that stays on the bundle
    ReportBand ticket = makeBand(BandType::GroupHeader, "扎票", 15, kMasterSource);
    // A new ticket starts whenever the Ticket field changes, so the rows of one bundle must arrive
    // together.
    ticket.groupField = QStringLiteral("Ticket");
    ReportObject box;
    box.type = ObjectType::Box;
    box.name = "TicketBox";
    box.rect = QRectF(0, 1.5, 198, 12.5);
    box.lineWidth = 0.4;
    ticket.objects << box
                   << makeText("TStyle", {2, 2, 60, 5.5}, "款号：[ProdID]", 10, true)
                   << makeText("TCut", {62, 2, 70, 5.5}, "床次：[CCNO]   裁床单：[SNO]", 9)
                   << makeText("TBundle", {150, 2, 46, 5.5}, "扎号：[ZNO]", 12, true, HAlign::Right)
                   << makeText("TColour", {2, 8, 60, 5.5}, "颜色：[Color]", 10)
                   << makeText("TSize", {62, 8, 50, 5.5}, "尺码：[Size]", 10)
                   << makeText("TQty", {150, 8, 46, 5.5}, "件数：[Qty]", 10, true, HAlign::Right);

    // 198 mm across three coupons of 66 mm; the dashed box is the cut
    ReportBand coupon = makeBand(BandType::Data, "工序票", 27, kMasterSource);
    // Three columns: consecutive data rows fill a line of three coupons before the band moves down
    // the page.
    coupon.columns = 3;
    ReportObject cut;
    cut.type = ObjectType::Box;
    cut.name = "Cut";
    cut.rect = QRectF(0, 0, 66, 27);
    cut.lineStyle = LineStyle::Dash;
    cut.lineWidth = 0.15;
    cut.lineColor = QColor(120, 120, 120);
    coupon.objects << cut
                   << makeText("CProcess", {2.5, 1, 44, 5}, "[GXLine]. [GXName]", 9, true)
                   << makeText("CBundle", {46, 1, 18, 5}, "扎 [ZNO]", 9, true, HAlign::Right)
                   << makeText("CInfo", {2.5, 6, 61, 4.5}, "[CCNO] [ProdID] [Color] [Size] [Qty]件", 7.5);
    ReportObject code;
    code.type = ObjectType::Barcode;
    code.name = "Code";
    code.rect = QRectF(3, 11, 60, 15);
    code.text = "[CouponCode]";
    code.symbology = "code128";
    code.font.size = 7;
    coupon.objects << code;

    t.bands << header << ticket << coupon;
    return templateToJson(t);
}

void addPayrollTemplates(ModuleDef &m)
{
    m.templates << ReportTemplateRow{QStringLiteral("JJ015"), QStringLiteral("菲仔票"), bundleTicketTemplate()};
}

} // namespace modista::payroll
