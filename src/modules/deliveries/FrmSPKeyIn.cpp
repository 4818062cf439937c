/*
 * The pick list of a customer's order lines from Sale004MxView, opened by the delivery note to
 * take lines to ship. The query filters by order date, customer and the "未交齐" box, and the style
 * box hides rows afterwards in the grid rather than in SQL. Quantities to ship are set locally in
 * each row's QtyTp, and m_numbers records the order in which rows were taken. Saving appends every
 * row with a positive QtyTp to the target in that order and closes. Pick order is reset whenever
 * the query runs again or the form is shown by the program.
 */
#include "deliveries/FrmSPKeyIn.h"
#include "LazyQueryModel.h"
#include "PickList.h"
#include "PublicUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTableView>

namespace modista::deliveries {

TSPKeyInForm::TSPKeyInForm(ModuleHost &host, QWidget *parent) : TBaseQryForm(host, parent)
{
    const QDate today = QDate::currentDate();
    // The default range runs from 60 days back to today.
    DTP1 = addFilterDate(QStringLiteral("下单日期"), QStringLiteral("DTP1"), today.addDays(-60));
    DTP2 = addFilterDate(QStringLiteral("至"), QStringLiteral("DTP2"), today);
    ID = addFilterEdit(QStringLiteral("款式"), QStringLiteral("ID"));
    KNO = addFilterEdit(QStringLiteral("客户"), QStringLiteral("KNO"));
    // the caller gives the customer; the clerk does not choose another here
    KNO->hide();
    // Only direct children of the panel are searched, so the customer box's label hides with it.
    for (QLabel *l : DataPanel->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        if (l->buddy() == KNO)
            l->hide();
    QtyTpEdit = addFilterEdit(QStringLiteral("出货数"), QStringLiteral("QtyTpEdit"));
    // beside the quantity box, in the slot after it; the hidden customer box keeps its own
    auto *grid = static_cast<QGridLayout *>(DataPanel->layout());
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    // The check box takes the next column of the quantity box's row.
    grid->getItemPosition(grid->indexOf(QtyTpEdit), &row, &column, &rowSpan, &columnSpan);
    CheckBox1 = new QCheckBox(QStringLiteral("未交齐"), DataPanel);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    grid->addWidget(CheckBox1, row, column + 1);
    // Only whole numbers from 0 to 99999999 are accepted.
    QtyTpEdit->setValidator(new QIntValidator(0, 99999999, QtyTpEdit));
    QtyTpEdit->setToolTip(QStringLiteral("输入当前行本次出货的数量，回车确认"));
    connect(ID, &QLineEdit::returnPressed, this, [this] { applyStyleFilter(); });
    connect(QtyTpEdit, &QLineEdit::returnPressed, this,
            [this] { setShipQty(currentRowIndex(), QtyTpEdit->text().trimmed().toInt()); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { applyStyleFilter(); });

    ShipAction = new QAction(QStringLiteral("出货"), this);
    ShipAction->setObjectName(QStringLiteral("ShipAction"));
    connect(ShipAction, &QAction::triggered, this, [this] { ship(); });
    DataGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DataGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu(this);
        menu.addAction(ShipAction);
        menu.exec(DataGrid->viewport()->mapToGlobal(p));
    });
    connect(DataGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        // A null or zero QtyTp shows as an empty box when the current row changes.
        const QVariant v = i.isValid() ? MDataSet->value(i.row(), QStringLiteral("QtyTp")) : QVariant();
        QtyTpEdit->setText(v.isNull() || v.toInt() == 0 ? QString() : QString::number(v.toInt()));
    });

    // the dialog's own save: the taken lines go to the caller
    act.FileSave->setVisible(true);
    addToolButton(act.FileSave);
    // The toolbar save button hands the taken lines to the caller instead of saving rows.
    bind(act.FileSave, [this] { saveToTarget(); });
}

void TSPKeyInForm::InitForm()
{
    SetFormID(QStringLiteral("Sale055"));
    SqlSelect = QStringLiteral("Select * from Sale004MxView");
    SqlOrder = QStringLiteral(" Order by SNO,LineID ");
    SumSQL = QStringLiteral("Select Sum(Qty) as QtyS from Sale004MxView");
    UniqueKey = {QStringLiteral("SNO"), QStringLiteral("LineID")};
    TBaseQryForm::InitForm();
    addSumField(QStringLiteral("订货数"), QStringLiteral("QtyS"));
}

