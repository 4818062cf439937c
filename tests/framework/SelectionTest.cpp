/*
 * Drives the code picker that SelectWhoForEdit and SelectWhoForField open, using a GX table seeded
 * with four rows. It checks how typing filters the list, what a choice writes back, and that bad
 * table names are refused. Each test gives drive the keys or clicks to perform on the picker form,
 * then calls the selection function. That function's return value says whether anything was
 * chosen.
 */
#include "PickerFixture.h"
#include "ServerTableModel.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>

using namespace modista;
using namespace modista::test;

class SelectionTest : public PickerTest {
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        // The doubled quote stores the name O'Brien 压线, so the quote case below has a row whose
        // code is C1.
        db().exec("insert into GX (ID, Name) values ('A1','红色印花'), ('A2','水洗'), ('B1','深红'), ('C1','O''Brien 压线')");
    }
    // Lists the given column of every row the picker's query holds, in the query's order, so a
    // test can read what the list shows at that moment.
    static QStringList codes(TSelectBaseForm &f, const char *column = "ID")
    {
        QStringList out;
        for (int r = 0; r < f.Query1->rowCount(); ++r)
            out << f.Query1->value(r, column).toString();
        return out;
    }
};

TEST_P(SelectionTest, TypingNarrowsByCodeFromTheStartAndNameAnywhere)
{
    struct Case {
        const char *typed;
        QStringList listed;
    };
    const Case cases[] = {
        {"a", {"A1", "A2"}},         // codes start with it, case ignored
        {"红", {"A1", "B1"}},         // the name holds it anywhere
        {"o'b", {"C1"}},             // a quote is text, not SQL
        {"%", {}},                   // so is a wildcard
        {"", {"A1", "A2", "B1", "C1"}}, // empty: all, by code
    };
    QLineEdit target;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QStringList listed;
        drive([&](TSelectBaseForm &f) {
            f.Edit1->selectAll();
            // Typing nothing would leave the selected text in place, so the empty case erases it
            // with Backspace to show the whole list.
            if (QString::fromUtf8(c.typed).isEmpty())
                QTest::keyClick(f.Edit1, Qt::Key_Backspace);
            else
                typeText(f.Edit1, QString::fromUtf8(c.typed));
            // Read before Escape, while the form still holds the filtered rows.
            listed = codes(f);
            QTest::keyClick(f.Edit1, Qt::Key_Escape);
        });
        // Escape closes the picker without a choice, so every case returns false and the target
        // box stays untouched.
        EXPECT_FALSE(SelectWhoForEdit(*pub, &target, "GX"));
        EXPECT_EQ(listed, c.listed);
    }
    EXPECT_TRUE(target.text().isEmpty()) << "Esc chooses nothing";
}

TEST_P(SelectionTest, ChoosingWritesTheCodeOrTheName)
{
    QLineEdit box;
    drive([](TSelectBaseForm &f) {
        typeText(f.Edit1, "b");
        QTest::keyClick(f.Edit1, Qt::Key_Return);
    });
    EXPECT_TRUE(SelectWhoForEdit(*pub, &box, "GX"));
    EXPECT_EQ(box.text(), "B1");

    // the box keeps its text; reopened, the name must match from the start
    QStringList whileTyping, reopened;
    drive([&](TSelectBaseForm &f) {
        f.Edit1->selectAll();
        typeText(f.Edit1, "红");
        whileTyping = codes(f);
        QTest::keyClick(f.Edit1, Qt::Key_Escape);
    });
    EXPECT_FALSE(SelectWhoForEdit(*pub, &box, "GX"));
    drive([&](TSelectBaseForm &f) {
        reopened = codes(f);
        const QModelIndex first = f.Query1->index(0, f.Query1->fieldIndex("Name"));
        // Clicks the Name cell of the first listed row; no Return follows, so the click alone has
        // to make the choice.
        QTest::mouseClick(f.DBGrid1->viewport(), Qt::LeftButton, {}, f.DBGrid1->visualRect(first).center());
    });
    EXPECT_TRUE(SelectWhoForEdit(*pub, &box, "GX", true));
    // Typing 红 lists B1 too, since 深红 holds it after its first character. Reopened with the name
    // asked for, only A1 is left, whose name starts with it.
    EXPECT_EQ(whileTyping, QStringList({"A1", "B1"}));
    EXPECT_EQ(reopened, QStringList({"A1"}));
    EXPECT_EQ(box.text(), "红色印花") << "a single click chooses, and the name was asked for";

    // into a field of a row: a work table's model
    QStandardItemModel lines(1, 2);
    lines.setHorizontalHeaderLabels({"GX", "Qty"});
    drive([](TSelectBaseForm &f) {
        f.Edit1->selectAll();
        typeText(f.Edit1, "a2");
        QTest::keyClick(f.Edit1, Qt::Key_Return);
    });
    // The field is asked for as gx while the column header is GX, and the name 水洗 of A2 must land
    // in row 0 of that column.
    EXPECT_TRUE(SelectWhoForField(*pub, {&lines, 0}, "gx", "GX", true));
    EXPECT_EQ(lines.index(0, 0).data().toString(), "水洗");
}

TEST_P(SelectionTest, TableNamesAreCheckedBeforeUse)
{
    QLineEdit box;
    // Only Return is scripted. Each refused name must return false with the read-failure message
    // and leave the box empty.
    drive([](TSelectBaseForm &f) { QTest::keyClick(f.Edit1, Qt::Key_Return); });
    for (const char *table : {"GX; drop table GX", "NoSuchTable", "../GX", "Users", ""}) {
        SCOPED_TRACE(table);
        prompts.shown.clear();
        EXPECT_FALSE(SelectWhoForEdit(*pub, &box, QString::fromUtf8(table)));
        EXPECT_EQ(prompts.lastText(), "很抱歉，读取数据失败。");
    }
    // The table is still there after the name that carries a second statement.
    EXPECT_TRUE(db().tableExists("GX"));
    EXPECT_TRUE(box.text().isEmpty());
}

MODISTA_ON_EACH_BACKEND(SelectionTest);
