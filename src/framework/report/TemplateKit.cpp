/*
 * Builds report objects, bands and ruled-table rows from plain values, and assembles the standard
 * header-and-lines document template from a DocumentLayout. The make* helpers set only the fields
 * they are given and leave everything else at ReportObject's or ReportBand's defaults. The table
 * row builders lay bordered cells left to right from x = 0, each as wide as its column.
 * makeDocumentTemplate sets margins and variables, builds six bands in print order from these
 * helpers, and then declares the plain [Name] references used by the title, page header and
 * summary texts.
 */
#include "TemplateKit.h"

#include "ReportExpression.h"

#include <algorithm>

namespace modista::report {

// The object's type is not set here, so a text object keeps ReportObject's default type; makeLine
// sets its type explicitly.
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

// Each cell is named H_<field> and sits at y = 0, with x summing the widths before it. For
// example, widths 10 and 24 put cells at x = 0 and x = 10, and the running x ends at 34.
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

// A data cell prints its column's field as "[field]", so Qty gives "[Qty]" in D_Qty. It keeps the
// column's format, alignment and wrapping.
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
    // If no column is totalled, firstTotal is end(). The label then spans the whole table width
    // and no cells follow it. With widths 10, 24 and 18, where only the third is totalled, the
    // label is 34 mm wide and the SUM cell starts at x = 34.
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

namespace {

// Height in mm of every heading and signature field row. The title band grows by this much for
// each header row.
constexpr double kFieldHeight = 6;

// The checks run in order: a totalled or number-formatted column is right-aligned even when its
// field is LineID or Unit.
HAlign columnAlign(const DocColumn &c) {
    if (c.total || isNumberFormat(c.format)) return HAlign::Right;
    if (c.field == QLatin1String("LineID") || c.field == QLatin1String("Unit")) return HAlign::Center;
    return HAlign::Left;
}

bool wraps(const QString &field) {
    return field.endsWith(QLatin1String("Name")) || field == QLatin1String("GuiGe");
}

// Fields with a positive width keep it, and the rest split what is left equally. With width 186
// and field widths 60, 0 and 0, sized = 60 and each shared field gets 63. The last field is
// right-aligned only when the row holds more than one field.
QVector<ReportObject> fieldRow(const QVector<DocField> &row, double y, double width, double fontSize) {
    double sized = 0;
    int shared = 0;
    for (const DocField &f : row) {
        if (f.width > 0)
            sized += f.width;
        else
            ++shared;
    }
    const double share = shared ? (width - sized) / shared : 0;
    QVector<ReportObject> out;
    double x = 0;
    for (const DocField &f : row) {
        const double w = f.width > 0 ? f.width : share;
        // Comparing addresses picks out the element that is last in the row, even when another
        // field has equal contents.
        const bool right = row.size() > 1 && &f == &row.last();
        out << makeText(f.name, {x, y, w, kFieldHeight}, f.text, fontSize, false, right ? HAlign::Right : HAlign::Left);
        x += w;
    }
    return out;
}

// Only non-literal parts are declared, and only when they have no aggregate, no source, a
// non-empty name, are not builtin (tested in upper case) and are not already declared. Each is
// added with an empty value. The hasVariable test sees earlier additions, so a name used in
// several texts is declared once.
void declareVariables(ReportTemplate &t, const QStringList &texts) {
    for (const QString &text : texts)
        for (const TextPart &p : parseExpressionText(text))
            if (!p.literal && p.aggregate == Aggregate::None && p.source.isEmpty() && !p.name.isEmpty()
                && !isBuiltinName(p.name.toUpper()) && !t.hasVariable(p.name))
                t.variables << TemplateVariable{p.name, {}};
}

}  // namespace

ReportTemplate makeDocumentTemplate(const DocumentLayout &doc) {
    ReportTemplate t;
    t.title = doc.title;
    t.page.marginLeft = doc.margins.left();
    t.page.marginTop = doc.margins.top();
    t.page.marginRight = doc.margins.right();
    t.page.marginBottom = doc.margins.bottom();
    // PrintTitle comes first, holding the layout's title, and Writer second. Names in
    // doc.variables follow in their order, and any already present, including these two, are
    // skipped.
    t.variables = {{QStringLiteral("PrintTitle"), doc.title}, {QStringLiteral("Writer"), {}}};
    for (const QString &v : doc.variables)
        if (!t.hasVariable(v)) t.variables << TemplateVariable{v, {}};
    // Full-width objects use this width. The double rules are centred from it: a width of 186 puts
    // the 30 mm rules at x = 78.
    const double W = t.page.printableMm().width();

    const double fieldsTop = 15;
    // The height leaves 15 mm for the heading and its rules, then one 6 mm row per header row,
    // then 3 mm. Two header rows give 15 + 12 + 3 = 30 mm.
    ReportBand title = makeBand(BandType::ReportTitle, QStringLiteral("标题"),
                                fieldsTop + doc.header.size() * kFieldHeight + 3);
    ReportObject heading = makeText(QStringLiteral("Title"), {0, 0, W, 11}, QStringLiteral("[PrintTitle]"), 18, true,
                                    HAlign::Center);
    heading.font.family = QStringLiteral("黑体");
    const double ruleWidth = 30;
    title.objects << heading << makeLine(QStringLiteral("TitleRule1"), {(W - ruleWidth) / 2, 11.5, ruleWidth, 0}, 0.4)
                  << makeLine(QStringLiteral("TitleRule2"), {(W - ruleWidth) / 2, 12.3, ruleWidth, 0}, 0.2);
    for (int i = 0; i < doc.header.size(); ++i)
        title.objects << fieldRow(doc.header[i], fieldsTop + i * kFieldHeight, W, 10);

    ReportBand header = makeBand(BandType::PageHeader, QStringLiteral("页眉"), 9);
    // The first page already shows the title band, so the continuation heading with [SNO] prints
    // only from the second page on.
    header.printOnFirstPage = false;
    header.objects << makeText(QStringLiteral("ContTitle"), {0, 0, W, 6}, QStringLiteral("[PrintTitle]  [SNO]（续）"),
                               10, true)
                   << makeLine(QStringLiteral("HeaderRule"), {0, 7, W, 0}, 0.2);

    QVector<TableColumn> columns;
    for (const DocColumn &c : doc.columns)
        columns << TableColumn{c.field, c.title, c.width, c.format, c.total, columnAlign(c), wraps(c.field)};
    ReportBand colHeader = makeBand(BandType::ColumnHeader, QStringLiteral("栏目标题"), 7, kMasterSource);
    colHeader.objects << tableTitleRow(columns, 7);
    ReportBand data = makeBand(BandType::Data, QStringLiteral("明细"), 6.5, kMasterSource);
    data.stretch = true;
    data.objects << tableDataRow(columns, 6.5);

    ReportBand summary = makeBand(BandType::Summary, QStringLiteral("合计"), 26);
    // The totals row is added only when some column is totalled. The remark at y = 9 and the
    // signatures at y = 17 keep those positions either way.
    if (std::any_of(columns.begin(), columns.end(), [](const TableColumn &c) { return c.total; }))
        summary.objects << tableTotalsRow(columns, QStringLiteral("S_"), QStringLiteral("合  计"), 7);
    if (!doc.remark.isEmpty())
        summary.objects << makeText(QStringLiteral("Remark"), {0, 9, W, 6}, doc.remark, 9);
    summary.objects << fieldRow(doc.signatures, 17, W, 10);

    ReportBand footer = makeBand(BandType::PageFooter, QStringLiteral("页脚"), 12);
    footer.objects << makeLine(QStringLiteral("FooterRule"), {0, 3, W, 0}, 0.3)
                   << makeText(QStringLiteral("PageNo"), {0, 4, W, 5.5}, QStringLiteral("第 [PAGE] 页 / 共 [PAGES] 页"),
                               8, false, HAlign::Center)
                   << makeText(QStringLiteral("Printed"), {0, 4, W, 5.5}, QStringLiteral("打印：[DATE] [TIME]"), 8,
                               false, HAlign::Right);

    t.bands << title << header << colHeader << data << summary << footer;
    // Not the data band's texts: their [Name]s are fields, which a variable
    // of the same name would hide.
    QStringList texts;
    // The column header and page footer texts are not scanned either, so a [Name] in them is not
    // declared here.
    for (const ReportBand &b : {title, header, summary})
        for (const ReportObject &o : b.objects) texts << o.text;
    declareVariables(t, texts);
    return t;
}

}  // namespace modista::report
