#pragma once
#include "DBGrid.h"

#include <QDialog>
#include <QPointer>

class QAbstractItemModel;
class QLabel;
class QLineEdit;

namespace modista {

struct ModuleDef;
class Database;
class ServerTableModel;
class TMyPubClass;

// A field of one row of any model (a document's work table, a basic-data
// table): where a picker writes its choice.
struct FieldTarget {
    QAbstractItemModel *model = nullptr;
    int row = -1;
};
// The model's column for a field name, case ignored; -1 when it has none.
int targetColumn(const QAbstractItemModel *model, const QString &field);
bool writeTargetField(const FieldTarget &target, const QString &field, const QVariant &value);

// The common picker: a search box over a grid of codes and names; typing
// narrows the list (code from the start, name anywhere, case ignored),
// Enter or a click chooses, Esc leaves. Every value is bound; the table a
// caller names must be a table or view with the picker's two columns.
class TSelectBaseForm : public QDialog {
    Q_OBJECT
public:
    TSelectBaseForm(Database &db, const QString &codeColumn, const QString &nameColumn, QWidget *parent = nullptr);
    ~TSelectBaseForm() override;

    QLineEdit *Edit1 = nullptr;
    TDBGrid *DBGrid1 = nullptr;
    QLabel *LbWorn = nullptr;
    ServerTableModel *Query1 = nullptr;

    // Throws DbError for a name that is not a table or view with both columns.
    void setTable(const QString &table);
    QString table() const { return m_table; }
    bool chosen() const { return m_chosen; }
    // A column of the row under the cursor (empty without one).
    QVariant currentValue(const QString &column) const;
    int currentRow() const;
    // Caption, layout and hint from the FormInfo row and layout of `formId`.
    void applySettings(const QString &formId, const QString &languageFile);
    Database &db() { return m_db; }

    // Lists the candidates for the box's text: `onShow` as the dialog opens.
    void refresh(bool onShow);
    int exec() override;

signals:
    void picked();

protected:
    // Enter, a double click, or a click where the dialog allows it.
    virtual void choose();
    void markChosen();
    bool eventFilter(QObject *watched, QEvent *e) override;
    bool m_clickChooses = true;
    bool m_orderAlways = false;
    QString m_code, m_name;

private:
    Database &m_db;
    QString m_table;
    bool m_chosen = false;
};

// Picks an ID and name from a caller's table and writes one of them into a
// field or an edit box; mode 3 fills a shipping invoice's customer.
class TSelectWhoForm : public TSelectBaseForm {
    Q_OBJECT
public:
    explicit TSelectWhoForm(Database &db, QWidget *parent = nullptr);
    FieldTarget targetRow;
    QString targetField;            // with targetRow
    QPointer<QLineEdit> targetEdit; // when no field is named
    bool takeName = false;
    int mode = 0;
    QPointer<QLineEdit> shortNameEdit; // mode 3: the invoice's short-name box

protected:
    void choose() override;
};

// The caller reads ID and Name of the chosen row.
class TSelectIDNameForm : public TSelectBaseForm {
    Q_OBJECT
public:
    explicit TSelectIDNameForm(Database &db, QWidget *parent = nullptr);

protected:
    void choose() override;
};

// The wrappers the forms call. Each returns true when the picker was closed
// by a choice. The table name is checked; a bad one shows message 28.
bool SelectWhoForField(TMyPubClass &pub, const FieldTarget &target, const QString &field, const QString &table,
                       bool takeName = false);
bool SelectWhoForEdit(TMyPubClass &pub, QLineEdit *edit, const QString &table, bool takeName = false);

// For the areas' own pickers: runs `form` over `table` with the stored
// settings of `settingsId` (none when empty); checked like the wrappers.
bool runPicker(TMyPubClass &pub, TSelectBaseForm &form, const QString &table, const QString &settingsId);

namespace detail {
TSelectBaseForm *sharedPicker(TMyPubClass &pub, const QMetaObject &kind, TSelectBaseForm *(*make)(Database &));
}
// One picker of each kind is made on first use and kept, so it opens as it
// was left; a new database makes it anew.
template <class Form>
Form *sharedPicker(TMyPubClass &pub)
{
    return static_cast<Form *>(detail::sharedPicker(pub, Form::staticMetaObject,
                                                    [](Database &db) -> TSelectBaseForm * { return new Form(db); }));
}
// Drops every kept picker.
void releaseSharedPickers();
// Set by tests: called with every picker just before it runs modally.
void setPickerDriver(std::function<void(TSelectBaseForm &)> driver);

// The FormInfo rows and layouts of the shared pickers ("Other01", "Other02").
ModuleDef commonDialogForms();

} // namespace modista
