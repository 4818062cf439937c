#pragma once
#include "production/FrmAutoMOPrint.h"

class QTabWidget;

namespace modista {

// "集中采购" (Sale008): central purchasing for several styles. Styles are
// chosen in the list (a click toggles "采购", "全选" chooses all; the
// choice stays in the list), "计算" computes each chosen style's
// requirement (pPO) onto the pages "面布", "里布" and "辅料", each printed
// with the template of that name.
class TPOForm : public TPurchaseBatchForm {
    Q_OBJECT
public:
    explicit TPOForm(ModuleHost &host, QWidget *parent = nullptr);

    QTabWidget *Pages = nullptr;
    LazyQueryModel *MianQuery = nullptr, *LiQuery = nullptr, *FuQuery = nullptr;
    QTableView *MianGrid = nullptr, *LiGrid = nullptr, *FuGrid = nullptr;

    void InitForm() override;
    void RunQuery() override;
    // "计算"
    void DataSelExecute() override;
    // "全选"
    void selectAll();
    void DoPrint() override;
    void DesignReport() override;
    // Sorts the accessories page by the column, ascending first, then descending.
    void FuGridTitleClick(int column);

protected:
    QString saveBatch() override;
    void clearBatch() override;

private:
    LazyQueryModel *pageModel() const;
    QString pageTemplate() const;
    void markTemplate();
    void showAccessories();
    QString m_fuSort;
    bool m_fuAsc = true;
};

} // namespace modista
