#include "SqliteExact.h"
#include "Database.h"

#include <QSqlDriver>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>

namespace modista {

sqlite3 *sqliteHandle(const Database &db)
{
    if (!db.isSqlite())
        return nullptr;
    // The Qt SQLite driver hands its connection out as a QVariant; the type-name check keeps the
    // cast below from reading any other driver's handle.
    const QVariant v = db.handle().driver()->handle();
    if (qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.data());
}

namespace {

using i128 = __int128;

// Beyond this the sum falls back to binary floating point, as SQLite's own.
constexpr int kMaxScale = 18;
// Sums stay within ±10^36, below the i128 limit of about 1.7·10^38, leaving room for the scaling
// and addition in addTerm.
const i128 kLimit = i128(1000000000000000000LL) * 1000000000000000000LL; // 10^36

// Callers pass at most 21, so the result fits an i128.
i128 pow10i(int n)
{
    i128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

struct Decimal {
    i128 mantissa = 0;
    int scale = 0; // value = mantissa / 10^scale
};

// A REAL counts as the decimal SQLite itself prints for it (15 significant
// digits): what was written as "5851.43" adds as exactly 5851.43.
bool decimalOf(double v, Decimal *out)
{
    if (!std::isfinite(v))
        return false;
    // the common case: a stored amount, or a product of two
    for (const auto &[k, p] : {std::pair{4, 1e4}, std::pair{8, 1e8}}) {
        // Tries four places, then eight: 5851.43 * 1e4 rounds to 58514300, and 58514300 / 1e4
        // gives back 5851.43, so it is taken as mantissa 58514300 at scale 4.
        const double r = std::nearbyint(v * p);
        // The round trip must give v back exactly, and |r| < 10^15 keeps r an exact integer that
        // fits a long long.
        if (std::fabs(r) < 1e15 && r / p == v) {
            *out = {i128(static_cast<long long>(r)), k};
            return true;
        }
    }
    char buf[40];
    // Otherwise the value is read through 15 significant digits in exponent form: 0.1 prints as
    // 1.00000000000000e-01, giving digits 100000000000000 and exponent -1.
    std::snprintf(buf, sizeof buf, "%.14e", v);
    // d.dddddddddddddde±X
    long long digits = 0;
    const char *c = buf;
    const bool neg = *c == '-';
    if (neg)
        ++c;
    for (; *c && *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9')
            digits = digits * 10 + (*c - '0');
    if (*c != 'e')
        return false;
    const int exp = std::atoi(c + 1);
    // The text stands for digits·10^(exp−14), so the scale is 14 − exp; for 0.1 that is 15, giving
    // 100000000000000 / 10^15.
    int scale = 14 - exp;
    i128 m = digits;
    if (scale < 0) {
        // Exponents above 35, that is values of 10^36 and up, have no decimal form here.
        if (-scale > 21)
            return false;
        m *= pow10i(-scale);
        scale = 0;
    } else if (scale > kMaxScale) {
        const int drop = scale - kMaxScale;
        // Finer scales are cut to 18 places with rounding half away from zero. Dropping more than
        // 15 digits leaves nothing of a 15-digit mantissa, so it becomes 0.
        m = drop > 15 ? 0 : (m + pow10i(drop) / 2) / pow10i(drop);
        scale = kMaxScale;
    }
    *out = {neg ? -m : m, scale};
    return true;
}

double toDouble(i128 m, int scale)
{
    const bool neg = m < 0;
    if (neg)
        m = -m;
    char digits[64];
    int n = 0;
    // Digits come out least significant first, at least scale + 1 of them, so a value below one
    // keeps its leading zero: m = 5 at scale 2 gives "0.05".
    do {
        digits[n++] = char('0' + int(m % 10));
        m /= 10;
    } while (m != 0 || n <= scale);
    char text[72];
    int t = 0;
    if (neg)
        text[t++] = '-';
    for (int i = n - 1; i >= 0; --i) {
        text[t++] = digits[i];
        if (i == scale && scale > 0)
            text[t++] = '.';
    }
    double d = 0;
    std::from_chars(text, text + t, d); // correctly rounded, as SQLite reads text
    return d;
}

// SQLite hands the state over zero-filled (all-zero is the empty sum) and
// only 8-byte aligned, so the 128-bit sum is kept as bytes.
struct ExactSum {
    unsigned char mantissa[sizeof(i128)];
    int scale;
    bool inexact;  // a term could not be taken exactly
    bool anyReal;  // the result is REAL, as SQLite's sum() decides
    // Non-NULL terms now in the frame: up on each step, down on each inverse.
    long long count;
    double approx; // the binary sum, used only when inexact

    i128 value() const
    {
        i128 m;
        std::memcpy(&m, mantissa, sizeof m);
        return m;
    }
    void setValue(i128 m) { std::memcpy(mantissa, &m, sizeof m); }
};

ExactSum *state(sqlite3_context *ctx, bool create)
{
    // With size 0, SQLite returns null when no row ever created the state, and result treats that
    // as an empty sum.
    return static_cast<ExactSum *>(sqlite3_aggregate_context(ctx, create ? int(sizeof(ExactSum)) : 0));
}

void addTerm(ExactSum &s, const Decimal &d, int sign)
{
    if (s.inexact)
        return;
    i128 sum = s.value();
    i128 m = sign * d.mantissa;
    if (d.scale > s.scale) {
        const i128 p = pow10i(d.scale - s.scale);
        // Raising the sum to a finer scale must not pass the limit: a sum of 10^34 at scale 0
        // cannot move to scale 4.
        if (sum > kLimit / p || sum < -kLimit / p) {
            s.inexact = true;
            return;
        }
        sum *= p;
        // The scale only grows, so a sliding window keeps the finest scale it has seen even after
        // those terms leave.
        s.scale = d.scale;
    } else if (d.scale < s.scale) {
        m *= pow10i(s.scale - d.scale);
    }
    sum += m;
    s.setValue(sum);
    // Once inexact, later terms are ignored here and result returns approx.
    if (sum > kLimit || sum < -kLimit)
        s.inexact = true;
}

void step(sqlite3_context *ctx, sqlite3_value *v, int sign)
{
    // The numeric type follows SQLite's affinity, so text that looks numeric counts as a number;
    // NULLs are neither added nor counted.
    const int type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_NULL)
        return;
    ExactSum *s = state(ctx, true);
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    s->count += sign;
    if (type == SQLITE_INTEGER) {
        const long long i = sqlite3_value_int64(v);
        s->approx += sign * double(i);
        addTerm(*s, {i, 0}, sign);
        return;
    }
    const double d = sqlite3_value_double(v);
    // One REAL term makes the result REAL, and it stays REAL after that term leaves the window.
    s->anyReal = true;
    s->approx += sign * d;
    Decimal dec;
    if (decimalOf(d, &dec))
        addTerm(*s, dec, sign);
    else
        s->inexact = true;
}

void sumStep(sqlite3_context *ctx, int, sqlite3_value **argv) { step(ctx, argv[0], 1); }
void sumInverse(sqlite3_context *ctx, int, sqlite3_value **argv) { step(ctx, argv[0], -1); }

void result(sqlite3_context *ctx, bool total)
{
    ExactSum *s = state(ctx, false);
    // With no state or no live terms, sum gives NULL and total gives 0.0.
    if (!s || s->count <= 0) {
        if (total)
            sqlite3_result_double(ctx, 0.0);
        else
            sqlite3_result_null(ctx);
        return;
    }
    if (s->inexact) {
        sqlite3_result_double(ctx, s->approx);
        return;
    }
    const i128 sum = s->value();
    if (!total && !s->anyReal) {
        // Integer-only sums outside int64 raise SQLite's "integer overflow", as the built-in sum
        // does.
        if (sum > INT64_MAX || sum < INT64_MIN)
            return sqlite3_result_error(ctx, "integer overflow", -1);
        return sqlite3_result_int64(ctx, static_cast<long long>(sum));
    }
    sqlite3_result_double(ctx, toDouble(sum, s->scale));
}

void sumValue(sqlite3_context *ctx) { result(ctx, false); }
void totalValue(sqlite3_context *ctx) { result(ctx, true); }

} // namespace

void installExactSums(sqlite3 *db)
{
    if (!db)
        return;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // Registered under the built-in names, so they override sum and total on this connection; the
    // value callback serves as both final and current value, and the inverse serves sliding
    // windows.
    sqlite3_create_window_function(db, "sum", 1, flags, nullptr, sumStep, sumValue, sumValue, sumInverse, nullptr);
    sqlite3_create_window_function(db, "total", 1, flags, nullptr, sumStep, totalValue, totalValue, sumInverse,
                                   nullptr);
}

void snapMoneyColumns(Database &db)
{
    if (!db.isSqlite())
        return;
    QList<QPair<QString, QString>> columns;
    QSqlQuery tables = db.exec(QStringLiteral("select name from sqlite_master where type = 'table' "
                                              "and name not like 'sqlite%'"));
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    for (const QString &t : names) {
        // Names that fail isSafeIdentifier are skipped, because they are spliced into the UPDATE
        // text below.
        if (!isSafeIdentifier(t))
            continue;
        QSqlQuery info = db.exec(QStringLiteral("select name, type from pragma_table_info(?)"), {t});
        // Types are compared without spaces and ignoring case, so "numeric(19, 4)" matches.
        while (info.next())
            if (info.value(1).toString().remove(QLatin1Char(' ')).compare(QLatin1String("NUMERIC(19,4)"),
                                                                           Qt::CaseInsensitive)
                == 0)
                if (isSafeIdentifier(info.value(0).toString()))
                    columns.append({t, info.value(0).toString()});
    }
    // Only REAL values that are off four places are rewritten; integers and amounts already at
    // four places are left alone.
    for (const auto &[table, column] : columns)
        db.exec(QStringLiteral("UPDATE %1 SET %2 = ROUND(%2, 4) WHERE typeof(%2) = 'real' AND %2 <> ROUND(%2, 4)")
                    .arg(table, column));
}

} // namespace modista
