/*
 * Tests the band editor behind the report designer, and the designer widget itself. TemplateEditor
 * is driven directly to check where bands are inserted and how objects are kept inside their band.
 * It also covers keyboard nudges, handle resizes and band heights. ReportDesigner is driven by
 * mouse, keys and actions, with ScriptedReportUi answering its prompts and logging each one.
 */
#include "ReportDesigner.h"
#include "ReportPreview.h"
#include "SampleTemplates.h"
#include "ScriptedReportUi.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace modista::report;

namespace {

// A title band 20 mm high and a data band 10 mm high on the master source; all sizes in these
// tests are millimetres.
ReportTemplate twoBands() {
    ReportTemplate t;  // A4, 10 mm margins: 190 mm wide
    ReportBand title;
    title.type = BandType::ReportTitle;
    title.height = 20;
    ReportBand data;
    data.type = BandType::Data;
    data.source = kMasterSource;
    data.height = 10;
    t.bands << title << data;
    return t;
}

// Lists each band as its type key, followed by :source when it has a source.
QStringList bandOrder(const ReportTemplate &t) {
    QStringList out;
    for (const auto &b : t.bands) out << bandTypeKey(b.type) + (b.source.isEmpty() ? "" : ":" + b.source);
    return out;
}

}  // namespace

TEST(TemplateEditor, BandsGoToTheirPlace) {
    TemplateEditor e;
    e.setTemplate(twoBands());
    e.addBand(BandType::PageFooter);
    e.addBand(BandType::GroupFooter);
    e.addBand(BandType::PageHeader);
    e.addBand(BandType::Data, kSource2);
    e.addBand(BandType::GroupHeader);
    // Each band lands in its slot whatever order it was added in, and the group bands added
    // without a source take the master one.
    EXPECT_EQ(bandOrder(e.reportTemplate()),
              (QStringList{"reportTitle", "pageHeader", "groupHeader:frDBDataSet", "data:frDBDataSet",
                           "data:frDBDataSet2", "groupFooter:frDBDataSet", "pageFooter"}));
    // Selection follows the last band added, which is the group header, now at index 2.
    EXPECT_EQ(e.selectedBand(), 2);
    EXPECT_TRUE(e.removeBand(0));
    EXPECT_EQ(e.reportTemplate().bands.size(), 6);
    EXPECT_TRUE(e.isModified());
}

TEST(TemplateEditor, ObjectsStayInsideTheirBand) {
    const struct {
        const char *what;
        QPointF designTopLeft;  // where the 30x6 text is dropped
        int band;
        QRectF rect;
    } moves[] = {
        {"inside", {12.5, 8}, 0, {12.5, 3, 30, 6}},
        {"past the right edge", {185, 8}, 0, {160, 3, 30, 6}},
        {"past the left edge", {-7, 8}, 0, {0, 3, 30, 6}},
        {"below its band's foot", {5, 22}, 0, {5, 14, 30, 6}},
        {"onto the data band", {5, 32}, 1, {5, 1, 30, 6}},  // data band starts at 5+20+1+5 = 31
    };
    for (const auto &m : moves) {
        SCOPED_TRACE(m.what);
        TemplateEditor e;
        e.setTemplate(twoBands());
        const ObjectRef ref = e.addObject(0, ObjectType::Text, {0, 0});
        // Positions are design coordinates, and the title's area starts 5 mm down, below its
        // caption strip, so y 8 becomes 3 inside the band. Clamping keeps the 30 mm width inside
        // the 190 mm page, so 185 gives 160. It also keeps the 6 mm height above the 20 mm foot,
        // so 22 gives 14.
        const ObjectRef moved = e.moveObject(ref, m.designTopLeft);
        EXPECT_EQ(moved.band, m.band);
        EXPECT_EQ(e.object(moved)->rect, m.rect);
        // The moved object stays selected, under its possibly new band.
        EXPECT_EQ(e.selectedObject(), moved);
    }
}

