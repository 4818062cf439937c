/*
 * Provides the print-preview widget and its dialog, plus helpers that prepare a printer and print
 * a document. ReportPreview holds a copy of a ReportDocument with a current page index and zoom,
 * and every change goes through refresh, which updates the page label, enables or disables the
 * toolbar actions and re-renders the current page with pageImage at screen DPI times zoom times
 * device pixel ratio. Toolbar actions are found again by object name, so names passed to addAction
 * must match those used by action. Printing sets up the held QPrinter from the document's page
 * size once per document, then printDocument paints the chosen range. Dialogs and messages go
 * through a ReportUi.
 */
#include "ReportPreview.h"

#include "ReportUi.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QScrollArea>
#include <QSaveFile>
#include <QToolBar>
#include <QVBoxLayout>

namespace modista::report {

namespace {

const QString kCaption = QStringLiteral("打印预览");

QPageLayout layoutFor(const ReportDocument &doc) {
    const QSizeF mm = doc.pageSizeMm();
    // The page size is stored in portrait order with an orientation flag, e.g. 297x210 mm becomes
    // 210x297 with Landscape; margins are zero to match full-page painting.
    const bool landscape = mm.width() > mm.height();
    return QPageLayout(QPageSize(landscape ? mm.transposed() : mm, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

}  // namespace

void preparePrinter(QPrinter *printer, const ReportDocument &doc) {
    printer->setFullPage(true);
    printer->setPageLayout(layoutFor(doc));
    printer->setDocName(doc.reportTemplate().title);
    // Clears any page range left from earlier use.
    printer->setFromTo(0, 0);
}

bool printDocument(const ReportDocument &doc, QPrinter *printer, QString *error) {
    // An empty document counts as success without opening the printer.
    if (doc.pageCount() == 0) return true;
    printer->setFullPage(true);
    int from = 1, to = doc.pageCount();
    // A range is honoured only when PageRange is chosen with a positive start; it is 1-based and
    // clamped, e.g. 2–9 on a 5-page document prints indices 1 to 4, and a toPage of 0 means to the
    // end.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = qMax(1, printer->fromPage());
        to = qMin(doc.pageCount(), printer->toPage() > 0 ? printer->toPage() : doc.pageCount());
    }
    QPainter p;
    if (!p.begin(printer)) {
        if (error) *error = QStringLiteral("无法开始打印，请检查打印机。");
        return false;
    }
    const QSizeF paper = printer->pageLayout().fullRect(QPageLayout::Millimeter).size();
    const QSizeF page = doc.pageSizeMm();
    // Pages are only shrunk, never enlarged: a 210 mm page on 200 mm paper gives about 0.952, and
    // factors within 0.001 of 1 are ignored.
    const double scale = qMin(1.0, qMin(paper.width() / page.width(), paper.height() / page.height()));
    for (int i = from - 1; i < to; ++i) {
        // begin already opened the first page, so newPage runs only between pages.
        if (i > from - 1) printer->newPage();
        p.save();
        if (scale < 0.999) p.scale(scale, scale);
        paintPage(p, doc, i);
        p.restore();
    }
    // Failure of end is returned without setting error text.
    return p.end();
}

// Falls back to the shared reportUi() when no ReportUi is given.
ReportPreview::ReportPreview(QWidget *parent, ReportUi *ui) : QWidget(parent), m_ui(ui ? ui : &reportUi()) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolbar = new QToolBar(this);
    layout->addWidget(m_toolbar);

    connect(addAction("first", QStringLiteral("首页"), Qt::Key_Home), &QAction::triggered, this,
            [this] { setCurrentPage(0); });
    connect(addAction("previous", QStringLiteral("上页"), Qt::Key_PageUp), &QAction::triggered, this,
            [this] { setCurrentPage(m_page - 1); });
    m_pageLabel = new QLabel(this);
    m_toolbar->addWidget(m_pageLabel);
    connect(addAction("next", QStringLiteral("下页"), Qt::Key_PageDown), &QAction::triggered, this,
            [this] { setCurrentPage(m_page + 1); });
    connect(addAction("last", QStringLiteral("末页"), Qt::Key_End), &QAction::triggered, this,
            [this] { setCurrentPage(m_doc.pageCount() - 1); });
    m_toolbar->addSeparator();
    connect(addAction("zoomOut", QStringLiteral("缩小"), QKeySequence::ZoomOut), &QAction::triggered, this,
            [this] { setZoom(m_zoom / 1.25); });
    m_zoomBox = new QComboBox(this);
    // Each item stores its factor as data; the fit-width item stores 0.0 to mark it.
    for (int z : {50, 75, 100, 125, 150, 200, 300}) m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    m_zoomBox->addItem(QStringLiteral("适合宽度"), 0.0);
    m_toolbar->addWidget(m_zoomBox);
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) {
        const double z = m_zoomBox->itemData(i).toDouble();
        if (z > 0) {
            setZoom(z);
        } else if (m_doc.pageCount() > 0) {
            // Fit width divides the viewport width less 24 px by the page width in pixels at zoom
            // 1, e.g. (818 − 24) / 793.7 ≈ 1.0 for 210 mm at 96 dpi.
            const double pagePx = m_doc.pageSizeMm().width() * logicalDpiX() / 25.4;
            setZoom((m_scroll->viewport()->width() - 24) / pagePx);
        }
    });
    connect(addAction("zoomIn", QStringLiteral("放大"), QKeySequence::ZoomIn), &QAction::triggered, this,
            [this] { setZoom(m_zoom * 1.25); });
    m_toolbar->addSeparator();
    connect(addAction("print", QStringLiteral("打印"), QKeySequence::Print), &QAction::triggered, this,
            &ReportPreview::print);
    connect(addAction("printerSetup", QStringLiteral("打印设置")), &QAction::triggered, this,
            &ReportPreview::printerSetup);
    connect(addAction("exportPdf", QStringLiteral("导出PDF")), &QAction::triggered, this, &ReportPreview::exportPdf);
    connect(addAction("exportCsv", QStringLiteral("导出CSV")), &QAction::triggered, this, &ReportPreview::exportCsv);
    m_toolbar->addSeparator();
    connect(addAction("close", QStringLiteral("关闭")), &QAction::triggered, this, &ReportPreview::closeRequested);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_pageView = new QLabel;
    m_pageView->setObjectName("pageView");
    m_scroll->setWidget(m_pageView);
    // The label keeps the size refresh gives it, so the scroll bars follow the rendered page.
    m_scroll->setWidgetResizable(false);
    layout->addWidget(m_scroll, 1);
    setFocusPolicy(Qt::StrongFocus);
    // refresh looks actions up by name and dereferences them, so it must run after every action
    // exists.
    refresh();
}

