#pragma once
#include "BaseFrm.h"
#include "DBGrid.h"
#include "ServerTableModel.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace modista {

// The grid dictionary: one server table, named by the FormInfo row, edited
// in place in a grid laid out by the row's Grid1. Edits wait until Save,
// which writes them all in one transaction; Cancel drops them. The main
// window opens it for every dictionary item; module forms derive from it.
class TBFrmMinFieldBDForm : public TBaseForm {
    Q_OBJECT
public:
    void showFailure(const QString &text) override;
    explicit TBFrmMinFieldBDForm(ModuleHost &host, QWidget *parent = nullptr);
    ~TBFrmMinFieldBDForm() override;

    // What the main window does for a dictionary item: the form for
    // `formId`, initialised and captioned; nullptr (message 28 shown) when
    // its table cannot be opened.
    static TBFrmMinFieldBDForm *openDictionary(ModuleHost &host, const QString &formId, QWidget *parent = nullptr);

    ServerTableModel *MDataSet = nullptr;
    TDBGrid *DataGrid = nullptr;
    QWidget *PLKeyIn = nullptr; // quick entry, hidden unless a module form shows it
    QLineEdit *edtID = nullptr, *edID = nullptr, *edtName = nullptr;
    QPushButton *btnOK = nullptr;
    QLabel *StatusLabel = nullptr; // the last refusal, in words
    QAction *FileReflash = nullptr;
    // Values for the '?' marks of SqlWhere, which module forms set before FindRecord.
    QVariantList SqlParams;

    bool isReady() const { return m_ready; }
    bool isBrowsing() const { return m_browse; }
    int currentRow() const;
    void setCurrentRow(int row, int column = -1);

    // Virtual operations, in the order module forms override them.
    virtual void NewRecord();
    virtual void EditRecord();
    virtual void CancelEdit();
    virtual void CopyRecord();
    virtual void FindRecord();
    virtual void QuickAdd();
    virtual void ReloadAll();
    // Save: posts the open cell and writes every pending change; false
    // (with the reason shown) leaves the form editing with its changes.
    virtual bool SaveRecords();
    virtual void DeleteRecord();

    void InitForm() override;
    void SetBrowseMode(bool browse) override;
    void LoadCaptions() override;
    void DoPrint() override;
    void DesignReport() override;
    void AddReport() override;
    void EditGridLayout() override;
    bool hasUnsavedEdits() override;

protected:
    QTableView *exportedGrid() override;
    bool previewKey(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool saveEdits() override { return SaveRecords(); }
    void dropEdits() override { CancelEdit(); }
    void applyLayout();
    void showRefusal(const ServerTableModel::SaveResult &r);
    // Moves to the first, previous, next or last row (0..3).
    void moveTo(int where);

private:
    void buildUi();
    bool m_ready = false;
    bool m_browse = true;
    bool m_placed = false;
};

} // namespace modista
