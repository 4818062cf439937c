/*
 * Tests the catalogue's rules on their own, without a workstation: size titles, the arithmetic of
 * photo paging, range checks on company settings, finding and storing style pictures, and the
 * style card's report template. Rules refuse by throwing RuleError; refusal turns a call into the
 * Msg it threw, or Msg::Done when nothing was thrown, so each case compares one value. Picture
 * tests work in a temporary directory and check what lands on disk through QImageReader.
 */
#include "catalogue/CatalogueData.h"
#include "catalogue/CatalogueRules.h"
#include "catalogue/CatalogueSchema.h"
#include "ReportRenderer.h"
#include "FramePIC.h"
#include "MessageCatalogue.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

using namespace modista;
using namespace modista::catalogue;

namespace {

// Returns Msg::Done when f throws nothing, so a passing check and a refusal compare the same way;
// exceptions other than RuleError propagate and fail the test.
Msg refusal(const std::function<void()> &f)
{
    try {
        f();
    } catch (const RuleError &e) {
        return e.msg();
    }
    return Msg::Done;
}

} // namespace

TEST(CatalogueRules, SizeTitlesComeFromTheStyleOrTheCompany)
{
    const QStringList company{"S", "M", "L"};
    const QString thirteen = "1/2/3/4/5/6/7/8/9/10/11/12/13";
    // Each case gives the style's own list, the company list and the expected first four titles.
    struct Case { QString style; QStringList company, first; };
    const Case cases[] = {
        {"S/M/L", company, {"S", "M", "L", ""}},           // the company's own list
        {" 26/27 / 28 ", company, {"26", "27", "28", ""}}, // its own, blanks dropped
        {"", company, {"S", "M", "L", ""}},                // none of its own
        {"", {}, {"", "", "", ""}},                        // neither: no titles
        {thirteen, company, {"1", "2", "3", "4"}},
    };
    for (const Case &c : cases) {
        const QStringList t = sizeTitles(c.style, c.company);
        // Titles always fill kSizeColumns slots, padded with blanks when fewer sizes exist.
        ASSERT_EQ(t.size(), kSizeColumns) << c.style.toStdString();
        EXPECT_EQ(t.mid(0, 4), c.first) << c.style.toStdString();
    }
    // a thirteenth size has no column
    EXPECT_EQ(sizeTitles(thirteen, company).last(), "12");
    EXPECT_EQ(refusal([&] { checkSizeList(thirteen); }), Msg::TooManySizes);
    EXPECT_EQ(refusal([&] { checkSizeList("1/2/3/4/5/6/7/8/9/10/11/12"); }), Msg::Done);
}

TEST(CatalogueRules, PagingNeverDividesByZero)
{
    // 120x150 thumbnails with a gap of 4 inside an 8-pixel margin: 5 by 2 is 10 a page
    const PhotoPaging ten = photoPaging(8 + 5 * 124, 8 + 2 * 154, 120, 150);
    EXPECT_EQ(ten.columns, 5);
    EXPECT_EQ(ten.rows, 2);
    // Pages round up and never fall below one: 25 → 3, 21 → 3, 20 → 2, 5 → 1, and 0 → 1.
    for (auto [styles, pages] : std::initializer_list<std::pair<int, int>>{{25, 3}, {20, 2}, {5, 1}, {0, 1}, {21, 3}})
        EXPECT_EQ(ten.pages(styles), pages) << styles;
    // Index 6 is the seventh thumbnail, row 1 and column 1 of a 5-wide grid, so both offsets are 4
    // plus one cell: 128 and 158.
    EXPECT_EQ(ten.x(6, 120), 4 + 124);
    EXPECT_EQ(ten.y(6, 150), 4 + 154);
    // an area smaller than one thumbnail, or none at all, still shows one a page
    for (auto [w, h] : std::initializer_list<std::pair<int, int>>{{50, 50}, {0, 0}, {-5, 3}}) {
        const PhotoPaging one = photoPaging(w, h, 120, 150);
        EXPECT_EQ(one.perPage(), 1);
        EXPECT_EQ(one.pages(25), 25);
    }
    // A zero thumbnail size still yields a positive count a page rather than a division by zero.
    EXPECT_EQ(photoPaging(500, 500, 0, 0).perPage() > 0, true);
}

