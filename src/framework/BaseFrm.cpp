/*
 * Base window for module forms: it builds a menu bar, a toolbar and a body layout, and creates a
 * fixed table of named actions that all start disabled. Binding a handler enables an action, and
 * each bound handler runs through guarded(), so rule and database errors are shown as messages
 * instead of leaving the handler. Rights checks read Power, which InitForm loads for FormID after
 * Info. One application-wide event filter guards text entry and previews each key press once
 * (Escape closes, Enter moves to the next box). Closing asks about unsaved edits and then hands
 * the form to the host; TBaseCtrlForm keeps only the close, help and printer-setup handlers for
 * operation windows and adds period-closing controls.
 */
#include "BaseFrm.h"
#include "FormReports.h"
#include "FrmValue.h"
#include "GridExport.h"
#include "LineGrid.h"
#include "GridLayout.h"
#include "IniFile.h"
#include "MessageCatalogue.h"
#include "Numbering.h"
#include "Prompter.h"
#include "PubClass.h"
#include "TextEntry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace modista {

// buildActions must run before buildMenu, because the menu reads the act members it fills.
TBaseForm::TBaseForm(ModuleHost &host, QWidget *parent) : QWidget(parent), m_host(host)
{
    resize(728, 509);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    buildActions();
    buildMenu();
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setIconSize(QSize(20, 20));
    outer->setMenuBar(MainMenu1);
    outer->addWidget(ToolBar1);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(6, 4, 6, 4);
    m_body->setSpacing(4);
    outer->addLayout(m_body, 1);
    // The filter sees events of every object in the application; eventFilter itself narrows them
    // to this form's descendants.
    QApplication::instance()->installEventFilter(this);
}

TBaseForm::~TBaseForm()
{
    // the window hides only in QWidget's destructor, after this one: a box
    // losing the focus then must not reach a form whose members are gone
    for (QWidget *w : findChildren<QWidget *>())
        disconnect(w, nullptr, this, nullptr);
}

TMyPubClass &TBaseForm::pub()
{
    return m_host.pub();
}

Database &TBaseForm::db()
{
    return m_host.pub().BaseDB();
}

void TBaseForm::buildActions()
{
    // Each entry pairs a pointer to a FormActions member with the action's object name and
    // caption, so one loop can create, name and store every action.
    struct Def { QAction *FormActions::*member; const char *name; const char *caption; };
    static const Def defs[] = {
        {&FormActions::LoadFirst, "LoadFirst", "最前"},        {&FormActions::LoadPrior, "LoadPrior", "上一"},
        {&FormActions::LoadNext, "LoadNext", "下一"},          {&FormActions::LoadLast, "LoadLast", "最后"},
        {&FormActions::FileFind, "FileFind", "查找"},          {&FormActions::FileCut, "FileCut", "删除单行"},
        {&FormActions::FileDelete, "FileDelete", "删除"},      {&FormActions::FileEdit, "FileEdit", "编辑"},
        {&FormActions::FileCancle, "FileCancle", "放弃"},      {&FormActions::FileCopy, "FileCopy", "复制"},
        {&FormActions::FileClose, "FileClose", "关闭"},        {&FormActions::FileNew, "FileNew", "新增"},
        {&FormActions::FileSave, "FileSave", "保存"},          {&FormActions::FilePrint, "FilePrint", "打印"},
        {&FormActions::FrmHelp, "FrmHelp", "帮助"},            {&FormActions::FilePrinterSetup, "FilePrinterSetup", "打印机设置"},
        {&FormActions::PrintDesign, "PrintDesign", "打印格式设计"}, {&FormActions::PrintAdd, "PrintAdd", "增加打印格式"},
        {&FormActions::PrintADM, "PrintADM", "打印格式选择"},  {&FormActions::FormADM, "FormADM", "表格栏位编辑"},
        {&FormActions::FormShenHe, "FormShenHe", "审核"},      {&FormActions::FormShenHeRe, "FormShenHeRe", "反审核"},
        {&FormActions::FormShouQuan, "FormShouQuan", "授权"},  {&FormActions::FormDefaultValue, "FormDefaultValue", "界面属性设置"},
        {&FormActions::fileImport, "fileImport", "引入"},      {&FormActions::fileExport, "fileExport", "导出"},
    };
    for (const Def &d : defs) {
        auto *a = new QAction(QString::fromUtf8(d.caption), this);
        a->setObjectName(QString::fromLatin1(d.name));
        // Every action starts greyed out; only bind() enables one, so an action no handler is
        // bound to (FileCut, FormShenHe and the moves, until a subclass binds them) stays
        // disabled.
        a->setEnabled(false);
        // Stores the new action through the pointer to member, so act.LoadFirst and the others
        // point at the objects registered in m_actions.
        act.*(d.member) = a;
        m_actions.insert(a->objectName(), a);
    }
    // By default FileEdit and FileNew only write the use log; bindRecordActions replaces these
    // handlers with ones that check rights and act on the record.
    bind(act.FileEdit, [this] { WriteUseLog(pub().Actions.modify); });
    bind(act.FileClose, [this] { close(); });
    bind(act.FileNew, [this] { WriteUseLog(pub().Actions.add); });
    bind(act.FilePrint, [this] {
        DoPrint();
        WriteUseLog(pub().Actions.print);
    });
    bind(act.FrmHelp, [this] { ShowHelp(); });
    bind(act.FilePrinterSetup, [this] { PrinterSetup(); });
    bind(act.PrintDesign, [this] {
        DesignReport();
        WriteUseLog(pub().Actions.designPrint);
    });
    bind(act.PrintAdd, [this] {
        AddReport();
        WriteUseLog(pub().Actions.designPrint);
    });
    bind(act.PrintADM, [this] { ManageReports(); });
    // Editing the grid layout needs the ControlYN right; a missing Power counts as no right.
    bind(act.FormADM, [this] {
        if (checkRight(Power && Power->ControlYN))
            EditGridLayout();
    });
    bind(act.FormDefaultValue, [this] { openFormValueEditor(*this); });
    bind(act.fileImport, [this] { DoImport(); });
    bind(act.fileExport, [this] { DoExport(); });
}

