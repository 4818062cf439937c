/*
 * Brings a database up to a ModuleCatalog. Inside one transaction, installSchema runs each
 * module's migrations above its recorded SchemaVersion, guards date columns, and then inserts or
 * fills FormInfo, SysGrid and FR rows from the catalog, counting each change in an InstallReport.
 * Installation data is checked row by row against what is stored, so a rerun adds only what is
 * missing and changes nothing that exists except blank FormInfo columns. dateColumns finds the
 * date columns, consulting an in-memory database built from the same migrations when an older
 * SQLite file left dates as plain TEXT. ensureAdministrator and setUserPassword keep the
 * administrator account and its QX rights.
 */
#include "SchemaInstaller.h"
#include "Database.h"
#include "ModuleCatalog.h"
#include "Password.h"

#include <QSqlQuery>

namespace modista {

int installedVersion(Database &db, const QString &module)
{
    // Before any module is installed the table is absent, so the answer is 0; a module with no row
    // also gives 0, because the invalid scalar converts to 0.
    if (!db.tableExists(QStringLiteral("SchemaVersion")))
        return 0;
    return db.scalar(QStringLiteral("select Version from SchemaVersion where Module=?"), {module}).toInt();
}

namespace {

void installForms(Database &db, const QList<FormInfoRow> &forms, InstallReport &r)
{
    // Same order as text below and as the first twelve columns of the select, so index i names the
    // same column in all three.
    static const char *textCols[] = {"FormName", "EName", "LeiXing", "Caption", "TBName1", "TBName2",
                                     "Grid1",    "Grid2", "XNO",     "XNOBegin", "ProName", "LoadStyle"};
    for (const FormInfoRow &f : forms) {
        const QVariantList text{f.FormName, f.EName, f.LeiXing, f.Caption, f.TBName1, f.TBName2,
                                f.Grid1,    f.Grid2, f.XNO,     f.XNOBegin, f.ProName, f.LoadStyle};
        QSqlQuery q = db.exec(QStringLiteral("select FormName, EName, LeiXing, Caption, TBName1, TBName2, Grid1, Grid2, "
                                             "XNO, XNOBegin, ProName, LoadStyle, XNOStyle, XNOLength, Style "
                                             "from FormInfo where FormID=?"),
                              {f.FormID});
        if (!q.next()) {
            // A new FormID takes every catalog value, with YN and SavePrint stored as 0 or 1.
            db.exec(QStringLiteral("insert into FormInfo (FormID, FormName, EName, LeiXing, Caption, TBName1, TBName2, "
                                   "Grid1, Grid2, XNO, XNOBegin, ProName, LoadStyle, YN, XNOStyle, XNOLength, "
                                   "PointLength, fPro, Style, DengJi, SavePrint) "
                                   "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                    QVariantList{f.FormID} + text
                        + QVariantList{int(f.YN), f.XNOStyle, f.XNOLength, f.PointLength, f.fPro, f.Style, f.DengJi,
                                       int(f.SavePrint)});
            ++r.formsAdded;
            continue;
        }
        // A row made before its module was built gets the module's values in
        // the columns still empty; whatever someone has set stays.
        QStringList sets;
        QVariantList values;
        for (int i = 0; i < 12; ++i) {
            // A column is filled only when the stored text is blank after trimming and the catalog
            // has a value for it; e.g. a stored Caption of " " with the catalog's "Sales" becomes
            // "Sales".
            if (q.value(i).toString().trimmed().isEmpty() && !text.at(i).toString().isEmpty()) {
                sets << QString::fromLatin1(textCols[i]) + QStringLiteral("=?");
                values << text.at(i);
            }
        }
        const struct { const char *col; int value; int index; } nums[] = {
            {"XNOStyle", f.XNOStyle, 12}, {"XNOLength", f.XNOLength, 13}, {"Style", f.Style, 14}};
        for (const auto &n : nums) {
            // For the numeric columns, 0 counts as unset, so a stored nonzero XNOLength stays even
            // when the catalog's differs.
            if (q.value(n.index).toInt() == 0 && n.value != 0) {
                sets << QString::fromLatin1(n.col) + QStringLiteral("=?");
                values << n.value;
            }
        }
        if (sets.isEmpty())
            continue;
        // The FormID binds last, matching the placeholder after the SET list.
        values << f.FormID;
        db.exec(QStringLiteral("update FormInfo set %1 where FormID=?").arg(sets.join(QLatin1Char(','))), values);
        // Counted once per row, however many columns it filled.
        ++r.formsFilled;
    }
}

void installGrids(Database &db, const QList<SysGridRow> &rows, InstallReport &r)
{
    // Counts rows per form and grid, so a row's DefLineID and MyLineID are its position within its
    // grid in catalog order: the third field of grid G on form F gets 3.
    QHash<QString, int> line;
    for (const SysGridRow &g : rows) {
        // The position advances even for rows that already exist, so skipping them does not shift
        // the numbers of later rows.
        const int n = ++line[g.formNo + QLatin1Char('/') + g.gridName];
        // A field already in the grid is skipped, keeping whatever title, width or order it has.
        const QVariant exists = db.scalar(QStringLiteral("select 1 from SysGrid where FormNO=? and GridName=? and FieldName=?"),
                                          {g.formNo, g.gridName, g.fieldName});
        if (exists.isValid())
            continue;
        // The user's My* columns start equal to the defaults, and the font size starts at 9.
        db.exec(QStringLiteral("insert into SysGrid (FormNO, GridName, DefLineID, FieldName, DefTitle, DefWidth, MyTitle, "
                               "MyLineID, VisibleYN, MyWidth, TitleAlign, CAlign, FontSize, FontColor, ReadOnly) "
                               "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {g.formNo, g.gridName, n, g.fieldName, g.title, g.width, g.title, n, int(g.visible), g.width,
                 g.titleAlign, g.cellAlign, 9, g.fontColor, int(g.readOnly)});
        ++r.gridsAdded;
    }
}

void installTemplates(Database &db, const QList<ReportTemplateRow> &rows, InstallReport &r)
{
    for (const ReportTemplateRow &t : rows) {
        // Templates are matched by PrintName alone; an existing one is never replaced.
        if (db.scalar(QStringLiteral("select 1 from FR where PrintName=?"), {t.printName}).isValid())
            continue;
        // The next RID is one past the largest, or 1 on an empty table.
        const int rid = db.scalar(QStringLiteral("select coalesce(max(RID), 0) + 1 from FR")).toInt();
        // A template becomes its form's default (Used=1) only when the form has none yet; later
        // ones go in with 0.
        const bool hasDefault =
            db.scalar(QStringLiteral("select 1 from FR where FormID=? and Used=1"), {t.formId}).isValid();
        db.exec(QStringLiteral("insert into FR (RID, FormID, PrintName, Report, Used) values (?,?,?,?,?)"),
                {rid, t.formId, t.printName, t.report, hasDefault ? 0 : 1});
        ++r.templatesAdded;
    }
}

// Tables and the columns of each a test tells apart by their declared type.
QHash<QString, QStringList> sqliteColumnsTyped(Database &db, const std::function<bool(const QString &)> &wanted)
{
    QHash<QString, QStringList> out;
    QStringList tables;
    QSqlQuery t = db.exec(QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite_%'"));
    while (t.next())
        tables << t.value(0).toString();
    for (const QString &table : std::as_const(tables)) {
        QSqlQuery c = db.exec(QStringLiteral("select name, type from pragma_table_info(?)"), {table});
        // The type is trimmed and lowercased before the test, so " DATE TEXT" passes a test for
        // "date text".
        while (c.next())
            if (wanted(c.value(1).toString().trimmed().toLower()))
                out[table] << c.value(0).toString();
    }
    return out;
}

} // namespace

QHash<QString, QStringList> dateColumns(Database &db, const ModuleCatalog &catalog)
{
    // PostgreSQL: the date-typed columns of base tables in the current schema; views are left out.
    if (!db.isSqlite()) {
        QHash<QString, QStringList> out;
        QSqlQuery q = db.exec(QStringLiteral("select c.table_name, c.column_name from information_schema.columns c "
                                             "join information_schema.tables t on t.table_schema = c.table_schema "
                                             "and t.table_name = c.table_name and t.table_type = 'BASE TABLE' "
                                             "where c.table_schema = current_schema() and c.data_type = 'date'"));
        while (q.next())
            out[q.value(0).toString()] << q.value(1).toString();
        return out;
    }
    QHash<QString, QStringList> out = sqliteColumnsTyped(db, [](const QString &t) { return t == QLatin1String("date text"); });
    const QHash<QString, QStringList> plain = sqliteColumnsTyped(db, [](const QString &t) { return t == QLatin1String("text"); });
    // With no plain TEXT columns there is nothing older to sort out, so no scratch database is
    // built.
    if (plain.isEmpty())
        return out;
    // Made before dates were declared as such, where {DATE} and {DATETIME}
    // both became TEXT: the catalog's migrations, run afresh in memory, say
    // which of those columns are dates.
    Database scratch(ConnectionParams::sqlite(QStringLiteral(":memory:")));
    QString error;
    // A scratch database that fails to open throws, rather than giving a partial answer.
    if (!scratch.open(&error))
        throw DbError(error);
    // Every migration of every module is applied here, whatever versions the real database has.
    for (const ModuleDef &m : catalog.modules())
        for (const Migration &step : m.migrations)
            step.apply(scratch);
    const QHash<QString, QStringList> declared =
        sqliteColumnsTyped(scratch, [](const QString &t) { return t == QLatin1String("date text"); });
    for (auto it = plain.cbegin(); it != plain.cend(); ++it) {
        QString known;
        // Tables are matched ignoring case, e.g. a real table sales matches Sales in the scratch
        // schema. Columns are also matched ignoring case, and only those that are TEXT in the real
        // table and DATE TEXT in the scratch one are added.
        for (auto d = declared.cbegin(); d != declared.cend(); ++d)
            if (d.key().compare(it.key(), Qt::CaseInsensitive) == 0)
                known = d.key();
        if (known.isEmpty())
            continue;
        for (const QString &col : it.value())
            if (declared.value(known).contains(col, Qt::CaseInsensitive))
                out[it.key()] << col;
    }
    return out;
}

void guardDateColumns(Database &db, const ModuleCatalog &catalog, InstallReport &report)
{
    const QHash<QString, QStringList> dates = dateColumns(db, catalog);
    QStringList tables = dates.keys();
    tables.sort();
    // The tables are sorted, so triggers and report lines come out in the same order each run.
    for (const QString &table : std::as_const(tables)) {
        for (const QString &col : dates.value(table)) {
            if (!db.isSqlite())
                continue; // the DATE type holds nothing else
            // through the day number, so that "2026-11-31" (which date() alone
            // passes through) comes back as another day and is refused
            const QString bad = QStringLiteral("NEW.%1 IS NOT NULL AND date(julianday(NEW.%1)) IS NOT NEW.%1").arg(col);
            const QString raise = QStringLiteral("SELECT RAISE(ABORT, '%1.%2 不是有效的日期（YYYY-MM-DD）')").arg(table, col);
            for (const bool insert : {true, false}) {
                // Two triggers per column, one on INSERT and one on UPDATE OF that column, e.g.
                // DateGuard_Orders_Day_ins and DateGuard_Orders_Day_upd.
                const QString name = QStringLiteral("DateGuard_%1_%2_%3").arg(table, col, insert ? QStringLiteral("ins") : QStringLiteral("upd"));
                // A trigger already present under that name is kept, so a rerun adds none.
                if (db.scalar(QStringLiteral("select 1 from sqlite_master where type = 'trigger' and name = ?"), {name}).isValid())
                    continue;
                db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN %5; END")
                            .arg(name, insert ? QStringLiteral("INSERT") : QStringLiteral("UPDATE OF %1").arg(col), table, bad, raise));
                // Counted once per column, on its insert trigger.
                if (insert)
                    ++report.dateGuardsAdded;
            }
            // rows from before the guard: reported, left as they are
            QSqlQuery q = db.exec(QStringLiteral("select count(*), min(%1) from %2 where %1 is not null and date(julianday(%1)) is not %1")
                                      .arg(col, table));
            // The example given is the column's smallest bad value, cut to 20 characters.
            if (q.next() && q.value(0).toInt() > 0)
                report.malformedDates << QStringLiteral("表 %1 的日期列 %2 有 %3 行不是有效日期（例如“%4”），未作改动，请核对后改正")
                                             .arg(table, col)
                                             .arg(q.value(0).toInt())
                                             .arg(q.value(1).toString().left(20));
        }
    }
}

InstallReport installSchema(Database &db, const ModuleCatalog &catalog)
{
    InstallReport r;
    // The body clears r first, so the counts come only from the body's last run.
    runTransaction(db, [&] {
        r = {};
        if (!db.tableExists(QStringLiteral("SchemaVersion")))
            db.exec(QStringLiteral("CREATE TABLE SchemaVersion (Module VARCHAR(50) NOT NULL PRIMARY KEY, "
                                   "Version INTEGER NOT NULL)"));
        for (const ModuleDef &m : catalog.modules()) {
            // Steps at or below the recorded version are skipped, and the highest step applied is
            // recorded: with 3 installed and steps 1 to 5, steps 4 and 5 run and 5 is stored.
            const int have = installedVersion(db, m.name);
            int top = have;
            for (const Migration &step : m.migrations) {
                if (step.version <= have)
                    continue;
                step.apply(db);
                top = std::max(top, step.version);
                ++r.migrations;
            }
            if (top != have) {
                // A version of 0 means the module has no row yet, so one is inserted; otherwise
                // the row is updated.
                if (have == 0)
                    db.exec(QStringLiteral("insert into SchemaVersion (Module, Version) values (?, ?)"), {m.name, top});
                else
                    db.exec(QStringLiteral("update SchemaVersion set Version=? where Module=?"), {top, m.name});
            }
        }
        // Run after the migrations, so date columns they create in this same run are guarded too.
        guardDateColumns(db, catalog, r);
        installForms(db, catalog.forms(), r);
        for (const ModuleDef &m : catalog.modules()) {
            installGrids(db, m.grids, r);
            installTemplates(db, m.templates, r);
        }
    });
    return r;
}

void setUserPassword(Database &db, const QString &userId, const QString &password)
{
    // Only the hashPassword result is stored, never the password itself.
    db.exec(QStringLiteral("update Users set PassW=? where UserID=?"), {hashPassword(password), userId});
}

bool ensureAdministrator(Database &db, const QString &password)
{
    bool created = false;
    runTransaction(db, [&] {
        // Cleared inside the body, so the result reflects only the body's last run.
        created = false;
        const QString id = QString::fromLatin1(kAdminUserId);
        // An existing administrator keeps the password he has; the one given is used only when
        // creating him.
        if (!db.scalar(QStringLiteral("select 1 from Users where UserID=?"), {id}).isValid()) {
            db.exec(QStringLiteral("insert into Users (UserID, UserName, PassW, LB, DengJi, PriceYN, ShouQuanYN) "
                                   "values (?, ?, ?, 8, 1, 1, 1)"),
                    {id, QString::fromLatin1(kAdminUserName), hashPassword(password)});
            created = true;
        }
        // A rights row with every flag set to 1 goes in for each FormInfo form the administrator
        // has none for. Forms already in QX keep their flags, so later calls grant only the forms
        // added since.
        db.exec(QStringLiteral("insert into QX (UserID, FormID, LeiXing, FormName, EName, ShowYN, NewYN, EditYN, "
                               "PrintYN, ExportYN, ShenHeYN, SQYN, ControlYN) "
                               "select ?, FormID, LeiXing, FormName, EName, 1, 1, 1, 1, 1, 1, 1, 1 from FormInfo f "
                               "where not exists (select 1 from QX where QX.UserID=? and QX.FormID=f.FormID)"),
                {id, id});
    });
    return created;
}

} // namespace modista
