/*
 * Tests makeDocumentTemplate, which turns a DocumentLayout of title, header rows, columns, remark
 * and signatures into a report template. Objects are found by name. A column's header cell is H_
 * plus the field, its data cell D_, its totals cell S_, and S_Label holds the totals caption. One
 * test renders two lines with renderReport to check the printed texts; the others inspect the
 * template's objects, bands and declared variables.
 */
#include "ReportRenderer.h"
#include "TemplateKit.h"

#include <gtest/gtest.h>

using namespace modista::report;

// Failures show text and rectangles rather than bytes.
[[maybe_unused]] static void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
// These overloads only shape gtest's failure output, and [[maybe_unused]] keeps any unused one
// from warning.
[[maybe_unused]] static void PrintTo(const QStringList &l, std::ostream *os) { *os << l.join(" | ").toStdString(); }
[[maybe_unused]] static void PrintTo(const QRectF &r, std::ostream *os) {
    *os << r.x() << ", " << r.y() << " " << r.width() << "×" << r.height();
}

namespace {

// Returns the first object with that name across all bands in order, or null. When band is given,
// the object's band is reported through it.
const ReportObject *findObject(const ReportTemplate &t, const QString &name, const ReportBand **band = nullptr) {
    for (const ReportBand &b : t.bands)
        for (const ReportObject &o : b.objects)
            if (o.name == name) {
                if (band) *band = &b;
                return &o;
            }
    return nullptr;
}

// Collects matching names in band and object order, so the totals row is checked for order as well
// as for its members.
QStringList namesStartingWith(const ReportTemplate &t, const QString &prefix) {
    QStringList out;
    for (const ReportBand &b : t.bands)
        for (const ReportObject &o : b.objects)
            if (o.name.startsWith(prefix)) out << o.name;
    return out;
}

}  // namespace

TEST(DocumentTemplate, PrintsHeaderLinesAndTotalsFromTheFormsValues) {
    DocumentLayout d;
    d.title = QStringLiteral("送货单");
    d.header = {{{"Customer", "客户：[CustName]"}, {"No", "单号：[SNO]"}}};
    // Each column is field, caption and width in mm, then an optional format and whether it is
    // totalled.
    d.columns = {{"LineID", "行", 10},
                 {"StyleName", "品名", 60},
                 {"Qty", "数量", 20, "#,##0", true},
                 {"Price", "单价", 20, "0.00"},
                 {"fMoney", "金额", 30, "#,##0.00", true}};
    ReportTemplate t = makeDocumentTemplate(d);
    // These assertions need CustName and SNO, named only in header texts, and Writer, named
    // nowhere in this layout, to be declared variables.
    ASSERT_TRUE(t.setVariable("CustName", "华联"));
    ASSERT_TRUE(t.setVariable("SNO", "SH001"));
    ASSERT_TRUE(t.setVariable("Writer", "张丽"));

    TableDataSource lines({"LineID", "StyleName", "Qty", "Price", "fMoney"});
    lines.addRow({1, "T恤", 1000, 2.5, 2500});
    lines.addRow({2, "长裤", 50, 12, 600});
    const ReportDocument doc = renderReport(t, {{kMasterSource, &lines}});
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.texts(0, "Title"), QStringList{"送货单"});
    EXPECT_EQ(doc.texts(0, "Customer"), QStringList{"客户：华联"});
    EXPECT_EQ(doc.texts(0, "No"), QStringList{"单号：SH001"});
    EXPECT_EQ(doc.texts(0, "D_StyleName"), (QStringList{"T恤", "长裤"}));
    // Price carries the 0.00 format, so 2.5 prints as 2.50.
    EXPECT_EQ(doc.texts(0, "D_Price"), (QStringList{"2.50", "12.00"}));
    EXPECT_EQ(doc.texts(0, "S_Label"), QStringList{"合  计"});
    // Qty totals 1000 + 50 = 1050, shown as 1,050 by #,##0, and fMoney totals 2500 + 600 = 3100,
    // shown as 3,100.00.
    EXPECT_EQ(doc.texts(0, "S_Qty"), QStringList{"1,050"});
    EXPECT_EQ(doc.texts(0, "S_fMoney"), QStringList{"3,100.00"});
    // Maker prints the Writer value after its label.
    EXPECT_EQ(doc.texts(0, "Maker"), QStringList{"制单：张丽"});
    EXPECT_EQ(doc.texts(0, "PageNo"), QStringList{"第 1 页 / 共 1 页"});
    EXPECT_TRUE(doc.texts(0, "ContTitle").isEmpty()) << "the continuation header skips the first page";
}

