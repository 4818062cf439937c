#pragma once

// The preview: pages at a zoom, page navigation, print, printer setup and
// export to PDF and CSV. All prompts go through ReportUi.

#include "ReportRenderer.h"

#include <QDialog>
#include <QPrinter>
#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QToolBar;

namespace modista::report {

class ReportUi;

// Sets the printer's paper to the document's page; full page, no margins.
void preparePrinter(QPrinter *printer, const ReportDocument &doc);

// Prints the printer's page range (all pages when none is chosen). A paper
// other than the document's gets the page scaled to fit.
bool printDocument(const ReportDocument &doc, QPrinter *printer, QString *error = nullptr);

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(QWidget *parent = nullptr, ReportUi *ui = nullptr);
    ~ReportPreview() override;

    void setDocument(const ReportDocument &doc);
    const ReportDocument &document() const { return m_doc; }
    // The rows the CSV export writes: the master source.
    void setCsvSource(const ReportDataSource *source);

    int currentPage() const { return m_page; }
    void setCurrentPage(int page);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    QPrinter *printer() { return &m_printer; }

    QAction *action(const QString &objectName) const;

public slots:
    bool print();
    bool printerSetup();
    bool exportPdf();
    bool exportCsv();

signals:
    void closeRequested();
    void printed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    QAction *addAction(const QString &name, const QString &text, const QKeySequence &key = {});
    QString suggestedName(const QString &ext) const;

    ReportUi *m_ui;
    ReportDocument m_doc;
    const ReportDataSource *m_csvSource = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
    QPrinter m_printer{QPrinter::HighResolution};
    bool m_printerPrepared = false;
    QToolBar *m_toolbar;
    QComboBox *m_zoomBox;
    QLabel *m_pageLabel;
    QScrollArea *m_scroll;
    QLabel *m_pageView;
};

class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreviewDialog(QWidget *parent = nullptr, ReportUi *ui = nullptr);
    ReportPreview *preview() const { return m_preview; }

private:
    ReportPreview *m_preview;
};

// What a form calls to print: lays tpl out over its sources and shows the
// preview modally. The caller has already set the template's variables.
void previewReport(QWidget *parent, const ReportTemplate &tpl, const DataSources &sources, ReportUi *ui = nullptr);

}  // namespace modista::report
