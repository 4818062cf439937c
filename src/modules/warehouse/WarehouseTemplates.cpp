#include "WarehouseTemplates.h"
#include "ModuleCatalog.h"
#include "PrintingModule.h"
#include "TemplateKit.h"

namespace modista {

namespace {

using report::BandType;
using report::HAlign;
using report::makeBand;
using report::makeLine;
using report::makeText;
using report::ReportBand;
using report::ReportObject;

struct Col {
    const char *field, *title;
    int width; // grid pixels; the printout takes width / 4 mm
    const char *format = "";
    bool total = false;
};

bool numeric(const QString &field)
{
    return field.startsWith(QLatin1String("Qty")) || field == QLatin1String("Price")
           || field == QLatin1String("Price_Avg") || field == QLatin1String("fMoney");
}

QList<Col> listColumns(const QString &formId)
{
    const QList<Col> docHead = {{"SNO", "单号", 110}, {"SDate", "日期", 56}};
    const QList<Col> mate = {{"MateID", "物料编号", 90}, {"MateName", "物料名称", 140}, {"GuiGe", "规格", 130},
                             {"Unit", "单位", 44}};
    if (formId == QLatin1String("Stor050"))
        return QList<Col>{{"MateID", "编号", 90}, {"MateName", "名称", 150}, {"GuiGe", "规格", 100}, {"Unit", "单位", 44},
                          {"ClassName", "类别", 80}, {"Stor", "摆放仓位", 80}, {"SupID", "厂商", 70},
                          {"QtyH", "库存上限", 70}, {"QtyL", "库存下限", 70}, {"BeiZhu", "备注", 150}};
    if (formId == QLatin1String("Stor051"))
        return QList<Col>{{"SupID", "编号", 70}, {"SupForshort", "简称", 90}, {"SupName", "名称", 170},
                          {"LinkMan", "联系人", 70}, {"Tel", "联系电话", 100}, {"Fax", "传真", 90},
                          {"Mobile", "手机", 100}, {"Address", "联系地址", 180}, {"BeiZhu", "备注", 140}};
    if (formId == QLatin1String("Stor052") || formId == QLatin1String("Stor053")) {
        const bool in = formId == QLatin1String("Stor052");
        QList<Col> c = docHead;
        c << Col{"SupID", "厂商编号", 70} << Col{"SupForShort", "厂商", 90} << Col{"Stor", "仓库", 70};
        if (in)
            c << Col{"StockInType", "进仓类型", 70};
        else
            c << Col{"Dept", "部门", 70} << Col{"StockOutType", "出仓类型", 70};
        c << Col{"State", "状态", 56};
        c += mate;
        c << Col{"Qty", "数量", 70, "", true} << Col{"Price", "单价", 70, "0.00"}
          << Col{"fMoney", "金额", 90, "#,##0.00", true} << Col{"BeiZhu", "备注", 120};
        return c;
    }
    if (formId == QLatin1String("Stor054")) {
        QList<Col> c = docHead;
        c << Col{"Stor", "仓库", 70} << Col{"State", "状态", 56};
        c += mate;
        c << Col{"Qty_KC", "帐面数量", 76, "", true} << Col{"Qty_Check", "盘点数量", 76, "", true}
          << Col{"Qty", "盈亏数量", 76, "", true} << Col{"Price", "均价", 70, "0.00"};
        return c;
    }
    if (formId == QLatin1String("Stor055")) {
        QList<Col> c = {{"SNO", "期数", 70}, {"Stor", "仓库", 70}};
        c += mate;
        for (const Col &q : {Col{"QtyBF", "上期结存", 76}, Col{"QtyIn", "本期进仓", 76}, Col{"QtyOut", "本期出仓", 76},
                             Col{"QtyMore", "盘赢", 66}, Col{"QtyLess", "盘亏", 66}, Col{"QtyCF", "本期结存", 76}})
            c << Col{q.field, q.title, q.width, "", true};
        return c;
    }
    if (formId == QLatin1String("Stor056")) {
        QList<Col> c = {{"Stor", "仓库", 70}};
        c += mate;
        c << Col{"ClassName", "类别", 80} << Col{"Qty", "库存数量", 80, "", true}
          << Col{"Price_Avg", "均价", 76, "0.00"};
        return c;
    }
    return {};
}

const char *const kLists[][2] = {{"Stor050", "物料查询"}, {"Stor051", "供应商查询"}, {"Stor052", "入仓明细"},
                                 {"Stor053", "出仓明细"}, {"Stor054", "盘点明细"}, {"Stor055", "月结报表"},
                                 {"Stor056", "库存查询"}};

struct DocCol {
    const char *field, *title;
    double width;
    const char *format;
    bool total;
};

} // namespace

report::ReportTemplate stockDocTemplate(StockDocKind kind)
{
    const bool take = kind == StockDocKind::Check;
    report::ReportTemplate t;
    t.title = take ? QStringLiteral("盘点单") : kind == StockDocKind::In ? QStringLiteral("入仓单") : QStringLiteral("出仓单");
    t.page.marginLeft = t.page.marginRight = 12;
    t.page.marginTop = 12;
    t.page.marginBottom = 10;
    for (const char *v : {"PrintTitle", "Writer", "SNO", "SDate", "SupID", "SupForShort", "Stor", "Dept", "JingShou",
                          "OldSNO", "State", "BeiZhu", "StockType"})
        t.variables << report::TemplateVariable{QString::fromLatin1(v), QString()};
    t.variables[0].value = t.title;
    const double W = 186;

    // 186 mm across
    const QList<DocCol> cols =
        take ? QList<DocCol>{{"LineID", "行", 10, "", false},      {"MateID", "物料编号", 28, "", false},
                             {"MateName", "物料名称", 50, "", false}, {"GuiGe", "规格", 28, "", false},
                             {"Unit", "单位", 14, "", false},        {"Qty_KC", "帐面数量", 20, "", true},
                             {"Qty_Check", "盘点数量", 20, "", true}, {"Price", "均价", 16, "0.00", false}}
             : QList<DocCol>{{"LineID", "行", 10, "", false},      {"MateID", "物料编号", 26, "", false},
                             {"MateName", "物料名称", 44, "", false}, {"GuiGe", "规格", 24, "", false},
                             {"Unit", "单位", 12, "", false},        {"Qty", "数量", 20, "", true},
                             {"Price", "单价", 20, "0.00", false},   {"fMoney", "金额", 30, "#,##0.00", true}};

    ReportBand title = makeBand(BandType::ReportTitle, QStringLiteral("标题"), take ? 30 : 36);
    ReportObject heading = makeText(QStringLiteral("Title"), {0, 0, W, 11}, QStringLiteral("[PrintTitle]"), 18, true, HAlign::Center);
    heading.font.family = QStringLiteral("黑体");
    title.objects << heading << makeLine(QStringLiteral("TitleRule1"), {78, 11.5, 30, 0}, 0.4)
                  << makeLine(QStringLiteral("TitleRule2"), {78, 12.3, 30, 0}, 0.2);
    title.objects << makeText(QStringLiteral("No"), {0, 15, 93, 6}, QStringLiteral("单号：[SNO]"), 10)
                  << makeText(QStringLiteral("Date"), {93, 15, 93, 6}, QStringLiteral("日期：[SDate]"), 10, false, HAlign::Right);
    if (take) {
        title.objects << makeText(QStringLiteral("Stor"), {0, 21, 93, 6}, QStringLiteral("仓库：[Stor]"), 10)
                      << makeText(QStringLiteral("OldSNO"), {93, 21, 93, 6}, QStringLiteral("原来单号：[OldSNO]"), 10, false,
                              HAlign::Right);
    } else {
        title.objects << makeText(QStringLiteral("Supplier"), {0, 21, 120, 6}, QStringLiteral("厂商：[SupID]  [SupForShort]"), 10)
                      << makeText(QStringLiteral("Stor"), {120, 21, 66, 6}, QStringLiteral("仓库：[Stor]"), 10, false,
                              HAlign::Right)
                      << makeText(QStringLiteral("Type"), {0, 27, 120, 6},
                              (kind == StockDocKind::In ? QStringLiteral("进仓类型：") : QStringLiteral("出仓类型："))
                                  + QStringLiteral("[StockType]    部门：[Dept]"),
                              10)
                      << makeText(QStringLiteral("OldSNO"), {120, 27, 66, 6}, QStringLiteral("来货单号：[OldSNO]"), 10, false,
                              HAlign::Right);
    }

    ReportBand header = makeBand(BandType::PageHeader, QStringLiteral("页眉"), 9);
    header.printOnFirstPage = false;
    header.objects << makeText(QStringLiteral("ContTitle"), {0, 0, W, 6}, QStringLiteral("[PrintTitle]  [SNO]（续）"), 10, true)
                   << makeLine(QStringLiteral("HeaderRule"), {0, 7, W, 0}, 0.2);

    ReportBand colHeader = makeBand(BandType::ColumnHeader, QStringLiteral("栏目标题"), 7, report::kMasterSource);
    ReportBand data = makeBand(BandType::Data, QStringLiteral("明细"), 6.5, report::kMasterSource);
    data.stretch = true;
    ReportBand summary = makeBand(BandType::Summary, QStringLiteral("合计"), 26);
    double x = 0, labelWidth = 0;
    bool totals = false;
    for (const DocCol &c : cols) {
        const QString f = QString::fromLatin1(c.field);
        const HAlign align = numeric(f) ? HAlign::Right : f == QLatin1String("LineID") || f == QLatin1String("Unit")
                                                                ? HAlign::Center
                                                                : HAlign::Left;
        ReportObject h = makeText(QStringLiteral("H_") + f, {x, 0, c.width, 7}, QString::fromUtf8(c.title), 9, true, HAlign::Center);
        h.borders.setAll(true);
        h.borders.width = 0.3;
        h.background = QColor(230, 230, 230);
        colHeader.objects << h;
        ReportObject d = makeText(QStringLiteral("D_") + f, {x, 0, c.width, 6.5}, QStringLiteral("[%1]").arg(f), 9, false, align);
        d.format = QString::fromLatin1(c.format);
        d.borders.setAll(true);
        d.wordWrap = f == QLatin1String("MateName") || f == QLatin1String("GuiGe");
        data.objects << d;
        totals = totals || c.total;
        if (!totals) {
            labelWidth += c.width;
        } else {
            ReportObject s = makeText(QStringLiteral("S_") + f, {x, 0, c.width, 7},
                                  c.total ? QStringLiteral("[SUM(%1)]").arg(f) : QString(), 9, true, align);
            s.format = QString::fromLatin1(c.format);
            s.borders.setAll(true);
            summary.objects << s;
        }
        x += c.width;
    }
    ReportObject label = makeText(QStringLiteral("S_Label"), {0, 0, labelWidth, 7}, QStringLiteral("合  计"), 9, true, HAlign::Center);
    label.borders.setAll(true);
    summary.objects.prepend(label);
    summary.objects << makeText(QStringLiteral("Remark"), {0, 9, W, 6}, QStringLiteral("备注：[BeiZhu]"), 9)
                    << makeText(QStringLiteral("Handler"), {0, 17, 62, 6}, QStringLiteral("经手：[JingShou]"), 10)
                    << makeText(QStringLiteral("Maker"), {62, 17, 62, 6}, QStringLiteral("制单：[Writer]"), 10)
                    << makeText(QStringLiteral("State"), {124, 17, 62, 6}, QStringLiteral("状态：[State]"), 10, false,
                            HAlign::Right);

    ReportBand footer = makeBand(BandType::PageFooter, QStringLiteral("页脚"), 12);
    footer.objects << makeLine(QStringLiteral("FooterRule"), {0, 3, W, 0}, 0.3)
                   << makeText(QStringLiteral("PageNo"), {0, 4, W, 5.5}, QStringLiteral("第 [PAGE] 页 / 共 [PAGES] 页"), 8, false,
                           HAlign::Center)
                   << makeText(QStringLiteral("Printed"), {0, 4, W, 5.5}, QStringLiteral("打印：[DATE] [TIME]"), 8, false,
                           HAlign::Right);

    t.bands << title << header << colHeader << data << summary << footer;
    return t;
}

void addWarehouseLayouts(ModuleDef &m)
{
    for (const auto &l : kLists) {
        const QString formId = QString::fromLatin1(l[0]);
        for (const Col &c : listColumns(formId)) {
            SysGridRow g;
            g.formNo = formId;
            g.gridName = QStringLiteral("DataGrid");
            g.fieldName = QString::fromLatin1(c.field);
            g.title = QString::fromUtf8(c.title);
            g.width = c.width;
            g.readOnly = true;
            if (numeric(g.fieldName))
                g.cellAlign = QStringLiteral("右");
            m.grids << g;
        }
    }
}

void addWarehouseTemplates(ModuleDef &m)
{
    const struct { const char *formId, *name; StockDocKind kind; } docs[] = {
        {"Stor005", "入仓单", StockDocKind::In}, {"Stor006", "出仓单", StockDocKind::Out},
        {"Stor007", "盘点单", StockDocKind::Check}};
    for (const auto &d : docs)
        m.templates << ReportTemplateRow{QString::fromLatin1(d.formId), QString::fromUtf8(d.name),
                                         report::templateToJson(stockDocTemplate(d.kind))};
    for (const auto &l : kLists) {
        const QString formId = QString::fromLatin1(l[0]);
        QVector<report::PlainListColumn> cols;
        for (const Col &c : listColumns(formId)) {
            report::PlainListColumn p;
            p.field = QString::fromLatin1(c.field);
            p.title = QString::fromUtf8(c.title);
            p.width = c.width / 4.0;
            p.total = c.total;
            p.format = QString::fromLatin1(c.format);
            p.rightAlign = numeric(p.field);
            cols << p;
        }
        m.templates << listTemplateRow(formId, QString::fromUtf8(l[1]), cols);
    }
}

} // namespace modista
