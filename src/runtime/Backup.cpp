/*
 * Backs up, checks and restores the application database on SQLite or PostgreSQL. SQLite uses
 * sqlite3's online backup API; PostgreSQL runs pg_dump and pg_restore through runTool, with
 * connection arguments on the command line and the password in the environment. A check first
 * reads what a backup holds into a Contents: module versions, tables with their columns, views,
 * and tables that have rows. It reads a SQLite file inside one read transaction and a PostgreSQL
 * archive through two pg_restore passes. matchesCatalog then compares that with a schema rebuilt
 * in memory by replaying the catalog's migrations up to the recorded versions. A restore runs that
 * check first and copies only once it passes.
 */
#include "Backup.h"
#include "Database.h"
#include "FormInfo.h"
#include "MessageCatalogue.h"
#include "Prompter.h"
#include "ModuleCatalog.h"
#include "SqliteExact.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>
#include <functional>
#include <sqlite3.h>

namespace modista {

namespace {

// Copies every page of from's main database over to's main database; BUSY or LOCKED steps sleep 50
// ms and retry, and the loop ends on DONE or on any other code, which becomes the error.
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
        // 256 pages per step, so a lock taken between steps costs a retry rather than failing the
        // whole copy.
        rc = sqlite3_backup_step(b, 256);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(50);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    // Finished before rc is judged, so the backup object is released on success and failure alike.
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
    // Starts from this process's own environment, so the tool inherits everything besides the
    // password.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // the password reaches the child in its environment, never on a command line
    if (!p.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), p.password);
    return env;
}

// Example: host "db", port 5432 and an empty user give -h db -p 5432 --no-password; --no-password
// makes a missing or wrong password fail the run rather than wait on a prompt.
QStringList pgConnectionArgs(const ConnectionParams &p)
{
    QStringList a{QStringLiteral("-h"), p.host, QStringLiteral("-p"), QString::number(p.port)};
    if (!p.user.isEmpty())
        a << QStringLiteral("-U") << p.user;
    a << QStringLiteral("--no-password");
    return a;
}

// Runs an external tool to its end; each line it writes goes to onLine, as
// it comes, so a large archive is never held whole.
bool runTool(const QString &program, const QStringList &args, const QProcessEnvironment &env,
             const std::function<void(const QByteArray &)> &onLine, QString *error)
{
    // The program is found on the search path; if it is not there, nothing is started.
    const QString exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty()) {
        if (error)
            *error = QStringLiteral("找不到程序 %1").arg(program);
        return false;
    }
    QProcess p;
    p.setProcessEnvironment(env);
    // Without a callback nobody reads standard output, so it is discarded instead of buffered.
    if (!onLine)
        p.setStandardOutputFile(QProcess::nullDevice());
    p.start(exe, args);
    if (!p.waitForStarted(10000)) {
        if (error)
            *error = p.errorString();
        return false;
    }
    // The child sees end of input at once, so a tool that reads standard input does not wait for
    // it.
    p.closeWriteChannel();
    auto drain = [&] {
        while (onLine && p.canReadLine())
            onLine(p.readLine());
    };
    // Waits up to a second at a time and hands over only whole lines; a partial line stays
    // buffered until its newline arrives or the process ends.
    while (p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(1000);
        drain();
    }
    drain();
    // A last line with no newline is only readable after exit and is passed on as it is.
    if (onLine && p.bytesAvailable() > 0)
        onLine(p.readAll());
    // A crash or a non-zero exit fails the run, with the tool's standard error, trimmed, as the
    // reason.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

// What a backup holds, as far as restoring it depends on: names in lower case.
struct Contents {
    QHash<QString, int> versions; // module → schema version
    QHash<QString, QSet<QString>> tables; // table → its columns
    QSet<QString> views;
    QSet<QString> withRows; // of the tables asked about
};

QString lower(const QVariant &v)
{
    // Example: " Users " becomes "users", so names compare the same whatever case an engine
    // reports.
    return v.toString().trimmed().toLower();
}

