#pragma once
#include "production/ProductionPivot.h"
#include "ModuleCatalog.h"

#include <QDate>
#include <QVariant>

namespace modista {
class Database;
}

// What the production order reads and writes on the server, without a window.
namespace modista::production {

inline const QString kProductionOrderForm = QStringLiteral("Sale005");

PivotSettings readSettings(Database &db);
SizeOrder readSizeOrder(Database &db);

// One row of the measurement sheet: a position of one style, its values
// per size of the sheet (empty where none is known).
struct SpecRow {
    QString style, name;
    QVector<QVariant> values; // kMaxSpecSizes
};
struct SpecSheet {
    QStringList sizes; // at most kMaxSpecSizes
    QList<SpecRow> rows;
    QString weiList() const { return sizes.join(QLatin1Char('/')); }
};

struct OrderHeader {
    QString sno, sdate, writer, state, style, limitDate, kno, beiZhu, sTitle, sField, weiList;
    int sumQty = 0;
    bool shenHe = false;
};

// A production order being prepared, or one shown from the server.
struct ProductionDraft {
    OrderHeader head;
    PivotSettings settings;
    QStringList styles;          // chosen, in order
    // what choosing them gathered: the session's MOTP_COMx, kept here so
    // that no other workstation sees it
    QList<GatheredLine> lines;
    CrossTable table;
    SpecSheet sheet;
    bool scheduled = false;
};

// Starts a new draft with today's
// date, the user and the settings as they are now.
ProductionDraft startDraft(Database &db, const QString &userName, const QDate &workDate);
// Gathers the open lines of `style` (in no production order yet) into the
// draft; false when the style was chosen already (whole codes).
bool chooseStyle(Database &db, ProductionDraft &d, const QString &style);
// The cross table, the marks, the customers' transport and the measurement
// sheet from what was gathered. RuleError when there is nothing to schedule
// or more quantity columns than an order holds.
void schedule(Database &db, ProductionDraft &d);
SpecSheet buildSpecSheet(Database &db, const QStringList &styles, const QList<GatheredLine> &lines,
                         const SizeOrder &sizes);

struct SaveContext {
    QString userId, userName;
    QDate workDate;
};
// Header, detail, measurement sheet and the marks on exactly the gathered
// order lines, in one transaction (retried on a number clash). Refuses
// (RuleError) without the right to add, and when a gathered line has been
// taken, changed or removed since it was gathered. Returns the number.
QString saveDraft(Database &db, ProductionDraft &d, const SaveContext &ctx);

// A stored order as the form shows it.
ProductionDraft loadOrder(Database &db, const QString &sno);
QStringList orderNumbers(Database &db);

// The style's processing notes.
QString styleNotes(Database &db, const QString &style);
// The outside factory's short name; empty when there is none.
QString factoryName(Database &db, const QString &code);
// The factory's code as stored for a typed one (case ignored); empty when none has it.
QString factoryCode(Database &db, const QString &typed);

// Marks `name` as Sale005's template in use; false when there is no such template.
bool useTemplate(Database &db, const QString &name);

} // namespace modista::production
