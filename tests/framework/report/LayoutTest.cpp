/*
 * Checks the report renderer's page layout by building templates in code, rendering them over
 * in-memory tables and reading back the placed items page by page. The parameterised test runs one
 * A5 grouped-list template over four row shapes. It recomputes every printed total, page number
 * and break rule from the rendered items themselves, so the checks hold whatever page count
 * results. Two further tests cover data bands from several sources and multi-column bands, and the
 * last one checks the generated plain-list template.
 */
#include "PlainListTemplate.h"
#include "ReportRenderer.h"

#include <gtest/gtest.h>

#include <map>

using namespace modista::report;

namespace {

// Builds a text object with an 8 pt font; every other property keeps its default.
ReportObject text(const QString &name, const QRectF &r, const QString &t) {
    ReportObject o;
    o.name = name;
    o.rect = r;
    o.text = t;
    o.font.size = 8;
    return o;
}

// Only band types for which bandTypeUsesSource is true get a source, and an empty source name then
// means the master source; all other band types keep an empty source.
ReportBand band(BandType type, double h, const QVector<ReportObject> &objects, const QString &source = {}) {
    ReportBand b;
    b.type = type;
    b.height = h;
    b.objects = objects;
    b.source = bandTypeUsesSource(type) ? (source.isEmpty() ? kMasterSource : source) : QString();
    return b;
}

// One parameter of LayoutShapes: the rows in each group, the data-band height, and whether rows
// stretch or each group starts a new page.
struct Shape {
    const char *what;
    QVector<int> groupSizes;
    double dataHeight;
    bool longNotes;  // word-wrapped notes that stretch some rows
    bool newPagePerGroup;
};

// gtest calls PrintTo to show a parameter, so failure messages name the shape by its description.
void PrintTo(const Shape &s, std::ostream *os) { *os << s.what; }

// An A5 list with groups, page totals, carried totals and repeated headers.
ReportTemplate fixtureTemplate(const Shape &s) {
    ReportTemplate t;
    t.page.paper = "A5";
    const double w = t.page.printableMm().width();
    // Group header and footer both key on field G; the test checks the footer's SUM(Qty) against
    // the rows printed since the previous footer.
    ReportBand group = band(BandType::GroupHeader, 6, {text("G_Head", QRectF(0, 0, w, 6), "组 [G]")});
    group.groupField = "G";
    group.newPageBefore = s.newPagePerGroup;
    ReportBand groupFoot = band(BandType::GroupFooter, 6, {text("G_Qty", QRectF(0, 0, w, 6), "[SUM(Qty)]")});
    groupFoot.groupField = "G";
    // The notes column shares the row height; with longNotes set, the band's stretch flag lets a
    // row grow to fit the word-wrapped text.
    ReportObject notes = text("D_Note", QRectF(60, 0, 60, s.dataHeight), "[Note]");
    notes.wordWrap = true;
    ReportBand data = band(BandType::Data, s.dataHeight,
                           {text("D_Line", QRectF(0, 0, 10, s.dataHeight), "[LINE]"),
                            text("D_Qty", QRectF(10, 0, 20, s.dataHeight), "[Qty]"),
                            text("D_Amt", QRectF(30, 0, 30, s.dataHeight), "[Amt:0.00]"), notes});
    data.stretch = s.longNotes;
    // The page header's H_Carried also sums Qty, and the test expects it to show the total of all
    // earlier pages, which is 0 on page 1. The page footer is 7 mm high, the figure the test uses
    // for footerTop.
    t.bands << band(BandType::ReportTitle, 15, {text("Title", QRectF(0, 0, w, 10), "标题")})
            << band(BandType::PageHeader, 8,
                    {text("H_Page", QRectF(0, 0, w / 2, 6), "[PAGE]/[PAGES]"),
                     text("H_Carried", QRectF(w / 2, 0, w / 2, 6), "[SUM(Qty)]")})
            << band(BandType::ColumnHeader, 6, {text("C_Head", QRectF(0, 0, w, 6), "数量")}) << group << data
            << groupFoot << band(BandType::Summary, 6, {text("S_Qty", QRectF(0, 0, w, 6), "[SUM(Qty)]"),
                                                        text("S_Count", QRectF(0, 0, 20, 6), "[COUNT]")})
            << band(BandType::PageFooter, 7,
                    {text("P_Qty", QRectF(0, 0, 30, 6), "[SUM(Qty)]"),
                     text("P_Amt", QRectF(30, 0, 30, 6), "[SUM(Amt):0.00]")});
    return t;
}

// Qty cycles through 1..50 as 1 + (row*37)%50, so row 0 gives 1, row 1 gives 38 and row 2 gives
// 26. Amt is 0.01 plus a tenth of row%7, so row 3 gives 0.31. With longNotes, every fifth row gets
// a long repeated note.
TableDataSource fixtureRows(const Shape &s) {
    TableDataSource src({"G", "Qty", "Amt", "Note"});
    int row = 0;
    for (int g = 0; g < s.groupSizes.size(); ++g)
        for (int i = 0; i < s.groupSizes[g]; ++i, ++row)
            src.addRow({QStringLiteral("G%1").arg(g), 1 + (row * 37) % 50, 0.1 * (row % 7) + 0.01,
                        s.longNotes && row % 5 == 0 ? QString(QStringLiteral("很长的备注文字")).repeated(8) : QString()});
    return src;
}

// A rendered item paired with its page index and its object's name; allItems fills these in
// page-then-item order.
struct Placed {
    int page;
    const RenderedItem *item;
    QString name;
};

QVector<Placed> allItems(const ReportDocument &doc) {
    QVector<Placed> out;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const auto &it : doc.page(p).items) out.append({p, &it, doc.object(it).name});
    return out;
}

