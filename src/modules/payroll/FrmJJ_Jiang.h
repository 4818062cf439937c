#pragma once
#include "BFrmMulFieldBD.h"
#include "BFrmQry.h"

class QComboBox;
class QLabel;

namespace modista {

// A reward (奖励输入, JJ021) or a deduction (扣款输入, JJ022): one worker,
// one wage item, one date. Frozen once its date lies in a carried period.
class TJJ_JiangForm : public TBFrmMulFieldBDForm {
    Q_OBJECT
public:
    // `reward`: JJ021 over JJ_Jiang with the "加" items; else JJ022.
    explicit TJJ_JiangForm(ModuleHost &host, QWidget *parent = nullptr) : TJJ_JiangForm(host, true, parent) {}
    TJJ_JiangForm(ModuleHost &host, bool reward, QWidget *parent);
    void InitForm() override;
    void NewRecord() override;
    void EditRecord() override;
    void CopyRecord() override;
    bool SaveRecord() override;
    void DeleteRecord() override;
    void FindRecord() override;
    void SetBrowseMode(bool browse) override;
    void LimitForUserLevel() override;
    // Enter in "工号": one worker by number or name fills it.
    void DBEdit2KeyPress();
    // Enter in "数量": amount = unit amount × count.
    void DBEdit7KeyPress();
    // Shows the record `sno`, as the lists open it.
    void ShowRecord(const QString &sno);

    QComboBox *ItemBox = nullptr;
    QLineEdit *EMName = nullptr; // 姓名, not stored
    QAction *btnSelYW = nullptr;

private:
    ServerTableModel::SaveResult serverChecks(bool isNew, const QString &storedKey, bool removing);
    QVariantMap typedAward() const;
    bool m_reward;
};

class TJJ_FaForm : public TJJ_JiangForm {
    Q_OBJECT
public:
    explicit TJJ_FaForm(ModuleHost &host, QWidget *parent = nullptr) : TJJ_JiangForm(host, false, parent) {}
};

// The rewards (奖励查询, JJ030) or deductions (扣款查询, JJ031).
class TJJ_JiangQryForm : public TBaseQryForm {
    Q_OBJECT
public:
    explicit TJJ_JiangQryForm(ModuleHost &host, QWidget *parent = nullptr) : TJJ_JiangQryForm(host, true, parent) {}
    TJJ_JiangQryForm(ModuleHost &host, bool reward, QWidget *parent);
    void DoPrint() override;
    void OpenRecord(const QVariantMap &row) override;
    QDateEdit *DTP1 = nullptr, *DTP2 = nullptr;
    QLineEdit *EMID = nullptr;

private:
    bool m_reward;
};

class TJJ_FaQryForm : public TJJ_JiangQryForm {
    Q_OBJECT
public:
    explicit TJJ_FaQryForm(ModuleHost &host, QWidget *parent = nullptr) : TJJ_JiangQryForm(host, false, parent) {}
};

// The "…" button of a worker box in a list's filter: the worker chosen
// goes into the box and the list is searched again.
void addWorkerButton(TBaseQryForm &form, QLineEdit *box);

} // namespace modista
