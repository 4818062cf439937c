/*
 * Tests the update logic below the form: sha256ForFile, which reads hash files, and UpdateJob,
 * which copies the shared program into the local folder. Each UpdateJob case builds a Station and
 * writes and loads Server.ini through settingsFor. It then runs the job whole or step by step and
 * checks the local file's bytes, mode, time and leftovers. The killed-copy case starts COPY_PROBE
 * as a separate process, kills it mid-copy, and then lets a fresh job finish and clear the
 * leftover.
 */
#include "Station.h"
#include "UpdateJob.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

using namespace modista;

namespace {

// Two different 64-digit hex strings; the parser is only checked to hand back the matching one
// unchanged.
const QByteArray kHex = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
const QByteArray kHex2 = "60303ae22b998861bce3b28f33eec1be758a213c86c93c076dbe9f558c11c752";

// Writes a Server.ini that points at the share and loads it, failing the test if load refuses it.
LauncherSettings settingsFor(const Station &st)
{
    st.writeIni(st.share());
    LauncherSettings s;
    EXPECT_TRUE(LauncherSettings::load(st.local(), &s));
    return s;
}

// A missing file reads as "absent", which differs from any program's bytes.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("absent");
}

// A program large enough to take many copy steps.
QByteArray bigProgram(const QByteArray &version)
{
    // 2 MiB of filler and a second tag, so at 64 KiB per step the copy needs more than 32 steps
    // and versionOf still finds the tag at the end.
    return Station::program(version) + QByteArray(2 * 1024 * 1024, 'x') + "\n#MODISTA-VERSION:" + version + "\n";
}

} // namespace

TEST(Sha256File, ReadsWhatSha256sumWrites)
{
    // The rows require that a name written with a Unix or Windows path and a trailing CR still
    // matches, that a bare hash is taken as is, and that the name must match whole, be preceded by
    // two spaces or " *", and follow exactly 64 hex digits.
    const struct {
        const char *name;
        QByteArray text;
        QByteArray expected; // empty: refused
    } cases[] = {
        {"text mode", kHex + "  modista\n", kHex},
        {"binary mode", kHex + " *modista\n", kHex},
        {"upper-case hex", kHex.toUpper() + "  modista\n", kHex},
        {"written with a path", kHex + "  /mnt/share/modista\n", kHex},
        {"written on Windows", kHex + "  S:\\bin\\modista\r\n", kHex},
        {"bare hash", kHex + "\n", kHex},
        {"several files", kHex2 + "  gatepost\n" + kHex + "  modista\n", kHex},
        {"only another file", kHex2 + "  modista.old\n", {}},
        {"name is a prefix", kHex + "  modista2\n", {}},
        {"short hash", kHex.left(63) + "  modista\n", {}},
        {"not hex", QByteArray(64, 'g') + "  modista\n", {}},
        {"one space only", kHex + " modista\n", {}},
        {"empty", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sha256ForFile(c.text, QStringLiteral("modista")), c.expected);
    }
}

