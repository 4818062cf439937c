#pragma once
#include "ModuleCatalog.h"

#include <QString>

namespace modista {

class Database;
class ModuleCatalog;

struct InstallReport {
    int migrations = 0;     // schema steps applied
    int formsAdded = 0;     // FormInfo rows inserted
    int formsFilled = 0;    // FormInfo rows whose empty columns were filled
    int gridsAdded = 0;     // SysGrid rows inserted
    int templatesAdded = 0; // FR rows inserted
    int changes() const { return migrations + formsAdded + formsFilled + gridsAdded + templatesAdded; }
};

// Brings the database up to the catalog: schema steps not yet applied, then
// the installation data (FormInfo rows, layouts, templates) that is missing.
// Rows a user has edited are never overwritten. One transaction.
InstallReport installSchema(Database &db, const ModuleCatalog &catalog);

// The installed version of one module; 0 when not installed.
int installedVersion(Database &db, const QString &module);

// Creates the administrator with every right when missing; grants him any
// module added since. Returns true when the administrator was created.
bool ensureAdministrator(Database &db, const QString &password);
// Sets a user's password (stored as its hash).
void setUserPassword(Database &db, const QString &userId, const QString &password);

} // namespace modista
