#pragma once
#include "SelectForms.h"

namespace modista {

// Suppliers of the warehouse (Supplyer: SupID, SupForshort).
class TSelSupForm : public TSelectBaseForm {
    Q_OBJECT
public:
    explicit TSelSupForm(Database &db, QWidget *parent = nullptr);
};

// Each returns true when the picker was closed by a choice.
// Mode 1 writes SupID, mode 2 SupForshort into the box.
bool SelectSupplierForEdit(TMyPubClass &pub, int mode, QLineEdit *edit);
// Mode 1 writes SupID; mode 2 SupID and SupForshort, into the fields of those names.
bool SelectSupplierForDataSet(TMyPubClass &pub, int mode, const FieldTarget &target);

} // namespace modista
