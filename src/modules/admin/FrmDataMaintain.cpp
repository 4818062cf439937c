/*
 * Three administrative forms share one backup routine. The backup form runs it after a
 * confirmation, the clearing form offers it before clearing and binds it to the save action, and
 * the restore form hands a chosen file to the host. backupWithProgress checks the Ctrl10 edit
 * right, asks for a file, runs backupDatabase through runBusy, and logs the file name only after
 * success. The clearing form builds a ClearRequest from its date box and check box, calls
 * admin::clearData inside guarded, and shows the removed count and kept tables in lblResult.
 */
#include "admin/FrmDataMaintain.h"
#include "admin/AdminRules.h"
#include "admin/DataClearing.h"
#include "Backup.h"
#include "BusyWork.h"
#include "Prompter.h"
#include "PubClass.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace modista {

namespace {

QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // All buttons of these forms share a minimum width of 120 pixels.
    b->setMinimumWidth(120);
    return b;
}

} // namespace

bool backupWithProgress(TBaseForm &form)
{
    // The right is checked against the backup form's id Ctrl10 even when called from the clearing
    // form, so a user may hold the clearing right yet be refused the backup.
    if (!hasRight(form.db(), form.pub().UserID, QStringLiteral("Ctrl10"), &TFormPower::EditYN)) {
        ShowMsg(Msg::NoRight);
        return false;
    }
    const QString file = prompter().saveFileName(QStringLiteral("数据备份"), QStringLiteral("*.Bak"));
    // An empty name returns false with no message.
    if (file.isEmpty())
        return false;
    QString error;
    bool ok = false;
    // A DbError thrown during the backup becomes the error text, so a false result and a thrown
    // failure reach the same report below.
    try {
        ok = runBusy(&form, QStringLiteral("正在备份数据库，请稍候…"), form.db(),
                     [&](Database &db) { return backupDatabase(db, file, &error); });
    } catch (const DbError &e) {
        error = e.message();
    }
    if (!ok) {
        // A failure is shown both through the form and in an error box captioned by Msg::Failed,
        // with the error on a second line.
        form.showFailure(error);
        prompter().message(QString::fromUtf8(findMessage(Msg::Failed)->caption),
                           messageText(Msg::Failed) + QLatin1Char('\n') + error, Prompter::Icon::Error,
                           Prompter::Buttons::Ok);
        return false;
    }
    // The log is written only after the file exists; if logging fails, guarded reports it and the
    // backup still counts as done.
    form.guarded([&] {
        admin::writeLog(form.db(), admin::actorOf(form.pub()), admin::action::backup, QStringLiteral("Ctrl10"),
                        QFileInfo(file).fileName());
    });
    ShowMsg(Msg::Done);
    return true;
}

// ---- backup

TBackUpForm::TBackUpForm(ModuleHost &host, QWidget *parent) : TBaseCtrlForm(host, parent)
{
    body()->addWidget(noteLabel(QStringLiteral("把整个数据库备份到一个文件。备份时其他工作站可以继续工作。"), this));
    auto *ok = button(QStringLiteral("备份"), "btnOK", this);
    body()->addWidget(ok, 0, Qt::AlignLeft);
    body()->addStretch();
    bind(act.FileSave, [this] { backup(); });
    connect(ok, &QPushButton::clicked, act.FileSave, &QAction::trigger);
}

void TBackUpForm::InitForm()
{
    SetFormID(QStringLiteral("Ctrl10"));
    TBaseCtrlForm::InitForm();
}

bool TBackUpForm::backup()
{
    // Cancelling the confirmation or a failed backup leaves the form open; only success closes it.
    if (ShowMsg(Msg::ConfirmContinue) != Prompter::Ok || !backupWithProgress(*this))
        return false;
    close();
    return true;
}

// ---- restore

TDataRestorForm::TDataRestorForm(ModuleHost &host, QWidget *parent) : TBaseCtrlForm(host, parent)
{
    body()->addWidget(noteLabel(QStringLiteral("用备份文件替换整个数据库。恢复前，其他工作站必须先退出本系统。"), this));
    body()->addWidget(noteLabel(QStringLiteral("恢复之后，备份以来输入的数据都将不再存在。"), this, "#c00000"));
    auto *ok = button(QStringLiteral("恢复"), "btnOK", this);
    body()->addWidget(ok, 0, Qt::AlignLeft);
    body()->addStretch();
    // The delete action is relabelled and drives the restore, so the toolbar and the button run
    // the same handler.
    act.FileDelete->setText(QStringLiteral("恢复"));
    addToolButton(act.FileDelete);
    bind(act.FileDelete, [this] { restore(); });
    connect(ok, &QPushButton::clicked, act.FileDelete, &QAction::trigger);
}

