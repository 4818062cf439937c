#pragma once
#include "Money.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace modista {
class Database;
}

// What the order and customer forms read from the server, without a window.
namespace modista::orders {

struct CustomerRef {
    QString code, shortName; // as stored
};
// The customer of a typed code (case ignored); nothing when there is none.
std::optional<CustomerRef> findCustomer(Database &db, const QString &code);

enum class NameList { ShippingMarks, TransportCompanies, TransportModes, Colours };
QStringList names(Database &db, NameList list);

// Every style code, in order.
QStringList styleCodes(Database &db);
// The style as stored for a typed code (case ignored); empty when no style has it.
QString styleCode(Database &db, const QString &code);
// The style's sizes: its WeiList, else `companySizes`.
QStringList styleSizes(Database &db, const QString &style, const QStringList &companySizes);
// Colours ordered of the style on other orders than `sno`, latest order first.
QStringList earlierColours(Database &db, const QString &style, const QString &sno);
// The price of the style on its latest order line; zero when never ordered.
Money lastPrice(Database &db, const QString &style);

} // namespace modista::orders