void TBaseForm::buildMenu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);
    // A null entry in the list becomes a menu separator, and each menu gets an object name so
    // LoadCaptions and addRecordToolbar can find it.
    auto add = [this](const char *name, const char *caption, std::initializer_list<QAction *> entries) {
        QMenu *m = MainMenu1->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QString::fromLatin1(name));
        for (QAction *a : entries) {
            if (a)
                m->addAction(a);
            else
                m->addSeparator();
        }
        return m;
    };
    add("mmFile", "文件", {act.FileNew, act.FileSave, act.FilePrint, act.FilePrinterSetup, nullptr, act.PrintDesign,
                           act.PrintAdd, act.PrintADM, nullptr, act.FileClose});
    add("mmEdit", "编辑", {act.FileEdit, act.FileCancle, act.FileCopy});
    add("mmFind", "查找", {act.LoadFirst, act.LoadPrior, act.LoadNext, act.LoadLast, nullptr, act.FileFind});
    add("mmADM", "管理", {act.fileImport, act.fileExport, act.FormShenHe, act.FormShenHeRe, act.FileDelete, nullptr,
                          act.FormADM, act.FormDefaultValue});
    add("mmHelp", "帮助", {act.FrmHelp});
}

void TBaseForm::bind(QAction *a, std::function<void()> handler)
{
    // Dropping the earlier handlers first makes a second bind replace the first instead of running
    // both; bindRecordActions relies on this for FileNew and FileEdit.
    disconnect(a, &QAction::triggered, nullptr, nullptr);
    // no action's failure reaches the event loop; the work copy stays as it is
    connect(a, &QAction::triggered, this, [this, h = std::move(handler)] { guarded(h); });
    // m_bound remembers which actions have a handler; enable() consults it so SetBrowseMode never
    // lights an action with nothing behind it.
    m_bound.insert(a);
    a->setEnabled(true);
}

void TBaseForm::unbind(QAction *a)
{
    disconnect(a, &QAction::triggered, nullptr, nullptr);
    m_bound.remove(a);
    a->setEnabled(false);
}

