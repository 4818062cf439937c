/*
 * Renders QPainter drawing into a PDF through cairo, with text laid out by pango so the PDF
 * carries real text. paintCairoPdf creates a PDF stream surface that appends to a QByteArray and
 * scales it so one device unit is 1/600 inch. For each page it begins a QPainter on a CairoDevice,
 * calls the paint callback, and shows the page. CairoDevice reports the page size and resolution
 * in those units; its CairoEngine draws with the shared cairo_t, maps each path, image and text
 * item through the painter's current transform itself, and applies the stored clip again inside a
 * cairo_save/cairo_restore pair on each drawing call.
 */
#include "CairoPdf.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>

#include <cstring>

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

namespace modista::report {

namespace {

// Device pixels per inch of the PDF device: QPainter lays text out at this
// resolution; cairo gets points.
constexpr int kDpi = 600;

class CairoEngine : public QPaintEngine {
public:
    CairoEngine() : QPaintEngine(AllFeatures) {}
    // Must be set before QPainter::begin; begin fails while no context is set.
    void setContext(cairo_t *cr) { m_cr = cr; }

    bool begin(QPaintDevice *) override
    {
        // Each page starts with no clip.
        m_clip = {};
        m_clipOn = false;
        return m_cr != nullptr;
    }
    bool end() override { return true; }
    Type type() const override { return User; }

    // Stores pen, brush, transform and clip from the painter; the drawing calls read them later.
    void updateState(const QPaintEngineState &s) override
    {
        const auto flags = s.state();
        if (flags & DirtyPen)
            m_pen = s.pen();
        if (flags & DirtyBrush)
            m_brush = s.brush();
        if (flags & DirtyTransform)
            m_matrix = s.transform();
        if (flags & DirtyClipEnabled)
            m_clipOn = s.isClipEnabled();
        if (flags & (DirtyClipPath | DirtyClipRegion)) {
            QPainterPath p;
            if (flags & DirtyClipPath)
                p = s.clipPath();
            else
                p.addRegion(s.clipRegion());
            // The clip is kept in device units, mapped by the transform in force now, so later
            // transform changes do not move it.
            p = m_matrix.map(p);
            // IntersectClip narrows an active clip; any other operation, or intersecting while
            // clipping is off, replaces it. NoClip turns clipping off but keeps the path.
            m_clip = s.clipOperation() == Qt::IntersectClip && m_clipOn ? m_clip.intersected(p) : p;
            m_clipOn = s.clipOperation() != Qt::NoClip;
        }
    }

