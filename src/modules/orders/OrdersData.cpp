/*
 * Reads what the order and customer forms look up on the server: a customer by code, the name
 * lists for the combo boxes, style codes and sizes, the colours a style was ordered in before, and
 * its last price. Each function runs one query through Database and returns plain values, trimming
 * each text it reads. Code lookups ignore case by comparing lower() on both sides, and a blank
 * code returns nothing without a query.
 */
#include "orders/OrdersData.h"
#include "Database.h"

#include <QSqlQuery>

namespace modista::orders {

std::optional<CustomerRef> findCustomer(Database &db, const QString &code)
{
    if (code.trimmed().isEmpty())
        return std::nullopt;
    // The trimmed code is bound, so ' k001 ' finds K001; if codes differing only in case both
    // exist, the first row returned is taken.
    QSqlQuery q = db.exec(QStringLiteral("select ID, ForShort from KeHu where lower(ID) = lower(?)"), {code.trimmed()});
    if (!q.next())
        return std::nullopt;
    return CustomerRef{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
}

QStringList names(Database &db, NameList list)
{
    // ShippingMarks keeps this default query; each other list swaps in its own table, always
    // ordered by Name.
    const char *sql = "select Name from DB_Mai order by Name";
    switch (list) {
    case NameList::ShippingMarks: break;
    case NameList::TransportCompanies: sql = "select Name from Trans order by Name"; break;
    case NameList::TransportModes: sql = "select Name from TransType order by Name"; break;
    case NameList::Colours: sql = "select Name from Color order by Name"; break;
    }
    QStringList out;
    QSqlQuery q = db.exec(QString::fromLatin1(sql));
    while (q.next())
        out << q.value(0).toString().trimmed();
    return out;
}

QStringList styleCodes(Database &db)
{
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("select ID from ChanPin order by ID"));
    while (q.next())
        out << q.value(0).toString().trimmed();
    return out;
}

QString styleCode(Database &db, const QString &code)
{
    if (code.trimmed().isEmpty())
        return {};
    return db.scalar(QStringLiteral("select ID from ChanPin where lower(ID) = lower(?)"), {code.trimmed()}).toString().trimmed();
}

QStringList styleSizes(Database &db, const QString &style, const QStringList &companySizes)
{
    // WeiList holds sizes split by '/': 'S/ M//L' gives S, M, L with blanks dropped, and an empty
    // or null WeiList falls back to companySizes.
    const QString list = db.scalar(QStringLiteral("select WeiList from ChanPin where ID = ?"), {style}).toString();
    QStringList sizes;
    for (const QString &s : list.split(QLatin1Char('/')))
        if (!s.trimmed().isEmpty())
            sizes << s.trimmed();
    return sizes.isEmpty() ? companySizes : sizes;
}

// Each colour is grouped with its latest order date, newest first and ties by colour name; leaving
// out sno keeps the order being edited out of its own suggestions.
QStringList earlierColours(Database &db, const QString &style, const QString &sno)
{
    // a new order's empty number binds as text, not as NULL
    QSqlQuery q = db.exec(QStringLiteral("select d.Color, max(h.SDate) as Last from NeedDan2 d join NeedDan1 h on h.SNO = d.SNO "
                                         "where d.ID = ? and d.SNO <> ? and d.Color is not null group by d.Color "
                                         "order by max(h.SDate) desc, d.Color"),
                          {style, sno.isEmpty() ? QStringLiteral("") : sno});
    QStringList out;
    while (q.next()) {
        const QString c = q.value(0).toString().trimmed();
        // Trimming can make two grouped colours equal ('Red' and 'Red '), so only the first,
        // newest one is kept.
        if (!c.isEmpty() && !out.contains(c))
            out << c;
    }
    return out;
}

Money lastPrice(Database &db, const QString &style)
{
    // Zero prices are skipped; among lines on the same date the higher order number wins, then the
    // higher LineID.
    return Money::fromVariant(db.scalar(
        QStringLiteral("select d.Price from NeedDan2 d join NeedDan1 h on h.SNO = d.SNO where d.ID = ? and d.Price <> 0 "
                       "order by h.SDate desc, d.SNO desc, d.LineID desc limit 1"),
        {style}));
}

} // namespace modista::orders
