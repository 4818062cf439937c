#include "Database.h"
#include "ModuleCatalog.h"
#include "SqliteExact.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace modista {

DbError::DbError(const QString &message, Kind kind, const QString &sql)
    : std::runtime_error(message.toStdString()), m_message(message), m_sql(sql), m_kind(kind)
{
}

ConnectionParams ConnectionParams::fromConfig(const ServerConfig &cfg, const QString &appFolder)
{
    ConnectionParams p;
    p.driver = cfg.driver;
    if (cfg.driver == ServerConfig::Driver::SQLite) {
        p.file = cfg.sqliteFile(appFolder);
    } else {
        p.host = cfg.host.trimmed().isEmpty() || cfg.host.trimmed() == QLatin1String("(Local)")
                     ? QStringLiteral("localhost")
                     : cfg.host.trimmed();
        p.port = cfg.port;
        p.user = cfg.user;
        p.password = cfg.password;
        p.database = cfg.database;
    }
    return p;
}

ConnectionParams ConnectionParams::sqlite(const QString &file)
{
    ConnectionParams p;
    p.file = file;
    return p;
}

static QAtomicInt s_connectionCounter;

Database::Database(ConnectionParams params)
    : m_params(std::move(params)),
      m_name(QStringLiteral("modista-%1").arg(s_connectionCounter.fetchAndAddRelaxed(1)))
{
    QSqlDatabase::addDatabase(m_params.isSqlite() ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), m_name);
}

Database::~Database()
{
    close();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Database::open(QString *error)
{
    QSqlDatabase db = handle();
    if (db.isOpen())
        return true;
    if (m_params.isSqlite()) {
        db.setDatabaseName(m_params.file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    } else {
        db.setHostName(m_params.host);
        db.setPort(m_params.port);
        db.setUserName(m_params.user);
        db.setPassword(m_params.password);
        db.setDatabaseName(m_params.database);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    const QStringList setup = m_params.isSqlite()
                                  ? QStringList{QStringLiteral("PRAGMA journal_mode=WAL"),
                                                QStringLiteral("PRAGMA synchronous=NORMAL")}
                                  : QStringList{QStringLiteral("SET client_min_messages TO warning")};
    // straight to the driver: a failure here must not start a reconnection
    for (const QString &statement : setup) {
        QSqlQuery q(db);
        if (!q.exec(statement)) {
            if (error)
                *error = q.lastError().text();
            db.close();
            return false;
        }
    }
    if (m_params.isSqlite())
        installExactSums(sqliteHandle(*this));
    m_opened = true;
    m_lost = false;
    return true;
}

void Database::close()
{
    m_prepared.clear();
    QSqlDatabase db = handle();
    if (db.isOpen())
        db.close();
    m_depth = 0;
    m_lost = false;
    // closed on purpose: stays closed until opened again
    m_opened = false;
}

bool Database::isOpen() const
{
    return handle().isOpen();
}

namespace {

const QString kLost = QStringLiteral("与数据库服务器的连接已断开，服务器恢复后会自动重新连接。");
const QString kLostInTransaction =
    QStringLiteral("与数据库服务器的连接在保存过程中断开，本次操作没有保存，请在连接恢复后重试。");
const QString kNul = QStringLiteral("文字中含有不可用的控制字符（NUL），已拒绝执行，请删除该字符后重试。");

// Server states that end the session: connection exceptions (08) and the
// administrator's or a crash's shutdown (57P01..03).
bool sessionEnded(const QString &code)
{
    return code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01")
           || code == QLatin1String("57P02") || code == QLatin1String("57P03");
}

// A shutdown aborts what it interrupts and a closed handle sends nothing:
// either way the statement left no trace and may run again.
bool leftNoTrace(const QSqlError &err, bool handleOpen)
{
    const QString code = err.nativeErrorCode();
    return !handleOpen || code == QLatin1String("57P01") || code == QLatin1String("57P02")
           || code == QLatin1String("57P03") || code == QLatin1String("08003");
}

// Statements that change nothing when run twice.
bool harmless(const QString &sql)
{
    const QString s = sql.trimmed();
    return s.startsWith(QLatin1String("select"), Qt::CaseInsensitive)
           || s.startsWith(QLatin1String("begin"), Qt::CaseInsensitive);
}

} // namespace

// The PostgreSQL driver splices escaped values into the statement text, and
// a NUL would end that text early: such a value never leaves the client.
void refuseNul(const QString &sql, const QVariantList &params)
{
    if (sql.contains(QChar(0)))
        throw DbError(kNul, DbError::Kind::BadText);
    for (const QVariant &v : params)
        if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)))
            throw DbError(kNul, DbError::Kind::BadText, sql);
}


