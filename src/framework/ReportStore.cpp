#include "ReportStore.h"
#include "Database.h"
#include "MessageCatalogue.h"
#include "Prompter.h"
#include "ReportTemplate.h"

#include <QFile>
#include <QSaveFile>

namespace modista {

namespace {

StoredTemplate rowOf(const QSqlQuery &q, bool withReport)
{
    StoredTemplate t;
    t.rid = q.value(0).toInt();
    t.formId = q.value(1).toString().trimmed();
    t.printName = q.value(2).toString().trimmed();
    t.used = q.value(3).toInt() != 0;
    if (withReport)
        t.report = q.value(4).toByteArray();
    return t;
}

// A template file is small; anything this big is not one.
constexpr qint64 kMaxTemplateFile = 32 * 1024 * 1024;

} // namespace

QString templateFileFilter()
{
    return QStringLiteral("Modista 报表格式(*.%1)").arg(QLatin1String(kTemplateFileSuffix));
}

std::optional<StoredTemplate> ReportStore::OpenFormTemplate(const QString &formId)
{
    QSqlQuery q = m_db.exec(QStringLiteral("select RID, FormID, PrintName, Used, Report from FR "
                                           "where FormID=? and Used=1 order by RID"),
                            {formId.trimmed()});
    if (!q.next())
        return std::nullopt;
    return rowOf(q, true);
}

std::optional<StoredTemplate> ReportStore::find(int rid)
{
    QSqlQuery q = m_db.exec(QStringLiteral("select RID, FormID, PrintName, Used, Report from FR where RID=?"), {rid});
    if (!q.next())
        return std::nullopt;
    return rowOf(q, true);
}

QList<StoredTemplate> ReportStore::list(const QString &formId)
{
    QList<StoredTemplate> out;
    QSqlQuery q = m_db.exec(QStringLiteral("select RID, FormID, PrintName, Used from FRMX where FormID=? order by RID"),
                            {formId.trimmed()});
    while (q.next())
        out << rowOf(q, false);
    return out;
}

bool ReportStore::nameExists(const QString &name)
{
    return m_db.scalar(QStringLiteral("select 1 from FR where PrintName=?"), {name.trimmed()}).isValid();
}

ReportStore::NameCheck ReportStore::checkName(const QString &name)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return NameCheck::Empty;
    if (n.size() > kPrintNameLength)
        return NameCheck::TooLong;
    return nameExists(n) ? NameCheck::Taken : NameCheck::Ok;
}

int ReportStore::insert(const QString &formId, const QString &name, const QByteArray &report, DefaultRule rule)
{
    const QString id = formId.trimmed();
    const QString n = name.trimmed();
    for (int attempt = 1;; ++attempt) {
        int rid = 0;
        bool taken = false;
        try {
            runTransaction(m_db, [&] {
                rid = 0;
                taken = nameExists(n);
                if (taken)
                    return;
                rid = m_db.scalar(QStringLiteral("select coalesce(max(RID), 0) + 1 from FR")).toInt();
                const bool makeDefault =
                    rule == DefaultRule::WhenNone
                    && !m_db.scalar(QStringLiteral("select 1 from FR where FormID=? and Used=1"), {id}).isValid();
                m_db.exec(QStringLiteral("insert into FR (RID, FormID, PrintName, Report, Used) values (?,?,?,?,?)"),
                          {rid, id, n, report, makeDefault ? 1 : 0});
            });
            return taken ? 0 : rid;
        } catch (const DbError &e) {
            // another workstation took the RID or the name between our read and our insert
            if (e.kind() != DbError::Kind::UniqueViolation || attempt >= 20)
                throw;
            if (nameExists(n))
                return 0;
        }
    }
}

bool ReportStore::overwrite(int rid, const QByteArray &report)
{
    return m_db.execCount(QStringLiteral("update FR set Report=? where RID=?"), {report, rid}) > 0;
}

bool ReportStore::setDefault(int rid)
{
    bool found = false;
    runTransaction(m_db, [&] {
        const QVariant form = m_db.scalar(QStringLiteral("select FormID from FR where RID=?"), {rid});
        found = form.isValid();
        if (!found)
            return;
        m_db.exec(QStringLiteral("update FR set Used=0 where FormID=? and RID<>?"), {form, rid});
        m_db.exec(QStringLiteral("update FR set Used=1 where RID=?"), {rid});
    });
    return found;
}

ReportStore::DeleteResult ReportStore::remove(int rid)
{
    DeleteResult r = DeleteResult::Missing;
    runTransaction(m_db, [&] {
        const QVariant used = m_db.scalar(QStringLiteral("select Used from FR where RID=?"), {rid});
        if (!used.isValid()) {
            r = DeleteResult::Missing;
            return;
        }
        if (used.toInt() != 0) {
            r = DeleteResult::IsDefault;
            return;
        }
        // the guard in the statement keeps a row made default meanwhile
        r = m_db.execCount(QStringLiteral("delete from FR where RID=? and Used=0"), {rid}) > 0 ? DeleteResult::Deleted
                                                                                             : DeleteResult::IsDefault;
    });
    return r;
}

