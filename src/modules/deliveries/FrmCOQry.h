#pragma once
#include "BFrmQry.h"

class QComboBox;

namespace modista {
class TPICFrame;
}

namespace modista::deliveries {

// "Sale053", the order history: customer-order lines by customer, style,
// colour and size over a range of order or delivery dates, in the order the
// order box says. Below pick mode 2 "单选" opens the order; in pick mode 3
// each double-click appends the row to the target as {ID, Color, GuiGe,
// Qty, BeiZhu (the customer's short name), CONO (the order number)}.
class TCOQryForm : public TBaseQryForm {
    Q_OBJECT
public:
    explicit TCOQryForm(ModuleHost &host, QWidget *parent = nullptr);

    QLineEdit *KNO = nullptr, *ID = nullptr, *Color = nullptr, *GuiGe = nullptr;
    QComboBox *BoxDayStyle = nullptr, *BoxOrder = nullptr;
    QDateEdit *DTP1 = nullptr, *DTP2 = nullptr;
    QAction *BitBtn2 = nullptr;
    TPICFrame *PICFrame = nullptr;

    void InitForm() override;
    void BuildWhere() override;
    void DataSelExecute() override;
    void OpenRecord(const QVariantMap &row) override;
    void DoPrint() override;
};

} // namespace modista::deliveries
