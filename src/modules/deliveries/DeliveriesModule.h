#pragma once
#include "ModuleCatalog.h"

namespace modista {
class FormRegistry;
}

// The front door of the deliveries area: delivery notes against open
// customer-order lines, the pick dialog over those lines, and the order,
// production, purchase and delivery lists.
namespace modista::deliveries {

QList<ModuleDef> modules();
void registerForms(FormRegistry &registry);

} // namespace modista::deliveries
