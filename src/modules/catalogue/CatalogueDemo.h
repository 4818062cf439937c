#pragma once
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

namespace modista {

class Database;

// The catalogue's part of the demo factory: the company row, categories,
// fabrics, sizes, size positions, colours and thirty styles with their lines.
void loadCatalogueDemo(Database &db);
// The thirty styles' pictures, drawn, into the shared folder's Pictures.
void writeCatalogueDemoPictures(const QString &shareFolder);
// A style picture drawn for demonstrations and measurements: a garment of
// kind `kind` (0 shirt, 1 trousers, 2 dress, 3 jacket) in `colour`, with the
// code written under it.
QImage drawStylePicture(const QString &code, int kind, const QColor &colour, const QSize &size = {600, 750});

} // namespace modista
