#pragma once
#include "BFrmQry.h"

class QComboBox;
class QDateEdit;

namespace modista {

// "操作日志": who did what, where and when, a week to tomorrow at first.
class TUseLogForm : public TBaseQryForm {
    Q_OBJECT
public:
    explicit TUseLogForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    void DoPrint() override;
    // The row's document in the module that logged it.
    void OpenRecord(const QVariantMap &row) override;

    QDateEdit *DTP1 = nullptr, *DTP2 = nullptr;
    QComboBox *FormName = nullptr, *Users = nullptr;
    QLineEdit *SNO = nullptr;
};

} // namespace modista
