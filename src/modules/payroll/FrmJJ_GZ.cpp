/*
 * Provides the monthly wage forms. These are the slip item order (JJ008), generation of a period
 * (JJ023), checking of generated wages with each worker's piece work (JJ024), carry-forward
 * (JJ033), carried wages (JJ028) and a leaver's settlement (JJ025). The server work is done by the
 * payroll calls (generateWages, carryWages, calculateSettlement, settleLeaver, saveItemOrder); the
 * forms gather inputs, confirm, call them inside `guarded` and log the action. The three lists
 * share TJJ_WageQryForm. Its RunQuery forces the list's own row kind into the filter and titles
 * the Item1..ItemN columns from the items of the period given by each subclass's titlePeriod. The
 * same base exports slips as PDF and, where added, the bank list.
 */
#include "payroll/FrmJJ_GZ.h"
#include "SaveFile.h"
#include "payroll/FrmJJ_CC.h"
#include "payroll/FrmJJ_Jiang.h"
#include "payroll/WageSlips.h"
#include "payroll/Wages.h"
#include "GridExport.h"
#include "GridLayout.h"
#include "LazyQueryModel.h"
#include "MessageCatalogue.h"
#include "Prompter.h"
#include "PubClass.h"
#include "PickList.h"
#include "PublicUnit.h"
#include "SelectForms.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace modista {

using namespace payroll;

