/*
 * Finance forms and their registration. TAccRecordForm gives the four one-record forms (invoice,
 * receipt, payment, transfer) their field widgets, party look-up, closing-date checks and numbered
 * save and delete; the subclasses only lay out fields and pick the party table. TAccDocForm and
 * its two subclasses drive documents with lines through the base form's DocumentEngine, each with
 * its own writer and amount column. Control forms run the period closing, its reversal and the
 * opening balances; TAccQryForm sets up each list's SQL from its form id and opens rows in their
 * own forms; TAcc_WLForm produces statements and TAccAgeingForm shows ageing buckets. Each form's
 * InitForm must run after construction, which the registry's factories do for the lists.
 */
#include "finance/FinanceForms.h"
#include "finance/FinancePickers.h"
#include "Backup.h"
#include "FormInfo.h"
#include "FormReports.h"
#include "ReportRenderer.h"
#include "LazyQueryModel.h"
#include "LocalStore.h"
#include "MessageCatalogue.h"
#include "PickList.h"
#include "Prompter.h"
#include "PubClass.h"
#include "PublicUnit.h"
#include "SelectForms.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QStackedBarSeries>
#include <QBarSet>
#include <QValueAxis>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

namespace modista {

using namespace finance;

namespace {

// Turns a rule violation into a failed save result carrying the rule's message, so the server-side
// checks report through the save path instead of throwing out of it.
ServerTableModel::SaveResult refusal(const RuleError &e)
{
    ServerTableModel::SaveResult r;
    r.ok = false;
    r.message = e.msg();
    return r;
}

} // namespace

// ---- one-record forms ----

TAccRecordForm::TAccRecordForm(ModuleHost &host, const QString &formId, RecordKind kind, QWidget *parent)
    : TBFrmMulFieldBDForm(host, parent), m_kind(kind), m_formId(formId)
{
    SetFormID(formId);
    // Records are listed by number, the same key FindRecord searches and OpenRecord fills in.
    SqlOrder = QStringLiteral(" Order by SNO");
    PLQuick->show();
    // `edtID` is the number search box: FindRecord reads it, and lists fill it before calling
    // FindRecord.
    edtID->setPlaceholderText(QStringLiteral("输入单号并回车"));
    edtID->setAccessibleName(QStringLiteral("单号查找"));
}

QLineEdit *TAccRecordForm::addEdit(const QString &label, const QString &field)
{
    // The object name and the `field` property both carry the column name; combo() finds its boxes
    // by that object name, so it must stay equal to the field.
    auto *e = new QLineEdit(plFields);
    e->setObjectName(field);
    e->setProperty("field", field);
    addField(label, field, e);
    return e;
}

QComboBox *TAccRecordForm::addCombo(const QString &label, const QString &field, bool editable)
{
    auto *c = new QComboBox(plFields);
    c->setObjectName(field);
    c->setProperty("field", field);
    c->setEditable(editable);
    c->setAccessibleName(label);
    addField(label, field, c);
    return c;
}

QComboBox *TAccRecordForm::combo(const QString &field) const
{
    // Null when this form has no combo box for the field, which InitForm relies on, since each
    // form holds only some of the account boxes.
    return plFields->findChild<QComboBox *>(field);
}

void TAccRecordForm::InitForm()
{
    SetFormID(m_formId);
    TBFrmMulFieldBDForm::InitForm();
    if (MDataSet)
        MDataSet->setCodeFields({QStringLiteral("SNO")});
    // the account boxes list the accounts
    guarded([this] {
        // Refilling a box drops its text, so the text is kept and put back; the transfer form has
        // the out and in boxes, the receipt and payment forms `BankName`.
        for (const char *f : {"BankName", "BankOutName", "BankInName"})
            if (QComboBox *c = combo(QString::fromLatin1(f))) {
                const QString kept = c->currentText();
                FillComboBox(db(), QStringLiteral("Select BankName from Account order by BankName"), c);
                c->setCurrentText(kept);
            }
    }, Msg::LoadFailed);
    // Reloads the widgets from the current row so the refilled boxes show the record's own values.
    if (Mapper)
        Mapper->revert();
}

void TAccRecordForm::SetBrowseMode(bool browse)
{
    TBFrmMulFieldBDForm::SetBrowseMode(browse);
    // Picker buttons work only while editing, in step with the fields.
    for (QAction *a : std::as_const(m_pickers))
        a->setEnabled(!browse);
    if (QLineEdit *sno = edit(QStringLiteral("SNO")))
        sno->setReadOnly(true); // given at the first save
}

void TAccRecordForm::LimitForUserLevel()
{
    // The number box is disabled for every user level, since only the save gives a number.
    if (QLineEdit *sno = edit(QStringLiteral("SNO")))
        sno->setEnabled(false);
}

void TAccRecordForm::NewRecord()
{
    TBFrmMulFieldBDForm::NewRecord();
    // The base call may leave the form browsing, in which case no defaults are written.
    if (isBrowsing())
        return;
    setFieldValue(QStringLiteral("Writer"), pub().UserName);
    setFieldValue(QStringLiteral("SDate"), DateToText(pub().WorkDate));
    // Receipts and payments start with the first of their fixed kinds; invoices and transfers have
    // no `Style`.
    if (m_kind == RecordKind::Receipt || m_kind == RecordKind::Payment)
        setFieldValue(QStringLiteral("Style"), QStringLiteral("货款"));
    // A new record has no party yet, so any name left from the previous record is cleared.
    if (PartyName)
        PartyName->clear();
}

void TAccRecordForm::EditRecord()
{
    // Editing needs a current row whose date CheckAccDate accepts; otherwise the form stays
    // browsing.
    if (!MDataSet || currentRow() < 0 || !CheckAccDate(fieldValue(QStringLiteral("SDate")).toString()))
        return;
    TBFrmMulFieldBDForm::EditRecord();
}

void TAccRecordForm::CopyRecord()
{
    copyNumbered(QStringLiteral("oldSNO"));
}

QVariantMap TAccRecordForm::typedValues()
{
    // Commits any half-typed widget value first, so the checks see what is on screen.
    postEdits();
    QVariantMap v;
    // by the names the checks use, whatever case the server gives its columns
    for (const char *f : {"SNO", "SDate", "KNO", "FMoney", "AccCom", "CusID", "SupID", "BankName", "Rebate", "FMoneyOut",
                          "FMoneyIn", "BankInName", "BankOutName"})
        v.insert(QString::fromLatin1(f), fieldValue(QString::fromLatin1(f)));
    return v;
}

ServerTableModel::SaveResult TAccRecordForm::serverChecks(bool isNew, const QString &storedKey, bool removing)
{
    try {
        // A new record needs the form's new right, a changed one its edit right, checked again on
        // the server at save time.
        requireRight(db(), pub().UserID, FormID, isNew ? &TFormPower::NewYN : &TFormPower::EditYN);
        const QDate closed = pub().FinanceClosedTo();
        // A stored record's saved date must also lie after the closing, so a record in a closed
        // period can be neither changed nor moved out by editing its date.
        if (!storedKey.isEmpty())
            checkNotClosed(db().scalar(QStringLiteral("select SDate from %1 where SNO = ?").arg(MDataSet->table()), {storedKey}),
                           closed);
        // a deleted record has left the list: the current row is another one
        if (!removing)
            checkNotClosed(fieldValue(QStringLiteral("SDate")), closed);
    } catch (const RuleError &e) {
        return refusal(e);
    }
    // No refusal: the save goes on.
    return {};
}

bool TAccRecordForm::SaveRecord()
{
    if (!MDataSet || isBrowsing())
        return false;
    QVariantMap v = typedValues();
    // A transfer with no in-amount receives what went out: out 5000 with in blank is checked and
    // saved as in 5000.
    if (m_kind == RecordKind::Transfer && isBlank(v.value(QStringLiteral("FMoneyIn"))))
        v.insert(QStringLiteral("FMoneyIn"), v.value(QStringLiteral("FMoneyOut")));
    // The finance check runs before anything is written; a failure stops the save with the form
    // still editing.
    if (!guarded([&] { checkRecord(m_kind, v, pub().FinanceClosedTo()); }))
        return false;
    if (m_kind == RecordKind::Transfer)
        setFieldValue(QStringLiteral("FMoneyIn"), v.value(QStringLiteral("FMoneyIn")));
    // storeNumbered calls serverChecks with whether the row is new and its stored number, and
    // stores only when no refusal comes back.
    return storeNumbered([this](bool isNew, const QString &stored) { return serverChecks(isNew, stored); });
}

void TAccRecordForm::DeleteRecord()
{
    if (!MDataSet || currentRow() < 0 || !CheckAccDate(fieldValue(QStringLiteral("SDate")).toString()))
        return;
    // Passing `removing` means only the stored date is checked, since the current row is no longer
    // the deleted one.
    removeNumbered([this](const QString &stored) { return serverChecks(false, stored, true); });
}

void TAccRecordForm::FindRecord()
{
    findByNumber();
}

void TAccRecordForm::lookUpParty()
{
    // Look-up runs only while editing and only on forms with a party field; the transfer form has
    // none.
    if (isBrowsing() || m_partyField.isEmpty())
        return;
    QLineEdit *box = edit(m_partyField);
    const QString text = box ? box->text().trimmed() : QString();
    if (text.isEmpty())
        return;
    guarded([&] {
        // Matches the code exactly or the short name through LIKE with the text as typed, so the
        // name match is exact unless the user types SQL wildcards.
        QSqlQuery q = db().exec(QStringLiteral("Select ID, ForShort from %1 where ID = ? or ForShort like ?").arg(m_partyTable),
                                {text, text});
        QList<QPair<QString, QString>> found;
        while (q.next())
            found.append({q.value(0).toString(), q.value(1).toString()});
        // No match or several: the text stays and focus simply moves on.
        if (found.size() != 1) {
            focusNextChild();
            return;
        }
        setFieldValue(m_partyField, found.first().first);
        if (PartyName)
            PartyName->setText(found.first().second);
        // After a single match, focus jumps to quantity on invoices and to amount on the other
        // forms.
        if (QLineEdit *next = edit(m_kind == RecordKind::Invoice ? QStringLiteral("Qty") : QStringLiteral("FMoney")))
            next->setFocus();
    });
}

TAccSPForm::TAccSPForm(ModuleHost &host, QWidget *parent) : TAccRecordForm(host, QStringLiteral("Acc003"), RecordKind::Invoice, parent)
{
    // Invoices take their party from the customer table into `KNO`.
    m_partyField = QStringLiteral("KNO");
    m_partyTable = QStringLiteral("KeHu");
    addEdit(QStringLiteral("单号"), QStringLiteral("SNO"));
    addEdit(QStringLiteral("日期"), QStringLiteral("SDate"));
    addEdit(QStringLiteral("原单号"), QStringLiteral("oldSNO"));
    QLineEdit *kno = addEdit(QStringLiteral("客户编号"), QStringLiteral("KNO"));
    // The invoice form makes its party-name label here because watchPartyBox below uses it; the
    // receipt and payment forms make theirs in addPartyPicker.
    PartyName = new QLabel(plFields);
    plFields->layout()->addWidget(PartyName);
    addEdit(QStringLiteral("数量"), QStringLiteral("Qty"));
    addEdit(QStringLiteral("金额"), QStringLiteral("FMoney"));
    addCombo(QStringLiteral("速递公司"), QStringLiteral("QuickCom"), true);
    QLineEdit *acc = addEdit(QStringLiteral("结款单位"), QStringLiteral("AccCom"));
    addEdit(QStringLiteral("制单"), QStringLiteral("Writer"))->setProperty("alwaysReadOnly", true);
    addEdit(QStringLiteral("备注"), QStringLiteral("BeiZhu"));
    watchPartyBox(kno);
    m_pickers << addPickButton(kno, QStringLiteral("btnCus"), QStringLiteral("选择客户"));
    connect(m_pickers.last(), &QAction::triggered, this, [this] {
        // The chooser writes the picked code into the current row's `KNO`; reverting reloads the
        // widgets so it shows, and the name label follows.
        if (!isBrowsing() && SelectWhoForField(pub(), {MDataSet, currentRow()}, QStringLiteral("KNO"), QStringLiteral("KeHu"))) {
            Mapper->revert();
            showPartyName();
        }
    });
    // the settlement unit is the customer or courier that pays: its name into AccCom
    m_pickers << addPickButton(acc, QStringLiteral("btnAccCom"), QStringLiteral("选择结算单位"));
    connect(m_pickers.last(), &QAction::triggered, this, [this] {
        if (isBrowsing())
            return;
        postEdits();
        // The settlement chooser works on the combined customer-and-courier view and writes into
        // the current row; the widgets reload only when something was picked.
        TSelCusQuickForm picker(db(), this);
        picker.mode = 1;
        picker.target = {MDataSet, currentRow()};
        if (runPicker(pub(), picker, QStringLiteral("vCusAndQuck"), QString()))
            Mapper->revert();
    });
}

void TAccSPForm::InitForm()
{
    TAccRecordForm::InitForm();
    // Courier names are filled after the base InitForm, then the widgets reload so the record's
    // courier shows in the refilled box.
    guarded([this] { FillComboBox(db(), QStringLiteral("Select Name from QuickCom order by Name"), combo(QStringLiteral("QuickCom"))); },
            Msg::LoadFailed);
    if (Mapper)
        Mapper->revert();
}

namespace {

// Lays out the receipt and payment forms alike; `receipt` chooses the customer code field and its
// labels, otherwise the supplier code field and the payment labels.
void addMoneyRecord(TAccRecordForm &f, const std::function<QLineEdit *(const QString &, const QString &)> &edit,
                    const std::function<QComboBox *(const QString &, const QString &)> &combo, bool receipt)
{
    edit(QStringLiteral("单号"), QStringLiteral("SNO"));
    edit(QStringLiteral("日期"), QStringLiteral("SDate"));
    edit(QStringLiteral("原单号"), QStringLiteral("oldSNO"));
    edit(receipt ? QStringLiteral("客户编号") : QStringLiteral("供应商编号"), receipt ? QStringLiteral("CusID") : QStringLiteral("SupID"));
    QComboBox *style = combo(receipt ? QStringLiteral("收款类型") : QStringLiteral("付款类型"), QStringLiteral("Style"));
    // `Style` offers a fixed list of three kinds, the first of which NewRecord writes.
    FillComboBox(style, {QStringLiteral("货款"), QStringLiteral("订金"), QStringLiteral("其他")});
    edit(receipt ? QStringLiteral("收款金额") : QStringLiteral("付款金额"), QStringLiteral("FMoney"));
    edit(QStringLiteral("折让金额"), QStringLiteral("Rebate"));
    // The account box is left empty here; TAccRecordForm::InitForm fills it from the account
    // table.
    combo(receipt ? QStringLiteral("存入帐户") : QStringLiteral("付款帐户"), QStringLiteral("BankName"));
    edit(QStringLiteral("经手"), QStringLiteral("JingShou"));
    edit(QStringLiteral("制单"), QStringLiteral("Writer"))->setProperty("alwaysReadOnly", true);
    edit(QStringLiteral("备注"), QStringLiteral("Summary"));
    Q_UNUSED(f)
}

} // namespace

void TAccRecordForm::addPartyPicker(const QString &buttonName, const QString &hint)
{
    // Runs from the subclasses' InitForm, after the constructor has made the party code box
    // through addMoneyRecord.
    QLineEdit *code = edit(m_partyField);
    PartyName = new QLabel(plFields);
    plFields->layout()->addWidget(PartyName);
    watchPartyBox(code);
    m_pickers << addPickButton(code, buttonName, hint);
    connect(m_pickers.last(), &QAction::triggered, this, [this] {
        if (!isBrowsing() && SelectWhoForField(pub(), {MDataSet, currentRow()}, m_partyField, m_partyTable)) {
            Mapper->revert();
            showPartyName();
        }
    });
    // Reapplies the current mode so the picker just added gets the enabled state the others have.
    SetBrowseMode(isBrowsing());
    showPartyName(); // the record shown already
}

void TAccRecordForm::watchPartyBox(QLineEdit *code)
{
    PartyName->setObjectName(QStringLiteral("PartyName"));
    // beside the code box, in the column after it where that is free
    if (auto *grid = qobject_cast<QGridLayout *>(plFields->layout())) {
        // Moves the name label to the cell right of the code box when that cell is empty: a box at
        // row 3, column 1, one column wide puts it at row 3, column 2; otherwise the label stays
        // where it was added.
        int row = 0, col = 0, rows = 0, cols = 0;
        const int at = grid->indexOf(code);
        if (at >= 0) {
            grid->getItemPosition(at, &row, &col, &rows, &cols);
            if (!grid->itemAtPosition(row, col + cols)) {
                // The label was already added to the layout, so it is taken out before being
                // placed again.
                grid->removeWidget(PartyName);
                grid->addWidget(PartyName, row, col + cols);
            }
        }
    }
    code->setProperty("enterRuns", true);
    connect(code, &QLineEdit::returnPressed, this, [this] { lookUpParty(); });
    // a code typed and left shows whose it is, as a picked one does
    connect(code, &QLineEdit::editingFinished, this, [this] { showPartyName(); });
    // Moving to another record refreshes the name as well.
    connect(Mapper, &QDataWidgetMapper::currentIndexChanged, this, [this] { showPartyName(); });
}

void TAccRecordForm::showPartyName()
{
    QLineEdit *box = edit(m_partyField);
    if (!PartyName || !box)
        return;
    // An empty code clears the label without a query; a failed query shows the load-failed message
    // and leaves the label empty.
    const QString code = box->text().trimmed();
    QString name;
    if (!code.isEmpty())
        guarded([&] {
            name = db().scalar(QStringLiteral("Select ForShort from %1 where ID = ?").arg(m_partyTable), {code}).toString();
        }, Msg::LoadFailed);
    PartyName->setText(name);
}

TAcc_IncomeForm::TAcc_IncomeForm(ModuleHost &host, QWidget *parent)
    : TAccRecordForm(host, QStringLiteral("Acc025"), RecordKind::Receipt, parent)
{
    // Receipts name a customer in `CusID`, looked up in the customer table.
    m_partyField = QStringLiteral("CusID");
    m_partyTable = QStringLiteral("KeHu");
    // The lambdas hand the form's own protected helpers to the shared layout function.
    addMoneyRecord(*this, [this](const QString &l, const QString &f) { return addEdit(l, f); },
                   [this](const QString &l, const QString &f) { return addCombo(l, f); }, true);
}

void TAcc_IncomeForm::InitForm()
{
    TAccRecordForm::InitForm();
    addPartyPicker(QStringLiteral("btnCus"), QStringLiteral("选择客户"));
}

TAcc_PayForm::TAcc_PayForm(ModuleHost &host, QWidget *parent)
    : TAccRecordForm(host, QStringLiteral("Acc026"), RecordKind::Payment, parent)
{
    // Payments name a supplier in `SupID`, looked up in the supplier table.
    m_partyField = QStringLiteral("SupID");
    m_partyTable = QStringLiteral("GongYingShang");
    addMoneyRecord(*this, [this](const QString &l, const QString &f) { return addEdit(l, f); },
                   [this](const QString &l, const QString &f) { return addCombo(l, f); }, false);
}

void TAcc_PayForm::InitForm()
{
    TAccRecordForm::InitForm();
    addPartyPicker(QStringLiteral("btnSup"), QStringLiteral("选择供应商"));
}

TAcc_InOutForm::TAcc_InOutForm(ModuleHost &host, QWidget *parent)
    : TAccRecordForm(host, QStringLiteral("Acc027"), RecordKind::Transfer, parent)
{
    addEdit(QStringLiteral("单号"), QStringLiteral("SNO"));
    addEdit(QStringLiteral("日期"), QStringLiteral("SDate"));
    addEdit(QStringLiteral("原单号"), QStringLiteral("oldSNO"));
    addCombo(QStringLiteral("转出帐户"), QStringLiteral("BankOutName"));
    QLineEdit *out = addEdit(QStringLiteral("转出金额"), QStringLiteral("FMoneyOut"));
    addCombo(QStringLiteral("转到帐户"), QStringLiteral("BankInName"));
    addEdit(QStringLiteral("转入金额"), QStringLiteral("FMoneyIn"));
    addEdit(QStringLiteral("经手"), QStringLiteral("JingShou"));
    addEdit(QStringLiteral("制单"), QStringLiteral("Writer"))->setProperty("alwaysReadOnly", true);
    addEdit(QStringLiteral("备注"), QStringLiteral("Summary"));
    out->setProperty("enterRuns", true);
    // Enter in the out-amount copies it into the in-amount and moves focus to the out account;
    // nothing happens while browsing.
    connect(out, &QLineEdit::returnPressed, this, [this, out] {
        if (isBrowsing())
            return;
        setFieldValue(QStringLiteral("FMoneyIn"), out->text());
        combo(QStringLiteral("BankOutName"))->setFocus();
    });
}

void TAcc_InOutForm::InitForm()
{
    TAccRecordForm::InitForm();
}

// ---- documents with lines ----

TAccDocForm::TAccDocForm(ModuleHost &host, const QString &formId, QWidget *parent)
    : TBFrmMulDataSetForm(host, parent), m_formId(formId)
{
}

TAccDocForm::~TAccDocForm() = default;

void TAccDocForm::InitForm()
{
    // The form id must be set before the base InitForm; without an engine the document setup below
    // is skipped.
    SetFormID(m_formId);
    TBFrmMulDataSetForm::InitForm();
    if (!engine())
        return;
    // The head table gets the same finance checks the demo loader declares.
    declareFinanceDocChecks(*engine(), Info->TBName1);
    // The total sums the subclass's amount column over the line table, e.g. `select sum(MoneyIn)
    // as SumMoney from` the receipt lines, so `m_amount` must be set in the subclass constructor.
    SumSQL = QStringLiteral("select sum(%1) as SumMoney from %2").arg(m_amount, Info->TBName2);
}

bool TAccDocForm::CheckDocumentDate(const QDate &date)
{
    // A document's date passes the same closing-date check as the one-record forms.
    return CheckAccDate(date);
}

bool TAccDocForm::BeforeLinePost(int row)
{
    // a line without its amount is dropped
    return !isBlank(lineValue(row, m_amount));
}

void TAccDocForm::NewDocument()
{
    TBFrmMulDataSetForm::NewDocument();
    // The work date goes in only when the base call created a head row.
    if (MasterQuery && MasterQuery->rowCount() > 0)
        setMasterValue(QStringLiteral("SDate"), DateToText(pub().WorkDate));
}

TAccIncomeForm::TAccIncomeForm(ModuleHost &host, QWidget *parent) : TAccDocForm(host, QStringLiteral("Acc004"), parent)
{
    // Receipt lines count by the amount received against each invoice.
    m_amount = QStringLiteral("MoneyIn");
}

void TAccIncomeForm::InitForm()
{
    TAccDocForm::InitForm();
    if (!engine())
        return;
    // The form owns the writer and the engine holds only its pointer, so the writer lives as long
    // as the form.
    m_writer = std::make_unique<ReceiptWriter>(pub().procedures());
    engine()->setWriter(m_writer.get());
    addMasterField(QStringLiteral("记录编号"), QStringLiteral("SNO"), nullptr, 1, 0)->setEnabled(false);
    addMasterField(QStringLiteral("记录日期"), QStringLiteral("SDate"), nullptr, 1, 2);
    EdtKNO = static_cast<QLineEdit *>(addMasterField(QStringLiteral("结款单位"), QStringLiteral("KNO"), nullptr, 2, 0));
    addMasterField(QStringLiteral("名称"), QStringLiteral("Name"), nullptr, 2, 2);
    auto *old = static_cast<QLineEdit *>(addMasterField(QStringLiteral("原单号"), QStringLiteral("oldSNO"), nullptr, 2, 4));
    addMasterField(QStringLiteral("记录"), QStringLiteral("Writer"), nullptr, 3, 0)->setEnabled(false);
    addMasterField(QStringLiteral("备注"), QStringLiteral("BeiZhu"), nullptr, 3, 2);
    // Enter in the unit or old-number box looks the text up in the customer-and-courier view; a
    // single match fills code and name, and focus moves on either way.
    auto lookUp = [this] {
        if (m_browse)
            return;
        const QString text = EdtKNO->text().trimmed();
        guarded([&] {
            QSqlQuery q = db().exec(QStringLiteral("Select ID, Name from vCusAndQuck where ID = ? or Name like ?"), {text, text});
            QList<QPair<QString, QString>> found;
            while (q.next())
                found.append({q.value(0).toString(), q.value(1).toString()});
            if (found.size() == 1) {
                setMasterValue(QStringLiteral("KNO"), found.first().first);
                setMasterValue(QStringLiteral("Name"), found.first().second);
            }
        });
        focusNextChild();
    };
    EdtKNO->setProperty("enterRuns", true);
    old->setProperty("enterRuns", true);
    connect(EdtKNO, &QLineEdit::returnPressed, this, lookUp);
    connect(old, &QLineEdit::returnPressed, this, lookUp);
    QAction *pick = addPickButton(EdtKNO, QStringLiteral("btnKNO"), QStringLiteral("选择结算单位"));
    connect(pick, &QAction::triggered, this, [this] {
        // The chooser needs editing and a head row, and writes into head row 0.
        if (m_browse || !MasterQuery || MasterQuery->rowCount() == 0)
            return;
        TSelCusQuickForm picker(db(), this);
        picker.mode = 2;
        picker.target = {MasterQuery, 0};
        runPicker(pub(), picker, QStringLiteral("vCusAndQuck"), QString());
    });
    bind(act.fileImport, [this] { importInvoices(); });
}

void TAccIncomeForm::importInvoices()
{
    if (m_browse)
        return;
    const QString unit = masterValue(QStringLiteral("Name")).toString().trimmed();
    // Importing needs the settling unit's name first, since the invoice list is searched by it.
    if (unit.isEmpty()) {
        ShowMsg(Msg::ChooseSettlingParty);
        return;
    }
    // Opens the owed-invoice list (Acc006) in its picking mode, aimed at this form and already
    // searched for the unit's invoices.
    host().OpenModal(QStringLiteral("Acc006"), [this, unit](QWidget &w) {
        if (auto *list = qobject_cast<TAccQryForm *>(&w)) {
            list->SetQueryMode(3);
            list->SetTargetDataSet(this);
            list->pickUnit = unit;
            list->searchFor(QStringLiteral("AccCom"), unit);
        }
    });
}

void TAccIncomeForm::appendRow(const QVariantMap &row)
{
    int line = currentLine();
    // Fills the current line when it has no invoice yet, else appends one; each picked invoice
    // becomes a line that receives everything it still owes (`MoneyQian`).
    if (line < 0 || !isBlank(lineValue(line, QStringLiteral("SNOSP"))))
        line = appendLine();
    writeLine(line, {{QStringLiteral("SNOSP"), rowField(row, QStringLiteral("SNO"))},
                     {QStringLiteral("FMoney"), rowField(row, QStringLiteral("FMoney"))},
                     {QStringLiteral("MoneyReduce"), rowField(row, QStringLiteral("MoneyReduce"))},
                     {QStringLiteral("MoneyIn"), rowField(row, QStringLiteral("MoneyQian"))}});
}

bool TAccIncomeForm::CheckBeforeSave()
{
    if (!TAccDocForm::CheckBeforeSave())
        return false;
    // a line above what its invoice still owes is asked about first; what
    // this receipt already took counts as still owed
    QStringList over;
    // Sums, per invoice, what this receipt's stored lines took and what its current lines ask; a
    // new receipt has no number and so takes nothing yet.
    const bool ok = guarded([&] {
        QHash<QString, Money> taken;
        if (!SNO.isEmpty()) {
            QSqlQuery q = db().exec(QStringLiteral("select SNOSP, MoneyIn from AccIncome2 where SNO = ?"), {SNO});
            while (q.next())
                taken[q.value(0).toString().trimmed()] += Money::fromVariant(q.value(1));
        }
        QHash<QString, Money> asked;
        for (int row = 0; row < DetailQuery->rowCount(); ++row) {
            // Removed lines and lines without an amount are not counted.
            if (isRemoved(row) || isBlank(lineValue(row, QStringLiteral("MoneyIn"))))
                continue;
            const QString inv = lineValue(row, QStringLiteral("SNOSP")).toString().trimmed();
            asked[inv] += Money::fromVariant(lineValue(row, QStringLiteral("MoneyIn")));
        }
        for (auto it = asked.cbegin(); it != asked.cend(); ++it) {
            // Example: an invoice owing 3320 from which this stored receipt already took 2000
            // allows 5320; lines asking 5400 in total for it are listed.
            const Money owed = invoiceOwed(db(), it.key()) + taken.value(it.key());
            if (it.value() > owed)
                over << QStringLiteral("发货单 %1：收款 %2，尚欠 %3").arg(it.key(), it.value().toString(2), owed.toString(2));
        }
    });
    // A failed query stops the save.
    if (!ok)
        return false;
    // Any over-asked invoices are shown together, and the save goes on only when the user
    // confirms.
    return over.isEmpty() || ShowMsg(Msg::OverOwed, over.join(QLatin1Char('\n'))) == Prompter::Ok;
}

TAccFYForm::TAccFYForm(ModuleHost &host, QWidget *parent) : TAccDocForm(host, QStringLiteral("Acc009"), parent)
{
    // Expense lines count by their amount column.
    m_amount = QStringLiteral("FMoney");
}

void TAccFYForm::InitForm()
{
    TAccDocForm::InitForm();
    if (!engine())
        return;
    m_writer = std::make_unique<ExpenseWriter>(pub().procedures());
    engine()->setWriter(m_writer.get());
    addMasterField(QStringLiteral("记录编号"), QStringLiteral("SNO"), nullptr, 1, 0)->setEnabled(false);
    addMasterField(QStringLiteral("日期"), QStringLiteral("SDate"), nullptr, 1, 2);
    addMasterField(QStringLiteral("经手"), QStringLiteral("JingShou"), nullptr, 2, 0);
    addMasterField(QStringLiteral("原单号"), QStringLiteral("oldSNO"), nullptr, 2, 2);
    addMasterField(QStringLiteral("记录"), QStringLiteral("Writer"), nullptr, 3, 0)->setEnabled(false);
    addMasterField(QStringLiteral("备注"), QStringLiteral("BeiZhu"), nullptr, 3, 2);
    // a typed item code brings its name
    connect(DetailQuery, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &tl, const QModelIndex &) {
        // Only the top-left cell of a change is looked at, and only an `ItemID` column; changes
        // made while a line is being filled are ignored.
        if (fillingLine() || DetailQuery->record().fieldName(tl.column()).compare(QLatin1String("ItemID"), Qt::CaseInsensitive) != 0)
            return;
        const QString code = tl.data().toString().trimmed();
        if (code.isEmpty())
            return;
        guarded([&] {
            const QVariant name = db().scalar(QStringLiteral("Select Name from AccItems where ID = ?"), {code});
            // An unknown code leaves the item name as it was.
            if (!isBlank(name))
                writeLine(tl.row(), {{QStringLiteral("ItemName"), name.toString().trimmed()}});
        });
    });
    bind(act.fileImport, [this] { importItems(); });
}

