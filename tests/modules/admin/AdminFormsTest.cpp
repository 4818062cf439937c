/*
 * Drives the administration windows through their widgets: the rights window, the own-password
 * window, the user list and the log list. The workstation is seeded with one extra user, clerk,
 * beside admin. click and clickCell press named buttons and grid cells with real mouse events, and
 * rights reads back which modules a user may show or create. Each test opens a form with open<>,
 * acts through buttons, keys and actions, then checks the database and the prompts the fixture
 * recorded.
 */
#include "LazyQueryModel.h"
#include "Password.h"
#include "PublicUnit.h"
#include "Workstation.h"
#include "admin/AdminModule.h"
#include "admin/FrmChangePawwS.h"
#include "admin/FrmUseLog.h"
#include "admin/FrmUserADM.h"
#include "admin/FrmUserPower.h"
#include "GridLayout.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

namespace {

// Finds a push button by object name anywhere under the form. A missing button fails the assert
// and returns from the helper without clicking.
void click(QWidget &form, const QString &button)
{
    auto *b = form.findChild<QPushButton *>(button);
    ASSERT_TRUE(b) << button.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

// Clicks the cell of `formId`'s row under the column showing `field`.
void clickCell(QTableView *grid, const QString &formId, const QString &field)
{
    // Expects the grid's model to be a LazyQueryModel.
    auto *model = static_cast<LazyQueryModel *>(grid->model());
    int row = -1, column = -1;
    // The row is found by trimmed FormID, keeping the last match. The column is found by field
    // name, and visualRect maps the model index to where it is drawn, so a moved header section is
    // still hit.
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->value(r, "FormID").toString().trimmed() == formId)
            row = r;
    for (int c = 0; c < model->columnCount(); ++c)
        if (modelFieldName(model, c).compare(field, Qt::CaseInsensitive) == 0)
            column = c;
    ASSERT_GE(row, 0) << formId.toStdString();
    ASSERT_GE(column, 0) << field.toStdString();
    // Scrolling first brings the cell inside the viewport before the click at its centre.
    grid->scrollTo(model->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(model->index(row, column)).center());
}

} // namespace

// The administration windows driven as a person would, offscreen.
class AdminFormsTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        // clerk is inserted at setup with a hashed password, LB and DengJi 1, and PriceYN and
        // ShouQuanYN 0.
        startWorkstation(coreWith(admin::modules()), [](Database &db) {
            db.exec("insert into Users (UserID, UserName, PassW, LB, DengJi, PriceYN, ShouQuanYN) "
                    "values ('clerk', '仓管员', ?, 1, 1, 0, 0)",
                    {hashPassword("clerk-pass-1")});
        }, admin::registerForms);
    }
    // Lists a user's modules that hold show or new, ordered by FormID. Each entry is the trimmed
    // id followed by S for show and N for new, for example "Stor005SN".
    QStringList rights(const QString &userId)
    {
        QStringList out;
        QSqlQuery q = db().exec("select FormID, ShowYN, NewYN from QX where UserID=? and (ShowYN=1 or NewYN=1) "
                                "order by FormID",
                                {userId});
        while (q.next())
            out << q.value(0).toString().trimmed() + (q.value(1).toInt() ? "S" : "") + (q.value(2).toInt() ? "N" : "");
        return out;
    }
};

