/*
 * Tests THelpForm, which lists help topics by category and shows, edits and saves each topic's
 * note as an RTF file named after its key plus ".ini" in a note folder. SetUp seeds two notices,
 * one carrying a limit date, and one basic topic, and creates the local Help folder. The tests
 * cover the category list, how notes are displayed and marked, the key checks, edit, save and
 * cancel, how noteFolder picks the folder, the hidden file menu, and the rules dialog opened from
 * the title. writeNote puts a plain note on disk that a test then opens through the form.
 */
#include "HelpFrm.h"
#include "HelpRules.h"
#include "PrintingModule.h"
#include "RemarkFrm.h"
#include "RtfNote.h"
#include "Workstation.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QFile>
#include <QLabel>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

namespace {

// Reads the topic names from column 1 of the list grid, trimmed, in row order.
QStringList listed(const THelpForm &h)
{
    QStringList out;
    const QAbstractItemModel *m = h.DBGrid1->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 1).data().toString().trimmed();
    return out;
}

// Returns -1 when the name is not listed, because QStringList::indexOf does.
int rowOf(const THelpForm &h, const QString &name)
{
    return int(listed(h).indexOf(name));
}

// The cursor's char format belongs to the character just before its position, so the position is
// set one past the word's start to read the word's first character. If the word is absent, indexOf
// gives -1 and the cursor lands at 0, the document start.
QTextCharFormat formatAt(QTextEdit *e, const QString &word)
{
    QTextCursor c(e->document());
    c.setPosition(int(e->toPlainText().indexOf(word)) + 1);
    return c.charFormat();
}

} // namespace

class HelpFormTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        // The notice with a limit date stands for an expired one that must never be listed; the
        // other has no limit.
        startWorkstation(coreWith({printingModule()}), [](Database &db) {
            db.exec("insert into UseFile (ID, Name, LimitDate) values (?, ?, ?), (?, ?, ?)",
                    {"G001", "主料盘点", QVariant(), "G002", "旧通知", "2020-01-31"});
            db.exec("insert into SoftFile (ID, Name) values (?, ?)", {"S001", "登录与工作日期"});
        });
        QDir().mkpath(scratch.home() + "Help");
    }

    // Writes a single unformatted run, so any colour, bold or italic seen later comes from the
    // form's own marking. ASSERT_TRUE in a void helper returns early if the file cannot be opened.
    void writeNote(const QString &key, const QString &text)
    {
        QFile f(scratch.home() + "Help/" + key + ".ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(help::writeRtf({help::RtfRun{text}}));
    }
};

TEST_P(HelpFormTest, CategoriesListNoticesBasicsAndScreens)
{
    // Nothing is chosen at first, only a placeholder, yet the list already holds the undated
    // notice.
    THelpForm h(*pub);
    EXPECT_EQ(h.windowTitle(), "系统资料文档 - 制作和管理");
    h.show();
    EXPECT_EQ(h.StyleBox->currentIndex(), -1);
    EXPECT_EQ(h.StyleBox->placeholderText(), "先在这里选择 -->");
    ASSERT_GE(h.StyleBox->count(), 3);
    EXPECT_EQ(h.StyleBox->itemText(0), "公司公告");
    EXPECT_EQ(h.StyleBox->itemText(1), "系统基础说明");
    EXPECT_EQ(h.categoryCodes().mid(0, 2), QStringList({"000", "001"}));
    EXPECT_EQ(listed(h), QStringList{"主料盘点"}) << "notices first, without the dated ones";

    struct Case {
        QString category;
        QString contains;
        int atLeast;
    };
    // For each category the list must hold a known topic, have at least a minimum number of
    // entries, and never include the expired notice.
    const Case cases[] = {{"系统基础说明", "登录与工作日期", 1}, {"仓库进销存", "入仓单", 10}, {"系统维护", "操作日志", 5},
                          {"公司公告", "主料盘点", 1}};
    for (const Case &c : cases) {
        const int index = h.StyleBox->findText(c.category);
        ASSERT_GE(index, 0) << c.category.toStdString();
        h.StyleBoxChange(index);
        EXPECT_TRUE(listed(h).contains(c.contains)) << c.category.toStdString();
        EXPECT_GE(listed(h).size(), c.atLeast) << c.category.toStdString();
        EXPECT_FALSE(listed(h).contains("旧通知"));
    }
    // Showing the form again must not add categories a second time.
    const int count = h.StyleBox->count();
    h.hide();
    h.show();
    EXPECT_EQ(h.StyleBox->count(), count) << "a second showing adds nothing";
}

