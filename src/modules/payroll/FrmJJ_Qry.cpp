/*
 * Two list forms over payroll views. The piece-work list shows the lines of JJ020MxView with
 * quantity and amount totals and opens a row's record in form JJ020. The cutting-progress list
 * shows vJJ_CCRate with cut, done, spoiled, owed and over totals; its radios add one condition to
 * whatever the filters built, for the rows and the totals alike. A delegate shows dates as month
 * and day and paints rows with over-count pieces red.
 */
#include "payroll/FrmJJ_Qry.h"
#include "payroll/FrmJJ_JFQty.h"
#include "payroll/FrmJJ_Jiang.h"
#include "FramePIC.h"
#include "LazyQueryModel.h"
#include "NumberFormat.h"
#include "PickList.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>

namespace modista {

namespace {

// rows booked beyond their cut pieces in red
class OverDelegate : public QStyledItemDelegate {
public:
    OverDelegate(LazyQueryModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}
    // Values are shown the way LazyQueryModel formats them, not by locale.
    QString displayText(const QVariant &value, const QLocale &) const override { return LazyQueryModel::displayText(value); }
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Reads the raw value from the model rather than the display role.
        const QVariant v = m_model->value(index.row(), index.column());
        const QString field = m_model->fieldName(index.column()).toUpper();
        // The first ten characters are read as an ISO date and shown as month-day; text that does
        // not parse shows nothing.
        if (field == QLatin1String("SDATE") && !v.isNull())
            option->text = QDate::fromString(v.toString().left(10), Qt::ISODate).toString(QStringLiteral("MM-dd"));
        // QtyChao is looked up by name for each cell; a query without it gives -1 and nothing
        // turns red. Every cell of a row with QtyChao above zero is red, not just that column.
        const int over = m_model->fieldIndex(QStringLiteral("QtyChao"));
        if (over >= 0 && m_model->value(index.row(), over).toInt() > 0)
            option->palette.setColor(QPalette::Text, Qt::red);
    }

private:
    LazyQueryModel *m_model;
};

} // namespace

TJJ_EMQtyQryForm::TJJ_EMQtyQryForm(ModuleHost &host, QWidget *parent) : TBaseQryForm(host, parent)
{
    SetFormID(QStringLiteral("JJ027"));
    SqlSelect = QStringLiteral("select * from JJ020MxView");
    SqlOrder = QStringLiteral(" order by SNO, LineID");
    UniqueKey = {QStringLiteral("SNO"), QStringLiteral("LineID")};
    SumSQL = QStringLiteral("select sum(Qty) as QtyS, sum(fMoney) as MoneyS from JJ020MxView");
    const QDate today = QDate::currentDate();
    // The order-date filter opens on the last 15 days.
    DTP1 = addFilterDate(QStringLiteral("下单日期"), QStringLiteral("DTP1"), today.addDays(-15));
    DTP2 = addFilterDate(QStringLiteral("到"), QStringLiteral("DTP2"), today);
    EMID = addFilterEdit(QStringLiteral("员工"), QStringLiteral("EMID"));
    addWorkerButton(*this, EMID);
    addSumField(QStringLiteral("数量"), QStringLiteral("QtyS"));
    addSumField(QStringLiteral("金额"), QStringLiteral("MoneyS"));
}

void TJJ_EMQtyQryForm::DoPrint()
{
    setReportVar(2, QStringLiteral("DT1"), DTP1->date().toString(Qt::ISODate));
    setReportVar(3, QStringLiteral("DT2"), DTP2->date().toString(Qt::ISODate));
    // The worker passed to the report is the one on the selected row, not the filter box.
    setReportVar(4, QStringLiteral("EM"), rowField(currentRow(), QStringLiteral("EMName")).toString().trimmed());
    TBaseQryForm::DoPrint();
}

void TJJ_EMQtyQryForm::OpenRecord(const QVariantMap &row)
{
    openDocument(QStringLiteral("JJ020"), rowField(row, QStringLiteral("SNO")).toString().trimmed());
}

