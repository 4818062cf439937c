#include "admin/FrmUserPower.h"
#include "admin/AdminRules.h"
#include "GridLayout.h"
#include "LazyQueryModel.h"
#include "PubClass.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <QSqlQuery>

namespace modista {

namespace {

// Must stay in the same order as admin::rightColumns(), because the button loop reads both lists
// by the same index. It runs over this list's eight entries.
const QStringList kColumnTitles{QStringLiteral("查看"), QStringLiteral("新增"), QStringLiteral("修改"),
                                QStringLiteral("打印"), QStringLiteral("导出"), QStringLiteral("授权"),
                                QStringLiteral("控制"), QStringLiteral("审核")};

} // namespace

TUserPowerForm::TUserPowerForm(ModuleHost &host, QWidget *parent) : TBaseCtrlForm(host, parent)
{
    auto *top = new QHBoxLayout;
    auto *form = new QFormLayout;
    UserList = new QComboBox(this);
    UserList->setObjectName(QStringLiteral("UserList"));
    UserList->setMinimumWidth(160);
    Category = new QComboBox(this);
    Category->setObjectName(QStringLiteral("Category"));
    UserID = new QLineEdit(this);
    UserID->setObjectName(QStringLiteral("UserID"));
    UserID->setReadOnly(true);
    form->addRow(QStringLiteral("系统使用者"), UserList);
    form->addRow(QStringLiteral("功能类型"), Category);
    form->addRow(QStringLiteral("用户编号"), UserID);
    top->addLayout(form);
    auto *views = new QVBoxLayout;
    auto *all = new QPushButton(QStringLiteral("查看全部"), this);
    all->setObjectName(QStringLiteral("btnAll"));
    auto *result = new QPushButton(QStringLiteral("分配结果"), this);
    result->setObjectName(QStringLiteral("btnResult"));
    views->addWidget(all);
    views->addWidget(result);
    top->addLayout(views);

    // one grant and one clear button per right, under its name
    auto *buttons = new QGridLayout;
    // Column i gets grant tag i+1 and clear tag i+11. For example, the fourth right (i = 3) gets 4
    // and 14, which columnButton passes on to admin::setColumn.
    for (int i = 0; i < kColumnTitles.size(); ++i) {
        const QString column = admin::rightColumns().at(i);
        buttons->addWidget(new QLabel(kColumnTitles.at(i), this), 0, i, Qt::AlignHCenter);
        auto *grant = new QPushButton(QStringLiteral("全给"), this);
        grant->setObjectName(QStringLiteral("btnGrant") + column);
        grant->setProperty("Tag", i + 1);
        grant->setAccessibleName(kColumnTitles.at(i) + QStringLiteral(" 全给"));
        auto *clear = new QPushButton(QStringLiteral("全 清"), this);
        clear->setObjectName(QStringLiteral("btnClear") + column);
        clear->setProperty("Tag", i + 11);
        clear->setAccessibleName(kColumnTitles.at(i) + QStringLiteral(" 全清"));
        buttons->addWidget(grant, 1, i);
        buttons->addWidget(clear, 2, i);
        grantButtons << grant;
        clearButtons << clear;
        // The lambda captures the button and reads its Tag when clicked, so both buttons of a
        // column share one slot.
        for (QPushButton *b : {grant, clear})
            connect(b, &QPushButton::clicked, this, [this, b] { columnButton(b->property("Tag").toInt()); });
    }
    top->addLayout(buttons);
    top->addStretch();
    body()->addLayout(top);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("lblState"));
    m_state->setStyleSheet(QStringLiteral("color: #1f5fa8;"));
    body()->addWidget(m_state);

    MDataSet = new LazyQueryModel(this);
    DataGrid = new QTableView(this);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    DataGrid->setModel(MDataSet);
    DataGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid->setAccessibleName(QStringLiteral("权限"));
    body()->addWidget(DataGrid, 1);

