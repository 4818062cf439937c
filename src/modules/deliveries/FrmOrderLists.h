#pragma once
#include "BFrmQry.h"

class QTableView;

namespace modista {
class TPICFrame;
}

namespace modista::deliveries {

class OrderVolumeChart;

// The lists found by the query form's naming rules: a style box, a customer
// box where they have one, and the range of SDate.
class TOrderListForm : public TBaseQryForm {
    Q_OBJECT
public:
    TOrderListForm(ModuleHost &host, bool customer, const QString &dateLabel, int fromDays, QWidget *parent);
    QLineEdit *KNO = nullptr, *ID = nullptr;
    QDateEdit *DTP1 = nullptr, *DTP2 = nullptr;
    QAction *BitBtn2 = nullptr;
    OrderVolumeChart *Chart = nullptr; // the order-volume lists only
    TPICFrame *PICFrame = nullptr;
    void DoPrint() override;
    void RunQuery() override;

protected:
    // A chart beside the list of the lines' quantity and amount per
    // `keyColumn` by month, named by `labelColumn` when given.
    void addVolumeChart(const QString &title, const QString &keyColumn, const QString &labelColumn);

private:
    QString m_chartKey, m_chartLabel;
};

// "Sale056" production orders; a double-click opens the order.
class TMOQryForm : public TOrderListForm {
    Q_OBJECT
public:
    explicit TMOQryForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    void OpenRecord(const QVariantMap &row) override;
};

// "Sale057" purchase sheets; below the list the lines of the sheet under
// the cursor, read-only.
class TPOQryForm : public TOrderListForm {
    Q_OBJECT
public:
    explicit TPOQryForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    QTableView *DtlGrid = nullptr;
    LazyQueryModel *DtlSet = nullptr;

private:
    // Reads the lines of the sheet under the cursor.
    void showLines();
};

// "Sale058" ordered quantity and amount by customer and style.
class TCOCusProdQryForm : public TOrderListForm {
    Q_OBJECT
public:
    explicit TCOCusProdQryForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
};

// "Sale059" ordered quantity and amount by style.
class TCOProdQryForm : public TOrderListForm {
    Q_OBJECT
public:
    explicit TCOProdQryForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
};

// "Sale061" delivery-note lines; "单选" opens the note.
class TSPQryForm : public TOrderListForm {
    Q_OBJECT
public:
    explicit TSPQryForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    void OpenRecord(const QVariantMap &row) override;
};

} // namespace modista::deliveries
