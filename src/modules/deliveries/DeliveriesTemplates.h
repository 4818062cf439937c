#pragma once
#include "ModuleCatalog.h"

#include <QStringList>

namespace modista::deliveries {

// The header fields the note's printout shows, in report-variable order.
QStringList noteReportVariables();
void addDeliveryTemplates(ModuleDef &m);

} // namespace modista::deliveries
