/*
 * "选择操作" dialog with four buttons. Return and change-user end with result 0, while leave and
 * back-up-first end with 9. changeUser runs a nested TEnterForm on the same TMyPubClass.
 * backupFirst closes the dialog only after a backup succeeds.
 */
#include "FrmClose.h"
#include "Backup.h"
#include "Enter.h"
#include "PubClass.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace modista {

TCloseForm::TCloseForm(TMyPubClass &pub, QWidget *parent) : QDialog(parent), m_pub(pub)
{
    setObjectName(QStringLiteral("CloseForm"));
    setWindowTitle(QStringLiteral("选择操作"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 20, 30, 20);
    layout->setSpacing(10);
    const QString captions[] = {QStringLiteral("返回系统"), QStringLiteral("更换用户"), QStringLiteral("先 备 份"),
                                QStringLiteral("退出系统")};
    for (const QString &c : captions) {
        auto *b = new QPushButton(c, this);
        b->setMinimumSize(180, 36);
        b->setAutoDefault(false);
        layout->addWidget(b);
        m_buttons << b;
    }
    // The button indices follow the captions' order, and button(index) uses the same order.
    connect(m_buttons[0], &QPushButton::clicked, this, [this] { done(0); });
    connect(m_buttons[1], &QPushButton::clicked, this, &TCloseForm::changeUser);
    connect(m_buttons[2], &QPushButton::clicked, this, &TCloseForm::backupFirst);
    connect(m_buttons[3], &QPushButton::clicked, this, [this] { done(9); });
}

void TCloseForm::changeUser()
{
    // a login writes the user's values only when it succeeds, so a cancelled
    // one leaves the current user as he was
    TEnterForm login(m_pub, m_pub.Config.place(m_pub.AppFolder), this);
    login.exec();
    // A cancelled or failed login leaves this dialog open.
    if (login.succeeded())
        done(0);
}

void TCloseForm::backupFirst()
{
    // A failed or refused backup keeps the dialog open instead of leaving.
    if (backupForUser(m_pub.BaseDB(), m_pub.UserID))
        done(9);
}

} // namespace modista
