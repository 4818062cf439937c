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
    using namespace kit;
    Forms forms(m, QStringLiteral("财务管理"));
    forms.dictionary("Acc041", "快递公司档案", "QuickCom",
                     {text("ID", "编码", 90), text("Name", "快递公司", 160), text("LinkMan", "联系人", 80),
                      text("Tel", "电话", 120), text("BeiZhu", "备注", 160)});
    forms.dictionary("Acc042", "帐户设定", "Account",
                     {text("BankName", "帐户名称", 160), text("AccountNo", "帐号", 180), text("BeiZhu", "备注", 200)});
    forms.dictionary("Acc043", "支出科目", "AccItems", {text("ID", "科目编码", 90), text("Name", "科目名称", 200)});
    forms.dictionary("Acc044", "期初应收", "KeHu",
                     {text("ID", "客户编号", 100), text("ForShort", "简称", 120), text("Name", "全称", 200),
                      money("YuE", "期初应收", 110)});
    forms.dictionary("Acc045", "期初应付", "GongYingShang",
                     {text("ID", "厂商编号", 100), text("ForShort", "简称", 120), text("Name", "全称", 200),
                      money("YuE", "期初应付", 110)});
    forms.dictionary("Acc046", "期初金额", "Account",
                     {text("BankName", "帐户名称", 160), money("YuE", "期初金额", 120)});
    forms.dictionary("Acc047", "帐户余额", "Acc_JZAcc",
                     {text("SNO", "结转期数", 90).ro(), text("BankName", "帐户名称", 160).ro(),
                      money("fm_Begin", "上期结余", 110).ro(), money("fm_In", "本期收入", 110).ro(),
                      money("fm_Out", "本期支出", 110).ro(), money("fm_Prior", "本期结余", 110).ro()});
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
