#pragma once
#include <QString>

namespace modista {

class Database;

// Writes a backup of the connected database to `file` (SQLite: a database
// file through the online backup API; PostgreSQL: pg_dump custom format).
bool backupDatabase(Database &db, const QString &file, QString *error = nullptr);

// Reads the schema version a backup file carries; 0 when it is not a Modista backup.
int backupSchemaVersion(Database &db, const QString &file, QString *error = nullptr);

// Replaces the database with a backup, after checking that the file is a
// Modista backup of a known schema version. The connection must be open;
// it is reopened afterwards. On refusal the database is untouched.
bool restoreDatabase(Database &db, const QString &file, QString *error = nullptr);

} // namespace modista