// Reads names and columns of the tables and views of an open SQLite database.
void readSqliteSchema(Database &db, Contents *c)
{
    // The underscore is escaped because it is a wildcard in LIKE; the filter drops only SQLite's
    // own sqlite_ objects.
    QSqlQuery q = db.exec(QStringLiteral("select name, type from sqlite_master where type in ('table', 'view') "
                                         "and name not like 'sqlite\\_%' escape '\\'"));
    QStringList tables;
    while (q.next()) {
        if (q.value(1).toString() == QLatin1String("view"))
            c->views.insert(lower(q.value(0)));
        else
            tables << q.value(0).toString();
    }
    for (const QString &t : tables) {
        QSet<QString> &cols = c->tables[t.toLower()];
        QSqlQuery info = db.exec(QStringLiteral("select name from pragma_table_info(?)"), {t});
        while (info.next())
            cols.insert(lower(info.value(0)));
    }
}

// The schema `catalog` makes at the given versions, made afresh in memory.
bool expectedSchema(const ModuleCatalog &catalog, const QHash<QString, int> &versions, Contents *out, QString *error)
{
    // A scratch in-memory SQLite database replays each module's steps whose version is at most the
    // file's recorded version for it. A module the file does not record reads as 0 and contributes
    // nothing. Example: versions {core: 3} run core steps 1 to 3 and skip 4 and 5.
    Database scratch(ConnectionParams::sqlite(QStringLiteral(":memory:")));
    if (!scratch.open(error))
        return false;
    try {
        for (const ModuleDef &m : catalog.modules())
            for (const Migration &step : m.migrations)
                if (step.version <= versions.value(m.name.toLower()))
                    step.apply(scratch);
        readSqliteSchema(scratch, out);
    } catch (const DbError &e) {
        if (error)
            *error = QStringLiteral("无法核对备份文件的结构：%1").arg(e.message());
        return false;
    }
    // Set to exactly the two columns the file must have, whatever the replay made of this table.
    out->tables[QStringLiteral("schemaversion")] = {QStringLiteral("module"), QStringLiteral("version")};
    return true;
}

// Compares what the file holds with what the catalog makes at its versions.
bool matchesCatalog(const Contents &c, const ModuleCatalog &catalog, QString *error)
{
    auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // A missing core version reads as 0, so a file without it is refused here.
    if (c.versions.value(QStringLiteral("core")) < 1)
        return refuse(QStringLiteral("不是本系统的备份文件"));
    for (const ModuleDef &m : catalog.modules()) {
        int top = 0;
        for (const Migration &step : m.migrations)
            top = std::max(top, step.version);
        // Example: if core's highest step is 5 and the file records 6, the file is refused before
        // any schema is rebuilt.
        if (c.versions.value(m.name.toLower()) > top)
            return refuse(QStringLiteral("备份文件来自较新版本的程序（%1 第 %2 版），不能恢复")
                              .arg(m.name)
                              .arg(c.versions.value(m.name.toLower())));
    }
    Contents want;
    if (!expectedSchema(catalog, c.versions, &want, error))
        return false;
    // Sorted so the same missing table or column is reported on every run; hash order would vary.
    // Tables, columns and views the file has beyond these are not refused.
    QStringList tables = want.tables.keys();
    tables.sort();
    for (const QString &t : tables) {
        const auto have = c.tables.constFind(t);
        if (have == c.tables.constEnd())
            return refuse(QStringLiteral("备份文件不完整：缺少表 %1").arg(t));
        QStringList cols = want.tables.value(t).values();
        cols.sort();
        for (const QString &col : cols)
            if (!have->contains(col))
                return refuse(QStringLiteral("备份文件不完整：表 %1 缺少列 %2").arg(t, col));
    }
    QStringList views = want.views.values();
    views.sort();
    for (const QString &v : views)
        if (!c.views.contains(v))
            return refuse(QStringLiteral("备份文件不完整：缺少视图 %1").arg(v));
    // Rows are required only for modules the file records at version 1 or more.
    for (const ModuleDef &m : catalog.modules())
        if (c.versions.value(m.name.toLower()) > 0)
            for (const QString &t : m.nonEmptyTables)
                if (!c.withRows.contains(t.toLower()))
                    return refuse(QStringLiteral("备份文件不完整：表 %1 没有数据").arg(t));
    return true;
}