// The record callbacks are captured by value in each handler. New needs NewYN, edit and delete
// need EditYN, and copy needs both; save and cancel are bound straight to the callbacks with no
// rights check.
void TBaseForm::bindRecordActions(const RecordActions &r, QAction *reflash)
{
    bind(act.FileNew, [this, r] {
        if (!checkRight(Power && Power->NewYN))
            return;
        WriteUseLog(pub().Actions.add);
        r.newRecord();
    });
    bind(act.FileEdit, [this, r] {
        if (!checkRight(Power && Power->EditYN))
            return;
        WriteUseLog(pub().Actions.modify);
        r.editRecord();
    });
    bind(act.FileSave, r.save);
    bind(act.FileDelete, [this, r] {
        if (!checkRight(Power && Power->EditYN))
            return;
        r.remove();
    });
    bind(act.FileCancle, r.cancel);
    bind(act.FileCopy, [this, r] {
        // a copy is a new row made from an existing one
        if (!checkRight(Power && Power->NewYN && Power->EditYN))
            return;
        r.copy();
    });
    // Refresh only works while FileNew is enabled, which SetBrowseMode allows only in browse mode;
    // a refresh pressed during editing does nothing.
    bind(reflash, [this, r] {
        if (act.FileNew->isEnabled())
            r.reload();
    });
    // The index passed to moveTo follows this array: 0 first, 1 prior, 2 next, 3 last.
    QAction *moves[] = {act.LoadFirst, act.LoadPrior, act.LoadNext, act.LoadLast};
    for (int i = 0; i < 4; ++i)
        bind(moves[i], [r, i] { r.moveTo(i); });
}

QAction *TBaseForm::addRecordToolbar()
{
    // The refresh action is made here rather than in buildActions, so it is not in m_actions; the
    // caller gets it back to pass to bindRecordActions.
    auto *reflash = new QAction(QStringLiteral("刷新"), this);
    reflash->setObjectName(QStringLiteral("FileReflash"));
    if (QMenu *file = MainMenu1->findChild<QMenu *>(QStringLiteral("mmFile")))
        file->insertAction(file->actions().value(1), reflash);
    addToolButton(act.FileClose);
    addToolSeparator();
    for (QAction *a : {act.LoadFirst, act.LoadPrior, act.LoadNext, act.LoadLast})
        addToolButton(a);
    addToolSeparator();
    for (QAction *a : {act.FileNew, act.FileSave, act.FilePrint, act.FileEdit, act.FileDelete, act.FileCancle})
        addToolButton(a);
    addToolSeparator();
    for (QAction *a : {act.FileFind, act.FileCopy, reflash})
        addToolButton(a);
    return reflash;
}

// A request to enable an unbound action is ignored: enable(act.FileCut, true) leaves FileCut
// disabled until something binds it.
void TBaseForm::enable(QAction *a, bool on)
{
    a->setEnabled(on && m_bound.contains(a));
}

// A message text with a %1 slot gets the detail as its argument. Otherwise the detail, if any,
// goes to the failure panel and the message is shown alone. Afterwards focus goes to the first
// child editor whose object name or "field" property matches the error's field, ignoring case.
void TBaseForm::showRule(const RuleError &e)
{
    // a message with a place for it says the detail itself (who changed a note)
    if (messageText(e.msg()).contains(QLatin1String("%1"))) {
        ShowMsg(e.msg(), e.detail());
    } else {
        if (!e.detail().isEmpty())
            showFailure(e.detail());
        ShowMsg(e.msg());
    }
    if (e.field().isEmpty())
        return;
    // editors are named after their field, or carry it as a property
    for (QWidget *w : findChildren<QWidget *>()) {
        if (w->objectName().compare(e.field(), Qt::CaseInsensitive) == 0
            || w->property("field").toString().compare(e.field(), Qt::CaseInsensitive) == 0) {
            w->setFocus();
            return;
        }
    }
}

void TBaseForm::showDbError(const DbError &e, Msg onDbError)
{
    showFailure(e.message());
    ShowDbError(e, onDbError);
}

// Returns true only when the work finished. RuleError and DbError are caught and shown; any other
// exception passes through to the caller.
bool TBaseForm::guarded(const std::function<void()> &work, Msg onDbError)
{
    try {
        work();
        return true;
    } catch (const RuleError &e) {
        showRule(e);
    } catch (const DbError &e) {
        showDbError(e, onDbError);
    }
    return false;
}

