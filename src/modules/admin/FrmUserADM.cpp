/*
 * User administration. UserBoxes holds the editable fields of one user and serves both the list
 * form and the add form. TUserADMForm shows the users from admin::userListSql in a read-only grid
 * and copies the current row into the boxes. On edit it locks the grid and unlocks the boxes until
 * save or cancel; m_seen keeps the row as it was shown and goes to admin::updateUser with the
 * changed record. TUserAddForm reads the same boxes plus an id and initial password, calls
 * admin::addUser, and refreshes the list form when one is open.
 */
#include "admin/FrmUserADM.h"
#include "LazyQueryModel.h"
#include "Prompter.h"
#include "PubClass.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace modista {

using admin::UserRecord;

void UserBoxes::build(QWidget *parent, QFormLayout *form)
{
    UserName = new QLineEdit(parent);
    UserName->setObjectName(QStringLiteral("UserName"));
    UserName->setMaxLength(50);
    LB = new QComboBox(parent);
    LB->setObjectName(QStringLiteral("LB"));
    // LB offers kinds 1 to 8 and DengJi grades 1 and 2, each number stored as item data that show
    // and read match against.
    for (int i = 1; i <= 8; ++i)
        LB->addItem(QString::number(i), i);
    DengJi = new QComboBox(parent);
    DengJi->setObjectName(QStringLiteral("DengJi"));
    DengJi->addItem(QStringLiteral("1"), 1);
    DengJi->addItem(QStringLiteral("2"), 2);
    PriceYN = new QCheckBox(QStringLiteral("允许看单价"), parent);
    PriceYN->setObjectName(QStringLiteral("PriceYN"));
    ShouQuanYN = new QCheckBox(QStringLiteral("允许授权"), parent);
    ShouQuanYN->setObjectName(QStringLiteral("ShouQuanYN"));
    form->addRow(QStringLiteral("用户名称"), UserName);
    form->addRow(QStringLiteral("用户类型"), LB);
    form->addRow(QStringLiteral("用户等级"), DengJi);
    form->addRow(PriceYN);
    form->addRow(ShouQuanYN);
}

void UserBoxes::show(const UserRecord &u)
{
    UserName->setText(u.userName);
    // A value not among the items makes findData give -1, which falls back to the first item.
    LB->setCurrentIndex(qMax(0, LB->findData(u.kind)));
    DengJi->setCurrentIndex(qMax(0, DengJi->findData(u.grade)));
    PriceYN->setChecked(u.seesPrices);
    ShouQuanYN->setChecked(u.mayGrant);
}

UserRecord UserBoxes::read(const QString &userId) const
{
    UserRecord u;
    // The id is not among the boxes; the caller passes it, the list form its shown id and the add
    // form the typed one.
    u.userId = userId;
    u.userName = UserName->text().trimmed();
    u.kind = LB->currentData().toInt();
    u.grade = DengJi->currentData().toInt();
    u.seesPrices = PriceYN->isChecked();
    u.mayGrant = ShouQuanYN->isChecked();
    return u;
}

void UserBoxes::setEnabled(bool on)
{
    // The casts give the initializer list a single element type.
    for (QWidget *w : {static_cast<QWidget *>(UserName), static_cast<QWidget *>(LB), static_cast<QWidget *>(DengJi),
                       static_cast<QWidget *>(PriceYN), static_cast<QWidget *>(ShouQuanYN)})
        w->setEnabled(on);
}

// ---- the user list