// The lowered names of every module's must-have-rows tables; a table two modules both name appears
// twice.
QStringList nonEmptyTables(const ModuleCatalog &catalog)
{
    QStringList out;
    for (const ModuleDef &m : catalog.modules())
        for (const QString &t : m.nonEmptyTables)
            out << t.toLower();
    return out;
}

// A SQLite backup opened read-only; the checks and the copy read it inside
// one read transaction, so what is copied is what was checked.
class SqliteBackup {
public:
    explicit SqliteBackup(const QString &file) : m_file(file), m_db(ConnectionParams::sqlite(file)) {}

    bool check(const ModuleCatalog &catalog, QString *error)
    {
        QFile f(m_file);
        // The header is checked before any driver opens the file, so a non-SQLite file gets the
        // same refusal as a foreign database.
        if (!f.open(QIODevice::ReadOnly) || !f.read(16).startsWith("SQLite format 3"))
            return refuse(error, QStringLiteral("不是本系统的备份文件"));
        f.close();
        QSqlDatabase h = m_db.handle();
        h.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        h.setDatabaseName(m_file);
        if (!h.open())
            return refuse(error, QStringLiteral("无法打开备份文件"));
        Contents c;
        try {
            // Every read from here on sees one snapshot; handle() hands the same connection to the
            // copy, so it reads what was checked.
            m_db.exec(QStringLiteral("BEGIN")); // ends with the connection
            QSqlQuery ic = m_db.exec(QStringLiteral("PRAGMA integrity_check"));
            // A healthy file gives one row, "ok"; otherwise the rows describe the damage.
            if (!ic.next() || ic.value(0).toString() != QLatin1String("ok"))
                return refuse(error, QStringLiteral("备份文件已损坏（完整性检查未通过）"));
            readSqliteSchema(m_db, &c);
            // The key is lower case because readSqliteSchema lowers table names.
            if (!c.tables.contains(QStringLiteral("schemaversion")))
                return refuse(error, QStringLiteral("不是本系统的备份文件"));
            QSqlQuery v = m_db.exec(QStringLiteral("select Module, Version from SchemaVersion"));
            while (v.next())
                c.versions.insert(lower(v.value(0)), v.value(1).toInt());
            for (const QString &t : nonEmptyTables(catalog))
                if (c.tables.contains(t) && m_db.scalar(QStringLiteral("select 1 from %1 limit 1").arg(checkedIdentifier(t))).isValid())
                    c.withRows.insert(t);
        } catch (const DbError &e) {
            return refuse(error, QStringLiteral("备份文件已损坏：%1").arg(e.message()));
        }
        return matchesCatalog(c, catalog, error);
    }

    // The raw handle of the connection that holds the read transaction.
    sqlite3 *handle() const { return sqliteHandle(m_db); }

private:
    static bool refuse(QString *error, const QString &why)
    {
        if (error)
            *error = why;
        return false;
    }
    QString m_file;
    Database m_db;
};

