#include "IniFile.h"
#include "MessageCatalogue.h"
#include "Money.h"
#include "PublicUnit.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace modista;

TEST(RoundDecimals, FollowsTheDecimalText)
{
    struct Case { int decimals; double value; double expected; };
    const Case cases[] = {
        {2, 1.005, 1.01}, {0, 2.5, 3},      {3, 0.12, 0.12},    {2, -7, -7},
        {2, 2.345, 2.35}, {2, 2.344, 2.34}, {2, -2.345, -2.35}, {0, -2.5, -3},
        {2, 0.995, 1.0},  {1, 9.96, 10.0},  {4, 1.23456, 1.2346}, {2, 0.00001, 0.0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(RoundDecimals(c.decimals, c.value), c.expected) << c.decimals << " " << c.value;
}

TEST(PublicUnit, FormatsAndText)
{
    EXPECT_EQ(MakeDecimalFormat(0), "0");
    EXPECT_EQ(MakeDecimalFormat(2), "0.00");
    EXPECT_EQ(MakeDecimalFormat(3), "0.000");
    EXPECT_EQ(ZeroPad(7, 4), "0007");
    EXPECT_EQ(ZeroPad(12345, 4), "12345");
    EXPECT_EQ(ZeroPad(0, 0), "0");
    EXPECT_EQ(DateToText(QDate(2026, 3, 9)), "2026-03-09");
    EXPECT_EQ(SplitText("S/M//L", QLatin1Char('/')), QStringList({"S", "M", "L"}));
    EXPECT_TRUE(SplitText("", QLatin1Char('/')).isEmpty());
    EXPECT_EQ(SplitText(" S / M", QLatin1Char('/')), QStringList({" S ", " M"}));
}

TEST(MessageCatalogue, ShowsAndAnswers)
{
    test::ScriptedPrompter p;
    for (int missing : {22, 40, 100})
        EXPECT_EQ(ShowMsg(static_cast<Msg>(missing)), 0) << "a number outside the catalogue shows nothing";
    EXPECT_TRUE(p.shown.empty());

    p.answers = {Prompter::Ok, Prompter::Cancel, Prompter::Yes, Prompter::No, Prompter::Cancel};
    EXPECT_EQ(ShowMsg(Msg::ConfirmContinue), 1);
    EXPECT_EQ(ShowMsg(Msg::ConfirmContinue), 2);
    EXPECT_EQ(ShowMsg(Msg::PrintedSaveFirst), 6);
    EXPECT_EQ(ShowMsg(Msg::PrintedSaveFirst), 7);
    EXPECT_EQ(ShowMsg(Msg::PrintedSaveFirst), 2);
    EXPECT_EQ(p.shown.back().caption, "选择执行");

    p.answers = {Prompter::Cancel};
    EXPECT_EQ(ShowMsg(Msg::Failed), 0) << "an error box returns 0 whatever is pressed";
    EXPECT_EQ(p.shown.back().caption, "失败告示");
    EXPECT_EQ(p.shown.back().icon, Prompter::Icon::Error);

    ShowMsg(Msg::ServerUnreachable);
    EXPECT_EQ(p.lastText(), "系统没法连接服务器。\r请检查网络是否通畅");
    ShowMsg(Msg::NoRight);
    EXPECT_EQ(p.lastText(), "很抱歉，你并没有操作此功能的权限。");
    EXPECT_EQ(p.shown.back().caption, "温馨提示");
}

TEST(Money, ParsesRoundsAndMultipliesExactly)
{
    struct Case { const char *text; const char *shown2; };
    const Case cases[] = {
        {"1.005", "1.01"}, {"-1.005", "-1.01"}, {"12", "12.00"}, {"0.00005", "0.00"},
        {"1,234.5", "1234.50"}, {".5", "0.50"}, {"99999999.99994", "100000000.00"},
    };
    for (const Case &c : cases) {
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
    EXPECT_EQ((Money::parse("3") * Money::parse("1.3333")).toString(4), "3.9999");
    EXPECT_EQ((Money::parse("10") / Money::parse("3")).toString(4), "3.3333");
    EXPECT_EQ((Money::parse("1") / Money()).toString(), "0.0000");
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
    EXPECT_EQ(ini.suspectLines(), QStringList({"第 2 行（Driver）", "第 6 行（Database）"}))
        << "a semicolon inside a value is not a comment, and no value is repeated";
}
