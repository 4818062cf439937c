/*
 * Exercises the warehouse lists and pickers against seeded notes on each backend. Goods-in,
 * goods-out and stock-take notes are saved through their forms, then the lists are filtered,
 * totalled, formatted, printed and used to open documents or fill note lines. The picking helper
 * plays the person in a pick list. setPickListDriver installs it for the lists that forms open,
 * and TearDown clears it again so that no test's driver carries into the next.
 */
#include "WarehouseFixture.h"
#include "ModuleKit.h"
#include "FormReports.h"
#include "warehouse/FrmMaterials.h"
#include "warehouse/FrmStockJZ.h"
#include "warehouse/FrmStockQry.h"
#include "PdfText.h"
#include "PickList.h"
#include "warehouse/FrmSuplyer.h"
#include "LazyQueryModel.h"
#include "MessageCatalogue.h"
#include "Money.h"
#include "SelectForms.h"
#include "warehouse/StockPosting.h"
#include "Workstation.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSqlTableModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

using namespace modista;
using namespace modista::test;

namespace {

// Catalogue text for a message code, compared with what the prompter last showed; the code must
// exist in the catalogue, since the lookup result is dereferenced as is.
QString msg(int code)
{
    return QString::fromUtf8(findMessage(code)->text);
}

// Picks the rows whose MateID is in `codes`, in that order, as a person would.
std::function<void(TBaseQryForm &)> picking(QStringList codes, QStringList *seenStor = nullptr)
{
    // The codes and the pointer are captured by value, so the QStringList behind seenStor must
    // outlive every call. The combo named Stor is recorded only when the list has one.
    return [codes, seenStor](TBaseQryForm &list) {
        if (seenStor)
            if (auto *stor = list.findChild<QComboBox *>("Stor"))
                *seenStor << stor->currentText();
        // Fetched first so that the row scan below sees every row of the result, not only those
        // loaded so far.
        list.MDataSet->fetchAll();
        // Codes are taken in the given order. Each row whose MateID equals the code is made
        // current and chosen. A code matching two rows is chosen twice, and a code matching none
        // chooses nothing.
        for (const QString &code : codes)
            for (int r = 0; r < list.MDataSet->rowCount(); ++r)
                if (list.MDataSet->value(r, "MateID").toString() == code) {
                    list.DataGrid->setCurrentIndex(list.MDataSet->index(r, 0));
                    list.DataSel->trigger();
                }
    };
}

} // namespace

class WarehouseQueryTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        // Seed: M1 is in class 面料, while M2 and M3 are in 辅料. The suppliers' phone numbers end in
        // -1 and -2, which the supplier list filter relies on.
        startWorkstation(
            warehouseCatalog(),
            [](Database &db) {
                for (const char *w : {"A仓", "B仓"})
                    db.exec("insert into StockList (DataName) values (?)", {w});
                for (const char *c : {"面料", "辅料"})
                    db.exec("insert into MaterialsClass (DataName) values (?)", {c});
                for (auto [id, name, cls] :
                     {std::tuple{"M1", "全棉布", "面料"}, {"M2", "拉链", "辅料"}, {"M3", "纽扣", "辅料"}})
                    db.exec("insert into Materials (MateID, MateName, GuiGe, Unit, ClassName) values (?, ?, '150cm', '米', ?)",
                            {id, name, cls});
                db.exec("insert into Supplyer (SupID, SupForshort, Tel) values ('S1', '华丰', '0571-1'), ('S2', '永达', '0571-2')");
            },
            warehouse::registerForms);
        // Fixed, so that anything the forms take from the work date does not depend on the day the
        // test runs.
        pub->WorkDate = QDate(2026, 3, 10);
    }
    // Clears the pick-list driver so that a later test's lists are not answered by this test's
    // script.
    void TearDown() override { setPickListDriver({}); }
    static QString sum(TBaseQryForm &f, const QString &field)
    {
        EXPECT_TRUE(f.waitForTotals());
        auto *e = f.SumPL->findChild<QLineEdit *>("Sum_" + field);
        return e ? e->text() : QStringLiteral("<none>");
    }
    // Sets both pickers; the range applies only at the next FileFind.
    static void range(TStockDocQryForm &f, const QDate &from, const QDate &to)
    {
        f.DTP1->setDate(from);
        f.DTP2->setDate(to);
    }
};