// Text that is not a number converts to 0.
int toInt(const QString &s) { return s.toInt(); }

}  // namespace

class LayoutShapes : public testing::TestWithParam<Shape> {};

TEST_P(LayoutShapes, TotalsAndPageBreaksHold) {
    const Shape s = GetParam();
    const ReportTemplate t = fixtureTemplate(s);
    const TableDataSource rows = fixtureRows(s);
    const ReportDocument doc = renderReport(t, {{kMasterSource, &rows}});
    ASSERT_GT(doc.pageCount(), 2) << "the fixture must span pages";
    const int pages = doc.pageCount();
    const double pageH = t.page.sizeMm().height();
    // The page footer sits directly above the bottom margin, so its top is the lowest point any
    // body band may reach.
    const double footerTop = pageH - t.page.marginBottom - 7;

    // carried holds the Qty of all pages before p. groupSum runs across page breaks and resets
    // only at each group footer.
    int carried = 0;
    int printedRows = 0;
    QVector<int> groupSums;
    int groupSum = 0;
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(p + 1);
        int pageQty = 0;
        // Amounts are summed as rounded cents, so adding two-decimal texts cannot drift in
        // floating point before the comparison with the footer.
        long pageCents = 0;
        int headers = 0, columnHeads = 0;
        // These start values let the order check at the end of the page pass when the page has no
        // column header or no body items.
        double columnHeadBottom = -1, firstBodyTop = 1e9;
        // Holds the name of the last data item or group header seen. If it is G_Head when the page
        // ends, a group header was printed with none of its rows after it.
        QString lastBody;
        for (const auto &it : doc.page(p).items) {
            const QString name = doc.object(it).name;
            if (name == "H_Page") {
                ++headers;
                EXPECT_EQ(it.text, QStringLiteral("%1/%2").arg(p + 1).arg(pages));
            }
            if (name == "H_Carried") {
                EXPECT_EQ(toInt(it.text), carried);
            }
            if (name == "C_Head") {
                ++columnHeads;
                columnHeadBottom = it.rect.bottom();
            }
            // Group header and footer items count as body for both the ordering check and the
            // footer-overlap check; the 0.01 mm tolerance absorbs rounding of band positions.
            if (name.startsWith("D_") || name.startsWith("G_")) {
                firstBodyTop = qMin(firstBodyTop, it.rect.top());
                // No band runs into the page footer.
                EXPECT_LE(it.rect.bottom(), footerTop + 0.01) << name.toStdString();
                if (name.startsWith("D_") || name == "G_Head") lastBody = name;
            }
            if (name == "D_Qty") {
                pageQty += toInt(it.text);
                groupSum += toInt(it.text);
                ++printedRows;
            }
            if (name == "D_Amt") pageCents += qRound(it.text.toDouble() * 100);
            // Each group footer must equal the Qty printed since the previous footer, even when
            // the group spans pages.
            if (name == "G_Qty") {
                groupSums << toInt(it.text);
                EXPECT_EQ(toInt(it.text), groupSum);
                groupSum = 0;
            }
            // Page footer objects sit at footerTop on every page, however much of the page the
            // body filled.
            if (name.startsWith("P_")) {
                EXPECT_NEAR(it.rect.top(), footerTop, 0.01);
            }
        }
        EXPECT_EQ(headers, 1);
        EXPECT_EQ(columnHeads, 1) << "column header on every page of the data";
        // The column header must end above the first body item on the page.
        EXPECT_LT(columnHeadBottom, firstBodyTop + 0.01);
        EXPECT_NE(lastBody, "G_Head") << "a group header is never left alone at a page foot";
        EXPECT_EQ(doc.texts(p, "P_Qty"), QStringList{QString::number(pageQty)});
        EXPECT_EQ(doc.texts(p, "P_Amt"), QStringList{QString::number(pageCents / 100.0, 'f', 2)});
        // The page's total joins carried only after that page's own checks, so H_Carried on page p
        // is compared with pages 0..p-1.
        carried += pageQty;
    }
    // Each source row prints its D_Qty exactly once across all pages, and each group gets exactly
    // one footer.
    EXPECT_EQ(printedRows, rows.rowCount());
    EXPECT_EQ(groupSums.size(), s.groupSizes.size());
    // The summary on the last page equals the running sum of all page totals, and COUNT gives the
    // number of source rows.
    EXPECT_EQ(doc.texts(pages - 1, "S_Qty"), QStringList{QString::number(carried)});
    EXPECT_EQ(doc.texts(pages - 1, "S_Count"), QStringList{QString::number(rows.rowCount())});

    // [LINE] counts from 1 within each group.
    int expectLine = 0;
    // allItems walks pages and items in order, so a group header resets the count before its rows,
    // and numbering carries on across a page break inside a group.
    for (const Placed &pl : allItems(doc)) {
        if (pl.name == "G_Head") expectLine = 0;
        if (pl.name == "D_Line") {
            EXPECT_EQ(toInt(pl.item->text), ++expectLine);
        }
    }
    // When each group starts a new page, every group header other than the first group's must be
    // the first G_Head printed on its page.
    if (s.newPagePerGroup) {
        for (const Placed &pl : allItems(doc)) {
            if (pl.name == "G_Head" && pl.item->text != "组 G0") {
                EXPECT_EQ(doc.texts(pl.page, "G_Head").first(), pl.item->text) << "group starts its page";
            }
        }
    }
}

