#pragma once

// Text expressions of report objects: literal text with [..] parts.
//   [Name]             a template variable, else a field of the band's source
//   [src.Field]        a field of a named source
//   [SUM(Field)]       also COUNT, AVG, MIN, MAX; [COUNT] counts rows
//   [PAGE] [PAGES] [DATE] [TIME] [LINE]
//   [expr:format]      a format for this part only ("#,##0.00", "yyyy年MM月dd日")
// "[[" is a literal "[".

#include <QString>
#include <QVariant>
#include <QVector>

namespace modista::report {

enum class Aggregate { None, Sum, Count, Avg, Min, Max };

struct TextPart {
    bool literal = true;
    QString text;           // literal text, or the expression as written
    QString name;           // upper-case built-ins keep their case here
    QString source;         // qualifier before '.', empty when none
    Aggregate aggregate = Aggregate::None;
    QString format;
    bool operator==(const TextPart &) const = default;
};

QVector<TextPart> parseExpressionText(const QString &text);

// Names of the built-ins that are not variables or fields.
bool isBuiltinName(const QString &upperName);

// Formats a value: a number pattern of '#', '0', ',' and '.', or a Qt date
// pattern; without a format numbers print without trailing zeros and dates
// as yyyy-MM-dd.
QString formatValue(const QVariant &value, const QString &format);
bool isNumberFormat(const QString &format);

// Sums money-like values exactly in ten-thousandths, falling back to double
// when a value carries more places.
class Accumulator {
public:
    void add(const QVariant &v);
    int count() const { return m_count; }
    int nonNullCount() const { return m_nonNull; }
    QVariant sum() const;
    QVariant avg() const;
    QVariant min() const { return m_min; }
    QVariant max() const { return m_max; }
    QVariant result(Aggregate a) const;

private:
    int m_count = 0;
    int m_nonNull = 0;
    qint64 m_fixed = 0;
    double m_double = 0;
    bool m_exact = true;
    QVariant m_min, m_max;
};

}  // namespace modista::report
