#pragma once

class QModelIndex;
class QPainter;
class QStyleOptionViewItem;

namespace modista {

// A module delegate that draws over its cells (a bar behind a figure) puts
// that drawing here: a column laid out by a stored grid layout paints the
// cell its own way and then this, where a QStyledItemDelegate's paint
// override would be passed over.
class CellOverlay {
public:
    virtual ~CellOverlay() = default;
    virtual void paintOver(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const = 0;
};

} // namespace modista
