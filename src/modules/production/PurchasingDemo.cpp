/*
 * Seeds demo purchasing data through the same procedures and saves the forms use. It opens the
 * session work tables, registers the procedures and lists the waiting styles. For each of the
 * first three styles it computes and saves a purchase sheet. When at least six styles exist, it
 * gathers the next three into one central purchase. Every save is made as the admin user, dated
 * today.
 */
#include "production/PurchasingDemo.h"
#include "production/PurchasingData.h"
#include "production/PurchasingRules.h"
#include "production/PurchasingSchema.h"
#include "Database.h"
#include "FormInfo.h"
#include "ModuleCatalog.h"
#include "ProcedureRegistry.h"

#include <QSqlQuery>

namespace modista::production {

void loadPurchasingDemo(Database &db)
{
    openPurchasingWorkTables(db);
    ProcedureRegistry procs;
    registerPurchasingProcedures(procs);
    QStringList styles;
    QSqlQuery q = db.exec(waitingStylesSql());
    while (q.next())
        styles << q.value(0).toString().trimmed();
    // most styles stay waiting, for the user to purchase
    const SaveRequest admin{QString::fromLatin1(kAdminUserId), QStringLiteral("管理员"), QDate::currentDate(), {}};
    const TFrmInfo sheet(db, QStringLiteral("Sale006"));
    // The order matters. autoMOPrint refills the MOPrint tables, the print table is laid out from
    // them, and saveSheet then copies MOPrintTP and marks the lines in MOPrintLines.
    for (const QString &style : styles.mid(0, 3)) {
        procs.call(db, QStringLiteral("autoMOPrint"), {{QStringLiteral("@ID"), style}});
        writePrintTable(db, mergeSideBySide(readSheetLists(db)));
        saveSheet(db, sheet, admin, style);
    }
    // With fewer than six waiting styles, no central purchase is made.
    if (styles.size() < 6)
        return;
    const TFrmInfo central(db, QStringLiteral("Sale008"));
    // pPO only replaces its own style's rows, so rows left from earlier work would otherwise end
    // up in this purchase.
    clearCentralWork(db);
    for (const QString &style : styles.mid(3, 3))
        procs.call(db, QStringLiteral("pPO"), {{QStringLiteral("@ID"), style}});
    saveCentral(db, central, admin);
}

} // namespace modista::production
