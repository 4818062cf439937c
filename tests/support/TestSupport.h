#pragma once
#include "Database.h"
#include "ModuleCatalog.h"
#include "Prompter.h"
#include "ServerConfig.h"

#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace modista::test {

// Answers every dialog from a script and remembers what was shown.
class ScriptedPrompter : public Prompter {
public:
    ScriptedPrompter();
    ~ScriptedPrompter() override;

    struct Shown {
        QString caption, text;
        Icon icon;
    };
    std::vector<Shown> shown;
    std::deque<int> answers;       // for questions; unscripted ones answer Cancel
    std::deque<QString> inputs;    // for input boxes; unscripted ones are cancelled
    std::deque<QString> fileNames; // for file dialogs; unscripted ones are cancelled
    int unscripted = 0;

    QStringList texts() const;
    QString lastText() const { return shown.empty() ? QString() : shown.back().text; }

    int message(const QString &caption, const QString &text, Icon icon, Buttons buttons) override;
    bool inputText(const QString &caption, const QString &prompt, QString *text, bool password) override;
    QString saveFileName(const QString &caption, const QString &filter, const QString &dir) override;
    QString openFileName(const QString &caption, const QString &filter, const QString &dir) override;

private:
    Prompter *m_previous;
};

enum class Backend { SQLite, PostgreSQL };
std::string backendName(Backend b);
// SQLite always; PostgreSQL when MODISTA_TEST_PG names a server.
std::vector<Backend> availableBackends();

// A brand-new empty database and a workstation folder whose Server.ini
// points at it; dropped again at the end of the test.
class ScratchDatabase {
public:
    explicit ScratchDatabase(Backend backend);
    ~ScratchDatabase();
    Backend backend() const { return m_backend; }
    QString home() const; // with trailing "/"
    ServerConfig config() const { return m_config; }
    ConnectionParams params() const;
    std::unique_ptr<Database> connect() const;

private:
    Backend m_backend;
    QTemporaryDir m_dir;
    ServerConfig m_config;
    QString m_pgName;
};

// Parsed MODISTA_TEST_PG ("host=... port=... user=... password=...").
ServerConfig pgServerFromEnv();

// A PostgreSQL cluster of the test's own (scripts/pg-test-server.sh), which
// the test may stop and start without disturbing the others; while it
// lives, MODISTA_TEST_PG names it, so ScratchDatabase made after it uses it.
class OwnPgServer {
public:
    OwnPgServer();
    ~OwnPgServer();
    void stop();
    void resume();

private:
    void script(const char *command, QByteArray *out = nullptr);
    QString m_dir;
    int m_port = 0;
    QByteArray m_previous;
};

inline constexpr const char *kAdminPassword = "Adm1n-pass";

} // namespace modista::test

// gtest parameter printing
namespace modista::test {
inline void PrintTo(Backend b, std::ostream *os) { *os << backendName(b); }
} // namespace modista::test

// Runs a parameterised suite once per back end, the case names ending in it.
#define MODISTA_ON_EACH_BACKEND(suite)                                                                        \
    INSTANTIATE_TEST_SUITE_P(Backends, suite, ::testing::ValuesIn(::modista::test::availableBackends()),      \
                             [](const auto &info) { return ::modista::test::backendName(info.param); })

namespace modista::test {
// The core and `modules`: the least a test of those modules installs.
ModuleCatalog coreWith(QList<ModuleDef> modules);
// The schema of `catalog` plus the administrator (password kAdminPassword).
void installWithAdmin(Database &db, const ModuleCatalog &catalog);
// Just the core tables, for tests of the shell and the runtime.
void installCore(Database &db);
} // namespace modista::test

namespace modista {
class TMyPubClass;
}

namespace modista::test {
// A workstation logged in as the administrator over a scratch database with
// `catalog` installed (schema, administrator, local work tables, procedures);
// `seed` fills the server before the session opens.
std::unique_ptr<TMyPubClass> openWorkstation(const ScratchDatabase &scratch, const ModuleCatalog &catalog,
                                             const std::function<void(Database &)> &seed = {});
} // namespace modista::test
