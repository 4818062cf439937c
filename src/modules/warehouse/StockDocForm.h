#pragma once
#include "BFrmMulDataSet.h"
#include "warehouse/StockPosting.h"

class QComboBox;

namespace modista {

// What goods-in, goods-out and the stock-take share: the header of a
// warehouse document, its drop-downs, the closing-date checks and a save
// that moves the stock in the same transaction.
class TStockDocForm : public TBFrmMulDataSetForm {
    Q_OBJECT
public:
    TStockDocForm(ModuleHost &host, const QString &formId, StockDocKind kind, QWidget *parent = nullptr);
    ~TStockDocForm() override;
    void InitForm() override;
    bool CheckBeforeSave() override;
    bool SaveDocument() override;
    bool CheckDocumentDate(const QDate &date) override;
    void NewDocument() override;
    void DoPrint() override;
    void ReloadLists();
    // The material list (goods-in) or the warehouse's stock list picking
    // lines into this note, starting at `row` when it has no material yet;
    // message 35 without a warehouse.
    void pickLines(int row = -1);
    // The header's values as report variables, for the printout.
    void fillReportVars();

    QComboBox *cbStor = nullptr;
    QAction *btnAll = nullptr; // the supplier picker on the supplier code box

protected:
    // Fills a line from the material list or the warehouse's stock; a code
    // not found there opens the pick list.
    void fillLine(int row, const QString &code);
    // The short name of a supplier code typed in any case; remembers the code as stored.
    QString supplierShortName(const QString &code);
    // A header value as its box shows it, typed but not yet saved.
    QString headerText(const QString &field) const;
    bool eventFilter(QObject *watched, QEvent *e) override;
    // The stock list's pick mode: 5 brings a stock-take's book quantity.
    int stockPickMode() const { return m_kind == StockDocKind::Check ? 5 : 4; }
    StockDocKind m_kind;

private:
    // A goods-out note that takes a material below zero asks first (OK goes on).
    bool confirmShortfalls();
    QString m_formId;
    std::unique_ptr<StockWriter> m_writer;
    QComboBox *m_dept = nullptr, *m_type = nullptr;
    bool m_filling = false;
    QString m_supplierCode;
};

class TStockInForm : public TStockDocForm {
    Q_OBJECT
public:
    explicit TStockInForm(ModuleHost &host, QWidget *parent = nullptr);
};

class TStockOutForm : public TStockDocForm {
    Q_OBJECT
public:
    explicit TStockOutForm(ModuleHost &host, QWidget *parent = nullptr);
};

class TStockCheckForm : public TStockDocForm {
    Q_OBJECT
public:
    explicit TStockCheckForm(ModuleHost &host, QWidget *parent = nullptr);
};

} // namespace modista