TEST_P(HelpFormTest, NotesOpenMarkedAndAreWrittenBack)
{
    // One text uses all three marks: a bracketed word, a keyword, and a braced phrase.
    writeNote("Stor005", "[入仓] 要点：先选仓库 {可以多行}");
    THelpForm h(*pub);
    h.show();
    h.StyleBoxChange(h.StyleBox->findText("仓库进销存"));
    const int row = rowOf(h, "入仓单");
    ASSERT_GE(row, 0);
    // A double-click opens the topic: the title shows key and name, and the note is shown
    // read-only with its marks.
    h.DBGrid1DblClick(row);
    EXPECT_EQ(h.TitlePL->text(), "界面编号：Stor005 -- 名称：入仓单");
    EXPECT_EQ(h.RichEdit->toPlainText(), "[入仓] 要点：先选仓库 {可以多行}");
    EXPECT_TRUE(h.RichEdit->isReadOnly());
    // The keyword is red, the braced text italic, and the bracketed word bold.
    EXPECT_EQ(formatAt(h.RichEdit, "要点").foreground().color(), QColor(Qt::red));
    EXPECT_TRUE(formatAt(h.RichEdit, "可以").fontItalic());
    EXPECT_EQ(formatAt(h.RichEdit, "入仓").fontWeight(), QFont::Bold);

    // keys that are not plain file names never reach the file system
    struct Case {
        QString key;
        QString message;
    };
    // Keys with path parts are refused with a message naming the key. An empty key gives no
    // message. A key with no file is silent but still becomes the current key, which is why
    // notePath then names Stor404.
    const Case cases[] = {{"../Server", "帮助主题“../Server”不是有效的文件名，不能打开。"},
                          {"C:\\boot", "帮助主题“C:\\boot”不是有效的文件名，不能打开。"},
                          {"", ""},
                          {"Stor404", ""}};
    for (const Case &c : cases) {
        prompts.shown.clear();
        h.OpenTopic(c.key);
        EXPECT_EQ(prompts.lastText(), c.message) << c.key.toStdString();
        EXPECT_TRUE(h.RichEdit->toPlainText().isEmpty()) << c.key.toStdString();
    }
    EXPECT_EQ(h.notePath(), scratch.home() + "Help/Stor404.ini");

    // a new note: edit, save, and it reads back with its marks
    h.EditExecute();
    // Editing a topic that has no file starts a new note; the category box is locked and OpenTopic
    // is ignored while editing.
    EXPECT_FALSE(h.RichEdit->isReadOnly());
    EXPECT_FALSE(h.StyleBox->isEnabled());
    h.OpenTopic("Stor005");
    EXPECT_EQ(h.currentKey(), "Stor404") << "no other note while editing";
    h.RichEdit->setPlainText("注意事项 盘点前 [停止出入]");
    // MarkAll applies the marks to the typed text before SaveExecute writes it. Reading the file
    // back gives the same plain text with the keyword run red.
    h.MarkAll();
    ASSERT_TRUE(h.SaveExecute());
    EXPECT_TRUE(h.StyleBox->isEnabled());
    EXPECT_TRUE(h.RichEdit->isReadOnly());
    help::RtfRuns runs;
    ASSERT_TRUE(help::loadNote(h.notePath(), &runs, nullptr));
    EXPECT_EQ(help::plainText(runs), "注意事项 盘点前 [停止出入]");
    EXPECT_EQ(runs.front().color, QColor(Qt::red));

    // cancelling writes nothing
    h.EditExecute();
    // Cancelling drops the typed text: the file and a fresh open both show the saved note.
    h.RichEdit->setPlainText("丢弃");
    h.CancleExecute();
    ASSERT_TRUE(help::loadNote(h.notePath(), &runs, nullptr));
    EXPECT_EQ(help::plainText(runs), "注意事项 盘点前 [停止出入]");
    h.OpenTopic("Stor404");
    EXPECT_EQ(h.RichEdit->toPlainText(), "注意事项 盘点前 [停止出入]");
}

