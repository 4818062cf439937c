#pragma once
#include "BFrmMulDataSet.h"
#include "BFrmMulFieldBD.h"
#include "BFrmQry.h"
#include "finance/FinancePosting.h"

class QComboBox;
class QDateEdit;
class QLabel;

namespace modista {

class FormRegistry;

// What the invoice, receipt, payment and transfer forms share: one record
// at a time, numbered at its first save, its checks in the clerk's order
// and, inside the save's and the deletion's transaction, the right and the
// closing date as the server has them.
class TAccRecordForm : public TBFrmMulFieldBDForm {
    Q_OBJECT
public:
    TAccRecordForm(ModuleHost &host, const QString &formId, finance::RecordKind kind, QWidget *parent = nullptr);
    void InitForm() override;
    void NewRecord() override;
    void EditRecord() override;
    void CopyRecord() override;
    bool SaveRecord() override;
    void DeleteRecord() override;
    void FindRecord() override;
    void SetBrowseMode(bool browse) override;
    void LimitForUserLevel() override;

    QComboBox *combo(const QString &field) const;
    QLabel *PartyName = nullptr; // the short name beside the code box

protected:
    QLineEdit *addEdit(const QString &label, const QString &field);
    QComboBox *addCombo(const QString &label, const QString &field, bool editable = false);
    // Enter in the code box: exactly one match by code or short name fills it.
    void lookUpParty();
    // The code box of the customer or supplier: its short name beside it,
    // Enter to look it up, and the picker button.
    void addPartyPicker(const QString &buttonName, const QString &hint);
    // Enter looks the party up; leaving the box or moving to another record
    // shows the short name of the code it holds.
    void watchPartyBox(QLineEdit *code);
    void showPartyName();
    QVariantMap typedValues();
    finance::RecordKind m_kind;
    QString m_partyField, m_partyTable;
    QList<QAction *> m_pickers;

private:
    ServerTableModel::SaveResult serverChecks(bool isNew, const QString &storedKey, bool removing = false);
    QString m_formId;
};

class TAccSPForm : public TAccRecordForm {
    Q_OBJECT
public:
    explicit TAccSPForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
};

class TAcc_IncomeForm : public TAccRecordForm {
    Q_OBJECT
public:
    explicit TAcc_IncomeForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
};

class TAcc_PayForm : public TAccRecordForm {
    Q_OBJECT
public:
    explicit TAcc_PayForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
};

class TAcc_InOutForm : public TAccRecordForm {
    Q_OBJECT
public:
    explicit TAcc_InOutForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
};

// Receipts against invoices and expense vouchers: header and lines, saved
// through their procedures, closing date and right checked inside the save.
class TAccDocForm : public TBFrmMulDataSetForm {
    Q_OBJECT
public:
    TAccDocForm(ModuleHost &host, const QString &formId, QWidget *parent = nullptr);
    ~TAccDocForm() override;
    void InitForm() override;
    bool CheckDocumentDate(const QDate &date) override;
    bool BeforeLinePost(int row) override;
    void NewDocument() override;

protected:
    QString m_formId, m_amount;
    std::unique_ptr<DocumentWriter> m_writer;
};

class TAccIncomeForm : public TAccDocForm, public PickTarget {
    Q_OBJECT
public:
    explicit TAccIncomeForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    bool CheckBeforeSave() override;
    // "引入": the open invoices of the settlement unit, picked into the lines.
    void importInvoices();
    void appendRow(const QVariantMap &row) override;
    QLineEdit *EdtKNO = nullptr;
};

class TAccFYForm : public TAccDocForm {
    Q_OBJECT
public:
    explicit TAccFYForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    void importItems();
};

// Closing a period, and the opening closing.
class TAcc_JZForm : public TBaseCtrlForm {
    Q_OBJECT
public:
    explicit TAcc_JZForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    bool closePeriod();
    bool openingClose();
    QLineEdit *SNO = nullptr, *Dt1 = nullptr;
    QDateEdit *DTP = nullptr;
};

// Taking back the latest closing; its Save backs the database up.
class TAcc_JZReForm : public TBaseCtrlForm {
    Q_OBJECT
public:
    explicit TAcc_JZReForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    bool reverse();
};

class TAcc_SoftBForm : public TBaseCtrlForm {
    Q_OBJECT
public:
    explicit TAcc_SoftBForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    bool save();
    QDateEdit *DTP = nullptr;
};

// A finance list: select, order, totals and filters set by its FormID.
class TAccQryForm : public TBaseQryForm {
    Q_OBJECT
public:
    TAccQryForm(ModuleHost &host, const QString &formId, QWidget *parent = nullptr);
    void InitForm() override;
    void BuildWhere() override;
    void OpenRecord(const QVariantMap &row) override;
    void DataSelExecute() override;
    // "结单" (Acc006) and "反结单" (Acc007); false when nothing changed.
    bool closeInvoice(bool reopen);
    QString pickUnit; // Acc006 in pick mode: the settlement unit searched for

private:
    QString m_formId, m_fixedWhere, m_open;
};

// Customer and supplier statements with their opening and running balance.
class TAcc_WLForm : public TBaseQryForm {
    Q_OBJECT
public:
    TAcc_WLForm(ModuleHost &host, finance::Party party, QWidget *parent = nullptr);
    void InitForm() override;
    // The filter boxes are the procedure's, not the list's: no where part.
    void BuildWhere() override;
    void RunQuery() override;
    // Every customer (supplier) with a balance, one PDF each into `folder`;
    // the number written.
    int writeAllStatements(const QString &folder);
    QLineEdit *KNO = nullptr;
    QDateEdit *DTP1 = nullptr, *DTP2 = nullptr;
    finance::StatementRun lastRun = finance::StatementRun::NotRun;

private:
    finance::Party m_party;
};

// Receivables or payables by age, with totals and a bar chart.
class TAccAgeingForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TAccAgeingForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    void refresh();
    QComboBox *Kind = nullptr;
    QDateEdit *AsOf = nullptr;
    QTableView *Grid = nullptr;
    QWidget *Chart = nullptr;
    QList<finance::AgeingRow> rows;
};

namespace finance {
void registerFinanceForms(FormRegistry &registry);
}

} // namespace modista
