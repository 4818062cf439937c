/*
 * Drives the catalogue module's forms end to end on a workstation started with the warehouse and
 * catalogue modules, once per database backend. Each test opens a form with open<>, works its
 * actions and widgets directly, then checks the database through count and scalar, the prompts the
 * harness records, and what the host captured: sizes, company loads, print variables and modal
 * opens. SetUp seeds two size positions, one style category and the company size list, and points
 * the picture folder into a fresh temporary directory, so every test starts from the same rows and
 * an empty picture folder.
 */
#include "catalogue/CatalogueData.h"
#include "catalogue/CatalogueModule.h"
#include "catalogue/FrmComInfo.h"
#include "catalogue/FrmPhotoFind.h"
#include "catalogue/FrmProduct.h"
#include "FramePIC.h"
#include "LineGrid.h"
#include "MessageCatalogue.h"
#include "ReportDataSource.h"
#include "Workstation.h"
#include "warehouse/WarehouseModule.h"

#include <QAction>
#include <algorithm>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QSqlQuery>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

namespace {

// Resolves a message id to its catalogue text, so expectations compare against exactly what a
// prompt shows rather than a copied literal.
QString msg(Msg m)
{
    return messageText(m);
}

// Builds the module set from the warehouse and catalogue module lists, which is what the forms
// under test need to open.
ModuleCatalog catalogueCatalog()
{
    return coreWith(warehouse::modules() + catalogue::modules());
}

} // namespace

// Each TEST_P instance gets its own fixture, so a new temporary share and a freshly seeded
// workstation.
class CatalogueFormTest : public WorkstationTest {
protected:
    // Holds the picture folder; it goes away with the fixture, so a picture stored by one test
    // never reaches another.
    QTemporaryDir share;
    void SetUp() override
    {
        // The seed rows are what later counts rest on: positions '01' and '02' become two
        // ChanPinBOM2 lines per new style, and WeiList 'S/M/L' is the list a new style starts
        // with.
        startWorkstation(
            catalogueCatalog(),
            [](Database &db) {
                db.exec("insert into POSList (ID, Name) values ('01', '大床'), ('02', '小床')");
                db.exec("insert into ProductStyle (Name) values ('衬衫')");
                db.exec("update ChangGuiXinXi set WeiList = 'S/M/L'");
            },
            catalogue::registerForms);
        // Mirrors the seeded WeiList, so size titles agree with it without a company reload.
        host->sizes = {"S", "M", "L"};
        // The trailing slash matters: expectations build paths as PicturesFolder + "A1.jpg".
        pub->PicturesFolder = share.path() + "/Pictures/";
    }
    // A new style saved through the form.
    bool saveNew(TProductForm &f, const QString &code, const QString &sizes = {})
    {
        // FileNew puts the form into insert mode; sizes are typed only when given, so an empty
        // argument keeps the company list the form filled in, and the result of SaveRecord lets
        // refusals be asserted.
        f.act.FileNew->trigger();
        f.DBEdit1->setText(code);
        if (!sizes.isEmpty())
            f.DBWeiList->setText(sizes);
        return f.SaveRecord();
    }
    // Looks a style up by code through the search box, as a user would, so the form then shows
    // that style and its lines.
    void show(TProductForm &f, const QString &code)
    {
        f.edtID->setText(code);
        f.FindRecord();
    }
    // Totals a style's rows across the four detail tables, so creating or deleting a style can be
    // checked with one number.
    int lines(const QString &code)
    {
        int n = 0;
        for (const char *t : {"ChanPinBOM", "ChanPinBOM2", "ChanPinBOM4", "ChanPinBOM5"})
            n += count(QString("select count(*) from %1 where ID = ?").arg(t), {code});
        return n;
    }
};

