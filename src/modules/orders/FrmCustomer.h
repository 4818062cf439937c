#pragma once
#include "BFrmMinFieldBD.h"

namespace modista {

// The customer list: the grid dictionary over KeHu with a quick entry by
// code, short and full name, and the transport companies and modes as the
// pick lists of their columns.
class TCustomerForm : public TBFrmMinFieldBDForm {
    Q_OBJECT
public:
    explicit TCustomerForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    void QuickAdd() override;
    bool SaveRecords() override;

    QLineEdit *edtForshort = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void showAll();
};

} // namespace modista
