// Writes the sample printouts as PDF, page 1 of each as PNG (the pictures in
// docs/), and times a 1,000-line list.
// Usage: modista-report-samples OUTDIR [--shots]  (--shots also saves the designer and preview as PNG)

#include "PlainListTemplate.h"
#include "ReportRenderer.h"
#include "ReportDesigner.h"
#include "ReportPreview.h"
#include "SampleTemplates.h"

#include <QDir>
#include <QElapsedTimer>
#include <QApplication>
#include <QTextStream>

using namespace modista::report;

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // The first argument is the output folder, else the current directory; mkpath also creates any
    // missing parent folders.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTextStream cout(stdout);
    QString error;

    ReportTemplate note = samples::deliveryNote();
    note.setVariables({"Writer", "Company", "CustomerName", "Address", "SNO", "SDate", "Phone"},
                      {"张丽", "示例服装有限公司", "华联百货（东门店）", "深圳市罗湖区东门中路 128 号", "XS2405-0031",
                       "2024-05-18", "0755-8123 4567"});
    const TableDataSource lines = samples::deliveryLines(70);
    // `lines` stays alive to the end of main, because the designer at the end is given the same
    // pointer.
    const ReportDocument noteDoc = renderReport(note, {{kMasterSource, &lines}});
    // A failed write prints the error and goes on; the page count and picture come from the
    // rendered document, not from the file.
    if (!writePdf(noteDoc, out + "/report-document.pdf", &error)) cout << error << "\n";
    cout << "report-document.pdf: " << noteDoc.pageCount() << " pages\n";
    // Page index 0 is the first page, drawn at kPictureDpi.
    samples::picture(noteDoc, 0).save(out + "/report-document.png");

    ReportTemplate tickets = samples::bundleTickets();
    tickets.setVariable("CutNo", "CJ2405");
    const TableDataSource bundles = samples::bundles(30);
    const ReportDocument ticketDoc = renderReport(tickets, {{kMasterSource, &bundles}});
    if (!writePdf(ticketDoc, out + "/report-bundle-tickets.pdf", &error)) cout << error << "\n";
    cout << "report-bundle-tickets.pdf: " << ticketDoc.pageCount() << " pages\n";
    samples::picture(ticketDoc, 0).save(out + "/report-bundle-tickets.png");

    // The timing covers layout and PDF writing of a plain 1,000-line list.
    auto col = [](const char *f, const char *t, double w, bool total = false, const char *fmt = "") {
        // The header text is read as UTF-8. Total and format default to off and empty, so only Qty
        // and fMoney get totals here, and the last field is always false.
        return PlainListColumn{f, QString::fromUtf8(t), w, total, fmt, false};
    };
    const QVector<PlainListColumn> cols{col("StyleID", "款号", 25), col("StyleName", "品名", 50),
                                        col("Color", "颜色", 20),   col("Size", "尺码", 15),
                                        col("Qty", "数量", 20, true, "#,##0"),
                                        col("fMoney", "金额", 30, true, "#,##0.00")};
    PlainListOptions opt;
    opt.pageTotals = true;
    ReportTemplate list = makePlainListTemplate(cols, opt);
    list.setVariables({"PrintTitle", "Writer"}, {"送货明细", "张丽"});
    const TableDataSource big = samples::deliveryLines(1000);
    // Each of the three runs renders again and overwrites the same PDF, printing one timing line
    // per run.
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        const ReportDocument doc = renderReport(list, {{kMasterSource, &big}});
        // Read before writePdf, so "layout" covers renderReport alone; the timer is not restarted,
        // so "total" adds the PDF write.
        const qint64 layoutMs = timer.elapsed();
        // The result is not checked here, and any error text stays unprinted.
        writePdf(doc, out + "/report-1000-lines.pdf", &error);
        cout << "1000 lines: " << doc.pageCount() << " pages, layout " << layoutMs << " ms, total "
             << timer.elapsed() << " ms\n";
    }
    if (app.arguments().contains(QStringLiteral("--shots"))) {
        ReportDesigner designer;
        designer.resize(1280, 800);
        designer.setTemplate(note);
        designer.setDataSources({{kMasterSource, &lines}});
        designer.editor()->selectObject({4, 2});
        designer.show();
        // Handles pending show and resize events so the grab sees the window laid out.
        app.processEvents();
        designer.grab().save(out + "/designer.png");
        designer.showPreview();
        app.processEvents();
        // The second grab is taken after showPreview, so it shows the preview.
        designer.grab().save(out + "/designer-preview.png");
    }
    // Returns 0 even when a PDF could not be written.
    return 0;
}
