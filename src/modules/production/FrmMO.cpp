/*
 * Production order screen with the waiting styles on the left and one order on the right, all
 * driven by an in-memory draft, m_draft, that the production helpers build, load and store. In
 * browse mode the draft is a loaded order, and Prior, Next and Last step through orderNumbers
 * starting from the shown number. New starts a draft, and double clicks add styles through
 * chooseStyle. schedule fills the cross table and measurement sheet, either at once or via
 * btnGetData when settings.mlx is set. save checks the header fields, stores the draft with
 * saveDraft and reloads it as the shown order. showDraft renders the draft to the screen models,
 * and fillPrintModels renders it to the report's three sources.
 */
#include "production/FrmMO.h"
#include "FormReports.h"
#include "FramePIC.h"
#include "LazyQueryModel.h"
#include "MessageCatalogue.h"
#include "PubClass.h"
#include "PublicUnit.h"
#include "SelectForms.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace modista {

using namespace production;

namespace {

// a measurement as the sheet shows it: no trailing zeros
QString measure(const QVariant &v)
{
    // Invalid, null and blank values give an empty cell rather than a zero; anything else is
    // formatted as a double.
    if (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty())
        return {};
    return LazyQueryModel::displayText(v.toDouble());
}

QStandardItem *cell(const QVariant &v)
{
    auto *it = new QStandardItem;
    // The value is stored as given in EditRole, and only Int values are right-aligned, so callers
    // align measurement strings themselves.
    it->setData(v, Qt::EditRole);
    it->setEditable(false);
    if (v.typeId() == QMetaType::Int)
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return it;
}

// Zero becomes a null variant and shows as an empty cell; any other quantity stays an Int and is
// right-aligned by cell.
QVariant qtyCell(int v) { return v == 0 ? QVariant() : QVariant(v); }

} // namespace

