#include "SchemaInstaller.h"
#include "Database.h"
#include "ModuleCatalog.h"
#include "Password.h"

namespace modista {

int installedVersion(Database &db, const QString &module)
{
    if (!db.tableExists(QStringLiteral("SchemaVersion")))
        return 0;
    return db.scalar(QStringLiteral("select Version from SchemaVersion where Module=?"), {module}).toInt();
}

namespace {

void installForms(Database &db, const QList<FormInfoRow> &forms, InstallReport &r)
{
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
            if (q.value(i).toString().trimmed().isEmpty() && !text.at(i).toString().isEmpty()) {
                sets << QString::fromLatin1(textCols[i]) + QStringLiteral("=?");
                values << text.at(i);
            }
        }
        const struct { const char *col; int value; int index; } nums[] = {
            {"XNOStyle", f.XNOStyle, 12}, {"XNOLength", f.XNOLength, 13}, {"Style", f.Style, 14}};
        for (const auto &n : nums) {
            if (q.value(n.index).toInt() == 0 && n.value != 0) {
                sets << QString::fromLatin1(n.col) + QStringLiteral("=?");
                values << n.value;
            }
        }
        if (sets.isEmpty())
            continue;
        values << f.FormID;
        db.exec(QStringLiteral("update FormInfo set %1 where FormID=?").arg(sets.join(QLatin1Char(','))), values);
        ++r.formsFilled;
    }
}

void installGrids(Database &db, const QList<SysGridRow> &rows, InstallReport &r)
{
    QHash<QString, int> line;
    for (const SysGridRow &g : rows) {
        const int n = ++line[g.formNo + QLatin1Char('/') + g.gridName];
        const QVariant exists = db.scalar(QStringLiteral("select 1 from SysGrid where FormNO=? and GridName=? and FieldName=?"),
                                          {g.formNo, g.gridName, g.fieldName});
        if (exists.isValid())
            continue;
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
        if (db.scalar(QStringLiteral("select 1 from FR where PrintName=?"), {t.printName}).isValid())
            continue;
        const int rid = db.scalar(QStringLiteral("select coalesce(max(RID), 0) + 1 from FR")).toInt();
        const bool hasDefault =
            db.scalar(QStringLiteral("select 1 from FR where FormID=? and Used=1"), {t.formId}).isValid();
        db.exec(QStringLiteral("insert into FR (RID, FormID, PrintName, Report, Used) values (?,?,?,?,?)"),
                {rid, t.formId, t.printName, t.report, hasDefault ? 0 : 1});
        ++r.templatesAdded;
    }
}

} // namespace

InstallReport installSchema(Database &db, const ModuleCatalog &catalog)
{
    InstallReport r;
    runTransaction(db, [&] {
        r = {};
        if (!db.tableExists(QStringLiteral("SchemaVersion")))
            db.exec(QStringLiteral("CREATE TABLE SchemaVersion (Module VARCHAR(50) NOT NULL PRIMARY KEY, "
                                   "Version INTEGER NOT NULL)"));
        for (const ModuleDef &m : catalog.modules()) {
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
                if (have == 0)
                    db.exec(QStringLiteral("insert into SchemaVersion (Module, Version) values (?, ?)"), {m.name, top});
                else
                    db.exec(QStringLiteral("update SchemaVersion set Version=? where Module=?"), {top, m.name});
            }
        }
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
    db.exec(QStringLiteral("update Users set PassW=? where UserID=?"), {hashPassword(password), userId});
}

bool ensureAdministrator(Database &db, const QString &password)
{
    bool created = false;
    runTransaction(db, [&] {
        created = false;
        const QString id = QString::fromLatin1(kAdminUserId);
        if (!db.scalar(QStringLiteral("select 1 from Users where UserID=?"), {id}).isValid()) {
            db.exec(QStringLiteral("insert into Users (UserID, UserName, PassW, LB, DengJi, PriceYN, ShouQuanYN) "
                                   "values (?, ?, ?, 8, 1, 1, 1)"),
                    {id, QString::fromLatin1(kAdminUserName), hashPassword(password)});
            created = true;
        }
        db.exec(QStringLiteral("insert into QX (UserID, FormID, LeiXing, FormName, EName, ShowYN, NewYN, EditYN, "
                               "PrintYN, ExportYN, ShenHeYN, SQYN, ControlYN) "
                               "select ?, FormID, LeiXing, FormName, EName, 1, 1, 1, 1, 1, 1, 1, 1 from FormInfo f "
                               "where not exists (select 1 from QX where QX.UserID=? and QX.FormID=f.FormID)"),
                {id, id});
    });
    return created;
}

} // namespace modista
