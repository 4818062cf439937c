#pragma once
#include <QString>
#include <QVariant>
#include <cstdint>

namespace modista {

// Fixed-point amount in ten-thousandths: money never passes through double
// on its way between the database and the screen.
class Money {
public:
    static constexpr int64_t kScale = 10000;
    constexpr Money() = default;
    static constexpr Money fromRaw(int64_t raw) { Money m; m.m_raw = raw; return m; }
    static Money fromInt(int64_t v) { return fromRaw(v * kScale); }
    // Parses "12.3456", "-0.5", "1e3" is refused. ok=false for anything else.
    static Money parse(const QString &text, bool *ok = nullptr);
    static Money fromVariant(const QVariant &v, bool *ok = nullptr);

    int64_t raw() const { return m_raw; }
    QString toString(int decimals = 4) const; // rounded half away from zero
    QVariant toSql() const { return toString(4); }
    double toDouble() const { return double(m_raw) / kScale; }
    Money rounded(int decimals) const;
    bool isZero() const { return m_raw == 0; }

    Money operator+(Money o) const { return fromRaw(m_raw + o.m_raw); }
    Money operator-(Money o) const { return fromRaw(m_raw - o.m_raw); }
    Money operator-() const { return fromRaw(-m_raw); }
    Money &operator+=(Money o) { m_raw += o.m_raw; return *this; }
    Money &operator-=(Money o) { m_raw -= o.m_raw; return *this; }
    // Quantity times price, rounded to four places half away from zero.
    Money operator*(Money o) const;
    // Division rounded to four places; zero divisor gives zero.
    Money operator/(Money o) const;
    auto operator<=>(const Money &) const = default;

private:
    int64_t m_raw = 0;
};

} // namespace modista
