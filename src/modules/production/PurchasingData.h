#pragma once
#include <QList>
#include <QString>
#include <QVariantList>

namespace modista {
class Database;
class ProcedureRegistry;
}

// What the purchasing forms read, and the two procedures that compute a
// style's material requirement, without a window.
//
// The requirement of a style is computed from its waiting order lines
// (NeedDan2 lines with POYN 0 or null), whose pieces are whole numbers:
//   fabric   per colour = pieces of that colour x ChanPin.MianQty
//   lining   per colour = pieces of that colour x ChanPin.LiQty
//   accessory (ChanPinBOM, not by colour) = all pieces x its Qty per piece
//   accessory by colour (ChanPinBOM4)     = pieces of each colour x its Qty,
//                                           listed with that colour
//   contrast colour (ChanPinBOM5)         = pieces of each contrast colour
//                                           of the lines (ZhuangColor) x its Qty
// Quantities are kept to four places, unrounded otherwise.
namespace modista::production {

// The styles with waiting order quantity: ID, Qty (the purchase sheet).
QString waitingStylesSql();
// The same with the style's Selected flag (central purchasing).
QString selectableStylesSql();
// Central purchasing's pages over this session's requirement.
enum class Page { Fabric, Lining, Accessories };
QString pageSql(Page page);

// autoMOPrint (@ID): this session's requirement of one style in
// MOPrintMianLi, MOPrintFu and MOPrintZhuang, and the lines it was
// computed from in MOPrintLines. pPO (@ID, @Qty): adds one style's
// requirement to POTP_Liao and POTP_Fu, its lines to POTP_Lines.
void registerPurchasingProcedures(ProcedureRegistry &registry);

// Empties the central purchase's work tables before the first pPO.
void clearCentralWork(Database &db);

// The style's fabrics and consumption per piece, the quantities as
// decimal text ("1.35").
struct StyleFabric {
    QString mianLiao, liLiao, mianQty, liQty;
};
StyleFabric styleFabric(Database &db, const QString &style);

// The waiting lines of a style as (SNO, RowKey, Color, ZhuangColor, Qty),
// in one text: what a purchase sheet computed from them can be compared with.
QString waitingLinesStamp(Database &db, const QString &style);

} // namespace modista::production
