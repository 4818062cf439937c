#include "finance/FinanceModule.h"
#include "ModuleKit.h"

namespace modista::finance {

namespace {

// Courier companies, bank accounts, expense items, the opening balances of
// customers (KeHu.YuE), suppliers (GongYingShang.YuE) and accounts
// (Account.YuE), and the account balances a closing records.
ModuleDef dictionaries()
{
    ModuleDef m;
    m.name = QStringLiteral("finance-dictionaries");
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
    const char *cat = "财务管理";
    addDictionary(m, QStringLiteral("Acc041"), "快递公司档案", cat, QStringLiteral("QuickCom"),
                  {{"ID", "编码", 90}, {"Name", "快递公司", 160}, {"LinkMan", "联系人", 80}, {"Tel", "电话", 120},
                   {"BeiZhu", "备注", 160}});
    addDictionary(m, QStringLiteral("Acc042"), "帐户设定", cat, QStringLiteral("Account"),
                  {{"BankName", "帐户名称", 160}, {"AccountNo", "帐号", 180}, {"BeiZhu", "备注", 200}});
    addDictionary(m, QStringLiteral("Acc043"), "支出科目", cat, QStringLiteral("AccItems"),
                  {{"ID", "科目编码", 90}, {"Name", "科目名称", 200}});
    addDictionary(m, QStringLiteral("Acc044"), "期初应收", cat, QStringLiteral("KeHu"),
                  {{"ID", "客户编号", 100}, {"ForShort", "简称", 120}, {"Name", "全称", 200}, {"YuE", "期初应收", 110}});
    addDictionary(m, QStringLiteral("Acc045"), "期初应付", cat, QStringLiteral("GongYingShang"),
                  {{"ID", "厂商编号", 100}, {"ForShort", "简称", 120}, {"Name", "全称", 200}, {"YuE", "期初应付", 110}});
    addDictionary(m, QStringLiteral("Acc046"), "期初金额", cat, QStringLiteral("Account"),
                  {{"BankName", "帐户名称", 160}, {"YuE", "期初金额", 120}});
    addDictionary(m, QStringLiteral("Acc047"), "帐户余额", cat, QStringLiteral("Acc_JZAcc"),
                  {{"SNO", "结转期数", 90, true}, {"BankName", "帐户名称", 160, true}, {"fm_Begin", "上期结余", 110, true},
                   {"fm_In", "本期收入", 110, true}, {"fm_Out", "本期支出", 110, true}, {"fm_Prior", "本期结余", 110, true}});
    return m;
}

} // namespace

QList<ModuleDef> modules()
{
    return {dictionaries()};
}

void registerForms(FormRegistry &registry)
{
    Q_UNUSED(registry) // no forms of its own yet
}

} // namespace modista::finance
