#pragma once
#include "ModuleCatalog.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace modista {

class Database;
class ModuleCatalog;

struct InstallReport {
    int migrations = 0;     // schema steps applied
    int formsAdded = 0;     // FormInfo rows inserted
    int formsFilled = 0;    // FormInfo rows whose empty columns were filled
    int gridsAdded = 0;     // SysGrid rows inserted
    int templatesAdded = 0; // FR rows inserted
    int dateGuardsAdded = 0; // SQLite: date columns newly guarded against malformed dates
    // Date columns holding values that are not real dates, found and left
    // as they are, one line per column, for the setup to print.
    QStringList malformedDates;
    int changes() const { return migrations + formsAdded + formsFilled + gridsAdded + templatesAdded + dateGuardsAdded; }
};

// Brings the database up to the catalog: schema steps not yet applied, then
// the installation data (FormInfo rows, layouts, templates) that is missing.
// Rows a user has edited are never overwritten. One transaction.
InstallReport installSchema(Database &db, const ModuleCatalog &catalog);

// The date columns ({DATE}) of the database, by table. On SQLite, where
// a date is text, each gets triggers that refuse a value other than a real
// "YYYY-MM-DD" date (PostgreSQL's DATE type refuses one by itself); rows
// already holding a malformed date are reported, never changed.
QHash<QString, QStringList> dateColumns(Database &db, const ModuleCatalog &catalog);
void guardDateColumns(Database &db, const ModuleCatalog &catalog, InstallReport &report);

// The installed version of one module; 0 when not installed.
int installedVersion(Database &db, const QString &module);

// Creates the administrator with every right when missing; grants him any
// module added since. Returns true when the administrator was created.
bool ensureAdministrator(Database &db, const QString &password);
// Sets a user's password (stored as its hash).
void setUserPassword(Database &db, const QString &userId, const QString &password);

} // namespace modista
