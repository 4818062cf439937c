/*
 * Tests quick-adding a customer from a code and a short name, first through the rule function and
 * then through the customer form's entry row as a user types it. Both tests use the OrdersTest
 * fixture, which seeds customers K1 (华联) and K2 (百货).
 */
#include "OrdersFixture.h"
#include "orders/FrmCustomer.h"
#include "orders/OrdersRules.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

class CustomerFormTest : public OrdersTest {};

// Each case records the message number of any RuleError thrown, the result returned, and whether
// the customer count grew by exactly one when a customer was added.
TEST_P(CustomerFormTest, QuickAddShowsTheOneCustomerOfAShortNameOrAddsOne)
{
    // With K3 added, 百货 names two customers (K2 and K3) while 华联 still names only K1, so the first
    // and third cases differ only in how many customers share the short name.
    db().exec("insert into KeHu (ID, ForShort, Name) values ('K3', '百货', '百货二店')");
    struct Case {
        const char *name;
        bool mayAdd;
        const char *code, *shortName;
        bool added;
        const char *shown;  // the customer shown
        int message;        // the refusal's message, -1 none
    };
    const Case cases[] = {
        {"one customer of that short name: shown, nothing added", true, "K9", "华联", false, "K1", -1},
        {"no customer of that short name: added with it", true, "K4", "新华", true, "K4", -1},
        {"two customers of that short name: added", true, "K5", "百货", true, "K5", -1},
        {"a code that exists, in another case", true, "k2", "大华", false, "", 6},
        {"no right to add", false, "K6", "远东", false, "", 0},
        {"no right is needed to be shown the one customer", false, "K7", "华联", false, "K1", -1},
    };
    for (const Case &c : cases) {
        const int before = count("select count(*) from KeHu");
        int message = -1;
        // When the call throws, r keeps its default-constructed values, which is why the refused
        // cases expect nothing added and an empty shown code.
        orders::QuickAddResult r;
        try {
            // The full name passed is the short name followed by 全称.
            r = orders::quickAddCustomer(db(), c.mayAdd, c.code, c.shortName, QStringLiteral("%1全称").arg(c.shortName));
        } catch (const RuleError &e) {
            message = int(e.msg());
        }
        EXPECT_EQ(message, c.message) << c.name;
        EXPECT_EQ(r.added, c.added) << c.name;
        EXPECT_EQ(r.code, QString::fromLatin1(c.shown)) << c.name;
        // The count is taken fresh for each case, so a case that wrongly adds a row fails on its
        // own line rather than on the later ones.
        EXPECT_EQ(count("select count(*) from KeHu"), before + (c.added ? 1 : 0)) << c.name;
    }
    EXPECT_EQ(db().scalar("select ForShort from KeHu where ID='K4'").toString(), "新华") << "the short name is stored too";
}

// The box gets focus, its text is set and Return is pressed. Return moves on from the code and
// short-name boxes, fills the full name from the short name, and saves from the full-name box.
TEST_P(CustomerFormTest, TheQuickEntryRowAsTyped)
{
    auto f = open<TCustomerForm>();
    ASSERT_TRUE(f->isReady());
    // Only the two seeded customers are listed before anything is added.
    EXPECT_EQ(f->MDataSet->rowCount(), 2);
    auto enter = [&](QLineEdit *box, const QString &text) {
        box->setFocus();
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    };
    enter(f->edID, "K8");
    enter(f->edtForshort, "远东");
    EXPECT_EQ(f->edtName->text(), "远东") << "the full name starts as the short name";
    f->edtName->setText("远东贸易有限公司");
    QTest::keyClick(f->edtName, Qt::Key_Return);
    EXPECT_EQ(db().scalar("select Name from KeHu where ID='K8'").toString(), "远东贸易有限公司");
    EXPECT_EQ(f->MDataSet->rowCount(), 1) << "the list shows the customers of that short name";

    // a duplicate code says so; other failures say their own words
    enter(f->edID, "K1");
    enter(f->edtForshort, "另一家");
    QTest::keyClick(f->edtName, Qt::Key_Return);
    EXPECT_EQ(prompts.lastText(), "单号/编号/名称已经存在。");
    enter(f->edID, "K9");
    enter(f->edtForshort, "超长");
    // A full name of 150 characters makes the save fail for another reason, and no K9 row may be
    // written.
    f->edtName->setText(QString(150, QChar(u'长')));
    QTest::keyClick(f->edtName, Qt::Key_Return);
    EXPECT_NE(prompts.lastText(), "单号/编号/名称已经存在。");
    EXPECT_EQ(count("select count(*) from KeHu where ID='K9'"), 0);

    // The three rows are K1, K2 and the newly added K8.
    f->FileReflash->trigger();
    EXPECT_EQ(f->MDataSet->rowCount(), 3) << "refreshing lists every customer again";
}

MODISTA_ON_EACH_BACKEND(CustomerFormTest);
