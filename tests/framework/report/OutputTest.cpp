/*
 * Checks the renderer's output paths: barcodes painted into page images, PDF files, CSV export and
 * an item-model data source. Pages are rasterised or written to temporary files and then inspected
 * directly. The checks count dark pixels or PDF page objects, compare the text layer read back by
 * test helpers, or decode barcodes with the external zbarimg tool. Each test builds its own
 * templates and sources.
 */
#include "PdfText.h"
#include "PlainListTemplate.h"
#include "ReportBarcode.h"
#include "ReportRenderer.h"
#include "SampleTemplates.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace modista::report;

namespace {

// Counts pixels darker than mid-grey inside r, with both edges included.
int darkPixels(const QImage &img, const QRect &r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128) ++n;
    return n;
}

}  // namespace

// Each case renders one data row whose barcode text comes from the Data field. Valid data must
// fill more than a tenth of the object rect with ink, and no case, valid or not, may draw outside
// it. The last two cases, non-ASCII text in Code 128 and letters in EAN-13, are expected to fail.
TEST(ReportBarcode, RendersInsideItsRect) {
    const struct {
        const char *symbology;
        const char *data;
        bool valid;
    } cases[] = {
        {"code128", "CJ2405-0001", true},  {"code39", "K2301", true},         {"ean13", "590123412345", true},
        {"qr", "扎号 CJ2405-0001", true},    {"datamatrix", "CJ2405-0001", true}, {"pdf417", "K2301/黑色/M", true},
        {"code128", "中文不行", false},      {"ean13", "ABC", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.symbology) + " " + c.data);
        ReportTemplate t;
        ReportObject o;
        o.type = ObjectType::Barcode;
        o.name = "Code";
        o.rect = QRectF(20, 10, 50, 25);
        o.text = "[Data]";
        o.symbology = c.symbology;
        ReportBand b;
        b.type = BandType::Data;
        b.source = kMasterSource;
        b.height = 40;
        b.objects << o;
        t.bands << b;
        TableDataSource src({"Data"});
        src.addRow({QString::fromUtf8(c.data)});
        const ReportDocument doc = renderReport(t, {{kMasterSource, &src}});
        // At 150 dpi one millimetre is 150/25.4 ≈ 5.9 px, so the 50 × 25 mm object covers about
        // 295 × 148 px. The rect is grown by 2 px on each side as slack for edge pixels.
        const double dpi = 150, s = dpi / 25.4;
        const QImage img = pageImage(doc, 0, dpi);
        const QRectF mm = doc.page(0).items.first().rect;
        const QRect inside = QRectF(mm.x() * s, mm.y() * s, mm.width() * s, mm.height() * s).toRect().adjusted(-2, -2, 2, 2);
        const int ink = darkPixels(img, inside);
        EXPECT_EQ(darkPixels(img, img.rect()), ink) << "nothing drawn outside the object";
        if (c.valid) {
            EXPECT_GT(ink, inside.width() * inside.height() / 10);
        }
        // paintBarcode is also called directly on a 100 × 60 px image, and its result must match
        // whether the case is valid.
        QImage probe(100, 60, QImage::Format_RGB32);
        probe.fill(Qt::white);
        QPainter p(&probe);
        EXPECT_EQ(paintBarcode(p, QRectF(0, 0, 100, 60), c.symbology, QString::fromUtf8(c.data), true, QFont(),
                               Qt::black),
                  c.valid);
    }
}

TEST(ReportOutput, PdfHasEveryPageWithTheFonts) {
    QTemporaryDir dir;
    const TableDataSource lines = samples::deliveryLines(70);
    const ReportDocument doc = renderReport(samples::deliveryNote(), {{kMasterSource, &lines}});
    ASSERT_GT(doc.pageCount(), 1);
    const QString path = dir.filePath("note.pdf");
    QString error;
    ASSERT_TRUE(writePdf(doc, path, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // [^s] skips /Pages tree nodes, so only page objects are counted.
    const auto pages = QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")).globalMatch(QString::fromLatin1(pdf));
    int n = 0;
    for (auto it = pages; it.hasNext(); it.next()) ++n;
    EXPECT_EQ(n, doc.pageCount());
    // The font name must appear in the file bytes.
    EXPECT_TRUE(pdf.contains("NotoSansCJK"));

    // A path inside a directory that does not exist makes writePdf fail and fill in the error.
    EXPECT_FALSE(writePdf(doc, dir.filePath("missing/dir/x.pdf"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("无法写入文件")));
}

// The text layer reads back as drawn: Chinese (no look-alike radicals), codes
// mixing letters and digits, numbers; a 1,000-line list page by page.
TEST(ReportOutput, PdfTextReadsBackAsDrawn) {
    QTemporaryDir dir;
    const TableDataSource lines = samples::deliveryLines(1000);
    // Builds a plain-list column whose last flag is false.
    auto col = [](const char *f, const char *t, double w, bool total = false, const char *fmt = "") {
        return PlainListColumn{f, QString::fromUtf8(t), w, total, fmt, false};
    };
    PlainListOptions opt;
    opt.pageTotals = true;
    ReportTemplate list = makePlainListTemplate({col("StyleID", "款号", 25), col("StyleName", "品名", 50), col("Color", "颜色", 20),
                                                 col("Size", "尺码", 15), col("Qty", "数量", 20, true, "#,##0"),
                                                 col("fMoney", "金额", 30, true, "#,##0.00")},
                                                opt);
    list.setVariables({"PrintTitle", "Writer"}, {"入仓门页明细 RK-261102001", "张丽"});
    const ReportDocument doc = renderReport(list, {{kMasterSource, &lines}});
    ASSERT_GT(doc.pageCount(), 20);
    const QString path = dir.filePath("list.pdf");
    QString error;
    ASSERT_TRUE(writePdf(doc, path, &error)) << error.toStdString();
    const QStringList read = modista::test::pdfPageTexts(path), drawn = modista::test::drawnPageTexts(doc);
    ASSERT_EQ(read.size(), drawn.size());
    int wrong = 0;
    // Only the first differing page is reported in full, while wrong counts every differing page.
    for (int i = 0; i < drawn.size(); ++i)
        if (read[i] != drawn[i] && wrong++ == 0)
            ADD_FAILURE() << "page " << i + 1 << " reads " << read[i].toStdString() << "\ndrew " << drawn[i].toStdString();
    EXPECT_EQ(wrong, 0);
    // The first page must contain the title joined without the space that separates its two parts
    // in the variable value.
    EXPECT_TRUE(read[0].contains(QStringLiteral("入仓门页明细RK-261102001")));
}

namespace {

// The Code 128 contents zbarimg reads from a picture.
QStringList code128In(const QString &png) {
    // -Sdisable turns every symbology off and -Scode128.enable turns Code 128 back on; -q leaves
    // only the result lines.
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("-Sdisable"), QStringLiteral("-Scode128.enable"), png});
    // Waits up to two minutes for the decoder.
    p.waitForFinished(120000);
    QStringList codes;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QChar(u'\n'), Qt::SkipEmptyParts))
        if (line.startsWith(QStringLiteral("CODE-128:"))) codes << line.mid(9);
    codes.sort();
    return codes;
}

}  // namespace