TEST_P(WarehouseQueryTest, DocumentListsShowTheLinesWithTheirTotalsAndFilters)
{
    auto in = open<TStockInForm>();
    // Goods-in at A: M1 10×5=50, M2 4×1.25=5, M3 100×0.1=10; at B: M1 3×6=18. Goods-out at A takes
    // M1 2 and M2 1. The stock-take at A counts M3 as 90.
    saveStockNote(*in, "A仓", "2026-03-02", "S1", {{"M1", 10, 5}, {"M2", 4, 1.25}, {"M3", 100, 0.1}});
    saveStockNote(*in, "B仓", "2026-03-06", "S2", {{"M1", 3, 6}});
    auto out = open<TStockOutForm>();
    saveStockNote(*out, "A仓", "2026-03-07", "S1", {{"M1", 2, 0}, {"M2", 1, 0}});
    auto take = open<TStockCheckForm>();
    saveStockNote(*take, "A仓", "2026-03-08", "", {{"M3", 90, 0}});

    auto inListForm = open<TStockInQryForm>();

    auto &inList = *inListForm;
    EXPECT_EQ(inList.DTP1->date(), QDate::currentDate()) << "both pickers start at today";
    range(inList, QDate(2026, 3, 1), QDate(2026, 3, 31));
    inList.act.FileFind->trigger();
    // Four lines from two notes of two suppliers; quantity 10+4+100+3=117.
    EXPECT_EQ(inList.MDataSet->rowCount(), 4);
    EXPECT_EQ(sum(inList, "CusS"), "2");
    EXPECT_EQ(sum(inList, "SNOS"), "2");
    EXPECT_EQ(sum(inList, "QtyS"), "117");
    EXPECT_EQ(sum(inList, "Money"), "83.00"); // 50 + 5 + 10 + 18
    EXPECT_GT(inList.DataGrid->horizontalHeader()->count() - inList.DataGrid->horizontalHeader()->hiddenSectionCount(), 10)
        << "the stored layout shows the list";

    // Supplier "s2" is matched case aside, leaving B's single line of 3. M1 gives 10+3=13. Class
    // 辅料 gives M2 4 + M3 100 = 104. The range 3-5 to 3-6 keeps only the B note. A quoted code is
    // taken as a literal value, so it matches no row and the total box is empty.
    struct Case {
        const char *what;
        std::function<void(TStockInQryForm &)> set;
        int rows;
        const char *qty;
    } cases[] = {
        {"supplier", [](TStockInQryForm &f) { f.SupID->setText("s2"); }, 1, "3"},
        {"material", [](TStockInQryForm &f) { f.MateID->setText("M1"); }, 2, "13"},
        {"class", [](TStockInQryForm &f) { f.ClassName->setCurrentText("辅料"); }, 2, "104"},
        {"dates", [](TStockInQryForm &f) { range(f, QDate(2026, 3, 5), QDate(2026, 3, 6)); }, 1, "3"},
        {"quote in a code", [](TStockInQryForm &f) { f.SupID->setText("S1' or '1'='1"); }, 0, ""},
    };
    for (const Case &c : cases) {
        // A fresh list for each case, so one case's filter is not left set for the next.
        auto fForm = open<TStockInQryForm>();
        auto &f = *fForm;
        range(f, QDate(2026, 3, 1), QDate(2026, 3, 31));
        c.set(f);
        f.act.FileFind->trigger();
        EXPECT_EQ(f.MDataSet->rowCount(), c.rows) << c.what;
        EXPECT_EQ(sum(f, "QtyS"), c.qty) << c.what;
    }

    auto outListForm = open<TStockOutQryForm>();

    auto &outList = *outListForm;
    range(outList, QDate(2026, 3, 1), QDate(2026, 3, 31));
    outList.act.FileFind->trigger();
    // Money at A's average prices: M1 50/10=5, so 2×5=10; M2 5/4=1.25, so 1×1.25=1.25; together
    // 11.25.
    EXPECT_EQ(outList.MDataSet->rowCount(), 2);
    EXPECT_EQ(sum(outList, "QtyS"), "3");
    EXPECT_EQ(sum(outList, "Money"), "11.25") << "at the average prices of A仓";

    auto takeListForm = open<TStockCheckQryForm>();

    auto &takeList = *takeListForm;
    range(takeList, QDate(2026, 3, 1), QDate(2026, 3, 31));
    // B has no stock-take. At A, the one line counts 90 against a book quantity of 100 from the
    // goods-in, because the goods-out took no M3.
    takeList.Stor->setCurrentText("B仓");
    takeList.act.FileFind->trigger();
    EXPECT_EQ(takeList.MDataSet->rowCount(), 0);
    takeList.Stor->setCurrentText("A仓");
    takeList.act.FileFind->trigger();
    ASSERT_EQ(takeList.MDataSet->rowCount(), 1);
    EXPECT_EQ(sum(takeList, "QtyS"), "90");
    EXPECT_EQ(takeList.MDataSet->value(0, "Qty_KC").toDouble(), 100.0);

    // printing hands the two dates to the template
    inList.act.FilePrint->trigger();
    // Template Stor052 is previewed. Positions 2 and 3 of the report names and values carry DT1
    // and DT2 as ISO dates; the earlier positions are not checked here.
    ASSERT_EQ(host->previewed, QStringList{"Stor052"});
    EXPECT_EQ(host->lastNames.mid(2, 2), (QStringList{"DT1", "DT2"}));
    EXPECT_EQ(host->lastValues.mid(2, 2), (QStringList{"2026-03-01", "2026-03-31"}));
}

