/*
 * Defines the warehouse module: its schema migrations, menu forms, line grids, lists and
 * printouts, plus the procedure and demo hooks. Version 1 creates materials, suppliers, the three
 * stock documents as header and line tables, the balance StockNumMate, the closing table
 * StockMateJZS and the views over them. Version 2 indexes the line tables and rebuilds the detail
 * views. Version 3 rounds the stock-take difference. Version 4 adds the stock value and backfills
 * the StockNumMove ledger from existing notes.
 */
#include "warehouse/WarehouseSchema.h"
#include "warehouse/StockPosting.h"
#include "warehouse/WarehouseDemo.h"
#include "warehouse/WarehouseTemplates.h"

#include "Database.h"
#include "ModuleCatalog.h"
#include "ModuleKit.h"
#include "ProcedureRegistry.h"

namespace modista {

namespace {

// These header columns are shared by the goods-in, goods-out and stock-take tables and are spliced
// in through %1. State and ShenHe have defaults, so a note inserted without them starts with the
// default state text and ShenHe 0.
const char *kHeaderCols = "SNO VARCHAR(30) NOT NULL PRIMARY KEY, SDate {DATE}, Writer VARCHAR(50), JingShou VARCHAR(50), "
                          "State VARCHAR(10) NOT NULL DEFAULT '未审核', ShenHe SMALLINT NOT NULL DEFAULT 0, "
                          "OldSNO VARCHAR(30), Stor VARCHAR(20), Dept VARCHAR(20), BeiZhu VARCHAR(200)";

// The menu's forms, the stock documents' line grids and printouts, the lists.
void declareForms(ModuleDef &m)
{
    using namespace kit;
    // Every form, grid and list below is declared under this one menu group.
    Forms forms(m, QStringLiteral("仓库进销存"));
    forms.form("Stor002", "物料档案", "Materials");
    forms.form("Stor003", "供应商档案", "Supplyer");
    // Each document binds a header table to its line table and carries its own two-letter code.
    forms.document("Stor005", "入仓单", "StockMateIn", "StockMateInDtl", "RK");
    forms.document("Stor006", "出仓单", "StockMateOut", "StockMateOutDtl", "CK");
    forms.document("Stor007", "盘点单", "StockMateCheck", "StockMateCheckDtl", "PD");
    // Stor008 and Stor014 name no table; they open through the form classes registered for them in
    // WarehouseModule.cpp.
    forms.form("Stor008", "仓库月结");
    forms.form("Stor009", "库存清空", "StockNumMate");
    forms.form("Stor014", "仓库反月结");

    // Among the shared line columns only MateID is editable; the line number, name, specification
    // and unit are read-only.
    const Columns line{text("LineID", "行", 40).ro(), text("MateID", "物料编号", 100),
                       text("MateName", "物料名称", 160).ro(), text("GuiGe", "规格", 100).ro(),
                       text("Unit", "单位", 50).ro()};
    // Goods-in and goods-out use the same grid. fMoney is read-only, so a user enters the quantity
    // and price but not the amount.
    const Columns moved = line + Columns{qty("Qty", "数量", 80), price("Price", "单价", 80),
                                         money("fMoney", "金额", 90).ro(), text("BeiZhu", "备注", 160)};
    forms.grid("Stor005", moved);
    forms.grid("Stor006", moved);
    // In the stock-take grid the book quantity and average price are read-only, and only the
    // counted quantity Qty_Check is entered.
    forms.grid("Stor007", line + Columns{qty("Qty_KC", "帐面数量", 90).ro(), qty("Qty_Check", "盘点数量", 90),
                                         price("Price", "均价", 80).ro()});
    // ahead of the lists' printouts, so new databases number them as before
    addStockDocTemplates(m);

    // doc and mate are the leading and material column sets reused by the lists below.
    const Columns doc{text("SNO", "单号", 110), date("SDate", "日期", 56)};
    const Columns mate{text("MateID", "物料编号", 90), text("MateName", "物料名称", 140), text("GuiGe", "规格", 130),
                       text("Unit", "单位", 44)};
    forms.list("Stor050", "物料查询", "vMaterials",
               {text("MateID", "编号", 90), text("MateName", "名称", 150), text("GuiGe", "规格", 100),
                text("Unit", "单位", 44), text("ClassName", "类别", 80), text("Stor", "摆放仓位", 80),
                text("SupID", "厂商", 70), qty("QtyH", "库存上限", 70), qty("QtyL", "库存下限", 70),
                text("BeiZhu", "备注", 150)});
    forms.list("Stor051", "供应商查询", "Supplyer",
               {text("SupID", "编号", 70), text("SupForshort", "简称", 90), text("SupName", "名称", 170),
                text("LinkMan", "联系人", 70), text("Tel", "联系电话", 100), text("Fax", "传真", 90),
                text("Mobile", "手机", 100), text("Address", "联系地址", 180), text("BeiZhu", "备注", 140)});
    // Builds a goods-in or goods-out list from several parts. It starts with the number and date,
    // then supplier and warehouse, then the kind's own columns, state and material. Quantity and
    // amount come last and are summed. Stor053, for example, puts Dept and StockOutType after
    // Stor.
    const auto movement = [&](const Columns &type) {
        return doc + Columns{text("SupID", "厂商编号", 70), text("SupForShort", "厂商", 90), text("Stor", "仓库", 70)}
               + type + Columns{text("State", "状态", 56)} + mate
               + Columns{qty("Qty", "数量", 70).sum(), price("Price", "单价", 70), money("fMoney", "金额", 90).sum(),
                         text("BeiZhu", "备注", 120)};
    };
    forms.list("Stor052", "入仓明细", "Stor005MxView", movement({text("StockInType", "进仓类型", 70)}));
    forms.list("Stor053", "出仓明细", "Stor006MxView",
               movement({text("Dept", "部门", 70), text("StockOutType", "出仓类型", 70)}));
    // The stock-take list sums the book quantity, the counted quantity and their difference, which
    // the view returns as Qty.
    forms.list("Stor054", "盘点明细", "Stor007MxView",
               doc + Columns{text("Stor", "仓库", 70), text("State", "状态", 56)} + mate
                   + Columns{qty("Qty_KC", "帐面数量", 76).sum(), qty("Qty_Check", "盘点数量", 76).sum(),
                             qty("Qty", "盈亏数量", 76).sum(), price("Price", "均价", 70)});
    // The closing report reads StockMateJZS through vStor008, one row per period SNO, warehouse
    // and material. It sums carried-in, received, issued, gains, losses and carried-out.
    forms.list("Stor055", "月结报表", "vStor008",
               Columns{text("SNO", "期数", 70), text("Stor", "仓库", 70)} + mate
                   + Columns{qty("QtyBF", "上期结存", 76).sum(), qty("QtyIn", "本期进仓", 76).sum(),
                             qty("QtyOut", "本期出仓", 76).sum(), qty("QtyMore", "盘赢", 66).sum(),
                             qty("QtyLess", "盘亏", 66).sum(), qty("QtyCF", "本期结存", 76).sum()});
    forms.list("Stor056", "库存查询", "vStockNum",
               Columns{text("Stor", "仓库", 70)} + mate
                   + Columns{text("ClassName", "类别", 80), qty("Qty", "库存数量", 80).sum(),
                             price("Price_Avg", "均价", 76)});
}

} // namespace

ModuleDef warehouse::schema()
{
    ModuleDef m;
    m.name = QStringLiteral("warehouse");
    // The same header text is spliced into all three header tables.
    const QString head = QString::fromUtf8(kHeaderCols);
    // lines ends with a comma and a space, so each detail table's own columns follow %1 directly,
    // as in "%1Qty {MONEY}".
    const QString lines = QStringLiteral("SYSNO {ID}, SNO VARCHAR(30) NOT NULL, LineID INTEGER, MateID VARCHAR(30), "
                                         "MateName VARCHAR(100), GuiGe VARCHAR(100), Unit VARCHAR(20), ");
    // StockNumMate holds one balance row per (Stor, MateID), and StockMateJZS one row per closing
    // SNO, warehouse and material. Stor007MxView derives Qty as counted minus book, so a count of
    // 8 against a book 10 shows -2.
    m.migrations << Migration::statements(1, {
        QStringLiteral("CREATE TABLE Materials (ID {ID}, MateID VARCHAR(30) NOT NULL, MateName VARCHAR(100), "
                       "GuiGe VARCHAR(100), Unit VARCHAR(20), ClassName VARCHAR(20), Stor VARCHAR(50), SupID VARCHAR(30), "
                       "QtyH {MONEY}, QtyL {MONEY}, BeiZhu VARCHAR(200))"),
        QStringLiteral("CREATE UNIQUE INDEX Materials_MateID ON Materials (MateID)"),
        QStringLiteral("CREATE TABLE Supplyer (ID {ID}, SupID VARCHAR(30) NOT NULL, SupForshort VARCHAR(50), "
                       "SupName VARCHAR(100), LinkMan VARCHAR(50), Tel VARCHAR(50), Fax VARCHAR(50), "
                       "Address VARCHAR(200), Mobile VARCHAR(50), BeiZhu VARCHAR(200))"),
        QStringLiteral("CREATE UNIQUE INDEX Supplyer_SupID ON Supplyer (SupID)"),
        QStringLiteral("CREATE TABLE StockMateIn (%1, SupID VARCHAR(30), SupForShort VARCHAR(50), StockInType VARCHAR(20))").arg(head),
        QStringLiteral("CREATE TABLE StockMateInDtl (%1Qty {MONEY}, Price {MONEY}, fMoney {MONEY}, BeiZhu VARCHAR(100))").arg(lines),
        QStringLiteral("CREATE INDEX StockMateInDtl_SNO ON StockMateInDtl (SNO)"),
        QStringLiteral("CREATE INDEX StockMateIn_Date ON StockMateIn (SDate)"),
        QStringLiteral("CREATE TABLE StockMateOut (%1, SupID VARCHAR(30), SupForShort VARCHAR(50), StockOutType VARCHAR(20))").arg(head),
        QStringLiteral("CREATE TABLE StockMateOutDtl (%1Qty {MONEY}, Price {MONEY}, fMoney {MONEY}, BeiZhu VARCHAR(100))").arg(lines),
        QStringLiteral("CREATE INDEX StockMateOutDtl_SNO ON StockMateOutDtl (SNO)"),
        QStringLiteral("CREATE INDEX StockMateOut_Date ON StockMateOut (SDate)"),
        QStringLiteral("CREATE TABLE StockMateCheck (%1)").arg(head),
        QStringLiteral("CREATE TABLE StockMateCheckDtl (%1Qty_KC {MONEY}, Price {MONEY}, Qty_Check {MONEY})").arg(lines),
        QStringLiteral("CREATE INDEX StockMateCheckDtl_SNO ON StockMateCheckDtl (SNO)"),
        QStringLiteral("CREATE INDEX StockMateCheck_Date ON StockMateCheck (SDate)"),
        QStringLiteral("CREATE TABLE StockNumMate (Stor VARCHAR(20) NOT NULL, MateID VARCHAR(30) NOT NULL, "
                       "Qty {MONEY} NOT NULL DEFAULT 0, Price_Avg {MONEY} NOT NULL DEFAULT 0, PRIMARY KEY (Stor, MateID))"),
        QStringLiteral("CREATE TABLE StockMateJZS (SNO VARCHAR(20) NOT NULL, Stor VARCHAR(20) NOT NULL, "
                       "MateID VARCHAR(30) NOT NULL, QtyBF {MONEY} NOT NULL DEFAULT 0, QtyIn {MONEY} NOT NULL DEFAULT 0, "
                       "QtyOut {MONEY} NOT NULL DEFAULT 0, QtyMore {MONEY} NOT NULL DEFAULT 0, "
                       "QtyLess {MONEY} NOT NULL DEFAULT 0, QtyCF {MONEY} NOT NULL DEFAULT 0, "
                       "PRIMARY KEY (SNO, Stor, MateID))"),
        QStringLiteral("CREATE VIEW vMaterials AS SELECT ID, MateID, MateName, GuiGe, Unit, ClassName, Stor, SupID, QtyH, "
                       "QtyL, BeiZhu FROM Materials"),
        QStringLiteral("CREATE VIEW vStockNum AS SELECT s.Stor, s.MateID, m.MateName, m.GuiGe, m.Unit, m.ClassName, "
                       "s.Qty, s.Price_Avg FROM StockNumMate s LEFT JOIN Materials m ON m.MateID = s.MateID"),
        QStringLiteral("CREATE VIEW vStock005Dtl AS SELECT d.SNO, d.LineID, h.Stor, d.MateID, d.Qty, d.Price "
                       "FROM StockMateInDtl d JOIN StockMateIn h ON h.SNO = d.SNO"),
        QStringLiteral("CREATE VIEW vStock006Dtl AS SELECT d.SNO, d.LineID, h.Stor, d.MateID, d.Qty, d.Price "
                       "FROM StockMateOutDtl d JOIN StockMateOut h ON h.SNO = d.SNO"),
        QStringLiteral("CREATE VIEW Stor005MxView AS SELECT d.SNO, d.LineID, h.SDate, h.SupID, h.SupForShort, h.Stor, "
                       "h.Dept, h.StockInType, h.State, h.OldSNO, m.ClassName, d.MateID, d.MateName, d.GuiGe, d.Unit, "
                       "d.Qty, d.Price, d.fMoney, d.BeiZhu FROM StockMateInDtl d JOIN StockMateIn h ON h.SNO = d.SNO "
                       "LEFT JOIN Materials m ON m.MateID = d.MateID"),
        QStringLiteral("CREATE VIEW Stor006MxView AS SELECT d.SNO, d.LineID, h.SDate, h.SupID, h.SupForShort, h.Stor, "
                       "h.Dept, h.StockOutType, h.State, h.OldSNO, m.ClassName, d.MateID, d.MateName, d.GuiGe, d.Unit, "
                       "d.Qty, d.Price, d.fMoney, d.BeiZhu FROM StockMateOutDtl d JOIN StockMateOut h ON h.SNO = d.SNO "
                       "LEFT JOIN Materials m ON m.MateID = d.MateID"),
        QStringLiteral("CREATE VIEW Stor007MxView AS SELECT d.SNO, d.LineID, h.SDate, h.Stor, h.Dept, h.State, "
                       "h.OldSNO, m.ClassName, d.MateID, d.MateName, d.GuiGe, d.Unit, d.Qty_KC, d.Price, d.Qty_Check, "
                       "d.Qty_Check - d.Qty_KC AS Qty FROM StockMateCheckDtl d JOIN StockMateCheck h ON h.SNO = d.SNO "
                       "LEFT JOIN Materials m ON m.MateID = d.MateID"),
        QStringLiteral("CREATE VIEW vStor008 AS SELECT j.SNO, j.Stor, j.MateID, m.MateName, m.GuiGe, m.Unit, "
                       "m.ClassName, j.QtyBF, j.QtyIn, j.QtyOut, j.QtyMore, j.QtyLess, j.QtyCF "
                       "FROM StockMateJZS j LEFT JOIN Materials m ON m.MateID = j.MateID"),
    });
    // Lists open on their first rows without sorting a year of lines: the
    // line views take the number from the header, whose key then gives the
    // order of SNO and the line index the order of LineID within it.
    QStringList v2{QStringLiteral("CREATE INDEX StockNumMate_MateID ON StockNumMate (MateID)")};
    // Each entry names a detail view, its header table, its line table and the select list. The
    // lists match version 1's, except that SNO is read from the header alias h.
    const struct { const char *view, *head, *lines, *cols; } mx[] = {
        {"Stor005MxView", "StockMateIn", "StockMateInDtl",
         "h.SNO, d.LineID, h.SDate, h.SupID, h.SupForShort, h.Stor, h.Dept, h.StockInType, h.State, h.OldSNO, m.ClassName, "
         "d.MateID, d.MateName, d.GuiGe, d.Unit, d.Qty, d.Price, d.fMoney, d.BeiZhu"},
        {"Stor006MxView", "StockMateOut", "StockMateOutDtl",
         "h.SNO, d.LineID, h.SDate, h.SupID, h.SupForShort, h.Stor, h.Dept, h.StockOutType, h.State, h.OldSNO, m.ClassName, "
         "d.MateID, d.MateName, d.GuiGe, d.Unit, d.Qty, d.Price, d.fMoney, d.BeiZhu"},
        {"Stor007MxView", "StockMateCheck", "StockMateCheckDtl",
         "h.SNO, d.LineID, h.SDate, h.Stor, h.Dept, h.State, h.OldSNO, m.ClassName, d.MateID, d.MateName, d.GuiGe, d.Unit, "
         "d.Qty_KC, d.Price, d.Qty_Check, d.Qty_Check - d.Qty_KC AS Qty"},
    };
    // For each view the line table is indexed on (SNO, LineID), then the view is dropped and
    // recreated. The drop must come first because a view of that name already exists from version
    // 1.
    for (const auto &v : mx) {
        const QString view = QString::fromLatin1(v.view), lineTable = QString::fromLatin1(v.lines);
        v2 << QStringLiteral("CREATE INDEX %1_SNOLine ON %1 (SNO, LineID)").arg(lineTable)
           << QStringLiteral("DROP VIEW %1").arg(view)
           << QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM %3 d JOIN %4 h ON h.SNO = d.SNO "
                             "LEFT JOIN Materials m ON m.MateID = d.MateID")
                  .arg(view, QString::fromLatin1(v.cols), lineTable, QString::fromLatin1(v.head));
    }
    // Version 2 also carries the StockNumMate MateID index created at the start of v2.
    m.migrations << Migration::statements(2, v2);
    // the stock-take difference rounded to its places, so the list's sums
    // add decimals rather than binary differences on SQLite
    m.migrations << Migration::statements(3, {
        QStringLiteral("DROP VIEW Stor007MxView"),
        QStringLiteral("CREATE VIEW Stor007MxView AS SELECT h.SNO, d.LineID, h.SDate, h.Stor, h.Dept, h.State, h.OldSNO, "
                       "m.ClassName, d.MateID, d.MateName, d.GuiGe, d.Unit, d.Qty_KC, d.Price, d.Qty_Check, "
                       "ROUND(d.Qty_Check - d.Qty_KC, 4) AS Qty FROM StockMateCheckDtl d "
                       "JOIN StockMateCheck h ON h.SNO = d.SNO LEFT JOIN Materials m ON m.MateID = d.MateID"),
    });
    // The stock value beside the quantity, and what each note moved, so that
    // taking a note back is the exact inverse of posting it. Averages that
    // no moving average can reach (below zero, above every price received)
    // come from the latest goods-in price before the value is derived.
    const QString received = QStringLiteral("FROM StockMateInDtl d JOIN StockMateIn h ON h.SNO = d.SNO WHERE "
                                            "TRIM(h.Stor) = StockNumMate.Stor AND TRIM(d.MateID) = StockNumMate.MateID");
    // This is the template that backfills StockNumMove. %1 is the DocKind and %2 a sign, empty for
    // goods-in and "-" for goods-out; %3 and %4 are the line and header tables. It writes one row
    // per note, warehouse and material and skips lines with no material. A header with no
    // warehouse is filed under an empty Stor. Each line's amount is Qty*Price rounded to 4 places
    // before the sum. For example, a goods-out note with lines of 3 at 2.5 and 1 at 4 for one
    // material gives Qty -4 and fMoney -11.5.
    const QString moves = QStringLiteral(
        "INSERT INTO StockNumMove (DocKind, SNO, Stor, MateID, Qty, fMoney) SELECT '%1', d.SNO, COALESCE(TRIM(h.Stor), ''), "
        "TRIM(d.MateID), %2COALESCE(SUM(d.Qty), 0), %2COALESCE(SUM(ROUND(d.Qty * d.Price, 4)), 0) FROM %3 d "
        "JOIN %4 h ON h.SNO = d.SNO WHERE d.MateID IS NOT NULL GROUP BY d.SNO, COALESCE(TRIM(h.Stor), ''), TRIM(d.MateID)");
    // The steps run in order: the column is added, the averages are repaired, fMoney is derived,
    // then the ledger is created and filled. A balance with Price_Avg -3 takes the latest goods-in
    // price for its warehouse and material, ordered by date, SNO and line, or 0 if there is none.
    // A positive average with no goods-in at all is kept, because the MAX comparison is then NULL.
    // vStockNum is rebuilt to show fMoney.
    m.migrations << Migration::statements(4, {
        QStringLiteral("ALTER TABLE StockNumMate ADD COLUMN fMoney {MONEY} NOT NULL DEFAULT 0"),
        QStringLiteral("UPDATE StockNumMate SET Price_Avg = COALESCE((SELECT d.Price %1 ORDER BY h.SDate DESC, "
                       "d.SNO DESC, d.LineID DESC LIMIT 1), 0) WHERE Price_Avg < 0 OR Price_Avg > (SELECT MAX(d.Price) %1)")
            .arg(received),
        QStringLiteral("UPDATE StockNumMate SET fMoney = ROUND(Qty * Price_Avg, 4)"),
        QStringLiteral("CREATE TABLE StockNumMove (DocKind VARCHAR(4) NOT NULL, SNO VARCHAR(30) NOT NULL, "
                       "Stor VARCHAR(20) NOT NULL, MateID VARCHAR(30) NOT NULL, Qty {MONEY} NOT NULL DEFAULT 0, "
                       "fMoney {MONEY} NOT NULL DEFAULT 0, PRIMARY KEY (DocKind, SNO, Stor, MateID))"),
        moves.arg(QStringLiteral("In"), QString(), QStringLiteral("StockMateInDtl"), QStringLiteral("StockMateIn")),
        moves.arg(QStringLiteral("Out"), QStringLiteral("-"), QStringLiteral("StockMateOutDtl"), QStringLiteral("StockMateOut")),
        QStringLiteral("DROP VIEW vStockNum"),
        QStringLiteral("CREATE VIEW vStockNum AS SELECT s.Stor, s.MateID, m.MateName, m.GuiGe, m.Unit, m.ClassName, "
                       "s.Qty, s.Price_Avg, s.fMoney FROM StockNumMate s LEFT JOIN Materials m ON m.MateID = s.MateID"),
    });
    // The forms are declared after the migrations are queued, and declareForms also adds the
    // printouts.
    declareForms(m);
    // Only the six header and line tables of the documents are listed as work tables; the balance,
    // ledger, closing and master tables are not.
    m.workTables << QStringLiteral("StockMateIn") << QStringLiteral("StockMateInDtl") << QStringLiteral("StockMateOut")
                 << QStringLiteral("StockMateOutDtl") << QStringLiteral("StockMateCheck")
                 << QStringLiteral("StockMateCheckDtl");
    // Both hooks are stored as function pointers for the host to call later; building the
    // definition runs neither of them.
    m.procedures = registerWarehouseProcedures;
    m.demo = loadWarehouseDemo;
    return m;
}

} // namespace modista
