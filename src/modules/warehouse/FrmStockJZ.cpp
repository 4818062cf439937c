/*
 * Provides three warehouse control forms: month-end closing with the opening closing ("Stor008"),
 * reversal of the latest closing ("Stor014"), and clearing of stock balances ("Stor009"). Each
 * action is bound to a toolbar action, and its on-screen button triggers that same action, so both
 * paths run one method. The work runs inside guarded after requireRunRight, and a use-log entry
 * follows on success. confirmAndRun bundles the confirmation, the guarded call and the done
 * message that most of these actions share.
 */
#include "warehouse/FrmStockJZ.h"
#include "Backup.h"
#include "MessageCatalogue.h"
#include "Prompter.h"
#include "PubClass.h"
#include "warehouse/StockPosting.h"
#include "warehouse/WarehouseData.h"

#include <QAction>
#include <functional>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace modista {

namespace {

// Asks message 20 first when `ask`; runs the work and reports message 23 or 24.
bool confirmAndRun(TBaseForm &form, bool ask, const std::function<void()> &work)
{
    // Any answer but Ok cancels before the work starts.
    if (ask && ShowMsg(Msg::ConfirmContinue) != Prompter::Ok)
        return false;
    // A failure inside work stops here, so neither the done message nor the caller's log entry
    // follows.
    if (!form.guarded(work))
        return false;
    ShowMsg(Msg::Done);
    return true;
}

} // namespace

TStockJZForm::TStockJZForm(ModuleHost &host, QWidget *parent) : TBaseCtrlForm(host, parent)
{
    body()->addWidget(noteLabel(QStringLiteral("每月月底进行仓库结转。"), this));
    body()->addWidget(noteLabel(QStringLiteral("结转前，应先进行盘点，并输入盘点数据。盘点的最好方式：是打印该仓库的库存数据用来做盘点记录。"), this));
    body()->addWidget(noteLabel(QStringLiteral("选择正确的结转截止日期（含该日）。结转后，才能输入下一期的进出仓单据。"), this));
    const ClosingControls c = addClosingControls(QStringLiteral("结转"));
    SNO = c.SNO;
    Dt1 = c.Dt1;
    DTP = c.DTP;
    // The OK button triggers FileSave rather than calling closeMonth, so the button and the
    // toolbar share one path.
    bind(act.FileSave, [this] { closeMonth(); });
    connect(c.ok, &QPushButton::clicked, act.FileSave, &QAction::trigger);
    connect(c.first, &QPushButton::clicked, this, [this] { openingClose(); });
}

void TStockJZForm::InitForm()
{
    SetFormID(QStringLiteral("Stor008"));
    TBaseCtrlForm::InitForm();
    // The period defaults to the current year and month in yyyy-MM form.
    SNO->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM")));
    const auto last = latestClosing(db());
    // With a previous closing, the new period starts the day after that closing's cutoff; a cutoff
    // on a month's last day gives a start on the first of the next month. Without one, Dt1 and
    // m_previous stay as they are.
    if (!last.first.isEmpty()) {
        Dt1->setText(DateToText(last.second.addDays(1)));
        m_previous = last.first;
    }
    DTP->setDate(QDate::currentDate());
}

bool TStockJZForm::closeMonth()
{
    StockClosing c;
    c.period = SNO->text().trimmed();
    c.previous = m_previous;
    // Dt1 is parsed as an ISO date (yyyy-MM-dd).
    c.start = QDate::fromString(Dt1->text().trimmed(), Qt::ISODate);
    c.cutoff = DTP->date();
    bool ready = false;
    // The right check, the warehouse list and the closing's own check run first. c.check decides
    // whether the closing is ready, and a failure anywhere in this block ends the save.
    if (!guarded([&] {
            requireRunRight();
            c.warehouses = warehouse::names(db(), warehouse::NameList::Warehouses);
            ready = c.check(db());
        }))
        return false;
    // a closing fixes the month for every warehouse: asked first
    if (!ready || ShowMsg(Msg::ConfirmContinue) != Prompter::Ok)
        return false;
    // The right is checked again just before run, after the user has answered the prompt.
    if (!guarded([&] {
            requireRunRight();
            c.run(db(), pub().procedures());
        }))
        return false;
    WriteUseLog(pub().Actions.closing, c.period);
    ShowMsg(Msg::Done);
    // The form closes only after a completed closing.
    close();
    return true;
}

bool TStockJZForm::openingClose()
{
    if (!confirmAndRun(*this, true, [this] {
            requireRunRight();
            // The opening closing passes the chosen date as both of its date arguments.
            openingClosing(db(), DTP->date(), DTP->date());
        }))
        return false;
    // It is logged under kOpeningPeriod rather than a period typed by the user, and the form stays
    // open.
    WriteUseLog(pub().Actions.closing, kOpeningPeriod);
    return true;
}