ReportPreview::~ReportPreview() = default;

QAction *ReportPreview::addAction(const QString &name, const QString &text, const QKeySequence &key) {
    auto *a = m_toolbar->addAction(text);
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // Shortcuts fire only while focus is inside this preview, so several previews can coexist.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    return a;
}

QAction *ReportPreview::action(const QString &objectName) const {
    // Returns null when no action has that name.
    return m_toolbar->findChild<QAction *>(objectName);
}

void ReportPreview::setDocument(const ReportDocument &doc) {
    m_doc = doc;
    m_printerPrepared = false;
    // The current page is kept but clamped to the new page count, and the printer is set up again
    // on the next print.
    m_page = qBound(0, m_page, qMax(0, doc.pageCount() - 1));
    refresh();
}

void ReportPreview::setCsvSource(const ReportDataSource *source) {
    m_csvSource = source;
    refresh();
}

void ReportPreview::setCurrentPage(int page) {
    const int p = qBound(0, page, qMax(0, m_doc.pageCount() - 1));
    // Choosing the page already shown skips the re-render.
    if (p == m_page) return;
    m_page = p;
    refresh();
}

void ReportPreview::setZoom(double zoom) {
    // Zoom is clamped to 10%–500%, so zooming in from 4.0 stops at 5.0.
    m_zoom = qBound(0.1, zoom, 5.0);
    refresh();
}

void ReportPreview::refresh() {
    const int pages = m_doc.pageCount();
    m_pageLabel->setText(pages ? QStringLiteral(" 第 %1 页 / 共 %2 页 ").arg(m_page + 1).arg(pages)
                               : QStringLiteral(" 无页面 "));
    const bool any = pages > 0;
    action("first")->setEnabled(m_page > 0);
    action("previous")->setEnabled(m_page > 0);
    action("next")->setEnabled(m_page + 1 < pages);
    action("last")->setEnabled(m_page + 1 < pages);
    for (const char *name : {"print", "exportPdf"}) action(name)->setEnabled(any);
    action("exportCsv")->setEnabled(m_csvSource != nullptr);
    // findData needs an exact factor; steps such as 1.25 × 1.25 = 1.5625 match no item and show as
    // 156%.
    const int zi = m_zoomBox->findData(m_zoom);
    if (zi >= 0) m_zoomBox->setCurrentIndex(zi);
    else m_zoomBox->setEditText(QStringLiteral("%1%").arg(qRound(m_zoom * 100)));
    if (!any) {
        m_pageView->setPixmap(QPixmap());
        m_pageView->resize(0, 0);
        return;
    }
    // Renders at physical pixels and tags the ratio, e.g. 96 dpi, zoom 1, ratio 2 gives a 192 dpi
    // image shown at half its pixel size.
    const double ratio = devicePixelRatioF();
    QImage img = pageImage(m_doc, m_page, logicalDpiX() * m_zoom * ratio);
    img.setDevicePixelRatio(ratio);
    m_pageView->setPixmap(QPixmap::fromImage(img));
    m_pageView->resize(img.size() / ratio);
}

