#pragma once
#include "BFrmMulDataSet.h"
#include "BFrmQry.h"

#include <memory>

class QComboBox;

namespace modista {
class TPICFrame;
}

namespace modista::deliveries {

class DeliveryWriter;

// "Sale007", the delivery note: a customer, the freight company and the
// party settling the bill over lines by style, colour and size, each tied to
// the order it delivers. "引入" picks the lines from the customer's open
// order lines ("Sale055"), which append here in the order they were taken.
class TSPForm : public TBFrmMulDataSetForm, public PickTarget {
    Q_OBJECT
public:
    explicit TSPForm(ModuleHost &host, QWidget *parent = nullptr);
    ~TSPForm() override;
    void InitForm() override;
    void NewDocument() override;
    void NewLine(int row) override;
    bool BeforeLinePost(int row) override;
    bool CheckBeforeSave() override;
    bool CheckDocumentDate(const QDate &date) override { return CheckAccDate(date); }
    void DoImport() override;
    void DoPrint() override;
    void appendRow(const QVariantMap &row) override;
    void ReopenLocal() override;

    // The customer picker on the code box; a typed code brings the customer.
    void BtnAllClick();
    void customerCodeEntered();
    // The settling party from customers and freight companies.
    void btnSelUClick();

    QAction *btnAll = nullptr, *btnSelU = nullptr;
    QComboBox *cbQuickCom = nullptr;
    TPICFrame *PICFrame = nullptr;
    // The style of line `row` beside the lines; nothing for no line.
    void showPicture(int row);

private:
    std::unique_ptr<DeliveryWriter> m_writer;
};

} // namespace modista::deliveries