TJJ_CCRateForm::TJJ_CCRateForm(ModuleHost &host, QWidget *parent) : TBaseQryForm(host, parent)
{
    SetFormID(QStringLiteral("JJ034"));
    SetShortFormats(true);
    SqlSelect = QStringLiteral("select * from vJJ_CCRate");
    SqlOrder = QStringLiteral(" order by SDate, CCNO, ZNO, GXLine");
    // A row is one bundle's one process in one cutting order.
    UniqueKey = {QStringLiteral("SNO"), QStringLiteral("ZNO"), QStringLiteral("GXName")};
    SumSQL = QStringLiteral("select sum(Qty) as Qty, sum(QtyOK) as QtyOK, sum(QtyFei) as QtyFei, sum(QtyQian) as QtyQian, "
                            "sum(QtyChao) as QtyChao from vJJ_CCRate");
    const QDate today = QDate::currentDate();
    // The cutting-date filter opens on the last 60 days.
    DTP1 = addFilterDate(QStringLiteral("裁床日期"), QStringLiteral("DTP1"), today.addDays(-60));
    DTP2 = addFilterDate(QStringLiteral("到"), QStringLiteral("DTP2"), today);
    CCNO = addFilterEdit(QStringLiteral("床次"), QStringLiteral("CCNO"));
    ProdID = addFilterEdit(QStringLiteral("款号"), QStringLiteral("ProdID"));
    auto *radios = new QWidget(DataPanel);
    auto *rl = new QHBoxLayout(radios);
    rl->setContentsMargins(0, 0, 0, 0);
    rbAll = new QRadioButton(QStringLiteral("全部"), radios);
    rbDone = new QRadioButton(QStringLiteral("已完成"), radios);
    rbOwed = new QRadioButton(QStringLiteral("未交齐"), radios);
    rbOver = new QRadioButton(QStringLiteral("超数"), radios);
    rbAll->setChecked(true);
    for (QRadioButton *b : {rbAll, rbDone, rbOwed, rbOver}) {
        rl->addWidget(b);
        // Each radio click rebuilds the filters through BuildWhere.
        connect(b, &QRadioButton::clicked, this, [this] { BuildWhere(); });
    }
    if (auto *panel = qobject_cast<QBoxLayout *>(DataPanel->layout()))
        panel->addWidget(radios);
    addSumField(QStringLiteral("总裁片数："), QStringLiteral("Qty"));
    addSumField(QStringLiteral("已完成"), QStringLiteral("QtyOK"));
    addSumField(QStringLiteral("报废"), QStringLiteral("QtyFei"));
    addSumField(QStringLiteral("欠数"), QStringLiteral("QtyQian"));
    addSumField(QStringLiteral("超数"), QStringLiteral("QtyChao"));
    // The delegate reads raw values straight from MDataSet.
    DataGrid->setItemDelegate(new OverDelegate(MDataSet, DataGrid));

    PICFrame = addStylePicture(QStringLiteral("ProdID"), 220);
}

QString TJJ_CCRateForm::radioCondition() const
{
    // The checks run in the order owed, over, done; with 全部 checked the result is empty and
    // nothing is added.
    if (rbOwed && rbOwed->isChecked())
        return QStringLiteral("(QtyQian > 0)");
    if (rbOver && rbOver->isChecked())
        return QStringLiteral("(QtyChao > 0)");
    // Done takes rows with no owed count, and also rows that are over.
    if (rbDone && rbDone->isChecked())
        return QStringLiteral("(QtyQian is null or QtyChao > 0)");
    return {};
}

void TJJ_CCRateForm::RunQuery()
{
    // the radios narrow whatever the filters chose, list and totals alike
    if (SqlWhere != m_composed) {
        m_plainWhere = SqlWhere;
        m_plainSum = SumWhere;
    }
    const QString cond = radioCondition();
    const auto narrowed = [&cond](const QString &where) {
        if (cond.isEmpty())
            return where;
        // e.g. plain " where SDate >= ?" with 未交齐 gives " where SDate >= ? and (QtyQian > 0)"; an
        // empty plain clause gives " where (QtyQian > 0)".
        return where.trimmed().isEmpty() ? QStringLiteral(" where ") + cond : where + QStringLiteral(" and ") + cond;
    };
    SqlWhere = narrowed(m_plainWhere);
    SumWhere = narrowed(m_plainSum);
    // Remembered so the next call can tell whether the filters changed.
    m_composed = SqlWhere;
    TBaseQryForm::RunQuery();
}

void TJJ_CCRateForm::DoPrint()
{
    setReportVar(2, QStringLiteral("DT1"), DTP1->date().toString(Qt::ISODate));
    setReportVar(3, QStringLiteral("DT2"), DTP2->date().toString(Qt::ISODate));
    TBaseQryForm::DoPrint();
}

} // namespace modista
