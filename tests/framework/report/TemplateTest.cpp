/*
 * Checks template persistence, template variables, value formatting and the summing accumulator. A
 * template using every band type, object type and non-default property is written to JSON and read
 * back, along with the sample and generated templates. Malformed or foreign JSON must be refused
 * with a message naming the problem. Formatting and summing are checked against tables of inputs
 * and exact expected text.
 */
#include "PlainListTemplate.h"
#include "ReportExpression.h"
#include "ReportRenderer.h"
#include "SampleTemplates.h"

#include <gtest/gtest.h>

using namespace modista::report;

namespace {

// Every band type, object type and non-default property at least once.
ReportTemplate everyFeature() {
    ReportTemplate t;
    t.title = QStringLiteral("全部特性");
    // The custom size and fractional margins check that these numbers survive the round trip
    // exactly.
    t.page.paper = "Custom";
    t.page.width = 241.3;
    t.page.height = 139.7;
    t.page.landscape = true;
    t.page.marginLeft = 5.5;
    t.page.marginTop = 6.25;
    t.page.marginRight = 7;
    t.page.marginBottom = 8.125;
    t.variables = {{"PrintTitle", "标题"}, {"Writer", ""}, {"PicPath", "/tmp/x.jpg"}};
    const BandType types[] = {BandType::ReportTitle, BandType::PageHeader,  BandType::ColumnHeader,
                              BandType::GroupHeader, BandType::Data,        BandType::GroupFooter,
                              BandType::DataFooter,  BandType::Data,        BandType::Summary,
                              BandType::PageFooter};
    // n runs from 1 to 10, giving band heights of 8.5 to 17.5. The eighth band, the second data
    // band, reads source 2 in three columns.
    int n = 0;
    for (BandType type : types) {
        ReportBand b;
        b.type = type;
        b.name = QStringLiteral("band%1").arg(++n);
        b.height = 7.5 + n;
        if (bandTypeUsesSource(type)) b.source = n == 8 ? kSource2 : kMasterSource;
        if (type == BandType::GroupHeader || type == BandType::GroupFooter) b.groupField = "StyleID";
        b.newPageBefore = type == BandType::GroupHeader;
        b.stretch = type == BandType::Data;
        // Only page headers skip the first page; group headers start a new page and data bands
        // stretch.
        b.printOnFirstPage = type != BandType::PageHeader;
        b.columns = n == 8 ? 3 : 1;
        t.bands << b;
    }
    ReportObject text;
    text.name = "Memo1";
    text.rect = QRectF(1.25, 0.5, 40.75, 6);
    text.text = "合计：[SUM(fMoney):#,##0.00] [PrintTitle] [[x]";
    text.font = FontSpec{"宋体", 10.5, true, true, true};
    text.color = QColor("#123456");
    text.background = QColor(10, 20, 30, 40);
    text.hAlign = HAlign::Right;
    text.vAlign = VAlign::Bottom;
    text.wordWrap = true;
    text.format = "0.000";
    text.borders = Borders{true, false, true, true, 0.35, QColor("#ff0000")};
    ReportObject line;
    line.type = ObjectType::Line;
    line.name = "Line1";
    line.rect = QRectF(0, 3, 100, 0);
    line.lineWidth = 0.5;
    line.lineColor = QColor("#00ff00");
    line.lineStyle = LineStyle::Dash;
    ReportObject box = line;
    box.type = ObjectType::Box;
    box.name = "Box1";
    box.rect = QRectF(2, 2, 20, 10);
    box.lineStyle = LineStyle::Dot;
    box.fill = QColor("#eeeeee");
    ReportObject pic;
    pic.type = ObjectType::Picture;
    pic.name = "Pic1";
    pic.rect = QRectF(50, 0, 30, 30);
    pic.text = "[PicPath]";
    pic.keepAspect = false;
    pic.borders.setAll(true);
    ReportObject code;
    code.type = ObjectType::Barcode;
    code.name = "Bar1";
    code.rect = QRectF(80, 0, 40, 15);
    code.text = "[BundleCode]";
    code.symbology = "qr";
    code.showText = false;
    code.font.size = 6;
    code.color = QColor("#000080");
    // The text object goes into every band. The fifth band, the first data band, also gets the
    // line, box, picture and barcode.
    for (int i = 0; i < t.bands.size(); ++i) t.bands[i].objects << text;
    t.bands[4].objects << line << box << pic << code;
    return t;
}

}  // namespace

