#pragma once
#include "SelectForms.h"

namespace modista {

// Customers and courier companies that settle bills (vCusAndQuck).
class TSelCusQuickForm : public TSelectBaseForm {
    Q_OBJECT
public:
    explicit TSelCusQuickForm(Database &db, QWidget *parent = nullptr);
    FieldTarget target; // mode 1, 3: AccCom; mode 2: KNO and Name
    int mode = 0;

protected:
    void choose() override;
};

// Expense items (AccItems): each pick fills the current line of the
// expense voucher or appends one; the dialog stays open.
class TSelItemsForm : public TSelectBaseForm {
    Q_OBJECT
public:
    explicit TSelItemsForm(Database &db, QWidget *parent = nullptr);
    FieldTarget target;
    int mode = 1;

protected:
    void choose() override;
};

} // namespace modista
