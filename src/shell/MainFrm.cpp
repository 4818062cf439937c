/*
 * Hosts every module of the program in one main window: a title band, a column of group buttons
 * beside a stack of navigation pages, the main menu, and a bar of tabs along the bottom. A click
 * on a navigation cell or a menu entry first passes a rights check against the QX table, which
 * stores the permitted form id in m_currentFormId. DispatchForm, OpenModal or ShowModalForm then
 * opens the form registered for that id. Embedded modules are made once, cached in m_modules by
 * lower-cased id and stacked in m_client beside the navigation pages; dictionary forms and own
 * windows are made afresh each time. Tabs are matched to modules by window title, and
 * m_syncingTabs stops tab changes made in code from switching modules.
 */
#include "MainFrm.h"
#include "Areas.h"
#include "BaseFrm.h"
#include "Backup.h"
#include "BusyWork.h"
#include "FormReports.h"
#include "FrmClose.h"
#include "MessageCatalogue.h"
#include "ModalForm.h"
#include "Prompter.h"
#include "FormInfo.h"
#include "PubClass.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace modista {

// buildUi must run before loadCompanyInfo, because the company name is written into m_title and
// buildUi is what creates m_title.
TMainForm::TMainForm(TMyPubClass &pub, const FormRegistry &forms, QWidget *parent)
    : QMainWindow(parent), m_pub(pub), m_forms(forms), m_print(std::make_unique<PrintDesk>(pub, this))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Modista 服装生产管理系统"));
    buildUi();
    buildMenus();
    loadCompanyInfo();
    watchConnection();
}

TMainForm::~TMainForm()
{
    // The watcher lambda set in watchConnection captures this and the status label, so it is
    // replaced with an empty one before the window and its children are destroyed.
    m_pub.BaseDB().setConnectionWatcher({});
}

void TMainForm::watchConnection()
{
    // The red label starts hidden and is shown only while the database reports the connection
    // down. As a permanent status bar widget, it is not covered by ordinary showMessage text.
    m_connectionState = new QLabel(QStringLiteral("数据库连接已断开，正在重新连接…"), this);
    m_connectionState->setObjectName(QStringLiteral("connectionState"));
    m_connectionState->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    m_connectionState->hide();
    statusBar()->addPermanentWidget(m_connectionState);
    // While the connection is down, the timer asks the database to reconnect every 3000 ms. The
    // watcher stops the timer as soon as the connection reports up again.
    m_reconnect = new QTimer(this);
    m_reconnect->setInterval(3000);
    connect(m_reconnect, &QTimer::timeout, this, [this] { m_pub.BaseDB().reconnect(); });
    m_pub.BaseDB().setConnectionWatcher([this](bool up) {
        m_connectionState->setVisible(!up);
        if (up)
            m_reconnect->stop();
        else
            m_reconnect->start();
    });
}

bool TMainForm::connectionDown() const
{
    // isHidden is used rather than isVisible, so the answer holds even while the main window
    // itself is not shown. The result is false before watchConnection has made the label.
    return m_connectionState && !m_connectionState->isHidden();
}

void TMainForm::PreviewFormReport(const QString &formId, QAbstractItemModel *data, const QStringList &names,
                                  const QStringList &values)
{
    // This call and the report and help calls below only forward to the print desk owned by
    // m_print.
    m_print->preview(formId, data, names, values);
}

void TMainForm::DesignFormReport(const QString &formId, QAbstractItemModel *data, int mode)
{
    m_print->design(formId, data, mode);
}

void TMainForm::ManageFormReports(const QString &formId)
{
    m_print->manage(formId);
}

void TMainForm::ShowHelpTopic(const QString &topic)
{
    m_print->showHelp(topic);
}

