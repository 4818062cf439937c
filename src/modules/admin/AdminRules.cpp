/*
 * Holds the server-side rules for users, their rights and passwords. Each public change runs
 * inside runTransaction: it reads the actor's flags or rights from the database, checks that the
 * row it was shown is still current, writes, and appends a log row through writeLog. Rights are
 * edited in the work table QXTP. fillWorkList fills it, loadUserRights loads it, setColumn and
 * toggleRight change it, and saveRights writes it to QX after comparing the rightsStamp taken at
 * load time with a fresh one. Concurrent edits are caught by row locks ("for update" outside
 * SQLite), by comparing the whole UserRecord, or by a compare-and-set update on the password hash.
 */
#include "admin/AdminRules.h"
#include "Database.h"
#include "FormInfo.h"
#include "MessageCatalogue.h"
#include "ModuleCatalog.h"
#include "Password.h"
#include "PubClass.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace modista::admin {

namespace {

// Letters the log uses for each right column, in rightColumns() order.
const char kLetters[] = "SNEPXQCH";

// Display names of the right columns, index for index with rightColumns() and kLetters; saveRights
// uses them to name each refused right.
const QStringList &rightTitles()
{
    static const QStringList t{QStringLiteral("查看"), QStringLiteral("新增"), QStringLiteral("修改"),
                               QStringLiteral("打印"), QStringLiteral("导出"), QStringLiteral("授权"),
                               QStringLiteral("控制"), QStringLiteral("审核")};
    return t;
}

// A comma-separated list of n question marks for an IN clause: 3 gives "?,?,?" and 0 gives an
// empty string.
QString placeholders(int n)
{
    QStringList q;
    for (int i = 0; i < n; ++i)
        q << QStringLiteral("?");
    return q.join(QLatin1Char(','));
}

// Wraps each id as a QVariant so it can be appended to the bound parameters.
QVariantList toVariants(const QStringList &list)
{
    QVariantList out;
    for (const QString &s : list)
        out << s;
    return out;
}

// The user's row locked for the rest of the transaction (SQLite's writers
// are one at a time already); false when there is none.
bool lockUser(Database &db, const QString &userId)
{
    const QString sql = db.isSqlite() ? QStringLiteral("select UserID from Users where UserID=?")
                                      : QStringLiteral("select UserID from Users where UserID=? for update");
    // Any returned value means the row exists; an invalid QVariant means no row matched.
    return db.scalar(sql, {userId}).isValid();
}

bool serverFlag(Database &db, const QString &userId, const QString &column)
{
    // The column name is spliced into the SQL text, and callers here pass only fixed column names.
    // A missing user reads as an invalid value, whose toInt() is 0, so the flag is false.
    return db.scalar(QStringLiteral("select %1 from Users where UserID=?").arg(column), {userId}).toInt() != 0;
}

void requireGrantRight(Database &db, const Actor &actor)
{
    // Refuses with NoRight when no one is logged in or the actor's ShouQuanYN is 0 on the server;
    // the empty check keeps a blank id out of the query.
    if (actor.userId.isEmpty() || !serverFlag(db, actor.userId, QStringLiteral("ShouQuanYN")))
        throw RuleError(Msg::NoRight);
}

// Every holder of the grant right locked, so that two workstations cannot
// each take it from one of the last two.
int otherGrantHolders(Database &db, const QString &userId)
{
    QSqlQuery q = db.exec(db.isSqlite() ? QStringLiteral("select UserID from Users where ShouQuanYN=1")
                                        : QStringLiteral("select UserID from Users where ShouQuanYN=1 for update"));
    int others = 0;
    while (q.next())
        others += q.value(0).toString().trimmed() != userId.trimmed();
    return others;
}

bool isAdministrator(const UserRecord &u)
{
    // Either the fixed administrator id or the fixed administrator name marks the account;
    // saveRights and grantableUsers exclude both.
    return u.userId == QLatin1String(kAdminUserId) || u.userName == QLatin1String(kAdminUserName);
}

UserRecord readUser(const QSqlQuery &q)
{
    // Reads by position, so the column order of kUserColumns must stay UserID, UserName, LB,
    // DengJi, PriceYN, ShouQuanYN. Text is trimmed, and any nonzero flag becomes true.
    UserRecord u;
    u.userId = q.value(0).toString().trimmed();
    u.userName = q.value(1).toString().trimmed();
    u.kind = q.value(2).toInt();
    u.grade = q.value(3).toInt();
    u.seesPrices = q.value(4).toInt() != 0;
    u.mayGrant = q.value(5).toInt() != 0;
    return u;
}

const QString kUserColumns = QStringLiteral("UserID, UserName, LB, DengJi, PriceYN, ShouQuanYN");

void checkPassword(const QString &password, const QString &field)
{
    // The length is QString::size(), counted in UTF-16 code units with no trimming; the field name
    // tells the window which box to mark.
    if (password.size() < kMinPasswordLength)
        throw RuleError(Msg::PasswordTooShort, field);
}

void checkUserBoxes(const UserRecord &u)
{
    // The name is checked trimmed for both emptiness and the 50-character limit, matching the
    // trimmed value addUser and updateUser store.
    if (u.userName.trimmed().isEmpty())
        throw RuleError(Msg::NameEmpty, QStringLiteral("UserName"));
    if (u.userName.trimmed().size() > 50)
        throw RuleError(Msg::TextTooLong, QStringLiteral("UserName"), QStringLiteral("用户名称（最多 50 个字符）"));
    if (u.kind < 1 || u.kind > 8)
        throw RuleError(Msg::OutOfRange, QStringLiteral("LB"), QStringLiteral("用户类型只能是 1 到 8"));
    // For example, grade 3 throws OutOfRange naming the DengJi box, just as kind 0 or 9 names LB.
    if (u.grade < 1 || u.grade > 2)
        throw RuleError(Msg::OutOfRange, QStringLiteral("DengJi"), QStringLiteral("用户等级只能是 1 或 2"));
}

// Nobody gives what they do not hold: the price and grant flags of a user
// are rights like any other.
void requireHeldFlags(Database &db, const Actor &actor, const UserRecord &before, const UserRecord &after)
{
    QStringList missing;
    // A flag counts as given only when it goes from off to on; keeping or clearing a flag needs
    // nothing from the actor. Both missing flags are gathered so that one error names them
    // together.
    if (after.seesPrices && !before.seesPrices && !serverFlag(db, actor.userId, QStringLiteral("PriceYN")))
        missing << QStringLiteral("允许看单价");
    if (after.mayGrant && !before.mayGrant && !serverFlag(db, actor.userId, QStringLiteral("ShouQuanYN")))
        missing << QStringLiteral("允许授权");
    if (!missing.isEmpty())
        throw RuleError(Msg::GrantBeyondOwn, QStringLiteral("ShouQuanYN"), missing.join(QLatin1Char('\n')));
}

} // namespace

