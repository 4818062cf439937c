/*
 * Removes business data in one transaction. It either empties every table of a fixed list when
 * basic data is asked for, or removes each dated document header before a cutoff together with its
 * line rows. For a dated clearing the header tables of datedTables are visited in list order. Each
 * one's cutoff is the requested date, pulled back to the first unclosed day for tables tied to the
 * stock or finance books, and narrowed further by keptByOthers. Line rows, and for two stock
 * tables their StockNumMove rows, are deleted through a subquery on the header's SNO before the
 * headers themselves. After either kind of clearing, DocPosting rows whose document is gone are
 * dropped and the clearing is logged.
 */
#include "admin/DataClearing.h"
#include "Database.h"
#include "FormInfo.h"
#include "MessageCatalogue.h"
#include "PubClass.h"
#include "PublicUnit.h"

#include <QSqlQuery>

namespace modista::admin {

namespace {

// Which closing bounds a header table's cutoff: None keeps the requested date, Stock caps it by
// the stock closing, Finance by the finance closing.
enum class Books { None, Stock, Finance };

// A header table with the tables of its lines, and whose closing it belongs to.
struct HeaderTable {
    // Spliced unquoted into the SQL text of every delete, so it has to stay a plain table name.
    const char *name;
    // Explicit line tables; lineTables adds the ones the naming habit finds and keeps only those
    // that exist with an SNO column.
    QStringList lines;
    Books books = Books::None;
};

// Documents cleared up to a date, in the order they go: a production order
// before the orders it took, piece work before the cutting orders it names.
const QList<HeaderTable> &datedTables()
{
    // Built once on first call and shared by every clearing; the entry order is the deletion
    // order, which keptByOthers relies on.
    static const QList<HeaderTable> t{
        {"MOMst", {"MODtl", "MoWei"}},
        {"NeedDan1", {"NeedDan2"}},
        {"POMst", {"PODtl"}},
        {"AccIncome1", {"AccIncome2"}, Books::Finance},
        {"AccFY1", {"AccFY2"}, Books::Finance},
        {"AccSP", {}, Books::Finance},
        // a delivery note goes with its invoice, and the money documents with the books
        {"SPMst", {"SPDtl"}, Books::Finance},
        {"AccIncome", {}, Books::Finance},
        {"AccPay", {}, Books::Finance},
        {"AccInOut", {}, Books::Finance},
        {"PO_Mst", {"PO_Liao", "PO_Fu"}},
        {"WFMst", {}},
        {"WFInMst", {}},
        {"WFBackMst", {}},
        {"StockMateCheck", {"StockMateCheckDtl"}, Books::Stock},
        {"StockMateIn", {"StockMateInDtl"}, Books::Stock},
        {"StockMateOut", {"StockMateOutDtl"}, Books::Stock},
        {"JJ_EMQtyMst", {"JJ_EMQtyDtl"}},
        {"JJ_CCMst", {"JJ_CCDtl", "JJ_CCZa"}},
        {"JJ_Jiang", {}},
        {"JJ_Fa", {}},
    };
    return t;
}

// Everything "删除基本资料" empties, closings and balances with the documents
// they summed, so that nothing is left to rest on what is gone.
const QStringList &basicTables()
{
    // Each existing table here is emptied by an unconditional delete, in this order; names an
    // installation lacks are skipped by clearData.
    static const QStringList t{
        "AccIncome1", "AccFY1", "AccSP", "NeedDan1", "NeedDan2", "MOMst", "POMst", "WFMst", "WFInMst", "WFBackMst",
        "JJ_CCMst", "StockMateCheck", "StockMateIn", "StockMateOut", "StockMateJZSNO", "StockNumMate",
        "Stock_InType", "Stock_OutType", "StockDept", "StockList", "Supplyer", "Materials", "MaterialsClass",
        "CustomerStyle", "ClothStyle", "AccountStyle", "CurrencyStyle", "ProductStyle", "VoucherStyle", "ChanPin",
        "KeHu", "GongYingShang", "Trans", "DB_Mai", "QuickCom", "AccItems", "JJ_EMQtyMst", "JJ_Jiang", "JJ_Fa",
        "JJ_GZJZSNO", "JJ_GZCreateSNO", "JJ_GZMonthTP", "JJ_ProdGXMst", "JJ_Dept", "JJ_EmGZItemGD", "JJ_Employeer",
        "JJ_GX", "JJ_GZItem", "JJ_GZItemGD", "JJ_GZItemOrd", "JJ_JiGuan",
        // the lines and records of the above
        "MODtl", "MoWei", "PODtl", "AccIncome2", "AccFY2", "StockMateCheckDtl", "StockMateInDtl", "StockMateOutDtl",
        "StockMateJZS", "StockNumMove", "JJ_CCDtl", "JJ_CCZa", "JJ_EMQtyDtl", "JJ_ProdGXDtl", "ChanPinBOM",
        "ChanPinBOM2", "ChanPinBOM4", "ChanPinBOM5", "Acc_JZSNO", "Acc_JZAcc", "Acc_JZYS", "Acc_JZYF",
        // documents and records the areas added since, so that none is left without what it names
        "SPMst", "SPDtl", "AccIncome", "AccPay", "AccInOut", "Account", "PO_Mst", "PO_Liao", "PO_Fu", "WFDtl",
        "WFInDtl", "WFBackDtl", "JJ_GZMonth", "JJ_GZSNOItem", "JJ_GZLiZhi"};
    return t;
}

// The line tables of a header: those named, and by the schema's habit
// XMst → XDtl, X1 → X2 (an area's own document tables included).
QStringList lineTables(Database &db, const HeaderTable &h)
{
    QStringList out;
    QStringList candidates = h.lines;
    const QString name = QString::fromLatin1(h.name);
    // Example: "JJ_EMQtyMst" yields "JJ_EMQtyDtl", which is already named in lines and is dropped
    // as a duplicate below.
    if (name.endsWith(QLatin1String("Mst")))
        candidates << name.chopped(3) + QStringLiteral("Dtl");
    // Example: "AccIncome1" yields "AccIncome2".
    if (name.endsWith(QLatin1Char('1')))
        candidates << name.chopped(1) + QLatin1Char('2');
    // Always tried, e.g. "WFMst" yields both "WFDtl" and "WFMstDtl"; whichever does not exist
    // falls out in the filter.
    candidates << name + QStringLiteral("Dtl");
    // Keeps the first occurrence of each candidate, and only tables that exist and carry SNO,
    // since clearData matches lines to headers by that column.
    for (const QString &c : std::as_const(candidates))
        if (!out.contains(c) && db.tableExists(c) && db.columns(c).contains(QStringLiteral("SNO"), Qt::CaseInsensitive))
            out << c;
    return out;
}

QDate closedTo(Database &db, const QString &table)
{
    // The last closing is the greatest Dt2; its first ten characters are read as an ISO date, and
    // an empty table, null or unparsable value falls back to defaultClosingDate.
    const QVariant v = db.scalar(QStringLiteral("select max(Dt2) from %1").arg(table));
    const QDate d = v.isNull() ? QDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? d : defaultClosingDate();
}

QString stockKind(const QString &table)
{
    // The DocKind matched in StockNumMove; for every other table the result is empty and clearData
    // skips that delete.
    if (table == QLatin1String("StockMateIn"))
        return QStringLiteral("In");
    if (table == QLatin1String("StockMateOut"))
        return QStringLiteral("Out");
    return {};
}

// What keeps a header before the date besides its closing.
QString keptByOthers(Database &db, const QString &table)
{
    // Appended to the "SDate < ?" filter, so it narrows both the line subquery and the header
    // delete. A NeedDan1 header stays while one of its NeedDan2 rows has an MONO equal to an MOMst
    // SNO. MOMst comes first in datedTables, so only production orders this clearing kept still
    // count.
    if (table == QLatin1String("NeedDan1") && db.tableExists(QStringLiteral("MOMst")))
        return QStringLiteral(" and not exists (select 1 from NeedDan2 d join MOMst m on m.SNO = d.MONO "
                              "where d.SNO = NeedDan1.SNO)");
    // A JJ_CCMst header stays while a JJ_EMQtyDtl row names it in CCSNO; JJ_EMQtyMst is cleared
    // earlier, so only piece work rows that survived count.
    if (table == QLatin1String("JJ_CCMst") && db.tableExists(QStringLiteral("JJ_EMQtyDtl")))
        return QStringLiteral(" and not exists (select 1 from JJ_EMQtyDtl d where d.CCSNO = JJ_CCMst.SNO)");
    return {};
}

// Marks of a posted document whose document is gone.
void dropOrphanPostings(Database &db)
{
    // Collects each form that has postings with the header table its FormInfo row names, all read
    // before any delete.
    QSqlQuery q = db.exec(QStringLiteral("select distinct p.FormID, f.TBName1 from DocPosting p "
                                         "join FormInfo f on f.FormID = p.FormID"));
    QList<QPair<QString, QString>> forms;
    while (q.next())
        forms.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    for (const auto &[formId, table] : forms) {
        // The table name comes from data and is spliced into SQL, so a form is handled only when
        // isSafeIdentifier accepts the name and the table exists; other forms keep their postings.
        if (!isSafeIdentifier(table) || !db.tableExists(table))
            continue;
        db.exec(QStringLiteral("delete from DocPosting where FormID=? and SNO not in (select SNO from %1)").arg(table),
                {formId});
    }
}

} // namespace

QDate defaultClearDate(const QDate &today)
{
    return today.addDays(-60);
}

ClearResult clearData(Database &db, const Actor &actor, const ClearRequest &request)
{
    // A date is required only for a dated clearing; this check runs before the transaction starts.
    if (!request.basicData && !request.before.isValid())
        throw RuleError(Msg::BadDate, {}, QStringLiteral("清空日期"));
    ClearResult result;
    runTransaction(db, [&] {
        // Reset inside the body so that, if the body runs more than once, the returned counts
        // never add up across runs.
        result = {};
        // Checked before any delete, so a user without the Ctrl05 edit right removes nothing.
        requireRight(db, actor.userId, QStringLiteral("Ctrl05"), &TFormPower::EditYN);
        if (request.basicData) {
            for (const QString &t : basicTables())
                if (db.tableExists(t))
                    result.headers += db.execCount(QStringLiteral("delete from %1").arg(t));
        } else {
            // The first day after the last stock closing; stock tables are cleared only below the
            // earlier of this and the requested date, so notes of the open period stay.
            const QDate stock = closedTo(db, QStringLiteral("StockMateJZSNO")).addDays(1);
            const QDate finance = closedTo(db, QStringLiteral("Acc_JZSNO")).addDays(1);
            for (const HeaderTable &h : datedTables()) {
                const QString table = QString::fromLatin1(h.name);
                // Tables without SDate cannot be dated and are skipped, their lines included.
                if (!db.tableExists(table) || !db.columns(table).contains(QStringLiteral("SDate"), Qt::CaseInsensitive))
                    continue;
                QDate cutoff = request.before;
                if (h.books == Books::Stock)
                    cutoff = qMin(cutoff, stock);
                else if (h.books == Books::Finance)
                    cutoff = qMin(cutoff, finance);
                // One filter drives the line deletes, the StockNumMove delete and the header
                // delete, so all of them pick the same headers.
                const QString where = QStringLiteral("SDate < ?") + keptByOthers(db, table);
                const QVariantList params{DateToText(cutoff)};
                const QString chosen = QStringLiteral("select SNO from %1 where %2").arg(table, where);
                // Lines go first, because their subquery selects through header rows that the
                // header delete below removes.
                for (const QString &lines : lineTables(db, h))
                    db.exec(QStringLiteral("delete from %1 where SNO in (%2)").arg(lines, chosen), params);
                if (const QString kind = stockKind(table); !kind.isEmpty())
                    db.exec(QStringLiteral("delete from StockNumMove where DocKind=? and SNO in (%1)").arg(chosen),
                            QVariantList{kind} + params);
                const int removed = db.execCount(QStringLiteral("delete from %1 where %2").arg(table, where), params);
                result.headers += removed;
                // Counted against the requested date, not the cutoff, so headers held back by a
                // closing or by keptByOthers are reported. Example: 3 left in StockMateIn adds
                // "StockMateIn：3" to kept.
                const int left = db.scalar(QStringLiteral("select count(*) from %1 where SDate < ?").arg(table),
                                           {DateToText(request.before)})
                                     .toInt();
                if (left > 0)
                    result.kept << QStringLiteral("%1：%2").arg(table).arg(left);
            }
        }
        // Runs after all deletes of either kind of clearing, so postings of any document removed
        // above go too.
        dropOrphanPostings(db);
        // The log detail is "全部" for a basic clearing, otherwise the requested date.
        writeLog(db, actor, action::clear, QStringLiteral("Ctrl05"),
                 request.basicData ? QStringLiteral("全部") : DateToText(request.before));
    });
    return result;
}

} // namespace modista::admin
