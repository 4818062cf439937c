/*
 * Declares the payroll module's database and screens as data: the tables, views and indexes of
 * cutting orders, process price lists, piece work, workers, rewards and deductions go in migration
 * 1, and the wage-run tables in migration 2. The forms, grids and lists that show them follow,
 * with the bundle-ticket template and the demo loader. schema() assembles the ModuleDef from the
 * helpers in the anonymous namespace. bundleInsert() feeds both bundleSelect() and
 * bundleInsertStatement(), so the bundles read from a saved cutting order and the rows stored in
 * JJ_CCZa come from the same per-size-column query.
 */
#include "payroll/PayrollSchema.h"
#include "payroll/PayrollDemo.h"
#include "payroll/PayrollTemplates.h"
#include "ModuleKit.h"

namespace modista::payroll {

namespace {

// The header columns shared by every document master table here: number, date, handler, writer,
// remark, a state and an audit flag that starts at 0. {DATE} is a type token in braces, as {MONEY}
// is below, not an SQL type as written.
const char *kDocCols = "SNO VARCHAR(16) NOT NULL PRIMARY KEY, SDate {DATE}, JingShou VARCHAR(50), Writer VARCHAR(50), "
                       "BeiZhu VARCHAR(100), State VARCHAR(10) NOT NULL DEFAULT '未审核', "
                       "ShenHe SMALLINT NOT NULL DEFAULT 0";

// Z1, Qty1 through Z8, Qty8: for each of the eight size columns of a cutting line, the bundle
// number and its piece count, in the pair order the JJ015 grid shows them.
QString sizeColumns()
{
    QStringList cols;
    for (int n = 1; n <= 8; ++n)
        cols << QStringLiteral("Z%1 INTEGER, Qty%1 INTEGER").arg(n);
    return cols.join(QStringLiteral(", "));
}

// One row per bundle: the cells of the cutting lines that hold a bundle
// number, as the order was saved. A bundle number names one bundle of its
// cutting order, which is what a coupon's barcode and piece work rely on.
QString bundleInsert()
{
    QStringList parts;
    for (int n = 1; n <= 8; ++n)
        parts << QStringLiteral("SELECT SNO, Z%1 AS ZNO, %1 AS Col, LineID, Color, COALESCE(Qty%1, 0) AS Qty FROM JJ_CCDtl "
                                "WHERE SNO = ? AND Z%1 IS NOT NULL AND Z%1 <> 0")
                     .arg(n);
    // UNION ALL keeps every row, repeats included, so a bundle number typed twice reaches JJ_CCZa,
    // whose primary key (SNO, ZNO) refuses the insert.
    return parts.join(QStringLiteral(" UNION ALL "));
}

// Registers each screen of the module with its caption, bound table or view, and column layout.
// Documents get a master table, a detail table and a numbering prefix.
void declareForms(ModuleDef &m)
{
    using namespace kit;
    Forms forms(m, QStringLiteral("菲仔计件"));
    forms.form("JJ004", "员工档案", "JJ_Employeer");
    forms.list("JJ029", "员工查询", "JJ_Employeer",
               {text("ID", "工号", 70), text("Name", "姓名", 80), text("Sex", "性别", 40), text("JiGuan", "籍贯", 70),
                text("Dept", "部门", 80), text("Duty", "职务", 70), money("Salary", "底薪", 80),
                date("InDate", "入职日期", 80), text("LeiXing", "薪资类型", 70), text("Acc", "工资帐号", 120),
                text("BeiZhu", "备注", 140)});
    forms.document("JJ015", "裁床单", "JJ_CCMst", "JJ_CCDtl", "CC");
    Columns cut{text("LineID", "序", 32).ro(), text("Color", "颜色", 70)};
    // Eight pairs of bundle number and piece count follow the read-only line number, in the same
    // order in which sizeColumns() creates them.
    for (int n = 1; n <= 8; ++n)
        cut << qty(QStringLiteral("Z%1").arg(n), QStringLiteral("扎号"), 42)
            << qty(QStringLiteral("Qty%1").arg(n), QStringLiteral("件数"), 42);
    forms.grid("JJ015", cut);
    // Bundle progress lists vJJ_CCRate. The summed columns total the cut, done, scrapped, short
    // and over pieces of the rows shown.
    forms.list("JJ034", "菲仔核数", "vJJ_CCRate",
               {text("SNO", "裁床单号", 100), date("SDate", "裁床日期", 60), text("CCNO", "床次", 60),
                text("ProdID", "款号", 90), text("Color", "颜色", 60), text("Size", "尺码", 50),
                qty("ZNO", "扎号", 50), text("GXID", "工序编码", 60), text("GXName", "工序", 100),
                qty("Qty", "裁片数", 60).sum(), qty("QtyOK", "已完成", 60).sum(), qty("QtyFei", "报废", 50).sum(),
                qty("QtyQian", "欠数", 50).sum(), qty("QtyChao", "超数", 50).sum()});

    forms.document("JJ002", "款式工序工价", "JJ_ProdGXMst", "JJ_ProdGXDtl", "GJ");
    forms.grid("JJ002", {text("LineID", "序号", 40).ro(), text("GXName", "工序", 160), price("Price", "工价", 80)});

    // On piece-work lines the amount and the cutting-order number are read-only in the grid.
    forms.document("JJ020", "员工计件输入", "JJ_EMQtyMst", "JJ_EMQtyDtl", "JF");
    forms.grid("JJ020", {text("LineID", "序", 32).ro(), date("MODate", "生产日期", 80), text("CCNO", "床次", 60),
                         text("ProdID", "款式", 90), qty("ZNO", "扎号", 50), text("GXName", "工序", 110),
                         qty("Qty", "生产数量", 64), qty("QtyFei", "损坏数量", 64), price("Price", "工价", 64),
                         money("fMoney", "金额", 80).ro(), text("CCSNO", "裁床单号", 100).ro()});
    forms.list("JJ027", "员工计件查询", "JJ020MxView",
               {text("SNO", "单号", 100), date("SDate", "日期", 60), text("EMID", "工号", 70),
                text("EMName", "姓名", 70), date("MODate", "生产日期", 60), text("CCNO", "床次", 60),
                text("ProdID", "款式", 90), qty("ZNO", "扎号", 50), text("GXName", "工序", 110),
                qty("Qty", "数量", 60).sum(), qty("QtyFei", "损坏", 50).sum(), price("Price", "工价", 60),
                money("fMoney", "金额", 80).sum()});

    // rewards and deductions, one record each, numbered by day
    const struct { const char *id, *caption, *table, *prefix, *list, *listCaption, *view, *item; } awards[] = {
        {"JJ021", "奖励输入", "JJ_Jiang", "JL", "JJ030", "奖励查询", "vJJ_021", "奖励项目"},
        {"JJ022", "扣款输入", "JJ_Fa", "KK", "JJ031", "扣款查询", "vJJ_022", "处罚项目"}};
    // Rewards and deductions are plain forms on one table each, not documents. A record is
    // numbered daily with its prefix, starting at 1 and three digits long, and each form has a
    // list over its view, which adds the worker's name.
    for (const auto &a : awards) {
        FormInfoRow &f = forms.form(QString::fromUtf8(a.id), QString::fromUtf8(a.caption), QString::fromUtf8(a.table));
        f.XNOStyle = int(Numbering::Daily);
        f.XNO = QString::fromUtf8(a.prefix);
        f.XNOBegin = QStringLiteral("1");
        f.XNOLength = 3;
        forms.list(QString::fromUtf8(a.list), QString::fromUtf8(a.listCaption), QString::fromUtf8(a.view),
                   {text("SNO", "单号", 110), date("SDate", "日期", 60), text("EMID", "工号", 70), text("EMName", "姓名", 70),
                    text("ItemName", QString::fromUtf8(a.item), 100), price("Price", "单价", 70), qty("Qty", "数量", 60),
                    money("FMoney", "金额", 90).sum(), text("JingShou", "经手", 70), text("BeiZhu", "备注", 160)});
    }

    // the wage run
    forms.dialog("JJ008", "工资条项目顺序");
    forms.dialog("JJ023", "工资生成");
    forms.dialog("JJ033", "工资结转");
    Columns wages{text("SNO", "期数", 70), text("Dept", "部门", 70), text("EMID", "工号", 70), text("EMName", "姓名", 70),
                  money("fm_Prior", "上期结存", 80).sum(), money("fm_Base", "基本工资", 90).sum()};
    // Twenty item columns, Item1 to Item20, matching those wageColumns() creates. One layout
    // serves the work-table lists for correction and leaver settlement and the list of carried
    // wages.
    for (int n = 1; n <= 20; ++n)
        wages << money(QStringLiteral("Item%1").arg(n), QStringLiteral("项目%1").arg(n), 80).sum();
    wages << money("fm_Total", "应发金额", 90).sum() << money("fm_Fa", "实发金额", 90).sum()
          << money("fm_Cun", "本期结存", 80).sum();
    forms.list("JJ024", "工资条修正", "JJ_GZMonthTP", wages);
    forms.list("JJ025", "离职结算", "JJ_GZMonthTP", wages);
    forms.list("JJ028", "工资查询", "JJ_GZMonth", wages);
}

// The column list both wage tables share: period, department, worker, prior balance, base, Item1
// to Item20, total, paid and carried balance.
QString wageColumns()
{
    QStringList items;
    for (int n = 1; n <= 20; ++n)
        items << QStringLiteral("Item%1 {MONEY}").arg(n);
    return QStringLiteral("SNO VARCHAR(20) NOT NULL, Dept VARCHAR(20), EMID VARCHAR(16) NOT NULL, EMName VARCHAR(20), "
                          "fm_Prior {MONEY}, fm_Base {MONEY}, %1, fm_Total {MONEY}, fm_Fa {MONEY}, fm_Cun {MONEY}")
        .arg(items.join(QStringLiteral(", ")));
}

// Migration 2: the slip layout, the records of generated and carried periods, and the work table
// of the wage run.
QStringList wageRunSchema()
{
    QStringList s;
    // the slip's positions; an item is placed on a position by its name
    s << QStringLiteral("CREATE TABLE JJ_GZItemOrd (LineID INTEGER NOT NULL PRIMARY KEY, Item VARCHAR(20), "
                        "Caption VARCHAR(20), AddOrRed VARCHAR(2))");
    // Thirty fixed slip positions, each inserted with an empty caption. Choosing the slip order
    // later only updates Caption and AddOrRed by LineID; it never adds or removes rows.
    for (int n = 1; n <= 30; ++n)
        s << QStringLiteral("INSERT INTO JJ_GZItemOrd (LineID, Item, Caption, AddOrRed) VALUES (%1, '位置%1', '', '')").arg(n);
    // Style tells how a position's caption is valued: 1 when it names a JJ_GZItem row, 0 when it
    // names a JJ_GZItemGD row, and NULL when it names neither. A caption found in both counts as
    // 1, because the first WHEN wins.
    s << QStringLiteral("CREATE VIEW vJJ_GZItemOrd AS SELECT o.LineID, o.Item, o.Caption, o.AddOrRed, "
                        "CASE WHEN i.Name IS NOT NULL THEN 1 WHEN g.Name IS NOT NULL THEN 0 END AS Style "
                        "FROM JJ_GZItemOrd o LEFT JOIN JJ_GZItem i ON i.Name = o.Caption "
                        "LEFT JOIN JJ_GZItemGD g ON g.Name = o.Caption")
      << QStringLiteral("CREATE VIEW vJJ_ALLJF AS SELECT EMID, SDate, ItemName, fMoney FROM JJ_Jiang "
                        "UNION ALL SELECT EMID, SDate, ItemName, fMoney FROM JJ_Fa")
      << QStringLiteral("CREATE INDEX JJ_Jiang_EMID ON JJ_Jiang (EMID, SDate)")
      << QStringLiteral("CREATE INDEX JJ_Fa_EMID ON JJ_Fa (EMID, SDate)")
      // a fixed item once per worker, so a generation never meets two
      << QStringLiteral("CREATE UNIQUE INDEX JJ_EmGZItemGD_Item ON JJ_EmGZItemGD (EMID, ItemCap)")
      // the work table: Kind 'GZ' the generated period, 'LZ' a leaver's
      // settlement, which keeps its own range
      << QStringLiteral("CREATE TABLE JJ_GZMonthTP (Kind VARCHAR(2) NOT NULL DEFAULT 'GZ', %1, Dt1 {DATE}, Dt2 {DATE})")
             .arg(wageColumns())
      << QStringLiteral("CREATE INDEX JJ_GZMonthTP_EMID ON JJ_GZMonthTP (Kind, EMID)")
      << QStringLiteral("CREATE TABLE JJ_GZMonth (%1)").arg(wageColumns())
      << QStringLiteral("CREATE UNIQUE INDEX JJ_GZMonth_Key ON JJ_GZMonth (SNO, EMID)")
      << QStringLiteral("CREATE INDEX JJ_GZMonth_EMID ON JJ_GZMonth (EMID)")
      << QStringLiteral("CREATE TABLE JJ_GZCreateSNO (SNO VARCHAR(20) NOT NULL PRIMARY KEY, SDate {DATE}, Dt1 {DATE}, "
                        "Dt2 {DATE})")
      << QStringLiteral("CREATE TABLE JJ_GZJZSNO (SNO VARCHAR(20) NOT NULL PRIMARY KEY, SDate {DATE}, Dt1 {DATE}, "
                        "Dt2 {DATE})")
      // the item captions a period was generated with: its columns keep
      // their names whatever the slip's order becomes later
      << QStringLiteral("CREATE TABLE JJ_GZSNOItem (SNO VARCHAR(20) NOT NULL, ItemNo INTEGER NOT NULL, "
                        "Caption VARCHAR(20), AddOrRed VARCHAR(2), PRIMARY KEY (SNO, ItemNo))")
      // leavers settled: later generations leave them out
      << QStringLiteral("CREATE TABLE JJ_GZLiZhi (EMID VARCHAR(16) NOT NULL, SNO VARCHAR(20), SDate {DATE}, "
                        "Dt1 {DATE}, Dt2 {DATE})")
      << QStringLiteral("CREATE INDEX JJ_GZLiZhi_EMID ON JJ_GZLiZhi (EMID)")
      // every wage operation takes this row first, so two workstations
      // generating, carrying or settling run one after the other
      << QStringLiteral("CREATE TABLE JJ_GZLock (ID INTEGER NOT NULL PRIMARY KEY, Runs INTEGER NOT NULL DEFAULT 0)")
      << QStringLiteral("INSERT INTO JJ_GZLock (ID, Runs) VALUES (1, 0)");
    return s;
}

} // namespace

// Assembles the module: the two migrations in version order, the screens, the report templates,
// the work tables listed by name and the demo data loader.
ModuleDef schema()
{
    ModuleDef m;
    m.name = QStringLiteral("payroll");
    // In migration 1, vJJ_ProdGXCurrent keeps, per style, the one price list that no other beats
    // on audit flag, then date, then number; vJJ002 gives its lines. vJJ_CCRate pairs each bundle
    // with every process of that list and sums piece work by cutting order, bundle and process
    // name. A bundle of 20 with 15 done and 2 scrapped shows QtyQian 3 and QtyChao 0. With 19 done
    // and 3 scrapped, QtyQian is NULL and QtyChao is 2.
    m.migrations << Migration::statements(1, {
        // cutting orders
        QStringLiteral("CREATE TABLE JJ_CCMst (%1, OldSNO VARCHAR(16), ProdID VARCHAR(30), CCNO VARCHAR(10), "
                       "SizeList VARCHAR(50), SumQty INTEGER)").arg(QLatin1String(kDocCols)),
        QStringLiteral("CREATE INDEX JJ_CCMst_CCNO ON JJ_CCMst (CCNO)"),
        QStringLiteral("CREATE TABLE JJ_CCDtl (SNO VARCHAR(16) NOT NULL, LineID INTEGER, Color VARCHAR(10), %1)")
            .arg(sizeColumns()),
        QStringLiteral("CREATE INDEX JJ_CCDtl_SNO ON JJ_CCDtl (SNO, LineID)"),
        QStringLiteral("CREATE TABLE JJ_CCZa (SNO VARCHAR(16) NOT NULL, ZNO INTEGER NOT NULL, Col INTEGER NOT NULL, "
                       "LineID INTEGER, Color VARCHAR(10), Size VARCHAR(20), Qty INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (SNO, ZNO))"),
        // process prices: of a style's price lists the audited, latest one counts
        QStringLiteral("CREATE TABLE JJ_ProdGXMst (%1, ProdID VARCHAR(30))").arg(QLatin1String(kDocCols)),
        QStringLiteral("CREATE INDEX JJ_ProdGXMst_ProdID ON JJ_ProdGXMst (ProdID)"),
        QStringLiteral("CREATE TABLE JJ_ProdGXDtl (SNO VARCHAR(16) NOT NULL, LineID INTEGER, GXName VARCHAR(20), "
                       "Price {MONEY})"),
        QStringLiteral("CREATE INDEX JJ_ProdGXDtl_SNO ON JJ_ProdGXDtl (SNO, LineID)"),
        QStringLiteral("CREATE VIEW vJJ_ProdGXCurrent AS SELECT m.SNO, m.ProdID FROM JJ_ProdGXMst m "
                       "WHERE NOT EXISTS (SELECT 1 FROM JJ_ProdGXMst o WHERE o.ProdID = m.ProdID AND "
                       "(o.ShenHe > m.ShenHe OR (o.ShenHe = m.ShenHe AND (o.SDate > m.SDate "
                       "OR (o.SDate = m.SDate AND o.SNO > m.SNO)))))"),
        QStringLiteral("CREATE VIEW vJJ002 AS SELECT c.ProdID, d.LineID, d.GXName, d.Price, d.SNO "
                       "FROM vJJ_ProdGXCurrent c JOIN JJ_ProdGXDtl d ON d.SNO = c.SNO"),
        // piece work; the worker's name is kept with the record
        QStringLiteral("CREATE TABLE JJ_EMQtyMst (%1, EMID VARCHAR(16), EMName VARCHAR(20))").arg(QLatin1String(kDocCols)),
        QStringLiteral("CREATE INDEX JJ_EMQtyMst_EMID ON JJ_EMQtyMst (EMID, SDate)"),
        QStringLiteral("CREATE TABLE JJ_EMQtyDtl (SNO VARCHAR(16) NOT NULL, LineID INTEGER, MODate {DATE}, "
                       "ProdID VARCHAR(30), GXName VARCHAR(20), Qty INTEGER, Price {MONEY}, fMoney {MONEY}, "
                       "CCSNO VARCHAR(16), CCNO VARCHAR(10), ZNO INTEGER, QtyFei INTEGER)"),
        QStringLiteral("CREATE INDEX JJ_EMQtyDtl_SNO ON JJ_EMQtyDtl (SNO, LineID)"),
        QStringLiteral("CREATE INDEX JJ_EMQtyDtl_Bundle ON JJ_EMQtyDtl (CCSNO, ZNO, GXName)"),
        QStringLiteral("CREATE VIEW JJ020MxView AS SELECT h.SNO, d.LineID, h.SDate, h.EMID, h.EMName, h.State, "
                       "d.MODate, d.ProdID, d.GXName, d.Qty, d.QtyFei, d.Price, d.fMoney, d.CCSNO, d.CCNO, d.ZNO "
                       "FROM JJ_EMQtyDtl d JOIN JJ_EMQtyMst h ON h.SNO = d.SNO"),
        // workers, their fixed wage items, rewards and deductions
        QStringLiteral("CREATE TABLE JJ_Employeer (ID VARCHAR(16) NOT NULL PRIMARY KEY, Name VARCHAR(20), "
                       "Sex VARCHAR(2), JiGuan VARCHAR(20), Dept VARCHAR(20), Duty VARCHAR(20), JieShao VARCHAR(20), "
                       "Salary {MONEY}, InDate {DATE}, LeiXing VARCHAR(4), Acc VARCHAR(30), BeiZhu VARCHAR(100))"),
        noCaseUniqueIndex(QStringLiteral("JJ_Employeer"), QStringLiteral("ID")),
        QStringLiteral("CREATE TABLE JJ_EmGZItemGD (EMID VARCHAR(16) NOT NULL, ItemCap VARCHAR(20) NOT NULL, "
                       "fMoney {MONEY})"),
        QStringLiteral("CREATE INDEX JJ_EmGZItemGD_EMID ON JJ_EmGZItemGD (EMID)"),
        QStringLiteral("CREATE TABLE JJ_Jiang (SNO VARCHAR(16) NOT NULL PRIMARY KEY, SDate {DATE}, EMID VARCHAR(16), "
                       "ItemName VARCHAR(20), Price {MONEY}, Qty {MONEY}, fMoney {MONEY}, JingShou VARCHAR(50), "
                       "Writer VARCHAR(50), BeiZhu VARCHAR(100))"),
        QStringLiteral("CREATE TABLE JJ_Fa (SNO VARCHAR(16) NOT NULL PRIMARY KEY, SDate {DATE}, EMID VARCHAR(16), "
                       "ItemName VARCHAR(20), Price {MONEY}, Qty {MONEY}, fMoney {MONEY}, JingShou VARCHAR(50), "
                       "Writer VARCHAR(50), BeiZhu VARCHAR(100))"),
        QStringLiteral("CREATE VIEW vJJ_021 AS SELECT j.SNO, j.SDate, j.EMID, e.Name AS EMName, j.ItemName, j.Price, "
                       "j.Qty, j.fMoney AS FMoney, j.JingShou, j.Writer, j.BeiZhu FROM JJ_Jiang j "
                       "LEFT JOIN JJ_Employeer e ON e.ID = j.EMID"),
        QStringLiteral("CREATE VIEW vJJ_022 AS SELECT j.SNO, j.SDate, j.EMID, e.Name AS EMName, j.ItemName, j.Price, "
                       "j.Qty, j.fMoney AS FMoney, j.JingShou, j.Writer, j.BeiZhu FROM JJ_Fa j "
                       "LEFT JOIN JJ_Employeer e ON e.ID = j.EMID"),
        // progress of every bundle in every process of its style's price list
        QStringLiteral("CREATE VIEW vJJ_CCRate AS SELECT z.SNO, m.SDate, m.CCNO, z.ZNO, g.ID AS GXID, p.GXName, "
                       "p.LineID AS GXLine, m.ProdID, z.Color, z.Size, z.Col, z.Qty, COALESCE(b.QtyOK, 0) AS QtyOK, "
                       "COALESCE(b.QtyFei, 0) AS QtyFei, "
                       "CASE WHEN z.Qty - COALESCE(b.QtyOK, 0) - COALESCE(b.QtyFei, 0) > 0 "
                       "THEN z.Qty - COALESCE(b.QtyOK, 0) - COALESCE(b.QtyFei, 0) END AS QtyQian, "
                       "CASE WHEN COALESCE(b.QtyOK, 0) + COALESCE(b.QtyFei, 0) > z.Qty "
                       "THEN COALESCE(b.QtyOK, 0) + COALESCE(b.QtyFei, 0) - z.Qty ELSE 0 END AS QtyChao "
                       "FROM JJ_CCZa z JOIN JJ_CCMst m ON m.SNO = z.SNO JOIN vJJ002 p ON p.ProdID = m.ProdID "
                       "LEFT JOIN JJ_GX g ON g.Name = p.GXName "
                       "LEFT JOIN (SELECT CCSNO, ZNO, GXName, SUM(COALESCE(Qty, 0)) AS QtyOK, "
                       "SUM(COALESCE(QtyFei, 0)) AS QtyFei FROM JJ_EMQtyDtl GROUP BY CCSNO, ZNO, GXName) b "
                       "ON b.CCSNO = z.SNO AND b.ZNO = z.ZNO AND b.GXName = p.GXName"),
    });
    // Migration 2 builds the wage run on the worker, reward and deduction tables of migration 1.
    m.migrations << Migration::statements(2, wageRunSchema());
    declareForms(m);
    addPayrollTemplates(m);
    m.workTables << QStringLiteral("JJ_CCMst") << QStringLiteral("JJ_CCDtl") << QStringLiteral("JJ_ProdGXMst")
                 << QStringLiteral("JJ_ProdGXDtl") << QStringLiteral("JJ_EMQtyMst") << QStringLiteral("JJ_EMQtyDtl");
    m.demo = loadPayrollDemo;
    return m;
}

// The bundle query alone, with its eight '?' for the order number.
QString bundleSelect()
{
    return bundleInsert();
}

// The insert's column list follows the select's column order. Size is not among the columns, so
// bundles stored this way get no size.
QString bundleInsertStatement()
{
    return QStringLiteral("INSERT INTO JJ_CCZa (SNO, ZNO, Col, LineID, Color, Qty) ") + bundleInsert();
}

} // namespace modista::payroll
