/*
 * Exercises backupDatabase, checkBackup and restoreDatabase on each backend, using a scratch
 * database installed with the core catalog plus a two-version widgets module and holding one
 * Widget row. Backups are written into a temporary directory. Helpers can back up a briefly
 * altered database, write pg_dump archives with options the program does not use, and invert bytes
 * inside a file. The refusal test gives each malformed file to restoreDatabase and compares a
 * fingerprint of the live database before and after. A refused restore must therefore leave the
 * connection open and the data unchanged, while the good backup must still restore.
 */
#include "Backup.h"
#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

namespace {

// An area whose second version adds a column: a backup claiming that
// version must have it.
ModuleDef widgets()
{
    ModuleDef m;
    m.name = QStringLiteral("widgets");
    // SetUp inserts into Extra, so it relies on installation taking widgets through both
    // migrations to version 2.
    m.migrations << Migration::statements(1, {QStringLiteral("CREATE TABLE Widget (ID INTEGER, Name VARCHAR(20))")})
                 << Migration::statements(2, {QStringLiteral("ALTER TABLE Widget ADD Extra VARCHAR(10)")});
    return m;
}

} // namespace

class BackupTest : public ::testing::TestWithParam<Backend> {
protected:
    ScratchDatabase scratch{GetParam()};
    // Declared after scratch because members are initialised in declaration order, and this
    // connection is made through scratch.
    std::unique_ptr<Database> db = scratch.connect();
    ModuleCatalog catalog = coreWith({widgets()});
    // QTemporaryDir removes the directory and every backup file in it when the fixture is
    // destroyed.
    QTemporaryDir dir;

    void SetUp() override
    {
        installWithAdmin(*db, catalog);
        db->exec("insert into Widget (ID, Name, Extra) values (1, 'w', 'x')");
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString backup(const char *name)
    {
        QString err;
        // EXPECT rather than ASSERT because gtest's fatal assertions compile only in functions
        // returning void. After a failed backup the path is still returned, and the later check on
        // that file fails by itself.
        EXPECT_TRUE(backupDatabase(*db, path(name), &err)) << err.toStdString();
        return path(name);
    }
    // A backup of the database as `change` leaves it, the change undone after.
    QString backupChanged(const char *name, const QStringList &change, const QStringList &undo)
    {
        for (const QString &s : change)
            db->exec(s);
        // The case files are built inside the loop, after the baseline fingerprint. Each undo must
        // therefore put back exactly what its change altered, including the Extra value, or the
        // fingerprint check fails for a reason other than the restore.
        const QString file = backup(name);
        for (const QString &s : undo)
            db->exec(s);
        return file;
    }
    // pg_dump with extra options, for archives the program itself never writes
    QString pgDump(const char *name, const QStringList &options)
    {
        const ConnectionParams p = scratch.params();
        QProcess dump;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The password goes through the environment so that pg_dump does not prompt for it.
        env.insert("PGPASSWORD", p.password);
        dump.setProcessEnvironment(env);
        // -Fc writes pg_dump's custom archive format. The "--" keeps the database name from being
        // read as an option.
        dump.start("pg_dump", QStringList{"-h", p.host, "-p", QString::number(p.port), "-U", p.user, "-Fc",
                                          "--file=" + path(name)}
                                  + options + QStringList{"--", p.database});
        // Waits up to 60 seconds; the exit code is checked even after a timeout.
        EXPECT_TRUE(dump.waitForFinished(60000));
        EXPECT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().constData();
        return path(name);
    }
    // 64 bytes turned over at `offset` (negative: from the end).
    static void flip(const QString &file, qint64 offset)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // A negative offset counts back from the size, so -2048 on a 10000-byte file starts at
        // byte 7952.
        if (offset < 0)
            offset += f.size();
        f.seek(offset);
        // Near the end of the file the read can return fewer than 64 bytes; only those are
        // inverted and written back.
        QByteArray bytes = f.read(64);
        for (char &c : bytes)
            c = char(~c);
        // The read moved the position forward, so the position is reset and the bytes overwrite
        // the same place.
        f.seek(offset);
        f.write(bytes);
    }
    QString fingerprint()
    {
        // scalar reads the first row only, so the two text parts depend on ChangGuiXinXi and
        // Widget holding one row each, as SetUp leaves Widget.
        return QStringLiteral("%1/%2/%3/%4")
            .arg(db->scalar("select count(*) from QX").toInt())
            .arg(db->scalar("select count(*) from FormInfo").toInt())
            .arg(db->scalar("select CN from ChangGuiXinXi").toString())
            .arg(db->scalar("select Extra from Widget").toString());
    }
};

