#include "TemplateKit.h"

#include <algorithm>

namespace modista::report {

ReportObject makeText(const QString &name, const QRectF &rect, const QString &text, double size, bool bold,
                      HAlign align) {
    ReportObject o;
    o.name = name;
    o.rect = rect;
    o.text = text;
    o.font.size = size;
    o.font.bold = bold;
    o.hAlign = align;
    return o;
}

ReportObject makeLine(const QString &name, const QRectF &rect, double width) {
    ReportObject o;
    o.type = ObjectType::Line;
    o.name = name;
    o.rect = rect;
    o.lineWidth = width;
    return o;
}

ReportBand makeBand(BandType type, const QString &name, double height, const QString &source) {
    ReportBand b;
    b.type = type;
    b.name = name;
    b.height = height;
    b.source = source;
    return b;
}

QVector<ReportObject> tableTitleRow(const QVector<TableColumn> &columns, double height) {
    QVector<ReportObject> out;
    double x = 0;
    for (const TableColumn &c : columns) {
        ReportObject h = makeText(QStringLiteral("H_") + c.field, {x, 0, c.width, height}, c.title, 9, true,
                                  HAlign::Center);
        h.borders.setAll(true);
        h.borders.width = 0.3;
        h.background = QColor(230, 230, 230);
        out << h;
        x += c.width;
    }
    return out;
}

QVector<ReportObject> tableDataRow(const QVector<TableColumn> &columns, double height) {
    QVector<ReportObject> out;
    double x = 0;
    for (const TableColumn &c : columns) {
        ReportObject d = makeText(QStringLiteral("D_") + c.field, {x, 0, c.width, height},
                                  QStringLiteral("[%1]").arg(c.field), 9, false, c.align);
        d.format = c.format;
        d.borders.setAll(true);
        d.wordWrap = c.wordWrap;
        out << d;
        x += c.width;
    }
    return out;
}

QVector<ReportObject> tableTotalsRow(const QVector<TableColumn> &columns, const QString &prefix, const QString &label,
                                     double height) {
    const auto firstTotal = std::find_if(columns.begin(), columns.end(), [](const TableColumn &c) { return c.total; });
    double x = 0;
    for (auto c = columns.begin(); c != firstTotal; ++c) x += c->width;
    ReportObject l = makeText(prefix + QStringLiteral("Label"), {0, 0, x, height}, label, 9, true, HAlign::Center);
    l.borders.setAll(true);
    QVector<ReportObject> out{l};
    for (auto c = firstTotal; c != columns.end(); ++c) {
        ReportObject s = makeText(prefix + c->field, {x, 0, c->width, height},
                                  c->total ? QStringLiteral("[SUM(%1)]").arg(c->field) : QString(), 9, true, c->align);
        s.format = c->format;
        s.borders.setAll(true);
        out << s;
        x += c->width;
    }
    return out;
}

}  // namespace modista::report
