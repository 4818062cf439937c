/*
 * Brings a workstation folder to a working database. runSetup makes the folder, writes a default
 * Server.ini when none can be read, and has ensureDatabaseExists make sure the database is there.
 * It then opens the database and installs the schema, the administrator, optional demo data and
 * the local store. For SQLite, ensureDatabaseExists only prepares the file's folder; for a server
 * it connects to the "postgres" maintenance database to run CREATE DATABASE. SetupResult::ok stays
 * false until the last step, and every early return leaves its reason in SetupResult::error.
 */
#include "Setup.h"
#include "Database.h"
#include "LocalStore.h"
#include "ModuleCatalog.h"
#include "Password.h"
#include "PubClass.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace modista {

// created is always written and must not be null; error may be null, and then failures give no
// reason.
bool ensureDatabaseExists(const ServerConfig &config, const QString &appFolder, bool *created, QString *error)
{
    *created = false;
    const ConnectionParams params = ConnectionParams::fromConfig(config, appFolder);
    // For SQLite, "created" only means the file was absent. Just its parent folder is made here,
    // and true is returned without opening anything.
    if (params.isSqlite()) {
        *created = !QFileInfo::exists(params.file);
        QDir().mkpath(QFileInfo(params.file).absolutePath());
        return true;
    }
    // The name is pasted into the CREATE DATABASE text below, so anything but a plain identifier
    // stops here.
    if (!isSafeIdentifier(params.database)) {
        if (error)
            *error = QStringLiteral("数据库名称不合法：%1").arg(params.database);
        return false;
    }
    // The copy keeps host, port and login and swaps only the database, because the target may not
    // exist yet and cannot be opened.
    ConnectionParams admin = params;
    admin.database = QStringLiteral("postgres");
    Database maint(admin);
    if (!maint.open(error))
        return false;
    try {
        // A found row gives a valid value. An existing database returns true with *created left
        // false.
        if (maint.scalar(QStringLiteral("select 1 from pg_database where datname=?"), {params.database}).isValid())
            return true;
        // a database name cannot be bound; it was checked to be a plain identifier
        maint.exec(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0").arg(params.database));
        *created = true;
        return true;
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

SetupResult runSetup(const SetupOptions &options, const ModuleCatalog &catalog,
                     const std::function<void(const QString &)> &log)
{
    SetupResult res;
    auto say = [&](const QString &s) {
        if (log)
            log(s);
    };
    // The trailing slash lets later concatenation stay inside the folder. For example, "/data/ws"
    // becomes "/data/ws/", so home + "share" is "/data/ws/share".
    const QString home = withTrailingSlash(QFileInfo(normalizePath(options.home)).absoluteFilePath());
    if (!QFileInfo::exists(home)) {
        // a workstation folder of its own holds the password and the data: its owner's alone
        QDir().mkpath(home);
        // Permissions are set only on a folder made here; an existing folder keeps its own.
        QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ServerConfig cfg;
    // The config is reset after a failed read so that nothing partly read survives into the
    // defaults written out.
    if (!ServerConfig::read(home, &cfg)) {
        cfg = ServerConfig{};
        // a workstation of its own keeps the shared files (pictures, help) beside its data
        cfg.shareFile = home + QStringLiteral("share");
        if (!cfg.write(home)) {
            res.error = QStringLiteral("无法写入 %1Server.ini").arg(home);
            return res;
        }
        say(QStringLiteral("已创建 %1Server.ini（内置数据库）").arg(home));
    }
    if (!ensureDatabaseExists(cfg, home, &res.databaseCreated, &res.error))
        return res;
    Database db(ConnectionParams::fromConfig(cfg, home));
    if (!db.open(&res.error))
        return res;
    try {
        res.report = installSchema(db, catalog);
        if (res.report.migrations)
            say(QStringLiteral("数据库结构已更新（%1 步）").arg(res.report.migrations));
        for (const QString &line : std::as_const(res.report.malformedDates))
            say(QStringLiteral("警告：") + line);
        // A generated password goes into the result only when the administrator is new. A rerun
        // against an existing administrator therefore never shows a password that was not stored.
        QString password = options.adminPassword;
        const bool generate = password.isEmpty();
        if (generate)
            password = generatePassword();
        res.adminCreated = ensureAdministrator(db, password);
        if (res.adminCreated && generate)
            res.generatedPassword = password;
        else if (!res.adminCreated && !options.adminPassword.isEmpty()) {
            const QString stored = db.scalar(QStringLiteral("select PassW from Users where UserID=?"),
                                             {QString::fromLatin1(kAdminUserId)})
                                       .toString();
            if (!verifyPassword(stored, options.adminPassword)) {
                setUserPassword(db, QString::fromLatin1(kAdminUserId), options.adminPassword);
                say(QStringLiteral("管理员密码已重设"));
            }
        }
        // A version of 0 means the demo was never loaded. Its marker row is written in the same
        // runTransaction call as the data, so a later run with demo set skips this block.
        if (options.demo && installedVersion(db, QStringLiteral("demo")) == 0) {
            runTransaction(db, [&] {
                for (const ModuleDef &m : catalog.modules())
                    if (m.demo)
                        m.demo(db);
                db.exec(QStringLiteral("insert into SchemaVersion (Module, Version) values ('demo', 1)"));
            });
            res.demoLoaded = true;
            say(QStringLiteral("示范数据已载入"));
            // The pictures are written after the transaction. A missing share folder is only
            // logged and does not make the setup fail.
            const QString share = cfg.shareFile.trimmed();
            if (share.isEmpty()) {
                say(QStringLiteral("Server.ini 未设定共享文件夹（ForUpdate/ShareFile），示范图片没有写入"));
            } else {
                for (const ModuleDef &m : catalog.modules())
                    if (m.demoFiles)
                        m.demoFiles(withTrailingSlash(share));
            }
        }
        LocalStore local(joinPath(home, QString::fromLatin1(kLocalStoreFile)));
        if (!local.open(&res.error))
            return res;
        // Work tables are built from the open database; local tables from the catalog alone.
        local.createWorkTables(db, catalog.workTables());
        local.createLocalTables(catalog.localTables());
    } catch (const DbError &e) {
        res.error = e.message();
        return res;
    }
    // the settings may hold the database password; the files hold the data
    QStringList privateFiles{joinPath(home, QStringLiteral("Server.ini")), joinPath(home, QString::fromLatin1(kLocalStoreFile))};
    if (cfg.driver == ServerConfig::Driver::SQLite)
        privateFiles << db.params().file;
    for (const QString &f : privateFiles)
        if (QFileInfo::exists(f))
            QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    res.ok = true;
    return res;
}

} // namespace modista