TMOForm::TMOForm(ModuleHost &host, QWidget *parent) : TBaseQryForm(host, parent)
{
    SetFormID(kProductionOrderForm);
    DataPanel->hide();
    SumPL->hide();

    for (QAction *a : {act.FileNew, act.FileSave, act.FileCancle})
        a->setVisible(true);
    // The inherited toolbar is cleared and rebuilt in this form's order; Find, the pick actions
    // and First are hidden below because navigation here is by order number.
    ToolBar1->clear();
    for (QAction *a : {act.FileNew, act.FileSave, act.FileCancle})
        addToolButton(a);
    addToolSeparator();
    for (QAction *a : {act.LoadPrior, act.LoadNext, act.LoadLast})
        addToolButton(a);
    addToolSeparator();
    addToolButton(act.FilePrint);
    addToolButton(act.PrintDesign);
    addToolSeparator();
    addToolButton(act.FileClose);
    for (QAction *a : {act.FileFind, DataSel, DataSelALL, act.LoadFirst})
        a->setVisible(false);

    // the waiting list on the left, the order on the right
    auto *left = new QFrame(this);
    auto *lv = new QVBoxLayout(left);
    lv->setContentsMargins(2, 2, 2, 2);
    auto *hint = new QLabel(QStringLiteral("1、双击 进行选择款式"), left);
    lv->addWidget(hint);
    WaitingList = new LazyQueryModel(this);
    WaitingList->setObjectName(QStringLiteral("SumDataSet"));
    WaiteGrid = new QTableView(left);
    WaiteGrid->setObjectName(QStringLiteral("WaiteGrid"));
    WaiteGrid->setAccessibleName(QStringLiteral("待排款式"));
    WaiteGrid->setModel(WaitingList);
    WaiteGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    WaiteGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    WaiteGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    WaiteGrid->verticalHeader()->hide();
    hint->setBuddy(WaiteGrid);
    lv->addWidget(WaiteGrid, 1);
    btnGetData = new QPushButton(QStringLiteral("2、点击本按钮 执行排单"), left);
    btnGetData->setObjectName(QStringLiteral("btnGetData"));
    lv->addWidget(btnGetData);
    left->setMinimumWidth(170);

    auto *right = new QFrame(this);
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(2, 2, 2, 2);
    auto *master = new QFrame(right);
    master->setObjectName(QStringLiteral("plMaster"));
    auto *g = new QGridLayout(master);
    g->setContentsMargins(2, 2, 2, 2);
    // box puts each label at grid column col*2 and its edit at col*2+1, so logical column 2 takes
    // grid columns 4 and 5; the edit's object name and field property are both the field name.
    auto box = [&](const QString &label, const char *name, int row, int col, int span = 1) {
        auto *l = new QLabel(label, master);
        auto *e = new QLineEdit(master);
        e->setObjectName(QString::fromLatin1(name));
        e->setProperty("field", QString::fromLatin1(name));
        l->setBuddy(e);
        g->addWidget(l, row, col * 2);
        g->addWidget(e, row, col * 2 + 1, 1, span);
        return e;
    };
    edSNO = box(QStringLiteral("单号："), "SNO", 0, 0);
    edSDate = box(QStringLiteral("日期："), "SDate", 0, 1);
    edWriter = box(QStringLiteral("制单："), "Writer", 0, 2);
    edID = box(QStringLiteral("款式："), "ID", 1, 0);
    edSumQty = box(QStringLiteral("总数量："), "SumQty", 1, 1);
    edLimitDate = box(QStringLiteral("交货期："), "LimitDate", 1, 2);
    edKNO = box(QStringLiteral("加工厂："), "KNO", 2, 0);
    edForshort = new QLineEdit(master);
    edForshort->setObjectName(QStringLiteral("Forshort"));
    edForshort->setReadOnly(true);
    edForshort->setAccessibleName(QStringLiteral("加工厂简称"));
    // The short name and the picker sit in grid columns 2 and 3 of row 2, between the KNO edit and
    // the WeiList pair in columns 4 and 5.
    g->addWidget(edForshort, 2, 2);
    btnAll = new QPushButton(QStringLiteral("选择加工厂…"), master);
    btnAll->setObjectName(QStringLiteral("btnAll"));
    g->addWidget(btnAll, 2, 3);
    edWeiList = box(QStringLiteral("开位尺码："), "WeiList", 2, 2);
    edBeiZhu = box(QStringLiteral("备注："), "BeiZhu", 3, 0, 5);
    // These fields only show values from the draft and are never typed.
    for (QLineEdit *e : {edSNO, edSDate, edWriter, edWeiList, edSumQty})
        e->setReadOnly(true);
    edLimitDate->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    rv->addWidget(master);

    Detail = new QStandardItemModel(this);
    Detail->setObjectName(QStringLiteral("MDataSet"));
    // DataGrid shows a model rebuilt by showDraft rather than a query, so its columns can follow
    // each order's quantity titles.
    DataGrid->setModel(Detail);
    DataGrid->setAccessibleName(QStringLiteral("生产单明细"));
    DataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MOBOM = new QStandardItemModel(this);
    MOBOM->setObjectName(QStringLiteral("MOBOM"));
    MOWeiGrid = new QTableView(right);
    MOWeiGrid->setObjectName(QStringLiteral("MOWeiGrid"));
    MOWeiGrid->setAccessibleName(QStringLiteral("尺寸表"));
    MOWeiGrid->setModel(MOBOM);
    MOWeiGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *split = new QSplitter(Qt::Vertical, right);
    split->addWidget(DataGrid);
    split->addWidget(MOWeiGrid);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    rv->addWidget(split, 1);

    auto *outer = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(left);
    outer->addWidget(right);
    outer->setStretchFactor(1, 1);
    body()->addWidget(outer, 1);

    PrintDetail = new QStandardItemModel(this);
    PrintSheet = new QStandardItemModel(this);
    KWDataSet = new QStandardItemModel(this);
    KWDataSet->setObjectName(QStringLiteral("KWDataSet"));
    // The measurement sheet and the style pictures are attached as further report sources of
    // PrintDetail, so fillPrintModels must fill all three before a preview or design.
    attachReportSource(PrintDetail, report::kSource2, PrintSheet);
    attachReportSource(PrintDetail, report::kSource3, KWDataSet);

    // The inherited handlers are unbound so that Prior, Next and Last step through order numbers
    // via move.
    unbind(act.LoadPrior);
    unbind(act.LoadNext);
    unbind(act.LoadLast);
    bind(act.FileNew, [this] { FileNewExecute(); });
    bind(act.FileSave, [this] { FileSaveExecute(); });
    bind(act.FileCancle, [this] { FileCancleExecute(); });
    bind(act.LoadPrior, [this] { move(0); });
    bind(act.LoadNext, [this] { move(1); });
    bind(act.LoadLast, [this] { move(2); });
    connect(WaiteGrid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { WaiteGridDblClick(i.row()); });
    connect(btnGetData, &QPushButton::clicked, this, [this] { btnGetDataClick(); });
    connect(btnAll, &QPushButton::clicked, this, [this] { btnAllClick(); });
    connect(edKNO, &QLineEdit::editingFinished, this, [this] {
        guarded([&] { edForshort->setText(factoryName(db(), edKNO->text())); });
    });
}

