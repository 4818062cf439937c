#include "ModuleHost.h"

namespace modista {

void FormRegistry::add(const QString &formId, FormFactory factory)
{
    for (auto &f : m_forms) {
        if (f.first.compare(formId, Qt::CaseInsensitive) == 0) {
            f.second = std::move(factory);
            return;
        }
    }
    m_forms.append({formId, std::move(factory)});
}

FormFactory FormRegistry::find(const QString &formId) const
{
    for (const auto &f : m_forms)
        if (f.first.compare(formId.trimmed(), Qt::CaseInsensitive) == 0)
            return f.second;
    return {};
}

} // namespace modista