TEST_P(WarehouseQueryTest, DocumentListsShowMonthDayDatesAndTwoPlacePrices)
{
    auto in = open<TStockInForm>();
    saveStockNote(*in, "A仓", "2026-03-02", "S1", {{"M1", 10, 5}, {"M2", 4, 1.25}});
    auto out = open<TStockOutForm>();
    saveStockNote(*out, "A仓", "2026-03-07", "S1", {{"M2", 2, 0}});
    auto take = open<TStockCheckForm>();
    saveStockNote(*take, "A仓", "2026-03-08", "", {{"M1", 9, 0}});

    // the first line of each list; its layout right-aligns the numbers
    using Shown = std::map<QString, QString>;
    struct Case {
        const char *what;
        std::function<std::unique_ptr<TStockDocQryForm>()> open;
        Shown shown;
    };
    // The goods-in first line is M1 at 5.00, 10×5=50.00. The goods-out line M2 2 at A's average
    // 1.25 gives 2.50. The stock-take line M1 shows A's average 50/10=5.00. Every date shows as
    // month-day.
    const Case cases[] = {
        {"goods-in lines", [&] { return std::unique_ptr<TStockDocQryForm>(open<TStockInQryForm>()); },
         {{"SDate", "03-02"}, {"Price", "5.00"}, {"fMoney", "50.00"}}},
        {"goods-out lines", [&] { return std::unique_ptr<TStockDocQryForm>(open<TStockOutQryForm>()); },
         {{"SDate", "03-07"}, {"Price", "1.25"}, {"fMoney", "2.50"}}},
        {"stock-take lines", [&] { return std::unique_ptr<TStockDocQryForm>(open<TStockCheckQryForm>()); },
         {{"SDate", "03-08"}, {"Price", "5.00"}}},
    };
    for (const Case &c : cases) {
        auto f = c.open();
        range(*f, QDate(2026, 3, 1), QDate(2026, 3, 31));
        f->act.FileFind->trigger();
        ASSERT_GE(f->MDataSet->rowCount(), 1) << c.what;
        for (const auto &[field, text] : c.shown) {
            const int col = f->MDataSet->fieldIndex(field);
            ASSERT_GE(col, 0) << c.what << " " << field.toStdString();
            EXPECT_FALSE(f->DataGrid->isColumnHidden(col)) << c.what << " " << field.toStdString();
            // The style option the view would paint with, so the text and alignment are checked as
            // drawn, not as stored.
            const QStyleOptionViewItem look = cellLook(f->DataGrid, f->MDataSet->index(0, col));
            EXPECT_EQ(look.text.toStdString(), text.toStdString()) << c.what << " " << field.toStdString();
            // Only numeric columns are expected right-aligned; the date's alignment is not
            // checked.
            if (field != "SDate") {
                EXPECT_EQ(look.displayAlignment, Qt::AlignRight | Qt::AlignVCenter) << c.what;
            }
        }
        EXPECT_EQ(f->DataGrid->model()->headerData(f->MDataSet->fieldIndex("SDate"), Qt::Horizontal).toString(), "日期")
            << c.what;
    }
}

