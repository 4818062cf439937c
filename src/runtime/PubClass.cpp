/*
 * Builds the shared state of one client. The server connection is opened first, then the local
 * work store in the program folder, then the share-folder paths and the action words from the
 * share's language file. login checks a user against the Users table and pays one hash check on
 * every path. The closing dates and the use log are read and written directly on the server
 * connection.
 */
#include "PubClass.h"
#include "MessageCatalogue.h"
#include "LoginGuard.h"
#include "Password.h"

#include <QFileInfo>

namespace modista {

TPubClass::TPubClass(const ServerConfig &config, const QString &appFolder)
    : Config(config), m_db(std::make_unique<Database>(ConnectionParams::fromConfig(config, appFolder)))
{
    AppFolder = withTrailingSlash(appFolder);
    // On failure the constructor stops here: the local store stays unset and the folders stay
    // empty, so localConnected() is false.
    if (!m_db->open()) {
        ShowMsg(Msg::ServerUnreachable);
        return;
    }
    openLocal();
    initFolders(config.shareFile);
}

TPubClass::TPubClass(std::unique_ptr<Database> server, const QString &appFolder, const QString &shareFile)
    : m_db(std::move(server))
{
    AppFolder = withTrailingSlash(appFolder);
    Config.shareFile = shareFile;
    // An open failure is not reported here; Connected() tells the caller.
    if (!m_db->isOpen())
        m_db->open();
    openLocal();
    initFolders(shareFile);
}

TPubClass::~TPubClass() = default;

void TPubClass::openLocal()
{
    // The work store is the file kLocalStoreFile inside the program folder.
    m_local = std::make_unique<LocalStore>(joinPath(AppFolder, QString::fromLatin1(kLocalStoreFile)));
    // A missing work file leaves the store unconnected; the operation that
    // needs it reports the failure.
    if (QFileInfo::exists(m_local->file()))
        m_local->open();
}

void TPubClass::initFolders(const QString &shareFile)
{
    // The share path always ends in one slash, so the subfolder names can be appended directly.
    QString share = normalizePath(shareFile);
    if (!share.endsWith(QLatin1Char('/')))
        share += QLatin1Char('/');
    ShareFolder = share;
    PicturesFolder = ShareFolder + QStringLiteral("Pictures/");
    EDPicturesFolder = ShareFolder + QStringLiteral("EDPictures/");
    LanguageFile = ShareFolder + QStringLiteral("Language/Language.ini");
    Actions = ActionWords::fromLanguageFile(LanguageFile);
}

bool TPubClass::login(const QString &userId, const QString &password, int *lockedFor)
{
    if (lockedFor)
        *lockedFor = 0;
    // as slow as a wrong password, so that a reply's time does not tell
    // whether a user number exists or is locked
    static const QString decoy = hashPassword(generatePassword(24));
    // A locked number is refused before the Users table is queried, yet it still pays one hash
    // check.
    if (const int locked = secondsLocked(*m_db, userId); locked > 0) {
        verifyPassword(decoy, password);
        if (lockedFor)
            *lockedFor = locked;
        return false;
    }
    // The number is matched as typed; the password is checked against its hash.
    QSqlQuery q = m_db->exec(QStringLiteral("select UserID, UserName, PassW, LB, DengJi, PriceYN, ShouQuanYN "
                                            "from Users where UserID=?"),
                             {userId});
    const bool known = q.next();
    if (!known)
        verifyPassword(decoy, password);
    const QString id = known ? q.value(0).toString().trimmed() : QString();
    // An unknown number, a wrong password and a blank stored id all take the same failure path,
    // which records the attempt and may lock the number.
    if (!known || !verifyPassword(q.value(2).toString(), password) || id.isEmpty()) {
        const int delay = noteLoginFailure(*m_db, userId);
        if (lockedFor)
            *lockedFor = delay;
        return false;
    }
    noteLoginSuccess(*m_db, userId);
    UserID = id;
    // The fields come from the select's columns: 1 name, 3 LB, 4 DengJi, 5 PriceYN, 6 ShouQuanYN;
    // column 2 holds the hash.
    UserName = q.value(1).toString().trimmed();
    UserKind = q.value(3).toInt();
    UserGrade = q.value(4).toInt();
    ShowPrices = q.value(5).toInt() != 0;
    MayGrant = q.value(6).toInt() != 0;
    return true;
}

static QDate maxDate(Database &db, const QString &table)
{
    const QVariant v = db.scalar(QStringLiteral("select max(Dt2) from %1").arg(table));
    // Only the first ten characters are read as an ISO date, so any time of day is ignored; a
    // missing or unreadable maximum falls back to defaultClosingDate().
    const QDate d = v.isNull() ? QDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? d : defaultClosingDate();
}

QDate TPubClass::StockClosedTo()
{
    return maxDate(*m_db, QStringLiteral("StockMateJZSNO"));
}

QDate TPubClass::FinanceClosedTo()
{
    return maxDate(*m_db, QStringLiteral("Acc_JZSNO"));
}

void TPubClass::WriteUseLog(const QString &action, const QString &formId, const QString &sno)
{
    // The time comes from the server's own now expression, not from the workstation clock.
    m_db->exec(QStringLiteral("insert into UseLog (LX, DanJu, SNO, Users, UseTime) values (?, ?, ?, ?, %1)")
                   .arg(m_db->nowExpr()),
               {action, formId, sno, UserName});
}

} // namespace modista