bool Database::serverAnswers() const
{
    QSqlQuery probe(handle());
    if (probe.exec(QStringLiteral("SELECT 1")))
        return true;
    // a refusal with a state (an aborted transaction, say) comes from a live server
    const QString code = probe.lastError().nativeErrorCode();
    return !code.isEmpty() && !sessionEnded(code);
}

DbError Database::classify(const QSqlError &err, const QString &sql) const
{
    const QString code = err.nativeErrorCode();
    const QString text = err.text();
    DbError::Kind kind = DbError::Kind::Generic;
    if (m_params.isSqlite()) {
        if (text.contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive))
            kind = DbError::Kind::UniqueViolation;
        else if (code == QLatin1String("5") || code == QLatin1String("6")
                 || text.contains(QLatin1String("database is locked")))
            kind = DbError::Kind::Busy;
    } else {
        if (code == QLatin1String("23505"))
            kind = DbError::Kind::UniqueViolation;
        else if (code == QLatin1String("40001"))
            kind = DbError::Kind::SerializationFailure;
        else if (code == QLatin1String("40P01"))
            kind = DbError::Kind::Deadlock;
        else if (sessionEnded(code) || (code.isEmpty() && handle().isOpen() && !serverAnswers()))
            kind = DbError::Kind::Connection;
    }
    // the SQLite driver reports statement failures as connection errors too
    if (kind == DbError::Kind::Generic && !handle().isOpen())
        kind = DbError::Kind::Connection;
    if (kind == DbError::Kind::Connection)
        return DbError(kLost + QLatin1Char('\n') + text, kind, sql);
    return DbError(text, kind, sql);
}

void Database::markLost()
{
    if (m_lost || !m_opened)
        return;
    m_lost = true;
    if (m_watcher)
        m_watcher(false);
}

void Database::recover(const DbError &e, const QString &sql, bool neverRan)
{
    if (e.kind() != DbError::Kind::Connection)
        throw e;
    markLost();
    // inside a transaction the server has dropped the work already done:
    // running on would commit half of it
    if (m_depth > 0)
        throw DbError(kLostInTransaction + QLatin1Char('\n') + e.message(), e.kind(), sql);
    if (!m_opened || !(neverRan || harmless(sql)))
        throw e;
}

void Database::ensureUsable(const QString &sql)
{
    if (!m_lost)
        return;
    if (m_depth > 0)
        throw DbError(kLostInTransaction, DbError::Kind::Connection, sql);
    QString why;
    if (!reconnect(&why))
        throw DbError(kLost + QLatin1Char('\n') + why, DbError::Kind::Connection, sql);
}

bool Database::reconnect(QString *error)
{
    if (!m_lost && isOpen())
        return true;
    if (m_depth > 0) {
        if (error)
            *error = kLostInTransaction;
        return false;
    }
    {
        QSqlDatabase db = handle();
        if (db.isOpen())
            db.close();
    }
    // freed while closed (the entries stay, callers may hold them): freed
    // after reopening, a statement would ask the new session to forget a
    // name it never had, an error that aborts any transaction under way
    for (auto &entry : m_prepared) {
        entry.first = QSqlQuery(handle());
        entry.second = -1;
    }
    // opening a missing file would make an empty database in its place
    if (isSqlite() && !QFileInfo::exists(m_params.file)) {
        if (error)
            *error = QStringLiteral("数据库文件不存在：%1").arg(m_params.file);
        m_lost = true;
        return false;
    }
    if (!open(error)) {
        m_lost = true;
        return false;
    }
    ++m_generation;
    m_rowTypes.clear(); // a new session has a new schema for its temporary tables
    for (const auto &[name, columns] : m_sessionTables) {
        QSqlQuery q(handle());
        if (!q.exec(sql(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (%2)").arg(name, columns)))) {
            if (error)
                *error = q.lastError().text();
            handle().close();
            m_lost = true;
            return false;
        }
    }
    if (m_watcher)
        m_watcher(true);
    return true;
}

bool Database::mayReadAside(const QString &sql) const
{
    if (m_depth > 0 || (isSqlite() && (m_params.file.isEmpty() || m_params.file == QLatin1String(":memory:"))))
        return false;
    for (const auto &t : m_sessionTables)
        if (sql.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(t.first)),
                                            QRegularExpression::CaseInsensitiveOption)))
            return false;
    return true;
}