TEST_P(WarehouseQueryTest, ChoosingALineOpensItsDocument)
{
    auto in = open<TStockInForm>();
    const QString first = saveStockNote(*in, "A仓", "2026-03-02", "S1", {{"M1", 10, 5}});
    const QString second = saveStockNote(*in, "A仓", "2026-03-03", "S2", {{"M2", 4, 2}});
    ASSERT_NE(first, second);

    auto listForm = open<TStockInQryForm>();

    auto &list = *listForm;
    range(list, QDate(2026, 3, 1), QDate(2026, 3, 31));
    list.act.FileFind->trigger();
    // Row 0 is the earlier note. Choosing it asks the host for form Stor005, which loads that
    // note.
    list.DataGrid->setCurrentIndex(list.MDataSet->index(0, 0));
    list.DataSel->trigger();
    EXPECT_EQ(host->asked, QStringList{"Stor005"});
    auto *doc = qobject_cast<TStockInForm *>(host->moduleForm("Stor005"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->SNO, first);
    EXPECT_EQ(doc->masterValue("SupID").toString(), "S1");
    EXPECT_EQ(doc->lineValue(0, "MateID").toString(), "M1");

    // a note being edited keeps its work
    doc->act.FileEdit->trigger();
    // While the document is being edited, choosing another line leaves it on its note.
    list.DataGrid->setCurrentIndex(list.MDataSet->index(1, 0));
    list.DataSel->trigger();
    EXPECT_EQ(doc->SNO, first);
    doc->act.FileCancle->trigger();
    // Row 1 is still current, so choosing again after the cancel loads the second note.
    list.DataSel->trigger();
    EXPECT_EQ(doc->SNO, second);
    EXPECT_EQ(doc->lineValue(0, "MateID").toString(), "M2");
}

TEST_P(WarehouseQueryTest, StockListFillsGoodsOutAndStockTakeLines)
{
    auto in = open<TStockInForm>();
    // At A, M1 comes in twice, 10×5 and 10×7, so it stands at 20 with an average of 120/20=6; M2
    // 4×1.25; at B, M3 8×1. That gives three stock rows, quantity 32, money 120+5+8=133.
    saveStockNote(*in, "A仓", "2026-03-02", "S1", {{"M1", 10, 5}, {"M2", 4, 1.25}, {"M1", 10, 7}});
    saveStockNote(*in, "B仓", "2026-03-02", "S1", {{"M3", 8, 1}});

    auto stockForm = open<TStockNumQryForm>();

    auto &stock = *stockForm;
    EXPECT_EQ(stock.MDataSet->rowCount(), 3) << "filled when opened";
    EXPECT_EQ(sum(stock, "Sum"), "3");
    EXPECT_EQ(sum(stock, "QtySum"), "32");
    EXPECT_EQ(sum(stock, "MoneySum"), "133.00"); // 20*6 + 4*1.25 + 8*1
    // Narrows the open list to B's single row.
    stock.searchFor("Stor", "B仓");
    EXPECT_EQ(stock.MDataSet->rowCount(), 1);

    struct Case {
        int mode;
        const char *price, *book;
    };
    // Mode 4 opens a goods-out note, the other mode a stock-take. Both take M1's A average of 6.
    // Only the stock-take shows the book quantity, 20.
    for (const Case c : {Case{4, "6", ""}, Case{5, "6", "20"}}) {
        SCOPED_TRACE(c.mode);
        std::unique_ptr<TStockDocForm> doc;
        if (c.mode == 4)
            doc = open<TStockOutForm>();
        else
            doc = open<TStockCheckForm>();
        doc->act.FileNew->trigger();
        // With no warehouse chosen, picking lines is refused with message 35.
        doc->cbStor->setCurrentIndex(-1);
        prompts.shown.clear();
        doc->pickLines(0);
        EXPECT_EQ(prompts.lastText(), msg(35));

        doc->cbStor->setCurrentText("A仓");
        QStringList stors;
        setPickListDriver(picking({"M1", "M2"}, &stors));
        doc->pickLines(0);
        EXPECT_EQ(stors, QStringList{"A仓"}) << "the list shows the note's warehouse";
        ASSERT_EQ(doc->DetailQuery->rowCount(), 2) << "the first pick fills the empty line, the next appends";
        EXPECT_EQ(doc->lineValue(0, "MateName").toString(), "全棉布");
        // The price is written at four places and trailing zeros are trimmed, so 6.0000 compares
        // as 6.
        EXPECT_EQ(Money::fromVariant(doc->lineValue(0, "Price")).toString(4).remove(QRegularExpression("\\.?0+$")),
                  c.price);
        EXPECT_EQ(doc->lineValue(1, "MateID").toString(), "M2");
        // Qty_KC exists only on stock-take lines. For goods-out the expected text is empty.
        const QVariant book = doc->DetailQuery->fieldIndex("Qty_KC") >= 0 ? doc->lineValue(0, "Qty_KC") : QVariant();
        EXPECT_EQ(book.isNull() ? QString() : Money::fromVariant(book).toString(0), QString::fromLatin1(c.book));

        // a code not in the warehouse opens the stock list of that warehouse
        stors.clear();
        // M3 is stocked only at B, so typing it on an A note opens A's stock list. The script
        // picks M2 there, which replaces M3 in that line.
        setPickListDriver(picking({"M2"}, &stors));
        const int row = doc->appendLine();
        doc->setLineValue(row, "MateID", "M3");
        // The list opens from the event loop, so the events are processed before the checks.
        QCoreApplication::processEvents();
        EXPECT_EQ(stors, QStringList{"A仓"});
        EXPECT_EQ(doc->lineValue(row, "MateID").toString(), "M2");
        EXPECT_EQ(doc->DetailQuery->rowCount(), 3);
        doc->act.FileCancle->trigger();
    }
}

TEST_P(WarehouseQueryTest, MaterialListFillsGoodsInLinesAndOpensMaterials)
{
    auto in = open<TStockInForm>();
    in->act.FileNew->trigger();
    int lists = 0;
    // Counts the lists opened and checks that each one is the material list Stor050.
    setPickListDriver([&](TBaseQryForm &list) {
        ++lists;
        EXPECT_EQ(list.FormID, "Stor050");
        picking({"M3"})(list);
    });
    // An unknown code opens the list; picking M3 fills its name and unit into the same line.
    in->setLineValue(0, "MateID", "zz");
    QCoreApplication::processEvents();
    EXPECT_EQ(lists, 1) << "an unknown code opens the material list";
    EXPECT_EQ(in->lineValue(0, "MateID").toString(), "M3");
    EXPECT_EQ(in->lineValue(0, "MateName").toString(), "纽扣");
    EXPECT_EQ(in->lineValue(0, "Unit").toString(), "米");
    // A lower-case known code is resolved without a list and without the event loop.
    in->setLineValue(0, "MateID", "m1");
    EXPECT_EQ(lists, 1) << "a known code, case aside, fills the line at once";
    EXPECT_EQ(in->lineValue(0, "MateName").toString(), "全棉布");

    // the supplier button writes code and short name
    setPickerDriver([](TSelectBaseForm &picker) {
        QTest::keyClicks(picker.Edit1, "S2");
        QTest::keyClick(picker.Edit1, Qt::Key_Return);
    });
    // Opens the supplier picker, which the script answers by typing S2 and Return; the driver is
    // then cleared for later pickers.
    in->btnAll->trigger();
    setPickerDriver({});
    EXPECT_EQ(in->masterValue("SupID").toString(), "S2");
    EXPECT_EQ(in->masterValue("SupForShort").toString(), "永达");
    in->act.FileCancle->trigger();

    // the list in normal mode opens the materials form on the row's material
    auto listForm = open<TMaterialsQryForm>();
    auto &list = *listForm;
    EXPECT_EQ(list.MDataSet->rowCount(), 3);
    QHeaderView *header = list.DataGrid->horizontalHeader();
    // logicalIndex(0) is the column at visual position 0, so this checks the stored layout's
    // order, not the model's.
    EXPECT_EQ(list.MDataSet->fieldName(header->logicalIndex(0)).toLower(), "mateid") << "the layout's first column leads";
    EXPECT_EQ(list.MDataSet->headerData(header->logicalIndex(0), Qt::Horizontal).toString(), "编号");
    EXPECT_TRUE(header->isSectionHidden(list.MDataSet->fieldIndex("ID")));
    EXPECT_EQ(sum(list, "Sum"), "3");
    // Class 辅料 leaves M2 and M3. Choosing row 1 in normal mode opens form Stor002 on M3.
    list.ClassName->setCurrentText("辅料");
    list.act.FileFind->trigger();
    ASSERT_EQ(list.MDataSet->rowCount(), 2);
    list.DataGrid->setCurrentIndex(list.MDataSet->index(1, 0));
    list.DataSel->trigger();
    auto *mat = qobject_cast<TMaterialsForm *>(host->moduleForm("Stor002"));
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->DBEID->text(), "M3");
    EXPECT_EQ(mat->DBEName->text(), "纽扣");

    // mode 2 writes the code into an edit box and closes
    QLineEdit target;
    // In edit-box mode the chosen code is written to the target.
    setPickListDriver(picking({"M2"}));
    EXPECT_TRUE(SelectMaterialForEdit(*host, &target));
    EXPECT_EQ(target.text(), "M2");
}

