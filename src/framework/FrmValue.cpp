/*
 * Loads, checks and stores the editable columns of one FormInfo row, and wraps them in a settings
 * editor. LoadFormRow reads the row with loadFormSettings, refills the category list and shows the
 * row in browse mode. FileEditExecute unlocks the group box. FileSaveExecute gathers the controls
 * with collect, then either reports checkFormSettings' messages or writes the row with
 * saveFormSettings. m_row holds the last loaded or saved row and m_editing mirrors the browse
 * state; both gate editing and saving.
 */
#include "FrmValue.h"
#include "Database.h"
#include "MessageCatalogue.h"
#include "ModalForm.h"
#include "Prompter.h"
#include "PubClass.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace modista {

std::optional<FormSettingsRow> loadFormSettings(Database &db, const QString &formId)
{
    QSqlQuery q = db.exec(QStringLiteral("select FormID, FormName, Caption, LeiXing, DengJi, XNO, XNOLength, XNOStyle, "
                                         "XNOBegin, SavePrint, PointLength from FormInfo where FormID=?"),
                          {formId});
    // No matching FormID gives nullopt. A DbError raised while reading reaches the caller, and
    // LoadFormRow catches it.
    if (!q.next())
        return std::nullopt;
    FormSettingsRow r;
    r.FormID = q.value(0).toString().trimmed();
    r.FormName = q.value(1).toString().trimmed();
    r.Caption = q.value(2).toString().trimmed();
    r.LeiXing = q.value(3).toString().trimmed();
    r.DengJi = q.value(4).toInt();
    r.XNO = q.value(5).toString().trimmed();
    r.XNOLength = q.value(6).toInt();
    r.XNOStyle = q.value(7).toInt();
    r.XNOBegin = q.value(8).toString().trimmed();
    r.SavePrint = q.value(9).toInt() != 0;
    r.PointLength = q.value(10).toInt();
    return r;
}

QStringList checkFormSettings(const FormSettingsRow &r)
{
    // Every fault is collected instead of stopping at the first. A blank caption with DengJi 3 and
    // XNOBegin "12a" yields three messages.
    QStringList out;
    // Emptiness is judged on the trimmed caption, but length on the caption as typed.
    if (r.Caption.trimmed().isEmpty())
        out << QStringLiteral("标题不能为空。");
    else if (r.Caption.size() > 100)
        out << QStringLiteral("标题最多100个字。");
    if (r.LeiXing.size() > 50)
        out << QStringLiteral("类别最多50个字。");
    if (r.DengJi != 1 && r.DengJi != 2)
        out << QStringLiteral("等级只能是1或2。");
    if (r.XNO.size() > 20)
        out << QStringLiteral("编号编首最多20个字。");
    if (r.XNOStyle < 0 || r.XNOStyle > 4)
        out << QStringLiteral("编号类型只能是0到4。");
    if (r.XNOLength < 0 || r.XNOLength > 12)
        out << QStringLiteral("长度只能是0到12。");
    // Allows zero to twelve digits after trimming, so an empty start passes.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{0,12}$"));
    if (!digits.match(r.XNOBegin.trimmed()).hasMatch())
        out << QStringLiteral("起始只能是数字（最多12位）。");
    if (r.PointLength < 0 || r.PointLength > 4)
        out << QStringLiteral("保留小数只能是0到4位。");
    return out;
}

void saveFormSettings(Database &db, const FormSettingsRow &r)
{
    runTransaction(db, [&] {
        // FormID serves only as the key, and FormName is not written. Caption, XNO and XNOBegin
        // are stored trimmed, LeiXing as chosen, and SavePrint as 0 or 1.
        db.exec(QStringLiteral("update FormInfo set Caption=?, LeiXing=?, DengJi=?, XNO=?, XNOLength=?, XNOStyle=?, "
                               "XNOBegin=?, SavePrint=?, PointLength=? where FormID=?"),
                {r.Caption.trimmed(), r.LeiXing, r.DengJi, r.XNO.trimmed(), r.XNOLength, r.XNOStyle,
                 r.XNOBegin.trimmed(), int(r.SavePrint), r.PointLength, r.FormID});
    });
}

