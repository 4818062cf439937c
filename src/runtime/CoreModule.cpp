/*
 * Defines the core module: its schema migrations, a per-session rights work table, placeholder
 * rows for the dispatchable forms, and tables a backup must hold rows in. Version 1 is a list of
 * statements plus one step for a view built with the engine's date expression. Version 2 creates
 * DocPosting and fills it from existing documents. Version 3 snaps money columns. Versions 4 and 5
 * add DocVersion and LoginFail. Steps run in list order, so later steps can rely on the tables
 * earlier ones create.
 */
#include "Database.h"
#include "ModuleCatalog.h"
#include "SqliteExact.h"

namespace modista {

namespace {

// The first matching prefix wins, compared case-sensitively; no prefix in the list begins another.
// An id matching none, like one starting "Other", falls into the common category. Example:
// "Stor005" takes the warehouse category.
QString categoryOf(const QString &formId)
{
    struct P { const char *prefix; const char *name; };
    static const P prefixes[] = {
        {"Sale", "排单送货"}, {"Base", "基本资料"}, {"Acc", "财务管理"}, {"JJ", "菲仔计件"},
        {"WW", "加工系统"},   {"Stor", "仓库进销存"}, {"Ctrl", "系统维护"}, {"Other", "公共"},
    };
    for (const auto &p : prefixes)
        if (formId.startsWith(QLatin1String(p.prefix)))
            return QString::fromUtf8(p.name);
    return QStringLiteral("公共");
}

// Every module the main window can dispatch, under the name its menus use.
QList<FormInfoRow> dispatchForms()
{
    // Pairs of form id and menu name.
    static const char *rows[][2] = {
        {"Sale001", "客户档案"}, {"Sale004", "客户订单"}, {"Sale005", "生产单"}, {"Sale006", "采购单"},
        {"Sale008", "集中采购"}, {"Sale007", "送货单"}, {"Sale053", "订货单历史"}, {"Sale054", "交货进度"},
        {"Sale056", "生产单智能查询"}, {"Sale057", "采购单智能查询"}, {"Sale058", "客户订货量统计"},
        {"Sale059", "款式订货量统计"}, {"Sale061", "送货智能查询"}, {"Base001", "款式档案"},
        {"Acc024", "期初建帐完成"}, {"Acc025", "收款单"}, {"Acc026", "付款单"}, {"Acc027", "帐户提存"},
        {"Acc028", "财务月结转"}, {"Acc029", "财务反结转"}, {"Acc030", "应收款"}, {"Acc032", "客户往来帐"},
        {"Acc033", "应付款"}, {"Acc034", "供应商往来帐"}, {"Acc035", "付款单明细"}, {"Acc003", "发货单"},
        {"Acc004", "收款单(发货)"}, {"Acc005", "应收款(汇总)"}, {"Acc006", "应收款明细"}, {"Acc007", "发货单明细"},
        {"Acc008", "收款单明细"}, {"Acc009", "支出单"}, {"Acc010", "支出汇总"}, {"Acc011", "支出明细"},
        {"JJ015", "裁床单"}, {"JJ002", "款式工序工价"}, {"JJ021", "奖励输入"}, {"JJ022", "扣款输入"},
        {"JJ004", "员工档案"}, {"JJ020", "员工计件输入"}, {"JJ008", "工资条项目顺序"}, {"JJ027", "员工计件查询"},
        {"JJ023", "工资生成"}, {"JJ024", "工资条修正"}, {"JJ025", "离职结算"}, {"JJ028", "工资查询"},
        {"JJ030", "奖励查询"}, {"JJ031", "扣款查询"}, {"JJ033", "工资结转"}, {"JJ029", "员工查询"},
        {"JJ034", "菲仔核数"}, {"WW01", "加工单"}, {"WW02", "退厂单"}, {"WW03", "收货单"},
        {"WW50", "加工单智能查询"}, {"WW51", "退厂单智能查询"}, {"WW52", "加工进度查询"}, {"WW53", "收货单智能查询"},
        {"Stor002", "物料档案"}, {"Stor003", "供应商档案"}, {"Stor005", "入仓单"}, {"Stor006", "出仓单"},
        {"Stor007", "盘点单"}, {"Stor008", "仓库月结"}, {"Stor009", "库存清空"}, {"Stor014", "仓库反月结"},
        {"Stor050", "物料查询"}, {"Stor051", "供应商查询"}, {"Stor052", "入仓明细"}, {"Stor053", "出仓明细"},
        {"Stor054", "盘点明细"}, {"Stor055", "月结报表"}, {"Stor056", "库存查询"}, {"Ctrl01", "信息设定"},
        {"Ctrl05", "数据清空"}, {"Ctrl07", "用户管理"}, {"Ctrl08", "权限分配"}, {"Ctrl09", "更改密码"},
        {"Ctrl10", "数据备份"}, {"Ctrl11", "数据恢复"}, {"Ctrl14", "操作日志"}, {"Ctrl16", "新增用户"},
    };
    QList<FormInfoRow> out;
    for (const auto &r : rows) {
        FormInfoRow f;
        f.FormID = QString::fromLatin1(r[0]);
        f.FormName = QString::fromUtf8(r[1]);
        // Caption defaults to the menu name and EName to the form id.
        f.Caption = f.FormName;
        f.EName = f.FormID;
        f.LeiXing = categoryOf(f.FormID);
        // opened only from user administration, never granted on its own
        f.YN = f.FormID != QLatin1String("Ctrl16");
        out << f;
    }
    return out;
}

} // namespace

ModuleDef coreModule()
{
    ModuleDef m;
    // The lower-cased name is what the backup checks look up, and they refuse a file whose core
    // version is below 1.
    m.name = QStringLiteral("core");
    m.migrations << Migration::statements(1, {
        QStringLiteral("CREATE TABLE Users (UserID VARCHAR(20) NOT NULL PRIMARY KEY, UserName VARCHAR(50) NOT NULL, "
                       "PassW VARCHAR(255) NOT NULL, LB INTEGER NOT NULL DEFAULT 1, DengJi INTEGER NOT NULL DEFAULT 1, "
                       "PriceYN SMALLINT NOT NULL DEFAULT 0, ShouQuanYN SMALLINT NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE FormInfo (FormID VARCHAR(20) NOT NULL PRIMARY KEY, FormName VARCHAR(50), "
                       "EName VARCHAR(50), LeiXing VARCHAR(50), YN SMALLINT NOT NULL DEFAULT 1, Caption VARCHAR(100), "
                       "TBName1 VARCHAR(50), TBName2 VARCHAR(50), Grid1 VARCHAR(50), Grid2 VARCHAR(50), "
                       "XNOStyle INTEGER NOT NULL DEFAULT 0, XNO VARCHAR(20), XNOBegin VARCHAR(20), "
                       "XNOLength INTEGER NOT NULL DEFAULT 0, PointLength INTEGER NOT NULL DEFAULT 2, "
                       "ProName VARCHAR(100), fPro INTEGER NOT NULL DEFAULT 0, Style INTEGER NOT NULL DEFAULT 0, "
                       "LoadStyle VARCHAR(10), DengJi INTEGER NOT NULL DEFAULT 1, SavePrint SMALLINT NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE QX (UserID VARCHAR(20) NOT NULL, FormID VARCHAR(20) NOT NULL, LeiXing VARCHAR(50), "
                       "FormName VARCHAR(50), EName VARCHAR(50), ShowYN SMALLINT NOT NULL DEFAULT 0, "
                       "NewYN SMALLINT NOT NULL DEFAULT 0, EditYN SMALLINT NOT NULL DEFAULT 0, "
                       "PrintYN SMALLINT NOT NULL DEFAULT 0, ExportYN SMALLINT NOT NULL DEFAULT 0, "
                       "ShenHeYN SMALLINT NOT NULL DEFAULT 0, SQYN SMALLINT NOT NULL DEFAULT 0, "
                       "ControlYN SMALLINT NOT NULL DEFAULT 0, PRIMARY KEY (UserID, FormID))"),
        QStringLiteral("CREATE INDEX QX_Name ON QX (UserID, FormName)"),
        QStringLiteral("CREATE TABLE QXTP (FormID VARCHAR(20) NOT NULL PRIMARY KEY, LeiXing VARCHAR(50), "
                       "FormName VARCHAR(50), EName VARCHAR(50), ShowYN SMALLINT NOT NULL DEFAULT 0, "
                       "NewYN SMALLINT NOT NULL DEFAULT 0, EditYN SMALLINT NOT NULL DEFAULT 0, "
                       "PrintYN SMALLINT NOT NULL DEFAULT 0, ExportYN SMALLINT NOT NULL DEFAULT 0, "
                       "ShenHeYN SMALLINT NOT NULL DEFAULT 0, SQYN SMALLINT NOT NULL DEFAULT 0, "
                       "ControlYN SMALLINT NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE SysGrid (FormNO VARCHAR(50) NOT NULL, GridName VARCHAR(50) NOT NULL, "
                       "DefLineID INTEGER, FieldName VARCHAR(50) NOT NULL, DefTitle VARCHAR(50), DefWidth INTEGER, "
                       "MyTitle VARCHAR(50), MyLineID INTEGER, VisibleYN SMALLINT NOT NULL DEFAULT 1, MyWidth INTEGER, "
                       "TitleAlign VARCHAR(50), CAlign VARCHAR(50), FontSize INTEGER, "
                       "FontColor VARCHAR(50) DEFAULT 'clWindowText', ReadOnly SMALLINT NOT NULL DEFAULT 0, "
                       "PRIMARY KEY (FormNO, GridName, FieldName))"),
        QStringLiteral("CREATE TABLE FR (RID INTEGER NOT NULL PRIMARY KEY, FormID VARCHAR(10) NOT NULL, "
                       "PrintName VARCHAR(50) NOT NULL UNIQUE, Report {BLOB}, Used SMALLINT NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE VIEW FRMX AS SELECT FR.FormID, FR.RID, FR.PrintName, FR.Report, FR.Used, "
                       "FormInfo.Caption, FormInfo.LeiXing FROM FR LEFT JOIN FormInfo ON FormInfo.FormID = FR.FormID"),
        QStringLiteral("CREATE TABLE UseLog (ID {ID}, LX VARCHAR(20), DanJu VARCHAR(20), SNO VARCHAR(50), "
                       "Users VARCHAR(50), UseTime {DATETIME})"),
        QStringLiteral("CREATE INDEX UseLog_Time ON UseLog (UseTime)"),
        QStringLiteral("CREATE TABLE ChangGuiXinXi (ID INTEGER NOT NULL PRIMARY KEY, CNName VARCHAR(100), "
                       "CN VARCHAR(100), EN VARCHAR(100), HomPage VARCHAR(100), Tel VARCHAR(50), Fax VARCHAR(50), "
                       "Adress VARCHAR(200), WeiList VARCHAR(200), CLX INTEGER NOT NULL DEFAULT 0, "
                       "LXSum SMALLINT NOT NULL DEFAULT 0, MLX SMALLINT NOT NULL DEFAULT 0, "
                       "RCount INTEGER NOT NULL DEFAULT 10, PicWidth INTEGER NOT NULL DEFAULT 120, "
                       "PicHeight INTEGER NOT NULL DEFAULT 150)"),
        QStringLiteral("INSERT INTO ChangGuiXinXi (ID, CNName, CN, EN, WeiList) VALUES "
                       "(1, '示范服装厂', '示范服装厂 生产管理系统', 'Demo Garment Factory', 'S/M/L/XL/XXL/XXXL')"),
        QStringLiteral("CREATE TABLE StockMateJZSNO (SNO VARCHAR(20) NOT NULL PRIMARY KEY, Dt1 {DATE}, Dt2 {DATE})"),
        QStringLiteral("CREATE TABLE Acc_JZSNO (SNO VARCHAR(20) NOT NULL PRIMARY KEY, Dt1 {DATE}, Dt2 {DATE})"),
    });
    // The view needs the engine's own way of taking the day of a time.
    Migration view;
    // A second step at version 1: anything replaying steps up to a version runs both, and the
    // highest version of the module is unchanged.
    view.version = 1;
    view.apply = [](Database &db) {
        // Listed after the statements because it joins UseLog and FormInfo, which they create.
        db.exec(QStringLiteral("CREATE VIEW vUseLog AS SELECT UseLog.ID, UseLog.LX, UseLog.DanJu, "
                               "FormInfo.FormName, UseLog.SNO, UseLog.Users, UseLog.UseTime, %1 AS SDate "
                               "FROM UseLog LEFT JOIN FormInfo ON FormInfo.FormID = UseLog.DanJu")
                    .arg(db.dateOf(QStringLiteral("UseLog.UseTime"))));
    };
    m.migrations << view;
    // Which documents have their save posting in effect: the mark makes every
    // take-back undo exactly one posting, whatever the order of save, audit,
    // withdrawal and deletion. Documents saved before the mark existed are
    // posted unless their audit was withdrawn.
    Migration posted;
    posted.version = 2;
    posted.apply = [](Database &db) {
        db.exec(QStringLiteral("CREATE TABLE DocPosting (FormID VARCHAR(20) NOT NULL, SNO VARCHAR(30) NOT NULL, "
                               "PRIMARY KEY (FormID, SNO))"));
        // Only forms with Style 1 or 3 and a non-empty ProName have documents to mark; TBName1
        // names the table that holds them.
        QSqlQuery forms = db.exec(QStringLiteral("select FormID, TBName1 from FormInfo where Style in (1, 3) "
                                                 "and ProName is not null and ProName <> ''"));
        QList<QPair<QString, QString>> docs;
        // The forms are read to the end before any insert runs.
        while (forms.next())
            docs.append({forms.value(0).toString().trimmed(), forms.value(1).toString().trimmed()});
        for (const auto &[formId, table] : docs) {
            // The table name is pasted into SQL, so only a safe identifier for a table that exists
            // is used; other forms are skipped.
            if (!isSafeIdentifier(table) || !db.tableExists(table))
                continue;
            // Marks every SNO whose State is NULL or differs from the withdrawn-audit state bound
            // second, under that form's id.
            db.exec(QStringLiteral("INSERT INTO DocPosting (FormID, SNO) SELECT ?, SNO FROM %1 "
                                   "WHERE State IS NULL OR State <> ?")
                        .arg(table),
                    {formId, QStringLiteral("反审核")});
        }
    };
    m.migrations << posted;
    // amounts that went through binary sums on SQLite carry noise in their tail
    Migration snap;
    snap.version = 3;
    // Version 3 is a single data step taken from SqliteExact.h.
    snap.apply = snapMoneyColumns;
    m.migrations << snap;
    // Each document's version: a save, audit, withdrawal or deletion from a
    // copy older than the server's is refused rather than overwriting. The
    // row outlives its document, so a stale copy of a deleted one stays stale.
    m.migrations << Migration::statements(
        4, {"CREATE TABLE DocVersion (FormID VARCHAR(20) NOT NULL, SNO VARCHAR(30) NOT NULL, "
            "Ver INTEGER NOT NULL DEFAULT 0, Users VARCHAR(50), ChangedAt {DATETIME}, PRIMARY KEY (FormID, SNO))"});
    // wrong passwords in a row per typed user number, and until when it is locked
    m.migrations << Migration::statements(
        5, {"CREATE TABLE LoginFail (UserID VARCHAR(20) NOT NULL PRIMARY KEY, Fails INTEGER NOT NULL DEFAULT 0, "
            "LockedUntil BIGINT NOT NULL DEFAULT 0)"});
    // rights being assigned: each administrator's own, never another workstation's
    m.sessionTables << WorkTableDef{
        QStringLiteral("QXTP"),
        QStringLiteral("FormID VARCHAR(20) NOT NULL PRIMARY KEY, LeiXing VARCHAR(50), FormName VARCHAR(50), "
                       "EName VARCHAR(50), ShowYN SMALLINT NOT NULL DEFAULT 0, NewYN SMALLINT NOT NULL DEFAULT 0, "
                       "EditYN SMALLINT NOT NULL DEFAULT 0, PrintYN SMALLINT NOT NULL DEFAULT 0, "
                       "ExportYN SMALLINT NOT NULL DEFAULT 0, ShenHeYN SMALLINT NOT NULL DEFAULT 0, "
                       "SQYN SMALLINT NOT NULL DEFAULT 0, ControlYN SMALLINT NOT NULL DEFAULT 0")};
    // One placeholder row per dispatchable form, built by dispatchForms.
    m.placeholders = dispatchForms();
    // no one could log in, or be granted a module, without these
    m.nonEmptyTables = {QStringLiteral("Users"), QStringLiteral("QX"), QStringLiteral("FormInfo"),
                        QStringLiteral("ChangGuiXinXi")};
    // A backup that records core at version 1 or more is refused unless each of these four tables
    // has a row; the seed insert of version 1 already fills ChangGuiXinXi.
    return m;
}

} // namespace modista
