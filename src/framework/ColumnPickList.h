#pragma once
#include <QStringList>

class QTableView;

namespace modista {

// The grid column over `field` offers `items` in a drop-down while its cell
// is edited; anything else may still be typed. The list is the column's
// from now on, whatever layout is applied later. False when no column of
// the grid's model has that field.
bool setColumnPickList(QTableView *grid, const QString &field, const QStringList &items);

} // namespace modista