void TAccFYForm::importItems()
{
    if (m_browse || !DetailQuery)
        return;
    // The picker needs a line to write into, so one is appended when none is current.
    if (currentLine() < 0)
        appendLine();
    TSelItemsForm picker(db(), this);
    picker.mode = 1;
    picker.target = {DetailQuery, currentLine()};
    runPicker(pub(), picker, QStringLiteral("AccItems"), QString());
}

// ---- closing ----

TAcc_JZForm::TAcc_JZForm(ModuleHost &host, QWidget *parent) : TBaseCtrlForm(host, parent)
{
    body()->addWidget(noteLabel(QStringLiteral("请注意："), this));
    body()->addWidget(noteLabel(QStringLiteral("每月月底进行财务结转。"), this));
    body()->addWidget(noteLabel(QStringLiteral("选择正确的结转截止日期（含该日）。"), this));
    body()->addWidget(noteLabel(QStringLiteral("建议结转后，才输入下一期的单据。"), this));
    // The confirm button and the toolbar save share one action, so both run closePeriod.
    const ClosingControls c = addClosingControls(QStringLiteral("确定"));
    SNO = c.SNO;
    Dt1 = c.Dt1;
    DTP = c.DTP;
    bind(act.FileSave, [this] { closePeriod(); });
    connect(c.ok, &QPushButton::clicked, act.FileSave, &QAction::trigger);
    connect(c.first, &QPushButton::clicked, this, [this] { openingClose(); });
}

