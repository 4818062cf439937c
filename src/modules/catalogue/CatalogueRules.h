#pragma once
#include <QString>
#include <QStringList>

namespace modista {
class Database;
}

// The catalogue's checks and small computations, without widgets: size
// titles, size lists, company settings, style codes, the picture search's
// page arithmetic. Refusals throw RuleError.
namespace modista::catalogue {

inline constexpr int kSizeColumns = 12;     // S1..S12 of the size positions
inline const QString kDefaultStyle = QStringLiteral("00");

// "S/M/L" into its sizes, blanks around each dropped, empty parts left out.
QStringList splitSizes(const QString &list);
// The titles of S1..S12 for a style: its own list when it has one that is
// not the company's, else the company's sizes; always twelve, unused empty.
QStringList sizeTitles(const QString &styleList, const QStringList &companySizes);
// A size list of at most twelve sizes (an empty one passes); `field` is the
// field the refusal points at.
void checkSizeList(const QString &list, const QString &field = QStringLiteral("WeiList"));

// A style code that will name its picture file: not empty and a plain file
// name (no folder, no "..").
void checkStyleCode(const QString &code);
// A new style's code is not taken yet (case ignored): message 6 otherwise.
void checkNewStyle(Database &db, const QString &code);
// The default style is kept: message 62.
void checkStyleDeletable(const QString &code);

struct CompanySettings {
    QString CNName, CN, EN, HomPage, Tel, Fax, Adress, WeiList;
    int CLX = 0;         // 0 by size, 1 by colour; -1 not chosen
    int LXSum = 0;       // 1 merged, 0 each apart; -1 not chosen
    bool MLX = false;    // several styles on one sheet
    int RCount = 10;
    int PicWidth = 120, PicHeight = 150;
};
// Refuses a layout not fully chosen (message 37), more than twelve sizes,
// a minimum row count outside 1..200 and thumbnails outside 16..1200 pixels.
void checkCompany(const CompanySettings &c);
inline constexpr int kMaxRows = 200, kMinPicture = 16, kMaxPicture = 1200;

// The picture search's pages over an area of the given client size.
struct PhotoPaging {
    int columns = 1, rows = 1; // at least one each: a small area still shows one picture
    int perPage() const { return columns * rows; }
    // at least one page
    int pages(int styles) const;
    // thumbnail n (0-based on its page): its top-left corner
    int x(int n, int width) const;
    int y(int n, int height) const;
};
inline constexpr int kThumbGap = 4, kAreaMargin = 8;
PhotoPaging photoPaging(int areaWidth, int areaHeight, int thumbWidth, int thumbHeight);

} // namespace modista::catalogue
