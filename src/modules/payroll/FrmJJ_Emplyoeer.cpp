/*
 * Runs the worker register and the worker list. The register's constructor lays out one editor per
 * register field, and InitForm adds the worker's fixed wage items as a detail set, with a chooser
 * grid of the fixed items that can be added. `IsNew` and `m_loadedId` are set by NewRecord,
 * EditRecord, CopyRecord and SaveRecord, and SaveCheck reads them during the save to refuse
 * renumbering a worker whose old number is already used. The list form queries JJ_Employeer and,
 * on opening a row, passes the number to the register through ShowWorker.
 */
#include "payroll/FrmJJ_Emplyoeer.h"
#include "payroll/FrmJJ_CC.h"
#include "payroll/PayrollData.h"
#include "LineGrid.h"
#include "PickList.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace modista {

namespace {

// Editable so a value not yet in the list can be typed. NoInsert keeps typed text out of the list,
// so the field's value is just the box's current text.
QComboBox *choiceBox(QWidget *parent, const QStringList &items = {})
{
    auto *c = new QComboBox(parent);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    return c;
}

} // namespace

// Each editor's object name is its field name. CopyRecord relies on this when it looks up the "ID"
// box to give it focus.
TJJ_EmplyoeerForm::TJJ_EmplyoeerForm(ModuleHost &host, QWidget *parent) : TBFrmMulFieldBDForm(host, parent)
{
    SetFormID(QStringLiteral("JJ004"));
    SqlOrder = QStringLiteral(" Order by ID");
    PLQuick->show();
    edtID->setPlaceholderText(QStringLiteral("输入工号并回车"));
    const auto line = [this](const char *label, const char *field) {
        auto *e = new QLineEdit(plFields);
        e->setObjectName(QString::fromLatin1(field));
        addField(QString::fromUtf8(label), QString::fromLatin1(field), e);
        return e;
    };
    const auto choice = [this](const char *label, const char *field, const QStringList &items) {
        QComboBox *c = choiceBox(plFields, items);
        c->setObjectName(QString::fromLatin1(field));
        addField(QString::fromUtf8(label), QString::fromLatin1(field), c);
        return c;
    };
    line("工号", "ID");
    line("姓名", "Name");
    cbSex = choice("性别", "Sex", {QString(), QStringLiteral("男"), QStringLiteral("女")});
    cbJiGuan = choice("籍贯", "JiGuan", {});
    cbDept = choice("部门", "Dept", {});
    line("职务", "Duty");
    line("介绍人", "JieShao");
    line("底薪", "Salary")->setToolTip(QStringLiteral("<--月薪才输入)"));
    line("入职日期", "InDate");
    cbLeiXing = choice("薪资类型", "LeiXing", {QString(), QStringLiteral("计时"), QStringLiteral("计件"), QStringLiteral("月薪")});
    line("工资帐号", "Acc");
    line("备注", "BeiZhu");
}

// Reloads the department and native-place lists and the chooser of fixed items. It runs from
// InitForm and again on each refresh. Each list starts with an empty entry so the field can be
// cleared. Restoring the kept text afterwards means a refresh does not wipe what the user had
// chosen or typed.
void TJJ_EmplyoeerForm::fillChoices()
{
    guarded(
        [this] {
            for (auto [box, sql] : {std::pair{cbDept, "select Name from JJ_Dept order by Name"},
                                    std::pair{cbJiGuan, "select Name from JJ_JiGuan order by Name"}}) {
                const QString keep = box->currentText();
                box->clear();
                box->addItem(QString());
                QSqlQuery q = db().exec(QString::fromLatin1(sql));
                while (q.next())
                    box->addItem(q.value(0).toString().trimmed());
                box->setCurrentText(keep);
            }
            QSqlQuery q = db().exec(QStringLiteral("select Name, fMoney from JJ_GZItemGD order by Name"));
            // Two columns, name and monthly amount. bNewClick reads column 0 as the item and
            // column 1 as its usual amount.
            payroll::fillModel(ItemsGDModel, std::move(q), 2);
        },
        Msg::LoadFailed);
}

