/*
 * Keeps form factories in registration order and finds them by FormID, trimmed and compared
 * without case.
 */
#include "ModuleHost.h"

#include <stdexcept>

namespace modista {

void FormRegistry::addFactory(const QString &formId, FormFactory factory)
{
    // Because find trims and ignores case, registering " po " after "PO" also throws.
    if (find(formId))
        throw std::logic_error("form registered twice: " + formId.toStdString());
    m_forms.append({formId.trimmed(), std::move(factory)});
}

QStringList FormRegistry::formIds() const
{
    QStringList out;
    for (const auto &f : m_forms)
        out << f.first;
    return out;
}

FormFactory FormRegistry::find(const QString &formId) const
{
    for (const auto &f : m_forms)
        if (f.first.compare(formId.trimmed(), Qt::CaseInsensitive) == 0)
            return f.second;
    return {};
}

} // namespace modista
