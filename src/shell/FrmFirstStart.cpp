/*
 * Two-page first-start dialog. Page 0 chooses the embedded database or a server, and page 1 shows
 * a generated administrator password. createDatabase calls setUpEmbedded, or calls testConnection
 * and then setUpServer. finish then either accepts or switches to page 1. Each long step runs in
 * runBusy on a worker thread, while a local event loop keeps the window painted.
 */
#include "FrmFirstStart.h"
#include "FirstStart.h"
#include "MessageCatalogue.h"
#include "ServerConfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QThread>
#include <QVBoxLayout>

namespace modista {

TFirstStartForm::TFirstStartForm(const QString &appFolder, ModuleCatalog catalog, QWidget *parent)
    : QDialog(parent), m_appFolder(appFolder), m_catalog(std::move(catalog))
{
    setWindowTitle(QStringLiteral("Modista 服装生产管理系统 —— 首次启动"));
    setObjectName(QStringLiteral("FirstStart"));

    auto *choose = new QWidget;
    QString shown = QDir::toNativeSeparators(m_appFolder);
    // A folder under the home directory is shown as "~/…". For example, "/home/u/.modista" becomes
    // "~/.modista".
    const QString home = QDir::homePath() + QLatin1Char('/');
    if (shown.startsWith(home))
        shown = QStringLiteral("~/") + shown.mid(home.size());
    // The label renders rich text because of the <b>, so the path is escaped.
    auto *welcome = new QLabel(QStringLiteral("<b>欢迎使用 Modista 服装生产管理系统</b><br>"
                                              "这台电脑还没有设定数据库。资料文件夹：%1")
                                   .arg(shown.toHtmlEscaped()));
    welcome->setWordWrap(true);
    welcome->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_embedded = new QRadioButton(QStringLiteral("新建内置数据库（单台电脑使用）"));
    m_demo = new QCheckBox(QStringLiteral("载入示范工厂数据"));
    m_server = new QRadioButton(QStringLiteral("连接已有的 PostgreSQL 服务器（多台工作站共用）"));
    // Embedded is the default; the updateEnabled call at the end makes the enabled widgets match
    // it.
    m_embedded->setChecked(true);

    m_host = new QLineEdit;
    m_port = new QSpinBox;
    // The range matches serverSettingsProblem's check; 5432 is PostgreSQL's standard port.
    m_port->setRange(1, 65535);
    m_port->setValue(5432);
    m_database = new QLineEdit(QStringLiteral("Modista"));
    m_user = new QLineEdit;
    m_password = new QLineEdit;
    m_password->setEchoMode(QLineEdit::Password);
    m_serverBox = new QWidget;
    auto *form = new QFormLayout(m_serverBox);
    form->setContentsMargins(24, 0, 0, 0);
    // addRow makes each label its field's buddy
    form->addRow(QStringLiteral("服务器"), m_host);
    form->addRow(QStringLiteral("端口"), m_port);
    form->addRow(QStringLiteral("数据库"), m_database);
    form->addRow(QStringLiteral("登陆名"), m_user);
    form->addRow(QStringLiteral("密码"), m_password);

    m_status = new QLabel;
    m_status->setWordWrap(true);
    m_status->setObjectName(QStringLiteral("status"));

    m_test = new QPushButton(QStringLiteral("测试连接"));
    m_ok = new QPushButton(QStringLiteral("确定"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("取消"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_test);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *demoRow = new QHBoxLayout;
    demoRow->setContentsMargins(24, 0, 0, 0);
    demoRow->addWidget(m_demo);
    auto *c = new QVBoxLayout(choose);
    c->addWidget(welcome);
    c->addSpacing(8);
    c->addWidget(m_embedded);
    c->addLayout(demoRow);
    c->addSpacing(4);
    c->addWidget(m_server);
    c->addWidget(m_serverBox);
    c->addWidget(m_status);
    c->addStretch();
    c->addLayout(buttons);

    auto *done = new QWidget;
    auto *ready = new QLabel(QStringLiteral("<b>数据库已就绪。</b><br>请用下面的管理员编号和密码登陆。"
                                            "密码只显示这一次，请记下；登陆后可在用户管理中修改。"));
    ready->setWordWrap(true);
    m_adminLine = new QLineEdit;
    m_adminLine->setReadOnly(true);
    m_adminLine->setAccessibleName(QStringLiteral("管理员密码"));
    QFont mono(QStringLiteral("Noto Sans Mono CJK SC"));
    mono.setPointSize(12);
    m_adminLine->setFont(mono);
    m_start = new QPushButton(QStringLiteral("已记下，开始登陆"));
    auto *d = new QVBoxLayout(done);
    d->addWidget(ready);
    d->addWidget(m_adminLine);
    d->addStretch();
    auto *startRow = new QHBoxLayout;
    startRow->addStretch();
    startRow->addWidget(m_start);
    d->addLayout(startRow);

    m_pages = new QStackedWidget;
    m_pages->addWidget(choose);
    m_pages->addWidget(done);
    auto *root = new QVBoxLayout(this);
    root->addWidget(m_pages);
    resize(560, 440);

    // The two radio buttons share a parent and are auto-exclusive, so the one toggled signal
    // covers both choices.
    connect(m_embedded, &QRadioButton::toggled, this, &TFirstStartForm::updateEnabled);
    connect(m_test, &QPushButton::clicked, this, [this] { testConnection(false); });
    connect(m_ok, &QPushButton::clicked, this, &TFirstStartForm::createDatabase);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_start, &QPushButton::clicked, this, [this] {
        m_adminLine->clear(); // shown once: gone with the page
        accept();
    });
    updateEnabled();
}

QString TFirstStartForm::passwordLine() const
{
    // Text is returned only while the password page is current.
    return m_pages->currentIndex() == 1 ? m_adminLine->text() : QString();
}

void TFirstStartForm::updateEnabled()
{
    const bool embedded = m_embedded->isChecked();
    m_demo->setEnabled(embedded);
    m_serverBox->setEnabled(!embedded);
    m_test->setEnabled(!embedded);
    // Clearing keeps an earlier test result from showing under the other choice.
    m_status->clear();
}

ServerConfig TFirstStartForm::typedServer() const
{
    ServerConfig cfg;
    cfg.driver = ServerConfig::Driver::PostgreSQL;
    cfg.host = m_host->text().trimmed();
    cfg.port = m_port->value();
    cfg.database = m_database->text().trimmed();
    cfg.user = m_user->text().trimmed();
    // Unlike the other fields, the password is not trimmed.
    cfg.password = m_password->text();
    return cfg;
}

bool TFirstStartForm::testConnection(bool quietOnSuccess)
{
    const ServerConfig cfg = typedServer();
    const QString problem = serverSettingsProblem(cfg);
    if (!problem.isEmpty()) {
        ShowMsg(Msg::SettingsIncomplete, problem);
        return false;
    }
    QString error, note;
    // testServer's answer is wrapped in a SetupResult to fit runBusy. error and note are written
    // on the worker thread and read only after runBusy has waited for it.
    const SetupResult r = runBusy(QStringLiteral("正在连接服务器……"), [&] {
        SetupResult t;
        t.ok = testServer(cfg, &error, &note);
        return t;
    });
    if (!r.ok) {
        m_status->setText(QStringLiteral("连接失败。"));
        ShowMsg(Msg::ServerNotReached, error);
        return false;
    }
    m_status->setText(note.isEmpty() ? QStringLiteral("连接成功。") : note);
    // From createDatabase the success box is skipped, though the status line still shows the note.
    if (!quietOnSuccess)
        ShowMsg(Msg::ServerReached, note);
    return true;
}

void TFirstStartForm::createDatabase()
{
    if (m_embedded->isChecked()) {
        const bool demo = m_demo->isChecked();
        finish(runBusy(demo ? QStringLiteral("正在创建数据库并载入示范工厂……") : QStringLiteral("正在创建数据库……"),
                       [&] { return setUpEmbedded(m_appFolder, demo, m_catalog); }));
        return;
    }
    // nothing is saved for a server this workstation cannot reach
    if (!testConnection(true))
        return;
    // The settings are read again on the window's thread; runBusy blocks until the worker is done,
    // so the local stays alive for the lambda.
    const ServerConfig cfg = typedServer();
    finish(runBusy(QStringLiteral("正在准备数据库……"), [&] { return setUpServer(m_appFolder, cfg, m_catalog); }));
}

void TFirstStartForm::finish(const SetupResult &r)
{
    if (!r.ok) {
        m_status->setText(QStringLiteral("数据库没有建好，什么也没有保存。"));
        ShowMsg(Msg::SetupFailed, r.error);
        return;
    }
    // No generated password means the administrator already existed, so there is nothing to show
    // and the dialog accepts at once.
    if (r.generatedPassword.isEmpty()) {
        accept();
        return;
    }
    m_adminLine->setText(QStringLiteral("管理员登陆编号：admin  密码：%1").arg(r.generatedPassword));
    m_pages->setCurrentIndex(1);
    // Making the start button the default lets Return confirm the page.
    m_start->setDefault(true);
    m_start->setFocus();
}

SetupResult TFirstStartForm::runBusy(const QString &label, const std::function<SetupResult()> &work)
{
    SetupResult result;
    // A range of 0 to 0 shows a busy bar with no cancel button, and only after 300 ms.
    QProgressDialog progress(label, QString(), 0, 0, this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    progress.setCancelButton(nullptr);
    QEventLoop loop;
    // the database connections of the work are made, used and closed on that thread
    QThread *thread = QThread::create([&] {
        try {
            result = work();
        } catch (const std::exception &e) {
            result.ok = false;
            result.error = QString::fromUtf8(e.what());
        }
    });
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // User input is not processed while this loop runs, so the window repaints but cannot be
    // clicked until the work ends.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // wait makes sure the thread has fully ended before it is deleted.
    thread->wait();
    delete thread;
    return result;
}

} // namespace modista
