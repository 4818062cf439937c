// modista-bench: the warehouse's everyday work on a synthetic factory, each
// operation timed through the code the forms run and beside a plain-SQL
// floor doing the same work on the same data in the same run.
#include "BFrmQry.h"
#include "Database.h"
#include "DocumentEngine.h"
#include "FactoryGenerator.h"
#include "FormInfo.h"
#include "GridExport.h"
#include "LazyQueryModel.h"
#include "LocalStore.h"
#include "Areas.h"
#include "ModuleCatalog.h"
#include "ModuleHost.h"
#include "Money.h"
#include "Prompter.h"
#include "PubClass.h"
#include "PublicUnit.h"
#include "Setup.h"
#include "catalogue/CatalogueData.h"
#include "catalogue/CatalogueDemo.h"
#include "catalogue/FrmPhotoFind.h"
#include "deliveries/FrmCORate.h"
#include "deliveries/FrmSPKeyIn.h"
#include "production/ProductionData.h"
#include "finance/FinancePosting.h"
#include "payroll/FrmJJ_CC.h"
#include "payroll/FrmJJ_JFQty.h"
#include "payroll/PayrollData.h"
#include "payroll/Wages.h"
#include "warehouse/StockPosting.h"
#include "warehouse/WarehouseData.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QSqlTableModel>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace modista;

namespace {

// Builds a synthetic factory database once per driver, scale and seed, then times everyday
// warehouse, production, finance, payroll and delivery work. Each operation runs twice: once
// through the form and engine code the application uses, and once as hand-written SQL (the
// "floor") on the same data in the same run. `timed` runs each operation a set number of times
// after one untimed warm-up and keeps the median with its min and max. `Bench::run` calls the
// groups in a fixed order, each appending `Row`s. `main` prints the rows as a Markdown table per
// scale and, when several scales were run, a growth table matching rows by position.
QTextStream out(stdout);

// Admin password handed to `runSetup` when a factory is made, and used again in `main` to log in,
// so both must read this same constant.
const char *kBenchPassword = "Bench-1-pass";
// Seed for `FactoryPlan::forScale`. It is also part of the reuse marker, so changing it makes
// `prepareFactory` build a new factory.
const quint64 kSeed = 20250101;

// The floor of a list: the statement read to the end, every value touched.
int readEveryValue(Database &db, const QString &sql, const QVariantList &params)
{
    QSqlQuery q = db.exec(sql, params);
    // The column count is read once from the record before stepping, so the inner loop touches
    // every column of every row without asking again.
    const int cols = q.record().count();
    int n = 0;
    while (q.next())
        for (int i = 0; i < cols; ++i)
            n += q.value(i).isValid();
    // The count of valid values is returned, but the callers in this file discard it; the work is
    // the full read.
    return n;
}

// Nothing may wait for a person: every dialog is answered "cancel" and printed.
class QuietPrompter : public Prompter {
public:
    // Writes caption and text to stderr and returns Cancel, so any question a form asks during a
    // timed run is declined at once instead of waiting on a person.
    int message(const QString &caption, const QString &text, Icon, Buttons) override
    {
        QTextStream(stderr) << "[" << caption << "] " << text << Qt::endl;
        return Cancel;
    }
    // Text input reports cancellation, and both file dialogs return an empty name, so nothing that
    // needs a path or typed answer goes ahead.
    bool inputText(const QString &, const QString &, QString *, bool) override { return false; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
};

// The smallest `ModuleHost` the forms need: it hands out the shared `TMyPubClass`, denies every
// right asked for by ID, and ignores tab and module requests.
class BenchHost : public ModuleHost {
public:
    explicit BenchHost(TMyPubClass &pub) : m_pub(pub) {}
    TMyPubClass &pub() override { return m_pub; }
    // Returns false for every ID, so any branch a form guards with a right check takes its denied
    // path in the bench.
    bool CheckRightByID(const QString &) override { return false; }
    void FindTab(const QString &) override {}
    void CloseTab(const QString &) override {}
    void closeModule(QWidget *) override {}

private:
    // Held by reference. Each host in this file is a local inside a `Bench` method, while the
    // `TMyPubClass` lives in `main`'s try block for the whole run.
    TMyPubClass &m_pub;
};

// A list form as the warehouse's query forms set one up.
class BenchList : public TBaseQryForm {
public:
    BenchList(ModuleHost &host, const QString &formId, const QString &select, const QString &order, const QString &sum,
              const QStringList &key)
        : TBaseQryForm(host), m_sum(sum)
    {
        UniqueKey = key;
        SetFormID(formId);
        SqlSelect = select;
        SqlOrder = order;
        InitForm();
    }
    // Empty `SumSQL` turns the totals statement off; any other value restores the text kept in
    // `m_sum`.
    void withTotals(bool on) { SumSQL = on ? m_sum : QString(); }

private:
    // Kept apart from `SumSQL` so `withTotals` can switch totals off and on without the caller
    // passing the statement again.
    QString m_sum;
};

// Converts nanoseconds to fractional milliseconds, so sub-millisecond steps keep their precision,
// e.g. 1,234,567 ns gives 1.234567 ms.
double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Takes a copy because it sorts. Odd sizes give the middle value; even sizes average the two
// middle ones, e.g. {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    // An empty list yields 0; sorting an empty list before this check does nothing.
    if (v.isEmpty())
        return 0;
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Peak resident set size of this process from `getrusage`. Linux reports it in kilobytes, and the
// callers divide by 1024 to print MiB. Being a peak, it never goes down within a run.
long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Median of the timed runs, with their spread; reads as the median.
struct Timing {
    // A single value sets median, min and max alike, so a one-shot measurement such as the export
    // prints without a spread.
    Timing(double v = 0) : med(v), min(v), max(v) {}
    // Implicit conversion to the median lets a `Timing` be compared, divided and passed as a plain
    // double, as `printTable` and the growth table do.
    operator double() const { return med; }
    double med, min, max;
};

// One line of the result table: the operation's name, both timings and a free-text note.
struct Row {
    // The doubles convert through `Timing`'s constructor, so a row built from single numbers shows
    // no min-max spread.
    Row(QString n = {}, double m = 0, double f = 0, QString t = {}) : name(std::move(n)), modista(m), floor(f), note(std::move(t)) {}
    QString name;
    Timing modista, floor;
    QString note;
};

// Times `work` runs times after one warm-up; prepare and cleanup stay outside the clock.
Timing timed(int runs, const std::function<void()> &prepare, const std::function<void()> &work,
             const std::function<void()> &cleanup)
{
    QList<double> times;
    // Runs `runs + 1` times; with the default of 7 that is 8 passes, of which the first is a
    // warm-up.
    for (int i = 0; i <= runs; ++i) {
        // `prepare` and `cleanup` are optional. An empty `std::function` is skipped, and both run
        // outside the clock on every pass, the warm-up included.
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        work();
        const double e = ms(t);
        // The warm-up pass (i == 0) is timed but dropped, so first-touch costs such as statement
        // preparation and cold caches stay out of the median.
        if (i > 0)
            times << e;
        if (cleanup)
            cleanup();
    }
    // With runs of 5.0, 4.0, 6.0 and 9.0 ms the median is 5.5, min 4.0 and max 9.0. With no timed
    // runs the result stays zero and the min/max block is skipped.
    Timing r(median(times));
    if (!times.isEmpty()) {
        r.min = *std::min_element(times.begin(), times.end());
        r.max = *std::max_element(times.begin(), times.end());
    }
    return r;
}

// Where a factory lives: the server settings to write and open, and the home folder holding its
// files.
struct Target {
    ServerConfig config;
    QString home;
};

// Makes the scale usable in file and database names, e.g. 0.5 becomes "0_5" and 2 becomes "2".
QString scaleTag(double scale) { return QString::number(scale).replace(QLatin1Char('.'), QLatin1Char('_')); }

// Reads a space-separated list of key=value pairs into a PostgreSQL config. The host defaults to
// the loopback address when the spec names none, unknown keys are ignored, and `main` sets the
// database name afterwards.
ServerConfig parsePg(const QString &spec)
{
    ServerConfig c;
    c.driver = ServerConfig::Driver::PostgreSQL;
    c.host = QStringLiteral("127.0.0.1");
    for (const QString &part : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The value is everything after the first '=', so a password that itself contains '='
        // survives whole.
        const int eq = part.indexOf(QLatin1Char('='));
        const QString k = part.left(eq), v = part.mid(eq + 1);
        if (k == QLatin1String("host"))
            c.host = v;
        else if (k == QLatin1String("port"))
            c.port = v.toInt();
        else if (k == QLatin1String("user"))
            c.user = v;
        else if (k == QLatin1String("password"))
            c.password = v;
        else if (k == QLatin1String("dbname"))
            c.database = v;
    }
    return c;
}

bool dropPostgres(const ServerConfig &cfg, const QString &home, QString *error)
{
    ConnectionParams admin = ConnectionParams::fromConfig(cfg, home);
    // The target name is taken and checked before the database field is overwritten.
    const QString name = checkedIdentifier(admin.database);
    // The drop is issued from the `postgres` maintenance database, because PostgreSQL does not
    // drop the database a session is connected to.
    admin.database = QStringLiteral("postgres");
    Database maint(admin);
    if (!maint.open(error))
        return false;
    try {
        // a database name cannot be bound; it was checked to be a plain identifier
        maint.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(name));
    } catch (const DbError &e) {
        *error = e.message();
        return false;
    }
    return true;
}

// A database holding the factory of this scale and seed, made once and kept
// for later runs.
bool prepareFactory(const Target &t, const FactoryPlan &plan, bool regenerate, QString *error)
{
    // Marker row in `SchemaVersion` naming scale and seed. It is written only after generation
    // finishes, so its presence means a complete factory of exactly this plan.
    const QString marker = QStringLiteral("bench %1 %2 v2").arg(plan.scale).arg(plan.seed);
    // Every failure on the way (no config file, missing SQLite file, connection failure, missing
    // table or row, or a database error) counts as "no factory" and leads to regeneration.
    auto hasMarker = [&]() {
        ServerConfig cfg;
        if (!ServerConfig::read(t.home, &cfg))
            return false;
        // For SQLite the file's existence is checked before opening, so a missing file counts as
        // no factory.
        if (cfg.driver == ServerConfig::Driver::SQLite && !QFileInfo::exists(cfg.sqliteFile(t.home)))
            return false;
        Database db(ConnectionParams::fromConfig(cfg, t.home));
        if (!db.open())
            return false;
        try {
            return db.tableExists(QStringLiteral("SchemaVersion"))
                   && db.scalar(QStringLiteral("select Version from SchemaVersion where Module = ?"), {marker}).isValid();
        } catch (const DbError &) {
            return false;
        }
    };
    // `--regenerate` skips the check and always rebuilds.
    if (!regenerate && hasMarker()) {
        out << "  reusing the factory in " << t.home << Qt::endl;
        return true;
    }
    // The home folder is wiped and recreated, so no config or SQLite file from an older factory is
    // left behind.
    QDir(t.home).removeRecursively();
    QDir().mkpath(t.home);
    // For PostgreSQL the folder holds only the config; the data sits in the server, so the old
    // database is dropped separately.
    if (t.config.driver == ServerConfig::Driver::PostgreSQL && !dropPostgres(t.config, t.home, error))
        return false;
    if (!t.config.write(t.home)) {
        *error = QStringLiteral("cannot write %1Server.ini").arg(t.home);
        return false;
    }
    SetupOptions opt;
    opt.home = t.home;
    opt.adminPassword = QString::fromLatin1(kBenchPassword);
    // Creates the schema and admin account for all built-in modules before any factory data is
    // written.
    const SetupResult r = runSetup(opt, builtinModules());
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    Database db(ConnectionParams::fromConfig(t.config, t.home));
    if (!db.open(error))
        return false;
    QElapsedTimer timer;
    timer.start();
    try {
        // Generation progress goes to stderr, so stdout carries only the summary lines and the
        // result tables.
        generateFactory(db, plan, [](const QString &s) { QTextStream(stderr) << "    " << s << Qt::endl; });
        // The marker is inserted last: if generation throws partway, no marker exists and the next
        // run rebuilds.
        db.exec(QStringLiteral("insert into SchemaVersion (Module, Version) values (?, 1)"), {marker});
    } catch (const DbError &e) {
        *error = e.message();
        return false;
    }
    out << QStringLiteral("  generated in %1 s").arg(ms(timer) / 1000, 0, 'f', 1) << Qt::endl;
    return true;
}

// A material's identity and description fields, copied into every generated goods-in line.
struct Material {
    QString id, name, spec, unit;
};

// Runs the timed groups against one logged-in session. It shares that session's main database
// connection and local work store with the forms and engines it drives.
class Bench {
public:
    Bench(TMyPubClass &pub, const FactoryPlan &plan, int runs) : m_pub(pub), m_db(pub.BaseDB()), m_plan(plan), m_runs(runs) {}
    QList<Row> run();
    // Empty means the default groups; otherwise one group name as offered by `--only`.
    QString m_only; // one group of operations, for profiling

private:
    void fillWorkCopy(int seed, int lines = 200);
    QVariantList headerValues(const QString &sno);
    QList<QVariantList> lineValues(const QString &sno, int changed, int lines = 200);
    void floorWrite(const QString &sno, int changed, int lines = 200);
    void saveAndLoad(QList<Row> &rows);
    void closing(QList<Row> &rows);
    void lists(QList<Row> &rows);
    void pictures(QList<Row> &rows);
    void exportMillion(QList<Row> &rows);
    void finance(QList<Row> &rows);
    void coupons(QList<Row> &rows);
    void wages(QList<Row> &rows);
    void deliveries(QList<Row> &rows);