TEST(ReportTemplate, JsonRoundTripsUnchanged) {
    const struct {
        const char *what;
        ReportTemplate tpl;
    } cases[] = {
        {"every feature", everyFeature()},
        {"default template", ReportTemplate()},
        {"delivery note", samples::deliveryNote()},
        {"bundle tickets", samples::bundleTickets()},
        {"plain list", makePlainListTemplate({{"A", "甲", 300, true, "0.00", false}, {"B", "乙", 20, false, "", true}},
                                             {"A5", true, 8})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A loaded template must equal the original, and writing it again must give the same
        // bytes, so the JSON output is stable.
        const QByteArray json = templateToJson(c.tpl);
        ReportTemplate loaded;
        QString error;
        ASSERT_TRUE(templateFromJson(json, &loaded, &error)) << error.toStdString();
        EXPECT_TRUE(loaded == c.tpl);
        EXPECT_EQ(templateToJson(loaded), json);
    }
}

TEST(ReportTemplate, RefusesWhatItCannotRead) {
    const struct {
        const char *json;
        const char *errorPart;
    } cases[] = {
        {"not json", "JSON"},
        {"[1,2]", "JSON"},
        {R"({"format":"other","version":1})", "不是本系统"},
        {R"({"format":"modista-report","version":99})", "版本99"},
        {R"({"format":"modista-report","version":1,"bands":[{"type":"cross"}]})", "cross"},
        {R"({"format":"modista-report","version":1,"bands":[{"type":"data","objects":[{"type":"ole"}]}]})", "ole"},
    };
    // Each case must fail with an error containing errorPart. The target must keep its old title,
    // so a failed load leaves the template unchanged.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        ReportTemplate t;
        t.title = "unchanged";
        QString error;
        EXPECT_FALSE(templateFromJson(c.json, &t, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.errorPart))) << error.toStdString();
        EXPECT_EQ(t.title, "unchanged");
    }
}

TEST(ReportTemplate, VariablesAreSetByNameAndPrintAsConstants) {
    ReportTemplate t;
    t.variables = {{"PrintTitle", ""}, {"Writer", ""}, {"DT1", ""}, {"Kept", "模板原值"}};
    ReportBand b;
    b.type = BandType::ReportTitle;
    for (const char *name : {"PrintTitle", "Writer", "DT1", "Kept"}) {
        ReportObject o;
        o.name = name;
        o.rect = QRectF(0, 0, 50, 5);
        o.text = QStringLiteral("[%1]").arg(name);
        b.objects << o;
    }
    t.bands << b;

    // The form's slots: padded, empty, unknown and differently cased names.
    const QStringList names{" PrintTitle ", "", "Unknown", "writer", "DT1"};
    const QStringList values{"送货单", "skipped", "ignored", "[SUM(Qty)]", "2024-05-01"};
    // Names are trimmed and matched ignoring case, while empty and unknown names are skipped and
    // never added. That leaves three of the five slots set: PrintTitle, Writer and DT1.
    EXPECT_EQ(t.setVariables(names, values), 3);
    EXPECT_FALSE(t.hasVariable("Unknown"));
    EXPECT_EQ(t.variables.size(), 4);

    // Rendered with no sources; Kept prints its template value, and Writer prints its value as
    // plain text.
    const ReportDocument doc = renderReport(t, {});
    const struct {
        const char *object;
        const char *printed;
    } expected[] = {
        {"PrintTitle", "送货单"},
        {"Writer", "[SUM(Qty)]"},  // a value is never evaluated
        {"DT1", "2024-05-01"},
        {"Kept", "模板原值"},
    };
    for (const auto &e : expected)
        EXPECT_EQ(doc.texts(0, e.object), QStringList{QString::fromUtf8(e.printed)}) << e.object;
}

// Rounding goes half away from zero (1234567.125 to .13, -2.5 to -3), and a negative value that
// rounds to zero prints without a sign. Numeric strings are formatted, other strings pass through
// unchanged, and with no format whole doubles drop their decimals. Dates default to yyyy-MM-dd and
// date-times to minutes; true prints a check mark and null prints nothing.
TEST(ReportExpression, FormatsValues) {
    const struct {
        QVariant value;
        const char *format;
        const char *text;
    } cases[] = {
        {1234567.125, "#,##0.00", "1,234,567.13"},
        {-2.5, "0", "-3"},
        {0.0049, "0.00", "0.00"},
        {-0.001, "0.00", "0.00"},
        {QString("12.5"), "0.000", "12.500"},
        {QString("abc"), "0.00", "abc"},
        {12.5, "", "12.5"},
        {30.0, "", "30"},
        {QDate(2024, 5, 1), "", "2024-05-01"},
        {QDate(2024, 5, 1), "yyyy年MM月dd日", "2024年05月01日"},
        {QString("2024-05-01"), "MM-dd", "05-01"},
        {QDateTime(QDate(2024, 5, 1), QTime(8, 30)), "", "2024-05-01 08:30"},
        {true, "", "√"},
        {QVariant(), "0.00", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatValue(c.value, QString::fromUtf8(c.format)).toStdString(), c.text)
            << c.value.toString().toStdString() << " " << c.format;
}

// A thousand additions of 0.1 plus the string 0.05 must give exactly 100.05, where summing plain
// doubles would drift. A null counts toward count but not toward nonNullCount.
TEST(ReportExpression, SumsMoneyExactly) {
    Accumulator acc;
    for (int i = 0; i < 1000; ++i) acc.add(0.1);
    acc.add(QVariant());
    acc.add(QString("0.05"));
    EXPECT_EQ(acc.sum().toDouble(), 100.05);
    EXPECT_EQ(acc.count(), 1002);
    EXPECT_EQ(acc.nonNullCount(), 1001);
}
