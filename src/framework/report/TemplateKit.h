#pragma once

// Building blocks for templates made in code, and the standard printout of a
// document with a header and lines (goods-in note, order, delivery note ...).

#include "ReportTemplate.h"

#include <QMarginsF>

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

// A labelled value in a document's heading or closing lines, e.g.
// {"No", "单号：[SNO]"}: [Name] prints a variable the form fills.
struct DocField {
    QString name;  // the object's name
    QString text;
    double width = 0;  // mm; 0 shares what the row's sized fields leave equally
};

struct DocColumn {
    QString field;
    QString title;
    double width = 20;  // mm
    QString format{};
    bool total = false;
};

// A header-and-lines document. Fields stand in rows, the last of a row of
// several aligned right. Column alignment follows the data: totalled or
// number-formatted columns right, LineID and Unit centred, others left;
// *Name and GuiGe (规格) columns wrap.
struct DocumentLayout {
    QString title;  // the heading prints PrintTitle, declared with this value
    QMarginsF margins{12, 12, 12, 10};
    // Declared after PrintTitle and Writer in this order, so the designer
    // offers them even where the layout prints none; what the texts use
    // besides is declared after them.
    QStringList variables;
    QVector<QVector<DocField>> header;
    QVector<DocColumn> columns;
    // Under the totals; empty leaves a line out.
    QString remark = QStringLiteral("备注：[BeiZhu]");
    QVector<DocField> signatures = {{QStringLiteral("Handler"), QStringLiteral("经手：[JingShou]")},
                                    {QStringLiteral("Maker"), QStringLiteral("制单：[Writer]")},
                                    {QStringLiteral("State"), QStringLiteral("状态：[State]")}};
};

// Bands: heading with the header rows, a continuation header on later pages,
// column titles, lines, totals with remark and signatures, page footer.
ReportTemplate makeDocumentTemplate(const DocumentLayout &doc);

}  // namespace modista::report
