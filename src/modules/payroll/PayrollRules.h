#pragma once
#include "Money.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The cutting table's and the piece-work entry's arithmetic, without a window.
namespace modista::payroll {

constexpr int kSizeColumns = 8;

// The sizes of a marker order "S/M//L/": pieces as typed, empty ones dropped.
QStringList splitSizeList(const QString &text);

// A typed whole number; RuleError NotAWholeNumber naming `what` otherwise.
int wholeNumber(const QString &text, const QString &what);

// "3-12" numbers 3 to 12, "5" numbers 5 alone; read whole, whatever its length.
struct BundleRange {
    int first = 0;
    int last = 0;
};
BundleRange parseBundleRange(const QString &text);
// The size column of the bundle step: 1 to 8, else RuleError BundleColumnOutOfRange.
int bundleColumn(const QString &text);
// The bundle numbers lines 1, 2, ... get from a range, as far as `lines` go.
QList<int> bundleNumbersFor(const BundleRange &range, int lines);

// A bundle number twice in one cutting order: RuleError BundleNumberTwice.
void requireUniqueBundles(const QList<int> &numbers);

// Qty × Price to the form's decimals, half away from zero, exact.
Money lineMoney(const QVariant &qty, const QVariant &price, int decimals);

// What a keyboard-wedge scanner typed into the piece-work entry.
struct Coupon {
    QString cutting; // the cutting order's number
    int bundle = 0;
    QString process; // the process code (JJ_GX.ID)
};
// The text a coupon's barcode carries: "<cutting order>/<bundle>/<process>".
QString couponCode(const QString &cutting, int bundle, const QString &process);
// The coupon a scan names; nothing for any other text.
std::optional<Coupon> parseCoupon(const QString &scan);
// The coupon a scanner typed at the end of a box's text, and in `kept` what
// the box held before it; empty when the text does not end in one.
QString couponAtEnd(const QString &text, QString *kept);

} // namespace modista::payroll