TFormValueForm::TFormValueForm(ModuleHost &host, QWidget *parent) : TBaseCtrlForm(host, parent)
{
    setObjectName(QStringLiteral("FormValueForm"));
    resize(460, 420);
    // The edit action goes before Save on the toolbar and at the top of the File menu. With an
    // empty menu, value(0) gives null and the action is appended.
    ToolBar1->insertAction(act.FileSave, act.FileEdit);
    if (QMenu *file = MainMenu1->findChild<QMenu *>(QStringLiteral("mmFile")))
        file->insertAction(file->actions().value(0), act.FileEdit);

    auto *top = new QFormLayout;
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    // FormID and FormName stay outside GroupEdit, so they remain visible but are never editable.
    EdFormID = edit("FormID");
    EdFormID->setReadOnly(true);
    EdFormName = edit("FormName");
    EdFormName->setReadOnly(true);
    top->addRow(QStringLiteral("编号"), EdFormID);
    top->addRow(QStringLiteral("名称"), EdFormName);

    GroupEdit = new QGroupBox(this);
    auto *form = new QFormLayout(GroupEdit);
    EdCaption = edit("Caption");
    // The editors' limits mirror checkFormSettings: 100, 20 and 12 characters, a length of 0–12
    // and 0–4 decimals.
    EdCaption->setMaxLength(100);
    BoxLeiXing = new QComboBox(this);
    BoxLeiXing->setObjectName(QStringLiteral("LeiXing"));
    BoxDengJi = new QComboBox(this);
    BoxDengJi->setObjectName(QStringLiteral("DengJi"));
    // Item data carries the stored number, so showRow can select with findData and collect can
    // read the number back.
    BoxDengJi->addItem(QStringLiteral("1"), 1);
    BoxDengJi->addItem(QStringLiteral("2"), 2);
    EdXNO = edit("XNO");
    EdXNO->setMaxLength(20);
    SpinXNOLength = new QSpinBox(this);
    SpinXNOLength->setObjectName(QStringLiteral("XNOLength"));
    SpinXNOLength->setRange(0, 12);
    BoxXNOStyle = new QComboBox(this);
    BoxXNOStyle->setObjectName(QStringLiteral("XNOStyle"));
    const char *styles[] = {"0 不编号", "1 编首-流水号", "2 编首-年月日流水号", "3 编首-年月流水号", "4 编首年份流水号"};
    for (int i = 0; i < 5; ++i)
        BoxXNOStyle->addItem(QString::fromUtf8(styles[i]), i);
    EdXNOBegin = edit("XNOBegin");
    EdXNOBegin->setMaxLength(12);
    ChkSavePrint = new QCheckBox(QStringLiteral("是"), this);
    ChkSavePrint->setObjectName(QStringLiteral("SavePrint"));
    SpinPointLength = new QSpinBox(this);
    SpinPointLength->setObjectName(QStringLiteral("PointLength"));
    SpinPointLength->setRange(0, 4);
    form->addRow(QStringLiteral("标题"), EdCaption);
    form->addRow(QStringLiteral("类别"), BoxLeiXing);
    form->addRow(QStringLiteral("等级"), BoxDengJi);
    form->addRow(QStringLiteral("编号编首"), EdXNO);
    form->addRow(QStringLiteral("长度"), SpinXNOLength);
    form->addRow(QStringLiteral("编号类型"), BoxXNOStyle);
    form->addRow(QStringLiteral("起始"), EdXNOBegin);
    form->addRow(QStringLiteral("先保存再打印"), ChkSavePrint);
    form->addRow(QStringLiteral("保留小数"), SpinPointLength);
    body()->addLayout(top);
    body()->addWidget(GroupEdit);
    body()->addStretch(1);

    bind(act.FileEdit, [this] { FileEditExecute(); });
    bind(act.FileSave, [this] { FileSaveExecute(); });
    SetFormID(QStringLiteral("Ctrl12"));
    InitForm();
    // The editor starts read-only; nothing can be changed until a row is loaded and
    // FileEditExecute runs.
    SetBrowseMode(true);
}

void TFormValueForm::SetBrowseMode(bool browse)
{
    TBaseCtrlForm::SetBrowseMode(browse);
    // FileSaveExecute checks m_editing, so a save is ignored in browse mode.
    m_editing = !browse;
    GroupEdit->setEnabled(!browse);
}

