/*
 * Drives the cutting-order form the way a user types an order, then checks what it saves and what
 * it refuses. The fixture's cutOrder helper types colours, bundle ranges and layers, and the tests
 * read the detail, master, bundle and progress tables back through SQL. They also cover refusals
 * from the keypress steps, the pre-save check and bundles already booked as piece work. The last
 * test renders the stored JJ015 ticket template to PDF, rasterises it with pdftoppm and reads
 * every Code 128 barcode back with zbarimg, so both tools must be installed.
 */
#include "PayrollFixture.h"
#include "GroupHeader.h"
#include "ReportRenderer.h"
#include "ReportStore.h"
#include "ReportDataSource.h"
#include "payroll/PayrollData.h"

#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>

namespace modista::test {

namespace {

class CuttingOrderTest : public PayrollTest {};

// Runs zbarimg in quiet mode with every symbology off except Code 128, and returns each payload
// with its nine-character "CODE-128:" prefix cut off. A missing tool or a run past two minutes
// yields an empty list, which the caller's non-empty assertion catches.
QStringList codesIn(const QString &png)
{
    QProcess p;
    p.start("zbarimg", {"-q", "-Sdisable", "-Scode128.enable", png});
    p.waitForFinished(120000);
    QStringList codes;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        if (line.startsWith("CODE-128:"))
            codes << line.mid(9);
    return codes;
}

} // namespace

TEST_P(CuttingOrderTest, BundlesAreNumberedByRangeAndFilledByLayersUnderTheSizeHeadings)
{
    auto f = open<TJJ_CCForm>();
    const QString sno = cutOrder(*f, "C01", {"红", "蓝", "白"}, {"1-3", "4-6", "7-9"}, {20, 18, 22});
    ASSERT_FALSE(sno.isEmpty()) << prompts.lastText().toStdString();
    TGroupHeader *h = groupHeader(f->DataGrid);
    // Headings come from SizeList S/M/L, one per column; columns past the list fall back to "尺码N".
    EXPECT_EQ(h->groupCaption("1"), "S 码");
    EXPECT_EQ(h->groupCaption("3"), "L 码");
    EXPECT_EQ(h->groupCaption("4"), "尺码4");
    // Three colour lines are kept out of the template's blank lines.
    EXPECT_EQ(count("select count(*) from JJ_CCDtl where SNO = ?", {sno}), 3) << "colourless lines are not kept";
    EXPECT_EQ(count("select Z2 from JJ_CCDtl where SNO = ? and LineID = 3", {sno}), 6);
    EXPECT_EQ(count("select Qty3 from JJ_CCDtl where SNO = ? and LineID = 2", {sno}), 18);
    // Three columns of (20 + 18 + 22) layers gives 180 pieces.
    EXPECT_EQ(count("select SumQty from JJ_CCMst where SNO = ?", {sno}), 3 * (20 + 18 + 22));
    EXPECT_EQ(f->SumLabel->text(), "件数：180");
    // the next column and line are proposed
    EXPECT_EQ(f->Edit3->text(), "4");
    EXPECT_EQ(f->Edit1->text(), "4");
    // one progress row per bundle and priced process of the style
    EXPECT_EQ(count("select count(*) from vJJ_CCRate where SNO = ?", {sno}), 9 * 3);
    EXPECT_EQ(count("select sum(Qty) from vJJ_CCRate where SNO = ? and GXName = '前片'", {sno}), 180);
    // No piece work is booked yet, so each of the three processes still owes all 180 pieces.
    EXPECT_EQ(count("select sum(QtyQian) from vJJ_CCRate where SNO = ?", {sno}), 3 * 180);

    // a later order with fewer sizes shows only its own headings
    f->SetSNO(sno);
    // Shrinking the size list and reloading relabels column 1 and leaves column 2 with the
    // fallback caption.
    db().exec("update JJ_CCMst set SizeList = 'XL' where SNO = ?", {sno});
    f->LoadDocument();
    EXPECT_EQ(h->groupCaption("1"), "XL 码");
    EXPECT_EQ(h->groupCaption("2"), "尺码2");
}

TEST_P(CuttingOrderTest, TheStepsAndTheSaveRefuseWhatCannotBeRight)
{
    auto f = open<TJJ_CCForm>();
    f->NewDocument();
    type(box(*f, "ProdID"), "A1");
    type(box(*f, "SizeList"), "S/M");
    // a size column outside 1..8 and a range that is no number leave the boxes as typed
    for (const char *column : {"9", "0"}) {
        type(f->Edit3, column);
        type(f->Edit4, "1-5");
        f->Edit4KeyPress();
        EXPECT_EQ(prompts.lastText(), "第几列码数只能是 1 到 8。");
        EXPECT_EQ(f->Edit4->text(), "1-5");
    }
    type(f->Edit3, "1");
    type(f->Edit4, "1-x");
    f->Edit4KeyPress();
    EXPECT_EQ(prompts.lastText(), "扎号范围必须是整数。");
    // The refused range must not have numbered the first line.
    EXPECT_EQ(f->lineValue(0, "Z1").toInt(), 0);
    // a line number past the template's 25 lines is still reached when the line exists
    type(f->Edit4, "1-30");
    // Five appended lines make 30, so the range 1-30 reaches line index 29.
    for (int i = 0; i < 5; ++i)
        f->appendLine();
    f->Edit4KeyPress();
    EXPECT_EQ(f->lineValue(29, "Z1").toInt(), 30);
    type(f->Edit1, "27");
    type(f->Edit2, "12");
    f->Edit2KeyPress();
    EXPECT_EQ(f->lineValue(26, "Qty1").toInt(), 12);
    EXPECT_EQ(f->lineValue(26, "Qty2").toInt(), 0) << "no bundle number, no pieces";

    // nothing is kept without a colour: the save stops silently
    const size_t shown = prompts.shown.size();
    EXPECT_FALSE(f->CheckBeforeSave());
    EXPECT_EQ(prompts.shown.size(), shown);
    f->setLineValue(0, "Color", "红");
    f->setLineValue(1, "Color", "蓝");
    EXPECT_FALSE(f->CheckBeforeSave());
    EXPECT_EQ(prompts.lastText(), "床次不能为空。");
    type(box(*f, "CCNO"), "C01");
    // the same bundle number twice in one cutting order
    f->setLineValue(1, "Z2", 1);
    EXPECT_FALSE(f->CheckBeforeSave());
    EXPECT_EQ(prompts.lastText(), "扎号 1 在本裁床单中重复，请改正后再保存。");
    f->setLineValue(1, "Z2", 31);
    ASSERT_TRUE(f->CheckBeforeSave());
    ASSERT_TRUE(f->SaveDocument());
    // Only the two coloured lines are kept: bundle 1 on the first line, and bundles 2 and 31 on
    // the second, three in all.
    EXPECT_EQ(count("select count(*) from JJ_CCZa where SNO = ?", {f->SNO}), 3);
    EXPECT_EQ(count("select SumQty from JJ_CCMst where SNO = ?", {f->SNO}), 0) << "no layers typed for lines 1, 2";

    // a second order with the same cutting number warns, and is saved
    auto g = open<TJJ_CCForm>();
    g->NewDocument();
    // The lower-case c01 is still matched against the saved C01.
    type(box(*g, "CCNO"), "c01");
    g->EdtNameKeyPress();
    EXPECT_EQ(prompts.lastText(), "本床次已经存在。");
    // an order's own number is no repeat
    f->EditDocument();
    prompts.shown.clear();
    f->EdtNameKeyPress();
    EXPECT_TRUE(prompts.shown.empty());
    f->CancelEdit();

    // dated on or before the finance closing: neither edited nor saved
    db().exec("insert into Acc_JZSNO (SNO, Dt1, Dt2) values ('202603', '2026-03-01', '2026-03-31')");
    f->EditDocument();
    EXPECT_EQ(prompts.lastText(), "单据已经结转，不能再修改。");
}

TEST_P(CuttingOrderTest, AnOrderWithPieceWorkIsNeitherDeletedNorRobbedOfItsBundles)
{
    auto f = open<TJJ_CCForm>();
    const QString sno = cutOrder(*f, "C02", {"红", "蓝"}, {"1-2"}, {10, 10});
    ASSERT_FALSE(sno.isEmpty());
    db().exec("insert into JJ_EMQtyMst (SNO, SDate, EMID, EMName) values ('JF1', '2026-03-10', 'E1', '张三')");
    // Books six pieces of 前片 on bundle 2, whose line carries 10 layers.
    db().exec("insert into JJ_EMQtyDtl (SNO, LineID, ProdID, GXName, Qty, Price, fMoney, CCSNO, CCNO, ZNO) "
              "values ('JF1', 1, 'A1', '前片', 6, 0.35, 2.1, ?, 'C02', 2)",
              {sno});
    // 10 cut minus 6 booked leaves 4 outstanding.
    EXPECT_EQ(count("select QtyQian from vJJ_CCRate where SNO = ? and ZNO = 2 and GXName = '前片'", {sno}), 4);
    EXPECT_EQ(count("select QtyOK from vJJ_CCRate where SNO = ? and ZNO = 2 and GXName = '前片'", {sno}), 6);

    // Confirms the delete prompt, so the refusal comes from the piece-work check and not from the
    // user.
    prompts.answers = {Prompter::Ok};
    f->DeleteDocument();
    EXPECT_EQ(prompts.lastText(), "本裁床单的菲仔已有员工计件记录（计件单 JF1），不能删除，也不能去掉或改动这些扎。");
    EXPECT_EQ(count("select count(*) from JJ_CCZa where SNO = ?", {sno}), 2);

    // shrinking the booked bundle below its booked pieces is refused, the server unchanged
    f->EditDocument();
    // Lowering bundle 2 to 5 pieces goes below the 6 booked; the pre-save check lets it pass and
    // the save refuses it.
    f->setLineValue(1, "Qty1", 5);
    ASSERT_TRUE(f->CheckBeforeSave());
    EXPECT_FALSE(f->SaveDocument());
    EXPECT_EQ(prompts.lastText(), "本裁床单的菲仔已有员工计件记录（扎号 2），不能删除，也不能去掉或改动这些扎。");
    EXPECT_EQ(count("select Qty1 from JJ_CCDtl where SNO = ? and LineID = 2", {sno}), 10);
    f->CancelEdit();

    // without piece work it goes, bundles and all
    db().exec("delete from JJ_EMQtyDtl");
    prompts.answers = {Prompter::Ok};
    f->SetSNO(sno);
    f->LoadDocument();
    f->DeleteDocument();
    EXPECT_EQ(count("select count(*) from JJ_CCMst where SNO = ?", {sno}), 0);
    EXPECT_EQ(count("select count(*) from JJ_CCZa where SNO = ?", {sno}), 0);
}

// The bundle tickets of a cutting order, printed through the stored template
// to PDF, rasterised, and every coupon's barcode read back by zbarimg.
TEST_P(CuttingOrderTest, EveryCouponOfTheTicketPdfDecodesToItsOrderBundleAndProcess)
{
    auto f = open<TJJ_CCForm>();
    const QString sno = cutOrder(*f, "C03", {"红", "蓝", "白"}, {"1-3", "4-6", "7-9"}, {20, 18, 22});
    ASSERT_FALSE(sno.isEmpty());
    f->DoPrint();
    ASSERT_EQ(host->previewed, QStringList{"JJ015"});
    EXPECT_EQ(host->previewRows, 9 * 3) << "a coupon per bundle and process of the price list";

    // Builds the coupon rows apart from the preview and feeds them into the same template, so the
    // printed codes match what the form prints.
    std::unique_ptr<QStandardItemModel> coupons(payroll::couponModel(db(), sno, nullptr));
    const auto stored = ReportStore(db()).OpenFormTemplate("JJ015");
    ASSERT_TRUE(stored.has_value());
    report::ReportTemplate tpl;
    QString error;
    ASSERT_TRUE(report::templateFromJson(stored->report, &tpl, &error)) << error.toStdString();
    // These values fill the template variables for order C03 of style A1.
    tpl.setVariables({"SNO", "CCNO", "ProdID"}, {sno, "C03", "A1"});
    report::ItemModelDataSource src(coupons.get());
    const report::ReportDocument doc = report::renderReport(tpl, {{report::kMasterSource, &src}});
    QTemporaryDir dir;
    const QString pdf = dir.filePath("tickets.pdf");
    ASSERT_TRUE(report::writePdf(doc, pdf, &error)) << error.toStdString();
    QProcess raster;
    // Writes one 300 dpi greyscale PNG per page under the "page" prefix.
    raster.start("pdftoppm", {"-r", "300", "-gray", "-png", pdf, dir.filePath("page")});
    ASSERT_TRUE(raster.waitForFinished(120000));
    QStringList read;
    for (const QString &png : QDir(dir.path()).entryList({"page*.png"}, QDir::Files, QDir::Name))
        read += codesIn(dir.filePath(png));
    ASSERT_FALSE(read.isEmpty());
    QStringList want;
    for (int bundle = 1; bundle <= 9; ++bundle)
        for (const char *gx : {"P1", "P2", "P3"})
            want << QString("%1/%2/%3").arg(sno).arg(bundle).arg(gx);
    // Both lists are sorted because page order and decode order need not follow bundle order.
    read.sort();
    want.sort();
    EXPECT_EQ(read.join(' ').toStdString(), want.join(' ').toStdString());
    for (const QString &code : std::as_const(read)) {
        // Each payload must also parse back to the same cutting order number.
        const auto c = payroll::parseCoupon(code);
        ASSERT_TRUE(c.has_value());
        EXPECT_EQ(c->cutting, sno);
    }
}

// Instantiates every test above once per database backend.
MODISTA_ON_EACH_BACKEND(CuttingOrderTest);

} // namespace modista::test