TEST(CatalogueRules, CompanySettingsOutOfRangeAreRefused)
{
    CompanySettings ok;
    ok.WeiList = "S/M/L";
    // Default settings with a size list pass every check, so each case below spoils exactly one
    // field.
    EXPECT_EQ(refusal([&] { checkCompany(ok); }), Msg::Done);
    struct Case { const char *what; std::function<void(CompanySettings &)> spoil; Msg msg; };
    const Case cases[] = {
        {"rows 0", [](CompanySettings &c) { c.RCount = 0; }, Msg::OutOfRange},
        {"rows 5000", [](CompanySettings &c) { c.RCount = 5000; }, Msg::OutOfRange},
        {"width 0", [](CompanySettings &c) { c.PicWidth = 0; }, Msg::OutOfRange},
        {"height -1", [](CompanySettings &c) { c.PicHeight = -1; }, Msg::OutOfRange},
        {"13 sizes", [](CompanySettings &c) { c.WeiList = "1/2/3/4/5/6/7/8/9/10/11/12/13"; }, Msg::TooManySizes},
        {"no column choice", [](CompanySettings &c) { c.CLX = -1; }, Msg::ProductionLayoutIncomplete},
    };
    for (const Case &c : cases) {
        // Each case spoils a copy of the valid settings, so only that one field's refusal is
        // measured.
        CompanySettings s = ok;
        c.spoil(s);
        EXPECT_EQ(refusal([&] { checkCompany(s); }), c.msg) << c.what;
    }
}

TEST(CatalogueRules, PicturesAreFoundWhateverTheExtensionsCaseAndNeverOutsideTheFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Pictures/";
    QDir().mkpath(folder);
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    // The same picture is saved under differently cased extensions, one of them a PNG, to show
    // lookup ignores the extension's case.
    for (const char *name : {"A1.JPG", "B2.Jpg", "C3.jPG", "D4.png"})
        ASSERT_TRUE(img.save(folder + name, QByteArray(name).endsWith("png") ? "PNG" : "JPG"));
    for (const char *code : {"A1", "B2", "C3", "D4"})
        EXPECT_FALSE(stylePictureFile(folder, code).isEmpty()) << code;
    EXPECT_TRUE(stylePictureFile(folder, "E5").isEmpty());
    // a code that is no plain file name never becomes a path
    for (const char *code : {"../A1", "a/b", "..", ".hidden", "C:x", " A1", "a\\b"}) {
        EXPECT_TRUE(stylePictureTarget(folder, code).isEmpty()) << code;
        EXPECT_EQ(refusal([&] { checkStyleCode(code); }), Msg::CodeNotFileName) << code;
        EXPECT_EQ(refusal([&] { storeStylePicture(folder + "A1.JPG", folder, code); }), Msg::CodeNotFileName) << code;
    }
    // Nothing escaped into the parent of the picture folder.
    EXPECT_FALSE(QFile::exists(dir.path() + "/A1.jpg"));
}

