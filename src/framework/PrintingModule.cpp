#include "PrintingModule.h"
#include "Database.h"

namespace modista {

ReportTemplateRow listTemplateRow(const QString &formId, const QString &printName,
                                  const QVector<report::PlainListColumn> &columns,
                                  const report::PlainListOptions &options)
{
    report::ReportTemplate tpl = report::makePlainListTemplate(columns, options);
    tpl.title = printName;
    return {formId, printName, report::templateToJson(tpl)};
}

ModuleDef printingModule()
{
    ModuleDef m;
    m.name = QStringLiteral("printing");
    Migration tables;
    tables.version = 1;
    tables.apply = [](Database &db) {
        // FormInfo.LeiXing holds the category's name, so the categories are
        // simply the names in use; another area may have made the table already
        if (!db.tableExists(QStringLiteral("FormStyle")))
            db.exec(QStringLiteral("CREATE VIEW FormStyle AS SELECT DISTINCT LeiXing AS Style, LeiXing AS Remark "
                                   "FROM FormInfo WHERE LeiXing IS NOT NULL AND LeiXing <> ''"));
        if (!db.tableExists(QStringLiteral("UseFile")))
            db.exec(db.sql(QStringLiteral("CREATE TABLE UseFile (ID VARCHAR(20) NOT NULL PRIMARY KEY, "
                                          "Name VARCHAR(100) NOT NULL, LimitDate {DATE})")));
        if (!db.tableExists(QStringLiteral("SoftFile")))
            db.exec(QStringLiteral("CREATE TABLE SoftFile (ID VARCHAR(20) NOT NULL PRIMARY KEY, "
                                   "Name VARCHAR(100) NOT NULL)"));
    };
    m.migrations << tables;

    using report::PlainListColumn;
    auto col = [](const char *field, const char *title, double width) {
        PlainListColumn c;
        c.field = QString::fromLatin1(field);
        c.title = QString::fromUtf8(title);
        c.width = width;
        return c;
    };
    m.templates << listTemplateRow(QStringLiteral("Ctrl14"), QStringLiteral("操作日志"),
                                   {col("UseTime", "操作时间", 40), col("Users", "操作员", 25), col("LX", "操作", 25),
                                    col("FormName", "界面名称", 40), col("SNO", "单据编号", 40)});

    m.demo = [](Database &db) {
        db.exec(QStringLiteral("insert into UseFile (ID, Name) values (?, ?)"),
                {QStringLiteral("G001"), QStringLiteral("主料盘点")});
        db.exec(QStringLiteral("insert into SoftFile (ID, Name) values (?, ?)"),
                {QStringLiteral("S001"), QStringLiteral("登录与工作日期")});
    };
    return m;
}

} // namespace modista
