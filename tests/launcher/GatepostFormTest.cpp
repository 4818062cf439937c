/*
 * Drives GatepostForm end to end over a scratch Station. Each run lays out a local and a shared
 * program, a hash file and Server.ini, then opens the form and waits for its finished signal. It
 * then checks the status text, which version sits in the local folder, that nothing extra was left
 * there, and what the fake program appended to launched.txt. The kCases table covers the update
 * decisions. Separate tests cover waiting for Server.ini, the built gatepost binary checking a
 * hash written by sha256sum, and a packaged program folder given as the form's fourth argument.
 */
#include "GatepostForm.h"
#include "Station.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace modista;

namespace {

// Creates one QApplication for the whole test binary on the first call; later calls find the
// static already set and do nothing. argc and argv are static because QApplication keeps referring
// to them for as long as it lives.
void ensureApp()
{
    static int argc = 1;
    static char arg0[] = "launcher_tests";
    static char *argv[] = {arg0, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    (void)app;
}

// Small timings for the parameterised runs; the built binary below gets the same four values as
// the text "5,5,5,5".
const GatepostTimings kFast{5, 5, 5, 5};

// How Server.ini's ShareFile names the shared folder, spelled by shareText; every spelling but
// Empty must lead to the same update, and Empty means no share is configured.
enum class Share { Slash, NoSlash, Backslashes, Padded, Empty };
// What share/modista.sha256 holds: the right digest for modista, no file, a digest of other bytes,
// or the right digest listed under the name modista.old.
enum class Hash { Good, Missing, Wrong, OtherFile };
// SourceCut writes only the first half of the new program while the hash keeps the whole file's
// digest; the other two remove permissions, which only bite when the form runs under AsOtherUser.
enum class Trouble { None, SourceCut, SourceUnreadable, LocalReadOnly };

struct LaunchCase {
    const char *name;
    const char *local;  // version in the local folder before; null: none
    const char *source; // version in the shared folder; null: none
    // Offset from baseTime of the shared file's modification time; the local file gets baseTime
    // itself, so 60 is newer, 0 the same and -60 older.
    int sourceNewerBy;  // seconds
    Hash hash;
    Trouble trouble;
    Share share;
    const char *exeName;
    const char *after; // version in the local folder afterwards
    bool starts;       // and it was started, once
    const char *line;  // the Chinese status line last shown
};

// Lets googletest print a failing parameter by its name rather than by its raw bytes.
void PrintTo(const LaunchCase &c, std::ostream *os)
{
    *os << c.name;
}

// kUpdating is expected in every case where the local program ends up NEW, kNoUpdate where nothing
// was copied; the failure rows give their own fragments.
const char *const kUpdating = "请稍后，进行程序更新";
const char *const kNoUpdate = "没有更新信息，即将登陆系统！";

// Status lines are matched with contains, so each row needs only a fragment of the text.
// FirstInstall has no local copy, so the new program is installed despite its zero offset.
// MissingSourceKept pairs no source with Hash::Missing because fresh is then empty.
const LaunchCase kCases[] = {
    {"NewerReplaces", "OLD", "NEW", 60, Hash::Good, Trouble::None, Share::Slash, "modista", "NEW", true, kUpdating},
    {"ShareWithoutTrailingSeparator", "OLD", "NEW", 60, Hash::Good, Trouble::None, Share::NoSlash, "modista", "NEW", true, kUpdating},
    {"ShareWithBackslashes", "OLD", "NEW", 60, Hash::Good, Trouble::None, Share::Backslashes, "modista", "NEW", true, kUpdating},
    {"ShareWithBlanks", "OLD", "NEW", 60, Hash::Good, Trouble::None, Share::Padded, "modista", "NEW", true, kUpdating},
    {"FirstInstall", nullptr, "NEW", 0, Hash::Good, Trouble::None, Share::Slash, "modista", "NEW", true, kUpdating},
    {"OlderSourceKept", "OLD", "NEW", -60, Hash::Good, Trouble::None, Share::Slash, "modista", "OLD", true, kNoUpdate},
    {"SameTimeKept", "OLD", "NEW", 0, Hash::Good, Trouble::None, Share::Slash, "modista", "OLD", true, kNoUpdate},
    {"MissingSourceKept", "OLD", nullptr, 0, Hash::Missing, Trouble::None, Share::Slash, "modista", "OLD", true, kNoUpdate},
    {"NoShareConfigured", "OLD", "NEW", 60, Hash::Good, Trouble::None, Share::Empty, "modista", "OLD", true, kNoUpdate},
    {"MissingHashKept", "OLD", "NEW", 60, Hash::Missing, Trouble::None, Share::Slash, "modista", "OLD", true, "没有新程序的校验文件"},
    {"WrongHashKept", "OLD", "NEW", 60, Hash::Wrong, Trouble::None, Share::Slash, "modista", "OLD", true, "与校验值不符"},
    {"HashOfAnotherFileKept", "OLD", "NEW", 60, Hash::OtherFile, Trouble::None, Share::Slash, "modista", "OLD", true, "没有新程序的 SHA-256"},
    {"TruncatedSourceKept", "OLD", "NEW", 60, Hash::Good, Trouble::SourceCut, Share::Slash, "modista", "OLD", true, "与校验值不符"},
    {"UnreadableSourceKept", "OLD", "NEW", 60, Hash::Good, Trouble::SourceUnreadable, Share::Slash, "modista", "OLD", true, "无法读取"},
    {"ReadOnlyLocalFolderKept", "OLD", "NEW", 60, Hash::Good, Trouble::LocalReadOnly, Share::Slash, "modista", "OLD", true, "无法在本地目录写入"},
    {"EmptyExeNameStartsNothing", "OLD", "NEW", 60, Hash::Good, Trouble::None, Share::Slash, "", "OLD", false, kNoUpdate},
};

// Spells the share folder as an administrator might write it: with a trailing slash, without one,
// with every slash turned into a backslash (a/share becomes a\share), with two blanks on each
// side, or empty.
QString shareText(const Station &st, Share share)
{
    switch (share) {
    case Share::Slash: return st.share() + QLatin1Char('/');
    case Share::NoSlash: return st.share();
    case Share::Backslashes: return QString(st.share()).replace(QLatin1Char('/'), QLatin1Char('\\'));
    case Share::Padded: return QStringLiteral("  ") + st.share() + QStringLiteral("  ");
    case Share::Empty: return {};
    }
    return {};
}

// The line the fake program appends for one start: the version tag, a tab, and MODISTA_HOME,
// expected to be the local folder followed by a slash, e.g. "NEW", tab, "<root>/local/".
QString launchLine(const Station &st, const char *version)
{
    return QString::fromLatin1(version) + QLatin1Char('\t') + st.local() + QLatin1Char('/');
}

class GatepostRun : public ::testing::TestWithParam<LaunchCase> {
protected:
    void SetUp() override { ensureApp(); }
};

} // namespace

// Every way an update can go: the right program is in place afterwards, it is
// started exactly once, and the window says what happened.
TEST_P(GatepostRun, StartsTheRightProgram)
{
    const LaunchCase &c = GetParam();
    Station st;
    const QDateTime t0 = Station::baseTime();
    const QString localExe = st.local() + QStringLiteral("/modista");
    const QString sourceExe = st.share() + QStringLiteral("/modista");
    // With no local program (FirstInstall) the form has nothing to compare against and must
    // install the shared copy.
    if (c.local)
        st.putFile(localExe, Station::program(c.local), t0);
    // fresh stays the whole new program even when the shared file is cut, so Hash::Good lists the
    // full digest and the truncated copy fails verification.
    const QByteArray fresh = c.source ? Station::program(c.source) : QByteArray();
    if (c.source)
        st.putFile(sourceExe, c.trouble == Trouble::SourceCut ? fresh.left(fresh.size() / 2) : fresh,
                   t0.addSecs(c.sourceNewerBy));
    switch (c.hash) {
    case Hash::Good: st.writeHash(Station::sha256Hex(fresh)); break;
    case Hash::Wrong: st.writeHash(Station::sha256Hex("something else")); break;
    // The right digest listed under another name, so the form must pick the entry for modista by
    // name rather than take any line.
    case Hash::OtherFile: st.writeHash(Station::sha256Hex(fresh), QStringLiteral("modista.old")); break;
    case Hash::Missing: break;
    }
    st.writeIni(shareText(st, c.share), QString::fromLatin1(c.exeName));

    // Permission bits do not stop root, so these two cases open the folders to other users and
    // later run the form under AsOtherUser.
    const bool asOther = c.trouble == Trouble::SourceUnreadable || c.trouble == Trouble::LocalReadOnly;
    if (asOther)
        st.openToOthers();
    if (c.trouble == Trouble::SourceUnreadable)
        QFile::setPermissions(sourceExe, {});
    if (c.trouble == Trouble::LocalReadOnly)
        QFile::setPermissions(st.local(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                              | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);

    QString status;
    bool launched = false;
    {
        // The spy, the form and then the guard are destroyed at the end of this block, before the
        // permissions are restored as the test's own user.
        AsOtherUser guard(asOther);
        GatepostForm form(st.local(), kFast);
        QSignalSpy done(&form, &GatepostForm::finished);
        form.show();
        // finished is awaited for every case, including those that start nothing; 20 s leaves room
        // for the copy and the form's timed stages.
        ASSERT_TRUE(done.wait(20000));
        status = form.statusText();
        launched = form.launched();
    }
    // Gives write access back so the temporary tree can be removed when st goes out of scope.
    QFile::setPermissions(st.local(), Station::exePerms());
    QFile::setPermissions(sourceExe, Station::exePerms());

    EXPECT_TRUE(status.contains(QString::fromUtf8(c.line))) << qPrintable(status);
    // versionOf reads the last version tag, so this tells which program is in place; "absent"
    // would mean the local file is gone.
    EXPECT_EQ(Station::versionOf(localExe), QByteArray(c.after));
    // Whether kept or replaced, the local program must still be executable.
    EXPECT_TRUE(QFileInfo(localExe).isExecutable());
    // No temporary copy or any other file may remain in the local folder.
    EXPECT_TRUE(st.leftovers().isEmpty()) << qPrintable(st.leftovers().join(' '));
    EXPECT_EQ(launched, c.starts);
    // A start must give exactly one launch line with the expected version; without one, the check
    // waits half a second so a late start would still show.
    if (c.starts)
        EXPECT_EQ(st.launches(), QStringList{launchLine(st, c.after)});
    else
        EXPECT_TRUE(st.launches(500).isEmpty());
}

// Names each instance after LaunchCase::name, e.g.
// Cases/GatepostRun.StartsTheRightProgram/NewerReplaces.
INSTANTIATE_TEST_SUITE_P(Cases, GatepostRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LaunchCase> &info) { return std::string(info.param.name); });

// Without Server.ini the window only greets and keeps polling; once the file
// appears it carries on, and Esc ends the wait without starting anything.
TEST(Gatepost, WaitsForServerIni)
{
    ensureApp();
    // Each pass uses a fresh Station with only OLD in the local folder and no Server.ini: first
    // the file is written later, then Esc is pressed instead.
    for (const bool giveUp : {false, true}) {
        SCOPED_TRACE(giveUp ? "Esc" : "file appears");
        Station st;
        st.putFile(st.local() + QStringLiteral("/modista"), Station::program("OLD"), Station::baseTime());
        GatepostForm form(st.local(), {10, 10, 10, 10});
        QSignalSpy done(&form, &GatepostForm::finished);
        form.show();
        // After 300 ms of polling nothing may have finished or started, and the status must still
        // be a single line with no newline.
        QTest::qWait(300);
        ASSERT_EQ(done.count(), 0);
        EXPECT_EQ(form.statusText().count(QLatin1Char('\n')), 0) << qPrintable(form.statusText());
        EXPECT_TRUE(st.launches(0).isEmpty());

        if (giveUp) {
            // keyClick delivers the key synchronously, so finished must already have been emitted
            // by the next line.
            QTest::keyClick(&form, Qt::Key_Escape);
            ASSERT_EQ(done.count(), 1);
            EXPECT_FALSE(form.launched());
            EXPECT_TRUE(st.launches(500).isEmpty());
        } else {
            // Server.ini names a share that holds no program and no hash, so the form goes on to
            // start the local OLD copy.
            st.writeIni(st.share());
            ASSERT_TRUE(done.wait(10000));
            EXPECT_EQ(st.launches(), QStringList{launchLine(st, "OLD")});
        }
    }
}

// The program as shipped, with an update published the way docs/gatepost.md
// tells an administrator to: copy the file, then run sha256sum beside it.
TEST(Gatepost, PublishedUpdateReachesTheWorkstation)
{
    // No ensureApp here: the form runs in the gatepost child process, not in this one.
    Station st;
    const QByteArray fresh = Station::program("NEW");
    st.putFile(st.local() + QStringLiteral("/modista"), Station::program("OLD"), Station::baseTime());
    st.putFile(st.share() + QStringLiteral("/modista"), fresh, Station::baseTime().addSecs(3600));
    // sha256sum runs inside the share with a bare file name, so the hash file holds the digest,
    // two spaces and "modista".
    QProcess sum;
    sum.setWorkingDirectory(st.share());
    sum.setStandardOutputFile(st.share() + QStringLiteral("/modista.sha256"));
    // "--" ends option parsing, so the file name can never be taken as an option.
    sum.start(QStringLiteral("sha256sum"), {QStringLiteral("--"), QStringLiteral("modista")});
    ASSERT_TRUE(sum.waitForFinished(10000));
    ASSERT_EQ(sum.exitCode(), 0);
    st.writeIni(st.share());

    QProcess gatepost;
    // The offscreen platform plugin lets the child open its window without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    gatepost.setProcessEnvironment(env);
    // --home points the binary at the local folder and --intervals gives it the same timings as
    // kFast.
    gatepost.start(QStringLiteral(GATEPOST_BIN),
                   {QStringLiteral("--home"), st.local(), QStringLiteral("--intervals"), QStringLiteral("5,5,5,5")});
    ASSERT_TRUE(gatepost.waitForFinished(20000));
    // On failure the child's stderr is printed with the exit code.
    EXPECT_EQ(gatepost.exitCode(), 0) << gatepost.readAllStandardError().constData();
    EXPECT_EQ(Station::versionOf(st.local() + QStringLiteral("/modista")), "NEW");
    EXPECT_EQ(st.launches(), QStringList{launchLine(st, "NEW")});
}

// Installed from a package, the program sits in a folder gatepost must not
// replace: a newer shared copy is announced, the packaged one is started.
// A copy of its own in the workstation folder is still updated; and with no
// Server.ini yet the packaged program starts at once, to write one.
TEST(Gatepost, PackagedProgramIsLeftToThePackageManager)
{
    ensureApp();
    enum class Own { None, Copy };
    for (const Own own : {Own::None, Own::Copy}) {
        SCOPED_TRACE(own == Own::None ? "packaged only" : "own copy");
        Station st;
        // The packaged folder is root/bin, beside local and share.
        const QString packaged = st.root() + QStringLiteral("/bin");
        const QByteArray fresh = Station::program("NEW");
        QDir().mkpath(packaged);
        st.putFile(packaged + QStringLiteral("/modista"), Station::program("PKG"), Station::baseTime());
        if (own == Own::Copy)
            st.putFile(st.local() + QStringLiteral("/modista"), Station::program("OWN"), Station::baseTime());
        st.putFile(st.share() + QStringLiteral("/modista"), fresh, Station::baseTime().addSecs(3600));
        st.writeHash(Station::sha256Hex(fresh));
        st.writeIni(st.share());

        // The fourth argument names the packaged program's folder; the third is left null.
        GatepostForm form(st.local(), kFast, nullptr, packaged);
        QSignalSpy done(&form, &GatepostForm::finished);
        form.show();
        ASSERT_TRUE(done.wait(20000));
        // With no local copy, the status must point to the system folder, PKG stays as it is, no
        // local copy is made, and PKG starts with MODISTA_HOME still set to the local folder.
        if (own == Own::None) {
            EXPECT_TRUE(form.statusText().contains(QStringLiteral("系统文件夹"))) << qPrintable(form.statusText());
            EXPECT_EQ(Station::versionOf(packaged + QStringLiteral("/modista")), QByteArray("PKG"));
            EXPECT_FALSE(QFileInfo::exists(st.local() + QStringLiteral("/modista")));
            EXPECT_EQ(st.launches(), QStringList{launchLine(st, "PKG")});
        } else {
            EXPECT_EQ(Station::versionOf(st.local() + QStringLiteral("/modista")), QByteArray("NEW"));
            EXPECT_EQ(Station::versionOf(packaged + QStringLiteral("/modista")), QByteArray("PKG"));
            EXPECT_EQ(st.launches(), QStringList{launchLine(st, "NEW")});
        }
    }

    // A fresh station with no Server.ini and only the packaged program: the form must finish
    // within 5 s and start PKG.
    Station st;
    const QString packaged = st.root() + QStringLiteral("/bin");
    QDir().mkpath(packaged);
    st.putFile(packaged + QStringLiteral("/modista"), Station::program("PKG"), Station::baseTime());
    GatepostForm form(st.local(), {10, 10, 10, 10}, nullptr, packaged);
    QSignalSpy done(&form, &GatepostForm::finished);
    form.show();
    ASSERT_TRUE(done.wait(5000)) << "no waiting for a Server.ini only the program writes";
    EXPECT_EQ(st.launches(), QStringList{launchLine(st, "PKG")});
}
