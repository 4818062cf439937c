/*
 * Sets up the demo finance clerk through the same rule functions the windows call: addUser as the
 * built-in administrator, then the rights work list, then saveRights.
 */
#include "admin/AdminDemo.h"
#include "admin/AdminRules.h"
#include "Database.h"
#include "ModuleCatalog.h"
#include "Password.h"

#include <QSqlQuery>

namespace modista::admin {

void loadAdminDemo(Database &db)
{
    const Actor admin{QString::fromLatin1(kAdminUserId), QString::fromLatin1(kAdminUserName)};
    UserRecord clerk;
    clerk.userId = QString::fromLatin1(kDemoClerkId);
    clerk.userName = QStringLiteral("财务小陈");
    clerk.kind = 2;
    clerk.seesPrices = true;
    addUser(db, admin, clerk, generatePassword(16));
    fillWorkList(db);
    QStringList finance;
    // The finance forms are read from the freshly filled work list by their category.
    QSqlQuery q = db.exec(QStringLiteral("select FormID from QXTP where LeiXing=?"), {QStringLiteral("财务管理")});
    while (q.next())
        finance << q.value(0).toString();
    // everything of finance but granting and the layouts
    for (int tag : {1, 2, 3, 4, 5, 8})
        setColumn(db, tag, finance);
    // The stamp is read right before saving so that saveRights' concurrency check passes. Tags
    // 1..5 and 8 set ShowYN, NewYN, EditYN, PrintYN, ExportYN and ShenHeYN.
    saveRights(db, admin, clerk.userId, rightsStamp(db, clerk.userId));
}

} // namespace modista::admin
