#pragma once
#include "SchemaInstaller.h"

#include <QString>
#include <functional>

namespace modista {

class ModuleCatalog;
struct ServerConfig;

struct SetupOptions {
    QString home;          // the workstation folder holding Server.ini
    QString adminPassword; // empty: generate one when the administrator is new
    bool demo = false;     // fill a new database with the demo factory
};

struct SetupResult {
    bool ok = false;
    QString error;
    bool databaseCreated = false;
    bool adminCreated = false;
    QString generatedPassword; // shown once, never stored
    bool demoLoaded = false;
    InstallReport report;
};

// Creates or upgrades the database named by the folder's Server.ini (writing
// one for the embedded database when there is none) and the local work file.
SetupResult runSetup(const SetupOptions &options, const ModuleCatalog &catalog,
                     const std::function<void(const QString &)> &log = {});

// Creates the server database when it is missing (PostgreSQL: CREATE
// DATABASE through the maintenance database). Returns false with a reason.
bool ensureDatabaseExists(const ServerConfig &config, const QString &appFolder, bool *created, QString *error);

} // namespace modista
