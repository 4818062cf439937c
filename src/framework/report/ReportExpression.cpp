/*
 * Turns report text into literal and bracketed expression parts, formats values for printing, and
 * gathers aggregate values. parseExpressionText splits a string and hands each bracket body to
 * parseInner; the layout code evaluates the parts and passes each value with its format to
 * formatValue, while Accumulator collects the rows an aggregate covers.
 */
#include "ReportExpression.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace modista::report {

namespace {

// Splits at the first colon, so a format may itself hold colons ("DATE:hh:mm"), but an expression
// cannot; the format is kept untrimmed.
TextPart parseInner(const QString &inner) {
    TextPart p;
    p.literal = false;
    QString expr = inner;
    const int colon = inner.indexOf(':');
    if (colon >= 0) {
        expr = inner.left(colon);
        p.format = inner.mid(colon + 1);
    }
    expr = expr.trimmed();
    p.text = expr;
    // The lazy capture takes everything inside the outer parentheses: "sum( o.Amount )" gives Sum
    // with name "o.Amount", which is later split into source "o" and name "Amount".
    static const QRegularExpression agg(QStringLiteral("^(SUM|COUNT|AVG|MIN|MAX)\\s*\\(\\s*(.*?)\\s*\\)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString name = expr;
    if (const auto m = agg.match(expr); m.hasMatch()) {
        const QString f = m.captured(1).toUpper();
        p.aggregate = f == "SUM"   ? Aggregate::Sum
                      : f == "AVG" ? Aggregate::Avg
                      : f == "MIN" ? Aggregate::Min
                      : f == "MAX" ? Aggregate::Max
                                   : Aggregate::Count;
        name = m.captured(2);
    } else if (expr.compare(QLatin1String("COUNT"), Qt::CaseInsensitive) == 0) {
        p.aggregate = Aggregate::Count;
        name.clear();
    }
    const int dot = name.indexOf('.');
    if (dot > 0) {
        p.source = name.left(dot).trimmed();
        name = name.mid(dot + 1).trimmed();
    }
    p.name = name;
    return p;
}

bool hasFraction(double v) { return std::fabs(v - std::round(v)) > 1e-9; }

// Whole values below 1e15 print as integers; others print with six decimals and trailing zeros
// stripped, so 2.5 gives "2.500000" and then "2.5".
QString plainNumber(double v) {
    if (!hasFraction(v) && std::fabs(v) < 1e15) return QString::number(static_cast<qint64>(std::llround(v)));
    QString s = QString::number(v, 'f', 6);
    while (s.endsWith('0')) s.chop(1);
    if (s.endsWith('.')) s.chop(1);
    return s;
}

bool isNumeric(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Walks the text once: literal characters gather until a '[' opens an expression, which ends at
// the next ']' with no nesting. "Total: [SUM(Amount):0.00] yuan" yields a literal, an expression
// part and a literal.
QVector<TextPart> parseExpressionText(const QString &text) {
    QVector<TextPart> parts;
    QString literal;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c == '[' && i + 1 < n && text[i + 1] == '[') {
            literal += '[';
            i += 2;
            continue;
        }
        if (c == '[') {
            const int close = text.indexOf(']', i + 1);
            // An unclosed '[' turns the rest of the text into a literal.
            if (close < 0) {
                literal += text.mid(i);
                break;
            }
            if (!literal.isEmpty()) {
                parts.append(TextPart{true, literal, {}, {}, Aggregate::None, {}});
                literal.clear();
            }
            parts.append(parseInner(text.mid(i + 1, close - i - 1)));
            i = close + 1;
            continue;
        }
        literal += c;
        ++i;
    }
    if (!literal.isEmpty()) parts.append(TextPart{true, literal, {}, {}, Aggregate::None, {}});
    return parts;
}

bool isBuiltinName(const QString &upperName) {
    return upperName == QLatin1String("PAGE") || upperName == QLatin1String("PAGES") ||
           upperName == QLatin1String("DATE") || upperName == QLatin1String("TIME") ||
           upperName == QLatin1String("LINE");
}

// Needs at least one '0', and only '#', '0' and ',' before an optional '.' tail of '0' and '#':
// "#,##0.00" and "0.0#" pass, "#.##" and "yyyy" do not.
bool isNumberFormat(const QString &format) {
    static const QRegularExpression re(QStringLiteral("^[#0,]*0?(\\.[0#]*)?$"));
    return !format.isEmpty() && format.contains('0') && re.match(format).hasMatch();
}

QString formatValue(const QVariant &value, const QString &format) {
    if (!value.isValid() || value.isNull()) return {};
    if (isNumberFormat(format)) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok) return value.toString();
        const int dot = format.indexOf('.');
        // Every character after the dot counts, '#' as well as '0', so "0.0#" always prints two
        // decimals.
        const int decimals = dot < 0 ? 0 : format.size() - dot - 1;
        QLocale loc(QLocale::C);
        // The C locale gives '.' and ',' whatever the system locale, and grouping happens only
        // when the format has a comma: 1234.5 with "#,##0.00" gives "1,234.50".
        loc.setNumberOptions(format.contains(',') ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
        // Round half away from zero like the money type, not to even.
        const double scale = std::pow(10.0, decimals);
        const double rounded = std::round(d * scale) / scale;
        // A negative zero from rounding, as -0.001 with "0.00" gives, is replaced by plain 0.0
        // before printing.
        return loc.toString(rounded == 0 ? 0.0 : rounded, 'f', decimals);
    }
    QDateTime dt;
    if (value.typeId() == QMetaType::QDate) dt = QDateTime(value.toDate(), QTime(0, 0));
    else if (value.typeId() == QMetaType::QDateTime) dt = value.toDateTime();
    else if (value.typeId() == QMetaType::QString && !format.isEmpty()) {
        // Text becomes a date only when a format is given: first as a full ISO timestamp, else its
        // first ten characters as an ISO date.
        const QString s = value.toString().trimmed();
        dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
            if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
        }
    }
    if (dt.isValid()) {
        if (!format.isEmpty()) return dt.toString(format);
        if (value.typeId() == QMetaType::QDate || dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    }
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("√") : QString();
    // A number given a non-number format ends here, so that format is ignored.
    if (isNumeric(value)) return plainNumber(value.toDouble());
    return value.toString();
}

// Every call counts toward count(), null or not. Blank text is skipped like null, other
// non-numeric text joins min and max by string comparison, and numbers, numeric text included,
// feed both sums.
void Accumulator::add(const QVariant &v) {
    ++m_count;
    if (!v.isValid() || v.isNull()) return;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) {
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) return;
        ++m_nonNull;
        if (!m_min.isValid() || v.toString() < m_min.toString()) m_min = v;
        if (!m_max.isValid() || v.toString() > m_max.toString()) m_max = v;
        return;
    }
    ++m_nonNull;
    // Adds in integer ten-thousandths: 0.1 and 0.2 add 1000 and 2000, so the sum is exactly 0.3.
    // One value off that grid by more than a thousandth of a unit switches the sum to double for
    // good.
    const double scaled = d * 10000.0;
    const double r = std::round(scaled);
    if (std::fabs(scaled - r) > 1e-3) m_exact = false;
    m_fixed += static_cast<qint64>(r);
    m_double += d;
    if (!m_min.isValid() || d < m_min.toDouble()) m_min = d;
    if (!m_max.isValid() || d > m_max.toDouble()) m_max = d;
}

QVariant Accumulator::sum() const {
    if (m_exact) return static_cast<double>(m_fixed) / 10000.0;
    return m_double;
}

// Divides by the non-null count, which includes non-numeric text.
QVariant Accumulator::avg() const {
    if (m_nonNull == 0) return QVariant();
    return sum().toDouble() / m_nonNull;
}

QVariant Accumulator::result(Aggregate a) const {
    switch (a) {
    case Aggregate::Sum: return sum();
    case Aggregate::Count: return m_count;
    case Aggregate::Avg: return avg();
    case Aggregate::Min: return m_min;
    case Aggregate::Max: return m_max;
    case Aggregate::None: break;
    }
    return {};
}

}  // namespace modista::report