void TAcc_JZForm::InitForm()
{
    SetFormID(QStringLiteral("Acc028"));
    TBaseCtrlForm::InitForm();
    // The period defaults to the current month as yyyy-MM; the start shows the day after the
    // latest closing, or nothing before the first one.
    SNO->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM")));
    const auto last = latestClosing(db());
    Dt1->setText(last.first.isEmpty() ? QString() : DateToText(last.second.addDays(1)));
    DTP->setDate(QDate::currentDate());
}

bool TAcc_JZForm::closePeriod()
{
    FinanceClosing c{SNO->text().trimmed(), DTP->date(), pub().UserID};
    bool closed = false;
    // A failed run and a run that reports nothing closed both end here, with nothing logged.
    if (!guarded([&] { closed = c.run(db(), pub().procedures(), FormID); }) || !closed)
        return false;
    // Only a completed closing is logged, under its period, before the form closes.
    WriteUseLog(pub().Actions.closing, c.period);
    ShowMsg(Msg::Done);
    close();
    return true;
}

bool TAcc_JZForm::openingClose()
{
    if (ShowMsg(Msg::ConfirmContinue) != Prompter::Ok)
        return false;
    // The opening closing runs up to the chosen date and is logged under the fixed opening period.
    if (!guarded([&] { openingClosing(db(), pub().procedures(), pub().UserID, FormID, DTP->date()); }))
        return false;
    WriteUseLog(pub().Actions.closing, kOpeningPeriod);
    ShowMsg(Msg::Done);
    close();
    return true;
}