// Every bundle ticket's barcode decodes from the sample pictures, and from
// the picture in docs/.
TEST(ReportOutput, SamplePicturesDecodeEveryBarcode) {
    QTemporaryDir dir;
    ReportTemplate tickets = samples::bundleTickets();
    tickets.setVariable("CutNo", "CJ2405");
    const TableDataSource bundles = samples::bundles(30);
    const ReportDocument doc = renderReport(tickets, {{kMasterSource, &bundles}});
    QStringList read, want;
    for (int page = 0; page < doc.pageCount(); ++page) {
        const QString png = dir.filePath(QStringLiteral("tickets%1.png").arg(page));
        ASSERT_TRUE(samples::picture(doc, page).save(png));
        read += code128In(png);
    }
    read.sort();
    // The expected codes are CutNo, a dash and the bundle number padded to four digits, from
    // CJ2405-0001 to CJ2405-0030.
    for (int i = 1; i <= 30; ++i) want << QStringLiteral("CJ2405-%1").arg(i, 4, 10, QChar(u'0'));
    EXPECT_EQ(read.join(' ').toStdString(), want.join(' ').toStdString());
    // The picture in docs holds the first 18 tickets. Joining the codes into std::string gives a
    // readable diff on failure.
    EXPECT_EQ(code128In(QStringLiteral(MODISTA_DOCS_DIR "/report-bundle-tickets.png")).join(' ').toStdString(),
              want.mid(0, 18).join(' ').toStdString());
}

// The output starts with the UTF-8 byte order mark and ends each record with CRLF. A field
// containing a comma is quoted, inner quotes are doubled, a null prints as nothing and a date
// prints as yyyy-MM-dd.
TEST(ReportOutput, CsvQuotesWhatNeedsIt) {
    TableDataSource src({"款号", "Note", "Qty"});
    src.addRow({"K1", "a,b", 3});
    src.addRow({"K2", "say \"hi\"", 2.5});
    src.addRow({"K3", QVariant(), QDate(2024, 1, 2)});
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writeCsv(src, &buf));
    EXPECT_EQ(buf.data(),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("款号,Note,Qty\r\nK1,\"a,b\",3\r\nK2,\"say \"\"hi\"\"\",2.5\r\nK3,,2024-01-02\r\n").toUtf8());
}

// Field names come from the header's field-name role when it is set and from the header label
// otherwise. Lookups by field name ignore case, and a display title that differs from the field
// name is not found. Values keep their stored type.
TEST(ReportDataSource, ItemModelGivesFieldsAndTypedValues) {
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({"款号", "数量", "SDate"});
    // A grid showing a title names its column through the field role.
    model.setHeaderData(0, Qt::Horizontal, "StyleID", ItemModelDataSource::kFieldNameRole);
    model.setHeaderData(1, Qt::Horizontal, "Qty", ItemModelDataSource::kFieldNameRole);
    model.setData(model.index(0, 1), 12);
    model.setData(model.index(1, 2), QDate(2024, 3, 4), Qt::EditRole);
    ItemModelDataSource src(&model);
    EXPECT_EQ(src.fieldNames(), (QStringList{"StyleID", "Qty", "SDate"}));
    EXPECT_EQ(src.rowCount(), 2);
    EXPECT_EQ(src.fieldIndex("qty"), 1);
    EXPECT_EQ(src.fieldIndex("款号"), -1);
    EXPECT_EQ(src.value(1, "sdate").toDate(), QDate(2024, 3, 4));
    EXPECT_EQ(src.value(0, 1).typeId(), QMetaType::Int);
}
