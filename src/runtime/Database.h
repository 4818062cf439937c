#pragma once
#include "ServerConfig.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>

namespace modista {

struct WorkTableDef;

class DbError : public std::runtime_error {
public:
    // Connection: the server went away; BadText: a value the runtime refuses
    // to send (a NUL would cut the statement short).
    enum class Kind { Generic, UniqueViolation, SerializationFailure, Deadlock, Busy, Connection, BadText };
    DbError(const QString &message, Kind kind = Kind::Generic, const QString &sql = {});
    QString message() const { return m_message; }
    QString sql() const { return m_sql; }
    Kind kind() const { return m_kind; }
    bool retryable() const
    {
        return m_kind == Kind::SerializationFailure || m_kind == Kind::Deadlock || m_kind == Kind::Busy;
    }

private:
    QString m_message;
    QString m_sql;
    Kind m_kind;
};

struct ConnectionParams {
    ServerConfig::Driver driver = ServerConfig::Driver::SQLite;
    QString file; // SQLite
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString database;

    static ConnectionParams fromConfig(const ServerConfig &cfg, const QString &appFolder);
    static ConnectionParams sqlite(const QString &file);
    bool isSqlite() const { return driver == ServerConfig::Driver::SQLite; }
};

// One connection to one database. Not a singleton: a test may hold two
// connections to the same database to play two workstations.
class Database {
public:
    explicit Database(ConnectionParams params);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    bool open(QString *error = nullptr);
    void close();
    bool isOpen() const;

    // A lost connection is opened again by the next statement outside a
    // transaction, which then runs when that is safe (a read, or a statement
    // the server never saw). Inside a transaction every statement fails until
    // the outermost guard has rolled back: the work is lost as a whole.
    bool connectionLost() const { return m_lost; }
    // Opens a lost connection again now; false while the server is away.
    // The session's temporary tables come back empty.
    bool reconnect(QString *error = nullptr);
    // Told false when the connection is lost and true when it is back.
    void setConnectionWatcher(std::function<void(bool up)> watcher) { m_watcher = std::move(watcher); }
    // Remembered so that a reconnection makes them again.
    void addSessionTable(const QString &name, const QString &columns);
    // Whether another connection to the same database reads what `sql`
    // reads here (not this session's work tables, an open transaction or a
    // database in memory), so that a long read may run on one of its own.
    bool mayReadAside(const QString &sql) const;

    const ConnectionParams &params() const { return m_params; }
    bool isSqlite() const { return m_params.isSqlite(); }
    bool isPostgres() const { return !m_params.isSqlite(); }
    QSqlDatabase handle() const;
    QString connectionName() const { return m_name; }

    // Every value travels as a bound parameter ('?' placeholders). A change
    // (insert, update, delete) with values returns an inactive query: its
    // count comes from execCount.
    QSqlQuery exec(const QString &sql, const QVariantList &params = {});
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    int execCount(const QString &sql, const QVariantList &params = {});
    // A statement prepared once and kept for hot paths; read it fully before
    // the next call with the same text.
    QSqlQuery &prepared(const QString &sql);
    void run(QSqlQuery &query, const QVariantList &params);

    // Whether text compares code point by code point, so that a prefix is a
    // key range (SQLite's default; PostgreSQL under the C collation).
    bool bytewiseTextOrder();

    // PostgreSQL: the schema-qualified row type of a table (a bare name may
    // be a built-in type, "line" say).
    QString rowTypeOf(const QString &table);

    bool tableExists(const QString &table);
    QStringList columns(const QString &table);
    QSqlRecord record(const QString &table) const;

    // Dialect: the few places where the two engines differ.
    QString sql(const QString &portable) const;
    QString nowExpr() const;
    QString dateOf(const QString &expr) const;

    int transactionDepth() const { return m_depth; }

    // Statements the server has run on this connection (BEGIN and COMMIT
    // included): the round trips a piece of work costs.
    quint64 statementCount() const { return m_statements; }

private:
    friend class Transaction;
    ConnectionParams m_params;
    QString m_name;
    int m_depth = 0;
    bool m_lost = false;
    bool m_opened = false;
    int m_bytewise = -1;
    quint64 m_statements = 0;
    QHash<QString, QString> m_rowTypes;
    int m_generation = 0; // counts reconnections; older prepared statements are stale
    QHash<QString, QPair<QSqlQuery, int>> m_prepared;
    QList<QPair<QString, QString>> m_sessionTables;
    std::function<void(bool)> m_watcher;
    DbError classify(const QSqlError &err, const QString &sql) const;
    bool serverAnswers() const;
    // After a failed statement: throws unless the statement may run again.
    void recover(const DbError &e, const QString &sql, bool neverRan);
    void markLost();
    void ensureUsable(const QString &sql);
    void prepareOn(QSqlQuery &q, const QString &sql);
};

// Rolls back unless committed. Nested guards become savepoints, so a procedure
// may open its own guard inside the caller's transaction.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    void rollback();
    bool active() const { return m_active; }

private:
    Database &m_db;
    int m_level;
    bool m_active = true;
};

// Runs fn inside one transaction, again from the start when the engine asks
// for a retry (serialization failure, deadlock, busy) or when retryIf says so.
template <class F>
void runTransaction(Database &db, F &&fn, int attempts = 5,
                    bool (*retryIf)(const DbError &) = nullptr)
{
    for (int i = 1;; ++i) {
        try {
            Transaction t(db);
            fn();
            t.commit();
            return;
        } catch (const DbError &e) {
            const bool again = db.transactionDepth() == 0 && i < attempts
                               && (e.retryable() || (retryIf && retryIf(e)));
            if (!again)
                throw;
        }
    }
}

// A work table private to this connection (a temporary table of the given
// name and columns, in portable SQL), empty, ready for this session's work;
// it hides a shared table of the same name for this connection only.
void openSessionTable(Database &db, const WorkTableDef &table);

// Throws DbError::Kind::BadText for a NUL in the statement or a text value.
void refuseNul(const QString &sql, const QVariantList &params);

bool isSafeIdentifier(const QString &name);
// Throws unless name is a plain identifier; for names that come from data.
QString checkedIdentifier(const QString &name);

} // namespace modista
