#include "catalogue/CatalogueRules.h"
#include "Database.h"
#include "FramePIC.h"
#include "MessageCatalogue.h"

#include <algorithm>

namespace modista::catalogue {

QStringList splitSizes(const QString &list)
{
    QStringList out;
    for (const QString &s : list.split(QLatin1Char('/'))) {
        const QString t = s.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

QStringList sizeTitles(const QString &styleList, const QStringList &companySizes)
{
    const QStringList own = splitSizes(styleList);
    // Example: style "S/M/L" against company S/M/L/XL/XXL/XXXL keeps S, M, L; an empty list, or
    // one equal to the company's (case counted), takes the company's sizes.
    QStringList sizes = own.isEmpty() || own == companySizes ? companySizes : own;
    // Past twelve are cut off and short lists are padded with empty titles, so the result always
    // has exactly twelve entries.
    sizes = sizes.mid(0, kSizeColumns);
    while (sizes.size() < kSizeColumns)
        sizes << QString();
    return sizes;
}

void checkSizeList(const QString &list, const QString &field)
{
    if (splitSizes(list).size() > kSizeColumns)
        throw RuleError(Msg::TooManySizes, field, QStringLiteral("尺码清单“%1”").arg(list.trimmed()));
}

void checkStyleCode(const QString &code)
{
    if (code.trimmed().isEmpty())
        throw RuleError(Msg::CodeEmpty, QStringLiteral("ID"));
    if (!isPlainFileName(code))
        throw RuleError(Msg::CodeNotFileName, QStringLiteral("ID"), code);
}

void checkNewStyle(Database &db, const QString &code)
{
    checkStyleCode(code);
    // Both sides are lower-cased, so "k01" is refused when "K01" exists, in line with the no-case
    // unique index on ID.
    if (db.scalar(QStringLiteral("select count(*) from ChanPin where lower(ID) = lower(?)"), {code}).toInt() > 0)
        throw RuleError(Msg::AlreadyExists, QStringLiteral("ID"));
}

void checkStyleDeletable(const QString &code)
{
    if (code.trimmed() == kDefaultStyle)
        throw RuleError(Msg::DefaultDataKept);
}

void checkCompany(const CompanySettings &c)
{
    if (c.CLX < 0 || c.CLX > 1 || c.LXSum < 0 || c.LXSum > 1)
        throw RuleError(Msg::ProductionLayoutIncomplete);
    checkSizeList(c.WeiList, QStringLiteral("WeiList"));
    if (c.RCount < 1 || c.RCount > kMaxRows)
        throw RuleError(Msg::OutOfRange, QStringLiteral("RCount"),
                        QStringLiteral("生产单最小行数应在 1 到 %1 之间").arg(kMaxRows));
    if (c.PicWidth < kMinPicture || c.PicWidth > kMaxPicture)
        throw RuleError(Msg::OutOfRange, QStringLiteral("PicWidth"),
                        QStringLiteral("图片宽度应在 %1 到 %2 像素之间").arg(kMinPicture).arg(kMaxPicture));
    if (c.PicHeight < kMinPicture || c.PicHeight > kMaxPicture)
        throw RuleError(Msg::OutOfRange, QStringLiteral("PicHeight"),
                        QStringLiteral("图片高度应在 %1 到 %2 像素之间").arg(kMinPicture).arg(kMaxPicture));
}

int PhotoPaging::pages(int styles) const
{
    const int per = std::max(1, perPage());
    // Rounds up: 25 styles at 12 a page give (25+11)/12 = 3 pages; zero styles still give one.
    return std::max(1, (styles + per - 1) / per);
}

int PhotoPaging::x(int n, int width) const
{
    return kThumbGap + (width + kThumbGap) * (n % std::max(1, columns));
}

int PhotoPaging::y(int n, int height) const
{
    return kThumbGap + (height + kThumbGap) * (n / std::max(1, columns));
}

PhotoPaging photoPaging(int areaWidth, int areaHeight, int thumbWidth, int thumbHeight)
{
    PhotoPaging p;
    // Example: a 500×400 area with 120×150 thumbnails leaves 492×392, so 492/124 = 3 columns and
    // 392/154 = 2 rows; thumbnail 4 then sits at x 4+124 = 128, y 4+154 = 158.
    const int w = std::max(0, areaWidth - kAreaMargin), h = std::max(0, areaHeight - kAreaMargin);
    p.columns = std::max(1, w / std::max(1, thumbWidth + kThumbGap));
    p.rows = std::max(1, h / std::max(1, thumbHeight + kThumbGap));
    return p;
}

} // namespace modista::catalogue
