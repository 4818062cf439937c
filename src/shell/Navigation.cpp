/*
 * Supplies the pieces the main window builds its navigation pages and menus from. These are a
 * clickable caption label, a clickable image that passes its hover state to a paired label, the
 * fixed tables of navigation groups and menu entries, and a painted tile icon for each item. Each
 * item's module flag, or each menu entry's kind, decides which open path its click takes. Label
 * and image emit clicked only for a left-button release inside their own rectangle.
 */
#include "Navigation.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace modista {

// The hint is stored as given for the caller to read back. The text is centred at the top and
// wraps, so long captions take two lines instead of widening the cell.
TMyLabel::TMyLabel(const QString &text, const QString &hint, QWidget *parent) : QLabel(text, parent), m_hint(hint)
{
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setCursor(Qt::PointingHandCursor);
    setWordWrap(true);
}

void TMyLabel::setHot(bool hot)
{
    // Disabled labels keep their colour. Hot text is red; otherwise the colour comes from the
    // application palette, not from the label's earlier palette.
    if (!isEnabled())
        return;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, hot ? QColor(255, 0, 0) : QGuiApplication::palette().color(QPalette::WindowText));
    setPalette(p);
}

void TMyLabel::enterEvent(QEnterEvent *e)
{
    setHot(true);
    QLabel::enterEvent(e);
}

void TMyLabel::leaveEvent(QEvent *e)
{
    setHot(false);
    QLabel::leaveEvent(e);
}

void TMyLabel::mouseReleaseEvent(QMouseEvent *e)
{
    // The click fires on release and only inside the label, so pressing and then dragging off the
    // label cancels it.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(e);
}

TMyImage::TMyImage(const QPixmap &pixmap, QWidget *parent) : QLabel(parent)
{
    setPixmap(pixmap);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
}

void TMyImage::enterEvent(QEnterEvent *e)
{
    // Hover is forwarded to the paired label, if one is set, so the caption lights up whether the
    // pointer is on the image or the text. The image itself does not change.
    if (m_label)
        m_label->setHot(true);
    QLabel::enterEvent(e);
}

void TMyImage::leaveEvent(QEvent *e)
{
    if (m_label)
        m_label->setHot(false);
    QLabel::leaveEvent(e);
}

void TMyImage::mouseReleaseEvent(QMouseEvent *e)
{
    // The same release-inside rule as the label applies, so both widgets of a cell behave alike.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(e);
}

QList<NavGroup> navigationGroups()
{
    // Makes items that all share one module flag: true sends a click through ShowUForm, false
    // through ShowDForm.
    auto mods = [](std::initializer_list<const char *> names, bool module) {
        QList<NavItem> out;
        for (const char *n : names)
            out << NavItem{QString::fromUtf8(n), module};
        return out;
    };
    // The order of groups here sets the order of buttons and pages, and a group's index also picks
    // its icon tint.
    QList<NavGroup> g;
    g << NavGroup{QStringLiteral("排产送货"),
                  mods({"生产单", "客户订单", "交货进度", "款式档案", "采购单", "送货单", "订货单历史", "生产单智能查询",
                        "采购单智能查询", "送货智能查询", "客户订货量统计", "款式订货量统计"},
                       true)};
    g << NavGroup{QStringLiteral("加工管理"),
                  mods({"加工单", "收货单", "退厂单", "加工进度查询", "收货单智能查询", "加工单智能查询", "退厂单智能查询", "加工欠数表"}, true)
                      + mods({"加工工序设定", "加工厂家"}, false)};
    g << NavGroup{QStringLiteral("财务管理"),
                  mods({"支出明细", "支出明细", "支出汇总", "应收款明细", "应收款", "收款单明细", "发货单明细", "支出单",
                        "收款单", "发货单"},
                       true)
                      + mods({"快递公司档案", "支出科目"}, false)};
    // The leading space in this caption stays on its button but is trimmed for the page heading.
    g << NavGroup{QStringLiteral(" 款式图目"),
                  mods({"款式订货量统计", "款式档案", "客户订货量统计", "图片目录"}, true)
                      + mods({"常用开位名称", "款式分类", "运输公司档案", "尺码清单", "运输类型", "布料分类", "麦头类型"}, false)};
    g << NavGroup{QStringLiteral("系统管理"),
                  mods({"用户管理", "权限分配", "更改密码", "数据恢复", "数据备份", "信息设定", "操作日志"}, true)};
    return g;
}

