#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace modista {
class TMyPubClass;
}

// What the delivery forms and the order lists read, without widgets.
namespace modista::deliveries {

// A where part with its bound values.
struct Where {
    QString sql;
    QVariantList params;
    // The list's own where part where the order-date range spans more than
    // a day (empty otherwise), with its values: the range also bounds the
    // order number from below by the range's first order, so that the
    // planner walks the orders in number order from there and stops at the
    // first screen, instead of sorting every line of the range (SQLite) or
    // reading every line before the range (PostgreSQL's merge join). On
    // SQLite, which keeps no spread of dates, the range is also marked as
    // holding most lines. The same lines either way; the totals keep `sql`.
    QString listSql, sqliteListSql;
    QVariantList listParams;
    // The list's where part and values on the engine.
    QString list(bool sqlite) const { return listSql.isEmpty() ? sql : sqlite ? sqliteListSql : listSql; }
    QVariantList listValues() const { return listSql.isEmpty() ? params : listParams; }
};

// A filter box's name and its text, in control order.
using Boxes = QList<QPair<QString, QString>>;

// The pick dialog over open order lines: the order date range, the customer
// when given, and the lines not yet fully delivered when `notDone`.
Where pickWhere(const QDate &from, const QDate &to, const QString &customer, bool notDone);

// Which date a range filters on.
enum class DayKind { Delivery, Ordered };

// The order history: each filled box an equality, then the range on the
// order date or the lines' delivery date, which always applies.
Where orderHistoryWhere(const Boxes &boxes, DayKind kind, const QDate &from, const QDate &to);
// The order box's items, in order; the last is the order-number order.
QStringList orderHistoryOrders();
// The order part for an item of the order box (the last one otherwise).
QString orderHistoryOrder(const QString &item);

// Delivery progress: all lines, the open ones or the fully delivered ones.
enum class Delivered { All, Open, Done };
Where progressWhere(const QString &customer, const QString &style, DayKind kind, const QDate &from,
                    const QDate &to, Delivered which);

// The lists built on the query form's naming rules: equality boxes and the
// order-date range.
Where boxesWhere(const Boxes &boxes, const QDate &from, const QDate &to, const QString &dateColumn = QStringLiteral("SDate"));

// A user who may not see customer names (grade 2, kind other than 2).
bool hidesCustomers(const TMyPubClass &pub);
// Customer-name fields, compared without case.
bool isCustomerNameField(const QString &field);

// The pick dialog's numbering: a row gets the next number from 100 the
// first time it is taken and keeps it, so picked lines follow pick order.
class PickNumbers {
public:
    void reset() { m_next = 100; m_numbers.clear(); }
    int take(int row);
    int numberOf(int row) const { return m_numbers.value(row, 0); }
    // The rows among `rows` in the order they were taken; never-taken rows last.
    QList<int> inPickOrder(QList<int> rows) const;

private:
    int m_next = 100;
    QHash<int, int> m_numbers;
};

} // namespace modista::deliveries

namespace modista {
class Database;
}

namespace modista::deliveries {

// The lines of one purchase sheet (bound: its number), in their printed
// order, with the two empty spacer columns Gap1 and Gap2 the lines grid
// shows between its three groups.
QString purchaseLinesSelect();

// "Select <columns> from <view> " with customer names blanked for a user
// who may not see them; "Select * from <view> " otherwise.
QString listSelect(Database &db, const TMyPubClass &pub, const QString &view);

} // namespace modista::deliveries

namespace modista::deliveries {

// "结单": closes every line of order `sno` with that style, size and
// colour; the number of lines closed.
int closeOrderLines(Database &db, const QString &sno, const QString &style, const QString &size, const QString &color);

} // namespace modista::deliveries

namespace modista::deliveries {

// What the order-volume charts draw: ordered quantity and amount of each
// customer or style by month of the order date. Keys beyond the largest
// `maxKeys` by quantity are summed under "其他", so the totals stay those
// of the list.
struct OrderVolume {
    QStringList months;            // "yyyy-MM", every month of the range
    QStringList keys;              // by quantity, largest first
    QList<QList<double>> qty;      // [key][month]
    QList<QList<double>> amount;   // [key][month]
    double totalQty = 0, totalAmount = 0;
};

// The lines of Sale004MxView under `where` (as the list filters them), per
// `keyColumn` ("KNO" or "ID"), named by `labelColumn` when given.
OrderVolume orderVolume(Database &db, const QString &keyColumn, const QString &labelColumn, const Where &where,
                        const QDate &from, const QDate &to, int maxKeys = 8);

} // namespace modista::deliveries