TEST_P(WarehouseQueryTest, SaveTakesTheHeaderAsTyped)
{
    auto in = open<TStockInForm>();
    in->act.FileNew->trigger();
    auto *sup = in->plMaster->findChild<QLineEdit *>("SupID");
    // setText does not emit editingFinished, so it is emitted by hand. The lower-case code is then
    // replaced by the stored S2, and its short name is filled.
    sup->setText("s2");
    emit sup->editingFinished();
    EXPECT_EQ(sup->text(), "S2") << "the code as stored";
    EXPECT_EQ(in->plMaster->findChild<QLineEdit *>("SupForShort")->text(), "永达");
    in->cbStor->setCurrentText("B仓");
    in->setLineValue(0, "MateID", "M1");
    in->setLineValue(0, "Qty", 2);
    in->setLineValue(0, "Price", 3);
    // Line money is derived as 2×3, shown at two places.
    EXPECT_EQ(in->lineValue(0, "fMoney").toString(), "6.00");
    in->act.FileSave->trigger();
    EXPECT_TRUE(prompts.shown.empty()) << prompts.lastText().toStdString();
    QSqlQuery q = db().exec("select SupID, SupForShort, Stor from StockMateIn where SNO=?", {in->SNO});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "S2");
    EXPECT_EQ(q.value(1).toString(), "永达");
    EXPECT_EQ(q.value(2).toString(), "B仓");
}