// An invalid date counts as open; any other date must lie strictly after the closed-to day, so the
// closed-to day itself is refused and the day after passes.
static bool openPeriod(TBaseForm &form, const QDate &date, const std::function<QDate()> &closedTo)
{
    bool open = true;
    // a server that cannot say refuses the change rather than risk a closed month
    if (!form.guarded([&] { open = !date.isValid() || date > closedTo(); }))
        return false;
    if (!open)
        ShowMsg(Msg::PeriodClosed);
    return open;
}

bool TBaseForm::CheckAccDate(const QDate &date)
{
    return openPeriod(*this, date, [this] { return pub().FinanceClosedTo(); });
}

bool TBaseForm::CheckStockDate(const QDate &date)
{
    return openPeriod(*this, date, [this] { return pub().StockClosedTo(); });
}

// Shows the no-right message when refused and returns the flag, so callers write if
// (checkRight(...)). A null Power reaches here as false.
bool TBaseForm::checkRight(bool flag) const
{
    if (!flag)
        ShowMsg(Msg::NoRight);
    return flag;
}

// Only direct child menus whose names start with "mm" are retitled; a missing entry in the FrmMM
// section leaves the object name itself as the title.
void TBaseForm::LoadCaptions()
{
    const IniFile ini = IniFile::load(pub().LanguageFile);
    for (QMenu *m : MainMenu1->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (m->objectName().startsWith(QLatin1String("mm")))
            m->setTitle(ini.value(QStringLiteral("FrmMM"), m->objectName(), m->objectName()));
    }
}

int TBaseForm::GetStyle()
{
    return Info ? Info->Style : 0;
}

void TBaseForm::LoadPower()
{
    Power = std::make_unique<TFPower>(db(), pub().UserID, FormID);
}

void TBaseForm::ShowHelp()
{
    m_host.ShowHelpTopic(FormID);
}

// The base printing, report and import operations only check the right and show a refusal; a
// subclass that overrides them does the work.
void TBaseForm::DoPrint()
{
    checkRight(Power && Power->PrintYN);
}

void TBaseForm::PrinterSetup()
{
    RunPrinterSetup(this);
}

void TBaseForm::DesignReport()
{
    checkRight(Power && Power->ControlYN);
}

void TBaseForm::AddReport()
{
    checkRight(Power && Power->ControlYN);
}

void TBaseForm::ManageReports()
{
    if (checkRight(Power && Power->ControlYN))
        m_host.ManageFormReports(FormID);
}

void TBaseForm::DoImport()
{
    checkRight(Power && Power->NewYN);
}

// The export is logged only when ExportGrid returns zero or more; forms with no exported grid do
// nothing after the rights check.
void TBaseForm::DoExport()
{
    if (!checkRight(Power && Power->ExportYN))
        return;
    QTableView *grid = exportedGrid();
    if (grid && ExportGrid(grid, &db(), this) >= 0)
        WriteUseLog(pub().Actions.exportGrid);
}

// Dereferences Info, so it is valid only after InitForm. The number is returned even when a
// message was shown.
QString TBaseForm::GetNewSNO()
{
    const NumberResult r = nextDocumentNumber(db(), *Info, pub().WorkDate);
    if (r.message)
        ShowMsg(*r.message);
    return r.number;
}

// Info is loaded from the database first because the style check, the window caption and report
// variables 0 and 1 all read it.
void TBaseForm::InitForm()
{
    Info = std::make_unique<TFrmInfo>(db(), FormID);
    if (Info->Style != 0)
        GetStyle();
    if (Info->Style == 2 && pub().UserGrade == 2)
        LimitForUserLevel();
    LoadPower();
    setWindowTitle(Info->Caption);
    setReportVar(0, QStringLiteral("PrintTitle"), Info->Caption);
    setReportVar(1, QStringLiteral("Writer"), pub().UserName);
}

// Browse mode enables new, edit, delete, copy, the moves, find, print and close, and disables
// cancel, cut and save; edit mode does the reverse. Escape still calls close() in edit mode, and
// confirmLeave guards it.
void TBaseForm::SetBrowseMode(bool browse)
{
    for (QAction *a : {act.FileNew, act.FileDelete, act.FileEdit, act.FileCopy, act.LoadFirst, act.LoadPrior,
                       act.LoadNext, act.LoadLast, act.FileFind, act.FilePrint, act.FileClose})
        enable(a, browse);
    for (QAction *a : {act.FileCancle, act.FileCut, act.FileSave})
        enable(a, !browse);
}