// Reads a pg_dump archive through pg_restore: its table of contents, then
// the whole script it would run, which makes pg_restore read every block.
bool readPgArchive(const QString &file, const ModuleCatalog &catalog, Contents *c, QString *error)
{
    // No server is contacted, so no password or connection options are needed.
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QSet<QString> listed;
    QString toolError;
    const bool listedOk = runTool(
        QStringLiteral("pg_restore"), {QStringLiteral("--list"), QStringLiteral("--"), file}, env,
        [&](const QByteArray &line) {
            // "215; 1259 16390 TABLE public users owner"
            const QList<QByteArray> f = line.simplified().split(' ');
            // In the example the fields are "215;", 1259, 16390, TABLE, public and users, so f[5]
            // is the name; data entries read "TABLE DATA public users" and are skipped by the f[4]
            // test.
            if (f.size() >= 6 && f.at(0).endsWith(';') && (f.at(3) == "TABLE" || f.at(3) == "VIEW") && f.at(4) != "DATA")
                listed.insert(QString::fromUtf8(f.at(5)).toLower());
        },
        &toolError);
    // A listing with no tables or views is refused, even when pg_restore succeeded.
    if (!listedOk || listed.isEmpty()) {
        if (error)
            *error = QStringLiteral("不是本系统的备份文件或文件已损坏：%1").arg(toolError);
        return false;
    }
    const QStringList asked = nonEmptyTables(catalog);
    // While copying is non-empty, lines are COPY data; while columns is set, lines belong to a
    // CREATE TABLE; otherwise lines are tested for the next block.
    QString table, copying; // the CREATE TABLE or COPY being read
    QSet<QString> *columns = nullptr;
    // Example: public."Users" becomes Users after the last dot with the quotes stripped, then
    // "users".
    auto nameOf = [](QByteArray n) {
        n = n.trimmed();
        const int dot = n.lastIndexOf('.');
        if (dot >= 0)
            n = n.mid(dot + 1);
        if (n.startsWith('"') && n.endsWith('"'))
            n = n.mid(1, n.size() - 2);
        return QString::fromUtf8(n).toLower();
    };
    // The script goes to standard output and every line passes through, data included, so reading
    // it makes pg_restore read the whole archive.
    const bool scriptOk = runTool(
        QStringLiteral("pg_restore"), {QStringLiteral("--file=-"), QStringLiteral("--"), file}, env,
        [&](const QByteArray &raw) {
            const QByteArray line = raw.endsWith('\n') ? raw.chopped(1) : raw;
            if (!copying.isEmpty()) {
                // A line holding only backslash-dot ends the COPY block.
                if (line == "\\.") {
                    copying.clear();
                } else if (copying == QLatin1String("schemaversion")) {
                    const QList<QByteArray> cells = line.split('\t');
                    // Rows are tab-separated; a two-cell row such as "core", "5" records core at
                    // 5.
                    if (cells.size() == 2)
                        c->versions.insert(QString::fromUtf8(cells.at(0)).trimmed().toLower(), cells.at(1).toInt());
                } else if (asked.contains(copying)) {
                    // Any one data line marks the table as having rows.
                    c->withRows.insert(copying);
                }
                return;
            }
            if (columns) {
                if (line.startsWith(");")) {
                    columns = nullptr;
                } else if (line.startsWith("    ")) {
                    const QByteArray col = line.trimmed().split(' ').value(0);
                    columns->insert(nameOf(col));
                }
                return;
            }
            if (line.startsWith("CREATE TABLE ") && line.endsWith(" (")) {
                // Example: "CREATE TABLE public.users (" is 27 bytes; dropping the 13-byte prefix
                // and 2-byte suffix leaves "public.users".
                table = nameOf(line.mid(13, line.size() - 15));
                columns = &c->tables[table];
            } else if (line.startsWith("CREATE VIEW ") && line.endsWith(" AS")) {
                // Example: "CREATE VIEW public.v AS" drops 12 bytes in front and 3 behind, leaving
                // "public.v".
                c->views.insert(nameOf(line.mid(12, line.size() - 15)));
            } else if (line.startsWith("COPY ") && line.endsWith(" FROM stdin;")) {
                // Example: "COPY public.users (a, b) FROM stdin;" takes the first word after COPY,
                // "public.users", giving "users".
                const QString t = nameOf(line.mid(5).split(' ').value(0));
                copying = t;
            }
        },
        &toolError);
    if (!scriptOk) {
        if (error)
            *error = QStringLiteral("备份文件已损坏：%1").arg(toolError);
        return false;
    }
    // whatever the script says, a table pg_restore does not list is not there
    for (auto it = c->tables.begin(); it != c->tables.end();)
        it = listed.contains(it.key()) ? std::next(it) : c->tables.erase(it);
    for (auto it = c->views.begin(); it != c->views.end();)
        it = listed.contains(*it) ? std::next(it) : c->views.erase(it);
    return true;
}
} // namespace