TEST_P(WarehouseQueryTest, MaterialsAndSuppliersRefuseMissingAndDuplicateCodes)
{
    struct MateCase {
        const char *code, *name;
        int message; // 0: saved
    } mates[] = {{"  ", "新布", 9}, {"M9", " ", 1}, {"M1", "别名", 6}, {"m1", "别名", 6}, {" M9 ", "新布", 0}};
    auto mat = open<TMaterialsForm>();
    for (const MateCase &c : mates) {
        SCOPED_TRACE(c.code);
        prompts.shown.clear();
        mat->act.FileNew->trigger();
        ASSERT_TRUE(mat->IsNew);
        mat->DBEID->setText(c.code);
        mat->DBEName->setText(c.name);
        const bool saved = mat->SaveRecord();
        EXPECT_EQ(saved, c.message == 0);
        EXPECT_EQ(prompts.lastText(), c.message ? msg(c.message) : QString());
        // A refused record is cancelled before the next case starts a new one.
        if (!saved)
            mat->act.FileCancle->trigger();
    }
    EXPECT_EQ(db().scalar("select MateName from Materials where MateID='M9'").toString(), "新布");
    EXPECT_EQ(db().scalar("select count(*) from Materials").toInt(), 4);

    struct SupCase {
        const char *code, *shortName;
        int message;
    } sups[] = {{"", "新厂", 9},     {"S9", "", 10},      {"s1", "新厂", 6},
                {"S9", "华丰", 6},   {"S9", "S2", 6},     {"S9", "新厂", 0}};
    auto sup = open<TSuplyerForm>();
    for (const SupCase &c : sups) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.shortName);
        prompts.shown.clear();
        sup->act.FileNew->trigger();
        sup->DBEdit1->setText(c.code);
        sup->DBEdit2->setText(c.shortName);
        const bool saved = sup->SaveRecord();
        EXPECT_EQ(saved, c.message == 0);
        EXPECT_EQ(prompts.lastText(), c.message ? msg(c.message) : QString());
        if (!saved)
            sup->act.FileCancle->trigger();
    }
    EXPECT_EQ(db().scalar("select count(*) from Supplyer").toInt(), 3);
    // the quick-find box takes a short name
    sup->edtID->setText("永达");
    sup->FindRecord();
    EXPECT_EQ(sup->DBEdit1->text(), "S2");

    auto listForm = open<TSuplyerQryForm>();

    auto &list = *listForm;
    EXPECT_EQ(sum(list, "Sum"), "3");
    // "-2" in the phone filter matches only S2's 0571-2.
    list.findChild<QLineEdit *>("Tel_L")->setText("-2");
    list.act.FileFind->trigger();
    ASSERT_EQ(list.MDataSet->rowCount(), 1);
    QLineEdit target;
    // Mode 2 with a target edit: choosing a row writes its code to the edit.
    list.SetQueryMode(2);
    list.SetTargetEdit(&target);
    list.DataGrid->setCurrentIndex(list.MDataSet->index(0, 0));
    list.DataSel->trigger();
    EXPECT_EQ(target.text(), "S2");
}

