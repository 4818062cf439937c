/*
 * Tests the help notes in three groups. First, reading and writing RTF as styled runs. Second, the
 * passes that mark key words, remarks and headings. Third, the helpers that turn help keys into
 * folders and note files and build category and topic queries. Runs compare by text, bold, italic
 * and colour, with QColor() meaning no colour.
 */
#include "HelpRules.h"
#include "RtfNote.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace modista::help;

namespace modista::help {
// gtest finds this through argument-dependent lookup, so a failed comparison prints each run's
// text and style instead of raw bytes.
void PrintTo(const RtfRun &r, std::ostream *os) {
    *os << '"' << r.text.toStdString() << '"' << (r.bold ? " bold" : "") << (r.italic ? " italic" : "");
    if (r.color.isValid()) *os << ' ' << r.color.name().toStdString();
}
}  // namespace modista::help

namespace {

RtfRun plain(const QString &t) { return RtfRun{t, false, false, QColor()}; }
RtfRun styled(const QString &t, bool b, bool i, QColor c) { return RtfRun{t, b, i, c}; }

// What the old rich-text editor wrote: GBK bytes under a charset-134 font,
// a colour table, \uN with a skip of one and of two.
const QByteArray kLegacyNote =
    "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
    "{\\*\\generator Msftedit 5.41.15.1515;}\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs22 "
    "\\cf1\\b\\'d2\\'aa\\'b5\\'e3\\cf0\\b0\\'a3\\'ba\\'cf\\'c8\\'b2\\'c3\\'ba\\'f3\\'b7\\'ec\\par\r\n"
    "\\cf2\\i\\{\\'d5\\'e2\\'ca\\'c7\\'cb\\'b5\\'c3\\'f7\\}\\cf0\\i0  A\\{b\\} \\u8364?\\uc2\\u9733\\'a1\\'ef end\\par\r\n"
    "}";

}  // namespace

TEST(RtfNote, ReadsWhatTheOldEditorWrote) {
    const RtfRuns runs = readRtf(kLegacyNote);
    const RtfRuns expected{styled("要点", true, false, Qt::red), plain("：先裁后缝\n"),
                           styled("{这是说明}", false, true, Qt::blue), plain(" A{b} €★ end")};
    EXPECT_EQ(runs, expected) << plainText(runs).toStdString();
}

