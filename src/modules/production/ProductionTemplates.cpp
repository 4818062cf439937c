/*
 * Builds the production order's printout in code as one landscape page. The title band holds the
 * heading, a three-by-three grid of header fields, the processing remark and the leading style's
 * picture. A cross table over the master source has one quantity column per requested count,
 * followed by the measurement sheet from the second source, one picture band per style from the
 * third source, and a page footer. Empty variables C1…, WS1… are declared so the column titles
 * bind to them. addProductionOrderTemplates serializes one template per column count and per lxSum
 * setting into the module's template rows.
 */
#include "production/ProductionTemplates.h"
#include "production/ProductionData.h"
#include "TemplateKit.h"

namespace modista::production {

using namespace report;

namespace {

// A data row's cell names its source: the quantity columns' titles are
// variables of the same names (C1…), which would hide the fields.
QVector<ReportObject> qualified(QVector<ReportObject> cells, const QString &source)
{
    // Only field references are rewritten: text that starts with '[' and has no dot. With source
    // "X", "[C1]" becomes "[X.C1]". Literal titles and already-qualified fields such as
    // "[frDBDataSet3.ID]" are left alone.
    for (ReportObject &o : cells)
        if (o.text.startsWith(QLatin1Char('[')) && !o.text.contains(QLatin1Char('.')))
            o.text = QStringLiteral("[%1.%2").arg(source, o.text.mid(1));
    return cells;
}

} // namespace

ReportTemplate makeProductionOrderTemplate(int columns, bool lxSum)
{
    ReportTemplate t;
    t.title = QStringLiteral("生产单");
    t.page.landscape = true;
    // W is the printable width in millimetres. The heading, the header grid, the remark, the
    // picture position and the quantity column width below are all derived from it.
    const double W = t.page.printableMm().width();
    t.variables = {{QStringLiteral("PrintTitle"), QStringLiteral("生产单")},
                   {QStringLiteral("LX"), {}},
                   {QStringLiteral("PicPath"), {}}};
    // Every possible quantity column gets its variable, whatever `columns` is, so each template
    // declares the same variable set.
    for (int i = 1; i <= kMaxQtyColumns; ++i)
        t.variables << TemplateVariable{QStringLiteral("C%1").arg(i), {}};
    for (int i = 1; i <= kMaxSpecSizes; ++i)
        t.variables << TemplateVariable{QStringLiteral("WS%1").arg(i), {}};

    ReportBand title = makeBand(BandType::ReportTitle, QStringLiteral("标题"), 40);
    ReportObject heading = makeText(QStringLiteral("Title"), {0, 0, W, 10}, QStringLiteral("[PrintTitle]"), 18, true,
                                    HAlign::Center);
    heading.font.family = QStringLiteral("黑体");
    title.objects << heading;
    // the leading style's picture stands at the right of the heading
    const double picW = 36;
    // The header grid shares the width left of the picture, with a 4 mm gap, in three equal parts.
    // With a width of 277, (277 - 36 - 4) / 3 = 79 mm each.
    const double third = (W - picW - 4) / 3;
    const QStringList rows[] = {
        {QStringLiteral("单号：[SNO]"), QStringLiteral("日期：[SDate]"), QStringLiteral("交货期：[LimitDate]")},
        {QStringLiteral("款式：[MOID]"), QStringLiteral("总数量：[MOSumQty]"), QStringLiteral("加工厂：[KNO] [GYS]")},
        {QStringLiteral("开位尺码：[WeiList]"), QStringLiteral("制单：[Writer]"), QStringLiteral("状态：[State]")},
    };
    // The three rows sit at y 13, 19 and 25, each 6 mm high. They end at 31, where the remark
    // starts.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            title.objects << makeText(QStringLiteral("H%1%2").arg(r).arg(c), {c * third, 13.0 + r * 6, third, 6},
                                      rows[r][c], 10);
    ReportObject remark = makeText(QStringLiteral("Remark"), {0, 31, W - picW - 4, 8}, QStringLiteral("加工说明：[BeiZhu]"), 9);
    remark.wordWrap = true;
    title.objects << remark;
    ReportObject lead;
    lead.type = ObjectType::Picture;
    lead.name = QStringLiteral("PicLead");
    // The picture takes the rightmost 36 mm and is 39 mm tall, the same as the remark's bottom (31
    // + 8), so it spans the whole header beside the text.
    lead.rect = {W - picW, 0, picW, 39};
    lead.text = QStringLiteral("[PicPath]");
    title.objects << lead;

