/*
 * Tests the shared helpers: decimal rounding, decimal formats and padding, text splitting, the
 * message catalogue's return codes, exact decimal Money arithmetic, INI parsing, and a combo box
 * that is filled from a query and tied to one field of a model row. The combo tests run once per
 * back end through a parameterised fixture. Its SetUp builds a Colour list and a Garment table in
 * a scratch database and opens a manually submitted table model over Garment. Each test then
 * drives the box with keys or model edits and checks three things: the box text, the value the
 * model holds and, after submitting, the value stored.
 */
#include "IniFile.h"
#include "MessageCatalogue.h"
#include "Money.h"
#include "PublicUnit.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlTableModel>
#include <QTest>
#include <gtest/gtest.h>

using namespace modista;

// The cases expect half-away-from-zero rounding of the decimal text, not of the binary value. The
// double 1.005 is a little below 1.005, yet 1.01 is expected, and -2.5 at 0 places gives -3.
TEST(RoundDecimals, FollowsTheDecimalText)
{
    struct Case { int decimals; double value; double expected; };
    const Case cases[] = {
        {2, 1.005, 1.01}, {0, 2.5, 3},      {3, 0.12, 0.12},    {2, -7, -7},
        {2, 2.345, 2.35}, {2, 2.344, 2.34}, {2, -2.345, -2.35}, {0, -2.5, -3},
        {2, 0.995, 1.0},  {1, 9.96, 10.0},  {4, 1.23456, 1.2346}, {2, 0.00001, 0.0},
    };
    // EXPECT_DOUBLE_EQ allows a few units in the last place, and the streamed decimals and value
    // name any failing case.
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(RoundDecimals(c.decimals, c.value), c.expected) << c.decimals << " " << c.value;
}

TEST(PublicUnit, FormatsAndText)
{
    EXPECT_EQ(MakeDecimalFormat(0), "0");
    EXPECT_EQ(MakeDecimalFormat(2), "0.00");
    EXPECT_EQ(MakeDecimalFormat(3), "0.000");
    // The width is a minimum: 12345 at width 4 is not cut, and width 0 still prints the digit.
    EXPECT_EQ(ZeroPad(7, 4), "0007");
    EXPECT_EQ(ZeroPad(12345, 4), "12345");
    EXPECT_EQ(ZeroPad(0, 0), "0");
    EXPECT_EQ(DateToText(QDate(2026, 3, 9)), "2026-03-09");
    // Empty pieces are dropped, so the double slash yields no "" entry. Blanks around a piece are
    // kept, as the last case shows.
    EXPECT_EQ(SplitText("S/M//L", QLatin1Char('/')), QStringList({"S", "M", "L"}));
    EXPECT_TRUE(SplitText("", QLatin1Char('/')).isEmpty());
    EXPECT_EQ(SplitText(" S / M", QLatin1Char('/')), QStringList({" S ", " M"}));
}

TEST(MessageCatalogue, ShowsAndAnswers)
{
    // ShowMsg is never handed p, so creating p is what routes each box to it. It records the box
    // in shown and answers from answers, in order.
    test::ScriptedPrompter p;
    // None of these numbers has a catalogue entry, so ShowMsg returns 0 and nothing is recorded.
    for (int missing : {22, 40, 100})
        EXPECT_EQ(ShowMsg(static_cast<Msg>(missing)), 0) << "a number outside the catalogue shows nothing";
    EXPECT_TRUE(p.shown.empty());

    // The presses map to codes as checked below: for ConfirmContinue, Ok is 1 and Cancel is 2; for
    // PrintedSaveFirst, Yes is 6, No is 7 and Cancel is 2.
    p.answers = {Prompter::Ok, Prompter::Cancel, Prompter::Yes, Prompter::No, Prompter::Cancel};
    EXPECT_EQ(ShowMsg(Msg::ConfirmContinue), 1);
    EXPECT_EQ(ShowMsg(Msg::ConfirmContinue), 2);
    EXPECT_EQ(ShowMsg(Msg::PrintedSaveFirst), 6);
    EXPECT_EQ(ShowMsg(Msg::PrintedSaveFirst), 7);
    EXPECT_EQ(ShowMsg(Msg::PrintedSaveFirst), 2);
    EXPECT_EQ(p.shown.back().caption, "选择执行");

    p.answers = {Prompter::Cancel};
    // An error box still consumes the scripted answer, but the caller always gets 0.
    EXPECT_EQ(ShowMsg(Msg::Failed), 0) << "an error box returns 0 whatever is pressed";
    EXPECT_EQ(p.shown.back().caption, "失败告示");
    EXPECT_EQ(p.shown.back().icon, Prompter::Icon::Error);

    ShowMsg(Msg::ServerUnreachable);
    // The expected text keeps the catalogue's bare "\r" as its line break.
    EXPECT_EQ(p.lastText(), "系统没法连接服务器。\r请检查网络是否通畅");
    ShowMsg(Msg::NoRight);
    EXPECT_EQ(p.lastText(), "很抱歉，你并没有操作此功能的权限。");
    EXPECT_EQ(p.shown.back().caption, "温馨提示");
}