TEST(DocumentTemplate, TotalsLabelSpansTheColumnsBeforeTheFirstTotal) {
    struct Cell {
        const char *name;
        double x, width;
        const char *text;
    };
    const struct {
        const char *what;
        QVector<DocColumn> columns;
        QVector<Cell> cells;  // the totals row, label first; empty: no totals row
    } cases[] = {
        {"totals apart",
         {{"A", "甲", 10}, {"B", "乙", 20}, {"Q", "数", 15, "", true}, {"P", "价", 10, "0.00"}, {"M", "额", 25, "", true}},
         {{"S_Label", 0, 30, "合  计"}, {"S_Q", 30, 15, "[SUM(Q)]"}, {"S_P", 45, 10, ""}, {"S_M", 55, 25, "[SUM(M)]"}}},
        {"total last",
         {{"A", "甲", 12.5}, {"Q", "数", 15, "", true}},
         {{"S_Label", 0, 12.5, "合  计"}, {"S_Q", 12.5, 15, "[SUM(Q)]"}}},
        {"no total", {{"A", "甲", 10}, {"P", "价", 10, "0.00"}}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentLayout d;
        d.columns = c.columns;
        const ReportTemplate t = makeDocumentTemplate(d);
        QStringList expected;
        for (const Cell &cell : c.cells) {
            expected << cell.name;
            const ReportBand *band = nullptr;
            const ReportObject *o = findObject(t, cell.name, &band);
            ASSERT_TRUE(o) << cell.name;
            EXPECT_EQ(band->type, BandType::Summary);
            // In the first case, A and B take 10 + 20 = 30 mm, so the label spans 0 to 30. Q sits
            // at 30, the untotalled P at 45 with empty text, and M at 55. Every cell is 7 mm high
            // at the top of the Summary band, with all four borders.
            EXPECT_EQ(o->rect, QRectF(cell.x, 0, cell.width, 7)) << cell.name;
            EXPECT_EQ(o->text, QString::fromUtf8(cell.text)) << cell.name;
            EXPECT_TRUE(o->borders.left && o->borders.right && o->borders.top && o->borders.bottom);
        }
        // With no totalled column, no S_ object exists at all.
        EXPECT_EQ(namesStartingWith(t, "S_"), expected);
        EXPECT_TRUE(findObject(t, "Remark") && findObject(t, "Maker")) << "closing lines print with or without totals";
    }
}

TEST(DocumentTemplate, ColumnAlignmentAndWrappingFollowTheData) {
    const struct {
        DocColumn column;
        HAlign align;
        bool wraps;
    } cases[] = {
        {{"LineID", "行", 10}, HAlign::Center, false},
        {{"Unit", "单位", 10}, HAlign::Center, false},
        {{"MateID", "物料编号", 20}, HAlign::Left, false},
        {{"MateName", "物料名称", 30}, HAlign::Left, true},
        {{"StyleName", "品名", 30}, HAlign::Left, true},
        {{"GuiGe", "规格", 20}, HAlign::Left, true},
        {{"SDate", "日期", 20, "yyyy-MM-dd"}, HAlign::Left, false},
        {{"Qty", "数量", 15, "", true}, HAlign::Right, false},
        {{"Price", "单价", 15, "0.00"}, HAlign::Right, false},
        {{"fMoney", "金额", 20, "#,##0.00", true}, HAlign::Right, false},
    };
    DocumentLayout d;
    for (const auto &c : cases) d.columns << c.column;
    const ReportTemplate t = makeDocumentTemplate(d);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column.field.toStdString());
        const ReportObject *data = findObject(t, "D_" + c.column.field);
        ASSERT_TRUE(data);
        // In these cases LineID and Unit are centred, while codes, names and dates align left.
        // Formatted or totalled numbers align right, and only the two name columns and GuiGe wrap.
        EXPECT_EQ(data->hAlign, c.align);
        EXPECT_EQ(data->wordWrap, c.wraps);
        EXPECT_EQ(data->format, c.column.format);
        // Captions are centred whatever the data does.
        EXPECT_EQ(findObject(t, "H_" + c.column.field)->hAlign, HAlign::Center);
        // A totals cell, where a column has one, aligns like its data.
        if (const ReportObject *total = findObject(t, "S_" + c.column.field)) {
            EXPECT_EQ(total->hAlign, c.align);
        }
    }
}

