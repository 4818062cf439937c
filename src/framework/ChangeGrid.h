#pragma once
#include <QAbstractTableModel>
#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>

class QComboBox;
class QPushButton;
class QTableView;

namespace modista {

class Database;
class TBaseForm;
class TFraFormName;

// One SysGrid row as the layout editor holds it.
struct SysGridRecord {
    QString FormNO, GridName;
    int DefLineID = 0;
    QString FieldName, DefTitle;
    int DefWidth = 0;
    QString MyTitle;
    int MyLineID = 0;
    bool VisibleYN = true;
    int MyWidth = 0;
    QString TitleAlign, CAlign;
    QVariant FontSize;
    QString FontColor;
    bool ReadOnly = false;
};

// The editor's work copy of one grid's layout. It lives in this object only,
// so two workstations editing layouts never touch each other's copy.
class GridLayoutWork {
public:
    // Shown columns first, each group by position.
    void load(Database &db, const QString &formNo, const QString &gridName);
    // Replaces the stored layout of the loaded pair with the work copy, all
    // or nothing. Throws DbError.
    void save(Database &db) const;
    // Grid names a form has layouts for, sorted.
    static QStringList gridNames(Database &db, const QString &formNo);
    // Empty when the value may stand in the column, else why not.
    static QString checkTitle(const QString &title);
    static QString checkAlign(const QString &align);

    QString formNo, gridName;
    QList<SysGridRecord> rows;
};

// The editor's grid columns over a work copy.
class GridLayoutModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { FieldName, MyTitle, MyLineID, MyWidth, VisibleYN, TitleAlign, CAlign, ColumnCount };
    explicit GridLayoutModel(GridLayoutWork &work, QObject *parent = nullptr);
    void setEditable(bool on) { m_editable = on; }
    bool editable() const { return m_editable; }
    void reload(); // after the work copy was loaded again
    void toggleVisible(int row);
    bool setAlign(const QModelIndex &index, const QString &align);
    bool modified() const { return m_modified; }
    void setModified(bool on) { m_modified = on; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Refuses an unfit value with a message; nothing is lost.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    GridLayoutWork &m_work;
    bool m_editable = false;
    bool m_modified = false;
};

// "界面/表格属性": retitle, reorder, resize, hide and align the columns of a
// form's grid.
class TChangeGridForm : public QDialog {
    Q_OBJECT
public:
    explicit TChangeGridForm(Database &db, QWidget *parent = nullptr);
    ~TChangeGridForm() override;

    void LoadGridRows(const QString &formId, const QString &gridName);
    bool editing() const { return m_editing; }
    QString formId() const { return m_work.formNo; }
    QString gridName() const { return m_work.gridName; }
    GridLayoutWork &work() { return m_work; }
    GridLayoutModel *model() const { return m_model; }
    // True once a save went through.
    bool saved() const { return m_saved; }

    QPushButton *BtnClose, *BtnEdit, *BtnRedo, *BtnSave, *btnRef, *BtnLeft, *BtnCen, *BtnRight;
    QComboBox *BoxGrid;
    QTableView *DBGrid1;
    TFraFormName *FraFormName1;

    void setBrowsing(bool browse);
    void align(const QString &word);
    void discard();
    void save();

private:
    void chooseForm(const QString &formId);
    Database &m_db;
    GridLayoutWork m_work;
    GridLayoutModel *m_model;
    bool m_editing = false;
    bool m_saved = false;
};

// The grid-layout editor for a form's grid, modal; logs AdmGrid after. The
// caller re-applies the layout.
void openGridLayoutEditor(TBaseForm &form, const QString &gridName);

} // namespace modista
