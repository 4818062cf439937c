#pragma once

// Lays a template out over its data sources into pages of placed items, and
// paints those pages. Preview, printer and PDF all go through paintPage.

#include "ReportDataSource.h"
#include "ReportTemplate.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <memory>

class QPainter;

namespace modista::report {

struct RenderedItem {
    int band = -1;    // index into the document's template bands
    int object = -1;  // index into that band's objects
    QRectF rect;      // mm from the paper's top-left corner
    QString text;     // resolved text, picture path or barcode data
};

struct RenderedPage {
    QVector<RenderedItem> items;
};

class ReportDocument {
public:
    ReportDocument() = default;
    const ReportTemplate &reportTemplate() const { return *m_tpl; }
    QSizeF pageSizeMm() const { return m_tpl ? m_tpl->page.sizeMm() : QSizeF(); }
    int pageCount() const { return int(m_pages.size()); }
    const RenderedPage &page(int i) const { return m_pages[i]; }
    const ReportObject &object(const RenderedItem &it) const { return m_tpl->bands[it.band].objects[it.object]; }
    const ReportBand &band(const RenderedItem &it) const { return m_tpl->bands[it.band]; }

    // Resolved texts of the items made from the object named objectName.
    QStringList texts(int page, const QString &objectName) const;

private:
    friend class Layouter;
    std::shared_ptr<const ReportTemplate> m_tpl;
    QVector<RenderedPage> m_pages;
};

struct RenderOptions {
    QDateTime now = QDateTime::currentDateTime();
};

ReportDocument renderReport(const ReportTemplate &tpl, const DataSources &sources,
                            const RenderOptions &options = {});

// "宋体" and friends map to the installed CJK families.
QString resolveFontFamily(const QString &family);
QFont makeFont(const FontSpec &spec);

// Paints one page with the painter's origin at the paper's top-left corner,
// at the painter device's resolution.
void paintPage(QPainter &painter, const ReportDocument &doc, int page);

// Paints one object of a template (the designer draws unrendered objects).
void paintObject(QPainter &painter, const ReportObject &object, const QRectF &rectMm, const QString &text,
                 double pxPerMm);

QImage pageImage(const ReportDocument &doc, int page, double dpi);

bool writePdf(const ReportDocument &doc, const QString &fileName, QString *error);

}  // namespace modista::report
