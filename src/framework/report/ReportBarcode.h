#pragma once

// Barcodes and 2D codes through zint, drawn as vector rectangles so they
// stay sharp on paper and in PDF.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace modista::report {

QStringList barcodeSymbologies();  // the keys a template may use
bool isMatrixSymbology(const QString &key);

// Draws data as the given symbology into rect (device pixels). Returns false
// and draws a marked placeholder when zint refuses the data.
bool paintBarcode(QPainter &painter, const QRectF &rect, const QString &symbology, const QString &data,
                  bool showText, const QFont &textFont, const QColor &color, QString *error = nullptr);

}  // namespace modista::report
