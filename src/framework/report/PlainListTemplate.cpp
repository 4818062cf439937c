#include "PlainListTemplate.h"

#include "TemplateKit.h"

namespace modista::report {

// Builds a report template for a flat list: a centred title, a page header with writer and print
// date, a column header and a stretching data row with one bordered cell per column, an optional
// summary row, and a page footer with page numbers. Columns are placed side by side with their
// widths scaled to fit the printable width, so the cells of every band line up.
ReportTemplate makePlainListTemplate(const QVector<PlainListColumn> &columns, const PlainListOptions &options) {
    ReportTemplate t;
    t.title = QStringLiteral("列表");
    t.page.paper = options.paper;
    t.variables = {{QStringLiteral("PrintTitle"), QString()}, {QStringLiteral("Writer"), QString()}};

    double total = 0;
    // Widths under 1 mm count as 1 mm, the same as in the layout loop below.
    for (const auto &c : columns) total += qMax(1.0, c.width);
    t.page.landscape = false;
    // A list wider than the portrait printable width turns the page to landscape, and the scale is
    // then taken against the landscape width: 300 mm of columns on 250 mm gives 0.833.
    if (total > t.page.printableMm().width()) t.page.landscape = true;
    const double avail = t.page.printableMm().width();
    const double scale = total > avail ? avail / total : 1.0;
    const double fs = options.fontSize;
    // Row height grows with font size but is never under 6 mm: size 12 gives 7.44 mm.
    const double rowH = qMax(6.0, fs * 0.62);

    ReportBand title = makeBand(BandType::ReportTitle, QStringLiteral("标题"), 12);
    title.objects << makeText(QStringLiteral("Title"), QRectF(0, 0, avail, 10), QStringLiteral("[PrintTitle]"), 16,
                                true, HAlign::Center);

    ReportBand header = makeBand(BandType::PageHeader, QStringLiteral("页眉"), 7);
    header.objects << makeText(QStringLiteral("Writer"), QRectF(0, 0, avail / 2, 6),
                                 QStringLiteral("制表：[Writer]"), fs)
                   << makeText(QStringLiteral("PrintDate"), QRectF(avail / 2, 0, avail / 2, 6),
                                 QStringLiteral("打印日期：[DATE]"), fs, false, HAlign::Right);

    ReportBand colHeader = makeBand(BandType::ColumnHeader, QStringLiteral("栏目标题"), rowH, kMasterSource);
    ReportBand data = makeBand(BandType::Data, QStringLiteral("明细"), rowH, kMasterSource);
    // With page totals, the footer holds the subtotal row above the line and the page number.
    ReportBand pageTotal = makeBand(BandType::PageFooter, QStringLiteral("页脚"), options.pageTotals ? rowH + 7 : 7);
    ReportBand summary = makeBand(BandType::Summary, QStringLiteral("合计"), rowH);
    data.stretch = true;

    const double footerTop = options.pageTotals ? rowH + 1 : 1;
    double x = 0;
    bool anyTotal = false;
    bool labelled = false;
    for (int i = 0; i < columns.size(); ++i) {
        const PlainListColumn &c = columns[i];
        const double w = qMax(1.0, c.width) * scale;
        const QRectF cell(x, 0, w, rowH);
        // Total columns are always right-aligned in the data row.
        const bool right = c.rightAlign || c.total;
        ReportObject h = makeText(QStringLiteral("H_%1").arg(c.field), cell, c.title, fs, true, HAlign::Center);
        h.borders.setAll(true);
        h.background = QColor(235, 235, 235);
        colHeader.objects << h;

        ReportObject d = makeText(QStringLiteral("D_%1").arg(c.field), cell, QStringLiteral("[%1]").arg(c.field), fs,
                                    false, right ? HAlign::Right : HAlign::Left);
        d.format = c.format;
        d.wordWrap = true;
        d.borders.setAll(true);
        data.objects << d;

        // The summary or page-total cell for this column holds the SUM for a total column.
        // Otherwise it holds the label, but only until labelled is set after the first non-total
        // column: for columns [name, qty total, note] only name gets the label.
        auto totalCell = [&](const QString &prefix, const QString &label) {
            ReportObject s = makeText(QStringLiteral("%1_%2").arg(prefix, c.field), cell, QString(), fs, true,
                                        HAlign::Right);
            s.borders.setAll(true);
            if (c.total) {
                s.text = QStringLiteral("[SUM(%1)]").arg(c.field);
                s.format = c.format;
            } else if (!labelled) {
                s.text = label;
                s.hAlign = HAlign::Center;
            }
            return s;
        };
        summary.objects << totalCell(QStringLiteral("S"), QStringLiteral("合计"));
        if (options.pageTotals) pageTotal.objects << totalCell(QStringLiteral("P"), QStringLiteral("本页小计"));
        if (!c.total) labelled = true;
        anyTotal = anyTotal || c.total;
        x += w;
    }
    pageTotal.objects << makeLine(QStringLiteral("FooterLine"), QRectF(0, footerTop, avail, 0), 0.3)
                      << makeText(QStringLiteral("PageNo"), QRectF(0, footerTop + 0.5, avail, 5),
                                    QStringLiteral("第 [PAGE] 页 / 共 [PAGES] 页"), fs - 1, false, HAlign::Center);

    t.bands << title << header << colHeader << data;
    // The summary row is added only when some column is totalled.
    if (anyTotal) t.bands << summary;
    // Without page totals, the P_ cells are removed and the line and page number move up into a 7
    // mm footer.
    if (!(options.pageTotals && anyTotal)) {
        pageTotal.objects.erase(std::remove_if(pageTotal.objects.begin(), pageTotal.objects.end(),
                                               [](const ReportObject &o) { return o.name.startsWith("P_"); }),
                                pageTotal.objects.end());
        pageTotal.height = 7;
        for (auto &o : pageTotal.objects) o.rect.moveTop(o.type == ObjectType::Line ? 1 : 1.5);
    }
    t.bands << pageTotal;
    return t;
}

}  // namespace modista::report
