/*
 * Edits warehouse suppliers one record at a time and lists them. TSuplyerForm builds eight line
 * edits and a memo bound to Supplyer fields, trims and checks the code and short name before each
 * save, and finds a record from a typed code or short name. TSuplyerQryForm lists every supplier
 * with filters and a count, and on opening a row hands its code to the supplier form's quick-find.
 * IsNew carries "this save inserts" from NewRecord to SaveRecord.
 */
#include "warehouse/FrmSuplyer.h"
#include "warehouse/WarehouseData.h"
#include "warehouse/WarehouseRules.h"
#include "MessageCatalogue.h"
#include "PickList.h"
#include "PubClass.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>

namespace modista {

TSuplyerForm::TSuplyerForm(ModuleHost &host, QWidget *parent) : TBFrmMulFieldBDForm(host, parent)
{
    SetFormID(QStringLiteral("Stor003"));
    SqlOrder = QStringLiteral(" Order by SupID");
    PLQuick->show();
    edtID->setMinimumWidth(240);
    edtID->setPlaceholderText(QStringLiteral("输入编号或简称并回车"));
    edtID->setToolTip(edtID->placeholderText());
    // boxes and fields run in the same order, so DBEdit1 is the SupID box and DBEdit8 the Mobile
    // box; the loop bound of 8 matches both arrays.
    QLineEdit **boxes[] = {&DBEdit1, &DBEdit2, &DBEdit3, &DBEdit4, &DBEdit5, &DBEdit6, &DBEdit7, &DBEdit8};
    const char *fields[][2] = {{"SupID", "编号"},   {"SupForshort", "简称"}, {"SupName", "名称"},
                               {"LinkMan", "联系人"}, {"Tel", "联系电话"},     {"Fax", "传真"},
                               {"Address", "联系地址"}, {"Mobile", "手机"}};
    for (int i = 0; i < 8; ++i) {
        auto *e = new QLineEdit(plFields);
        e->setObjectName(QStringLiteral("DBEdit%1").arg(i + 1));
        addField(QString::fromUtf8(fields[i][1]), QString::fromLatin1(fields[i][0]), e);
        *boxes[i] = e;
    }
    DBMemo1 = new QPlainTextEdit(plFields);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setMaximumHeight(80);
    addField(QStringLiteral("备注"), QStringLiteral("BeiZhu"), DBMemo1);
    // The find action only asks the host about Stor051, the form id the supplier list sets for
    // itself.
    bind(act.FileFind, [this] { this->host().CheckRightByID(QStringLiteral("Stor051")); });
}

void TSuplyerForm::InitForm()
{
    TBFrmMulFieldBDForm::InitForm();
    if (MDataSet) {
        MDataSet->setCodeFields({QStringLiteral("SupID")});
        MDataSet->setFieldTitle(QStringLiteral("SupID"), QStringLiteral("编号"));
        MDataSet->setFieldTitle(QStringLiteral("SupForshort"), QStringLiteral("简称"));
    }
}

void TSuplyerForm::NewRecord()
{
    TBFrmMulFieldBDForm::NewRecord();
    // True only when the base call really left browse mode; SaveRecord hands it to the supplier
    // check.
    IsNew = !isBrowsing();
}

void TSuplyerForm::CopyRecord()
{
    TBFrmMulFieldBDForm::CopyRecord();
    // DBEdit1 is the SupID box, so a copy starts at its code.
    DBEdit1->setFocus();
}

bool TSuplyerForm::SaveRecord()
{
    if (!MDataSet || isBrowsing())
        return false;
    // Editor contents reach the record first, so the reads below see what was typed.
    postEdits();
    const QString code = fieldValue(QStringLiteral("SupID")).toString().trimmed();
    const QString shortName = fieldValue(QStringLiteral("SupForshort")).toString().trimmed();
    // guarded gives false when the check throws; IsNew lets the check tell a new supplier from an
    // edited one.
    if (!guarded([&] { warehouse::checkSupplier(db(), code, shortName, IsNew); }))
        return false;
    // The trimmed values are written back, so the stored code and short name carry no surrounding
    // spaces.
    setFieldValue(QStringLiteral("SupID"), code);
    setFieldValue(QStringLiteral("SupForshort"), shortName);
    if (!TBFrmMulFieldBDForm::SaveRecord())
        return false;
    // After the first successful save, later saves of the same record go through as edits.
    IsNew = false;
    return true;
}

void TSuplyerForm::FindRecord()
{
    if (!MDataSet || !isBrowsing())
        return;
    QString code;
    // The box may hold a code or a short name; supplierCodeFor turns it into the code the filter
    // below matches in any case.
    if (!guarded([&] { code = warehouse::supplierCodeFor(db(), edtID->text()); }, Msg::LoadFailed))
        return;
    SqlWhere = QStringLiteral("lower(SupID) = lower(?)");
    SqlParams = {code};
    TBFrmMulFieldBDForm::FindRecord();
    // The filter lives for this one find only, so later queries of the form run unfiltered.
    SqlWhere.clear();
    SqlParams.clear();
}

// ---- supplier list ----

TSuplyerQryForm::TSuplyerQryForm(ModuleHost &host, QWidget *parent) : TBaseQryForm(host, parent)
{
    SetFormID(QStringLiteral("Stor051"));
    SqlSelect = QStringLiteral("select * from Supplyer");
    SqlOrder = QStringLiteral(" order by SupID");
    SumSQL = QStringLiteral("select count(*) as Sum from Supplyer");
    KeyField = QStringLiteral("SupID");
    addFilterEdit(QStringLiteral("编号"), QStringLiteral("SupID"));
    addFilterEdit(QStringLiteral("电话"), QStringLiteral("Tel_L"));
    addFilterEdit(QStringLiteral("名称"), QStringLiteral("SupForshort_L"));
    addSumField(QStringLiteral("总条目："), QStringLiteral("Sum"));
}

void TSuplyerQryForm::InitForm()
{
    TBaseQryForm::InitForm();
    // The list fills as soon as the form opens.
    RunQuery();
}

void TSuplyerQryForm::DataSelExecute()
{
    // A row with a blank code is not taken.
    if (rowField(currentRow(), QStringLiteral("SupID")).toString().trimmed().isEmpty())
        return;
    TBaseQryForm::DataSelExecute();
}

void TSuplyerQryForm::OpenRecord(const QVariantMap &row)
{
    const QString code = rowField(row, QStringLiteral("SupID")).toString().trimmed();
    if (code.isEmpty() || !host().CheckRightByID(QStringLiteral("Stor003")))
        return;
    auto *f = qobject_cast<TSuplyerForm *>(host().moduleForm(QStringLiteral("Stor003")));
    // Only a supplier form that is browsing takes the code, so a record being edited there is left
    // alone.
    if (!f || !f->isBrowsing())
        return;
    f->edtID->setText(code);
    f->FindRecord();
}

} // namespace modista
