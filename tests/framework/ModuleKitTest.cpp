/*
 * Checks that the kit's column helpers and the Forms builder fill a ModuleDef consistently. Each
 * column kind decides both the grid cell alignment and the printed-list column. list() adds one
 * form, read-only grid rows and one print template.
 */
#include "ModuleKit.h"

#include <gtest/gtest.h>

using namespace modista;
using namespace modista::kit;

// The grid and the printed list must agree on what a number is.
TEST(ModuleKitTest, ColumnKindDecidesAlignmentAndPrintFormat)
{
    // Each row pairs a column helper with what it must give: right-aligned or not, and its print
    // format string, which is empty for text, date and quantity columns.
    const struct {
        Column column;
        bool right;
        const char *format;
    } cases[] = {
        {text("Name", "名称", 120), false, ""},
        {date("SDate", "日期", 80), false, ""},
        {qty("QtyIn", "进仓", 80), true, ""},
        {price("Price_Avg", "均价", 80), true, "0.00"},
        {money("YuE", "余额", 80), true, "#,##0.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column.field.toStdString());
        ModuleDef m;
        Forms(m, QStringLiteral("测试")).grid(QStringLiteral("T01"), {c.column});
        ASSERT_EQ(m.grids.size(), 1);
        // Right-aligned columns carry the cell alignment "右"; the others leave it empty.
        EXPECT_EQ(m.grids[0].cellAlign, c.right ? QStringLiteral("右") : QString());
        const report::PlainListColumn p = c.column.printed();
        EXPECT_EQ(p.rightAlign, c.right);
        EXPECT_EQ(p.format, QString::fromLatin1(c.format));
        // The printed width is the grid width divided by four, so a width of 80 prints as 20.
        EXPECT_DOUBLE_EQ(p.width, c.column.width / 4.0);
    }
}

TEST(ModuleKitTest, ListDeclaresItsFormReadOnlyGridAndPrintout)
{
    ModuleDef m;
    Forms(m, QStringLiteral("测试"))
        .list(QStringLiteral("T50"), QStringLiteral("测试查询"), QStringLiteral("vTest"),
              {text("SNO", "单号", 110), qty("Qty", "数量", 70).sum()});
    ASSERT_EQ(m.forms.size(), 1);
    EXPECT_EQ(m.forms[0].TBName1, QStringLiteral("vTest"));
    EXPECT_EQ(m.forms[0].Grid1, QStringLiteral("DataGrid"));
    EXPECT_EQ(m.forms[0].LeiXing, QStringLiteral("测试"));
    // There is one grid row per column, both in DataGrid and both read-only, and they keep the
    // column order, so Qty is the second.
    ASSERT_EQ(m.grids.size(), 2);
    for (const SysGridRow &g : m.grids) {
        EXPECT_EQ(g.gridName, QStringLiteral("DataGrid"));
        EXPECT_TRUE(g.readOnly) << g.fieldName.toStdString();
    }
    EXPECT_EQ(m.grids[1].fieldName, QStringLiteral("Qty"));
    ASSERT_EQ(m.templates.size(), 1);
    EXPECT_EQ(m.templates[0].formId, QStringLiteral("T50"));
    EXPECT_EQ(m.templates[0].printName, QStringLiteral("测试查询"));
    // The report text must name D_Qty for the Qty column that was marked with sum().
    EXPECT_TRUE(m.templates[0].report.contains("D_Qty"));
}
