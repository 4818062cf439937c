/*
 * Command-line front end to runSetup. It parses --home, --admin-password and --demo and resolves
 * the folder from the --home value and the program's own folder. Each log line goes to stdout; a
 * failure goes to stderr with exit code 1. A generated administrator password is printed once, and
 * the last line says whether anything changed.
 */
#include "Areas.h"
#include "ModuleCatalog.h"
#include "ServerConfig.h"
#include "Setup.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

using namespace modista;

int main(int argc, char **argv)
{
    // the demo's pictures are drawn, text and all, without a screen
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("modista-setup"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("创建或升级 Modista 数据库"));
    parser.addHelpOption();
    QCommandLineOption home(QStringLiteral("home"), QStringLiteral("工作站文件夹（含 Server.ini）"), QStringLiteral("DIR"));
    QCommandLineOption pw(QStringLiteral("admin-password"), QStringLiteral("管理员密码"), QStringLiteral("PW"));
    QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("新数据库载入示范工厂数据"));
    parser.addOptions({home, pw, demo});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    SetupOptions opt;
    // parser.value gives an empty string when --home is absent; resolveAppFolder then also
    // receives the program's folder.
    opt.home = resolveAppFolder(parser.value(home), QCoreApplication::applicationDirPath());
    opt.adminPassword = parser.value(pw);
    opt.demo = parser.isSet(demo);
    const SetupResult r = runSetup(opt, builtinModules(), [&](const QString &s) { out << s << Qt::endl; });
    if (!r.ok) {
        err << QStringLiteral("安装失败：") << r.error << Qt::endl;
        return 1;
    }
    // generatedPassword is non-empty only when no password was given and the administrator was
    // just made.
    if (r.adminCreated && !r.generatedPassword.isEmpty())
        out << QStringLiteral("管理员登陆编号：admin  密码：") << r.generatedPassword
            << QStringLiteral("  （只显示这一次，请记下）") << Qt::endl;
    // "Ready" is printed when the schema changed, the administrator was made or the demo was
    // loaded; otherwise the database was already current.
    out << (r.report.changes() || r.adminCreated || r.demoLoaded ? QStringLiteral("数据库已就绪。")
                                                                 : QStringLiteral("数据库已是最新，无需更改。"))
        << Qt::endl;
    return 0;
}
