/*
 * Writes delivery notes from code: saveDeliveryNote stages a draft's header and lines in a scratch
 * work store and saves them through the note's own engine, writer and checks. loadDeliveriesDemo
 * reads the demo order lines older than a month, groups them by order, and saves one note for
 * every second order.
 */
#include "deliveries/DeliveriesDemo.h"
#include "deliveries/DeliveryPosting.h"
#include "finance/FinancePosting.h"
#include "Database.h"
#include "DocumentEngine.h"
#include "FormInfo.h"
#include "LocalStore.h"
#include "MessageCatalogue.h"
#include "ModuleCatalog.h"
#include "Money.h"
#include "ProcedureRegistry.h"
#include "PublicUnit.h"

#include <QSqlQuery>

namespace modista::deliveries {

QString saveDeliveryNote(Database &db, const QString &userId, const QString &userName, const DeliveryDraft &draft)
{
    ScratchWorkStore scratch(db, {QStringLiteral("SPMst"), QStringLiteral("SPDtl")});
    LocalStore &local = scratch.local();
    ProcedureRegistry procs;
    registerDeliveryProcedures(procs);
    TFrmInfo info(db, QStringLiteral("Sale007"));
    DocumentEngine engine(db, local, procs, info);
    declareDeliveryChecks(engine);
    DeliveryWriter writer(procs);
    engine.setWriter(&writer);
    engine.setSession(userId, userName);
    engine.clearLocal();
    const QVariant shortName = db.scalar(QStringLiteral("select ForShort from KeHu where ID = ?"), {draft.customer});
    // SNO is left empty, and the number returned is the one in the save outcome. The header starts
    // as 未审核 with ShenHe 0.
    insertRows(local.db(), info.TBName1,
               {"SNO", "SDate", "Writer", "State", "ShenHe", "KNO", "ForShort", "QuickCom", "AccCom"},
               {{QString(), DateToText(draft.date), userName, QStringLiteral("未审核"), 0, draft.customer, shortName,
                 draft.quickCom, draft.accCom}});
    QList<QVariantList> rows;
    int line = 0;
    for (const DeliveryLine &l : draft.lines) {
        // The amount is price times quantity, rounded to the form's point length. A price of 12.5
        // and a quantity of 3 with two places give 37.50.
        const Money amount = (Money::fromVariant(l.price) * Money::fromVariant(l.qty)).rounded(info.PointLength);
        // LineID counts from 1 in draft order, and the unit is always 件.
        rows << QVariantList{QString(), ++line, l.id, l.color, l.size, QStringLiteral("件"), l.qty, l.price,
                             amount.toString(info.PointLength), l.cono};
    }
    insertRows(local.db(), info.TBName2, {"SNO", "LineID", "ID", "Color", "GuiGe", "Unit", "Qty", "Price", "fMoney", "CONO"},
               rows);
    const DocumentEngine::SaveOutcome r = engine.save(true, QString(), draft.date, userName, QString());
    if (!r.ok)
        throw DbError(r.error.isEmpty() ? messageText(r.message) : r.error);
    return r.sno;
}

void loadDeliveriesDemo(Database &db)
{
    // the orders of the first two months, oldest first: every second one is
    // delivered, the first of them whole, the others by half of each line
    struct OrderLine {
        QString sno, kno, id, color, size;
        int qty;
        QVariant price;
        QDate date;
    };
    QList<OrderLine> lines;
    // Lines are sorted by date, then order number, then line, so each order's lines arrive
    // together. The grouping in the loop depends on this.
    QSqlQuery q = db.exec(QStringLiteral("select h.SNO, h.KNO, d.ID, d.Color, d.GuiGe, d.Qty, d.Price, h.SDate "
                                         "from NeedDan2 d join NeedDan1 h on h.SNO = d.SNO "
                                         "where h.SDate < ? order by h.SDate, h.SNO, d.LineID"),
                          {DateToText(QDate::currentDate().addMonths(-1))});
    while (q.next())
        lines.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                      q.value(3).toString(), q.value(4).toString(), q.value(5).toInt(), q.value(6),
                      QDate::fromString(q.value(7).toString().left(10), Qt::ISODate)});
    const QString admin = QStringLiteral("管理员");
    // nothing goes into a closed finance period
    const QDate closed = finance::latestClosing(db).second;
    // Starts at -1 so that the first order read is order 0, the one delivered whole.
    int order = -1;
    QString current;
    DeliveryDraft draft;
    auto flush = [&] {
        // A draft with no lines, such as an odd order's or one whose halves all rounded to 0,
        // saves nothing. Every call resets the draft.
        if (!draft.lines.isEmpty())
            saveDeliveryNote(db, QString::fromLatin1(kAdminUserId), admin, draft);
        draft = DeliveryDraft();
    };
    for (const OrderLine &l : std::as_const(lines)) {
        if (l.sno != current) {
            flush();
            current = l.sno;
            ++order;
            draft.customer = l.kno;
            // Delivered 20 days after the order date, but never on or before the closing date and
            // never after today. An order placed five days before a closing is delivered on the
            // day after the closing.
            draft.date = l.date.addDays(20);
            if (closed.isValid() && draft.date <= closed)
                draft.date = closed.addDays(1);
            if (draft.date > QDate::currentDate())
                draft.date = QDate::currentDate();
        }
        // Only orders 0, 2, 4 and so on are delivered.
        if (order % 2 != 0)
            continue;
        // the first order delivered goes whole; the others half of each line
        const int qty = order == 0 ? l.qty : l.qty / 2;
        if (qty > 0)
            draft.lines.append({l.sno, l.id, l.color, l.size, qty, l.price});
    }
    // Saves the last order's draft, which no new order number flushes.
    flush();
}

} // namespace modista::deliveries
