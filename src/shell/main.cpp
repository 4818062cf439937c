/*
 * Runs the program's start-up in a fixed order: application identity, fonts and translations, the
 * command line, a painted splash, the workstation folder, an optional first-start dialog, the
 * server settings, the database check, the skin, the connection, the modules' session, form
 * registration, then the login dialog and the maximised main window. Failures up to the database
 * check close the splash and return 1. A failed connection or session start also returns 1, with
 * no message shown here. Cancelling the first-start dialog or the login returns 0.
 */
#include "Enter.h"
#include "FirstStart.h"
#include "FrmFirstStart.h"
#include "GuardedApplication.h"
#include "Areas.h"
#include "MainFrm.h"
#include "MessageCatalogue.h"
#include "ModuleCatalog.h"
#include "ModuleHost.h"
#include "Prompter.h"
#include "PubClass.h"
#include "StartUp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QSplashScreen>
#include <QThread>

using namespace modista;

// The splash is drawn in code as a 480×220 blue tile with the name, a subtitle and, bottom right,
// a line saying the database is being connected.
static QPixmap splashPicture()
{
    QPixmap pm(480, 220);
    pm.fill(QColor(0x1f, 0x5f, 0xa8));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(36);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 50, 480, 60), Qt::AlignCenter, QStringLiteral("Modista"));
    f.setPixelSize(20);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 115, 480, 40), Qt::AlignCenter, QStringLiteral("服装生产管理系统"));
    f.setPixelSize(13);
    p.setFont(f);
    p.drawText(QRect(0, 180, 470, 30), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("正在连接数据库…"));
    return pm;
}

int main(int argc, char **argv)
{
    // Started before the application object, so the optional timing line also counts Qt's own
    // start-up.
    QElapsedTimer started;
    started.start();
    GuardedApplication app(argc, argv, ShowUncaught);
    QApplication::setApplicationName(QStringLiteral("Modista"));
    QApplication::setApplicationDisplayName(QStringLiteral("Modista 服装生产管理系统"));
    // the package's menu entry and icon; nothing is found when run from the build
    QGuiApplication::setDesktopFileName(QStringLiteral("org.modista.Modista"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("modista")));
    // Substitutions are installed before any window is built, so every later widget already
    // resolves the replaced font names.
    installChineseFonts();
    installQtChinese(app);

    QCommandLineParser parser;
    QCommandLineOption home(QStringLiteral("home"), QStringLiteral("工作站文件夹"), QStringLiteral("DIR"));
    parser.addOption(home);
    parser.addHelpOption();
    parser.process(app);

    QSplashScreen splash(splashPicture());
    splash.show();
    // Lets the splash paint before the slow steps below; otherwise it could stay blank until the
    // event loop runs.
    app.processEvents();

    // A --home value, when given, goes into resolving the folder, with the executable's folder as
    // the other input.
    const QString appFolder = resolveAppFolder(parser.value(home), QCoreApplication::applicationDirPath());
    // a packaged program started from the menu: no terminal, so ask here
    if (isInstalledLayout(QCoreApplication::applicationDirPath()) && appFolder == userDataFolder()
        && needsFirstStart(appFolder)) {
        // The splash is closed while the modal dialog runs so it cannot cover it, and is shown
        // again afterwards.
        splash.close();
        TFirstStartForm first(appFolder, builtinModules());
        if (first.exec() != QDialog::Accepted)
            return 0;
        splash.show();
        app.processEvents();
    }
    ServerConfig config;
    // A missing settings file and one that fails to read both end here with an error prompt and
    // exit code 1.
    if (!QFileInfo::exists(appFolder + QString::fromLatin1(kServerIni)) || !ServerConfig::read(appFolder, &config)) {
        splash.close();
        prompter().message(QStringLiteral("Wrong:"), QStringLiteral("Not Founded ServerInfo，Can not Connection The Server！"),
                           Prompter::Icon::Error, Prompter::Buttons::Ok);
        return 1;
    }
    if (!CheckServerDatabase(config, appFolder)) {
        // The launch result is not checked: the user is asked to log in again and start-up ends
        // either way.
        startSetupProgram(appFolder);
        splash.close();
        ShowMsg(Msg::ReLogin);
        return 1;
    }
    const QString skin = loadSkin(appFolder);
    // A missing or empty skin file leaves Qt's default style in place.
    if (!skin.isEmpty())
        app.setStyleSheet(skin);

    TMyPubClass pub(config, appFolder);
    if (!pub.Connected())
        return 1;
    // A failed start of the modules' session ends start-up with code 1.
    if (!guardedRun([&] { builtinModules().startSession(pub.BaseDB(), pub.procedures()); }))
        return 1;
    FormRegistry forms;
    registerBuiltinForms(forms);

    TEnterForm login(pub, config.place(appFolder));
    // the splash waits for the window it hands over to: shown first, that
    // wait ends as soon as the login window is on screen
    login.show();
    splash.finish(&login);
    if (qEnvironmentVariableIsSet("MODISTA_STARTUP_TIMING"))
        qInfo("login window after %lld ms", static_cast<long long>(started.elapsed()));
    // A rejected login and an accepted one that did not succeed both end as a normal exit with 0.
    if (login.exec() != QDialog::Accepted || !login.succeeded())
        return 0;

    TMainForm main(pub, forms);
    // The main window asks to exit by signal, which ends the event loop started on the last line.
    QObject::connect(&main, &TMainForm::exitRequested, &app, &QApplication::quit);
    // without a window manager (a bare X server) maximising does nothing
    main.setGeometry(main.screen()->availableGeometry());
    main.showMaximized();
    return app.exec();
}