TAcc_JZReForm::TAcc_JZReForm(ModuleHost &host, QWidget *parent) : TBaseCtrlForm(host, parent)
{
    body()->addWidget(noteLabel(QStringLiteral("反结转只能删除最后一次结转。"), this));
    body()->addWidget(noteLabel(QStringLiteral("如果是期初的结转有错误，无须删除，请直接执行　期初结转即可。"), this));
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    body()->addWidget(ok);
    body()->addStretch();
    addToolButton(act.FileDelete);
    bind(act.FileDelete, [this] { reverse(); });
    // The confirm button triggers the delete action, so button and toolbar both run reverse().
    connect(ok, &QPushButton::clicked, act.FileDelete, &QAction::trigger);
    // the backup runs as the server's own statement, with the file passed as a value
    bind(act.FileSave, [this] {
        // The form closes only when the user confirms and the backup succeeds.
        if (ShowMsg(Msg::ConfirmContinue) == Prompter::Ok && backupForUser(db(), pub().UserID))
            close();
    });
}

void TAcc_JZReForm::InitForm()
{
    SetFormID(QStringLiteral("Acc029"));
    TBaseCtrlForm::InitForm();
}

bool TAcc_JZReForm::reverse()
{
    if (ShowMsg(Msg::ConfirmContinue) != Prompter::Ok)
        return false;
    QString period;
    bool done = false;
    // The reversed period comes back through the out parameter, for the log.
    if (!guarded([&] { done = reverseLastClosing(db(), pub().UserID, FormID, &period); }))
        return false;
    if (!done)
        return false;
    WriteUseLog(pub().Actions.reClosing, period);
    ShowMsg(Msg::Done);
    return true;
}

