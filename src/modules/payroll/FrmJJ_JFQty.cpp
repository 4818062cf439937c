/*
 * Records a worker's piece work on a master/detail document: `declarePieceWork` hangs server-side
 * checks on the document engine, and the form adds a side panel where the clerk types or scans
 * bundle work that becomes detail lines. Typed entry runs box by box: worker, production date,
 * cutting number, style, bundle, process line and quantities. Each Enter first offers the box's
 * text to `scanned`, and only when that finds nothing does the typed step run. `pending()` caches
 * the unsaved lines so each owed count also counts work already entered; any change to the detail
 * model made outside line filling drops the cache.
 */
#include "payroll/FrmJJ_JFQty.h"
#include "payroll/Wages.h"
#include "payroll/PayrollData.h"
#include "DocumentEngine.h"
#include "PubClass.h"
#include "PublicUnit.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlTableModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace modista {

namespace payroll {

// Both hooks read the record's `SDate` from the server by `SNO`. They run before the stored record
// is replaced and again after the new one is written, so both the stored date and the written date
// are checked with `checkNotCarried`.
void declarePieceWork(DocumentEngine &engine)
{
    engine.setQuantityColumn({}); // a line of spoiled pieces only has no Qty
    // piece work of a carried period has been paid: it stays as it was
    engine.beforeReplace = [](Database &server, LocalStore &, const QString &sno, bool) {
        checkNotCarried(server, server.scalar(QStringLiteral("select SDate from JJ_EMQtyMst where SNO = ?"), {sno}));
    };
    engine.afterWrite = [](Database &server, const QString &sno) {
        checkNotCarried(server, server.scalar(QStringLiteral("select SDate from JJ_EMQtyMst where SNO = ?"), {sno}));
        // the worker's name is kept as the register has it
        if (server.execCount(QStringLiteral("update JJ_EMQtyMst set EMName = (select e.Name from JJ_Employeer e "
                                            "where e.ID = JJ_EMQtyMst.EMID) where SNO = ? and exists "
                                            "(select 1 from JJ_Employeer e where e.ID = JJ_EMQtyMst.EMID)"),
                             {sno})
            == 0)
            throw RuleError(Msg::UnknownCode, QStringLiteral("EMID"), QStringLiteral("工号"));
        checkBookings(server, sno);
        return false;
    };
}

} // namespace payroll

namespace {

// Builds one labelled row of the entry grid: a right-aligned label in column 0, the box in column
// 1, and an optional hint in column 2. The label is the box's buddy, and the `enterRuns` property
// is set on every box.
QLineEdit *entryBox(QWidget *parent, const QString &name, const QString &label, QGridLayout *grid, int row,
                    const QString &hint = {})
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAccessibleName(label);
    e->setProperty("enterRuns", true);
    auto *l = new QLabel(label, parent);
    l->setBuddy(e);
    grid->addWidget(l, row, 0, Qt::AlignRight);
    grid->addWidget(e, row, 1);
    if (!hint.isEmpty())
        grid->addWidget(new QLabel(hint, parent), row, 2);
    return e;
}

} // namespace

TJJ_JFQtyForm::TJJ_JFQtyForm(ModuleHost &host, QWidget *parent) : TBFrmMulDataSetForm(host, parent) {}

TJJ_JFQtyForm::~TJJ_JFQtyForm() = default;

