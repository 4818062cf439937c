/*
 * Provides a common base for several list forms and five forms built on it. TOrderListForm sets up
 * the style, date and optional customer filters, and can put a volume chart beside the list. When
 * the chart is present, each query refills it using the sum where clause. TMOQryForm and
 * TPOQryForm list MOMst and POMst. The PO form keeps a second grid of purchase lines in step with
 * the current row through model and selection signals. TCOCusProdQryForm, TCOProdQryForm and
 * TSPQryForm group or list order and delivery lines. The first two add charts, and TSPQryForm
 * opens delivery notes.
 */
#include "deliveries/FrmOrderLists.h"
#include "deliveries/DeliveriesData.h"
#include "deliveries/OrderVolumeChart.h"
#include "production/FrmMO.h"
#include "BFrmMulDataSet.h"
#include "Database.h"
#include "FramePIC.h"
#include "GridLayout.h"
#include "LazyQueryModel.h"
#include "PickList.h"
#include "PubClass.h"
#include "PublicUnit.h"
#include "SelectForms.h"

#include <QAction>
#include <QDateEdit>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>

namespace modista::deliveries {

// Only when customer is true do KNO and BitBtn2 exist; forms that disable BitBtn2 pass true.
// fromDays shifts the start date, so -15 starts 15 days back and 0 starts today.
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
    PICFrame = addStylePicture();
}

void TOrderListForm::addVolumeChart(const QString &title, const QString &keyColumn, const QString &labelColumn)
{
    // The key and label columns are kept for RunQuery's refreshes.
    m_chartKey = keyColumn;
    m_chartLabel = labelColumn;
    auto *split = new QSplitter(Qt::Horizontal, this);
    // the list with its picture on the left
    QWidget *list = PICFrame ? PICFrame->parentWidget() : DataGrid;
    // replaceWidget hands back the layout item that held the list, which is deleted, while the
    // list itself is moved into the splitter.
    delete list->parentWidget()->layout()->replaceWidget(list, split);
    split->addWidget(list);
    Chart = new OrderVolumeChart(title, split);
    split->addWidget(Chart);
    // Equal stretch factors split the width evenly between list and chart.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    resize(1200, 700);
}

void TOrderListForm::RunQuery()
{
    // The list query runs first; without a chart there is nothing more to do.
    TBaseQryForm::RunQuery();
    if (!Chart)
        return;
    OrderVolume volume;
    if (guarded([&] {
            // The chart reads the same filter as the sums. Its label column is passed blank when
            // customers are hidden, so no names reach the chart.
            volume = orderVolume(db(), m_chartKey, hidesCustomers(pub()) ? QString() : m_chartLabel,
                                 Where{SumWhere, SumWhereParams, {}, {}, {}}, DTP1->date(), DTP2->date());
        }, Msg::LoadFailed))
        Chart->showVolume(volume);
}

void TOrderListForm::DoPrint()
{
    // Report variables 2 and 3 receive the date range as text.
    ReportVarValues[2] = DateToText(DTP1->date());
    ReportVarValues[3] = DateToText(DTP2->date());
    TBaseQryForm::DoPrint();
}

// A production order list with no customer filter, covering the last 15 days by order date.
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
    // A blank number or no right to Sale005 does nothing.
    if (sno.isEmpty() || !host().CheckRightByID(QStringLiteral("Sale005")))
        return;
    // Nothing happens if the Sale005 form is missing or is not a TMOForm.
    if (auto *mo = qobject_cast<TMOForm *>(host().moduleForm(QStringLiteral("Sale005"))))
        mo->OpenOrderBySNO(sno);
}

namespace {

// The purchase lines grid: cloth, accessory and contrast-part groups side by
// side, an empty narrow column between groups.
const QList<GridColumn> &purchaseLineColumns()
{
    // The column list is built once, on first use, and shared by every call.
    static const QList<GridColumn> cols = [] {
        const QList<QPair<const char *, const char *>> named{
            {"Color", "布颜色"},    {"Unit", "单位"},        {"Qty", "总件数"},      {"QtyMian", "面布"},
            {"QtyLi", "里布"},      {"Gap1", ""},           {"Name", "副料"},       {"UnitFu", "单位"},
            {"QtyFu", "数量"},      {"Gap2", ""},           {"NameZhuang", "撞色/罗纹/拉链"},
            {"ColorZhuang", "颜色"}, {"UnitZhuang", "单位"}, {"QtyZhuang", "数量"}};
        QList<GridColumn> out;
        for (const auto &[field, title] : named) {
            GridColumn c;
            c.fieldName = QString::fromUtf8(field);
            c.title = QString::fromUtf8(title);
            // Gap columns (empty titles) are 8 wide, NameZhuang is 110, and every other column is
            // 64.
            c.width = c.title.isEmpty() ? 8 : c.fieldName == QLatin1String("NameZhuang") ? 110 : 64;
            c.readOnly = true;
            out << c;
        }
        return out;
    }();
    return cols;
}

} // namespace

