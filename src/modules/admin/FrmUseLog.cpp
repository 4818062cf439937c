/*
 * A query form over the vUseLog view, filtered by a date range, form name, user and document
 * number, and listed newest first. The two combo boxes get the distinct values found in the view
 * through a choice loader registered in InitForm. Printing passes the date range as report
 * variables, and opening a row hands its DanJu and SNO to openDocument.
 */
#include "admin/FrmUseLog.h"
#include "BFrmMulDataSet.h"
#include "PickList.h"
#include "PublicUnit.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>

#include <QSqlQuery>

namespace modista {

namespace {

void fillDistinct(TBaseForm &form, QComboBox *box, const QString &column)
{
    // Lists the column's distinct non-null values, trimmed, with no item selected and whatever the
    // user had typed kept as the edit text. column is spliced into the SQL, and both callers pass
    // literal column names. A failure is reported as LoadFailed.
    form.guarded(
        [&] {
            QStringList items;
            QSqlQuery q = form.db().exec(
                QStringLiteral("select distinct %1 from vUseLog where %1 is not null order by %1").arg(column));
            while (q.next())
                items << q.value(0).toString().trimmed();
            const QString typed = box->currentText();
            box->clear();
            box->addItems(items);
            box->setCurrentIndex(-1);
            box->setEditText(typed);
        },
        Msg::LoadFailed);
}

} // namespace

TUseLogForm::TUseLogForm(ModuleHost &host, QWidget *parent) : TBaseQryForm(host, parent)
{
    SetFormID(QStringLiteral("Ctrl14"));
    SqlSelect = QStringLiteral("select * from vUseLog");
    // ID breaks ties between entries with the same UseTime, so the order holds across reloads.
    SqlOrder = QStringLiteral(" order by UseTime desc, ID desc");
    UniqueKey = {QStringLiteral("ID")};
    const QDate today = QDate::currentDate();
    DTP1 = addFilterDate(QStringLiteral("日期"), QStringLiteral("DTP1"), today.addDays(-7));
    DTP2 = addFilterDate(QStringLiteral("到"), QStringLiteral("DTP2"), today.addDays(1));
    FormName = addFilterCombo(QStringLiteral("界面"), QStringLiteral("FormName"));
    Users = addFilterCombo(QStringLiteral("操作人"), QStringLiteral("Users"));
    SNO = addFilterEdit(QStringLiteral("单号"), QStringLiteral("SNO"));
}

void TUseLogForm::InitForm()
{
    TBaseQryForm::InitForm();
    addChoiceLoader([this] {
        fillDistinct(*this, FormName, QStringLiteral("FormName"));
        fillDistinct(*this, Users, QStringLiteral("Users"));
    });
    BuildWhere();
}

void TUseLogForm::DoPrint()
{
    // Report variables 2 and 3 carry the date range as text into the report.
    setReportVar(2, QStringLiteral("DT1"), DateToText(DTP1->date()));
    setReportVar(3, QStringLiteral("DT2"), DateToText(DTP2->date()));
    TBaseQryForm::DoPrint();
}

void TUseLogForm::OpenRecord(const QVariantMap &row)
{
    openDocument(rowField(row, QStringLiteral("DanJu")).toString().trimmed(),
                 rowField(row, QStringLiteral("SNO")).toString().trimmed());
}

} // namespace modista
