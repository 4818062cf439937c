#include "warehouse/WarehouseData.h"
#include "Database.h"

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
