#pragma once
#include "BFrmQry.h"
#include "BaseFrm.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QStandardItemModel;
class QTableView;

namespace modista {

// The order of the items on the wage slip (工资条项目顺序).
class TJJ_ItemOrdForm : public TBaseCtrlForm {
    Q_OBJECT
public:
    explicit TJJ_ItemOrdForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    // Double click on an item: it goes onto the current position.
    void DBGrid2DblClick();
    // Double click on a position: 加 and 减 change places.
    void DBGrid1DblClick();
    // Pop-up menu: "取消" clears the position, "加"/"减" set it.
    void setSign(const QString &sign);
    void clearPosition();
    bool save();
    void reload();

    QTableView *DBGrid1 = nullptr, *DBGrid2 = nullptr;
    QStandardItemModel *Positions = nullptr, *Items = nullptr;

private:
    bool m_changed = false;
};

// Generating a period's wages (工资生成).
class TJJ_GZCreateForm : public TBaseCtrlForm {
    Q_OBJECT
public:
    explicit TJJ_GZCreateForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    bool generate();

    QLineEdit *SNO = nullptr;
    QDateEdit *DTP1 = nullptr, *DTP2 = nullptr, *LastDate = nullptr;
    QComboBox *cbPoint = nullptr;
};

// What the three wage lists share: the work table's or the carried rows,
// item columns titled by the captions their period was generated with,
// the titles also as report variables Item1…Item20, and the slips as PDF.
class TJJ_WageQryForm : public TBaseQryForm {
    Q_OBJECT
public:
    TJJ_WageQryForm(ModuleHost &host, const QString &formId, QWidget *parent = nullptr);
    void BuildWhere() override;
    void RunQuery() override;
    // One slip per worker of the list, three to a page.
    bool writeSlips(const QString &path);
    // The list for the bank as .xlsx: worker, name, account, amount paid.
    bool writeBankList(const QString &path);

protected:
    // "银行发放表": the list for the bank, written where the clerk says.
    void addBankListButton();
    // The period whose captions title the item columns.
    virtual QString titlePeriod();
    QString m_fixedWhere;
    QString m_table;
};

// Checking the generated wages (工资条修正), with the worker's piece work below.
class TJJ_GZEditForm : public TJJ_WageQryForm {
    Q_OBJECT
public:
    explicit TJJ_GZEditForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    void RunQuery() override;
    void showPieceWork();

    QLineEdit *EMID = nullptr;
    QComboBox *Dept = nullptr;
    QTableView *DBGrid1 = nullptr;
    QStandardItemModel *PieceWork = nullptr;

protected:
    QString titlePeriod() override;

private:
    QString m_dt1, m_dt2;
};

// Carrying the generated period forward (工资结转).
class TJJ_GZJZForm : public TBaseCtrlForm {
    Q_OBJECT
public:
    explicit TJJ_GZJZForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    bool carry();
    QLabel *Period = nullptr;

private:
    QString m_period;
    int m_run = -1;
};

// The carried wages (工资查询).
class TJJ_GZQryForm : public TJJ_WageQryForm {
    Q_OBJECT
public:
    explicit TJJ_GZQryForm(ModuleHost &host, QWidget *parent = nullptr);
    QLineEdit *EMID = nullptr;
    QComboBox *Dept = nullptr, *SNO = nullptr;

protected:
    QString titlePeriod() override;
};

// A leaver's settlement (离职结算).
class TJJ_LiZhiForm : public TJJ_WageQryForm {
    Q_OBJECT
public:
    explicit TJJ_LiZhiForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    // "核算": the worker's wage over the range, paid in full.
    bool calculate();
    bool settle();

    QLineEdit *EMID = nullptr, *SNO = nullptr;
    QDateEdit *DTP1 = nullptr, *DTP2 = nullptr, *LastDate = nullptr;

protected:
    QString titlePeriod() override;

private:
    QString m_worker; // whose settlement the list shows
};

} // namespace modista