void Database::addSessionTable(const QString &name, const QString &columns)
{
    for (const auto &t : m_sessionTables)
        if (t.first == name)
            return;
    m_sessionTables.append({name, columns});
}

void Database::prepareOn(QSqlQuery &q, const QString &sql)
{
    for (int attempt = 0;; ++attempt) {
        ensureUsable(sql);
        q = QSqlQuery(handle());
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (q.prepare(sql))
            return;
        const QSqlError err = q.lastError();
        const DbError e = classify(err, sql);
        recover(e, sql, true); // preparing changes nothing
        if (attempt > 0)
            throw e;
    }
}

void Database::run(QSqlQuery &q, const QVariantList &params)
{
    const QString sql = q.lastQuery();
    refuseNul(sql, params);
    for (int attempt = 0;; ++attempt) {
        if (attempt > 0 || m_lost)
            prepareOn(q, sql);
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params.at(i));
        ++m_statements;
        if (q.exec())
            return;
        const QSqlError err = q.lastError();
        const DbError e = classify(err, sql);
        recover(e, sql, leftNoTrace(err, handle().isOpen()));
        if (attempt > 0)
            throw e;
    }
}

// A change with values: run through the statement cache (on PostgreSQL one
// round trip instead of PREPARE, EXECUTE and DEALLOCATE). It returns no rows,
// so no caller can still be reading the shared statement.
static bool cachedChange(const QString &sql)
{
    const QString s = sql.trimmed().left(7).toLower();
    return (s.startsWith(QLatin1String("insert")) || s.startsWith(QLatin1String("update"))
            || s.startsWith(QLatin1String("delete")))
           && !sql.contains(QLatin1String("returning"), Qt::CaseInsensitive);
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &params)
{
    refuseNul(sql, params);
    if (!params.isEmpty() && cachedChange(sql)) {
        QSqlQuery &q = prepared(sql);
        run(q, params);
        q.finish();
        return QSqlQuery(handle()); // the count is execCount's
    }
    for (int attempt = 0;; ++attempt) {
        ensureUsable(sql);
        QSqlQuery q(handle());
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        bool ok = false;
        ++m_statements;
        if (params.isEmpty()) {
            ok = q.exec(sql);
        } else if (q.prepare(sql)) {
            for (int i = 0; i < params.size(); ++i)
                q.bindValue(i, params.at(i));
            ok = q.exec();
        }
        if (ok)
            return q;
        const QSqlError err = q.lastError();
        const DbError e = classify(err, sql);
        recover(e, sql, leftNoTrace(err, handle().isOpen()));
        if (attempt > 0)
            throw e;
    }
}

QSqlQuery &Database::prepared(const QString &sql)
{
    refuseNul(sql, {});
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end())
        it = m_prepared.insert(sql, {QSqlQuery(), -1});
    // prepared on a connection since lost: prepared again on this one
    if (it->second != m_generation || m_lost) {
        prepareOn(it->first, sql);
        it->second = m_generation;
    }
    it->first.finish();
    return it->first;
}

// Through the statement cache: on PostgreSQL a one-shot prepared statement
// costs PREPARE, EXECUTE and DEALLOCATE, three round trips instead of one.
QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery &q = prepared(sql);
    run(q, params);
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