TEST_P(CatalogueFormTest, NewStylesTakeTheCommonSizePositionsButTheDefaultStyleNone)
{
    auto f = open<TProductForm>();
    f->act.FileNew->trigger();
    // lines wait for the style to be saved and edited
    for (LineGrid *g : {f->BOMGrid, f->BOM2Grid, f->DBGrid1, f->DBGrid2})
        EXPECT_FALSE(g->isEditable());
    EXPECT_EQ(f->DBWeiList->text(), "S/M/L");
    f->DBEdit1->setText("A1");
    ASSERT_TRUE(f->SaveRecord());
    // Two positions were seeded, so a new style gets exactly two position lines.
    EXPECT_EQ(count("select count(*) from ChanPinBOM2 where ID = 'A1' and Name in ('大床', '小床')"), 2);
    // Lines follow the order of POSList: the second seeded position, '02', gets LineID 2.
    EXPECT_EQ(count("select count(*) from ChanPinBOM2 where ID = 'A1' and LineID = 2 and Name = '小床'"), 1);
    f->act.FileEdit->trigger();
    EXPECT_TRUE(f->BOM2Grid->isEditable());
    f->CancelEdit();

    // the default style cannot go, and keeps its lines
    show(*f, "00");
    // One accessory line on '00' gives the kept-lines check something to count.
    db().exec("insert into ChanPinBOM (ID, Name) values ('00', '主唛')");
    f->DeleteRecord();
    EXPECT_EQ(prompts.lastText(), msg(Msg::DefaultDataKept));
    EXPECT_EQ(count("select count(*) from ChanPin where ID = '00'"), 1);
    EXPECT_EQ(lines("00"), 1);
    // made again as new, it takes no positions
    db().exec("delete from ChanPinBOM where ID = '00'");
    db().exec("delete from ChanPin where ID = '00'");
    // Even when created anew, '00' gets no position lines, so the copying of positions skips the
    // default code itself, not just an existing row.
    ASSERT_TRUE(saveNew(*f, "00"));
    EXPECT_EQ(lines("00"), 0);

    // a style deleted takes all its lines along
    db().exec("insert into ChanPinBOM (ID, Name) values ('A1', '主唛')");
    db().exec("insert into ChanPinBOM5 (ID, Name) values ('A1', '领口')");
    show(*f, "A1");
    // After the two inserts A1 has two positions, one accessory and one contrast colour: 2 + 1 + 1
    // = 4.
    EXPECT_EQ(lines("A1"), 4);
    f->act.FileDelete->trigger();
    EXPECT_EQ(count("select count(*) from ChanPin where ID = 'A1'"), 0);
    EXPECT_EQ(lines("A1"), 0);
}

TEST_P(CatalogueFormTest, TakenCodesAndCodesThatAreNoFileNamesAreRefused)
{
    auto f = open<TProductForm>();
    ASSERT_TRUE(saveNew(*f, "A1"));
    for (const char *code : {"a1", "../x", "a/b"}) {
        EXPECT_FALSE(saveNew(*f, code)) << code;
        // A refused save leaves the form in edit mode with its input kept; CancelEdit is needed
        // before the next FileNew.
        EXPECT_FALSE(f->isBrowsing()) << code; // still editing, nothing lost
        f->CancelEdit();
    }
    // Only "a1" counts as taken, since A1 exists whatever the case of its letters; "../x" and
    // "a/b" get the file-name prompt instead.
    EXPECT_EQ(prompts.texts().filter(msg(Msg::AlreadyExists)).size(), 1);
    EXPECT_EQ(prompts.texts().filter("不能作为图片文件名").size(), 2);
    // The rows are '00' from the schema seed and A1; the two position lines are both A1's, since
    // '00' takes none.
    EXPECT_EQ(count("select count(*) from ChanPin"), 2); // 00 and A1
    EXPECT_EQ(count("select count(*) from ChanPinBOM2"), 2);
    // more than twelve sizes of its own
    EXPECT_FALSE(saveNew(*f, "B1", "1/2/3/4/5/6/7/8/9/10/11/12/13"));
    EXPECT_TRUE(prompts.lastText().contains("12"));
}

