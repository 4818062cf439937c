/*
 * Declares the finance part of the application as two module definitions. The dictionaries module
 * creates the courier, bank account and expense-item tables and the per-period account balance
 * table. The documents module creates the document tables, the closing tables and the views that
 * the lists, balances and statements read, and declares the forms, grids and lists. It also
 * attaches session copies of the two statement work tables, replaces any generated printouts of
 * Acc032 and Acc034 with the templates built by statementTemplate, and hooks in the posting
 * procedures and the demo loader. Migrations are numbered per module, so the second documents step
 * always runs after the first.
 */
#include "finance/FinanceModule.h"
#include "finance/FinanceDemo.h"
#include "finance/FinanceForms.h"
#include "finance/FinancePosting.h"
#include "ModuleKit.h"
#include "TemplateKit.h"

namespace modista::finance {

namespace {

// Courier companies, bank accounts, expense items, the opening balances of
// customers (KeHu.YuE), suppliers (GongYingShang.YuE) and accounts
// (Account.YuE), and the account balances a closing records.
ModuleDef dictionaries()
{
    ModuleDef m;
    // The module is known by this name, which is distinct from the "finance" module that
    // documents() builds.
    m.name = QStringLiteral("finance-dictionaries");
    // Besides the primary keys, noCaseUniqueIndex covers the QuickCom code and name, the account
    // name and the expense-item code. {MONEY} stays a token in the SQL text rather than a concrete
    // column type.
    m.migrations << Migration::statements(1, {
        QStringLiteral("CREATE TABLE QuickCom (ID VARCHAR(20) NOT NULL PRIMARY KEY, Name VARCHAR(50) NOT NULL, "
                       "LinkMan VARCHAR(20), Tel VARCHAR(50), BeiZhu VARCHAR(100))"),
        noCaseUniqueIndex(QStringLiteral("QuickCom"), QStringLiteral("ID")),
        noCaseUniqueIndex(QStringLiteral("QuickCom"), QStringLiteral("Name")),
        QStringLiteral("CREATE TABLE Account (BankName VARCHAR(50) NOT NULL PRIMARY KEY, AccountNo VARCHAR(50), "
                       "YuE {MONEY} DEFAULT 0, BeiZhu VARCHAR(100))"),
        noCaseUniqueIndex(QStringLiteral("Account"), QStringLiteral("BankName")),
        QStringLiteral("CREATE TABLE AccItems (ID VARCHAR(10) NOT NULL PRIMARY KEY, Name VARCHAR(30) NOT NULL)"),
        noCaseUniqueIndex(QStringLiteral("AccItems"), QStringLiteral("ID")),
        // one row per closed period and account: brought in, in, out, carried on
        QStringLiteral("CREATE TABLE Acc_JZAcc (SNO VARCHAR(20) NOT NULL, BankName VARCHAR(50) NOT NULL, "
                       "fm_Begin {MONEY} DEFAULT 0, fm_In {MONEY} DEFAULT 0, fm_Out {MONEY} DEFAULT 0, "
                       "fm_Prior {MONEY} DEFAULT 0, PRIMARY KEY (SNO, BankName))"),
        // the parties that may settle a shipping invoice
        QStringLiteral("CREATE VIEW vCusAndQuck AS SELECT '客户' AS LeiXing, ID, ForShort AS Name FROM KeHu "
                       "UNION ALL SELECT '速递公司' AS LeiXing, ID, Name FROM QuickCom"),
    });
    using namespace kit;
    // Every form declared through this Forms object lands in m under the one caption group that
    // all finance forms share.
    Forms forms(m, QStringLiteral("财务管理"));
    // Each dictionary call takes a form id, a caption, the table it edits and its columns with
    // their widths.
    forms.dictionary("Acc041", "快递公司档案", "QuickCom",
                     {text("ID", "编码", 90), text("Name", "快递公司", 160), text("LinkMan", "联系人", 80),
                      text("Tel", "电话", 120), text("BeiZhu", "备注", 160)});
    forms.dictionary("Acc042", "帐户设定", "Account",
                     {text("BankName", "帐户名称", 160), text("AccountNo", "帐号", 180), text("BeiZhu", "备注", 200)});
    forms.dictionary("Acc043", "支出科目", "AccItems", {text("ID", "科目编码", 90), text("Name", "科目名称", 200)});
    // Acc044 and Acc045 edit only the keyed opening balance YuE of customers and suppliers.
    // closeBalances and openingBalance start from these values when no closing precedes a date.
    forms.dictionary("Acc044", "期初应收", "KeHu",
                     {text("ID", "客户编号", 100), text("ForShort", "简称", 120), text("Name", "全称", 200),
                      money("YuE", "期初应收", 110)});
    forms.dictionary("Acc045", "期初应付", "GongYingShang",
                     {text("ID", "厂商编号", 100), text("ForShort", "简称", 120), text("Name", "全称", 200),
                      money("YuE", "期初应付", 110)});
    // A second form on the Account table that shows only the opening amount; Acc042 edits the same
    // rows without it.
    forms.dictionary("Acc046", "期初金额", "Account",
                     {text("BankName", "帐户名称", 160), money("YuE", "期初金额", 120)});
    // Every column is read-only because Acc_JZAcc rows are written only by a closing.
    forms.dictionary("Acc047", "帐户余额", "Acc_JZAcc",
                     {text("SNO", "结转期数", 90).ro(), text("BankName", "帐户名称", 160).ro(),
                      money("fm_Begin", "上期结余", 110).ro(), money("fm_In", "本期收入", 110).ro(),
                      money("fm_Out", "本期支出", 110).ro(), money("fm_Prior", "本期结余", 110).ro()});
    return m;
}

// Shared by the permanent Acc_CusWL table and its session work table, so both have the same
// columns. YuE is nonzero only on the opening row that fillStatement writes.
QString cusStatementColumns()
{
    return QStringLiteral("SDate {DATE}, LeiXing VARCHAR(20), SNO VARCHAR(30), MoneySP {MONEY} DEFAULT 0, "
                          "MoneyIncome {MONEY} DEFAULT 0, ReBate {MONEY} DEFAULT 0, YuE {MONEY} DEFAULT 0");
}

// The supplier statement has separate returned-goods (MoneyBack) and payment (MoneyPay) columns
// where the customer statement has only MoneyIncome.
QString supStatementColumns()
{
    return QStringLiteral("SDate {DATE}, LeiXing VARCHAR(20), SNO VARCHAR(30), MoneySP {MONEY} DEFAULT 0, "
                          "MoneyBack {MONEY} DEFAULT 0, MoneyPay {MONEY} DEFAULT 0, ReBate {MONEY} DEFAULT 0, "
                          "YuE {MONEY} DEFAULT 0");
}

// Declares the finance forms in the documents module: single-record forms, two header/detail
// documents with their line grids, the dialogs and the read-only lists.
void declareForms(ModuleDef &m)
{
    using namespace kit;
    Forms forms(m, QStringLiteral("财务管理"));
    // Four single-record forms numbered in the Numbering::Daily style. XNO holds the prefix, the
    // counter starts at 1 and is three digits long.
    const struct { const char *id, *caption, *table, *prefix; } records[] = {
        {"Acc003", "发货单", "AccSP", "FH"}, {"Acc025", "收款单", "AccIncome", "SK"},
        {"Acc026", "付款单", "AccPay", "FK"}, {"Acc027", "帐户提存", "AccInOut", "TC"}};
    for (const auto &r : records) {
        FormInfoRow &f = forms.form(QString::fromUtf8(r.id), QString::fromUtf8(r.caption), QString::fromUtf8(r.table));
        f.XNOStyle = int(Numbering::Daily);
        f.XNO = QString::fromUtf8(r.prefix);
        f.XNOBegin = QStringLiteral("1");
        f.XNOLength = 3;
    }
    // Receipt against invoices, with header table AccIncome1 and lines in AccIncome2. FMoney and
    // MoneyReduce are shown read-only, while MoneyIn is the amount ReceiptWriter adds to the
    // invoice's MoneyReduce.
    forms.document("Acc004", "收款单(发货)", "AccIncome1", "AccIncome2", "SD");
    forms.grid("Acc004", {text("LineID", "行", 40).ro(), text("SNOSP", "发货单号", 120), money("FMoney", "发货金额", 100).ro(),
                          money("MoneyReduce", "已收", 100).ro(), money("MoneyIn", "本次收款", 100),
                          text("BeiZhu", "备注", 200)});
    // Expense voucher, with header AccFY1 and lines AccFY2. ItemName is read-only because
    // TSelItemsForm fills it together with ItemID.
    forms.document("Acc009", "支出单", "AccFY1", "AccFY2", "ZC");
    forms.grid("Acc009", {text("LineID", "行", 40).ro(), text("ItemID", "科目编码", 90), text("ItemName", "支出科目", 140).ro(),
                          money("FMoney", "金额", 100), text("BeiZhu", "备注", 220)});
    forms.dialog("Acc024", "期初建帐完成");
    forms.dialog("Acc028", "财务月结转");
    forms.dialog("Acc029", "财务反结转");
    forms.dialog("Acc036", "帐龄分析");

    // Common leading columns, joined with + to the per-list columns of Acc006 and Acc007.
    const Columns invoice{text("SNO", "单号", 110), date("SDate", "日期", 56), text("KNO", "客户编号", 80),
                          text("CusName", "客户", 90), text("AccCom", "结算单位", 100)};
    // Acc005 and Acc006 read vYingShouMx, which holds only invoices with FinishYN = 0.
    forms.list("Acc005", "应收款(汇总)", "vYingShouMx", {text("AccCom", "结算单位", 160), money("FMoney", "金额", 110).sum()});
    forms.list("Acc006", "应收款明细", "vYingShouMx",
               invoice + Columns{money("FMoney", "金额", 100).sum(), money("MoneyReduce", "已收", 100).sum(),
                                 money("MoneyQian", "应收", 100).sum()});
    // Acc007 reads Acc003MxView, which covers every invoice whether finished or not.
    forms.list("Acc007", "发货单明细", "Acc003MxView",
               invoice + Columns{text("QuickCom", "速递公司", 90), qty("Qty", "数量", 70).sum(),
                                 money("FMoney", "金额", 100).sum(), money("MoneyReduce", "已收", 100).sum(),
                                 money("MoneyQian", "应收", 100).sum(), text("FinishYN", "结单", 44), text("BeiZhu", "备注", 140)});
    const Columns money2{text("SNO", "单号", 110), date("SDate", "日期", 56)};
    forms.list("Acc008", "收款单明细", "vAcc025",
               money2 + Columns{text("CusID", "客户编号", 80), text("CusName", "客户", 90), text("Style", "收款类型", 70),
                                money("FMoney", "收款金额", 100).sum(), money("Rebate", "折让金额", 90).sum(),
                                text("BankName", "存入帐户", 100), text("JingShou", "经手", 70), text("Summary", "备注", 140)});
    forms.list("Acc035", "付款单明细", "vAcc026",
               money2 + Columns{text("SupID", "供应商编号", 80), text("SupName", "供应商", 90), text("Style", "付款类型", 70),
                                money("FMoney", "付款金额", 100).sum(), money("Rebate", "折让金额", 90).sum(),
                                text("BankName", "付款帐户", 100), text("JingShou", "经手", 70), text("Summary", "备注", 140)});
    forms.list("Acc037", "帐户提存明细", "AccInOut",
               money2 + Columns{text("BankOutName", "转出帐户", 100), money("FMoneyOut", "转出金额", 100).sum(),
                                text("BankInName", "转到帐户", 100), money("FMoneyIn", "转入金额", 100).sum(),
                                text("JingShou", "经手", 70), text("Summary", "备注", 160)});
    forms.list("Acc011", "支出明细", "Acc009MxView",
               money2 + Columns{text("ItemID", "科目编码", 80), text("ItemName", "支出科目", 120), text("JingShou", "经手", 70),
                                money("FMoney", "金额", 100).sum(), text("BeiZhu", "备注", 160)});
    forms.list("Acc010", "支出汇总", "Acc009MxView",
               {text("ItemID", "科目编码", 90), text("ItemName", "支出科目", 160), money("FMoney", "金额", 110).sum()});
    // Acc030 and Acc033 read the balance views, whose one row per party holds the current
    // receivable or payable.
    forms.list("Acc030", "应收款", "vAcc_YS",
               {text("ID", "客户编号", 100), text("ForShort", "客户", 140), money("MoneyYS", "应收余额", 120).sum()});
    forms.list("Acc033", "应付款", "vAcc_YF",
               {text("SupID", "供应商编号", 100), text("SupName", "供应商", 140), money("MoneyYF", "应付余额", 120).sum()});
    // Acc032 and Acc034 list the statement work tables that the pAcc_CusWL and pAcc_SupWL
    // procedures fill. YuE carries no .sum() because it is a running balance, not a movement.
    const Columns wl{date("SDate", "日期", 60), text("LeiXing", "类别", 70), text("SNO", "单号", 110)};
    forms.list("Acc032", "客户往来帐", "Acc_CusWL",
               wl + Columns{money("MoneySP", "送货", 100).sum(), money("MoneyIncome", "收款", 100).sum(),
                            money("ReBate", "折让", 90).sum(), money("YuE", "余额", 110)});
    forms.list("Acc034", "供应商往来帐", "Acc_SupWL",
               wl + Columns{money("MoneySP", "收货", 100).sum(), money("MoneyBack", "退货", 90).sum(),
                            money("MoneyPay", "付款", 100).sum(), money("ReBate", "折让", 90).sum(), money("YuE", "余额", 110)});
}

// The statements' printout: whose and which period above the movements,
// the running balance beside them, the period's totals under them.
QByteArray statementTemplate(bool customer)
{
    using Row = QVector<report::DocField>;
    // The layout is turned into bands by makeDocumentTemplate; [Name] placeholders in the texts
    // refer to the declared variables and fields.
    report::DocumentLayout d;
    d.title = customer ? QStringLiteral("客户往来帐") : QStringLiteral("供应商往来帐");
    // The statement's caller supplies these four values: the period bounds and the party's code
    // and name.
    d.variables = {"Dt1", "Dt2", "KNO", "KName"};
    d.header << Row{{"Party", (customer ? QStringLiteral("客户：") : QStringLiteral("供应商：")) + "[KNO]  [KName]", 110},
                    {"Period", "期间：[Dt1] 至 [Dt2]"}};
    // Format mask for the money columns. The trailing true appears on every movement column but
    // not on YuE, matching the totals printed under the movements.
    const QString m = QStringLiteral("#,##0.00");
    // 186 mm across
    if (customer)
        d.columns = {{"SDate", "日期", 22}, {"LeiXing", "类别", 22}, {"SNO", "单号", 34}, {"MoneySP", "送货", 27, m, true},
                     {"MoneyIncome", "收款", 27, m, true}, {"ReBate", "折让", 24, m, true}, {"YuE", "余额", 30, m}};
    else
        d.columns = {{"SDate", "日期", 20}, {"LeiXing", "类别", 18}, {"SNO", "单号", 30}, {"MoneySP", "收货", 24, m, true},
                     {"MoneyBack", "退货", 22, m, true}, {"MoneyPay", "付款", 24, m, true}, {"ReBate", "折让", 20, m, true},
                     {"YuE", "余额", 28, m}};
    // No remark block is printed under the statement.
    d.remark.clear();
    // The maker signature prints the statement row's Writer placeholder.
    d.signatures = {{QStringLiteral("Maker"), QStringLiteral("制单：[Writer]")}};
    report::ReportTemplate t = report::makeDocumentTemplate(d);
    // a statement has no number of its own: [SNO] is each movement's, so the
    // continuation heading names the party instead of declaring SNO
    for (report::ReportBand &b : t.bands)
        for (report::ReportObject &o : b.objects)
            if (b.type != report::BandType::Data)
                o.text.replace(QLatin1String("[SNO]"), QLatin1String("[KNO] [KName]"));
    // removeAt(i--) steps the index back so the entry that moves into slot i is still checked.
    for (int i = 0; i < t.variables.size(); ++i)
        if (t.variables[i].name == QLatin1String("SNO"))
            t.variables.removeAt(i--);
    // The template is stored as JSON in the ReportTemplateRow added by documents().
    return report::templateToJson(t);
}

// Shipping invoices, receipts, payments, transfers, expense vouchers, the
// closing balances, the statements' work tables and the views the lists read.
ModuleDef documents()
{
    ModuleDef m;
    m.name = QStringLiteral("finance");
    // Leading columns shared by every document table. It ends with ", " so it can prefix the
    // remaining columns through %1.
    const QString doc = QStringLiteral("SNO VARCHAR(30) NOT NULL PRIMARY KEY, SDate {DATE}, oldSNO VARCHAR(30), ");
    // Trailing header columns shared by the two header/detail documents. ShenHe defaults to 0 and
    // State to a fixed initial text.
    const QString head = QStringLiteral("Writer VARCHAR(50), State VARCHAR(10) NOT NULL DEFAULT '未审核', "
                                        "ShenHe SMALLINT NOT NULL DEFAULT 0, BeiZhu VARCHAR(200)");
    // what a customer owes and pays, and what is owed to and paid to a supplier, one row per document
    const QString cusMoves = QStringLiteral(
        "CREATE VIEW vAcc_CusWL AS "
        "SELECT KNO AS CusID, SDate, '1送货' AS LeiXing, SNO, COALESCE(FMoney, 0) AS MoneySP, 0 AS MoneyIncome, "
        "0 AS Rebate FROM AccSP "
        "UNION ALL SELECT CusID, SDate, '2收款', SNO, 0, COALESCE(FMoney, 0), COALESCE(Rebate, 0) FROM AccIncome");
    // Goods received are summed per goods-in document from its lines, so each receipt yields one
    // row; goods-in without a supplier are skipped. MoneyBack is 0 on every row of this view.
    const QString supMoves = QStringLiteral(
        "CREATE VIEW vAcc_SupWL AS "
        "SELECT h.SupID, h.SDate, '1收货' AS LeiXing, h.SNO, COALESCE(SUM(d.fMoney), 0) AS MoneySP, 0 AS MoneyBack, "
        "0 AS MoneyPay, 0 AS Rebate FROM StockMateIn h JOIN StockMateInDtl d ON d.SNO = h.SNO "
        "WHERE h.SupID IS NOT NULL GROUP BY h.SupID, h.SDate, h.SNO "
        "UNION ALL SELECT SupID, SDate, '3付款', SNO, 0, 0, COALESCE(FMoney, 0), COALESCE(Rebate, 0) FROM AccPay");
    // the balance now: the latest closing's carried balance (the keyed
    // opening before any closing) and what moved after it
    const QString balance = QStringLiteral(
        "CREATE VIEW %1 AS SELECT p.ID AS %2, p.ForShort AS %3, ROUND("
        "CASE WHEN b.SNO IS NULL THEN COALESCE(p.YuE, 0) ELSE COALESCE(j.fm_Prior, 0) END "
        "+ COALESCE((SELECT %4 FROM %5 m WHERE m.%6 = p.ID AND "
        "((b.Dt2 IS NOT NULL AND m.SDate > b.Dt2) OR (b.Dt2 IS NULL AND (s.Dt IS NULL OR m.SDate > s.Dt)))), 0), 4) AS %7 "
        "FROM %8 p LEFT JOIN (SELECT SNO, Dt2 FROM Acc_JZSNO WHERE Dt2 = (SELECT MAX(Dt2) FROM Acc_JZSNO)) b ON 1 = 1 "
        "LEFT JOIN Acc_SoftB s ON s.ID = 1 LEFT JOIN %9 j ON j.SNO = b.SNO AND j.KNO = p.ID");
    // First schema step of the documents module; the views come after the tables they read.
    m.migrations << Migration::statements(1, {
        QStringLiteral("CREATE TABLE AccSP (%1KNO VARCHAR(30), Qty {MONEY}, FMoney {MONEY}, QuickCom VARCHAR(50), "
                       "AccCom VARCHAR(50), FinishYN SMALLINT NOT NULL DEFAULT 0, MoneyReduce {MONEY} NOT NULL DEFAULT 0, "
                       "Writer VARCHAR(50), BeiZhu VARCHAR(200))").arg(doc),
        QStringLiteral("CREATE INDEX AccSP_KNO ON AccSP (KNO, SDate)"),
        QStringLiteral("CREATE INDEX AccSP_Date ON AccSP (SDate)"),
        QStringLiteral("CREATE TABLE AccIncome1 (%1KNO VARCHAR(30), Name VARCHAR(50), %2)").arg(doc, head),
        QStringLiteral("CREATE TABLE AccIncome2 (SYSNO {ID}, SNO VARCHAR(30) NOT NULL, LineID INTEGER, SNOSP VARCHAR(30), "
                       "FMoney {MONEY}, MoneyIn {MONEY}, MoneyReduce {MONEY}, BeiZhu VARCHAR(100))"),
        QStringLiteral("CREATE INDEX AccIncome2_SNO ON AccIncome2 (SNO, LineID)"),
        QStringLiteral("CREATE TABLE AccFY1 (%1JingShou VARCHAR(50), %2)").arg(doc, head),
        QStringLiteral("CREATE TABLE AccFY2 (SYSNO {ID}, SNO VARCHAR(30) NOT NULL, LineID INTEGER, ItemID VARCHAR(10), "
                       "ItemName VARCHAR(30), FMoney {MONEY}, BeiZhu VARCHAR(100))"),
        QStringLiteral("CREATE INDEX AccFY2_SNO ON AccFY2 (SNO, LineID)"),
        QStringLiteral("CREATE TABLE AccIncome (%1CusID VARCHAR(30), Style VARCHAR(10), FMoney {MONEY}, Rebate {MONEY}, "
                       "BankName VARCHAR(50), JingShou VARCHAR(50), Writer VARCHAR(50), Summary VARCHAR(200))").arg(doc),
        QStringLiteral("CREATE INDEX AccIncome_Cus ON AccIncome (CusID, SDate)"),
        QStringLiteral("CREATE TABLE AccPay (%1SupID VARCHAR(30), Style VARCHAR(10), FMoney {MONEY}, Rebate {MONEY}, "
                       "BankName VARCHAR(50), JingShou VARCHAR(50), Writer VARCHAR(50), Summary VARCHAR(200))").arg(doc),
        QStringLiteral("CREATE INDEX AccPay_Sup ON AccPay (SupID, SDate)"),
        QStringLiteral("CREATE TABLE AccInOut (%1BankOutName VARCHAR(50), FMoneyOut {MONEY}, BankInName VARCHAR(50), "
                       "FMoneyIn {MONEY}, JingShou VARCHAR(50), Writer VARCHAR(50), Summary VARCHAR(200))").arg(doc),
        QStringLiteral("CREATE TABLE Acc_JZYS (SNO VARCHAR(20) NOT NULL, KNO VARCHAR(30) NOT NULL, "
                       "fm_Prior {MONEY} NOT NULL DEFAULT 0, PRIMARY KEY (SNO, KNO))"),
        QStringLiteral("CREATE TABLE Acc_JZYF (SNO VARCHAR(20) NOT NULL, KNO VARCHAR(30) NOT NULL, "
                       "fm_Prior {MONEY} NOT NULL DEFAULT 0, PRIMARY KEY (SNO, KNO))"),
        QStringLiteral("CREATE TABLE Acc_SoftB (ID INTEGER NOT NULL PRIMARY KEY, Dt {DATE})"),
        QStringLiteral("CREATE TABLE Acc_CusWL (%1)").arg(cusStatementColumns()),
        QStringLiteral("CREATE TABLE Acc_SupWL (%1)").arg(supStatementColumns()),
        cusMoves,
        supMoves,
        balance.arg("vAcc_YS", "ID", "ForShort", "SUM(m.MoneySP) - SUM(m.MoneyIncome) - SUM(m.Rebate)", "vAcc_CusWL",
                    "CusID", "MoneyYS", "KeHu", "Acc_JZYS"),
        balance.arg("vAcc_YF", "SupID", "SupName", "SUM(m.MoneySP) - SUM(m.MoneyBack) - SUM(m.MoneyPay) - SUM(m.Rebate)",
                    "vAcc_SupWL", "SupID", "MoneyYF", "GongYingShang", "Acc_JZYF"),
        QStringLiteral("CREATE VIEW vYingShouMx AS SELECT s.SNO, s.SDate, s.oldSNO, s.KNO, k.ForShort AS CusName, s.AccCom, "
                       "s.QuickCom, s.FMoney, s.MoneyReduce, ROUND(COALESCE(s.FMoney, 0) - COALESCE(s.MoneyReduce, 0), 4) "
                       "AS MoneyQian, s.FinishYN FROM AccSP s LEFT JOIN KeHu k ON k.ID = s.KNO WHERE s.FinishYN = 0"),
        QStringLiteral("CREATE VIEW Acc003MxView AS SELECT s.SNO, s.SDate, s.oldSNO, s.KNO, k.ForShort AS CusName, s.AccCom, "
                       "s.QuickCom, s.Qty, s.FMoney, s.MoneyReduce, ROUND(COALESCE(s.FMoney, 0) - COALESCE(s.MoneyReduce, 0), 4) "
                       "AS MoneyQian, s.FinishYN, s.Writer, s.BeiZhu FROM AccSP s LEFT JOIN KeHu k ON k.ID = s.KNO"),
        QStringLiteral("CREATE VIEW vAcc025 AS SELECT a.SNO, a.SDate, a.oldSNO, a.CusID, k.ForShort AS CusName, a.Style, "
                       "a.FMoney, a.Rebate, a.BankName, a.JingShou, a.Writer, a.Summary FROM AccIncome a "
                       "LEFT JOIN KeHu k ON k.ID = a.CusID"),
        QStringLiteral("CREATE VIEW vAcc026 AS SELECT a.SNO, a.SDate, a.oldSNO, a.SupID, g.ForShort AS SupName, a.Style, "
                       "a.FMoney, a.Rebate, a.BankName, a.JingShou, a.Writer, a.Summary FROM AccPay a "
                       "LEFT JOIN GongYingShang g ON g.ID = a.SupID"),
        QStringLiteral("CREATE VIEW Acc009MxView AS SELECT h.SNO, d.LineID, h.SDate, d.ItemID, d.ItemName, h.JingShou, "
                       "d.FMoney, d.BeiZhu, h.State FROM AccFY2 d JOIN AccFY1 h ON h.SNO = d.SNO"),
    });
    // Payments name the suppliers of GongYingShang, goods received the
    // warehouse's (Supplyer): a warehouse supplier that finance has not
    // keyed still owes its goods in the payables, without an opening.
    m.migrations << Migration::statements(2, {
        QStringLiteral("DROP VIEW vAcc_YF"),
        balance.arg("vAcc_YF", "SupID", "SupName", "SUM(m.MoneySP) - SUM(m.MoneyBack) - SUM(m.MoneyPay) - SUM(m.Rebate)",
                    "vAcc_SupWL", "SupID", "MoneyYF",
                    "(SELECT ID, ForShort, YuE FROM GongYingShang UNION ALL SELECT s.SupID, s.SupForshort, 0 FROM Supplyer s "
                    "WHERE NOT EXISTS (SELECT 1 FROM GongYingShang g WHERE g.ID = s.SupID))",
                    "Acc_JZYF"),
        // the statements' own printouts take over from the plain lists
        // installed before them (installed after this step, as the default)
        QStringLiteral("UPDATE FR SET Used = 0 WHERE (FormID = 'Acc032' AND PrintName = '客户往来帐') "
                       "OR (FormID = 'Acc034' AND PrintName = '供应商往来帐')"),
    });
    // Session copies of the statement tables, declared with the same column lists as the CREATE
    // TABLE statements above.
    m.sessionTables << WorkTableDef{QStringLiteral("Acc_CusWL"), cusStatementColumns()}
                    << WorkTableDef{QStringLiteral("Acc_SupWL"), supStatementColumns()};
    // Declared before the template edits below so that removeIf sees the templates declareForms
    // added.
    declareForms(m);
    // Local editing tables of the two header/detail documents; ReceiptWriter and ExpenseWriter
    // read AccIncome1/2 and AccFY1/2 by these names from the LocalStore.
    m.workTables << QStringLiteral("AccIncome1") << QStringLiteral("AccIncome2") << QStringLiteral("AccFY1")
                 << QStringLiteral("AccFY2");
    // the statements print on their own template, not as a plain list
    m.templates.removeIf([](const ReportTemplateRow &t) {
        // Drops every template left for the two statement forms, so each ends with only its
        // statement template.
        return t.formId == QLatin1String("Acc032") || t.formId == QLatin1String("Acc034");
    });
    m.templates << ReportTemplateRow{QStringLiteral("Acc032"), QStringLiteral("客户对帐单"), statementTemplate(true)}
                << ReportTemplateRow{QStringLiteral("Acc034"), QStringLiteral("供应商对帐单"), statementTemplate(false)};
    // These procedure names are the ones the writers, closings and statements call through the
    // ProcedureRegistry.
    m.procedures = registerFinanceProcedures;
    m.demo = loadFinanceDemo;
    return m;
}

} // namespace

QList<ModuleDef> modules()
{
    // Dictionaries come first; the documents module's views read Acc_JZAcc's siblings and KeHu
    // alongside it.
    return {dictionaries(), documents()};
}

void registerForms(FormRegistry &registry)
{
    // Form classes are registered separately from the module definitions.
    registerFinanceForms(registry);
}

} // namespace modista::finance