// The installed copy must run, keep the local file's mode, and carry the shared
// file's time: a fresh time would hide a later publication, an older one would
// copy again on every start.
TEST(UpdateJob, InstalledCopyIsRunnableAndUpToDate)
{
    const auto rw = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // expected is the mode the local program must end with: the old local file's mode when there
    // was one, otherwise exePerms even though the shared copy lacks run bits.
    const struct {
        const char *name;
        bool hasLocal;
        QFileDevice::Permissions localPerms;
        QFileDevice::Permissions sourcePerms;
        QFileDevice::Permissions expected;
    } cases[] = {
        {"share without run bits", true, Station::exePerms(), rw, Station::exePerms()},
        {"local owner-only", true, ownerOnly, Station::exePerms(), ownerOnly},
        {"first install", false, {}, rw, Station::exePerms()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Station st;
        const QDateTime t0 = Station::baseTime();
        if (c.hasLocal)
            st.putFile(st.local() + "/modista", Station::program("OLD"), t0, c.localPerms);
        const QByteArray fresh = Station::program("NEW");
        st.putFile(st.share() + "/modista", fresh, t0.addSecs(3600), c.sourcePerms);
        st.writeHash(Station::sha256Hex(fresh));
        const LauncherSettings s = settingsFor(st);

        // needUpdate is true before the run and must be false after, because the copy takes the
        // shared file's time.
        ASSERT_TRUE(needUpdate(s));
        const UpdateResult r = UpdateJob(s).run();
        ASSERT_TRUE(r.replaced()) << qPrintable(r.english() + " " + r.detail);
        const QFileInfo local(st.local() + "/modista");
        EXPECT_EQ(readAll(local.filePath()), fresh);
        // 0x7077 keeps the owner, group and other bits of Qt's permission flags and drops the user
        // bits, which describe whoever runs the test.
        EXPECT_EQ((local.permissions() & 0x7077).toInt(), (c.expected & 0x7077).toInt());
        // The exact shared time, neither the copy time nor the old local time.
        EXPECT_EQ(local.lastModified(), t0.addSecs(3600));
        EXPECT_FALSE(needUpdate(s));
        EXPECT_TRUE(st.leftovers().isEmpty()) << qPrintable(st.leftovers().join(' '));
    }
}

// Whatever happens half-way through a copy, the local program is either the old
// file or the whole new one, never a mix, and no temporary copy is left behind.
TEST(UpdateJob, InterruptedCopyLeavesTheOldProgram)
{
    // With midway null, run is never called and result keeps its default-constructed outcome,
    // which must equal Pending.
    const struct {
        const char *name;
        std::function<void(const QString &source)> midway; // null: the job is abandoned
        UpdateOutcome expected;
    } cases[] = {
        {"abandoned", nullptr, UpdateOutcome::Pending},
        {"source cut short", [](const QString &src) { QFile::resize(src, 100 * 1024); }, UpdateOutcome::SourceChanged},
        {"source grows",
         [](const QString &src) {
             QFile f(src);
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write(QByteArray(1024 * 1024, 'y'));
         },
         UpdateOutcome::SourceChanged},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Station st;
        const QByteArray old = Station::program("OLD");
        const QByteArray fresh = bigProgram("NEW");
        st.putFile(st.local() + "/modista", old, Station::baseTime());
        st.putFile(st.share() + "/modista", fresh, Station::baseTime().addSecs(60));
        st.writeHash(Station::sha256Hex(fresh));
        const LauncherSettings s = settingsFor(st);

        UpdateResult result;
        {
            // 64 KiB per step, so four steps copy part of the 2 MiB program.
            UpdateJob job(s, 64 * 1024);
            for (int i = 0; i < 4; ++i)
                ASSERT_TRUE(job.step());
            ASSERT_GT(QFileInfo(job.tempFileName()).size(), 0);
            ASSERT_GT(job.percent(), 0);
            EXPECT_EQ(readAll(st.local() + "/modista"), old);
            // Changing the source after the copy has started must make run stop with SourceChanged
            // rather than install the mixed bytes.
            if (c.midway) {
                c.midway(st.share() + "/modista");
                result = job.run();
            }
        }
        EXPECT_EQ(result.outcome, c.expected) << qPrintable(result.english());
        EXPECT_EQ(readAll(st.local() + "/modista"), old);
        EXPECT_TRUE(QFileInfo(st.local() + "/modista").isExecutable());
        EXPECT_TRUE(st.leftovers().isEmpty()) << qPrintable(st.leftovers().join(' '));
    }
}

// A launcher killed during the copy (power cut, kill -9) cannot clean up: the
// old program must still be whole, and the next update sweeps the leftover.
TEST(UpdateJob, KilledCopyLeavesTheOldProgram)
{
    Station st;
    const QByteArray old = Station::program("OLD");
    const QByteArray fresh = bigProgram("NEW");
    st.putFile(st.local() + "/modista", old, Station::baseTime());
    st.putFile(st.share() + "/modista", fresh, Station::baseTime().addSecs(60));
    st.writeHash(Station::sha256Hex(fresh));
    const LauncherSettings s = settingsFor(st);

    QProcess probe;
    // The probe loads the settings from the local folder, prints the temporary file's name once it
    // holds data, and then blocks.
    probe.start(QStringLiteral(COPY_PROBE), {st.local()});
    ASSERT_TRUE(probe.waitForReadyRead(10000)) << "probe exit code " << probe.exitCode();
    const QString temp = QString::fromLocal8Bit(probe.readLine()).trimmed();
    // kill sends SIGKILL, so the probe gets no chance to remove its temporary file.
    probe.kill();
    ASSERT_TRUE(probe.waitForFinished(10000));

    // A partial copy must be on disk, neither empty nor the whole new program.
    const qint64 partial = QFileInfo(temp).size();
    EXPECT_GT(partial, 0);
    EXPECT_LT(partial, fresh.size());
    EXPECT_EQ(readAll(st.local() + "/modista"), old);
    EXPECT_TRUE(QFileInfo(st.local() + "/modista").isExecutable());

    // A fresh job must still install the new program and sweep away the temporary file left by the
    // killed probe.
    const UpdateResult r = UpdateJob(s).run();
    ASSERT_TRUE(r.replaced()) << qPrintable(r.english() + " " + r.detail);
    EXPECT_EQ(readAll(st.local() + "/modista"), fresh);
    EXPECT_TRUE(st.leftovers().isEmpty()) << qPrintable(st.leftovers().join(' '));
}
