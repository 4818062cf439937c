/*
 * Start-up helpers that share no state and can each be called alone: a check that the configured
 * database is reachable and holds the SchemaVersion and FormInfo tables, a detached launch of the
 * setup program beside the executable, reading the optional skin style sheet, and font
 * substitutions that map the stored Chinese font names onto Noto CJK.
 */
#include "StartUp.h"
#include "Database.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QProcess>

namespace modista {

bool CheckServerDatabase(const ServerConfig &config, const QString &appFolder)
{
    const ConnectionParams params = ConnectionParams::fromConfig(config, appFolder);
    // A SQLite file that is missing counts as no database, and no open is tried.
    if (params.isSqlite() && !QFileInfo::exists(params.file))
        return false;
    Database db(params);
    if (!db.open())
        return false;
    try {
        // Both tables must exist, and a query error while looking counts as absent instead of
        // leaving the function.
        return db.tableExists(QStringLiteral("SchemaVersion")) && db.tableExists(QStringLiteral("FormInfo"));
    } catch (const DbError &) {
        return false;
    }
}

bool startSetupProgram(const QString &appFolder)
{
    const QString exe = QCoreApplication::applicationDirPath() + QStringLiteral("/modista-setup");
    if (!QFileInfo::exists(exe))
        return false;
    return QProcess::startDetached(exe, {QStringLiteral("--home=") + appFolder});
}

QString loadSkin(const QString &appFolder)
{
    // The name is appended with no separator, so appFolder must already end with a slash.
    QFile f(appFolder + QStringLiteral("mxp.skn"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

void installChineseFonts()
{
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"));
    QFont::insertSubstitution(QStringLiteral("黑体"), QStringLiteral("Noto Sans CJK SC"));
    QFont::insertSubstitution(QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"));
    QFont::insertSubstitution(QStringLiteral("SimHei"), QStringLiteral("Noto Sans CJK SC"));
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPointSize(10);
    QApplication::setFont(f);
}

} // namespace modista
