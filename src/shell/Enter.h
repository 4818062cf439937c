#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace modista {

class TMyPubClass;

// The login dialog: user number and password, then the working date.
class TEnterForm : public QDialog {
    Q_OBJECT
public:
    TEnterForm(TMyPubClass &pub, const QString &serverHost, QWidget *parent = nullptr);
    bool succeeded() const { return m_ok; }
    QLineEdit *userEdit() const { return m_user; }
    QLineEdit *passwordEdit() const { return m_password; }
    QPushButton *loginButton() const { return m_login; }
    QPushButton *exitButton() const { return m_exit; }

public slots:
    void doLogin();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    TMyPubClass &m_pub;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QPushButton *m_login;
    QPushButton *m_exit;
    bool m_ok = false;
};

// The working date typed at login: today when cancelled or not a date.
QDate askWorkDate();

} // namespace modista
