/*
 * Customer list form on TBFrmMinFieldBDForm over KeHu. The constructor adds a short-name box to
 * the quick entry panel, and Enter runs code → short name → full name, with the full name
 * prefilled from the short one. InitForm sets the pick lists of the transport columns. QuickAdd
 * adds or finds a customer and filters the list down to it. showAll lifts that filter when the
 * form is shown and after a save, but only while browsing.
 */
#include "orders/FrmCustomer.h"
#include "orders/OrdersData.h"
#include "orders/OrdersRules.h"
#include "ColumnPickList.h"
#include "FormInfo.h"
#include "PubClass.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace modista {

TCustomerForm::TCustomerForm(ModuleHost &host, QWidget *parent) : TBFrmMinFieldBDForm(host, parent)
{
    // 编码, 简称, 全称: the short name sits between the dictionary's two boxes
    auto *row = static_cast<QHBoxLayout *>(PLKeyIn->layout());
    edtForshort = new QLineEdit(PLKeyIn);
    edtForshort->setObjectName(QStringLiteral("edtForshort"));
    edtForshort->setProperty("enterRuns", true);
    auto *shortLabel = new QLabel(QStringLiteral("简称"), PLKeyIn);
    shortLabel->setObjectName(QStringLiteral("lbForshort"));
    shortLabel->setBuddy(edtForshort);
    if (auto *nameLabel = PLKeyIn->findChild<QLabel *>(QStringLiteral("lbName"))) {
        nameLabel->setText(QStringLiteral("全称"));
        const int at = row->indexOf(nameLabel);
        // Both widgets go in at the name label's index, the label last, so the order reads label,
        // short box, name label.
        row->insertWidget(at, edtForshort);
        row->insertWidget(at, shortLabel);
    }
    // Removes every handler the base put on Enter in the code box, so Enter now leads only to the
    // short name.
    disconnect(edID, &QLineEdit::returnPressed, nullptr, nullptr);
    connect(edID, &QLineEdit::returnPressed, edtForshort, [this] { edtForshort->setFocus(); });
    // the full name starts as the short name
    connect(edtForshort, &QLineEdit::returnPressed, this, [this] {
        edtName->setText(edtForshort->text());
        edtName->setFocus();
    });
    PLKeyIn->show();
}

void TCustomerForm::InitForm()
{
    SetFormID(QStringLiteral("Sale001"));
    TBFrmMinFieldBDForm::InitForm();
    // Pick lists are set only once the base form reports it is ready.
    if (!isReady())
        return;
    guarded([this] {
        setColumnPickList(DataGrid, QStringLiteral("Trans"), orders::names(db(), orders::NameList::TransportCompanies));
        setColumnPickList(DataGrid, QStringLiteral("TransType"), orders::names(db(), orders::NameList::TransportModes));
    }, Msg::LoadFailed);
}

void TCustomerForm::QuickAdd()
{
    const QString shortName = edtForshort->text().trimmed();
    // Without Power, the new right is passed as false.
    const orders::QuickAddResult r =
        orders::quickAddCustomer(db(), Power && Power->NewYN, edID->text(), shortName, edtName->text());
    // the list shows the customers of that short name, the one added among them
    if (shortName.isEmpty())
        MDataSet->setFilter(QStringLiteral("ID = ?"), {r.code});
    else
        MDataSet->setFilter(QStringLiteral("ForShort = ?"), {shortName});
    MDataSet->select();
    const int found = MDataSet->findKey({r.code});
    // If the code is not in the filtered list, the first row becomes current.
    setCurrentRow(found >= 0 ? found : 0);
    // Only an actual insert is logged; finding an existing customer writes no log.
    if (r.added)
        WriteUseLog(pub().Actions.add, r.code);
}

void TCustomerForm::showAll()
{
    // Only a filtered list in browse mode is reset, so a list in the middle of editing keeps its
    // rows.
    if (!MDataSet || !MDataSet->isFiltered() || !isBrowsing())
        return;
    guarded([this] {
        MDataSet->setFilter(QString());
        MDataSet->select();
    }, Msg::LoadFailed);
}

bool TCustomerForm::SaveRecords()
{
    const bool saved = TBFrmMinFieldBDForm::SaveRecords();
    // A failed save leaves the filter in place.
    if (saved)
        showAll();
    return saved;
}

void TCustomerForm::showEvent(QShowEvent *e)
{
    TBFrmMinFieldBDForm::showEvent(e);
    showAll();
}

} // namespace modista