void TJJ_JFQtyForm::InitForm()
{
    // The form ID must be set before the base `InitForm`, which builds the engine and the detail
    // model the rest of this method uses. Without an engine, nothing further is built.
    SetFormID(QStringLiteral("JJ020"));
    TBFrmMulDataSetForm::InitForm();
    if (!engine())
        return;
    payroll::declarePieceWork(*engine());
    // The footer sums quantity and money over the detail table named by `Info->TBName2`.
    SumSQL = QStringLiteral("select sum(Qty) as 数量, sum(fMoney) as 金额 from %1").arg(Info->TBName2);

    EdtKNO = static_cast<QLineEdit *>(addMasterField(QStringLiteral("工号"), QStringLiteral("EMID"), nullptr, 1, 0));
    EdtKNO->setProperty("enterRuns", true);
    addMasterField(QStringLiteral("名称"), QStringLiteral("EMName"), nullptr, 1, 2)->setProperty("alwaysReadOnly", true);
    auto *sno = static_cast<QLineEdit *>(addMasterField(QStringLiteral("记录编号"), QStringLiteral("SNO"), nullptr, 2, 0));
    sno->setProperty("alwaysReadOnly", true);
    // The record number can't be edited here; it is only read back, for example as `SNO` in the
    // scan and owed-count calls.
    sno->setEnabled(false);
    addMasterField(QStringLiteral("记录日期"), QStringLiteral("SDate"), nullptr, 2, 2);
    addMasterField(QStringLiteral("记录"), QStringLiteral("Writer"), nullptr, 2, 4)->setEnabled(false);

    auto *side = new QWidget(this);
    side->setObjectName(QStringLiteral("plEntry"));
    side->setFixedWidth(330);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(4, 0, 0, 0);
    auto *group = new QGroupBox(QStringLiteral("菲孜记录明细输入："), side);
    auto *grid = new QGridLayout(group);
    Edit1 = entryBox(group, QStringLiteral("Edit1"), QStringLiteral("生产日期："), grid, 0);
    edtCCNO = entryBox(group, QStringLiteral("edtCCNO"), QStringLiteral("床次："), grid, 1);
    Edit2 = entryBox(group, QStringLiteral("Edit2"), QStringLiteral("款式："), grid, 2);
    edtZa = entryBox(group, QStringLiteral("edtZa"), QStringLiteral("扎号："), grid, 3);
    Edit3 = entryBox(group, QStringLiteral("Edit3"), QStringLiteral("工序："), grid, 4, QStringLiteral("(输下面表格的序号"));
    Edit4 = entryBox(group, QStringLiteral("Edit4"), QStringLiteral("生产数量："), grid, 5, QStringLiteral("(件数）"));
    edtFei = entryBox(group, QStringLiteral("edtFei"), QStringLiteral("损坏数量："), grid, 6, QStringLiteral("(件数）"));
    Edit5 = entryBox(group, QStringLiteral("Edit5"), QStringLiteral("工价："), grid, 7);
    // The price is only shown here. `Edit3KeyPress` fills it from the style's price list, and
    // `clearProcess` empties it.
    Edit5->setReadOnly(true);
    Edit5->setFocusPolicy(Qt::NoFocus);
    lbScan = new QLabel(group);
    lbScan->setObjectName(QStringLiteral("lbScan"));
    lbScan->setWordWrap(true);
    lbScan->setMinimumHeight(40);
    grid->addWidget(lbScan, 8, 0, 1, 3);
    sideLayout->addWidget(group);
    DBGrid1 = new QTableView(side);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("款式工价"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setFocusPolicy(Qt::NoFocus);
    // Holds the current style's price lines in four columns. `loadPrices` refills it, and the
    // process box takes the value of the 序号 column.
    ProdGXDataSet = new QStandardItemModel(0, 4, this);
    ProdGXDataSet->setHorizontalHeaderLabels(
        {QStringLiteral("款式"), QStringLiteral("序号"), QStringLiteral("工序"), QStringLiteral("工价")});
    DBGrid1->setModel(ProdGXDataSet);
    sideLayout->addWidget(DBGrid1, 1);

    // Takes the detail grid out of the body layout and puts it at the same index inside a row
    // beside the side panel. The stretch of 1 lets the grid keep its place and take the spare
    // width.
    const int at = body()->indexOf(DataGrid);
    body()->removeWidget(DataGrid);
    auto *lines = new QHBoxLayout;
    lines->addWidget(DataGrid, 1);
    lines->addWidget(side);
    body()->insertLayout(at, lines, 1);

    // Wraps a box so that Enter tries `scanned(box)` first. The typed step runs only when no scan
    // was found, and a null step does nothing.
    const auto onEnter = [this](QLineEdit *box, void (TJJ_JFQtyForm::*step)()) {
        connect(box, &QLineEdit::returnPressed, this, [this, box, step] {
            if (!scanned(box) && step)
                (this->*step)();
        });
    };
    onEnter(EdtKNO, &TJJ_JFQtyForm::EdtKNOKeyPress);
    // The date box and the quantity box have no step of their own: Enter only moves focus on,
    // unless a scan was found.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] {
        if (!scanned(Edit1))
            edtCCNO->setFocus();
    });
    onEnter(edtCCNO, &TJJ_JFQtyForm::edtCCNOKeyPress);
    onEnter(Edit2, &TJJ_JFQtyForm::Edit2KeyPress);
    onEnter(edtZa, &TJJ_JFQtyForm::edtZaKeyPress);
    onEnter(Edit3, &TJJ_JFQtyForm::Edit3KeyPress);
    connect(Edit4, &QLineEdit::returnPressed, this, [this] {
        if (!scanned(Edit4))
            edtFei->setFocus();
    });
    onEnter(edtFei, &TJJ_JFQtyForm::edtFeiKeyPress);
    // Any edit to the process number drops the chosen process and its price, so a stale process
    // can't be booked under a new number.
    connect(Edit3, &QLineEdit::textEdited, this, [this] { clearProcess(); });
    // what the lines hold is read again once they change other than by the entry
    const auto stale = [this] {
        if (!fillingLine())
            m_pendingValid = false;
    };
    // Every kind of model change drops the cache unless `fillingLine()` reports that the entry
    // itself is writing the line.
    connect(DetailQuery, &QAbstractItemModel::dataChanged, this, stale);
    connect(DetailQuery, &QAbstractItemModel::rowsRemoved, this, stale);
    connect(DetailQuery, &QAbstractItemModel::modelReset, this, stale);
    connect(DetailQuery, &QAbstractItemModel::rowsInserted, this, stale);
    SetBrowseMode(true);
}

