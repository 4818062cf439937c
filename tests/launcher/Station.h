#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A workstation folder ("local") and a shared folder ("share") in one
// temporary directory. Programs are copies of the fake Modista with a version
// tag appended, so a test can tell which copy ran and which one is in place.
class Station {
public:
    Station();

    QString local() const { return m_dir.path() + QStringLiteral("/local"); }
    QString share() const { return m_dir.path() + QStringLiteral("/share"); }
    QString root() const { return m_dir.path(); }

    static QByteArray program(const QByteArray &version);
    static QByteArray sha256Hex(const QByteArray &bytes);
    // The version tag of a file, or "absent".
    static QByteArray versionOf(const QString &path);

    void writeIni(const QString &shareFile, const QString &exeName = QStringLiteral("modista")) const;
    void putFile(const QString &path, const QByteArray &bytes, const QDateTime &mtime,
                 QFileDevice::Permissions perms = exePerms()) const;
    // share/modista.sha256 in sha256sum's text format, naming listedName.
    void writeHash(const QByteArray &hex, const QString &listedName = QStringLiteral("modista")) const;
    // Both folders readable by anyone, for tests that act as another user.
    void openToOthers() const;

    // Lines of launched.txt ("VERSION\tMODISTA_HOME"), waiting up to timeoutMs
    // for the first one to appear.
    QStringList launches(int timeoutMs = 5000) const;
    QStringList leftovers() const; // anything in the local folder but the program and Server.ini

    static QFileDevice::Permissions exePerms();
    static QDateTime baseTime(); // a fixed, even-second time in the past

private:
    QTemporaryDir m_dir;
};

// Root reads and writes every file, so file permissions alone cannot make a
// source unreadable or a folder read-only. While alive, file access of this
// thread is checked as user "nobody" (a no-op when not root).
class AsOtherUser {
public:
    explicit AsOtherUser(bool active);
    ~AsOtherUser();
    AsOtherUser(const AsOtherUser &) = delete;
    AsOtherUser &operator=(const AsOtherUser &) = delete;

private:
    bool m_active = false;
};
