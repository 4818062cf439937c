#include "warehouse/WarehouseSchema.h"
#include "warehouse/StockPosting.h"
#include "warehouse/WarehouseDemo.h"
#include "warehouse/WarehouseTemplates.h"

#include "Database.h"
#include "ModuleCatalog.h"
#include "ProcedureRegistry.h"

namespace modista {

namespace {

FormInfoRow form(const char *id, const char *name, const char *t1 = "", const char *t2 = "", const char *xno = "",
                 int style = 0)
{
    FormInfoRow f;
    f.FormID = QString::fromLatin1(id);
    f.FormName = f.Caption = QString::fromUtf8(name);
    f.EName = f.FormID;
    f.LeiXing = QStringLiteral("仓库进销存");
    f.TBName1 = QString::fromLatin1(t1);
    f.TBName2 = QString::fromLatin1(t2);
    f.Grid1 = QStringLiteral("DataGrid");
    if (*xno) {
        f.XNOStyle = 2;
        f.XNO = QString::fromLatin1(xno);
        f.XNOBegin = QStringLiteral("1");
        f.XNOLength = 3;
        f.LoadStyle = QStringLiteral("1,1");
    }
    f.Style = style;
    return f;
}

void grid(ModuleDef &m, const char *formId, std::initializer_list<std::tuple<const char *, const char *, int, bool>> cols)
{
    for (const auto &[field, title, width, ro] : cols) {
        SysGridRow g;
        g.formNo = QString::fromLatin1(formId);
        g.gridName = QStringLiteral("DataGrid");
        g.fieldName = QString::fromLatin1(field);
        g.title = QString::fromUtf8(title);
        g.width = width;
        g.readOnly = ro;
        if (g.fieldName == QLatin1String("Qty") || g.fieldName == QLatin1String("Price")
            || g.fieldName == QLatin1String("fMoney") || g.fieldName.startsWith(QLatin1String("Qty")))
            g.cellAlign = QStringLiteral("右");
        m.grids << g;
    }
}

const char *kHeaderCols = "SNO VARCHAR(30) NOT NULL PRIMARY KEY, SDate {DATE}, Writer VARCHAR(50), JingShou VARCHAR(50), "
                          "State VARCHAR(10) NOT NULL DEFAULT '未审核', ShenHe SMALLINT NOT NULL DEFAULT 0, "
                          "OldSNO VARCHAR(30), Stor VARCHAR(20), Dept VARCHAR(20), BeiZhu VARCHAR(200)";

} // namespace

ModuleDef warehouse::schema()
{
    ModuleDef m;
    m.name = QStringLiteral("warehouse");
    const QString head = QString::fromUtf8(kHeaderCols);
    const QString lines = QStringLiteral("SYSNO {ID}, SNO VARCHAR(30) NOT NULL, LineID INTEGER, MateID VARCHAR(30), "
                                         "MateName VARCHAR(100), GuiGe VARCHAR(100), Unit VARCHAR(20), ");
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
    for (const auto &v : mx) {
        const QString view = QString::fromLatin1(v.view), lineTable = QString::fromLatin1(v.lines);
        v2 << QStringLiteral("CREATE INDEX %1_SNOLine ON %1 (SNO, LineID)").arg(lineTable)
           << QStringLiteral("DROP VIEW %1").arg(view)
           << QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM %3 d JOIN %4 h ON h.SNO = d.SNO "
                             "LEFT JOIN Materials m ON m.MateID = d.MateID")
                  .arg(view, QString::fromLatin1(v.cols), lineTable, QString::fromLatin1(v.head));
    }
    m.migrations << Migration::statements(2, v2);
    m.forms << form("Stor002", "物料档案", "Materials") << form("Stor003", "供应商档案", "Supplyer")
            << form("Stor005", "入仓单", "StockMateIn", "StockMateInDtl", "RK")
            << form("Stor006", "出仓单", "StockMateOut", "StockMateOutDtl", "CK")
            << form("Stor007", "盘点单", "StockMateCheck", "StockMateCheckDtl", "PD") << form("Stor008", "仓库月结")
            << form("Stor009", "库存清空", "StockNumMate") << form("Stor014", "仓库反月结")
            << form("Stor050", "物料查询", "vMaterials") << form("Stor051", "供应商查询", "Supplyer")
            << form("Stor052", "入仓明细", "Stor005MxView") << form("Stor053", "出仓明细", "Stor006MxView")
            << form("Stor054", "盘点明细", "Stor007MxView") << form("Stor055", "月结报表", "vStor008")
            << form("Stor056", "库存查询", "vStockNum");
    const auto docLines = {std::tuple{"LineID", "行", 40, true}, {"MateID", "物料编号", 100, false},
                           {"MateName", "物料名称", 160, true}, {"GuiGe", "规格", 100, true}, {"Unit", "单位", 50, true},
                           {"Qty", "数量", 80, false}, {"Price", "单价", 80, false}, {"fMoney", "金额", 90, true},
                           {"BeiZhu", "备注", 160, false}};
    grid(m, "Stor005", docLines);
    grid(m, "Stor006", docLines);
    grid(m, "Stor007", {{"LineID", "行", 40, true}, {"MateID", "物料编号", 100, false}, {"MateName", "物料名称", 160, true},
                        {"GuiGe", "规格", 100, true}, {"Unit", "单位", 50, true}, {"Qty_KC", "帐面数量", 90, true},
                        {"Qty_Check", "盘点数量", 90, false}, {"Price", "均价", 80, true}});
    addWarehouseLayouts(m);
    addWarehouseTemplates(m);
    m.workTables << QStringLiteral("StockMateIn") << QStringLiteral("StockMateInDtl") << QStringLiteral("StockMateOut")
                 << QStringLiteral("StockMateOutDtl") << QStringLiteral("StockMateCheck")
                 << QStringLiteral("StockMateCheckDtl");
    m.procedures = registerWarehouseProcedures;
    m.demo = loadWarehouseDemo;
    return m;
}

} // namespace modista
