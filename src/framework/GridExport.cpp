/*
 * Exports the visible columns of a table view to an .xlsx workbook through libxlsxwriter.
 * exportColumns describes each visible column in on-screen order. writeXlsx pulls rows from a
 * RowSource callback, starts a new sheet when one is full, and reports progress so the caller can
 * cancel. exportModel feeds rows from the view's model and exportStatement from a fresh run of the
 * grid's SQL. ExportGrid picks between them, asks for the file and runs a cancellable progress
 * dialog.
 */
#include "GridExport.h"
#include "SaveFile.h"
#include "GridLayout.h"
#include "NumberFormat.h"
#include "Database.h"
#include "LazyQueryModel.h"
#include "Prompter.h"
#include "PublicUnit.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QProgressDialog>
#include <QSqlRecord>
#include <QTableView>

#include <memory>
#include <vector>
#include <xlsxwriter.h>

namespace modista {

namespace {

// Row 0 of each sheet holds the titles, and data fills row 1 up to the last row libxlsxwriter
// allows, so a sheet takes LXW_ROW_MAX - 1 data rows.
constexpr qint64 kRowsPerSheet = LXW_ROW_MAX - 1; // one row for the titles
// Excel's limit on characters in one cell; longer text is cut to this length.
constexpr int kMaxCellText = 32767;

QString stripSortMark(QString title)
{
    // Removes one leading sort arrow, so "▲金额" becomes "金额".
    if (title.startsWith(QStringLiteral("▲")) || title.startsWith(QStringLiteral("▼")))
        title.remove(0, 1);
    return title;
}

bool isNumberType(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

void writeCell(lxw_worksheet *ws, lxw_row_t r, lxw_col_t c, const QVariant &v, bool numericText, lxw_format *number)
{
    if (!v.isValid() || v.isNull())
        return;
    const int id = v.typeId();
    if (isNumberType(id)) {
        worksheet_write_number(ws, r, c, v.toDouble(), number);
        return;
    }
    if (id == QMetaType::Bool) {
        worksheet_write_number(ws, r, c, v.toBool() ? 1 : 0, nullptr);
        return;
    }
    if (id == QMetaType::QByteArray)
        return; // pictures and other binary data have no cell form
    QString text;
    if (id == QMetaType::QDate)
        text = DateToText(v.toDate());
    else if (id == QMetaType::QDateTime)
        text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    else
        text = v.toString();
    // This is for columns whose database field is numeric but whose value arrives as text. Text
    // that parses is written as a number with the column's format, so "12.50" becomes 12.5;
    // anything else falls through as a string.
    if (numericText) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (ok) {
            worksheet_write_number(ws, r, c, d, number);
            return;
        }
    }
    if (text.size() > kMaxCellText)
        text.truncate(kMaxCellText);
    worksheet_write_string(ws, r, c, text.toUtf8().constData(), nullptr);
}

} // namespace

QList<ExportColumn> exportColumns(QTableView *grid)
{
    QList<ExportColumn> out;
    QAbstractItemModel *m = grid ? grid->model() : nullptr;
    if (!m)
        return out;
    auto *lazy = qobject_cast<LazyQueryModel *>(m);
    QHeaderView *h = grid->horizontalHeader();
    // Columns go in visual order, so moved columns keep their on-screen place. Hidden sections are
    // skipped, and modelColumn keeps the logical index used to read values.
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (logical < 0 || h->isSectionHidden(logical))
            continue;
        ExportColumn c;
        c.modelColumn = logical;
        c.title = stripSortMark(m->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString());
        c.widthPixels = h->sectionSize(logical);
        c.numericText = lazy && isNumberType(lazy->fieldType(logical).id());
        // Money columns get thousands separators and two decimals, price columns two decimals, and
        // the rest Excel's general format.
        switch (numberKindOf(modelFieldName(grid, logical))) {
        case NumberKind::Money: c.numberFormat = QStringLiteral("#,##0.00"); break;
        case NumberKind::Price: c.numberFormat = QStringLiteral("0.00"); break;
        default: break;
        }
        out << c;
    }
    return out;
}

