/*
 * Implements the update that gatepost runs. LauncherSettings derives the local, shared and
 * checksum paths from Server.ini, and fileAge and needUpdate compare modification times.
 * sha256ForFile picks the expected hash out of sha256sum output. UpdateJob moves through Start,
 * Copy, Commit and Done, one stage step per call. It reads the hash, copies the shared file in
 * chunks into a hidden temporary file in appFolder while hashing it, then verifies the copy, sets
 * permissions and time, syncs and renames it over the local program. Every failure goes through
 * fail(), which records the outcome, closes the source and drops the temporary file.
 */
#include "UpdateJob.h"

#include "ServerConfig.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace modista {

QString LauncherSettings::localExe() const
{
    const QString own = joinPath(appFolder, exeName.trimmed());
    // The packaged copy is used only when a packaged folder is set, the name is not blank, and
    // appFolder has no file of that name.
    if (packagedFolder.isEmpty() || exeName.trimmed().isEmpty() || QFileInfo::exists(own))
        return own;
    return joinPath(packagedFolder, exeName.trimmed());
}

bool LauncherSettings::localIsPackaged() const
{
    // withTrailingSlash makes QFileInfo treat packagedFolder as a folder, so its absolutePath() is
    // that folder itself and compares with the folder of localExe().
    return !packagedFolder.isEmpty() && QFileInfo(localExe()).absolutePath() == QFileInfo(withTrailingSlash(packagedFolder)).absolutePath();
}

QString LauncherSettings::sourceExe() const
{
    if (sourceFolder.isEmpty() || exeName.trimmed().isEmpty())
        return {};
    return joinPath(sourceFolder, exeName.trimmed());
}

QString LauncherSettings::hashFile() const
{
    const QString src = sourceExe();
    // For a shared program "modista" this is "modista.sha256" in the same folder, or empty when
    // there is no shared program path.
    return src.isEmpty() ? QString() : src + QStringLiteral(".sha256");
}

bool LauncherSettings::load(const QString &appFolder, LauncherSettings *out)
{
    ServerConfig cfg;
    if (!ServerConfig::read(appFolder, &cfg, /*withSecrets=*/false))
        return false;
    // appFolder gets its trailing slash here, because UpdateJob builds its temporary name by plain
    // concatenation onto it.
    out->appFolder = withTrailingSlash(appFolder.trimmed());
    out->sourceFolder = cfg.shareFile.trimmed();
    out->exeName = cfg.exeName.trimmed();
    return true;
}

qint64 fileAge(const QString &path)
{
    if (path.isEmpty())
        return -1;
    const QFileInfo fi(path);
    if (!fi.isFile())
        return -1;
    // Integer division puts times into two-second steps: 1000 s and 1001 s both give 500, 1002 s
    // gives 501, so times under two seconds apart can compare equal.
    return fi.lastModified().toSecsSinceEpoch() / 2;
}

bool needUpdate(const LauncherSettings &s)
{
    if (s.exeName.isEmpty())
        return false;
    // A missing local file gives -1, so any existing shared file is newer. A missing shared file
    // also gives -1, which is never greater.
    return fileAge(s.sourceExe()) > fileAge(s.localExe());
}

QByteArray sha256ForFile(const QByteArray &text, const QString &exeName)
{
    // Lines are tried in order and the first match wins.
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        // sha256sum marks a line whose name it had to escape with a leading "\".
        const bool escaped = line.startsWith('\\');
        if (escaped)
            line.remove(0, 1);
        if (line.size() < 64)
            continue;
        const QByteArray hex = line.left(64).toLower();
        bool isHex = true;
        for (char c : hex)
            isHex = isHex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
        if (!isHex)
            continue;
        // A bare hash with no name is accepted for whatever exeName is asked for.
        if (line.size() == 64)
            return hex;
        // After the 64 hex digits there must be a space, then a space or '*', then at least one
        // name character, which makes 67 characters in all.
        if (line.at(64) != ' ' || line.size() < 67 || (line.at(65) != ' ' && line.at(65) != '*'))
            continue;
        QByteArray name = line.mid(66);
        if (escaped)
            name.replace("\\n", "\n").replace("\\\\", "\\");
        // Written in the shared folder or with a full path: only the file name counts.
        const QString file = QFileInfo(normalizePath(QString::fromUtf8(name))).fileName();
        if (file == exeName)
            return hex;
    }
    return {};
}

