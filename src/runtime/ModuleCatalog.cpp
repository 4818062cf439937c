#include "ModuleCatalog.h"
#include "Database.h"
#include "ProcedureRegistry.h"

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
    for (const auto &m : m_modules) {
        for (const auto &f : m.forms) {
            auto it = std::find_if(out.begin(), out.end(), [&](const FormInfoRow &r) { return r.FormID == f.FormID; });
            if (it == out.end())
                out.append(f);
            else
                *it = f;
        }
    }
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