QList<MenuDef> mainMenus()
{
    // Entries default to kind 'M'. sep and end are the 'S' and '<' markers, which the menu builder
    // treats as structure rather than actions.
    auto e = [](const char *caption, char kind = 'M') { return MenuEntry{QString::fromUtf8(caption), kind}; };
    const MenuEntry sep{QString(), 'S'};
    const MenuEntry end{QString(), '<'};
    QList<MenuDef> m;
    m << MenuDef{QStringLiteral("基本资料"),
                 {e("款式档案"), e("客户档案"), e("运输公司档案", 'D'), e("款式分类", 'D'), e("布料分类", 'D'),
                  e("尺码清单", 'D'), e("常用开位名称", 'D'), e("颜色定义", 'D'), e("运输类型", 'D'), e("麦头类型", 'D')}};
    m << MenuDef{QStringLiteral("排单送货"),
                 {e("客户订单", 'W'), e("生产单"), e("采购单"), e("集中采购"), e("送货单"), sep, e("客户查询", 'H'),
                  e("订货单历史"), e("交货进度"), e("生产单智能查询"), e("采购单智能查询"), e("集中采购查询"),
                  e("送货智能查询"), sep, e("客户订货量统计"), e("款式订货量统计"), e("图片目录"), sep, e("退出")}};
    m << MenuDef{QStringLiteral("加工系统"),
                 {e("加工厂家", 'D'), e("加工工序设定", 'D'), e("加工单"), e("收货单"), e("退厂单"), e("加工进度查询"), sep,
                  e("加工单智能查询"), e("收货单智能查询"), e("退厂单智能查询"), e("加工欠数表")}};
    // The '>' entry opens a submenu that holds every entry up to end; the entries after end go
    // back to the top menu.
    m << MenuDef{QStringLiteral("仓库进销存"),
                 {e("基本资料", '>'), e("仓库设定", 'D'), e("物料类别设定", 'D'), e("进仓类型设定", 'D'),
                  e("出仓类型设定", 'D'), e("仓库进出部门", 'D'), end, e("供应商档案"), e("物料档案"), e("入仓单"),
                  e("出仓单"), e("盘点单"), e("仓库月结"), e("仓库反月结"), e("库存清空"), sep, e("库存查询"),
                  e("供应商查询"), e("物料查询"), e("入仓明细"), e("出仓明细"), e("盘点明细"), e("月结报表")}};
    m << MenuDef{QStringLiteral("菲仔计件"),
                 {e("全部工序", 'D'), e("款式工序工价"), e("部门设定", 'D'), e("籍贯设定", 'D'), e("工资定额项目", 'D'),
                  e("其他工资项目", 'D'), e("工资条项目顺序"), e("员工档案"), sep, e("裁床单"), e("员工计件输入"),
                  e("奖励输入"), e("扣款输入"), e("工资生成"), e("工资条修正"), e("工资结转"), e("离职结算"), sep,
                  e("菲仔核数"), e("工资查询"), e("员工计件查询"), e("员工查询"), e("奖励查询"), e("扣款查询")}};
    m << MenuDef{QStringLiteral("财务管理"),
                 {e("快递公司档案", 'D'), e("帐户设定", 'D'), e("支出科目", 'D'), e("期初建帐", '>'), e("期初应收", 'D'),
                  e("期初应付", 'D'), e("期初金额", 'D'), sep, e("期初建帐完成"), end, sep, e("发货单", 'H'),
                  e("收款单"), e("收款单(发货)"), e("付款单"), e("支出单"), e("帐户提存"), e("财务月结转"), e("财务反结转"), sep,
                  e("应收款"), e("客户往来帐"), e("应收款明细", 'H'), e("发货单明细", 'H'), e("收款单明细"), e("应付款"),
                  e("供应商往来帐"), e("付款单明细"), e("帐龄分析"), sep, e("支出汇总"), e("支出明细"), e("帐户提存明细"),
                  e("帐户余额", 'D')}};
    m << MenuDef{QStringLiteral("系统维护"),
                 {e("数据备份"), e("数据恢复"), e("数据清空"), sep, e("更改密码"), e("权限分配"), e("用户管理"),
                  e("信息设定")}};
    return m;
}

QPixmap navigationIcon(const QString &caption, int group, int size)
{
    // There are five tints, one per group, and group numbers outside 0 to 4 are clamped, so group
    // 7 takes the last tint.
    static const QColor tints[] = {QColor(0x2f, 0x6f, 0xb5), QColor(0x2e, 0x8b, 0x57), QColor(0xc0, 0x7a, 0x1a),
                                   QColor(0x8e, 0x44, 0xad), QColor(0x4a, 0x55, 0x68)};
    const QColor base = tints[qBound(0, group, 4)];
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, base.lighter(135));
    g.setColorAt(1, base.darker(115));
    QPainterPath path;
    // The tile is inset 2 px on each side with a corner radius of size/5. For a size of 48 that is
    // a 44 px square with 9.6 px corners.
    path.addRoundedRect(QRectF(2, 2, size - 4, size - 4), size / 5.0, size / 5.0);
    p.fillPath(path, g);
    p.setPen(QPen(base.darker(140), 1.5));
    p.drawPath(path);
    // a soft page corner, so the tiles read as documents and ledgers
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(QRectF(size * 0.45, -size * 0.25, size * 0.9, size * 0.9));
    QString text = caption.trimmed();
    // Captions of four or more characters show their first two characters at 0.34 of the tile
    // size; shorter captions show their first character at 0.5. For example, a six-character
    // caption gives two characters and a three-character caption gives one.
    text = text.left(text.size() >= 4 ? 2 : 1);
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setBold(true);
    f.setPixelSize(text.size() == 1 ? size * 0.5 : size * 0.34);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, text);
    return pm;
}

} // namespace modista
