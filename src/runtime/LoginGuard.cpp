#include "LoginGuard.h"
#include "Database.h"

namespace modista {

namespace {

constexpr int kFreeTries = 2;
constexpr int kFirstDelay = 30;
constexpr int kLongestDelay = 15 * 60;

QString serverSeconds(const Database &db)
{
    return db.isSqlite() ? QStringLiteral("CAST(strftime('%s','now') AS INTEGER)")
                         : QStringLiteral("CAST(EXTRACT(EPOCH FROM CURRENT_TIMESTAMP) AS BIGINT)");
}

// A database restored from a backup older than the lock has no table for
// it until the setup upgrades it; logins go on meanwhile, unlocked.
bool kept(Database &db)
{
    return db.tableExists(QStringLiteral("LoginFail"));
}

// the key column is as wide as a user number
QString key(const QString &userId)
{
    return userId.left(20);
}

} // namespace

int lockoutDelay(int failures)
{
    if (failures <= kFreeTries)
        return 0;
    qint64 delay = kFirstDelay;
    for (int i = kFreeTries + 1; i < failures && delay < kLongestDelay; ++i)
        delay *= 2;
    return int(qMin<qint64>(delay, kLongestDelay));
}

int secondsLocked(Database &db, const QString &userId)
{
    if (!kept(db))
        return 0;
    const QVariant left = db.scalar(
        QStringLiteral("select LockedUntil - %1 from LoginFail where UserID=?").arg(serverSeconds(db)), {key(userId)});
    return left.isValid() && left.toLongLong() > 0 ? int(left.toLongLong()) : 0;
}

int noteLoginFailure(Database &db, const QString &userId)
{
    int delay = 0;
    if (!kept(db))
        return 0;
    runTransaction(db, [&] {
        db.exec(QStringLiteral("insert into LoginFail (UserID, Fails, LockedUntil) values (?, 1, 0) "
                               "on conflict (UserID) do update set Fails = LoginFail.Fails + 1"),
                {key(userId)});
        const int fails = db.scalar(QStringLiteral("select Fails from LoginFail where UserID=?"), {key(userId)}).toInt();
        delay = lockoutDelay(fails);
        if (delay > 0)
            db.exec(QStringLiteral("update LoginFail set LockedUntil = %1 + ? where UserID=?").arg(serverSeconds(db)),
                    {delay, key(userId)});
    });
    return delay;
}

void noteLoginSuccess(Database &db, const QString &userId)
{
    if (!kept(db))
        return;
    db.exec(QStringLiteral("delete from LoginFail where UserID=?"), {key(userId)});
}

} // namespace modista