    TMyPubClass &m_pub;
    Database &m_db;
    FactoryPlan m_plan;
    int m_runs;
    // First warehouse by `DataName`; every generated note and floor posting goes to it.
    QString m_stor;
    // Up to 200 materials of `m_stor`, in `MateID` order, cycled by line index when notes are
    // built.
    QList<Material> m_mats;
    // Open month's start plus 27 days, so the date always falls inside the open month.
    QDate m_date;
};

// 200 lines of one warehouse's materials, with prices and quantities that
// differ from one save to the next.
void Bench::fillWorkCopy(int seed, int count)
{
    // The local work store is where a form keeps the note being edited; `DocumentEngine::save`
    // reads it from there.
    LocalStore &local = m_pub.BaseAccDB();
    Transaction t(local.db());
    // Both work tables are emptied first, so each save sees exactly one header and `count` lines.
    local.clear(QStringLiteral("StockMateIn"));
    local.clear(QStringLiteral("StockMateInDtl"));
    // The header's SNO is left empty, so the save assigns a new document number.
    insertRows(local.db(), QStringLiteral("StockMateIn"),
               {"SNO", "SDate", "Writer", "JingShou", "State", "ShenHe", "Stor", "Dept", "SupID", "SupForShort", "StockInType"},
               {{QString(), DateToText(m_date), m_pub.UserName, QStringLiteral("陈伟"), QStringLiteral("未审核"), 0, m_stor,
                 QStringLiteral("裁床"), QStringLiteral("S0001"), QStringLiteral("华丰纺织1"), QStringLiteral("采购入仓")}});
    QList<QVariantList> lines;
    for (int i = 0; i < count; ++i) {
        // With fewer materials than lines, materials repeat: 50 materials and 200 lines give each
        // material four lines.
        const Material &m = m_mats[i % m_mats.size()];
        // `seed` shifts both quantity and price. For i = 0 and seed 1, Qty is 10 + 1 = 11 and the
        // raw price is 10000 + 100 × 1 = 10100; quantities stay within 10..309.
        lines << QVariantList{QString(), i + 1, m.id, m.name, m.spec, m.unit, 10 + (i * 7 + seed) % 300,
                              Money::fromRaw(10000 + 100 * ((i * 13 + seed) % 900)).toSql()};
    }
    insertRows(local.db(), QStringLiteral("StockMateInDtl"), {"SNO", "LineID", "MateID", "MateName", "GuiGe", "Unit", "Qty", "Price"},
               lines);
    // One commit for header and lines, so the work copy is never seen half written.
    t.commit();
}

QVariantList Bench::headerValues(const QString &sno)
{
    // Same values as the header `fillWorkCopy` writes, but with the SNO given, for the floor's
    // direct insert.
    return {sno, DateToText(m_date), m_pub.UserName, QStringLiteral("陈伟"), QStringLiteral("未审核"), 0, m_stor,
            QStringLiteral("裁床"), QStringLiteral("S0001"), QStringLiteral("华丰纺织1"), QStringLiteral("采购入仓")};
}

QList<QVariantList> Bench::lineValues(const QString &sno, int changed, int count)
{
    QList<QVariantList> rows;
    for (int i = 0; i < count; ++i) {
        const Material &m = m_mats[i % m_mats.size()];
        // Has no seed, unlike the work copy. The first `changed` lines get one unit more, e.g. i =
        // 1 with changed = 10 gives 10 + 7 + 1 = 18.
        const Money qty = Money::fromInt(10 + (i * 7) % 300 + (i < changed ? 1 : 0));
        const Money price = Money::fromRaw(10000 + 100 * ((i * 13) % 900));
        // The line value is quantity times price rounded to two places. `BeiZhu` is an empty
        // string, matching the ten columns the inserts name.
        rows << QVariantList{sno, i + 1, m.id, m.name, m.spec, m.unit, qty.toSql(), price.toSql(),
                             (qty * price).rounded(2).toSql(), QString()};
    }
    return rows;
}

// The floor's save: the header, the lines, one set-based balance update (with
// the value) and one insert of what the note moved per material, each
// statement prepared once and reused whatever the line count (SQLite: a
// one-row insert stepped per line; PostgreSQL: all lines as one JSON value).
void Bench::floorWrite(const QString &sno, int changed, int count)
{
    // `prepared` hands back the same statement on later calls, so header, lines and postings are
    // each prepared once however many saves the run makes.
    QSqlQuery &h = m_db.prepared(QStringLiteral(
        "INSERT INTO StockMateIn (SNO, SDate, Writer, JingShou, State, ShenHe, Stor, Dept, SupID, SupForShort, StockInType) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    m_db.run(h, headerValues(sno));
    const QList<QVariantList> rows = lineValues(sno, changed, count);
    // SQLite steps the one-row insert once per line on its prepared statement.
    if (m_db.isSqlite()) {
        QSqlQuery &l = m_db.prepared(QStringLiteral(
            "INSERT INTO StockMateInDtl (SNO, LineID, MateID, MateName, GuiGe, Unit, Qty, Price, fMoney, BeiZhu) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const QVariantList &r : rows)
            m_db.run(l, r);
    } else {
        // Lowercase keys because `json_populate_recordset` matches JSON keys to column names, and
        // PostgreSQL folds the unquoted names to lowercase. The order must follow `lineValues`'
        // ten values, since `keys[i]` is paired with `r.at(i)`.
        static const char *keys[] = {"sno", "lineid", "mateid", "matename", "guige", "unit", "qty", "price", "fmoney", "beizhu"};
        QJsonArray array;
        for (const QVariantList &r : rows) {
            QJsonObject o;
            for (int i = 0; i < r.size(); ++i)
                o.insert(QLatin1String(keys[i]), QJsonValue::fromVariant(r.at(i)));
            array.append(o);
        }
        QSqlQuery &l = m_db.prepared(QStringLiteral(
            "INSERT INTO StockMateInDtl (SNO, LineID, MateID, MateName, GuiGe, Unit, Qty, Price, fMoney, BeiZhu) "
            "SELECT SNO, LineID, MateID, MateName, GuiGe, Unit, Qty, Price, fMoney, BeiZhu "
            "FROM json_populate_recordset(NULL::StockMateInDtl, ?::json)"));
        // All lines travel as one compact JSON text bound to a single parameter, so PostgreSQL
        // gets one statement per note whatever the line count.
        m_db.run(l, {QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact))});
    }
    // the balance with its value, and per material what the note moved
    QSqlQuery &b = m_db.prepared(QStringLiteral(
        "INSERT INTO StockNumMate (Stor, MateID, Qty, Price_Avg, fMoney) "
        "SELECT ?, MateID, SUM(Qty), CASE WHEN SUM(Qty) <> 0 THEN ROUND(SUM(Qty * Price) * 1.0 / SUM(Qty), 4) ELSE MAX(Price) END, "
        "ROUND(SUM(Qty * Price), 4) FROM StockMateInDtl WHERE SNO = ? GROUP BY MateID "
        "ON CONFLICT (Stor, MateID) DO UPDATE SET Price_Avg = CASE WHEN StockNumMate.Qty + excluded.Qty <> 0 THEN "
        "ROUND((StockNumMate.Qty * StockNumMate.Price_Avg + excluded.Qty * excluded.Price_Avg) * 1.0 / "
        "(StockNumMate.Qty + excluded.Qty), 4) ELSE StockNumMate.Price_Avg END, Qty = StockNumMate.Qty + excluded.Qty, "
        "fMoney = ROUND(StockNumMate.fMoney + excluded.fMoney, 4)"));
    // Upserts one balance row per material. A new row's average is the note's weighted price; an
    // existing one blends both, e.g. 100 at 2.0 plus 50 at 4.0 gives (200 + 200) / 150 = 2.6667.
    // The ON CONFLICT needs a unique key over (Stor, MateID).
    m_db.run(b, {m_stor, sno});
    QSqlQuery &m = m_db.prepared(QStringLiteral(
        "INSERT INTO StockNumMove (DocKind, SNO, Stor, MateID, Qty, fMoney) "
        "SELECT 'In', SNO, ?, MateID, SUM(Qty), ROUND(SUM(Qty * Price), 4) FROM StockMateInDtl WHERE SNO = ? GROUP BY SNO, MateID"));
    // One movement row per material of the note, kind 'In', with its summed quantity and value.
    m_db.run(m, {m_stor, sno});
}

void Bench::saveAndLoad(QList<Row> &rows)
{
    // Form settings of the goods-in note, including the decimal places handed to the writer.
    TFrmInfo info(m_db, QStringLiteral("Stor005"));
    StockWriter writer(StockDocKind::In, info.PointLength);
    DocumentEngine engine(m_db, m_pub.BaseAccDB(), m_pub.procedures(), info);
    // The writer performs the stock posting as part of the engine's save.
    engine.setWriter(&writer);
    engine.setSession(m_pub.UserID, m_pub.UserName);
    QString sno;
    int round = 0;
    // Throwing `DbError` aborts the whole run; `main` catches it, prints it and exits with status
    // 1, so a failed save never passes as a fast one.
    auto save = [&] {
        // the log entry is written inside the save's transaction, as the form does
        const auto r = engine.save(true, QString(), m_date, m_pub.UserName, m_pub.Actions.add);
        if (!r.ok)
            throw DbError(QStringLiteral("save failed: %1").arg(r.error));
        sno = r.sno;
    };
    // Deleting the saved note through the engine takes back its posting, so every timed save
    // starts from the same balances.
    auto remove = [&] { engine.remove(sno, m_pub.UserName, QString()); };
    const QString floorSno = QStringLiteral("ZZ-FLOOR");
    // The floor's undo: the posting is reversed with factor -1 before the lines and header go, all
    // in one transaction.
    auto floorRemove = [&] {
        runTransaction(m_db, [&] {
            postGoodsIn(m_db, floorSno, m_stor, -1);
            m_db.exec(QStringLiteral("DELETE FROM StockMateInDtl WHERE SNO = ?"), {floorSno});
            m_db.exec(QStringLiteral("DELETE FROM StockMateIn WHERE SNO = ?"), {floorSno});
        });
    };

    // a line count the run has not met before: 10..300 lines, none repeated
    QList<int> counts;
    // 89 shares no factor with 291, so i × 89 mod 291 does not repeat for the first 291 values of
    // i. Counts start 51, 140, 229, 27, all within 10..300.
    for (int i = 0; i <= m_runs; ++i)
        counts << 10 + (i * 89 + 41) % 291;
    // Shared cursor into `counts`: the modista prepare advances it, and it is reset below so the
    // floor meets the same sequence, warm-up included.
    int at = 0;
    Row unseen{QStringLiteral("goods-in save, unseen line count (10-300)")};
    // `++round` gives each work copy fresh quantities and prices.
    unseen.modista = timed(m_runs, [&] { fillWorkCopy(++round, counts.at(at++ % counts.size())); }, save, remove);
    at = 0;
    // The floor has no prepare step: the line count is drawn inside the timed work itself.
    unseen.floor = timed(m_runs, {}, [&] {
        runTransaction(m_db, [&] { floorWrite(floorSno, 0, counts.at(at++ % counts.size())); });
    }, floorRemove);
    unseen.note = QStringLiteral("median over the counts");
    rows << unseen;

    Row save200{QStringLiteral("goods-in 200 lines: save and post")};
    save200.modista = timed(m_runs, [&] { fillWorkCopy(++round); }, save, remove);
    save200.floor = timed(m_runs, {}, [&] { runTransaction(m_db, [&] { floorWrite(floorSno, 0); }); }, floorRemove);
    // the statements a warm save sends to the server, BEGIN and COMMIT included
    fillWorkCopy(++round);
    quint64 before = m_db.statementCount();
    save();
    const quint64 modistaStatements = m_db.statementCount() - before;
    remove();
    before = m_db.statementCount();
    runTransaction(m_db, [&] { floorWrite(floorSno, 0); });
    const quint64 floorStatements = m_db.statementCount() - before;
    floorRemove();
    save200.note = QStringLiteral("%1 statements, floor %2").arg(modistaStatements).arg(floorStatements);
    rows << save200;

    Row resave{QStringLiteral("re-save with 10 lines changed")};
    resave.modista = timed(
        m_runs,
        [&] {
            fillWorkCopy(++round);
            save();
            engine.load(sno);
            m_pub.BaseAccDB().db().exec(QStringLiteral("UPDATE StockMateInDtl SET Qty = Qty + 1 WHERE LineID <= 10"));
        },
        [&] {
            // `false` with the existing SNO saves over the loaded note instead of creating a new
            // one.
            const auto r = engine.save(false, sno, m_date, m_pub.UserName, QString());
            if (!r.ok)
                throw DbError(r.error);
        },
        remove);
    // The floor's prepare writes a note to change, and its work mirrors a full re-save by hand.
    resave.floor = timed(
        m_runs, [&] { runTransaction(m_db, [&] { floorWrite(floorSno, 0); }); },
        [&] {
            runTransaction(m_db, [&] {
                postGoodsIn(m_db, floorSno, m_stor, -1);
                m_db.exec(QStringLiteral("DELETE FROM StockMateInDtl WHERE SNO = ?"), {floorSno});
                m_db.exec(QStringLiteral("DELETE FROM StockMateIn WHERE SNO = ?"), {floorSno});
                // `changed` = 10 adds one unit to the first ten lines, matching the work copy's
                // change to LineID ≤ 10.
                floorWrite(floorSno, 10);
            });
        },
        floorRemove);
    resave.note = QStringLiteral("floor: take back, delete, insert, post");
    rows << resave;

    // one saved note to load again and again
    fillWorkCopy(++round);
    // One note saved outside the clock, loaded repeatedly below, then removed through `sno`.
    save();
    const QString kept = sno;
    Row load{QStringLiteral("load a 200-line note into the work store")};
    load.modista = timed(m_runs, {}, [&] {
        // A failed load throws, so an empty result cannot be timed as a fast load.
        if (!engine.load(kept))
            throw DbError(QStringLiteral("load failed"));
    }, {});
    load.floor = timed(m_runs, {}, [&] {
        int n = 0;
        // The floor reads the header and the lines in line order and touches every value, like
        // `readEveryValue`.
        for (const char *sql : {"SELECT * FROM StockMateIn WHERE SNO = ?", "SELECT * FROM StockMateInDtl WHERE SNO = ? ORDER BY LineID"}) {
            QSqlQuery q = m_db.exec(QString::fromLatin1(sql), {kept});
            const int cols = q.record().count();
            while (q.next())
                for (int i = 0; i < cols; ++i)
                    n += q.value(i).isValid();
        }
        if (n == 0)
            throw DbError(QStringLiteral("nothing read"));
    }, {});
    rows << load;
    // `remove` works on `sno`, so the kept note's number is put back before it is deleted.
    sno = kept;
    remove();
}

void Bench::closing(QList<Row> &rows)
{
    // The last closing's period and date; the run closes the interval from the day after that
    // date.
    const auto last = latestClosing(m_db);
    StockClosing c;
    c.period = FactoryPlan::period(m_plan.openMonth());
    c.previous = last.first;
    c.start = last.second.addDays(1);
    // Cut-off is the open month's last day: one month on from its first day, less one day.
    c.cutoff = m_plan.openMonth().addMonths(1).addDays(-1);
    c.warehouses = warehouse::names(m_db, warehouse::NameList::Warehouses);
    Row r{QStringLiteral("month-end closing, all warehouses")};
    // Closing is costlier, so it gets half the runs but never fewer than three; 7 runs give 3, 10
    // give 5.
    const int runs = std::max(3, m_runs / 2);
    r.modista = timed(runs, {}, [&] {
        // `check` is inside the clock, so the timing includes the same validation a closing goes
        // through first.
        if (!c.check(m_db))
            throw DbError(QStringLiteral("closing refused"));
        c.run(m_db, m_pub.procedures());
    }, [&] { reverseLastClosing(m_db); });
    r.floor = timed(runs, {}, [&] {
        runTransaction(m_db, [&] { closeMonthPlain(m_db, c.period, c.previous, c.start, c.cutoff); });
    }, [&] {
        runTransaction(m_db, [&] {
            // The floor's undo removes the rows its plain closing wrote under this period.
            m_db.exec(QStringLiteral("DELETE FROM StockMateJZS WHERE SNO = ?"), {c.period});
            m_db.exec(QStringLiteral("DELETE FROM StockMateJZSNO WHERE SNO = ?"), {c.period});
        });
    });
    // Rows counted under the previous closing period after all passes and reversals.
    r.note = QStringLiteral("%1 closing rows").arg(
        m_db.scalar(QStringLiteral("select count(*) from StockMateJZS where SNO = ?"), {c.previous}).toLongLong());
    rows << r;
}

void Bench::lists(QList<Row> &rows)
{
    // One host serves every list form made below; it must outlive them, and it does, being
    // declared first.
    BenchHost host(m_pub);
    struct Spec {
        const char *formId, *title, *select, *order, *sum, *bareList, *bareSum;
        QStringList key; // as the module's form has it
    };
    // Each entry gives the form's select, order and totals statement, plus bare equivalents the
    // floor runs, with a limit of 256 rows standing in for the first screen.
    const Spec specs[] = {
        {"Stor056", "stock list (Stor056)", "Select * from vStockNum ", " Order by MateID ",
         "select Count(*) as Sum,Sum(Qty) AS QtySum,Sum(Qty*Price_Avg) AS MoneySum from vStockNum ",
         "SELECT * FROM vStockNum ORDER BY MateID LIMIT 256",
         "SELECT Count(*), Sum(Qty), Sum(Qty*Price_Avg) FROM vStockNum", {"Stor", "MateID"}},
        {"Stor052", "goods-in lines (Stor052)", "Select * from Stor005MxView ", " Order by SNO,LineID ",
         "select count(distinct SupID) as CusS, count(distinct SNO) as SNOS, sum(Qty) as QtyS, sum(fMoney) as Money "
         "from Stor005MxView ",
         "SELECT * FROM Stor005MxView ORDER BY SNO, LineID LIMIT 256",
         "SELECT count(distinct SupID), count(distinct SNO), sum(Qty), sum(fMoney) FROM Stor005MxView", {"SNO", "LineID"}},
    };
    // Floor reader bound to the main connection; the value count it returns is dropped.
    auto bare = [&](const QString &sql, const QVariantList &params) { return readEveryValue(m_db, sql, params); };
    // the stock list has no dates; the goods-in lines come with their date
    // boxes set, to the open month and to the year up to it
    struct Range {
        QString name;
        QDate from, to;
    };
    const QDate monthEnd = m_plan.openMonth().addMonths(1).addDays(-1);
    // Two ranges for dated lists: the open month alone, and eleven months back plus the open
    // month.
    const QList<Range> dated{{QStringLiteral("one month"), m_plan.openMonth(), monthEnd},
                             {QStringLiteral("one year"), m_plan.openMonth().addMonths(-11), monthEnd}};
    for (const Spec &s : specs) {
        const bool hasDates = QByteArray(s.formId) == "Stor052";
        // A list without dates runs once with an empty range.
        for (const Range &range : hasDates ? dated : QList<Range>{Range{}}) {
            BenchList form(host, QString::fromLatin1(s.formId), QString::fromLatin1(s.select), QString::fromLatin1(s.order),
                           QString::fromLatin1(s.sum), s.key);
            // the date boxes as the user sets them, the where part as the form builds it
            if (hasDates) {
                form.addFilterDate(QStringLiteral("日期从"), QStringLiteral("DTP1"), range.from);
                form.addFilterDate(QStringLiteral("到"), QStringLiteral("DTP2"), range.to);
            }
            form.withTotals(false);
            // Builds the where part and its parameters from the date boxes just set, as a Find
            // would; totals are off while it is built.
            form.BuildWhere();
            const QVariantList params = form.SqlWhereParams;
            // the floor runs the form's own where part: on SQLite it carries
            // the same planner hint as the list
            QString bareList = QString::fromLatin1(s.bareList);
            // The form's where part goes in just before " ORDER BY": "SELECT * FROM Stor005MxView
            // ORDER BY SNO, LineID LIMIT 256" becomes "SELECT * FROM Stor005MxView" + where + " "
            // + " ORDER BY ...".
            bareList.insert(bareList.indexOf(QLatin1String(" ORDER BY")), form.SqlWhere + QLatin1Char(' '));
            // The totals statement gets the form's totals where part appended, and is bound to the
            // same parameters as the list.
            const QString bareSum = QString::fromLatin1(s.bareSum) + form.SumWhere;
            const QString title = hasDates ? QStringLiteral("%1, %2").arg(QString::fromLatin1(s.title), range.name)
                                           : QString::fromLatin1(s.title);
            // An empty list throws, so a list that found nothing cannot be timed as fast.
            auto check = [&] {
                if (form.MDataSet->rowCount() == 0)
                    throw DbError(QStringLiteral("%1 showed no rows").arg(QString::fromLatin1(s.formId)));
            };
            // the first screen is on before the totals, which come on their
            // own connection; they are waited for outside the timing
            Row first{QStringLiteral("%1: first screen").arg(title)};
            form.withTotals(true);
            // Totals come on their own connection, so this pass stops once the first screen is in.
            first.modista = timed(m_runs, {}, [&] {
                form.RunQuery();
                check();
            }, [&] { form.waitForTotals(); });
            first.floor = timed(m_runs, {}, [&] { bare(bareList, params); }, {});
            first.note = QStringLiteral("%1 rows read").arg(form.MDataSet->rowCount());
            rows << first;
            Row totals{QStringLiteral("%1: to the totals").arg(title)};
            form.withTotals(true);
            // This pass waits for the totals inside the clock and expects exactly one totals row.
            totals.modista = timed(m_runs, {}, [&] {
                form.RunQuery();
                check();
                form.waitForTotals();
                if (form.SumDataSet->rowCount() != 1)
                    throw DbError(QStringLiteral("no totals"));
            }, {});
            // The floor runs the list page and then the totals statement one after the other on
            // one connection.
            totals.floor = timed(m_runs, {}, [&] {
                bare(bareList, params);
                bare(bareSum, params);
            }, {});
            totals.note = QStringLiteral("list and totals");
            rows << totals;
        }
    }
}

// "管理 → 导出" of a list of a million rows that is not read in whole: the
// statement's rows go to the workbook as they come. The floor reads the
// same rows bare; the note gives the process's peak memory after the export.
void Bench::exportMillion(QList<Row> &rows)
{
    // Ten columns common to both line views. Positions 7..9 (Qty, Price, fMoney) are written as
    // numeric text, and fMoney alone gets a thousands format.
    const char *cols[] = {"SNO", "LineID", "SDate", "MateID", "MateName", "GuiGe", "Unit", "Qty", "Price", "fMoney"};
    QStringList names;
    QList<ExportColumn> columns;
    for (int i = 0; i < 10; ++i) {
        names << QString::fromLatin1(cols[i]);
        ExportColumn c;
        c.modelColumn = i;
        c.title = names.last();
        c.numericText = i >= 7;
        if (i == 9)
            c.numberFormat = QStringLiteral("#,##0.00");
        columns << c;
    }
    const QString list = names.join(QStringLiteral(", "));
    // Goods-in and the lines of Stor006MxView together, capped at one million rows; with fewer
    // lines in the factory the export has fewer rows.
    const QString sql = QStringLiteral("SELECT * FROM (SELECT %1 FROM Stor005MxView UNION ALL SELECT %1 FROM Stor006MxView) x "
                                       "LIMIT 1000000")
                            .arg(list);
    const QString file = QDir::temp().filePath(QStringLiteral("modista-bench-export.xlsx"));
    // Peak memory before and after; as a peak it can only grow, so the gap shows how far the
    // export raised it.
    const long before = peakKiB();
    Row r{QStringLiteral("export 1,000,000 rows to .xlsx")};
    QElapsedTimer t;
    t.start();
    // One call, timed once without warm-up: the statement is streamed into the workbook file.
    const ExportResult res = exportStatement(m_db, sql, {}, columns, file);
    r.modista = ms(t);
    const long after = peakKiB();
    // The workbook is deleted before the result is checked, so a failed export leaves no file
    // either.
    QFile::remove(file);
    if (!res.ok)
        throw DbError(QStringLiteral("export failed: %1").arg(res.error));
    t.restart();
    // The floor steps through the same statement and reads only the first column of each row.
    QSqlQuery q = m_db.exec(sql);
    qint64 n = 0;
    while (q.next())
        n += q.value(0).isValid();
    r.floor = ms(t);
    r.note = QStringLiteral("%1 rows; peak memory %2 MiB after it, %3 MiB before")
                 .arg(res.rows)
                 .arg(after / 1024.0, 0, 'f', 1)
                 .arg(before / 1024.0, 0, 'f', 1);
    rows << r;
}

// A production order from 500 waiting lines (25 customers, 4 colours, 5
// sizes of one style, 8 measured positions): gathering, the cross table, the
// measurement sheet and the save with its marks, against plain SQL reading
// the same lines and writing the same header, detail, sheet and marks.
void productionOrders(TMyPubClass &pub, int runs, QList<Row> &rows)
{
    using namespace production;
    // Runs on the main connection; the fixture is rebuilt on every call, so earlier runs leave
    // nothing behind.
    Database &db = pub.BaseDB();
    const QString style = QStringLiteral("MOBENCH");
    const QStringList sizes{"S", "M", "L", "XL", "XXL"};
    const QStringList colours{QStringLiteral("黑色"), QStringLiteral("白色"), QStringLiteral("藏青"), QStringLiteral("卡其")};
    // One transaction clears the previous fixture of this style and writes it anew.
    runTransaction(db, [&] {
        db.exec(QStringLiteral("delete from NeedDan2 where ID = ?"), {style});
        db.exec(QStringLiteral("delete from NeedDan1 where SNO like 'MOB%'"));
        db.exec(QStringLiteral("delete from ChanPinBOM2 where ID = ?"), {style});
        db.exec(QStringLiteral("delete from ChanPin where ID = ?"), {style});
        // Sizes are joined with '/' into "S/M/L/XL/XXL", the style's size list.
        db.exec(QStringLiteral("insert into ChanPin (ID, WeiList) values (?, ?)"), {style, sizes.join('/')});
        // Eight measured positions, each with values for the five sizes rising by 2 from 50 + p.
        for (int p = 1; p <= 8; ++p)
            db.exec(QStringLiteral("insert into ChanPinBOM2 (ID, LineID, Name, S1, S2, S3, S4, S5) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {style, p, QStringLiteral("部位%1").arg(p), 50 + p, 52 + p, 54 + p, 56 + p, 58 + p});
        // A size is added only if no size of that name exists.
        for (int i = 0; i < sizes.size(); ++i)
            if (db.scalar(QStringLiteral("select count(*) from SizeS where Name = ?"), {sizes[i]}).toInt() == 0)
                db.exec(QStringLiteral("insert into SizeS (ID, Name) values (?, ?)"), {QStringLiteral("MB%1").arg(i), sizes[i]});
        QList<QVariantList> lines;
        // 25 customers MB00..MB24, each with one waiting order MOB00..MOB24.
        for (int c = 0; c < 25; ++c) {
            const QString kno = QStringLiteral("MB%1").arg(c, 2, 10, QLatin1Char('0'));
            if (db.scalar(QStringLiteral("select count(*) from KeHu where ID = ?"), {kno}).toInt() == 0)
                db.exec(QStringLiteral("insert into KeHu (ID, ForShort, Trans, TransType) values (?, ?, ?, ?)"),
                        {kno, QStringLiteral("客户%1").arg(c), QStringLiteral("德邦物流"), QStringLiteral("汽运")});
            const QString sno = QStringLiteral("MOB%1").arg(c, 2, 10, QLatin1Char('0'));
            db.exec(QStringLiteral("insert into NeedDan1 (SNO, SDate, KNO, ForShort) values (?, ?, ?, ?)"),
                    {sno, DateToText(pub.WorkDate), kno, QStringLiteral("客户%1").arg(c)});
            int n = 0;
            for (const QString &colour : colours)
                for (const QString &size : sizes) {
                    ++n;
                    // 4 colours × 5 sizes give 20 lines per order, 500 in all. Qty is 10 + (c × 7
                    // + n) % 90, within 10..99, and every fifth line carries a mark text.
                    lines << QVariantList{sno, n, n, style, colour, size, 10 + (c * 7 + n) % 90,
                                          n % 5 ? QString() : QStringLiteral("中性麦头"), 1, QStringLiteral("√")};
                }
        }
        insertRows(db, QStringLiteral("NeedDan2"), {"SNO", "LineID", "RowKey", "ID", "Color", "GuiGe", "Qty", "Mai", "Pai", "Logo"},
                   lines);
    });
    // Frees the waiting lines again and deletes every production order of this style, the floor's
    // included, since the floor writes its headers with the same style ID.
    auto reset = [&] {
        runTransaction(db, [&] {
            db.exec(QStringLiteral("update NeedDan2 set MONO = NULL where ID = ?"), {style});
            db.exec(QStringLiteral("delete from MODtl where SNO in (select SNO from MOMst where ID = ?)"), {style});
            db.exec(QStringLiteral("delete from MoWei where SNO in (select SNO from MOMst where ID = ?)"), {style});
            db.exec(QStringLiteral("delete from MOMst where ID = ?"), {style});
        });
    };
    reset();
    // One draft built untimed gives the floor the detail and sheet rows it writes, so both sides
    // write the same content.
    ProductionDraft shape = startDraft(db, pub.UserName, pub.WorkDate);
    chooseStyle(db, shape, style);
    schedule(db, shape);
    Row r(QStringLiteral("production order: 500 waiting lines scheduled and saved"));
    // `reset` runs before each pass, so every timed pass finds all 500 lines waiting and schedules
    // them from scratch.
    r.modista = timed(runs, reset, [&] {
        ProductionDraft d = startDraft(db, pub.UserName, pub.WorkDate);
        chooseStyle(db, d, style);
        schedule(db, d);
        saveDraft(db, d, {pub.UserID, pub.UserName, pub.WorkDate});
    }, {});
    // the floor: the same read of the lines, the same rows written, one update for the marks
    QStringList dtlCols{"SNO", "LineID", "KNO", "Forshort", "ID", "LX"};
    // Detail columns are built to match the draft's width: C1..C{kMaxQtyColumns}, then sums, marks
    // and transport.
    for (int c = 1; c <= kMaxQtyColumns; ++c)
        dtlCols << QStringLiteral("C%1").arg(c);
    dtlCols << QStringLiteral("SumQty") << QStringLiteral("Mai") << QStringLiteral("Logo") << QStringLiteral("Pai")
            << QStringLiteral("TranForShort") << QStringLiteral("TranType");
    QStringList weiCols{"SNO", "ID", "Name"};
    for (int k = 1; k <= kMaxSpecSizes; ++k)
        weiCols << QStringLiteral("S%1").arg(k);
    weiCols << QStringLiteral("LineID");
    int round = 0;
    // Each pass writes its own number ZZ-MO-1, ZZ-MO-2, ...; `reset` before the next pass removes
    // it through its style.
    r.floor = timed(runs, reset, [&] {
        const QString sno = QStringLiteral("ZZ-MO-%1").arg(++round);
        runTransaction(db, [&] {
            // The same join and order as the waiting lines are read in; the rows are only stepped,
            // not kept.
            QSqlQuery q = db.exec(QStringLiteral("select h.KNO, h.ForShort, d.ID, d.Color, d.GuiGe, d.Qty, d.SNO, d.RowKey, "
                                                 "d.Mai, d.Logo, d.Pai from NeedDan2 d join NeedDan1 h on h.SNO = d.SNO "
                                                 "where d.ID = ? and (d.MONO is null or d.MONO = '') order by h.KNO, d.SNO, d.LineID"),
                                  {style});
            int read = 0;
            while (q.next())
                ++read;
            // Marks the lines with the new order number, so they stop being waiting lines until
            // `reset`.
            db.exec(QStringLiteral("update NeedDan2 set MONO = ? where ID = ? and (MONO is null or MONO = '')"), {sno, style});
            db.exec(QStringLiteral("insert into MOMst (SNO, SDate, Writer, State, ShenHe, ID, SumQty, sTitle, sField, WeiList) "
                                   "values (?, ?, ?, ?, 0, ?, ?, ?, ?, ?)"),
                    {sno, shape.head.sdate, shape.head.writer, shape.head.state, style, shape.head.sumQty,
                     shape.head.sTitle, shape.head.sField, shape.head.weiList});
            QList<QVariantList> dtl;
            int line = 0;
            for (const DetailRow &d : shape.table.rows) {
                QVariantList v{sno, ++line, d.kno, d.forshort, d.style, d.lx};
                for (int c = 0; c < kMaxQtyColumns; ++c)
                    v << (d.qty.value(c) ? QVariant(d.qty.value(c)) : QVariant());
                v << d.sum << d.mai << d.logo << d.pai << d.tranForShort << d.tranType;
                dtl << v;
            }
            insertRows(db, QStringLiteral("MODtl"), dtlCols, dtl);
            QList<QVariantList> wei;
            line = 0;
            for (const SpecRow &w : shape.sheet.rows) {
                QVariantList v{sno, w.style, w.name};
                for (const QVariant &x : w.values)
                    v << x;
                v << ++line;
                wei << v;
            }
            insertRows(db, QStringLiteral("MoWei"), weiCols, wei);
            Q_UNUSED(read)
        });
    }, {});
    r.note = QStringLiteral("%1 detail rows, %2 sheet rows; goal ≤ 1.5×").arg(shape.table.rows.size()).arg(shape.sheet.rows.size());
    reset();
    // The last pass's floor rows are removed by number prefix as well.
    db.exec(QStringLiteral("delete from MOMst where SNO like 'ZZ-MO-%'"));
    db.exec(QStringLiteral("delete from MODtl where SNO like 'ZZ-MO-%'"));
    db.exec(QStringLiteral("delete from MoWei where SNO like 'ZZ-MO-%'"));
    rows << r;
}

QList<Row> Bench::run()
{
    // Day 27 of the open month becomes the session's work date as well, so forms and engines date
    // their documents inside that month.
    m_date = m_plan.openMonth().addDays(27);
    m_pub.WorkDate = m_date;
    // The first warehouse by name; every note of the bench uses it.
    m_stor = m_db.scalar(QStringLiteral("select DataName from StockList order by DataName")).toString();
    QSqlQuery q = m_db.exec(QStringLiteral("select MateID, MateName, GuiGe, Unit from Materials where Stor = ? order by MateID"),
                            {m_stor});
    // Stops at 200 materials, the most one 200-line note can use without repeating.
    while (q.next() && m_mats.size() < 200)
        m_mats << Material{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    // Without materials no note can be built, so the run ends here with an error.
    if (m_mats.isEmpty())
        throw DbError(QStringLiteral("no materials in %1").arg(m_stor));
    QList<Row> rows;
    // With no `--only`, the groups save, closing, lists, pictures, mo and coupons run in this
    // order.
    if (m_only.isEmpty() || m_only == QLatin1String("save"))
        saveAndLoad(rows);
    if (m_only.isEmpty() || m_only == QLatin1String("closing"))
        closing(rows);
    if (m_only.isEmpty() || m_only == QLatin1String("lists"))
        lists(rows);
    if (m_only.isEmpty() || m_only == QLatin1String("pictures"))
        pictures(rows);
    if (m_only.isEmpty() || m_only == QLatin1String("mo"))
        productionOrders(m_pub, m_runs, rows);
    // Finance, wages and deliveries build large data sets of their own and run only when named
    // alone.
    if (m_only == QLatin1String("finance"))
        finance(rows);
    if (m_only.isEmpty() || m_only == QLatin1String("coupons"))
        coupons(rows);
    if (m_only == QLatin1String("wages"))
        wages(rows);
    if (m_only == QLatin1String("deliveries"))
        deliveries(rows);
    // long, and its peak memory would hide the others': asked for alone
    if (m_only == QLatin1String("export"))
        exportMillion(rows);
    return rows;
}


// Finance over five years before the open month: 6,000 invoices and 3,000
// receipts per unit of scale among 100 customers, closed month by month (made
// once, kept). A customer's statement over the five years and the month's
// finance closing, against the bare select of the customer's movements with
// a running sum and the same closing inserts written straight on the tables
// (each source summed per party before the union, as the closing does).
void Bench::finance(QList<Row> &rows)
{
    // Scale 1 gives 6,000 invoices; the floor of 600 holds for small scales, e.g. scale 0.05 gives
    // 300 and is raised to 600.
    const int invoices = std::max(600, int(6000 * m_plan.scale)), customers = 100;
    const QDate start = m_plan.openMonth().addYears(-5);
    // Days spanned by the dates: from five years before the open month up to the day before it,
    // less one.
    const int days = int(start.daysTo(m_plan.openMonth())) - 1;
    ProcedureRegistry &procs = m_pub.procedures();
    // Regenerates when the count of BF invoices differs from the wanted count, so a scale change
    // rebuilds the finance data.
    if (m_db.scalar(QStringLiteral("select count(*) from AccSP where SNO like 'BF%'")).toInt() != invoices) {
        QElapsedTimer t;
        t.start();
        runTransaction(m_db, [&] {
            // Clears the bench's invoices, receipts and customers, and every row of the four
            // closing tables, before writing anew.
            for (const char *q : {"delete from AccSP where SNO like 'BF%'", "delete from AccIncome where SNO like 'BR%'",
                                  "delete from Acc_JZYS", "delete from Acc_JZYF", "delete from Acc_JZAcc", "delete from Acc_JZSNO",
                                  "delete from KeHu where ID like 'BK%'"})
                m_db.exec(QString::fromLatin1(q));
            QList<QVariantList> cus;
            for (int c = 1; c <= customers; ++c)
                cus << QVariantList{QStringLiteral("BK%1").arg(c, 3, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(c)};
            insertRows(m_db, QStringLiteral("KeHu"), {"ID", "ForShort"}, cus);
            // A cash account is added only if none by that name exists, since receipts name it.
            if (!m_db.scalar(QStringLiteral("select BankName from Account where BankName = ?"), {QStringLiteral("现金")}).isValid())
                m_db.exec(QStringLiteral("insert into Account (BankName) values (?)"), {QStringLiteral("现金")});
            QList<QVariantList> batch;
            for (int i = 0; i < invoices; ++i) {
                // Dates spread evenly over the span: invoice i falls i × days / invoices days
                // after the start. The product is taken in 64 bits so it cannot overflow at large
                // scales.
                batch << QVariantList{QStringLiteral("BF%1").arg(i, 6, 10, QLatin1Char('0')), DateToText(start.addDays(qint64(i) * days / invoices)),
                                      QStringLiteral("BK%1").arg(i % customers + 1, 3, 10, QLatin1Char('0')),
                                      Money::fromRaw(10000000 + 37 * (i % 9000) * 10000 + 2500).toSql(), QStringLiteral("客户")};
                // Rows go out in batches of 500, with the last partial batch flushed at the final
                // index.
                if (batch.size() == 500 || i == invoices - 1) {
                    insertRows(m_db, QStringLiteral("AccSP"), {"SNO", "SDate", "KNO", "FMoney", "AccCom"}, batch);
                    batch.clear();
                }
            }
            // Half as many receipts as invoices, spread over the same span and the same customers.
            for (int i = 0; i < invoices / 2; ++i) {
                batch << QVariantList{QStringLiteral("BR%1").arg(i, 6, 10, QLatin1Char('0')),
                                      DateToText(start.addDays(qint64(i) * days / (invoices / 2))),
                                      QStringLiteral("BK%1").arg(i % customers + 1, 3, 10, QLatin1Char('0')),
                                      Money::fromRaw(15000000 + 13 * (i % 5000) * 10000 + 100).toSql(),
                                      Money::fromRaw(100 * (i % 7)).toSql(), QStringLiteral("现金")};
                if (batch.size() == 500 || i == invoices / 2 - 1) {
                    insertRows(m_db, QStringLiteral("AccIncome"), {"SNO", "SDate", "CusID", "FMoney", "Rebate", "BankName"}, batch);
                    batch.clear();
                }
            }
        });
        // An opening closing the day before the start, then one closing per month up to the open
        // month, so the open month's closing has a previous one to build on.
        finance::openingClosing(m_db, procs, m_pub.UserID, QStringLiteral("Acc028"), start.addDays(-1));
        for (QDate m = start; m < m_plan.openMonth(); m = m.addMonths(1))
            finance::FinanceClosing{QStringLiteral("F") + FactoryPlan::period(m), m.addMonths(1).addDays(-1), m_pub.UserID}.run(
                m_db, procs, QStringLiteral("Acc028"));
        out << QStringLiteral("  finance generated in %1 s").arg(ms(t) / 1000, 0, 'f', 1) << Qt::endl;
    }
    const QDate end = m_plan.openMonth().addDays(-1);
    int shown = 0;
    Row statement{QStringLiteral("customer statement over five years (BK007)")};
    statement.modista = timed(m_runs, {}, [&] {
        // The statement is produced into its table, then read back; the row count goes into the
        // note.
        finance::produceStatement(m_db, procs, finance::Party::Customer, QStringLiteral("BK007"), start, end);
        shown = int(finance::readStatement(m_db, finance::Party::Customer).size());
    }, {});
    statement.floor = timed(m_runs, {}, [&] {
        // The floor's running balance is the window sum of sales less income less rebates, in
        // date, kind and number order.
        QSqlQuery q = m_db.exec(QStringLiteral("select SDate, LeiXing, SNO, MoneySP, MoneyIncome, Rebate, "
                                               "SUM(MoneySP) OVER w - SUM(MoneyIncome) OVER w - SUM(Rebate) OVER w from vAcc_CusWL "
                                               "where CusID = ? and SDate >= ? and SDate <= ? "
                                               "window w as (order by SDate, LeiXing, SNO rows unbounded preceding)"),
                                {QStringLiteral("BK007"), DateToText(start), DateToText(end)});
        while (q.next()) {
        }
    }, {});
    statement.note = QStringLiteral("%1 rows").arg(shown);
    rows << statement;

    // the open month's closing, taken back outside the clock
    const QDate cut = m_plan.openMonth().addMonths(1).addDays(-1);
    Row closing{QStringLiteral("finance closing of the open month")};
    // The open month's closing is timed, and reversed after each pass so it can run again.
    closing.modista = timed(std::max(3, m_runs / 2), {}, [&] {
        finance::FinanceClosing{QStringLiteral("BENCH"), cut, m_pub.UserID}.run(m_db, procs, QStringLiteral("Acc028"));
    }, [&] { finance::reverseLastClosing(m_db, m_pub.UserID, QStringLiteral("Acc029")); });
    // The floor builds on the last monthly closing made during generation, the month before the
    // open month.
    const QString prev = QStringLiteral("F") + FactoryPlan::period(m_plan.openMonth().addMonths(-1));
    const QString d1 = DateToText(m_plan.openMonth()), d2 = DateToText(cut);
    closing.floor = timed(std::max(3, m_runs / 2), {}, [&] {
        runTransaction(m_db, [&] {
            m_db.exec(QStringLiteral("insert into Acc_JZSNO (SNO, Dt1, Dt2) values ('FLOOR', ?, ?)"), {d1, d2});
            // Receivables: the previous balance plus the month's invoices, less receipts and
            // rebates, each source summed per customer before the union and again per customer
            // after it.
            m_db.exec(QStringLiteral("insert into Acc_JZYS (SNO, KNO, fm_Prior) select 'FLOOR', k, round(sum(a), 4) from ("
                                     "select KNO as k, fm_Prior as a from Acc_JZYS where SNO = ? "
                                     "union all select KNO, sum(FMoney) from AccSP where SDate >= ? and SDate <= ? group by KNO "
                                     "union all select CusID, -sum(FMoney + Rebate) from AccIncome where SDate >= ? and SDate <= ? "
                                     "group by CusID) x "
                                     "where k is not null group by k"),
                      {prev, d1, d2, d1, d2});
            // Payables take their movements from goods-in lines joined to their headers, less
            // payments and rebates per supplier.
            m_db.exec(QStringLiteral("insert into Acc_JZYF (SNO, KNO, fm_Prior) select 'FLOOR', k, round(sum(a), 4) from ("
                                     "select KNO as k, fm_Prior as a from Acc_JZYF where SNO = ? "
                                     "union all select h.SupID, sum(d.fMoney) from StockMateIn h join StockMateInDtl d on d.SNO = h.SNO "
                                     "where h.SDate >= ? and h.SDate <= ? group by h.SupID "
                                     "union all select SupID, -sum(FMoney + Rebate) from AccPay where SDate >= ? and SDate <= ? "
                                     "group by SupID) x "
                                     "where k is not null group by k"),
                      {prev, d1, d2, d1, d2});
            // Accounts: income in, payments out, and transfers counted once on the receiving and
            // once on the paying account.
            m_db.exec(QStringLiteral("insert into Acc_JZAcc (SNO, BankName, fm_Prior) select 'FLOOR', b, round(sum(a), 4) from ("
                                     "select BankName as b, fm_Prior as a from Acc_JZAcc where SNO = ? "
                                     "union all select BankName, sum(FMoney) from AccIncome where SDate >= ? and SDate <= ? group by BankName "
                                     "union all select BankName, -sum(FMoney) from AccPay where SDate >= ? and SDate <= ? group by BankName "
                                     "union all select BankInName, sum(FMoneyIn) from AccInOut where SDate >= ? and SDate <= ? "
                                     "group by BankInName "
                                     "union all select BankOutName, -sum(FMoneyOut) from AccInOut where SDate >= ? and SDate <= ? "
                                     "group by BankOutName) x "
                                     "where b is not null group by b"),
                      {prev, d1, d2, d1, d2, d1, d2, d1, d2});
        });
    }, [&] {
        // The floor's rows all carry SNO 'FLOOR' and are deleted after each pass.
        for (const char *t : {"Acc_JZAcc", "Acc_JZYF", "Acc_JZYS", "Acc_JZSNO"})
            m_db.exec(QStringLiteral("delete from %1 where SNO = 'FLOOR'").arg(QString::fromLatin1(t)));
    });
    closing.note = QStringLiteral("receivables, payables and accounts of one month");
    rows << closing;
}

// The picture search over 5,000 styles with pictures: the search and its
// first page of thumbnails as the form shows them, against reading the codes
// and decoding the same thumbnails scaled, with nothing else.
void Bench::pictures(QList<Row> &rows)
{
    constexpr int kStyles = 5000;
    // The pictures folder is set on the session, so the form searches the same folder that is
    // filled here.
    const QString folder = m_pub.AppFolder + QStringLiteral("share/Pictures/");
    m_pub.PicturesFolder = folder;
    const int have = m_db.scalar(QStringLiteral("select count(*) from ChanPin where ID like 'PB%'")).toInt();
    // Rebuilds when fewer than 5,000 styles exist or the last picture file, PB05000.jpg, is
    // missing.
    if (have < kStyles || !QFileInfo::exists(folder + QStringLiteral("PB%1.jpg").arg(kStyles, 5, 10, QLatin1Char('0')))) {
        QElapsedTimer t;
        t.start();
        runTransaction(m_db, [&] {
            m_db.exec(QStringLiteral("delete from ChanPin where ID like 'PB%'"));
            // Codes are padded to five digits, PB00001..PB05000, so their text order is their
            // number order.
            for (int i = 1; i <= kStyles; ++i)
                m_db.exec(QStringLiteral("insert into ChanPin (ID, LeiBie, DemoDate) values (?, ?, ?)"),
                          {QStringLiteral("PB%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("衬衫"), m_date});
        });
        const QColor colours[] = {QColor(0x4a, 0x78, 0xb5), QColor(0xc9, 0x4f, 0x4f), QColor(0x6d, 0x9c, 0x5a), QColor(0xe0, 0xa6, 0x3c)};
        for (int i = 1; i <= kStyles; ++i) {
            const QString code = QStringLiteral("PB%1").arg(i, 5, 10, QLatin1Char('0'));
            // pictures as a phone takes them, stored at the catalogue's largest size
            catalogue::storeStyleImage(drawStylePicture(code, i % 4, colours[i % 4], QSize(1200, 1500)), folder, code);
        }
        QTextStream(stderr) << "    5000 styles with pictures made in " << ms(t) / 1000 << " s" << Qt::endl;
    }
    BenchHost host(m_pub);
    TPhotoFindForm form(host);
    form.InitForm();
    // a maximised window on a 1280x800 screen
    form.plPictures->resize(1240, 620);
    form.edFrom->setText(QStringLiteral("PB00001"));
    // The code range covers every generated style.
    form.edTo->setText(QStringLiteral("PB99999"));
    Row r(QStringLiteral("picture search: 5,000 styles, first page of thumbnails"));
    // Each pass runs the form's search and fills its first page of thumbnails.
    r.modista = timed(m_runs, {}, [&] { form.Search(); }, {});
    const int perPage = form.paging().perPage();
    // The floor decodes into a box 2 pixels smaller than the thumbnail in each dimension.
    const QSize box = form.thumbSize() - QSize(2, 2);
    r.floor = timed(m_runs, {}, [&] {
        QSqlQuery q = m_db.exec(QStringLiteral("select ID from ChanPin where ID between ? and ? order by ID"),
                                {QStringLiteral("PB00001"), QStringLiteral("PB99999")});
        QStringList codes;
        while (q.next())
            codes << q.value(0).toString();
        for (int n = 0; n < perPage && n < codes.size(); ++n) {
            QImageReader reader(folder + codes.at(n) + QStringLiteral(".jpg"));
            // The scaled size keeps the 4:5 aspect of the pictures, e.g. a 160×160 box gives
            // 128×160.
            reader.setScaledSize(reader.size().scaled(box, Qt::KeepAspectRatio));
            reader.read();
        }
    }, {});
    r.note = QStringLiteral("%1 thumbnails %2x%3 a page, pictures 1200x1500 JPEG; goal < 300 ms")
                 .arg(perPage)
                 .arg(form.thumbSize().width())
                 .arg(form.thumbSize().height());
    rows << r;
}

// Piece work scanned from bundle tickets: 1,000 coupons (200 bundles of a
// cutting order, five processes each) scanned one after another into the
// piece-work entry, each from its Enter to its line in the work copy,
// against the one plain select of the bundle, its price and what is booked.
void Bench::coupons(QList<Row> &rows)
{
    const QString style = QStringLiteral("BENCH-CUT");
    const char *const processes[] = {"B01", "B02", "B03", "B04", "B05"};
    // The bench's cutting order is found by its style; its absence means the fixture is still to
    // be made.
    QString cutting = m_db.scalar(QStringLiteral("select SNO from JJ_CCMst where ProdID = ?"), {style}).toString();
    if (cutting.isEmpty()) {
        runTransaction(m_db, [&] {
            // Style with eight sizes, a piece worker, an approved process sheet with five
            // processes at 0.35 each, and the processes themselves.
            m_db.exec(QStringLiteral("insert into ChanPin (ID, WeiList) values (?, 'XS/S/M/L/XL/XXL/3XL/4XL')"), {style});
            m_db.exec(QStringLiteral("insert into JJ_Employeer (ID, Name) values ('BENCH', ?)"), {QStringLiteral("计件员")});
            m_db.exec(QStringLiteral("insert into JJ_ProdGXMst (SNO, SDate, ProdID, ShenHe, State) values ('GJBENCH', ?, ?, 1, ?)"),
                      {DateToText(m_date), style, QStringLiteral("已审核")});
            int n = 0;
            for (const char *gx : processes) {
                m_db.exec(QStringLiteral("insert into JJ_GX (ID, Name) values (?, ?)"),
                          {QString::fromLatin1(gx), QStringLiteral("工序%1").arg(QString::fromLatin1(gx))});
                m_db.exec(QStringLiteral("insert into JJ_ProdGXDtl (SNO, LineID, GXName, Price) values ('GJBENCH', ?, ?, ?)"),
                          {++n, QStringLiteral("工序%1").arg(QString::fromLatin1(gx)), QStringLiteral("0.35")});
            }
        });
        // the cutting order goes in as the form saves it
        TFrmInfo info(m_db, QStringLiteral("JJ015"));
        LocalStore &local = m_pub.BaseAccDB();
        DocumentEngine engine(m_db, local, m_pub.procedures(), info);
        payroll::declareCuttingOrder(engine);
        engine.setSession(m_pub.UserID, m_pub.UserName);
        // The local store is cleared before the header and lines are written into it.
        engine.clearLocal();
        insertRows(local.db(), info.TBName1, {"SNO", "SDate", "ProdID", "CCNO", "SizeList", "State", "ShenHe"},
                   {{QString(), DateToText(m_date), style, QStringLiteral("B1"), QStringLiteral("XS/S/M/L/XL/XXL/3XL/4XL"),
                     QStringLiteral("未审核"), 0}});
        QList<QVariantList> lines;
        QStringList cols{"SNO", "LineID", "Color"};
        for (int c = 1; c <= 8; ++c)
            cols << QStringLiteral("Z%1").arg(c) << QStringLiteral("Qty%1").arg(c);
        for (int line = 0; line < 25; ++line) {
            QVariantList row{QString(), line + 1, QStringLiteral("色%1").arg(line + 1)};
            for (int c = 0; c < 8; ++c)
                row << c * 25 + line + 1 << 30;
            lines << row;
        }
        insertRows(local.db(), info.TBName2, cols, lines);
        const DocumentEngine::SaveOutcome r = engine.save(true, QString(), m_date, m_pub.UserName, QString());
        // A refused save stops the run with the engine's error and message.
        if (!r.ok)
            throw DbError(QStringLiteral("bench cutting order: %1 %2").arg(r.error, messageText(r.message)));
        cutting = r.sno;
    }
    // Earlier bookings against this cutting order are removed, so every scan finds its bundle
    // unbooked.
    m_db.exec(QStringLiteral("delete from JJ_EMQtyDtl where CCSNO = ?"), {cutting});
    QStringList scans;
    // 200 bundles × 5 processes give 1,000 coupon codes, scanned in this order.
    for (int bundle = 1; bundle <= 200; ++bundle)
        for (const char *gx : processes)
            scans << payroll::couponCode(cutting, bundle, QString::fromLatin1(gx));

    BenchHost host(m_pub);
    TJJ_JFQtyForm form(host);
    form.InitForm();
    // A new document with worker BENCH entered as the key press would, before any coupon is
    // scanned.
    form.NewDocument();
    form.EdtKNO->setText(QStringLiteral("BENCH"));
    form.EdtKNOKeyPress();
    QList<double> each;
    // Each scan is timed separately and none is dropped as warm-up, so the median is over all
    // 1,000.
    for (const QString &scan : std::as_const(scans)) {
        QElapsedTimer t;
        t.start();
        form.edtCCNO->setText(scan);
        form.scanned(form.edtCCNO);
        // Queued events are processed inside the clock, so work the form defers until the event
        // loop counts too.
        QCoreApplication::processEvents();
        each << ms(t);
    }
    const int booked = form.DetailQuery->rowCount();
    QList<double> floor;
    for (const QString &scan : std::as_const(scans)) {
        // The coupon is parsed outside the clock; the floor times only its one select.
        const auto c = payroll::parseCoupon(scan);
        QElapsedTimer t;
        t.start();
        // One select yields the bundle's quantity, the process price and what is already booked
        // for that bundle and process.
        QSqlQuery q = m_db.exec(
            QStringLiteral("select z.Qty, p.Price, (select sum(coalesce(d.Qty, 0) + coalesce(d.QtyFei, 0)) from JJ_EMQtyDtl d "
                           "where d.CCSNO = z.SNO and d.ZNO = z.ZNO and d.GXName = p.GXName) from JJ_CCZa z "
                           "join JJ_CCMst m on m.SNO = z.SNO join JJ_ProdGXMst pm on pm.ProdID = m.ProdID "
                           "join JJ_ProdGXDtl p on p.SNO = pm.SNO join JJ_GX g on g.Name = p.GXName "
                           "where z.SNO = ? and z.ZNO = ? and g.ID = ?"),
            {c->cutting, c->bundle, c->process});
        q.next();
        floor << ms(t);
    }
    // The work copy is cleared, so the 1,000 booked lines do not linger.
    form.ClearLocal();
    // Same reduction as `timed`, over per-scan times; both lists hold 1,000 entries here.
    const auto timing = [](QList<double> v) {
        Timing r(median(v));
        r.min = *std::min_element(v.begin(), v.end());
        r.max = *std::max_element(v.begin(), v.end());
        return r;
    };
    Row r(QStringLiteral("piece work: a scanned coupon booked (per coupon, 1,000 in a row)"));
    r.modista = timing(each);
    r.floor = timing(floor);
    r.note = QStringLiteral("%1 lines booked; goal < 20 ms").arg(booked);
    rows << r;
}

// The monthly wage run over 500 workers and 250,000 piece-work lines (20
// records of 25 lines each per worker), a fixed item, rewards and
// deductions: generation and carry, against plain SQL doing the same sums
// and inserts (one grouped insert, one rounding update; one copy).
void Bench::wages(QList<Row> &rows)
{
    const QDate from(m_date.year(), m_date.month(), 1);
    const QDate to = from.addMonths(1).addDays(-1);
    // Period name is "B" followed by the month, e.g. "B" + "2024-05" for a work date in May 2024.
    const QString period = QStringLiteral("B") + from.toString(QStringLiteral("yyyy-MM"));
    const auto iso = [](const QDate &d) { return d.toString(Qt::ISODate); };
    // Wage data is made once, when no WB worker exists; later runs reuse it.
    if (m_db.scalar(QStringLiteral("select count(*) from JJ_Employeer where ID like 'WB%'")).toInt() == 0) {
        QElapsedTimer t;
        t.start();
        runTransaction(m_db, [&] {
            QList<QVariantList> workers, heads;
            for (int w = 1; w <= 500; ++w) {
                const QString id = QStringLiteral("WB%1").arg(w, 3, 10, QChar('0'));
                // Every tenth worker has a fixed salary of 3000; the others are paid by their
                // piece work.
                workers << QVariantList{id, QStringLiteral("工%1").arg(w), QStringLiteral("车缝%1组").arg(w % 5),
                                        w % 10 == 0 ? QStringLiteral("3000") : QStringLiteral("0")};
                // 20 records per worker on the month's first 20 days.
                for (int d = 0; d < 20; ++d)
                    heads << QVariantList{QStringLiteral("%1-%2").arg(id).arg(d), iso(from.addDays(d)), id, QStringLiteral("工%1").arg(w)};
            }
            insertRows(m_db, QStringLiteral("JJ_Employeer"), {"ID", "Name", "Dept", "Salary"}, workers);
            insertRows(m_db, QStringLiteral("JJ_EMQtyMst"), {"SNO", "SDate", "EMID", "EMName"}, heads);
            // The recursive numbers 1..25 give each record 25 lines, 500 × 20 × 25 = 250,000. Line
            // n is worth 3.5 + n × 0.01, so a record holds 90.75 and a worker's 20 records 1,815.
            m_db.exec(QStringLiteral("insert into JJ_EMQtyDtl (SNO, LineID, MODate, ProdID, GXName, Qty, Price, fMoney) "
                                     "with recursive n (n) as (select 1 union all select n + 1 from n where n < 25) "
                                     "select h.SNO, n.n, h.SDate, 'BENCH', 'G', 10, 0.35, 3.5 + n.n * 0.01 "
                                     "from JJ_EMQtyMst h cross join n where h.EMID like 'WB%'"));
            m_db.exec(QStringLiteral("insert into JJ_GZItemGD (Name, AddOrRed, fMoney) values ('B全勤', '加', 100)"));
            m_db.exec(QStringLiteral("insert into JJ_GZItem (Name, AddOrRed) values ('B奖金', '加'), ('B罚款', '减')"));
            m_db.exec(QStringLiteral("insert into JJ_EmGZItemGD (EMID, ItemCap, fMoney) select ID, 'B全勤', 100 "
                                     "from JJ_Employeer where ID like 'WB%'"));
            QList<QVariantList> rewards, fines;
            // Rewards and fines cycle over the 500 workers: two rewards of 12.5 and one fine of
            // 3.35 each, dated within the first 28 days so every month holds them.
            for (int i = 0; i < 1000; ++i)
                rewards << QVariantList{QStringLiteral("BJ%1").arg(i), iso(from.addDays(i % 28)),
                                        QStringLiteral("WB%1").arg(i % 500 + 1, 3, 10, QChar('0')), QStringLiteral("B奖金"),
                                        QStringLiteral("12.5")};
            for (int i = 0; i < 500; ++i)
                fines << QVariantList{QStringLiteral("BF%1").arg(i), iso(from.addDays(i % 28)),
                                      QStringLiteral("WB%1").arg(i % 500 + 1, 3, 10, QChar('0')), QStringLiteral("B罚款"),
                                      QStringLiteral("3.35")};
            insertRows(m_db, QStringLiteral("JJ_Jiang"), {"SNO", "SDate", "EMID", "ItemName", "fMoney"}, rewards);
            insertRows(m_db, QStringLiteral("JJ_Fa"), {"SNO", "SDate", "EMID", "ItemName", "fMoney"}, fines);
        });
        out << QStringLiteral("  wage data in %1 s").arg(ms(t) / 1000, 0, 'f', 1) << Qt::endl;
    }
    // Wage item slots 1..3 are set to the fixed item, the reward and the fine, all others emptied,
    // so Item1..Item3 line up with the floor's columns.
    m_db.exec(QStringLiteral("update JJ_GZItemOrd set Caption = '', AddOrRed = ''"));
    m_db.exec(QStringLiteral("update JJ_GZItemOrd set Caption = 'B全勤', AddOrRed = '加' where LineID = 1"));
    m_db.exec(QStringLiteral("update JJ_GZItemOrd set Caption = 'B奖金', AddOrRed = '加' where LineID = 2"));
    m_db.exec(QStringLiteral("update JJ_GZItemOrd set Caption = 'B罚款', AddOrRed = '减' where LineID = 3"));
    // Removes the period's carry record and carried rows, so the carry can run again.
    const auto uncarry = [&] {
        m_db.exec(QStringLiteral("delete from JJ_GZJZSNO where SNO = ?"), {period});
        m_db.exec(QStringLiteral("delete from JJ_GZMonth where SNO = ?"), {period});
    };
    uncarry();
    payroll::WageRun run;
    run.period = period;
    run.from = from;
    run.to = to;
    run.userId = m_pub.UserID;

    const Timing gen = timed(m_runs, {}, [&] { payroll::generateWages(m_db, run); }, {});
    // Wage count and total are read after the timed generation, for the note.
    const int paid = m_db.scalar(QStringLiteral("select count(*) from JJ_GZMonthTP where Kind = 'GZ'")).toInt();
    const QString total = Money::fromVariant(m_db.scalar(QStringLiteral("select sum(fm_Total) from JJ_GZMonthTP where Kind = 'GZ'")))
                              .toString(2);
    const Timing genFloor = timed(
        m_runs, {},
        [&] {
            runTransaction(m_db, [&] {
                m_db.exec(QStringLiteral("delete from JJ_GZMonthTP where Kind = 'GZ'"));
                // One grouped insert: the base is the salary when above 0, otherwise the month's
                // piece work; the total adds the fixed item and rewards and subtracts fines, each
                // missing part taken as 0.
                m_db.exec(QStringLiteral(
                              "insert into JJ_GZMonthTP (Kind, SNO, Dept, EMID, EMName, fm_Base, Item1, Item2, Item3, fm_Total) "
                              "select 'GZ', ?, A.Dept, A.ID, A.Name, case when A.Salary > 0 then A.Salary else w.M end, "
                              "g.fMoney, j.M, f.M, round(coalesce(case when A.Salary > 0 then A.Salary else w.M end, 0) "
                              "+ coalesce(g.fMoney, 0) + coalesce(j.M, 0) - coalesce(f.M, 0), 4) from JJ_Employeer A "
                              "left join (select EMID, sum(fMoney) as M from JJ020MxView where SDate between ? and ? group by EMID) w "
                              "on w.EMID = A.ID left join JJ_EmGZItemGD g on g.EMID = A.ID and g.ItemCap = 'B全勤' "
                              "left join (select EMID, sum(fMoney) as M from JJ_Jiang where SDate between ? and ? and ItemName = "
                              "'B奖金' group by EMID) j on j.EMID = A.ID "
                              "left join (select EMID, sum(fMoney) as M from JJ_Fa where SDate between ? and ? and ItemName = "
                              "'B罚款' group by EMID) f on f.EMID = A.ID"),
                          {period, iso(from), iso(to), iso(from), iso(to), iso(from), iso(to)});
                // Pays the total rounded to tens and keeps the rest, e.g. 1,936.65 gives (1,941.65
                // / 10) truncated to 194, paid 1,940, kept -3.35. PostgreSQL uses `trunc` and
                // SQLite a cast to integer; both truncate alike for the positive totals this
                // update touches.
                m_db.exec(m_db.isPostgres()
                              ? QStringLiteral("update JJ_GZMonthTP set fm_Fa = trunc((fm_Total + 5) / 10) * 10, "
                                               "fm_Cun = fm_Total - trunc((fm_Total + 5) / 10) * 10 where Kind = 'GZ' and fm_Total > 0")
                              : QStringLiteral("update JJ_GZMonthTP set fm_Fa = cast((fm_Total + 5) / 10 as integer) * 10, "
                                               "fm_Cun = round(fm_Total - cast((fm_Total + 5) / 10 as integer) * 10, 4) "
                                               "where Kind = 'GZ' and fm_Total > 0"));
            });
        },
        {});
    // One untimed generation, so the carry below has generated wages to copy.
    payroll::generateWages(m_db, run);
    // `uncarry` before every pass lets the same period be carried again.
    const Timing carry = timed(m_runs, uncarry, [&] { payroll::carryWages(m_db, period, -1, m_pub.UserID); }, {});
    uncarry();
    const QString cols = QStringLiteral("SNO, Dept, EMID, EMName, fm_Prior, fm_Base, Item1, Item2, Item3, fm_Total, fm_Fa, fm_Cun");
    const Timing carryFloor = timed(
        m_runs, uncarry,
        [&] {
            runTransaction(m_db, [&] {
                m_db.exec(QStringLiteral("insert into JJ_GZJZSNO (SNO, SDate, Dt1, Dt2) values (?, ?, ?, ?)"),
                          {period, iso(to), iso(from), iso(to)});
                // The floor carries with one insert-select of the generated rows, over the same
                // column list in both tables.
                m_db.exec(QStringLiteral("insert into JJ_GZMonth (%1) select %1 from JJ_GZMonthTP where Kind = 'GZ'").arg(cols));
            });
        },
        {});
    uncarry();
    Row g(QStringLiteral("wage run: generation (500 workers, 250,000 piece-work lines)"));
    g.modista = gen;
    g.floor = genFloor;
    g.note = QStringLiteral("%1 wages, total %2; goal <= 1.2x floor, < 1 s on SQLite").arg(paid).arg(total);
    Row c(QStringLiteral("wage run: carry"));
    c.modista = carry;
    c.floor = carryFloor;
    c.note = QStringLiteral("%1 rows carried in one transaction").arg(paid);
    rows << g << c;
}

// "未交齐" over 200,000 customer-order lines (made once, kept): the delivery
// note's pick dialog (Sale055) for one customer and for none, and the
// delivery progress (Sale054) with its radio "未交齐", over the default 60
// days and over wider ranges. Timed from Find until the first screen of rows
// is painted in the grid, and again until the totals are in; the floor is
// the list's own statement reading the same first page on the same
// connection (and, for the totals, the totals statement after it).
void Bench::deliveries(QList<Row> &rows)
{
    constexpr int kLines = 200000;
    // Fixed last day of the order book; every date range below ends on it.
    const QDate lastDay(2026, 6, 30);
    const QString marker = QStringLiteral("bench orders %1 v1").arg(kLines);
    // The order book is generated once per line count and marked in `SchemaVersion`, like the
    // factory.
    if (!m_db.scalar(QStringLiteral("select Version from SchemaVersion where Module = ?"), {marker}).isValid()) {
        QElapsedTimer t;
        t.start();
        const OrderBookCounts c = generateOrderBook(m_db, kLines, lastDay, m_plan.seed,
                                                    [](const QString &s) { QTextStream(stderr) << "    " << s << Qt::endl; });
        // fresh statistics, as for the warehouse
        for (const char *table : {"NeedDan1", "NeedDan2", "KeHu", "ChanPin", "SizeS"})
            m_db.exec(QStringLiteral("ANALYZE %1").arg(QString::fromLatin1(table)));
        m_db.exec(QStringLiteral("insert into SchemaVersion (Module, Version) values (?, 1)"), {marker});
        out << QStringLiteral("  %1 orders, %2 lines (%3 fully delivered) generated in %4 s")
                   .arg(c.orders)
                   .arg(c.lines)
                   .arg(c.finished)
                   .arg(ms(t) / 1000, 0, 'f', 1)
            << Qt::endl;
    }
    // the customer with the most open lines of the last 60 days: the pick
    // dialog's usual case is a customer who orders often
    const QString customer = m_db.scalar(QStringLiteral(
        "select h.KNO from NeedDan1 h join NeedDan2 d on d.SNO = h.SNO where h.SNO like 'BO%' and h.SDate between ? and ? "
        "and (d.FinishYn is null or d.FinishYn = 0) group by h.KNO order by count(*) desc, h.KNO"),
        {DateToText(lastDay.addDays(-60)), DateToText(lastDay)}).toString();
    auto bare = [&](const QString &sql, const QVariantList &params) { return readEveryValue(m_db, sql, params); };
    struct Range {
        QString name;
        int days;
    };
    const QList<Range> ranges{{QStringLiteral("60 days"), 60}, {QStringLiteral("one year"), 365},
                              {QStringLiteral("four years"), 4 * 365}};
    BenchHost host(m_pub);
    // one list form under test: its Find, its grid, its statements
    auto measure = [&](TBaseQryForm &form, const QString &title, const std::function<void()> &find) {
        // The list and totals statements with their parameters are taken after the form's first
        // Find, so the floor runs exactly what the form ran.
        const QString list = form.MDataSet->statement(), sum = form.SumSQL + form.SumWhere;
        const QVariantList params = form.MDataSet->parameters(), sumParams = form.SumWhereParams;
        auto check = [&] {
            if (form.MDataSet->rowCount() == 0)
                throw DbError(QStringLiteral("%1 showed no rows").arg(title), DbError::Kind::Generic, form.MDataSet->statement());
        };
        Row first{QStringLiteral("%1: first screen").arg(title)};
        first.modista = timed(m_runs, {}, [&] {
            find();
            check();
            // A synchronous repaint is inside the clock, so the time reaches the painted first
            // screen and not only the fetched rows.
            form.DataGrid->viewport()->repaint();
        }, [&] { form.waitForTotals(); });
        // The floor reads one first screen, the list's statement with a 256-row limit.
        first.floor = timed(m_runs, {}, [&] { bare(list + QStringLiteral(" LIMIT 256"), params); }, {});
        const int shown = form.MDataSet->rowCount();
        Row totals{QStringLiteral("%1: to the totals").arg(title)};
        totals.modista = timed(m_runs, {}, [&] {
            find();
            check();
            form.DataGrid->viewport()->repaint();
            // `waitForTotals` failing or anything other than one totals row stops the run.
            if (!form.waitForTotals() || form.SumDataSet->rowCount() != 1)
                throw DbError(QStringLiteral("%1: no totals").arg(title));
        }, {});
        totals.floor = timed(m_runs, {}, [&] {
            bare(list + QStringLiteral(" LIMIT 256"), params);
            bare(sum, sumParams);
        }, {});
        // The total number of matching lines comes from the list's statement wrapped in a count,
        // run once outside the clock.
        const QVariant lines = m_db.scalar(QStringLiteral("select count(*) from (%1) x").arg(list), params);
        first.note = QStringLiteral("%1 lines found, %2 read").arg(lines.toLongLong()).arg(shown);
        totals.note = QStringLiteral("totals on their own connection");
        rows << first << totals;
    };
    for (const Range &r : ranges) {
        // Each range runs twice, once for the busiest customer and once with the customer box
        // empty.
        for (const bool one : {true, false}) {
            deliveries::TSPKeyInForm pick(host);
            pick.InitForm();
            pick.resize(1280, 800);
            pick.show();
            pick.DTP1->setDate(lastDay.addDays(-r.days));
            pick.DTP2->setDate(lastDay);
            pick.KNO->setText(one ? customer : QString());
            pick.CheckBox1->setChecked(true);
            // The first Find runs before `measure`, so the form's statements exist when `measure`
            // captures them.
            pick.act.FileFind->trigger();
            const QString who = one ? QStringLiteral("one customer") : QStringLiteral("all customers");
            measure(pick, QStringLiteral("pick dialog (Sale055) 未交齐, %1, %2").arg(who, r.name),
                    [&] { pick.act.FileFind->trigger(); });
            pick.hide();
        }
        deliveries::TCORateForm rate(host);
        rate.InitForm();
        rate.resize(1280, 800);
        rate.show();
        rate.DTP1->setDate(lastDay.addDays(-r.days));
        rate.DTP2->setDate(lastDay);
        // The radio click starts the search, and it is also the action timed inside `measure`.
        rate.RadioButton2->click();
        measure(rate, QStringLiteral("delivery progress (Sale054) 未交齐, %1").arg(r.name), [&] { rate.RadioButton2->click(); });
        // the same by the lines' delivery dates, which the lines alone carry
        rate.DateStyle->setCurrentIndex(1);
        rate.RadioButton2->click();
        measure(rate, QStringLiteral("delivery progress (Sale054) 未交齐 by 交货日期, %1").arg(r.name),
                [&] { rate.RadioButton2->click(); });
        rate.hide();
    }
}

// Two decimals below 10 ms and one from 10 on, e.g. 3.456 prints "3.46" and 12.34 prints "12.3".
QString fmt(double v) { return v < 10 ? QString::number(v, 'f', 2) : QString::number(v, 'f', 1); }

void printTable(const QString &title, const QList<Row> &rows)
{
    out << Qt::endl << title << Qt::endl;
    out << QStringLiteral("| operation | Modista ms median (min-max) | floor ms median (min-max) | ratio | note |") << Qt::endl;
    out << QStringLiteral("|---|---:|---:|---:|---|") << Qt::endl;
    auto spread = [](const Timing &t) {
        // The range is shown only when the passes differed; single measurements print the median
        // alone.
        return t.max > t.min ? QStringLiteral("%1 (%2-%3)").arg(fmt(t.med), fmt(t.min), fmt(t.max)) : fmt(t.med);
    };
    for (const Row &r : rows)
        out << "| " << r.name << " | " << spread(r.modista) << " | " << spread(r.floor) << " | "
            << (r.floor > 0 ? QString::number(r.modista / r.floor, 'f', 2) : QStringLiteral("-")) << " | " << r.note << " |"
            << Qt::endl;
}

} // namespace

int main(int argc, char **argv)
{
    // Without a chosen platform Qt runs offscreen, so the forms can be created and painted with no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("modista-bench"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the warehouse against a plain-SQL floor on a synthetic factory."));
    parser.addHelpOption();
    QCommandLineOption driverOpt(QStringLiteral("driver"), QStringLiteral("sqlite or postgresql"), QStringLiteral("DRIVER"),
                                 QStringLiteral("sqlite"));
    QCommandLineOption scaleOpt(QStringLiteral("scale"), QStringLiteral("1 = one year of a mid-size plant"), QStringLiteral("N"),
                                QStringLiteral("1"));
    QCommandLineOption growthOpt(QStringLiteral("growth"), QStringLiteral("run scales 1, 2 and 4 and show the growth"));
    QCommandLineOption scalesOpt(QStringLiteral("scales"), QStringLiteral("scales for --growth (default 1,2,4)"),
                                 QStringLiteral("LIST"), QStringLiteral("1,2,4"));
    QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("timed runs per operation (after one warm-up)"),
                               QStringLiteral("N"), QStringLiteral("7"));
    QCommandLineOption pgOpt(QStringLiteral("pg"), QStringLiteral("\"host=.. port=.. user=.. password=..\" (else MODISTA_TEST_PG)"),
                             QStringLiteral("CONN"));
    QCommandLineOption dirOpt(QStringLiteral("dir"), QStringLiteral("where the generated factories are kept"),
                              QStringLiteral("DIR"), QDir::tempPath() + QStringLiteral("/modista-bench"));
    QCommandLineOption regenOpt(QStringLiteral("regenerate"), QStringLiteral("make the factory again even when one is kept"));
    QCommandLineOption onlyOpt(QStringLiteral("only"), QStringLiteral("save, closing, lists, pictures, mo, coupons, export, finance, wages or deliveries"), QStringLiteral("GROUP"));
    parser.addOptions({onlyOpt, driverOpt, scaleOpt, growthOpt, scalesOpt, runsOpt, pgOpt, dirOpt, regenOpt});
    parser.process(app);

    QuietPrompter quiet;
    setPrompter(&quiet);
    const QString driver = parser.value(driverOpt).toLower();
    // "pg" is accepted as short for postgresql; any other name ends the program with status 2.
    const bool pg = driver == QLatin1String("postgresql") || driver == QLatin1String("pg");
    if (!pg && driver != QLatin1String("sqlite")) {
        QTextStream(stderr) << "unknown driver " << driver << Qt::endl;
        return 2;
    }
    // `--pg` wins over the `MODISTA_TEST_PG` environment variable.
    const QString pgSpec = parser.isSet(pgOpt) ? parser.value(pgOpt) : qEnvironmentVariable("MODISTA_TEST_PG");
    if (pg && pgSpec.isEmpty()) {
        QTextStream(stderr) << "PostgreSQL needs --pg or MODISTA_TEST_PG" << Qt::endl;
        return 2;
    }
    QList<double> scales;
    // `--growth` takes its scales from `--scales`, e.g. "1,2,4"; otherwise the single `--scale`
    // value is used.
    if (parser.isSet(growthOpt)) {
        for (const QString &s : parser.value(scalesOpt).split(QLatin1Char(','), Qt::SkipEmptyParts))
            scales << s.toDouble();
    } else {
        scales << parser.value(scaleOpt).toDouble();
    }
    // At least one timed run, so `timed` always has a median to take.
    const int runs = std::max(1, parser.value(runsOpt).toInt());
    const QString engine = pg ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");

    QList<QList<Row>> all;
    for (double scale : scales) {
        if (scale <= 0) {
            QTextStream(stderr) << "bad scale" << Qt::endl;
            return 2;
        }
        const FactoryPlan plan = FactoryPlan::forScale(scale, kSeed);
        Target t;
        // One folder per driver and scale, e.g. "<dir>/sqlite-s0_5/"; the trailing slash lets
        // paths be appended directly.
        t.home = QStringLiteral("%1/%2-s%3/").arg(parser.value(dirOpt), pg ? QStringLiteral("pg") : QStringLiteral("sqlite"),
                                                  scaleTag(scale));
        if (pg) {
            t.config = parsePg(pgSpec);
            // The database name likewise carries the scale, so factories of different scales
            // coexist on one server.
            t.config.database = QStringLiteral("modista_bench_s%1").arg(scaleTag(scale));
        }
        out << QStringLiteral("%1, scale %2: %3 warehouses, %4 materials, %5 suppliers, %6 documents, %7 lines, %8 closed months")
                   .arg(engine)
                   .arg(scale)
                   .arg(plan.warehouses)
                   .arg(plan.materials)
                   .arg(plan.suppliers)
                   .arg(plan.documents)
                   .arg(plan.lines)
                   .arg(plan.closedMonths)
            << Qt::endl;
        QString error;
        if (!prepareFactory(t, plan, parser.isSet(regenOpt), &error)) {
            QTextStream(stderr) << "cannot prepare the factory: " << error << Qt::endl;
            return 1;
        }
        // Measured after the factory is ready, so the note separates preparation from the timed
        // work.
        const long rssBefore = peakKiB();
        QList<Row> rows;
        try {
            TMyPubClass pub(t.config, t.home);
            // Logs in as admin with the password setup was given.
            if (!pub.Connected() || !pub.login(QStringLiteral("admin"), QString::fromLatin1(kBenchPassword))) {
                QTextStream(stderr) << "cannot log in to " << t.home << Qt::endl;
                return 1;
            }
            // Registers the built-in modules' procedures on the session, so engines and closings
            // can call them.
            builtinModules().registerProcedures(pub.procedures());
            Bench bench(pub, plan, runs);
            bench.m_only = parser.value(onlyOpt);
            rows = bench.run();
        } catch (const DbError &e) {
            QTextStream(stderr) << "failed: " << e.message() << "\n" << e.sql() << Qt::endl;
            return 1;
        }
        // The memory row's floor is 0, which `printTable` shows as no ratio.
        rows << Row{QStringLiteral("peak memory of the process (MiB)"), peakKiB() / 1024.0, 0,
                    QStringLiteral("%1 MiB before the timed work").arg(rssBefore / 1024.0, 0, 'f', 1)};
        printTable(QStringLiteral("%1, scale %2 — median of %3 runs after a warm-up (closing: %4 runs), %5")
                       .arg(engine)
                       .arg(scale)
                       .arg(runs)
                       .arg(std::max(3, runs / 2))
                       .arg(QDate::currentDate().toString(Qt::ISODate)),
                   rows);
        all << rows;
    }
    if (all.size() > 1) {
        out << Qt::endl << QStringLiteral("Growth on %1 (Modista ms; in brackets: time divided by the time at scale %2)")
                               .arg(engine)
                               .arg(scales.first())
            << Qt::endl;
        QString head = QStringLiteral("| operation |"), rule = QStringLiteral("|---|");
        for (double s : scales) {
            head += QStringLiteral(" scale %1 |").arg(s);
            rule += QStringLiteral("---:|");
        }
        out << head << Qt::endl << rule << Qt::endl;
        for (int i = 0; i < all.first().size(); ++i) {
            QString line = QStringLiteral("| %1 |").arg(all.first()[i].name);
            for (const QList<Row> &rows : all) {
                // Rows are matched by position across scales; every scale runs the same groups, so
                // positions agree. Each cell divides by the first scale's median, e.g. 12 ms
                // against 4 ms prints ×3.00.
                const double base = all.first()[i].modista;
                line += QStringLiteral(" %1 (×%2) |").arg(fmt(rows[i].modista)).arg(base > 0 ? rows[i].modista / base : 0, 0, 'f', 2);
            }
            out << line << Qt::endl;
        }
    }
    return 0;
}