TEST_P(CatalogueFormTest, SizeColumnsAreTitledWithTheStylesOwnSizesOrTheCompanys)
{
    auto f = open<TProductForm>();
    ASSERT_TRUE(saveNew(*f, "A1"));
    ASSERT_TRUE(saveNew(*f, "P1", "26/27/28/29"));
    show(*f, "A1");
    // A1 has no sizes of its own, so the titles are the company's three followed by blanks;
    // untitled size columns such as S4 are hidden.
    EXPECT_EQ(f->sizeTitles().mid(0, 4), QStringList({"S", "M", "L", ""}));
    EXPECT_TRUE(f->BOM2Grid->isColumnHidden(f->BOM2Query->fieldIndex("S4")));
    show(*f, "P1");
    // P1's four sizes title S1 to S4, so S4 shows for it.
    EXPECT_EQ(f->sizeTitles().mid(0, 5), QStringList({"26", "27", "28", "29", ""}));
    EXPECT_FALSE(f->BOM2Grid->isColumnHidden(f->BOM2Query->fieldIndex("S4")));
    // LoadPrior steps back to A1, and the titles are rebuilt from the company list.
    f->act.LoadPrior->trigger();
    EXPECT_EQ(f->fieldValue("ID").toString(), "A1");
    EXPECT_EQ(f->sizeTitles().first(), "S");
}

TEST_P(CatalogueFormTest, AFailedSaveLeavesNothingBehindAndSaysSo)
{
    auto f = open<TProductForm>();
    ASSERT_TRUE(saveNew(*f, "A1"));
    db().exec("insert into ChanPinBOM (ID, Name, Qty) values ('A1', '主唛', 1)");
    show(*f, "A1");
    // the contrast colours' table is gone: the save's last write fails, after the accessories' went through
    db().exec("DROP TABLE ChanPinBOM5");
    f->act.FileEdit->trigger();
    const int row = f->appendDetailRow(f->BOMQuery);
    f->BOMQuery->setValue(row, "Name", "吊牌");
    f->BOM5Query->setValue(f->appendDetailRow(f->BOM5Query), "Name", "领口");
    f->DBMianQty->setText("2.5");
    // Prompts are counted before the save, so any new error prompt passes, whatever its text.
    const size_t before = prompts.shown.size();
    EXPECT_FALSE(f->SaveRecord());
    EXPECT_GT(prompts.shown.size(), before);
    EXPECT_FALSE(f->isBrowsing());
    // Still only the seeded accessory: the row added for this save did not stay.
    EXPECT_EQ(count("select count(*) from ChanPinBOM where ID = 'A1'"), 1);
    EXPECT_EQ(db().scalar("select MianQty from ChanPin where ID = 'A1'").toDouble(), 0.0);
    f->CancelEdit();
    // a new style: neither it nor its positions
    EXPECT_FALSE(saveNew(*f, "B1"));
    EXPECT_EQ(count("select count(*) from ChanPin where ID = 'B1'"), 0);
    EXPECT_EQ(count("select count(*) from ChanPinBOM2 where ID = 'B1'"), 0);
}

TEST_P(CatalogueFormTest, StoringAPictureNeedsTheEditRightAndStoresTheStyleOnScreen)
{
    auto f = open<TProductForm>();
    ASSERT_TRUE(saveNew(*f, "A1"));
    ASSERT_TRUE(saveNew(*f, "B1"));
    QImage img(900, 600, QImage::Format_RGB32);
    img.fill(Qt::green);
    const QString picked = share.path() + "/picked.webp.png";
    ASSERT_TRUE(img.save(picked, "PNG"));
    show(*f, "A1");
    // The picture is held for the style on screen, A1, until StorePicture writes it.
    ASSERT_TRUE(f->takePictureFile(picked));
    // moving on drops what was taken for A1: B1 gets nothing
    show(*f, "B1");
    // Moving to B1 dropped what was held for A1, so storing is refused with WrongFlow and nothing
    // is written for B1.
    EXPECT_FALSE(f->StorePicture());
    EXPECT_EQ(prompts.lastText(), msg(Msg::WrongFlow));
    EXPECT_TRUE(stylePictureFile(pub->PicturesFolder, "B1").isEmpty());
    show(*f, "A1");
    // "取图片" through its file dialog
    prompts.fileNames.push_back(picked);
    f->btnTakePic->click();
    EXPECT_EQ(f->shownPicture(), picked);
    // Without the edit right the store is refused with NoRight; the right is restored before the
    // store that must succeed.
    f->Power->EditYN = false;
    EXPECT_FALSE(f->StorePicture());
    EXPECT_EQ(prompts.lastText(), msg(Msg::NoRight));
    f->Power->EditYN = true;
    ASSERT_TRUE(f->StorePicture());
    // The stored file is always named after the code with .jpg, though the source was a PNG.
    EXPECT_EQ(stylePictureFile(pub->PicturesFolder, "A1"), pub->PicturesFolder + "A1.jpg");
    EXPECT_EQ(f->shownPicture(), pub->PicturesFolder + "A1.jpg");
    // printing hands the picture to the template
    f->DoPrint();
    const int at = host->lastNames.indexOf("PIC1");
    ASSERT_GE(at, 0);
    EXPECT_EQ(host->lastValues.at(at), pub->PicturesFolder + "A1.jpg");
    // the accessories print by their column names, whatever the grid's titles
    db().exec("insert into ChanPinBOM (ID, Name, Qty) values ('A1', '主唛', 2)");
    // The accessory was inserted behind the form, so the details must be reloaded before BOMQuery
    // holds it.
    f->reloadDetails();
    // Field names come from the query's columns, not from the grid's header titles, so "Name" is
    // found.
    report::ItemModelDataSource lines(f->BOMQuery);
    ASSERT_EQ(lines.rowCount(), 1);
    const int name = lines.fieldNames().indexOf("Name");
    ASSERT_GE(name, 0) << lines.fieldNames().join(',').toStdString();
    EXPECT_EQ(lines.value(0, name).toString(), "主唛");
}