TAcc_SoftBForm::TAcc_SoftBForm(ModuleHost &host, QWidget *parent) : TBaseCtrlForm(host, parent)
{
    auto *form = new QFormLayout;
    DTP = new QDateEdit(this);
    DTP->setObjectName(QStringLiteral("DTP"));
    DTP->setCalendarPopup(true);
    DTP->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form->addRow(QStringLiteral("期初数据截止日期："), DTP);
    body()->addLayout(form);
    body()->addWidget(noteLabel(QStringLiteral("截止日期是指到当天止（含当天）的应收应付帐户余额。当天之后的送货单、收货单、收入支出单等单据的数据，"
                                          "将列入应收应付的数据统计范围。"),
                           this));
    body()->addWidget(noteLabel(QStringLiteral("本界面允许多次保存。当发现期初数据有问题时，可以修改后，重新到本界面执行保存。"), this));
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    body()->addWidget(ok);
    body()->addStretch();
    bind(act.FileSave, [this] { save(); });
    connect(ok, &QPushButton::clicked, act.FileSave, &QAction::trigger);
}

void TAcc_SoftBForm::InitForm()
{
    SetFormID(QStringLiteral("Acc024"));
    TBaseCtrlForm::InitForm();
    DTP->setDate(QDate::currentDate());
}

bool TAcc_SoftBForm::save()
{
    if (ShowMsg(Msg::ConfirmContinue) != Prompter::Ok)
        return false;
    // Opening balances are recorded up to the chosen date; the form closes only when that
    // succeeds.
    if (!guarded([&] { openingBalancesDone(db(), pub().procedures(), pub().UserID, FormID, DTP->date()); }))
        return false;
    WriteUseLog(pub().Actions.modify, DateToText(DTP->date()));
    ShowMsg(Msg::Done);
    close();
    return true;
}

// ---- lists ----

