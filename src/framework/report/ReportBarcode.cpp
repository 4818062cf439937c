/*
 * Draws linear and 2D barcodes with the zint library. The data is encoded into zint's vector
 * output, and each dark rectangle is painted with QPainter, scaled into a rectangle the caller
 * gives. A fixed table maps case-insensitive symbology keys to zint ids and marks which ones are
 * matrix codes; the key list, the matrix test and the drawing call all read that table. Matrix
 * codes keep square modules and are centred. Linear codes stretch to fill the rectangle and may
 * give up a bottom strip to readable text in the report's font. When drawing fails, a red crossed
 * box is painted and a message goes to the optional error pointer.
 */
#include "ReportBarcode.h"

#include <QPainter>
#include <memory>
#include <zint.h>

namespace modista::report {

namespace {

// One row of the lookup table: the key a template stores, the zint symbology id, and whether the
// code is two-dimensional, which changes quiet zone, text, ECI and scaling.
struct Symbology {
    const char *key;
    int id;
    bool matrix;
};

constexpr Symbology kSymbologies[] = {
    {"code128", BARCODE_CODE128, false}, {"code39", BARCODE_CODE39, false},
    {"ean13", BARCODE_EANX, false},      {"qr", BARCODE_QRCODE, true},
    {"datamatrix", BARCODE_DATAMATRIX, true}, {"pdf417", BARCODE_PDF417, true},
};

// Linear search ignoring case, so "QR" and "qr" both match; an unknown key gives nullptr, which
// callers treat as an error.
const Symbology *find(const QString &key) {
    for (const auto &s : kSymbologies)
        if (key.compare(QLatin1String(s.key), Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

// Lets unique_ptr free the zint symbol on every return path of paintBarcode, including the
// encode-failure branch.
struct ZintDeleter {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

// Save and restore keep the caller's pen and brush intact; the pen width 0 is cosmetic, so the box
// stays a thin line at any scale.
void paintPlaceholder(QPainter &p, const QRectF &rect, const QString &why) {
    p.save();
    p.setPen(QPen(QColor(200, 0, 0), 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect);
    p.drawLine(rect.topLeft(), rect.bottomRight());
    p.drawLine(rect.topRight(), rect.bottomLeft());
    p.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, why);
    p.restore();
}

}  // namespace

// Keys come out in table order, which is the order the designer's symbology combo lists them.
QStringList barcodeSymbologies() {
    QStringList keys;
    for (const auto &s : kSymbologies) keys << QString::fromLatin1(s.key);
    return keys;
}

bool isMatrixSymbology(const QString &key) {
    const Symbology *s = find(key);
    return s && s->matrix;
}

bool paintBarcode(QPainter &painter, const QRectF &rect, const QString &symbology, const QString &data,
                  bool showText, const QFont &textFont, const QColor &color, QString *error) {
    const Symbology *sym = find(symbology);
    // A known symbology with empty data draws nothing, so a blank field prints blank; an unknown
    // key, or data that cannot fit a zero-sized rect, gets the marked placeholder.
    if (!sym || data.isEmpty() || rect.width() <= 0 || rect.height() <= 0) {
        if (error) *error = sym ? QStringLiteral("条码内容为空") : QStringLiteral("未知的条码类型");
        if (!data.isEmpty() || !sym) paintPlaceholder(painter, rect, QStringLiteral("条码错误"));
        return false;
    }
    std::unique_ptr<zint_symbol, ZintDeleter> z(ZBarcode_Create());
    z->symbology = sym->id;
    z->input_mode = UNICODE_MODE;
    z->show_hrt = 0;  // the text is ours, in the report's font
    if (!sym->matrix) z->whitespace_width = 10;  // quiet zone scanners need
    const QByteArray utf8 = data.toUtf8();
    // Any character above U+00FF sets wide, which for matrix codes switches the ECI mode below.
    bool wide = false;
    for (const QChar c : data)
        if (c.unicode() > 0xff) wide = true;
    if (sym->matrix && wide) z->eci = 26;  // UTF-8, so Chinese text encodes
    if (sym->id == BARCODE_QRCODE) z->option_1 = 2;  // error correction M
    const int rc = ZBarcode_Encode_and_Buffer_Vector(z.get(), reinterpret_cast<const unsigned char *>(utf8.constData()),
                                                     int(utf8.size()), 0);
    if (rc >= ZINT_ERROR || !z->vector) {
        if (error) *error = QString::fromUtf8(z->errtxt);
        paintPlaceholder(painter, rect, QStringLiteral("条码错误"));
        return false;
    }
    const zint_vector *v = z->vector;
    QRectF area = rect;
    QRectF textRect;
    // The text strip comes from the bottom only for linear codes and only when the font is shorter
    // than 60% of the rect. For example, with a 100 px rect and a 14 px font, the bars get 86 px;
    // with a 20 px rect, 14 exceeds 12, so the bars fill it all and no text is drawn.
    if (!sym->matrix && showText) {
        const QFontMetricsF fm(textFont, painter.device());
        const double th = fm.height();
        if (th < rect.height() * 0.6) {
            textRect = QRectF(rect.left(), rect.bottom() - th, rect.width(), th);
            area.setBottom(rect.bottom() - th);
        }
    }
    // Module coordinates are mapped separately on each axis, so linear bars stretch to the full
    // area. Matrix codes take the smaller scale and are centred: an area of 200×100 with a 50×50
    // symbol gives sx=4 and sy=2, so both become 2, and the symbol is shifted 50 px right.
    double sx = area.width() / v->width;
    double sy = area.height() / v->height;
    QPointF origin = area.topLeft();
    if (sym->matrix) {
        sx = sy = qMin(sx, sy);
        origin += QPointF((area.width() - v->width * sx) / 2, (area.height() - v->height * sy) / 2);
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // zint hands back the rectangles as a linked list; only dark ones are filled, so the
    // background behind the code shows through.
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next) {
        if (r->colour == 8) continue;  // white
        painter.drawRect(QRectF(origin.x() + r->x * sx, origin.y() + r->y * sy, r->width * sx, r->height * sy));
    }
    // textRect stays null unless the strip was reserved above, so matrix codes and cramped rects
    // get no text.
    if (!textRect.isNull()) {
        painter.setPen(color);
        painter.setFont(textFont);
        painter.drawText(textRect, Qt::AlignCenter, data);
    }
    painter.restore();
    return true;
}

}  // namespace modista::report
