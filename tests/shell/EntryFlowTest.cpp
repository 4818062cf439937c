/*
 * Drives the real main window with the warehouse modules. It checks that every way of leaving an
 * unsaved goods-in note asks once, that a key whose action opens a message box acts once and the
 * next key still counts, and that numbers look alike in the grid, the totals and the export. The
 * fixture starts a workstation with core and warehouse modules and seeds one warehouse, one
 * material and one supplier. It then sets the work date, shows the main window, opens the note
 * through its menu action and fetches the form by id. typeNote starts a new note and fills its
 * header and lines through DocumentDriver.
 */
#include "DocumentDriver.h"
#include "GridExport.h"
#include "MainFrm.h"
#include "MessageCatalogue.h"
#include "NumberFormat.h"
#include "PubClass.h"
#include "Workstation.h"
#include "warehouse/StockDocForm.h"
#include "warehouse/WarehouseModule.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QSqlTableModel>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

namespace {

// Lets the key come up while its message box is open, as a clerk's finger
// does during the box's own event loop.
class ReleasingPrompter : public ScriptedPrompter {
public:
    // On its first message, the prompter sends the release of key to releaseTo, inside the box's
    // own turn. Resetting key stops later messages from releasing again.
    QWidget *releaseTo = nullptr;
    Qt::Key key = Qt::Key_unknown;
    int message(const QString &caption, const QString &text, Icon icon, Buttons buttons) override
    {
        if (releaseTo && key != Qt::Key_unknown)
            QTest::keyRelease(releaseTo, key);
        key = Qt::Key_unknown;
        return ScriptedPrompter::message(caption, text, icon, buttons);
    }
};

} // namespace

// The warehouse in the real main window, the goods-in note open.
class EntryFlowTest : public WorkstationTest {
protected:
    std::unique_ptr<TMainForm> main;
    TStockInForm *in = nullptr;

    void SetUp() override
    {
        startWorkstation(
            coreWith(warehouse::modules()),
            [](Database &db) {
                db.exec("insert into StockList (DataName) values ('A仓')");
                db.exec("insert into Materials (MateID, MateName, Unit) values ('M1', '全棉布', '米')");
                db.exec("insert into Supplyer (SupID, SupForshort) values ('S1', '华丰')");
            },
            [](FormRegistry &f) { warehouse::registerForms(f); });
        pub->WorkDate = QDate(2026, 3, 10);
        main = std::make_unique<TMainForm>(*pub, host->forms());
        main->show();
        // Every action is searched, and the one captioned like the goods-in menu entry is
        // triggered.
        for (QAction *a : main->menuBar()->findChildren<QAction *>())
            if (a->text() == "入仓单")
                a->trigger();
        in = qobject_cast<TStockInForm *>(main->moduleForm("Stor005"));
        ASSERT_TRUE(in);
    }
    // The window is destroyed here, before the base fixture's own teardown.
    void TearDown() override { main.reset(); }

    void typeNote(const QList<QVariantList> &lines)
    {
        in->act.FileNew->trigger();
        // The lines give only material, quantity and price.
        DocumentDriver(*in).fill({.header = {{"Stor", "A仓"}, {"SDate", "2026-03-09"}, {"SupID", "S1"}},
                                  .columns = {"MateID", "Qty", "Price"},
                                  .lines = lines});
    }
    int savedNotes() { return count("select count(*) from StockMateIn"); }
    QTabBar *tabs() { return main->findChild<QTabBar *>("Pagec"); }
};

// Every way out of a note being typed asks message 21: Yes saves, No drops
// the edits, Cancel keeps the note on screen as typed.
TEST_P(EntryFlowTest, LeavingANoteWithUnsavedEditsAsks)
{
    // The loops cover three ways times three answers, nine rounds. Each round empties the note
    // tables, shows the window again after a main-window close, reopens and types one line, then
    // scripts a single answer.
    const QString ask = messageText(Msg::SaveChanges);
    enum Way { Escape, TabClose, MainClose };
    const struct {
        Way way;
        const char *name;
    } ways[] = {{Escape, "Esc"}, {TabClose, "tab close"}, {MainClose, "main window close"}};
    const struct {
        int answer;
        bool saved, gone;
    } answers[] = {{Prompter::Yes, true, true}, {Prompter::No, false, true}, {Prompter::Cancel, false, false}};
    for (const auto &w : ways) {
        for (const auto &a : answers) {
            SCOPED_TRACE(std::string(w.name) + " answered " + std::to_string(a.answer));
            db().exec("delete from StockMateInDtl");
            db().exec("delete from StockMateIn");
            db().exec("delete from StockNumMate");
            main->show();
            main->ShowUForm("入仓单");
            typeNote({{"M1", 10, 5}});
            // Clearing shown here makes the count below see only the prompts raised by leaving.
            prompts.shown.clear();
            prompts.answers = {a.answer};
            switch (w.way) {
            case Escape:
                QTest::keyClick(in->DataGrid, Qt::Key_Escape);
                break;
            case TabClose: {
                const int i = tabs()->currentIndex();
                ASSERT_GE(i, 0);
                // The close button sits on the right or left of the tab depending on the style.
                QWidget *button = tabs()->tabButton(i, QTabBar::RightSide);
                if (!button)
                    button = tabs()->tabButton(i, QTabBar::LeftSide);
                ASSERT_TRUE(button);
                QTest::mouseClick(button, Qt::LeftButton);
                break;
            }
            case MainClose:
                main->close();
                break;
            }
            EXPECT_EQ(prompts.texts().count(ask), 1) << prompts.texts().join('|').toStdString();
            EXPECT_EQ(savedNotes(), a.saved ? 1 : 0);
            if (w.way == MainClose)
                EXPECT_EQ(main->isVisible(), !a.gone);
            else
                EXPECT_EQ(in->isVisible(), !a.gone);
            if (a.gone) {
                EXPECT_FALSE(in->act.FileSave->isEnabled()) << "nothing left being edited";
            } else {
                EXPECT_TRUE(in->act.FileSave->isEnabled()) << "still editing";
                ASSERT_EQ(in->DetailQuery->rowCount(), 1);
                EXPECT_EQ(in->lineValue(0, "Qty").toDouble(), 10.0);
                // Kept notes are dropped here so the next round starts with nothing being edited.
                in->act.FileCancle->trigger();
            }
        }
    }
}

