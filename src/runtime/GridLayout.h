#pragma once
#include <QList>
#include <QString>

class QAbstractItemModel;
class QAbstractItemView;
class QTableView;

namespace modista {

class Database;

struct GridColumn {
    QString fieldName;
    QString title;
    int width = 80;
    QString titleAlign; // "左", "中", "右"; anything else keeps the default
    QString cellAlign;
    bool visible = true;
    QString fontColor = QStringLiteral("clWindowText");
    bool readOnly = false;
};

// Visible columns of a stored layout, in display order.
QList<GridColumn> loadGridLayout(Database &db, const QString &formNo, const QString &gridName);

// Shows exactly the layout's columns, in its order, with its titles, widths,
// alignments and colours. Fields are matched by the model's field names
// (header text before any title was set). Price columns (FRMMONEY, PRICE)
// are hidden when showPrices is false; FRMMONEY shows `decimals` places.
// The module's own drawing and editors stay: the layout's column settings
// wrap the delegate the module set for the column, or for the whole grid,
// before or after this call; a read-only column opens no editor whatever
// that delegate would do. A module QStyledItemDelegate shapes its cells in
// initStyleOption/displayText, where the layout can add its settings.
QList<GridColumn> ApplyGridLayout(Database &db, const QString &formNo, const QString &gridName,
                                  bool showPrices, int decimals, QTableView *grid);
void applyGridColumns(const QList<GridColumn> &columns, bool showPrices, int decimals, QTableView *grid);

// True when the grid's layout makes the column read-only.
bool columnReadOnly(QAbstractItemView *grid, int modelColumn);

// A title the module gives a column while it runs (a size or colour name
// over a quantity column). Every layout applied to the grid afterwards keeps
// it; an empty title gives the column its layout's title back.
void setColumnTitle(QTableView *grid, const QString &field, const QString &title);

// The model's field name of a column, kept under this header role once a
// layout has replaced the visible title.
inline constexpr int kFieldNameRole = 0x0100 + 77;
QString modelFieldName(QTableView *grid, int modelColumn);
QString modelFieldName(const QAbstractItemModel *model, int modelColumn);

} // namespace modista