// A list shown again reads the server again: its rows, totals and choices.
TEST_P(WarehouseQueryTest, AListShownAgainReadsTheServerAgain)
{
    auto in = open<TStockInForm>();
    saveStockNote(*in, "A仓", "2026-03-02", "S1", {{"M1", 10, 5}});
    auto stock = open<TStockNumQryForm>();
    auto periods = open<TStockJZQryForm>();
    // Both lists are shown first, so the hide and show below counts as being shown again.
    for (TBaseQryForm *f : {static_cast<TBaseQryForm *>(stock.get()), static_cast<TBaseQryForm *>(periods.get())})
        f->show();
    stock->act.FileFind->trigger();
    EXPECT_EQ(sum(*stock, "QtySum"), "10");
    // Changed behind the open lists: a second note adds 5, and a closing period is inserted
    // directly.
    saveStockNote(*in, "A仓", "2026-03-03", "S1", {{"M1", 5, 5}});
    db().exec("insert into StockMateJZSNO (SNO, Dt2) values ('2026-03', '2026-03-31')");
    EXPECT_EQ(periods->SNO->findText("2026-03"), -1);
    // Shown again, the lists re-read the server. The stock is 10+5=15, and the new period stands
    // at index 1, after the empty choice.
    for (TBaseQryForm *f : {static_cast<TBaseQryForm *>(stock.get()), static_cast<TBaseQryForm *>(periods.get())}) {
        f->hide();
        f->show();
    }
    EXPECT_EQ(sum(*stock, "QtySum"), "15");
    EXPECT_EQ(periods->SNO->findText("2026-03"), 1);
}