TUserADMForm::TUserADMForm(ModuleHost &host, QWidget *parent) : TBaseCtrlForm(host, parent)
{
    MDataSet = new LazyQueryModel(this);
    DataGrid = new QTableView(this);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    DataGrid->setModel(MDataSet);
    DataGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid->setAccessibleName(QStringLiteral("用户"));
    body()->addWidget(DataGrid, 1);

    auto *panel = new QHBoxLayout;
    auto *form = new QFormLayout;
    UserID = new QLineEdit(this);
    UserID->setObjectName(QStringLiteral("UserID"));
    UserID->setReadOnly(true);
    form->addRow(QStringLiteral("登陆编号"), UserID);
    boxes.build(this, form);
    panel->addLayout(form);
    auto *buttons = new QVBoxLayout;
    auto *reset = new QPushButton(QStringLiteral("重设密码"), this);
    reset->setObjectName(QStringLiteral("btnReset"));
    buttons->addWidget(reset);
    buttons->addStretch();
    panel->addLayout(buttons);
    panel->addStretch();
    body()->addLayout(panel);
    boxes.setEnabled(false);

    for (QAction *a : {act.FileNew, act.FileEdit, act.FileDelete, act.FileCancle})
        addToolButton(a);
    // New here only hands the add form's id Ctrl16 to the host.
    bind(act.FileNew, [this] { this->host().CheckRightByID(QStringLiteral("Ctrl16")); });
    bind(act.FileEdit, [this] { editCurrent(); });
    bind(act.FileSave, [this] { saveCurrent(); });
    bind(act.FileCancle, [this] { cancelEdit(); });
    bind(act.FileDelete, [this] { deleteCurrent(); });
    connect(reset, &QPushButton::clicked, this, [this] { resetCurrentPassword(); });
    // While editing, a change of current row does not overwrite the boxes; the grid is disabled
    // then as well.
    connect(DataGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_editing)
            showCurrent();
    });
}

void TUserADMForm::InitForm()
{
    SetFormID(QStringLiteral("Ctrl07"));
    TBaseCtrlForm::InitForm();
    refresh();
}

void TUserADMForm::refresh()
{
    // A failed load is reported as LoadFailed; the form still leaves editing and shows whatever
    // row is current.
    guarded(
        [this] {
            MDataSet->setQuery(db(), admin::userListSql());
            LoadGridLayout(QStringLiteral("DataGrid"), DataGrid);
        },
        Msg::LoadFailed);
    m_editing = false;
    boxes.setEnabled(false);
    // With an empty list nothing is selected and showCurrent fills the boxes from an empty record.
    if (MDataSet->rowCount() > 0)
        DataGrid->selectRow(0);
    showCurrent();
}

UserRecord TUserADMForm::currentUser() const
{
    // An empty record when no row is current or the row is out of range; callers test userId for
    // emptiness.
    const int row = DataGrid->currentIndex().row();
    if (row < 0 || row >= MDataSet->rowCount())
        return {};
    UserRecord u;
    u.userId = MDataSet->value(row, QStringLiteral("UserID")).toString().trimmed();
    u.userName = MDataSet->value(row, QStringLiteral("UserName")).toString().trimmed();
    u.kind = MDataSet->value(row, QStringLiteral("LB")).toInt();
    u.grade = MDataSet->value(row, QStringLiteral("DengJi")).toInt();
    // Flags are stored as numbers; any non-zero value counts as set.
    u.seesPrices = MDataSet->value(row, QStringLiteral("PriceYN")).toInt() != 0;
    u.mayGrant = MDataSet->value(row, QStringLiteral("ShouQuanYN")).toInt() != 0;
    return u;
}

void TUserADMForm::showCurrent()
{
    // m_seen is the record as loaded; it is the before-state for updateUser and the user being
    // edited.
    m_seen = currentUser();
    UserID->setText(m_seen.userId);
    boxes.show(m_seen);
}

void TUserADMForm::editCurrent()
{
    // Nothing to edit when no user is shown.
    if (m_seen.userId.isEmpty())
        return;
    m_editing = true;
    boxes.setEnabled(true);
    DataGrid->setEnabled(false);
    boxes.UserName->setFocus();
}

bool TUserADMForm::saveCurrent()
{
    if (!m_editing)
        return false;
    // The id is taken from m_seen, so an edit cannot change which user is updated.
    const UserRecord changed = boxes.read(m_seen.userId);
    if (!guarded([&] { admin::updateUser(db(), admin::actorOf(pub()), m_seen, changed); }))
        return false;
    // Copied before refresh, which replaces m_seen with the first row.
    const QString id = m_seen.userId;
    DataGrid->setEnabled(true);
    refresh();
    // refresh selected row 0; this re-selects the edited user by id, and since m_editing is now
    // false the row change loads it into the boxes.
    for (int r = 0; r < MDataSet->rowCount(); ++r)
        if (MDataSet->value(r, QStringLiteral("UserID")).toString().trimmed() == id)
            DataGrid->selectRow(r);
    return true;
}