ExportResult writeXlsx(const QString &file, const QList<ExportColumn> &columns, const RowSource &next,
                       const ExportProgress &progress)
{
    ExportResult res;
    // The workbook is built under file + ".part". The part file is renamed to the chosen name only
    // after a clean close, and is deleted when the export is cancelled or the write fails.
    const QString part = file + QStringLiteral(".part");
    QFile::remove(part);
    lxw_workbook_options opts{};
    // Constant-memory mode flushes each row when the next begins, keeping memory flat on large
    // exports. It requires rows to be written in ascending order on each sheet, which the loop
    // does.
    opts.constant_memory = LXW_TRUE;
    const QByteArray path = QFile::encodeName(part);
    lxw_workbook *wb = workbook_new_opt(path.constData(), &opts);
    if (!wb) {
        res.error = QStringLiteral("不能创建文件 %1").arg(file);
        return res;
    }
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    std::vector<lxw_format *> numbers(columns.size(), nullptr);
    for (size_t c = 0; c < numbers.size(); ++c) {
        if (columns[int(c)].numberFormat.isEmpty())
            continue;
        numbers[c] = workbook_add_format(wb);
        format_set_num_format(numbers[c], columns[int(c)].numberFormat.toUtf8().constData());
    }
    lxw_worksheet *ws = nullptr;
    int sheets = 0;
    qint64 onSheet = 0;
    auto newSheet = [&] {
        ++sheets;
        const QByteArray name = QStringLiteral("Sheet%1").arg(sheets).toUtf8();
        ws = workbook_add_worksheet(wb, name.constData());
        for (int c = 0; c < columns.size(); ++c) {
            // Pixel widths become character widths at 7 pixels each, clamped to 4–80; a 100-pixel
            // column gets about 14.3.
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::clamp(columns[c].widthPixels / 7.0, 4.0, 80.0),
                                 nullptr);
            worksheet_write_string(ws, 0, lxw_col_t(c), columns[c].title.toUtf8().constData(), bold);
        }
        onSheet = 0;
    };
    newSheet();
    QVariantList row;
    while (true) {
        row.clear();
        if (!next(row))
            break;
        // A full sheet starts the next one before the row is written. With LXW_ROW_MAX at
        // 1,048,576, 1,048,576 rows put 1,048,575 on Sheet1 and one on Sheet2.
        if (onSheet == kRowsPerSheet)
            newSheet();
        ++onSheet;
        for (int c = 0; c < columns.size() && c < row.size(); ++c)
            writeCell(ws, lxw_row_t(onSheet), lxw_col_t(c), row.at(c), columns[c].numericText, numbers[size_t(c)]);
        ++res.rows;
        // Every 500 rows progress is asked whether to go on; a false answer stops the loop and
        // marks the result cancelled.
        if (progress && res.rows % 500 == 0 && !progress(res.rows)) {
            res.cancelled = true;
            break;
        }
    }
    // The workbook is closed even when cancelled, so its memory is released before the part file
    // is deleted.
    const lxw_error err = workbook_close(wb);
    if (res.cancelled) {
        QFile::remove(part);
        return res;
    }
    if (err != LXW_NO_ERROR) {
        QFile::remove(part);
        res.error = QStringLiteral("写入 %1 失败：%2").arg(file, QString::fromUtf8(lxw_strerror(err)));
        return res;
    }
    // QFile::rename does not overwrite, so any existing target is removed first.
    QFile::remove(file);
    if (!QFile::rename(part, file)) {
        QFile::remove(part);
        res.error = QStringLiteral("不能写入文件 %1").arg(file);
        return res;
    }
    if (progress)
        progress(res.rows);
    res.ok = true;
    return res;
}

ExportResult exportModel(QAbstractItemModel *model, const QList<ExportColumn> &columns, const QString &file,
                         const ExportProgress &progress)
{
    // All rows are fetched first, so rowCount is final before the callback starts counting rows.
    if (auto *lazy = qobject_cast<LazyQueryModel *>(model))
        lazy->fetchAll();
    else
        while (model->canFetchMore({}))
            model->fetchMore({});
    int r = 0;
    return writeXlsx(
        file, columns,
        [&](QVariantList &row) {
            if (r >= model->rowCount())
                return false;
            for (const ExportColumn &c : columns)
                row << model->data(model->index(r, c.modelColumn), Qt::EditRole);
            ++r;
            return true;
        },
        progress);
}