void TFormValueForm::LoadFormRow(const QString &formId)
{
    try {
        m_row = loadFormSettings(db(), formId);
    } catch (const DbError &) {
        m_row.reset();
        ShowMsg(Msg::LoadFailed);
    }
    // The category list is rebuilt from FormStyle when that table exists, otherwise from the
    // distinct LeiXing values already in FormInfo.
    BoxLeiXing->clear();
    guarded([this] {
        const bool styles = db().tableExists(QStringLiteral("FormStyle"));
        QSqlQuery q = db().exec(styles ? QStringLiteral("select Style from FormStyle order by Style")
                                       : QStringLiteral("select distinct LeiXing from FormInfo "
                                                        "where LeiXing is not null order by LeiXing"));
        while (q.next())
            BoxLeiXing->addItem(q.value(0).toString().trimmed());
    }, Msg::LoadFailed);
    // Loading always returns to browse mode and drops unsaved edits. When nothing was loaded, the
    // default row (blank texts, DengJi 1, PointLength 2) is shown and editing stays locked.
    SetBrowseMode(true);
    showRow(m_row.value_or(FormSettingsRow{}));
}

void TFormValueForm::showRow(const FormSettingsRow &r)
{
    EdFormID->setText(r.FormID);
    EdFormName->setText(r.FormName);
    EdCaption->setText(r.Caption);
    // A category missing from the list is appended so the stored value still shows. An empty
    // category leaves the box without a selection unless the list holds an empty item.
    if (!r.LeiXing.isEmpty() && BoxLeiXing->findText(r.LeiXing) < 0)
        BoxLeiXing->addItem(r.LeiXing);
    BoxLeiXing->setCurrentIndex(BoxLeiXing->findText(r.LeiXing));
    // A DengJi or XNOStyle with no matching item leaves that box blank. collect then reads 0 or
    // -1, which checkFormSettings rejects.
    BoxDengJi->setCurrentIndex(BoxDengJi->findData(r.DengJi));
    EdXNO->setText(r.XNO);
    SpinXNOLength->setValue(r.XNOLength);
    BoxXNOStyle->setCurrentIndex(BoxXNOStyle->findData(r.XNOStyle));
    EdXNOBegin->setText(r.XNOBegin);
    ChkSavePrint->setChecked(r.SavePrint);
    SpinPointLength->setValue(r.PointLength);
}

FormSettingsRow TFormValueForm::collect() const
{
    // Starting from m_row keeps FormID and FormName, which no control changes.
    FormSettingsRow r = m_row.value_or(FormSettingsRow{});
    r.Caption = EdCaption->text();
    r.LeiXing = BoxLeiXing->currentText();
    r.DengJi = BoxDengJi->currentData().isValid() ? BoxDengJi->currentData().toInt() : 0;
    r.XNO = EdXNO->text();
    r.XNOLength = SpinXNOLength->value();
    r.XNOStyle = BoxXNOStyle->currentData().isValid() ? BoxXNOStyle->currentData().toInt() : -1;
    r.XNOBegin = EdXNOBegin->text();
    r.SavePrint = ChkSavePrint->isChecked();
    r.PointLength = SpinPointLength->value();
    return r;
}

void TFormValueForm::FileEditExecute()
{
    // Editing needs the form's EditYN right and a loaded row.
    if (!checkRight(Power && Power->EditYN))
        return;
    if (!m_row)
        return;
    SetBrowseMode(false);
    EdCaption->setFocus();
}

void TFormValueForm::FileSaveExecute()
{
    if (!m_editing || !m_row)
        return;
    const FormSettingsRow r = collect();
    const QStringList problems = checkFormSettings(r);
    if (!problems.isEmpty()) {
        prompter().message(QStringLiteral("温馨提示"), problems.join(QLatin1Char('\n')), Prompter::Icon::Information,
                           Prompter::Buttons::Ok);
        return;
    }
    try {
        saveFormSettings(db(), r);
    } catch (const DbError &) {
        ShowMsg(Msg::Failed);
        return;
    }
    // m_row becomes the saved row, so later collect calls start from it.
    m_row = r;
    SetBrowseMode(true);
    ShowMsg(Msg::Done);
}

void TFormValueForm::execModal()
{
    m_modal = true;
    execModalWindow(this);
    m_modal = false;
}

void TFormValueForm::closeEvent(QCloseEvent *e)
{
    // While execModal runs, closing only accepts and hides the window; TBaseCtrlForm's close
    // handling is skipped.
    if (m_modal) {
        e->accept();
        hide();
        return;
    }
    TBaseCtrlForm::closeEvent(e);
}

void openFormValueEditor(TBaseForm &form)
{
    // Without a Power object or its ControlYN right, nothing opens.
    if (!form.Power || !form.Power->ControlYN)
        return;
    // The editor lives on the stack, parented to the form, and is destroyed when the modal run
    // returns.
    TFormValueForm editor(form.host(), &form);
    editor.LoadFormRow(form.FormID);
    editor.execModal();
}

} // namespace modista
