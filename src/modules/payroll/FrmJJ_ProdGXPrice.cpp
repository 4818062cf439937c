/*
 * Edits a style's process price list: master fields for style, number, date and writer, one line
 * per process, and a fixed-width grid of every process beside the lines. declarePriceList ties the
 * lines' GXName to JJ_GX names and has the engine refuse deleting a list that piece work still
 * relies on. InitForm builds the grid and rewires the quick find, so it must run before either is
 * used; double-clicking a process adds it as a line while editing, and Enter in the quick-find box
 * loads a style's current list while browsing.
 */
#include "payroll/FrmJJ_ProdGXPrice.h"
#include "payroll/FrmJJ_CC.h"
#include "payroll/PayrollData.h"
#include "DocumentEngine.h"
#include "PubClass.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QSqlTableModel>
#include <QTableView>
#include <QVBoxLayout>

namespace modista {


namespace payroll {

void declarePriceList(DocumentEngine &engine)
{
    engine.requireCode(QStringLiteral("GXName"), QStringLiteral("JJ_GX"), QStringLiteral("Name"));
    engine.setQuantityColumn({});
    // Only deletions are checked; replacing a list's lines passes.
    engine.beforeReplace = [](Database &server, LocalStore &, const QString &sno, bool removing) {
        if (removing)
            requirePriceListUnused(server, sno);
    };
}

} // namespace payroll

TJJ_ProdGXPriceForm::TJJ_ProdGXPriceForm(ModuleHost &host, QWidget *parent) : TBFrmMulDataSetForm(host, parent) {}

void TJJ_ProdGXPriceForm::InitForm()
{
    // The form ID is set before the base setup runs.
    SetFormID(QStringLiteral("JJ002"));
    TBFrmMulDataSetForm::InitForm();
    if (!engine())
        return;
    payroll::declarePriceList(*engine());
    // The total counts the rows of Info's second table.
    SumSQL = QStringLiteral("select count(*) as 工序数 from %1").arg(Info->TBName2);
    auto *prod = static_cast<QLineEdit *>(addMasterField(QStringLiteral("款式"), QStringLiteral("ProdID"), nullptr, 1, 0));
    Q_UNUSED(prod)
    auto *sno = static_cast<QLineEdit *>(addMasterField(QStringLiteral("记录编号"), QStringLiteral("SNO"), nullptr, 1, 2));
    sno->setProperty("alwaysReadOnly", true);
    sno->setEnabled(false);
    addMasterField(QStringLiteral("记录日期"), QStringLiteral("SDate"), nullptr, 2, 0);
    addMasterField(QStringLiteral("记录"), QStringLiteral("Writer"), nullptr, 2, 2)->setEnabled(false);

    // Two columns, code and name, of every process in code order.
    GXDataSet = new QStandardItemModel(0, 2, this);
    guarded([this] { payroll::fillModel(GXDataSet, db().exec(QStringLiteral("select ID, Name from JJ_GX order by ID")), 2); },
            Msg::LoadFailed);
    GXDataSet->setHeaderData(0, Qt::Horizontal, QStringLiteral("编码"));
    GXDataSet->setHeaderData(1, Qt::Horizontal, QStringLiteral("工序名称"));
    GXGrid = new QTableView(this);
    GXGrid->setObjectName(QStringLiteral("GXGrid"));
    GXGrid->setAccessibleName(QStringLiteral("全部工序"));
    GXGrid->setModel(GXDataSet);
    GXGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GXGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    GXGrid->verticalHeader()->hide();
    GXGrid->setFixedWidth(240);
    GXGrid->horizontalHeader()->setStretchLastSection(true);
    connect(GXGrid, &QTableView::doubleClicked, this, [this] { GXGridDblClick(); });
    // The line grid is taken out of the body and put back at its old place inside a row with the
    // process grid, so the body's order holds; the lines take the spare width.
    const int at = body()->indexOf(DataGrid);
    body()->removeWidget(DataGrid);
    auto *lines = new QHBoxLayout;
    lines->addWidget(DataGrid, 1);
    lines->addWidget(GXGrid);
    body()->insertLayout(at, lines, 1);
    // the quick find looks for a style's price list
    edtSNOQ->setPlaceholderText(QStringLiteral("款式"));
    // Every existing Enter handler on the quick-find box is dropped so only the style search runs.
    disconnect(edtSNOQ, &QLineEdit::returnPressed, nullptr, nullptr);
    connect(edtSNOQ, &QLineEdit::returnPressed, this, [this] { edtSNOQKeyPress(); });
    SetBrowseMode(true);
}

void TJJ_ProdGXPriceForm::GXGridDblClick()
{
    // Acts only while editing and with a process selected.
    if (m_browse || GXDataSet->rowCount() == 0 || !GXGrid->currentIndex().isValid())
        return;
    const QString name = GXDataSet->data(GXDataSet->index(GXGrid->currentIndex().row(), 1)).toString().trimmed();
    int blank = -1;
    // Removed lines are skipped; a line already holding this process ends the call, so no process
    // appears twice, and the first line with an empty process is remembered for reuse.
    for (int row = 0, rows = DetailQuery->rowCount(); row < rows; ++row) {
        if (isRemoved(row))
            continue;
        const QString has = lineValue(row, QStringLiteral("GXName")).toString().trimmed();
        if (has == name)
            return;
        if (has.isEmpty() && blank < 0)
            blank = row;
    }
    // e.g. lines A, empty, B and a double-click on C put C into the second line; with no empty
    // line a new one is appended.
    const int row = blank >= 0 ? blank : appendLine();
    setLineValue(row, QStringLiteral("GXName"), name);
    refreshSums();
}

void TJJ_ProdGXPriceForm::edtSNOQKeyPress()
{
    const QString style = edtSNOQ->text().trimmed();
    // Only while browsing, so a document being edited is never replaced.
    if (style.isEmpty() || !m_browse)
        return;
    guarded([&] {
        const QString sno = db().scalar(QStringLiteral("select c.SNO from vJJ_ProdGXCurrent c where upper(c.ProdID) = upper(?)"),
                                        {style})
                                .toString()
                                .trimmed();
        // A style with no current list leaves the form as it is.
        if (sno.isEmpty())
            return;
        SetSNO(sno);
        LoadDocument();
    });
}

bool TJJ_ProdGXPriceForm::BeforeLinePost(int row)
{
    // A line with no process is not posted.
    return !lineValue(row, QStringLiteral("GXName")).toString().trimmed().isEmpty();
}

bool TJJ_ProdGXPriceForm::CheckBeforeSave()
{
    // A list with no lines is refused without a message; an empty style shows one and takes focus.
    if (!DetailQuery || DetailQuery->rowCount() == 0)
        return false;
    auto *prod = plMaster->findChild<QLineEdit *>(QStringLiteral("ProdID"));
    if (prod && prod->text().trimmed().isEmpty()) {
        ShowMsg(Msg::CustomerEmpty);
        prod->setFocus();
        return false;
    }
    return TBFrmMulDataSetForm::CheckBeforeSave();
}

} // namespace modista
