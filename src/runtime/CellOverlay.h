#pragma once

class QColor;
class QModelIndex;
class QPainter;
class QRect;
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

// A share of a whole (0 to 1) as a see-through bar from the cell's left
// edge, the cell's figure still readable through it; the lists that show
// progress draw it this one way.
void paintShareBar(QPainter *painter, const QRect &cell, double share, const QColor &fill);

} // namespace modista