TEST(CatalogueRules, AStoredPictureIsAJpegOfSensibleSizeReplacingOtherSpellings)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/share/Pictures/"; // made on the first store
    QImage big(3200, 2000, QImage::Format_ARGB32);
    big.fill(Qt::transparent);
    const QString src = dir.path() + "/pick.png";
    ASSERT_TRUE(big.save(src, "PNG"));
    QDir().mkpath(folder);
    QImage old(10, 10, QImage::Format_RGB32);
    old.fill(Qt::blue);
    ASSERT_TRUE(old.save(folder + "K1.PNG", "PNG"));
    // 3200 × 2000 is halved to 1600 × 1000, keeping the aspect, and the older K1.PNG is removed so
    // one picture stays per code.
    const QString stored = storeStylePicture(src, folder, "K1");
    EXPECT_EQ(stored, folder + "K1.jpg");
    QImageReader r(stored);
    EXPECT_EQ(r.format(), "jpeg");
    EXPECT_EQ(r.size(), QSize(1600, 1000));
    EXPECT_FALSE(QFile::exists(folder + "K1.PNG"));
    // a WebP picture, where Qt reads them, becomes a JPEG too
    if (QImageReader::supportedImageFormats().contains("webp")) {
        ASSERT_TRUE(old.save(dir.path() + "/pick.webp", "WEBP"));
        EXPECT_EQ(QImageReader(storeStylePicture(dir.path() + "/pick.webp", folder, "W1")).format(), "jpeg");
    }
    // a file that is no picture is refused and leaves the stored one alone
    QFile text(dir.path() + "/note.jpg");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    // An unreadable source is refused with PictureUnreadable, and the K1.jpg already stored keeps
    // its size.
    EXPECT_EQ(refusal([&] { storeStylePicture(text.fileName(), folder, "K1"); }), Msg::PictureUnreadable);
    EXPECT_EQ(QImageReader(stored).size(), QSize(1600, 1000));
    // thumbnails come scaled; a style without a picture shows skempty when there is one
    EXPECT_EQ(readThumbnail(folder, "K1", QSize(120, 150)).size(), QSize(120, 75));
    EXPECT_TRUE(readThumbnail(folder, "K2", QSize(120, 150)).isNull());
    // Once a picture named skempty exists, a style without one gets its thumbnail instead of a
    // null image.
    storeStyleImage(old, folder, "skempty");
    EXPECT_FALSE(readThumbnail(folder, "K2", QSize(120, 150)).isNull());
}

TEST(CatalogueRules, TheStyleCardPrintsTheStyleItsPictureAndAccessories)
{
    report::ReportTemplate t = styleCardTemplate();
    ASSERT_TRUE(t.setVariable("ID", "D2601"));
    ASSERT_TRUE(t.setVariable("PIC1", "/share/Pictures/D2601.jpg"));
    ASSERT_TRUE(t.setVariable("BeiZhu", "1. 针距每3厘米12针；\n2. 整烫后折叠入胶袋。"));
    report::TableDataSource bom({"Name", "Unit", "Qty", "Price"});
    bom.addRow({"主唛", "个", 1, 0.07});
    bom.addRow({"吊牌", "个", 2, 0.09});
    // The accessories feed the master source, and two rows fit one page.
    const report::ReportDocument doc = report::renderReport(t, {{report::kMasterSource, &bom}});
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.texts(0, "Style"), QStringList{"款式：D2601"});
    EXPECT_EQ(doc.texts(0, "Picture1"), QStringList{"/share/Pictures/D2601.jpg"});
    EXPECT_EQ(doc.texts(0, "D_Name"), (QStringList{"主唛", "吊牌"}));
    // The quantity total sums 1 + 2 = 3.
    EXPECT_EQ(doc.texts(0, "S_Qty"), QStringList{"3"});
    // the picture stands clear of the heading's fields
    QRectF picture;
    QList<QRectF> fields;
    // Collects the picture's rectangle and those of the six heading fields, so overlap can be
    // tested after the loop.
    for (const report::RenderedItem &it : doc.page(0).items) {
        const QString name = doc.object(it).name;
        if (name == "Picture1")
            picture = it.rect;
        else if (QStringList{"Style", "Class", "Shell", "Lining", "Sizes", "Date"}.contains(name))
            fields << it.rect;
    }
    // the processing notes keep their lines, under the totals
    QRectF totals, notes;
    for (const report::RenderedItem &it : doc.page(0).items) {
        if (doc.object(it).name == "S_Label")
            totals = it.rect;
        if (doc.object(it).name == "Remark")
            notes = it.rect;
    }
    // The notes start at or below the totals' bottom and are at least 10 high, so their two lines
    // are not clipped away.
    EXPECT_GE(notes.top(), totals.bottom());
    EXPECT_GE(notes.height(), 10);
    ASSERT_FALSE(picture.isNull());
    ASSERT_EQ(fields.size(), 6);
    for (const QRectF &f : fields)
        EXPECT_FALSE(f.intersects(picture));
}
