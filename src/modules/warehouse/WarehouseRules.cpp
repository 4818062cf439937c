/*
 * Holds the warehouse's checks before a save. Each check either returns a verdict or throws a
 * RuleError that carries a message and the field to fix. Only checkSupplier reads the database.
 */
#include "warehouse/WarehouseRules.h"
#include "Database.h"
#include "MessageCatalogue.h"

namespace modista::warehouse {

bool checkStockNote(StockDocKind kind, int lines, const QString &stor, const QString &supplier)
{
    // A note with no lines is dropped quietly before any field check, so an empty note of any kind
    // raises nothing.
    if (lines == 0)
        return false;
    // A stock-take needs only its warehouse, and without one it is skipped rather than refused.
    if (kind == StockDocKind::Check)
        return !stor.trimmed().isEmpty();
    // Goods-in and goods-out notes go on only with a supplier; a blank one is refused on SupID.
    if (supplier.trimmed().isEmpty())
        throw RuleError(Msg::CustomerEmpty, QStringLiteral("SupID"));
    return true;
}

void checkWarehouseChosen(StockDocKind kind, const QString &stor)
{
    if (kind != StockDocKind::Check && stor.trimmed().isEmpty())
        throw RuleError(Msg::ChooseWarehouse, QStringLiteral("Stor"));
}

void checkSupplier(Database &db, const QString &code, const QString &shortName, bool isNew)
{
    if (code.trimmed().isEmpty())
        throw RuleError(Msg::CodeEmpty, QStringLiteral("SupID"));
    if (shortName.trimmed().isEmpty())
        throw RuleError(Msg::CustomerEmpty, QStringLiteral("SupForshort"));
    // The code and the short name are each tested against both columns. A new supplier whose code
    // equals an existing short name is therefore refused too, and an edited supplier skips this
    // query.
    if (isNew
        && db.exec(QStringLiteral("select SupID from Supplyer where lower(SupID) in (lower(?), lower(?)) "
                               "or lower(SupForshort) in (lower(?), lower(?))"),
                {code.trimmed(), shortName.trimmed(), code.trimmed(), shortName.trimmed()})
            .next())
        throw RuleError(Msg::AlreadyExists, QStringLiteral("SupID"));
}

void declareStockNoteChecks(DocumentEngine &engine)
{
    engine.requireCode(QStringLiteral("MateID"), QStringLiteral("Materials"));
}

void checkMaterial(const QString &code, const QString &name)
{
    if (code.trimmed().isEmpty())
        throw RuleError(Msg::CodeEmpty, QStringLiteral("MateID"));
    if (name.trimmed().isEmpty())
        throw RuleError(Msg::NameEmpty, QStringLiteral("MateName"));
}

} // namespace modista::warehouse
