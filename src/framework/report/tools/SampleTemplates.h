#pragma once

// Two printouts a factory office makes every day, built in code: a delivery
// note with groups and page totals, and a sheet of bundle tickets.

#include "ReportDataSource.h"
#include "ReportRenderer.h"
#include "ReportTemplate.h"

namespace modista::report::samples {

ReportTemplate deliveryNote();
TableDataSource deliveryLines(int count);

ReportTemplate bundleTickets();
TableDataSource bundles(int count);

// The resolution of the sample pictures: fine enough for every bundle
// ticket's Code 128 to decode from the picture.
constexpr double kPictureDpi = 300;
QImage picture(const ReportDocument &doc, int page);

}  // namespace modista::report::samples
