/*
 * Paints rendered report pages with QPainter, turning millimetre rectangles into device pixels
 * through a pixels-per-millimetre factor taken from the target device's logical DPI. paintPage
 * walks one page's rendered items and hands each to paintObject, which draws text, lines, boxes,
 * pictures or barcodes inside a save/restore bracket. pageImage paints onto a white raster at a
 * chosen DPI. writePdf paints every page through paintCairoPdf into a memory buffer and only then
 * writes the file. Fonts pass through makeFont and resolveFontFamily, and picture files share one
 * cache keyed by path.
 */
#include "CairoPdf.h"
#include "ReportBarcode.h"
#include "ReportRenderer.h"

#include <QCache>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

namespace modista::report {

namespace {

// Inset applied on each side of a text object's rectangle before layout; kTextPadY is the vertical
// inset.
constexpr double kTextPadX = 0.6;  // mm, matches the layout's measuring
constexpr double kTextPadY = 0.3;

// Widths below half a device pixel are raised to 0.5 so thin lines stay visible, e.g. 0.1 mm at
// 3.78 px/mm gives 0.378 px and is drawn at 0.5; flat caps keep the ends at the given points.
QPen linePen(const QColor &color, double widthMm, LineStyle style, double pxPerMm) {
    QPen pen(color, qMax(widthMm * pxPerMm, 0.5));
    pen.setStyle(style == LineStyle::Dash ? Qt::DashLine : style == LineStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QImage loadPicture(const QString &path) {
    // Holds up to 64 images keyed by the path string as given; failed loads are not inserted, so a
    // missing file is tried again on every call.
    static QCache<QString, QImage> cache(64);
    if (QImage *img = cache.object(path)) return *img;
    QImage img(path);
    if (!img.isNull()) cache.insert(path, new QImage(img));
    return img;
}

void paintBorders(QPainter &p, const Borders &b, const QRectF &r, double pxPerMm) {
    // All set sides share one pen, and each line runs along the rectangle's edge, so half its
    // width lies outside.
    if (!b.any()) return;
    p.setPen(linePen(b.color, b.width, LineStyle::Solid, pxPerMm));
    if (b.left) p.drawLine(r.topLeft(), r.bottomLeft());
    if (b.top) p.drawLine(r.topLeft(), r.topRight());
    if (b.right) p.drawLine(r.topRight(), r.bottomRight());
    if (b.bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
}

// Font sizes are points on the device; a designer that zooms asks for a
// scale other than the device's own.
QFont scaledFont(const FontSpec &spec, QPainter &p, double pxPerMm) {
    QFont f = makeFont(spec);
    // The point size is scaled by the ratio of the requested px/mm to the device's own px/mm, so
    // if pxPerMm is twice the device's, a 10 pt font is set to 20 pt, never below 0.5.
    const double deviceMm = p.device()->logicalDpiY() / 25.4;
    f.setPointSizeF(qMax(0.5, spec.size * pxPerMm / deviceMm));
    return f;
}

}  // namespace

QString resolveFontFamily(const QString &family) {
    static const QHash<QString, QString> map{
        {QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC")},
        {QStringLiteral("新宋体"), QStringLiteral("Noto Serif CJK SC")},
        {QStringLiteral("仿宋"), QStringLiteral("Noto Serif CJK SC")},
        {QStringLiteral("仿宋_GB2312"), QStringLiteral("Noto Serif CJK SC")},
        {QStringLiteral("楷体"), QStringLiteral("Noto Serif CJK SC")},
        {QStringLiteral("楷体_GB2312"), QStringLiteral("Noto Serif CJK SC")},
        {QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC")},
        {QStringLiteral("NSimSun"), QStringLiteral("Noto Serif CJK SC")},
        {QStringLiteral("黑体"), QStringLiteral("Noto Sans CJK SC")},
        {QStringLiteral("SimHei"), QStringLiteral("Noto Sans CJK SC")},
        {QStringLiteral("微软雅黑"), QStringLiteral("Noto Sans CJK SC")},
        {QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC")},
        {QString(), QStringLiteral("Noto Sans CJK SC")},
    };
    // The lookup uses the trimmed name; names not in the table come back trimmed but otherwise
    // unchanged.
    return map.value(family.trimmed(), family.trimmed());
}

QFont makeFont(const FontSpec &spec) {
    QFont f(resolveFontFamily(spec.family));
    // Sizes of zero or below fall back to 10 pt.
    f.setPointSizeF(spec.size > 0 ? spec.size : 10);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    // Unhinted metrics scale linearly, so preview and paper break lines alike.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void paintObject(QPainter &p, const ReportObject &ob, const QRectF &rectMm, const QString &text, double pxPerMm) {
    // Converts the millimetre rectangle to device pixels, e.g. 20 mm at 3.78 px/mm becomes 75.6
    // px.
    const QRectF r(rectMm.x() * pxPerMm, rectMm.y() * pxPerMm, rectMm.width() * pxPerMm,
                   rectMm.height() * pxPerMm);
    // The bracket keeps pen, font, clip and render hints set in any branch from leaking into the
    // next object.
    p.save();
    switch (ob.type) {
    case ObjectType::Text: {
        if (ob.background.isValid()) p.fillRect(r, ob.background);
        const QFont font = scaledFont(ob.font, p, pxPerMm);
        p.setFont(font);
        p.setPen(ob.color.isValid() ? ob.color : QColor(Qt::black));
        const QRectF inner = r.adjusted(kTextPadX * pxPerMm, kTextPadY * pxPerMm, -kTextPadX * pxPerMm,
                                        -kTextPadY * pxPerMm);
        int flags = ob.hAlign == HAlign::Left ? Qt::AlignLeft : ob.hAlign == HAlign::Center ? Qt::AlignHCenter
                                                                                             : Qt::AlignRight;
        flags |= ob.vAlign == VAlign::Top ? Qt::AlignTop : ob.vAlign == VAlign::Middle ? Qt::AlignVCenter
                                                                                        : Qt::AlignBottom;
        if (ob.wordWrap) flags |= Qt::TextWordWrap;
        const QFontMetricsF fm(font, p.device());
        // Unwrapped text is clipped only when wider than the inner box plus half a pixel; wrapped
        // text is always clipped, to the outer rectangle grown by half a pixel.
        const bool overflow = ob.wordWrap ? false : fm.horizontalAdvance(text) > inner.width() + 0.5;
        if (overflow || ob.wordWrap) p.setClipRect(r.adjusted(-0.5, -0.5, 0.5, 0.5));
        p.drawText(inner, flags, text);
        // Clipping is dropped before the borders so lines straddling the edge are not cut.
        p.setClipping(false);
        paintBorders(p, ob.borders, r, pxPerMm);
        break;
    }
    case ObjectType::Line:
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(linePen(ob.lineColor, ob.lineWidth, ob.lineStyle, pxPerMm));
        // A line runs corner to corner of its rectangle, so a horizontal line has zero height.
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
    case ObjectType::Box:
        if (ob.fill.isValid()) p.fillRect(r, ob.fill);
        p.setPen(linePen(ob.lineColor, ob.lineWidth, ob.lineStyle, pxPerMm));
        // Without clearing the brush, drawRect would fill with whatever brush the painter holds.
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        break;
    case ObjectType::Picture: {
        // The picture path comes from the item's text; backslashes become slashes so paths written
        // with Windows separators load, and an empty path paints only the borders.
        QString path = text.trimmed();
        path.replace('\\', '/');
        const QImage img = path.isEmpty() ? QImage() : loadPicture(path);
        if (!img.isNull()) {
            QRectF target = r;
            if (ob.keepAspect) {
                // Fits and centres the image, e.g. a 200x100 image in a 50x50 rectangle becomes
                // 50x25 with 12.5 px above and below.
                const QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
                target = QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s);
            }
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(target, img);
        }
        paintBorders(p, ob.borders, r, pxPerMm);
        break;
    }
    case ObjectType::Barcode:
        paintBarcode(p, r, ob.symbology, text, ob.showText, scaledFont(ob.font, p, pxPerMm),
                     ob.color.isValid() ? ob.color : QColor(Qt::black));
        break;
    }
    p.restore();
}

void paintPage(QPainter &painter, const ReportDocument &doc, int page) {
    if (page < 0 || page >= doc.pageCount()) return;
    // Out-of-range pages paint nothing; px/mm follows the device's horizontal logical DPI.
    const double pxPerMm = painter.device()->logicalDpiX() / 25.4;
    for (const RenderedItem &it : doc.page(page).items) paintObject(painter, doc.object(it), it.rect, it.text, pxPerMm);
}

QImage pageImage(const ReportDocument &doc, int page, double dpi) {
    const QSizeF mm = doc.pageSizeMm();
    // A 210 mm width at 96 dpi gives round(793.7) = 794 px, at least 1.
    QImage img(qMax(1, qRound(mm.width() * dpi / 25.4)), qMax(1, qRound(mm.height() * dpi / 25.4)),
               QImage::Format_RGB32);
    // Setting dots per metre makes the image's logical DPI equal dpi, so paintPage's px/mm becomes
    // dpi/25.4.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintPage(p, doc, page);
    return img;
}

bool writePdf(const ReportDocument &doc, const QString &fileName, QString *error) {
    QByteArray pdf;
    QFile file(fileName);
    // Short-circuit order means the file is opened only after the PDF rendered, and a short write
    // or failed flush also counts as failure; the message is set only when error is non-null.
    const bool ok = paintCairoPdf(&pdf, doc.pageSizeMm(), doc.pageCount(), doc.reportTemplate().title,
                                  [&](QPainter &p, int page) { paintPage(p, doc, page); })
                    && file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() && file.flush();
    if (!ok && error) *error = QStringLiteral("无法写入文件：%1").arg(fileName);
    return ok;
}

}  // namespace modista::report
