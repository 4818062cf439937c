#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace modista {

class Database;

// One row of FR.
struct StoredTemplate {
    int rid = 0;
    QString formId, printName;
    QByteArray report;  // the template's JSON
    bool used = false;  // the form's default
};

inline constexpr int kPrintNameLength = 50;
// Template files hold the stored JSON unchanged.
inline constexpr const char *kTemplateFileSuffix = "mrt";
QString templateFileFilter();

// The print templates of every form: several per FormID, one of them the
// form's default, names unique over the whole table.
class ReportStore {
public:
    explicit ReportStore(Database &db) : m_db(db) {}

    // The default template; the lowest RID when several rows are marked.
    std::optional<StoredTemplate> OpenFormTemplate(const QString &formId);
    std::optional<StoredTemplate> find(int rid);
    // A form's templates by RID, without their content.
    QList<StoredTemplate> list(const QString &formId);
    bool nameExists(const QString &name);

    enum class NameCheck { Ok, Empty, TooLong, Taken };
    NameCheck checkName(const QString &name);

    enum class DefaultRule { No, WhenNone };
    // Stores a new row; its RID is the largest plus one, taken inside the
    // transaction and taken again when a concurrent save got it first.
    // WhenNone makes it the default if the form has none at that moment.
    // Returns 0 and stores nothing when the name is taken.
    int insert(const QString &formId, const QString &name, const QByteArray &report, DefaultRule rule);
    // False when the row is gone.
    bool overwrite(int rid, const QByteArray &report);
    // Makes rid the only default of its form; false when the row is gone.
    bool setDefault(int rid);
    enum class DeleteResult { Deleted, IsDefault, Missing };
    DeleteResult remove(int rid);

    // A name no row uses, for a form's automatic default: its caption,
    // then the caption with 2, 3 ... behind it.
    QString freeName(const QString &formId);

    // Writes the stored JSON unchanged.
    bool exportTo(int rid, const QString &fileName, QString *error);
    // Reads a template file; refused when it does not hold a template.
    static bool readTemplateFile(const QString &fileName, QByteArray *json, QString *error);

private:
    Database &m_db;
};

// Asks for a new template name until it is free: "保存新报表" / "新报表名称：".
// Empty when cancelled or left empty.
QString askNewTemplateName(ReportStore &store);
void showNameTaken();

// The designer's save for one form. Mode 1 asks for a new name and stores a
// new template (the default when the form has none); from then on saves
// overwrite that one. Mode 0 overwrites the
// template the designer opened or, when the form had none, stores a new
// default template under a free name. A cancelled prompt or a failed save
// leaves the mode as it was, so it never turns into an overwrite.
class TemplateSaver {
public:
    TemplateSaver(Database &db, const QString &formId, int mode);
    // The template the designer starts from; none when the form has no default.
    const std::optional<StoredTemplate> &opened() const { return m_opened; }
    int mode() const { return m_mode; }
    int targetRid() const { return m_rid; }
    // The designer's save event; true when stored.
    bool save(const QByteArray &report);

private:
    bool saveNew(const QByteArray &report);
    bool saveOver(const QByteArray &report);
    ReportStore m_store;
    QString m_formId;
    int m_mode;
    int m_rid = 0;
    std::optional<StoredTemplate> m_opened;
};

} // namespace modista
