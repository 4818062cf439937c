/*
 * One picker window, shared per TMyPubClass, serves both customers and outside factories. Each
 * call of SelectCusSup sets the row to fill and the mode, then runs it on the named table. On a
 * choice with a non-blank ID, choose() writes that ID into the target's KNO and its short name
 * into ForShort before closing through the base form.
 */
#include "orders/CustomerPicker.h"

namespace modista {

TSelectCusGYSForm::TSelectCusGYSForm(Database &db, QWidget *parent)
    : TSelectBaseForm(db, QStringLiteral("ID"), QStringLiteral("ForShort"), parent)
{
    setObjectName(QStringLiteral("SelectCusGYSForm"));
}

void TSelectCusGYSForm::choose()
{
    const QString id = currentValue(QStringLiteral("ID")).toString();
    // A blank ID writes nothing to the target, but the base choose still runs.
    if (!id.trimmed().isEmpty()) {
        writeTargetField(target, QStringLiteral("KNO"), id);
        writeTargetField(target, QStringLiteral("ForShort"), currentValue(QStringLiteral("ForShort")));
    }
    TSelectBaseForm::choose();
}

bool SelectCusSup(TMyPubClass &pub, const FieldTarget &target, const QString &kind, int mode)
{
    // The window is reused, so target and mode must be set before every run or the last caller's
    // row would be filled.
    TSelectCusGYSForm *f = sharedPicker<TSelectCusGYSForm>(pub);
    f->target = target;
    f->mode = mode;
    return runPicker(pub, *f, kind, QStringLiteral("Other02"));
}

} // namespace modista
