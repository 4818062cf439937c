/*
 * A form for changing the logged-in user's own password, with three masked fields and a label that
 * keeps showing the current user name. Saving can come from the OK button, the save action, or
 * Enter in the repeat field. The three texts go to admin::changeOwnPassword inside guarded, and
 * only on success are the fields cleared, done reported and the form closed.
 */
#include "admin/FrmChangePawwS.h"
#include "admin/AdminRules.h"
#include "PubClass.h"

#include <QAction>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace modista {

TChangePawwSForm::TChangePawwSForm(ModuleHost &host, QWidget *parent) : TBaseCtrlForm(host, parent)
{
    auto *form = new QFormLayout;
    UserName = new QLabel(this);
    UserName->setObjectName(QStringLiteral("lblUserName"));
    // Each password box is built alike: masked echo, with the object name given.
    auto make = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        return e;
    };
    edOld = make("edOld");
    edNew = make("edNew");
    edRepeat = make("edRepeat");
    form->addRow(QStringLiteral("用户名"), UserName);
    form->addRow(QStringLiteral("旧密码"), edOld);
    form->addRow(QStringLiteral("新密码"), edNew);
    form->addRow(QStringLiteral("核对密码"), edRepeat);
    body()->addLayout(form);
    auto *note = new QLabel(QStringLiteral("新密码至少 %1 个字符。").arg(admin::kMinPasswordLength), this);
    note->setStyleSheet(QStringLiteral("color: gray;"));
    body()->addWidget(note);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    body()->addWidget(ok, 0, Qt::AlignLeft);
    body()->addStretch();
    // The button triggers the save action instead of calling save, so both routes run the one
    // bound handler.
    bind(act.FileSave, [this] { save(); });
    connect(ok, &QPushButton::clicked, act.FileSave, &QAction::trigger);
}

void TChangePawwSForm::InitForm()
{
    SetFormID(QStringLiteral("Ctrl09"));
    TBaseCtrlForm::InitForm();
    UserName->setText(pub().UserName);
}

void TChangePawwSForm::showEvent(QShowEvent *e)
{
    // the form outlives a change of user: it always names who is logged in
    UserName->setText(pub().UserName);
    TBaseCtrlForm::showEvent(e);
}

bool TChangePawwSForm::previewKey(QKeyEvent *e)
{
    // Enter steps from old to new to repeat and saves from the last box; other keys, or Enter
    // elsewhere, go to the base form.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QWidget *at = focusWidget();
        if (at == edOld) {
            edNew->setFocus();
            return true;
        }
        if (at == edNew) {
            edRepeat->setFocus();
            return true;
        }
        if (at == edRepeat) {
            save();
            return true;
        }
    }
    return TBaseCtrlForm::previewKey(e);
}

bool TChangePawwSForm::save()
{
    // Refreshed first so the name shown is the user whose password actorOf(pub()) changes.
    UserName->setText(pub().UserName);
    // On failure the boxes keep their text for correction and the form stays open.
    if (!guarded([this] {
            admin::changeOwnPassword(db(), admin::actorOf(pub()), edOld->text(), edNew->text(), edRepeat->text());
        }))
        return false;
    for (QLineEdit *e : {edOld, edNew, edRepeat})
        e->clear();
    ShowMsg(Msg::Done);
    close();
    return true;
}

} // namespace modista
