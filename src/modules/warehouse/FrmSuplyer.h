#pragma once
#include "BFrmMulFieldBD.h"
#include "BFrmQry.h"

class QPlainTextEdit;

namespace modista {

// Suppliers of the warehouse, one record at a time.
class TSuplyerForm : public TBFrmMulFieldBDForm {
    Q_OBJECT
public:
    explicit TSuplyerForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    void NewRecord() override;
    void CopyRecord() override;
    bool SaveRecord() override;
    // The quick-find box takes a code or a short name.
    void FindRecord() override;

    QLineEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr, *DBEdit5 = nullptr,
              *DBEdit6 = nullptr, *DBEdit7 = nullptr, *DBEdit8 = nullptr;
    QPlainTextEdit *DBMemo1 = nullptr;
    bool IsNew = false;
};

// The supplier list; mode 2 picks a code into an edit box.
class TSuplyerQryForm : public TBaseQryForm {
    Q_OBJECT
public:
    explicit TSuplyerQryForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    void DataSelExecute() override;
    void OpenRecord(const QVariantMap &row) override;
};

} // namespace modista
