#pragma once
#include "PlainListTemplate.h"
#include "ReportRenderer.h"
#include "ReportStore.h"
#include "ReportUi.h"

#include <QPointer>
#include <QStringList>
#include <optional>

class QAbstractItemModel;
class QPrinter;
class QTableView;
class QWidget;

namespace modista {

class Database;
class TMyPubClass;
class TCustomReportForm;
class THelpForm;

// The preview's and designer's dialogs through prompter(), so the program
// and the tests answer them like every other message. The printer dialogs
// have no prompter counterpart and stay the real ones.
class PrompterReportUi : public report::ReportUi {
public:
    QString saveFileName(QWidget *parent, const QString &caption, const QString &suggested,
                         const QString &filter) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &filter) override;
    bool printDialog(QWidget *parent, QPrinter *printer) override;
    bool pageSetupDialog(QWidget *parent, QPrinter *printer) override;
    void information(QWidget *parent, const QString &caption, const QString &text) override;
    void warning(QWidget *parent, const QString &caption, const QString &text) override;
    bool question(QWidget *parent, const QString &caption, const QString &text) override;
    bool inputText(QWidget *parent, const QString &caption, const QString &prompt, QString *text) override;
};
report::ReportUi &formReportUi();

// The columns a grid shows, in the order it shows them, with their titles
// and widths; hidden columns are left out.
QVector<report::PlainListColumn> plainListColumns(const QTableView *grid);
// The grid that shows model when there is one, else every column of the
// model (price columns only when showPrices).
QVector<report::PlainListColumn> plainListColumns(QAbstractItemModel *model, bool showPrices);
// A template of the columns as a ruled list; what modules install as their
// default templates.
QByteArray plainListJson(const QVector<report::PlainListColumn> &columns, const report::PlainListOptions &options = {});

struct FormReport {
    report::ReportTemplate tpl;
    std::optional<StoredTemplate> stored;  // none: the plain list
    QString problem;                       // why a stored default was not used
};

// Further sources of a printout (report::kSource2, kSource3) travel on the
// form's main model, so every way a form prints or designs binds them too.
void attachReportSource(QAbstractItemModel *main, const QString &sourceName, QAbstractItemModel *model);

// The form's default template, or the plain list of its grid's visible
// columns when it has none or the stored one cannot be read.
FormReport loadFormReport(Database &db, const QString &formId, QAbstractItemModel *data, bool showPrices);

// Loads, sets the form's variables by name and lays the pages out: all a
// preview shows.
report::ReportDocument renderFormReport(Database &db, const QString &formId, QAbstractItemModel *data,
                                        const QStringList &names, const QStringList &values, bool showPrices);

// The printer the user chose with "打印机设置"; every preview starts on it.
QPrinter &sharedPrinter();
// The printer setup dialog over the shared printer; true when confirmed.
bool RunPrinterSetup(QWidget *parent);

// The window side of printing: the main window hands its four print and help
// requests to one of these. The template manager and the help window are
// made on first use and kept for the rest of the run.
class PrintDesk {
public:
    PrintDesk(TMyPubClass &pub, QWidget *window);
    ~PrintDesk();

    void preview(const QString &formId, QAbstractItemModel *data, const QStringList &names, const QStringList &values);
    void design(const QString &formId, QAbstractItemModel *data, int mode);
    void manage(const QString &formId);
    void showHelp(const QString &topic);

    TCustomReportForm *reportManager();
    THelpForm *helpWindow();

private:
    TMyPubClass &m_pub;
    QWidget *m_window;
    QPointer<TCustomReportForm> m_manager;
    QPointer<THelpForm> m_help;
};

} // namespace modista