void TUserADMForm::cancelEdit()
{
    // Drops whatever was typed by reloading the boxes from the current row.
    m_editing = false;
    boxes.setEnabled(false);
    DataGrid->setEnabled(true);
    showCurrent();
}

bool TUserADMForm::deleteCurrent()
{
    // Read from the grid afresh rather than from m_seen.
    const UserRecord u = currentUser();
    if (u.userId.isEmpty() || ShowMsg(Msg::ConfirmContinue) != Prompter::Ok)
        return false;
    if (!guarded([&] { admin::deleteUser(db(), admin::actorOf(pub()), u); }))
        return false;
    refresh();
    return true;
}

bool TUserADMForm::resetCurrentPassword()
{
    const UserRecord u = currentUser();
    if (u.userId.isEmpty())
        return false;
    QString first, second;
    const QString caption = QStringLiteral("重设密码");
    // Both entries are masked; cancelling either dialog stops with no message.
    if (!prompter().inputText(caption, QStringLiteral("“%1”的新密码：").arg(u.userName), &first, true)
        || !prompter().inputText(caption, QStringLiteral("再输入一次新密码："), &second, true))
        return false;
    // Only the match is checked here; other rules on the new password belong to
    // admin::resetPassword.
    if (first != second) {
        ShowMsg(Msg::NewPasswordsDiffer);
        return false;
    }
    if (!guarded([&] { admin::resetPassword(db(), admin::actorOf(pub()), u.userId, first); }))
        return false;
    ShowMsg(Msg::Done);
    return true;
}

// ---- adding a user

TUserAddForm::TUserAddForm(ModuleHost &host, QWidget *parent) : TBaseCtrlForm(host, parent)
{
    auto *form = new QFormLayout;
    UserID = new QLineEdit(this);
    UserID->setObjectName(QStringLiteral("UserID"));
    // Ids take up to 20 characters, names up to 50.
    UserID->setMaxLength(20);
    form->addRow(QStringLiteral("登陆编号"), UserID);
    boxes.build(this, form);
    PassW = new QLineEdit(this);
    PassW->setObjectName(QStringLiteral("PassW"));
    PassW->setEchoMode(QLineEdit::Password);
    // Row 2 puts the password between the user name and the kind, since build appended its rows
    // after the id.
    form->insertRow(2, QStringLiteral("初始密码"), PassW);
    body()->addLayout(form);
    auto *buttons = new QHBoxLayout;
    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("btnSave"));
    auto *fresh = new QPushButton(QStringLiteral("新增"), this);
    fresh->setObjectName(QStringLiteral("btnNew"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton *b : {save, fresh, close})
        buttons->addWidget(b);
    buttons->addStretch();
    body()->addLayout(buttons);
    body()->addStretch();
    addToolButton(act.FileNew);
    // this-> is needed because the local button pointer named save hides the member inside the
    // constructor.
    bind(act.FileSave, [this] { this->save(); });
    bind(act.FileNew, [this] { clear(); });
    connect(save, &QPushButton::clicked, act.FileSave, &QAction::trigger);
    connect(fresh, &QPushButton::clicked, act.FileNew, &QAction::trigger);
    connect(close, &QPushButton::clicked, act.FileClose, &QAction::trigger);
}

void TUserAddForm::InitForm()
{
    SetFormID(QStringLiteral("Ctrl16"));
    TBaseCtrlForm::InitForm();
    // Each opening starts from empty fields.
    clear();
}

void TUserAddForm::clear()
{
    UserID->clear();
    PassW->clear();
    // An empty record resets the boxes; a kind or grade default not in the lists shows as the
    // first item.
    boxes.show(UserRecord{});
    UserID->setFocus();
}

bool TUserAddForm::save()
{
    // The typed id and password go to admin::addUser as they stand; rules on them belong to that
    // function.
    UserRecord u = boxes.read(UserID->text().trimmed());
    if (!guarded([&] { admin::addUser(db(), admin::actorOf(pub()), u, PassW->text()); }))
        return false;
    // the list shows the new user at once
    if (auto *list = qobject_cast<TUserADMForm *>(host().moduleForm(QStringLiteral("Ctrl07"))))
        list->refresh();
    ShowMsg(Msg::Done);
    // On success the form stays open, cleared for the next user.
    clear();
    return true;
}

} // namespace modista
