#pragma once
#include "warehouse/StockPosting.h"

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

// The line values of a typed material code (case ignored): from the
// material list for goods-in; from the stock of `stor` for goods-out (with
// its average price) and the stock-take (also the book quantity). Empty
// when the code names nothing there.
QVariantMap materialLine(Database &db, StockDocKind kind, const QString &code, const QString &stor);

struct SupplierRef {
    QString code, shortName; // as stored
};
// A supplier by its code, case ignored.
std::optional<SupplierRef> findSupplier(Database &db, const QString &code);
// The code of the supplier whose code or short name is `text` (case
// ignored); `text` itself when none is.
QString supplierCodeFor(Database &db, const QString &text);

} // namespace modista::warehouse
