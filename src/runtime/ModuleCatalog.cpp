#include "ModuleCatalog.h"
#include "Database.h"
#include "ProcedureRegistry.h"

#include <QSet>
#include <stdexcept>

namespace modista {

Migration Migration::statements(int version, const QStringList &sql)
{
    Migration m;
    m.version = version;
    m.apply = [sql](Database &db) {
        for (const QString &s : sql)
            db.exec(db.sql(s));
    };
    return m;
}

void ModuleCatalog::registerProcedures(ProcedureRegistry &reg) const
{
    for (const auto &m : m_modules)
        if (m.procedures)
            m.procedures(reg);
}

QList<FormInfoRow> ModuleCatalog::forms() const
{
    QList<FormInfoRow> out;
    QSet<QString> placeholder, declared;
    auto find = [&out](const QString &id) {
        return std::find_if(out.begin(), out.end(), [&](const FormInfoRow &r) { return r.FormID == id; });
    };
    for (const auto &m : m_modules)
        for (const auto &f : m.placeholders)
            if (find(f.FormID) == out.end()) {
                out.append(f);
                placeholder.insert(f.FormID);
            }
    for (const auto &m : m_modules) {
        for (const auto &f : m.forms) {
            if (declared.contains(f.FormID))
                throw std::logic_error("FormInfo row declared twice: " + f.FormID.toStdString());
            declared.insert(f.FormID);
            auto it = find(f.FormID);
            if (it == out.end())
                out.append(f);
            else
                *it = f;
        }
    }
    return out;
}

void ModuleCatalog::startSession(Database &server, ProcedureRegistry &reg) const
{
    registerProcedures(reg);
    for (const WorkTableDef &t : sessionTables())
        openSessionTable(server, t);
}

QList<WorkTableDef> ModuleCatalog::sessionTables() const
{
    QList<WorkTableDef> out;
    for (const auto &m : m_modules)
        out += m.sessionTables;
    return out;
}

QList<WorkTableDef> ModuleCatalog::localTables() const
{
    QList<WorkTableDef> out;
    for (const auto &m : m_modules)
        out += m.localTables;
    return out;
}

QStringList ModuleCatalog::workTables() const
{
    QStringList out;
    for (const auto &m : m_modules)
        for (const auto &t : m.workTables)
            if (!out.contains(t, Qt::CaseInsensitive))
                out << t;
    return out;
}

} // namespace modista
