/*
 * Read-side helpers for outside processing: finding a factory by a code typed in any case, listing
 * a factory's sent lines in a date range from the vWFRate view, and two plain calculations for the
 * share received and for overdue status. The query functions take the Database by reference and
 * return plain values or maps, so callers keep no query state between calls.
 */
#include "outside/OutsideData.h"
#include "Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace modista::outside {

std::optional<FactoryRef> findFactory(Database &db, const QString &code)
{
    const QString typed = code.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    // Both sides are lowered so a code typed in any case matches, and the stored spelling is what
    // comes back.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, ForShort FROM GongYingShang WHERE lower(ID) = lower(?)"), {typed});
    if (!q.next())
        return std::nullopt;
    return FactoryRef{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
}

QList<QVariantMap> awaitingReceipt(Database &db, const QString &factory, const QDate &from, const QDate &to)
{
    QList<QVariantMap> rows;
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM vWFRate WHERE KNO = ? AND SDate BETWEEN ? AND ? "
                                         "ORDER BY SDate, Style, ID, autoNOWF"),
                          {factory.trimmed(), from.toString(Qt::ISODate), to.toString(Qt::ISODate)});
    const QSqlRecord rec = q.record();
    while (q.next()) {
        QVariantMap r;
        for (int i = 0; i < rec.count(); ++i)
            r.insert(rec.fieldName(i).toLower(), q.value(i));
        rows << r;
    }
    return rows;
}

int receivedShare(int sent, int received)
{
    if (sent <= 0 || received <= 0)
        return 0;
    // The qint64 product keeps received*100 from overflowing int; 120 of 200 gives 60, and 250 of
    // 200 gives 100.
    return received >= sent ? 100 : int(qint64(received) * 100 / sent);
}

bool isOverdue(const QVariant &dueDate, int owed, bool closed, const QDate &today)
{
    // Only the first ten characters are parsed, so text with a time after the date still parses;
    // an empty or unparsable value gives an invalid date and is never overdue.
    const QDate due = QDate::fromString(dueDate.toString().left(10), Qt::ISODate);
    return due.isValid() && owed > 0 && !closed && due < today;
}

} // namespace modista::outside
