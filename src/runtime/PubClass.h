#pragma once
#include "Database.h"
#include "LocalStore.h"
#include "ProcedureRegistry.h"
#include "PublicUnit.h"
#include "ServerConfig.h"

#include <QDate>
#include <memory>

namespace modista {

// The shared services of one running client: its two connections, the
// logged-in user, the folders, the status and action words. Tests build as
// many as they like, each on its own connection.
class TPubClass {
public:
    // Opens BaseDB from the configuration; on failure shows message -4 and
    // Connected() stays false. The local work store is opened beside it.
    TPubClass(const ServerConfig &config, const QString &appFolder);
    // Over a connection made elsewhere (tests, the setup program).
    TPubClass(std::unique_ptr<Database> server, const QString &appFolder, const QString &shareFile = {});
    virtual ~TPubClass();

    bool Connected() const { return m_db && m_db->isOpen(); }
    Database &BaseDB() { return *m_db; }
    LocalStore &BaseAccDB() { return *m_local; }
    bool localConnected() const { return m_local && m_local->isOpen(); }
    ProcedureRegistry &procedures() { return m_procs; }

    // Checks a login; on success sets the user values (the caller asks for
    // the working date). A refusal gives in `lockedFor` the seconds the
    // number is now locked after wrong passwords (0 when it is not).
    bool login(const QString &userId, const QString &password, int *lockedFor = nullptr);
    // The closing dates as the server has them at this moment, so a month
    // closed or reopened on any workstation counts at once; never a copy a
    // form could write. A null maximum gives the default date.
    QDate StockClosedTo();
    QDate FinanceClosedTo();
    // Appends to the operation log; a failure is not the user's problem here.
    void WriteUseLog(const QString &action, const QString &formId, const QString &sno = {});

    QString UserID, UserName;
    int UserGrade = 0, UserKind = 0;
    bool ShowPrices = false, MayGrant = false;
    QDate WorkDate = QDate::currentDate();

    QString AppFolder, ShareFolder, PicturesFolder, EDPicturesFolder, LanguageFile;
    QString LanguageCode = QStringLiteral("CN");
    QString CompanyEN;
    StatusWords Words;
    ActionWords Actions;
    ServerConfig Config;

private:
    void initFolders(const QString &shareFile);
    void openLocal();
    std::unique_ptr<Database> m_db;
    std::unique_ptr<LocalStore> m_local;
    ProcedureRegistry m_procs;
};

class TMyPubClass : public TPubClass {
public:
    using TPubClass::TPubClass;
};

inline constexpr const char *kLocalStoreFile = "DB.db";
// Closing dates before any closing.
inline QDate defaultClosingDate() { return QDate(2008, 6, 1); }

} // namespace modista
