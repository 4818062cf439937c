#pragma once
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace modista {

class Database;

// A grid column as it is exported: the model column, its title as shown.
struct ExportColumn {
    int modelColumn = 0;
    QString title;
    int widthPixels = 80;
    bool numericText = false; // exact decimals that arrive as text
    QString numberFormat;     // the cells' number format, as the grid shows its kind
};

// The grid's visible columns in display order, titles without sort marks.
QList<ExportColumn> exportColumns(QTableView *grid);

struct ExportResult {
    bool ok = false;
    bool cancelled = false;
    qint64 rows = 0;
    QString error;
};

// Called every few hundred rows with the rows written; false cancels.
using ExportProgress = std::function<bool(qint64 rows)>;
// Fills `row` with the next row's values (one per column); false at the end.
using RowSource = std::function<bool(QVariantList &row)>;

// Writes a title row and the rows to an .xlsx file (a new sheet every
// million rows). The file appears only when it is complete.
ExportResult writeXlsx(const QString &file, const QList<ExportColumn> &columns, const RowSource &next,
                       const ExportProgress &progress = {});

// The rows of a model (every row; a lazily fetched one is fetched first).
ExportResult exportModel(QAbstractItemModel *model, const QList<ExportColumn> &columns, const QString &file,
                         const ExportProgress &progress = {});
// The rows of a statement, read as they come instead of held in memory.
ExportResult exportStatement(Database &db, const QString &sql, const QVariantList &params,
                             const QList<ExportColumn> &columns, const QString &file,
                             const ExportProgress &progress = {});

// The common service: asks for a file name, writes the grid's visible
// columns and rows with a progress dialog, reports the outcome. A list that
// is not fully loaded is read again from its statement. Returns the rows
// written, -1 when cancelled or failed.
qint64 ExportGrid(QTableView *grid, Database *db = nullptr, QWidget *parent = nullptr);

} // namespace modista