namespace {

// Date editor with a calendar popup, shown year-month-day.
QDateEdit *dateBox(QWidget *parent, const QString &name)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

// Read-only grid that selects one whole row at a time.
QTableView *plainGrid(QWidget *parent, const QString &name, QStandardItemModel *model)
{
    auto *g = new QTableView(parent);
    g->setObjectName(name);
    g->setModel(model);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

// A labelled row of a form layout, the label the box's buddy.
template <class W> W *labelled(QFormLayout *form, const QString &label, W *w)
{
    w->setAccessibleName(label);
    // Buddying the label to the box makes the label's shortcut move focus to the box.
    auto *l = new QLabel(label, form->parentWidget());
    l->setBuddy(w);
    form->addRow(l, w);
    return w;
}

} // namespace

// ---- JJ008: the slip's item order ----

TJJ_ItemOrdForm::TJJ_ItemOrdForm(ModuleHost &host, QWidget *parent) : TBaseCtrlForm(host, parent)
{
    // The four columns follow the select in reload: LineID, Item, Caption and AddOrRed. Column 2
    // holds the item placed at the position, and column 3 holds its sign.
    Positions = new QStandardItemModel(0, 4, this);
    Positions->setHorizontalHeaderLabels({QStringLiteral("序"), QStringLiteral("待定位置"), QStringLiteral("工资项目名称"),
                                          QStringLiteral("加/减")});
    Items = new QStandardItemModel(0, 3, this);
    Items->setHorizontalHeaderLabels({QStringLiteral("工资项目清单"), QStringLiteral("类型"), QStringLiteral("加/减")});
    auto *row = new QWidget(this);
    auto *h = new QHBoxLayout(row);
    DBGrid1 = plainGrid(row, QStringLiteral("DBGrid1"), Positions);
    DBGrid1->setAccessibleName(QStringLiteral("工资条位置"));
    DBGrid1->setToolTip(QStringLiteral("鼠标右键操作"));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid2 = plainGrid(row, QStringLiteral("DBGrid2"), Items);
    DBGrid2->setAccessibleName(QStringLiteral("工资项目清单"));
    h->addWidget(DBGrid1, 3);
    h->addWidget(new QLabel(QStringLiteral("<--双击加入"), row));
    h->addWidget(DBGrid2, 2);
    body()->addWidget(row, 1);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("保存"), this);
    ok->setObjectName(QStringLiteral("btnSave"));
    buttons->addStretch();
    buttons->addWidget(ok);
    body()->addLayout(buttons);
    connect(DBGrid2, &QTableView::doubleClicked, this, [this] { DBGrid2DblClick(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    // The right-click menu acts on the current position: clear it, or set its sign to add or to
    // subtract.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("取消"), this, [this] { clearPosition(); });
        menu.addAction(QStringLiteral("加"), this, [this] { setSign(QStringLiteral("加")); });
        menu.addAction(QStringLiteral("减"), this, [this] { setSign(QStringLiteral("减")); });
        menu.exec(DBGrid1->viewport()->mapToGlobal(p));
    });
    // The save button triggers FileSave rather than calling save directly, so the toolbar and the
    // button take one path.
    bind(act.FileSave, [this] { save(); });
    connect(ok, &QPushButton::clicked, act.FileSave, &QAction::trigger);
}

void TJJ_ItemOrdForm::InitForm()
{
    SetFormID(QStringLiteral("JJ008"));
    TBaseCtrlForm::InitForm();
    act.FileSave->setEnabled(true);
    reload();
}

void TJJ_ItemOrdForm::reload()
{
    guarded([this] {
        // fillModel fills the columns in the select's order.
        fillModel(Positions, db().exec(QStringLiteral("select LineID, Item, Caption, AddOrRed from JJ_GZItemOrd order by LineID")), 4);
        fillModel(Items, db().exec(QStringLiteral("Select Name, AddOrRed, '定额' AS LX from JJ_GZItemGD Union "
                                                  "Select Name, AddOrRed, '需输入' AS LX from JJ_GZItem order by 1")),
                  3);
        // the item list shows type before sign
        for (int r = 0; r < Items->rowCount(); ++r) {
            // The query returns name, sign, type. Swapping columns 1 and 2 shows type before sign,
            // which is why DBGrid2DblClick reads the sign from column 2.
            const QString sign = Items->item(r, 1)->text();
            Items->item(r, 1)->setText(Items->item(r, 2)->text());
            Items->item(r, 2)->setText(sign);
        }
        // the cursor after the last position in use
        int last = 0;
        // `last` ends one past the last filled position. With ten rows and rows 0, 1 and 4 filled,
        // it is 5, so the cursor lands on row 5. With all ten filled, it is 10, clamped to row 9.
        for (int r = 0; r < Positions->rowCount(); ++r)
            if (!Positions->item(r, 2)->text().isEmpty())
                last = r + 1;
        DBGrid1->setCurrentIndex(Positions->index(std::min(last, int(Positions->rowCount()) - 1), 2));
        // Loading is not a change, so a save right after reload writes nothing.
        m_changed = false;
    }, Msg::LoadFailed);
}

// Places the chosen item at the current position, with its sign or 加 when it has none. The cursor
// then moves to the next row, so repeated double-clicks fill consecutive positions.
void TJJ_ItemOrdForm::DBGrid2DblClick()
{
    const QModelIndex item = DBGrid2->currentIndex();
    const QModelIndex pos = DBGrid1->currentIndex();
    if (!item.isValid() || !pos.isValid())
        return;
    const QString sign = Items->item(item.row(), 2)->text();
    Positions->item(pos.row(), 2)->setText(Items->item(item.row(), 0)->text());
    Positions->item(pos.row(), 3)->setText(sign.isEmpty() ? QStringLiteral("加") : sign);
    m_changed = true;
    if (pos.row() + 1 < Positions->rowCount())
        DBGrid1->setCurrentIndex(Positions->index(pos.row() + 1, 2));
}

// Flips the sign of a filled position. Any sign other than 加 becomes 加.
void TJJ_ItemOrdForm::DBGrid1DblClick()
{
    const QModelIndex pos = DBGrid1->currentIndex();
    if (!pos.isValid() || Positions->item(pos.row(), 2)->text().isEmpty())
        return;
    QStandardItem *sign = Positions->item(pos.row(), 3);
    sign->setText(sign->text() == QStringLiteral("加") ? QStringLiteral("减") : QStringLiteral("加"));
    m_changed = true;
}

void TJJ_ItemOrdForm::setSign(const QString &sign)
{
    const QModelIndex pos = DBGrid1->currentIndex();
    if (!pos.isValid() || Positions->item(pos.row(), 2)->text().isEmpty())
        return;
    Positions->item(pos.row(), 3)->setText(sign);
    m_changed = true;
}

void TJJ_ItemOrdForm::clearPosition()
{
    const QModelIndex pos = DBGrid1->currentIndex();
    if (!pos.isValid())
        return;
    Positions->item(pos.row(), 2)->setText(QString());
    Positions->item(pos.row(), 3)->setText(QString());
    m_changed = true;
}

bool TJJ_ItemOrdForm::save()
{
    // A refused confirmation or an unchanged order both return without writing.
    if (ShowMsg(Msg::ConfirmContinue) != Prompter::Ok || !m_changed)
        return false;
    // Every row is sent, empty positions included. Each row's number comes from column 0.
    QList<SlipPosition> positions;
    for (int r = 0; r < Positions->rowCount(); ++r)
        positions << SlipPosition{Positions->item(r, 0)->text().toInt(), Positions->item(r, 2)->text(),
                                  Positions->item(r, 3)->text()};
    // The order is stored only if saveItemOrder completes. On failure m_changed stays set, so the
    // order can be saved again.
    if (!guarded([&] { saveItemOrder(db(), positions, pub().UserID); }))
        return false;
    m_changed = false;
    WriteUseLog(pub().Actions.modify, QStringLiteral("JJ008"));
    return true;
}

// ---- JJ023: generation ----

TJJ_GZCreateForm::TJJ_GZCreateForm(ModuleHost &host, QWidget *parent) : TBaseCtrlForm(host, parent)
{
    auto *panel = new QWidget(this);
    auto *form = new QFormLayout(panel);
    SNO = labelled(form, QStringLiteral("期数："), new QLineEdit(panel));
    SNO->setObjectName(QStringLiteral("SNO"));
    DTP1 = labelled(form, QStringLiteral("日期范围："), dateBox(panel, QStringLiteral("DTP1")));
    DTP2 = labelled(form, QStringLiteral("到"), dateBox(panel, QStringLiteral("DTP2")));
    // Index 0 pays in whole yuan and index 1 rounds to tens. generate maps the index to
    // WageRounding.
    cbPoint = labelled(form, QStringLiteral("工资发放位数："), new QComboBox(panel));
    cbPoint->setObjectName(QStringLiteral("cbPoint"));
    cbPoint->addItems({QStringLiteral("元"), QStringLiteral("整十发放")});
    cbPoint->setCurrentIndex(1);
    // Hidden. InitForm fills it with the end date of the last carried period when there is one.
    LastDate = dateBox(panel, QStringLiteral("LastDate"));
    LastDate->hide();
    body()->addWidget(panel);
    auto *ok = new QPushButton(QStringLiteral("生成"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    body()->addWidget(ok, 0, Qt::AlignLeft);
    body()->addStretch();
    bind(act.FileSave, [this] { generate(); });
    connect(ok, &QPushButton::clicked, act.FileSave, &QAction::trigger);
}

void TJJ_GZCreateForm::InitForm()
{
    SetFormID(QStringLiteral("JJ023"));
    TBaseCtrlForm::InitForm();
    act.FileSave->setEnabled(true);
    const QDate today = QDate::currentDate();
    // The defaults cover the current month: the period is its year-month text, and the range runs
    // from day 1 to its last day.
    SNO->setText(today.toString(QStringLiteral("yyyy-MM")));
    DTP1->setDate(QDate(today.year(), today.month(), 1));
    DTP2->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    guarded([this] {
        if (const auto last = lastCarried(db()))
            LastDate->setDate(last->end);
    }, Msg::LoadFailed);
}

// An empty period stops without a message. On success the action is logged under the period, and
// the form closes.
bool TJJ_GZCreateForm::generate()
{
    WageRun run;
    run.period = SNO->text().trimmed();
    if (run.period.isEmpty())
        return false;
    run.from = DTP1->date();
    run.to = DTP2->date();
    run.rounding = cbPoint->currentIndex() == 0 ? WageRounding::Yuan : WageRounding::Tens;
    run.userId = pub().UserID;
    if (!guarded([&] { generateWages(db(), run); }))
        return false;
    WriteUseLog(pub().Actions.add, run.period);
    ShowMsg(Msg::Done);
    close();
    return true;
}

// ---- the wage lists ----

TJJ_WageQryForm::TJJ_WageQryForm(ModuleHost &host, const QString &formId, QWidget *parent) : TBaseQryForm(host, parent)
{
    SetFormID(formId);
    // A row is one worker in one period, so the key is period plus worker.
    UniqueKey = {QStringLiteral("SNO"), QStringLiteral("EMID")};
    auto *slips = new QAction(QStringLiteral("工资条PDF"), this);
    slips->setObjectName(QStringLiteral("btnSlips"));
    addToolButton(slips);
    // Cancelling the file dialog writes nothing. Done is shown only when writeSlips reports
    // success.
    connect(slips, &QAction::triggered, this, [this] {
        const QString file = askSaveFile(QStringLiteral("工资条"), QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
        if (file.isEmpty())
            return;
        if (writeSlips(file))
            ShowMsg(Msg::Done);
    });
}

void TJJ_WageQryForm::addBankListButton()
{
    auto *bank = new QAction(QStringLiteral("银行发放表"), this);
    bank->setObjectName(QStringLiteral("btnBank"));
    addToolButton(bank);
    connect(bank, &QAction::triggered, this, [this] {
        const QString file =
            askSaveFile(QStringLiteral("银行发放表"), QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("xlsx"));
        if (file.isEmpty())
            return;
        if (writeBankList(file))
            ShowMsg(Msg::Done);
    });
}

// The base has no period of its own. The checking, carried and leaver lists each return theirs.
QString TJJ_WageQryForm::titlePeriod()
{
    return {};
}

void TJJ_WageQryForm::BuildWhere()
{
    TBaseQryForm::BuildWhere();
}

void TJJ_WageQryForm::RunQuery()
{
    // The fixed filter is added to both the list and the total query. Empty SQL becomes " where
    // Kind = 'GZ'", and "where Dept = ?" becomes "where Dept = ? and Kind = 'GZ'". SQL that
    // already contains the filter is left as is, so repeated runs do not append it twice.
    if (!m_fixedWhere.isEmpty()) {
        // the list's own rows, whatever the filters say
        const auto fix = [this](QString &where) {
            where = where.trimmed().isEmpty() ? QStringLiteral(" where ") + m_fixedWhere
                                              : (where.contains(m_fixedWhere) ? where : where + QStringLiteral(" and ") + m_fixedWhere);
        };
        fix(SqlWhere);
        fix(SumWhere);
    }
    TBaseQryForm::RunQuery();
    QList<WageItem> items;
    guarded([&] { items = periodItems(db(), titlePeriod()); }, Msg::LoadFailed);
    // For each item number, the caption comes from the period's item with that number; the last
    // match wins. Columns without a caption are hidden. Report variables start at 10, so Item1 is
    // variable 10 and Item3 is variable 12.
    for (int n = 1; n <= kMaxWageItems; ++n) {
        QString caption;
        for (const WageItem &it : std::as_const(items))
            if (it.n == n)
                caption = it.caption;
        const QString field = QStringLiteral("Item%1").arg(n);
        setColumnTitle(DataGrid, field, caption);
        if (const int c = MDataSet->fieldIndex(field); c >= 0)
            DataGrid->setColumnHidden(c, caption.isEmpty());
        // the slip templates print the item names
        setReportVar(10 + n - 1, field, caption);
    }
}

bool TJJ_WageQryForm::writeSlips(const QString &path)
{
    const QString period = titlePeriod();
    bool ok = false;
    // The slips use the list's own statement and current parameters, so the PDF covers the rows
    // the list shows. `ok` is set only if every step completed.
    guarded([&] {
        WageSlipSource src;
        src.statement = listStatement();
        src.params = SqlWhereParams;
        src.items = periodItems(db(), period);
        writeWageSlipsPdf(db(), src, path);
        ok = true;
    });
    return ok;
}

bool TJJ_WageQryForm::writeBankList(const QString &path)
{
    bool ok = false;
    guarded([&] {
        // Wraps the list's statement, joins the register for each worker's account, and keeps only
        // rows with a positive pay-out, ordered by worker number.
        const QString sql = QStringLiteral("select w.EMID, w.EMName, e.Acc, w.fm_Fa from (") + listStatement()
                            + QStringLiteral(") w left join JJ_Employeer e on e.ID = w.EMID where w.fm_Fa > 0 order by w.EMID");
        const ExportResult r = exportStatement(db(), sql, SqlWhereParams, bankListColumns(), path);
        // A failed export is raised as an error so `guarded` reports it and `ok` stays false.
        if (!r.ok)
            throw RuleError(Msg::Failed, {}, r.error);
        ok = true;
    });
    return ok;
}

// ---- JJ024: checking ----

TJJ_GZEditForm::TJJ_GZEditForm(ModuleHost &host, QWidget *parent) : TJJ_WageQryForm(host, QStringLiteral("JJ024"), parent)
{
    // Generated wages not yet carried, limited to kind GZ. Leavers' settlements share this table
    // under kind LZ.
    SqlSelect = QStringLiteral("SELECT * from JJ_GZMonthTP");
    SqlOrder = QStringLiteral(" order by EMID");
    m_fixedWhere = QStringLiteral("Kind = 'GZ'");
    SumSQL = QStringLiteral("select Count(*) as QtyS, Sum(fm_Base) AS GonZi, Sum(fm_Total) as Total, Sum(fm_Fa) As Fa "
                            "from JJ_GZMonthTP");
    EMID = addFilterEdit(QStringLiteral("员工"), QStringLiteral("EMID"));
    addWorkerButton(*this, EMID);
    Dept = addFilterCombo(QStringLiteral("部门："), QStringLiteral("Dept"));
    addSumField(QStringLiteral("人数"), QStringLiteral("QtyS"));
    addSumField(QStringLiteral("基本工资"), QStringLiteral("GonZi"));
    addSumField(QStringLiteral("应发金额"), QStringLiteral("Total"));
    addSumField(QStringLiteral("实发金额"), QStringLiteral("Fa"));
    // Refills the departments with an empty first entry and keeps the current choice.
    addChoiceLoader([this] {
        const QString kept = Dept->currentText();
        FillComboBox(db(), QStringLiteral("Select Name from JJ_Dept order by Name"), Dept);
        Dept->insertItem(0, QString());
        Dept->setCurrentText(kept);
    });
    // Thirteen columns, in the order of the piece-work select in showPieceWork.
    PieceWork = new QStandardItemModel(0, 13, this);
    PieceWork->setHorizontalHeaderLabels({QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("生产日期"),
                                          QStringLiteral("款式"), QStringLiteral("床次"), QStringLiteral("扎号"),
                                          QStringLiteral("工序"), QStringLiteral("数量"), QStringLiteral("单价"),
                                          QStringLiteral("金额"), QStringLiteral("报废"), QStringLiteral("系统单号"),
                                          QStringLiteral("行号")});
    DBGrid1 = plainGrid(this, QStringLiteral("DBGrid1"), PieceWork);
    DBGrid1->setAccessibleName(QStringLiteral("计件明细"));
    body()->addWidget(DBGrid1, 1);
    addBankListButton();
}

void TJJ_GZEditForm::InitForm()
{
    TJJ_WageQryForm::InitForm();
    // Moving to another worker in the list reloads that worker's piece work.
    connect(DataGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showPieceWork(); });
    BuildWhere();
}

QString TJJ_GZEditForm::titlePeriod()
{
    // The period being checked is the generated one, not a choice of the user.
    return generatedPeriod(db());
}

void TJJ_GZEditForm::RunQuery()
{
    // The dates are cleared first. If the generated period has no row, showPieceWork then shows
    // nothing. left(10) keeps the date part of the stored text.
    m_dt1.clear();
    m_dt2.clear();
    guarded([this] {
        QSqlQuery q = db().exec(QStringLiteral("Select Dt1, Dt2 from JJ_GZCreateSNO where SNO = ?"), {generatedPeriod(db())});
        if (q.next()) {
            m_dt1 = q.value(0).toString().left(10);
            m_dt2 = q.value(1).toString().left(10);
        }
    }, Msg::LoadFailed);
    // The date range must be read before showPieceWork, which filters on it.
    TJJ_WageQryForm::RunQuery();
    showPieceWork();
}

void TJJ_GZEditForm::showPieceWork()
{
    PieceWork->setRowCount(0);
    const QString emid = rowField(currentRow(), QStringLiteral("EMID")).toString().trimmed();
    // With no current worker or no period dates, the grid is left empty.
    if (emid.isEmpty() || m_dt1.isEmpty())
        return;
    guarded([&] {
        fillModel(PieceWork,
                  db().exec(QStringLiteral("Select EMID, EMName, SDate, ProdID, CCNO, ZNO, GXName, Qty, Price, fMoney, QtyFei, "
                                           "SNO, LineID from JJ020MxView where EMID = ? and SDate between ? and ? "
                                           "order by SDate, SNO, LineID"),
                            {emid, m_dt1, m_dt2}),
                  13);
        for (int r = 0; r < PieceWork->rowCount(); ++r) {
            // The production date is cut to its date part. The 床次 and 扎号 columns (4, 5) are drawn
            // bold blue, and the quantity (7) is drawn bold red.
            PieceWork->item(r, 2)->setText(PieceWork->item(r, 2)->text().left(10));
            QFont bold = DBGrid1->font();
            bold.setBold(true);
            for (int c : {4, 5}) {
                PieceWork->item(r, c)->setFont(bold);
                PieceWork->item(r, c)->setForeground(Qt::blue);
            }
            PieceWork->item(r, 7)->setFont(bold);
            PieceWork->item(r, 7)->setForeground(Qt::red);
        }
    }, Msg::LoadFailed);
}

// ---- JJ033: carry forward ----

TJJ_GZJZForm::TJJ_GZJZForm(ModuleHost &host, QWidget *parent) : TBaseCtrlForm(host, parent)
{
    body()->addWidget(noteLabel(QStringLiteral("请先生成当期工资，然后，打印工资条和计件明细　待检查修正和签名后，再到此执行结转。"), this));
    Period = new QLabel(this);
    Period->setObjectName(QStringLiteral("Period"));
    body()->addWidget(Period);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto *quit = new QPushButton(QStringLiteral("关闭"), this);
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    buttons->addStretch();
    body()->addLayout(buttons);
    body()->addStretch();
    bind(act.FileSave, [this] { carry(); });
    connect(ok, &QPushButton::clicked, act.FileSave, &QAction::trigger);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
}

void TJJ_GZJZForm::InitForm()
{
    SetFormID(QStringLiteral("JJ033"));
    TBaseCtrlForm::InitForm();
    act.FileSave->setEnabled(true);
    guarded([this] {
        // The period and its run are read once on opening; carry uses these values, not a fresh
        // read.
        m_period = generatedPeriod(db());
        m_run = wageRuns(db());
    }, Msg::LoadFailed);
    Period->setText(m_period.isEmpty() ? QString() : QStringLiteral("期数：%1").arg(m_period));
}

bool TJJ_GZJZForm::carry()
{
    // Without a generated period there is nothing to carry.
    if (m_period.isEmpty()) {
        ShowMsg(Msg::NoWagesGenerated);
        return false;
    }
    if (ShowMsg(Msg::ConfirmContinue) != Prompter::Ok)
        return false;
    if (!guarded([this] { carryWages(db(), m_period, m_run, pub().UserID); }))
        return false;
    // Carrying is logged as an approval under the period.
    WriteUseLog(pub().Actions.shenHe, m_period);
    ShowMsg(Msg::Done);
    close();
    return true;
}

// ---- JJ028: carried wages ----

TJJ_GZQryForm::TJJ_GZQryForm(ModuleHost &host, QWidget *parent) : TJJ_WageQryForm(host, QStringLiteral("JJ028"), parent)
{
    // No fixed filter: all carried rows, narrowed only by the user's filters.
    SqlSelect = QStringLiteral("SELECT * from JJ_GZMonth");
    SqlOrder = QStringLiteral(" order by SNO, EMID");
    SumSQL = QStringLiteral("select Count(*) as QtyS, Sum(fm_Base) AS GonZi, Sum(fm_Total) as Total, Sum(fm_Fa) As Fa "
                            "from JJ_GZMonth");
    EMID = addFilterEdit(QStringLiteral("员工"), QStringLiteral("EMID"));
    addWorkerButton(*this, EMID);
    Dept = addFilterCombo(QStringLiteral("部门："), QStringLiteral("Dept"));
    SNO = addFilterCombo(QStringLiteral("期数："), QStringLiteral("SNO"));
    addSumField(QStringLiteral("人数"), QStringLiteral("QtyS"));
    addSumField(QStringLiteral("基本工资"), QStringLiteral("GonZi"));
    addSumField(QStringLiteral("应发金额"), QStringLiteral("Total"));
    addSumField(QStringLiteral("实发金额"), QStringLiteral("Fa"));
    addChoiceLoader([this] {
        for (auto [box, sql] : {std::pair{Dept, "Select Name from JJ_Dept order by Name"},
                                std::pair{SNO, "Select SNO from JJ_GZJZSNO order by Dt2 desc"}}) {
            const QString kept = box->currentText();
            FillComboBox(db(), QString::fromLatin1(sql), box);
            box->insertItem(0, QString());
            box->setCurrentText(kept);
        }
    });
    addBankListButton();
}

QString TJJ_GZQryForm::titlePeriod()
{
    // the period chosen, else the latest the list shows
    if (!SNO->currentText().trimmed().isEmpty())
        return SNO->currentText().trimmed();
    if (const auto last = lastCarried(db()))
        return last->sno;
    return {};
}

// ---- JJ025: a leaver's settlement ----

TJJ_LiZhiForm::TJJ_LiZhiForm(ModuleHost &host, QWidget *parent) : TJJ_WageQryForm(host, QStringLiteral("JJ025"), parent)
{
    SqlSelect = QStringLiteral("SELECT * from JJ_GZMonthTP");
    SqlOrder = QStringLiteral(" order by EMID");
    // A leaver's settlement is held in the temporary wage table under kind LZ.
    m_fixedWhere = QStringLiteral("Kind = 'LZ'");
    auto *panel = new QWidget(this);
    auto *form = new QFormLayout(panel);
    EMID = labelled(form, QStringLiteral("员工"), new QLineEdit(panel));
    EMID->setObjectName(QStringLiteral("LZ_EMID"));
    QObject::connect(addPickButton(EMID, QStringLiteral("btnEMID"), QStringLiteral("选择员工")), &QAction::triggered, this,
                     [this] { SelectWhoForEdit(pub(), EMID, QStringLiteral("JJ_Employeer")); });
    DTP1 = labelled(form, QStringLiteral("应算日期："), dateBox(panel, QStringLiteral("LZ_DTP1")));
    DTP2 = labelled(form, QStringLiteral("到"), dateBox(panel, QStringLiteral("LZ_DTP2")));
    LastDate = labelled(form, QStringLiteral("上次结转截止日期"), dateBox(panel, QStringLiteral("LastDate")));
    // Shown for reference only. DTP1 defaults to the day after it.
    LastDate->setEnabled(false);
    SNO = labelled(form, QStringLiteral("所属期数："), new QLineEdit(panel));
    SNO->setObjectName(QStringLiteral("LZ_SNO"));
    form->addRow(noteLabel(QStringLiteral("请先核算工资，打印工资条签名。"), panel));
    form->addRow(noteLabel(QStringLiteral("签名后，请点击保存按纽，系统将清空其所有工资明细数据，仅仅保留结存数据。"), panel));
    body()->insertWidget(0, panel);
    // FileFind becomes 核算 and runs calculate. FileSave is shown and runs settle.
    act.FileFind->setText(QStringLiteral("核算"));
    act.FileSave->setVisible(true);
    addToolButton(act.FileSave);
    bind(act.FileFind, [this] { calculate(); });
    bind(act.FileSave, [this] { settle(); });
}

void TJJ_LiZhiForm::InitForm()
{
    SetFormID(QStringLiteral("JJ025"));
    TJJ_WageQryForm::InitForm();
    act.FileSave->setEnabled(true);
    const QDate today = QDate::currentDate();
    SNO->setText(today.toString(QStringLiteral("yyyy-MM")));
    DTP1->setDate(today);
    DTP2->setDate(today);
    guarded([this] {
        if (const auto last = lastCarried(db())) {
            LastDate->setDate(last->end);
            // The settlement starts the day after the last carried period ended, so no day is paid
            // twice.
            DTP1->setDate(last->end.addDays(1));
        }
    }, Msg::LoadFailed);
}

QString TJJ_LiZhiForm::titlePeriod()
{
    // Item captions come from the period typed for the settlement.
    return SNO->text().trimmed();
}

bool TJJ_LiZhiForm::calculate()
{
    const QString worker = EMID->text().trimmed();
    if (worker.isEmpty())
        return false;
    bool early = false;
    // `early` only triggers a warning; the calculation and listing still go ahead.
    if (!guarded([&] { early = calculateSettlement(db(), worker, DTP1->date(), DTP2->date(), SNO->text().trimmed(), pub().UserID); }))
        return false;
    if (early)
        ShowMsg(Msg::CutoffTooEarly);
    // The worker is remembered for settle, which refuses to run until a calculation has succeeded.
    m_worker = worker;
    // Filters and parameters are dropped so that RunQuery, after adding kind LZ, lists the
    // calculated rows.
    SqlWhere.clear();
    SumWhere.clear();
    SqlWhereParams.clear();
    SumWhereParams.clear();
    RunQuery();
    return true;
}

bool TJJ_LiZhiForm::settle()
{
    if (SNO->text().trimmed().isEmpty()) {
        ShowMsg(Msg::NumberEmpty);
        return false;
    }
    if (m_worker.isEmpty()) {
        ShowMsg(Msg::NoWagesGenerated);
        return false;
    }
    if (ShowMsg(Msg::ConfirmContinue) != Prompter::Ok)
        return false;
    if (!guarded([this] { settleLeaver(db(), m_worker, SNO->text().trimmed(), pub().UserID); }))
        return false;
    WriteUseLog(pub().Actions.add, m_worker);
    // Cleared so that a second settle needs a new calculation first.
    m_worker.clear();
    RunQuery();
    ShowMsg(Msg::Done);
    return true;
}

} // namespace modista
