#pragma once
#include "BaseFrm.h"

class QLabel;
class QLineEdit;

namespace modista {

// "更改密码": the password of whoever is logged in when it is saved (after
// a change of user, the new one), only with the old password.
class TChangePawwSForm : public TBaseCtrlForm {
    Q_OBJECT
public:
    explicit TChangePawwSForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    bool save();

    QLabel *UserName = nullptr;
    QLineEdit *edOld = nullptr, *edNew = nullptr, *edRepeat = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    bool previewKey(QKeyEvent *e) override;
};

} // namespace modista
