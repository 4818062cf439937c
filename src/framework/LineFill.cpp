/*
 * Fills a document line from the record that a typed or picked code names. Each lookup runs one
 * statement with the code trimmed and both sides compared through lower(). It turns the result row
 * into a map keyed by the record's field names and takes the line's fields from it through
 * rowField. materialLine and stockLine go through fromListRow, which the pick lists also use, so a
 * typed code and a picked row give the same values.
 */
#include "LineFill.h"
#include "Database.h"
#include "Money.h"
#include "PickList.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace modista::lines {

namespace {

// Keys are the field names that the result record reports, each mapped to the current row's value.
// The query must already be on a row.
QVariantMap rowOf(const QSqlQuery &q)
{
    QVariantMap out;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        out.insert(r.fieldName(i), q.value(i));
    return out;
}

} // namespace

QVariantMap productLine(Database &db, const QString &code)
{
    QSqlQuery q = db.exec(QStringLiteral("select * from ChanPin where lower(ID) = lower(?)"), {code.trimmed()});
    if (!q.next())
        return {};
    const QVariantMap style = rowOf(q);
    // A second match means the code is ambiguous when case is ignored, so the line gets nothing
    // rather than an arbitrary style.
    if (q.next())
        return {};
    QVariantMap line{{QStringLiteral("ProductID"), rowField(style, QStringLiteral("ID"))},
                     {QStringLiteral("ProductName"), rowField(style, QStringLiteral("Name"))},
                     {QStringLiteral("Color"), rowField(style, QStringLiteral("Color"))},
                     {QStringLiteral("GuiGe"), rowField(style, QStringLiteral("GuiGe"))},
                     {QStringLiteral("Unit"), rowField(style, QStringLiteral("Unit1"))}};
    // a catalogue without models leaves ModelYN as the line has it
    const QVariant model = rowField(style, QStringLiteral("HasModel"));
    // HasModel true gives "N" and false gives "Y".
    if (model.isValid())
        line.insert(QStringLiteral("ModelYN"), model.toBool() ? QStringLiteral("N") : QStringLiteral("Y"));
    return line;
}

QVariantMap materialLine(Database &db, const QString &code)
{
    QSqlQuery q = db.exec(
        QStringLiteral("select MateID, MateName, GuiGe, Unit from vMaterials where lower(MateID) = lower(?)"),
        {code.trimmed()});
    return q.next() ? fromListRow(rowOf(q), 4, false) : QVariantMap{};
}

QVariantMap stockLine(Database &db, const QString &code, const QString &stor, int mode)
{
    // Only the code ignores case; the warehouse is matched exactly after trimming.
    QSqlQuery q = db.exec(QStringLiteral("select MateID, MateName, GuiGe, Unit, Price_Avg, Qty from vStockNum "
                                         "where lower(MateID) = lower(?) and Stor = ?"),
                          {code.trimmed(), stor.trimmed()});
    return q.next() ? fromListRow(rowOf(q), mode, true) : QVariantMap{};
}

QVariantMap fromListRow(const QVariantMap &row, int mode, bool fromStock)
{
    QVariantMap out;
    const QString code = rowField(row, QStringLiteral("MateID")).toString().trimmed();
    // A row without a code, such as a blank list row, yields an empty map.
    if (code.isEmpty())
        return out;
    out.insert(QStringLiteral("MateID"), code);
    for (const char *f : {"MateName", "GuiGe", "Unit"})
        out.insert(QString::fromLatin1(f), rowField(row, QString::fromLatin1(f)));
    if (fromStock)
        out.insert(QStringLiteral("Price"), Money::fromVariant(rowField(row, QStringLiteral("Price_Avg"))).toString(4));
    // Only mode 5 adds the book quantity. materialLine passes mode 4 with fromStock false, so it
    // gets neither Price nor Qty_KC.
    if (mode == 5)
        out.insert(QStringLiteral("Qty_KC"), Money::fromVariant(rowField(row, QStringLiteral("Qty"))).toString(4));
    return out;
}

} // namespace modista::lines