void TMainForm::buildUi()
{
    auto *plForm = new QWidget(this);
    plForm->setObjectName(QStringLiteral("PLForm"));
    auto *outer = new QVBoxLayout(plForm);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *band = new QWidget(plForm);
    band->setObjectName(QStringLiteral("Panel2"));
    band->setFixedHeight(80);
    band->setAutoFillBackground(true);
    band->setStyleSheet(QStringLiteral("#Panel2 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                       "stop:0 #1d4f91, stop:0.6 #2f6fb5, stop:1 #5b95d6); }"));
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(24, 0, 24, 0);
    // The title stays empty until loadCompanyInfo reads the company name.
    m_title = new QLabel(band);
    m_title->setObjectName(QStringLiteral("mainTitle"));
    QFont tf(QStringLiteral("黑体"));
    tf.setPixelSize(48);
    tf.setBold(true);
    m_title->setFont(tf);
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    bandLayout->addWidget(m_title);
    bandLayout->addStretch();
    outer->addWidget(band);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    auto *left = new QWidget(plForm);
    left->setObjectName(QStringLiteral("Panel3"));
    left->setFixedWidth(150);
    left->setStyleSheet(QStringLiteral("#Panel3 { background: #1f5fa8; }"
                                       "#Panel3 QPushButton { color: white; font-weight: bold; font-size: 21px; "
                                       "border: none; border-bottom: 1px solid #16477f; background: #2a6cb8; }"
                                       "#Panel3 QPushButton:checked { background: #f3f7fc; color: #1f5fa8; }"
                                       "#Panel3 QPushButton:hover { background: #3d7fcc; }"));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);

    // m_client holds the page stack m_pages as one of its widgets, and OpenModule adds module
    // forms beside it. Switching between navigation and a module is therefore just a change of
    // m_client's current widget.
    m_client = new QStackedWidget(plForm);
    m_pages = new QStackedWidget(m_client);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_client->addWidget(m_pages);

    const QList<NavGroup> groups = navigationGroups();
    for (int i = 0; i < groups.size(); ++i) {
        auto *b = new QPushButton(groups[i].caption, left);
        // Buttons are numbered from one in their name and Tag, but the click handler passes the
        // 0-based index. For example, the third button has Tag 3 and selects group 2.
        b->setObjectName(QStringLiteral("BitBtn%1").arg(i + 1));
        b->setFixedSize(150, 41);
        b->setCheckable(true);
        b->setProperty("Tag", i + 1);
        connect(b, &QPushButton::clicked, this, [this, i] { selectGroup(i); });
        leftLayout->addWidget(b);
        m_groupButtons << b;
        // Button i and page i are added in the same pass, so a button's index matches its page in
        // m_pages.
        m_pages->addWidget(buildGroupPage(groups[i], i));
    }
    leftLayout->addStretch();
    middle->addWidget(left);
    middle->addWidget(m_client, 1);
    outer->addLayout(middle, 1);

    // The bar stays hidden until FindTab adds the first tab, and CloseTab hides it again when the
    // last tab goes.
    m_tabs = new QTabBar(plForm);
    m_tabs->setObjectName(QStringLiteral("Pagec"));
    m_tabs->setFixedHeight(24);
    m_tabs->setTabsClosable(true);
    m_tabs->setExpanding(false);
    m_tabs->setDocumentMode(true);
    m_tabs->hide();
    connect(m_tabs, &QTabBar::currentChanged, this, &TMainForm::onTabChanged);
    // A close request finds the module whose window title equals the tab text. Only the first
    // match is handled.
    connect(m_tabs, &QTabBar::tabCloseRequested, this, [this](int index) {
        const QString caption = m_tabs->tabText(index);
        for (auto it = m_modules.cbegin(); it != m_modules.cend(); ++it) {
            if (*it && (*it)->windowTitle() == caption) {
                // a form asks about its unsaved edits, in front, and closes itself
                if (auto *form = qobject_cast<TBaseForm *>(it->data())) {
                    if (form->hasUnsavedEdits())
                        bringForward(form);
                    form->close();
                } else {
                    // Widgets that are not TBaseForm are only hidden and lose their tab. They stay
                    // cached in m_modules, and the next OpenModule shows the same widget again.
                    closeModule(*it);
                }
                return;
            }
        }
        // A caption with no module in m_modules, such as the tab of a dictionary form, only has
        // its tab removed.
        CloseTab(caption);
    });
    outer->addWidget(m_tabs);
    setCentralWidget(plForm);
    statusBar()->showMessage(QStringLiteral("用户：%1    工作日期：%2")
                                 .arg(m_pub.UserName, DateToText(m_pub.WorkDate)));
    // At start the first group page is shown and its button is checked.
    selectGroup(0);
}

QWidget *TMainForm::buildGroupPage(const NavGroup &group, int index)
{
    auto *scroll = new QScrollArea;
    // Pages are named by position except the fifth: indexes 0 to 3 give TabSheet1 to TabSheet4,
    // and index 4 gives TabSheet6.
    scroll->setObjectName(QStringLiteral("TabSheet%1").arg(index == 4 ? 6 : index + 1));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    page->setStyleSheet(QStringLiteral("background: white;"));
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(40, 30, 40, 30);
    grid->setHorizontalSpacing(36);
    grid->setVerticalSpacing(24);
    auto *heading = new QLabel(group.caption.trimmed(), page);
    QFont hf = heading->font();
    hf.setPixelSize(22);
    hf.setBold(true);
    heading->setFont(hf);
    heading->setStyleSheet(QStringLiteral("color: #1f5fa8; border-bottom: 2px solid #1f5fa8; padding-bottom: 6px;"));
    grid->addWidget(heading, 0, 0, 1, 6);
    const int columns = 6;
    int n = 0;
    for (const NavItem &item : group.items) {
        auto *cell = new QWidget(page);
        auto *v = new QVBoxLayout(cell);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(6);
        auto *image = new TMyImage(navigationIcon(item.caption, index), cell);
        // The hint "1" marks items whose module flag is set. The click handler reads it back to
        // choose ShowUForm for those items and ShowDForm for the rest.
        auto *label = new TMyLabel(item.caption, item.module ? QStringLiteral("1") : QString(), cell);
        label->setObjectName(QStringLiteral("nav_%1").arg(item.caption));
        label->setMinimumWidth(96);
        QFont lf = label->font();
        lf.setPixelSize(15);
        label->setFont(lf);
        // Pairing the image with its label makes hovering over either one turn the caption red.
        image->setColorLabel(label);
        image->setAccessibleName(item.caption);
        v->addWidget(image, 0, Qt::AlignHCenter);
        v->addWidget(label, 0, Qt::AlignHCenter);
        // The handler passes on the label's text as the caption, so opening a form depends on that
        // text staying exactly the item caption.
        auto open = [this, label] {
            if (label->hintText() == QLatin1String("1"))
                ShowUForm(label->text());
            else
                ShowDForm(label->text());
        };
        connect(label, &TMyLabel::clicked, this, open);
        connect(image, &TMyImage::clicked, this, open);
        // Items fill six columns left to right, below the heading in row 0. For example, the
        // eighth item (n = 7) goes to row 1 + 7/6 = 2, column 7 % 6 = 1.
        grid->addWidget(cell, 1 + n / columns, n % columns, Qt::AlignTop | Qt::AlignHCenter);
        ++n;
    }
    // The row below the last item row takes all spare height, which keeps the cells at the top.
    // With 12 items the last row is 1 + 11/6 = 2, so row 3 stretches; the extra column 6 likewise
    // takes spare width.
    grid->setRowStretch(2 + (n - 1) / columns, 1);
    grid->setColumnStretch(columns, 1);
    scroll->setWidget(page);
    return scroll;
}

void TMainForm::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The entry kind steers the build. 'S' adds a separator, '>' starts a submenu under the top
    // menu and '<' returns to the top menu, so submenus nest only one level deep; every other kind
    // adds an action.
    for (const MenuDef &def : mainMenus()) {
        QMenu *menu = bar->addMenu(def.title);
        QMenu *target = menu;
        for (const MenuEntry &e : def.entries) {
            switch (e.kind) {
            case 'S':
                target->addSeparator();
                continue;
            case '>':
                target = menu->addMenu(e.caption);
                continue;
            case '<':
                target = menu;
                continue;
            default:
                break;
            }
            QAction *a = target->addAction(e.caption);
            // Kind 'H' entries are added hidden but are connected like the rest.
            a->setVisible(e.kind != 'H');
            const QString caption = e.caption;
            // The exit entry is matched by caption before its kind is checked. The program ends
            // only when the exit dialog agrees and every module with unsaved edits lets go.
            if (caption == QStringLiteral("退出")) {
                connect(a, &QAction::triggered, this, [this] {
                    if (runExitDialog() && releaseModules())
                        emit exitRequested();
                });
            } else if (e.kind == 'D') {
                connect(a, &QAction::triggered, this, [this, caption] { ShowDForm(caption); });
            } else if (e.kind == 'W') {
                connect(a, &QAction::triggered, this, [this, caption] { ShowModalForm(caption); });
            } else {
                // Every other kind, including the default 'M', goes through the rights check and
                // opens in the main window.
                connect(a, &QAction::triggered, this, [this, caption] { ShowUForm(caption); });
            }
        }
    }
}

