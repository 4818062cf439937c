/*
 * Unit tests of the order rules that need no database. postLine decides whether a posted line is
 * kept and what values it gains. ColourSizeSheet turns one style's lines into a colour-by-size
 * table and back into a list of changes, and sheetPrice picks the price of new lines.
 */
#include "orders/ColourSizeSheet.h"
#include "orders/OrdersRules.h"

#include <gtest/gtest.h>

using namespace modista;
using namespace modista::orders;

TEST(OrderLineRules, WhatALineGainsAsItIsKept)
{
    struct Case {
        const char *name;
        QVariantMap line;
        QString delivery;
        bool keep;
        QVariantMap values; // what the line gains
    };
    // An ID of spaces only counts as no style, so the line is dropped.
    const Case cases[] = {
        {"no style: the line goes", {{"ID", "  "}, {"Qty", 5}}, "2026-04-30", false, {}},
        {"a line without number is numbered after the others",
         {{"ID", "A1"}, {"LineID", 0}, {"Qty", 2}, {"Price", "10"}},
         "",
         true,
         {{"LineID", 4}, {"fMoney", "20.00"}}},
        {"no delivery date takes the order's",
         {{"ID", "A1"}, {"LineID", 2}, {"Qty", 1}, {"Price", "1"}},
         "2026-04-30",
         true,
         {{"LimitDate", "2026-04-30"}, {"fMoney", "1.00"}}},
        {"its own delivery date is kept",
         {{"ID", "A1"}, {"LineID", 2}, {"LimitDate", "2026-05-08"}, {"Qty", 1}, {"Price", "1"}},
         "2026-04-30",
         true,
         {{"fMoney", "1.00"}}},
        {"3 x 1.255 is 3.765, rounded half away from zero",
         {{"ID", "A1"}, {"LineID", 1}, {"Qty", 3}, {"Price", "1.255"}},
         "",
         true,
         {{"fMoney", "3.77"}}},
        {"a negative amount rounds away from zero too",
         {{"ID", "A1"}, {"LineID", 1}, {"Qty", -3}, {"Price", "1.255"}},
         "",
         true,
         {{"fMoney", "-3.77"}}},
        {"40,000 pieces", {{"ID", "A1"}, {"LineID", 1}, {"Qty", 40000}, {"Price", "12.5"}}, "", true,
         {{"fMoney", "500000.00"}}},
    };
    for (const Case &c : cases) {
        // With 3 passed as the second argument, a line without a number (LineID 0) is numbered 4.
        // fMoney comes back as a string with two decimals.
        const LinePost p = postLine(c.line, 3, c.delivery, 2);
        EXPECT_EQ(p.keep, c.keep) << c.name;
        // Values are compared only for kept lines, since a dropped line gains nothing.
        if (c.keep) {
            EXPECT_EQ(p.values, c.values) << c.name;
        }
    }
}

namespace {

// Builds a sheet line from its row in the order, style, colour, size, quantity and a price string
// parsed by Money, 10 unless given.
SheetLine L(int row, const char *style, const char *colour, const char *size, qint64 qty, const char *price = "10")
{
    return {row, QString::fromUtf8(style), QString::fromUtf8(colour), QString::fromUtf8(size), qty,
            Money::parse(QString::fromLatin1(price))};
}

// Renders each change as its kind, row, colour/size and quantity, for example add -1 白/L 40000
// @9.00. Only adds show a price, and an added line has row -1.
QString describe(const QList<ColourSizeSheet::Change> &changes)
{
    QStringList out;
    for (const auto &c : changes) {
        const char *kind = c.kind == ColourSizeSheet::Change::Add ? "add" : c.kind == ColourSizeSheet::Change::Update ? "set" : "remove";
        out << QStringLiteral("%1 %2 %3/%4 %5%6")
                   .arg(QString::fromLatin1(kind))
                   .arg(c.row)
                   .arg(c.colour, c.size)
                   .arg(c.qty)
                   .arg(c.kind == ColourSizeSheet::Change::Add ? QStringLiteral(" @") + c.price.toString(2) : QString());
    }
    return out.join(QStringLiteral("; "));
}

} // namespace