// A key whose action opens a message box acts once, even when the key comes
// up while the box is open, and the next key is not lost.
TEST_P(EntryFlowTest, AKeyThatOpensAMessageActsOnceAndTheNextKeyCounts)
{
    // The form sends this round's message to box, as its shown list proves.
    ReleasingPrompter box;
    QTest::keyClick(in->DataGrid, Qt::Key_Home);
    ASSERT_TRUE(in->act.FileSave->isEnabled()) << "Home began a note";
    // The header is not filled, so no warehouse is set and the save below is refused with a
    // message.
    DocumentDriver(*in).fill({.columns = {"MateID", "Qty", "Price"}, .lines = {{"M1", 10, 5}}});
    // no warehouse: the save is refused with a message
    box.releaseTo = in->DataGrid;
    box.key = Qt::Key_End;
    // Only the press is sent; the release arrives while the refusal box is open. One message and
    // no saved note show that End acted once.
    QTest::keyPress(in->DataGrid, Qt::Key_End);
    EXPECT_EQ(box.shown.size(), 1u) << box.texts().join('|').toStdString();
    EXPECT_EQ(savedNotes(), 0);
    EXPECT_TRUE(in->act.FileSave->isEnabled());
    // F8 drops the note: it reaches the form
    QTest::keyClick(in->DataGrid, Qt::Key_F8);
    EXPECT_FALSE(in->act.FileSave->isEnabled()) << "F8 was swallowed";
    EXPECT_TRUE(in->act.FileNew->isEnabled());
}

// One look per kind of number: in the grid as typed and after saving, in
// the totals under it.
TEST_P(EntryFlowTest, NumbersLookTheSameEverywhere)
{
    typeNote({{"M1", 2.5, 31}, {"M1", 1000, 2.35}});
    // Reads the text the grid draws for a cell.
    auto cell = [&](int row, const char *field) {
        const int col = in->DetailQuery->fieldIndex(field);
        return cellLook(in->DataGrid, in->DetailQuery->index(row, col)).text;
    };
    const struct {
        int row;
        const char *field;
        const char *text;
    } cells[] = {{0, "Qty", "2.5"}, {0, "Price", "31.00"}, {0, "fMoney", "77.50"},
                 {1, "Qty", "1000"}, {1, "Price", "2.35"}, {1, "fMoney", "2,350.00"}};
    auto check = [&](const char *when) {
        SCOPED_TRACE(when);
        for (const auto &c : cells)
            EXPECT_EQ(cell(c.row, c.field), c.text) << c.field;
        EXPECT_EQ(in->findChild<QLabel *>("SumPL")->text(), "数量：1002.5    金额：2,427.50");
    };
    // Clearing the current index moves off the last line, so its edit is posted before the check.
    in->DataGrid->setCurrentIndex(QModelIndex()); // the last line posted
    check("typed");
    in->act.FileSave->trigger();
    ASSERT_FALSE(in->SNO.isEmpty()) << prompts.texts().join('|').toStdString();
    check("saved");
    // the export gives money and price cells the grid's look
    QStringList formats;
    for (const ExportColumn &c : exportColumns(in->DataGrid))
        if (c.title == "单价" || c.title == "金额" || c.title == "数量")
            formats << c.title + "=" + c.numberFormat;
    // Quantity gets no export format; price and money get the grid's patterns.
    EXPECT_EQ(formats, QStringList({"数量=", "单价=0.00", "金额=#,##0.00"}));
}

TEST(NumberFormat, OneLookPerKind)
{
    // Quantities ignore the places argument and drop trailing zeros: 0.125 stays 0.125 and -0.0000
    // shows as 0. Money rounds half away from zero on the decimal text, so 1880.005 gives 1,880.01
    // and 12.5 at 0 places gives 13.
    const struct {
        const char *field;
        QVariant value;
        int places;
        const char *text;
    } cases[] = {
        {"fMoney", 2350, 2, "2,350.00"},       {"fMoney", "1880.005", 2, "1,880.01"},
        {"MoneySum", 209446.7, 2, "209,446.70"}, {"fMoney", -1234567.5, 2, "-1,234,567.50"},
        {"fMoney", 12.5, 0, "13"},             {"Price", "31.0000", 2, "31.00"},
        {"Price_Avg", 2.345, 2, "2.35"},       {"Qty", "4755.5000", 2, "4755.5"},
        {"SumQty", 10.0, 2, "10"},             {"QtyLess", "-0.0000", 2, "0"},
        {"Qty_Check", 0.125, 2, "0.125"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatNumber(numberKindOf(c.field), c.value, c.places), c.text) << c.field;
    bool ok = true;
    // A null value gives empty text and sets ok to false.
    EXPECT_TRUE(formatNumber(NumberKind::Money, QVariant(), 2, &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(numberKindOf("MateName"), NumberKind::Other);
    // A name like PriceYN is Other, so matching a name's start is not enough to pick a kind.
    EXPECT_EQ(numberKindOf("PriceYN"), NumberKind::Other);
}

// Instantiates the suite once for each back end.
MODISTA_ON_EACH_BACKEND(EntryFlowTest);