bool TMainForm::runExitDialog()
{
    TCloseForm dlg(m_pub, this);
    // Only a result of 9 ends the program; any other result, including 0 from a rejected dialog,
    // keeps it running. The status line is rebuilt from m_pub afterwards, so it shows the user and
    // work date as they now stand.
    const int result = dlg.exec();
    statusBar()->showMessage(QStringLiteral("用户：%1    工作日期：%2").arg(m_pub.UserName, DateToText(m_pub.WorkDate)));
    return result == 9;
}

void TMainForm::loadCompanyInfo()
{
    // Only the first row of ChangGuiXinXi is read. With no row, the title, English name and sizes
    // keep their previous values, and a failed query shows the load-failed message.
    guardedRun(
        [this] {
            QSqlQuery q = m_pub.BaseDB().exec(QStringLiteral("select CN, EN, WeiList from ChangGuiXinXi"));
            if (q.next()) {
                m_title->setText(q.value(0).toString());
                m_pub.CompanyEN = q.value(1).toString();
                // an empty list in the settings leaves the sizes in use as they were
                const QString sizes = q.value(2).toString().trimmed();
                if (!sizes.isEmpty()) {
                    m_sizeText = sizes;
                    m_sizeList = SplitText(m_sizeText, QLatin1Char('/'));
                }
            }
        },
        Msg::LoadFailed);
}

