#pragma once
#include "BaseFrm.h"
#include "ServerTableModel.h"

class QDataWidgetMapper;
class QDate;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace modista {

// The one-record form: a record with many fields in edit boxes bound to a
// server table (FormInfo TBName1), browsed by its key. New, edit and copy
// wait for Save, which writes in one transaction; delete is written at once.
class TBFrmMulFieldBDForm : public TBaseForm {
    Q_OBJECT
public:
    void showFailure(const QString &text) override;
    explicit TBFrmMulFieldBDForm(ModuleHost &host, QWidget *parent = nullptr);
    ~TBFrmMulFieldBDForm() override;

    ServerTableModel *MDataSet = nullptr;
    QDataWidgetMapper *Mapper = nullptr;
    QWidget *PLQuick = nullptr; // quick find, hidden unless a module form shows it
    QLineEdit *edtID = nullptr;
    QWidget *plFields = nullptr; // where addField puts the edit boxes
    QLabel *StatusLabel = nullptr;
    QAction *FileReflash = nullptr;
    QVariantList SqlParams; // values for the '?' marks of SqlWhere

    // An edit box bound to `field`, labelled, read-only while browsing; a
    // QLineEdit unless the caller hands its own editor.
    QWidget *addField(const QString &label, const QString &field, QWidget *editor = nullptr);
    // The key the form browses by: the code (MDataSet->codeFields), else the
    // primary key, else ID.
    QString keyField() const;
    int currentRow() const;
    void setCurrentRow(int row);
    QVariant fieldValue(const QString &field) const;
    void setFieldValue(const QString &field, const QVariant &value);
    bool isBrowsing() const { return m_browse; }
    // A record dated on or before the finance closing date is frozen:
    // message 12 and false. The text form reads YYYY-MM-DD.
    using TBaseForm::CheckAccDate;
    bool CheckAccDate(const QString &isoDate);

    // Virtual operations, in the order module forms override them.
    virtual void NewRecord();
    virtual void EditRecord();
    virtual void CancelEdit();
    virtual void CopyRecord();
    virtual void ReloadAll();
    virtual void FindRecord();
    virtual bool SaveRecord();
    virtual void DeleteRecord();

    void InitForm() override;
    void SetBrowseMode(bool browse) override;
    void LoadCaptions() override;
    void DoPrint() override;
    void DesignReport() override;
    void AddReport() override;

protected:
    void showRefusal(const ServerTableModel::SaveResult &r);
    void postEdits();
    // First, previous, next, last (0..3).
    void moveTo(int where);
    void findKey(const QVariant &key);

private:
    void buildUi();
    QGridLayout *m_fieldGrid = nullptr;
    QList<QPair<QString, QWidget *>> m_fields;
    bool m_browse = true;
};

} // namespace modista
