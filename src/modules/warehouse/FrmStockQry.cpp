/*
 * Provides the warehouse query forms: lines of goods-in, goods-out and stock-take documents,
 * month-end closing results, and current stock per warehouse. The document-line lists share
 * TStockDocQryForm, which takes its view and target document form from constructor arguments and
 * offers filter builders that each subclass calls in its own order. Combo filters are filled
 * through fillNames, and edit filters get a picker button through withButton. The closing and
 * stock lists mark negative balances in red through a shared delegate. The current-stock list also
 * works as a pick list that adds lines to a document.
 */
#include "warehouse/FrmStockQry.h"
#include "LineFill.h"
#include "BFrmMulDataSet.h"
#include "warehouse/FrmMaterials.h"
#include "warehouse/WarehouseData.h"
#include "LazyQueryModel.h"
#include "NumberFormat.h"
#include "PickList.h"
#include "PubClass.h"
#include "PublicUnit.h"
#include "warehouse/SupplierPicker.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QColor>
#include <QStyledItemDelegate>
#include <QTableView>

namespace modista {

namespace {

// A balance below zero in red (a goods-out the clerk let through), drawn
// through initStyleOption so that a stored layout's columns keep it.
class NegativeInRedDelegate : public QStyledItemDelegate {
public:
    NegativeInRedDelegate(LazyQueryModel *model, QStringList fields, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model), m_fields(std::move(fields))
    {
    }
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only the listed columns are coloured, and the field-name test ignores case.
        if (!m_fields.contains(m_model->fieldName(index.column()), Qt::CaseInsensitive))
            return;
        bool ok = false;
        const Money v = Money::fromVariant(m_model->value(index.row(), index.column()), &ok);
        // A value that does not convert to Money keeps the default colours; the comparison is
        // against a default-constructed Money.
        if (ok && v < Money()) {
            // HighlightedText is set as well, so a selected negative cell stays red.
            option->palette.setColor(QPalette::Text, QColor(Qt::red));
            option->palette.setColor(QPalette::HighlightedText, QColor(Qt::red));
        }
    }

private:
    LazyQueryModel *m_model;
    QStringList m_fields;
};

QLineEdit *withButton(QLineEdit *edit, const QString &name, const QString &tip, std::function<void()> click)
{
    // The click is connected with edit as its context, so the connection ends when the edit box is
    // destroyed.
    QObject::connect(addPickButton(edit, name, tip), &QAction::triggered, edit, std::move(click));
    return edit;
}

// A filter's choices start with an empty one, which filters nothing.
void fillNames(TBaseQryForm &form, warehouse::NameList list, QComboBox *combo)
{
    combo->setMinimumWidth(140);
    // form is captured by reference, so the loader relies on the form still existing whenever it
    // runs.
    form.addChoiceLoader([&form, list, combo] {
        // The current choice is kept across the reload: with "A" chosen and still listed, "A"
        // stays chosen; an empty kept text leaves the empty first entry.
        const QString kept = combo->currentText();
        form.guarded([&] {
            FillComboBox(combo, warehouse::names(form.db(), list));
            combo->insertItem(0, QString());
            combo->setCurrentIndex(0);
            combo->setCurrentText(kept);
        }, Msg::LoadFailed);
    });
}

} // namespace

// ---- document lines ----

TStockDocQryForm::TStockDocQryForm(ModuleHost &host, const QString &formId, const QString &view,
                                   const QString &docFormId, QWidget *parent)
    : TBaseQryForm(host, parent), m_docFormId(docFormId)
{
    SetFormID(formId);
    // view names the lines view that both the list and the summary query read.
    SqlSelect = QStringLiteral("select * from %1").arg(view);
    SqlOrder = QStringLiteral(" order by SNO, LineID");
    // SNO together with LineID identifies a row, matching the list's ordering.
    UniqueKey = {QStringLiteral("SNO"), QStringLiteral("LineID")};
    // The aliases CusS, SNOS, QtyS and Money are the names that addDocumentSums displays.
    SumSQL = QStringLiteral("select count(distinct SupID) as CusS, count(distinct SNO) as SNOS, sum(Qty) as QtyS, "
                            "sum(fMoney) as Money from %1")
                 .arg(view);
    SetShortFormats(true);
}

void TStockDocQryForm::addSupplierFilter()
{
    SupID = withButton(addFilterEdit(QStringLiteral("厂商编号"), QStringLiteral("SupID")), QStringLiteral("btnSup"),
                       QStringLiteral("选择厂商"), [this] { SelectSupplierForEdit(pub(), 1, SupID); });
}

void TStockDocQryForm::addMaterialFilter()
{
    MateID = withButton(addFilterEdit(QStringLiteral("物料编号"), QStringLiteral("MateID")), QStringLiteral("btnMate"),
                        QStringLiteral("选择物料"), [this] { SelectMaterialForEdit(host(), MateID); });
}

