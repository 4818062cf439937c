#pragma once
#include "BaseFrm.h"
#include "DocumentEngine.h"

#include <QDate>
#include <memory>

class QDataWidgetMapper;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSqlTableModel;
class QTableView;
class QTimer;

namespace modista {

class LineGrid;

// The header-and-lines document: a work copy of one document in the local
// store, edited in place, written to the server in one transaction on save.
class TBFrmMulDataSetForm : public TBaseForm {
    Q_OBJECT
public:
    TBFrmMulDataSetForm(ModuleHost &host, QWidget *parent = nullptr);
    ~TBFrmMulDataSetForm() override;

    // Components module forms use by these names.
    QSqlTableModel *MasterQuery = nullptr;
    QSqlTableModel *DetailQuery = nullptr;
    QTableView *DataGrid = nullptr;
    QWidget *plMaster = nullptr;
    QLineEdit *edtSNOQ = nullptr;
    QLabel *SumLabel = nullptr;
    QLabel *lbState = nullptr; // the document's status word, above the header
    QPlainTextEdit *Memo1 = nullptr;
    QAction *FileReflash = nullptr;

    QString SNO;
    bool IsNew = false;
    QString SumSQL; // totals over the local lines; its first row is shown under the grid
    DocumentEngine *engine() const { return m_engine.get(); }

    // Virtual operations.
    virtual void NewDocument();
    virtual void EditDocument();
    virtual void CancelEdit();
    virtual void CopyDocument();
    virtual bool SaveDocument();
    virtual void AuditDocument();
    virtual void UnauditDocument();
    virtual void ReloadGridLayout();
    virtual void ClearLocal();
    virtual void ReopenLocal();
    // A line whose Qty is 0 stops the save with message 3 (the engine
    // refuses it too); every other line is handed to CheckLine.
    virtual bool CheckBeforeSave();
    virtual bool CheckLine(int row) { Q_UNUSED(row) return true; }
    // The closing-date check of the form's area; the base accepts every date.
    virtual bool CheckDocumentDate(const QDate &date) { Q_UNUSED(date) return true; }
    virtual void LoadDocument();
    void DeleteDocument();

    void SetSNO(const QString &number) { SNO = number; }
    QString FindSNO(int kind);

    // Header and line values of the work copy.
    QVariant masterValue(const QString &field) const;
    void setMasterValue(const QString &field, const QVariant &value);
    QVariant lineValue(int row, const QString &field) const;
    void setLineValue(int row, const QString &field, const QVariant &value);
    int currentLine() const;
    // A stored line deleted on screen, kept marked until the save.
    bool isRemoved(int row) const;
    // A new line at the end, numbered, then handed to NewLine.
    virtual int appendLine();
    // A line was just made: a module carries values from the last one.
    virtual void NewLine(int row) { Q_UNUSED(row) }
    // A line is about to be kept (the cursor leaves it, or the note is
    // saved): a module fills what follows from it; false removes the line
    // (one without its code, say).
    virtual bool BeforeLinePost(int row) { Q_UNUSED(row) return true; }
    // Inside the save's transaction, once the note is on the server under
    // its number: fields that follow from the number. True when it changed
    // the server's rows (the form then shows them).
    virtual bool AfterServerWrite(Database &server, const QString &sno)
    {
        Q_UNUSED(server) Q_UNUSED(sno)
        return false;
    }
    // Filling lines from the records their codes name. Each writes into
    // line `row` (the current line when -1), skipping fields the lines lack.
    // The style's name, colour, specification and unit; false when no
    // single style has the code.
    virtual bool FillProductLine(const QString &code, int row = -1);
    // The material's name, specification and unit; a code the material
    // list does not have opens the list to pick from.
    virtual void FillMaterialLine(const QString &code, int row = -1);
    // The material list picking lines into this document: the first lands
    // in `row` while it has no material name yet, the rest in new lines.
    virtual void SelectMaterial(int row = -1);
    // As FillMaterialLine from the stock of warehouse `stor`, with its
    // average price; mode 5 (a stock-take) adds the book quantity.
    void FillStockLine(const QString &code, const QString &stor, int row = -1, int mode = 4);
    // The stock list of `stor`, already searched, picking lines as SelectMaterial does.
    void SelectStock(const QString &stor, int row = -1, int mode = 4);
    // Writes values into a line; fillingLine() is true meanwhile, so a
    // module's reaction to typed values stays out of it.
    void writeLine(int row, const QVariantMap &values);
    bool fillingLine() const { return m_fillingLine; }
    // The lists the pickers open, by FormID.
    static const QString kMaterialListId;
    static const QString kStockListId;

    // A further line table of the document, after InitForm (see
    // DocumentEngine::addLineSet): its model over the work table of that
    // name, loaded, saved, copied and deleted with the document.
    QSqlTableModel *addLineSet(const QString &table);
    QSqlTableModel *lineSet(const QString &table) const;
    // A titled grid over a line set, under the lines; its columns from the
    // SysGrid layout `gridName` when one is named.
    LineGrid *addLineSetGrid(const QString &table, const QString &title, const QString &gridName = {});
    // A new row at the end of a line set, numbered after the last.
    int appendLineSetRow(const QString &table);
    // Header edit box bound to a field, with its label as buddy.
    QWidget *addMasterField(const QString &label, const QString &field, QWidget *editor = nullptr, int row = -1,
                            int column = -1);

    void InitForm() override;
    void SetBrowseMode(bool browse) override;
    void DoPrint() override;
    void DesignReport() override;
    void AddReport() override;
    void EditGridLayout() override;
    bool hasUnsavedEdits() override { return !m_browse && MasterQuery; }

protected:
    QTableView *exportedGrid() override { return DataGrid; }
    bool previewKey(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showFailure(const QString &text) override;
    bool saveEdits() override { return CheckBeforeSave() && SaveDocument(); }
    void dropEdits() override { CancelEdit(); }
    void refreshSums();
    void showState();
    // Puts the cursor on a header box (line -1) or a line's cell.
    void focusLineOrField(const QString &field, int line);
    bool m_browse = true;

private:
    void buildUi();
    void openModels();
    struct LineSetView {
        QSqlTableModel *model = nullptr;
        LineGrid *grid = nullptr;
        QString gridName;
    };
    QList<LineSetView> m_lineSets;
    void selectLineSets();
    bool submitLineSets();
    QString lineSetErrors() const;
    std::unique_ptr<DocumentEngine> m_engine;
    QDataWidgetMapper *m_mapper = nullptr;
    QGridLayout *m_masterGrid = nullptr;
    QTimer *m_memoTimer = nullptr;
    int m_masterFields = 0;
    bool m_fillingLine = false;
    void pickInto(const QString &listId, int row, int mode, const QString &stor);
};

} // namespace modista
