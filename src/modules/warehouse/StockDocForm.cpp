#include "StockDocForm.h"
#include "MessageCatalogue.h"
#include "PubClass.h"
#include "Money.h"
#include "PublicUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlTableModel>

namespace modista {

TStockDocForm::TStockDocForm(ModuleHost &host, const QString &formId, StockDocKind kind, QWidget *parent)
    : TBFrmMulDataSetForm(host, parent), m_kind(kind), m_formId(formId)
{
}

void TStockDocForm::InitForm()
{
    SetFormID(m_formId);
    TBFrmMulDataSetForm::InitForm();
    if (!engine())
        return;
    m_writer = std::make_unique<StockWriter>(m_kind, Info->PointLength);
    engine()->setWriter(m_writer.get());
    const bool take = m_kind == StockDocKind::Check;
    SumSQL = take ? QStringLiteral("select sum(Qty_Check) as 盘点数量 from %1").arg(Info->TBName2)
                  : QStringLiteral("select sum(Qty) as 数量, sum(fMoney) as 金额 from %1").arg(Info->TBName2);

    auto ro = [](QWidget *w) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setProperty("alwaysReadOnly", true);
        return w;
    };
    ro(addMasterField(QStringLiteral("记录编号"), QStringLiteral("SNO"), nullptr, 1, 0))->setEnabled(false);
    addMasterField(QStringLiteral("记录日期"), QStringLiteral("SDate"), nullptr, 1, 2);
    cbStor = new QComboBox;
    cbStor->setEditable(false);
    addMasterField(QStringLiteral("仓库"), QStringLiteral("Stor"), cbStor, 1, 4);
    if (!take) {
        addMasterField(QStringLiteral("厂商编号"), QStringLiteral("SupID"), nullptr, 2, 0);
        addMasterField(QStringLiteral("名称"), QStringLiteral("SupForShort"), nullptr, 2, 2);
        addMasterField(QStringLiteral("来货单号"), QStringLiteral("OldSNO"), nullptr, 2, 4);
        m_dept = new QComboBox;
        addMasterField(QStringLiteral("部门"), QStringLiteral("Dept"), m_dept, 3, 0);
        m_type = new QComboBox;
        addMasterField(m_kind == StockDocKind::In ? QStringLiteral("进仓类型") : QStringLiteral("出仓类型"),
                       m_kind == StockDocKind::In ? QStringLiteral("StockInType") : QStringLiteral("StockOutType"), m_type,
                       3, 2);
    } else {
        addMasterField(QStringLiteral("原来单号"), QStringLiteral("OldSNO"), nullptr, 2, 0);
    }
    addMasterField(QStringLiteral("经手"), QStringLiteral("JingShou"), nullptr, take ? 2 : 3, take ? 2 : 4);
    addMasterField(QStringLiteral("记录"), QStringLiteral("Writer"), nullptr, take ? 2 : 4, take ? 4 : 0)->setEnabled(false);
    addMasterField(QStringLiteral("备注"), QStringLiteral("BeiZhu"), nullptr, take ? 3 : 4, take ? 0 : 2);
    ReloadLists();
    connect(FileReflash, &QAction::triggered, this, [this] { ReloadLists(); });
    // typing a material code fills the rest of the line
    connect(DetailQuery, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &tl, const QModelIndex &) {
        if (m_filling || tl.column() != DetailQuery->fieldIndex(QStringLiteral("MateID")))
            return;
        fillLine(tl.row(), tl.data().toString().trimmed());
    });
    SetBrowseMode(true);
}

void TStockDocForm::ReloadLists()
{
    try {
        FillComboBox(db(), QStringLiteral("select DataName from StockList order by DataName"), cbStor);
        if (m_dept)
            FillComboBox(db(), QStringLiteral("select DataName from StockDept order by DataName"), m_dept);
        if (m_type)
            FillComboBox(db(),
                         m_kind == StockDocKind::In ? QStringLiteral("select DataName from Stock_InType order by DataName")
                                                    : QStringLiteral("select DataName from Stock_OutType order by DataName"),
                         m_type);
    } catch (const DbError &e) {
        showFailure(e.message());
    }
}

void TStockDocForm::NewDocument()
{
    TBFrmMulDataSetForm::NewDocument();
    if (MasterQuery && MasterQuery->rowCount() > 0 && cbStor->count() > 0)
        setMasterValue(QStringLiteral("Stor"), cbStor->itemText(0));
}

void TStockDocForm::fillLine(int row, const QString &code)
{
    if (code.isEmpty())
        return;
    const QString stor = masterValue(QStringLiteral("Stor")).toString().trimmed();
    QSqlQuery q = m_kind == StockDocKind::In
                      ? db().exec(QStringLiteral("select MateID, MateName, GuiGe, Unit from vMaterials where MateID = ?"), {code})
                      : db().exec(QStringLiteral("select MateID, MateName, GuiGe, Unit, Price_Avg, Qty from vStockNum "
                                                 "where MateID = ? and Stor = ?"),
                                  {code, stor});
    if (!q.next()) {
        ShowMsg(8);
        return;
    }
    m_filling = true;
    setLineValue(row, QStringLiteral("MateID"), q.value(0));
    setLineValue(row, QStringLiteral("MateName"), q.value(1));
    setLineValue(row, QStringLiteral("GuiGe"), q.value(2));
    setLineValue(row, QStringLiteral("Unit"), q.value(3));
    if (m_kind != StockDocKind::In)
        setLineValue(row, QStringLiteral("Price"), Money::fromVariant(q.value(4)).toString(4));
    if (m_kind == StockDocKind::Check)
        setLineValue(row, QStringLiteral("Qty_KC"), Money::fromVariant(q.value(5)).toString(4));
    m_filling = false;
}

bool TStockDocForm::CheckDocumentDate(const QDate &date)
{
    // another workstation may have closed the month since this one logged in
    try {
        pub().StockClosedTo = stockClosedTo(db());
    } catch (const DbError &) {
    }
    return CheckStockDate(date);
}

bool TStockDocForm::CheckBeforeSave()
{
    if (!DetailQuery)
        return false;
    int lines = 0;
    for (int row = 0; row < DetailQuery->rowCount(); ++row)
        if (!isRemoved(row) && !lineValue(row, QStringLiteral("MateID")).toString().trimmed().isEmpty())
            ++lines;
    if (lines == 0)
        return false; // nothing to save, nothing to say
    if (m_kind == StockDocKind::Check) {
        if (masterValue(QStringLiteral("Stor")).toString().trimmed().isEmpty())
            return false;
    } else if (masterValue(QStringLiteral("SupID")).toString().trimmed().isEmpty()) {
        ShowMsg(10);
        return false;
    }
    return TBFrmMulDataSetForm::CheckBeforeSave();
}

bool TStockDocForm::SaveDocument()
{
    if (m_kind != StockDocKind::Check && masterValue(QStringLiteral("Stor")).toString().trimmed().isEmpty()) {
        ShowMsg(35);
        return false;
    }
    return TBFrmMulDataSetForm::SaveDocument();
}

TStockInForm::TStockInForm(ModuleHost &host, QWidget *parent)
    : TStockDocForm(host, QStringLiteral("Stor005"), StockDocKind::In, parent)
{
}

TStockOutForm::TStockOutForm(ModuleHost &host, QWidget *parent)
    : TStockDocForm(host, QStringLiteral("Stor006"), StockDocKind::Out, parent)
{
}

TStockCheckForm::TStockCheckForm(ModuleHost &host, QWidget *parent)
    : TStockDocForm(host, QStringLiteral("Stor007"), StockDocKind::Check, parent)
{
}

} // namespace modista
