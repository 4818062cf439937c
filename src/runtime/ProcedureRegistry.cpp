/*
 * Maps procedure names to callables under a normalised key, so registration, lookup and calls all
 * agree on which spelling names which function.
 */
#include "ProcedureRegistry.h"
#include "Database.h"

#include <stdexcept>

namespace modista {

QString ProcedureRegistry::normalize(const QString &name)
{
    // "dbo.Save_SNO" and "save_sno" give the same key; only one leading dbo. is stripped.
    QString n = name.trimmed();
    if (n.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
        n = n.mid(4);
    return n.toLower();
}

void ProcedureRegistry::add(const QString &name, Procedure fn)
{
    const QString key = normalize(name);
    if (m_procs.contains(key))
        throw std::logic_error("procedure registered twice: " + name.toStdString());
    m_procs.insert(key, std::move(fn));
}

void ProcedureRegistry::replace(const QString &name, Procedure fn)
{
    const QString key = normalize(name);
    if (!m_procs.contains(key))
        throw std::logic_error("no procedure to replace: " + name.toStdString());
    m_procs.insert(key, std::move(fn));
}

bool ProcedureRegistry::contains(const QString &name) const
{
    return m_procs.contains(normalize(name));
}

void ProcedureRegistry::call(Database &db, const QString &name, const ProcArgs &args) const
{
    // The error names the procedure as the caller spelled it, not by its key.
    const auto it = m_procs.constFind(normalize(name));
    if (it == m_procs.constEnd())
        throw DbError(QStringLiteral("存储过程“%1”不存在").arg(name));
    (*it)(db, args);
}

QStringList ProcedureRegistry::names() const
{
    // The keys come back normalised and in no fixed order.
    return m_procs.keys();
}

} // namespace modista
