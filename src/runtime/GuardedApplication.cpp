/*
 * Defines the exception-catching application object and a helper that switches Qt's own texts to
 * Chinese. notify wraps every event delivery; a caught exception goes to report, which calls the
 * given reporter or shows an error box, with m_reporting guarding against re-entry.
 */
#include "GuardedApplication.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

namespace modista {

GuardedApplication::GuardedApplication(int &argc, char **argv, Reporter report)
    : QApplication(argc, argv), m_report(std::move(report))
{
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        report(e);
    } catch (...) {
        // An exception that is not a std::exception is reported as a runtime_error.
        report(std::runtime_error("unknown exception"));
    }
    // False tells Qt the event was not handled.
    return false;
}

void GuardedApplication::report(const std::exception &e)
{
    // the report's own message box runs events; one that fails again (a
    // paint, say) is only logged instead of stacking boxes without end
    if (m_reporting) {
        qWarning("while reporting a failure: %s", e.what());
        return;
    }
    m_reporting = true;
    try {
        if (m_report)
            m_report(e);
        else
            QMessageBox::critical(nullptr, QStringLiteral("失败告示"),
                                  QStringLiteral("很抱歉，执行失败。\n%1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        // A throw from the reporter is swallowed and logged with the original message. The flag is
        // reset afterwards, so the next failure is reported again.
        qWarning("the failure report failed: %s", e.what());
    }
    m_reporting = false;
}

bool installQtChinese(QCoreApplication &app)
{
    // The default locale is set even when the translations then fail to load.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto *qt = new QTranslator(&app);
    if (!qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The translator that failed to load is freed, and none is installed.
        delete qt;
        return false;
    }
    return QCoreApplication::installTranslator(qt);
}

} // namespace modista
