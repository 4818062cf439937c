/*
 * The delivery note form, keeping one master row with customer, dates and settling party over
 * detail lines priced by quantity times price. InitForm registers the delivery checks and a
 * DeliveryWriter with the engine, then builds the master fields, the customer and settling-party
 * pickers, and a detail hook that reprices a line when its Qty or Price is edited. DoImport opens
 * "Sale055" for the customer in the KNO box; that list calls back appendRow once per taken line.
 * CheckBeforeSave needs a customer, lets the user confirm or refuse over-delivery, and defaults
 * AccCom. Every editing action returns at once while m_browse is set.
 */
#include "deliveries/FrmSP.h"
#include "deliveries/DeliveryPosting.h"
#include "deliveries/DeliveriesTemplates.h"
#include "finance/FinancePickers.h"
#include "orders/CustomerPicker.h"
#include "orders/OrdersData.h"
#include "Money.h"
#include "PickList.h"
#include "Prompter.h"
#include "PubClass.h"
#include "PublicUnit.h"

#include "FramePIC.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>

namespace modista::deliveries {

TSPForm::TSPForm(ModuleHost &host, QWidget *parent) : TBFrmMulDataSetForm(host, parent) {}

TSPForm::~TSPForm() = default;

void TSPForm::InitForm()
{
    SetFormID(QStringLiteral("Sale007"));
    TBFrmMulDataSetForm::InitForm();
    // Without an engine the form gets no checks, no writer, no master fields and no hooks.
    if (!engine())
        return;
    declareDeliveryChecks(*engine());
    // The form owns the writer through m_writer and the engine gets only a raw pointer, so the
    // writer lives exactly as long as the form.
    m_writer = std::make_unique<DeliveryWriter>(pub().procedures());
    engine()->setWriter(m_writer.get());
    // The footer totals the quantity and amount columns of the table named by Info->TBName2.
    SumSQL = QStringLiteral("select sum(Qty) as 数量, sum(fMoney) as 金额 from %1").arg(Info->TBName2);

    auto *sno = static_cast<QLineEdit *>(addMasterField(QStringLiteral("记录编号"), QStringLiteral("SNO"), nullptr, 1, 0));
    sno->setProperty("alwaysReadOnly", true);
    sno->setEnabled(false);
    addMasterField(QStringLiteral("记录日期"), QStringLiteral("SDate"), nullptr, 1, 2);
    addMasterField(QStringLiteral("记录"), QStringLiteral("Writer"), nullptr, 1, 4)->setEnabled(false);
    auto *kno = static_cast<QLineEdit *>(addMasterField(QStringLiteral("客户编号"), QStringLiteral("KNO"), nullptr, 2, 0));
    // Enter in the code box runs customerCodeEntered, so a typed code fills the short name without
    // opening the picker.
    kno->setProperty("enterRuns", true);
    btnAll = addPickButton(kno, QStringLiteral("btnAll"), QStringLiteral("选择客户"));
    connect(btnAll, &QAction::triggered, this, [this] { BtnAllClick(); });
    connect(kno, &QLineEdit::returnPressed, this, [this] { customerCodeEntered(); });
    addMasterField(QStringLiteral("名称"), QStringLiteral("ForShort"), nullptr, 2, 2)->setEnabled(false);
    addMasterField(QStringLiteral("原单号"), QStringLiteral("OldSNO"), nullptr, 2, 4);
    cbQuickCom = new QComboBox;
    // The box stays editable, so a freight company not yet in the QuickCom table can still be
    // typed.
    cbQuickCom->setEditable(true);
    addMasterField(QStringLiteral("货运公司"), QStringLiteral("QuickCom"), cbQuickCom, 3, 0);
    guarded([this] { FillComboBox(db(), QStringLiteral("Select Name from QuickCom order by Name"), cbQuickCom); },
            Msg::LoadFailed);
    auto *acc = static_cast<QLineEdit *>(addMasterField(QStringLiteral("结款公司"), QStringLiteral("AccCom"), nullptr, 3, 2));
    btnSelU = addPickButton(acc, QStringLiteral("btnSelU"), QStringLiteral("选择结款公司"));
    connect(btnSelU, &QAction::triggered, this, [this] { btnSelUClick(); });
    addMasterField(QStringLiteral("备注"), QStringLiteral("BeiZhu"), nullptr, 3, 4);

    act.fileImport->setVisible(true);
    addToolButton(act.fileImport);
    // The style picture of the clicked line is shown in a 200-wide frame beside the grid.
    PICFrame = placePictureBeside(host(), DataGrid, 200);
    connect(DataGrid, &QTableView::clicked, this, [this](const QModelIndex &i) { showPicture(i.row()); });
    connect(DetailQuery, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &tl, const QModelIndex &) {
        // While fillingLine() is true no change reacts; outside it only the top-left cell of a
        // changed range is looked at.
        if (fillingLine())
            return;
        const QString field = DetailQuery->record().fieldName(tl.column());
        // A new style refreshes the picture even in browse mode; repricing below happens only
        // while editing.
        if (field.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            showPicture(tl.row());
        if (m_browse)
            return;
        if (field.compare(QLatin1String("Qty"), Qt::CaseInsensitive) == 0
            || field.compare(QLatin1String("Price"), Qt::CaseInsensitive) == 0)
            BeforeLinePost(tl.row());
    });
    // Pickers, import and typed codes all do nothing until the form leaves browse mode.
    SetBrowseMode(true);
}

void TSPForm::NewDocument()
{
    TBFrmMulDataSetForm::NewDocument();
    // A new note is dated with the work date, and only when editing with a master row to write
    // into.
    if (!m_browse && MasterQuery && MasterQuery->rowCount() > 0)
        setMasterValue(QStringLiteral("SDate"), DateToText(pub().WorkDate));
}

void TSPForm::ReopenLocal()
{
    TBFrmMulDataSetForm::ReopenLocal();
    // After reopening, the picture follows the first line, or is cleared when there are none.
    showPicture(DetailQuery && DetailQuery->rowCount() > 0 ? 0 : -1);
}

void TSPForm::showPicture(int row)
{
    if (PICFrame)
        PICFrame->ShowStylePicture(row >= 0 && DetailQuery && row < DetailQuery->rowCount()
                                       ? lineValue(row, QStringLiteral("ID")).toString().trimmed()
                                       : QString());
}

void TSPForm::NewLine(int row)
{
    writeLine(row, {{QStringLiteral("Unit"), QStringLiteral("件")}});
}

bool TSPForm::BeforeLinePost(int row)
{
    // A line without a style is left unpriced and reports false.
    if (lineValue(row, QStringLiteral("ID")).toString().trimmed().isEmpty())
        return false;
    // Money avoids floating error; e.g. Qty 3 and Price 12.50 with PointLength 2 give 37.50,
    // written as text with that many decimals.
    const Money amount = (Money::fromVariant(lineValue(row, QStringLiteral("Qty")))
                          * Money::fromVariant(lineValue(row, QStringLiteral("Price"))))
                             .rounded(Info->PointLength);
    writeLine(row, {{QStringLiteral("fMoney"), amount.toString(Info->PointLength)}});
    return true;
}

bool TSPForm::CheckBeforeSave()
{
    if (!TBFrmMulDataSetForm::CheckBeforeSave())
        return false;
    QWidget *knoBox = plMaster->findChild<QWidget *>(QStringLiteral("KNO"));
    // The box text is preferred over the stored value, so a code typed but not yet taken still
    // counts.
    const QString kno = qobject_cast<QLineEdit *>(knoBox) ? static_cast<QLineEdit *>(knoBox)->text().trimmed()
                                                           : masterValue(QStringLiteral("KNO")).toString().trimmed();
    if (kno.isEmpty()) {
        ShowMsg(Msg::CustomerEmpty);
        if (knoBox)
            knoBox->setFocus();
        return false;
    }
    // Removed lines are left out, so deleting a line before saving frees its quantity for the
    // over-delivery check.
    QList<QVariantMap> lines;
    for (int r = 0; r < DetailQuery->rowCount(); ++r) {
        if (isRemoved(r))
            continue;
        QVariantMap l;
        for (const char *f : {"ID", "Color", "GuiGe", "CONO", "Qty"})
            l.insert(QString::fromLatin1(f), lineValue(r, QString::fromLatin1(f)));
        lines << l;
    }
    QStringList over;
    // A new note passes an empty number, an existing one its own SNO; a failed read stops the
    // save.
    if (!guarded([&] { over = overDelivered(db(), lines, IsNew ? QString() : SNO); }, Msg::LoadFailed))
        return false;
    // Over-delivered lines are listed one per line, and the save goes on only when the user
    // answers Ok.
    if (!over.isEmpty() && ShowMsg(Msg::OverDelivered, over.join(QLatin1Char('\n'))) != Prompter::Ok)
        return false;
    // the note shows what is stored: the customer settles when nobody else is named
    if (masterValue(QStringLiteral("AccCom")).toString().trimmed().isEmpty())
        setMasterValue(QStringLiteral("AccCom"), masterValue(QStringLiteral("ForShort")));
    return true;
}

void TSPForm::DoImport()
{
    // Importing needs the NewYN right and an editable note.
    if (!checkRight(Power && Power->NewYN) || m_browse)
        return;
    QWidget *knoBox = plMaster->findChild<QWidget *>(QStringLiteral("KNO"));
    QString kno = masterValue(QStringLiteral("KNO")).toString().trimmed();
    if (auto *e = qobject_cast<QLineEdit *>(knoBox))
        kno = e->text().trimmed();
    if (kno.isEmpty()) {
        ShowMsg(Msg::CustomerEmpty);
        return;
    }
    // The list form is owned here and destroyed once runPickList returns; anything but a
    // TBaseQryForm does nothing.
    std::unique_ptr<QWidget> made(host().makeModuleForm(QStringLiteral("Sale055")));
    auto *list = qobject_cast<TBaseQryForm *>(made.get());
    if (!list)
        return;
    list->SetTargetDataSet(this);
    list->SetQueryMode(3);
    // Query mode 3 with the note as target makes the list send its taken lines back through
    // appendRow.
    list->searchFor(QStringLiteral("KNO"), kno);
    runPickList(*list);
}

void TSPForm::DoPrint()
{
    // 12 is the pictures folder of the lists; the header takes 4 to 11 and 13 on
    int index = 4;
    for (const QString &field : noteReportVariables()) {
        if (index == 12)
            ++index;
        // A field missing from the master row still takes its index, with an empty value, so later
        // indexes keep their place.
        const bool has = MasterQuery && MasterQuery->fieldIndex(field) >= 0;
        setReportVar(index++, field, has ? masterValue(field).toString().trimmed() : QString());
    }
    TBFrmMulDataSetForm::DoPrint();
}

void TSPForm::appendRow(const QVariantMap &row)
{
    if (m_browse || !DetailQuery)
        return;
    int line = currentLine();
    // A current line still without a style is filled in place; otherwise a new line is appended.
    if (line < 0 || isRemoved(line) || !lineValue(line, QStringLiteral("ID")).toString().trimmed().isEmpty())
        line = appendLine();
    QVariantMap values;
    for (const char *f : {"CONO", "ID", "Color", "GuiGe", "Qty", "Price"})
        values.insert(QString::fromLatin1(f), rowField(row, QString::fromLatin1(f)));
    writeLine(line, values);
    // Each imported line is priced at once from its Qty and Price.
    BeforeLinePost(line);
}

void TSPForm::BtnAllClick()
{
    if (m_browse || !MasterQuery || MasterQuery->rowCount() == 0)
        return;
    bool chosen = false;
    // The picker writes the chosen customer into master row 0; KNO is then set through
    // setMasterValue whether or not one was chosen.
    guarded([&] { chosen = SelectCusSup(pub(), FieldTarget{MasterQuery, 0}, QStringLiteral("KeHu")); }, Msg::LoadFailed);
    setMasterValue(QStringLiteral("KNO"), masterValue(QStringLiteral("KNO")));
    if (chosen)
        if (QWidget *old = plMaster->findChild<QWidget *>(QStringLiteral("OldSNO")))
            old->setFocus();
}

void TSPForm::customerCodeEntered()
{
    if (m_browse)
        return;
    auto *box = plMaster->findChild<QLineEdit *>(QStringLiteral("KNO"));
    std::optional<orders::CustomerRef> found;
    // No box, a failed read or an unknown code leaves the master row as it was.
    if (!box || !guarded([&] { found = orders::findCustomer(db(), box->text()); }, Msg::LoadFailed) || !found)
        return;
    setMasterValue(QStringLiteral("KNO"), found->code);
    setMasterValue(QStringLiteral("ForShort"), found->shortName);
    if (QWidget *old = plMaster->findChild<QWidget *>(QStringLiteral("OldSNO")))
        old->setFocus();
}

void TSPForm::btnSelUClick()
{
    if (m_browse || !MasterQuery || MasterQuery->rowCount() == 0)
        return;
    TSelCusQuickForm picker(db(), this);
    // Mode 3 over vCusAndQuck offers customers and freight companies together, writing into master
    // row 0.
    picker.mode = 3;
    picker.target = {MasterQuery, 0};
    runPicker(pub(), picker, QStringLiteral("vCusAndQuck"), QString());
    setMasterValue(QStringLiteral("AccCom"), masterValue(QStringLiteral("AccCom")));
}

} // namespace modista::deliveries