TEST_P(AdminFormsTest, RightsWindowGrantsByColumnTogglesACellAndSaves)
{
    auto f = open<TUserPowerForm>();
    f->resize(1200, 700);
    f->show();
    // the administrator is never offered
    ASSERT_EQ(f->UserList->count(), 1);
    EXPECT_EQ(f->UserList->itemData(0).toString(), "clerk");
    // a button without a user asks for one
    click(*f, "btnGrantShowYN");
    EXPECT_EQ(prompts.lastText(), messageText(Msg::NoUserChosen));

    f->UserList->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's pick
    // would.
    emit f->UserList->activated(0);
    EXPECT_EQ(f->UserID->text(), "clerk");
    // Once a user is loaded the user choice is locked; it is expected to unlock after the save
    // below.
    EXPECT_FALSE(f->UserList->isEnabled());
    // the warehouse's modules only: grant "查看" to all shown
    const int warehouse = f->Category->findText("仓库进销存");
    ASSERT_GE(warehouse, 0);
    f->Category->setCurrentIndex(warehouse);
    emit f->Category->activated(warehouse);
    const int shown = f->MDataSet->rowCount();
    // shown becomes the number of modules expected to hold show after the grant button.
    ASSERT_GT(shown, 5);
    click(*f, "btnGrantShowYN");
    // the layout moved the column: the button still acts on 查看, the cell on 新增
    QTableView *grid = f->DataGrid;
    // The section at logical index 2 is moved to visual position 9. The button and the cell clicks
    // are still expected to act on their fields by name.
    grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(2), 9);
    clickCell(grid, "Stor005", "NewYN");
    clickCell(grid, "Stor005", "FormName"); // not a right: nothing
    f->act.FileSave->trigger();
    // No prompt may appear during the save without a scripted answer.
    EXPECT_EQ(prompts.unscripted, 0);
    const QStringList got = rights("clerk");
    // Every shown module now holds show. Stor005 also holds new from the cell click, while Stor006
    // holds show only.
    EXPECT_EQ(got.size(), shown);
    EXPECT_TRUE(got.contains("Stor005SN"));
    EXPECT_TRUE(got.contains("Stor006S"));
    EXPECT_TRUE(f->UserList->isEnabled());
    EXPECT_TRUE(f->UserID->text().isEmpty());
    // One UseLog entry whose LX starts with QX is expected for each module changed for clerk.
    EXPECT_EQ(count("select count(*) from UseLog where LX like 'QX%' and SNO='clerk'"), shown);

    // saving without a user touches nothing
    f->act.FileSave->trigger();
    // After a save the user is cleared, so a second save stops at the no-user prompt and leaves
    // the rights as they were.
    EXPECT_EQ(prompts.lastText(), messageText(Msg::NoUserChosen));
    EXPECT_EQ(rights("clerk").size(), shown);
}

TEST_P(AdminFormsTest, WithoutTheGrantRightTheRightsWindowDoesNothing)
{
    // clerk gets show and edit on Ctrl08 but keeps ShouQuanYN 0. The rights window then opens
    // disabled, lists nobody and refuses to save with NoRight.
    db().exec("insert into QX (UserID, FormID, ShowYN, EditYN) values ('clerk', 'Ctrl08', 1, 1)");
    ASSERT_TRUE(pub->login("clerk", "clerk-pass-1"));
    auto f = open<TUserPowerForm>();
    f->show();
    EXPECT_FALSE(f->isEnabled());
    EXPECT_EQ(f->UserList->count(), 0);
    EXPECT_FALSE(f->save());
    EXPECT_EQ(prompts.lastText(), messageText(Msg::NoRight));
}

TEST_P(AdminFormsTest, ThePasswordWindowActsForWhoeverIsLoggedInNow)
{
    auto f = open<TChangePawwSForm>();
    f->show();
    // The name shown is that of whoever is logged in when the window is shown, which is
    // Administrator at start.
    EXPECT_EQ(f->UserName->text(), "Administrator");
    // a change of user while the window lives
    ASSERT_TRUE(pub->login("clerk", "clerk-pass-1"));
    // Hiding and showing the window again makes it pick up the new login.
    f->hide();
    f->show();
    QApplication::setActiveWindow(f.get());
    EXPECT_EQ(f->UserName->text(), "仓管员");
    f->edOld->setFocus();
    // admin's hash is kept to prove the change touches only the logged-in user's row.
    const QString adminHash = db().scalar("select PassW from Users where UserID='admin'").toString();
    QTest::keyClicks(f->edOld, "clerk-pass-1");
    // Return in the old-password box moves focus to the new-password box.
    QTest::keyClick(f->edOld, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->edNew);
    QTest::keyClicks(f->edNew, "clerk-pass-2");
    QTest::keyClick(f->edNew, Qt::Key_Return);
    QTest::keyClicks(f->edRepeat, "clerk-pass-2");
    QTest::keyClick(f->edRepeat, Qt::Key_Return); // Enter in the repeat box saves
    EXPECT_EQ(prompts.lastText(), messageText(Msg::Done));
    // The stored value is checked with verifyPassword against the new password.
    EXPECT_TRUE(verifyPassword(db().scalar("select PassW from Users where UserID='clerk'").toString(), "clerk-pass-2"));
    EXPECT_EQ(db().scalar("select PassW from Users where UserID='admin'").toString(), adminHash);
}

