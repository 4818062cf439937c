#pragma once
#include "BFrmQry.h"

class QRadioButton;

namespace modista {

class TPICFrame;

// Piece work per worker (员工计件查询): the lines of the piece-work records.
class TJJ_EMQtyQryForm : public TBaseQryForm {
    Q_OBJECT
public:
    explicit TJJ_EMQtyQryForm(ModuleHost &host, QWidget *parent = nullptr);
    void DoPrint() override;
    // "原单": the record of the row in its own form.
    void OpenRecord(const QVariantMap &row) override;

    QDateEdit *DTP1 = nullptr, *DTP2 = nullptr;
    QLineEdit *EMID = nullptr;
};

// The cutting progress (菲仔核数): every bundle in every process, what was
// cut, done, spoiled, owed and over; the radios narrow the filters.
class TJJ_CCRateForm : public TBaseQryForm {
    Q_OBJECT
public:
    explicit TJJ_CCRateForm(ModuleHost &host, QWidget *parent = nullptr);
    void RunQuery() override;
    void DoPrint() override;

    QDateEdit *DTP1 = nullptr, *DTP2 = nullptr;
    QLineEdit *CCNO = nullptr, *ProdID = nullptr;
    QRadioButton *rbAll = nullptr, *rbDone = nullptr, *rbOwed = nullptr, *rbOver = nullptr;
    TPICFrame *PICFrame = nullptr;

private:
    QString radioCondition() const;
    QString m_plainWhere, m_plainSum, m_composed;
};

} // namespace modista