TEST(RtfNote, WritesAndReadsBackUnchanged) {
    const struct {
        const char *what;
        RtfRuns runs;
    } cases[] = {
        {"GBK text with styles", {styled("注意事项", true, false, Qt::red), plain("：裁床前核对\t尺码\n第二段")}},
        {"outside GBK", {plain("emoji 😀 and 𠀀 and ∑"), styled("€", false, true, QColor(10, 20, 30))}},
        {"RTF specials", {plain("a\\b{c}d\n\n"), styled("x", true, true, Qt::blue)}},
        {"empty", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray rtf = writeRtf(c.runs);
        // Every byte must stay below 0x80, so any text outside ASCII has to be written as escapes.
        for (const char b : rtf) EXPECT_LT(static_cast<unsigned char>(b), 0x80) << "RTF is 7-bit";
        EXPECT_EQ(readRtf(rtf), normalizedRuns(c.runs));
        // Writing what was read must give the same bytes, so the writer's output is stable under a
        // round trip.
        EXPECT_EQ(writeRtf(readRtf(rtf)), rtf);
    }
    EXPECT_TRUE(writeRtf({plain("要点")}).contains("\\'d2\\'aa\\'b5\\'e3"));
}

TEST(RtfNote, PlainTextFilesReadAsGbk) {
    // Bytes without an RTF header are taken as GBK text, with CRLF read as one newline.
    EXPECT_EQ(readRtf(QByteArray::fromHex("d2aab5e30d0a41")), (RtfRuns{plain("要点\nA")}));
}

TEST(RtfNote, GoesThroughATextDocument) {
    const RtfRuns runs{styled("标题", true, false, Qt::blue), plain("\n正文 "), styled("斜体", false, true, QColor())};
    QTextDocument doc;
    runsToDocument(runs, &doc);
    EXPECT_EQ(doc.toPlainText(), "标题\n正文 斜体");
    EXPECT_EQ(runsFromDocument(doc), runs);
}

TEST(HelpMarks, FindsWordsAndSpans) {
    const struct {
        const char *text;
        QVector<MarkSpan> spans;
    } cases[] = {
        {"要点：先裁", {{0, 2, MarkStyle::KeyWord}}},
        {"注意事项与特别提示", {{0, 4, MarkStyle::KeyWord}, {5, 4, MarkStyle::KeyWord}}},
        {"{a}{b}", {{0, 3, MarkStyle::Remark}, {3, 3, MarkStyle::Remark}}},
        {"x[标题]y{说明", {{1, 4, MarkStyle::Heading}}},  // the unclosed brace ends its pass
        {"{要点}", {{1, 2, MarkStyle::KeyWord}, {0, 4, MarkStyle::Remark}}},
        {"{a{b}c}", {{0, 5, MarkStyle::Remark}}},
        {"没有标记", {}},
    };
    // Spans are start, length and style. In {a{b}c} the first closing brace ends the remark, so
    // the length is 5. In {要点} both the key word inside and the whole remark are reported.
    for (const auto &c : cases) EXPECT_EQ(markAll(QString::fromUtf8(c.text)), c.spans) << c.text;
    // Whole words only, as word breaking sees them.
    EXPECT_EQ(findWord("key keyboard key.", "key"),
              (QVector<MarkSpan>{{0, 3, MarkStyle::KeyWord}, {13, 3, MarkStyle::KeyWord}}));
}

// The remark and heading passes run after the key word pass, so 注意事项 and 特别提示 inside brackets take
// the bracket's style. The QTextDocument form must give the same runs.
TEST(HelpMarks, LaterPassesReplaceTheStyle) {
    const RtfRuns marked = applyMarks({plain("要点 {注意事项} [特别提示]")});
    const RtfRuns expected{styled("要点", true, false, Qt::red), plain(" "),
                           styled("{注意事项}", false, true, Qt::blue), plain(" "),
                           styled("[特别提示]", true, false, Qt::blue)};
    EXPECT_EQ(marked, expected);
    QTextDocument doc;
    runsToDocument({plain("要点 {注意事项} [特别提示]")}, &doc);
    applyMarks(&doc);
    EXPECT_EQ(runsFromDocument(doc), expected);
}

TEST(HelpNotes, KeysFoldersAndFiles) {
    for (const char *ok : {"Sale005", "G001", "Stor 005", "说明1"}) EXPECT_TRUE(isPlainHelpKey(ok)) << ok;
    for (const char *bad : {"", "../x", "a/b", "a\\b", "C:x", ".hidden", "a..b", " pad", "a\nb", "x*"})
        EXPECT_FALSE(isPlainHelpKey(bad)) << bad;

    QTemporaryDir app;
    // Without Update.ini the folder is Help under the application path.
    EXPECT_EQ(helpFolder(app.path()), app.path() + "/Help/");
    QFile ini(app.filePath("Update.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("\\\\server\\share\\\r\nsecond line\r\n");
    ini.close();
    // Only the first line of Update.ini counts; its backslashes become slashes before Help/ is
    // added.
    EXPECT_EQ(helpFolder(app.path()), "//server/share/Help/");

    const QString folder = app.path() + "/Help/";
    EXPECT_EQ(notePath(folder, "../etc"), QString());
    QDir().mkpath(folder);
    RtfRuns runs{plain("旧内容")};
    QString error;
    EXPECT_TRUE(loadNote(notePath(folder, "Sale005"), &runs, &error));
    // A missing file still loads successfully and clears what the runs held before.
    EXPECT_TRUE(runs.isEmpty()) << "a missing note is empty";
    const RtfRuns note = applyMarks({plain("要点：按单生产")});
    ASSERT_TRUE(saveNote(notePath(folder, "Sale005"), note, &error));
    // notePath names the file after the key, with .ini, inside the folder.
    EXPECT_TRUE(loadNote(folder + "Sale005.ini", &runs, &error));
    EXPECT_EQ(runs, note);
    // A key that fails isPlainHelpKey gives an empty path, which saveNote refuses with the
    // choose-a-document message.
    EXPECT_FALSE(saveNote(notePath(folder, "a/b"), note, &error));
    EXPECT_EQ(error, "请先选择一个文档。");
}

TEST(HelpNotes, CategoriesAndTopicLists) {
    QVector<QPair<QString, QString>> rows;
    for (int i = 0; i < 25; ++i) rows.append({QStringLiteral(" S%1 ").arg(i), QStringLiteral(" 类别%1").arg(i)});
    // Twenty-five rows go in, but the list is cut at kMaxHelpCategories. The two fixed entries
    // come first and each row's code and name are trimmed, so cats[20] holds row 18.
    const auto cats = helpCategories(rows);
    ASSERT_EQ(cats.size(), kMaxHelpCategories);
    EXPECT_EQ(cats[0], (HelpCategory{"公司公告", "000"}));
    EXPECT_EQ(cats[1], (HelpCategory{"系统基础说明", "001"}));
    EXPECT_EQ(cats[2], (HelpCategory{"类别0", "S0"}));
    EXPECT_EQ(cats[20], (HelpCategory{"类别18", "S18"}));
    EXPECT_TRUE(topicQuery("000").sql.contains("LimitDate is null"));
    // The code reaches the query only as a bound value, unchanged, and not inside the SQL text.
    EXPECT_EQ(topicQuery("S3' or 1=1").values, QStringList{"S3' or 1=1"});
}
