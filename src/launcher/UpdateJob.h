#pragma once
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

#include <memory>

class QTemporaryFile;

namespace modista {

// What gatepost needs from Server.ini; the database password is never read.
struct LauncherSettings {
    QString appFolder;    // with trailing "/"
    QString sourceFolder; // ShareFile as configured, trimmed
    QString exeName;
    // Installed from a package: the folder of the packaged programs. The
    // program is then the copy in appFolder when there is one, else the
    // packaged one, which only the package manager replaces.
    QString packagedFolder;

    QString localExe() const;
    bool localIsPackaged() const;
    QString sourceExe() const; // empty when no shared folder is configured
    QString hashFile() const;  // sourceExe() + ".sha256"

    // False while appFolder/Server.ini cannot be read.
    static bool load(const QString &appFolder, LauncherSettings *out);
};

// Last-write time in two-second steps (the resolution of a packed file date);
// -1 when there is no such regular file.
qint64 fileAge(const QString &path);

// The shared executable is strictly newer than the local one; a missing local
// file counts as oldest, a missing shared file never triggers an update.
bool needUpdate(const LauncherSettings &s);

// Finds the hash for exeName in text written by `sha256sum` ("<hex>  name",
// "<hex> *name", a bare "<hex>"). Returns the lower-case hex, or empty.
QByteArray sha256ForFile(const QByteArray &text, const QString &exeName);

enum class UpdateOutcome {
    Pending,
    Replaced,
    HashFileMissing,
    HashFileInvalid,
    SourceUnreadable,
    SourceChanged, // shorter or longer than when the copy began
    LocalWriteFailed,
    HashMismatch,
    ReplaceFailed,
    SystemFolder, // the program belongs to the package manager
};

struct UpdateResult {
    UpdateOutcome outcome = UpdateOutcome::Pending;
    QString detail; // system error text, for the log

    bool replaced() const { return outcome == UpdateOutcome::Replaced; }
    QString english() const;
    QString chinese() const;
};

// Copies the shared executable next to the local one, checks it against its
// .sha256 and renames it over the local executable in one step. Work is split
// into small steps so a window can keep painting between them. Any failure,
// and destroying the job before it finishes, leaves the local file untouched
// and removes the temporary copy.
class UpdateJob {
public:
    explicit UpdateJob(LauncherSettings settings, qint64 chunkSize = 256 * 1024);
    ~UpdateJob();
    UpdateJob(const UpdateJob &) = delete;
    UpdateJob &operator=(const UpdateJob &) = delete;

    // Does one bounded piece of work; returns false once finished.
    bool step();
    UpdateResult run();

    bool isFinished() const { return m_phase == Phase::Done; }
    int percent() const;
    const UpdateResult &result() const { return m_result; }
    QString tempFileName() const;

    // Temporary copies share this prefix; leftovers of a killed run are removed
    // by the next update.
    static QString tempPrefix(const QString &exeName);

private:
    enum class Phase { Start, Copy, Commit, Done };
    bool fail(UpdateOutcome outcome, const QString &detail = {});
    void begin();
    void copyChunk();
    void commit();
    void removeLeftovers() const;

    LauncherSettings m_s;
    qint64 m_chunk;
    Phase m_phase = Phase::Start;
    UpdateResult m_result;
    QByteArray m_expected;
    QFile m_source;
    std::unique_ptr<QTemporaryFile> m_temp;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    qint64 m_total = 0;
    qint64 m_done = 0;
};

// Starts the program without waiting, in appFolder, with MODISTA_HOME set to
// appFolder so it reads the same Server.ini as gatepost did.
bool startProgram(const QString &program, const QString &appFolder);

} // namespace modista