void TSPKeyInForm::BuildWhere()
{
    // The style is not part of the query; it is applied to the fetched rows after RunQuery.
    const Where w = pickWhere(DTP1->date(), DTP2->date(), KNO->text(), CheckBox1->isChecked());
    // The list filter is built one way for SQLite and another for other databases, while the sum
    // query takes the plain SQL.
    SqlWhere = w.list(db().isSqlite());
    SqlWhereParams = w.listValues();
    SumWhere = w.sql;
    SumWhereParams = w.params;
    RunQuery();
    applyStyleFilter();
}

void TSPKeyInForm::RunQuery()
{
    // A new query renumbers the rows, so earlier pick numbers no longer fit.
    m_numbers.reset();
    TBaseQryForm::RunQuery();
}

void TSPKeyInForm::applyStyleFilter()
{
    const QString style = ID->text().trimmed();
    // All rows are fetched first so none arrive later unfiltered; the match is exact, trimmed and
    // case-insensitive, and an empty style shows every loaded row.
    if (!style.isEmpty())
        MDataSet->fetchAll(); // the customer's open lines: a short list
    for (int r = 0; r < MDataSet->rowCount(); ++r) {
        const bool show = style.isEmpty()
                          || MDataSet->value(r, QStringLiteral("ID")).toString().trimmed().compare(style, Qt::CaseInsensitive) == 0;
        DataGrid->setRowHidden(r, !show);
    }
}

void TSPKeyInForm::DataSelExecute()
{
    ship();
}

void TSPKeyInForm::ship()
{
    const int row = currentRowIndex();
    if (row < 0 || MDataSet->rowCount() == 0)
        return;
    // QtyQian is taken as the row's whole owed quantity.
    setShipQty(row, MDataSet->value(row, QStringLiteral("QtyQian")));
}

void TSPKeyInForm::setShipQty(int row, const QVariant &qty)
{
    const int qc = MDataSet->fieldIndex(QStringLiteral("QtyTp"));
    const int lc = MDataSet->fieldIndex(QStringLiteral("LineID"));
    if (row < 0 || row >= MDataSet->rowCount() || qc < 0)
        return;
    // A null quantity is stored as 0.
    MDataSet->setLocalValue(row, qc, qty.isNull() ? QVariant(0) : QVariant(qty.toInt()));
    // When the column exists, LineID is set locally to what m_numbers.take(row) returns.
    if (lc >= 0)
        MDataSet->setLocalValue(row, lc, m_numbers.take(row));
    // The box is updated only for the current row, since it always shows that row.
    if (row == currentRowIndex())
        QtyTpEdit->setText(qty.toInt() == 0 ? QString() : QString::number(qty.toInt()));
}

void TSPKeyInForm::saveToTarget()
{
    QList<int> rows;
    // A row counts as taken only while its QtyTp is above zero.
    for (int r = 0; r < MDataSet->rowCount(); ++r)
        if (MDataSet->value(r, QStringLiteral("QtyTp")).toInt() > 0)
            rows << r;
    if (TargetDataSet) {
        // Rows go out in pick order, with SNO sent as CONO and QtyTp as Qty; without a target
        // nothing is sent and the form just closes.
        for (int r : m_numbers.inPickOrder(rows)) {
            const QVariantMap v = MDataSet->rowValues(r);
            TargetDataSet->appendRow({{QStringLiteral("CONO"), rowField(v, QStringLiteral("SNO"))},
                                      {QStringLiteral("ID"), rowField(v, QStringLiteral("ID"))},
                                      {QStringLiteral("Color"), rowField(v, QStringLiteral("Color"))},
                                      {QStringLiteral("GuiGe"), rowField(v, QStringLiteral("GuiGe"))},
                                      {QStringLiteral("Qty"), rowField(v, QStringLiteral("QtyTp"))},
                                      {QStringLiteral("Price"), rowField(v, QStringLiteral("Price"))}});
            Picked = true;
        }
    }
    close();
}

void TSPKeyInForm::DoPrint()
{
    // The report gets the date range as variables 2 and 3.
    ReportVarValues[2] = DateToText(DTP1->date());
    ReportVarValues[3] = DateToText(DTP2->date());
    TBaseQryForm::DoPrint();
}

void TSPKeyInForm::showEvent(QShowEvent *e)
{
    // A show started by the program clears the style and the pick order; a show from the window
    // system keeps both.
    if (!e->spontaneous()) {
        ID->clear();
        m_numbers.reset();
    }
    TBaseQryForm::showEvent(e);
}

bool TSPKeyInForm::previewKey(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QWidget *f = QApplication::focusWidget();
        // these two act on the rows read; a find would drop the picks
        if (f == ID || f == QtyTpEdit)
            return false;
    }
    return TBaseQryForm::previewKey(e);
}

} // namespace modista::deliveries