void TJJ_JFQtyForm::NewDocument()
{
    TBFrmMulDataSetForm::NewDocument();
    if (m_browse)
        return;
    // The production date defaults to the first day of the work month, falling back to today when
    // no valid work date is set; for example, the 17th of a month gives the 1st of that month.
    const QDate today = pub().WorkDate.isValid() ? pub().WorkDate : QDate::currentDate();
    Edit1->setText(DateToText(QDate(today.year(), today.month(), 1)));
    // Clearing the cached style forces `loadPrices` to reload even when the new record uses the
    // same style.
    m_pricesFor.clear();
    m_entry.setWorker({});
    lbScan->clear();
    EdtKNO->setFocus();
}

// Lists every line not marked removed as (cutting, bundle, process, pieces), where pieces is `Qty`
// plus `QtyFei`; for example, 8 good and 2 spoiled count as 10. The result is cached until a
// change drops it.
QList<payroll::Pending> TJJ_JFQtyForm::pending() const
{
    if (m_pendingValid)
        return m_pending;
    QList<payroll::Pending> out;
    for (int row = 0, rows = DetailQuery->rowCount(); row < rows; ++row)
        if (!isRemoved(row))
            out << payroll::Pending{lineValue(row, QStringLiteral("CCSNO")).toString().trimmed(),
                                    lineValue(row, QStringLiteral("ZNO")).toInt(),
                                    lineValue(row, QStringLiteral("GXName")).toString().trimmed(),
                                    lineValue(row, QStringLiteral("Qty")).toInt()
                                        + lineValue(row, QStringLiteral("QtyFei")).toInt()};
    m_pending = out;
    m_pendingValid = true;
    return out;
}

void TJJ_JFQtyForm::showScan(const QString &text, bool refused)
{
    lbScan->setText(text);
    lbScan->setStyleSheet(refused ? QStringLiteral("color: red; font-weight: bold;") : QStringLiteral("color: #1f5fa8;"));
    if (refused)
        QApplication::beep();
}