// Writes to the target only after a complete copy: SQLite goes to file.part and is renamed over
// the target, while PostgreSQL writes a pg_dump custom-format archive.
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
        // Clears a leftover partial file, so the copy starts from an empty file.
        QFile::remove(tmp);
        sqlite3 *dst = nullptr;
        // sqlite3_open may return a handle even on failure; it carries the message and is closed
        // after it is read.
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
    // The "--" keeps a database name that starts with "-" from being read as an option.
    args << QStringLiteral("-Fc") << QStringLiteral("--file=") + file << QStringLiteral("--") << p.database;
    // No callback, so pg_dump's standard output is discarded.
    return runTool(QStringLiteral("pg_dump"), args, pgEnvironment(p), {}, error);
}


// db decides only which engine's format to expect; the backup is read without touching the
// database.
bool checkBackup(Database &db, const QString &file, const ModuleCatalog &catalog, QString *error)
{
    if (!QFile::exists(file)) {
        if (error)
            *error = QStringLiteral("备份文件不存在");
        return false;
    }
    if (db.isSqlite())
        return SqliteBackup(file).check(catalog, error);
    Contents c;
    return readPgArchive(file, catalog, &c, error) && matchesCatalog(c, catalog, error);
}

bool restoreDatabase(Database &db, const QString &file, const ModuleCatalog &catalog, QString *error)
{
    if (db.isSqlite()) {
        sqlite3 *live = sqliteHandle(db);
        if (!live) {
            if (error)
                *error = QStringLiteral("数据库未连接");
            return false;
        }
        if (!QFile::exists(file)) {
            if (error)
                *error = QStringLiteral("备份文件不存在");
            return false;
        }
        SqliteBackup backup(file);
        // The same SqliteBackup both checks and supplies the copy, so the copy reads the checked
        // snapshot.
        if (!backup.check(catalog, error))
            return false;
        // The backup API swaps the whole content in one write transaction.
        return copySqlite(backup.handle(), live, error);
    }
    if (!checkBackup(db, file, catalog, error))
        return false;
    // A copy of the parameters, kept for pg_restore and the reopen after close.
    const ConnectionParams p = db.params();
    // Releases this connection's hold on the database before pg_restore drops and recreates its
    // objects.
    db.close();
    QStringList args = pgConnectionArgs(p);
    // --clean with --if-exists drops each object before recreating it without failing on missing
    // ones; --single-transaction makes the restore all or nothing; --no-owner skips ownership.
    args << QStringLiteral("--clean") << QStringLiteral("--if-exists") << QStringLiteral("--single-transaction")
         << QStringLiteral("--no-owner") << QStringLiteral("--dbname=") + p.database << QStringLiteral("--") << file;
    const bool ok = runTool(QStringLiteral("pg_restore"), args, pgEnvironment(p), {}, error);
    QString reopenError;
    // Reopened whether or not the restore worked; a reopen failure is appended to the error text.
    if (!db.open(&reopenError) && error)
        *error += reopenError;
    return ok;
}

// Needs edit right on form Ctrl10; an empty file name from the dialog counts as cancelled and
// returns false without a message.
bool backupForUser(Database &db, const QString &userId)
{
    // a backup holds every figure of the factory: only for those who may make one
    if (!hasRight(db, userId, QStringLiteral("Ctrl10"), &TFormPower::EditYN)) {
        ShowMsg(Msg::NoRight);
        return false;
    }
    const QString file = prompter().saveFileName(QStringLiteral("数据备份"), QStringLiteral("*.Bak"));
    if (file.isEmpty())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    bool ok = false;
    try {
        // A database exception is caught so the wait cursor is restored and the failure message
        // shown either way.
        ok = backupDatabase(db, file, &error);
    } catch (const DbError &e) {
        error = e.message();
    }
    QApplication::restoreOverrideCursor();
    ShowMsg(ok ? Msg::Done : Msg::Failed);
    return ok;
}

} // namespace modista