TAccQryForm::TAccQryForm(ModuleHost &host, const QString &formId, QWidget *parent)
    : TBaseQryForm(host, parent), m_formId(formId)
{
    // Each list form id chooses its query, filters and totals here; an id not handled gets only
    // the base form's settings.
    SetFormID(formId);
    SetShortFormats(true);
    const QDate today = QDate::currentDate();
    // Date filters from thirty days ago to today.
    auto dates = [&] {
        addFilterDate(QStringLiteral("日期从"), QStringLiteral("DTP1"), today.addDays(-30));
        addFilterDate(QStringLiteral("到"), QStringLiteral("DTP2"), today);
    };
    // Totals for receipts or payments: distinct parties, distinct numbers, amount and rebate,
    // counting parties by the given code column.
    auto moneySums = [&](const QString &view, const QString &who) {
        SumSQL = QStringLiteral("select count(distinct %1) as CusS, count(distinct SNO) as SNOS, sum(FMoney) as MoneyIncome, "
                                "sum(Rebate) as MoneyRebate from %2").arg(who, view);
        addSumField(who == QLatin1String("CusID") ? QStringLiteral("结算单位") : QStringLiteral("供应商"), QStringLiteral("CusS"));
        addSumField(QStringLiteral("单据"), QStringLiteral("SNOS"));
        addSumField(QStringLiteral("金额"), QStringLiteral("MoneyIncome"));
        addSumField(QStringLiteral("折让"), QStringLiteral("MoneyRebate"));
    };
    // The two owed-invoice lists share these totals.
    const QString owedSums = QStringLiteral("select count(distinct KNO) as CusS, count(distinct SNO) as SNOS, "
                                            "count(distinct AccCom) as AccComs, sum(MoneyQian) as Money from vYingShouMx");
    if (formId == QLatin1String("Acc005")) {
        SqlSelect = QStringLiteral("Select AccCom, Sum(MoneyQian) AS FMoney from vYingShouMx");
        SqlGroup = QStringLiteral(" Group by AccCom");
        SqlOrder = QStringLiteral(" Order by AccCom");
        SumSQL = owedSums;
        // only units that still owe, on every search
        m_fixedWhere = QStringLiteral("MoneyQian > 0");
        addFilterEdit(QStringLiteral("结算单位"), QStringLiteral("AccCom"));
        addSumField(QStringLiteral("结算单位"), QStringLiteral("AccComs"));
        addSumField(QStringLiteral("金额"), QStringLiteral("Money"));
    } else if (formId == QLatin1String("Acc006")) {
        SqlSelect = QStringLiteral("Select * from vYingShouMx");
        SqlOrder = QStringLiteral(" Order by AccCom, SDate, SNO");
        SumSQL = owedSums;
        addFilterEdit(QStringLiteral("结算单位"), QStringLiteral("AccCom"));
        addSumField(QStringLiteral("客户"), QStringLiteral("CusS"));
        addSumField(QStringLiteral("结算单位"), QStringLiteral("AccComs"));
        addSumField(QStringLiteral("单据"), QStringLiteral("SNOS"));
        addSumField(QStringLiteral("金额"), QStringLiteral("Money"));
        auto *close = new QAction(QStringLiteral("结单"), this);
        close->setObjectName(QStringLiteral("btnFinish"));
        addToolButton(close);
        // Closes the current invoice; Acc007 reopens it.
        connect(close, &QAction::triggered, this, [this] { closeInvoice(false); });
    } else if (formId == QLatin1String("Acc007")) {
        SqlSelect = QStringLiteral("Select * from Acc003MxView");
        SqlOrder = QStringLiteral(" Order by SDate, SNO");
        SumSQL = QStringLiteral("select count(distinct KNO) as CusS, count(distinct AccCom) as AccComs, count(distinct SNO) as SNOS, "
                                "sum(FMoney) as MoneyTotal, sum(MoneyReduce) as MoneyReduce, sum(MoneyQian) as MoneyQian "
                                "from Acc003MxView");
        dates();
        addFilterEdit(QStringLiteral("速递公司"), QStringLiteral("QuickCom"));
        addFilterEdit(QStringLiteral("客户"), QStringLiteral("KNO"));
        addFilterEdit(QStringLiteral("结款单位"), QStringLiteral("AccCom"));
        for (auto [t, f] : {std::pair{"客户", "CusS"}, {"结算单位", "AccComs"}, {"单据", "SNOS"}, {"总金额", "MoneyTotal"},
                            {"已收", "MoneyReduce"}, {"应收", "MoneyQian"}})
            addSumField(QString::fromUtf8(t), QString::fromLatin1(f));
        auto *reopen = new QAction(QStringLiteral("反结单"), this);
        reopen->setObjectName(QStringLiteral("btnReopen"));
        addToolButton(reopen);
        connect(reopen, &QAction::triggered, this, [this] { closeInvoice(true); });
        // Double-clicking a row opens its invoice.
        m_open = QStringLiteral("Acc003");
    } else if (formId == QLatin1String("Acc008")) {
        SqlSelect = QStringLiteral("Select * from vAcc025");
        SqlOrder = QStringLiteral(" Order by SNO");
        dates();
        addFilterEdit(QStringLiteral("客户"), QStringLiteral("CusID"));
        moneySums(QStringLiteral("vAcc025"), QStringLiteral("CusID"));
        m_open = QStringLiteral("Acc025");
    } else if (formId == QLatin1String("Acc035")) {
        SqlSelect = QStringLiteral("Select * from vAcc026");
        SqlOrder = QStringLiteral(" Order by SNO");
        dates();
        addFilterEdit(QStringLiteral("供应商"), QStringLiteral("SupID"));
        moneySums(QStringLiteral("vAcc026"), QStringLiteral("SupID"));
        m_open = QStringLiteral("Acc026");
    } else if (formId == QLatin1String("Acc037")) {
        SqlSelect = QStringLiteral("Select * from AccInOut");
        SqlOrder = QStringLiteral(" Order by SDate, SNO");
        SumSQL = QStringLiteral("select count(distinct SNO) as SNOS, sum(FMoneyOut) as MoneyOut, sum(FMoneyIn) as MoneyIn "
                                "from AccInOut");
        dates();
        addFilterEdit(QStringLiteral("转出帐户"), QStringLiteral("BankOutName"));
        addFilterEdit(QStringLiteral("转到帐户"), QStringLiteral("BankInName"));
        addSumField(QStringLiteral("单据"), QStringLiteral("SNOS"));
        addSumField(QStringLiteral("转出金额"), QStringLiteral("MoneyOut"));
        addSumField(QStringLiteral("转入金额"), QStringLiteral("MoneyIn"));
        m_open = QStringLiteral("Acc027");
    } else if (formId == QLatin1String("Acc011") || formId == QLatin1String("Acc010")) {
        const bool summary = formId == QLatin1String("Acc010");
        SqlSelect = summary ? QStringLiteral("Select ItemID, ItemName, Sum(FMoney) as FMoney from Acc009MxView")
                            : QStringLiteral("Select * from Acc009MxView");
        if (summary)
            SqlGroup = QStringLiteral(" Group by ItemID, ItemName");
        // The summary groups by item and, having no number per row, opens nothing; the detail list
        // opens the expense document.
        SqlOrder = summary ? QStringLiteral(" Order by ItemID") : QStringLiteral(" Order by SDate, SNO, LineID");
        SumSQL = QStringLiteral("select sum(FMoney) as Money from Acc009MxView");
        dates();
        addFilterEdit(QStringLiteral("支出科目"), QStringLiteral("ItemName"));
        addFilterEdit(QStringLiteral("经手"), QStringLiteral("JingShou"));
        addSumField(QStringLiteral("金额"), QStringLiteral("Money"));
        if (!summary)
            m_open = QStringLiteral("Acc009");
    } else if (formId == QLatin1String("Acc030") || formId == QLatin1String("Acc033")) {
        const bool rec = formId == QLatin1String("Acc030");
        SqlSelect = rec ? QStringLiteral("Select * from vAcc_YS") : QStringLiteral("Select * from vAcc_YF");
        // Only parties with a nonzero balance; receivables are ordered by customer ID, payables by
        // supplier ID.
        m_fixedWhere = rec ? QStringLiteral("MoneyYS <> 0") : QStringLiteral("MoneyYF <> 0");
        SqlOrder = rec ? QStringLiteral(" Order by ID") : QStringLiteral(" Order by SupID");
        SumSQL = rec ? QStringLiteral("Select Sum(MoneyYS) as MoneySum from vAcc_YS")
                     : QStringLiteral("Select Sum(MoneyYF) as MoneySum from vAcc_YF");
        addSumField(QStringLiteral("总金额："), QStringLiteral("MoneySum"));
        auto *ageing = new QAction(QStringLiteral("帐龄分析"), this);
        ageing->setObjectName(QStringLiteral("btnAgeing"));
        addToolButton(ageing);
        connect(ageing, &QAction::triggered, this, [this, rec] {
            // Presets the ageing kind, then refreshes explicitly, since setting the index it
            // already has emits no change.
            this->host().OpenModal(QStringLiteral("Acc036"), [rec](QWidget &w) {
                if (auto *f = qobject_cast<TAccAgeingForm *>(&w)) {
                    f->Kind->setCurrentIndex(rec ? 0 : 1);
                    f->refresh();
                }
            });
        });
    }
}

void TAccQryForm::InitForm()
{
    TBaseQryForm::InitForm();
    // The balance lists build their filter at once, so the nonzero condition is in place before
    // the first query.
    if (m_formId == QLatin1String("Acc030") || m_formId == QLatin1String("Acc033"))
        BuildWhere();
}

void TAccQryForm::BuildWhere()
{
    TBaseQryForm::BuildWhere();
    if (m_fixedWhere.isEmpty())
        return;
    // Adds the fixed condition to whatever filter the base built: `" where AccCom like ?"` becomes
    // `" where AccCom like ? and MoneyQian > 0"`, and an empty filter becomes `" where MoneyQian >
    // 0"`; the totals' filter gets the same.
    SqlWhere = SqlWhere.trimmed().isEmpty() ? QStringLiteral(" where ") + m_fixedWhere
                                            : SqlWhere + QStringLiteral(" and ") + m_fixedWhere;
    SumWhere = SumWhere.trimmed().isEmpty() ? QStringLiteral(" where ") + m_fixedWhere
                                            : SumWhere + QStringLiteral(" and ") + m_fixedWhere;
}

void TAccQryForm::DataSelExecute()
{
    TBaseQryForm::DataSelExecute();
}

void TAccQryForm::OpenRecord(const QVariantMap &row)
{
    const QString sno = rowField(row, QStringLiteral("SNO")).toString().trimmed();
    // Needs a number, a form this list opens and the user's right to that form.
    if (sno.isEmpty() || m_open.isEmpty() || !host().CheckRightByID(m_open))
        return;
    QWidget *w = host().moduleForm(m_open);
    if (auto *f = qobject_cast<TAccRecordForm *>(w)) {
        // A record form that is editing is left alone; a browsing one searches the number as if
        // typed.
        if (f->isBrowsing()) {
            f->edtID->setText(sno);
            f->FindRecord();
        }
    } else if (auto *d = qobject_cast<TBFrmMulDataSetForm *>(w)) {
        // Document forms load the document by number.
        d->SetSNO(sno);
        d->LoadDocument();
    }
}