TEST_P(BackupTest, RefusesWhatIsNotAWholeBackupAndChangesNothing)
{
    const bool sqlite = GetParam() == Backend::SQLite;
    // Taken before the CN and Extra updates below, so restoring it at the end brings Extra back to
    // 'x'.
    const QString good = backup("good.bak");
    struct Case {
        const char *name;
        std::function<QString()> make;
        const char *reason; // part of the refusal
    };
    const std::vector<Case> cases{
        {"bytes flipped",
         [&] {
             const QString f = backup("flipped.bak");
             if (sqlite) {
                 // the rights table's first page, as in a damaged copy
                 Database probe(ConnectionParams::sqlite(good));
                 probe.open();
                 // SQLite numbers pages from 1, so root page n starts at byte (n-1) times the page
                 // size. For example, root 5 with 4096-byte pages starts at 16384. The layout is
                 // read from the good backup, which was made from the same state as this file.
                 const qint64 page = probe.scalar("PRAGMA page_size").toLongLong();
                 const qint64 root = probe.scalar("select rootpage from sqlite_master where name='QX'").toLongLong();
                 probe.close();
                 flip(f, (root - 1) * page);
             } else {
                 flip(f, -2048); // the data at the end of the archive
             }
             return f;
         },
         "损坏"},
        {"version row only",
         [&] {
             // PostgreSQL stores unquoted names in lower case, hence the table option is spelt
             // schemaversion.
             if (!sqlite)
                 return pgDump("version.bak", {"--table=schemaversion"});
             Database only(ConnectionParams::sqlite(path("version.bak")));
             only.open();
             // A new file holding nothing but the version table with a single core row.
             only.exec("CREATE TABLE SchemaVersion (Module VARCHAR(50) NOT NULL PRIMARY KEY, Version INTEGER NOT NULL)");
             only.exec("insert into SchemaVersion (Module, Version) values ('core', 3)");
             return path("version.bak");
         },
         "缺少表"},
        {"schema only",
         [&] {
             // On SQLite the same result comes from emptying the listed tables in a normal backup.
             // The expected reason differs by backend, as the ternary below shows.
             if (!sqlite)
                 return pgDump("schema.bak", {"--schema-only"});
             const QString f = backup("schema.bak");
             Database copy(ConnectionParams::sqlite(f));
             copy.open();
             for (const char *t : {"Users", "QX", "FormInfo", "ChangGuiXinXi", "Widget"})
                 copy.exec(QStringLiteral("delete from %1").arg(t));
             return f;
         },
         sqlite ? "没有数据" : "不是本系统"},
        {"rights table missing",
         [&] { return backupChanged("noqx.bak", {"ALTER TABLE QX RENAME TO QXGone"}, {"ALTER TABLE QXGone RENAME TO QX"}); },
         "缺少表 qx"},
        {"column of its version missing",
         [&] {
             // The undo adds the column back and refills it with the value set before the baseline
             // was taken.
             return backupChanged("nocol.bak", {"ALTER TABLE Widget DROP COLUMN Extra"},
                                  {"ALTER TABLE Widget ADD Extra VARCHAR(10)", "update Widget set Extra='留'"});
         },
         "缺少列 extra"},
        {"newer than the program",
         [&] {
             // Version 9 is above widgets' highest migration, 2.
             return backupChanged("newer.bak", {"update SchemaVersion set Version=9 where Module='widgets'"},
                                  {"update SchemaVersion set Version=2 where Module='widgets'"});
         },
         "较新版本"},
    };
    // Both values are set after the good backup was taken, so the baseline fingerprint holds them
    // and not what that backup holds.
    db->exec("update ChangGuiXinXi set CN=?", {"保持不变"});
    db->exec("update Widget set Extra=?", {"留"});
    const QString before = fingerprint();
    for (const Case &c : cases) {
        const QString file = c.make();
        QString err;
        // Each file must be refused with its own reason fragment, with the connection still open
        // and the fingerprint unchanged.
        EXPECT_FALSE(restoreDatabase(*db, file, catalog, &err)) << c.name;
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.reason))) << c.name << ": " << err.toStdString();
        // Fatal, because every later check in the loop queries through this connection.
        ASSERT_TRUE(db->isOpen()) << c.name;
        EXPECT_EQ(fingerprint().toStdString(), before.toStdString()) << c.name;
    }
    // what an older program wrote, without the later column, is whole for its version
    const QString older = backupChanged("older.bak",
                                        {"ALTER TABLE Widget DROP COLUMN Extra",
                                         "update SchemaVersion set Version=1 where Module='widgets'"},
                                        {"ALTER TABLE Widget ADD Extra VARCHAR(10)", "update Widget set Extra='留'",
                                         "update SchemaVersion set Version=2 where Module='widgets'"});
    QString err;
    // checkBackup is used here in place of restoreDatabase, so the state restored in the next step
    // is still the one from before the cases.
    EXPECT_TRUE(checkBackup(*db, older, catalog, &err)) << err.toStdString();
    ASSERT_TRUE(restoreDatabase(*db, good, catalog, &err)) << err.toStdString();
    // 'x' is SetUp's value, captured in the good backup before the update to '留'.
    EXPECT_EQ(db->scalar("select Extra from Widget").toString(), "x");
    EXPECT_GT(db->scalar("select count(*) from QX").toInt(), 80);
}

MODISTA_ON_EACH_BACKEND(BackupTest);
