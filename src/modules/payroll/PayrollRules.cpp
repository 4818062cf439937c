/*
 * Parses and checks the small texts the payroll forms accept: size lists, whole numbers, bundle
 * ranges and size columns. It also assigns and checks bundle numbers, prices a line, and builds,
 * parses and finds coupon codes. Bad input throws RuleError with a catalogue message, while
 * parseCoupon and couponAtEnd report no match by returning nothing.
 */
#include "payroll/PayrollRules.h"
#include "MessageCatalogue.h"

#include <QRegularExpression>
#include <QSet>

namespace modista::payroll {

QStringList splitSizeList(const QString &text)
{
    // Empty parts are dropped, so "S/M//L" gives S, M, L, and an empty text gives an empty list.
    return text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

int wholeNumber(const QString &text, const QString &what)
{
    bool ok = false;
    // Blanks are trimmed, and text with a decimal point, an empty text or a value beyond int range
    // fails with `what` in the message.
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw RuleError(Msg::NotAWholeNumber, {}, what);
    return n;
}

BundleRange parseBundleRange(const QString &text)
{
    const QString t = text.trimmed();
    // Only the first dash splits: "5-12" gives {5,12} and "7" gives {7,7}. "-3" throws because its
    // left part is empty.
    const int dash = t.indexOf(QLatin1Char('-'));
    const QString what = QStringLiteral("扎号范围");
    if (dash < 0) {
        const int n = wholeNumber(t, what);
        return {n, n};
    }
    return {wholeNumber(t.left(dash), what), wholeNumber(t.mid(dash + 1), what)};
}

int bundleColumn(const QString &text)
{
    const int n = wholeNumber(text, QStringLiteral("第几列码数"));
    if (n < 1 || n > kSizeColumns)
        throw RuleError(Msg::BundleColumnOutOfRange);
    return n;
}

QList<int> bundleNumbersFor(const BundleRange &range, int lines)
{
    QList<int> out;
    // The counter is qint64 so that a range ending at INT_MAX still stops. At most `lines` numbers
    // are given, so {5,12} with 3 lines yields 5, 6, 7, and a range whose first exceeds its last
    // yields none.
    for (qint64 i = range.first; i <= range.last && out.size() < lines; ++i)
        out << int(i);
    return out;
}

void requireUniqueBundles(const QList<int> &numbers)
{
    // Only the first repeated number is reported.
    QSet<int> seen;
    for (int n : numbers)
        if (seen.contains(n))
            throw RuleError(Msg::BundleNumberTwice, {}, QString::number(n));
        else
            seen.insert(n);
}

Money lineMoney(const QVariant &qty, const QVariant &price, int decimals)
{
    // The product is rounded once, after multiplying, to `decimals` places.
    return (Money::fromVariant(qty) * Money::fromVariant(price)).rounded(decimals);
}

QString couponCode(const QString &cutting, int bundle, const QString &process)
{
    // Cutting number, bundle and process are joined by '/', the form parseCoupon reads back.
    return QStringLiteral("%1/%2/%3").arg(cutting.trimmed()).arg(bundle).arg(process.trimmed());
}

namespace {

// A cutting order's number is letters, then digits and dashes; the process
// code is any printable ASCII but the separator.
const QString kCoupon = QStringLiteral("([A-Za-z][A-Za-z0-9-]*)/([0-9]{1,9})/([!-.0-~]+)");

} // namespace

std::optional<Coupon> parseCoupon(const QString &scan)
{
    // The pattern is anchored at both ends, and the bundle is at most nine digits, so toInt always
    // fits.
    static const QRegularExpression re(QLatin1Char('^') + kCoupon + QLatin1Char('$'));
    const QRegularExpressionMatch m = re.match(scan.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return Coupon{m.captured(1), m.captured(2).toInt(), m.captured(3)};
}

QString couponAtEnd(const QString &text, QString *kept)
{
    const QString t = text.trimmed();
    // the scan starts at the last word start from which the rest is a coupon
    for (qsizetype start = t.size() - 1; start >= 0; --start) {
        if (!t[start].isLetter() || (start > 0 && t[start - 1].isLetter()))
            continue;
        const QString tail = t.mid(start);
        if (!parseCoupon(tail))
            continue;
        if (kept)
            *kept = t.left(start);
        return tail;
    }
    // When no start parses, the result is empty and `kept` is left unchanged.
    return {};
}

} // namespace modista::payroll