    for (QAction *a : {act.FileCopy, act.FileCancle})
        addToolButton(a);
    bind(act.FileSave, [this] { save(); });
    bind(act.FileCopy, [this] { copyRights(); });
    bind(act.FileCancle, [this] { cancel(); });
    // activated fires only on a user's choice. Resetting the index to -1 in code therefore never
    // calls chooseUser again.
    connect(UserList, &QComboBox::activated, this, &TUserPowerForm::chooseUser);
    connect(Category, &QComboBox::activated, this, [this] { chooseCategory(Category->currentText()); });
    connect(all, &QPushButton::clicked, this, &TUserPowerForm::showAll);
    connect(result, &QPushButton::clicked, this, &TUserPowerForm::showResult);
    connect(DataGrid, &QTableView::clicked, this, &TUserPowerForm::cellClicked);
}

void TUserPowerForm::InitForm()
{
    SetFormID(QStringLiteral("Ctrl08"));
    TBaseCtrlForm::InitForm();
    guarded(
        [this] {
            m_mayGrant = admin::holdsGrantRight(db(), pub().UserID);
            // Without the grant right the whole form is disabled and no list is filled. Later
            // calls stop in mayWork with the NoRight message.
            if (!m_mayGrant) {
                m_state->setText(QStringLiteral("您没有授权权限，不能分配权限。"));
                setEnabled(false);
                return;
            }
            UserList->clear();
            for (const admin::UserRecord &u : admin::grantableUsers(db()))
                UserList->addItem(u.userName + QStringLiteral("（") + u.userId + QStringLiteral("）"), u.userId);
            // No user is preselected, so the first pick is a real activation and goes through
            // chooseUser.
            UserList->setCurrentIndex(-1);
            Category->clear();
            QSqlQuery q = db().exec(QStringLiteral("select distinct LeiXing from FormInfo where YN=1 order by LeiXing"));
            while (q.next())
                Category->addItem(q.value(0).toString().trimmed());
            Category->setCurrentIndex(-1);
            // The work list is refilled before the first reload so the grid shows this session's
            // rows.
            admin::fillWorkList(db());
            m_shown = Shown::All;
            reload();
        },
        Msg::LoadFailed);
}

bool TUserPowerForm::mayWork()
{
    if (!m_mayGrant)
        ShowMsg(Msg::NoRight);
    return m_mayGrant;
}

bool TUserPowerForm::userChosen()
{
    if (!m_userId.isEmpty())
        return true;
    ShowMsg(Msg::NoUserChosen);
    UserList->setFocus();
    return false;
}

void TUserPowerForm::reload()
{
    // The grid filter follows m_shown. Category binds the category box's current text. Result
    // keeps only rows with ShowYN=1. All adds no condition.
    QString sql = QStringLiteral("select * from QXTP");
    QVariantList params;
    if (m_shown == Shown::Category) {
        sql += QStringLiteral(" where LeiXing=?");
        params << Category->currentText();
    } else if (m_shown == Shown::Result) {
        sql += QStringLiteral(" where ShowYN=1");
    }
    sql += QStringLiteral(" order by FormID");
    // The current cell is remembered so the cursor survives the requery. The row is -1 when no
    // cell is current.
    const int row = DataGrid->currentIndex().row(), column = DataGrid->currentIndex().column();
    guarded([&] {
        MDataSet->setQuery(db(), sql, params);
        MDataSet->fetchAll();
        LoadGridLayout(QStringLiteral("DataGrid"), DataGrid);
    });
    // The cell is restored only if its row still exists. For example, row 12 is dropped after a
    // filter leaves 5 rows. A column of -1 becomes 0.
    if (row >= 0 && row < MDataSet->rowCount())
        DataGrid->setCurrentIndex(MDataSet->index(row, qMax(0, column)));
    m_state->setText(m_userId.isEmpty() ? (m_copy ? QStringLiteral("复制权限：请选择要得到这些权限的用户")
                                                  : QStringLiteral("请先选择系统使用者"))
                                        : QStringLiteral("正在分配：") + UserList->currentText());
}

