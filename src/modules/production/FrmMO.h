#pragma once
#include "production/ProductionData.h"
#include "BFrmQry.h"

#include <QStandardItemModel>

class QLabel;
class QPushButton;

namespace modista {

// "生产单": waiting styles are chosen into a production order, scheduled into
// the colour-and-size cross table with its measurement sheet, saved and
// printed. Stored orders are shown, never edited here.
class TMOForm : public TBaseQryForm {
    Q_OBJECT
public:
    explicit TMOForm(ModuleHost &host, QWidget *parent = nullptr);

    void InitForm() override;
    void SetBrowseMode(bool browse) override;
    void DoPrint() override;
    void DesignReport() override;

    void FileNewExecute();
    void FileSaveExecute();
    void FileCancleExecute();
    void WaiteGridDblClick(int row);
    void btnGetDataClick();
    void btnAllClick();
    // Positions on the order with that number (exact) and shows it.
    bool OpenOrderBySNO(const QString &sno);

    bool editing() const { return m_editing; }
    const production::ProductionDraft &draft() const { return m_draft; }

    QTableView *WaiteGrid = nullptr;
    LazyQueryModel *WaitingList = nullptr;
    QTableView *MOWeiGrid = nullptr;
    QStandardItemModel *Detail = nullptr;  // the cross table shown
    QStandardItemModel *MOBOM = nullptr;   // the measurement sheet shown
    // what a printout reads: the detail padded to RCount - 1 rows with the
    // header on every row, the sheet, and the styles with their pictures
    QStandardItemModel *PrintDetail = nullptr;
    QStandardItemModel *PrintSheet = nullptr;
    QStandardItemModel *KWDataSet = nullptr;
    QPushButton *btnGetData = nullptr, *btnAll = nullptr;
    QLineEdit *edID = nullptr, *edSumQty = nullptr, *edLimitDate = nullptr, *edKNO = nullptr, *edForshort = nullptr,
              *edSNO = nullptr, *edSDate = nullptr, *edWriter = nullptr, *edBeiZhu = nullptr, *edWeiList = nullptr;

protected:
    bool hasUnsavedEdits() override { return m_editing; }
    bool saveEdits() override;
    void dropEdits() override;
    void showEvent(QShowEvent *e) override;

private:
    void openWaitingList();
    void showDraft();
    void ShowCurrentOrder(const QString &sno);
    void move(int kind); // 0 prior, 1 next, 2 last
    void fillPrintModels();
    bool save();

    production::ProductionDraft m_draft;
    bool m_editing = false;
    QString m_shown; // number of the stored order on screen
};

} // namespace modista
