#include "PayrollFixture.h"
#include "LazyQueryModel.h"
#include "Money.h"
#include "payroll/FrmJJ_Emplyoeer.h"

#include <QAction>
#include <QStandardItemModel>

namespace modista::test {

namespace {

class WorkerTest : public PayrollTest {
protected:
    static void typeIn(TJJ_EmplyoeerForm &f, const char *field, const QString &text)
    {
        f.plFields->findChild<QLineEdit *>(field)->setText(text);
    }
    static void show(TJJ_EmplyoeerForm &f, const QString &id)
    {
        f.ShowWorker(id);
    }
};

} // namespace

TEST_P(WorkerTest, NumbersAreRequiredUniqueAndKeptOnceWorkNamesThem)
{
    db().exec("insert into JJ_GZItemGD (Name, AddOrRed, fMoney) values ('保险', '减', 17), ('全勤奖', '加', 100)");
    auto f = open<TJJ_EmplyoeerForm>();
    f->act.FileNew->trigger();
    typeIn(*f, "Name", "王五");
    EXPECT_FALSE(f->SaveRecord());
    EXPECT_EQ(prompts.lastText(), "编码不能为空。");
    typeIn(*f, "ID", "E3");
    typeIn(*f, "Name", "");
    EXPECT_FALSE(f->SaveRecord());
    EXPECT_EQ(prompts.lastText(), "名称不能为空。");
    typeIn(*f, "ID", "e1"); // 张三's number, in other letters
    typeIn(*f, "Name", "王五");
    EXPECT_FALSE(f->SaveRecord());
    EXPECT_EQ(count("select count(*) from JJ_Employeer"), 2);
    typeIn(*f, "ID", "E3");
    ASSERT_TRUE(f->SaveRecord()) << prompts.lastText().toStdString();

    // the fixed items: the usual amount, changed for this worker
    f->act.FileEdit->trigger();
    f->ItemsGD->setCurrentIndex(f->ItemsGDModel->index(0, 0)); // 保险
    f->bNewClick();
    f->bNewClick(); // once only
    ASSERT_EQ(f->ItemQuery->rowCount(), 1);
    f->ItemQuery->setValue(0, "fMoney", "21");
    ASSERT_TRUE(f->SaveRecord()) << prompts.lastText().toStdString();
    auto money = [&](const char *sql) { return Money::fromVariant(db().scalar(sql)).toString(2); };
    EXPECT_EQ(money("select fMoney from JJ_EmGZItemGD where EMID = 'E3' and ItemCap = '保险'"), "21.00");
    EXPECT_EQ(money("select fMoney from JJ_GZItemGD where Name = '保险'"), "17.00");

    // a number no work names may change, and its items go with it
    f->act.FileEdit->trigger();
    typeIn(*f, "ID", "E4");
    ASSERT_TRUE(f->SaveRecord()) << prompts.lastText().toStdString();
    EXPECT_EQ(count("select count(*) from JJ_EmGZItemGD where EMID = 'E4'"), 1);
    // one that piece work names may not
    db().exec("insert into JJ_EMQtyMst (SNO, SDate, EMID, EMName) values ('JF1', '2026-03-10', 'E4', '王五')");
    f->act.FileEdit->trigger();
    typeIn(*f, "ID", "E5");
    EXPECT_FALSE(f->SaveRecord());
    EXPECT_EQ(prompts.lastText(), "工号 E4 已被计件、奖励或扣款记录使用，不能修改。");
    EXPECT_EQ(count("select count(*) from JJ_Employeer where ID = 'E4'"), 1);
    f->act.FileCancle->trigger();

    // the list filters on the worker number and opens the worker
    auto list = open<TJJ_EmployeerQryForm>();
    list->searchFor("ID", "e4");
    ASSERT_EQ(list->MDataSet->rowCount(), 1);
    show(*f, "E1");
    EXPECT_EQ(f->fieldValue("Name").toString(), "张三");
}

// The check that a worker number is still free of work runs inside the
// save: piece work booked from a second workstation after the form read
// the worker refuses the change of number.
TEST_P(WorkerTest, NumberChangeRefusedWhenAnotherWorkstationBooksWorkMeanwhile)
{
    auto f = open<TJJ_EmplyoeerForm>();
    show(*f, "E1");
    f->act.FileEdit->trigger();
    typeIn(*f, "ID", "E9");
    auto other = scratch.connect();
    other->exec("insert into JJ_EMQtyMst (SNO, SDate, EMID, EMName) values ('JF9', '2026-03-10', 'E1', '张三')");
    EXPECT_FALSE(f->SaveRecord());
    EXPECT_EQ(prompts.lastText(), "工号 E1 已被计件、奖励或扣款记录使用，不能修改。");
    EXPECT_EQ(count("select count(*) from JJ_Employeer where ID = 'E1'"), 1);
    EXPECT_EQ(count("select count(*) from JJ_Employeer where ID = 'E9'"), 0);
    // the work gone again, the same edit goes through
    other->exec("delete from JJ_EMQtyMst where SNO = 'JF9'");
    ASSERT_TRUE(f->SaveRecord()) << prompts.lastText().toStdString();
    EXPECT_EQ(count("select count(*) from JJ_Employeer where ID = 'E9'"), 1);
}

MODISTA_ON_EACH_BACKEND(WorkerTest);

} // namespace modista::test
