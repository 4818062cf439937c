#pragma once
#include <QDialog>

class QPushButton;

namespace modista {

class TMyPubClass;

// "选择操作": back, change user, back up and leave, or leave. Result 9 ends the program.
class TCloseForm : public QDialog {
    Q_OBJECT
public:
    explicit TCloseForm(TMyPubClass &pub, QWidget *parent = nullptr);
    QPushButton *button(int index) const { return m_buttons.value(index); }

    void changeUser();
    void backupFirst();

private:
    TMyPubClass &m_pub;
    QList<QPushButton *> m_buttons;
};

} // namespace modista
