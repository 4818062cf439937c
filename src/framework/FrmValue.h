#pragma once
#include "BaseFrm.h"

#include <QStringList>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

namespace modista {

// The columns of a FormInfo row the form-settings editor shows.
struct FormSettingsRow {
    QString FormID, FormName, Caption, LeiXing, XNO, XNOBegin;
    int DengJi = 1, XNOLength = 0, XNOStyle = 0, PointLength = 2;
    bool SavePrint = false;
};

std::optional<FormSettingsRow> loadFormSettings(Database &db, const QString &formId);
// Why the row cannot be stored, one Chinese sentence per fault.
QStringList checkFormSettings(const FormSettingsRow &row);
// Writes the editable columns back. Throws DbError.
void saveFormSettings(Database &db, const FormSettingsRow &row);

// The form-settings editor (FormID "Ctrl12"): a form's FormInfo row,
// changed only with the edit right of Ctrl12 and written back on save.
class TFormValueForm : public TBaseCtrlForm {
    Q_OBJECT
public:
    explicit TFormValueForm(ModuleHost &host, QWidget *parent = nullptr);

    void LoadFormRow(const QString &formId);
    bool editing() const { return m_editing; }
    bool loaded() const { return m_row.has_value(); }
    // Shows the editor as a dialog until it is closed.
    void execModal();

    QLineEdit *EdFormID, *EdFormName, *EdCaption, *EdXNO, *EdXNOBegin;
    QComboBox *BoxLeiXing, *BoxDengJi, *BoxXNOStyle;
    QSpinBox *SpinXNOLength, *SpinPointLength;
    QCheckBox *ChkSavePrint;
    QGroupBox *GroupEdit;

    void FileEditExecute();
    void FileSaveExecute();
    void SetBrowseMode(bool browse) override;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void showRow(const FormSettingsRow &row);
    FormSettingsRow collect() const;
    std::optional<FormSettingsRow> m_row;
    bool m_editing = false;
    bool m_modal = false;
};

// FormDefaultValue of a data-entry form: with the form's ControlYN the
// settings editor for its FormID, modal; without it nothing at all.
void openFormValueEditor(TBaseForm &form);

} // namespace modista