void TMOForm::InitForm()
{
    TBaseQryForm::InitForm();
    // Browse mode is set before anything is loaded, so the form starts unable to edit even if a
    // load below fails.
    SetBrowseMode(true);
    openWaitingList();
    // The last number in orderNumbers is shown first; with no orders the order side stays empty.
    const QStringList orders = orderNumbers(db());
    if (!orders.isEmpty())
        ShowCurrentOrder(orders.last());
}

void TMOForm::SetBrowseMode(bool browse)
{
    TBaseForm::SetBrowseMode(browse);
    m_editing = !browse;
    enable(act.FilePrint, true);
    enable(act.PrintDesign, true);
    // Once a draft is scheduled its styles are fixed, and the waiting list and btnGetData stay off
    // until a new draft; btnGetData also needs the mlx setting and at least one chosen style.
    WaiteGrid->setEnabled(!browse && !m_draft.scheduled);
    btnGetData->setEnabled(!browse && m_draft.settings.mlx && !m_draft.styles.isEmpty() && !m_draft.scheduled);
    btnAll->setEnabled(!browse);
    for (QLineEdit *e : {edID, edLimitDate, edKNO, edBeiZhu})
        e->setReadOnly(browse);
    // edID is made read-only again after the loop, so it can never be typed, even in edit mode.
    edID->setReadOnly(true); // styles come from the waiting list
}

void TMOForm::showEvent(QShowEvent *e)
{
    TBaseQryForm::showEvent(e);
    // Only a list that was already opened is refreshed when the form is shown.
    if (WaitingList->isActive())
        guarded([this] { openWaitingList(); });
}

void TMOForm::openWaitingList()
{
    WaitingList->setQuery(db(), QStringLiteral("select ID, Qty from vOrderForMO order by ID"));
    WaitingList->setHeaderData(0, Qt::Horizontal, QStringLiteral("款式"));
    WaitingList->setHeaderData(1, Qt::Horizontal, QStringLiteral("总数量"));
    WaiteGrid->setColumnWidth(0, 80);
    WaiteGrid->setColumnWidth(1, 60);
}

void TMOForm::FileNewExecute()
{
    if (m_editing || !checkRight(Power && Power->NewYN))
        return;
    guarded([this] {
        WriteUseLog(pub().Actions.add);
        m_draft = startDraft(db(), pub().UserName, pub().WorkDate);
        // Clearing m_shown means no saved order counts as shown while the draft is open.
        m_shown.clear();
        showDraft();
        SetBrowseMode(false);
        openWaitingList();
    });
}

void TMOForm::WaiteGridDblClick(int row)
{
    // Double clicks count only while an unscheduled draft is being edited, and only on an existing
    // row.
    if (!m_editing || m_draft.scheduled || row < 0 || row >= WaitingList->rowCount())
        return;
    const QString style = WaitingList->value(row, 0).toString().trimmed();
    guarded([&] {
        // When chooseStyle refuses the style, nothing on screen changes.
        if (!chooseStyle(db(), m_draft, style))
            return;
        showDraft();
        // With mlx set, several styles may be picked, and SetBrowseMode runs again so btnGetData
        // is enabled now that styles is not empty; without mlx the first pick schedules straight
        // away.
        if (m_draft.settings.mlx)
            SetBrowseMode(false);
        else
            btnGetDataClick();
    });
}

void TMOForm::btnGetDataClick()
{
    if (!m_editing || m_draft.scheduled)
        return;
    guarded([this] {
        // SetBrowseMode is rerun after schedule so the enabled state follows the draft's scheduled
        // flag; focus then moves to the delivery date.
        schedule(db(), m_draft);
        showDraft();
        SetBrowseMode(false);
        edLimitDate->setFocus();
    });
}

void TMOForm::btnAllClick()
{
    if (!m_editing)
        return;
    guarded([this] {
        // The picker writes the chosen supplier code into edKNO, and the short name is refreshed
        // only when a choice was made.
        if (SelectWhoForEdit(pub(), edKNO, QStringLiteral("GongYingShang")))
            edForshort->setText(factoryName(db(), edKNO->text()));
    });
}

