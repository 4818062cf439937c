/*
 * Builds the reward and deduction entry form and the list that finds their records; one flag given
 * at construction switches the form ID, the wage items offered (加 or 减), the item label and the
 * list's view. The entry form binds each box to a field, fills the worker's name from the number,
 * and works out the amount from unit amount and count. Saves and deletions check locally first,
 * then hand serverChecks to the numbered store and remove helpers, which turn rule errors into
 * refusals. The list opens a row in the matching entry form only when the user holds its right and
 * that form is browsing.
 */
#include "payroll/FrmJJ_Jiang.h"
#include "payroll/Wages.h"
#include "FormInfo.h"
#include "MessageCatalogue.h"
#include "Money.h"
#include "PickList.h"
#include "PubClass.h"
#include "PublicUnit.h"
#include "SelectForms.h"

#include <QAction>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSqlQuery>

namespace modista {

namespace {

// Null or only spaces counts as blank, so an empty price or count never writes an amount, whatever
// the parse flag says.
bool blank(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Turns a rule error into a failed save result carrying its message, so the store and remove
// callbacks report a refusal instead of throwing.
ServerTableModel::SaveResult refusal(const RuleError &e)
{
    ServerTableModel::SaveResult r;
    r.ok = false;
    r.message = e.msg();
    return r;
}

} // namespace

TJJ_JiangForm::TJJ_JiangForm(ModuleHost &host, bool reward, QWidget *parent)
    : TBFrmMulFieldBDForm(host, parent), m_reward(reward)
{
    // reward picks JJ021, else JJ022; the item list, its label and the list form follow the same
    // flag.
    SetFormID(reward ? QStringLiteral("JJ021") : QStringLiteral("JJ022"));
    SqlOrder = QStringLiteral(" Order by SNO");
    PLQuick->show();
    edtID->setPlaceholderText(QStringLiteral("输入单号并回车"));
    edtID->setAccessibleName(QStringLiteral("单号查找"));
    // Each box is named and tagged with its field so addField binds it to that column; the box is
    // returned so callers can wire Enter to it.
    const auto line = [this](const QString &label, const QString &field) {
        auto *e = new QLineEdit(plFields);
        e->setObjectName(field);
        e->setProperty("field", field);
        addField(label, field, e);
        return e;
    };
    line(QStringLiteral("单号"), QStringLiteral("SNO"));
    line(QStringLiteral("日期"), QStringLiteral("SDate"));
    QLineEdit *emid = line(QStringLiteral("工号"), QStringLiteral("EMID"));
    // The name box is built outside addField and carries no field tag, so it only shows the name
    // looked up for EMID.
    EMName = new QLineEdit(plFields);
    EMName->setObjectName(QStringLiteral("EMName"));
    EMName->setAccessibleName(QStringLiteral("姓名"));
    EMName->setReadOnly(true);
    auto *nameLabel = new QLabel(QStringLiteral("姓名"), plFields);
    nameLabel->setBuddy(EMName);
    plFields->layout()->addWidget(nameLabel);
    plFields->layout()->addWidget(EMName);
    ItemBox = new QComboBox(plFields);
    ItemBox->setObjectName(QStringLiteral("ItemName"));
    ItemBox->setProperty("field", QStringLiteral("ItemName"));
    ItemBox->setEditable(false);
    const QString itemLabel = reward ? QStringLiteral("奖励项目") : QStringLiteral("处罚项目");
    ItemBox->setAccessibleName(itemLabel);
    addField(itemLabel, QStringLiteral("ItemName"), ItemBox);
    line(QStringLiteral("单价"), QStringLiteral("Price"));
    QLineEdit *qty = line(QStringLiteral("数量"), QStringLiteral("Qty"));
    line(QStringLiteral("金额"), QStringLiteral("fMoney"));
    line(QStringLiteral("经手"), QStringLiteral("JingShou"));
    // Writer stays read-only; NewRecord fills it with the user's name.
    line(QStringLiteral("制单"), QStringLiteral("Writer"))->setProperty("alwaysReadOnly", true);
    line(QStringLiteral("备注"), QStringLiteral("BeiZhu"));
    emid->setProperty("enterRuns", true);
    // Enter in 工号 looks the worker up; Enter in 数量 works out the amount.
    connect(emid, &QLineEdit::returnPressed, this, [this] { DBEdit2KeyPress(); });
    qty->setProperty("enterRuns", true);
    connect(qty, &QLineEdit::returnPressed, this, [this] { DBEdit7KeyPress(); });
    btnSelYW = addPickButton(emid, QStringLiteral("btnSelYW"), QStringLiteral("选择员工"));
    connect(btnSelYW, &QAction::triggered, this, [this] {
        if (isBrowsing())
            return;
        // Pending typed values are posted first so the picker writes EMID into an up-to-date row.
        postEdits();
        if (SelectWhoForField(pub(), {MDataSet, currentRow()}, QStringLiteral("EMID"), QStringLiteral("JJ_Employeer"))) {
            // revert reloads the widgets from the model so the chosen number shows before its name
            // is looked up.
            Mapper->revert();
            const QString id = fieldValue(QStringLiteral("EMID")).toString().trimmed();
            guarded([&] { EMName->setText(db().scalar(QStringLiteral("select Name from JJ_Employeer where ID = ?"), {id}).toString()); });
            ItemBox->setFocus();
        }
    });
}

void TJJ_JiangForm::InitForm()
{
    TBFrmMulFieldBDForm::InitForm();
    // The base setup provides MDataSet; without it nothing below can bind, so the form stays bare.
    if (!MDataSet)
        return;
    MDataSet->setCodeFields({QStringLiteral("SNO")});
    // Only wage items whose AddOrRed matches this form's kind are offered, 加 for rewards and 减 for
    // deductions; Msg::LoadFailed is passed for a failed load.
    guarded([this] {
        FillComboBox(db(), QStringLiteral("Select Name from JJ_GZItem where AddOrRed = ? order by Name"), ItemBox,
                     {m_reward ? QStringLiteral("加") : QStringLiteral("减")});
    }, Msg::LoadFailed);
    // the worker's name follows the record shown
    connect(Mapper, &QDataWidgetMapper::currentIndexChanged, this, [this] {
        const QString id = fieldValue(QStringLiteral("EMID")).toString().trimmed();
        QString name;
        // An empty number clears the name without a query.
        if (!id.isEmpty())
            guarded([&] { name = db().scalar(QStringLiteral("select Name from JJ_Employeer where ID = ?"), {id}).toString(); });
        EMName->setText(name.trimmed());
    });
    Mapper->revert();
}

void TJJ_JiangForm::SetBrowseMode(bool browse)
{
    TBFrmMulFieldBDForm::SetBrowseMode(browse);
    if (btnSelYW)
        btnSelYW->setEnabled(!browse);
    if (QLineEdit *sno = edit(QStringLiteral("SNO")))
        sno->setReadOnly(true); // given at the first save
}

void TJJ_JiangForm::LimitForUserLevel()
{
    // The number box is disabled outright here, not just read-only.
    if (QLineEdit *sno = edit(QStringLiteral("SNO")))
        sno->setEnabled(false);
}

void TJJ_JiangForm::NewRecord()
{
    TBFrmMulFieldBDForm::NewRecord();
    // The base may leave the form browsing, and then no defaults are written.
    if (isBrowsing())
        return;
    // Each new record starts with the current user as writer and the work date as its date; the
    // name box is cleared since no worker is chosen yet.
    setFieldValue(QStringLiteral("Writer"), pub().UserName);
    setFieldValue(QStringLiteral("SDate"), DateToText(pub().WorkDate));
    EMName->clear();
}

void TJJ_JiangForm::EditRecord()
{
    if (!MDataSet || currentRow() < 0)
        return;
    // The date check runs before the base call, so a record whose date fails checkNotCarried never
    // enters edit mode.
    if (!guarded([this] { payroll::checkNotCarried(db(), fieldValue(QStringLiteral("SDate"))); }))
        return;
    TBFrmMulFieldBDForm::EditRecord();
}

void TJJ_JiangForm::CopyRecord()
{
    copyNumbered(QStringLiteral("EMID"));
}

void TJJ_JiangForm::DBEdit2KeyPress()
{
    if (isBrowsing())
        return;
    const QString text = edit(QStringLiteral("EMID"))->text().trimmed();
    if (text.isEmpty())
        return;
    guarded([&] {
        // The text is matched against the number exactly or the name through like with no
        // wildcards added, so a plain name matches only that whole name unless the user types % or
        // _.
        QSqlQuery q = db().exec(QStringLiteral("Select ID, Name from JJ_Employeer where ID = ? or Name like ?"), {text, text});
        QList<QPair<QString, QString>> found;
        while (q.next())
            found.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
        // Only a single match fills the boxes; none or several, e.g. two workers sharing a name,
        // leave the text as typed.
        if (found.size() != 1)
            return;
        setFieldValue(QStringLiteral("EMID"), found.first().first);
        EMName->setText(found.first().second);
        ItemBox->setFocus();
    });
}

void TJJ_JiangForm::DBEdit7KeyPress()
{
    if (isBrowsing())
        return;
    // Posts typed text first so fieldValue reads what is on screen.
    postEdits();
    bool okPrice = false, okQty = false;
    const Money price = Money::fromVariant(fieldValue(QStringLiteral("Price")), &okPrice);
    const Money qty = Money::fromVariant(fieldValue(QStringLiteral("Qty")), &okQty);
    // e.g. Price 1.5 and Qty 4 write 6 into fMoney, formatted by toString(4); a price or count
    // that does not parse leaves the amount as it was.
    if (okPrice && okQty && !blank(fieldValue(QStringLiteral("Price"))) && !blank(fieldValue(QStringLiteral("Qty"))))
        setFieldValue(QStringLiteral("fMoney"), (price * qty).toString(4));
    if (QLineEdit *e = edit(QStringLiteral("BeiZhu")))
        e->setFocus();
}

QVariantMap TJJ_JiangForm::typedAward() const
{
    // Collects the four typed values that checkAward judges: date, worker, item and amount.
    QVariantMap typed;
    for (const char *f : {"SDate", "EMID", "ItemName", "fMoney"})
        typed.insert(QString::fromLatin1(f), fieldValue(QString::fromLatin1(f)));
    return typed;
}

ServerTableModel::SaveResult TJJ_JiangForm::serverChecks(bool isNew, const QString &storedKey, bool removing)
{
    try {
        // New records need the new right; existing ones and deletions need the edit right, since
        // deletions pass isNew false.
        requireRight(db(), pub().UserID, FormID, isNew ? &TFormPower::NewYN : &TFormPower::EditYN);
        // A stored record is judged by the date saved on the server, not the typed one, so
        // changing the date cannot bring a record out of a carried period.
        if (!storedKey.isEmpty())
            payroll::checkNotCarried(
                db(), db().scalar(QStringLiteral("select SDate from %1 where SNO = ?").arg(MDataSet->table()), {storedKey}));
        // A deletion needs only the right and the stored date.
        if (removing)
            return {};
        payroll::checkAward(db(), typedAward());
    } catch (const RuleError &e) {
        return refusal(e);
    }
    return {};
}

bool TJJ_JiangForm::SaveRecord()
{
    if (!MDataSet || isBrowsing())
        return false;
    postEdits();
    // The award check runs locally first so its message shows before any store is tried;
    // serverChecks repeats it inside the store.
    const bool checked = guarded([this] { payroll::checkAward(db(), typedAward()); });
    if (!checked)
        return false;
    setFieldValue(QStringLiteral("EMID"), fieldValue(QStringLiteral("EMID")).toString().trimmed());
    return storeNumbered([this](bool isNew, const QString &stored) { return serverChecks(isNew, stored, false); });
}

void TJJ_JiangForm::DeleteRecord()
{
    if (!MDataSet || currentRow() < 0)
        return;
    // The shown date is checked before asking the server, which checks the stored date again.
    if (!guarded([this] { payroll::checkNotCarried(db(), fieldValue(QStringLiteral("SDate"))); }))
        return;
    removeNumbered([this](const QString &stored) { return serverChecks(false, stored, true); });
}

void TJJ_JiangForm::FindRecord()
{
    findByNumber();
}

void TJJ_JiangForm::ShowRecord(const QString &sno)
{
    // The number goes into the quick-find box and the usual find runs on it.
    edtID->setText(sno.trimmed());
    FindRecord();
}

void addWorkerButton(TBaseQryForm &form, QLineEdit *box)
{
    // The form is captured by reference, so it must outlive the button's action; the list is
    // searched again only when a worker was chosen.
    QObject::connect(addPickButton(box, QStringLiteral("btnEMID"), QStringLiteral("选择员工")), &QAction::triggered, &form,
                     [&form, box] {
                         if (SelectWhoForEdit(form.pub(), box, QStringLiteral("JJ_Employeer")))
                             form.RunQuery();
                     });
}

TJJ_JiangQryForm::TJJ_JiangQryForm(ModuleHost &host, bool reward, QWidget *parent)
    : TBaseQryForm(host, parent), m_reward(reward)
{
    const QString view = reward ? QStringLiteral("vJJ_021") : QStringLiteral("vJJ_022");
    SetFormID(reward ? QStringLiteral("JJ030") : QStringLiteral("JJ031"));
    SetShortFormats(true);
    SqlSelect = QStringLiteral("Select * from ") + view;
    SqlOrder = QStringLiteral(" Order by SNO");
    UniqueKey = {QStringLiteral("SNO")};
    // Totals count distinct record numbers and add up amounts over the same view the list shows.
    SumSQL = QStringLiteral("select count(distinct SNO) as SNOS, sum(FMoney) as Moneys from ") + view;
    const QDate today = QDate::currentDate();
    // The date filter opens on the last 30 days up to today.
    DTP1 = addFilterDate(QStringLiteral("日期范围"), QStringLiteral("DTP1"), today.addDays(-30));
    DTP2 = addFilterDate(QStringLiteral("到"), QStringLiteral("DTP2"), today);
    EMID = addFilterEdit(QStringLiteral("员工"), QStringLiteral("EMID"));
    addWorkerButton(*this, EMID);
    QComboBox *items = addFilterCombo(QStringLiteral("项目"), QStringLiteral("ItemName"));
    addSumField(QStringLiteral("单据"), QStringLiteral("SNOS"));
    addSumField(QStringLiteral("金额"), QStringLiteral("Moneys"));
    // Refilling keeps the item the user had chosen and puts an empty entry first, so the item
    // filter can be left open.
    addChoiceLoader([this, items, reward] {
        const QString kept = items->currentText();
        FillComboBox(db(), QStringLiteral("select Name from JJ_GZItem where AddOrRed = ? order by Name"), items,
                     {reward ? QStringLiteral("加") : QStringLiteral("减")});
        items->insertItem(0, QString());
        items->setCurrentText(kept);
    });
}

void TJJ_JiangQryForm::DoPrint()
{
    // Report variables 2 and 3 carry the date range as ISO text.
    setReportVar(2, QStringLiteral("DT1"), DTP1->date().toString(Qt::ISODate));
    setReportVar(3, QStringLiteral("DT2"), DTP2->date().toString(Qt::ISODate));
    TBaseQryForm::DoPrint();
}

void TJJ_JiangQryForm::OpenRecord(const QVariantMap &row)
{
    const QString form = m_reward ? QStringLiteral("JJ021") : QStringLiteral("JJ022");
    const QString sno = rowField(row, QStringLiteral("SNO")).toString().trimmed();
    // Nothing opens for a row without a number or when the user lacks the entry form's right.
    if (sno.isEmpty() || !host().CheckRightByID(form))
        return;
    auto *f = qobject_cast<TJJ_JiangForm *>(host().moduleForm(form));
    // A form that is not browsing, or is not this class, is left alone so unsaved edits are not
    // replaced.
    if (f && f->isBrowsing())
        f->ShowRecord(sno);
}

} // namespace modista