void TMainForm::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
}

void TMainForm::closeEvent(QCloseEvent *e)
{
    // Ignoring the event keeps the window open when the user chooses to stay with a module's
    // unsaved edits.
    if (!releaseModules()) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
}

void TMainForm::bringForward(QWidget *form)
{
    // Shows the form in the client area and selects or adds its tab, so the user sees which module
    // is asking.
    showModuleWidget(form);
    FindTab(form->windowTitle());
}

bool TMainForm::releaseModules()
{
    // Modules are asked one at a time in hash order, and the first refusal stops the loop, so
    // later modules are never asked. Destroyed entries and widgets that are not TBaseForm are
    // skipped.
    for (const QPointer<QWidget> &w : std::as_const(m_modules)) {
        auto *form = qobject_cast<TBaseForm *>(w.data());
        if (!form || !form->hasUnsavedEdits())
            continue;
        bringForward(form);
        if (!form->confirmLeave())
            return false;
    }
    return true;
}

int TMainForm::groupCount() const
{
    return m_pages->count();
}

void TMainForm::selectGroup(int index)
{
    if (index < 0 || index >= m_pages->count())
        return;
    m_pages->setCurrentIndex(index);
    m_client->setCurrentWidget(m_pages);
    // The buttons belong to no button group, so this loop is what keeps exactly one of them
    // checked.
    for (int i = 0; i < m_groupButtons.size(); ++i)
        m_groupButtons[i]->setChecked(i == index);
}

bool TMainForm::CheckRightByName(const QString &caption)
{
    return granted(QStringLiteral("select FormID, ShowYN from QX where UserID=? and FormName=?"), caption);
}

bool TMainForm::mayShow(const QString &formId)
{
    return granted(QStringLiteral("select FormID, ShowYN from QX where UserID=? and FormID=?"), formId.trimmed());
}

bool TMainForm::granted(const QString &sql, const QString &key)
{
    // A right counts only when a row is found and its ShowYN is non-zero. The row's trimmed FormID
    // then becomes m_currentFormId, which DispatchForm, OpenModal and ShowModalForm open next. A
    // refusal leaves m_currentFormId unchanged and shows the no-right message.
    bool shown = false;
    // a failed lookup shows its own message, not a missing right
    if (!guardedRun([&] {
            QSqlQuery q = m_pub.BaseDB().exec(sql, {m_pub.UserID, key});
            if (q.next() && q.value(1).toInt() != 0) {
                m_currentFormId = q.value(0).toString().trimmed();
                shown = true;
            }
        }))
        return false;
    if (!shown)
        ShowMsg(Msg::NoRight);
    return shown;
}

bool TMainForm::CheckRightByID(const QString &formId)
{
    if (!mayShow(formId))
        return false;
    // DispatchForm reads the m_currentFormId that mayShow has just set.
    DispatchForm();
    return true;
}

QWidget *TMainForm::makeModuleForm(const QString &formId, QWidget *parent)
{
    const FormFactory factory = m_forms.find(formId);
    // Returns null when no factory is registered. Forms made here are neither stacked nor cached.
    return factory ? factory(*this, formId.trimmed(), parent) : nullptr;
}