void TMOForm::showDraft()
{
    const OrderHeader &h = m_draft.head;
    edSNO->setText(h.sno);
    edSDate->setText(h.sdate);
    edWriter->setText(h.writer);
    edID->setText(h.style);
    edSumQty->setText(h.sumQty ? QString::number(h.sumQty) : QString());
    edLimitDate->setText(h.limitDate);
    edKNO->setText(h.kno);
    edForshort->setText(factoryName(db(), h.kno));
    edBeiZhu->setText(h.beiZhu);
    edWeiList->setText(h.weiList);

    // the cross table with the columns this order uses
    const CrossTable &t = m_draft.table;
    // lxSum hides the row's own column, which clx 0 titles colour and any other value size. For
    // example, with lxSum off and titles S, M, L there are twelve columns: 客户, 款式, 颜色, S, M, L, 小计
    // and five more, with widths built in the same order.
    const bool lx = !m_draft.settings.lxSum;
    QStringList titles{QStringLiteral("客户"), QStringLiteral("款式")};
    QList<int> widths{80, 80};
    if (lx) {
        titles << (m_draft.settings.clx == 0 ? QStringLiteral("颜色") : QStringLiteral("尺寸"));
        widths << 50;
    }
    for (const QString &c : t.titles) {
        titles << c;
        widths << 35;
    }
    titles << QStringLiteral("小计") << QStringLiteral("麦头") << QStringLiteral("商标") << QStringLiteral("吊牌")
           << QStringLiteral("运输公司") << QStringLiteral("方式");
    widths << 50 << 60 << 34 << 34 << 70 << 40;
    Detail->clear();
    Detail->setColumnCount(int(titles.size()));
    Detail->setHorizontalHeaderLabels(titles);
    for (const DetailRow &r : t.rows) {
        QList<QStandardItem *> row{cell(r.forshort), cell(r.style)};
        if (lx)
            row << cell(r.lx);
        // value(c) gives 0 for a column the row lacks, and qtyCell shows that as blank.
        for (int c = 0; c < t.titles.size(); ++c)
            row << cell(qtyCell(r.qty.value(c)));
        row << cell(qtyCell(r.sum)) << cell(r.mai) << cell(r.logo)
            << cell(r.pai ? QStringLiteral("√") : QString()) << cell(r.tranForShort) << cell(r.tranType);
        Detail->appendRow(row);
    }
    for (int c = 0; c < widths.size(); ++c)
        DataGrid->setColumnWidth(c, widths.at(c));

    // the measurement sheet titled by its sizes
    const SpecSheet &s = m_draft.sheet;
    MOBOM->clear();
    QStringList st{QStringLiteral("款式"), QStringLiteral("开位名称")};
    // The sheet always has kMaxSpecSizes size columns; those beyond the order's sizes get an empty
    // title and empty cells.
    for (int k = 0; k < kMaxSpecSizes; ++k)
        st << s.sizes.value(k);
    MOBOM->setColumnCount(int(st.size()));
    MOBOM->setHorizontalHeaderLabels(st);
    for (const SpecRow &r : s.rows) {
        QList<QStandardItem *> row{cell(r.style), cell(r.name)};
        for (int k = 0; k < kMaxSpecSizes; ++k) {
            QStandardItem *it = cell(measure(r.values.value(k)));
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row << it;
        }
        MOBOM->appendRow(row);
    }
    MOWeiGrid->setColumnWidth(1, 90);
    // Columns from 2 on are the sizes; column 0 keeps its default width.
    for (int k = 0; k < kMaxSpecSizes; ++k)
        MOWeiGrid->setColumnWidth(2 + k, 45);
}

