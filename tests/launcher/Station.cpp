/*
 * Implements the Station fixture: a QTemporaryDir holding the local and share folders, writers for
 * programs, hash files and Server.ini with chosen times and modes, and readers for version tags,
 * launched.txt and stray files. Programs are the fake Modista binary, read once from FAKE_MODISTA,
 * with a version tag line appended, so versionOf can recover the tag from any copy. AsOtherUser
 * switches this thread's filesystem uid so that permission checks take effect when the tests run
 * as root.
 */
#include "Station.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <unistd.h>

Station::Station()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("local"));
    QDir(m_dir.path()).mkpath(QStringLiteral("share"));
}

QByteArray Station::program(const QByteArray &version)
{
    // Read once per process; an empty read fails each calling test through the EXPECT below
    // instead of aborting.
    static const QByteArray base = [] {
        QFile f(QStringLiteral(FAKE_MODISTA));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_FALSE(base.isEmpty()) << FAKE_MODISTA;
    // Version NEW yields the binary followed by a newline, "#MODISTA-VERSION:NEW" and a newline.
    return base + "\n#MODISTA-VERSION:" + version + "\n";
}

QByteArray Station::sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray Station::versionOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "absent";
    const QByteArray bytes = f.readAll();
    const QByteArray tag = "#MODISTA-VERSION:";
    // The last tag counts, so a tag appended after an earlier one decides the version.
    const qsizetype at = bytes.lastIndexOf(tag);
    if (at < 0)
        return "untagged";
    const QByteArray rest = bytes.mid(at + tag.size());
    return rest.left(rest.indexOf('\n'));
}

void Station::writeIni(const QString &shareFile, const QString &exeName) const
{
    QFile f(local() + QStringLiteral("/Server.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[SeverInfo]\nHost=(Local)\nPassW=secret\n[ForUpdate]\nShareFile=%1\nExeName=%2\n")
                .arg(shareFile, exeName)
                .toUtf8());
}

void Station::putFile(const QString &path, const QByteArray &bytes, const QDateTime &mtime,
                      QFileDevice::Permissions perms) const
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.flush();
    // The time is set after flush, so no buffered write can move it again when the file is closed.
    ASSERT_TRUE(f.setFileTime(mtime, QFileDevice::FileModificationTime));
    f.close();
    ASSERT_TRUE(f.setPermissions(perms));
}

void Station::writeHash(const QByteArray &hex, const QString &listedName) const
{
    QFile f(share() + QStringLiteral("/modista.sha256"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two spaces between digest and name, sha256sum's text-mode layout.
    f.write(hex + "  " + listedName.toUtf8() + "\n");
}

void Station::openToOthers() const
{
    for (const QString &d : {root(), local(), share()})
        QFile::setPermissions(d, exePerms());
}

QStringList Station::launches(int timeoutMs) const
{
    QByteArray text;
    for (int waited = 0;; waited += 20) {
        QFile f(root() + QStringLiteral("/launched.txt"));
        if (f.open(QIODevice::ReadOnly))
            text = f.readAll();
        // Stops once the file ends in a newline, so at least one whole line has been written, or
        // once the timeout has passed; with a timeout of 0 it reads exactly once.
        if ((!text.isEmpty() && text.endsWith('\n')) || waited >= timeoutMs)
            break;
        QThread::msleep(20);
    }
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList Station::leftovers() const
{
    QStringList extra = QDir(local()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    extra.removeAll(QStringLiteral("modista"));
    extra.removeAll(QStringLiteral("Server.ini"));
    return extra;
}

QFileDevice::Permissions Station::exePerms()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
           | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
}

QDateTime Station::baseTime()
{
    return QDateTime::fromSecsSinceEpoch(1700000000); // 2023-11-14, even
}

AsOtherUser::AsOtherUser(bool active)
{
    if (!active || geteuid() != 0)
        return;
    // setfsuid returns the previous value, so a second call with an invalid id reports the current
    // fsuid without changing it and confirms that the switch took.
    setfsuid(65534);
    m_active = setfsuid(uid_t(-1)) == 65534;
    EXPECT_TRUE(m_active) << "cannot act as another user";
}

AsOtherUser::~AsOtherUser()
{
    // Back to uid 0, which the constructor checked was the effective uid.
    if (m_active)
        setfsuid(0);
}
