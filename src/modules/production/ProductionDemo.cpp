/*
 * Builds up to three demo production orders, one for each of the styles with the most waiting
 * pieces. Each order goes through startDraft, chooseStyle, schedule and saveDraft in that order,
 * as the form does; any other styles stay waiting.
 */
#include "production/ProductionDemo.h"
#include "production/ProductionData.h"
#include "Database.h"
#include "ModuleCatalog.h"

#include <QSqlQuery>

namespace modista::production {

void loadProductionDemo(Database &db)
{
    // the three styles with the most waiting pieces, one order each; the rest
    // stays waiting for the form
    QStringList styles;
    QSqlQuery q = db.exec(QStringLiteral("select ID from vOrderForMO order by Qty desc, ID limit 3"));
    while (q.next())
        styles << q.value(0).toString().trimmed();
    q.finish();
    const QDate today = QDate::currentDate();
    for (int i = 0; i < styles.size(); ++i) {
        // Work dates step three days apart from a week ago, so i = 0, 1, 2 gives today −7, −4 and
        // −1, and the limit dates below fall 30, 35 and 40 days ahead.
        ProductionDraft d = startDraft(db, QStringLiteral("管理员"), today.addDays(-7 + 3 * i));
        chooseStyle(db, d, styles.at(i));
        schedule(db, d);
        d.head.limitDate = today.addDays(30 + 5 * i).toString(Qt::ISODate);
        const QVariant factory = db.scalar(QStringLiteral("select ID from GongYingShang order by ID limit 1"));
        if (factory.isValid() && !factory.isNull())
            d.head.kno = factory.toString().trimmed();
        saveDraft(db, d, {QString::fromLatin1(kAdminUserId), QStringLiteral("管理员"), today.addDays(-7 + 3 * i)});
    }
}

} // namespace modista::production