TEST_P(WarehouseQueryTest, ClosingResultsNarrowToDifferences)
{
    // M1 closes with no difference. M2 is 1 short and M3 2 over, so only those two count as
    // differences.
    db().exec("insert into StockMateJZS (SNO, Stor, MateID, QtyBF, QtyIn, QtyOut, QtyMore, QtyLess, QtyCF) values "
              "('2026-03', 'A仓', 'M1', 0, 10, 2, 0, 0, 8), ('2026-03', 'A仓', 'M2', 0, 5, 0, 0, 1, 4), "
              "('2026-03', 'B仓', 'M3', 0, 3, 0, 2, 0, 5)");
    db().exec("insert into StockMateJZSNO (SNO, Dt2) values ('2026-03', '2026-03-31')");
    auto fForm = open<TStockJZQryForm>();
    auto &f = *fForm;
    EXPECT_EQ(f.SNO->findText("2026-03"), 1) << "the periods, after an empty choice";
    f.act.FileFind->trigger();
    EXPECT_EQ(f.MDataSet->rowCount(), 3);
    // Checking the box narrows the shown rows at once, without a new find.
    f.cbWrong->setChecked(true);
    EXPECT_EQ(f.MDataSet->rowCount(), 2);
    EXPECT_EQ(sum(f, "QtyMore"), "2");
    EXPECT_EQ(sum(f, "QtyLess"), "1");
    // At B only M3 has a row. It is a difference, so unchecking the box still shows one row.
    f.Stor->setCurrentText("B仓");
    f.act.FileFind->trigger();
    EXPECT_EQ(f.MDataSet->rowCount(), 1);
    f.cbWrong->setChecked(false);
    EXPECT_EQ(f.MDataSet->rowCount(), 1);
    f.SNO->setCurrentText("2026-03");
    // Print passes the period and the warehouse at positions 4 and 5 of the report names and
    // values.
    f.act.FilePrint->trigger();
    EXPECT_EQ(host->lastNames.mid(4, 2), (QStringList{"SNO", "Stor"}));
    EXPECT_EQ(host->lastValues.mid(4, 2), (QStringList{"2026-03", "B仓"}));
}

TEST_P(WarehouseQueryTest, GoodsInPrintoutCarriesHeaderLinesAndTotals)
{
    auto in = open<TStockInForm>();
    // Lines total 10+4+100=114 in quantity and 50+5+10=65.00 in money.
    const QString sno = saveStockNote(*in, "A仓", "2026-03-02", "S1", {{"M1", 10, 5}, {"M2", 4, 1.25}, {"M3", 100, 0.1}});
    // Called first, so that the report names and values carry this note's header.
    in->fillReportVars();
    const report::ReportDocument doc =
        renderFormReport(db(), "Stor005", in->DetailQuery, in->reportNames(), in->reportValues(), true);
    ASSERT_GE(doc.pageCount(), 1);
    EXPECT_EQ(doc.reportTemplate().title, "入仓单");
    EXPECT_EQ(doc.texts(0, "No"), QStringList{"单号：" + sno});
    EXPECT_EQ(doc.texts(0, "Date"), QStringList{"日期：2026-03-02"});
    EXPECT_EQ(doc.texts(0, "Supplier"), QStringList{"厂商：S1  华丰"});
    EXPECT_EQ(doc.texts(0, "Stor"), QStringList{"仓库：A仓"});
    EXPECT_EQ(doc.texts(0, "D_MateName"), (QStringList{"全棉布", "拉链", "纽扣"}));
    EXPECT_EQ(doc.texts(0, "S_Qty"), QStringList{"114"});
    EXPECT_EQ(doc.texts(0, "S_fMoney"), QStringList{"65.00"});
    EXPECT_EQ(doc.texts(0, "PageNo"), QStringList{"第 1 页 / 共 1 页"});
    // the PDF's text layer reads back as printed
    QTemporaryDir dir;
    QString error;
    // The PDF is written and its text read back, which must equal the texts the document drew on
    // each page.
    ASSERT_TRUE(report::writePdf(doc, dir.filePath("in.pdf"), &error)) << error.toStdString();
    const QStringList read = pdfPageTexts(dir.filePath("in.pdf"));
    EXPECT_EQ(read, drawnPageTexts(doc));
    EXPECT_TRUE(read.value(0).contains("入仓单") && read.value(0).contains("单号：" + sno)) << read.value(0).toStdString();

    auto take = open<TStockCheckForm>();
    // M1 is counted as 9 against a book quantity of 10 from the goods-in.
    saveStockNote(*take, "A仓", "2026-03-03", "", {{"M1", 9, 0}});
    take->fillReportVars();
    const report::ReportDocument t =
        renderFormReport(db(), "Stor007", take->DetailQuery, take->reportNames(), take->reportValues(), true);
    EXPECT_EQ(t.texts(0, "S_Qty_Check"), QStringList{"9"});
    EXPECT_EQ(t.texts(0, "S_Qty_KC"), QStringList{"10"});
}

MODISTA_ON_EACH_BACKEND(WarehouseQueryTest);