    // Paths are mapped here because cairo's own matrix holds only the 72/600 scale.
    void drawPath(const QPainterPath &path) override { fillAndStroke(m_matrix.map(path), true); }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        // Fewer than two points draw nothing.
        if (count < 2)
            return;
        QPainterPath path(points[0]);
        for (int i = 1; i < count; ++i)
            path.lineTo(points[i]);
        // A polyline stays open and is only stroked; OddEvenMode keeps the path's default even-odd
        // fill.
        if (mode != PolylineMode)
            path.closeSubpath();
        if (mode == WindingMode)
            path.setFillRule(Qt::WindingFill);
        fillAndStroke(m_matrix.map(path), mode != PolylineMode);
    }

    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override { drawImage(r, pm.toImage(), sr, Qt::AutoColor); }

    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags) override
    {
        // A null image or an empty source rect draws nothing.
        if (image.isNull() || sr.isEmpty())
            return;
        // cairo owns the copy: the PDF may read it after this call
        const QImage img = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Both formats hold premultiplied 32-bit pixels in native byte order, so rows are copied
        // unchanged; cairo's stride can be wider than the image's rows, hence the row-by-row copy.
        cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width(), img.height());
        // Cairo requires a flush before its pixel data is written directly and mark_dirty after.
        cairo_surface_flush(surface);
        unsigned char *bits = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < img.height(); ++y)
            memcpy(bits + qsizetype(y) * stride, img.constScanLine(y), size_t(img.width()) * 4);
        cairo_surface_mark_dirty(surface);
        // The target is in device units. Clipping to it keeps the scaled source inside, and the
        // scale maps sr onto target: a 100-unit-wide sr drawn 600 units wide scales by 6.
        const QRectF target = m_matrix.mapRect(r);
        cairo_save(m_cr);
        applyClip();
        cairo_rectangle(m_cr, target.x(), target.y(), target.width(), target.height());
        cairo_clip(m_cr);
        cairo_translate(m_cr, target.x(), target.y());
        cairo_scale(m_cr, target.width() / sr.width(), target.height() / sr.height());
        // Offsetting by -sr puts the source rect's top-left at the target's origin.
        cairo_set_source_surface(m_cr, surface, -sr.x(), -sr.y());
        cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_GOOD);
        cairo_paint(m_cr);
        cairo_restore(m_cr);
        cairo_surface_destroy(surface);
    }

    // The text goes to pango as text: cairo then writes each glyph with the
    // characters it stands for, so a PDF's text reads back as drawn.
    void drawTextItem(const QPointF &p, const QTextItem &ti) override
    {
        const QString text = ti.text();
        if (text.isEmpty())
            return;
        const QFont f = ti.font();
        // A new layout for every text item. Hinting is off so glyph metrics are not rounded to the
        // grid of this device.
        PangoLayout *layout = pango_cairo_create_layout(m_cr);
        cairo_font_options_t *opts = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(pango_layout_get_context(layout), opts);
        cairo_font_options_destroy(opts);
        PangoFontDescription *desc = pango_font_description_new();
        pango_font_description_set_family(desc, f.family().toUtf8().constData());
        pango_font_description_set_weight(desc, f.bold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(desc, f.italic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        // A pixel size is taken as device units; a point size is converted at 600 dpi, so 10 pt
        // becomes 10 × 600 / 72 ≈ 83.3 units.
        const double px = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * kDpi / 72.0;
        pango_font_description_set_absolute_size(desc, px * PANGO_SCALE);
        pango_layout_set_font_description(layout, desc);
        pango_font_description_free(desc);
        const QByteArray utf8 = text.toUtf8();
        pango_layout_set_text(layout, utf8.constData(), int(utf8.size()));
        if (f.underline() || f.strikeOut()) {
            PangoAttrList *attrs = pango_attr_list_new();
            if (f.underline())
                pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
            if (f.strikeOut())
                pango_attr_list_insert(attrs, pango_attr_strikethrough_new(true));
            pango_layout_set_attributes(layout, attrs);
            pango_attr_list_unref(attrs);
        }
        // QPainter gives the baseline point while pango draws from the layout's top, so moving up
        // by the baseline puts the first line's baseline on p.
        const double baseline = double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
        cairo_save(m_cr);
        applyClip();
        const QPointF at = m_matrix.map(p);
        cairo_translate(m_cr, at.x(), at.y());
        // Only the transform's x and y scale is applied to the glyphs; the position was already
        // mapped and translated to.
        cairo_scale(m_cr, m_matrix.m11(), m_matrix.m22());
        setColor(m_pen.color());
        cairo_move_to(m_cr, 0, -baseline);
        pango_cairo_show_layout(m_cr, layout);
        cairo_restore(m_cr);
        g_object_unref(layout);
    }

private:
    void setColor(const QColor &c) { cairo_set_source_rgba(m_cr, c.redF(), c.greenF(), c.blueF(), c.alphaF()); }

    // Rebuilds a QPainterPath in cairo one element at a time; a CurveTo is followed by its two
    // data elements, which are read with it.
    void addPath(const QPainterPath &path)
    {
        cairo_new_path(m_cr);
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isMoveTo()) {
                cairo_move_to(m_cr, e.x, e.y);
            } else if (e.isLineTo()) {
                cairo_line_to(m_cr, e.x, e.y);
            } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
                const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
                cairo_curve_to(m_cr, e.x, e.y, c2.x, c2.y, end.x, end.y);
                i += 2;
            }
        }
        // a closed subpath ends where it began
        if (path.elementCount() > 2) {
            const QPainterPath::Element first = path.elementAt(0), last = path.elementAt(path.elementCount() - 1);
            if (first.x == last.x && first.y == last.y)
                cairo_close_path(m_cr);
        }
    }

    // Intersects cairo's clip with the stored clip. Every caller wraps it in
    // cairo_save/cairo_restore so the clip ends with the call.
    void applyClip()
    {
        if (!m_clipOn)
            return;
        addPath(m_clip);
        cairo_set_fill_rule(m_cr, m_clip.fillRule() == Qt::WindingFill ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(m_cr);
    }

    void fillAndStroke(const QPainterPath &path, bool fill)
    {
        cairo_save(m_cr);
        applyClip();
        addPath(path);
        cairo_set_fill_rule(m_cr, path.fillRule() == Qt::WindingFill ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        // fill_preserve keeps the path for the stroke that follows.
        if (fill && m_brush.style() != Qt::NoBrush) {
            setColor(m_brush.color());
            cairo_fill_preserve(m_cr);
        }
        if (m_pen.style() != Qt::NoPen) {
            // A pen width is scaled by the larger axis scale of the transform unless the pen is
            // cosmetic, and a zero width strokes one unit. Example: a 0.5 pen under a ×10
            // transform strokes 5 units wide.
            const double scale = qMax(std::abs(m_matrix.m11()), std::abs(m_matrix.m22()));
            const double w = m_pen.widthF() > 0 ? m_pen.widthF() * (m_pen.isCosmetic() ? 1 : scale) : 1;
            cairo_set_line_width(m_cr, w);
            cairo_set_line_cap(m_cr, m_pen.capStyle() == Qt::FlatCap     ? CAIRO_LINE_CAP_BUTT
                                     : m_pen.capStyle() == Qt::RoundCap ? CAIRO_LINE_CAP_ROUND
                                                                        : CAIRO_LINE_CAP_SQUARE);
            cairo_set_line_join(m_cr, m_pen.joinStyle() == Qt::RoundJoin   ? CAIRO_LINE_JOIN_ROUND
                                      : m_pen.joinStyle() == Qt::BevelJoin ? CAIRO_LINE_JOIN_BEVEL
                                                                           : CAIRO_LINE_JOIN_MITER);
            if (m_pen.style() != Qt::SolidLine) {
                std::vector<double> dashes;
                for (qreal d : m_pen.dashPattern())
                    dashes.push_back(d * w);
                if (!dashes.empty())
                    cairo_set_dash(m_cr, dashes.data(), int(dashes.size()), 0);
            }
            setColor(m_pen.color());
            cairo_stroke(m_cr);
        }
        // Clears the path so the next drawing starts empty.
        cairo_new_path(m_cr);
        cairo_restore(m_cr);
    }

    cairo_t *m_cr = nullptr;
    QPen m_pen;
    QBrush m_brush;
    QTransform m_matrix;
    QPainterPath m_clip;
    bool m_clipOn = false;
};

class CairoDevice : public QPaintDevice {
public:
    explicit CairoDevice(const QSizeF &mm) : m_mm(mm) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    CairoEngine &engine() { return m_engine; }

protected:
    // Sizes are in 600-dpi units: a page 210 mm wide is qRound(210 × 600 / 25.4) = 4961 units.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return qRound(m_mm.width() * kDpi / 25.4);
        case PdmHeight: return qRound(m_mm.height() * kDpi / 25.4);
        case PdmWidthMM: return qRound(m_mm.width());
        case PdmHeightMM: return qRound(m_mm.height());
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return kDpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSizeF m_mm;
    // paintEngine() is const, so the engine it hands out is mutable.
    mutable CairoEngine m_engine;
};

// Cairo's write callback: it appends each chunk to the QByteArray passed as closure and always
// reports success.
cairo_status_t writeTo(void *closure, const unsigned char *data, unsigned int length)
{
    auto *out = static_cast<QByteArray *>(closure);
    out->append(reinterpret_cast<const char *>(data), qsizetype(length));
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

bool paintCairoPdf(QByteArray *out, const QSizeF &pageMm, int pages, const QString &title,
                   const std::function<void(QPainter &, int)> &paint)
{
    // Millimetres to PDF points: 210 mm becomes 210 / 25.4 × 72 ≈ 595.3 pt.
    const double wPt = pageMm.width() / 25.4 * 72, hPt = pageMm.height() / 25.4 * 72;
    cairo_surface_t *surface = cairo_pdf_surface_create_for_stream(writeTo, out, wPt, hPt);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.toUtf8().constData());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Modista");
    cairo_t *cr = cairo_create(surface);
    // Device units are 1/600 inch; this scale turns them into the points of the surface.
    cairo_scale(cr, 72.0 / kDpi, 72.0 / kDpi);
    CairoDevice device(pageMm);
    device.engine().setContext(cr);
    bool ok = true;
    // A failed begin stops any later pages; the page that failed is still emitted.
    for (int i = 0; i < pages && ok; ++i) {
        QPainter p;
        ok = p.begin(&device);
        if (ok) {
            paint(p, i);
            p.end();
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing writes the rest of the PDF into out, so the status is read only after it.
    cairo_surface_finish(surface);
    ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

} // namespace modista::report
