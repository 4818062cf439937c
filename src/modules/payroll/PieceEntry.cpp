/*
 * Handles one scan in the piece-work entry. Text that parses as a coupon books a bundle line
 * through couponWork, once a worker is set; any other text must be a worker's number, which then
 * becomes the worker of the record. Every RuleError becomes a Refused outcome carrying its
 * message, so a bad scan is reported rather than thrown.
 */
#include "payroll/PieceEntry.h"
#include "Database.h"

namespace modista::payroll {

namespace {

// Fills the message's %1 with the error's detail, and only when the text has that slot.
QString refusalText(const RuleError &e)
{
    QString t = messageText(e.msg());
    return t.contains(QLatin1String("%1")) ? t.arg(e.detail()) : t;
}

} // namespace

PieceEntry::Outcome PieceEntry::scan(Database &db, const QString &text, const QString &ownSno,
                                     const QList<Pending> &pending)
{
    Outcome out;
    const QString scanned = text.trimmed();
    try {
        // Text that parses as a coupon is never tried as a worker number; with no worker set, it
        // is refused.
        if (parseCoupon(scanned)) {
            if (m_worker.isEmpty())
                throw RuleError(Msg::CustomerEmpty);
            out.work = couponWork(db, scanned, ownSno, pending);
            out.kind = Kind::Line;
            return out;
        }
        const QString name = workerName(db, scanned);
        // An empty scan or an unknown number is refused as CouponUnknown, with the scanned text as
        // detail.
        if (scanned.isEmpty() || name.isEmpty())
            throw RuleError(Msg::CouponUnknown, {}, scanned);
        // Stores the ID as the table holds it, found without regard to case, rather than as it was
        // scanned.
        m_worker = db.scalar(QStringLiteral("select ID from JJ_Employeer where upper(ID) = upper(?)"), {scanned})
                       .toString()
                       .trimmed();
        out.kind = Kind::Worker;
        out.worker = m_worker;
        out.workerName = name;
    } catch (const RuleError &e) {
        out.kind = Kind::Refused;
        out.message = e.msg();
        out.text = refusalText(e);
    }
    return out;
}

} // namespace modista::payroll
