/*
 * Decides from a field's name how its number is shown, and renders it. Values are read into Money
 * first. Money then gets a clamped number of places with thousands separators, prices get two
 * places, and the rest keep their own places without trailing zeros.
 */
#include "NumberFormat.h"
#include "Money.h"

namespace modista {

NumberKind numberKindOf(const QString &field)
{
    // The checks run in order, so a name holding MONEY wins even if it also starts with PRICE or
    // ends with QTY.
    const QString f = field.trimmed().toUpper();
    if (f.contains(QLatin1String("MONEY")))
        return NumberKind::Money;
    // balances and allowances of the finance statements
    if (f == QLatin1String("YUE") || f == QLatin1String("REBATE"))
        return NumberKind::Money;
    // PriceYN is a yes/no flag, not a price
    if (f.startsWith(QLatin1String("PRICE")) && !f.endsWith(QLatin1String("YN")))
        return NumberKind::Price;
    if (f.startsWith(QLatin1String("QTY")) || f.endsWith(QLatin1String("QTY")))
        return NumberKind::Quantity;
    return NumberKind::Other;
}

QString plainDecimal(const Money &m)
{
    QString s = m.toString(4);
    if (s.contains(QLatin1Char('.'))) {
        // Only a fraction is trimmed: "10.0000" becomes "10" and "2.5000" becomes "2.5".
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

static QString grouped(const QString &fixed)
{
    // fixed is "-1234567.89": separators every three digits of the whole part
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    const qsizetype end = dot < 0 ? fixed.size() : dot;
    const qsizetype start = fixed.startsWith(QLatin1Char('-')) ? 1 : 0;
    QString out = fixed;
    // Inserting from the right keeps earlier positions valid: "-1234567.89" gets commas at 5 and
    // then at 2, giving "-1,234,567.89"; start skips the sign so that no comma follows it.
    for (qsizetype i = end - 3; i > start; i -= 3)
        out.insert(i, QLatin1Char(','));
    return out;
}

QString formatNumber(NumberKind kind, const QVariant &value, int decimals, bool *ok)
{
    bool parsed = false;
    // A null value leaves parsed false, so it yields {} rather than zero.
    const Money m = value.isNull() ? Money() : Money::fromVariant(value, &parsed);
    if (ok)
        *ok = parsed;
    if (!parsed)
        return {};
    switch (kind) {
    case NumberKind::Money:
        return grouped(m.toString(qBound(0, decimals, 4)));
    case NumberKind::Price:
        return m.toString(2);
    case NumberKind::Quantity:
    case NumberKind::Other:
        return plainDecimal(m);
    }
    return {};
}

QString flagMark(const QVariant &value)
{
    // Text that is not a number converts to 0 and shows nothing.
    return value.toInt() != 0 ? QStringLiteral("√") : QString();
}

} // namespace modista