bool TMainForm::OpenModal(const QString &formId, const std::function<void(QWidget &)> &prepare)
{
    // The rights check must come first, because it sets the m_currentFormId that installed and
    // runOwnWindow then use.
    if (!mayShow(formId) || !installed(m_currentFormId))
        return false;
    runOwnWindow(m_currentFormId, prepare);
    return true;
}

bool TMainForm::installed(const QString &formId)
{
    if (m_forms.contains(formId))
        return true;
    statusBar()->showMessage(QStringLiteral("“%1”模块尚未安装").arg(formId), 4000);
    return false;
}

void TMainForm::DispatchForm()
{
    if (installed(m_currentFormId))
        OpenModule(m_currentFormId);
}

QWidget *TMainForm::OpenModule(const QString &formId)
{
    // Modules are cached by trimmed, lower-cased id, so " Sale060" and "sale060" share one form. A
    // cached form that has been destroyed reads as null through its QPointer and is made again.
    const QString key = formId.trimmed().toLower();
    QPointer<QWidget> form = m_modules.value(key);
    if (!form) {
        const FormFactory factory = m_forms.find(formId);
        if (!factory)
            return nullptr;
        QWidget *w = nullptr;
        // a form that cannot load its settings opens nothing, and no tab
        if (!guardedRun([&] { w = factory(*this, formId.trimmed(), m_client); }, Msg::LoadFailed) || !w)
            return nullptr;
        // Qt::Widget clears any window flags the factory set, so the form embeds in the stack
        // instead of opening as a top-level window.
        w->setWindowFlags(Qt::Widget);
        m_client->addWidget(w);
        m_modules.insert(key, w);
        form = w;
    }
    showModuleWidget(form);
    FindTab(form->windowTitle());
    return form;
}

void TMainForm::showModuleWidget(QWidget *w)
{
    w->show();
    m_client->setCurrentWidget(w);
    // Showing a module unchecks every group button, since no navigation page is current any more.
    for (QPushButton *b : m_groupButtons)
        b->setChecked(false);
    w->setFocus();
}

QWidget *TMainForm::currentClientWidget() const
{
    return m_client->currentWidget();
}

void TMainForm::FindTab(const QString &caption)
{
    // The flag keeps onTabChanged from reacting to the index changes made here. When several tabs
    // share the caption, the last one is chosen.
    m_syncingTabs = true;
    int found = -1;
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->tabText(i) == caption)
            found = i;
    if (found < 0)
        found = m_tabs->addTab(caption);
    m_tabs->setCurrentIndex(found);
    m_tabs->show();
    m_syncingTabs = false;
}

void TMainForm::CloseTab(const QString &caption)
{
    const QString wanted = caption.trimmed();
    // Removing a tab makes the bar emit currentChanged, and the flag stops onTabChanged from
    // switching modules during that. After tab i is removed, the tab before it is selected;
    // removing tab 0 leaves the bar's own choice.
    m_syncingTabs = true;
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (m_tabs->tabText(i) == wanted) {
            m_tabs->removeTab(i);
            if (i > 0)
                m_tabs->setCurrentIndex(i - 1);
            break;
        }
    }
    if (m_tabs->count() == 0)
        m_tabs->hide();
    m_syncingTabs = false;
}

void TMainForm::closeModule(QWidget *form)
{
    if (!form)
        return;
    form->hide();
    // a window of its own has no tab, and the main window stays as it is
    if (m_ownWindows.contains(form))
        return;
    CloseTab(form->windowTitle());
    // the navigation page comes back; the module before is not pushed forward
    m_client->setCurrentWidget(m_pages);
}

void TMainForm::onTabChanged(int index)
{
    // Ignores changes made by FindTab or CloseTab, as well as the -1 sent when the bar empties.
    // Every module with a matching title is shown in turn, so with duplicate titles the last one
    // shown stays current.
    if (m_syncingTabs || index < 0)
        return;
    const QString caption = m_tabs->tabText(index);
    for (auto it = m_modules.cbegin(); it != m_modules.cend(); ++it) {
        if (*it && (*it)->windowTitle() == caption) {
            showModuleWidget(*it);
        }
    }
}

QStringList TMainForm::tabCaptions() const
{
    QStringList out;
    for (int i = 0; i < m_tabs->count(); ++i)
        out << m_tabs->tabText(i);
    return out;
}

int TMainForm::activeTab() const
{
    return m_tabs->count() ? m_tabs->currentIndex() : -1;
}

