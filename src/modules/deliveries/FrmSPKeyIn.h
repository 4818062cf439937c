#pragma once
#include "BFrmQry.h"
#include "deliveries/DeliveriesData.h"

class QCheckBox;

namespace modista::deliveries {

// "Sale055": the customer's order lines to ship from. The caller puts the
// customer code into the box "KNO" (searchFor), names its lines as the
// target (SetTargetDataSet) and shows it; a double-click or "出货" takes a
// line's whole owed quantity, "QtyTp" can be typed, and the save button
// appends the taken lines to the target in the order they were taken, each
// as {CONO, ID, Color, GuiGe, Qty, Price}.
class TSPKeyInForm : public TBaseQryForm {
    Q_OBJECT
public:
    explicit TSPKeyInForm(ModuleHost &host, QWidget *parent = nullptr);

    QLineEdit *KNO = nullptr;
    QLineEdit *ID = nullptr;        // the style, filtering the rows read
    QLineEdit *QtyTpEdit = nullptr; // the current row's quantity to ship
    QDateEdit *DTP1 = nullptr, *DTP2 = nullptr;
    QCheckBox *CheckBox1 = nullptr; // "未交齐"
    QAction *ShipAction = nullptr;  // "出货"

    void InitForm() override;
    void BuildWhere() override;
    void RunQuery() override;
    void DataSelExecute() override;
    void DoPrint() override;

    // The current row takes its whole owed quantity.
    void ship();
    // Sets a row's quantity to ship; a row taken the first time gets its number.
    void setShipQty(int row, const QVariant &qty);
    // Shows only the rows of the style in the style box (all when empty).
    void applyStyleFilter();
    // Appends the taken lines to the target and closes.
    void saveToTarget();
    int pickNumber(int row) const { return m_numbers.numberOf(row); }

protected:
    void showEvent(QShowEvent *e) override;
    bool previewKey(QKeyEvent *e) override;

private:
    PickNumbers m_numbers;
};

} // namespace modista::deliveries
