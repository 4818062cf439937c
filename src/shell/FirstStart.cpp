/*
 * Helpers for a workstation's first start. needsFirstStart checks for Server.ini, and
 * serverSettingsProblem and testServer check typed PostgreSQL settings. setUpEmbedded and
 * setUpServer each run runSetup through setUpTakingBack. That wrapper notes which setup files are
 * missing beforehand and removes just those when the result is not ok.
 */
#include "FirstStart.h"
#include "Database.h"
#include "PubClass.h"
#include "ModuleCatalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace modista {

namespace {

// The files a setup may create in the folder; those that were not there
// before are removed again when it fails.
QStringList setupFiles(const QString &appFolder)
{
    // Three names times four suffixes give twelve paths, covering each file together with its
    // SQLite side files (e.g. Modista.db, Modista.db-wal, Modista.db-shm, Modista.db-journal).
    QStringList files;
    for (const QString &name : {QString::fromLatin1(kServerIni), QString::fromLatin1(kLocalStoreFile), QStringLiteral("Modista.db")})
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            files << joinPath(appFolder, name + QLatin1String(suffix));
    return files;
}

SetupResult setUpTakingBack(const QString &appFolder, const std::function<SetupResult()> &work)
{
    // The snapshot is taken before anything is made. Files that were already there, such as an
    // earlier Server.ini, survive a failed run.
    QStringList created;
    for (const QString &f : setupFiles(appFolder))
        if (!QFileInfo::exists(f))
            created << f;
    if (!QFileInfo::exists(appFolder)) {
        // holds the database password and the data: its owner's alone
        QDir().mkpath(appFolder);
        QFile::setPermissions(appFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The folder made above is not removed on failure; only the listed files are.
    SetupResult r = work();
    if (!r.ok)
        for (const QString &f : std::as_const(created))
            QFile::remove(f);
    return r;
}

} // namespace

bool needsFirstStart(const QString &appFolder)
{
    return !QFileInfo::exists(joinPath(appFolder, QString::fromLatin1(kServerIni)));
}

QString serverSettingsProblem(const ServerConfig &server)
{
    if (server.host.trimmed().isEmpty())
        return QStringLiteral("请填写服务器地址。");
    // The same range as the port box on the first-start form.
    if (server.port <= 0 || server.port > 65535)
        return QStringLiteral("端口应在 1 到 65535 之间。");
    // The name is trimmed the same way setUpServer trims it before writing. It must be a plain
    // identifier because ensureDatabaseExists pastes it into SQL.
    if (!isSafeIdentifier(server.database.trimmed()))
        return QStringLiteral("数据库名称只能由字母、数字和下划线组成。");
    if (server.user.trimmed().isEmpty())
        return QStringLiteral("请填写登陆名。");
    return {};
}

bool testServer(const ServerConfig &server, QString *error, QString *note)
{
    // error must not be null; note may be.
    const QString problem = serverSettingsProblem(server);
    if (!problem.isEmpty()) {
        *error = problem;
        return false;
    }
    ConnectionParams params = ConnectionParams::fromConfig(server, QString());
    QString firstError;
    {
        Database db(params);
        if (db.open(&firstError))
            return true;
    }
    // the database may simply not be there yet: the server's own one tells
    params.database = QStringLiteral("postgres");
    Database maint(params);
    // When both fail, the first error is kept, since it concerns the database that was asked for.
    if (!maint.open()) {
        *error = firstError;
        return false;
    }
    try {
        // A missing database passes with a note; runSetup creates it later.
        if (!maint.scalar(QStringLiteral("select 1 from pg_database where datname=?"), {server.database.trimmed()}).isValid()) {
            if (note)
                *note = QStringLiteral("服务器上还没有数据库 %1，确定后将创建。").arg(server.database.trimmed());
            return true;
        }
    } catch (const DbError &e) {
        *error = e.message();
        return false;
    }
    *error = firstError; // it exists, but this login may not open it
    return false;
}

SetupResult setUpEmbedded(const QString &appFolder, bool demo, const ModuleCatalog &catalog)
{
    // Only the embedded setup can load the demo.
    return setUpTakingBack(appFolder, [&] {
        SetupOptions o;
        o.home = appFolder;
        o.demo = demo;
        return runSetup(o, catalog);
    });
}

SetupResult setUpServer(const QString &appFolder, const ServerConfig &server, const ModuleCatalog &catalog)
{
    return setUpTakingBack(appFolder, [&] {
        ServerConfig cfg = server;
        // Host, user and database are trimmed before Server.ini is written; the password is kept
        // exactly as typed.
        cfg.driver = ServerConfig::Driver::PostgreSQL;
        cfg.host = cfg.host.trimmed();
        cfg.user = cfg.user.trimmed();
        cfg.database = cfg.database.trimmed();
        SetupResult r;
        if (!cfg.write(appFolder)) {
            r.error = QStringLiteral("无法写入 %1").arg(joinPath(appFolder, QString::fromLatin1(kServerIni)));
            return r;
        }
        // No administrator password is given, so a new administrator gets a generated one, and the
        // demo stays off.
        SetupOptions o;
        o.home = appFolder;
        return runSetup(o, catalog);
    });
}

} // namespace modista
