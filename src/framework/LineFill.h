#pragma once
#include <QString>
#include <QVariantMap>

namespace modista {
class Database;
}

// What a document line takes from the record its code names: a style, a
// material, or a material in a warehouse's stock. Codes match without case.
// Each returns the line's values keyed by the lines' field names, empty when
// the code names nothing there.
namespace modista::lines {

// ProductID, ProductName, Color, GuiGe, Unit and ModelYN ("N" for a style
// with a model); empty unless exactly one style has the code.
QVariantMap productLine(Database &db, const QString &code);
// MateID, MateName, GuiGe, Unit from the material list.
QVariantMap materialLine(Database &db, const QString &code);
// As materialLine from the stock of `stor`, with Price (the average price);
// the stock-take's pick mode 5 adds Qty_KC, the book quantity.
QVariantMap stockLine(Database &db, const QString &code, const QString &stor, int mode = 4);
// A picked row of the material list or the stock list as line values, the
// same values a typed code brings.
QVariantMap fromListRow(const QVariantMap &row, int mode, bool fromStock);

} // namespace modista::lines
