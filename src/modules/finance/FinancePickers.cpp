/*
 * Two pick-list dialogs built on TSelectBaseForm, both keyed by ID with Name shown. Each overrides
 * choose() to write the current row into a FieldTarget that the caller set beforehand, with the
 * fields chosen by mode. The settling-party picker then closes through the base choose(). The
 * expense-item picker writes into a grid row, appending a new row when needed, and calls
 * markChosen() instead, so it stays open.
 */
#include "finance/FinancePickers.h"

namespace modista {

TSelCusQuickForm::TSelCusQuickForm(Database &db, QWidget *parent)
    : TSelectBaseForm(db, QStringLiteral("ID"), QStringLiteral("Name"), parent)
{
    setObjectName(QStringLiteral("SelCusQuickForm"));
}

void TSelCusQuickForm::choose()
{
    const QVariant name = currentValue(QStringLiteral("Name"));
    // With no current row nothing is written, but the base choose() still runs. A mode other than
    // 1, 2 or 3 writes nothing.
    if (currentRow() >= 0) {
        if (mode == 1 || mode == 3) {
            writeTargetField(target, QStringLiteral("AccCom"), name);
        } else if (mode == 2) {
            writeTargetField(target, QStringLiteral("KNO"), currentValue(QStringLiteral("ID")));
            writeTargetField(target, QStringLiteral("Name"), name);
        }
    }
    TSelectBaseForm::choose();
}

TSelItemsForm::TSelItemsForm(Database &db, QWidget *parent)
    : TSelectBaseForm(db, QStringLiteral("ID"), QStringLiteral("Name"), parent)
{
    setObjectName(QStringLiteral("SelItemsForm"));
    m_clickChooses = false;
}

void TSelItemsForm::choose()
{
    // Acts only in mode 1 with a selected row and a target model; otherwise the pick is ignored.
    if (mode != 1 || currentRow() < 0 || !target.model)
        return;
    QAbstractItemModel *m = target.model;
    const int itemCol = targetColumn(m, QStringLiteral("ItemID"));
    // a filled line stays; the pick goes onto a new one
    if (target.row < 0 || (itemCol >= 0 && !m->index(target.row, itemCol).data().toString().trimmed().isEmpty())) {
        // If the model refuses the insert, nothing is written.
        if (!m->insertRows(m->rowCount(), 1))
            return;
        target.row = m->rowCount() - 1;
    }
    writeTargetField(target, QStringLiteral("ItemID"), currentValue(QStringLiteral("ID")));
    writeTargetField(target, QStringLiteral("ItemName"), currentValue(QStringLiteral("Name")));
    markChosen();
}

} // namespace modista
