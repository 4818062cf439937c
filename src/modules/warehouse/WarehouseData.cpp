#include "warehouse/WarehouseData.h"
#include "Database.h"
#include "Money.h"

namespace modista::warehouse {

QStringList names(Database &db, NameList list)
{
    static const char *const statements[] = {
        "select DataName from StockList order by DataName",
        "select DataName from MaterialsClass order by DataName",
        "select DataName from Stock_InType order by DataName",
        "select DataName from Stock_OutType order by DataName",
        "select DataName from StockDept order by DataName",
        "select SNO from StockMateJZSNO order by Dt2 desc",
    };
    QStringList out;
    QSqlQuery q = db.exec(QString::fromLatin1(statements[static_cast<int>(list)]));
    while (q.next())
        out << q.value(0).toString().trimmed();
    return out;
}

QVariantMap materialLine(Database &db, StockDocKind kind, const QString &code, const QString &stor)
{
    QSqlQuery q = kind == StockDocKind::In
                      ? db.exec(QStringLiteral("select MateID, MateName, GuiGe, Unit from vMaterials "
                                               "where lower(MateID) = lower(?)"),
                                {code.trimmed()})
                      : db.exec(QStringLiteral("select MateID, MateName, GuiGe, Unit, Price_Avg, Qty from vStockNum "
                                               "where lower(MateID) = lower(?) and Stor = ?"),
                                {code.trimmed(), stor.trimmed()});
    if (!q.next())
        return {};
    QVariantMap line{{QStringLiteral("MateID"), q.value(0)},
                     {QStringLiteral("MateName"), q.value(1)},
                     {QStringLiteral("GuiGe"), q.value(2)},
                     {QStringLiteral("Unit"), q.value(3)}};
    if (kind != StockDocKind::In)
        line.insert(QStringLiteral("Price"), Money::fromVariant(q.value(4)).toString(4));
    if (kind == StockDocKind::Check)
        line.insert(QStringLiteral("Qty_KC"), Money::fromVariant(q.value(5)).toString(4));
    return line;
}

std::optional<SupplierRef> findSupplier(Database &db, const QString &code)
{
    if (code.trimmed().isEmpty())
        return std::nullopt;
    QSqlQuery q = db.exec(QStringLiteral("select SupID, SupForshort from Supplyer where lower(SupID) = lower(?)"),
                          {code.trimmed()});
    if (!q.next())
        return std::nullopt;
    return SupplierRef{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
}

QString supplierCodeFor(Database &db, const QString &text)
{
    QSqlQuery q = db.exec(
        QStringLiteral("select SupID from Supplyer where lower(SupID) = lower(?) or lower(SupForshort) = lower(?) "
                       "order by SupID"),
        {text.trimmed(), text.trimmed()});
    return q.next() ? q.value(0).toString() : text.trimmed();
}

} // namespace modista::warehouse