TEST(DocumentTemplate, HeaderFieldsShareTheirRowAndTheLastOfSeveralAlignsRight) {
    struct Place {
        double x, width;
        HAlign align;
    };
    const struct {
        const char *what;
        QMarginsF margins;  // 186 mm across with the default ones
        QVector<DocField> row;
        QVector<Place> places;
    } cases[] = {
        {"one", {12, 12, 12, 10}, {{"A", "甲：[A]"}}, {{0, 186, HAlign::Left}}},
        {"two", {12, 12, 12, 10}, {{"A", "甲"}, {"B", "乙"}}, {{0, 93, HAlign::Left}, {93, 93, HAlign::Right}}},
        {"sized and shared",
         {12, 12, 12, 10},
         {{"A", "甲", 120}, {"B", "乙"}},
         {{0, 120, HAlign::Left}, {120, 66, HAlign::Right}}},
        {"three",
         {12, 12, 12, 10},
         {{"A", "甲"}, {"B", "乙"}, {"C", "丙"}},
         {{0, 62, HAlign::Left}, {62, 62, HAlign::Left}, {124, 62, HAlign::Right}}},
        {"sized between shared, wider margins",
         {20, 12, 20, 10},
         {{"A", "甲"}, {"B", "乙", 50}, {"C", "丙"}},
         {{0, 60, HAlign::Left}, {60, 50, HAlign::Left}, {110, 60, HAlign::Right}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentLayout d;
        d.margins = c.margins;
        // The First row comes before the tested row, so the check below can require each field to
        // start under it.
        d.header = {{{"First", "单号：[SNO]"}}, c.row};
        const ReportTemplate t = makeDocumentTemplate(d);
        const ReportObject *first = findObject(t, "First");
        ASSERT_TRUE(first);
        for (int i = 0; i < c.row.size(); ++i) {
            SCOPED_TRACE(c.row[i].name.toStdString());
            const ReportBand *band = nullptr;
            const ReportObject *o = findObject(t, c.row[i].name, &band);
            ASSERT_TRUE(o);
            EXPECT_EQ(band->type, BandType::ReportTitle);
            // The default margins leave 186 mm, so two shared fields take 93 each and three take
            // 62. A sized 120 leaves 66 for the shared one. With 20 mm side margins 170 mm remain;
            // minus the sized 50, the two shared fields get 60 each, placing B at 60 and C at 110.
            EXPECT_DOUBLE_EQ(o->rect.x(), c.places[i].x);
            EXPECT_DOUBLE_EQ(o->rect.width(), c.places[i].width);
            // In a row of several fields only the last aligns right.
            EXPECT_EQ(o->hAlign, c.places[i].align);
            EXPECT_GE(o->rect.top(), first->rect.bottom()) << "below the row before it";
            EXPECT_LE(o->rect.bottom(), band->height) << "inside the heading band";
        }
    }
}

TEST(DocumentTemplate, DeclaresTheVariablesItsTextsPrintButNotTheLineFields) {
    DocumentLayout d;
    d.title = QStringLiteral("生产单");
    d.variables = {"Extra", "SNO"};
    d.header = {{{"Customer", "客户：[CustName]  [cust.Phone]"}, {"Due", "交期：[DueDate:yyyy-MM-dd]  [DATE]"}}};
    d.columns = {{"StyleName", "品名", 40}, {"Qty", "数量", 20, "", true}};
    d.remark = QStringLiteral("备注：[Memo]");
    d.signatures = {{"Checker", "审核：[Checker]"}};
    const ReportTemplate t = makeDocumentTemplate(d);
    QStringList names;
    for (const TemplateVariable &v : t.variables) names << v.name;
    // PrintTitle and Writer come first, then the layout's own variables in order. Then come names
    // found in the texts in order of appearance, with the :yyyy-MM-dd format stripped from
    // DueDate. [cust.Phone], [DATE] and the column fields StyleName and Qty are not declared.
    EXPECT_EQ(names, (QStringList{"PrintTitle", "Writer", "Extra", "SNO", "CustName", "DueDate", "Memo", "Checker"}));
    // PrintTitle holds the layout's title.
    EXPECT_EQ(t.variable("PrintTitle"), "生产单");
}
