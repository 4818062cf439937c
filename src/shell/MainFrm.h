#pragma once
#include "ModuleHost.h"
#include "Navigation.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTimer;

namespace modista {

class TMyPubClass;
class PrintDesk;

// The frame all modules run in: title band, group buttons, navigation pages,
// the main menu, and a tab per open module along the bottom.
class TMainForm : public QMainWindow, public ModuleHost {
    Q_OBJECT
public:
    TMainForm(TMyPubClass &pub, const FormRegistry &forms, QWidget *parent = nullptr);
    ~TMainForm() override;

    TMyPubClass &pub() override { return m_pub; }
    bool CheckRightByName(const QString &caption);
    bool CheckRightByID(const QString &formId) override;
    QWidget *makeModuleForm(const QString &formId, QWidget *parent = nullptr) override;
    bool OpenModal(const QString &formId, const std::function<void(QWidget &)> &prepare = {}) override;
    void DispatchForm();
    QWidget *OpenModule(const QString &formId);
    void FindTab(const QString &caption) override;
    void CloseTab(const QString &caption) override;
    void closeModule(QWidget *form) override;
    bool RestoreDatabase(const QString &fileName) override;

    void PreviewFormReport(const QString &formId, QAbstractItemModel *data, const QStringList &names,
                           const QStringList &values) override;
    void DesignFormReport(const QString &formId, QAbstractItemModel *data, int mode) override;
    void ManageFormReports(const QString &formId) override;
    void ShowHelpTopic(const QString &topic) override;
    PrintDesk &printDesk() { return *m_print; }

    // The caption's module in the main window after the rights check; the
    // picture catalogue needs no right.
    void ShowUForm(const QString &caption);
    void ShowDForm(const QString &caption);
    // After the rights check, the caption's form made afresh in a modal
    // window of its own.
    void ShowModalForm(const QString &caption);
    // Open to every user: the form registered under kPictureSearchFormId,
    // modal, or a notice while there is none.
    void ShowPictureSearch();
    static inline const QString kPictureCatalogue = QStringLiteral("图片目录");
    static inline const QString kPictureSearchFormId = QStringLiteral("Sale060");
    static inline const QString kRestoreFormId = QStringLiteral("Ctrl11"); // its right guards every restore
    void selectGroup(int index);

    QString CurrentFormID() const { return m_currentFormId; }
    QStringList SizeList() const override { return m_sizeList; }
    QStringList tabCaptions() const;
    int activeTab() const;
    QWidget *moduleForm(const QString &formId) const { return m_modules.value(formId.trimmed().toLower()); }
    QWidget *currentClientWidget() const;
    int groupCount() const;
    // Reloads the company row (title, English name, size list).
    void loadCompanyInfo() override;
    // Runs the exit dialog; true when the program is to end.
    bool runExitDialog();
    // Each open module with unsaved edits, brought forward, asks about them;
    // false when the user keeps one.
    bool releaseModules();
    // The status bar says the connection is lost and being re-opened.
    bool connectionDown() const;

signals:
    void exitRequested();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildUi();
    void buildMenus();
    QWidget *buildGroupPage(const NavGroup &group, int index);
    void showModuleWidget(QWidget *w);
    void bringForward(QWidget *form);
    void runOwnWindow(const QString &formId, const std::function<void(QWidget &)> &prepare = {});
    // The user's right to see formId (QX.ShowYN); message 0 when refused.
    bool mayShow(const QString &formId);
    // The QX row `sql` finds for the user and `key` grants ShowYN.
    bool granted(const QString &sql, const QString &key);
    // The status bar follows the server connection; a timer re-opens it.
    void watchConnection();
    // False, said on the status bar, when no form is registered for formId.
    bool installed(const QString &formId);
    void onTabChanged(int index);

    TMyPubClass &m_pub;
    const FormRegistry &m_forms;
    QString m_currentFormId;
    QStringList m_sizeList;
    QString m_sizeText;
    QLabel *m_title = nullptr;
    QStackedWidget *m_client = nullptr; // navigation pages and module forms
    QStackedWidget *m_pages = nullptr;  // the five group pages
    QTabBar *m_tabs = nullptr;
    QList<QPushButton *> m_groupButtons;
    QHash<QString, QPointer<QWidget>> m_modules;
    QSet<QWidget *> m_ownWindows; // modal windows running now
    bool m_syncingTabs = false;
    std::unique_ptr<PrintDesk> m_print;
    QLabel *m_connectionState = nullptr;
    QTimer *m_reconnect = nullptr;
};

} // namespace modista