void TJJ_EmplyoeerForm::InitForm()
{
    TBFrmMulFieldBDForm::InitForm();
    if (!MDataSet)
        return;
    MDataSet->setCodeFields({QStringLiteral("ID")});
    // piece work, rewards and deductions name the worker by number; asked
    // inside the save, so work booked meanwhile elsewhere still counts
    SaveCheck = [this] {
        ServerTableModel::SaveResult r;
        const QString id = fieldValue(QStringLiteral("ID")).toString().trimmed();
        // The check passes for a new record, when no number was loaded, when the number is
        // unchanged apart from case, or when the old number is not in use. For example, loading
        // "A01" and saving "a01" passes. Changing "A01" to "A02" fails if work is booked under
        // A01, and the message names A01.
        if (IsNew || m_loadedId.isEmpty() || m_loadedId.compare(id, Qt::CaseInsensitive) == 0
            || !payroll::workerInUse(db(), m_loadedId))
            return r;
        r.ok = false;
        r.text = messageText(Msg::WorkerNumberInUse).arg(m_loadedId);
        r.column = MDataSet->fieldIndex(QStringLiteral("ID"));
        return r;
    };
    MDataSet->setFieldTitle(QStringLiteral("ID"), QStringLiteral("工号"));
    MDataSet->setFieldTitle(QStringLiteral("Name"), QStringLiteral("姓名"));
    try {
        // If the detail set cannot be opened, the error is shown and the grid, chooser and buttons
        // below are not built.
        ItemQuery = addDetailSet(QStringLiteral("JJ_EmGZItemGD"), QStringLiteral("EMID"), QStringLiteral(" order by ItemCap"));
    } catch (const DbError &e) {
        showDbError(e, Msg::LoadFailed);
        return;
    }
    for (auto [field, title] : {std::pair{"ItemCap", "工资项目"}, std::pair{"fMoney", "月金额"}}) {
        const int c = ItemQuery->fieldIndex(QString::fromLatin1(field));
        ItemQuery->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(title));
        ItemQuery->setFieldTitle(QString::fromLatin1(field), QString::fromUtf8(title));
    }
    LineGrid *items = addDetailGrid(ItemQuery, QStringLiteral("工资定额项目"));
    items->setObjectName(QStringLiteral("ItemGrid"));
    // EMID only repeats the worker's number on every item row, so the column is hidden.
    if (const int c = ItemQuery->fieldIndex(QStringLiteral("EMID")); c >= 0)
        items->setColumnHidden(c, true);

    // what may be added, beside the worker's own items
    auto *chooser = new QWidget(this);
    auto *cl = new QHBoxLayout(chooser);
    cl->setContentsMargins(0, 0, 0, 0);
    ItemsGDModel = new QStandardItemModel(0, 2, this);
    ItemsGDModel->setHorizontalHeaderLabels({QStringLiteral("可选工资项目"), QStringLiteral("月金额")});
    ItemsGD = new QTableView(chooser);
    ItemsGD->setObjectName(QStringLiteral("ItemsGD"));
    ItemsGD->setAccessibleName(QStringLiteral("可选工资项目"));
    ItemsGD->setModel(ItemsGDModel);
    ItemsGD->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ItemsGD->setSelectionBehavior(QAbstractItemView::SelectRows);
    ItemsGD->verticalHeader()->hide();
    ItemsGD->setMaximumHeight(160);
    auto *add = new QPushButton(QStringLiteral("加入"), chooser);
    add->setObjectName(QStringLiteral("bNew"));
    connect(add, &QPushButton::clicked, this, [this] { bNewClick(); });
    auto *cut = new QPushButton(QStringLiteral("删除"), chooser);
    cut->setObjectName(QStringLiteral("bCut"));
    // Takes the current row out of the pending detail rows. Nothing is removed on the server until
    // the worker is saved.
    connect(cut, &QPushButton::clicked, this, [this, items] {
        if (isBrowsing() || !items->currentIndex().isValid())
            return;
        ItemQuery->removePending(items->currentIndex().row());
    });
    // the items are written with the worker, in one transaction
    auto *save = new QPushButton(QStringLiteral("保存"), chooser);
    save->setObjectName(QStringLiteral("bSave"));
    connect(save, &QPushButton::clicked, this, [this] { SaveRecord(); });
    cl->addWidget(ItemsGD, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(cut);
    buttons->addWidget(save);
    buttons->addStretch();
    cl->addLayout(buttons);
    body()->addWidget(chooser);
    auto *note = new QLabel(QStringLiteral("工资项目的名称是同一个，但月金额允许不同。如：保险，普工是17元／月，但主管可以改为21元。"
                                           "所以，在基本资料的固定工资项目设定时，只需按名称设定即可，无须按金额设定。"),
                            this);
    note->setWordWrap(true);
    body()->addWidget(note);
    // Runs only after ItemsGDModel exists, because fillChoices writes into it.
    fillChoices();
    connect(FileReflash, &QAction::triggered, this, [this] { fillChoices(); });
}

