#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace modista {
class Database;
class TFormInfo;
}

// Purchasing's rules without a window: the printed purchase sheet and the
// saves of both purchasing forms. Refusals are RuleErrors.
namespace modista::production {

// One printed row of a purchase sheet: a colour's fabric and lining, an
// accessory and a contrast material side by side.
struct SheetRow {
    QVariant color, unit, qty, qtyMian, qtyLi;             // MOPrintMianLi
    QVariant name, unitFu, qtyFu;                          // MOPrintFu
    QVariant nameZhuang, colorZhuang, unitZhuang, qtyZhuang; // MOPrintZhuang
};
struct SheetLists {
    QList<QVariantList> colours;     // Color, Unit, Qty, QtyMian, QtyLi
    QList<QVariantList> accessories; // Name, Unit, Qty
    QList<QVariantList> contrasts;   // Name, Color, Qty, Unit
};
// Row i carries the i-th colour, accessory and contrast material, so the
// sheet has as many rows as its longest list.
QList<SheetRow> mergeSideBySide(const SheetLists &lists);

// This session's requirement lists of the purchase sheet, in print order
// (colours by Color, accessories by Name, contrasts by Name and Color).
SheetLists readSheetLists(Database &db);
// Lays the lists side by side into MOPrintTP (numbered from 1).
void writePrintTable(Database &db, const QList<SheetRow> &rows);

// Who saves, when, and under which number; the number is kept when it is
// still free at the save, else the next one is taken there.
struct SaveRequest {
    QString userId, userName;
    QDate date;
    QString number;
};

// Stores the purchase sheet of `style` (POMst, PODtl from MOPrintTP) and
// marks the order lines it was computed from, in one transaction. Refused
// without the right to add (message 0), without a fabric line (message
// 130), and when one of those lines was purchased, changed or deleted
// meanwhile (message 131). Returns the number stored.
QString saveSheet(Database &db, const TFormInfo &info, const SaveRequest &r, const QString &style);

// Stores the central purchase (PO_Mst per style, PO_Liao, PO_Fu) and marks
// its order lines, in one transaction, with the same refusals.
QString saveCentral(Database &db, const TFormInfo &info, const SaveRequest &r);

} // namespace modista::production
