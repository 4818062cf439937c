/*
 * Login dialog. The user number and password go to TMyPubClass::login through guardedRun. On
 * success, askWorkDate fills WorkDate before the dialog is accepted, and succeeded() reports m_ok
 * to the caller. Return and Enter move between the fields instead of firing a default button,
 * Escape is swallowed, and only the exit button rejects.
 */
#include "Enter.h"
#include "MessageCatalogue.h"
#include "Prompter.h"
#include "PubClass.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace modista {

TEnterForm::TEnterForm(TMyPubClass &pub, const QString &serverHost, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_pub(pub)
{
    setObjectName(QStringLiteral("EnterForm"));
    // the caption names where the data is
    setWindowTitle(QStringLiteral("登陆   连接到->") + serverHost);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 20, 28, 16);
    layout->setSpacing(12);
    auto *title = new QLabel(QStringLiteral("Modista 服装生产管理系统"), this);
    title->setAlignment(Qt::AlignHCenter);
    QFont tf = title->font();
    tf.setPixelSize(24);
    tf.setBold(true);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: #1f5fa8;"));
    layout->addWidget(title);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("edUser"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("edPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    auto *userLabel = new QLabel(QStringLiteral("编号"), this);
    auto *pwLabel = new QLabel(QStringLiteral("密码"), this);
    userLabel->setBuddy(m_user);
    pwLabel->setBuddy(m_password);
    m_user->setAccessibleName(QStringLiteral("编号"));
    m_password->setAccessibleName(QStringLiteral("密码"));
    form->addRow(userLabel, m_user);
    form->addRow(pwLabel, m_password);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    m_login = new QPushButton(QStringLiteral("登陆"), this);
    m_exit = new QPushButton(QStringLiteral("退出"), this);
    // With autoDefault off, no button takes Return; keyPressEvent decides what it does.
    m_login->setAutoDefault(false);
    m_exit->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(m_login);
    buttons->addWidget(m_exit);
    layout->addLayout(buttons);
    auto *hint = new QLabel(QStringLiteral("(建议使用分辨率：1024*768)"), this);
    hint->setAlignment(Qt::AlignHCenter);
    hint->setStyleSheet(QStringLiteral("color: gray;"));
    layout->addWidget(hint);

    connect(m_login, &QPushButton::clicked, this, &TEnterForm::doLogin);
    connect(m_exit, &QPushButton::clicked, this, [this] {
        m_ok = false;
        reject();
    });
    setMinimumWidth(380);
}

void TEnterForm::keyPressEvent(QKeyEvent *e)
{
    // In order: in the user field, Return moves to the password. In the password field or on the
    // login button, it logs in. On the exit button, it clicks exit. Anywhere else it is swallowed
    // without effect.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (m_user->hasFocus())
            m_password->setFocus();
        else if (m_password->hasFocus())
            doLogin();
        else if (QWidget *w = focusWidget(); w == m_login)
            doLogin();
        else if (w == m_exit)
            m_exit->click();
        return;
    }
    if (e->key() == Qt::Key_Escape)
        return; // the dialog has no close box; only "退出" leaves it
    QDialog::keyPressEvent(e);
}

QDate askWorkDate()
{
    // The prompt starts with today's text, and a cancelled prompt keeps it.
    const QString today = DateToText(QDate::currentDate());
    QString text = today;
    if (!prompter().inputText(QStringLiteral("输入系统日期："), QStringLiteral("今天是:"), &text))
        text = today;
    // Text that is not an ISO yyyy-MM-dd date falls back to the current date.
    const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
    return d.isValid() ? d : QDate::currentDate();
}

void TEnterForm::doLogin()
{
    // login fills locked. A positive value selects the locked message with that number instead of
    // the invalid-login one.
    bool valid = false;
    int locked = 0;
    // a server that went away shows its message; the box stays open for another try
    if (!guardedRun([&] { valid = m_pub.login(m_user->text(), m_password->text(), &locked); }))
        return;
    if (!valid) {
        if (locked > 0)
            ShowMsg(Msg::LoginLocked, QString::number(locked));
        else
            ShowMsg(Msg::LoginInvalid);
        // Focus returns to the user field for another try; the dialog stays open.
        m_user->setFocus();
        return;
    }
    // WorkDate is set before accept, so whoever ran exec() sees it as soon as exec() returns.
    m_ok = true;
    m_pub.WorkDate = askWorkDate();
    accept();
}

} // namespace modista