TEST_P(CatalogueFormTest, CompanySettingsAreCheckedAndRebuildTheSizes)
{
    auto f = open<TComInfoForm>();
    EXPECT_EQ(f->cbWeiList->currentText(), "S/M/L");
    // Thirteen sizes are refused before anything is written.
    f->cbWeiList->setCurrentText("1/2/3/4/5/6/7/8/9/10/11/12/13");
    EXPECT_FALSE(f->SaveSettings());
    f->cbWeiList->setCurrentText("XS/S/M");
    // A row count that is no number is refused with a prompt naming that field; no company reload
    // and an unchanged WeiList show that neither refused save wrote anything.
    f->edRCount->setText("abc");
    EXPECT_FALSE(f->SaveSettings());
    EXPECT_TRUE(prompts.lastText().contains("生产单最小行数"));
    EXPECT_EQ(host->companyLoads, 0);
    EXPECT_EQ(db().scalar("select WeiList from ChangGuiXinXi").toString(), "S/M/L");

    f->edRCount->setText("15");
    f->DBEdit2->setText("新标题");
    // double-clicking a sample picks its layout
    TLayoutSample *each = nullptr;
    for (TLayoutSample *s : f->samples)
        if (!s->mlx && s->clx == 1 && !s->merged)
            each = s;
    ASSERT_TRUE(each);
    QTest::mouseDClick(each, Qt::LeftButton);
    EXPECT_TRUE(each->chosen());
    // Choosing one sample unchooses the rest, so exactly one stays chosen.
    EXPECT_EQ(std::count_if(f->samples.begin(), f->samples.end(), [](TLayoutSample *s) { return s->chosen(); }), 1);
    // The save writes the chosen sample's MLX 0, CLX 1 and LXSum 0 with row count 15 and the
    // title, then reloads the company once and gives the host the new sizes.
    ASSERT_TRUE(f->SaveSettings());
    EXPECT_EQ(host->sizes, QStringList({"XS", "S", "M"}));
    EXPECT_EQ(host->companyLoads, 1);
    QSqlQuery q = db().exec("select MLX, CLX, LXSum, RCount, CN from ChangGuiXinXi");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_EQ(q.value(3).toInt(), 15);
    EXPECT_EQ(q.value(4).toString(), "新标题");
    // an empty list is saved, and the sizes in use stay
    f->cbWeiList->setCurrentText("");
    ASSERT_TRUE(f->SaveSettings());
    EXPECT_EQ(host->sizes, QStringList({"XS", "S", "M"}));
    // another workstation's save in between is not overwritten
    db().exec("update ChangGuiXinXi set Tel = '123'");
    f->DBEdit1->setText("别的名字");
    EXPECT_FALSE(f->SaveSettings());
    EXPECT_EQ(db().scalar("select Tel from ChangGuiXinXi").toString(), "123");
}

