#include "deliveries/FrmOrderLists.h"
#include "deliveries/DeliveriesData.h"
#include "deliveries/OrderVolumeChart.h"
#include "production/FrmMO.h"
#include "BFrmMulDataSet.h"
#include "PickList.h"
#include "PubClass.h"
#include "PublicUnit.h"
#include "SelectForms.h"

#include <QAction>
#include <QDateEdit>
#include <QLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>

namespace modista::deliveries {

TOrderListForm::TOrderListForm(ModuleHost &host, bool customer, const QString &dateLabel, int fromDays, QWidget *parent)
    : TBaseQryForm(host, parent)
{
    if (customer) {
        KNO = addFilterEdit(QStringLiteral("客户"), QStringLiteral("KNO"));
        BitBtn2 = addPickButton(KNO, QStringLiteral("BitBtn2"), QStringLiteral("选择客户"));
        connect(BitBtn2, &QAction::triggered, this, [this] { SelectWhoForEdit(pub(), KNO, QStringLiteral("KeHu")); });
    }
    ID = addFilterEdit(QStringLiteral("款式"), QStringLiteral("ID"));
    const QDate today = QDate::currentDate();
    DTP1 = addFilterDate(dateLabel, QStringLiteral("DTP1"), today.addDays(fromDays));
    DTP2 = addFilterDate(QStringLiteral("至"), QStringLiteral("DTP2"), today);
}

void TOrderListForm::addVolumeChart(const QString &title, const QString &keyColumn, const QString &labelColumn)
{
    m_chartKey = keyColumn;
    m_chartLabel = labelColumn;
    auto *split = new QSplitter(Qt::Horizontal, this);
    delete body()->replaceWidget(DataGrid, split);
    split->addWidget(DataGrid);
    Chart = new OrderVolumeChart(title, split);
    split->addWidget(Chart);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    resize(1200, 700);
}

void TOrderListForm::RunQuery()
{
    TBaseQryForm::RunQuery();
    if (!Chart)
        return;
    OrderVolume volume;
    if (guarded([&] {
            volume = orderVolume(db(), m_chartKey, hidesCustomers(pub()) ? QString() : m_chartLabel,
                                 Where{SumWhere, SumWhereParams, {}, {}, {}}, DTP1->date(), DTP2->date());
        }, Msg::LoadFailed))
        Chart->showVolume(volume);
}

void TOrderListForm::DoPrint()
{
    ReportVarValues[2] = DateToText(DTP1->date());
    ReportVarValues[3] = DateToText(DTP2->date());
    TBaseQryForm::DoPrint();
}

TMOQryForm::TMOQryForm(ModuleHost &host, QWidget *parent)
    : TOrderListForm(host, false, QStringLiteral("下单日期"), -15, parent)
{
}

void TMOQryForm::InitForm()
{
    SetFormID(QStringLiteral("Sale056"));
    SqlSelect = QStringLiteral("SELECT * from MOMst ");
    SqlOrder = QStringLiteral(" order by SNO");
    SumSQL = QStringLiteral("select Sum(SumQty) as QtyS from MOMst");
    UniqueKey = {QStringLiteral("SNO")};
    TBaseQryForm::InitForm();
    addSumField(QStringLiteral("数量"), QStringLiteral("QtyS"));
}

void TMOQryForm::OpenRecord(const QVariantMap &row)
{
    const QString sno = rowField(row, QStringLiteral("SNO")).toString().trimmed();
    if (sno.isEmpty() || !host().CheckRightByID(QStringLiteral("Sale005")))
        return;
    if (auto *mo = qobject_cast<TMOForm *>(host().moduleForm(QStringLiteral("Sale005"))))
        mo->OpenOrderBySNO(sno);
}

TPOQryForm::TPOQryForm(ModuleHost &host, QWidget *parent)
    : TOrderListForm(host, false, QStringLiteral("下单日期"), -15, parent)
{
}

void TPOQryForm::InitForm()
{
    SetFormID(QStringLiteral("Sale057"));
    SqlSelect = QStringLiteral("SELECT * from POMst ");
    SqlOrder = QStringLiteral(" order by SNO");
    SumSQL = QStringLiteral("select Sum(SumQty) as QtyS from POMst");
    UniqueKey = {QStringLiteral("SNO")};
    TBaseQryForm::InitForm();
    addSumField(QStringLiteral("数量"), QStringLiteral("QtyS"));
}

TCOCusProdQryForm::TCOCusProdQryForm(ModuleHost &host, QWidget *parent)
    : TOrderListForm(host, true, QStringLiteral("下单日期"), -15, parent)
{
    addVolumeChart(QStringLiteral("客户订货量"), QStringLiteral("KNO"), QStringLiteral("Forshort"));
}

void TCOCusProdQryForm::InitForm()
{
    SetFormID(QStringLiteral("Sale058"));
    // a user who may not see customer names sees the codes only
    SqlSelect = hidesCustomers(pub())
                    ? QStringLiteral("SELECT KNO,'' AS Forshort,ID,Sum(Qty) as Qty,Sum(FMoney) as FMoney from Sale004MxView ")
                    : QStringLiteral("SELECT KNO,Forshort,ID,Sum(Qty) as Qty,Sum(FMoney) as FMoney from Sale004MxView ");
    SqlGroup = hidesCustomers(pub()) ? QStringLiteral(" group by KNO,ID ") : QStringLiteral(" group by KNO,Forshort,ID ");
    SqlOrder = QStringLiteral(" Order by KNO,ID ");
    SumSQL = QStringLiteral("select Sum(Qty) as QtyS,Sum(fMoney) as Money from Sale004MxView");
    UniqueKey = {QStringLiteral("KNO"), QStringLiteral("ID")};
    TBaseQryForm::InitForm();
    addSumField(QStringLiteral("数量"), QStringLiteral("QtyS"));
    addSumField(QStringLiteral("金额"), QStringLiteral("Money"));
    if (hidesCustomers(pub()))
        BitBtn2->setEnabled(false);
}

TCOProdQryForm::TCOProdQryForm(ModuleHost &host, QWidget *parent)
    : TOrderListForm(host, false, QStringLiteral("下单日期"), -15, parent)
{
    addVolumeChart(QStringLiteral("款式订货量"), QStringLiteral("ID"), QString());
}

void TCOProdQryForm::InitForm()
{
    SetFormID(QStringLiteral("Sale059"));
    SqlSelect = QStringLiteral("SELECT ID,DemoDate,Sum(Qty) as Qty,Sum(FMoney) as FMoney from Sale004MxView ");
    SqlGroup = QStringLiteral(" group by ID,DemoDate ");
    SqlOrder = QStringLiteral(" order by ID ");
    SumSQL = QStringLiteral("select Sum(Qty) as QtyS,Sum(fMoney) as Money from Sale004MxView");
    UniqueKey = {QStringLiteral("ID"), QStringLiteral("DemoDate")};
    TBaseQryForm::InitForm();
    setReportVar(4, QStringLiteral("PicPath"), pub().PicturesFolder);
    addSumField(QStringLiteral("数量"), QStringLiteral("QtyS"));
    addSumField(QStringLiteral("金额"), QStringLiteral("Money"));
}

TSPQryForm::TSPQryForm(ModuleHost &host, QWidget *parent) : TOrderListForm(host, true, QStringLiteral("日期"), 0, parent) {}

void TSPQryForm::InitForm()
{
    SetFormID(QStringLiteral("Sale061"));
    SqlSelect = listSelect(db(), pub(), QStringLiteral("Sale007MxView"));
    SqlOrder = QStringLiteral(" Order by SNO,LineID ");
    SumSQL = QStringLiteral("select Count(distinct KNO) as CusS,Count(distinct SNO) as SNOS,\nSum(Qty) as QtyS,"
                            "Sum(fMoney) as Money\nfrom Sale007MxView");
    UniqueKey = {QStringLiteral("SNO"), QStringLiteral("LineID")};
    TBaseQryForm::InitForm();
    addSumField(QStringLiteral("客户"), QStringLiteral("CusS"));
    addSumField(QStringLiteral("单据"), QStringLiteral("SNOS"));
    addSumField(QStringLiteral("数量"), QStringLiteral("QtyS"));
    addSumField(QStringLiteral("金额"), QStringLiteral("Money"));
    if (hidesCustomers(pub()))
        BitBtn2->setEnabled(false);
}

void TSPQryForm::OpenRecord(const QVariantMap &row)
{
    const QString sno = rowField(row, QStringLiteral("SNO")).toString().trimmed();
    if (sno.isEmpty() || !host().CheckRightByID(QStringLiteral("Sale007")))
        return;
    if (auto *doc = qobject_cast<TBFrmMulDataSetForm *>(host().moduleForm(QStringLiteral("Sale007")))) {
        doc->SetSNO(sno);
        doc->LoadDocument();
    }
}

} // namespace modista::deliveries
