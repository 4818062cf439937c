#pragma once
#include "ModuleCatalog.h"
#include "PlainListTemplate.h"

namespace modista {

// A form's default template as the installer takes it: a ruled list of the
// given columns under the form's title.
ReportTemplateRow listTemplateRow(const QString &formId, const QString &printName,
                                  const QVector<report::PlainListColumn> &columns,
                                  const report::PlainListOptions &options = {});

// What printing and the help notes need in the database: the form
// categories the choosers list, the notice and basics topic tables, and the
// default templates of the core forms.
ModuleDef printingModule();

} // namespace modista
