#pragma once
#include "BFrmMulFieldBD.h"
#include "BFrmQry.h"

class QComboBox;
class QPlainTextEdit;

namespace modista {

// Materials, one record at a time.
class TMaterialsForm : public TBFrmMulFieldBDForm {
    Q_OBJECT
public:
    explicit TMaterialsForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    void SetBrowseMode(bool browse) override;
    void NewRecord() override;
    void CopyRecord() override;
    bool SaveRecord() override;
    // Shows the material with this code (case ignored).
    void showCode(const QString &code);

    QLineEdit *DBEID = nullptr, *DBEName = nullptr, *DBESize = nullptr, *DBEdit3 = nullptr, *DBEStor = nullptr,
              *DBEGYS = nullptr, *DBEdit1 = nullptr, *DBEdit2 = nullptr;
    QComboBox *cbStyle = nullptr;
    QPlainTextEdit *DBMRemark = nullptr;
    QAction *btnSel = nullptr;
    // Set by New, cleared by a save; a copy is saved without the duplicate test.
    bool IsNew = false;
};

// The material list; also the material pick list (mode 2 into an edit box,
// mode 4 into a document's lines).
class TMaterialsQryForm : public TBaseQryForm {
    Q_OBJECT
public:
    explicit TMaterialsQryForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    void DataSelExecute() override;
    void OpenRecord(const QVariantMap &row) override;

    QComboBox *ClassName = nullptr;
    QLineEdit *SupID = nullptr;
};

// Opens the materials form through the main window on one material.
void showMaterial(ModuleHost &host, const QString &code);
// The material list in pick mode 2: the chosen code goes into edit.
bool SelectMaterialForEdit(ModuleHost &host, QLineEdit *edit);

} // namespace modista