// Returns true whenever the box's text ended in something `couponAtEnd` found, whether the scan
// was booked, refused or threw, so the typed step for that box doesn't run as well. In browse mode
// it returns false.
bool TJJ_JFQtyForm::scanned(QLineEdit *box)
{
    // the scanner types behind whatever the box held: that stays
    QString kept;
    const QString text = payroll::couponAtEnd(box->text(), &kept);
    // a badge is a scan only in the worker box, where it is also the typed step
    if (text.isEmpty() || m_browse)
        return false;
    // The entry needs the current worker from the master record before it can judge the scan.
    m_entry.setWorker(masterValue(QStringLiteral("EMID")).toString().trimmed());
    payroll::PieceEntry::Outcome out;
    if (!guarded([&] { out = m_entry.scan(db(), text, SNO, pending()); }))
        return true;
    // Only after the scan is judged does the box get back the text it held before the scanner
    // typed.
    box->setText(kept);
    if (out.kind == payroll::PieceEntry::Kind::Refused) {
        showScan(out.text, true);
        return true;
    }
    // A booked scan takes the whole owed count as good pieces, leaves spoiled pieces empty, and
    // uses the date in the production date box.
    appendWork(out.work, out.work.owed, QVariant(), Edit1->text().trimmed());
    showScan(QStringLiteral("扎号 %1  %2  %3 件").arg(out.work.bundle).arg(out.work.process).arg(out.work.owed), false);
    box->setFocus();
    return true;
}

// Appends one piece of bundle work as a detail line and keeps the pending cache current. The list
// is taken before the write and then extended by hand, so it ends valid and includes this work
// whatever signals the write raised.
void TJJ_JFQtyForm::appendWork(const payroll::BundleWork &w, const QVariant &qty, const QVariant &fei,
                               const QString &date)
{
    // the blank line a new record starts with takes the first work
    const QList<payroll::Pending> before = pending();
    // The last line is reused only if it exists, isn't removed and has no process yet; otherwise a
    // new line is added.
    int row = DetailQuery->rowCount() - 1;
    if (row < 0 || isRemoved(row) || !lineValue(row, QStringLiteral("GXName")).toString().trimmed().isEmpty())
        row = appendLine();
    writeLine(row, {{QStringLiteral("MODate"), date},
                    {QStringLiteral("CCSNO"), w.cutting},
                    {QStringLiteral("CCNO"), w.ccno},
                    {QStringLiteral("ProdID"), w.style},
                    {QStringLiteral("ZNO"), w.bundle},
                    {QStringLiteral("GXName"), w.process},
                    {QStringLiteral("Qty"), qty},
                    {QStringLiteral("QtyFei"), fei},
                    {QStringLiteral("Price"), w.price.toSql()},
                    {QStringLiteral("fMoney"), payroll::lineMoney(qty, w.price.toSql(), Info->PointLength).toSql()}});
    DataGrid->scrollToBottom();
    refreshSums();
    m_pending = before;
    m_pending << payroll::Pending{w.cutting, w.bundle, w.process, qty.toInt() + fei.toInt()};
    m_pendingValid = true;
}

// Recomputes `fMoney` from quantity and price at the form's decimal places. It returns false for a
// line that has no process.
bool TJJ_JFQtyForm::BeforeLinePost(int row)
{
    // money follows a quantity or price changed in the grid
    setLineValue(row, QStringLiteral("fMoney"),
                 payroll::lineMoney(lineValue(row, QStringLiteral("Qty")), lineValue(row, QStringLiteral("Price")),
                                    Info->PointLength)
                     .toSql());
    return !lineValue(row, QStringLiteral("GXName")).toString().trimmed().isEmpty();
}