Actor actorOf(const TPubClass &pub)
{
    // Only number and name are copied; the actor's rights are always read from the server when a
    // rule needs them.
    return {pub.UserID, pub.UserName};
}

bool UserRecord::operator==(const UserRecord &o) const
{
    // Compares every field, so updateUser and deleteUser refuse when any shown column has changed
    // since the list was read.
    return userId == o.userId && userName == o.userName && kind == o.kind && grade == o.grade
        && seesPrices == o.seesPrices && mayGrant == o.mayGrant;
}

const QStringList &rightColumns()
{
    // This order fixes the tags in columnButton, the letters in kLetters, the titles in
    // rightTitles and the digit order in rightsStamp; change them together.
    static const QStringList c{QStringLiteral("ShowYN"),   QStringLiteral("NewYN"), QStringLiteral("EditYN"),
                               QStringLiteral("PrintYN"),  QStringLiteral("ExportYN"), QStringLiteral("SQYN"),
                               QStringLiteral("ControlYN"), QStringLiteral("ShenHeYN")};
    return c;
}

ColumnButton columnButton(int tag)
{
    // Tags 1..8 map to index tag-1 with grant set, and 11..18 to index tag-11 with grant cleared.
    // Tag 3 sets EditYN, tag 13 clears EditYN, and tag 9 gives an empty column.
    if (tag >= 1 && tag <= 8)
        return {rightColumns().at(tag - 1), true};
    if (tag >= 11 && tag <= 18)
        return {rightColumns().at(tag - 11), false};
    return {};
}

