#pragma once
#include "BFrmMulFieldBD.h"
#include "BFrmQry.h"

class QComboBox;
class QStandardItemModel;
class QTableView;

namespace modista {

// The worker register (员工档案) with the fixed wage items each worker
// gets every month, at the worker's own amount.
class TJJ_EmplyoeerForm : public TBFrmMulFieldBDForm {
    Q_OBJECT
public:
    explicit TJJ_EmplyoeerForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    void NewRecord() override;
    void EditRecord() override;
    void CopyRecord() override;
    bool SaveRecord() override;
    void FindRecord() override;
    // The worker `id`, as the worker list opens it.
    void ShowWorker(const QString &id);
    // "加入": the chosen fixed item with its usual amount.
    void bNewClick();

    QComboBox *cbDept = nullptr, *cbJiGuan = nullptr, *cbSex = nullptr, *cbLeiXing = nullptr;
    ServerTableModel *ItemQuery = nullptr;
    QTableView *ItemsGD = nullptr; // 可选工资项目
    QStandardItemModel *ItemsGDModel = nullptr;
    bool IsNew = false;

private:
    void fillChoices();
    QString m_loadedId; // the number as the server has it, while editing
};

// The worker list (员工查询).
class TJJ_EmployeerQryForm : public TBaseQryForm {
    Q_OBJECT
public:
    explicit TJJ_EmployeerQryForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    void OpenRecord(const QVariantMap &row) override;
};

} // namespace modista
