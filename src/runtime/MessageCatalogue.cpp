#include "MessageCatalogue.h"
#include "Database.h"
#include "Prompter.h"

#include <iterator>

namespace modista {

namespace {

// clang-format off
const CatalogueMessage kMessages[] = {
    {-6, 'I', "连接失败", "请重新登陆"},
    {-5, 'I', "温馨提示", "原单号已经存在。请重新检查。"},
    {-4, 'I', "连接失败", "系统没法连接服务器。\r请检查网络是否通畅"},
    {-2, 'I', "温馨提示", "原单号不能为空。"},
    {-1, 'I', "温馨提示", "类型不能为空。"},
    {0, 'I', "温馨提示", "很抱歉，你并没有操作此功能的权限。"},
    {1, 'I', "温馨提示", "名称不能为空。"},
    {2, 'I', "温馨提示", "单号不能为空。"},
    {3, 'I', "温馨提示", "数量不能为空。"},
    {4, 'E', "温馨提示", "单号不能滚号。"},
    {5, 'E', "温馨提示", "单号长度超长。"},
    {6, 'E', "温馨提示", "单号/编号/名称已经存在。"},
    {7, 'E', "温馨提示", "请先输入数据。"},
    {8, 'E', "温馨提示", "此单号/编号并不存在,请另外输入。"},
    {9, 'I', "温馨提示", "编码不能为空。"},
    {10, 'I', "温馨提示", "客户不能为空。"},
    {11, 'I', "温馨提示", "厂商不能为空。"},
    {12, 'I', "温馨提示", "单据已经结转，不能再修改。"},
    {13, 'I', "温馨提示", "请先保存数据，再操作。"},
    {14, 'I', "温馨提示", "本单据已经审核过帐，不允许再修改。"},
    {15, 'I', "温馨提示", "不能删除默认的打印格式。"},
    {16, 'I', "温馨提示", "科目不能为空。"},
    {17, 'I', "温馨提示", "金额不能为空。"},
    {18, 'I', "温馨提示", "删除失败，数据可能已经被使用。"},
    {19, 'Q', "注意事项", "您正在强行执行，是否继续？"},
    {20, 'Q', "注意事项", "是否确定要继续执行？"},
    {21, 'C', "选择执行", "是否确定要保存所编辑的数据?"},
    {23, 'I', "恭喜恭喜", "执行成功。"},
    {24, 'E', "失败告示", "很抱歉，执行失败。"},
    {25, 'I', "温馨提示", "很抱歉，本单不适合在这里修改。"},
    {26, 'I', "温馨提示", "很抱歉，本单已经过帐，不能修改和删除。"},
    {27, 'I', "温馨提示", "很抱歉，本单不适合在这里修改。请重新读取本单"},
    {28, 'E', "失败告示", "很抱歉，读取数据失败。"},
    {29, 'E', "失败告示", "很抱歉，单据流程不合理。"},
    {30, 'Q', "注意事项", "生产总数不合理，已经超出上部门移交数。是否继续？"},
    {31, 'I', "温馨提示", "请先输入金额"},
    {32, 'I', "温馨提示", "请先选择结算单位。"},
    {33, 'I', "温馨提示", "帐户不同相同。"},
    {34, 'I', "温馨提示", "帐户不能为空。"},
    {35, 'I', "温馨提示", "请先选择仓库。"},
    {36, 'I', "温馨提示", "本期已经结转。"},
    {37, 'I', "温馨提示", "生产单格式内容不完整。"},
    {49, 'I', "温馨提示", "你的登陆信息有误，请重新输入。"},
    {50, 'I', "温馨提示", "旧密码输入错误，请重新输入！。"},
    {51, 'I', "温馨提示", "两次输入的新密码不一致，请重新输入!。"},
    {53, 'Q', "注意事项", "您已经做好准备了吗？确认要继续执行系统启用吗？"},
    {54, 'Q', "注意事项", "您已经做好准备了吗？确认要继续执行系统反启用吗？"},
    {55, 'I', "温馨提示", "结转截止日期太小，已经存在。"},
    {56, 'I', "温馨提示", "进仓或出仓存在单据比结转日期要迟。"},
    {57, 'I', "温馨提示", "请先选择类型。"},
    {58, 'I', "温馨提示", "请先仓库或期数。"},
    {59, 'I', "温馨提示", "单据已经操作6行。"},
    {60, 'I', "温馨提示", "系统管理员拥有全部权限，不能更改！"},
    {61, 'I', "温馨提示", "用户还没有选择！"},
    {62, 'I', "温馨提示", "系统默认数据，不能删除"},
    {63, 'I', "温馨提示", "请先输入金额。"},
    {64, 'I', "温馨提示", "请先输入金额。"},
    {65, 'I', "温馨提示", "请先到公司信息界面，设定常用开位。"},
    {66, 'I', "温馨提示", "床次不能为空。"},
    {67, 'I', "温馨提示", "尺码清单不能为空。"},
    {68, 'I', "温馨提示", "本床次已经存在。"},
    {69, 'I', "温馨提示", "图片查询尚未启用"},
    {70, 'E', "温馨提示", "本单据已被%1改动过，你看到的不是最新内容，本次操作没有执行。屏幕上的内容仍然保留：可以复制为新单保存，或放弃后重新打开本单。"},
    {71, 'E', "温馨提示", "本单据已被%1删除，本次操作没有执行。屏幕上的内容仍然保留，可以复制为新单保存。"},
    {72, 'I', "温馨提示", "%1不是有效的日期，请按“年-月-日”输入，例如 2026-03-10。"},
    {73, 'I', "温馨提示", "%1太长，请缩短后再保存。"},
    {74, 'I', "温馨提示", "%1在档案中不存在，请重新输入或从列表中选择。"},
    {75, 'Q', "注意事项", "出仓后以下物料的库存将小于零：\n%1\n是否确定要继续执行？"},
    {76, 'I', "温馨提示", "%1已被生产单、采购或送货使用，不能删除，也不能改动款式、颜色和尺码。"},
    {77, 'I', "温馨提示", "%1的数量必须是整数件数。"},
    {120, 'I', "温馨提示", "%1最多只能有12个尺码，请删减后再保存。"},
    {121, 'I', "温馨提示", "%1，请改正后再保存。"},
    {122, 'I', "温馨提示", "编号“%1”不能作为图片文件名：不能含有 / \\ : 等字符，首尾不能有空格，也不能以点开头。"},
    {123, 'I', "温馨提示", "无法读取图片文件：%1"},
    {124, 'E', "温馨提示", "图片没有保存：%1"},
    {135, 'I', "温馨提示", "第几列码数只能是 1 到 8。"},
    {136, 'I', "温馨提示", "扎号 %1 在本裁床单中重复，请改正后再保存。"},
    {137, 'I', "温馨提示", "本裁床单的菲仔已有员工计件记录（%1），不能删除，也不能去掉或改动这些扎。"},
    {138, 'I', "温馨提示", "%1必须是整数。"},
    {139, 'I', "温馨提示", "超出裁片数，不能再记：%1"},
    {140, 'I', "温馨提示", "没有这张菲仔：%1"},
    {141, 'I', "温馨提示", "工序%1没有工价，不能记件。"},
    {142, 'I', "温馨提示", "本工价表的款式已有员工计件记录，不能删除。"},
    {143, 'I', "温馨提示", "工号 %1 已被计件、奖励或扣款记录使用，不能修改。"},
    {101, 'Q', "注意事项", "保存后，本批订单将不能自动打印，是否继续？"},
    {102, 'C', "选择执行", "本批订单已经打印，应该先保存再退出。是否保存？"},
    {125, 'I', "温馨提示", "没有可排单的订单明细：请先双击选择有待排数量的款式。"},
    {126, 'I', "温馨提示", "这些订单明细有%1个尺码或颜色，一张生产单最多只能排18列，请分开排单。"},
    {127, 'I', "温馨提示", "有%1行所选的订单明细已被其他工作站排单或改动，本生产单没有保存。请取消后重新排单。"},
    // purchasing
    {130, 'I', "温馨提示", "本批没有面布明细，不能保存，订单也不会标记为已采购。"},
    {131, 'E', "温馨提示", "本批订单已被其他工作站采购或改动过，本次没有保存。请重新选择款式计算后再保存。"},
    {145, 'Q', "注意事项", "以下收款超过了发货单尚欠的金额：\n%1\n是否确定要继续执行？"},
    {146, 'I', "温馨提示", "日期不能为空。"},
    {147, 'I', "温馨提示", "已写出 %1 份对帐单。"},
    // deliveries
    {160, 'I', "温馨提示", "订单 %1 中没有这一款式、颜色和尺码的明细，送货数量无法计入交货进度。"},
    {161, 'Q', "注意事项", "以下送货数量超过了订单尚未交的数量：\n%1\n是否确定要继续执行？"},
    {162, 'I', "温馨提示", "本送货单的发货单已有收款，不能删除。请先删除相关的收款单。"},
    {163, 'I', "温馨提示", "送货单没有明细，不能保存。"},
    {164, 'I', "温馨提示", "结单失败，本行没有改变。"},
};
// clang-format on

} // namespace

const CatalogueMessage *findMessage(int code)
{
    for (const auto &m : kMessages)
        if (m.code == code)
            return &m;
    return nullptr;
}

QString messageText(Msg msg)
{
    const CatalogueMessage *m = findMessage(msg);
    return m ? QString::fromUtf8(m->text) : QString();
}

RuleError::RuleError(Msg msg, QString field, QString detail)
    : std::runtime_error(messageText(msg).toStdString()), m_msg(msg), m_field(std::move(field)), m_detail(std::move(detail))
{
}

int ShowMsg(Msg msg)
{
    return ShowMsg(msg, QString());
}

int ShowMsg(Msg msg, const QString &arg)
{
    const CatalogueMessage *m = findMessage(msg);
    if (!m)
        return 0;
    const QString caption = QString::fromUtf8(m->caption);
    QString text = QString::fromUtf8(m->text);
    if (text.contains(QLatin1String("%1")))
        text = text.arg(arg.isEmpty() ? QStringLiteral("其他用户") : arg);
    switch (m->kind) {
    case 'Q':
        return prompter().message(caption, text, Prompter::Icon::Question, Prompter::Buttons::OkCancel);
    case 'C':
        return prompter().message(caption, text, Prompter::Icon::Information, Prompter::Buttons::YesNoCancel);
    case 'E':
        prompter().message(caption, text, Prompter::Icon::Error, Prompter::Buttons::Ok);
        return 0;
    default:
        prompter().message(caption, text, Prompter::Icon::Information, Prompter::Buttons::Ok);
        return 0;
    }
}

void ShowDbError(const DbError &e, Msg otherwise)
{
    switch (e.kind()) {
    case DbError::Kind::Connection:
        ShowMsg(Msg::ServerUnreachable);
        return;
    case DbError::Kind::BadText:
        prompter().message(QStringLiteral("温馨提示"), e.message(), Prompter::Icon::Warning, Prompter::Buttons::Ok);
        return;
    default:
        ShowMsg(otherwise);
    }
}

void ShowUncaught(const std::exception &e)
{
    qWarning("uncaught in an event handler: %s", e.what());
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        ShowDbError(*db);
    else if (const auto *rule = dynamic_cast<const RuleError *>(&e))
        ShowMsg(rule->msg());
    else
        ShowMsg(Msg::Failed);
}

bool guardedRun(const std::function<void()> &work, Msg onDbError)
{
    try {
        work();
        return true;
    } catch (const RuleError &e) {
        ShowMsg(e.msg());
    } catch (const DbError &e) {
        ShowDbError(e, onDbError);
    }
    return false;
}

} // namespace modista