void TStockDocQryForm::addClassFilter()
{
    ClassName = addFilterCombo(QStringLiteral("物料类别"), QStringLiteral("ClassName"));
    fillNames(*this, warehouse::NameList::MaterialClasses, ClassName);
}

void TStockDocQryForm::addDateFilters()
{
    DTP1 = addFilterDate(QStringLiteral("日期从"), QStringLiteral("DTP1"), QDate::currentDate());
    DTP2 = addFilterDate(QStringLiteral("到"), QStringLiteral("DTP2"), QDate::currentDate());
}

void TStockDocQryForm::addDocumentSums()
{
    addSumField(QStringLiteral("供应商"), QStringLiteral("CusS"));
    addSumField(QStringLiteral("单据"), QStringLiteral("SNOS"));
    addSumField(QStringLiteral("数量"), QStringLiteral("QtyS"));
    addSumField(QStringLiteral("金额"), QStringLiteral("Money"));
}

void TStockDocQryForm::DoPrint()
{
    // DTP1 and DTP2 exist only after addDateFilters, which each of the three subclasses here
    // calls.
    setReportVar(2, QStringLiteral("DT1"), DTP1->date().toString(Qt::ISODate));
    setReportVar(3, QStringLiteral("DT2"), DTP2->date().toString(Qt::ISODate));
    TBaseQryForm::DoPrint();
}

void TStockDocQryForm::OpenRecord(const QVariantMap &row)
{
    // Opens the document form given at construction on the row's trimmed document number.
    openDocument(m_docFormId, rowField(row, QStringLiteral("SNO")).toString().trimmed());
}

TStockInQryForm::TStockInQryForm(ModuleHost &host, QWidget *parent)
    : TStockDocQryForm(host, QStringLiteral("Stor052"), QStringLiteral("Stor005MxView"), QStringLiteral("Stor005"),
                       parent)
{
    // The filters are added in the order of these calls.
    addSupplierFilter();
    addMaterialFilter();
    addClassFilter();
    addDateFilters();
    addDocumentSums();
}

TStockOutQryForm::TStockOutQryForm(ModuleHost &host, QWidget *parent)
    : TStockDocQryForm(host, QStringLiteral("Stor053"), QStringLiteral("Stor006MxView"), QStringLiteral("Stor006"),
                       parent)
{
    addSupplierFilter();
    addMaterialFilter();
    // Goods-out adds a department filter between the material and class filters.
    Dept = addFilterCombo(QStringLiteral("部门"), QStringLiteral("Dept"));
    fillNames(*this, warehouse::NameList::Departments, Dept);
    addClassFilter();
    addDateFilters();
    addDocumentSums();
}

TStockCheckQryForm::TStockCheckQryForm(ModuleHost &host, QWidget *parent)
    : TStockDocQryForm(host, QStringLiteral("Stor054"), QStringLiteral("Stor007MxView"), QStringLiteral("Stor007"),
                       parent)
{
    // a stock-take has no supplier or amount: its own lines, counted quantities
    SumSQL = QStringLiteral("select count(distinct Stor) as CusS, count(distinct SNO) as SNOS, sum(Qty_Check) as QtyS, "
                            "sum(Qty_Check * Price) as Money from Stor007MxView");
    // The same aliases are reused, so the sum fields below bind as in the other lists; here CusS
    // counts warehouses.
    addMaterialFilter();
    addClassFilter();
    Stor = addFilterCombo(QStringLiteral("仓库"), QStringLiteral("Stor"));
    fillNames(*this, warehouse::NameList::Warehouses, Stor);
    addDateFilters();
    addSumField(QStringLiteral("仓库"), QStringLiteral("CusS"));
    addSumField(QStringLiteral("单据"), QStringLiteral("SNOS"));
    addSumField(QStringLiteral("盘点数量"), QStringLiteral("QtyS"));
    addSumField(QStringLiteral("金额"), QStringLiteral("Money"));
}

// ---- closing results ----

TStockJZQryForm::TStockJZQryForm(ModuleHost &host, QWidget *parent) : TBaseQryForm(host, parent)
{
    SetFormID(QStringLiteral("Stor055"));
    SqlSelect = QStringLiteral("select * from vStor008");
    SqlOrder = QStringLiteral(" order by SNO, MateID");
    SumSQL = QStringLiteral("select sum(QtyMore) as QtyMore, sum(QtyLess) as QtyLess from vStor008");
    MateID = withButton(addFilterEdit(QStringLiteral("物料编号"), QStringLiteral("MateID")), QStringLiteral("btnMate"),
                        QStringLiteral("选择物料"), [this] { SelectMaterialForEdit(this->host(), MateID); });
    Stor = addFilterCombo(QStringLiteral("仓库"), QStringLiteral("Stor"));
    fillNames(*this, warehouse::NameList::Warehouses, Stor);
    SNO = addFilterCombo(QStringLiteral("结转期数"), QStringLiteral("SNO"));
    fillNames(*this, warehouse::NameList::ClosingPeriods, SNO);
    // The check box goes into DataPanel's grid at row 0, column 6 only when that layout is a
    // QGridLayout; otherwise it is created but not placed in a layout.
    cbWrong = new QCheckBox(QStringLiteral("查看有误差数据"), DataPanel);
    cbWrong->setObjectName(QStringLiteral("cbWrong"));
    if (auto *grid = qobject_cast<QGridLayout *>(DataPanel->layout()))
        grid->addWidget(cbWrong, 0, 6);
    connect(cbWrong, &QCheckBox::toggled, this, [this] {
        // Toggling reruns only a list that is already open, so it never starts the first query.
        if (MDataSet->isActive())
            RunQuery();
    });
    addSumField(QStringLiteral("赢数量"), QStringLiteral("QtyMore"));
    addSumField(QStringLiteral("亏数量"), QStringLiteral("QtyLess"));
    // QtyBF and QtyCF are the balance columns shown in red when negative.
    DataGrid->setItemDelegate(
        new NegativeInRedDelegate(MDataSet, {QStringLiteral("QtyBF"), QStringLiteral("QtyCF")}, DataGrid));
}