int Database::execCount(const QString &sql, const QVariantList &params)
{
    QSqlQuery &q = prepared(sql);
    run(q, params);
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

QString Database::rowTypeOf(const QString &table)
{
    const QString key = table.toLower();
    auto it = m_rowTypes.constFind(key);
    if (it != m_rowTypes.constEnd())
        return *it;
    const QString type = scalar(QStringLiteral("select format_type(reltype, NULL) from pg_class where oid = to_regclass(?)"),
                                {table})
                             .toString();
    if (type.isEmpty())
        throw DbError(QStringLiteral("服务器上没有表 %1").arg(table));
    m_rowTypes.insert(key, type);
    return type;
}

bool Database::bytewiseTextOrder()
{
    if (m_bytewise < 0) {
        if (isSqlite()) {
            m_bytewise = 1;
        } else {
            const QString c = scalar(QStringLiteral("select datcollate from pg_database where datname = current_database()"))
                                  .toString();
            m_bytewise = c == QLatin1String("C") || c == QLatin1String("POSIX") || c.startsWith(QLatin1String("C."));
        }
    }
    return m_bytewise == 1;
}

bool Database::tableExists(const QString &table)
{
    if (isSqlite())
        return scalar(QStringLiteral("select count(*) from sqlite_master where type in ('table','view') "
                                     "and lower(name)=lower(?)"),
                      {table})
                   .toInt()
               > 0;
    return scalar(QStringLiteral("select count(*) from information_schema.tables where "
                                 "table_schema = current_schema() and lower(table_name)=lower(?)"),
                  {table})
               .toInt()
           > 0;
}

QSqlRecord Database::record(const QString &table) const
{
    const QString t = checkedIdentifier(table);
    QSqlRecord rec = handle().record(t);
    // PostgreSQL keeps unquoted names in lower case
    if (rec.isEmpty() && isPostgres())
        rec = handle().record(t.toLower());
    return rec;
}

QStringList Database::columns(const QString &table)
{
    QStringList out;
    const QSqlRecord rec = record(table);
    for (int i = 0; i < rec.count(); ++i)
        out << rec.fieldName(i);
    return out;
}

QString Database::sql(const QString &portable) const
{
    QString s = portable;
    if (isSqlite()) {
        s.replace(QLatin1String("{ID}"), QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"));
        s.replace(QLatin1String("{MONEY}"), QLatin1String("NUMERIC(19,4)"));
        // text affinity, declared as a date: the setup guards these columns
        // against malformed dates (SQLite itself has no date type)
        s.replace(QLatin1String("{DATE}"), QLatin1String("DATE TEXT"));
        s.replace(QLatin1String("{DATETIME}"), QLatin1String("DATETIME TEXT"));
        s.replace(QLatin1String("{BLOB}"), QLatin1String("BLOB"));
        s.replace(QLatin1String("{NOCASE}"), QLatin1String("COLLATE NOCASE"));
    } else {
        s.replace(QLatin1String("{ID}"), QLatin1String("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
        s.replace(QLatin1String("{MONEY}"), QLatin1String("NUMERIC(19,4)"));
        s.replace(QLatin1String("{DATE}"), QLatin1String("DATE"));
        s.replace(QLatin1String("{DATETIME}"), QLatin1String("TIMESTAMP(0)"));
        s.replace(QLatin1String("{BLOB}"), QLatin1String("BYTEA"));
        s.replace(QLatin1String("{NOCASE}"), QString());
    }
    s.replace(QLatin1String("{NOW}"), nowExpr());
    return s;
}

QString Database::nowExpr() const
{
    return isSqlite() ? QStringLiteral("datetime('now','localtime')") : QStringLiteral("LOCALTIMESTAMP(0)");
}

QString Database::dateOf(const QString &expr) const
{
    return isSqlite() ? QStringLiteral("date(%1)").arg(expr) : QStringLiteral("CAST(%1 AS DATE)").arg(expr);
}

Transaction::Transaction(Database &db) : m_db(db), m_level(db.m_depth)
{
    if (m_level == 0)
        db.exec(db.isSqlite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    else
        db.exec(QStringLiteral("SAVEPOINT sp%1").arg(m_level));
    ++db.m_depth;
}

Transaction::~Transaction()
{
    if (m_active) {
        try {
            rollback();
        } catch (...) {
            // a failed rollback in a destructor must not throw; the
            // connection is reset below so the next guard starts clean
            m_db.m_depth = m_level;
        }
    }
}

void Transaction::commit()
{
    if (!m_active)
        return;
    // the guard stays armed until the engine has accepted the commit: a
    // COMMIT that fails (a deferred constraint, a busy file) leaves SQLite's
    // transaction open, and the destructor must still roll it back
    if (m_level == 0)
        m_db.exec(QStringLiteral("COMMIT"));
    else
        m_db.exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(m_level));
    m_active = false;
    m_db.m_depth = m_level;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_db.m_depth = m_level;
    // the server dropped the transaction with the session
    if (m_db.m_lost)
        return;
    if (m_level == 0) {
        m_db.exec(QStringLiteral("ROLLBACK"));
    } else {
        m_db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT sp%1").arg(m_level));
        m_db.exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(m_level));
    }
}

void openSessionTable(Database &db, const WorkTableDef &table)
{
    const QString name = checkedIdentifier(table.name);
    db.addSessionTable(name, table.columns);
    db.exec(db.sql(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (%2)").arg(name, table.columns)));
    db.exec(QStringLiteral("DELETE FROM %1").arg(name));
}

bool isSafeIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

QString checkedIdentifier(const QString &name)
{
    const QString n = name.trimmed();
    if (!isSafeIdentifier(n))
        throw DbError(QStringLiteral("非法的表名或字段名：%1").arg(name));
    return n;
}

} // namespace modista
