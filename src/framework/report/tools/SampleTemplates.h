#pragma once

// Two printouts a factory office makes every day, built in code: a delivery
// note with groups and page totals, and a sheet of bundle tickets.

#include "ReportDataSource.h"
#include "ReportTemplate.h"

namespace modista::report::samples {

ReportTemplate deliveryNote();
TableDataSource deliveryLines(int count);

ReportTemplate bundleTickets();
TableDataSource bundles(int count);

}  // namespace modista::report::samples
