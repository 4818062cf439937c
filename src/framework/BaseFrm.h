#pragma once
#include "Database.h"
#include "FormInfo.h"
#include "MessageCatalogue.h"
#include "ModuleHost.h"

#include <QHash>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTableView;
class QToolBar;
class QVBoxLayout;

namespace modista {

class TMyPubClass;
class Database;

// The action set every module window shares, by the names module forms bind to.
struct FormActions {
    QAction *LoadFirst, *LoadPrior, *LoadNext, *LoadLast, *FileFind, *FileCut, *FileDelete, *FileEdit, *FileCancle,
        *FileCopy, *FileClose, *FileNew, *FileSave, *FilePrint, *FrmHelp, *FilePrinterSetup, *PrintDesign, *PrintAdd,
        *PrintADM, *FormADM, *FormShenHe, *FormShenHeRe, *FormShouQuan, *FormDefaultValue, *fileImport, *fileExport;
};

// Root of the data-entry and list windows: actions and menus, metadata and
// rights of its FormID, report variables, numbering and the operation log.
class TBaseForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kReportVars = 37;

    TBaseForm(ModuleHost &host, QWidget *parent = nullptr);
    ~TBaseForm() override;

    ModuleHost &host() { return m_host; }
    TMyPubClass &pub();
    Database &db();

    void SetFormID(const QString &id) { FormID = id; }
    QString FormID;
    std::array<QString, kReportVars> ReportVarNames, ReportVarValues;
    QString SqlHead, SqlSelect, SqlWhere, SqlOrder;
    std::unique_ptr<TFormPower> Power;
    std::unique_ptr<TFormInfo> Info;

    FormActions act{};
    QAction *action(const QString &name) const { return m_actions.value(name); }
    QMenuBar *MainMenu1 = nullptr;
    QToolBar *ToolBar1 = nullptr;

    // Virtual operations, in the order the subclasses override them.
    virtual void LoadCaptions();
    virtual int GetStyle();
    virtual void LimitForUserLevel() {}
    virtual void LoadPower();
    virtual void ShowHelp();
    virtual void DoPrint();
    virtual void PrinterSetup();
    virtual void DesignReport();
    virtual void AddReport();
    virtual void ManageReports();
    virtual void DoImport();
    // With ExportYN, the form's grid to a file named in the save dialog;
    // logged only when a file was written.
    virtual void DoExport();
    // FormADM (ControlYN checked before): the grid-layout editor.
    virtual void EditGridLayout() {}
    // Empty with message 4 or 5 shown when the series cannot go on.
    virtual QString GetNewSNO();
    virtual void InitForm();
    virtual void SetBrowseMode(bool browse);

    void LoadGridLayout(const QString &gridName, QTableView *grid);
    // A failed insert shows message 24; the action that logged stands.
    void WriteUseLog(const QString &action, const QString &sno = {});
    // Binds a handler; an action nobody binds stays disabled.
    void bind(QAction *a, std::function<void()> handler);
    void unbind(QAction *a);
    bool isBound(QAction *a) const { return m_bound.contains(a); }
    // Enables a bound action (unbound ones stay off).
    void enable(QAction *a, bool on);
    // Checks a right and shows message 0 when it is missing.
    bool checkRight(bool flag) const;
    // The one way a form reports trouble: a rule's refusal shows its message
    // and puts the cursor on the field it names; a database error shows its
    // words where the form keeps them and `onDbError`.
    void showRule(const RuleError &e);
    void showDbError(const DbError &e, Msg onDbError = Msg::Failed);
    // Runs work from a slot: refusals and database errors are shown, never
    // thrown on into the event loop. False when the work did not finish.
    bool guarded(const std::function<void()> &work, Msg onDbError = Msg::Failed);
    // True when the date is after the finance or stock closing date, else
    // message 12.
    bool CheckAccDate(const QDate &date);
    bool CheckStockDate(const QDate &date);
    // Where the form shows a failure's details (the server's words).
    virtual void showFailure(const QString &text) { Q_UNUSED(text) }
    QStringList reportNames() const;
    QStringList reportValues() const;
    void setReportVar(int index, const QString &name, const QString &value);

    // The editing actions of the basic-data forms, with their rights: new
    // (NewYN), edit and delete (EditYN), copy (both), each logged as usual.
    struct RecordActions {
        std::function<void()> newRecord, editRecord, save, remove, cancel, copy, reload;
        std::function<void(int)> moveTo; // 0 first, 1 prior, 2 next, 3 last
    };
    void bindRecordActions(const RecordActions &r, QAction *reflash);
    // The basic-data forms' toolbar; returns their "刷新" action, also put in the file menu.
    QAction *addRecordToolbar();

    // Where subclasses put their panels and grids, under the toolbar.
    QVBoxLayout *body() const { return m_body; }

    // Before the form goes with edits not yet saved, message 21: Yes saves
    // (a refused save keeps the form), No drops them, Cancel keeps them and
    // the form. True when the form may go.
    bool confirmLeave();
    virtual bool hasUnsavedEdits() { return false; }

signals:
    void formClosed();

protected:
    // The grid DoExport writes; a form without one exports nothing.
    virtual QTableView *exportedGrid() { return nullptr; }
    // Keys seen before the focused control gets them, once per key press;
    // true swallows the key.
    virtual bool previewKey(QKeyEvent *e);
    // What confirmLeave does.
    virtual bool saveEdits() { return true; }
    virtual void dropEdits() {}
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    QAction *addToolButton(QAction *a);
    void addToolSeparator();

private:
    void buildActions();
    void buildMenu();
    ModuleHost &m_host;
    QHash<QString, QAction *> m_actions;
    QSet<QAction *> m_bound;
    QVBoxLayout *m_body = nullptr;
    const QEvent *m_seenKey = nullptr;
    int m_previewing = 0;         // previewKey running (it may run a modal loop)
    bool m_keyUpInPreview = false; // the key came up inside that loop
};

// Root of the operation windows (closing, backup, user administration): the
// menus of every form, with only closing, help, the printer setup and what
// the window binds itself enabled; no numbering, no report variables. A
// window logs its operation once the work went through.
class TBaseCtrlForm : public TBaseForm {
    Q_OBJECT
public:
    TBaseCtrlForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    void LoadCaptions() override {}
    // An operation changes data: it runs only for a user with the edit right
    // on this form as the server holds it now (a RuleError, message 0, else).
    void requireRunRight();

protected:
    // The period boxes and buttons every closing window shows: the period,
    // its first day (read-only), the cut-off date, the button that closes
    // and the "首期结转" group for the very first closing.
    struct ClosingControls {
        QLineEdit *SNO = nullptr, *Dt1 = nullptr;
        QDateEdit *DTP = nullptr;
        QPushButton *ok = nullptr, *first = nullptr;
    };
    ClosingControls addClosingControls(const QString &okCaption);
};

// A word to the clerk on a window: wrapped, in the notes' blue unless told.
QLabel *noteLabel(const QString &text, QWidget *parent, const char *color = "#1f5fa8");

} // namespace modista