void writeLog(Database &db, const Actor &actor, const QString &action, const QString &formId, const QString &sno)
{
    // Values are cut to 20, 20, 50 and 50 characters before binding, so long text is shortened
    // rather than rejected. The time is the SQL expression nowExpr returns.
    db.exec(QStringLiteral("insert into UseLog (LX, DanJu, SNO, Users, UseTime) values (?, ?, ?, ?, %1)")
                .arg(db.nowExpr()),
            {action.left(20), formId.left(20), sno.left(50), actor.userName.left(50)});
}

// ---- the rights work list

void fillWorkList(Database &db)
{
    // Empties the whole work table, then copies every FormInfo form with YN=1. The right columns
    // are not listed, so they take the table's defaults.
    db.exec(QStringLiteral("delete from QXTP"));
    db.exec(QStringLiteral("insert into QXTP (FormID, LeiXing, FormName, EName) "
                           "select FormID, LeiXing, FormName, EName from FormInfo where YN=1"));
}

void loadUserRights(Database &db, const QString &userId)
{
    const QString cols = rightColumns().join(QStringLiteral(", "));
    QStringList zero;
    for (const QString &c : rightColumns())
        zero << c + QStringLiteral("=0");
    // All flags are zeroed first, so forms with no QX row for this user show no right.
    db.exec(QStringLiteral("update QXTP set ") + zero.join(QLatin1Char(',')));
    // The row-value update sets all eight columns at once from the user's QX row; the exists
    // clause keeps forms without such a row from being set to null.
    db.exec(QStringLiteral("update QXTP set (%1) = (select %1 from QX where QX.UserID=? and QX.FormID=QXTP.FormID) "
                           "where exists (select 1 from QX where QX.UserID=? and QX.FormID=QXTP.FormID)")
                .arg(cols),
            {userId, userId});
}

QString rightsStamp(Database &db, const QString &userId)
{
    // Ordered by FormID, so two reads of the same rights give the same text.
    QSqlQuery q = db.exec(QStringLiteral("select FormID, %1 from QX where UserID=? order by FormID")
                              .arg(rightColumns().join(QStringLiteral(", "))),
                          {userId});
    QString out;
    while (q.next()) {
        // Each form adds its trimmed id, a colon, one digit per right and a semicolon: only ShowYN
        // on Ctrl09 gives "Ctrl09:10000000;". A user with no rows gives an empty string.
        out += q.value(0).toString().trimmed() + QLatin1Char(':');
        for (int i = 1; i <= rightColumns().size(); ++i)
            out += q.value(i).toInt() ? QLatin1Char('1') : QLatin1Char('0');
        out += QLatin1Char(';');
    }
    return out;
}

void setColumn(Database &db, int tag, const QStringList &formIds)
{
    const ColumnButton b = columnButton(tag);
    // An unknown tag or an empty selection changes nothing, which also keeps an empty "IN ()" out
    // of the SQL.
    if (b.column.isEmpty() || formIds.isEmpty())
        return;
    // The flag value is bound first, then the form ids in the order of the placeholders.
    QVariantList params{b.grant ? 1 : 0};
    params << toVariants(formIds);
    db.exec(QStringLiteral("update QXTP set %1=? where FormID in (%2)").arg(b.column, placeholders(formIds.size())),
            params);
}

bool toggleRight(Database &db, const QString &formId, const QString &column)
{
    // a field name as the driver spells it; the statement takes the column's own
    const int i = rightColumns().indexOf(QRegularExpression(
        QStringLiteral("^%1$").arg(QRegularExpression::escape(column)), QRegularExpression::CaseInsensitiveOption));
    // Anything not among the eight right columns is refused before it can reach the SQL text.
    if (i < 0)
        return false;
    // "1 - x" flips a 0/1 flag in one statement.
    db.exec(QStringLiteral("update QXTP set %1 = 1 - %1 where FormID=?").arg(rightColumns().at(i)), {formId});
    return true;
}

