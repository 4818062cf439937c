/*
 * Prints wage slips to PDF and describes the bank list's columns. writeWageSlipsPdf runs the
 * caller's select, finds each wage column by name in the current row, and draws one slip per row
 * into a third of an A4 page. A slip has a head, a worker line, a wrapped grid of captions over
 * amounts, a signature line and a dashed cut line. The item captions come with the source, so Item
 * n of a row is labelled with the caption whose n it carries.
 */
#include "payroll/WageSlips.h"
#include "Database.h"
#include "GridExport.h"
#include "MessageCatalogue.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QSqlRecord>

namespace modista::payroll {

namespace {

// Returns blank for NULL or empty, otherwise the amount with two decimals through Money, so an
// unset item leaves an empty cell rather than 0.00.
QString amount(const QVariant &v)
{
    if (v.isNull() || v.toString().isEmpty())
        return QString();
    return Money::fromVariant(v).toString(2);
}

// Looks a column up by name without regard to case. A column that is absent gives an invalid
// QVariant, which amount() shows as blank.
QVariant field(const QSqlQuery &q, const QString &name)
{
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return q.value(i);
    return {};
}

} // namespace

int writeWageSlipsPdf(Database &db, const WageSlipSource &source, const QString &path)
{
    QSqlQuery q = db.exec(source.statement, source.params);
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    pdf.setResolution(150);
    pdf.setTitle(QStringLiteral("工资条"));
    QPainter p;
    if (!p.begin(&pdf))
        throw RuleError(Msg::Failed, {}, path);
    const int width = pdf.width();
    // Each slip owns a third of the printable height; slot 0, 1 or 2 picks which third.
    const int slipHeight = pdf.height() / 3;
    QFont font = p.font();
    font.setPointSize(9);
    p.setFont(font);
    const int line = p.fontMetrics().height() + 6;
    int written = 0;
    while (q.next()) {
        const int slot = written % 3;
        // Every third slip after the first starts a new page: slips 0 to 2 fill page one, and slip
        // 3 opens page two.
        if (written > 0 && slot == 0)
            pdf.newPage();
        const int top = slot * slipHeight;
        // the slip's head
        QFont bold = font;
        bold.setBold(true);
        bold.setPointSize(11);
        p.setFont(bold);
        p.drawText(QRect(0, top, width, line + 8), Qt::AlignHCenter | Qt::AlignVCenter,
                   QStringLiteral("工资条  %1").arg(field(q, QStringLiteral("SNO")).toString().trimmed()));
        p.setFont(font);
        p.drawText(QRect(0, top + line + 8, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("工号：%1    姓名：%2    部门：%3")
                       .arg(field(q, QStringLiteral("EMID")).toString().trimmed(),
                            field(q, QStringLiteral("EMName")).toString().trimmed(),
                            field(q, QStringLiteral("Dept")).toString().trimmed()));
        // the items, as a two-row table wrapped to the width
        QList<QPair<QString, QString>> cells{{QStringLiteral("上期结存"), amount(field(q, QStringLiteral("fm_Prior")))},
                                             {QStringLiteral("基本工资"), amount(field(q, QStringLiteral("fm_Base")))}};
        for (const WageItem &it : source.items)
            cells.append({it.caption + (it.addOrRed.isEmpty() ? QString() : QStringLiteral("(%1)").arg(it.addOrRed)),
                          amount(field(q, QStringLiteral("Item%1").arg(it.n)))});
        cells.append({QStringLiteral("应发金额"), amount(field(q, QStringLiteral("fm_Total")))});
        cells.append({QStringLiteral("实发金额"), amount(field(q, QStringLiteral("fm_Fa")))});
        cells.append({QStringLiteral("本期结存"), amount(field(q, QStringLiteral("fm_Cun")))});
        // Eight cells to a row. With the five fixed cells and ten items, fifteen cells wrap into
        // rows of 8 and 7, each row two lines high plus a gap.
        const int perRow = 8;
        const int cellWidth = width / perRow;
        int y = top + 2 * line + 16;
        for (int i = 0; i < cells.size(); i += perRow) {
            for (int c = 0; c < perRow && i + c < cells.size(); ++c) {
                const QRect head(c * cellWidth, y, cellWidth, line);
                const QRect value(c * cellWidth, y + line, cellWidth, line);
                p.drawRect(head);
                p.drawRect(value);
                p.drawText(head.adjusted(3, 0, -3, 0), Qt::AlignCenter, cells[i + c].first);
                p.drawText(value.adjusted(3, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter, cells[i + c].second);
            }
            y += 2 * line + 6;
        }
        p.drawText(QRect(0, y + 4, width, line), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("签名：__________"));
        // where the slips are cut apart
        if (slot < 2) {
            QPen dashed(Qt::gray);
            dashed.setStyle(Qt::DashLine);
            p.save();
            p.setPen(dashed);
            p.drawLine(0, top + slipHeight - 4, width, top + slipHeight - 4);
            p.restore();
        }
        ++written;
    }
    p.end();
    return written;
}

// The columns take model columns 0 to 3 in order, so the model must give worker number, name,
// account and paid amount in that order. The account column is wider, and the amount is flagged as
// numeric text with the format #,##0.00.
QList<ExportColumn> bankListColumns()
{
    QList<ExportColumn> cols;
    const char *titles[] = {"工号", "姓名", "工资帐号", "实发金额"};
    for (int i = 0; i < 4; ++i) {
        ExportColumn c;
        c.modelColumn = i;
        c.title = QString::fromUtf8(titles[i]);
        c.widthPixels = i == 2 ? 180 : 90;
        if (i == 3) {
            c.numericText = true;
            c.numberFormat = QStringLiteral("#,##0.00");
        }
        cols << c;
    }
    return cols;
}

} // namespace modista::payroll
