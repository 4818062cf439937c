#pragma once
#include <QString>

namespace modista {

class Database;
class ModuleCatalog;

// Writes a backup of the connected database to `file` (SQLite: a database
// file through the online backup API; PostgreSQL: pg_dump custom format).
bool backupDatabase(Database &db, const QString &file, QString *error = nullptr);

// The backup a user starts from a window: refused without the backup right
// (Ctrl10), then the file asked for ("*.Bak"), then message 23 or 24. True
// when the backup was written.
bool backupForUser(Database &db, const QString &userId);

// Reads the whole backup without touching the database: the file is intact,
// it holds every table, view and column the modules of `catalog` create at
// the versions the file records (none newer than the catalog's), and the
// tables the modules never leave empty have rows. False with a Chinese
// reason in `error` otherwise.
bool checkBackup(Database &db, const QString &file, const ModuleCatalog &catalog, QString *error = nullptr);

// Replaces the database with a backup once checkBackup accepts it. The
// connection must be open and is open afterwards. A refused or failed
// restore leaves the database as it was.
bool restoreDatabase(Database &db, const QString &file, const ModuleCatalog &catalog, QString *error = nullptr);

} // namespace modista
