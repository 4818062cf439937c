#include "BasicDataFixture.h"
#include "TextEntry.h"
#include "warehouse/FrmMaterials.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

using namespace modista;
using namespace modista::test;

class TextEntryTest : public BasicDataTest {};

// What is pasted into an edit box of a form: control characters are
// refused there with a message, and the box keeps what it had.
TEST_P(TextEntryTest, ControlCharactersPastedIntoABoxAreRefusedAndNeverReachTheServer)
{
    auto mat = open<TMaterialsForm>();
    mat->show();
    QApplication::setActiveWindow(mat.get());
    mat->act.FileNew->trigger();
    mat->DBEID->setFocus();
    typeText(mat->DBEID, "M7");
    mat->DBEName->setFocus();
    typeText(mat->DBEName, "全棉");
    struct Case { QString pasted; bool refused; };
    const Case cases[] = {
        {QString(QChar(0)), true},
        {QStringLiteral("布\x01料"), true},
        {QStringLiteral("\t"), true}, // one line: no tabs either
        {QStringLiteral("-红"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        prompts.shown.clear();
        const QString before = mat->DBEName->text();
        QGuiApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(mat->DBEName, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(mat->DBEName->text(), c.refused ? before : before + c.pasted);
        EXPECT_EQ(prompts.texts(), c.refused ? QStringList({kControlCharsRefused}) : QStringList());
    }
    EXPECT_TRUE(mat->SaveRecord());
    EXPECT_EQ(db().scalar("select MateName from Materials where MateID='M7'").toString(), "全棉-红");

    // text the program put there is not refused as typing; the runtime then
    // keeps a NUL from the server
    prompts.shown.clear();
    mat->act.FileNew->trigger();
    mat->DBEID->setText("M8");
    mat->DBEName->setText(QStringLiteral("坏") + QChar(0) + QStringLiteral("名"));
    EXPECT_FALSE(mat->SaveRecord());
    EXPECT_FALSE(prompts.shown.empty());
    EXPECT_EQ(db().scalar("select count(*) from Materials where MateID='M8'").toInt(), 0);
}

TEST(TextEntry, WhichCharactersABoxRefuses)
{
    struct Case { QString text; bool multiLine, refused; };
    const Case cases[] = {
        {QStringLiteral("款式 A-01（红）"), false, false},
        {QString(QChar(0)), true, true},
        {QStringLiteral("a\x1b"), true, true},
        {QStringLiteral("a\tb"), false, true},
        {QStringLiteral("a\tb\nc\r\n"), true, false},
        {QString(QChar(0x7f)), false, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hasControlChars(c.text, c.multiLine), c.refused) << c.text.toStdString() << c.multiLine;
}

MODISTA_ON_EACH_BACKEND(TextEntryTest);
