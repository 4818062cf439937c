#pragma once
#include <QString>
#include <QVariant>

namespace modista {

// The kinds of number a column or total holds, each shown one way in the
// grids, totals, printouts and exports.
enum class NumberKind { Other, Money, Price, Quantity };

// By the field's name: amounts (fMoney, MoneySum), prices (Price,
// Price_Avg), quantities (Qty, SumQty, QtyMore...).
NumberKind numberKindOf(const QString &field);

class Money;

// The amount with as many places as it has, no trailing zeros ("2.5", "10").
QString plainDecimal(const Money &m);

// Money: `decimals` places (the form's PointLength) with thousands
// separators; prices: two places; quantities: as many places as they have
// (at most four), no trailing zeros. Null and non-numbers give {} (ok false).
QString formatNumber(NumberKind kind, const QVariant &value, int decimals = 2, bool *ok = nullptr);

// A yes/no flag kept as 0/1, shown as the tick the grids and lists use.
QString flagMark(const QVariant &value);

} // namespace modista