void TDataRestorForm::InitForm()
{
    SetFormID(QStringLiteral("Ctrl11"));
    TBaseCtrlForm::InitForm();
}

bool TDataRestorForm::restore()
{
    const QString file = prompter().openFileName(QStringLiteral("数据恢复"), QString());
    if (file.isEmpty())
        return false;
    // The host replaces the database; the form closes whether or not that succeeded and returns
    // the outcome.
    const bool ok = host().RestoreDatabase(file);
    // written into the database as restored, so the log says where it came from
    if (ok)
        guarded([&] {
            admin::writeLog(db(), admin::actorOf(pub()), admin::action::restore, QStringLiteral("Ctrl11"),
                            QFileInfo(file).fileName());
        });
    close();
    return ok;
}

// ---- clearing

TDataClearForm::TDataClearForm(ModuleHost &host, QWidget *parent) : TBaseCtrlForm(host, parent)
{
    auto *form = new QFormLayout;
    DTP = new QDateEdit(this);
    DTP->setObjectName(QStringLiteral("DTP"));
    DTP->setCalendarPopup(true);
    DTP->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form->addRow(QStringLiteral("清空日期"), DTP);
    body()->addLayout(form);
    body()->addWidget(noteLabel(QStringLiteral("请注意："), this, "#c00000"));
    body()->addWidget(noteLabel(QStringLiteral("您所选择的日期，它之前的数据将会被清除"), this));
    body()->addWidget(noteLabel(QStringLiteral("但不含所选当日"), this));
    body()->addWidget(noteLabel(QStringLiteral("最后一次月结之后的仓库单据、最后一次财务结转之后的财务单据、"
                                          "仍被生产单使用的订单和已有计件记录的裁床单会保留；"
                                          "库存结存和月结记录不会改变。"),
                           this, "gray"));
    cbBasic = new QCheckBox(QStringLiteral("删除基本资料"), this);
    cbBasic->setObjectName(QStringLiteral("cbBasic"));
    body()->addWidget(cbBasic);
    auto *ok = button(QStringLiteral("清空"), "btnOK", this);
    body()->addWidget(ok, 0, Qt::AlignLeft);
    lblResult = noteLabel(QString(), this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    body()->addWidget(lblResult);
    body()->addStretch();
    addToolButton(act.FileDelete);
    bind(act.FileDelete, [this] { clear(); });
    // On this form the save action makes a backup, not a clearing.
    bind(act.FileSave, [this] { backup(); });
    connect(ok, &QPushButton::clicked, act.FileDelete, &QAction::trigger);
}

void TDataClearForm::InitForm()
{
    SetFormID(QStringLiteral("Ctrl05"));
    TBaseCtrlForm::InitForm();
    // Starts sixty days before today.
    DTP->setDate(admin::defaultClearDate(QDate::currentDate()));
}

bool TDataClearForm::backup()
{
    return ShowMsg(Msg::ConfirmContinue) == Prompter::Ok && backupWithProgress(*this);
}

bool TDataClearForm::clear()
{
    if (ShowMsg(Msg::ConfirmContinue) != Prompter::Ok)
        return false;
    // what a clearing removes only a backup brings back
    const int answer = ShowMsg(Msg::BackupBeforeClear);
    // Cancel stops; Yes backs up first and stops if that fails; any other answer clears without a
    // backup.
    if (answer == Prompter::Cancel || (answer == Prompter::Yes && !backupWithProgress(*this)))
        return false;
    admin::ClearRequest request;
    // The date is passed even when cbBasic is checked; clearData then ignores it.
    request.before = DTP->date();
    request.basicData = cbBasic->isChecked();
    admin::ClearResult result;
    // A rule or database error is reported by guarded and leaves lblResult unchanged.
    if (!guarded([&] { result = admin::clearData(db(), admin::actorOf(pub()), request); }))
        return false;
    // Example: 12 removed with StockMateIn：3 kept reads "已删除 12 张单据；保留（见上面的说明）：StockMateIn：3";
    // after a basic clearing the number counts rows.
    lblResult->setText(result.kept.isEmpty()
                           ? QStringLiteral("已删除 %1 张单据。").arg(result.headers)
                           : QStringLiteral("已删除 %1 张单据；保留（见上面的说明）：%2")
                                 .arg(result.headers)
                                 .arg(result.kept.join(QStringLiteral("，"))));
    ShowMsg(Msg::Done);
    return true;
}

} // namespace modista