int saveRights(Database &db, const Actor &actor, const QString &userId, const QString &stamp)
{
    // A blank user id is refused before any transaction is opened.
    if (userId.trimmed().isEmpty())
        throw RuleError(Msg::NoUserChosen);
    const QStringList &cols = rightColumns();
    int changed = 0;
    runTransaction(db, [&] {
        changed = 0;
        // The actor's right is checked first; the user row is then locked so the stamp compared
        // below cannot change before the write.
        requireGrantRight(db, actor);
        if (!lockUser(db, userId))
            throw RuleError(Msg::UserChangedElsewhere, {}, userId);
        const UserRecord target = findUser(db, userId);
        // The administrator's rights are never written here.
        if (isAdministrator(target))
            throw RuleError(Msg::AdminHasAllRights);
        // If another workstation saved this user's rights after the list was loaded, the stamps
        // differ and the save is refused, naming the user.
        if (rightsStamp(db, userId) != stamp)
            throw RuleError(Msg::UserChangedElsewhere, {}, target.userName);

        // A right is given where the list sets it, the user lacks it now, and
        // so would the actor: that is refused, naming each module and right.
        QStringList given, beyond;
        for (const QString &c : cols) {
            given << QStringLiteral("(t.%1=1 and coalesce(o.%1,0)=0)").arg(c);
            beyond << QStringLiteral("(t.%1=1 and coalesce(o.%1,0)=0 and coalesce(m.%1,0)=0)").arg(c);
        }
        QStringList select;
        for (const QString &c : cols)
            select << QStringLiteral("t.%1, coalesce(o.%1,0), coalesce(m.%1,0)").arg(c);
        // Joins work list t with the user's QX row o and the actor's QX row m, and a missing row
        // counts as 0. Right i sits at column 2+3i (wanted), 3+3i (user has) and 4+3i (actor has).
        QSqlQuery q = db.exec(QStringLiteral("select t.FormID, t.FormName, %1, case when o.FormID is null then 0 else 1 end "
                                             "from QXTP t left join QX o on o.UserID=? and o.FormID=t.FormID "
                                             "left join QX m on m.UserID=? and m.FormID=t.FormID order by t.FormID")
                                  .arg(select.join(QStringLiteral(", "))),
                              {userId, actor.userId});
        struct Change {
            QString formId, diff;
        };
        QList<Change> changes;
        QStringList refused;
        while (q.next()) {
            QString plus, minus, missing;
            for (int i = 0; i < cols.size(); ++i) {
                const bool now = q.value(2 + 3 * i).toInt() != 0;
                const bool before = q.value(3 + 3 * i).toInt() != 0;
                const bool mine = q.value(4 + 3 * i).toInt() != 0;
                // A right the list adds gets its letter in plus; if the actor lacks it, its title
                // joins that form's missing list.
                if (now && !before) {
                    plus += QLatin1Char(kLetters[i]);
                    if (!mine)
                        missing += (missing.isEmpty() ? QString() : QStringLiteral("、")) + rightTitles().at(i);
                }
                if (!now && before)
                    minus += QLatin1Char(kLetters[i]);
            }
            if (!missing.isEmpty())
                refused << q.value(1).toString().trimmed() + QStringLiteral("：") + missing;
            if (!plus.isEmpty() || !minus.isEmpty()) {
                // Adding ShowYN and EditYN and removing PrintYN on one form gives "QX+SE-P"; a
                // form with no change gets no log row.
                QString diff = QStringLiteral("QX");
                if (!plus.isEmpty())
                    diff += QLatin1Char('+') + plus;
                if (!minus.isEmpty())
                    diff += QLatin1Char('-') + minus;
                changes.append({q.value(0).toString().trimmed(), diff});
            }
        }
        // One refusal names every form and right at once, and it comes before any write, so
        // nothing is saved.
        if (!refused.isEmpty())
            throw RuleError(Msg::GrantBeyondOwn, {}, refused.join(QLatin1Char('\n')));

        // Modules the list does not offer keep what the user has there.
        db.exec(QStringLiteral("delete from QX where UserID=? and FormID in (select FormID from QXTP)"), {userId});
        const QString list = cols.join(QStringLiteral(", "));
        // The whole work list, including unchanged forms and zeroed flags, is copied back as the
        // user's rows.
        db.exec(QStringLiteral("insert into QX (UserID, FormID, LeiXing, FormName, EName, %1) "
                               "select ?, FormID, LeiXing, FormName, EName, %1 from QXTP")
                    .arg(list),
                {userId});
        // One log row per changed form: the form id as DanJu and the target user's id as SNO.
        for (const Change &c : changes)
            writeLog(db, actor, c.diff, c.formId, userId);
        changed = int(changes.size());
    });
    return changed;
}

// ---- users