QString UpdateResult::english() const
{
    switch (outcome) {
    case UpdateOutcome::Pending: return QStringLiteral("Not finished");
    case UpdateOutcome::Replaced: return QStringLiteral("Updated");
    case UpdateOutcome::HashFileMissing: return QStringLiteral("No checksum file beside the shared program");
    case UpdateOutcome::HashFileInvalid: return QStringLiteral("The checksum file has no SHA-256 for the program");
    case UpdateOutcome::SourceUnreadable: return QStringLiteral("The shared program cannot be read");
    case UpdateOutcome::SourceChanged: return QStringLiteral("The shared program changed during the copy");
    case UpdateOutcome::LocalWriteFailed: return QStringLiteral("The new program cannot be written here");
    case UpdateOutcome::HashMismatch: return QStringLiteral("The copy does not match its checksum");
    case UpdateOutcome::ReplaceFailed: return QStringLiteral("The local program cannot be replaced");
    case UpdateOutcome::SystemFolder: return QStringLiteral("The program is in a system folder; update it with the package manager (apt)");
    }
    // Reached only for values outside the enumerators listed in the switch.
    return {};
}

QString UpdateResult::chinese() const
{
    switch (outcome) {
    case UpdateOutcome::Pending: return QStringLiteral("更新未完成");
    case UpdateOutcome::Replaced: return QStringLiteral("更新完成");
    case UpdateOutcome::HashFileMissing: return QStringLiteral("共享目录中没有新程序的校验文件");
    case UpdateOutcome::HashFileInvalid: return QStringLiteral("校验文件中没有新程序的 SHA-256 值");
    case UpdateOutcome::SourceUnreadable: return QStringLiteral("无法读取共享目录中的新程序");
    case UpdateOutcome::SourceChanged: return QStringLiteral("复制不完整，新程序在复制时被改动");
    case UpdateOutcome::LocalWriteFailed: return QStringLiteral("无法在本地目录写入新程序");
    case UpdateOutcome::HashMismatch: return QStringLiteral("复制的文件与校验值不符");
    case UpdateOutcome::ReplaceFailed: return QStringLiteral("无法替换本地程序");
    case UpdateOutcome::SystemFolder: return QStringLiteral("程序安装在系统文件夹中，不能在此替换，请用软件包管理器（apt）更新");
    }
    return {};
}

UpdateJob::UpdateJob(LauncherSettings settings, qint64 chunkSize)
    : m_s(std::move(settings)), m_chunk(chunkSize > 0 ? chunkSize : 256 * 1024)
{
}

UpdateJob::~UpdateJob() = default; // the QTemporaryFile removes an unfinished copy

QString UpdateJob::tempPrefix(const QString &exeName)
{
    return QLatin1Char('.') + exeName + QStringLiteral(".update-");
}

QString UpdateJob::tempFileName() const
{
    return m_temp ? m_temp->fileName() : QString();
}

int UpdateJob::percent() const
{
    // Once done, only a replaced program shows 100; while running the value is capped at 99. For
    // example, 300,000 of 1,000,000 bytes gives 30, and an empty source with total 0 gives 0.
    if (m_phase == Phase::Done)
        return m_result.replaced() ? 100 : 0;
    if (m_total <= 0)
        return 0;
    return int(qMin<qint64>(99, m_done * 100 / m_total));
}

bool UpdateJob::fail(UpdateOutcome outcome, const QString &detail)
{
    m_result = {outcome, detail};
    m_source.close();
    // Destroying the QTemporaryFile removes the unfinished copy, since auto-removal is still on.
    m_temp.reset();
    m_phase = Phase::Done;
    return false;
}

bool UpdateJob::step()
{
    switch (m_phase) {
    case Phase::Start: begin(); break;
    case Phase::Copy: copyChunk(); break;
    case Phase::Commit: commit(); break;
    case Phase::Done: break;
    }
    return m_phase != Phase::Done;
}

UpdateResult UpdateJob::run()
{
    // Runs every step without returning to an event loop, so a window would not repaint meanwhile.
    while (step()) {
    }
    return m_result;
}

void UpdateJob::begin()
{
    // A packaged program is refused before any file is opened.
    if (m_s.localIsPackaged()) {
        fail(UpdateOutcome::SystemFolder, m_s.localExe());
        return;
    }
    QFile hashFile(m_s.hashFile());
    // An empty path, meaning no shared folder or no name, is reported as a missing checksum file.
    if (m_s.hashFile().isEmpty() || !hashFile.exists()) {
        fail(UpdateOutcome::HashFileMissing, m_s.hashFile());
        return;
    }
    if (!hashFile.open(QIODevice::ReadOnly)) {
        fail(UpdateOutcome::HashFileInvalid, hashFile.errorString());
        return;
    }
    // Only the first 64 KiB of the checksum file are searched.
    m_expected = sha256ForFile(hashFile.read(64 * 1024), m_s.exeName);
    if (m_expected.isEmpty()) {
        fail(UpdateOutcome::HashFileInvalid, m_s.hashFile());
        return;
    }

    m_source.setFileName(m_s.sourceExe());
    if (!m_source.open(QIODevice::ReadOnly)) {
        fail(UpdateOutcome::SourceUnreadable, m_source.errorString());
        return;
    }
    // The size is fixed here; copyChunk compares the bytes copied against it to notice the file
    // shrinking or growing.
    m_total = m_source.size();

    // Leftovers are removed before the new temporary file exists, so the fresh copy is never
    // matched. The leading '.' of the prefix hides the file, and XXXXXX is replaced by a unique
    // suffix.
    removeLeftovers();
    // Same folder as the target, so the final rename never crosses a file system.
    m_temp = std::make_unique<QTemporaryFile>(m_s.appFolder + tempPrefix(m_s.exeName) + QStringLiteral("XXXXXX"));
    if (!m_temp->open()) {
        fail(UpdateOutcome::LocalWriteFailed, m_temp->errorString());
        return;
    }
    m_phase = Phase::Copy;
}

