/*
 * Runs the delivery progress query form, Sale054, over Sale004MxView, with radio buttons for all,
 * open or fully delivered lines. A delegate reads FinishYn, Qty and QtyQian straight from the list
 * model. It draws closed rows in red and puts a delivered-share bar in the owed column. BuildWhere
 * uses an order-line where clause whose list and sum forms differ. An extra open-only condition
 * can be added for a single find started by Enter in the style box. "结单" closes the current order
 * line on the server and marks the row closed locally without requerying.
 */
#include "deliveries/FrmCORate.h"
#include "deliveries/DeliveriesData.h"
#include "CellOverlay.h"
#include "LazyQueryModel.h"
#include "PickList.h"
#include "Prompter.h"
#include "PubClass.h"
#include "PublicUnit.h"
#include "SelectForms.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>

namespace modista::deliveries {

namespace {

bool closedRow(const LazyQueryModel *m, int row)
{
    // A null FinishYn converts to 0, so such a line counts as open.
    return m->value(row, QStringLiteral("FinishYn")).toInt() != 0;
}

// closed lines are drawn in red; the owed column carries the line's
// delivered share as a bar behind its figure
class ClosedInRed : public QStyledItemDelegate, public CellOverlay {
public:
    ClosedInRed(LazyQueryModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The standard cell is painted first, and the bar is then drawn over it.
        QStyledItemDelegate::paint(painter, option, index);
        paintOver(painter, option, index);
    }

    void paintOver(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Only the QtyQian column, matched case-insensitively, gets a bar.
        if (m_model->fieldName(index.column()).compare(QLatin1String("QtyQian"), Qt::CaseInsensitive) != 0)
            return;
        const double qty = m_model->value(index.row(), QStringLiteral("Qty")).toDouble();
        const double owed = m_model->value(index.row(), QStringLiteral("QtyQian")).toDouble();
        // The share is the delivered fraction (Qty - QtyQian) / Qty. With Qty 80 and 20 owed, the
        // bar fills 0.75 of the cell; a zero or negative Qty draws an empty bar instead of
        // dividing by zero.
        paintShareBar(painter, option.rect, qty > 0 ? (qty - owed) / qty : 0.0, QColor(0x30, 0xa0, 0x30));
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Any row with a nonzero FinishYn is drawn in red in every column.
        if (closedRow(m_model, index.row()))
            option->palette.setColor(QPalette::Text, Qt::red);
        if (m_model->fieldName(index.column()).compare(QLatin1String("QtyQian"), Qt::CaseInsensitive) == 0)
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

private:
    LazyQueryModel *m_model;
};

} // namespace

TCORateForm::TCORateForm(ModuleHost &host, QWidget *parent) : TBaseQryForm(host, parent)
{
    // The default range runs from 60 days back up to today.
    const QDate today = QDate::currentDate();
    KNO = addFilterEdit(QStringLiteral("客户"), QStringLiteral("KNO"));
    BitBtn2 = addPickButton(KNO, QStringLiteral("BitBtn2"), QStringLiteral("选择客户"));
    connect(BitBtn2, &QAction::triggered, this, [this] { SelectWhoForEdit(pub(), KNO, QStringLiteral("KeHu")); });
    ID = addFilterEdit(QStringLiteral("款式"), QStringLiteral("ID"));
    DateStyle = addFilterCombo(QStringLiteral("日期"), QStringLiteral("DateStyle"),
                               {QStringLiteral("下单日期"), QStringLiteral("交货日期")});
    DateStyle->setEditable(false);
    // Index 0 is 下单日期; BuildWhere maps index 1 to delivery dates.
    DateStyle->setCurrentIndex(0);
    DTP1 = addFilterDate(QStringLiteral("从"), QStringLiteral("DTP1"), today.addDays(-60));
    DTP2 = addFilterDate(QStringLiteral("至"), QStringLiteral("DTP2"), today);
    // The radio buttons are placed into DataPanel's layout, which is cast to a grid so a cell can
    // be chosen.
    auto *grid = static_cast<QGridLayout *>(DataPanel->layout());
    auto *radios = new QHBoxLayout;
    RadioButton1 = new QRadioButton(QStringLiteral("全部"), DataPanel);
    RadioButton2 = new QRadioButton(QStringLiteral("未交齐"), DataPanel);
    RadioButton3 = new QRadioButton(QStringLiteral("已交齐"), DataPanel);
    // 全部 starts checked, so the first find shows every line.
    RadioButton1->setChecked(true);
    int n = 1;
    for (QRadioButton *b : {RadioButton1, RadioButton2, RadioButton3}) {
        b->setObjectName(QStringLiteral("RadioButton%1").arg(n++));
        radios->addWidget(b);
        // Each radio click runs the find at once, so the list follows the choice without another
        // button press.
        connect(b, &QRadioButton::clicked, this, [this] { act.FileFind->trigger(); });
    }
    radios->addStretch(1);
    // on the row of the second date, after it
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(DTP2), &row, &column, &rowSpan, &columnSpan);
    // The radios go on DTP2's row, starting one column to its right and spanning six columns.
    grid->addLayout(radios, row, column + 1, 1, 6);
    DataSel->setText(QStringLiteral("结单"));
    auto *look = new ClosedInRed(MDataSet, DataGrid);
    // One delegate serves the whole grid.
    DataGrid->setItemDelegate(look);
    // the layout gives number columns their own look; the owed column keeps the bar
    connect(MDataSet, &QAbstractItemModel::modelReset, this, [this, look] {
        const int c = MDataSet->fieldIndex(QStringLiteral("QtyQian"));
        if (c >= 0)
            DataGrid->setItemDelegateForColumn(c, look);
    });
    PICFrame = addStylePicture();
    SetShortFormats(true);
}

void TCORateForm::InitForm()
{
    SetFormID(QStringLiteral("Sale054"));
    SqlSelect = listSelect(db(), pub(), QStringLiteral("Sale004MxView"));
    SqlOrder = QStringLiteral(" Order by SNO,LineID ");
    SumSQL = QStringLiteral("Select Sum(Qty) as QtyS, Sum(QtyQian) as QianS from Sale004MxView");
    UniqueKey = {QStringLiteral("SNO"), QStringLiteral("LineID")};
    TBaseQryForm::InitForm();
    addSumField(QStringLiteral("数量"), QStringLiteral("QtyS"));
    addSumField(QStringLiteral("未交"), QStringLiteral("QianS"));
    if (hidesCustomers(pub()))
        BitBtn2->setEnabled(false);
}

void TCORateForm::BuildWhere()
{
    // Neither of the other two buttons checked means 全部.
    const Delivered which = RadioButton2->isChecked()   ? Delivered::Open
                            : RadioButton3->isChecked() ? Delivered::Done
                                                        : Delivered::All;
    const Where w = progressWhere(KNO->text(), ID->text(),
                                  DateStyle->currentIndex() == 1 ? DayKind::Delivery : DayKind::Ordered, DTP1->date(),
                                  DTP2->date(), which);
    // Added to both the list and the sums, but only during the find that previewKey starts.
    const QString openOnly = m_openOnly ? QStringLiteral(" and (FinishYn is null or FinishYn = 0)") : QString();
    // The list uses the where's list form for this database, with its own values; the sums use the
    // plain SQL and parameters.
    SqlWhere = w.list(db().isSqlite()) + openOnly;
    SqlWhereParams = w.listValues();
    SumWhere = w.sql + openOnly;
    SumWhereParams = w.params;
    RunQuery();
}

bool TCORateForm::previewKey(QKeyEvent *e)
{
    // Enter or Return in the style box runs one open-only find. The flag is reset straight away,
    // so the next find honours the radio choice again.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && QApplication::focusWidget() == ID) {
        m_openOnly = true;
        act.FileFind->trigger();
        m_openOnly = false;
        return true;
    }
    return TBaseQryForm::previewKey(e);
}

