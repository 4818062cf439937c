#pragma once
#include "BaseFrm.h"

class QCheckBox;
class QDateEdit;
class QLabel;

namespace modista {

// "数据备份": the whole database to a file the user names, with a progress
// dialog while the server writes it.
class TBackUpForm : public TBaseCtrlForm {
    Q_OBJECT
public:
    explicit TBackUpForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    bool backup();
};

// "数据恢复": the database replaced by a backup the user picks.
class TDataRestorForm : public TBaseCtrlForm {
    Q_OBJECT
public:
    explicit TDataRestorForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    bool restore();
};

// "数据清空": documents before a date, or all business data, removed in one
// transaction after a backup is offered.
class TDataClearForm : public TBaseCtrlForm {
    Q_OBJECT
public:
    explicit TDataClearForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    bool clear();
    bool backup();

    QDateEdit *DTP = nullptr;
    QCheckBox *cbBasic = nullptr; // "删除基本资料"
    QLabel *lblResult = nullptr;
};

// A backup as the backup window makes it: the right of "数据备份", the file
// asked for, the progress dialog, the log, message 23 or 24. True when written.
bool backupWithProgress(TBaseForm &form);

} // namespace modista
