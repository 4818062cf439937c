/*
 * Implements a two-state batch form shared by the purchasing screens, and the single-style
 * purchase sheet built on it. In list state the user double-clicks a waiting style. DataSelExecute
 * then runs the autoMOPrint procedure, unless the style and its waiting-line stamp are unchanged,
 * fills three requirement grids from the MOPrint tables, and calls startBatch, which draws a
 * number and switches to working state. DoPrint marks the batch printed and previews it from
 * MOPrintTP. Only a printed batch can be saved through saveBatch, after which dropBatch empties
 * the grids, restores list state and reruns the style query. The subclass supplies RunQuery,
 * saveBatch and clearBatch, while the base keeps the working, printed and number state.
 */
#include "production/FrmAutoMOPrint.h"
#include "production/PurchasingData.h"
#include "production/PurchasingRules.h"
#include "production/PurchasingTemplates.h"
#include "FramePIC.h"
#include "LazyQueryModel.h"
#include "Prompter.h"
#include "PubClass.h"
#include "PublicUnit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace modista {

using namespace production;

// ---- what both purchasing forms share ----

TPurchaseBatchForm::TPurchaseBatchForm(ModuleHost &host, QWidget *parent) : TBaseQryForm(host, parent)
{
    // The batch panel takes the place of the data panel, and Find is hidden because a batch is
    // entered only from the style list.
    DataPanel->hide();
    act.FileFind->setVisible(false);
    for (QAction *a : {act.FileSave, act.FileCancle, act.PrintDesign})
        a->setVisible(true);
    addToolSeparator();
    addToolButton(act.FileSave);
    addToolButton(act.FileCancle);
    addToolButton(act.PrintDesign);

    // BottomPanel gets a QVBoxLayout whose first item is the number-and-finish bar;
    // TautoMOPrintForm's constructor casts that layout and appends its grids below it, so it must
    // stay a QVBoxLayout.
    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *bar = new QHBoxLayout;
    NumberLabel = new QLabel(this);
    NumberLabel->setObjectName(QStringLiteral("NumberLabel"));
    btnFinish = new QPushButton(QStringLiteral("打印结束"), this);
    btnFinish->setObjectName(QStringLiteral("btnFinish"));
    bar->addWidget(NumberLabel);
    bar->addStretch(1);
    bar->addWidget(btnFinish);
    auto *panel = new QVBoxLayout(BottomPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addLayout(bar);
    // Stretch 2 gives the batch panel more height than the style list in body().
    body()->addWidget(BottomPanel, 2);

    bind(act.FileSave, [this] { FileSaveExecute(); });
    bind(act.FileCancle, [this] { FileCancleExecute(); });
    // btnFinish runs the same FileSaveExecute as the Save action, inside guarded.
    connect(btnFinish, &QPushButton::clicked, this, [this] { guarded([this] { FileSaveExecute(); }); });
}

QTableView *TPurchaseBatchForm::addGrid(LazyQueryModel *model, const QString &name, const QString &accessibleName)
{
    auto *grid = new QTableView(this);
    grid->setObjectName(name);
    grid->setAccessibleName(accessibleName);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->setDefaultSectionSize(22);
    return grid;
}

void TPurchaseBatchForm::showColumns(QTableView *grid, const QList<QPair<QString, int>> &titles)
{
    QAbstractItemModel *m = grid->model();
    // Only as many columns as both the model and the title list have are set: extra model columns
    // keep their headers, and surplus titles are ignored.
    for (int c = 0; c < m->columnCount() && c < titles.size(); ++c) {
        m->setHeaderData(c, Qt::Horizontal, titles.at(c).first);
        grid->setColumnWidth(c, titles.at(c).second);
    }
}

void TPurchaseBatchForm::setListState(bool list)
{
    // In list state only the style grid and Find are usable; in working state the batch panel,
    // Save, Cancel, Print and Finish are. The number label is blank in list state and reads "单号："
    // plus m_number while working.
    m_working = !list;
    DataGrid->setEnabled(list);
    BottomPanel->setEnabled(!list);
    enable(act.FileSave, !list);
    enable(act.FileCancle, !list);
    enable(act.FilePrint, !list);
    enable(act.FileFind, list);
    btnFinish->setEnabled(!list);
    NumberLabel->setText(list ? QString() : QStringLiteral("单号：%1").arg(m_number));
}

void TPurchaseBatchForm::startBatch()
{
    // The number is drawn when the batch starts, so the printed sheet can carry it before the
    // batch is saved; printed is reset so each new batch must be printed before Save is allowed.
    m_number = GetNewSNO();
    m_printed = false;
    setListState(false);
}

bool TPurchaseBatchForm::save()
{
    QString number;
    // When saveBatch throws, guarded returns false and nothing below runs, so the batch, its
    // number and its printed flag stay as they were and the user can retry or cancel.
    if (!guarded([&] { number = saveBatch(); }))
        return false;
    WriteUseLog(pub().Actions.add, number);
    // The number returned by saveBatch replaces the drawn one; dropBatch then blanks the label, so
    // after this it is kept only in m_number and the use log.
    m_number = number;
    dropBatch();
    return true;
}

void TPurchaseBatchForm::dropBatch()
{
    // Printed is cleared and the subclass empties its grids before list state is restored and
    // RunQuery reloads the style list.
    m_printed = false;
    clearBatch();
    setListState(true);
    RunQuery();
}

void TPurchaseBatchForm::FileSaveExecute()
{
    // Outside working state there is no batch, and an unprinted batch is ignored without any
    // message.
    if (!m_working || !m_printed)
        return;
    if (ShowMsg(Msg::ConfirmNoAutoPrint) != Prompter::Ok)
        return;
    save();
}

void TPurchaseBatchForm::FileCancleExecute()
{
    if (!m_working)
        return;
    // An unprinted batch is dropped without a question.
    if (m_printed) {
        switch (ShowMsg(Msg::PrintedSaveFirst)) {
        case Prompter::Yes:
            save(); // a refused save keeps the batch on screen
            return;
        case Prompter::No:
            break;
        // Any other answer, such as closing the prompt, leaves the batch in working state.
        default:
            return;
        }
    }
    dropBatch();
}

// ---- the purchase sheet of one style ----

TautoMOPrintForm::TautoMOPrintForm(ModuleHost &host, QWidget *parent) : TPurchaseBatchForm(host, parent)
{
    SetFormID(QStringLiteral("Sale006"));
    auto *caption = new QLabel(QStringLiteral("双击:待打印的款式"), this);
    // The caption is inserted just above DataGrid, so DataGrid must already be in body().
    body()->insertWidget(body()->indexOf(DataGrid), caption);
    DataGrid->setAccessibleName(QStringLiteral("待打印的款式"));
    // a double click on a style is the way in; the pick actions have no use here
    for (QAction *a : {DataSel, DataSelALL})
        a->setVisible(false);
    connect(DataGrid, &QTableView::doubleClicked, this, [this] { guarded([this] { DataSelExecute(); }); });

    MianLiQuery = new LazyQueryModel(this);
    FuQuery = new LazyQueryModel(this);
    ZhuangQuery = new LazyQueryModel(this);
    PrintQuery = new LazyQueryModel(this);
    PrintQuery->setObjectName(QStringLiteral("MOPrintTP"));
    MianLiGrid = addGrid(MianLiQuery, QStringLiteral("MianLiGrid"), QStringLiteral("布料"));
    FuGrid = addGrid(FuQuery, QStringLiteral("FuGrid"), QStringLiteral("辅料"));
    ZhuangGrid = addGrid(ZhuangQuery, QStringLiteral("ZhuangGrid"), QStringLiteral("罗纹，拉链，撞色"));
    auto *lists = new QHBoxLayout;
    // Three columns with equal stretch, each a label whose buddy is its grid, sit side by side
    // below the number bar.
    for (auto [grid, title] : {std::pair{MianLiGrid, "布料"}, {FuGrid, "辅料"}, {ZhuangGrid, "罗纹，拉链，撞色"}}) {
        auto *column = new QVBoxLayout;
        auto *label = new QLabel(QString::fromUtf8(title), this);
        label->setBuddy(grid);
        column->addWidget(label);
        column->addWidget(grid);
        lists->addLayout(column, 1);
    }
    static_cast<QVBoxLayout *>(BottomPanel->layout())->addLayout(lists, 1);
}

void TautoMOPrintForm::InitForm()
{
    TPurchaseBatchForm::InitForm();
    // The style list is loaded before list state is set, so a fresh form shows the waiting styles
    // with no batch.
    RunQuery();
    setListState(true);
}

void TautoMOPrintForm::RunQuery()
{
    guarded([this] {
        MDataSet->setQuery(db(), waitingStylesSql());
    }, Msg::LoadFailed);
}

void TautoMOPrintForm::DataSelExecute()
{
    const int row = currentRowIndex();
    // A double click during a batch is ignored, so a running batch can be left only through Save,
    // Finish or Cancel.
    if (working() || row < 0)
        return;
    const QString style = MDataSet->value(row, QStringLiteral("ID")).toString().trimmed();
    if (style.isEmpty())
        return;
    guarded([&] {
        // The print table and PrintQuery's rows are emptied first, so a print of the previous
        // batch cannot leak into this one.
        db().exec(QStringLiteral("delete from MOPrintTP"));
        PrintQuery->clearRows();
        // computed afresh unless nothing of the style changed since it was computed last
        const QString stamp = waitingLinesStamp(db(), style);
        // For example, opening style A twice with unchanged waiting lines runs autoMOPrint once; a
        // changed stamp for A, or opening B in between, runs it again.
        if (style != m_lastStyle || stamp != m_lastStamp) {
            // The cache is cleared before the procedure and set again only after its transaction
            // returns, so if autoMOPrint throws, the next double click recomputes.
            m_lastStyle.clear();
            runTransaction(db(), [&] {
                pub().procedures().call(db(), QStringLiteral("autoMOPrint"), {{QStringLiteral("@ID"), style}});
            });
            m_lastStyle = style;
            m_lastStamp = stamp;
        }
        m_style = style;
        // startBatch comes last, so any exception above leaves the form in list state with no
        // batch number.
        openRequirement();
        startBatch();
    });
}

void TautoMOPrintForm::openRequirement()
{
    // When the procedure was skipped, these grids show what the tables still hold from the same
    // style's last computation.
    MianLiQuery->setQuery(db(), QStringLiteral("select Color, Qty, QtyMian, QtyLi from MOPrintMianLi order by Color"));
    showColumns(MianLiGrid, {{QStringLiteral("颜色"), 70}, {QStringLiteral("件数"), 50}, {QStringLiteral("面布"), 60},
                             {QStringLiteral("里布"), 60}});
    FuQuery->setQuery(db(), QStringLiteral("select Name, Unit, Qty from MOPrintFu order by Name"));
    showColumns(FuGrid, {{QStringLiteral("名称"), 90}, {QStringLiteral("单位"), 40}, {QStringLiteral("数量"), 60}});
    ZhuangQuery->setQuery(db(), QStringLiteral("select Name, Color, Qty, Unit from MOPrintZhuang order by Name, Color"));
    showColumns(ZhuangGrid, {{QStringLiteral("名称"), 90}, {QStringLiteral("颜色"), 60}, {QStringLiteral("数量"), 60},
                             {QStringLiteral("单位"), 40}});
}

void TautoMOPrintForm::clearBatch()
{
    m_style.clear();
    for (LazyQueryModel *m : {MianLiQuery, FuQuery, ZhuangQuery, PrintQuery})
        m->clearRows();
}

void TautoMOPrintForm::DoPrint()
{
    if (!working() || !checkRight(Power && Power->PrintYN))
        return;
    // The batch counts as printed before any report is prepared, so Save becomes possible even
    // when the preview fails or, as below, nothing is printed.
    setPrinted();
    const QString picture = stylePictureFile(pub().PicturesFolder, m_style);
    setReportVar(SlotPic, QStringLiteral("PIC"), picture);
    // a style without fabric lines prints nothing, yet counts as printed
    if (MianLiQuery->rowCount() == 0)
        return;
    const StyleFabric fabric = styleFabric(db(), m_style);
    setReportVar(SlotMianQty, QStringLiteral("MianQty"), fabric.mianQty);
    setReportVar(SlotLiQty, QStringLiteral("LiQty"), fabric.liQty);
    setReportVar(SlotMianLiao, QStringLiteral("MianLiao"), fabric.mianLiao);
    setReportVar(SlotLiLiao, QStringLiteral("LiLiao"), fabric.liLiao);
    setReportVar(SlotSNO, QStringLiteral("SNO"), batchNumber());
    setReportVar(SlotStyle, QStringLiteral("ID"), m_style);
    setReportVar(SlotDate, QStringLiteral("SDate"), DateToText(pub().WorkDate));
    // The three requirement lists are read back, merged into side-by-side lines and written to
    // MOPrintTP, which PrintQuery then reads in LineID order.
    writePrintTable(db(), mergeSideBySide(readSheetLists(db())));
    PrintQuery->setQuery(db(), QStringLiteral("select * from MOPrintTP order by LineID"));
    // All rows are fetched so the preview gets the whole sheet, not only the lazily loaded first
    // part.
    PrintQuery->fetchAll();
    host().PreviewFormReport(FormID, PrintQuery, reportNames(), reportValues());
}

void TautoMOPrintForm::DesignReport()
{
    if (!checkRight(Power && Power->ControlYN))
        return;
    // Design may come before any print, so PrintQuery is opened on MOPrintTP here, possibly still
    // empty.
    if (!PrintQuery->isActive())
        PrintQuery->setQuery(db(), QStringLiteral("select * from MOPrintTP order by LineID"));
    host().DesignFormReport(FormID, PrintQuery, 0);
}

QString TautoMOPrintForm::saveBatch()
{
    // The sheet is stored for this batch's style with the current user, the work date and the
    // number drawn at startBatch.
    return saveSheet(db(), *Info, {pub().UserID, pub().UserName, pub().WorkDate, batchNumber()}, m_style);
}

} // namespace modista