TEST(TemplateEditor, KeyboardAndHandlesEdit) {
    TemplateEditor e;
    e.setTemplate(twoBands());
    const ObjectRef a = e.addObject(0, ObjectType::Text, {10, 2});
    const ObjectRef b = e.addObject(0, ObjectType::Barcode, {50, 2});
    EXPECT_EQ(e.object(a)->name, "Text1");
    EXPECT_EQ(e.object(b)->name, "Barcode1");
    // The barcode, added last, is the selected object; its default size is 40 by 15.
    e.nudgeSelected(1, 1, false);
    EXPECT_EQ(e.object(b)->rect, QRectF(51, 3, 40, 15));
    e.nudgeSelected(0, 5, false);  // would leave the 20 mm band
    // Top 3 + 5 plus height 15 would pass 20, so the top stops at 20 - 15 = 5.
    EXPECT_EQ(e.object(b)->rect, QRectF(51, 5, 40, 15));
    e.nudgeSelected(-50, -20, true);
    // With resize set, the step shrinks the size instead of moving it, but never below kMinSize on
    // either side.
    EXPECT_EQ(e.object(b)->rect.size(), QSizeF(TemplateEditor::kMinSize, TemplateEditor::kMinSize));

    // Dragging the bottom-right handle of the text; the band caption strip is 5 mm.
    e.selectObject(a);
    const auto hit = e.hitTest(e.objectRect(a).bottomRight(), 0.5);
    EXPECT_EQ(hit.handle, EdgeRight | EdgeBottom);
    // Design y 17 is 12 inside the band, so the text now runs from (10, 2) to (70, 12).
    e.resizeObject(a, hit.handle, {70, 5 + 12});
    EXPECT_EQ(e.object(a)->rect, QRectF(10, 2, 60, 10));

    e.setBandHeight(0, 3);  // objects reach 12 mm down
    // The band cannot get shorter than the lowest object's foot, so asking for 3 gives 12.
    EXPECT_EQ(e.reportTemplate().bands[0].height, 12);
    // Removes the selected text and leaves the barcode.
    EXPECT_TRUE(e.removeSelected());
    EXPECT_EQ(e.reportTemplate().bands[0].objects.size(), 1);
    EXPECT_EQ(e.addObject(0, ObjectType::Text).band, 0);
}

TEST(ReportDesigner, MouseAndKeysEditTheDesign) {
    ScriptedReportUi ui;
    ReportDesigner d(nullptr, &ui);
    d.resize(1000, 700);
    d.setTemplate(twoBands());
    d.show();
    DesignCanvas *c = d.canvas();
    auto px = [c](double x, double y) { return c->toPixels({x, y}).toPoint(); };

    // Add a text with the tool: a click on the title band puts it there.
    d.action("addText")->trigger();
    // With the tool armed, the click point becomes the text's top-left, and 10 mm down on the
    // canvas is 5 inside the title band.
    QTest::mouseClick(c, Qt::LeftButton, {}, px(20, 10));
    ASSERT_EQ(d.reportTemplate().bands[0].objects.size(), 1);
    const QRectF placed = d.reportTemplate().bands[0].objects[0].rect;
    EXPECT_NEAR(placed.left(), 20, 0.5);
    EXPECT_NEAR(placed.top(), 5, 0.5);

    // Drag it by 30 mm to the right.
    QTest::mousePress(c, Qt::LeftButton, {}, px(25, 10));
    QTest::mouseMove(c, px(40, 10));
    QTest::mouseMove(c, px(55, 10));
    QTest::mouseRelease(c, Qt::LeftButton, {}, px(55, 10));
    EXPECT_NEAR(d.reportTemplate().bands[0].objects[0].rect.left(), placed.left() + 30, 0.5);

    // Arrow keys move it, Delete removes it.
    const double x = d.reportTemplate().bands[0].objects[0].rect.left();
    QTest::keyClick(c, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(d.reportTemplate().bands[0].objects[0].rect.left(), x + 1);
    QTest::keyClick(c, Qt::Key_Delete);
    EXPECT_TRUE(d.reportTemplate().bands[0].objects.isEmpty());
}

TEST(ReportDesigner, SavesThroughTheSignalAndPreviewsLive) {
    ScriptedReportUi ui;
    // Answers the group-field prompt that adding a group header band raises.
    ui.inputAnswer = "StyleID";
    ReportDesigner d(nullptr, &ui);
    const TableDataSource rows = samples::deliveryLines(10);
    d.setTemplate(twoBands());
    d.setDataSources({{kMasterSource, &rows}});
    QSignalSpy saved(&d, &ReportDesigner::saveRequested);

    d.action("addBand_groupHeader")->trigger();
    EXPECT_EQ(ui.log.last(), "input: 分组字段：");
    const ReportTemplate t = d.reportTemplate();
    ASSERT_EQ(t.bands.size(), 3);
    EXPECT_EQ(t.bands[1].groupField, "StyleID");

    d.editor()->addObject(1, ObjectType::Text, {}, "[StyleID]");
    d.showPreview();
    // The group header prints once per StyleID group, so the ten sample lines give four texts.
    EXPECT_EQ(d.preview()->document().texts(0, "Text1"), (QStringList{"K2301", "K2302", "T1108", "J0815"}));

    d.action("save")->trigger();
    ASSERT_EQ(saved.count(), 1);
    EXPECT_TRUE(saved.first().first().value<ReportTemplate>() == d.reportTemplate());
    d.markSaved();
    EXPECT_FALSE(d.isModified());

    // The nudge marks the design modified again, so closing asks whether to save. Answered yes, it
    // saves a second time before asking to close.
    d.editor()->nudgeSelected(1, 0, false);
    ui.questionAnswer = true;
    QSignalSpy closed(&d, &ReportDesigner::closeRequested);
    d.action("close")->trigger();
    EXPECT_EQ(ui.log.last(), "question: 报表已修改，是否保存？");
    EXPECT_EQ(saved.count(), 2);
    EXPECT_EQ(closed.count(), 1);
}