// Money holds decimals exactly. Parsing accepts a thousands comma and a leading point, and
// toString rounds half away from zero to the places asked. The 99999999.99994 case shows the carry
// reaching a ninth integer digit without loss.
TEST(Money, ParsesRoundsAndMultipliesExactly)
{
    struct Case { const char *text; const char *shown2; };
    const Case cases[] = {
        {"1.005", "1.01"}, {"-1.005", "-1.01"}, {"12", "12.00"}, {"0.00005", "0.00"},
        {"1,234.5", "1234.50"}, {".5", "0.50"}, {"99999999.99994", "100000000.00"},
    };
    for (const Case &c : cases) {
        // ok starts false here and true in the bad cases, so each loop proves that parse sets the
        // flag itself.
        bool ok = false;
        const Money m = Money::parse(QString::fromUtf8(c.text), &ok);
        EXPECT_TRUE(ok) << c.text;
        EXPECT_EQ(m.toString(2), QString::fromUtf8(c.shown2)) << c.text;
    }
    for (const char *bad : {"", "abc", "1e3", "1.2.3", "--1"}) {
        bool ok = true;
        Money::parse(QString::fromUtf8(bad), &ok);
        EXPECT_FALSE(ok) << bad;
    }
    // 0.1 + 0.2 is exactly 0.3 here
    EXPECT_EQ(Money::parse("0.1") + Money::parse("0.2"), Money::parse("0.3"));
    // 3 × 1.3333 is exactly 3.9999, and 10 / 3 shows 3.3333 at four places.
    EXPECT_EQ((Money::parse("3") * Money::parse("1.3333")).toString(4), "3.9999");
    EXPECT_EQ((Money::parse("10") / Money::parse("3")).toString(4), "3.3333");
    // Dividing by a default (zero) Money yields zero instead of failing, and toString with no
    // argument shows four places.
    EXPECT_EQ((Money::parse("1") / Money()).toString(), "0.0000");
    // The double 2.675 sits just below 2.675 in binary. Getting 2.68 means fromVariant goes
    // through the number's decimal text, the same as for the string on the next line.
    EXPECT_EQ(Money::fromVariant(QVariant(2.675)).toString(2), "2.68");
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("2.6750"))).toString(2), "2.68");
}

TEST(IniFile, FlagsValuesThatCarryATrailingComment)
{
    const IniFile ini = IniFile::parse("[SeverInfo]\n"
                                       "Driver=SQLite          ; or PostgreSQL\n"
                                       "; a comment of its own\n"
                                       "Host=\n"
                                       "PassW=se;cret\n"
                                       "Database=Modista #main\n");
    EXPECT_EQ(ini.value("SeverInfo", "Driver"), "SQLite          ; or PostgreSQL") << "a value runs to the end of its line";
    // A ';' or '#' preceded by a blank marks the line as suspect. One inside a word, as in the
    // PassW value, does not. Each suspect line is reported once, by its number and key.
    EXPECT_EQ(ini.suspectLines(), QStringList({"第 2 行（Driver）", "第 6 行（Database）"}))
        << "a semicolon inside a value is not a comment, and no value is repeated";
}

// A combo box filled from a statement and tied to a field of a model row,
// on each back end.
class DBComboBoxTest : public ::testing::TestWithParam<test::Backend> {
protected:
    // The members are built in order: scratch, then db from it, then garments over db's handle.
    // Destruction runs the other way, so the model goes before the connection it uses.
    test::ScratchDatabase scratch{GetParam()};
    std::unique_ptr<Database> db = scratch.connect();
    std::unique_ptr<QSqlTableModel> garments;

    void SetUp() override
    {
        db->exec("CREATE TABLE Colour (Name VARCHAR(20))");
        // O'Neil carries a quote for the bound-parameter case. G2's Purple is deliberately absent
        // from Colour.
        for (const char *c : {"Red", "O'Neil", "Black", "Blue"})
            db->exec("insert into Colour (Name) values (?)", {c});
        db->exec("CREATE TABLE Garment (SNO VARCHAR(10) NOT NULL PRIMARY KEY, Colour VARCHAR(20))");
        db->exec("insert into Garment (SNO, Colour) values ('G1', 'Blue'), ('G2', 'Purple')");
        garments = std::make_unique<QSqlTableModel>(nullptr, db->handle());
        // the server folds unquoted names to lower case, and the model quotes them
        garments->setTable("garment");
        // Manual submit keeps edits in the model until submitAll. That is what lets the tests tell
        // held(row) apart from stored(sno).
        garments->setEditStrategy(QSqlTableModel::OnManualSubmit);
        // Sorting on column 0 (SNO) puts G1 in row 0 and G2 in row 1.
        garments->setSort(0, Qt::AscendingOrder);
        ASSERT_TRUE(garments->select());
    }
    QString stored(const char *sno) { return db->scalar("select Colour from Garment where SNO=?", {sno}).toString(); }
    QString held(int row) { return garments->data(garments->index(row, 1)).toString(); }
    static QStringList items(const QComboBox &c)
    {
        QStringList out;
        for (int i = 0; i < c.count(); ++i)
            out << c.itemText(i);
        return out;
    }
};