// A purchase order list, with a read-only grid of the current order's purchase lines placed under
// it.
TPOQryForm::TPOQryForm(ModuleHost &host, QWidget *parent)
    : TOrderListForm(host, false, QStringLiteral("下单日期"), -15, parent)
{
    DtlSet = new LazyQueryModel(this);
    DtlSet->setObjectName(QStringLiteral("DtlSet"));
    DtlGrid = new QTableView(this);
    DtlGrid->setObjectName(QStringLiteral("DtlGrid"));
    DtlGrid->setAccessibleName(QStringLiteral("采购明细"));
    DtlGrid->setModel(DtlSet);
    DtlGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DtlGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DtlGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DtlGrid->verticalHeader()->setDefaultSectionSize(22);
    DtlGrid->horizontalHeader()->setMinimumSectionSize(6);
    // after the view: its header resets its sections on the same signal
    connect(DtlSet, &QAbstractItemModel::modelReset, this,
            [this] { applyGridColumns(purchaseLineColumns(), pub().ShowPrices, 2, DtlGrid); });
    // under the list and its picture
    QWidget *list = PICFrame ? PICFrame->parentWidget() : DataGrid;
    // Inserted right after the list with stretch 1.
    body()->insertWidget(body()->indexOf(list) + 1, DtlGrid, 1);

    // the lines follow the list: each opening (a find, a sort, the window
    // shown again) and each move of the cursor, which an opened list puts
    // on its first row
    auto opened = [this] {
        const int before = currentRowIndex();
        if (before < 0 && MDataSet->rowCount() > 0)
            act.LoadFirst->trigger();
        if (currentRowIndex() == before)
            showLines();
    };
    connect(MDataSet, &QAbstractItemModel::modelReset, this, opened);
    // Only rows inserted from row 0 count as an opening; inserts further down leave the lines
    // alone.
    connect(MDataSet, &QAbstractItemModel::rowsInserted, this, [opened](const QModelIndex &, int first) {
        if (first == 0)
            opened();
    });
    connect(MDataSet, &QAbstractItemModel::rowsRemoved, this, [this] {
        // An emptied list clears the lines.
        if (MDataSet->rowCount() == 0)
            showLines();
    });
    connect(DataGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showLines(); });
}

void TPOQryForm::showLines()
{
    const int row = currentRowIndex();
    // No current row gives an empty number, which clears the grid.
    const QString sno = row < 0 ? QString() : MDataSet->value(row, QStringLiteral("SNO")).toString();
    if (sno.isEmpty()) {
        DtlSet->clearRows();
        return;
    }
    try {
        DtlSet->setQuery(db(), purchaseLinesSelect(), {sno});
    } catch (const DbError &e) {
        // A query failure is shown with the SQL and the error text instead of being thrown.
        showFailure(purchaseLinesSelect() + QLatin1Char('\n') + e.message());
    }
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
    // The chart totals by customer code, labelled with the short name.
    addVolumeChart(QStringLiteral("客户订货量"), QStringLiteral("KNO"), QStringLiteral("Forshort"));
    SetShortFormats(true);
}

void TCOCusProdQryForm::InitForm()
{
    SetFormID(QStringLiteral("Sale058"));
    // a user who may not see customer names sees the codes only
    SqlSelect = hidesCustomers(pub())
                    ? QStringLiteral("SELECT KNO,'' AS Forshort,ID,Sum(Qty) as Qty,Sum(FMoney) as FMoney from Sale004MxView ")
                    : QStringLiteral("SELECT KNO,Forshort,ID,Sum(Qty) as Qty,Sum(FMoney) as FMoney from Sale004MxView ");
    // The grouping follows the select, so Forshort is grouped only when it is selected.
    SqlGroup = hidesCustomers(pub()) ? QStringLiteral(" group by KNO,ID ") : QStringLiteral(" group by KNO,Forshort,ID ");
    SqlOrder = QStringLiteral(" Order by KNO,ID ");
    SumSQL = QStringLiteral("select Sum(Qty) as QtyS,Sum(fMoney) as Money from Sale004MxView");
    UniqueKey = {QStringLiteral("KNO"), QStringLiteral("ID")};
    TBaseQryForm::InitForm();
    addSumField(QStringLiteral("数量"), QStringLiteral("QtyS"));
    addSumField(QStringLiteral("金额"), QStringLiteral("Money"));
    // When customers are hidden, the customer picker is disabled.
    if (hidesCustomers(pub()))
        BitBtn2->setEnabled(false);
}

TCOProdQryForm::TCOProdQryForm(ModuleHost &host, QWidget *parent)
    : TOrderListForm(host, false, QStringLiteral("下单日期"), -15, parent)
{
    // The chart totals by style, with no label column.
    addVolumeChart(QStringLiteral("款式订货量"), QStringLiteral("ID"), QString());
    SetShortFormats(true);
}

void TCOProdQryForm::InitForm()
{
    SetFormID(QStringLiteral("Sale059"));
    // One row per style and DemoDate pair, which is also the row's key.
    SqlSelect = QStringLiteral("SELECT ID,DemoDate,Sum(Qty) as Qty,Sum(FMoney) as FMoney from Sale004MxView ");
    SqlGroup = QStringLiteral(" group by ID,DemoDate ");
    SqlOrder = QStringLiteral(" order by ID ");
    SumSQL = QStringLiteral("select Sum(Qty) as QtyS,Sum(fMoney) as Money from Sale004MxView");
    UniqueKey = {QStringLiteral("ID"), QStringLiteral("DemoDate")};
    TBaseQryForm::InitForm();
    // Report variable 4, PicPath, carries the pictures folder to the report.
    setReportVar(4, QStringLiteral("PicPath"), pub().PicturesFolder);
    addSumField(QStringLiteral("数量"), QStringLiteral("QtyS"));
    addSumField(QStringLiteral("金额"), QStringLiteral("Money"));
}

// A delivery line list with a customer filter, whose date range starts and ends today.
TSPQryForm::TSPQryForm(ModuleHost &host, QWidget *parent) : TOrderListForm(host, true, QStringLiteral("日期"), 0, parent)
{
    SetShortFormats(true);
}

void TSPQryForm::InitForm()
{
    SetFormID(QStringLiteral("Sale061"));
    // Lists delivery note lines from Sale007MxView.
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
    // Opens the delivery note in form Sale007 by its trimmed number.
    openDocument(QStringLiteral("Sale007"), rowField(row, QStringLiteral("SNO")).toString().trimmed());
}

} // namespace modista::deliveries