// Sends the typed worker code through the same entry logic as a scan. Only a `Worker` outcome is
// used: it sets `EMID` and `EMName` in the master record and in the visible name box.
void TJJ_JFQtyForm::EdtKNOKeyPress()
{
    if (m_browse)
        return;
    payroll::PieceEntry::Outcome out;
    if (!guarded([&] { out = m_entry.scan(db(), EdtKNO->text(), SNO, pending()); }))
        return;
    if (out.kind != payroll::PieceEntry::Kind::Worker)
        return;
    setMasterValue(QStringLiteral("EMID"), out.worker);
    setMasterValue(QStringLiteral("EMName"), out.workerName);
    EdtKNO->setText(out.worker);
    if (auto *name = plMaster->findChild<QLineEdit *>(QStringLiteral("EMName")))
        name->setText(out.workerName);
    lbScan->clear();
    Edit1->setFocus();
}

// Reloads only when the style differs from the cached one, ignoring case, so "ab12" after "AB12"
// keeps the list. Prices are shown with two decimals.
void TJJ_JFQtyForm::loadPrices(const QString &style)
{
    if (style.compare(m_pricesFor, Qt::CaseInsensitive) == 0)
        return;
    m_prices = payroll::priceList(db(), style);
    m_pricesFor = style;
    ProdGXDataSet->setRowCount(0);
    for (const payroll::PriceLine &p : std::as_const(m_prices))
        ProdGXDataSet->appendRow({new QStandardItem(style), new QStandardItem(QString::number(p.line)),
                                  new QStandardItem(p.process), new QStandardItem(p.price.toString(2))});
}

void TJJ_JFQtyForm::edtCCNOKeyPress()
{
    const QString ccno = edtCCNO->text().trimmed();
    if (m_browse || ccno.isEmpty())
        return;
    guarded([&] {
        // Only the first cutting order found for the cutting number is used, and only if it has a
        // style; that style is filled in and its prices are loaded.
        const auto orders = payroll::cuttingOrdersOf(db(), ccno);
        if (orders.isEmpty() || orders.first().second.isEmpty())
            return;
        currentCutting = orders.first().first;
        Edit2->setText(orders.first().second);
        loadPrices(orders.first().second);
        edtZa->setFocus();
    });
}

// Lets the clerk pick another style among the cutting orders of the same cutting number; that
// order becomes the current cutting. Focus moves on only when the style has prices.
void TJJ_JFQtyForm::Edit2KeyPress()
{
    const QString style = Edit2->text().trimmed();
    if (style.isEmpty())
        return;
    guarded([&] {
        for (const auto &o : payroll::cuttingOrdersOf(db(), edtCCNO->text()))
            if (o.second.compare(style, Qt::CaseInsensitive) == 0) {
                currentCutting = o.first;
                loadPrices(o.second);
                if (!m_prices.isEmpty())
                    edtZa->setFocus();
                return;
            }
    });
}

void TJJ_JFQtyForm::edtZaKeyPress()
{
    // A bundle can only be checked once a cutting is chosen. The number must exist in `JJ_CCZa`
    // for that cutting, or focus stays on the bundle box.
    if (m_browse || edtZa->text().trimmed().isEmpty() || currentCutting.isEmpty())
        return;
    guarded([&] {
        const int bundle = payroll::wholeNumber(edtZa->text(), QStringLiteral("扎号"));
        if (db().scalar(QStringLiteral("select count(*) from JJ_CCZa where SNO = ? and ZNO = ?"), {currentCutting, bundle})
                .toInt()
            == 0)
            return;
        Edit3->setFocus();
    });
}

void TJJ_JFQtyForm::clearProcess()
{
    currentProcess.clear();
    Edit5->clear();
}

