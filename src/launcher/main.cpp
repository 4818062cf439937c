/*
 * Starts the launcher. It installs Qt's Chinese translations, reads the --home folder and the
 * hidden --intervals, resolves the application folder, and shows a GatepostForm. The form is given
 * the executable's own folder as the packaged folder only when that folder is an installed layout.
 * exec() returns after the form, the only window, has closed.
 */
#include "GatepostForm.h"
#include "GuardedApplication.h"
#include "InstalledLayout.h"
#include "ServerConfig.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    modista::GuardedApplication app(argc, argv);
    modista::installQtChinese(app);
    QApplication::setApplicationName(QStringLiteral("gatepost"));
    QApplication::setApplicationDisplayName(QStringLiteral("Modista"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Updates Modista from the shared folder and starts it."));
    parser.addHelpOption();
    const QCommandLineOption home(QStringLiteral("home"),
                                  QStringLiteral("Folder holding Server.ini and the program (default: MODISTA_HOME, else this program's folder)."),
                                  QStringLiteral("DIR"));
    QCommandLineOption intervals(QStringLiteral("intervals"),
                                 QStringLiteral("Step intervals in ms: wait,check,decide,launch."),
                                 QStringLiteral("a,b,c,d"));
    intervals.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(home);
    parser.addOption(intervals);
    parser.process(app);

    modista::GatepostTimings timings;
    // An invalid --intervals value prints the help and exits with code 2. Without the option, the
    // default timings are kept.
    if (parser.isSet(intervals) && !modista::GatepostTimings::parse(parser.value(intervals), &timings))
        parser.showHelp(2);

    // parser.value(home) is empty when --home is not given.
    const QString appFolder = modista::resolveAppFolder(parser.value(home), QCoreApplication::applicationDirPath());
    const QString exeFolder = QCoreApplication::applicationDirPath();
    modista::GatepostForm form(appFolder, timings, nullptr,
                               modista::isInstalledLayout(exeFolder) ? exeFolder : QString());
    form.show();
    // The form lives on main's stack, so it outlives the event loop.
    return app.exec();
}
