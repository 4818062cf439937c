#pragma once
#include "ModuleCatalog.h"

#include <initializer_list>

namespace modista {

// One grid column of a dictionary: the table column, its title and width.
struct DictColumn {
    const char *field;
    const char *title;
    int width = 100;
    bool readOnly = false;
};

// A dictionary item of the main window: its FormInfo row (FormName and
// Caption are the menu caption, TBName1 the table, Grid1 "DataGrid") and
// the layout of its grid. `category` groups it in rights administration.
void addDictionary(ModuleDef &module, const QString &formId, const char *caption, const char *category,
                   const QString &table, std::initializer_list<DictColumn> columns);

// A case-blind unique index on a text column, so that the server itself
// refuses a code that differs from another only in case.
QString noCaseUniqueIndex(const QString &table, const QString &column);

} // namespace modista