TEST_P(DBComboBoxTest, ShowsTheRowsValueAndWritesTheChoiceBack)
{
    QComboBox box;
    // the excluded value carries a quote: it is bound, never spliced in
    const QString sql = "select Name from Colour where Name <> ? order by Name";
    // The two calls differ only in the field name's case. The box ends up with one link, the one
    // returned by the second call, and both calls pass row 0 and bind O'Neil as the value to
    // exclude.
    FillDBComboBox(*db, sql, &box, garments.get(), "colour", 0, {"O'Neil"});
    DBComboLink *link = FillDBComboBox(*db, sql, &box, garments.get(), "Colour", 0, {"O'Neil"});
    EXPECT_EQ(box.findChildren<DBComboLink *>().size(), 1) << "filling again replaces the tie";
    EXPECT_EQ(items(box), QStringList({"Black", "Blue", "Red"}));
    EXPECT_EQ(box.currentText(), "Blue");

    // Trace: Down moves Blue to Red and writes it to row 0, and Up writes Blue back. setRow(1)
    // shows nothing, because Purple is not listed, and End then writes Red to row 1. After
    // setRow(5) there is no row, so Home changes the text but neither row.
    struct Step { const char *what; std::function<void()> act; QString shown, row0, row1; };
    const Step steps[] = {
        {"Down chooses the next colour for the row", [&] { QTest::keyClick(&box, Qt::Key_Down); }, "Red", "Red", "Purple"},
        {"Up goes back", [&] { QTest::keyClick(&box, Qt::Key_Up); }, "Blue", "Blue", "Purple"},
        {"the model's change is shown", [&] { garments->setData(garments->index(0, 1), "Black"); }, "Black", "Black", "Purple"},
        {"another field of the row leaves it", [&] { garments->setData(garments->index(0, 0), "G0"); }, "Black", "Black", "Purple"},
        {"a row whose value is not listed shows none", [&] { link->setRow(1); }, "", "Black", "Purple"},
        {"End chooses the last colour for that row", [&] { QTest::keyClick(&box, Qt::Key_End); }, "Red", "Black", "Red"},
        {"a row that is not there shows none", [&] { link->setRow(5); }, "", "Black", "Red"},
        {"nor does a choice then write anywhere", [&] { QTest::keyClick(&box, Qt::Key_Home); }, "Black", "Black", "Red"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(box.currentText(), s.shown);
        EXPECT_EQ(held(0), s.row0);
        EXPECT_EQ(held(1), s.row1);
    }
    // After every step G1 is still Blue in the table. submitAll then writes row 0's new key and
    // colour and row 1's Red.
    EXPECT_EQ(stored("G1"), "Blue") << "the model writes when it is submitted";
    ASSERT_TRUE(garments->submitAll());
    EXPECT_EQ(stored("G0"), "Black");
    EXPECT_EQ(stored("G2"), "Red");
    // Returning the link to row 0 after the submit shows that row's current value again.
    link->setRow(0);
    EXPECT_EQ(box.currentText(), "Black");
}

TEST_P(DBComboBoxTest, AnEditableBoxWritesWhatIsTyped)
{
    QComboBox box;
    box.setEditable(true);
    // This box is tied to row 1, and the LIKE pattern is bound, so only colours starting with B
    // are listed.
    FillDBComboBox(*db, "select Name from Colour where Name like ? order by Name", &box, garments.get(), "Colour", 1,
                   {"B%"});
    EXPECT_EQ(items(box), QStringList({"Black", "Blue"}));
    EXPECT_EQ(box.currentText(), "Purple") << "typed values are kept even when not listed";
    // Selecting everything first makes the typed text replace Purple rather than append to it.
    box.lineEdit()->selectAll();
    QTest::keyClicks(box.lineEdit(), "Navy");
    EXPECT_EQ(held(1), "Purple") << "written when the typing is done";
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(held(1), "Navy");
    // Reverting discards the held Navy, and the box follows the model back to Purple.
    garments->revertAll();
    EXPECT_EQ(box.currentText(), "Purple");
}

// Instantiates the suite once for each back end.
MODISTA_ON_EACH_BACKEND(DBComboBoxTest);
