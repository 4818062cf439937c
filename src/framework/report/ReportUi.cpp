/*
 * Implements the prompt interface with the standard Qt dialogs and keeps the process-wide choice
 * of which implementation reportUi returns.
 */
#include "ReportUi.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace modista::report {

namespace {
// Null means the built-in QtReportUi is used; the pointer is not owned.
ReportUi *g_ui = nullptr;
}

ReportUi::~ReportUi() = default;

QString QtReportUi::saveFileName(QWidget *parent, const QString &caption, const QString &suggested,
                                 const QString &filter) {
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

QString QtReportUi::openFileName(QWidget *parent, const QString &caption, const QString &filter) {
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

bool QtReportUi::printDialog(QWidget *parent, QPrinter *printer) {
    QPrintDialog dlg(printer, parent);
    dlg.setWindowTitle(QStringLiteral("打印"));
    return dlg.exec() == QDialog::Accepted;
}

bool QtReportUi::pageSetupDialog(QWidget *parent, QPrinter *printer) {
    QPageSetupDialog dlg(printer, parent);
    dlg.setWindowTitle(QStringLiteral("打印设置"));
    return dlg.exec() == QDialog::Accepted;
}

void QtReportUi::information(QWidget *parent, const QString &caption, const QString &text) {
    QMessageBox::information(parent, caption, text);
}

void QtReportUi::warning(QWidget *parent, const QString &caption, const QString &text) {
    QMessageBox::warning(parent, caption, text);
}

bool QtReportUi::question(QWidget *parent, const QString &caption, const QString &text) {
    // Only the Yes button counts as agreement; any other outcome returns false.
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool QtReportUi::inputText(QWidget *parent, const QString &caption, const QString &prompt, QString *text) {
    bool ok = false;
    // The dialog opens with the current *text, which is replaced only when the user accepts, so a
    // cancel leaves it as it was.
    const QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, *text, &ok);
    if (ok) *text = answer;
    return ok;
}

ReportUi &reportUi() {
    // The function-local instance is built on first use; a pointer passed to setReportUi takes
    // precedence, and passing null goes back to the real dialogs.
    static QtReportUi real;
    return g_ui ? *g_ui : real;
}

void setReportUi(ReportUi *ui) { g_ui = ui; }

}  // namespace modista::report