// The shapes are: 97 rows in uneven groups including a one-row group; 63 rows with long notes on
// every fifth row; 25 rows of 20 mm each; and four groups, each forced onto a new page.
INSTANTIATE_TEST_SUITE_P(Report, LayoutShapes,
                         testing::Values(Shape{"uneven groups", {5, 23, 1, 28, 40}, 6, false, false},
                                         Shape{"stretched rows", {30, 2, 31}, 5, true, false},
                                         Shape{"tall rows", {12, 13}, 20, false, false},
                                         Shape{"group per page", {3, 4, 40, 2}, 6, false, true}),
                         [](const auto &info) {
                             // Test names may hold only letters, digits and underscores, so spaces
                             // in the description become underscores.
                             std::string n = info.param.what;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

// Builds a data band and a data footer for each of three sources, then a summary that sums Qty of
// the second source through its qualified name.
TEST(ReportLayout, SecondAndThirdSourcesPrintAfterTheMaster) {
    ReportTemplate t;
    for (const QString &src : {kMasterSource, kSource2, kSource3}) {
        t.bands << band(BandType::Data, 5, {text("Row_" + src, QRectF(0, 0, 50, 5), "[Name]")}, src);
        t.bands << band(BandType::DataFooter, 5, {text("Sum_" + src, QRectF(0, 0, 50, 5), "[SUM(Qty)]")}, src);
    }
    t.bands << band(BandType::Summary, 5, {text("Cross", QRectF(0, 0, 50, 5), "[SUM(frDBDataSet2.Qty)]")});
    TableDataSource a({"Name", "Qty"}), b({"Name", "Qty"}), c({"Name", "Qty"});
    a.addRow({"款式", 1});
    b.addRow({"辅料一", 2});
    b.addRow({"辅料二", 3});
    // The expected order is: the master row and its footer total of 1, both second-source rows and
    // their footer total 2+3=5, then the summary's 5. The empty third source adds no entry at all.
    const ReportDocument doc = renderReport(t, {{kMasterSource, &a}, {kSource2, &b}, {kSource3, &c}});
    QStringList order;
    for (const auto &it : doc.page(0).items) order << it.text;
    EXPECT_EQ(order, (QStringList{"款式", "1", "辅料一", "辅料二", "5", "5"}));
}

TEST(ReportLayout, ColumnsPlaceRowsSideBySide) {
    ReportTemplate t;
    ReportBand b = band(BandType::Data, 40, {text("Ticket", QRectF(0, 0, 60, 40), "[N]")});
    // The three columns divide the printable width. Rows fill a strip from left to right before
    // the next 40 mm strip starts below it.
    b.columns = 3;
    t.bands << b;
    TableDataSource src({"N"});
    // Of the twenty rows, 18 fit on the first page and the remaining 2 go to the second.
    for (int i = 0; i < 20; ++i) src.addRow({i});
    const ReportDocument doc = renderReport(t, {{kMasterSource, &src}});
    ASSERT_EQ(doc.pageCount(), 2);  // 277 mm holds six strips of three
    const auto &items = doc.page(0).items;
    ASSERT_EQ(items.size(), 18);
    const double colWidth = t.page.printableMm().width() / 3;
    for (int i = 0; i < items.size(); ++i) {
        // Item i sits in column i%3 of strip i/3. For example, i=4 is column 1 of strip 1, at
        // marginLeft+colWidth and marginTop+40.
        EXPECT_NEAR(items[i].rect.left(), t.page.marginLeft + (i % 3) * colWidth, 0.01);
        EXPECT_NEAR(items[i].rect.top(), t.page.marginTop + (i / 3) * 40, 0.01);
    }
}

TEST(PlainListTemplate, PrintsTheVisibleColumnsWithTotals) {
    // Each column gives a field name, heading, width, total flag and number format. The narrow set
    // yields a portrait page; the wide set, with a 200-wide column added, yields a landscape page.
    const QVector<PlainListColumn> narrow{{"Code", "编号", 30, false, "", false},
                                          {"Qty", "数量", 20, true, "#,##0", false}};
    QVector<PlainListColumn> wide = narrow;
    wide.append({"Memo", "备注", 200, false, "", false});
    const ReportTemplate portrait = makePlainListTemplate(narrow, {"A4", true, 9});
    const ReportTemplate landscape = makePlainListTemplate(wide, {"A4", false, 9});
    EXPECT_FALSE(portrait.page.landscape);
    EXPECT_TRUE(landscape.page.landscape);
    // Every object in the landscape template must end within the printable width.
    double right = 0;
    for (const auto &b : landscape.bands)
        for (const auto &o : b.objects) right = qMax(right, o.rect.right());
    EXPECT_LE(right, landscape.page.printableMm().width() + 0.01);

    TableDataSource src({"Code", "Qty"});
    // The Qty values are 0, 11, 22 … 1309, which total 11 × 7140 = 78540.
    int total = 0;
    for (int i = 0; i < 120; ++i) {
        src.addRow({QStringLiteral("C%1").arg(i), i * 11});
        total += i * 11;
    }
    ReportTemplate t = portrait;
    // setVariables fills the title and writer slots; the writer object prints its value after a
    // fixed label.
    t.setVariables({"PrintTitle", "Writer"}, {"库存列表", "王五"});
    const ReportDocument doc = renderReport(t, {{kMasterSource, &src}});
    ASSERT_GT(doc.pageCount(), 1);
    EXPECT_EQ(doc.texts(0, "Title"), QStringList{"库存列表"});
    EXPECT_EQ(doc.texts(0, "Writer"), QStringList{"制表：王五"});
    // Every page repeats the column heading and prints one page subtotal. With their thousands
    // separators stripped, the subtotals add up to the grand total.
    int pageTotals = 0;
    for (int p = 0; p < doc.pageCount(); ++p) {
        EXPECT_EQ(doc.texts(p, "H_Qty"), QStringList{"数量"});
        const QStringList sub = doc.texts(p, "P_Qty");
        ASSERT_EQ(sub.size(), 1);
        pageTotals += QString(sub.first()).remove(',').toInt();
        EXPECT_EQ(doc.texts(p, "PageNo"), QStringList{QStringLiteral("第 %1 页 / 共 %2 页").arg(p + 1).arg(doc.pageCount())});
    }
    EXPECT_EQ(pageTotals, total);
    // The summary total uses comma thousands grouping, as the English locale gives, e.g. 78,540.
    EXPECT_EQ(doc.texts(doc.pageCount() - 1, "S_Qty"), QStringList{QLocale(QLocale::English).toString(total)});
}