void TStockJZQryForm::RunQuery()
{
    // only the list narrows to the rows with a difference; the totals stay
    const QString where = SqlWhere;
    // With no filter, the condition starts a where clause; otherwise it is appended with and. For
    // example, " where Stor = 'A'" becomes " where Stor = 'A' and (QtyMore > 0 or QtyLess > 0)".
    if (cbWrong->isChecked())
        SqlWhere = (where.trimmed().isEmpty() ? QStringLiteral(" where ") : where + QStringLiteral(" and "))
                   + QStringLiteral("(QtyMore > 0 or QtyLess > 0)");
    TBaseQryForm::RunQuery();
    // SqlWhere is restored after the run, so the added condition never piles up over reruns.
    SqlWhere = where;
}

void TStockJZQryForm::DoPrint()
{
    // The report gets the chosen period and warehouse as shown on screen, each empty when its
    // filter is unset.
    setReportVar(4, QStringLiteral("SNO"), SNO->currentText().trimmed());
    setReportVar(5, QStringLiteral("Stor"), Stor->currentText().trimmed());
    TBaseQryForm::DoPrint();
}

// ---- current stock ----

TStockNumQryForm::TStockNumQryForm(ModuleHost &host, QWidget *parent) : TBaseQryForm(host, parent)
{
    SetFormID(QStringLiteral("Stor056"));
    SqlSelect = QStringLiteral("select * from vStockNum");
    SqlOrder = QStringLiteral(" order by MateID");
    // MoneySum values the stock at the average price, rounded to 2 places.
    SumSQL = QStringLiteral("select count(*) as Sum, sum(Qty) as QtySum, round(sum(Qty * Price_Avg), 2) as MoneySum from vStockNum");
    // A row is one material in one warehouse, so a MateID appears once per warehouse that holds
    // it.
    UniqueKey = {QStringLiteral("Stor"), QStringLiteral("MateID")};
    KeyField = QStringLiteral("MateID");
    ClassName = addFilterCombo(QStringLiteral("所属类别"), QStringLiteral("ClassName"));
    fillNames(*this, warehouse::NameList::MaterialClasses, ClassName);
    addFilterEdit(QStringLiteral("编号"), QStringLiteral("MateID_L"));
    addFilterEdit(QStringLiteral("规格"), QStringLiteral("GuiGe_L"));
    addFilterEdit(QStringLiteral("名称"), QStringLiteral("MateName_L"));
    Stor = addFilterCombo(QStringLiteral("仓库"), QStringLiteral("Stor"));
    fillNames(*this, warehouse::NameList::Warehouses, Stor);
    addSumField(QStringLiteral("总条目："), QStringLiteral("Sum"));
    addSumField(QStringLiteral("数量"), QStringLiteral("QtySum"));
    addSumField(QStringLiteral("金额"), QStringLiteral("MoneySum"));
    DataGrid->setItemDelegate(new NegativeInRedDelegate(MDataSet, {QStringLiteral("Qty")}, DataGrid));
}

void TStockNumQryForm::InitForm()
{
    TBaseQryForm::InitForm();
    // The current stock is queried as soon as the form opens.
    RunQuery();
}

void TStockNumQryForm::DataSelExecute()
{
    if (QueryMode < 3) {
        TBaseQryForm::DataSelExecute();
        return;
    }
    // Unlike the material list, the line is built with the actual QueryMode and true. An empty
    // result means the row gives no line, and nothing is added.
    const QVariantMap line = lines::fromListRow(currentRow(), QueryMode, true);
    if (line.isEmpty() || !TargetDataSet)
        return;
    TargetDataSet->appendRow(line);
    Picked = true;
}

void TStockNumQryForm::OpenRecord(const QVariantMap &row)
{
    // Opens the row's material in the materials form, subject to that form's right check.
    showMaterial(host(), rowField(row, QStringLiteral("MateID")).toString());
}

} // namespace modista