// Without Info, prices and amounts are shown with 2 places.
void TBaseForm::LoadGridLayout(const QString &gridName, QTableView *grid)
{
    ApplyGridLayout(db(), FormID, gridName, pub().ShowPrices, Info ? Info->PointLength : 2, grid);
}

// The log prefers the form ID from Info when it is set. Only DbError is caught, and it is shown as
// a failure, so a logging error does not stop the action that called it.
void TBaseForm::WriteUseLog(const QString &action, const QString &sno)
{
    try {
        pub().WriteUseLog(action, Info && !Info->FormID.isEmpty() ? Info->FormID : FormID, sno);
    } catch (const DbError &) {
        ShowMsg(Msg::Failed);
    }
}

// An index outside 0..kReportVars-1 is ignored without a message.
void TBaseForm::setReportVar(int index, const QString &name, const QString &value)
{
    if (index < 0 || index >= kReportVars)
        return;
    ReportVarNames[index] = name;
    ReportVarValues[index] = value;
}

QStringList TBaseForm::reportNames() const
{
    return QStringList(ReportVarNames.begin(), ReportVarNames.end());
}

QStringList TBaseForm::reportValues() const
{
    return QStringList(ReportVarValues.begin(), ReportVarValues.end());
}

QAction *TBaseForm::addToolButton(QAction *a)
{
    ToolBar1->addAction(a);
    return a;
}

void TBaseForm::addToolSeparator()
{
    ToolBar1->addSeparator();
}

// Returning true eats the key. Inside a LineGrid the grid handles Enter itself. A line edit, combo
// box or spin box that has an "enterRuns" property, of any value, gets Enter for itself instead of
// having focus moved.
bool TBaseForm::previewKey(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    // Enter walks to the next edit box instead of reaching it
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QWidget *f = QApplication::focusWidget();
        if (LineGrid *g = LineGrid::holding(f)) {
            g->enterKey();
            return true;
        }
        if (qobject_cast<QLineEdit *>(f) || qobject_cast<QComboBox *>(f) || qobject_cast<QAbstractSpinBox *>(f)) {
            if (f->property("enterRuns").isValid())
                return false;
            focusNextChild();
            return true;
        }
    }
    return false;
}

// A key press travels up the parent chain, and the same event object reaches this filter at each
// widget. m_seenKey holds that pointer so previewKey runs once per press. ShortcutOverride comes
// before each new press, and KeyRelease follows it; when no preview is running, either one clears
// the pointer.
bool TBaseForm::eventFilter(QObject *watched, QEvent *e)
{
    // every edit box of the form, the grid's cell editors too, refuses
    // control characters from its first focus on
    if (e->type() == QEvent::FocusIn) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && isAncestorOf(w)) {
            if (auto *line = qobject_cast<QLineEdit *>(w))
                guardTextEntry(line);
            else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
                guardTextEntry(plain);
        }
        return false;
    }
    // a new key begins (its shortcut check comes first) or the last one is
    // up; a modal window opened by the key runs its own keys meanwhile,
    // which must not make the pending press look new again
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyRelease) {
        if (m_previewing == 0)
            m_seenKey = nullptr;
        else if (e->type() == QEvent::KeyRelease)
            m_keyUpInPreview = true;
        return false;
    }
    // A hidden form ignores key presses, even though the filter still sees them.
    if (e->type() != QEvent::KeyPress || !isVisible())
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || (w != this && !isAncestorOf(w)))
        return false;
    // one key press reaches this filter once per widget on its way up, and
    // the application may pass it twice: act on it only once
    if (m_seenKey == e)
        return false;
    m_seenKey = e;
    if (m_previewing == 0)
        m_keyUpInPreview = false;
    // m_previewing counts nested previews; a modal window opened from previewKey runs its own
    // event loop inside this call.
    ++m_previewing;
    bool eaten = previewKey(static_cast<QKeyEvent *>(e));
    --m_previewing;
    if (m_previewing == 0 && m_keyUpInPreview) {
        // the key went up inside a modal window it opened: it has done its
        // work, and the next press (maybe at this address) is a new one
        m_keyUpInPreview = false;
        m_seenKey = nullptr;
        eaten = true;
    }
    return eaten;
}