TEST_P(HelpFormTest, NoteFolderFollowsUpdateIniThenTheLocalThenTheShareFolder)
{
    // Each case gives an Update.ini content (empty means no file), a share folder, whether a local
    // Help folder exists, and the folder noteFolder must return.
    struct Case {
        QString updateIni;  // empty: none
        QString shareFile;
        bool localHelp;
        QString folder;
    };
    // The order tested: the first line of Update.ini, with backslashes turned to slashes and Help/
    // appended; else the local Help folder when it exists; else the share folder's Help; else the
    // home Help when there is no share.
    const QString home = scratch.home();
    const Case cases[] = {
        {"", "", false, home + "Help/"},
        {"", "/srv/modista", false, "/srv/modista/Help/"},
        {"", "/srv/modista", true, home + "Help/"},
        {"\\\\server\\share\\\r\nsecond line", "/srv/modista", true, "//server/share/Help/"},
    };
    for (const Case &c : cases) {
        // Each case starts with no Update.ini and no local Help folder, so nothing carries over
        // from the case before.
        QFile::remove(home + "Update.ini");
        QDir(home + "Help").removeRecursively();
        if (c.localHelp)
            QDir().mkpath(home + "Help");
        if (!c.updateIni.isEmpty()) {
            QFile f(home + "Update.ini");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.updateIni.toUtf8());
        }
        pub->Config.shareFile = c.shareFile;
        pub->ShareFolder = c.shareFile + "/";
        EXPECT_EQ(noteFolder(*pub), c.folder) << c.shareFile.toStdString();
    }
}

// The file menu stays hidden, for administrators too.
TEST_P(HelpFormTest, FileMenuStaysHidden)
{
    // Built and shown once with MayGrant off and once with it on; the file menu action is
    // invisible both times.
    for (bool mayGrant : {false, true}) {
        pub->MayGrant = mayGrant;
        THelpForm h(*pub);
        h.show();
        EXPECT_FALSE(h.FileMenu->menuAction()->isVisible()) << mayGrant;
    }
}

TEST_P(HelpFormTest, TitleDoubleClickShowsTheWritingRules)
{
    THelpForm h(*pub);
    h.show();
    QString rules;
    QSize size;
    // The 50 ms timer fires while the rules dialog's modal loop runs. It captures the text and
    // size, then accepts the dialog so mouseDClick returns.
    QTimer::singleShot(50, [&] {
        if (auto *d = qobject_cast<TRemarkForm *>(QApplication::activeModalWidget())) {
            rules = d->text()->toPlainText();
            size = d->size();
            d->accept();
        }
    });
    QTest::mouseDClick(h.TitlePL, Qt::LeftButton);
    // The dialog has a fixed size and text that names the three marks.
    EXPECT_EQ(size, QSize(547, 401));
    EXPECT_TRUE(rules.contains("共有3个：要点，注意事项，特别提示"));
    EXPECT_TRUE(rules.contains("归档范围由开发商内定，用户可以修改具体内容。"));
}

MODISTA_ON_EACH_BACKEND(HelpFormTest);
