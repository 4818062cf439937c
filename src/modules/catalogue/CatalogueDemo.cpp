/*
 * Demo catalogue data and pictures. loadCatalogueDemo first writes the company settings through
 * writeCompany, using the row just read as the expected server copy. It then inserts the choice
 * lists, sizes, the four size positions and colours, and writes thirty styles from kStyles through
 * addStyle. The order matters: styles without their own sizes take the company's size list, and
 * addStyle gives each new style the POSList positions inserted just before.
 * writeCatalogueDemoPictures draws one picture per style with garment() and drawStylePicture, plus
 * the placeholder picture, and stores them through storeStyleImage.
 */
#include "catalogue/CatalogueDemo.h"
#include "catalogue/CatalogueData.h"
#include "Database.h"

#include <QDate>
#include <algorithm>
#include <QPainter>
#include <array>
#include <QPainterPath>

namespace modista {

namespace {

// Turns the UTF-8 literals, Chinese text included, into QStrings.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// kind chooses the outline in garment(), and in loadCatalogueDemo also the colour accessories. An
// empty lining means an unlined style whose liningQty is 0. An empty sizes string means the
// company's size list is used.
struct DemoStyle {
    const char *code, *category;
    int kind;
    const char *colour; // #rrggbb
    const char *shell, *lining;
    double shellQty, liningQty;
    const char *sizes; // empty: the company's
};

// 30 styles over the four garment kinds
const DemoStyle kStyles[] = {
    {"K2601", "衬衫", 0, "#4a78b5", "涤棉府绸 白色", "", 1.6, 0, ""},
    {"K2602", "衬衫", 0, "#c94f4f", "全棉斜纹布 藏青", "", 1.7, 0, ""},
    {"K2603", "衬衫", 0, "#f0efe8", "亚麻布 本白", "", 1.6, 0, ""},
    {"K2604", "衬衫", 0, "#6d9c5a", "涤棉府绸 白色", "", 1.5, 0, ""},
    {"K2605", "衬衫", 0, "#e0a63c", "雪纺 米白", "", 1.4, 0, ""},
    {"K2606", "衬衫", 0, "#8a5fb0", "雪纺 米白", "", 1.4, 0, ""},
    {"K2607", "衬衫", 0, "#2f3b52", "全棉斜纹布 藏青", "", 1.7, 0, ""},
    {"K2608", "衬衫", 0, "#d87fa1", "雪纺 米白", "", 1.5, 0, ""},
    {"P2601", "裤子", 1, "#1f3d73", "牛仔布 深蓝", "", 1.3, 0, "26/27/28/29/30/31/32/33"},
    {"P2602", "裤子", 1, "#7fa7d6", "牛仔布 浅蓝", "", 1.3, 0, "26/27/28/29/30/31/32/33"},
    {"P2603", "裤子", 1, "#b8a27a", "全棉斜纹布 卡其", "", 1.4, 0, "26/27/28/29/30/31/32/33"},
    {"P2604", "裤子", 1, "#2b2b2b", "弹力牛津布 黑色", "", 1.2, 0, "26/27/28/29/30/31/32/33"},
    {"P2605", "裤子", 1, "#7a2a35", "灯芯绒 酒红", "", 1.4, 0, "26/27/28/29/30/31/32/33"},
    {"P2606", "裤子", 1, "#55603a", "全棉斜纹布 卡其", "", 1.4, 0, "26/27/28/29/30/31/32/33"},
    {"P2607", "裤子", 1, "#3b4f8f", "牛仔布 深蓝", "", 1.3, 0, "26/27/28/29/30/31/32/33"},
    {"D2601", "连衣裙", 2, "#e27c8f", "雪纺 米白", "网眼里布 白色", 2.2, 1.8, ""},
    {"D2602", "连衣裙", 2, "#5bb5a8", "雪纺 米白", "网眼里布 白色", 2.4, 2.0, ""},
    {"D2603", "连衣裙", 2, "#f2d36b", "亚麻布 本白", "醋酸里布 香槟", 2.3, 1.9, ""},
    {"D2604", "连衣裙", 2, "#243a6b", "全棉斜纹布 藏青", "涤纶里布 藏青", 2.5, 2.0, ""},
    {"D2605", "连衣裙", 2, "#a03c3c", "灯芯绒 酒红", "涤纶里布 黑色", 2.6, 2.1, ""},
    {"D2606", "连衣裙", 2, "#9b82c9", "雪纺 米白", "醋酸里布 香槟", 2.2, 1.8, ""},
    {"D2607", "连衣裙", 2, "#303030", "针织汗布 黑色", "", 1.9, 0, ""},
    {"J2601", "外套", 3, "#55603a", "摇粒绒 军绿", "涤纶里布 黑色", 2.1, 1.9, ""},
    {"J2602", "外套", 3, "#6e6e6e", "羊毛呢 灰色", "醋酸里布 香槟", 2.4, 2.0, "37/38/39/40/41/42/43"},
    {"J2603", "外套", 3, "#1f3d73", "牛仔布 深蓝", "", 2.0, 0, ""},
    {"J2604", "外套", 3, "#2b2b2b", "弹力牛津布 黑色", "涤纶里布 黑色", 2.2, 2.0, ""},
    {"J2605", "外套", 3, "#b8a27a", "全棉斜纹布 卡其", "涤纶里布 藏青", 2.3, 2.0, ""},
    {"J2606", "外套", 3, "#7a2a35", "灯芯绒 酒红", "涤纶里布 黑色", 2.3, 1.9, ""},
    {"J2607", "外套", 3, "#3d6e8f", "羊毛呢 灰色", "醋酸里布 香槟", 2.5, 2.1, "37/38/39/40/41/42/43"},
    {"J2608", "外套", 3, "#c46f2e", "摇粒绒 军绿", "网眼里布 白色", 2.0, 1.7, ""},
};

// The outline is given as fractions of r. For example, at(0.5, 0.5) in the rect (10, 20, 100×200)
// is (60, 120).
QPainterPath garment(int kind, const QRectF &r)
{
    const double w = r.width(), h = r.height(), x = r.left(), y = r.top();
    QPainterPath p;
    auto at = [&](double fx, double fy) { return QPointF(x + fx * w, y + fy * h); };
    switch (kind) {
    case 1: // trousers
        p.moveTo(at(0.28, 0.05));
        p.lineTo(at(0.72, 0.05));
        p.lineTo(at(0.80, 0.95));
        p.lineTo(at(0.56, 0.95));
        p.lineTo(at(0.50, 0.32));
        p.lineTo(at(0.44, 0.95));
        p.lineTo(at(0.20, 0.95));
        break;
    case 2: // dress
        p.moveTo(at(0.38, 0.05));
        p.quadTo(at(0.50, 0.14), at(0.62, 0.05));
        p.lineTo(at(0.68, 0.10));
        p.lineTo(at(0.62, 0.38));
        p.lineTo(at(0.86, 0.95));
        p.lineTo(at(0.14, 0.95));
        p.lineTo(at(0.38, 0.38));
        p.lineTo(at(0.32, 0.10));
        break;
    // Covers kind 0, kind 3 and any other value. Only the sleeve ends differ, at 0.40 or 0.62 of
    // the height.
    default: { // shirt (0) and jacket (3, longer sleeves)
        const double sleeve = kind == 3 ? 0.62 : 0.40;
        p.moveTo(at(0.40, 0.06));
        p.quadTo(at(0.50, 0.14), at(0.60, 0.06));
        p.lineTo(at(0.80, 0.12));
        p.lineTo(at(0.95, sleeve));
        p.lineTo(at(0.84, sleeve + 0.04));
        p.lineTo(at(0.75, 0.30));
        p.lineTo(at(0.75, 0.92));
        p.lineTo(at(0.25, 0.92));
        p.lineTo(at(0.25, 0.30));
        p.lineTo(at(0.16, sleeve + 0.04));
        p.lineTo(at(0.05, sleeve));
        p.lineTo(at(0.20, 0.12));
        break;
    }
    }
    p.closeSubpath();
    return p;
}

} // namespace

QImage drawStylePicture(const QString &code, int kind, const QColor &colour, const QSize &size)
{
    // RGB32 has no alpha channel, so storeStyleImage stores these pictures without flattening.
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(0xf6, 0xf4, 0xef));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();
    // The garment fills the middle 80% of the width, from 6% to 78% of the height. The code label
    // sits below it, from 80% to 96%.
    const QRectF area(w * 0.1, h * 0.06, w * 0.8, h * 0.72);
    const QPainterPath body = garment(kind, area);
    // The outline width grows with the image but is never under 2 pixels. For example, a
    // 600-pixel-wide image gives 4.
    p.setPen(QPen(colour.darker(160), std::max(2.0, w / 150)));
    p.setBrush(colour);
    p.drawPath(body);
    // a seam and buttons give the flat shape some make
    p.setPen(QPen(colour.darker(130), std::max(1.0, w / 300), Qt::DashLine));
    // Shirts and jackets get a centre seam and five buttons, darker on light colours and lighter
    // on dark ones. Dresses get a line at 0.38, where garment() puts their waist.
    if (kind == 0 || kind == 3) {
        p.drawLine(QPointF(w / 2, area.top() + area.height() * 0.12), QPointF(w / 2, area.top() + area.height() * 0.9));
        p.setPen(Qt::NoPen);
        p.setBrush(colour.lightness() > 128 ? colour.darker(170) : colour.lighter(170));
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(QPointF(w / 2 + w * 0.025, area.top() + area.height() * (0.2 + i * 0.14)), w / 80, w / 80);
    } else if (kind == 2) {
        p.drawLine(QPointF(area.left() + area.width() * 0.38, area.top() + area.height() * 0.38),
                   QPointF(area.left() + area.width() * 0.62, area.top() + area.height() * 0.38));
    }
    QFont f = p.font();
    // The label height is 7.5% of the image. For example, 750 pixels gives 56.
    f.setPixelSize(int(h * 0.075));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(QRectF(0, h * 0.80, w, h * 0.16), Qt::AlignCenter, code);
    return img;
}