// Returns true when nothing is unsaved. "Yes" saves and returns true only if the save succeeded
// and no edits remain; "No" drops the edits and returns true if none remain; any other answer
// keeps the form open.
bool TBaseForm::confirmLeave()
{
    if (!hasUnsavedEdits())
        return true;
    switch (ShowMsg(Msg::SaveChanges)) {
    case Prompter::Yes: {
        bool saved = false;
        guarded([&] { saved = saveEdits(); });
        return saved && !hasUnsavedEdits();
    }
    case Prompter::No:
        guarded([this] { dropEdits(); });
        return !hasUnsavedEdits();
    default:
        return false;
    }
}

// The close event is always ignored; after confirmLeave agrees, formClosed is emitted and the host
// does the actual closing.
void TBaseForm::closeEvent(QCloseEvent *e)
{
    e->ignore();
    if (!confirmLeave())
        return;
    emit formClosed();
    m_host.closeModule(this);
}

// Only actions that are direct children of the form and still bound are unbound. FileSave goes on
// the toolbar unbound, so it stays disabled until a subclass binds it.
TBaseCtrlForm::TBaseCtrlForm(ModuleHost &host, QWidget *parent) : TBaseForm(host, parent)
{
    // the base's other handlers are about records, grids and reports, which an operation window has not
    const QList<QAction *> kept{act.FileClose, act.FrmHelp, act.FilePrinterSetup};
    for (QAction *a : findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
        if (isBound(a) && !kept.contains(a))
            unbind(a);
    addToolButton(act.FileClose);
    addToolSeparator();
    addToolButton(act.FileSave);
}

// Captions are loaded before the base InitForm reads Info and the rights.
void TBaseCtrlForm::InitForm()
{
    LoadCaptions();
    TBaseForm::InitForm();
}

// The caller gets the period number box, the read-only start date, the end date picker, the OK
// button and the first-closing button, and wires them up itself. The object names let showRule
// find these boxes by field name.
TBaseCtrlForm::ClosingControls TBaseCtrlForm::addClosingControls(const QString &okCaption)
{
    ClosingControls c;
    auto *form = new QFormLayout;
    c.SNO = new QLineEdit(this);
    c.SNO->setObjectName(QStringLiteral("SNO"));
    c.Dt1 = new QLineEdit(this);
    c.Dt1->setObjectName(QStringLiteral("Dt1"));
    c.Dt1->setReadOnly(true);
    c.DTP = new QDateEdit(this);
    c.DTP->setObjectName(QStringLiteral("DTP"));
    c.DTP->setCalendarPopup(true);
    c.DTP->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form->addRow(QStringLiteral("结转期数："), c.SNO);
    form->addRow(QStringLiteral("开始日期："), c.Dt1);
    form->addRow(QStringLiteral("截止日期："), c.DTP);
    body()->addLayout(form);
    c.ok = new QPushButton(okCaption, this);
    c.ok->setObjectName(QStringLiteral("btnOK"));
    body()->addWidget(c.ok);
    auto *group = new QGroupBox(QStringLiteral("首期结转"), this);
    auto *gl = new QVBoxLayout(group);
    gl->addWidget(new QLabel(QStringLiteral("系统第一次结转的，请使用："), group));
    c.first = new QPushButton(QStringLiteral("首期结转"), group);
    c.first->setObjectName(QStringLiteral("Button1"));
    gl->addWidget(c.first);
    body()->addWidget(group);
    // The stretch keeps the controls at the top of the body when the window is taller.
    body()->addStretch();
    return c;
}

void TBaseCtrlForm::requireRunRight()
{
    // Running an operation window requires the EditYN right of the current user on FormID.
    requireRight(db(), pub().UserID, FormID, &TFormPower::EditYN);
}

// Returns a word-wrapped label whose text colour comes from a style sheet; `color` is put into the
// style sheet exactly as given.
QLabel *noteLabel(const QString &text, QWidget *parent, const char *color)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(color)));
    return l;
}

} // namespace modista