ExportResult exportStatement(Database &db, const QString &sql, const QVariantList &params,
                             const QList<ExportColumn> &columns, const QString &file, const ExportProgress &progress)
{
    // Read on a connection of its own where another connection sees the
    // same rows: the rows stream as they come (SQLite steps the statement,
    // PostgreSQL sends a forward-only result row by row), and nothing the
    // progress dialog lets run can cut the stream short on a shared one.
    std::unique_ptr<Database> own;
    if (db.mayReadAside(sql)) {
        own = std::make_unique<Database>(db.params());
        // If a second connection cannot be opened, the shared one is used.
        if (!own->open())
            own.reset();
    }
    // q is declared after own, so it is destroyed before the connection it runs on.
    QSqlQuery q;
    try {
        q = (own ? *own : db).exec(sql, params);
    } catch (const DbError &e) {
        ExportResult res;
        res.error = e.message();
        return res;
    }
    return writeXlsx(
        file, columns,
        [&](QVariantList &row) {
            if (!q.next())
                return false;
            for (const ExportColumn &c : columns)
                row << q.value(c.modelColumn);
            return true;
        },
        progress);
}

qint64 ExportGrid(QTableView *grid, Database *db, QWidget *parent)
{
    if (!grid || !grid->model())
        return -1;
    const QList<ExportColumn> cols = exportColumns(grid);
    if (cols.isEmpty()) {
        prompter().message(QStringLiteral("温馨提示"), QStringLiteral("表格没有可导出的栏位。"),
                           Prompter::Icon::Information, Prompter::Buttons::Ok);
        return -1;
    }
    const QString file =
        askSaveFile(QStringLiteral("导出到 Excel"), QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("xlsx"));
    if (file.isEmpty())
        return -1;

    // A range of 0 to 0 gives a busy indicator with no total.
    QProgressDialog dlg(QStringLiteral("正在导出……"), QStringLiteral("取消"), 0, 0, parent ? parent : grid->window());
    dlg.setWindowTitle(QStringLiteral("导出"));
    dlg.setWindowModality(Qt::WindowModal);
    dlg.setMinimumDuration(0);
    dlg.setAutoClose(false);
    dlg.setAutoReset(false);
    dlg.hide();
    QElapsedTimer clock;
    clock.start();
    // Called every 500 rows and once at the end. It shows the dialog only after 400 ms, updates
    // the count and processes events so Cancel can be pressed; its return tells writeXlsx whether
    // to go on.
    const ExportProgress progress = [&](qint64 rows) {
        // a short export never shows the dialog
        if (!dlg.isVisible() && clock.elapsed() > 400)
            dlg.show();
        if (dlg.isVisible())
            dlg.setLabelText(QStringLiteral("已导出 %1 行……").arg(rows));
        QCoreApplication::processEvents();
        return !dlg.wasCanceled();
    };

    ExportResult res;
    auto *lazy = qobject_cast<LazyQueryModel *>(grid->model());
    // A lazily filled grid that has not fetched all its rows is exported by running its statement
    // again and streaming the result, instead of first loading every row into the model. Without a
    // Database it falls back to the model.
    if (lazy && db && lazy->isActive() && !lazy->isComplete())
        res = exportStatement(*db, lazy->statement(), lazy->parameters(), cols, file, progress);
    else
        res = exportModel(grid->model(), cols, file, progress);
    dlg.hide();
    // A cancel shows no message and, like every failure, returns -1; success returns the row
    // count.
    if (res.cancelled)
        return -1;
    if (!res.ok) {
        prompter().message(QStringLiteral("失败告示"), QStringLiteral("导出失败：%1").arg(res.error),
                           Prompter::Icon::Error, Prompter::Buttons::Ok);
        return -1;
    }
    prompter().message(QStringLiteral("温馨提示"), QStringLiteral("已导出 %1 行到 %2").arg(res.rows).arg(file),
                       Prompter::Icon::Information, Prompter::Buttons::Ok);
    return res.rows;
}

} // namespace modista
