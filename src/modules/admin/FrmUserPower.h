#pragma once
#include "BaseFrm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;

namespace modista {

class LazyQueryModel;

// "权限分配": a user's rights per module, edited in this session's own work
// list and saved in one go. Only a holder of the grant right works here,
// and gives no right he lacks himself.
class TUserPowerForm : public TBaseCtrlForm {
    Q_OBJECT
public:
    explicit TUserPowerForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;

    // The user list's choice (by number): his rights, or with the copy
    // flag set the rights now in the list.
    void chooseUser(int index);
    void chooseCategory(const QString &category);
    void showAll();
    void showResult();
    // A grant (1..8) or clear (11..18) button, on the rows shown.
    void columnButton(int tag);
    void cellClicked(const QModelIndex &index);
    bool save();
    void copyRights();
    void cancel();

    QComboBox *UserList = nullptr;  // "系统使用者"
    QComboBox *Category = nullptr;  // "功能类型"
    QLineEdit *UserID = nullptr;
    QTableView *DataGrid = nullptr;
    LazyQueryModel *MDataSet = nullptr;
    QList<QPushButton *> grantButtons, clearButtons;
    bool copying() const { return m_copy; }

protected:
    QTableView *exportedGrid() override { return DataGrid; }

private:
    enum class Shown { All, Category, Result };
    bool mayWork();
    bool userChosen();
    void reload();
    void forgetUser();
    Shown m_shown = Shown::All;
    QString m_userId, m_stamp;
    bool m_copy = false;
    bool m_mayGrant = false;
    QLabel *m_state = nullptr;
};

} // namespace modista
