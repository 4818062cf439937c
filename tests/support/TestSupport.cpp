/*
 * Helpers that build a test's world. ScriptedPrompter installs itself as the prompter for its
 * lifetime and puts the earlier one back. availableBackends and pgServerFromEnv read
 * MODISTA_TEST_PG. OwnPgServer runs a private cluster through a shell script and points that
 * variable at it, so it must exist before any ScratchDatabase that should use it. ScratchDatabase
 * makes a temporary workstation folder with Server.ini and, on PostgreSQL, a uniquely named
 * database that it drops again. installWithAdmin, coreWith and openWorkstation then turn such a
 * database into a logged-in workstation.
 */
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QProcessEnvironment>
#include <stdexcept>

namespace modista::test {

// Whatever setPrompter returns is kept and handed back to it in the destructor, so nested scripted
// prompters unwind in reverse order.
ScriptedPrompter::ScriptedPrompter() : m_previous(setPrompter(this)) {}

ScriptedPrompter::~ScriptedPrompter()
{
    setPrompter(m_previous);
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const auto &s : shown)
        out << s.text;
    return out;
}

// Every message is recorded; a box whose buttons are just Ok answers Ok without using a scripted
// answer, others take the next answer in order, or count as unscripted and answer Cancel.
int ScriptedPrompter::message(const QString &caption, const QString &text, Icon icon, Buttons buttons)
{
    shown.push_back({caption, text, icon});
    if (buttons == Buttons::Ok)
        return Ok;
    if (answers.empty()) {
        ++unscripted;
        return Cancel;
    }
    const int a = answers.front();
    answers.pop_front();
    return a;
}

// The prompt is recorded as the text with a Question icon and the password flag is ignored; with
// no input queued, *text is left as it was.
bool ScriptedPrompter::inputText(const QString &caption, const QString &prompt, QString *text, bool)
{
    shown.push_back({caption, prompt, Icon::Question});
    if (inputs.empty()) {
        ++unscripted;
        return false;
    }
    *text = inputs.front();
    inputs.pop_front();
    return true;
}

// Save and open dialogs draw from the same queue, so a test that scripts both lists the file names
// in the order the dialogs appear.
static QString nextFile(ScriptedPrompter &p, std::deque<QString> &files)
{
    if (files.empty()) {
        ++p.unscripted;
        return {};
    }
    QString f = files.front();
    files.pop_front();
    return f;
}

QString ScriptedPrompter::saveFileName(const QString &caption, const QString &, const QString &)
{
    // Recorded with empty text, so texts() gets an empty entry for each file dialog.
    shown.push_back({caption, QString(), Icon::Question});
    return nextFile(*this, fileNames);
}

QString ScriptedPrompter::openFileName(const QString &caption, const QString &, const QString &)
{
    shown.push_back({caption, QString(), Icon::Question});
    return nextFile(*this, fileNames);
}

std::string backendName(Backend b)
{
    return b == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

std::vector<Backend> availableBackends()
{
    std::vector<Backend> out{Backend::SQLite};
    // A variable that is set but empty counts as unset.
    if (!qEnvironmentVariableIsEmpty("MODISTA_TEST_PG"))
        out.push_back(Backend::PostgreSQL);
    return out;
}

ServerConfig pgServerFromEnv()
{
    ServerConfig c;
    c.driver = ServerConfig::Driver::PostgreSQL;
    // Loopback is the host when the string names none; port, user and password keep whatever
    // ServerConfig starts with.
    c.host = QStringLiteral("127.0.0.1");
    const QString conn = qEnvironmentVariable("MODISTA_TEST_PG");
    // Space-separated key=value pairs, e.g. "host=db port=5433" gives host db and port 5433;
    // unknown keys and parts without "=" are skipped, values cannot hold spaces, and a port that
    // is not a number becomes 0.
    for (const QString &part : conn.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString k = part.left(eq), v = part.mid(eq + 1);
        if (k == QLatin1String("host"))
            c.host = v;
        else if (k == QLatin1String("port"))
            c.port = v.toInt();
        else if (k == QLatin1String("user"))
            c.user = v;
        else if (k == QLatin1String("password"))
            c.password = v;
    }
    return c;
}

namespace {

// A port nobody listens on now: the system's choice for a socket bound to 0.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // Stays 0 when the socket, bind or getsockname fails.
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

} // namespace

// The members are initialised in declaration order, so the port is chosen and the variable's old
// value saved before the script starts; the script's trimmed standard output becomes the new
// MODISTA_TEST_PG.
OwnPgServer::OwnPgServer()
    : m_dir(QStringLiteral("/tmp/modista-own-pg-%1").arg(QCoreApplication::applicationPid())),
      m_port(freePort()),
      m_previous(qgetenv("MODISTA_TEST_PG"))
{
    QByteArray conn;
    script("start", &conn);
    qputenv("MODISTA_TEST_PG", conn.trimmed());
}

OwnPgServer::~OwnPgServer()
{
    // A throw from a destructor would end the program, so stop failures are swallowed; the folder
    // is removed and the variable restored either way.
    try {
        script("stop");
    } catch (...) {
    }
    QDir(m_dir).removeRecursively();
    qputenv("MODISTA_TEST_PG", m_previous);
}

void OwnPgServer::stop()
{
    script("stop");
}

void OwnPgServer::resume()
{
    script("resume");
}

void OwnPgServer::script(const char *command, QByteArray *out)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MODISTA_PG_DIR"), m_dir);
    env.insert(QStringLiteral("MODISTA_PG_PORT"), QString::number(m_port));
    p.setProcessEnvironment(env);
    // MODISTA_SCRIPTS_DIR is a string-literal macro joined to the script's path at compile time.
    p.start(QStringLiteral("bash"), {QStringLiteral(MODISTA_SCRIPTS_DIR "/pg-test-server.sh"), QString::fromLatin1(command)});
    // A run longer than two minutes or a nonzero exit throws with the script's standard error.
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        throw std::runtime_error(("pg-test-server.sh " + std::string(command) + " failed: "
                                  + p.readAllStandardError().toStdString()));
    if (out)
        *out = p.readAllStandardOutput();
}

