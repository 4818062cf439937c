/*
 * Provides the material master form "Stor002", which edits one material at a time, and the
 * material list "Stor050", which also serves as a pick list. The list opens a row in the master
 * form through showMaterial, which checks the user's right and hands the code to showCode; the
 * form only jumps to it while browsing. SelectMaterialForEdit runs the list in mode 2, so a chosen
 * code lands in a given edit box. Modes from 3 up append a line to the target data set instead.
 * Both forms load the material class names into their combo boxes through warehouse::names.
 */
#include "warehouse/FrmMaterials.h"
#include "warehouse/FrmStockQry.h"
#include "LineFill.h"
#include "warehouse/WarehouseData.h"
#include "warehouse/WarehouseRules.h"
#include "LazyQueryModel.h"
#include "MessageCatalogue.h"
#include "PickList.h"
#include "PubClass.h"
#include "PublicUnit.h"
#include "warehouse/SupplierPicker.h"

#include <QAction>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace modista {

TMaterialsForm::TMaterialsForm(ModuleHost &host, QWidget *parent) : TBFrmMulFieldBDForm(host, parent)
{
    SetFormID(QStringLiteral("Stor002"));
    SqlOrder = QStringLiteral(" Order by MateID");
    PLQuick->show();
    edtID->setMinimumWidth(240);
    // Each edit box is parented to plFields and tied to its table field by addField; its object
    // name lets it be found by name.
    auto edit = [this](const char *label, const char *field, const char *name) {
        auto *e = new QLineEdit(plFields);
        e->setObjectName(QString::fromLatin1(name));
        addField(QString::fromUtf8(label), QString::fromLatin1(field), e);
        return e;
    };
    DBEID = edit("编号", "MateID", "DBEID");
    DBEName = edit("名称", "MateName", "DBEName");
    DBESize = edit("规格", "GuiGe", "DBESize");
    DBEdit3 = edit("单位", "Unit", "DBEdit3");
    cbStyle = new QComboBox(plFields);
    cbStyle->setObjectName(QStringLiteral("cbStyle"));
    cbStyle->setEditable(true);
    addField(QStringLiteral("类别"), QStringLiteral("ClassName"), cbStyle);
    DBEStor = edit("摆放仓位", "Stor", "DBEStor");
    DBEGYS = edit("厂商", "SupID", "DBEGYS");
    btnSel = addPickButton(DBEGYS, QStringLiteral("btnSel"), QStringLiteral("选择厂商"));
    // The supplier picker writes into the field only while editing, and SetBrowseMode also
    // disables the button while browsing.
    connect(btnSel, &QAction::triggered, this, [this] {
        if (!isBrowsing())
            SelectSupplierForEdit(pub(), 1, DBEGYS);
    });
    DBEdit1 = edit("库存上限", "QtyH", "DBEdit1");
    DBEdit2 = edit("库存下限", "QtyL", "DBEdit2");
    DBMRemark = new QPlainTextEdit(plFields);
    DBMRemark->setObjectName(QStringLiteral("DBMRemark"));
    DBMRemark->setMaximumHeight(80);
    addField(QStringLiteral("备注"), QStringLiteral("BeiZhu"), DBMRemark);
    // Find is routed through the host's right check for "Stor050", the material list's form ID.
    bind(act.FileFind, [this] { this->host().CheckRightByID(QStringLiteral("Stor050")); });
}

void TMaterialsForm::InitForm()
{
    // The class names are filled before the base InitForm. A failure is reported as LoadFailed,
    // and the rest of InitForm runs either way.
    guarded([this] { FillComboBox(cbStyle, warehouse::names(db(), warehouse::NameList::MaterialClasses)); },
            Msg::LoadFailed);
    TBFrmMulFieldBDForm::InitForm();
    if (MDataSet) {
        // Once the data set exists, MateID is declared its code field, and the code and name
        // fields get their captions.
        MDataSet->setCodeFields({QStringLiteral("MateID")});
        MDataSet->setFieldTitle(QStringLiteral("MateID"), QStringLiteral("编号"));
        MDataSet->setFieldTitle(QStringLiteral("MateName"), QStringLiteral("名称"));
    }
    // The form starts in browse mode, which also disables the supplier button.
    SetBrowseMode(true);
}

void TMaterialsForm::SetBrowseMode(bool browse)
{
    TBFrmMulFieldBDForm::SetBrowseMode(browse);
    if (btnSel)
        btnSel->setEnabled(!browse);
}

void TMaterialsForm::NewRecord()
{
    TBFrmMulFieldBDForm::NewRecord();
    // IsNew is set only when the base NewRecord actually left browse mode.
    IsNew = !isBrowsing();
}

