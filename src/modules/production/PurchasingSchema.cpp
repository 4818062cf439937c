/*
 * Defines the purchasing module. Migration 1 creates the purchase sheet tables (POMst, PODtl), the
 * central purchase tables (PO_Mst, PO_Liao, PO_Fu) and two views of styles with waiting order
 * lines. The module also declares two forms and their list grids, the per-session work tables the
 * procedures fill, the procedures, the print templates and the demo loader. The work tables must
 * be opened in a session before autoMOPrint, pPO or the saves run against them.
 */
#include "production/PurchasingSchema.h"
#include "production/PurchasingData.h"
#include "production/PurchasingDemo.h"
#include "production/PurchasingTemplates.h"
#include "Database.h"
#include "ModuleKit.h"

namespace modista::production {

namespace {

// Private to each session: two workstations preparing purchases at once
// never see each other's requirement. The *Lines tables hold the order
// lines a batch was computed from; only those are marked by its save.
QList<WorkTableDef> workTables()
{
    // Work quantities keep four decimals, matching the round(..., 4) of the procedures.
    const QString qty = QStringLiteral("NUMERIC(19,4)");
    // Both *Lines tables share these columns. They are the columns the save compares with NeedDan2
    // before marking lines.
    const QString lines = QStringLiteral("SNO VARCHAR(30) NOT NULL, RowKey INTEGER NOT NULL, ID VARCHAR(30), "
                                         "Color VARCHAR(50), ZhuangColor VARCHAR(50), Unit VARCHAR(6), Qty INTEGER");
    return {
        {QStringLiteral("MOPrintLines"), lines},
        {QStringLiteral("MOPrintMianLi"),
         QStringLiteral("Color VARCHAR(50), Unit VARCHAR(6), Qty INTEGER, QtyMian %1, QtyLi %1").arg(qty)},
        {QStringLiteral("MOPrintFu"), QStringLiteral("Name VARCHAR(50), Unit VARCHAR(10), Qty %1").arg(qty)},
        {QStringLiteral("MOPrintZhuang"),
         QStringLiteral("Name VARCHAR(50), Color VARCHAR(50), Qty %1, Unit VARCHAR(10)").arg(qty)},
        {QStringLiteral("MOPrintTP"),
         QStringLiteral("LineID INTEGER, Color VARCHAR(50), Unit VARCHAR(6), Qty INTEGER, QtyMian %1, QtyLi %1, "
                        "Name VARCHAR(50), UnitFu VARCHAR(10), QtyFu %1, NameZhuang VARCHAR(50), "
                        "ColorZhuang VARCHAR(50), UnitZhuang VARCHAR(10), QtyZhuang %1")
             .arg(qty)},
        {QStringLiteral("POTP_Lines"), lines},
        {QStringLiteral("POTP_Liao"),
         QStringLiteral("ID VARCHAR(30), Name VARCHAR(30), Color VARCHAR(50), Unit VARCHAR(6), Qty INTEGER, "
                        "QtyMian %1, QtyLi %1")
             .arg(qty)},
        {QStringLiteral("POTP_Fu"),
         QStringLiteral("ID VARCHAR(30), Name VARCHAR(50), Color VARCHAR(50), Unit VARCHAR(10), Qty %1").arg(qty)},
    };
}

} // namespace

void openPurchasingWorkTables(Database &db)
{
    // The demo calls this before running any procedure, so every work table exists in its session.
    for (const WorkTableDef &t : workTables())
        openSessionTable(db, t);
}

ModuleDef purchasing()
{
    ModuleDef m;
    m.name = QStringLiteral("purchasing");
    const QString decimal = QStringLiteral("NUMERIC(19,4)");
    m.migrations << Migration::statements(1, {
        QStringLiteral("CREATE TABLE POMst (SNO VARCHAR(30) NOT NULL PRIMARY KEY, SDate {DATE}, ID VARCHAR(30), "
                       "SumQty INTEGER, State VARCHAR(10) NOT NULL DEFAULT '未审核', "
                       "ShenHe SMALLINT NOT NULL DEFAULT 0, Writer VARCHAR(50))"),
        QStringLiteral("CREATE INDEX POMst_ID ON POMst (ID)"),
        // LineID keeps the printed order of the side-by-side rows
        QStringLiteral("CREATE TABLE PODtl (SYSNO {ID}, SNO VARCHAR(30) NOT NULL, LineID INTEGER, Color VARCHAR(50), "
                       "Unit VARCHAR(6), Qty INTEGER, QtyMian %1, QtyLi %1, Name VARCHAR(50), UnitFu VARCHAR(10), "
                       "QtyFu %1, NameZhuang VARCHAR(50), ColorZhuang VARCHAR(50), UnitZhuang VARCHAR(10), "
                       "QtyZhuang %1)")
            .arg(decimal),
        QStringLiteral("CREATE INDEX PODtl_SNO ON PODtl (SNO, LineID)"),
        // one row per style of the central purchase
        QStringLiteral("CREATE TABLE PO_Mst (SNO VARCHAR(30) NOT NULL, SDate {DATE}, ID VARCHAR(30) NOT NULL, "
                       "Qty INTEGER, PRIMARY KEY (SNO, ID))"),
        QStringLiteral("CREATE TABLE PO_Liao (SYSNO {ID}, SNO VARCHAR(30) NOT NULL, ID VARCHAR(30), Name VARCHAR(30), "
                       "Color VARCHAR(50), Unit VARCHAR(6), Qty INTEGER, QtyMian %1, QtyLi %1)")
            .arg(decimal),
        QStringLiteral("CREATE INDEX PO_Liao_SNO ON PO_Liao (SNO)"),
        QStringLiteral("CREATE TABLE PO_Fu (SYSNO {ID}, SNO VARCHAR(30) NOT NULL, ID VARCHAR(30), Name VARCHAR(50), "
                       "Color VARCHAR(50), Unit VARCHAR(10), Qty %1)")
            .arg(decimal),
        QStringLiteral("CREATE INDEX PO_Fu_SNO ON PO_Fu (SNO)"),
        // the styles with waiting order quantity, the lists both forms start from
        QStringLiteral("CREATE VIEW vPOWaiting AS SELECT ID, SUM(Qty) AS Qty FROM NeedDan2 "
                       "WHERE POYN = 0 OR POYN IS NULL GROUP BY ID"),
        QStringLiteral("CREATE VIEW vPOStyles AS SELECT A.ID, SUM(A.Qty) AS Qty, B.Selected FROM NeedDan2 A "
                       "JOIN ChanPin B ON A.ID = B.ID WHERE A.POYN = 0 OR A.POYN IS NULL GROUP BY A.ID, B.Selected"),
    });
    using namespace kit;
    Forms forms(m, QStringLiteral("排单送货"));
    // numbered in their purchase tables; the list grid shows the waiting styles
    forms.document("Sale006", "采购单", "POMst", "vPOWaiting", "CG");
    forms.grid("Sale006", {text("ID", "款式", 62), qty("Qty", "总数量", 45)});
    forms.document("Sale008", "集中采购", "PO_Mst", "vPOStyles", "JC");
    // Selected comes from ChanPin through vPOStyles, one value per style.
    forms.grid("Sale008", {text("ID", "款式", 62), qty("Qty", "总数量", 45), text("Selected", "采购", 45)});
    // These are the same definitions openPurchasingWorkTables opens.
    m.sessionTables = workTables();
    m.procedures = registerPurchasingProcedures;
    addPurchasingTemplates(m);
    m.demo = loadPurchasingDemo;
    return m;
}

} // namespace modista::production