// Copies the chosen fixed item and its usual amount into a new detail row. If an item with the
// same trimmed name is already listed, nothing is added, so clicking 加入 twice on the same item
// adds one row.
void TJJ_EmplyoeerForm::bNewClick()
{
    if (isBrowsing() || !ItemsGD->currentIndex().isValid())
        return;
    const int r = ItemsGD->currentIndex().row();
    const QString item = ItemsGDModel->item(r, 0)->text();
    for (int row = 0; row < ItemQuery->rowCount(); ++row)
        if (ItemQuery->value(row, QStringLiteral("ItemCap")).toString().trimmed() == item)
            return;
    const int row = appendDetailRow(ItemQuery);
    ItemQuery->setValue(row, QStringLiteral("ItemCap"), item);
    ItemQuery->setValue(row, QStringLiteral("fMoney"), ItemsGDModel->item(r, 1)->text());
}

void TJJ_EmplyoeerForm::NewRecord()
{
    TBFrmMulFieldBDForm::NewRecord();
    // The record counts as new only if the base class actually left browse mode.
    IsNew = !isBrowsing();
    m_loadedId.clear();
}

void TJJ_EmplyoeerForm::EditRecord()
{
    TBFrmMulFieldBDForm::EditRecord();
    IsNew = false;
    // Keeps the number as loaded, trimmed, so SaveCheck can tell a renumbering apart from an
    // unchanged number.
    m_loadedId = fieldValue(QStringLiteral("ID")).toString().trimmed();
}

void TJJ_EmplyoeerForm::CopyRecord()
{
    TBFrmMulFieldBDForm::CopyRecord();
    // A copy is saved as a new worker, so no loaded number is kept for the check.
    IsNew = !isBrowsing();
    m_loadedId.clear();
    if (QWidget *id = plFields->findChild<QWidget *>(QStringLiteral("ID")))
        id->setFocus();
}

bool TJJ_EmplyoeerForm::SaveRecord()
{
    if (!MDataSet || isBrowsing())
        return false;
    postEdits();
    const QString id = fieldValue(QStringLiteral("ID")).toString().trimmed();
    if (id.isEmpty()) {
        ShowMsg(Msg::CodeEmpty);
        return false;
    }
    if (fieldValue(QStringLiteral("Name")).toString().trimmed().isEmpty()) {
        ShowMsg(Msg::NameEmpty);
        return false;
    }
    // one row per item: a generation reads each item of a worker once
    QStringList seen;
    for (int row = 0; row < ItemQuery->rowCount(); ++row) {
        const QString item = ItemQuery->value(row, QStringLiteral("ItemCap")).toString().trimmed();
        if (item.isEmpty())
            continue;
        // Names are compared without case, so "Bonus" and "bonus" on the same worker are rejected
        // as the same item.
        if (seen.contains(item, Qt::CaseInsensitive)) {
            ShowMsg(Msg::FixedItemTwice, item);
            return false;
        }
        seen << item;
    }
    // Writes the trimmed number back so the stored number has no surrounding spaces.
    setFieldValue(QStringLiteral("ID"), id);
    if (!TBFrmMulFieldBDForm::SaveRecord())
        return false;
    IsNew = false;
    // After a successful save, the record is no longer new and no loaded number is kept.
    m_loadedId.clear();
    return true;
}