QString ReportStore::freeName(const QString &formId)
{
    QString base = m_db.scalar(QStringLiteral("select Caption from FormInfo where FormID=?"), {formId.trimmed()})
                       .toString()
                       .trimmed();
    if (base.isEmpty())
        base = formId.trimmed();
    base = base.left(kPrintNameLength - 4);
    if (!nameExists(base))
        return base;
    for (int i = 2;; ++i) {
        const QString candidate = base + QString::number(i);
        if (!nameExists(candidate))
            return candidate;
    }
}

bool ReportStore::exportTo(int rid, const QString &fileName, QString *error)
{
    const std::optional<StoredTemplate> t = find(rid);
    if (!t) {
        *error = QStringLiteral("该打印格式已不存在。");
        return false;
    }
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(t->report) != t->report.size() || !f.commit()) {
        *error = QStringLiteral("无法写入文件%1：%2").arg(fileName, f.errorString());
        return false;
    }
    return true;
}

bool ReportStore::readTemplateFile(const QString &fileName, QByteArray *json, QString *error)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取文件%1：%2").arg(fileName, f.errorString());
        return false;
    }
    if (f.size() > kMaxTemplateFile) {
        *error = QStringLiteral("文件%1不是报表格式文件。").arg(fileName);
        return false;
    }
    const QByteArray data = f.readAll();
    report::ReportTemplate tpl;
    QString why;
    if (!report::templateFromJson(data, &tpl, &why)) {
        *error = QStringLiteral("文件%1不是报表格式文件：%2").arg(fileName, why);
        return false;
    }
    *json = data;
    return true;
}

void showNameTaken()
{
    prompter().message(QStringLiteral("温馨提示"), QStringLiteral("该报表名称已存在，请另外输入！"),
                       Prompter::Icon::Information, Prompter::Buttons::Ok);
}

QString askNewTemplateName(ReportStore &store)
{
    for (;;) {
        QString name;
        if (!prompter().inputText(QStringLiteral("保存新报表"), QStringLiteral("新报表名称："), &name))
            return {};
        name = name.trimmed();
        switch (store.checkName(name)) {
        case ReportStore::NameCheck::Empty:
            return {};
        case ReportStore::NameCheck::Ok:
            return name;
        case ReportStore::NameCheck::Taken:
            showNameTaken();
            break;
        case ReportStore::NameCheck::TooLong:
            prompter().message(QStringLiteral("温馨提示"),
                               QStringLiteral("报表名称不能超过%1个字，请另外输入！").arg(kPrintNameLength),
                               Prompter::Icon::Information, Prompter::Buttons::Ok);
            break;
        }
    }
}

TemplateSaver::TemplateSaver(Database &db, const QString &formId, int mode)
    : m_store(db), m_formId(formId.trimmed()), m_mode(mode == 1 ? 1 : 0)
{
    m_opened = m_store.OpenFormTemplate(m_formId);
    if (m_opened)
        m_rid = m_opened->rid;
}

bool TemplateSaver::save(const QByteArray &report)
{
    return m_mode == 1 ? saveNew(report) : saveOver(report);
}

bool TemplateSaver::saveNew(const QByteArray &report)
{
    try {
        for (;;) {
            const QString name = askNewTemplateName(m_store);
            if (name.isEmpty())
                return false;
            // a form's first template is its default, or printing would ignore it
            const int rid = m_store.insert(m_formId, name, report, ReportStore::DefaultRule::WhenNone);
            if (rid == 0) {
                showNameTaken();  // another workstation took it meanwhile
                continue;
            }
            m_rid = rid;
            m_mode = 0;
            return true;
        }
    } catch (const DbError &) {
        ShowMsg(Msg::Failed);
        return false;
    }
}

bool TemplateSaver::saveOver(const QByteArray &report)
{
    try {
        if (m_rid > 0 && m_store.overwrite(m_rid, report))
            return true;
        // no default to change (or it was deleted meanwhile): a new default row
        for (int attempt = 0; attempt < 20; ++attempt) {
            const int rid = m_store.insert(m_formId, m_store.freeName(m_formId), report,
                                           ReportStore::DefaultRule::WhenNone);
            if (rid > 0) {
                m_rid = rid;
                return true;
            }
        }
        ShowMsg(Msg::Failed);
        return false;
    } catch (const DbError &) {
        ShowMsg(Msg::Failed);
        return false;
    }
}

} // namespace modista
