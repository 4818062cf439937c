#pragma once
#include "BFrmMulDataSet.h"

class QStandardItemModel;

namespace modista {

class DocumentEngine;

namespace payroll {
// A price list that piece work relies on is not deleted.
void declarePriceList(DocumentEngine &engine);
} // namespace payroll

// The process prices of a style (款式工序工价): one line per process.
class TJJ_ProdGXPriceForm : public TBFrmMulDataSetForm {
    Q_OBJECT
public:
    explicit TJJ_ProdGXPriceForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    bool CheckBeforeSave() override;
    bool BeforeLinePost(int row) override;
    // The chosen process as a new line, unless the list has it already.
    void GXGridDblClick();
    // The price list of the style typed in the quick-find box.
    void edtSNOQKeyPress();

    QTableView *GXGrid = nullptr;
    QStandardItemModel *GXDataSet = nullptr;
};

} // namespace modista
