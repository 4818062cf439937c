#pragma once
#include "catalogue/CatalogueRules.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace modista {
class Database;
}

// What the catalogue's forms and demo read and write, without a window.
namespace modista::catalogue {

// The style record's choice lists.
enum class NameList { Categories, Fabrics, Suppliers };
QStringList names(Database &db, NameList list);
// The common size positions (POSList) in their order: (ID, Name).
QList<QPair<QString, QString>> sizePositions(Database &db);

// The size positions a new style starts with: the common ones, none for
// the default style.
QList<QPair<QString, QString>> positionsForNewStyle(Database &db, const QString &code);

// A style written outside the form (the demo factory): the record's columns
// by name, its accessories (Name, Unit, Qty, Price) and contrast colours
// (Name, Qty); checked as the form checks a new style, with the size
// positions a new style starts with, in one transaction.
struct StyleDraft {
    QVariantMap fields; // ID, LeiBie, MianLiao, ... as in ChanPin
    QList<QVariantList> accessories, colourAccessories, contrasts;
    // per size position, in order: the garments of each size its marker yields
    QList<QVariantList> positionCounts;
};
void addStyle(Database &db, const StyleDraft &style);

// The one row of company settings.
CompanySettings readCompany(Database &db);
// Checks `edited` and writes it in one transaction, provided the server
// still holds `seen` (another workstation's save in between: message 70).
void writeCompany(Database &db, const CompanySettings &seen, const CompanySettings &edited);

// The picture search's filter. A style range (or one style when `to` is
// empty) ignores the category.
struct StyleFilter {
    QString from, to, category;
    bool byDate = false;
    QDate first, second;
};
// The where clause (without "where"; empty for every style) and its values.
QString styleCondition(const StyleFilter &f, QVariantList *params);
// The codes of the styles the filter finds, in code order.
QStringList findStyles(Database &db, const StyleFilter &f);

// Pictures. A picked image file (any format Qt reads) becomes `code`.jpg in
// `folder`, no larger than kMaxPictureSide either way; returns the stored
// path. Refuses a code that is no plain file name and a file it cannot read.
inline constexpr int kMaxPictureSide = 1600;
QString storeStylePicture(const QString &source, const QString &folder, const QString &code);
// Writes an image as the picture of `code`, as storeStylePicture does.
QString storeStyleImage(const QImage &image, const QString &folder, const QString &code);
// The picture of `code` read already scaled into `box` (proportional); the
// folder's "skempty" picture when the style has none; null when neither.
QImage readThumbnail(const QString &folder, const QString &code, const QSize &box);

} // namespace modista::catalogue
