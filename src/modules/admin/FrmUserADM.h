#pragma once
#include "BaseFrm.h"
#include "admin/AdminRules.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QTableView;

namespace modista {

class LazyQueryModel;

// The box set of one user: name, type, grade and the two flags, shared by
// the user list's editing panel and the add-user window.
struct UserBoxes {
    QLineEdit *UserName = nullptr;
    QComboBox *LB = nullptr, *DengJi = nullptr;
    QCheckBox *PriceYN = nullptr, *ShouQuanYN = nullptr;
    void build(QWidget *parent, QFormLayout *form);
    void show(const admin::UserRecord &u);
    admin::UserRecord read(const QString &userId) const;
    void setEnabled(bool on);
};

// "用户管理": the users (never their passwords), edited in the panel under
// the list; New opens "新增用户", and "重设密码" gives another user a new
// password.
class TUserADMForm : public TBaseCtrlForm {
    Q_OBJECT
public:
    explicit TUserADMForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;

    void refresh();
    void editCurrent();
    bool saveCurrent();
    void cancelEdit();
    bool deleteCurrent();
    bool resetCurrentPassword();
    admin::UserRecord currentUser() const;
    bool editing() const { return m_editing; }

    QTableView *DataGrid = nullptr;
    LazyQueryModel *MDataSet = nullptr;
    QLineEdit *UserID = nullptr;
    UserBoxes boxes;

protected:
    QTableView *exportedGrid() override { return DataGrid; }

private:
    void showCurrent();
    admin::UserRecord m_seen;
    bool m_editing = false;
};

// "新增用户": number, name, first password, type, grade and the two flags.
class TUserAddForm : public TBaseCtrlForm {
    Q_OBJECT
public:
    explicit TUserAddForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    bool save();
    void clear();

    QLineEdit *UserID = nullptr, *PassW = nullptr;
    UserBoxes boxes;
};

} // namespace modista
