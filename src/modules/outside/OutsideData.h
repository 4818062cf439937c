#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace modista {
class Database;
}

namespace modista::outside {

struct FactoryRef {
    QString code;      // as stored
    QString shortName;
};
// The outside factory of a code typed in any case; none for an unknown code.
std::optional<FactoryRef> findFactory(Database &db, const QString &code);

// The factory's sent lines (orders' and returns') of documents dated
// [from, to], with what came back and what is owed, by date, kind and style.
QList<QVariantMap> awaitingReceipt(Database &db, const QString &factory, const QDate &from, const QDate &to);

// The share of a sent line received, 0..100 (more than sent counts as all).
int receivedShare(int sent, int received);
// A line still owed past its due date (none: never overdue).
bool isOverdue(const QVariant &dueDate, int owed, bool closed, const QDate &today);

} // namespace modista::outside
