#include "Backup.h"
#include "Database.h"
#include "ModuleCatalog.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDriver>
#include <QStandardPaths>
#include <QUuid>
#include <sqlite3.h>

namespace modista {

namespace {

sqlite3 *sqliteHandle(Database &db)
{
    const QVariant v = db.handle().driver()->handle();
    if (qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.data());
}

bool copySqlite(sqlite3 *from, sqlite3 *to, QString *error)
{
    sqlite3_backup *b = sqlite3_backup_init(to, "main", from, "main");
    if (!b) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(to));
        return false;
    }
    int rc;
    do {
        rc = sqlite3_backup_step(b, 256);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(50);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errstr(rc));
        return false;
    }
    return true;
}

QProcessEnvironment pgEnvironment(const ConnectionParams &p)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // the password reaches the child in its environment, never on a command line
    if (!p.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), p.password);
    return env;
}

QStringList pgConnectionArgs(const ConnectionParams &p)
{
    QStringList a{QStringLiteral("-h"), p.host, QStringLiteral("-p"), QString::number(p.port)};
    if (!p.user.isEmpty())
        a << QStringLiteral("-U") << p.user;
    a << QStringLiteral("--no-password");
    return a;
}

bool runTool(const QString &program, const QStringList &args, const QProcessEnvironment &env, QByteArray *out,
             QString *error)
{
    const QString exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty()) {
        if (error)
            *error = QStringLiteral("找不到程序 %1").arg(program);
        return false;
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(exe, args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(-1)) {
        if (error)
            *error = p.errorString();
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

} // namespace

bool backupDatabase(Database &db, const QString &file, QString *error)
{
    if (db.isSqlite()) {
        sqlite3 *src = sqliteHandle(db);
        if (!src) {
            if (error)
                *error = QStringLiteral("数据库未连接");
            return false;
        }
        const QString tmp = file + QStringLiteral(".part");
        QFile::remove(tmp);
        sqlite3 *dst = nullptr;
        if (sqlite3_open(QFile::encodeName(tmp).constData(), &dst) != SQLITE_OK) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(dst));
            sqlite3_close(dst);
            return false;
        }
        const bool ok = copySqlite(src, dst, error);
        sqlite3_close(dst);
        if (!ok) {
            QFile::remove(tmp);
            return false;
        }
        QFile::remove(file);
        return QFile::rename(tmp, file);
    }
    const ConnectionParams &p = db.params();
    QStringList args = pgConnectionArgs(p);
    args << QStringLiteral("-Fc") << QStringLiteral("-f") << file << QStringLiteral("-d") << p.database;
    return runTool(QStringLiteral("pg_dump"), args, pgEnvironment(p), nullptr, error);
}

int backupSchemaVersion(Database &db, const QString &file, QString *error)
{
    if (!QFile::exists(file)) {
        if (error)
            *error = QStringLiteral("文件不存在");
        return 0;
    }
    if (db.isSqlite()) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly) || !f.read(16).startsWith("SQLite format 3")) {
            if (error)
                *error = QStringLiteral("不是本系统的备份文件");
            return 0;
        }
        f.close();
        Database probe(ConnectionParams::sqlite(file));
        {
            QSqlDatabase h = probe.handle();
            h.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            h.setDatabaseName(file);
            if (!h.open()) {
                if (error)
                    *error = QStringLiteral("无法打开备份文件");
                return 0;
            }
        }
        try {
            if (!probe.tableExists(QStringLiteral("SchemaVersion")))
                return 0;
            return probe.scalar(QStringLiteral("select Version from SchemaVersion where Module='core'")).toInt();
        } catch (const DbError &e) {
            if (error)
                *error = e.message();
            return 0;
        }
    }
    // Pull just the version table's data out of the archive.
    QByteArray out;
    const QStringList args{QStringLiteral("--data-only"), QStringLiteral("-t"), QStringLiteral("schemaversion"),
                           QStringLiteral("-f"), QStringLiteral("-"), QStringLiteral("--"), file};
    if (!runTool(QStringLiteral("pg_restore"), args, QProcessEnvironment::systemEnvironment(), &out, error))
        return 0;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> cells = line.split('\t');
        if (cells.size() == 2 && cells.at(0) == "core")
            return cells.at(1).trimmed().toInt();
    }
    if (error)
        *error = QStringLiteral("不是本系统的备份文件");
    return 0;
}

bool restoreDatabase(Database &db, const QString &file, QString *error)
{
    const int version = backupSchemaVersion(db, file, error);
    if (version < 1 || version > kCoreSchemaVersion) {
        if (error && error->isEmpty())
            *error = QStringLiteral("不是本系统可识别版本的备份文件");
        return false;
    }
    if (db.isSqlite()) {
        sqlite3 *live = sqliteHandle(db);
        sqlite3 *src = nullptr;
        if (!live || sqlite3_open_v2(QFile::encodeName(file).constData(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(src);
            if (error)
                *error = QStringLiteral("无法打开备份文件");
            return false;
        }
        // The backup API swaps the whole content in one write transaction.
        const bool ok = copySqlite(src, live, error);
        sqlite3_close(src);
        return ok;
    }
    const ConnectionParams p = db.params();
    db.close();
    QStringList args = pgConnectionArgs(p);
    args << QStringLiteral("--clean") << QStringLiteral("--if-exists") << QStringLiteral("--single-transaction")
         << QStringLiteral("--no-owner") << QStringLiteral("-d") << p.database << QStringLiteral("--") << file;
    const bool ok = runTool(QStringLiteral("pg_restore"), args, pgEnvironment(p), nullptr, error);
    QString reopenError;
    if (!db.open(&reopenError) && error)
        *error += reopenError;
    return ok;
}

} // namespace modista
