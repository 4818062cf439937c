#pragma once

// The report template: page, bands and objects, stored as versioned JSON.
// All lengths are millimetres; object rectangles are relative to the band's
// top-left corner, which sits on the page's left margin.

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

namespace modista::report {

inline constexpr int kTemplateVersion = 1;

// Names of the three data sources a form can bind.
inline const QString kMasterSource = QStringLiteral("frDBDataSet");
inline const QString kSource2 = QStringLiteral("frDBDataSet2");
inline const QString kSource3 = QStringLiteral("frDBDataSet3");

enum class BandType {
    ReportTitle,
    PageHeader,
    ColumnHeader,  // before the first row of its source, repeated on every page while it runs
    Data,
    GroupHeader,
    GroupFooter,
    DataFooter,  // after the last row of its source
    Summary,
    PageFooter,
};

enum class ObjectType { Text, Line, Box, Picture, Barcode };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
enum class LineStyle { Solid, Dash, Dot };

struct FontSpec {
    QString family = QStringLiteral("Noto Sans CJK SC");
    double size = 10.0;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec &) const = default;
};

struct Borders {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.2;  // mm
    QColor color = Qt::black;
    bool any() const { return left || top || right || bottom; }
    void setAll(bool on) { left = top = right = bottom = on; }
    bool operator==(const Borders &) const = default;
};

struct ReportObject {
    ObjectType type = ObjectType::Text;
    QString name;
    QRectF rect;  // mm, relative to the band

    // Text: the expression text. Picture: expression giving a file path.
    // Barcode: expression giving the encoded data.
    QString text;

    // Text
    FontSpec font;
    QColor color = Qt::black;
    QColor background;  // invalid: transparent
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Middle;
    bool wordWrap = false;
    QString format;  // "#,##0.00", "0.000", "yyyy-MM-dd" ...; applies to every [..] in the text
    Borders borders;

    // Line and box (a line runs from the rect's top-left to its bottom-right)
    double lineWidth = 0.2;
    QColor lineColor = Qt::black;
    LineStyle lineStyle = LineStyle::Solid;
    QColor fill;  // box only; invalid: none

    // Picture
    bool keepAspect = true;

    // Barcode
    QString symbology = QStringLiteral("code128");  // code128, code39, ean13, qr, datamatrix, pdf417
    bool showText = true;  // human-readable line under a linear code

    bool operator==(const ReportObject &) const = default;
};

struct ReportBand {
    BandType type = BandType::Data;
    QString name;
    double height = 8.0;  // mm
    QString source;       // Data, ColumnHeader, Group*, DataFooter: the bound source
    QString groupField;   // GroupHeader and GroupFooter
    bool newPageBefore = false;
    bool stretch = false;         // grow to fit word-wrapped text
    bool printOnFirstPage = true; // PageHeader and PageFooter
    int columns = 1;              // Data: rows side by side (labels, tickets)
    QVector<ReportObject> objects;
    bool operator==(const ReportBand &) const = default;
};

struct PageSetup {
    QString paper = QStringLiteral("A4");  // A3, A4, A5, B5, Letter, Custom
    double width = 210.0;   // mm, portrait, used when paper is Custom
    double height = 297.0;
    bool landscape = false;
    double marginLeft = 10.0;
    double marginTop = 10.0;
    double marginRight = 10.0;
    double marginBottom = 10.0;

    QSizeF sizeMm() const;  // as oriented
    QSizeF printableMm() const;
    bool operator==(const PageSetup &) const = default;
};

struct TemplateVariable {
    QString name;
    QString value;
    bool operator==(const TemplateVariable &) const = default;
};

struct ReportTemplate {
    int version = kTemplateVersion;
    QString title;
    PageSetup page;
    QVector<TemplateVariable> variables;
    QVector<ReportBand> bands;

    int variableIndex(const QString &name) const;  // case-insensitive, -1 when absent
    bool hasVariable(const QString &name) const { return variableIndex(name) >= 0; }
    QString variable(const QString &name) const;

    // Sets a variable the template declares; returns false and changes nothing
    // for a name it does not declare. The value is a text constant.
    bool setVariable(const QString &name, const QString &value);

    // The form's name/value slots: names are trimmed, empty names skipped,
    // unknown names ignored. Returns how many were set.
    int setVariables(const QStringList &names, const QStringList &values);

    bool operator==(const ReportTemplate &) const = default;
};

QString bandTypeKey(BandType t);
QString bandTypeTitle(BandType t);  // Chinese, for the designer
bool bandTypeUsesSource(BandType t);
QString objectTypeKey(ObjectType t);

// JSON: the stored form of a template. save(load(x)) == x for every x that
// save produced.
QByteArray templateToJson(const ReportTemplate &tpl);
bool templateFromJson(const QByteArray &json, ReportTemplate *out, QString *error);

}  // namespace modista::report
