#pragma once
#include "warehouse/StockPosting.h"

#include <QString>

namespace modista {
class Database;
}

// The warehouse's checks before a save, without a window: each refusal is a
// RuleError naming its message and the field to fix.
namespace modista::warehouse {

// A stock note about to be saved: false when there is nothing to save (no
// line with a material; a stock-take without a warehouse); a goods-in or
// goods-out note needs its supplier.
bool checkStockNote(StockDocKind kind, int lines, const QString &stor, const QString &supplier);
// Goods-in and goods-out are posted to the warehouse of the header.
void checkWarehouseChosen(StockDocKind kind, const QString &stor);
// A supplier's code and short name are filled; a new one's may not stand
// for another supplier's code or short name either (case ignored).
void checkSupplier(Database &db, const QString &code, const QString &shortName, bool isNew);
// What the engine checks in every save of a stock note, for the form and
// the demo alike: each line's material is a row of Materials.
void declareStockNoteChecks(DocumentEngine &engine);
// A material needs its code and name.
void checkMaterial(const QString &code, const QString &name);

} // namespace modista::warehouse
