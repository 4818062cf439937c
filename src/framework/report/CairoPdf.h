#pragma once

// PDF through cairo and pango: QPainter drawing goes to a cairo PDF surface,
// text as text, so that the file's text layer reads back as drawn.

#include <QByteArray>
#include <QPainter>
#include <QSizeF>
#include <QString>
#include <functional>

namespace modista::report {

// Paints `pages` pages of pageMm with `paint`(painter, page) into a PDF.
bool paintCairoPdf(QByteArray *out, const QSizeF &pageMm, int pages, const QString &title,
                   const std::function<void(QPainter &, int)> &paint);

}  // namespace modista::report
