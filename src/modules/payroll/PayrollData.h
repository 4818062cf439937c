#pragma once
#include "payroll/PayrollRules.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace modista {
class Database;
class LocalStore;
namespace report {
class TableDataSource;
}
} // namespace modista

// What the payroll forms read and check on the server; no widgets.
namespace modista::payroll {

// Whether another cutting order than `ownSno` already has cutting number `ccno`.
bool cuttingNumberUsed(Database &db, const QString &ccno, const QString &ownSno);

// Inside the save of cutting order `sno`, once its header and lines are on
// the server: refuses a bundle number used twice and a bundle with piece
// work that the order would lose or shrink below its booked pieces; then
// its bundles and its piece total follow the stored lines.
void writeBundles(Database &server, const QString &sno);
// Inside the deletion of cutting order `sno`: refused while piece work names it.
void requireNoPieceWork(Database &server, const QString &sno);
// Inside the deletion of price list `sno`: refused while piece work is booked
// on its style and no other price list of the style remains.
void requirePriceListUnused(Database &server, const QString &sno);

// The coupons of a cutting order, ticket by ticket (bundle order) and process
// by process: the fields the bundle-ticket template prints.
QStringList couponFields();
QList<QVariantList> couponRows(Database &db, const QString &sno);

// A bundle and process as the piece-work entry books it.
struct BundleWork {
    QString cutting; // the cutting order's number
    QString ccno;
    QString style;
    int bundle = 0;
    QString process; // its name, as the price list has it
    Money price;
    int cut = 0;
    int owed = 0; // cut less what the server and `pending` hold already
};
// What the piece-work lines not yet saved already hold of a bundle and process.
struct Pending {
    QString cutting;
    int bundle = 0;
    QString process;
    int pieces = 0;
};
// The bundle `bundle` of `cutting` in process `process` (a process code,
// or a name when `byName`); lines of record `ownSno` on the server are left
// out (the work copy holds them in `pending`). RuleError CouponUnknown when
// the order, the bundle or the process of its style is unknown.
BundleWork bundleWork(Database &db, const QString &cutting, int bundle, const QString &process, bool byName,
                      const QString &ownSno, const QList<Pending> &pending);
// A scanned coupon ready to book: refused when unknown (140), unpriced (141)
// or with nothing owed (139).
BundleWork couponWork(Database &db, const QString &scan, const QString &ownSno, const QList<Pending> &pending);

// Inside the save of piece-work record `sno`, once its lines are on the
// server: locks the bundles it books, then refuses a line whose bundle is
// unknown, whose process has no price, or a bundle and process booked
// beyond its cut pieces (booked + spoiled, every worker and record).
void checkBookings(Database &server, const QString &sno);

// The price list of a style: (line number, process, price) rows.
struct PriceLine {
    int line = 0;
    QString process;
    Money price;
};
QList<PriceLine> priceList(Database &db, const QString &style);

// The cutting orders with cutting number `ccno`, latest first, each with its style.
QList<QPair<QString, QString>> cuttingOrdersOf(Database &db, const QString &ccno);

// Whether piece work, a reward or a deduction names worker `id`.
bool workerInUse(Database &db, const QString &id);

// A worker's name; empty when the number is unknown.
QString workerName(Database &db, const QString &id);

} // namespace modista::payroll