bool TMOForm::save()
{
    if (!m_editing)
        return false;
    // Edit mode and the new right are checked here as well, because saveEdits reaches save without
    // the toolbar.
    if (!checkRight(Power && Power->NewYN))
        return false;
    bool ok = false;
    guarded([&] {
        if (!m_draft.scheduled)
            throw RuleError(Msg::NothingToSchedule);
        const QString limit = edLimitDate->text().trimmed();
        // A blank delivery date is allowed; typed text must parse as an ISO date of the form
        // YYYY-MM-DD.
        if (!limit.isEmpty() && !QDate::fromString(limit, Qt::ISODate).isValid())
            throw RuleError(Msg::BadDate, QStringLiteral("LimitDate"), QStringLiteral("交货期"));
        const QString typed = edKNO->text().trimmed();
        // The typed text is resolved to a factory code; blank text is stored as an empty code, and
        // text that resolves to nothing is refused with the text named.
        const QString kno = factoryCode(db(), typed);
        if (!typed.isEmpty() && kno.isEmpty())
            throw RuleError(Msg::UnknownCode, QStringLiteral("KNO"), QStringLiteral("加工厂“%1”").arg(typed));
        m_draft.head.limitDate = limit;
        m_draft.head.kno = kno;
        m_draft.head.beiZhu = edBeiZhu->text();
        const QString sno = saveDraft(db(), m_draft, {pub().UserID, pub().UserName, pub().WorkDate});
        // ok is set as soon as saveDraft returns, so a failure while showing the saved order still
        // returns true.
        ok = true;
        m_draft = {};
        SetBrowseMode(true);
        // The saved order is reloaded by its new number and becomes the one Prior and Next start
        // from.
        ShowCurrentOrder(sno);
        openWaitingList();
    });
    return ok;
}

void TMOForm::FileSaveExecute()
{
    save();
}

bool TMOForm::saveEdits()
{
    return save();
}

void TMOForm::dropEdits()
{
    FileCancleExecute();
}

void TMOForm::FileCancleExecute()
{
    if (!m_editing)
        return;
    // The draft is dropped before anything is read, so even if loading fails the form is back in
    // browse mode with nothing left to save.
    m_draft = {};
    SetBrowseMode(true);
    guarded([this] {
        const QStringList orders = orderNumbers(db());
        if (!orders.isEmpty())
            ShowCurrentOrder(orders.last());
        else
            showDraft();
        openWaitingList();
    });
}

void TMOForm::ShowCurrentOrder(const QString &sno)
{
    m_draft = loadOrder(db(), sno);
    m_shown = m_draft.head.sno;
    showDraft();
    SetBrowseMode(true);
}

bool TMOForm::OpenOrderBySNO(const QString &sno)
{
    if (m_editing)
        return false;
    bool found = false;
    guarded([&] {
        // The trimmed number must exist first, so an unknown number returns false and leaves the
        // shown order unchanged.
        if (db().scalar(QStringLiteral("select count(*) from MOMst where SNO = ?"), {sno.trimmed()}).toInt() == 0)
            return;
        ShowCurrentOrder(sno.trimmed());
        found = true;
    });
    return found;
}

void TMOForm::move(int kind)
{
    if (m_editing)
        return;
    guarded([&] {
        const QStringList orders = orderNumbers(db());
        if (orders.isEmpty())
            return;
        // kind 0 is Prior, 1 is Next and any other value is Last, and a shown number not in the
        // list jumps to the last order. For example, with orders A, B, C and B shown, Prior gives
        // A and Next gives C; with A shown, Prior stays on A.
        const int at = int(orders.indexOf(m_shown));
        int to = int(orders.size()) - 1;
        if (kind == 0)
            to = at < 0 ? to : qMax(0, at - 1);
        else if (kind == 1)
            to = at < 0 ? to : qMin(int(orders.size()) - 1, at + 1);
        ShowCurrentOrder(orders.at(to));
    });
}