QString ReportPreview::suggestedName(const QString &ext) const {
    // The title is used only when the document has pages.
    QString base = m_doc.pageCount() ? m_doc.reportTemplate().title : QString();
    if (base.isEmpty()) base = QStringLiteral("报表");
    return base + '.' + ext;
}

bool ReportPreview::print() {
    if (m_doc.pageCount() == 0) return false;
    // Preparing once per document keeps choices made in the setup dialog across prints.
    if (!m_printerPrepared) {
        preparePrinter(&m_printer, m_doc);
        m_printerPrepared = true;
    }
    // The dialog is offered the full range every time.
    m_printer.setFromTo(1, m_doc.pageCount());
    if (!m_ui->printDialog(this, &m_printer)) return false;
    QString error;
    if (!printDocument(m_doc, &m_printer, &error)) {
        m_ui->warning(this, kCaption, error);
        return false;
    }
    emit printed();
    return true;
}

bool ReportPreview::printerSetup() {
    if (!m_printerPrepared && m_doc.pageCount()) {
        preparePrinter(&m_printer, m_doc);
        m_printerPrepared = true;
    }
    return m_ui->pageSetupDialog(this, &m_printer);
}

bool ReportPreview::exportPdf() {
    if (m_doc.pageCount() == 0) return false;
    QString file = m_ui->saveFileName(this, QStringLiteral("导出PDF"), suggestedName("pdf"),
                                      QStringLiteral("PDF 文件 (*.pdf)"));
    if (file.isEmpty()) return false;
    // The extension is appended only when the chosen name has no suffix.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".pdf");
    QString error;
    if (!writePdf(m_doc, file, &error)) {
        m_ui->warning(this, kCaption, error);
        return false;
    }
    m_ui->information(this, kCaption, QStringLiteral("已导出到 %1").arg(file));
    return true;
}

bool ReportPreview::exportCsv() {
    if (!m_csvSource) return false;
    QString file = m_ui->saveFileName(this, QStringLiteral("导出CSV"), suggestedName("csv"),
                                      QStringLiteral("CSV 文件 (*.csv)"));
    if (file.isEmpty()) return false;
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".csv");
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves an existing file intact.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !writeCsv(*m_csvSource, &out) || !out.commit()) {
        m_ui->warning(this, kCaption, QStringLiteral("无法写入文件：%1").arg(file));
        return false;
    }
    m_ui->information(this, kCaption, QStringLiteral("已导出到 %1").arg(file));
    return true;
}

void ReportPreview::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    // Left and Right mirror PageUp and PageDown; Escape emits closeRequested, which the dialog
    // maps to accept.
    case Qt::Key_Left: setCurrentPage(m_page - 1); return;
    case Qt::Key_Right: setCurrentPage(m_page + 1); return;
    case Qt::Key_Escape: emit closeRequested(); return;
    default: QWidget::keyPressEvent(event);
    }
}

ReportPreviewDialog::ReportPreviewDialog(QWidget *parent, ReportUi *ui) : QDialog(parent) {
    setWindowTitle(kCaption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_preview = new ReportPreview(this, ui);
    layout->addWidget(m_preview);
    connect(m_preview, &ReportPreview::closeRequested, this, &QDialog::accept);
    resize(900, 700);
}

void previewReport(QWidget *parent, const ReportTemplate &tpl, const DataSources &sources, ReportUi *ui) {
    ReportPreviewDialog dlg(parent, ui);
    if (!tpl.title.isEmpty()) dlg.setWindowTitle(kCaption + QStringLiteral(" - ") + tpl.title);
    dlg.preview()->setDocument(renderReport(tpl, sources));
    // With no master source the pointer is null and CSV export stays disabled; exec blocks until
    // the dialog closes.
    dlg.preview()->setCsvSource(sources.value(kMasterSource));
    dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
    dlg.exec();
}

}  // namespace modista::report
