#pragma once
#include "payroll/PayrollData.h"
#include "MessageCatalogue.h"

#include <optional>

namespace modista::payroll {

// What one scan (characters then Enter) does in the piece-work entry: a
// worker's badge names the worker of the record, a coupon books its bundle
// and process once a worker is there. Refusals carry their message and stay
// out of the way of the next scan.
class PieceEntry {
public:
    enum class Kind { Worker, Line, Refused };
    struct Outcome {
        Kind kind = Kind::Refused;
        QString worker, workerName; // Worker
        BundleWork work;            // Line
        Msg message = Msg::Failed;  // Refused
        QString text;               // Refused: the words shown
    };
    // `pending`: the lines of the work copy; `ownSno` the record's number.
    Outcome scan(Database &db, const QString &text, const QString &ownSno, const QList<Pending> &pending);
    QString worker() const { return m_worker; }
    void setWorker(const QString &id) { m_worker = id; }

private:
    QString m_worker;
};

} // namespace modista::payroll