void TMOForm::fillPrintModels()
{
    const OrderHeader &h = m_draft.head;
    const CrossTable &t = m_draft.table;
    // Unlike the screen, every printed row has fixed column names: the eleven header values, then
    // Forshort, ID and LX, all kMaxQtyColumns quantity columns and the six trailing fields.
    QStringList cols{"SNO", "SDate", "Writer", "State", "MOID", "MOSumQty", "LimitDate", "KNO", "GYS", "BeiZhu",
                     "WeiList", "Forshort", "ID", "LX"};
    for (int c = 1; c <= kMaxQtyColumns; ++c)
        cols << QStringLiteral("C%1").arg(c);
    cols << QStringLiteral("SumQty") << QStringLiteral("Mai") << QStringLiteral("Logo") << QStringLiteral("Pai")
         << QStringLiteral("TranForShort") << QStringLiteral("TranType");
    PrintDetail->clear();
    PrintDetail->setColumnCount(int(cols.size()));
    PrintDetail->setHorizontalHeaderLabels(cols);
    // GYS is the factory name for the header code, looked up once for all rows.
    const QString gys = factoryName(db(), h.kno);
    const QVariantList head{h.sno, h.sdate, h.writer, h.state, h.style, h.sumQty, h.limitDate, h.kno, gys, h.beiZhu,
                            h.weiList};
    for (const DetailRow &r : t.rows) {
        QList<QStandardItem *> row;
        for (const QVariant &v : head)
            row << cell(v);
        row << cell(r.forshort) << cell(r.style) << cell(r.lx);
        for (int c = 0; c < kMaxQtyColumns; ++c)
            row << cell(qtyCell(r.qty.value(c)));
        row << cell(qtyCell(r.sum)) << cell(r.mai) << cell(r.logo) << cell(r.pai ? QStringLiteral("√") : QString())
            << cell(r.tranForShort) << cell(r.tranType);
        PrintDetail->appendRow(row);
    }
    // paper only: empty rows carrying the number, up to RCount - 1
    const int rCount = readSettings(db()).rCount;
    // For example, with RCount 10 and four order rows, five rows holding only SNO are added, for
    // nine in all; with RCount 1 or less, or enough rows already, none are added.
    while (PrintDetail->rowCount() < rCount - 1) {
        QList<QStandardItem *> row{cell(h.sno)};
        for (int c = 1; c < cols.size(); ++c)
            row << cell(QVariant());
        PrintDetail->appendRow(row);
    }

    PrintSheet->clear();
    QStringList sc{"ID", "Name"};
    for (int k = 1; k <= kMaxSpecSizes; ++k)
        sc << QStringLiteral("S%1").arg(k);
    PrintSheet->setColumnCount(int(sc.size()));
    PrintSheet->setHorizontalHeaderLabels(sc);
    for (const SpecRow &r : m_draft.sheet.rows) {
        QList<QStandardItem *> row{cell(r.style), cell(r.name)};
        for (int k = 0; k < kMaxSpecSizes; ++k)
            row << cell(measure(r.values.value(k)));
        PrintSheet->appendRow(row);
    }

    KWDataSet->clear();
    KWDataSet->setColumnCount(3);
    KWDataSet->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("PicFile"), QStringLiteral("BeiZhu")});
    // One row per chosen style, with its picture file and notes.
    for (const QString &style : m_draft.styles)
        KWDataSet->appendRow({cell(style), cell(stylePictureFile(pub().PicturesFolder, style)),
                              cell(styleNotes(db(), style))});
}

void TMOForm::DoPrint()
{
    // Printing needs a style in the header and the print right, so a fresh empty draft prints
    // nothing.
    if (m_draft.head.style.trimmed().isEmpty() || !checkRight(Power && Power->PrintYN))
        return;
    guarded([this] {
        const QStringList titles = m_draft.table.titles;
        const QString first = m_draft.styles.value(0);
        setReportVar(36, QStringLiteral("PicPath"), stylePictureFile(pub().PicturesFolder, first));
        // the title over the row's own column: colours when the columns are sizes
        setReportVar(2, QStringLiteral("LX"), m_draft.settings.clx == 0 ? QStringLiteral("颜色") : QStringLiteral("尺码"));
        // Slots 3 to 35 are blanked first so titles from a wider earlier order do not remain. C1
        // onward then take this order's titles from slot 3, capped at kMaxQtyColumns, and WS1
        // onward the size titles from slot 24; for example, five titles fill slots 3 to 7.
        for (int i = 3; i <= 35; ++i)
            setReportVar(i, ReportVarNames[i], QString());
        for (int k = 1; k <= titles.size() && k <= kMaxQtyColumns; ++k)
            setReportVar(2 + k, QStringLiteral("C%1").arg(k), titles.at(k - 1));
        for (int k = 1; k <= m_draft.sheet.sizes.size(); ++k)
            setReportVar(23 + k, QStringLiteral("WS%1").arg(k), m_draft.sheet.sizes.at(k - 1));
        // The template is chosen by the number of quantity columns and by lxSum, before the models
        // are filled.
        useTemplate(db(), templateName(int(titles.size()), m_draft.settings.lxSum));
        fillPrintModels();
        WriteUseLog(pub().Actions.print, m_draft.head.sno);
        host().PreviewFormReport(FormID, PrintDetail, reportNames(), reportValues());
    });
}

void TMOForm::DesignReport()
{
    if (!checkRight(Power && Power->ControlYN))
        return;
    guarded([this] {
        // The models are filled from the current draft, so the designer sees the same sources as a
        // preview.
        fillPrintModels();
        host().DesignFormReport(FormID, PrintDetail, 0);
    });
}

} // namespace modista