TStockJZReForm::TStockJZReForm(ModuleHost &host, QWidget *parent) : TBaseCtrlForm(host, parent)
{
    body()->addWidget(noteLabel(QStringLiteral("反结转只能删除最后一次结转。"), this));
    body()->addWidget(noteLabel(QStringLiteral("如果是期初的结转有错误，无须删除，请直接执行　期初结转即可。"), this));
    auto *ok = new QPushButton(QStringLiteral("反结转"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    body()->addWidget(ok);
    body()->addStretch();
    addToolButton(act.FileDelete);
    // Delete and the on-screen button both reach reverse; Save is bound to backupFirst.
    bind(act.FileDelete, [this] { reverse(); });
    connect(ok, &QPushButton::clicked, act.FileDelete, &QAction::trigger);
    bind(act.FileSave, [this] { backupFirst(); });
}

bool TStockJZReForm::backupFirst()
{
    // The backup only starts after confirmation, and the form closes only when backupForUser
    // succeeds.
    if (ShowMsg(Msg::ConfirmContinue) != Prompter::Ok || !backupForUser(db(), pub().UserID))
        return false;
    close();
    return true;
}

void TStockJZReForm::InitForm()
{
    SetFormID(QStringLiteral("Stor014"));
    TBaseCtrlForm::InitForm();
}

bool TStockJZReForm::reverse()
{
    QString period;
    if (!confirmAndRun(*this, true, [&] {
            requireRunRight();
            // reverseLastClosing fills period with the removed closing's period.
            reverseLastClosing(db(), &period);
            // the running client follows the table at once
        }))
        return false;
    // An empty period writes no log entry.
    if (!period.isEmpty())
        WriteUseLog(pub().Actions.reClosing, period);
    return true;
}

TStockClearForm::TStockClearForm(ModuleHost &host, QWidget *parent) : TBaseCtrlForm(host, parent)
{
    body()->addWidget(noteLabel(QStringLiteral("库存清空主要是在：期初库存建立时使用，或是在月盘点数据输入前使用。允许选择单一仓库进行清空。"), this));
    body()->addWidget(noteLabel(QStringLiteral("清空了某个仓库的数据后，可以输入其盘点的数据，作为新的期初数据使用。"), this));
    auto *form = new QFormLayout;
    Stor = new QComboBox(this);
    form->addRow(QStringLiteral("选择仓库："), Stor);
    body()->addLayout(form);
    auto *ok = new QPushButton(QStringLiteral("清空"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    body()->addWidget(ok);
    auto *group = new QGroupBox(QStringLiteral("日常使用中清零"), this);
    auto *gl = new QVBoxLayout(group);
    auto *zero = new QPushButton(QStringLiteral("删除为０数据"), group);
    zero->setObjectName(QStringLiteral("Button1"));
    gl->addWidget(zero);
    body()->addWidget(group);
    body()->addStretch();
    addToolButton(act.FileDelete);
    bind(act.FileDelete, [this] { clearWarehouse(); });
    connect(ok, &QPushButton::clicked, act.FileDelete, &QAction::trigger);
    connect(zero, &QPushButton::clicked, this, [this] { clearEmpty(); });
}

void TStockClearForm::InitForm()
{
    SetFormID(QStringLiteral("Stor009"));
    TBaseCtrlForm::InitForm();
    guarded([this] { FillComboBox(Stor, warehouse::names(db(), warehouse::NameList::Warehouses)); }, Msg::LoadFailed);
}

bool TStockClearForm::clearWarehouse()
{
    // The confirmation comes first. An empty warehouse choice then cancels without a message, and
    // confirmAndRun is told not to ask again.
    if (ShowMsg(Msg::ConfirmContinue) != Prompter::Ok || Stor->currentText().trimmed().isEmpty())
        return false;
    const QString warehouse = Stor->currentText().trimmed();
    if (!confirmAndRun(*this, false, [&] {
            requireRunRight();
            clearStock(db(), warehouse);
        }))
        return false;
    // The log entry names the cleared warehouse.
    WriteUseLog(pub().Actions.clear, warehouse);
    close();
    return true;
}

bool TStockClearForm::clearEmpty()
{
    if (!confirmAndRun(*this, true, [this] {
            requireRunRight();
            clearEmptyStock(db());
        }))
        return false;
    // No warehouse is named in the log, since clearEmptyStock takes none.
    WriteUseLog(pub().Actions.clear);
    close();
    return true;
}

} // namespace modista
