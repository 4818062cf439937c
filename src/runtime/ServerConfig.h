#pragma once
#include <QString>

namespace modista {

// The workstation's Server.ini, shared by modista, modista-setup and gatepost.
struct ServerConfig {
    enum class Driver { SQLite, PostgreSQL };

    Driver driver = Driver::SQLite;
    QString host;      // SQLite: the database file (empty: Modista.db in AppFolder)
    QString password;  // never logged or shown
    int port = 5432;
    QString user;
    QString database = QStringLiteral("Modista");
    QString shareFile; // ForUpdate/ShareFile as written
    QString exeName;   // ForUpdate/ExeName

    // Reads DIR/Server.ini. withSecrets=false leaves the password unread
    // (the launcher has no business with it).
    static bool read(const QString &appFolder, ServerConfig *out, bool withSecrets = true);
    bool write(const QString &appFolder) const;

    QString sqliteFile(const QString &appFolder) const;
    // Where the data is, for the login caption: the SQLite file, or
    // database@host:port (never the password).
    QString place(const QString &appFolder) const;
    QString driverName() const { return driver == Driver::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"); }
};

// "/" and "\" both separate; the result uses "/".
QString normalizePath(const QString &path);
// Folder with exactly one trailing "/" (empty stays empty).
QString withTrailingSlash(const QString &folder);
// Folder and file joined with one separator.
QString joinPath(const QString &folder, const QString &file);

// --home DIR, else MODISTA_HOME, else the executable's folder; with trailing "/".
QString resolveAppFolder(const QString &homeArg, const QString &executableFolder);

inline constexpr const char *kServerIni = "Server.ini";

} // namespace modista
