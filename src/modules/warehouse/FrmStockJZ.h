#pragma once
#include "BaseFrm.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace modista {

// Month-end closing of every warehouse, and the opening closing.
class TStockJZForm : public TBaseCtrlForm {
    Q_OBJECT
public:
    explicit TStockJZForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    bool closeMonth();
    bool openingClose();

    QLineEdit *SNO = nullptr;
    QDateEdit *DTP = nullptr;
    QLineEdit *Dt1 = nullptr;

private:
    QString m_previous;
};

// Removes the latest closing (never the opening one).
class TStockJZReForm : public TBaseCtrlForm {
    Q_OBJECT
public:
    explicit TStockJZReForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    bool reverse();
    // "保存": a backup before reversing, for those with the backup right
    bool backupFirst();
};

// Empties the stock balances of one warehouse, or every balance at or below zero.
class TStockClearForm : public TBaseCtrlForm {
    Q_OBJECT
public:
    explicit TStockClearForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    bool clearWarehouse();
    bool clearEmpty();
    QComboBox *Stor = nullptr;
};

} // namespace modista
