#pragma once

// Building blocks for templates made in code.

#include "ReportTemplate.h"

namespace modista::report {

ReportObject makeText(const QString &name, const QRectF &rect, const QString &text, double size = 9,
                      bool bold = false, HAlign align = HAlign::Left);
ReportObject makeLine(const QString &name, const QRectF &rect, double width = 0.3);
ReportBand makeBand(BandType type, const QString &name, double height, const QString &source = {});

// A column of a ruled table: named H_<field> in the title row, D_<field> in
// the data row and <prefix><field> in a totals row.
struct TableColumn {
    QString field;
    QString title;
    double width = 20;  // mm
    QString format{};  // "{}" lets a column list leave it out without a warning
    bool total = false;
    HAlign align = HAlign::Left;
    bool wordWrap = false;
};

// Bordered cells side by side from x = 0.
QVector<ReportObject> tableTitleRow(const QVector<TableColumn> &columns, double height);
QVector<ReportObject> tableDataRow(const QVector<TableColumn> &columns, double height);
// The label spans the columns before the first total; from there on every
// column gets a cell, the totalled ones their SUM.
QVector<ReportObject> tableTotalsRow(const QVector<TableColumn> &columns, const QString &prefix, const QString &label,
                                     double height);

}  // namespace modista::report