TEST(ColourSizeSheetTest, TheStylesLinesBecomeTheTableAndBack)
{
    const QList<SheetLine> lines{L(0, "A1", "红", "M", 10), L(1, "B2", "红", "M", 7), L(2, "A1", "蓝", "S", 5),
                                 L(3, "A1", "红", "XL", 4), L(4, "a1", "红", "M", 1)};
    const ColourSizeSheet sheet("A1", lines, {"白", "蓝"}, {"S", "M", "L"});
    // 红 and 蓝 come from this order, then 白 from the earlier colours; 蓝 is not listed twice.
    EXPECT_EQ(sheet.colours(), QStringList({"红", "蓝", "白"})) << "the order's colours first, then earlier ones";
    EXPECT_EQ(sheet.sizes(), QStringList({"S", "M", "L", "XL"})) << "a size the list lacks still shows";
    EXPECT_EQ(sheet.qty("红", "M"), 11) << "two lines of one cell add up; the other style's line does not count";
    // 红 has 11 (M) + 4 (XL) = 15, and the total is 11 + 5 + 4 = 20.
    EXPECT_EQ(sheet.colourTotal("红"), 15);
    EXPECT_EQ(sheet.sizeTotal("S"), 5);
    EXPECT_EQ(sheet.total(), 20);
    // Nine is the price given for new lines in every changes call.
    EXPECT_TRUE(sheet.changes(lines, Money::fromInt(9)).isEmpty()) << "nothing typed, nothing changed";

    struct Case {
        const char *name;
        std::function<void(ColourSizeSheet &)> type;
        QString changes;
    };
    const Case cases[] = {
        {"a new cell adds a line at the price", [](ColourSizeSheet &s) { s.setQty("白", "L", 40000); },
         "add -1 白/L 40000 @9.00"},
        {"a changed cell changes its line", [](ColourSizeSheet &s) { s.setQty("蓝", "S", 8); }, "set 2 蓝/S 8"},
        {"zero removes the line", [](ColourSizeSheet &s) { s.setQty("红", "XL", 0); }, "remove 3 红/XL 0"},
        {"a changed cell of two lines keeps the first", [](ColourSizeSheet &s) { s.setQty("红", "M", 12); },
         "set 0 红/M 12; remove 4 红/M 0"},
        {"zero removes both lines of a cell", [](ColourSizeSheet &s) { s.setQty("红", "M", 0); },
         "remove 0 红/M 0; remove 4 红/M 0"},
        {"a colour of the user's", [](ColourSizeSheet &s) {
             // The name is trimmed before it is added, and a colour already listed or an empty
             // name is refused.
             EXPECT_TRUE(s.addColour(" 黑 "));
             EXPECT_FALSE(s.addColour("红"));
             EXPECT_FALSE(s.addColour(""));
             s.setQty("黑", "S", 3);
         },
         "add -1 黑/S 3 @9.00"},
    };
    for (const Case &c : cases) {
        // Each case types into its own copy, so no edit carries over into the next case.
        ColourSizeSheet typed = sheet;
        c.type(typed);
        EXPECT_EQ(describe(typed.changes(lines, Money::fromInt(9))), c.changes) << c.name;
    }
}

TEST(ColourSizeSheetTest, NewLinesTakeTheStylesPriceOnThisOrderElseTheLastOne)
{
    // B2's line must not count. A1's lines carry 0 and 12.5 and the result is 12.50, while C3 has
    // no line here and gets the fallback of 8.
    const QList<SheetLine> lines{L(0, "B2", "红", "M", 1, "30"), L(1, "A1", "红", "M", 1, "0"), L(2, "A1", "蓝", "M", 1, "12.5")};
    EXPECT_EQ(sheetPrice("A1", lines, Money::fromInt(8)).toString(2), "12.50");
    EXPECT_EQ(sheetPrice("C3", lines, Money::fromInt(8)).toString(2), "8.00");
}
