#pragma once
#include <QtGlobal>

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace modista {
class Database;
}

// What the warehouse's forms read from the server, without a window: the
// forms keep only their list statements.
namespace modista::warehouse {

// The warehouse's choice lists.
enum class NameList { Warehouses, MaterialClasses, GoodsInTypes, GoodsOutTypes, Departments, ClosingPeriods };
QStringList names(Database &db, NameList list);

struct SupplierRef {
    QString code, shortName; // as stored
};
// A supplier by its code, case ignored.
std::optional<SupplierRef> findSupplier(Database &db, const QString &code);
// The code of the supplier whose code or short name is `text` (case
// ignored); `text` itself when none is.
QString supplierCodeFor(Database &db, const QString &text);

} // namespace modista::warehouse