void TMaterialsForm::CopyRecord()
{
    TBFrmMulFieldBDForm::CopyRecord();
    DBEID->setFocus();
}

bool TMaterialsForm::SaveRecord()
{
    if (!MDataSet || isBrowsing())
        return false;
    // Pending widget edits are posted first, so that fieldValue reads what the user typed.
    postEdits();
    const QString code = fieldValue(QStringLiteral("MateID")).toString().trimmed();
    // a code taken by another material, in any case, the table refuses on save
    if (!guarded([&] { warehouse::checkMaterial(code, fieldValue(QStringLiteral("MateName")).toString()); }))
        return false;
    // The trimmed code is written back before saving, so " M01 " is stored as "M01".
    setFieldValue(QStringLiteral("MateID"), code);
    if (!TBFrmMulFieldBDForm::SaveRecord())
        return false;
    // IsNew is cleared only after the base save succeeds.
    IsNew = false;
    return true;
}

void TMaterialsForm::showCode(const QString &code)
{
    if (!isBrowsing())
        return; // an unsaved material stays on screen
    // The code goes into the quick-search box, where FindRecord looks it up.
    edtID->setText(code.trimmed());
    FindRecord();
}

// ---- material list ----

TMaterialsQryForm::TMaterialsQryForm(ModuleHost &host, QWidget *parent) : TBaseQryForm(host, parent)
{
    SetFormID(QStringLiteral("Stor050"));
    SqlSelect = QStringLiteral("select * from vMaterials");
    SqlOrder = QStringLiteral(" order by MateID");
    SumSQL = QStringLiteral("select count(*) as Sum from vMaterials");
    KeyField = QStringLiteral("MateID");
    ClassName = addFilterCombo(QStringLiteral("所属类别"), QStringLiteral("ClassName"));
    ClassName->setMinimumWidth(140);
    guarded([this] {
        FillComboBox(ClassName, warehouse::names(db(), warehouse::NameList::MaterialClasses));
        // An empty first entry is inserted and selected, so the class filter starts out filtering
        // nothing.
        ClassName->insertItem(0, QString());
        ClassName->setCurrentIndex(0);
    }, Msg::LoadFailed);
    SupID = addFilterEdit(QStringLiteral("厂商"), QStringLiteral("SupID"));
    QAction *sup = addPickButton(SupID, QStringLiteral("btnSup"), QStringLiteral("选择厂商"));
    // Unlike the master form, the list's supplier picker has no browse-mode test.
    connect(sup, &QAction::triggered, this, [this] { SelectSupplierForEdit(pub(), 1, SupID); });
    addFilterEdit(QStringLiteral("编号"), QStringLiteral("MateID_L"));
    addFilterEdit(QStringLiteral("标准规格"), QStringLiteral("GuiGe_L"));
    addFilterEdit(QStringLiteral("名称"), QStringLiteral("MateName_L"));
    addSumField(QStringLiteral("总条目："), QStringLiteral("Sum"));
}

void TMaterialsQryForm::InitForm()
{
    TBaseQryForm::InitForm();
    // The list runs its query as soon as it opens.
    RunQuery();
}

void TMaterialsQryForm::DataSelExecute()
{
    // A row without a material code is never picked.
    if (rowField(currentRow(), QStringLiteral("MateID")).toString().trimmed().isEmpty())
        return;
    // Modes below 3 go to the base class; mode 2 writes the code into the target edit. From mode 3
    // up, the row becomes a new line of TargetDataSet.
    if (QueryMode < 3) {
        TBaseQryForm::DataSelExecute();
        return;
    }
    if (!TargetDataSet)
        return;
    // The line is built with mode 4 whatever QueryMode is, and Picked records that a line was
    // added.
    TargetDataSet->appendRow(lines::fromListRow(currentRow(), 4, false));
    Picked = true;
}

void TMaterialsQryForm::OpenRecord(const QVariantMap &row)
{
    showMaterial(host(), rowField(row, QStringLiteral("MateID")).toString());
}

void showMaterial(ModuleHost &host, const QString &code)
{
    // A blank code, or a missing right for "Stor002", opens nothing.
    if (code.trimmed().isEmpty() || !host.CheckRightByID(QStringLiteral("Stor002")))
        return;
    // If the host's form is not a TMaterialsForm, the cast yields null and nothing is shown.
    if (auto *f = qobject_cast<TMaterialsForm *>(host.moduleForm(QStringLiteral("Stor002"))))
        f->showCode(code);
}

bool SelectMaterialForEdit(ModuleHost &host, QLineEdit *edit)
{
    auto list = makeForm<TMaterialsQryForm>(host);
    list->SetQueryMode(2);
    list->SetTargetEdit(edit);
    // Returns whatever runPickList reports for the pick.
    return runPickList(*list);
}

} // namespace modista
