#pragma once
#include "Database.h"
#include "ModuleCatalog.h"
#include <QTemporaryDir>
#include <memory>

namespace modista {

// The workstation's private work file (the document being edited lives here
// until it is saved). Rows move to and from the server in two steps: read
// with bound values on one connection, written with a prepared insert on the other.
class LocalStore {
public:
    explicit LocalStore(const QString &file);
    bool open(QString *error = nullptr);
    bool isOpen() const { return m_db.isOpen(); }
    Database &db() { return m_db; }
    QString file() const { return m_file; }

    // Creates or refreshes one empty work table per server table, same columns.
    void createWorkTables(Database &server, const QStringList &tables);
    // Creates the work tables that exist only here, if missing.
    void createLocalTables(const QList<WorkTableDef> &tables);

    // Copies rows of `sourceTable` on the server (where/params select them)
    // into the local table of the same name. Returns the rows copied.
    int pull(Database &server, const QString &table, const QStringList &columns, const QString &where = {},
             const QVariantList &params = {}, const QString &orderBy = {});
    // Copies local rows into the server table of the same name.
    int push(Database &server, const QString &table, const QStringList &columns, const QString &where = {},
             const QVariantList &params = {});
    void clear(const QString &table);

private:
    QString m_file;
    Database m_db;
};

// A work store of its own in a temporary folder, for documents written
// without a workstation (the demo factory), with the given work tables.
// Throws DbError when it cannot be made.
class ScratchWorkStore {
public:
    ScratchWorkStore(Database &server, const QStringList &tables);
    LocalStore &local() { return *m_local; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<LocalStore> m_local;
};

// Inserts rows (values in column order) in a few multi-row statements.
int insertRows(Database &to, const QString &table, const QStringList &columns, const QList<QVariantList> &rows);
// Copies the rows of a select on `from` into `table` on `to`.
int copyRows(Database &from, const QString &select, const QVariantList &params, Database &to,
             const QString &table, const QStringList &columns);

} // namespace modista
