#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QWidget;

namespace modista {

class Database;

// One filled or empty box of a query form's filter panel.
struct FilterBox {
    enum class Kind { Text, DateStart, DateEnd };
    QString name; // the control's object name
    Kind kind = Kind::Text;
    QString text;
    QDate date;
};

// The boxes that are direct children of `panel`, in control order: edit and
// combo boxes as text, date pickers as the start (a name holding "1") or the
// end of the SDate range. Other controls are not filters.
QList<FilterBox> collectFilterBoxes(const QWidget *panel);

// The columns a list statement may be filtered on, by lower-case name.
class QueryColumns {
public:
    struct Column {
        QString name; // as the engine spells it
        QMetaType type;
        bool isText() const;
        bool isNumber() const;
        bool isDate() const;
    };
    void add(const QString &name, QMetaType type);
    const Column *find(const QString &name) const;
    bool isEmpty() const { return m_columns.isEmpty(); }
    // Output columns of the statement in order (what the list shows).
    const QList<Column> &output() const { return m_output; }

    // What `select + where 1=0 + group` returns, plus the columns of the
    // tables and views named after from/join in `select`.
    static QueryColumns probe(Database &db, const QString &select, const QString &group = {});

private:
    QHash<QString, Column> m_columns;
    QList<Column> m_output;
};

// The where part built from the filter boxes; values are bound, never spliced.
struct WherePart {
    QString sql; // " where (...) and (...)" or empty
    QVariantList params;
    // The same condition for SQLite with a date range of more than a day
    // marked as holding most rows, so that the planner walks the list's
    // order instead of sorting the whole range for the first page; empty
    // when there is no such range. Same parameters.
    QString sqliteListSql;
    // Boxes that cannot become a condition (unknown column, a value the
    // column cannot hold), as Chinese sentences; the list is not run then.
    QStringList problems;
    bool ok() const { return problems.isEmpty(); }
};

// The naming convention: "Col" is an equality, "Col_L" a contains-match
// ('%' and '_' typed by the user are literal), date pickers a range on
// SDate that counts only when a start picker exists. Text columns compare
// without regard to case.
WherePart buildWherePart(const QList<FilterBox> &boxes, const QueryColumns &columns);

// Escapes % _ and \ for a LIKE pattern written with escape '\'.
QString escapeLike(const QString &text);

} // namespace modista