void TMainForm::ShowUForm(const QString &caption)
{
    // The picture catalogue skips the rights check and goes straight to the picture search form.
    if (caption == kPictureCatalogue) {
        ShowPictureSearch();
        return;
    }
    if (CheckRightByName(caption))
        DispatchForm();
}

void TMainForm::ShowModalForm(const QString &caption)
{
    if (CheckRightByName(caption) && installed(m_currentFormId))
        runOwnWindow(m_currentFormId);
}

void TMainForm::ShowPictureSearch()
{
    // If no picture search form is registered, the user gets a notice and nothing opens.
    if (!m_forms.contains(kPictureSearchFormId)) {
        ShowMsg(Msg::PictureSearchOff);
        return;
    }
    runOwnWindow(kPictureSearchFormId);
}

void TMainForm::runOwnWindow(const QString &formId, const std::function<void(QWidget &)> &prepare)
{
    QWidget *made = nullptr;
    // The form is made with this window as parent. An exception while making it, or a null result,
    // opens nothing.
    if (!guardedRun([&] { made = makeModuleForm(formId, this); }, Msg::LoadFailed) || !made)
        return;
    // If the prepare step fails, the form is deleted before it is ever shown.
    if (prepare && !guardedRun([&] { prepare(*made); })) {
        delete made;
        return;
    }
    // made afresh each time; a form that deletes itself on closing may already be gone
    QPointer<QWidget> w(made);
    // While execModalWindow runs, membership in m_ownWindows tells closeModule that this form has
    // no tab and should only be hidden.
    m_ownWindows.insert(made);
    execModalWindow(made);
    m_ownWindows.remove(made);
    // Deleting through the QPointer does nothing if the form has already deleted itself.
    delete w;
}

void TMainForm::ShowDForm(const QString &caption)
{
    if (!CheckRightByName(caption))
        return;
    // All dictionary forms share one factory, and it receives the permitted id from
    // m_currentFormId.
    const FormFactory &factory = m_forms.dictionaryFactory();
    if (!factory) {
        statusBar()->showMessage(QStringLiteral("“%1”尚未安装").arg(caption), 4000);
        return;
    }
    // dictionary forms are made fresh each time and read their rows anew
    QWidget *w = nullptr;
    if (!guardedRun([&] { w = factory(*this, m_currentFormId, this); }, Msg::LoadFailed) || !w)
        return;
    // The form is shown as an application-modal dialog that deletes itself on close, and its tab
    // is removed when it is destroyed.
    w->setWindowFlags(Qt::Dialog);
    w->setWindowModality(Qt::ApplicationModal);
    w->setAttribute(Qt::WA_DeleteOnClose);
    FindTab(w->windowTitle());
    // The title is copied now because by the time destroyed is emitted, the widget part of the
    // form is already gone and its title can no longer be read.
    const QString title = w->windowTitle();
    connect(w, &QObject::destroyed, this, [this, title] { CloseTab(title); });
    w->show();
}

bool TMainForm::RestoreDatabase(const QString &fileName)
{
    // A restore needs the edit right on kRestoreFormId and then the user's confirmation. Either
    // refusal returns false before the database is touched.
    if (!hasRight(m_pub.BaseDB(), m_pub.UserID, kRestoreFormId, &TFormPower::EditYN)) {
        ShowMsg(Msg::NoRight);
        return false;
    }
    if (ShowMsg(Msg::ConfirmContinue) != Prompter::Ok)
        return false;
    QString error;
    bool ok = false;
    try {
        // on a connection of its own, so the window shows progress meanwhile
        ok = runBusy(this, QStringLiteral("正在恢复数据库，请稍候…"), m_pub.BaseDB(),
                     [&](Database &db) { return restoreDatabase(db, fileName, builtinModules(), &error); });
    } catch (const DbError &e) {
        error = e.message();
    }
    // a fresh session, with its work tables, on what is now in the database
    if (ok)
        m_pub.BaseDB().reconnect();
    // The main connection is reopened if it is closed, whether or not the restore succeeded.
    if (!m_pub.BaseDB().isOpen())
        m_pub.BaseDB().open();
    if (ok) {
        ShowMsg(Msg::Done);
        // The title and size list are read again from the restored data.
        loadCompanyInfo();
    } else {
        // the reason matters here: the administrator picks another file
        prompter().message(QString::fromUtf8(findMessage(Msg::Failed)->caption),
                           messageText(Msg::Failed) + QLatin1Char('\n') + error, Prompter::Icon::Error,
                           Prompter::Buttons::Ok);
    }
    return ok;
}

} // namespace modista
