#pragma once
#include "BaseFrm.h"
#include "ServerTableModel.h"

class QDataWidgetMapper;
class QDate;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace modista {

class LineGrid;

// The one-record form: a record with many fields in edit boxes bound to a
// server table (FormInfo TBName1), browsed by its key. New, edit and copy
// wait for Save, which writes in one transaction; delete is written at once.
class TBFrmMulFieldBDForm : public TBaseForm {
    Q_OBJECT
public:
    void showFailure(const QString &text) override;
    explicit TBFrmMulFieldBDForm(ModuleHost &host, QWidget *parent = nullptr);
    ~TBFrmMulFieldBDForm() override;

    ServerTableModel *MDataSet = nullptr;
    QDataWidgetMapper *Mapper = nullptr;
    QWidget *PLQuick = nullptr; // quick find, hidden unless a module form shows it
    QLineEdit *edtID = nullptr;
    QWidget *plFields = nullptr; // where addField puts the edit boxes
    QLabel *StatusLabel = nullptr;
    QAction *FileReflash = nullptr;
    QVariantList SqlParams; // values for the '?' marks of SqlWhere
    // Checks that must see the server as the save writes: run inside the
    // save's transaction, after the record and before its line lists; a
    // refusal rolls the whole save back.
    std::function<ServerTableModel::SaveResult()> SaveCheck;

    // An edit box bound to `field`, labelled, read-only while browsing; a
    // QLineEdit unless the caller hands its own editor.
    QWidget *addField(const QString &label, const QString &field, QWidget *editor = nullptr);
    // The key the form browses by: the code (MDataSet->codeFields), else the
    // primary key, else ID.
    QString keyField() const;
    int currentRow() const;
    void setCurrentRow(int row);
    QVariant fieldValue(const QString &field) const;
    void setFieldValue(const QString &field, const QVariant &value);
    bool isBrowsing() const { return m_browse; }
    // A record dated on or before the finance closing date is frozen:
    // message 12 and false. The text form reads YYYY-MM-DD.
    using TBaseForm::CheckAccDate;
    bool CheckAccDate(const QString &isoDate);

    // A line list of the record, after InitForm: the rows of `table` whose
    // `linkField` holds the record's key, shown for the current record,
    // editable while it is edited, written with it in one transaction (the
    // key's rows replaced by the edited ones), deleted with it. Ordered by
    // `order` (" order by Name"), else by LineID when the table has one,
    // which the save then numbers 1..n.
    ServerTableModel *addDetailSet(const QString &table, const QString &linkField = QStringLiteral("ID"),
                                   const QString &order = {});
    // A titled grid over a detail set, under the fields; its columns from
    // the SysGrid layout `gridName` when one is named.
    LineGrid *addDetailGrid(ServerTableModel *set, const QString &title, const QString &gridName = {});
    // A new line at the end of a detail set, for the current record.
    int appendDetailRow(ServerTableModel *set);
    // Reads every detail set again for the current record; edits are dropped.
    void reloadDetails();

    // Documents kept under a number (SNO): a blank number takes the next
    // one, `checks` run inside the save's transaction (new or not, and the
    // number stored before), the save is logged and the record shown again.
    using NumberedChecks = std::function<ServerTableModel::SaveResult(bool isNew, const QString &storedKey)>;
    bool storeNumbered(const NumberedChecks &checks);
    // Removes the current numbered record; `checks` get its stored number.
    void removeNumbered(const std::function<ServerTableModel::SaveResult(const QString &storedKey)> &checks);
    // The record whose number is typed in the quick-find box.
    void findByNumber();
    // A copy of the current numbered record as a new one: no number yet,
    // this user as writer, the working date; the cursor goes to `focusField`.
    void copyNumbered(const QString &focusField);
    // The edit box of `field` among the record's boxes.
    QLineEdit *edit(const QString &field) const;

    // Virtual operations, in the order module forms override them.
    virtual void NewRecord();
    virtual void EditRecord();
    virtual void CancelEdit();
    virtual void CopyRecord();
    virtual void ReloadAll();
    virtual void FindRecord();
    virtual bool SaveRecord();
    virtual void DeleteRecord();

    void InitForm() override;
    void SetBrowseMode(bool browse) override;
    void LoadCaptions() override;
    void DoPrint() override;
    void DesignReport() override;
    void AddReport() override;

public:
    bool hasUnsavedEdits() override { return !m_browse; }

protected:
    bool saveEdits() override { return SaveRecord(); }
    void dropEdits() override { CancelEdit(); }
    void showRefusal(const ServerTableModel::SaveResult &r);
    void postEdits();
    // First, previous, next, last (0..3).
    void moveTo(int where);
    void findKey(const QVariant &key);

private:
    void buildUi();
    struct DetailSet {
        ServerTableModel *model = nullptr;
        QString link;
        QVariant loadedFor; // the key whose rows the server holds for these; null for none
        LineGrid *grid = nullptr;
        bool numbered = false;
    };
    QList<DetailSet> m_details;
    bool m_keepDetails = false;
    ServerTableModel::SaveResult writeDetails(const QVariant &key, int *refused);
    // the refusal's message, and its details under the fields
    void tellRefusal(const ServerTableModel::SaveResult &r);
    void showDetailRefusal(int set, const ServerTableModel::SaveResult &r);
    QGridLayout *m_fieldGrid = nullptr;
    QList<QPair<QString, QWidget *>> m_fields;
    int m_cells = 0; // grid cells the fields took
    bool m_browse = true;
};

} // namespace modista
