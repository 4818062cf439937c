#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace modista {

class Database;

// insertRows with a conflict clause after the rows ("ON CONFLICT (...) DO
// UPDATE SET ..."): as many statements, whatever the row count.
int upsertRows(Database &to, const QString &table, const QStringList &columns, const QList<QVariantList> &rows,
               const QString &onConflict);

// PostgreSQL: rows as the source of a larger statement (a data-modifying
// CTE, say), one bound JSON value whatever their count: the text
// "SELECT cols FROM json_populate_recordset(NULL::table, ?::json)" and the
// value its placeholder takes.
QString jsonRowSource(Database &db, const QString &table, const QStringList &columns);
QString jsonRows(const QStringList &columns, const QList<QVariantList> &rows);

} // namespace modista
