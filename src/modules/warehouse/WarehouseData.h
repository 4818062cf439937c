#pragma once
#include <QtGlobal>

#include <QString>
#include <QStringList>
#include <QList>
#include <QVariantMap>
#include <optional>
#include "Money.h"

namespace modista {
class Database;
}

// What the warehouse's forms read from the server, without a window: the
// forms keep only their list statements.
namespace modista::warehouse {

// The warehouse's choice lists.
enum class NameList { Warehouses, MaterialClasses, GoodsInTypes, GoodsOutTypes, Departments, ClosingPeriods,
                      SupplierShortNames };
QStringList names(Database &db, NameList list);

struct SupplierRef {
    QString code, shortName; // as stored
};
// A supplier by its code, case ignored.
std::optional<SupplierRef> findSupplier(Database &db, const QString &code);
// The code of the supplier whose code or short name is `text` (case
// ignored); `text` itself when none is.
QString supplierCodeFor(Database &db, const QString &text);

// A material a goods-out note would take below zero.
struct Shortfall {
    QString code, name;
    Money after; // the balance once the note is posted
};
// The materials of warehouse `stor` that goods-out quantities `qty` (by
// code, in line order) take below zero, counting back what the saved note
// `sno` (empty for a new one) took from the same warehouse; a material the
// note takes no more of than before is not named again.
QList<Shortfall> goodsOutShortfalls(Database &db, const QString &stor, const QString &sno,
                                    const QList<QPair<QString, Money>> &qty);
// The shortfalls as the question names them, one material a line.
QString describeShortfalls(const QList<Shortfall> &list);

} // namespace modista::warehouse