TEST_P(CatalogueFormTest, PictureSearchPagesThroughWhatTheFilterFinds)
{
    // Styles K01 to K25; the first twenty are in the seeded category, the rest in another, and
    // style i is dated on day i of one month.
    for (int i = 1; i <= 25; ++i)
        db().exec("insert into ChanPin (ID, LeiBie, DemoDate) values (?, ?, ?)",
                  {QString("K%1").arg(i, 2, 10, QChar('0')), i <= 20 ? "衬衫" : "裤子", QDate(2026, 1, i)});
    // Only K01 has a picture of its own.
    catalogue::storeStyleImage(QImage(300, 400, QImage::Format_RGB32), pub->PicturesFolder, "K01");
    auto f = open<TPhotoFindForm>();
    // 8 + 5 × 124 by 8 + 2 × 154 fits 5 columns by 2 rows of 124 × 154 cells, so 10 a page.
    f->plPictures->resize(8 + 5 * 124, 8 + 2 * 154); // 10 a page
    ASSERT_TRUE(f->Search());
    // 25 styles plus the default '00' make 26, on pages of 10, 10 and 6, and '00' comes first.
    EXPECT_EQ(f->edCount->text(), "26"); // with the default style
    EXPECT_EQ(f->edPages->text(), "3");
    EXPECT_EQ(f->edPerPage->text(), "10");
    EXPECT_EQ(f->pageCodes(1).first(), "00");
    f->LastPage();
    EXPECT_EQ(f->currentPage(), 3);
    EXPECT_EQ(f->plPictures->findChildren<QLabel *>().size(), 6);
    // At the last page NextPage stays put, and a typed page beyond the last is ignored.
    f->NextPage();
    EXPECT_EQ(f->currentPage(), 3);
    f->edPage->setText("9");
    f->GoToTypedPage();
    EXPECT_EQ(f->currentPage(), 3);
    f->edPage->setText("2");
    f->GoToTypedPage();
    EXPECT_EQ(f->currentPage(), 2);

    // category and dates are bound; a category with a quote finds nothing and harms nothing
    f->cbLeiBie->setCurrentText("衬衫");
    f->chkDate->setChecked(true);
    f->dtFirst->setDate(QDate(2026, 1, 5));
    f->dtSecond->setDate(QDate(2026, 1, 24));
    ASSERT_TRUE(f->Search());
    // Category and dates together keep K05 to K20: 16 styles; '00' drops out because its category
    // differs.
    EXPECT_EQ(f->edCount->text(), "16");
    f->chkDate->setChecked(false);
    f->cbLeiBie->setEditable(true);
    // The quoted text is bound as a value, so it matches no category; the search fails with the
    // no-data prompt and the earlier pages stay.
    f->cbLeiBie->setCurrentText("x' or '1'='1");
    EXPECT_FALSE(f->Search());
    EXPECT_EQ(prompts.lastText(), "没有符合条件的数据");
    EXPECT_EQ(f->edCount->text(), "16"); // the pages stay
    // a range ignores the category, and clears it
    f->edFrom->setText("K01");
    f->edTo->setText("K03");
    ASSERT_TRUE(f->Search());
    EXPECT_EQ(f->edCount->text(), "3");
    EXPECT_TRUE(f->cbLeiBie->currentText().isEmpty());

    // an area smaller than one thumbnail shows one a page
    f->plPictures->resize(30, 30);
    f->edTo->clear();
    f->edFrom->clear();
    ASSERT_TRUE(f->Search());
    EXPECT_EQ(f->edPages->text(), "26");
    // the thumbnail comes scaled into the configured size; a double click opens the style
    f->edFrom->setText("K01");
    ASSERT_TRUE(f->Search());
    auto *thumb = f->plPictures->findChild<QLabel *>("thumb_K01");
    ASSERT_TRUE(thumb);
    EXPECT_LE(thumb->pixmap().height(), f->thumbSize().height());
    EXPECT_FALSE(thumb->pixmap().isNull());
    // Double-clicking a thumbnail selects its code and opens Base001 modally.
    QTest::mouseDClick(thumb, Qt::LeftButton);
    EXPECT_EQ(f->selected(), "K01");
    EXPECT_EQ(host->modal, QStringList({"Base001"}));
}

// Instantiates every test above once per database backend.
MODISTA_ON_EACH_BACKEND(CatalogueFormTest);