TEST_P(AdminFormsTest, TheUserListNeverReadsPasswordsAndResetsOnlyWithTheGrantRight)
{
    auto f = open<TUserADMForm>();
    f->show();
    // The list holds two rows, admin and clerk.
    EXPECT_EQ(f->MDataSet->rowCount(), 2);
    // PassW is not among the model's fields and the statement selects no "*", so password hashes
    // never reach the list.
    EXPECT_EQ(f->MDataSet->fieldIndex("PassW"), -1);
    EXPECT_FALSE(f->MDataSet->statement().contains("*"));
    f->DataGrid->selectRow(1);
    EXPECT_EQ(f->currentUser().userId, "clerk");
    // Two identical scripted answers are queued for the reset button's prompts.
    prompts.inputs = {"new-pass-99", "new-pass-99"};
    click(*f, "btnReset");
    EXPECT_EQ(prompts.lastText(), messageText(Msg::Done));
    EXPECT_TRUE(verifyPassword(db().scalar("select PassW from Users where UserID='clerk'").toString(), "new-pass-99"));
    // the user's type edited in the panel under the list
    f->act.FileEdit->trigger();
    // Index 4 of the LB box is expected to store LB 5.
    f->boxes.LB->setCurrentIndex(4);
    f->act.FileSave->trigger();
    EXPECT_EQ(count("select LB from Users where UserID='clerk'"), 5);
}

TEST_P(AdminFormsTest, TheLogListsAWeekToTomorrowByOperatorAndPrintsItsDates)
{
    const QDate today = QDate::currentDate();
    db().exec("insert into UseLog (LX, DanJu, SNO, Users, UseTime) values ('Add', 'Ctrl07', 'A1', '仓管员', ?)",
              {DateToText(today) + " 09:00:00"});
    db().exec("insert into UseLog (LX, DanJu, SNO, Users, UseTime) values ('Add', 'Ctrl07', 'A2', 'Administrator', ?)",
              {DateToText(today.addDays(-3)) + " 09:00:00"});
    db().exec("insert into UseLog (LX, DanJu, SNO, Users, UseTime) values ('Add', 'Ctrl07', 'A3', 'Administrator', ?)",
              {DateToText(today.addDays(-9)) + " 09:00:00"});
    auto f = open<TUseLogForm>();
    f->show();
    EXPECT_EQ(f->DTP1->date(), today.addDays(-7));
    EXPECT_EQ(f->DTP2->date(), today.addDays(1));
    EXPECT_EQ(f->MDataSet->rowCount(), 2);
    EXPECT_EQ(f->Users->findText("仓管员") >= 0, true);
    // Filtering by operator leaves only A1. Its FormName column shows the form's name for Ctrl07
    // rather than the id.
    f->searchFor("Users", "仓管员");
    ASSERT_EQ(f->MDataSet->rowCount(), 1);
    EXPECT_EQ(f->MDataSet->value(0, "SNO").toString(), "A1");
    EXPECT_EQ(f->MDataSet->value(0, "FormName").toString(), "用户管理");
    // Printing hands the range to the host as named values DT1 and DT2 in DateToText form.
    f->DoPrint();
    EXPECT_TRUE(host->lastNames.contains("DT1"));
    EXPECT_EQ(host->lastValues.at(host->lastNames.indexOf("DT1")), DateToText(today.addDays(-7)));
    EXPECT_EQ(host->lastValues.at(host->lastNames.indexOf("DT2")), DateToText(today.addDays(1)));
}

MODISTA_ON_EACH_BACKEND(AdminFormsTest);
