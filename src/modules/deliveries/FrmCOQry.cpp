/*
 * Runs the order history query form, Sale053, over Sale004MxView with filters for customer, style,
 * colour, size and a date range. BuildWhere turns the filters into a shared where clause and
 * parameters for both the list and its sums, then picks the sort order. DataSelExecute either
 * defers to the base form or, in pick mode 3, copies the current row into a target data set.
 * Opening a row shows order Sale004, and printing passes the date range to the report.
 */
#include "deliveries/FrmCOQry.h"
#include "deliveries/DeliveriesData.h"
#include "BFrmMulDataSet.h"
#include "LazyQueryModel.h"
#include "PickList.h"
#include "PubClass.h"
#include "PublicUnit.h"
#include "SelectForms.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace modista::deliveries {

TCOQryForm::TCOQryForm(ModuleHost &host, QWidget *parent) : TBaseQryForm(host, parent)
{
    // The default range runs from 15 days back up to today.
    const QDate today = QDate::currentDate();
    KNO = addFilterEdit(QStringLiteral("客户"), QStringLiteral("KNO"));
    BitBtn2 = addPickButton(KNO, QStringLiteral("BitBtn2"), QStringLiteral("选择客户"));
    connect(BitBtn2, &QAction::triggered, this, [this] { SelectWhoForEdit(pub(), KNO, QStringLiteral("KeHu")); });
    ID = addFilterEdit(QStringLiteral("款式"), QStringLiteral("ID"));
    Color = addFilterEdit(QStringLiteral("颜色"), QStringLiteral("Color"));
    GuiGe = addFilterEdit(QStringLiteral("码数"), QStringLiteral("GuiGe"));
    BoxDayStyle = addFilterCombo(QStringLiteral("范围"), QStringLiteral("BoxDayStyle"),
                                 {QStringLiteral("交货日期"), QStringLiteral("下单日期")});
    BoxDayStyle->setEditable(false);
    // Index 1 is 下单日期, so the form starts by filtering on order date.
    BoxDayStyle->setCurrentIndex(1);
    DTP1 = addFilterDate(QStringLiteral("从"), QStringLiteral("DTP1"), today.addDays(-15));
    DTP2 = addFilterDate(QStringLiteral("至"), QStringLiteral("DTP2"), today);
    BoxOrder = addFilterCombo(QStringLiteral("排序"), QStringLiteral("BoxOrder"), orderHistoryOrders());
    BoxOrder->setEditable(false);
    // The last sort choice is the default.
    BoxOrder->setCurrentIndex(BoxOrder->count() - 1);
    PICFrame = addStylePicture();
    SetShortFormats(true);
}

void TCOQryForm::InitForm()
{
    SetFormID(QStringLiteral("Sale053"));
    SqlSelect = listSelect(db(), pub(), QStringLiteral("Sale004MxView"));
    SqlOrder = QStringLiteral(" Order by SNO,LineID ");
    SumSQL = QStringLiteral("Select Count(distinct SNO) As SNOS, Count(Distinct KNO) As CusS,Sum(Qty) as QtyS,"
                            "Sum(fMoney) as Money\nfrom Sale004MxView");
    // SNO and LineID together identify one row of the list.
    UniqueKey = {QStringLiteral("SNO"), QStringLiteral("LineID")};
    TBaseQryForm::InitForm();
    addSumField(QStringLiteral("客户"), QStringLiteral("CusS"));
    addSumField(QStringLiteral("订单"), QStringLiteral("SNOS"));
    addSumField(QStringLiteral("数量"), QStringLiteral("QtyS"));
    addSumField(QStringLiteral("金额"), QStringLiteral("Money"));
    // Users who may not see customers cannot pick one from the list.
    if (hidesCustomers(pub()))
        BitBtn2->setEnabled(false);
}

void TCOQryForm::BuildWhere()
{
    // Index 1 of BoxDayStyle (下单日期) maps to DayKind::Ordered; index 0 (交货日期) maps to Delivery.
    const Where w = orderHistoryWhere({{QStringLiteral("KNO"), KNO->text()},
                                       {QStringLiteral("ID"), ID->text()},
                                       {QStringLiteral("Color"), Color->text()},
                                       {QStringLiteral("GuiGe"), GuiGe->text()}},
                                      BoxDayStyle->currentIndex() == 1 ? DayKind::Ordered : DayKind::Delivery,
                                      DTP1->date(), DTP2->date());
    // The list and the sum row share one filter, so the totals always match the rows shown.
    SqlWhere = SumWhere = w.sql;
    SqlWhereParams = SumWhereParams = w.params;
    // The chosen sort replaces the fixed SNO,LineID order set in InitForm.
    SqlOrder = orderHistoryOrder(BoxOrder->currentText());
    RunQuery();
}

void TCOQryForm::DataSelExecute()
{
    // Modes 0 and 1 are handled by the base form.
    if (QueryMode < 2) {
        TBaseQryForm::DataSelExecute();
        return;
    }
    // Only mode 3 with a target appends; mode 2 does nothing here.
    if (QueryMode != 3 || !TargetDataSet)
        return;
    const int row = currentRowIndex();
    if (row < 0)
        return;
    const QVariantMap v = MDataSet->rowValues(row);
    // The customer's short name lands in BeiZhu and the order number SNO in CONO, matching the
    // fields a delivery line carries.
    TargetDataSet->appendRow({{QStringLiteral("ID"), rowField(v, QStringLiteral("ID"))},
                              {QStringLiteral("GuiGe"), rowField(v, QStringLiteral("GuiGe"))},
                              {QStringLiteral("Color"), rowField(v, QStringLiteral("Color"))},
                              {QStringLiteral("Qty"), rowField(v, QStringLiteral("Qty"))},
                              {QStringLiteral("BeiZhu"), rowField(v, QStringLiteral("Forshort"))},
                              {QStringLiteral("CONO"), rowField(v, QStringLiteral("SNO"))}});
    Picked = true;
}

void TCOQryForm::OpenRecord(const QVariantMap &row)
{
    // Opens the order in form Sale004 by its trimmed number.
    openDocument(QStringLiteral("Sale004"), rowField(row, QStringLiteral("SNO")).toString().trimmed());
}

void TCOQryForm::DoPrint()
{
    // Report variables 2 and 3 receive the date range as text before the base form prints.
    ReportVarValues[2] = DateToText(DTP1->date());
    ReportVarValues[3] = DateToText(DTP2->date());
    TBaseQryForm::DoPrint();
}

} // namespace modista::deliveries
