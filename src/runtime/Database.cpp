#include "Database.h"
#include "ModuleCatalog.h"
#include "SqliteExact.h"

#include <QAtomicInt>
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
    try {
        if (m_params.isSqlite()) {
            exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
            installExactSums(sqliteHandle(*this));
        } else {
            exec(QStringLiteral("SET client_min_messages TO warning"));
        }
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        db.close();
        return false;
    }
    return true;
}

void Database::close()
{
    m_prepared.clear();
    QSqlDatabase db = handle();
    if (db.isOpen())
        db.close();
    m_depth = 0;
}

bool Database::isOpen() const
{
    return handle().isOpen();
}

void Database::fail(const QSqlError &err, const QString &sql) const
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
    }
    // the SQLite driver reports statement failures as connection errors too
    if (kind == DbError::Kind::Generic && !handle().isOpen())
        kind = DbError::Kind::Connection;
    throw DbError(text, kind, sql);
}

void Database::run(QSqlQuery &q, const QVariantList &params)
{
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec())
        fail(q.lastError(), q.lastQuery());
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &params)
{
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (params.isEmpty()) {
        if (!q.exec(sql))
            fail(q.lastError(), sql);
        return q;
    }
    if (!q.prepare(sql))
        fail(q.lastError(), sql);
    run(q, params);
    return q;
}

QSqlQuery &Database::prepared(const QString &sql)
{
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        QSqlQuery q(handle());
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q.prepare(sql))
            fail(q.lastError(), sql);
        it = m_prepared.insert(sql, q);
    }
    it->finish();
    return *it;
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

int Database::execCount(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = exec(sql, params);
    return q.numRowsAffected();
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
        s.replace(QLatin1String("{DATE}"), QLatin1String("TEXT"));
        s.replace(QLatin1String("{DATETIME}"), QLatin1String("TEXT"));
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