QString userListSql()
{
    // Uses the same six columns as readUser, so the password hash is never selected.
    return QStringLiteral("select %1 from Users order by UserID").arg(kUserColumns);
}

QList<UserRecord> grantableUsers(Database &db)
{
    // Excludes by both name and id, the same two tests isAdministrator uses.
    QSqlQuery q = db.exec(QStringLiteral("select %1 from Users where UserName<>? and UserID<>? order by UserID")
                              .arg(kUserColumns),
                          {QString::fromLatin1(kAdminUserName), QString::fromLatin1(kAdminUserId)});
    QList<UserRecord> out;
    while (q.next())
        out << readUser(q);
    return out;
}

UserRecord findUser(Database &db, const QString &userId)
{
    QSqlQuery q = db.exec(QStringLiteral("select %1 from Users where UserID=?").arg(kUserColumns), {userId});
    // An unknown id returns a default UserRecord with an empty id, kind 1 and grade 1.
    return q.next() ? readUser(q) : UserRecord{};
}

bool holdsGrantRight(Database &db, const QString &userId)
{
    return !userId.isEmpty() && serverFlag(db, userId, QStringLiteral("ShouQuanYN"));
}

void checkNewUser(const UserRecord &u, const QString &password)
{
    // The id is trimmed first, so spaces alone count as empty and outer spaces do not count toward
    // the 20-character limit.
    const QString id = u.userId.trimmed();
    if (id.isEmpty())
        throw RuleError(Msg::CodeEmpty, QStringLiteral("UserID"));
    if (id.size() > 20)
        throw RuleError(Msg::TextTooLong, QStringLiteral("UserID"), QStringLiteral("登陆编号（最多 20 个字符）"));
    checkUserBoxes(u);
    // The password is checked last, so box errors are reported before a short password.
    checkPassword(password, QStringLiteral("PassW"));
}

void addUser(Database &db, const Actor &actor, const UserRecord &u, const QString &password)
{
    // The input checks and the hashing run before the transaction opens.
    checkNewUser(u, password);
    const QString id = u.userId.trimmed();
    const QString hash = hashPassword(password);
    runTransaction(db, [&] {
        requireRight(db, actor.userId, QStringLiteral("Ctrl07"), &TFormPower::NewYN);
        // A default UserRecord as "before" means every flag the new user gets must be held by the
        // actor.
        requireHeldFlags(db, actor, UserRecord{}, u);
        // The duplicate check runs inside the transaction after the right checks; an existing id
        // is refused, naming the UserID box.
        if (db.scalar(QStringLiteral("select 1 from Users where UserID=?"), {id}).isValid())
            throw RuleError(Msg::UserExists, QStringLiteral("UserID"), id);
        db.exec(QStringLiteral("insert into Users (UserID, UserName, PassW, LB, DengJi, PriceYN, ShouQuanYN) "
                               "values (?, ?, ?, ?, ?, ?, ?)"),
                {id, u.userName.trimmed(), hash, u.kind, u.grade, u.seesPrices ? 1 : 0, u.mayGrant ? 1 : 0});
        // everyone must be able to change the password he was handed
        db.exec(QStringLiteral("insert into QX (UserID, FormID, LeiXing, FormName, EName, ShowYN) "
                               "select ?, FormID, LeiXing, FormName, EName, 1 from FormInfo where FormID=?"),
                {id, QStringLiteral("Ctrl09")});
        // Logged against the add-user dialog Ctrl16, with the new id as SNO.
        writeLog(db, actor, action::addUser, QStringLiteral("Ctrl16"), id);
    });
}

