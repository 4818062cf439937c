#pragma once
#include "InstalledLayout.h"
#include "MessageCatalogue.h"
#include "ServerConfig.h"
#include "Setup.h"

#include <QString>

namespace modista {

class ModuleCatalog;

// A packaged workstation whose data folder holds no Server.ini yet.
bool needsFirstStart(const QString &appFolder);

// What is wrong with the server settings as typed, or empty.
QString serverSettingsProblem(const ServerConfig &server);

// Logs in to the server with the settings as typed. A database that is not
// there yet passes when the login reaches the server (the setup creates it);
// *note then says so.
bool testServer(const ServerConfig &server, QString *error, QString *note = nullptr);

// Sets the folder up for the embedded database, with or without the demo
// factory. A failure takes back every file it made, so the next start asks again.
SetupResult setUpEmbedded(const QString &appFolder, bool demo, const ModuleCatalog &catalog);

// Writes Server.ini for the server (owner-only) and creates or upgrades its
// database and the local work file; on failure the folder is as it was.
SetupResult setUpServer(const QString &appFolder, const ServerConfig &server, const ModuleCatalog &catalog);

} // namespace modista