void loadCatalogueDemo(Database &db)
{
    using namespace catalogue;
    CompanySettings c = readCompany(db);
    // The unedited copy serves as "seen", so writeCompany's stale check fails only if the row
    // changes between these two calls.
    const CompanySettings seen = c;
    c.CNName = u("广州锦绣服装有限公司");
    c.CN = u("锦绣服装 生产管理系统");
    c.EN = QStringLiteral("Jinxiu Garment Co., Ltd.");
    c.HomPage = QStringLiteral("www.jinxiu-garment.example");
    c.Tel = QStringLiteral("020-84561234");
    c.Fax = QStringLiteral("020-84561235");
    c.Adress = u("广州市海珠区新港西路 88 号");
    // Styles with an empty sizes string take this list.
    c.WeiList = QStringLiteral("S/M/L/XL/XXL/XXXL");
    c.CLX = 0;
    c.LXSum = 0;
    c.MLX = false;
    c.RCount = 12;
    c.PicWidth = 120;
    c.PicHeight = 150;
    writeCompany(db, seen, c);

    for (const char *n : {"衬衫", "裤子", "连衣裙", "外套", "T恤"})
        db.exec(QStringLiteral("insert into ProductStyle (Name) values (?)"), {u(n)});
    QStringList fabrics;
    // Shell and lining fabrics are gathered once each, in first-seen order, skipping empty
    // linings.
    for (const DemoStyle &s : kStyles)
        for (const char *f : {s.shell, s.lining})
            if (*f && !fabrics.contains(u(f)))
                fabrics << u(f);
    for (const QString &f : std::as_const(fabrics))
        db.exec(QStringLiteral("insert into ClothStyle (Name) values (?)"), {f});
    int n = 0;
    // IDs are two-digit and zero-padded: the first size gets "01", the fifteenth "15".
    for (const char *s : {"XS", "S", "M", "L", "XL", "XXL", "XXXL", "26", "27", "28", "29", "30", "31", "32", "33"})
        db.exec(QStringLiteral("insert into SizeS (ID, Name) values (?, ?)"),
                {QStringLiteral("%1").arg(++n, 2, 10, QLatin1Char('0')), QString::fromLatin1(s)});
    n = 0;
    // These four positions are what positionsForNewStyle hands each style, so they must exist
    // before the style loop.
    for (const char *s : {"大床", "中床", "小床", "补床"})
        db.exec(QStringLiteral("insert into POSList (ID, Name) values (?, ?)"),
                {QStringLiteral("%1").arg(++n, 2, 10, QLatin1Char('0')), u(s)});
    for (const char *s : {"黑色", "白色", "藏青", "卡其", "酒红", "军绿", "米白", "浅蓝"})
        db.exec(QStringLiteral("insert into Color (Name) values (?)"), {u(s)});

    const QString suppliers[] = {u("华丰纺织"), u("永盛牛仔"), u("恒达针织"), u("美华呢绒")};
    // The first style is dated five months before today, and each later one five days on. For
    // example, n = 3 gives +15 days.
    const QDate issued = QDate::currentDate().addMonths(-5);
    n = 0;
    for (const DemoStyle &s : kStyles) {
        StyleDraft d;
        const bool lined = *s.lining != 0;
        // Suppliers rotate with n % 4. Unlined styles store null lining and second-supplier
        // fields.
        d.fields = {{QStringLiteral("ID"), QString::fromLatin1(s.code)},
                    {QStringLiteral("LeiBie"), u(s.category)},
                    {QStringLiteral("MianLiao"), u(s.shell)},
                    {QStringLiteral("MianQty"), s.shellQty},
                    {QStringLiteral("LiLiao"), lined ? u(s.lining) : QVariant()},
                    {QStringLiteral("LiQty"), s.liningQty},
                    {QStringLiteral("SupForshort1"), suppliers[n % 4]},
                    {QStringLiteral("SupForshort2"), lined ? u("锦纶里布") : QVariant()},
                    {QStringLiteral("DemoDate"), issued.addDays(n * 5)},
                    {QStringLiteral("WeiList"), *s.sizes ? QString::fromLatin1(s.sizes) : c.WeiList},
                    {QStringLiteral("BeiZhu"), u("1. 针距每3厘米12针；\n2. 整烫后折叠入胶袋，每袋一件。")}};
        d.accessories = {{u("主唛"), u("个"), 1, 0.07}, {u("洗水唛"), u("个"), 1, 0.04}, {u("吊牌"), u("个"), 1, 0.09},
                         {u("胶袋"), u("个"), 1, 0.12}};
        if (s.kind == 0 || s.kind == 3)
            d.colourAccessories = {{u("纽扣"), u("粒"), s.kind == 0 ? 7 : 5}, {u("缝纫线"), u("个"), 0.05}};
        else if (s.kind == 1)
            d.colourAccessories = {{u("拉链"), u("条"), 1}, {u("工字扣"), u("套"), 1}};
        else
            d.colourAccessories = {{u("隐形拉链"), u("条"), 1}};
        // n = 0, 3, 6 and so on: ten of the thirty styles get the contrast trim.
        if (n % 3 == 0)
            d.contrasts = {{u("领口滚边"), 0.2}};
        // how many garments of each size the four markers give; none is left empty
        const int sizeCount = d.fields.value(QStringLiteral("WeiList")).toString().split(QLatin1Char('/'), Qt::SkipEmptyParts).size();
        // One pattern per size position, in POSList order. Beyond six sizes a pattern repeats: for
        // trousers, k = 6 uses marker[0]. A zero count is stored as null.
        for (const auto &marker : {std::array{1, 2, 3, 3, 2, 1}, std::array{1, 1, 2, 2, 1, 1}, std::array{0, 1, 1, 1, 1, 0},
                                   std::array{1, 0, 0, 0, 0, 1}}) {
            QVariantList counts;
            for (int k = 0; k < sizeCount; ++k) {
                // This c is the count, and it shadows the CompanySettings c above.
                const int c = marker[static_cast<size_t>(k) % marker.size()];
                counts << (c ? QVariant(c) : QVariant());
            }
            d.positionCounts << counts;
        }
        addStyle(db, d);
        ++n;
    }
}

void writeCatalogueDemoPictures(const QString &shareFolder)
{
    // "Pictures/" is appended directly, so shareFolder must end with a separator.
    const QString folder = shareFolder + QStringLiteral("Pictures/");
    // what the picture search shows for a style without a picture
    QImage empty(600, 750, QImage::Format_RGB32);
    empty.fill(QColor(0xf2, 0xf2, 0xf2));
    {
        QPainter p(&empty);
        p.setPen(QPen(QColor(0xbb, 0xbb, 0xbb), 6, Qt::DashLine));
        p.drawRect(QRect(60, 60, 480, 630));
        QFont f = p.font();
        f.setPixelSize(64);
        p.setFont(f);
        p.setPen(QColor(0x99, 0x99, 0x99));
        p.drawText(empty.rect(), Qt::AlignCenter, u("无图片"));
    }
    // "skempty" is the name readThumbnail falls back to for a style without a picture.
    catalogue::storeStyleImage(empty, folder, QStringLiteral("skempty"));
    for (const DemoStyle &s : kStyles)
        catalogue::storeStyleImage(drawStylePicture(QString::fromLatin1(s.code), s.kind, QColor(QString::fromLatin1(s.colour))),
                                   folder, QString::fromLatin1(s.code));
}

} // namespace modista