void TCORateForm::DataSelExecute()
{
    const int row = currentRowIndex();
    // Nothing happens with no current row, an empty list or a line already closed.
    if (row < 0 || MDataSet->rowCount() == 0 || closedRow(MDataSet, row))
        return;
    // Closing needs the audit right ShenHeYN.
    if (!checkRight(Power && Power->ShenHeYN))
        return;
    if (ShowMsg(Msg::ConfirmContinue) != Prompter::Ok)
        return;
    const QVariantMap v = MDataSet->rowValues(row);
    int closed = 0;
    // guarded returns false when the call failed, and the form then stops without a further
    // message.
    const bool ran = guarded([&] {
        closed = closeOrderLines(db(), rowField(v, QStringLiteral("SNO")).toString(), rowField(v, QStringLiteral("ID")).toString(),
                                 rowField(v, QStringLiteral("GuiGe")).toString(), rowField(v, QStringLiteral("Color")).toString());
    });
    if (!ran)
        return;
    // Zero lines closed means the server matched nothing for this order number, style, size and
    // colour.
    if (closed == 0) {
        ShowMsg(Msg::CloseLineFailed);
        return;
    }
    // FinishYn is set only in the model, so the row turns red without running the query again.
    MDataSet->setLocalValue(row, MDataSet->fieldIndex(QStringLiteral("FinishYn")), 1);
    DataGrid->viewport()->update();
}

void TCORateForm::DoPrint()
{
    // Report variables 2 and 3 receive the date range as text.
    ReportVarValues[2] = DateToText(DTP1->date());
    ReportVarValues[3] = DateToText(DTP2->date());
    TBaseQryForm::DoPrint();
}

} // namespace modista::deliveries
