/*
 * Holds the business rules of the customer order: line defaults and amounts before a line is
 * posted, the order-number default after a server write, and the checks run before the server's
 * lines are replaced. declareOrderChecks wires these into a DocumentEngine: style codes must exist
 * in ChanPin, production columns are kept from the server by RowKey, and checkTakenLines guards
 * lines that takenLineCondition marks as taken. quickAddCustomer reuses a customer found by short
 * name or adds a new one inside a transaction.
 */
#include "orders/OrdersRules.h"
#include "ColumnFacts.h"
#include "Database.h"
#include "DocumentEngine.h"
#include "LocalStore.h"
#include "MessageCatalogue.h"

#include <QSqlQuery>

namespace modista::orders {

// A line without a style code is dropped with no values. Otherwise a zero LineID is numbered after
// the existing lines, an empty LimitDate takes the header's delivery date, and fMoney is Qty times
// Price rounded to `places` decimals, e.g. 12 × 45.50 = 546.00.
LinePost postLine(const QVariantMap &line, int lineCount, const QString &deliveryDate, int places)
{
    LinePost out;
    if (line.value(QStringLiteral("ID")).toString().trimmed().isEmpty()) {
        out.keep = false;
        return out;
    }
    if (line.value(QStringLiteral("LineID")).toInt() == 0)
        out.values.insert(QStringLiteral("LineID"), lineCount + 1);
    if (line.value(QStringLiteral("LimitDate")).toString().trimmed().isEmpty() && !deliveryDate.trimmed().isEmpty())
        out.values.insert(QStringLiteral("LimitDate"), deliveryDate.trimmed());
    const Money amount = Money::fromVariant(line.value(QStringLiteral("Qty")))
                         * Money::fromVariant(line.value(QStringLiteral("Price")));
    out.values.insert(QStringLiteral("fMoney"), amount.rounded(places).toString(places));
    return out;
}

// Fills CONO from the order's own number only when CONO is null or blank; true only when a row
// changed, so an order with its own CONO gives false.
bool defaultOrderNumber(Database &server, const QString &sno)
{
    return server.execCount(QStringLiteral("update NeedDan1 set CONO = SNO where SNO = ? and (CONO is null or trim(CONO) = '')"),
                            {sno})
           > 0;
}

QString takenLineCondition()
{
    // A line counts as taken when MONO is filled, POYN is nonzero or QtyTp is positive; coalesce
    // makes NULL columns count as not taken.
    return QStringLiteral("(trim(coalesce(MONO, '')) <> '' or coalesce(POYN, 0) <> 0 or coalesce(QtyTp, 0) > 0)");
}

namespace {

QString describe(const QVariant &line, const QString &style, const QString &colour, const QString &size)
{
    // Labels a line in messages, e.g. 第 3 行（A1001 黑色 M）.
    return QStringLiteral("第 %1 行（%2 %3 %4）").arg(line.toString(), style.trimmed(), colour.trimmed(), size.trimmed());
}

// Unless the order is being removed, a fractional Qty in the work store fails first, naming the
// lowest such LineID. Then each taken server line must still be in the work store under its RowKey
// with the same style, colour and size, compared trimmed.
void checkTakenLines(Database &server, LocalStore &local, const QString &sno, bool removing)
{
    // pieces are whole: the work file would keep 2.5 where the server cannot
    if (!removing) {
        QSqlQuery part = local.db().exec(
            QStringLiteral("select LineID from NeedDan2 where Qty is not null and Qty <> round(Qty) order by LineID"));
        if (part.next())
            throw RuleError(Msg::WholePieces, QStringLiteral("Qty"), QStringLiteral("第 %1 行").arg(part.value(0).toString()));
    }
    QSqlQuery taken = server.exec(QStringLiteral("select RowKey, LineID, ID, Color, GuiGe from NeedDan2 where SNO = ? and %1 "
                                                 "order by LineID")
                                      .arg(takenLineCondition()),
                                  {sno});
    while (taken.next()) {
        const QString style = taken.value(2).toString(), colour = taken.value(3).toString(),
                      size = taken.value(4).toString();
        const QString what = describe(taken.value(1), style, colour, size);
        // Removing the order fails on the first taken line; a taken line without RowKey cannot be
        // matched to a work-store line, so it blocks the save the same way.
        if (removing || taken.value(0).isNull())
            throw RuleError(Msg::LineTaken, QStringLiteral("ID"), what);
        QSqlQuery mine = local.db().exec(QStringLiteral("select ID, Color, GuiGe from NeedDan2 where RowKey = ?"),
                                         {taken.value(0)});
        if (!mine.next())
            throw RuleError(Msg::LineTaken, QStringLiteral("ID"), what);
        // The columns of `mine` come as ID, Color, GuiGe, matching kept[0..2]; this check compares
        // only these three, so Qty or Price of a taken line may change.
        const struct { const char *field; QString was; } kept[] = {{"ID", style}, {"Color", colour}, {"GuiGe", size}};
        for (int i = 0; i < 3; ++i)
            if (mine.value(i).toString().trimmed() != kept[i].was.trimmed())
                throw RuleError(Msg::LineTaken, QString::fromLatin1(kept[i].field), what);
    }
}

} // namespace

void declareOrderChecks(DocumentEngine &engine)
{
    engine.requireCode(QStringLiteral("ID"), QStringLiteral("ChanPin"));
    engine.keepServerColumns({QStringLiteral("MONO"), QStringLiteral("POYN"), QStringLiteral("PONO"), QStringLiteral("MOYN"),
                              QStringLiteral("FinishYn"), QStringLiteral("QtyQian"), QStringLiteral("QtyTp")},
                             QStringLiteral("RowKey"));
    // checkTakenLines matches lines by RowKey, the same key the kept server columns are matched
    // on.
    engine.beforeReplace = checkTakenLines;
}

// A short name held by exactly one customer returns that customer's code without adding; no match
// or several go on to add, which needs mayAdd, a code and a full name.
QuickAddResult quickAddCustomer(Database &db, bool mayAdd, const QString &code, const QString &shortName,
                                const QString &fullName)
{
    QuickAddResult out;
    const QString id = code.trimmed(), shortText = shortName.trimmed(), full = fullName.trimmed();
    QSqlQuery same = db.exec(QStringLiteral("select ID from KeHu where ForShort = ?"), {shortText});
    QStringList found;
    // Two rows are enough to tell one match from several.
    while (same.next() && found.size() < 2)
        found << same.value(0).toString().trimmed();
    // An empty short name never reuses a customer, even when exactly one has an empty ForShort.
    if (!shortText.isEmpty() && found.size() == 1) {
        out.code = found.first();
        return out;
    }
    if (!mayAdd)
        throw RuleError(Msg::NoRight);
    if (id.isEmpty())
        throw RuleError(Msg::CodeEmpty, QStringLiteral("ID"));
    if (full.isEmpty())
        throw RuleError(Msg::NameEmpty, QStringLiteral("Name"));
    // SQLite keeps any length: the declared widths hold on both engines
    const QHash<QString, ColumnFact> facts = columnFacts(db, QStringLiteral("KeHu"));
    const struct { const char *field, *title; QString value; } boxes[] = {
        {"ID", "编码", id}, {"ForShort", "简称", shortText}, {"Name", "全称", full}};
    for (const auto &b : boxes) {
        // Facts are keyed by lower-case field name; a non-positive maxLength skips the check. A
        // 12-character code against a width of 10 fails with tooLongPhrase('编码', 10, 12).
        const int max = facts.value(QString::fromLatin1(b.field).toLower()).maxLength;
        if (max > 0 && b.value.size() > max)
            throw RuleError(Msg::TextTooLong, QString::fromLatin1(b.field),
                            tooLongPhrase(QString::fromUtf8(b.title), max, int(b.value.size())));
    }
    try {
        runTransaction(db, [&] {
            // The check ignores case inside the transaction, so k001 is refused when K001 exists,
            // as the case-ignoring lookups would find either.
            if (db.scalar(QStringLiteral("select count(*) from KeHu where lower(ID) = lower(?)"), {id}).toInt() > 0)
                throw RuleError(Msg::AlreadyExists, QStringLiteral("ID"));
            // An empty short name is stored as NULL, not as empty text.
            db.exec(QStringLiteral("insert into KeHu (ID, Name, ForShort) values (?, ?, ?)"),
                    {id, full, shortText.isEmpty() ? QVariant() : QVariant(shortText)});
        });
    } catch (const DbError &e) {
        // another workstation added the code in between
        if (e.kind() == DbError::Kind::UniqueViolation)
            throw RuleError(Msg::AlreadyExists, QStringLiteral("ID"));
        // Any other database error passes on unchanged.
        throw;
    }
    out.added = true;
    out.code = id;
    return out;
}

} // namespace modista::orders
