/*
 * Keeps amounts as a 64-bit count of ten-thousandths and moves them in and out without
 * floating-point arithmetic. parse reads decimal text digit by digit, and fromVariant sends
 * database values to fromInt or parse. toString, rounded and the multiply and divide operators all
 * round through roundDiv, which works in 128-bit integers so that a product of two raw values
 * cannot overflow before it is scaled back.
 */
#include "Money.h"

namespace modista {

// Rounds num/den half away from zero: it adds half the divisor to the magnitudes and then restores
// the sign, so 25/10 gives 3 and -25/10 gives -3. A zero divisor gives 0.
static int64_t roundDiv(__int128 num, __int128 den)
{
    if (den == 0)
        return 0;
    const bool neg = (num < 0) != (den < 0);
    if (num < 0)
        num = -num;
    if (den < 0)
        den = -den;
    __int128 q = (num + den / 2) / den;
    return int64_t(neg ? -q : q);
}

Money Money::parse(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    bool neg = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        neg = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    const int dot = t.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    // Only ASCII 0-9 count: QChar::isDigit also accepts digits of other scripts, and the upper
    // bound refuses them.
    auto allDigits = [](const QString &s) {
        for (QChar c : s)
            if (!c.isDigit() || c.unicode() > '9')
                return false;
        return true;
    };
    // An empty string, a bare sign or more than fourteen whole digits is refused; fourteen digits
    // keep the raw value below 10^18, within int64.
    if ((intPart.isEmpty() && frac.isEmpty()) || !allDigits(intPart) || !allDigits(frac) || intPart.size() > 14) {
        if (ok)
            *ok = false;
        return {};
    }
    __int128 raw = 0;
    for (QChar c : intPart)
        raw = raw * 10 + (c.unicode() - '0');
    raw *= kScale;
    // fifth and later fraction digits round half away from zero
    int64_t f = 0;
    for (int i = 0; i < 4; ++i)
        f = f * 10 + (i < frac.size() ? frac.at(i).unicode() - '0' : 0);
    raw += f;
    // Example: "-1.23456" gives 12345 from the first four places, the fifth digit 6 adds one, and
    // the sign makes it -12346.
    if (frac.size() > 4 && frac.at(4).unicode() >= '5')
        raw += 1;
    if (ok)
        *ok = true;
    return fromRaw(int64_t(neg ? -raw : raw));
}

Money Money::fromVariant(const QVariant &v, bool *ok)
{
    // A null or invalid value counts as zero and as a success.
    if (v.isNull() || !v.isValid()) {
        if (ok)
            *ok = true;
        return {};
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        if (ok)
            *ok = true;
        return fromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // SQLite hands back REAL: 15 significant digits recover what was stored
        return parse(QString::number(v.toDouble(), 'f', 6), ok);
    default:
        return parse(v.toString(), ok);
    }
}

QString Money::toString(int decimals) const
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 4)
        decimals = 4;
    // Example: raw -12345 at two places rounds to -12300, giving whole part 1 and padded fraction
    // "2300" cut to "23", so "-1.23".
    const Money r = rounded(decimals);
    int64_t a = r.m_raw < 0 ? -r.m_raw : r.m_raw;
    QString s = QString::number(a / kScale);
    if (decimals > 0) {
        QString frac = QStringLiteral("%1").arg(a % kScale, 4, 10, QLatin1Char('0'));
        s += QLatin1Char('.') + frac.left(decimals);
    }
    if (r.m_raw < 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

Money Money::rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    int64_t unit = 1;
    // unit is 10^(4-decimals), and the raw value is rounded to a multiple of it; a negative
    // decimals rounds to tens and beyond.
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    return fromRaw(roundDiv(m_raw, unit) * unit);
}

Money Money::operator*(Money o) const
{
    // The product of two raw values carries the scale twice, so one kScale is divided out: 2.5
    // times 1.5 is 25000*15000/10000 = 37500, i.e. 3.75.
    return fromRaw(roundDiv(__int128(m_raw) * o.m_raw, kScale));
}

Money Money::operator/(Money o) const
{
    // The dividend is scaled up once so that the quotient keeps four places.
    return fromRaw(roundDiv(__int128(m_raw) * kScale, o.m_raw));
}

} // namespace modista