bool TAccQryForm::closeInvoice(bool reopen)
{
    const QVariantMap row = currentRow();
    const QString sno = rowField(row, QStringLiteral("SNO")).toString().trimmed();
    // Needs the audit right locally; it is checked again on the server inside the transaction.
    if (sno.isEmpty() || !checkRight(Power && Power->ShenHeYN))
        return false;
    int changed = 0;
    if (!guarded([&] {
            runTransaction(db(), [&] {
                requireRight(db(), pub().UserID, FormID, &TFormPower::ShenHeYN);
                // reopening needs an amount still owed; both are no-ops on an invoice already so
                changed = reopen ? db().execCount(QStringLiteral("Update AccSP set FinishYN = 0 where SNO = ? and FinishYN <> 0 "
                                                                 "and ROUND(COALESCE(FMoney, 0) - COALESCE(MoneyReduce, 0), 4) > 0"),
                                                  {sno})
                                 : db().execCount(QStringLiteral("Update AccSP set FinishYN = 1 where SNO = ? and FinishYN = 0"), {sno});
            });
        }))
        return false;
    // When no row changed, nothing is logged and the list is not rerun.
    if (changed == 0)
        return false;
    WriteUseLog(reopen ? pub().Actions.reShenHe : pub().Actions.shenHe, sno);
    // Reruns the list so the changed state shows.
    RunQuery();
    return true;
}

// ---- statements ----

TAcc_WLForm::TAcc_WLForm(ModuleHost &host, Party party, QWidget *parent) : TBaseQryForm(host, parent), m_party(party)
{
    const bool cus = party == Party::Customer;
    // One class serves customer statements (Acc032) and supplier statements (Acc034).
    SetFormID(cus ? QStringLiteral("Acc032") : QStringLiteral("Acc034"));
    SqlSelect = statementSelect(party);
    SqlOrder = statementOrder();
    SumSQL = cus ? QStringLiteral("Select Sum(MoneySP) AS MoneySP, Sum(MoneyIncome) as MoneyIncome, Sum(ReBate) as ReBate from Acc_CusWL")
                 : QStringLiteral("Select Sum(MoneySP) AS MoneySP, Sum(MoneyPay) as MoneyIncome, Sum(ReBate) as ReBate from Acc_SupWL");
    const QDate wd = QDate::currentDate();
    DTP1 = addFilterDate(QStringLiteral("日期从"), QStringLiteral("DTP1"), QDate(wd.year(), wd.month(), 1));
    // Starts on the current calendar month; InitForm moves this to the work date's month.
    DTP2 = addFilterDate(QStringLiteral("到"), QStringLiteral("DTP2"), QDate(wd.year(), wd.month(), wd.daysInMonth()));
    KNO = addFilterEdit(cus ? QStringLiteral("客户") : QStringLiteral("供应商"), QStringLiteral("KNO"));
    QAction *pick = addPickButton(KNO, QStringLiteral("btnKNO"), cus ? QStringLiteral("选择客户") : QStringLiteral("选择供应商"));
    connect(pick, &QAction::triggered, this, [this, cus] {
        // The chooser fills the party box and the statement is rerun for it.
        if (SelectWhoForEdit(pub(), KNO, cus ? QStringLiteral("KeHu") : QStringLiteral("GongYingShang")))
            RunQuery();
    });
    addSumField(cus ? QStringLiteral("本期送货") : QStringLiteral("本期收货"), QStringLiteral("MoneySP"));
    addSumField(cus ? QStringLiteral("本期收") : QStringLiteral("本期付"), QStringLiteral("MoneyIncome"));
    addSumField(QStringLiteral("本期折让"), QStringLiteral("ReBate"));
    auto *all = new QAction(QStringLiteral("全部对帐单"), this);
    all->setObjectName(QStringLiteral("btnAllPdf"));
    addToolButton(all);
    connect(all, &QAction::triggered, this, [this] {
        // the folder of the file named: one PDF per customer goes beside it
        const QString file = prompter().saveFileName(QStringLiteral("选择保存对帐单的文件夹"), QStringLiteral("*.pdf"), QDir::homePath());
        if (file.isEmpty())
            return;
        // Only the folder of the chosen file is used; a negative count means the party list could
        // not be read.
        const QString folder = QFileInfo(file).absolutePath();
        const int n = writeAllStatements(folder);
        if (n >= 0)
            ShowMsg(Msg::StatementsWritten, QString::number(n));
    });
}

void TAcc_WLForm::InitForm()
{
    TBaseQryForm::InitForm();
    const QDate wd = pub().WorkDate;
    DTP1->setDate(QDate(wd.year(), wd.month(), 1));
    DTP2->setDate(QDate(wd.year(), wd.month(), wd.daysInMonth()));
}

void TAcc_WLForm::BuildWhere()
{
    // The statement is not filtered by a where clause: party and dates go to produceStatement, so
    // the filters are cleared and the query rerun.
    SqlWhere.clear();
    SqlWhereParams.clear();
    SumWhere.clear();
    SumWhereParams.clear();
    RunQuery();
}

void TAcc_WLForm::RunQuery()
{
    // Reset first, so a failed run leaves the form marked as not run.
    lastRun = StatementRun::NotRun;
    // the work table is this session's own
    if (!guarded([&] { lastRun = produceStatement(db(), pub().procedures(), m_party, KNO->text(), DTP1->date(), DTP2->date()); }))
        return;
    // When no statement was produced, the grid is not requeried.
    if (lastRun == StatementRun::NotRun)
        return;
    // Report variables 2 to 5 carry the dates and the party; writeAllStatements replaces the same
    // four slots.
    setReportVar(2, QStringLiteral("Dt1"), DateToText(DTP1->date()));
    setReportVar(3, QStringLiteral("Dt2"), DateToText(DTP2->date()));
    // whose statement the printout heads
    const QString code = KNO->text().trimmed();
    QString name;
    guarded([&] {
        name = db().scalar(QStringLiteral("select ForShort from %1 where ID = ?")
                               .arg(m_party == Party::Customer ? QStringLiteral("KeHu") : QStringLiteral("GongYingShang")),
                           {code})
                   .toString();
    });
    setReportVar(4, QStringLiteral("KNO"), code);
    setReportVar(5, QStringLiteral("KName"), name);
    TBaseQryForm::RunQuery();
}