void TJJ_JFQtyForm::Edit3KeyPress()
{
    clearProcess();
    const QString typed = Edit3->text().trimmed();
    if (typed.isEmpty())
        return;
    guarded([&] {
        // The clerk types the 序号 of a price line, not a process name. A missing line, or one whose
        // price isn't above zero, is refused.
        const int line = payroll::wholeNumber(typed, QStringLiteral("工序"));
        const payroll::PriceLine *found = nullptr;
        for (const payroll::PriceLine &p : std::as_const(m_prices))
            if (p.line == line) {
                found = &p;
                break;
            }
        if (!found || found->price <= Money())
            throw RuleError(Msg::ProcessNotPriced, QStringLiteral("Edit3"), found ? found->process : typed);
        currentProcess = found->process;
        Edit5->setText(found->price.toString(2));
        // what is still owed of this bundle in this process, as the server has it now
        if (!currentCutting.isEmpty() && !edtZa->text().trimmed().isEmpty()) {
            // The owed count passes `pending()`, so pieces already entered but unsaved also count.
            // A negative result is shown as 0.
            const payroll::BundleWork w =
                payroll::bundleWork(db(), currentCutting, payroll::wholeNumber(edtZa->text(), QStringLiteral("扎号")),
                                    currentProcess, true, SNO, pending());
            Edit4->setText(QString::number(qMax(0, w.owed)));
        }
        Edit4->setFocus();
    });
}

void TJJ_JFQtyForm::edtFeiKeyPress()
{
    if (m_browse)
        return;
    // Booking needs every entry box filled, and at least one of the good or spoiled quantities.
    for (QLineEdit *e : {edtCCNO, edtZa, Edit1, Edit2, Edit3, Edit5})
        if (e->text().trimmed().isEmpty())
            return;
    if (Edit4->text().trimmed().isEmpty() && edtFei->text().trimmed().isEmpty())
        return;
    guarded([&] {
        const QVariant qty = Edit4->text().trimmed().isEmpty()
                                 ? QVariant()
                                 : QVariant(payroll::wholeNumber(Edit4->text(), QStringLiteral("生产数量")));
        const QVariant fei = edtFei->text().trimmed().isEmpty()
                                 ? QVariant()
                                 : QVariant(payroll::wholeNumber(edtFei->text(), QStringLiteral("损坏数量")));
        const payroll::BundleWork w = payroll::bundleWork(
            db(), currentCutting, payroll::wholeNumber(edtZa->text(), QStringLiteral("扎号")), currentProcess, true, SNO,
            pending());
        // Good and spoiled pieces together may not pass the owed count. For example, with 10 owed,
        // 8 good and 3 spoiled make 11 and are refused with the 10 still owed.
        if (qty.toInt() + fei.toInt() > w.owed)
            throw RuleError(Msg::BundleOverBooked, QStringLiteral("Edit4"),
                            QStringLiteral("扎号 %1 %2 还欠 %3 件").arg(w.bundle).arg(w.process).arg(qMax(0, w.owed)));
        appendWork(w, qty, fei, Edit1->text().trimmed());
        // After booking, the bundle, process and quantity are cleared, while date, cutting number
        // and style stay for the next bundle.
        Edit3->clear();
        Edit4->clear();
        edtZa->clear();
        clearProcess();
        Edit1->setFocus();
    });
}

bool TJJ_JFQtyForm::CheckBeforeSave()
{
    if (!DetailQuery)
        return false;
    DataGrid->setCurrentIndex(QModelIndex()); // posts the line being typed
    int lines = 0;
    // Lines without a process are neither counted nor checked. A record with no counted line
    // returns false without a message.
    for (int row = 0, rows = DetailQuery->rowCount(); row < rows; ++row) {
        if (isRemoved(row) || lineValue(row, QStringLiteral("GXName")).toString().trimmed().isEmpty())
            continue;
        ++lines;
        // a line may hold only spoiled pieces, but not nothing at all
        if (lineValue(row, QStringLiteral("Qty")).toInt() == 0 && lineValue(row, QStringLiteral("QtyFei")).toInt() == 0) {
            DataGrid->setCurrentIndex(DetailQuery->index(row, DetailQuery->fieldIndex(QStringLiteral("Qty"))));
            ShowMsg(Msg::QtyEmpty);
            return false;
        }
    }
    if (lines == 0)
        return false;
    // A worker is needed either in the box or in the master record.
    if (EdtKNO->text().trimmed().isEmpty() && masterValue(QStringLiteral("EMID")).toString().trimmed().isEmpty()) {
        ShowMsg(Msg::CustomerEmpty);
        EdtKNO->setFocus();
        return false;
    }
    return true;
}

} // namespace modista