// Together with the process id this keeps names unique, e.g. the third database made by process
// 4242 is modista_t_4242_2.
static QAtomicInt s_counter;

ScratchDatabase::ScratchDatabase(Backend backend) : m_backend(backend)
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    if (backend == Backend::SQLite) {
        m_config.driver = ServerConfig::Driver::SQLite;
    } else {
        m_config = pgServerFromEnv();
        m_pgName = QStringLiteral("modista_t_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(s_counter.fetchAndAddRelaxed(1));
        m_config.database = m_pgName;
        ConnectionParams admin = ConnectionParams::fromConfig(m_config, home());
        // The maintenance database postgres is used because the new database does not exist yet.
        admin.database = QStringLiteral("postgres");
        Database maint(admin);
        QString err;
        if (!maint.open(&err))
            throw std::runtime_error(("cannot reach the test PostgreSQL: " + err).toStdString());
        // A leftover of the same name is dropped first; template0 lets the new database take UTF8
        // whatever template1's encoding is.
        maint.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_pgName));
        maint.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(m_pgName));
    }
    // Server.ini is written into home() for both back ends.
    if (!m_config.write(home()))
        throw std::runtime_error("cannot write Server.ini");
}

ScratchDatabase::~ScratchDatabase()
{
    // SQLite needs nothing here; the temporary folder is removed along with m_dir.
    if (m_backend == Backend::PostgreSQL) {
        ConnectionParams admin = ConnectionParams::fromConfig(m_config, home());
        admin.database = QStringLiteral("postgres");
        Database maint(admin);
        if (maint.open()) {
            try {
                // WITH (FORCE) ends sessions still attached so the drop can go ahead; errors are
                // swallowed because this runs in a destructor.
                maint.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
            } catch (...) {
            }
        }
    }
}

QString ScratchDatabase::home() const
{
    return withTrailingSlash(m_dir.path());
}

ConnectionParams ScratchDatabase::params() const
{
    return ConnectionParams::fromConfig(m_config, home());
}

// Each call opens a fresh connection, and a failure throws with the driver's message.
std::unique_ptr<Database> ScratchDatabase::connect() const
{
    auto db = std::make_unique<Database>(params());
    QString err;
    if (!db->open(&err))
        throw std::runtime_error(("cannot open the scratch database: " + err).toStdString());
    return db;
}

} // namespace modista::test

#include "ModuleCatalog.h"
#include "SchemaInstaller.h"

namespace modista::test {

void installWithAdmin(Database &db, const ModuleCatalog &catalog)
{
    // The schema goes in before the administrator is added.
    installSchema(db, catalog);
    ensureAdministrator(db, QString::fromLatin1(kAdminPassword));
}

ModuleCatalog coreWith(QList<ModuleDef> modules)
{
    ModuleCatalog c;
    c.add(coreModule());
    // The core module always comes first, then the given modules in their order, moved out of the
    // by-value list.
    for (ModuleDef &m : modules)
        c.add(std::move(m));
    return c;
}

void installCore(Database &db)
{
    installWithAdmin(db, coreWith({}));
}

} // namespace modista::test

#include "LocalStore.h"
#include "PubClass.h"

namespace modista::test {

std::unique_ptr<TMyPubClass> openWorkstation(const ScratchDatabase &scratch, const ModuleCatalog &catalog,
                                             const std::function<void(Database &)> &seed)
{
    auto db = scratch.connect();
    installWithAdmin(*db, catalog);
    // The local work file DB.db sits in the scratch home, beside Server.ini.
    LocalStore local(scratch.home() + QStringLiteral("DB.db"));
    if (!local.open())
        throw std::runtime_error("cannot open the local work file");
    local.createWorkTables(*db, catalog.workTables());
    local.createLocalTables(catalog.localTables());
    // seed sees the installed schema and administrator but runs before the session starts and the
    // login.
    if (seed)
        seed(*db);
    // The connection is moved into the workstation; from here on it is reached through
    // pub->BaseDB().
    auto pub = std::make_unique<TMyPubClass>(std::move(db), scratch.home());
    catalog.startSession(pub->BaseDB(), pub->procedures());
    if (!pub->login(QStringLiteral("admin"), QString::fromLatin1(kAdminPassword)))
        throw std::runtime_error("the administrator cannot log in");
    return pub;
}

} // namespace modista::test