int TAcc_WLForm::writeAllStatements(const QString &folder)
{
    const bool cus = m_party == Party::Customer;
    QStringList codes;
    if (!guarded([&] {
            // Statements go to every party with a nonzero balance, in code order.
            QSqlQuery q = db().exec(cus ? QStringLiteral("select ID from vAcc_YS where MoneyYS <> 0 order by ID")
                                        : QStringLiteral("select SupID from vAcc_YF where MoneyYF <> 0 order by SupID"));
            while (q.next())
                codes << q.value(0).toString();
        }))
        return -1;
    QProgressDialog progress(QStringLiteral("正在写出对帐单…"), QStringLiteral("取消"), 0, int(codes.size()), this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    int written = 0;
    // Cancelling stops before the next party; the count so far is returned.
    for (int i = 0; i < codes.size() && !progress.wasCanceled(); ++i) {
        progress.setValue(i);
        const QString &code = codes.at(i);
        // each statement through the form's own printout
        StatementRun run = StatementRun::NotRun;
        // Each statement is read into its own model, since the work table is rebuilt for each
        // party and the grid shows only one.
        QStandardItemModel model;
        // Starts from the form's own report variables and replaces slots 2 to 5, so the lists need
        // at least six entries.
        QStringList names = reportNames(), values = reportValues();
        if (!guarded([&] {
                run = produceStatement(db(), pub().procedures(), m_party, code, DTP1->date(), DTP2->date());
                if (run == StatementRun::NotRun)
                    return;
                QSqlQuery q = db().exec(statementSelect(m_party) + statementOrder());
                const QSqlRecord rec = q.record();
                model.setColumnCount(rec.count());
                for (int c = 0; c < rec.count(); ++c)
                    model.setHeaderData(c, Qt::Horizontal, rec.fieldName(c));
                while (q.next()) {
                    QList<QStandardItem *> row;
                    for (int c = 0; c < rec.count(); ++c) {
                        auto *item = new QStandardItem;
                        // Raw values go in, so the report formats them itself.
                        item->setData(q.value(c), Qt::EditRole);
                        row << item;
                    }
                    model.appendRow(row);
                }
                const QString name =
                    db().scalar(QStringLiteral("select ForShort from %1 where ID = ?")
                                    .arg(cus ? QStringLiteral("KeHu") : QStringLiteral("GongYingShang")),
                                {code})
                        .toString();
                const QStringList vars{QStringLiteral("Dt1"), QStringLiteral("Dt2"), QStringLiteral("KNO"), QStringLiteral("KName")};
                const QStringList vals{DateToText(DTP1->date()), DateToText(DTP2->date()), code, name};
                for (int v = 0; v < vars.size(); ++v) {
                    names[2 + v] = vars[v];
                    values[2 + v] = vals[v];
                }
            }))
            return written;
        if (run == StatementRun::NotRun)
            continue;
        // the code may hold characters a file name cannot
        QString file = code;
        for (QChar &c : file)
            if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
                c = QLatin1Char('_');
        QString error;
        report::ReportDocument doc;
        if (!guarded([&] { doc = renderFormReport(db(), FormID, &model, names, values, pub().ShowPrices); }))
            return written;
        // One PDF per party, named by its code, in the chosen folder; a write error stops the run
        // after reporting.
        if (!report::writePdf(doc, QDir(folder).filePath(file + QStringLiteral(".pdf")), &error)) {
            showFailure(error);
            return written;
        }
        ++written;
    }
    progress.setValue(int(codes.size()));
    return written;
}

// ---- ageing ----

TAccAgeingForm::TAccAgeingForm(ModuleHost &host, QWidget *parent) : TBaseForm(host, parent)
{
    auto *form = new QFormLayout;
    Kind = new QComboBox(this);
    Kind->addItems({QStringLiteral("应收款"), QStringLiteral("应付款")});
    AsOf = new QDateEdit(QDate::currentDate(), this);
    AsOf->setCalendarPopup(true);
    AsOf->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form->addRow(QStringLiteral("类别"), Kind);
    form->addRow(QStringLiteral("截至日期"), AsOf);
    body()->addLayout(form);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("DataGrid"));
    Grid->setAccessibleName(QStringLiteral("帐龄"));
    body()->addWidget(Grid, 1);
    auto *view = new QChartView(this);
    view->setObjectName(QStringLiteral("Chart"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(260);
    Chart = view;
    body()->addWidget(view, 1);
    resize(1100, 760);
    // Changing the kind or the as-of date refreshes the table and chart.
    connect(Kind, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(AsOf, &QDateEdit::dateChanged, this, [this] { refresh(); });
}

void TAccAgeingForm::InitForm()
{
    SetFormID(QStringLiteral("Acc036"));
    TBaseForm::InitForm();
    refresh();
}

void TAccAgeingForm::refresh()
{
    const Party party = Kind->currentIndex() == 0 ? Party::Customer : Party::Supplier;
    // On a failed load the previous table and chart stay.
    if (!guarded([&] { rows = ageing(db(), party, AsOf->date()); }, Msg::LoadFailed))
        return;
    // A new model each refresh, parented to the grid; the old one is deleted after the swap.
    auto *model = new QStandardItemModel(0, 8, Grid);
    model->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("未到期"),
                                      QStringLiteral("1-30天"), QStringLiteral("31-60天"), QStringLiteral("61-90天"),
                                      QStringLiteral("90天以上"), QStringLiteral("合计")});
    // The total row is summed in Money, so it matches the rows exactly.
    AgeingRow total;
    total.name = QStringLiteral("合计");
    auto add = [&](const AgeingRow &r) {
        QList<QStandardItem *> items{new QStandardItem(r.code), new QStandardItem(r.name)};
        for (const Money &m : {r.notDue, r.d1_30, r.d31_60, r.d61_90, r.over90, r.total}) {
            auto *i = new QStandardItem(m.toString(2));
            i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << i;
        }
        model->appendRow(items);
    };
    for (const AgeingRow &r : std::as_const(rows)) {
        add(r);
        total.notDue += r.notDue;
        total.d1_30 += r.d1_30;
        total.d31_60 += r.d31_60;
        total.d61_90 += r.d61_90;
        total.over90 += r.over90;
        total.total += r.total;
    }
    add(total);
    QAbstractItemModel *old = Grid->model();
    Grid->setModel(model);
    // The old model is deleted only after the view has the new one, so the view never points at a
    // freed model.
    delete old;
    Grid->horizontalHeader()->setStretchLastSection(true);

    // one stacked bar per party, the buckets from young to old
    auto *series = new QStackedBarSeries;
    const QStringList buckets{QStringLiteral("未到期"), QStringLiteral("1-30天"), QStringLiteral("31-60天"),
                              QStringLiteral("61-90天"), QStringLiteral("90天以上")};
    QList<QBarSet *> sets;
    // One set per bucket; each party adds one value to every set, so bar position i stacks party
    // i's five buckets.
    for (const QString &b : buckets) {
        sets << new QBarSet(b);
        series->append(sets.last());
    }
    QStringList names;
    for (const AgeingRow &r : std::as_const(rows)) {
        // A party without a name is labelled by its code.
        names << (r.name.isEmpty() ? r.code : r.name);
        const Money parts[] = {r.notDue, r.d1_30, r.d31_60, r.d61_90, r.over90};
        for (int i = 0; i < 5; ++i)
            *sets[i] << parts[i].toDouble(); // drawn only, never summed
    }
    auto *chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(party == Party::Customer ? QStringLiteral("应收帐龄") : QStringLiteral("应付帐龄"));
    auto *x = new QBarCategoryAxis;
    x->append(names);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto *y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // `Chart` was set to this chart view in the constructor.
    auto *view = static_cast<QChartView *>(Chart);
    QChart *oldChart = view->chart();
    view->setChart(chart);
    // The view releases its previous chart when given a new one, so the old chart is deleted here.
    delete oldChart;
}

// ---- registration ----

void finance::registerFinanceForms(FormRegistry &registry)
{
    registry.add<TAccSPForm>(QStringLiteral("Acc003"));
    registry.add<TAcc_IncomeForm>(QStringLiteral("Acc025"));
    registry.add<TAcc_PayForm>(QStringLiteral("Acc026"));
    registry.add<TAcc_InOutForm>(QStringLiteral("Acc027"));
    registry.add<TAccIncomeForm>(QStringLiteral("Acc004"));
    registry.add<TAccFYForm>(QStringLiteral("Acc009"));
    registry.add<TAcc_JZForm>(QStringLiteral("Acc028"));
    registry.add<TAcc_JZReForm>(QStringLiteral("Acc029"));
    registry.add<TAcc_SoftBForm>(QStringLiteral("Acc024"));
    registry.add<TAccAgeingForm>(QStringLiteral("Acc036"));
    // These list ids share TAccQryForm, which reads its setup from the form id passed in; the
    // factory runs InitForm itself, and the unique_ptr deletes the form if InitForm throws.
    for (const char *id : {"Acc005", "Acc006", "Acc007", "Acc008", "Acc010", "Acc011", "Acc030", "Acc033", "Acc035", "Acc037"})
        registry.addFactory(QString::fromLatin1(id), [](ModuleHost &host, const QString &formId, QWidget *parent) -> QWidget * {
            auto f = std::make_unique<TAccQryForm>(host, formId, parent);
            f->InitForm();
            return f.release();
        });
    for (const Party p : {Party::Customer, Party::Supplier})
        registry.addFactory(p == Party::Customer ? QStringLiteral("Acc032") : QStringLiteral("Acc034"),
                            [p](ModuleHost &host, const QString &, QWidget *parent) -> QWidget * {
                                auto f = std::make_unique<TAcc_WLForm>(host, p, parent);
                                f->InitForm();
                                return f.release();
                            });
}

} // namespace modista