void UpdateJob::copyChunk()
{
    const QByteArray buf = m_source.read(m_chunk);
    // An empty read means either an error or the end of the file.
    if (buf.isEmpty()) {
        if (m_source.error() != QFileDevice::NoError) {
            fail(UpdateOutcome::SourceUnreadable, m_source.errorString());
            return;
        }
        // The end came before the size seen at begin, so the file shrank during the copy.
        if (m_done != m_total) {
            fail(UpdateOutcome::SourceChanged, QStringLiteral("%1 of %2 bytes").arg(m_done).arg(m_total));
            return;
        }
        m_phase = Phase::Commit;
        return;
    }
    if (m_temp->write(buf) != buf.size()) {
        fail(UpdateOutcome::LocalWriteFailed, m_temp->errorString());
        return;
    }
    m_hash.addData(buf);
    m_done += buf.size();
    // More bytes arrived than the starting size, so the file grew.
    if (m_done > m_total)
        fail(UpdateOutcome::SourceChanged, QStringLiteral("grew beyond %1 bytes").arg(m_total));
}

void UpdateJob::commit()
{
    m_source.close();
    // toHex() gives lower-case digits, matching the lower-case value from sha256ForFile.
    if (m_hash.result().toHex() != m_expected) {
        fail(UpdateOutcome::HashMismatch, QString::fromLatin1(m_hash.result().toHex()));
        return;
    }

    const QFileInfo local(m_s.localExe());
    // Keeps the local program's mode, or else the shared one's, and adds owner read, write and
    // execute, plus execute wherever read is granted. For example, 0644 becomes 0755.
    QFileDevice::Permissions perms = local.exists() ? local.permissions() : QFileInfo(m_s.sourceExe()).permissions();
    perms |= QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (perms & QFileDevice::ReadGroup)
        perms |= QFileDevice::ExeGroup;
    if (perms & QFileDevice::ReadOther)
        perms |= QFileDevice::ExeOther;
    // The shared file's time travels with the copy, so the next start sees no update.
    const QDateTime sourceTime = QFileInfo(m_s.sourceExe()).lastModified();

    // Permissions, time and the data sync are done before the rename, so the program never appears
    // under its real name incomplete or without execute rights.
    if (!m_temp->flush() || !m_temp->setPermissions(perms)
        || !m_temp->setFileTime(sourceTime, QFileDevice::FileModificationTime)
        || ::fsync(m_temp->handle()) != 0) {
        fail(UpdateOutcome::LocalWriteFailed, m_temp->errorString());
        return;
    }
    m_temp->close();
    if (m_temp->error() != QFileDevice::NoError) {
        fail(UpdateOutcome::LocalWriteFailed, m_temp->errorString());
        return;
    }

    // rename(2) replaces the target atomically; QFile::rename refuses an existing target.
    const QByteArray from = QFile::encodeName(m_temp->fileName());
    const QByteArray to = QFile::encodeName(m_s.localExe());
    // Both names are in appFolder, so the rename stays on one file system.
    if (std::rename(from.constData(), to.constData()) != 0) {
        fail(UpdateOutcome::ReplaceFailed, QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    // After the rename the temporary name no longer exists; turning off auto-removal keeps the
    // object from trying to delete it.
    m_temp->setAutoRemove(false);
    m_temp.reset();
    // Make the new directory entry survive a power cut.
    const int dir = ::open(QFile::encodeName(m_s.appFolder).constData(), O_RDONLY | O_DIRECTORY);
    // If the folder cannot be opened, the sync is skipped and the result is still Replaced.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    m_result = {UpdateOutcome::Replaced, {}};
    m_phase = Phase::Done;
}

void UpdateJob::removeLeftovers() const
{
    QDir dir(m_s.appFolder);
    // Hidden is needed because the names start with '.'.
    const QStringList stale = dir.entryList({tempPrefix(m_s.exeName) + QLatin1Char('*')},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : stale)
        dir.remove(name);
}

bool startProgram(const QString &program, const QString &appFolder)
{
    QProcess p;
    p.setProgram(program);
    p.setWorkingDirectory(appFolder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MODISTA_HOME"), appFolder);
    p.setProcessEnvironment(env);
    // Returns whether the process could be started; it is not waited for.
    return p.startDetached();
}

} // namespace modista