void updateUser(Database &db, const Actor &actor, const UserRecord &seen, const UserRecord &changed)
{
    checkUserBoxes(changed);
    runTransaction(db, [&] {
        requireRight(db, actor.userId, QStringLiteral("Ctrl07"), &TFormPower::EditYN);
        // Locking and then comparing the full record refuses the edit when the row is gone or any
        // shown column has changed.
        if (!lockUser(db, seen.userId) || !(findUser(db, seen.userId) == seen))
            throw RuleError(Msg::UserChangedElsewhere, {}, seen.userName);
        requireHeldFlags(db, actor, seen, changed);
        // taking the grant right away is itself granting: only its holders may
        if (seen.mayGrant && !changed.mayGrant) {
            requireGrantRight(db, actor);
            // The change is refused when this user is the only holder of the grant right.
            if (otherGrantHolders(db, seen.userId) == 0)
                throw RuleError(Msg::LastGrantHolder, QStringLiteral("ShouQuanYN"), seen.userName);
        }
        // UserID itself never changes; the name is stored trimmed and the flags as 0 or 1.
        db.exec(QStringLiteral("update Users set UserName=?, LB=?, DengJi=?, PriceYN=?, ShouQuanYN=? where UserID=?"),
                {changed.userName.trimmed(), changed.kind, changed.grade, changed.seesPrices ? 1 : 0,
                 changed.mayGrant ? 1 : 0, seen.userId});
        writeLog(db, actor, action::editUser, QStringLiteral("Ctrl07"), seen.userId);
    });
}

void deleteUser(Database &db, const Actor &actor, const UserRecord &seen)
{
    runTransaction(db, [&] {
        requireRight(db, actor.userId, QStringLiteral("Ctrl07"), &TFormPower::EditYN);
        // Deleting oneself is refused on the id alone, before any lock.
        if (seen.userId == actor.userId)
            throw RuleError(Msg::CannotDeleteSelf);
        if (!lockUser(db, seen.userId) || !(findUser(db, seen.userId) == seen))
            throw RuleError(Msg::UserChangedElsewhere, {}, seen.userName);
        if (seen.mayGrant) {
            requireGrantRight(db, actor);
            if (otherGrantHolders(db, seen.userId) == 0)
                throw RuleError(Msg::LastGrantHolder, {}, seen.userName);
        }
        // QX rows go before the Users row, so no rights remain for the removed id.
        db.exec(QStringLiteral("delete from QX where UserID=?"), {seen.userId});
        db.exec(QStringLiteral("delete from Users where UserID=?"), {seen.userId});
        writeLog(db, actor, action::deleteUser, QStringLiteral("Ctrl07"), seen.userId);
    });
}

// ---- passwords

void changeOwnPassword(Database &db, const Actor &actor, const QString &oldPassword, const QString &newPassword,
                       const QString &repeated)
{
    if (actor.userId.isEmpty())
        throw RuleError(Msg::NoRight);
    // Read outside the transaction; the update below succeeds only if this exact hash is still
    // stored.
    const QString stored =
        db.scalar(QStringLiteral("select PassW from Users where UserID=?"), {actor.userId}).toString();
    // The old password is checked first, then the repeat, then the length, so an edOld error comes
    // before any edNew one.
    if (!verifyPassword(stored, oldPassword))
        throw RuleError(Msg::OldPasswordWrong, QStringLiteral("edOld"));
    if (newPassword != repeated)
        throw RuleError(Msg::NewPasswordsDiffer, QStringLiteral("edNew"));
    checkPassword(newPassword, QStringLiteral("edNew"));
    const QString hash = hashPassword(newPassword);
    runTransaction(db, [&] {
        // the hash checked above, still: a change made meanwhile elsewhere wins
        if (db.execCount(QStringLiteral("update Users set PassW=? where UserID=? and PassW=?"),
                         {hash, actor.userId, stored})
            != 1)
            throw RuleError(Msg::UserChangedElsewhere, {}, actor.userName);
        writeLog(db, actor, action::password, QStringLiteral("Ctrl09"), actor.userId);
    });
}

void resetPassword(Database &db, const Actor &actor, const QString &userId, const QString &newPassword)
{
    // Only another user's password can be reset here; changeOwnPassword, which demands the old
    // password, handles one's own.
    if (userId == actor.userId)
        throw RuleError(Msg::ResetOwnPassword);
    checkPassword(newPassword, QStringLiteral("PassW"));
    const QString hash = hashPassword(newPassword);
    runTransaction(db, [&] {
        // Only holders of the grant right may reset, and that is checked on the server inside the
        // transaction.
        requireGrantRight(db, actor);
        // An update count other than 1 means no such user exists, and it is reported as changed
        // elsewhere.
        if (db.execCount(QStringLiteral("update Users set PassW=? where UserID=?"), {hash, userId}) != 1)
            throw RuleError(Msg::UserChangedElsewhere, {}, userId);
        writeLog(db, actor, action::reset, QStringLiteral("Ctrl07"), userId);
    });
}

} // namespace modista::admin