void TUserPowerForm::chooseUser(int index)
{
    if (!mayWork() || index < 0)
        return;
    const QString id = UserList->itemData(index).toString();
    // The stamp is read first. If either call fails, nothing below runs, so the chosen user, the
    // ID box and the lists keep their old state. In copy mode the user's own rights are not
    // loaded, so the copied rows stay.
    if (!guarded([&] {
            m_stamp = admin::rightsStamp(db(), id);
            if (!m_copy)
                admin::loadUserRights(db(), id);
        }))
        return;
    m_userId = id;
    UserID->setText(id);
    Category->setCurrentIndex(-1);
    UserList->setEnabled(false);
    m_shown = Shown::All;
    reload();
}

void TUserPowerForm::chooseCategory(const QString &category)
{
    // A category box that has just been cleared gives an empty text and changes nothing.
    if (category.isEmpty())
        return;
    m_shown = Shown::Category;
    reload();
}

void TUserPowerForm::showAll()
{
    m_shown = Shown::All;
    reload();
}

void TUserPowerForm::showResult()
{
    m_shown = Shown::Result;
    reload();
}

void TUserPowerForm::columnButton(int tag)
{
    if (!mayWork() || !userChosen())
        return;
    // Only the FormIDs now shown, after fetchAll, are passed on. A grant or clear therefore
    // touches just the rows the current filter shows.
    QStringList shown;
    for (int r = 0; r < MDataSet->rowCount(); ++r)
        shown << MDataSet->value(r, QStringLiteral("FormID")).toString();
    if (guarded([&] { admin::setColumn(db(), tag, shown); }))
        reload();
}

void TUserPowerForm::cellClicked(const QModelIndex &index)
{
    // Unlike the column buttons, a click without a user or the right is ignored silently.
    if (!index.isValid() || m_userId.isEmpty() || !m_mayGrant)
        return;
    // by the column's field, wherever the layout put it
    const QString field = modelFieldName(MDataSet, index.column());
    const QString formId = MDataSet->value(index.row(), QStringLiteral("FormID")).toString();
    bool toggled = false;
    // The grid reloads only when the call succeeded and toggleRight reports that a right changed.
    if (guarded([&] { toggled = admin::toggleRight(db(), formId, field); }) && toggled)
        reload();
}

bool TUserPowerForm::save()
{
    if (!mayWork() || !userChosen())
        return false;
    int changed = 0;
    // saveRights receives the stamp read at chooseUser and returns how many modules changed. That
    // count appears in the status text.
    if (!guarded([&] { changed = admin::saveRights(db(), admin::actorOf(pub()), m_userId, m_stamp); }))
        return false;
    forgetUser();
    Category->setCurrentIndex(-1);
    m_state->setText(QStringLiteral("权限已保存（%1 个功能有变动）").arg(changed));
    return true;
}

// The rows now in the work list stay. Only the user, the stamp and the ID are cleared. With m_copy
// set, the next chooseUser takes the new user's stamp but skips loading that user's rights.
void TUserPowerForm::copyRights()
{
    if (!mayWork() || !userChosen())
        return;
    // the rights now in the list go to the user chosen next
    m_userId.clear();
    m_stamp.clear();
    UserID->clear();
    UserList->setCurrentIndex(-1);
    UserList->setEnabled(true);
    m_copy = true;
    reload();
}

void TUserPowerForm::cancel()
{
    // The work list is refilled as in InitForm, and every row is shown for no user.
    forgetUser();
    Category->setCurrentIndex(-1);
    guarded([this] { admin::fillWorkList(db()); });
    m_shown = Shown::All;
    reload();
}

// Shared by save and cancel. It clears the copy flag too, so the next user chosen loads that
// user's own rights again.
void TUserPowerForm::forgetUser()
{
    m_userId.clear();
    m_stamp.clear();
    m_copy = false;
    UserID->clear();
    UserList->setCurrentIndex(-1);
    UserList->setEnabled(true);
}

} // namespace modista
