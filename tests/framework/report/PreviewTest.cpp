/*
 * Drives the report preview widget through its named actions over a 70-line delivery note that
 * renders to three pages, with a scripted UI in place of real dialogs. The tests cover page
 * navigation and zoom, export to PDF and CSV, and printing into a PDF file. They read the scripted
 * UI's log to see which prompts were shown and count the pages in the written PDFs.
 */
#include "ReportPreview.h"
#include "SampleTemplates.h"
#include "ScriptedReportUi.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace modista::report;

namespace {

// Members are built in declaration order, so ui and rows exist before preview takes their
// addresses, and preview is destroyed before either of them.
struct PreviewFixture {
    ScriptedReportUi ui;
    TableDataSource rows = samples::deliveryLines(70);
    ReportPreview preview{nullptr, &ui};
    QTemporaryDir dir;
    PreviewFixture() {
        preview.setDocument(renderReport(samples::deliveryNote(), {{kMasterSource, &rows}}));
        preview.setCsvSource(&rows);
    }
    // The first QLabel child holds the page-number text.
    QString label() const { return preview.findChildren<QLabel *>().first()->text().trimmed(); }
};

// Returns -1 when the file cannot be opened. Otherwise counts "/Type /Page" matches not followed
// by s; 11 is the length of that key, so /Pages nodes are skipped.
int pdfPages(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray pdf = f.readAll();
    int n = 0;
    for (qsizetype i = pdf.indexOf("/Type /Page"); i >= 0; i = pdf.indexOf("/Type /Page", i + 1))
        if (pdf.mid(i + 11, 1) != "s") ++n;
    return n;
}

}  // namespace

TEST(ReportPreview, NavigatesPagesAndZooms) {
    PreviewFixture f;
    const int pages = f.preview.document().pageCount();
    ASSERT_EQ(pages, 3);
    const struct {
        const char *action;
        int page;
    } steps[] = {{"next", 1}, {"next", 2}, {"next", 2}, {"previous", 1}, {"first", 0}, {"previous", 0}, {"last", 2}};
    for (const auto &s : steps) {
        f.preview.action(s.action)->trigger();
        EXPECT_EQ(f.preview.currentPage(), s.page) << s.action;
        EXPECT_EQ(f.label(), QStringLiteral("第 %1 页 / 共 3 页").arg(s.page + 1));
        EXPECT_EQ(f.preview.action("next")->isEnabled(), s.page < 2);
    }
    const QSize before = f.preview.findChild<QLabel *>("pageView")->size();
    // One zoom step from 1.0 gives 1.25 and widens the page view. The Left key then goes back one
    // page, from 2 to 1.
    f.preview.action("zoomIn")->trigger();
    EXPECT_DOUBLE_EQ(f.preview.zoom(), 1.25);
    EXPECT_GT(f.preview.findChild<QLabel *>("pageView")->width(), before.width());
    QTest::keyClick(&f.preview, Qt::Key_Left);
    EXPECT_EQ(f.preview.currentPage(), 1);
}

TEST(ReportPreview, ExportsThroughTheScriptedDialogs) {
    const struct {
        const char *action;
        const char *answer;  // "" cancels
        bool written;
    } cases[] = {
        {"exportPdf", "out.pdf", true},
        {"exportPdf", "noext", true},
        {"exportPdf", "", false},
        {"exportCsv", "rows.csv", true},
        {"exportCsv", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.answer);
        PreviewFixture f;
        // An empty answer cancels the save dialog, so only the save prompt is logged; a written
        // file adds an information message.
        QString path = *c.answer ? f.dir.filePath(QString::fromUtf8(c.answer)) : QString();
        f.ui.fileAnswers << path;
        f.preview.action(c.action)->trigger();
        ASSERT_EQ(f.ui.log.size(), c.written ? 2 : 1) << f.ui.log.join(" | ").toStdString();
        EXPECT_TRUE(f.ui.log[0].startsWith("save: 导出"));
        if (!c.written) continue;
        // A name without an extension is saved with .pdf added.
        if (!path.contains('.')) path += ".pdf";
        EXPECT_EQ(f.ui.log[1], "info: 已导出到 " + path);
        if (path.endsWith(".pdf")) {
            EXPECT_EQ(pdfPages(path), 3);
        } else {
            QFile csv(path);
            ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
            // There are 71 lines: one header plus one for each source row.
            EXPECT_EQ(csv.readAll().count('\n'), 71);
        }
    }
}

TEST(ReportPreview, PrintsThroughThePrinterDialog) {
    PreviewFixture f;
    f.preview.action("print")->trigger();  // cancelled
    EXPECT_EQ(f.ui.log, QStringList{"print"});
    // Once a PDF path is set, the print dialog accepts. The printed file must have all three
    // pages, and the printed signal must fire once.
    f.ui.printToPdf = f.dir.filePath("printed.pdf");
    QSignalSpy printed(&f.preview, &ReportPreview::printed);
    f.preview.action("printerSetup")->trigger();
    f.preview.action("print")->trigger();
    EXPECT_EQ(printed.count(), 1);
    EXPECT_EQ(pdfPages(f.ui.printToPdf), 3);
    EXPECT_EQ(f.preview.printer()->pageLayout().pageSize().id(), QPageSize::A4);
}
