/*
 * Converts report templates to and from their versioned JSON form, and implements the page-size,
 * variable and band-type helpers declared for templates. Enumerations are stored as the string
 * keys in the lookup tables below, colours as hex text, rectangles as four-number arrays and
 * border sides as a string of letters. Saving writes only the fields each object or band type uses
 * and leaves out several defaults. Loading reads every field, falls back to the struct defaults
 * for missing ones, and fills a local template that is copied to the caller only when every band
 * and object has parsed.
 */
#include "ReportTemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>

namespace modista::report {

namespace {

// The value of the root "format" key; templateFromJson refuses any document whose key differs.
const QString kFormatTag = QStringLiteral("modista-report");

struct PaperName {
    const char *key;
    QPageSize::PageSizeId id;
};
// Paper keys that sizeMm maps to Qt's standard sizes; any other paper name, Custom included, uses
// the template's own width and height.
constexpr PaperName kPapers[] = {
    {"A3", QPageSize::A3}, {"A4", QPageSize::A4},         {"A5", QPageSize::A5},
    {"B5", QPageSize::B5}, {"Letter", QPageSize::Letter},
};

// Pairs an enum value with its stored key; keyOf and valueOf search these tables linearly in both
// directions.
template <typename E>
struct EnumName {
    E value;
    const char *key;
};

// Each value and each key should appear once per table, since both lookups stop at the first
// match.
constexpr EnumName<BandType> kBandTypes[] = {
    {BandType::ReportTitle, "reportTitle"}, {BandType::PageHeader, "pageHeader"},
    {BandType::ColumnHeader, "columnHeader"}, {BandType::Data, "data"},
    {BandType::GroupHeader, "groupHeader"},   {BandType::GroupFooter, "groupFooter"},
    {BandType::DataFooter, "dataFooter"},     {BandType::Summary, "summary"},
    {BandType::PageFooter, "pageFooter"},
};
constexpr EnumName<ObjectType> kObjectTypes[] = {
    {ObjectType::Text, "text"}, {ObjectType::Line, "line"},       {ObjectType::Box, "box"},
    {ObjectType::Picture, "picture"}, {ObjectType::Barcode, "barcode"},
};
constexpr EnumName<HAlign> kHAligns[] = {
    {HAlign::Left, "left"}, {HAlign::Center, "center"}, {HAlign::Right, "right"}};
constexpr EnumName<VAlign> kVAligns[] = {
    {VAlign::Top, "top"}, {VAlign::Middle, "middle"}, {VAlign::Bottom, "bottom"}};
constexpr EnumName<LineStyle> kLineStyles[] = {
    {LineStyle::Solid, "solid"}, {LineStyle::Dash, "dash"}, {LineStyle::Dot, "dot"}};

// Returns an empty string for a value missing from the table.
template <typename E, size_t N>
QString keyOf(const EnumName<E> (&table)[N], E v) {
    for (const auto &e : table)
        if (e.value == v) return QString::fromLatin1(e.key);
    return {};
}

// Exact, case-sensitive match; on no match *out is left untouched, so callers that ignore the
// result keep the value the field already had.
template <typename E, size_t N>
bool valueOf(const EnumName<E> (&table)[N], const QString &key, E *out) {
    for (const auto &e : table)
        if (key == QLatin1String(e.key)) {
            *out = e.value;
            return true;
        }
    return false;
}

// An invalid colour saves as an empty string; opaque colours use #RRGGBB and others #AARRGGBB, so
// opaque red gives "#ff0000".
QString colorText(const QColor &c) {
    if (!c.isValid()) return {};
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// A missing or non-string value keeps the fallback, but an empty string gives an invalid colour,
// so an invalid colour saved by colorText loads back as invalid rather than as the default.
QColor colorFrom(const QJsonValue &v, const QColor &fallback) {
    if (!v.isString()) return fallback;
    const QString s = v.toString();
    return s.isEmpty() ? QColor() : QColor(s);
}

QJsonArray rectJson(const QRectF &r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Anything but a four-element array gives a null rectangle.
QRectF rectFrom(const QJsonValue &v) {
    const QJsonArray a = v.toArray();
    if (a.size() != 4) return {};
    return {a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble()};
}

// Style flags are written only when set; fontFrom reads an absent flag as false.
QJsonObject fontJson(const FontSpec &f) {
    QJsonObject o{{"family", f.family}, {"size", f.size}};
    if (f.bold) o["bold"] = true;
    if (f.italic) o["italic"] = true;
    if (f.underline) o["underline"] = true;
    return o;
}

// A missing family or size keeps the FontSpec default.
FontSpec fontFrom(const QJsonObject &o) {
    FontSpec f;
    f.family = o.value("family").toString(f.family);
    f.size = o.value("size").toDouble(f.size);
    f.bold = o.value("bold").toBool();
    f.italic = o.value("italic").toBool();
    f.underline = o.value("underline").toBool();
    return f;
}

// Left and bottom borders, for example, give "LB"; bordersFrom looks for each letter anywhere in
// the string, so their order does not matter.
QJsonObject bordersJson(const Borders &b) {
    QString sides;
    if (b.left) sides += 'L';
    if (b.top) sides += 'T';
    if (b.right) sides += 'R';
    if (b.bottom) sides += 'B';
    return {{"sides", sides}, {"width", b.width}, {"color", colorText(b.color)}};
}

Borders bordersFrom(const QJsonObject &o) {
    Borders b;
    const QString sides = o.value("sides").toString();
    b.left = sides.contains('L');
    b.top = sides.contains('T');
    b.right = sides.contains('R');
    b.bottom = sides.contains('B');
    b.width = o.value("width").toDouble(b.width);
    b.color = colorFrom(o.value("color"), b.color);
    return b;
}

// Only the fields the object's type uses are written; the rest of the struct does not appear in
// the JSON.
QJsonObject objectJson(const ReportObject &ob) {
    QJsonObject o{{"type", objectTypeKey(ob.type)}, {"name", ob.name}, {"rect", rectJson(ob.rect)}};
    switch (ob.type) {
    case ObjectType::Text:
        o["text"] = ob.text;
        o["font"] = fontJson(ob.font);
        o["color"] = colorText(ob.color);
        if (ob.background.isValid()) o["background"] = colorText(ob.background);
        o["hAlign"] = keyOf(kHAligns, ob.hAlign);
        o["vAlign"] = keyOf(kVAligns, ob.vAlign);
        if (ob.wordWrap) o["wordWrap"] = true;
        if (!ob.format.isEmpty()) o["format"] = ob.format;
        if (ob.borders.any()) o["borders"] = bordersJson(ob.borders);
        break;
    case ObjectType::Line:
    case ObjectType::Box:
        o["lineWidth"] = ob.lineWidth;
        o["lineColor"] = colorText(ob.lineColor);
        o["lineStyle"] = keyOf(kLineStyles, ob.lineStyle);
        if (ob.type == ObjectType::Box && ob.fill.isValid()) o["fill"] = colorText(ob.fill);
        break;
    case ObjectType::Picture:
        o["text"] = ob.text;
        o["keepAspect"] = ob.keepAspect;
        if (ob.borders.any()) o["borders"] = bordersJson(ob.borders);
        break;
    case ObjectType::Barcode:
        o["text"] = ob.text;
        o["symbology"] = ob.symbology;
        o["showText"] = ob.showText;
        o["font"] = fontJson(ob.font);
        o["color"] = colorText(ob.color);
        break;
    }
    return o;
}

// Every field is read whatever the type, so fields absent from the JSON keep the ReportObject
// defaults; only an unknown type is an error.
bool objectFrom(const QJsonObject &o, ReportObject *ob, QString *error) {
    if (!valueOf(kObjectTypes, o.value("type").toString(), &ob->type)) {
        *error = QStringLiteral("未知的对象类型：%1").arg(o.value("type").toString());
        return false;
    }
    ob->name = o.value("name").toString();
    ob->rect = rectFrom(o.value("rect"));
    ob->text = o.value("text").toString();
    if (o.contains("font")) ob->font = fontFrom(o.value("font").toObject());
    ob->color = colorFrom(o.value("color"), ob->color);
    // Background and fill become invalid (none) when absent, while color and lineColor keep their
    // defaults.
    ob->background = colorFrom(o.value("background"), QColor());
    // An unrecognised alignment or line-style key leaves the default in place.
    valueOf(kHAligns, o.value("hAlign").toString(), &ob->hAlign);
    valueOf(kVAligns, o.value("vAlign").toString(), &ob->vAlign);
    ob->wordWrap = o.value("wordWrap").toBool();
    ob->format = o.value("format").toString();
    if (o.contains("borders")) ob->borders = bordersFrom(o.value("borders").toObject());
    ob->lineWidth = o.value("lineWidth").toDouble(ob->lineWidth);
    ob->lineColor = colorFrom(o.value("lineColor"), ob->lineColor);
    valueOf(kLineStyles, o.value("lineStyle").toString(), &ob->lineStyle);
    ob->fill = colorFrom(o.value("fill"), QColor());
    ob->keepAspect = o.value("keepAspect").toBool(ob->keepAspect);
    ob->symbology = o.value("symbology").toString(ob->symbology);
    ob->showText = o.value("showText").toBool(ob->showText);
    return true;
}

// The source is written only for types bandTypeUsesSource accepts and groupField only for group
// bands.
QJsonObject bandJson(const ReportBand &b) {
    QJsonObject o{{"type", bandTypeKey(b.type)}, {"name", b.name}, {"height", b.height}};
    if (bandTypeUsesSource(b.type)) o["source"] = b.source;
    if (b.type == BandType::GroupHeader || b.type == BandType::GroupFooter)
        o["groupField"] = b.groupField;
    if (b.newPageBefore) o["newPageBefore"] = true;
    if (b.stretch) o["stretch"] = true;
    // Stored only when false, because bandFrom reads an absent key as true.
    if (!b.printOnFirstPage) o["printOnFirstPage"] = false;
    if (b.columns != 1) o["columns"] = b.columns;
    QJsonArray objs;
    for (const auto &ob : b.objects) objs.append(objectJson(ob));
    o["objects"] = objs;
    return o;
}

// The first object that fails stops the band, and its error text is passed up unchanged.
bool bandFrom(const QJsonObject &o, ReportBand *b, QString *error) {
    if (!valueOf(kBandTypes, o.value("type").toString(), &b->type)) {
        *error = QStringLiteral("未知的区段类型：%1").arg(o.value("type").toString());
        return false;
    }
    b->name = o.value("name").toString();
    b->height = o.value("height").toDouble(b->height);
    b->source = o.value("source").toString();
    b->groupField = o.value("groupField").toString();
    b->newPageBefore = o.value("newPageBefore").toBool();
    b->stretch = o.value("stretch").toBool();
    b->printOnFirstPage = o.value("printOnFirstPage").toBool(true);
    // A stored column count of zero or less loads as 1.
    b->columns = qMax(1, o.value("columns").toInt(1));
    for (const auto &v : o.value("objects").toArray()) {
        ReportObject ob;
        if (!objectFrom(v.toObject(), &ob, error)) return false;
        b->objects.append(ob);
    }
    return true;
}

}  // namespace

// A4 gives 210 × 297 mm and landscape turns it into 297 × 210; a paper not in kPapers uses width
// and height, swapped the same way in landscape.
QSizeF PageSetup::sizeMm() const {
    QSizeF s(width, height);
    for (const auto &p : kPapers)
        if (paper == QLatin1String(p.key)) s = QPageSize(p.id).size(QPageSize::Millimeter);
    return landscape ? s.transposed() : s;
}

// A4 portrait with the default 10 mm margins gives 190 × 277 mm.
QSizeF PageSetup::printableMm() const {
    const QSizeF s = sizeMm();
    return {s.width() - marginLeft - marginRight, s.height() - marginTop - marginBottom};
}

// The first case-insensitive match is returned, so "date" finds "Date" and a later entry with the
// same name is never reached.
int ReportTemplate::variableIndex(const QString &name) const {
    for (int i = 0; i < variables.size(); ++i)
        if (variables[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString ReportTemplate::variable(const QString &name) const {
    const int i = variableIndex(name);
    return i < 0 ? QString() : variables[i].value;
}

bool ReportTemplate::setVariable(const QString &name, const QString &value) {
    const int i = variableIndex(name);
    if (i < 0) return false;
    variables[i].value = value;
    return true;
}

// With names {"Date", " ", "Who"} and values {"x"}, "Date" gets "x", the blank name is skipped and
// "Who" gets an empty string because it has no value; the result is 2 when both names are
// declared.
int ReportTemplate::setVariables(const QStringList &names, const QStringList &values) {
    int set = 0;
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names[i].trimmed();
        if (name.isEmpty()) continue;
        if (setVariable(name, i < values.size() ? values[i] : QString())) ++set;
    }
    return set;
}

QString bandTypeKey(BandType t) { return keyOf(kBandTypes, t); }

QString bandTypeTitle(BandType t) {
    switch (t) {
    case BandType::ReportTitle: return QStringLiteral("报表标题");
    case BandType::PageHeader: return QStringLiteral("页眉");
    case BandType::ColumnHeader: return QStringLiteral("栏目标题");
    case BandType::Data: return QStringLiteral("数据");
    case BandType::GroupHeader: return QStringLiteral("分组头");
    case BandType::GroupFooter: return QStringLiteral("分组尾");
    case BandType::DataFooter: return QStringLiteral("数据尾");
    case BandType::Summary: return QStringLiteral("报表合计");
    case BandType::PageFooter: return QStringLiteral("页脚");
    }
    return {};
}

// The five band types that store a source key in JSON and get a source in TemplateEditor::addBand.
bool bandTypeUsesSource(BandType t) {
    return t == BandType::Data || t == BandType::ColumnHeader || t == BandType::GroupHeader ||
           t == BandType::GroupFooter || t == BandType::DataFooter;
}

QString objectTypeKey(ObjectType t) { return keyOf(kObjectTypes, t); }

// Margins go out in left, top, right, bottom order, which templateFromJson reads back by position;
// the explicit size is written only for Custom paper.
QByteArray templateToJson(const ReportTemplate &tpl) {
    const PageSetup &p = tpl.page;
    QJsonObject page{{"paper", p.paper},
                     {"landscape", p.landscape},
                     {"margins", QJsonArray{p.marginLeft, p.marginTop, p.marginRight, p.marginBottom}}};
    if (p.paper == QLatin1String("Custom")) page["size"] = QJsonArray{p.width, p.height};
    QJsonArray vars;
    for (const auto &v : tpl.variables) vars.append(QJsonObject{{"name", v.name}, {"value", v.value}});
    QJsonArray bands;
    for (const auto &b : tpl.bands) bands.append(bandJson(b));
    const QJsonObject root{{"format", kFormatTag}, {"version", tpl.version}, {"title", tpl.title},
                           {"page", page},         {"variables", vars},     {"bands", bands}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// A null error pointer is redirected to a local string so every failure below can assign its
// message unconditionally.
bool templateFromJson(const QByteArray &json, ReportTemplate *out, QString *error) {
    QString dummy;
    if (!error) error = &dummy;
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    // Refuses text that is not JSON and also JSON whose top level is not an object.
    if (doc.isNull() || !doc.isObject()) {
        *error = QStringLiteral("报表模板不是有效的JSON：%1").arg(pe.errorString());
        return false;
    }
    const QJsonObject root = doc.object();
    if (root.value("format").toString() != kFormatTag) {
        *error = QStringLiteral("不是本系统的报表模板。");
        return false;
    }
    ReportTemplate tpl;
    // A missing version reads as 0 and is refused, as is any version above kTemplateVersion.
    tpl.version = root.value("version").toInt(0);
    if (tpl.version < 1 || tpl.version > kTemplateVersion) {
        *error = QStringLiteral("报表模板版本%1不受支持。").arg(tpl.version);
        return false;
    }
    tpl.title = root.value("title").toString();
    const QJsonObject page = root.value("page").toObject();
    // A missing paper keeps A4 and a missing landscape flag means portrait.
    tpl.page.paper = page.value("paper").toString(tpl.page.paper);
    tpl.page.landscape = page.value("landscape").toBool();
    const QJsonArray m = page.value("margins").toArray();
    // Margins and size are used only when their arrays hold exactly four and two entries;
    // otherwise the defaults stay.
    if (m.size() == 4) {
        tpl.page.marginLeft = m[0].toDouble();
        tpl.page.marginTop = m[1].toDouble();
        tpl.page.marginRight = m[2].toDouble();
        tpl.page.marginBottom = m[3].toDouble();
    }
    const QJsonArray size = page.value("size").toArray();
    if (size.size() == 2) {
        tpl.page.width = size[0].toDouble();
        tpl.page.height = size[1].toDouble();
    }
    for (const auto &v : root.value("variables").toArray()) {
        const QJsonObject o = v.toObject();
        tpl.variables.append({o.value("name").toString(), o.value("value").toString()});
    }
    // A failing band returns before *out is assigned, so the caller's template is unchanged on
    // error.
    for (const auto &v : root.value("bands").toArray()) {
        ReportBand b;
        if (!bandFrom(v.toObject(), &b, error)) return false;
        tpl.bands.append(b);
    }
    *out = tpl;
    return true;
}

}  // namespace modista::report
