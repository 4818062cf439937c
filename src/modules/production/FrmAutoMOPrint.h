#pragma once
#include "BFrmQry.h"

class QLabel;
class QPushButton;

namespace modista {

class LazyQueryModel;

// What both purchasing forms share: a list of styles with waiting order
// quantity, a batch computed from some of them, printed, then saved
// ("打印结束"), which marks the order lines it was computed from.
// List state: the style list is usable, the batch panel, Save and Cancel
// are not; the working state is the reverse.
class TPurchaseBatchForm : public TBaseQryForm {
    Q_OBJECT
public:
    explicit TPurchaseBatchForm(ModuleHost &host, QWidget *parent = nullptr);

    QWidget *BottomPanel = nullptr;
    QPushButton *btnFinish = nullptr; // "打印结束", the same as Save
    QLabel *NumberLabel = nullptr;

    bool working() const { return m_working; }
    bool printed() const { return m_printed; }
    QString batchNumber() const { return m_number; }

    // Save: only for a printed batch, after message 101.
    void FileSaveExecute();
    // Cancel: a printed batch asks message 102 first (Yes saves it, No
    // drops it, Cancel keeps it on screen); otherwise the batch is dropped.
    void FileCancleExecute();

protected:
    // The list, opened again (after a save, on showing the form).
    void RunQuery() override = 0;
    // Stores the batch in one transaction; returns its number. Throws.
    virtual QString saveBatch() = 0;
    // The batch's requirement leaves the screen.
    virtual void clearBatch() {}
    void startBatch();
    void setPrinted() { m_printed = true; }
    void setListState(bool list);
    // A small read-only grid over `model` with its titles and widths.
    QTableView *addGrid(LazyQueryModel *model, const QString &name, const QString &accessibleName);
    static void showColumns(QTableView *grid, const QList<QPair<QString, int>> &titles);

    bool hasUnsavedEdits() override { return m_printed; }
    bool saveEdits() override { return save(); }
    void dropEdits() override { dropBatch(); }

private:
    bool save();
    void dropBatch();
    bool m_working = false, m_printed = false;
    QString m_number;
};

// "采购单" (Sale006): the purchase sheet of one style. A double click on a
// waiting style computes its requirement (autoMOPrint): fabric and lining
// per colour, accessories, and rib, zip and contrast colours; printing lays
// the three lists side by side.
class TautoMOPrintForm : public TPurchaseBatchForm {
    Q_OBJECT
public:
    explicit TautoMOPrintForm(ModuleHost &host, QWidget *parent = nullptr);

    LazyQueryModel *MianLiQuery = nullptr, *FuQuery = nullptr, *ZhuangQuery = nullptr, *PrintQuery = nullptr;
    QTableView *MianLiGrid = nullptr, *FuGrid = nullptr, *ZhuangGrid = nullptr;

    void InitForm() override;
    void RunQuery() override;
    // DataGridDblClick: the style of the list's current row.
    void DataSelExecute() override;
    void DoPrint() override;
    void DesignReport() override;
    QString batchStyle() const { return m_style; }

protected:
    QString saveBatch() override;
    void clearBatch() override;

private:
    void openRequirement();
    QString m_style;
    QString m_lastStyle, m_lastStamp; // the style computed last, and its waiting lines then
};

} // namespace modista
