#include "ColumnFacts.h"
#include "Database.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace modista {

bool ColumnFact::isDate() const
{
    // Substring match on the lower-cased declared type, so "date text" and "date" count while
    // "datetime" is excluded.
    return declared.contains(QLatin1String("date")) && !declared.contains(QLatin1String("datetime"))
           && !declared.contains(QLatin1String("timestamp"));
}

bool ColumnFact::isText() const
{
    // Any type containing "char" (char, varchar, character varying) is text. A type containing
    // "text" counts only when it is not a date, so SQLite's "date text" is a date and not text.
    return declared.contains(QLatin1String("char")) || (declared.contains(QLatin1String("text")) && !isDate());
}

QHash<QString, ColumnFact> columnFacts(Database &db, const QString &table)
{
    QHash<QString, ColumnFact> out;
    if (db.isSqlite()) {
        // Captures the first number after an opening parenthesis: "varchar(40)" gives 40. A type
        // without a parenthesis keeps maxLength 0.
        static const QRegularExpression len(QStringLiteral("\\((\\d+)"));
        QSqlQuery q = db.exec(QStringLiteral("select name, type from pragma_table_info(?)"), {table});
        while (q.next()) {
            ColumnFact f;
            f.name = q.value(0).toString();
            f.declared = q.value(1).toString().toLower();
            const auto m = len.match(f.declared);
            // The length applies to text types only: "numeric(10,2)" also matches the pattern, but
            // its 10 is ignored.
            if (f.isText() && m.hasMatch())
                f.maxLength = m.captured(1).toInt();
            out.insert(f.name.toLower(), f);
        }
    } else {
        // Matches the table name without regard to case, within the current schema only. An
        // unknown table yields no rows and so an empty hash.
        QSqlQuery q = db.exec(QStringLiteral("select column_name, data_type, character_maximum_length, "
                                             "is_identity, column_default "
                                             "from information_schema.columns where table_schema = current_schema() "
                                             "and lower(table_name) = lower(?)"),
                              {table});
        while (q.next()) {
            ColumnFact f;
            f.name = q.value(0).toString();
            f.declared = q.value(1).toString().toLower();
            // character_maximum_length is NULL for plain "text", which toInt turns into 0, meaning
            // unlimited.
            f.maxLength = f.isText() ? q.value(2).toInt() : 0;
            // Identity columns and columns whose default calls nextval are both treated as
            // numbered by the server.
            f.generated = q.value(3).toString() == QLatin1String("YES")
                          || q.value(4).toString().startsWith(QLatin1String("nextval"));
            out.insert(f.name.toLower(), f);
        }
    }
    return out;
}

std::optional<QDate> strictDate(const QVariant &value)
{
    // A value that is already a date is accepted if valid. Anything else must be text in exactly
    // the ISO shape.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().isValid() ? std::optional<QDate>(value.toDate()) : std::nullopt;
    const QString s = value.toString();
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // The pattern checks only the shape. fromString below then rejects days that do not exist.
    if (!iso.match(s).hasMatch())
        return std::nullopt;
    const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

std::optional<QDate> typedDate(const QString &text)
{
    static const QRegularExpression parts(QStringLiteral("^\\s*(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})\\s*$"));
    static const QRegularExpression packed(QStringLiteral("^\\s*(\\d{4})(\\d{2})(\\d{2})\\s*$"));
    // The separated form is tried first. A bare eight-digit run is split 4-2-2, so "20260305"
    // gives 2026, 3 and 5.
    auto m = parts.match(text);
    if (!m.hasMatch())
        m = packed.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // QDate's constructor gives an invalid date for parts out of range, such as month 13, and that
    // ends as nothing.
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

QString fieldPhrase(const QString &title, int line)
{
    return line >= 0 ? QStringLiteral("第 %1 行的“%2”").arg(line + 1).arg(title) : QStringLiteral("“%1”").arg(title);
}

QString shortValue(const QString &value, int keep)
{
    // With keep 16, a 20-character value yields its first 16 characters plus an ellipsis. A value
    // of 16 characters or fewer comes back unchanged.
    return value.size() <= keep ? value : value.left(keep) + QStringLiteral("…");
}

QString tooLongPhrase(const QString &title, int maxLength, int length, int line)
{
    return QStringLiteral("%1（最多 %2 个字符，现为 %3 个）").arg(fieldPhrase(title, line)).arg(maxLength).arg(length);
}

} // namespace modista
