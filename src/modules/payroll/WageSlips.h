#pragma once
#include "payroll/Wages.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace modista {
class Database;
struct ExportColumn;
} // namespace modista

// Wage slips and the bank's list, from the rows of a wage list.
namespace modista::payroll {

struct WageSlipSource {
    QString statement; // select of wage rows (JJ_GZMonthTP or JJ_GZMonth)
    QVariantList params;
    QList<WageItem> items; // the captions of the period
};

// One slip per row, three to an A4 page, cut lines between them: worker,
// period, base, every captioned item, total, paid and carried. Returns the
// slips written.
int writeWageSlipsPdf(Database &db, const WageSlipSource &source, const QString &path);

// 工号, 姓名, 工资帐号, 实发金额: what the bank needs of a carried month.
QList<ExportColumn> bankListColumns();

} // namespace modista::payroll
