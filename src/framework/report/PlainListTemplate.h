#pragma once

// The template a form prints when it has none of its own: its grid's visible
// columns as a ruled table.

#include "ReportTemplate.h"

namespace modista::report {

struct PlainListColumn {
    QString field;
    QString title;
    double width = 25;  // mm; scaled down together when the page is too narrow
    bool total = false;   // summed in the page subtotal and the grand total
    QString format;       // e.g. "#,##0.00"; a total column without one prints as a number
    bool rightAlign = false;
};

struct PlainListOptions {
    QString paper = QStringLiteral("A4");
    bool pageTotals = false;  // "本页小计" on every page
    double fontSize = 9;
};

// The title prints the variable PrintTitle and the page header Writer, the
// two every form sets; both are declared so the form can fill them.
// Landscape is chosen when the columns are too wide for portrait.
ReportTemplate makePlainListTemplate(const QVector<PlainListColumn> &columns, const PlainListOptions &options = {});

}  // namespace modista::report
