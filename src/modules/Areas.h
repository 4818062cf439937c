#pragma once
#include "ModuleCatalog.h"

#include <QString>

namespace modista {

class FormRegistry;

// A business area as the programs see it: its front door's two functions.
struct Area {
    QString name;
    QList<ModuleDef> (*modules)();
    void (*registerForms)(FormRegistry &);
};

// Every area linked into the programs, in the order their schemas build on
// each other; the one list the setup, the shell and the tests walk.
const QList<Area> &builtinAreas();

// Core, the framework's own tables and every area's schema, in that order.
ModuleCatalog builtinModules();
// Every module form of every area, plus the generic dictionary form.
void registerBuiltinForms(FormRegistry &registry);

} // namespace modista
