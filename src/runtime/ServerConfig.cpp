/*
 * Locates the application folder and reads and writes the workstation's Server.ini through
 * IniFile, turning its SeverInfo and ForUpdate entries into a ServerConfig and back. The path
 * helpers turn backslashes into slashes, so every path built here, from resolveAppFolder to
 * sqliteFile, uses "/" and ends a folder in exactly one slash. read fills a fresh ServerConfig and
 * copies it to out only after the file loaded, so a failed load leaves out untouched. write leaves
 * out the default database name and the PostgreSQL-only keys, and read restores their defaults
 * when they are absent.
 */
#include "ServerConfig.h"
#include "IniFile.h"
#include "InstalledLayout.h"

#include <QDir>
#include <QFileInfo>

namespace modista {

QString normalizePath(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

QString withTrailingSlash(const QString &folder)
{
    QString f = normalizePath(folder);
    if (f.isEmpty())
        return f;
    // Collapses a run of trailing slashes one at a time: "a///" becomes "a//" and then "a/"; the
    // size check keeps a lone "/" from being chopped.
    while (f.size() > 1 && f.endsWith(QLatin1String("//")))
        f.chop(1);
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

QString joinPath(const QString &folder, const QString &file)
{
    QString f = normalizePath(file);
    // Leading slashes of the file are dropped only when there is a folder to join to, so
    // joinPath("d", "/x") gives "d/x" while joinPath("", "/x") keeps "/x".
    while (f.startsWith(QLatin1Char('/')) && !folder.isEmpty())
        f.remove(0, 1);
    if (folder.isEmpty())
        return f;
    return withTrailingSlash(folder) + f;
}

QString resolveAppFolder(const QString &homeArg, const QString &executableFolder)
{
    QString dir = homeArg;
    if (dir.isEmpty())
        dir = qEnvironmentVariable("MODISTA_HOME");
    // Without --home or MODISTA_HOME, an installed layout keeps its data in the user's data
    // folder, and anything else keeps it in the executable's own folder.
    if (dir.isEmpty())
        dir = isInstalledLayout(executableFolder) ? userDataFolder() : executableFolder;
    // A relative folder such as "data" is made absolute against the current directory here, once.
    return withTrailingSlash(QFileInfo(normalizePath(dir)).absoluteFilePath());
}

bool isInstalledLayout(const QString &executableFolder)
{
    const QDir bin(normalizePath(executableFolder));
    // Installed means the executable sits in a folder named bin whose sibling share/modista exists
    // as a directory, e.g. /usr/bin beside /usr/share/modista.
    return bin.dirName() == QLatin1String("bin") && QFileInfo(bin.absoluteFilePath(QStringLiteral("../share/modista"))).isDir();
}

QString userDataFolder()
{
    // the XDG rule itself: a relative XDG_DATA_HOME is invalid and ignored
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    // With XDG_DATA_HOME unset and home /home/u, this gives /home/u/.local/share/modista/.
    return withTrailingSlash(base) + QStringLiteral("modista/");
}

bool ServerConfig::read(const QString &appFolder, ServerConfig *out, bool withSecrets)
{
    bool ok = false;
    const IniFile ini = IniFile::load(joinPath(appFolder, QString::fromLatin1(kServerIni)), &ok);
    if (!ok)
        return false;
    // Suspect lines only raise a warning; their values are still read as they stand.
    for (const QString &line : ini.suspectLines())
        qWarning("Server.ini: %s —— 值里像是带了行尾注释，注释请另起一行", qPrintable(line));
    ServerConfig c;
    // The section name is spelled "SeverInfo" in every installed file.
    const QString sec = QStringLiteral("SeverInfo");
    const QString driver = ini.value(sec, QStringLiteral("Driver")).trimmed();
    // Only PostgreSQL or QPSQL, in any letter case, select PostgreSQL; an empty or unknown Driver
    // falls back to SQLite.
    c.driver = driver.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0
                       || driver.compare(QLatin1String("QPSQL"), Qt::CaseInsensitive) == 0
                   ? Driver::PostgreSQL
                   : Driver::SQLite;
    c.host = normalizePath(ini.value(sec, QStringLiteral("Host")));
    // Left unread, the password stays the empty default.
    if (withSecrets)
        c.password = ini.value(sec, QStringLiteral("PassW"));
    bool portOk = false;
    const int port = ini.value(sec, QStringLiteral("Port")).toInt(&portOk);
    // A missing, non-numeric, zero or negative Port falls back to 5432.
    c.port = portOk && port > 0 ? port : 5432;
    c.user = ini.value(sec, QStringLiteral("User"));
    const QString db = ini.value(sec, QStringLiteral("Database")).trimmed();
    // A blank Database keeps the default name Modista.
    if (!db.isEmpty())
        c.database = db;
    c.shareFile = normalizePath(ini.value(QStringLiteral("ForUpdate"), QStringLiteral("ShareFile")));
    c.exeName = ini.value(QStringLiteral("ForUpdate"), QStringLiteral("ExeName"));
    *out = c;
    return true;
}

bool ServerConfig::write(const QString &appFolder) const
{
    IniFile ini;
    const QString sec = QStringLiteral("SeverInfo");
    ini.setValue(sec, QStringLiteral("Driver"), driverName());
    ini.setValue(sec, QStringLiteral("Host"), host);
    ini.setValue(sec, QStringLiteral("PassW"), password);
    // Port and User mean nothing to SQLite, so they are written only for PostgreSQL.
    if (driver == Driver::PostgreSQL) {
        ini.setValue(sec, QStringLiteral("Port"), QString::number(port));
        ini.setValue(sec, QStringLiteral("User"), user);
    }
    // The default name is not written; read supplies it again when the key is absent.
    if (database != QLatin1String("Modista"))
        ini.setValue(sec, QStringLiteral("Database"), database);
    ini.setValue(QStringLiteral("ForUpdate"), QStringLiteral("ShareFile"), shareFile);
    ini.setValue(QStringLiteral("ForUpdate"), QStringLiteral("ExeName"), exeName);
    // it may hold the database password: its owner's alone from the first byte
    return ini.save(joinPath(appFolder, QString::fromLatin1(kServerIni)), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString ServerConfig::sqliteFile(const QString &appFolder) const
{
    // An empty or "(Local)" host means Modista.db in the app folder. A relative host is taken from
    // the app folder, e.g. "data/x.db" becomes APPFOLDER/data/x.db, and an absolute one is used as
    // it is.
    if (host.trimmed().isEmpty() || host.trimmed() == QLatin1String("(Local)"))
        return joinPath(appFolder, QStringLiteral("Modista.db"));
    const QString h = normalizePath(host.trimmed());
    return QDir::isAbsolutePath(h) ? h : joinPath(appFolder, h);
}

QString ServerConfig::place(const QString &appFolder) const
{
    if (driver == Driver::SQLite)
        return sqliteFile(appFolder);
    const QString server = host.trimmed().isEmpty() ? QStringLiteral("localhost") : host.trimmed();
    // E.g. database Modista with an empty host and port 5432 gives "Modista@localhost:5432".
    return QStringLiteral("%1@%2:%3").arg(database, server).arg(port);
}

} // namespace modista
