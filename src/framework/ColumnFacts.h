#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

namespace modista {

class Database;

// What the schema declares of a table's columns, read from the server the
// same way on both engines: the one place a width or a date column is known.
struct ColumnFact {
    QString name;     // as the server spells it
    QString declared; // the declared type, lower case
    int maxLength = 0; // of a text column; 0: unlimited
    bool generated = false; // numbered by the server
    bool isDate() const;     // {DATE}: DATE on PostgreSQL, "DATE TEXT" on SQLite
    bool isText() const;
};

// By lower-case column name; empty for a table that does not exist.
QHash<QString, ColumnFact> columnFacts(Database &db, const QString &table);

// A real calendar date written as "YYYY-MM-DD" (or a date value): nothing
// for anything else ("2026-11-31", "abc", "2026-3-5 trailing").
std::optional<QDate> strictDate(const QVariant &value);
// What a clerk may type in a date box: "2026-3-5", "2026/3/5", "20260305"
// and the ISO form; nothing unless it is a real date.
std::optional<QDate> typedDate(const QString &text);

// The short phrases of a refusal: a field's title, its line, a value cut to
// a few characters (a 300-character code is not repeated in full).
QString fieldPhrase(const QString &title, int line = -1);
QString shortValue(const QString &value, int keep = 16);
QString tooLongPhrase(const QString &title, int maxLength, int length, int line = -1);

} // namespace modista
