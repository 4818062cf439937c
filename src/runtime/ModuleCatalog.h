#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace modista {

class Database;
class ProcedureRegistry;

struct FormInfoRow {
    QString FormID, FormName, EName, LeiXing, Caption;
    bool YN = true;
    QString TBName1, TBName2, Grid1, Grid2;
    int XNOStyle = 0;
    QString XNO, XNOBegin;
    int XNOLength = 0, PointLength = 2;
    QString ProName;
    int fPro = 0, Style = 0;
    QString LoadStyle;
    int DengJi = 1;
    bool SavePrint = false;
};

struct SysGridRow {
    QString formNo, gridName, fieldName, title;
    int width = 80;
    QString titleAlign = QStringLiteral("中"), cellAlign;
    bool visible = true, readOnly = false;
    QString fontColor = QStringLiteral("clWindowText");
};

struct ReportTemplateRow {
    QString formId, printName;
    QByteArray report;
};

// A schema step; applied once, in version order, recorded in SchemaVersion.
struct Migration {
    int version = 1;
    std::function<void(Database &)> apply;
    // Portable statements ({ID}, {MONEY}, {DATE}, {DATETIME}, {NOW}, {BLOB}).
    static Migration statements(int version, const QStringList &sql);
};

// A work table by name and columns (portable SQL, as in a migration).
struct WorkTableDef {
    QString name;
    QString columns;
};

// Everything an area brings to the database, declared in its own folder.
struct ModuleDef {
    QString name;
    QList<Migration> migrations;
    QList<FormInfoRow> forms;
    // Rows the core declares for every FormID the main window dispatches;
    // an area's own row for the same FormID takes the placeholder's place.
    QList<FormInfoRow> placeholders;
    QList<SysGridRow> grids;
    QList<ReportTemplateRow> templates;
    QStringList workTables; // mirrored into the local work store
    // Work tables each session keeps to itself on the server: every
    // connection gets its own table of this name, which hides the shared one,
    // so two workstations never see each other's half-done work.
    QList<WorkTableDef> sessionTables;
    // Work tables that live only in the local store.
    QList<WorkTableDef> localTables;
    std::function<void(ProcedureRegistry &)> procedures;
    std::function<void(Database &)> demo;
    // The demo factory's files (style pictures), written into the
    // workstation's shared folder once its data is in.
    std::function<void(const QString &shareFolder)> demoFiles;
    // Tables no working installation has empty; a backup without rows in
    // them is refused.
    QStringList nonEmptyTables;
};

class ModuleCatalog {
public:
    void add(ModuleDef def) { m_modules.append(std::move(def)); }
    const QList<ModuleDef> &modules() const { return m_modules; }
    void registerProcedures(ProcedureRegistry &reg) const;
    // What a workstation's session needs of the areas: their procedures,
    // and its own copy of every session work table on its server connection.
    void startSession(Database &server, ProcedureRegistry &reg) const;
    // One row per FormID: a module's own declaration refines the core's
    // placeholder; two modules declaring one FormID throw.
    QList<FormInfoRow> forms() const;
    QStringList workTables() const;
    QList<WorkTableDef> sessionTables() const;
    QList<WorkTableDef> localTables() const;

private:
    QList<ModuleDef> m_modules;
};

// The shell's own tables: users, rights, form metadata, layouts, templates, log.
ModuleDef coreModule();

inline constexpr int kCoreSchemaVersion = 5;

// The administrator setup creates, with every right; the demo factory is
// entered as him.
inline constexpr const char *kAdminUserId = "admin";
inline constexpr const char *kAdminUserName = "Administrator";

} // namespace modista
