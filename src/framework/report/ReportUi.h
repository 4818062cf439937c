#pragma once

// Every dialog and message of the preview and the designer goes through
// this interface, so the application can route them through its own
// prompter and tests can script the answers.

#include <QString>

class QPrinter;
class QWidget;

namespace modista::report {

class ReportUi {
public:
    virtual ~ReportUi();
    // Empty result: cancelled.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &suggested,
                                 const QString &filter) = 0;
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &filter) = 0;
    virtual bool printDialog(QWidget *parent, QPrinter *printer) = 0;
    virtual bool pageSetupDialog(QWidget *parent, QPrinter *printer) = 0;
    virtual void information(QWidget *parent, const QString &caption, const QString &text) = 0;
    virtual void warning(QWidget *parent, const QString &caption, const QString &text) = 0;
    virtual bool question(QWidget *parent, const QString &caption, const QString &text) = 0;
    // Returns false when cancelled.
    virtual bool inputText(QWidget *parent, const QString &caption, const QString &prompt, QString *text) = 0;
};

// The real dialogs.
class QtReportUi : public ReportUi {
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

// The interface used when a widget is given none; the application may
// replace it once at start-up (not owned).
ReportUi &reportUi();
void setReportUi(ReportUi *ui);

}  // namespace modista::report
