/*
 * Opens the supplier picker and copies the chosen supplier's code or short name into a line edit
 * or into named dataset fields. Both entry points build a TSelSupForm over the base database, pass
 * it to runPicker with the Supplyer table and the supplier list's layout, and write only when that
 * call reports a choice.
 */
#include "warehouse/SupplierPicker.h"
#include "PubClass.h"

#include <QLineEdit>

namespace modista {

// the supplier list's layout titles the picker's columns
static const QString kSupplierList = QStringLiteral("Stor051");

TSelSupForm::TSelSupForm(Database &db, QWidget *parent)
    : TSelectBaseForm(db, QStringLiteral("SupID"), QStringLiteral("SupForshort"), parent)
{
    setObjectName(QStringLiteral("SelSupForm"));
    m_clickChooses = false;
    m_orderAlways = true;
}

bool SelectSupplierForEdit(TMyPubClass &pub, int mode, QLineEdit *edit)
{
    TSelSupForm f(pub.BaseDB());
    if (!runPicker(pub, f, QStringLiteral("Supplyer"), kSupplierList))
        return false;
    if (edit && (mode == 1 || mode == 2))
        edit->setText(f.currentValue(mode == 1 ? QStringLiteral("SupID") : QStringLiteral("SupForshort")).toString());
    return true;
}

bool SelectSupplierForDataSet(TMyPubClass &pub, int mode, const FieldTarget &target)
{
    TSelSupForm f(pub.BaseDB());
    if (!runPicker(pub, f, QStringLiteral("Supplyer"), kSupplierList))
        return false;
    // Mode 2 writes both SupID and SupForshort here, while the edit variant writes only the short
    // name; any other mode writes nothing but still returns true after a choice.
    if (mode == 1 || mode == 2)
        writeTargetField(target, QStringLiteral("SupID"), f.currentValue(QStringLiteral("SupID")));
    if (mode == 2)
        writeTargetField(target, QStringLiteral("SupForshort"), f.currentValue(QStringLiteral("SupForshort")));
    return true;
}

} // namespace modista
