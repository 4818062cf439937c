#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace modista {
class Database;
class TPubClass;
}

// Users, their rights and passwords, without a window. Every change reads
// the rights of whoever acts from the server inside its own transaction,
// so what a window showed or allowed never decides, and logs itself.
namespace modista::admin {

// The user logged in now: the one who acts, as the server knows him by number.
struct Actor {
    QString userId, userName;
};
Actor actorOf(const TPubClass &pub);

// The right columns by the buttons' tags: 1..8 grant, 11..18 clear, in the
// order ShowYN NewYN EditYN PrintYN ExportYN SQYN ControlYN ShenHeYN.
const QStringList &rightColumns();
struct ColumnButton {
    QString column; // empty for a tag no button has
    bool grant = false;
};
ColumnButton columnButton(int tag);

// ---- the rights work list (the session's own QXTP)

// Every module offered for rights, with no right set.
void fillWorkList(Database &db);
// The user's present rights into the work list (the others cleared).
void loadUserRights(Database &db, const QString &userId);
// What the user's rights are now on the server, to tell at the save
// whether someone else changed them meanwhile.
QString rightsStamp(Database &db, const QString &userId);
// A grant or clear button: the column it names, on the modules given.
void setColumn(Database &db, int tag, const QStringList &formIds);
// One cell clicked: that module's flag inverted. False for a column that is not a right.
bool toggleRight(Database &db, const QString &formId, const QString &column);

// Writes the work list as the user's rights in one transaction and logs
// each module whose rights changed; returns how many changed. Refused
// (RuleError) when the actor lacks the grant right, when the work list
// gives a right the actor does not hold himself, when the user is the
// administrator, or when the user's rights are no longer `stamp`.
int saveRights(Database &db, const Actor &actor, const QString &userId, const QString &stamp);

// ---- users

struct UserRecord {
    QString userId, userName;
    int kind = 1;  // LB, 1..8
    int grade = 1; // DengJi, 1 or 2
    bool seesPrices = false, mayGrant = false;
    bool operator==(const UserRecord &o) const;
};

// The user list: never the password column.
QString userListSql();
// The users rights may be given to (never the administrator): number and name.
QList<UserRecord> grantableUsers(Database &db);
UserRecord findUser(Database &db, const QString &userId);
// The grant right (Users.ShouQuanYN) as the server holds it now.
bool holdsGrantRight(Database &db, const QString &userId);

// The checks of a new user's boxes before anything is sent; RuleError
// naming the box at fault.
void checkNewUser(const UserRecord &u, const QString &password);
void addUser(Database &db, const Actor &actor, const UserRecord &u, const QString &password);
// `seen` is the row as the list showed it; a row changed elsewhere is refused.
void updateUser(Database &db, const Actor &actor, const UserRecord &seen, const UserRecord &changed);
void deleteUser(Database &db, const Actor &actor, const UserRecord &seen);

// ---- passwords

inline constexpr int kMinPasswordLength = 8;
// The actor's own password: the old one is always needed.
void changeOwnPassword(Database &db, const Actor &actor, const QString &oldPassword, const QString &newPassword,
                       const QString &repeated);
// Another user's password set by one who holds the grant right; logged.
void resetPassword(Database &db, const Actor &actor, const QString &userId, const QString &newPassword);

// ---- the operation log's action words for what administration does
namespace action {
inline const QString rights = QStringLiteral("QX");
inline const QString addUser = QStringLiteral("AddUser");
inline const QString editUser = QStringLiteral("EditUser");
inline const QString deleteUser = QStringLiteral("DelUser");
inline const QString password = QStringLiteral("Password");
inline const QString reset = QStringLiteral("ResetPW");
inline const QString backup = QStringLiteral("Backup");
inline const QString restore = QStringLiteral("Restore");
inline const QString clear = QStringLiteral("Clear");
} // namespace action

// One operation-log row as the actor, at the server's time.
void writeLog(Database &db, const Actor &actor, const QString &action, const QString &formId, const QString &sno);

} // namespace modista::admin