    // 277 mm across in landscape
    QVector<TableColumn> cols{{QStringLiteral("Forshort"), QStringLiteral("客户"), 26},
                              {QStringLiteral("ID"), QStringLiteral("款式"), 22}};
    if (!lxSum)
        cols << TableColumn{QStringLiteral("LX"), QStringLiteral("[LX]"), 18};
    // Sums the widths of every non-quantity column: 152 with the LX column, 134 without. The
    // quantity columns share what is left, capped at 14 mm. With a width of 277 and LX shown, 10
    // columns give (277 - 152) / 10 = 12.5 mm, and 18 columns give about 6.9 mm.
    const double fixed = 26 + 22 + (lxSum ? 0 : 18) + 14 + 16 + 10 + 10 + 24 + 12;
    const double w = qMin(14.0, (W - fixed) / columns);
    for (int i = 1; i <= columns; ++i)
        cols << TableColumn{QStringLiteral("C%1").arg(i), QStringLiteral("[C%1]").arg(i), w, {}, true, HAlign::Right};
    cols << TableColumn{QStringLiteral("SumQty"), QStringLiteral("小计"), 14, {}, true, HAlign::Right}
         << TableColumn{QStringLiteral("Mai"), QStringLiteral("麦头"), 16}
         << TableColumn{QStringLiteral("Logo"), QStringLiteral("商标"), 10, {}, false, HAlign::Center}
         << TableColumn{QStringLiteral("Pai"), QStringLiteral("吊牌"), 10, {}, false, HAlign::Center}
         << TableColumn{QStringLiteral("TranForShort"), QStringLiteral("运输公司"), 24}
         << TableColumn{QStringLiteral("TranType"), QStringLiteral("方式"), 12};
    ReportBand head = makeBand(BandType::ColumnHeader, QStringLiteral("栏目标题"), 7, kMasterSource);
    head.objects << tableTitleRow(cols, 7);
    ReportBand data = makeBand(BandType::Data, QStringLiteral("明细"), 6.5, kMasterSource);
    data.objects << qualified(tableDataRow(cols, 6.5), kMasterSource);
    ReportBand totals = makeBand(BandType::DataFooter, QStringLiteral("合计"), 7, kMasterSource);
    totals.objects << tableTotalsRow(cols, QStringLiteral("S_"), QStringLiteral("合  计"), 7);

    // the measurement sheet: positions by the sheet's sizes
    QVector<TableColumn> spec{{QStringLiteral("ID"), QStringLiteral("款式"), 22},
                              {QStringLiteral("Name"), QStringLiteral("开位名称"), 30}};
    for (int i = 1; i <= kMaxSpecSizes; ++i)
        spec << TableColumn{QStringLiteral("S%1").arg(i), QStringLiteral("[WS%1]").arg(i), 14, {}, false, HAlign::Right};
    ReportBand specHead = makeBand(BandType::ColumnHeader, QStringLiteral("尺寸表标题"), 14, kSource2);
    ReportObject specTitle = makeText(QStringLiteral("SpecTitle"), {0, 1, W, 6}, QStringLiteral("尺寸表"), 11, true);
    specHead.objects << specTitle;
    // The measurement title fills the first 6 mm of the 14 mm band and the column titles are moved
    // 7 mm down beneath it. The "W" prefix gives these objects names apart from the cross table's,
    // which also has an ID column.
    for (ReportObject o : tableTitleRow(spec, 7)) {
        o.name = QStringLiteral("W") + o.name;
        o.rect.translate(0, 7);
        specHead.objects << o;
    }
    ReportBand specData = makeBand(BandType::Data, QStringLiteral("尺寸表"), 6.5, kSource2);
    // Data cells are qualified with the second source before renaming, so their field references
    // point there and not at the same-named variables.
    for (ReportObject o : qualified(tableDataRow(spec, 6.5), kSource2)) {
        o.name = QStringLiteral("W") + o.name;
        specData.objects << o;
    }

    // each style with its picture
    ReportBand styles = makeBand(BandType::Data, QStringLiteral("款式图片"), 72, kSource3);
    styles.objects << makeText(QStringLiteral("PicStyle"), {0, 4, 60, 6}, QStringLiteral("款式：[frDBDataSet3.ID]"), 10,
                               true);
    ReportObject pic;
    pic.type = ObjectType::Picture;
    pic.name = QStringLiteral("Picture");
    pic.rect = {0, 11, 80, 60};
    pic.text = QStringLiteral("[frDBDataSet3.PicFile]");
    styles.objects << pic;

    ReportBand footer = makeBand(BandType::PageFooter, QStringLiteral("页脚"), 10);
    footer.objects << makeText(QStringLiteral("PageNo"), {0, 3, W, 5.5}, QStringLiteral("第 [PAGE] 页 / 共 [PAGES] 页"), 8,
                               false, HAlign::Center);
    // Bands are added in this order: header, cross table with its totals, measurement sheet, style
    // pictures, page footer.
    t.bands << title << head << data << totals << specHead << specData << styles << footer;
    return t;
}

void addProductionOrderTemplates(ModuleDef &m)
{
    // For each lxSum setting, the 10-column template is added first, then one for every count from
    // 11 to kMaxQtyColumns.
    for (bool sum : {false, true}) {
        m.templates << ReportTemplateRow{kProductionOrderForm, templateName(10, sum),
                                         templateToJson(makeProductionOrderTemplate(10, sum))};
        for (int n = 11; n <= kMaxQtyColumns; ++n)
            m.templates << ReportTemplateRow{kProductionOrderForm, templateName(n, sum),
                                             templateToJson(makeProductionOrderTemplate(n, sum))};
    }
}

} // namespace modista::production
