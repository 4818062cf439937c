#include "warehouse/WarehouseTemplates.h"
#include "ModuleCatalog.h"
#include "PrintingModule.h"
#include "TemplateKit.h"

namespace modista {

namespace {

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

} // namespace

report::ReportTemplate stockDocTemplate(StockDocKind kind)
{
    using Row = QVector<report::DocField>;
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
