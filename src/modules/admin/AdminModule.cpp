/*
 * Declares the administration module. schema() builds a ModuleDef with its forms, tables and grid
 * columns under one category, and attaches loadAdminDemo as its demo step. modules() hands that
 * definition on, and registerForms binds each form id to its window class. The ids in schema() and
 * registerForms must match one for one. The rules in AdminRules also refer to some of these ids
 * directly (Ctrl07, Ctrl09, Ctrl16).
 */
#include "admin/AdminModule.h"
#include "admin/AdminDemo.h"
#include "admin/FrmChangePawwS.h"
#include "admin/FrmDataMaintain.h"
#include "admin/FrmUseLog.h"
#include "admin/FrmUserADM.h"
#include "admin/FrmUserPower.h"
#include "ModuleHost.h"
#include "ModuleKit.h"

namespace modista::admin {

namespace {

ModuleDef schema()
{
    using namespace kit;
    ModuleDef m;
    m.name = QStringLiteral("admin");
    // Every form added through this helper falls under the one category passed here.
    Forms forms(m, QStringLiteral("系统维护"));
    // the list never shows, nor reads, the password column
    forms.form(QStringLiteral("Ctrl07"), QStringLiteral("用户管理"), QStringLiteral("Users"));
    // These six columns are the same as kUserColumns in AdminRules, so the grid never needs the
    // password hash; keep both lists in step.
    forms.grid(QStringLiteral("Ctrl07"),
               {text(QStringLiteral("UserID"), QStringLiteral("登陆编号"), 90).ro(),
                text(QStringLiteral("UserName"), QStringLiteral("用户名称"), 120),
                text(QStringLiteral("LB"), QStringLiteral("用户类型"), 70),
                text(QStringLiteral("DengJi"), QStringLiteral("用户等级"), 70),
                text(QStringLiteral("PriceYN"), QStringLiteral("允许看单价"), 80),
                text(QStringLiteral("ShouQuanYN"), QStringLiteral("允许授权"), 70)});
    // opened only from the user list, never granted on its own
    forms.dialog(QStringLiteral("Ctrl16"), QStringLiteral("新增用户")).YN = false;
    // The rights form is backed by the work table QXTP. Its grid shows the eight right columns in
    // rightColumns() order, each marked read-only.
    forms.form(QStringLiteral("Ctrl08"), QStringLiteral("权限分配"), QStringLiteral("QXTP"));
    forms.grid(QStringLiteral("Ctrl08"),
               {text(QStringLiteral("LeiXing"), QStringLiteral("功能类型"), 80).ro(),
                text(QStringLiteral("FormName"), QStringLiteral("功能名称"), 130).ro(),
                text(QStringLiteral("ShowYN"), QStringLiteral("查看"), 46).ro(),
                text(QStringLiteral("NewYN"), QStringLiteral("新增"), 46).ro(),
                text(QStringLiteral("EditYN"), QStringLiteral("修改"), 46).ro(),
                text(QStringLiteral("PrintYN"), QStringLiteral("打印"), 46).ro(),
                text(QStringLiteral("ExportYN"), QStringLiteral("导出"), 46).ro(),
                text(QStringLiteral("SQYN"), QStringLiteral("授权"), 46).ro(),
                text(QStringLiteral("ControlYN"), QStringLiteral("控制"), 46).ro(),
                text(QStringLiteral("ShenHeYN"), QStringLiteral("审核"), 46).ro()});
    // Dialogs have no table or grid. addUser gives every new user ShowYN on this Ctrl09 form.
    forms.dialog(QStringLiteral("Ctrl09"), QStringLiteral("更改密码"));
    forms.dialog(QStringLiteral("Ctrl10"), QStringLiteral("数据备份"));
    forms.dialog(QStringLiteral("Ctrl11"), QStringLiteral("数据恢复"));
    forms.dialog(QStringLiteral("Ctrl05"), QStringLiteral("数据清空"));
    // its printout is the printing module's list of the same columns
    forms.form(QStringLiteral("Ctrl14"), QStringLiteral("操作日志"), QStringLiteral("vUseLog"));
    // Read-only columns of the vUseLog view; writeLog fills UseLog with LX, DanJu, SNO, Users and
    // UseTime.
    forms.grid(QStringLiteral("Ctrl14"),
               {text(QStringLiteral("UseTime"), QStringLiteral("操作时间"), 140).ro(),
                text(QStringLiteral("Users"), QStringLiteral("操作员"), 90).ro(),
                text(QStringLiteral("LX"), QStringLiteral("操作"), 90).ro(),
                text(QStringLiteral("FormName"), QStringLiteral("界面名称"), 120).ro(),
                text(QStringLiteral("SNO"), QStringLiteral("单据编号"), 140).ro()});
    // loadAdminDemo runs as this module's demo step.
    m.demo = loadAdminDemo;
    return m;
}

} // namespace

QList<ModuleDef> modules()
{
    return {schema()};
}

void registerForms(FormRegistry &registry)
{
    // Each id here names a form declared in schema(); Ctrl16 has YN false and is reached only from
    // the user list.
    registry.add<TUserADMForm>(QStringLiteral("Ctrl07"));
    registry.add<TUserAddForm>(QStringLiteral("Ctrl16"));
    registry.add<TUserPowerForm>(QStringLiteral("Ctrl08"));
    registry.add<TChangePawwSForm>(QStringLiteral("Ctrl09"));
    registry.add<TBackUpForm>(QStringLiteral("Ctrl10"));
    registry.add<TDataRestorForm>(QStringLiteral("Ctrl11"));
    registry.add<TDataClearForm>(QStringLiteral("Ctrl05"));
    registry.add<TUseLogForm>(QStringLiteral("Ctrl14"));
}

} // namespace modista::admin
