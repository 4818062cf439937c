/*
 * Tests how style pictures are found and shown: which style codes may become file names, how a
 * code maps to a file in the workstation's pictures folder, and how TPICFrame loads, keeps,
 * enlarges and opens a record for its picture. The fixture points the session's PicturesFolder at
 * a scratch share folder and writes solid red JPEGs into it. Their sizes tell the tests which file
 * was loaded. Each fixture case runs once per backend.
 */
#include "BasicDataFixture.h"
#include "FramePIC.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTimer>

using namespace modista;
using namespace modista::test;

TEST(PictureNames, OnlyPlainNamesBecomeFileNames)
{
    struct Case {
        const char *code;
        bool plain;
    };
    // Codes are refused if they have a path separator, a drive colon, a leading dot, a leading
    // space or a control character, or if they are empty. Spaces inside a code and non-ASCII
    // letters are accepted.
    const Case cases[] = {
        {"A1", true},   {"款01-红", true}, {"B 2", true},   {"../x", false}, {"a/b", false}, {"a\\b", false},
        {"C:x", false}, {".", false},     {"..", false},   {".hidden", false}, {"", false},  {" A1", false},
        {"x\ty", false}, {"x\ny", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isPlainFileName(QString::fromUtf8(c.code)), c.plain) << c.code;
    // The target is folder, code and a lowercase .jpg. A refused code gives an empty path instead
    // of one outside the folder.
    EXPECT_EQ(stylePictureTarget("/pics/", "A1"), "/pics/A1.jpg");
    EXPECT_TRUE(stylePictureTarget("/pics/", "../etc/passwd").isEmpty());
}

// Each test gets a fresh pictures folder under the scratch home, so files from one case are never
// found by another.
class PictureTest : public BasicDataTest {
protected:
    QString folder;
    void SetUp() override
    {
        BasicDataTest::SetUp();
        // a workstation's own share folder, not the default one
        pub->PicturesFolder = folder = scratch.home() + "share/Pictures/";
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    void picture(const QString &file, int width, int height)
    {
        QImage img(width, height, QImage::Format_RGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(folder + file, "JPG")) << file.toStdString();
    }
};

TEST_P(PictureTest, LookupIgnoresTheCaseOfTheExtensionOnly)
{
    // Five spellings of the extension, .jpeg among them, all match their code.
    picture("A1.JPG", 10, 10);
    picture("B2.jpg", 10, 10);
    picture("C3.Jpg", 10, 10);
    picture("D4.jPg", 10, 10);
    picture("E5.jpeg", 10, 10);
    for (const char *code : {"A1", "B2", "C3", "D4", "E5"})
        EXPECT_FALSE(stylePictureFile(folder, code).isEmpty()) << code;
    EXPECT_TRUE(stylePictureFile(folder, "a1").isEmpty()) << "the code itself is exact";
    EXPECT_TRUE(stylePictureFile(folder, "F6").isEmpty());
    // a picture outside the folder is never reached through a code
    QImage(4, 4, QImage::Format_RGB32).save(folder + "../outside.jpg", "JPG");
    // The file does exist one level up, but a code with a path part is refused before the folder
    // is searched.
    EXPECT_TRUE(stylePictureFile(folder, "../outside").isEmpty());
}

TEST_P(PictureTest, FrameShowsReloadsAndEnlarges)
{
    picture("A1.jpg", 40, 20);
    picture("B2.JPG", 30, 30);
    TPICFrame frame(*host);
    frame.show();
    frame.ShowStylePicture("A1");
    EXPECT_EQ(frame.ShownCode, "A1");
    EXPECT_EQ(frame.picture().size(), QSize(40, 20));
    EXPECT_FALSE(frame.ProdImage->pixmap().isNull());

    // the same style again is not read again, even when its file changed
    picture("A1.jpg", 60, 20);
    // The file on disk is now 60x20, but 40x20 is still shown, because the frame keeps its image
    // while the code stays the same.
    frame.ShowStylePicture("A1");
    EXPECT_EQ(frame.picture().size(), QSize(40, 20));
    // A code without a picture clears both the shown code and the image. The next A1 is then read
    // afresh and shows the new 60x20 file.
    frame.ShowStylePicture("NOPIC");
    EXPECT_TRUE(frame.ShownCode.isEmpty());
    EXPECT_TRUE(frame.picture().isNull());
    frame.ShowStylePicture("A1");
    EXPECT_EQ(frame.picture().size(), QSize(60, 20));
    frame.ShowStylePicture("../A1");
    EXPECT_TRUE(frame.picture().isNull());

    // double click: the full-size window shows what the frame shows; an empty frame an empty one
    for (const char *code : {"B2", "NOPIC"}) {
        frame.ShowStylePicture(code);
        QSize shown(-1, -1);
        // The timer fires while ProdImageDblClick is still running, so the enlarged window is
        // checked and closed from inside that call. shown stays (-1,-1) if the lambda never ran.
        QTimer::singleShot(0, [&] {
            TShowPICForm *big = TPICFrame::showPICForm();
            shown = big->picture().isNull() ? QSize() : big->picture().size();
            EXPECT_EQ(big->windowTitle(), "ShowPICForm");
            big->accept();
        });
        frame.ProdImageDblClick();
        EXPECT_EQ(shown, QString(code) == "B2" ? QSize(30, 30) : QSize()) << code;
    }
}

TEST_P(PictureTest, OpenRecordNeedsAPictureAndTheRight)
{
    picture("A1.jpg", 10, 10);
    TPICFrame frame(*host);
    frame.N11Click();
    EXPECT_TRUE(host->asked.isEmpty()) << "an empty frame opens nothing";
    frame.ShowStylePicture("A1");
    // With the right refused, opening asks the host for Base001 and shows kMsgNoRight. The earlier
    // click on an empty frame asked for nothing.
    host->allow = false;
    frame.N11Click();
    EXPECT_EQ(host->asked, QStringList{"Base001"});
    EXPECT_EQ(prompts.lastText(), kMsgNoRight);
}

MODISTA_ON_EACH_BACKEND(PictureTest);
