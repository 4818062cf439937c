#pragma once
#include "Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace modista {
class Database;
}

// The monthly wage run and the leaver's settlement, without a window. Every
// run takes the wage lock first and does its work in one transaction, with
// the user's right read on the server.
namespace modista::payroll {

constexpr int kMaxWageItems = 20;

enum class WageRounding { Yuan, Tens }; // "元", "整十发放"

// What is paid of a total: rounded to yuan or to tens, half away from
// zero; nothing for a total of 0 or less.
std::optional<Money> wagePaid(Money total, WageRounding rounding);

// A captioned position of the wage slip, numbered by rank (Item1, Item2, …).
struct WageItem {
    int n = 0;
    QString caption;
    QString addOrRed; // "加", "减"
    int style = -1;   // 1 entered per occasion, 0 fixed, -1 neither
};
// The slip's items in position order: RuleError NoWageItems without one,
// TooManyWageItems beyond 20.
QList<WageItem> slipItems(Database &db);
// The captions a period was generated (or carried) with, by item number.
QList<WageItem> periodItems(Database &db, const QString &period);

struct CarriedPeriod {
    QString sno;
    QDate end;
};
// The latest carried period; nothing before the first carry.
std::optional<CarriedPeriod> lastCarried(Database &db);
// A wage record dated on or before the end of the last carried period is
// frozen: RuleError PeriodClosed (12).
void checkNotCarried(Database &db, const QVariant &date);

// A reward or deduction as typed (SDate, EMID, ItemName, fMoney): the
// first refusal in the clerk's order — carried (12), no date (9), no
// worker (10), no item (34), no amount (31), unknown worker (156).
void checkAward(Database &db, const QVariantMap &values);

struct WageRun {
    QString period; // "期数"
    QDate from, to;
    WageRounding rounding = WageRounding::Tens;
    QString userId;
    QDate today = QDate::currentDate();
};
// Generates the period into the work table, replacing what was generated
// before: refused when the period was carried (36), when the range starts
// on or before the last carried end (55), without the add right (0).
void generateWages(Database &db, const WageRun &run);
// The period the work table holds; empty when nothing was generated.
QString generatedPeriod(Database &db);
// How many generations the server has run: what a carry saw.
int wageRuns(Database &db);
// Carries `period`, as the user saw it generated (`seenRun`, -1 for any),
// into the carried wages: refused when it was carried already (36), when
// the work table no longer holds it or was generated again meanwhile
// (155, 150) or without the audit right (0).
void carryWages(Database &db, const QString &period, int seenRun, const QString &userId);

// A leaver's wage over from..to, paid in full, into the work table's
// settlement row (replacing an earlier calculation). Unknown worker (156),
// settled already (154), no right (0). True when the range starts on or
// before the last carried end (message 55 is only a warning here).
bool calculateSettlement(Database &db, const QString &worker, const QDate &from, const QDate &to, const QString &period,
                         const QString &userId);
// The calculated settlement of `worker` for `period` written as carried,
// and his rewards, deductions and piece work up to its end removed: one
// transaction. Refused when no calculation of that worker is there (150).
void settleLeaver(Database &db, const QString &worker, const QString &period, const QString &userId,
                  const QDate &today = QDate::currentDate());

// The order of the slip's items (JJ008): positions by LineID, each with its
// caption ("" for none) and 加/减; refused beyond 20 items (153) or
// without the edit right (0).
struct SlipPosition {
    int line = 0;
    QString caption;
    QString addOrRed;
};
void saveItemOrder(Database &db, const QList<SlipPosition> &positions, const QString &userId);

} // namespace modista::payroll