void TJJ_EmplyoeerForm::FindRecord()
{
    // Matches the typed number exactly but without case. The filter and its parameter are cleared
    // afterwards so later finds through the base class run unfiltered.
    SqlWhere = QStringLiteral("lower(ID) = lower(?)");
    SqlParams = {edtID->text().trimmed()};
    TBFrmMulFieldBDForm::FindRecord();
    SqlWhere.clear();
    SqlParams.clear();
}

void TJJ_EmplyoeerForm::ShowWorker(const QString &id)
{
    edtID->setText(id.trimmed());
    FindRecord();
}

// Lists the register. The count query feeds the 人数 total, and ID is the key a row is opened by.
TJJ_EmployeerQryForm::TJJ_EmployeerQryForm(ModuleHost &host, QWidget *parent) : TBaseQryForm(host, parent)
{
    SetFormID(QStringLiteral("JJ029"));
    SqlSelect = QStringLiteral("select * from JJ_Employeer");
    SqlOrder = QStringLiteral(" Order by ID");
    UniqueKey = {QStringLiteral("ID")};
    SumSQL = QStringLiteral("select count(*) as SNOS from JJ_Employeer");
    KeyField = QStringLiteral("ID");
    // the worker number is the register's ID
    addFilterEdit(QStringLiteral("员工"), QStringLiteral("ID"));
    QComboBox *dept = addFilterCombo(QStringLiteral("部门"), QStringLiteral("Dept"));
    QComboBox *place = addFilterCombo(QStringLiteral("籍贯"), QStringLiteral("JiGuan"));
    addFilterCombo(QStringLiteral("薪资类型"), QStringLiteral("LeiXing"),
                   {QString(), QStringLiteral("计时"), QStringLiteral("计件"), QStringLiteral("月薪")});
    addSumField(QStringLiteral("人数"), QStringLiteral("SNOS"));
    // Reloads the department and native-place filters the same way the register does, keeping the
    // current text.
    addChoiceLoader([this, dept, place] {
        for (auto [box, sql] : {std::pair{dept, "select Name from JJ_Dept order by Name"},
                                std::pair{place, "select Name from JJ_JiGuan order by Name"}}) {
            const QString keep = box->currentText();
            box->clear();
            box->addItem(QString());
            QSqlQuery q = db().exec(QString::fromLatin1(sql));
            while (q.next())
                box->addItem(q.value(0).toString().trimmed());
            box->setCurrentText(keep);
        }
    });
}

void TJJ_EmployeerQryForm::InitForm()
{
    TBaseQryForm::InitForm();
    RunQuery();
}

// Opens the row only when the user has the JJ004 right and the register form exists and is
// browsing, so a record being edited is never replaced.
void TJJ_EmployeerQryForm::OpenRecord(const QVariantMap &row)
{
    const QString id = rowField(row, QStringLiteral("ID")).toString().trimmed();
    if (id.isEmpty() || !host().CheckRightByID(QStringLiteral("JJ004")))
        return;
    auto *f = qobject_cast<TJJ_EmplyoeerForm *>(host().moduleForm(QStringLiteral("JJ004")));
    if (f && f->isBrowsing())
        f->ShowWorker(id);
}

} // namespace modista
