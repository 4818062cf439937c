/*
 * Implements the outside-processing document forms, whose kind (order, return or receipt) is
 * chosen by WFKind. It also provides the receipt's grid of sent lines still awaited, and the query
 * lists over the processing views, including the progress and owed lists. TWFDocForm plugs the
 * kind's writer and checks into the document engine and lays out the header fields. Whenever Qty
 * or Price changes, it recomputes fMoney as Qty × Price rounded to Info->PointLength. Lines come
 * from three sources: the modal import list, which is given this form as its target and is matched
 * by appendRow; a double-click on the awaiting grid; and typing, where the order form seeds a new
 * line from the last kept one. TWFQryForm sets a view's select, order, key and totals; TWFRateForm
 * adds an open-only filter, line closing and a grid of receipts keyed by the current row's
 * autoNOWF.
 */
#include "outside/FrmWF.h"
#include "outside/OutsideData.h"
#include "outside/OutsideTemplates.h"
#include "orders/CustomerPicker.h"
#include "CellOverlay.h"
#include "FramePIC.h"
#include "LazyQueryModel.h"
#include "MessageCatalogue.h"
#include "Money.h"
#include "PickList.h"
#include "Prompter.h"
#include "PubClass.h"
#include "PublicUnit.h"
#include "ModuleHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace modista {

using outside::WFKind;

namespace {

// Field names here are plain ASCII, so Latin-1 conversion gives them unchanged.
QString field(const char *s)
{
    return QString::fromLatin1(s);
}

} // namespace

// ---- the three documents ----

TWFDocForm::TWFDocForm(ModuleHost &host, WFKind kind, QWidget *parent) : TBFrmMulDataSetForm(host, parent), m_kind(kind)
{
}

TWFDocForm::~TWFDocForm() = default;

void TWFDocForm::InitForm()
{
    // The form id depends on the kind and is set before the base initialisation runs.
    SetFormID(outside::formIdOf(m_kind));
    TBFrmMulDataSetForm::InitForm();
    // Without an engine, none of the fields, connections or actions below are built.
    if (!engine())
        return;
    // The form owns the writer through m_writer; the engine is only handed a raw pointer, so the
    // writer lives exactly as long as the form.
    m_writer = std::make_unique<outside::WFWriter>(pub().procedures(), m_kind);
    engine()->setWriter(m_writer.get());
    // The checks depend on the kind and receive the current user id.
    outside::declareWFChecks(*engine(), m_kind, pub().UserID);
    // The totals query runs on the line table named in Info->TBName2, and its aliases are the
    // labels shown with the totals.
    SumSQL = QStringLiteral("select Sum(Qty) as 数量, Sum(fMoney) as 金额 from %1").arg(Info->TBName2);

    // The arguments are label, field, widget (null lets the base pick one), grid row and grid
    // column. SNO and Writer are shown but cannot be edited.
    addMasterField(QStringLiteral("记录编号"), field("SNO"), nullptr, 1, 0)->setEnabled(false);
    addMasterField(QStringLiteral("记录日期"), field("SDate"), nullptr, 1, 2);
    addMasterField(QStringLiteral("记录"), field("Writer"), nullptr, 1, 4)->setEnabled(false);
    // With no widget passed, the editor returned is taken to be a QLineEdit; EdtKNO and old below
    // rely on that.
    EdtKNO = static_cast<QLineEdit *>(addMasterField(QStringLiteral("厂商编号"), field("KNO"), nullptr, 2, 0));
    addMasterField(QStringLiteral("名称"), field("ForShort"), nullptr, 2, 2)->setEnabled(false);
    auto *old = static_cast<QLineEdit *>(addMasterField(QStringLiteral("原单号"), field("OldSNO"), nullptr, 2, 4));
    cbGX = new QComboBox;
    addMasterField(QStringLiteral("工序"), field("GX"), cbGX, 3, 0);
    // The combo is filled before the change handler below is connected, so this first fill writes
    // nothing to the header. A failure shows LoadFailed and leaves the combo empty.
    guarded([this] { FillComboBox(db(), QStringLiteral("Select Name from GX order by ID"), cbGX); }, Msg::LoadFailed);
    connect(cbGX, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        // A combo change reaches the header only while editing and only when a header row exists,
        // so browsing never marks the document changed.
        if (!m_browse && MasterQuery && MasterQuery->rowCount() > 0)
            setMasterValue(field("GX"), text);
    });

    btnAll = addPickButton(EdtKNO, QStringLiteral("btnAll"), QStringLiteral("选择加工厂家"));
    connect(btnAll, &QAction::triggered, this, [this] {
        // Picking is ignored while browsing or before there is a header row to write to.
        if (m_browse || !MasterQuery || MasterQuery->rowCount() == 0)
            return;
        bool picked = false;
        guarded([&] { picked = SelectCusSup(pub(), FieldTarget{MasterQuery, 0}, QStringLiteral("GongYingShang")); });
        // The chosen code is read back from the header and trimmed, because the picker writes into
        // MasterQuery, not into EdtKNO.
        if (picked)
            factoryChosen(masterValue(field("KNO")).toString().trimmed());
    });
    // With enterRuns set, Enter in EdtKNO runs the lookup below.
    EdtKNO->setProperty("enterRuns", true);
    // Enter looks up the typed factory. On a match, focus moves on to the original-number field;
    // an unknown code leaves focus where it is and shows no message.
    connect(EdtKNO, &QLineEdit::returnPressed, this, [this, old] {
        if (!m_browse && takeFactory(EdtKNO->text()))
            old->setFocus();
    });

    // the style's picture beside the lines
    PICFrame = placePictureBeside(host(), DataGrid, 200);
    // A click on any cell shows the picture of that line's style.
    connect(DataGrid, &QTableView::clicked, this, [this](const QModelIndex &i) { showPicture(i.row()); });

    // the amount follows the quantity and the price
    connect(DetailQuery, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &tl, const QModelIndex &) {
        // While fillingLine() is true nothing is recomputed here; the pick paths write fMoney
        // themselves.
        if (fillingLine())
            return;
        // Only the top-left column of the change is examined, so a change spanning several columns
        // is judged by its first column alone.
        const QString f = DetailQuery->record().fieldName(tl.column());
        // Example: Qty 12 and Price 2.5 with PointLength 2 give "30.00". The written fMoney column
        // is neither Qty nor Price, so this handler does not loop.
        if (f.compare(QLatin1String("Qty"), Qt::CaseInsensitive) == 0 || f.compare(QLatin1String("Price"), Qt::CaseInsensitive) == 0)
            writeLine(tl.row(), {{field("fMoney"), (Money::fromVariant(lineValue(tl.row(), field("Qty")))
                                                    * Money::fromVariant(lineValue(tl.row(), field("Price"))))
                                                       .rounded(Info->PointLength)
                                                       .toString(Info->PointLength)}});
        else if (f.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            showPicture(tl.row());
    });
    // The import action is bound once here; importLines itself refuses when the form is browsing
    // or lacks the right.
    bind(act.fileImport, [this] { importLines(); });
    // The form opens in browse mode, so every edit-only guard above is active until the user
    // starts editing.
    SetBrowseMode(true);
}

void TWFDocForm::NewDocument()
{
    TBFrmMulDataSetForm::NewDocument();
    // A new header takes the process currently shown in the combo. If the combo is empty, GX is
    // left as the base created it.
    if (cbGX->count() > 0 && MasterQuery && MasterQuery->rowCount() > 0)
        setMasterValue(field("GX"), cbGX->currentText());
    EdtKNO->setFocus();
}

void TWFDocForm::ReopenLocal()
{
    TBFrmMulDataSetForm::ReopenLocal();
    // After a reload, the first line's picture is shown, or the picture is cleared when there are
    // no lines.
    if (PICFrame)
        showPicture(DetailQuery && DetailQuery->rowCount() > 0 ? 0 : -1);
}

void TWFDocForm::showPicture(int row)
{
    // Row -1 passes an empty style, which is how callers clear the picture.
    if (PICFrame)
        PICFrame->ShowStylePicture(row >= 0 ? lineValue(row, field("ID")).toString().trimmed() : QString());
}

// Returns false both when the lookup fails (LoadFailed is shown) and when no factory matches
// (nothing is shown). Only a match changes the header.
bool TWFDocForm::takeFactory(const QString &code)
{
    std::optional<outside::FactoryRef> found;
    if (!guarded([&] { found = outside::findFactory(db(), code); }, Msg::LoadFailed) || !found)
        return false;
    // The code is taken from the lookup result, not from the typed text, and is also written back
    // into EdtKNO so the edit shows it.
    setMasterValue(field("KNO"), found->code);
    setMasterValue(field("ForShort"), found->shortName);
    EdtKNO->setText(found->code);
    factoryChosen(found->code);
    return true;
}

void TWFDocForm::fillReportVars()
{
    // 12 is the pictures folder of the lists; the header takes 4 to 11 and 13 on
    int index = 4;
    // Example: the first eight names take indexes 4 to 11, index 12 is skipped, and the ninth name
    // takes 13. A name that is missing from the header, or has no header row behind it, is still
    // passed with an empty value.
    for (const QString &name : outside::documentReportVariables()) {
        if (index == 12)
            ++index;
        const bool has = MasterQuery && MasterQuery->fieldIndex(name) >= 0 && MasterQuery->rowCount() > 0;
        QString value = has ? masterValue(name).toString().trimmed() : QString();
        // Only the first 10 characters of SDate are kept, so any time part is dropped.
        if (name == QLatin1String("SDate"))
            value = value.left(10);
        setReportVar(index++, name, value);
    }
}

void TWFDocForm::DoPrint()
{
    // The variables are refreshed on every print, so they match the header as it is at that
    // moment.
    fillReportVars();
    TBFrmMulDataSetForm::DoPrint();
}

int TWFDocForm::lineForPick()
{
    // the empty line a new document starts with takes the first pick
    const int last = DetailQuery->rowCount() - 1;
    // A last line that was removed, or that already names a style, is not reused; a new line is
    // appended instead.
    if (last >= 0 && !isRemoved(last) && lineValue(last, field("ID")).toString().trimmed().isEmpty())
        return last;
    return appendLine();
}

bool TWFDocForm::BeforeLinePost(int row)
{
    // a line without a style is dropped, not kept
    return !lineValue(row, field("ID")).toString().trimmed().isEmpty();
}

bool TWFDocForm::SaveDocument()
{
    // The typed code wins over the stored KNO, so a code typed without pressing Enter still counts
    // as present for this check.
    const QString factory = EdtKNO->text().trimmed().isEmpty() ? masterValue(field("KNO")).toString().trimmed()
                                                                : EdtKNO->text().trimmed();
    if (factory.isEmpty()) {
        // The save is refused before the base runs: CustomerEmpty is shown and focus returns to
        // the factory code.
        ShowMsg(Msg::CustomerEmpty);
        EdtKNO->setFocus();
        return false;
    }
    return TBFrmMulDataSetForm::SaveDocument();
}

void TWFDocForm::importLines()
{
    // Importing needs edit mode and the NewYN right; checkRight is passed false when Power is
    // null.
    if (m_browse || !checkRight(Power && Power->NewYN))
        return;
    const QString factory = masterValue(field("KNO")).toString().trimmed();
    if (factory.isEmpty()) {
        ShowMsg(Msg::CustomerEmpty);
        return;
    }
    if (m_kind != WFKind::Order) {
        // the factory is checked against the factories; the order lines are
        // a customer's, so no factory code filters them
        std::optional<outside::FactoryRef> found;
        // A failed lookup stops the import after LoadFailed. A code that matches no factory is
        // refused with NotAFactory.
        if (!guarded([&] { found = outside::findFactory(db(), factory); }, Msg::LoadFailed))
            return;
        if (!found) {
            ShowMsg(Msg::NotAFactory, factory);
            return;
        }
    }
    // The order imports from the Sale053 list; the return and the receipt import from Sale055.
    const QString listId = m_kind == WFKind::Order ? QStringLiteral("Sale053") : QStringLiteral("Sale055");
    host().OpenModal(listId, [this](QWidget &w) {
        auto *list = qobject_cast<TBaseQryForm *>(&w);
        // If the opened widget is not a TBaseQryForm, the list opens without a target or a mode.
        if (!list)
            return;
        list->SetTargetDataSet(this);
        list->SetQueryMode(3);
        // The list's own KNO filter is cleared. For the order this leaves it unfiltered by code;
        // the other kinds rebuild their where part right after.
        if (auto *kno = list->findChild<QLineEdit *>(QStringLiteral("KNO")))
            kno->clear();
        if (m_kind != WFKind::Order)
            list->BuildWhere();
    });
}

void TWFDocForm::appendRow(const QVariantMap &row)
{
    if (m_browse || !DetailQuery)
        return;
    const int line = lineForPick();
    const bool order = m_kind == WFKind::Order;
    // For the order, quantity comes from Qty. Otherwise it comes from QtyTp, and falls back to Qty
    // when the row has no QtyTp value.
    const QVariant qty = order ? rowField(row, field("Qty")) : rowField(row, field("QtyTp"));
    QVariantMap v{{field("ID"), rowField(row, field("ID")).toString().trimmed()},
                  {field("GuiGe"), rowField(row, field("GuiGe")).toString().trimmed()},
                  {field("Color"), rowField(row, field("Color")).toString().trimmed()},
                  {field("Qty"), qty.isNull() ? rowField(row, field("Qty")) : qty}};
    if (order) {
        // the order history hands the customer's short name over as the note
        QString note = rowField(row, field("BeiZhu")).toString().trimmed();
        // For example, a row with an empty note and Forshort "ABC" puts "ABC" in BeiZhu.
        if (note.isEmpty())
            note = rowField(row, field("Forshort")).toString().trimmed();
        v.insert(field("BeiZhu"), note);
        // The limit date is cut to its first 10 characters, dropping any time part.
        v.insert(field("LimitDate"), rowField(row, field("LimitDate")).toString().left(10));
    } else {
        v.insert(field("Price"), rowField(row, field("Price")));
    }
    // The second write runs after this one, so the fMoney computed there uses the Qty just
    // written. For the order, which writes no Price, it uses whatever Price the line already had.
    writeLine(line, v);
    // an imported line names no sent line: the save numbers it
    writeLine(line, {{field("autoNOWF"), QString()},
                     {field("fMoney"), (Money::fromVariant(lineValue(line, field("Qty")))
                                        * Money::fromVariant(lineValue(line, field("Price"))))
                                           .rounded(Info->PointLength)
                                           .toString(Info->PointLength)}});
}

// ---- the order ----

TWFForm::TWFForm(ModuleHost &host, QWidget *parent) : TWFDocForm(host, WFKind::Order, parent) {}

void TWFForm::NewLine(int row)
{
    // Until a line has been kept, m_style is empty and a new line starts blank.
    if (m_style.isEmpty())
        return;
    // A new line repeats the last kept line's style, colour and price; the size and quantity are
    // left for the user to enter.
    writeLine(row, {{field("ID"), m_style}, {field("Color"), m_colour}, {field("Price"), m_price}});
}

bool TWFForm::BeforeLinePost(int row)
{
    if (!TWFDocForm::BeforeLinePost(row))
        return false;
    // The remembered values are only updated once the base has accepted the line, so a line
    // dropped for having no style does not overwrite them.
    m_style = lineValue(row, field("ID")).toString().trimmed();
    m_colour = lineValue(row, field("Color")).toString().trimmed();
    m_price = lineValue(row, field("Price"));
    return true;
}

TWFBackForm::TWFBackForm(ModuleHost &host, QWidget *parent) : TWFDocForm(host, WFKind::Return, parent) {}

// ---- the receipt ----

namespace {

// field is the lower-case key into the rows that outside::awaitingReceipt returns, title is the
// grid heading, and width is the column width.
struct AwaitCol {
    const char *field, *title;
    int width;
};
// The order of this table fixes the awaiting model's column order. awaitColumn maps names to these
// positions.
const AwaitCol kAwait[] = {{"forshort", "厂家", 80}, {"gx", "工序", 56},       {"style", "类", 28},
                           {"id", "款式", 80},       {"guige", "规格", 48},   {"color", "颜色", 60},
                           {"sdate", "下单日期", 56}, {"qty", "数量", 56},     {"inqty", "已收货", 56},
                           {"qianqty", "欠数", 56},   {"finishyn", "结单", 36}, {"price", "单价", 56},
                           {"beizhu", "备注", 100},   {"oldsno", "原单号", 80}, {"sno", "系统单号", 110},
                           {"autonowf", "加工编号", 100}};
// There are 16 entries, and the model is built with exactly that many columns.
constexpr int kAwaitCols = int(sizeof(kAwait) / sizeof(kAwait[0]));

// A linear search by name. It returns -1 for an unknown name, so callers pass only names that
// appear in kAwait.
int awaitColumn(const char *f)
{
    for (int i = 0; i < kAwaitCols; ++i)
        if (qstrcmp(kAwait[i].field, f) == 0)
            return i;
    return -1;
}

} // namespace

TWFInForm::TWFInForm(ModuleHost &host, QWidget *parent) : TWFDocForm(host, WFKind::Receipt, parent) {}

void TWFInForm::InitForm()
{
    TWFDocForm::InitForm();
    // a note without lines has nothing to take back: deleting it does nothing,
    // not even the rights check
    const bool deletable = act.FileDelete->isEnabled();
    bind(act.FileDelete, [this] {
        bool lines = false;
        // The scan stops at the first line that has not been removed.
        for (int r = 0; DetailQuery && r < DetailQuery->rowCount() && !lines; ++r)
            lines = !isRemoved(r);
        if (lines)
            DeleteDocument();
    });
    act.FileDelete->setEnabled(deletable);
    auto *box = new QGroupBox(QStringLiteral("收货款式选择,在表格里双击对应的款式即可"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto *v = new QVBoxLayout(box);
    auto *top = new QHBoxLayout;
    auto *range = new QLabel(QStringLiteral("发货日期范围"), box);
    // By default, the last 30 days up to today are offered.
    DTP1 = new QDateEdit(QDate::currentDate().addDays(-30), box);
    DTP1->setObjectName(QStringLiteral("DTP1"));
    DTP1->setCalendarPopup(true);
    DTP1->setAccessibleName(QStringLiteral("发货日期范围"));
    range->setBuddy(DTP1);
    DTP2 = new QDateEdit(QDate::currentDate(), box);
    DTP2->setObjectName(QStringLiteral("DTP2"));
    DTP2->setCalendarPopup(true);
    DTP2->setAccessibleName(QStringLiteral("发货日期到"));
    cbQian = new QCheckBox(QStringLiteral("仅仅显示未收齐"), box);
    cbQian->setObjectName(QStringLiteral("cbQian"));
    // The grid starts out showing only lines that are still owed.
    cbQian->setChecked(true);
    auto *note = new QLabel(QStringLiteral("(类 里如果显示 '退' 字，表示该行是退厂返工的收货。不算加工费)"), box);
    note->setStyleSheet(QStringLiteral("color: #a03000;"));
    top->addWidget(range);
    top->addWidget(DTP1);
    top->addWidget(new QLabel(QStringLiteral("到"), box));
    top->addWidget(DTP2);
    top->addWidget(cbQian);
    top->addWidget(note, 1);
    v->addLayout(top);
    // Display text goes into each item's text and the raw value into Qt::UserRole. Sorting,
    // filtering and picking all read UserRole.
    Awaiting = new QStandardItemModel(0, kAwaitCols, this);
    for (int i = 0; i < kAwaitCols; ++i)
        Awaiting->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(kAwait[i].title));
    DBGrid1 = new QTableView(box);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("收货款式选择"));
    DBGrid1->setModel(Awaiting);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    for (int i = 0; i < kAwaitCols; ++i)
        DBGrid1->setColumnWidth(i, kAwait[i].width);
    v->addWidget(DBGrid1);
    // The stretch factor 1 lets the group take the spare height of the form body.
    body()->addWidget(box, 1);
    connect(cbQian, &QCheckBox::toggled, this, [this] { applyOwedFilter(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1TitleClick(c); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { DBGrid1DblClick(i.row()); });
}

void TWFInForm::NewDocument()
{
    TWFDocForm::NewDocument();
    // Clearing the grid on a new document stops lines awaited from a previous factory from being
    // picked.
    if (Awaiting)
        Awaiting->setRowCount(0);
}

void TWFInForm::loadAwaiting(const QString &factory)
{
    // The grid is cleared first, so a failed load leaves it empty rather than stale.
    Awaiting->setRowCount(0);
    QList<QVariantMap> rows;
    if (!guarded([&] { rows = outside::awaitingReceipt(db(), factory, DTP1->date(), DTP2->date()); }, Msg::LoadFailed))
        return;
    const QColor red(Qt::red), blue(Qt::blue);
    for (const QVariantMap &r : std::as_const(rows)) {
        QList<QStandardItem *> items;
        // A row whose style is "退" is coloured red in every column, overriding the per-column
        // colours below.
        const bool rework = r.value(field("style")).toString().trimmed() == QStringLiteral("退");
        for (int i = 0; i < kAwaitCols; ++i) {
            const QString f = QString::fromLatin1(kAwait[i].field);
            QVariant value = r.value(f);
            auto *item = new QStandardItem;
            if (f == QLatin1String("finishyn"))
                item->setText(value.toInt() ? QStringLiteral("√") : QString());
            else if (f == QLatin1String("sdate"))
                item->setText(QDate::fromString(value.toString().left(10), Qt::ISODate).toString(QStringLiteral("MM/dd")));
            else if (f == QLatin1String("price"))
                item->setText(Money::fromVariant(value).toString(2));
            else
                item->setText(value.toString().trimmed());
            item->setData(value, Qt::UserRole);
            if (f == QLatin1String("qty") || f == QLatin1String("inqty") || f == QLatin1String("qianqty")
                || f == QLatin1String("price"))
                item->setData(int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
            if (rework)
                item->setForeground(red);
            else if (f == QLatin1String("id") || f == QLatin1String("qty"))
                item->setForeground(blue);
            else if (f == QLatin1String("qianqty"))
                item->setForeground(red);
            if (f == QLatin1String("id") || f == QLatin1String("qianqty")) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            items << item;
        }
        Awaiting->appendRow(items);
    }
    // Resetting the sort column makes the next header click sort ascending, because m_sortAsc =
    // !(false && …) is true.
    m_sortColumn = -1;
    applyOwedFilter();
}

void TWFInForm::applyOwedFilter()
{
    // With the check box ticked, rows whose raw owed quantity is 0 or less are hidden; unticking
    // shows them all.
    const int owed = awaitColumn("qianqty");
    for (int r = 0; r < Awaiting->rowCount(); ++r)
        DBGrid1->setRowHidden(r, cbQian->isChecked() && Awaiting->item(r, owed)->data(Qt::UserRole).toInt() <= 0);
}

void TWFInForm::DBGrid1TitleClick(int column)
{
    for (int i = 0; i < kAwaitCols; ++i)
        Awaiting->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(kAwait[i].title));
    // Clicking the same column again while it is ascending turns it descending; any other click
    // sorts ascending. For example, three clicks on column 7 give ascending, descending,
    // ascending.
    m_sortAsc = !(m_sortColumn == column && m_sortAsc);
    m_sortColumn = column;
    Awaiting->setSortRole(Qt::UserRole);
    // The sort runs on the raw UserRole values, so dates and numbers sort by value, not by their
    // shown text.
    Awaiting->sort(column, m_sortAsc ? Qt::AscendingOrder : Qt::DescendingOrder);
    Awaiting->setHeaderData(column, Qt::Horizontal,
                            (m_sortAsc ? QStringLiteral("▲") : QStringLiteral("▼")) + QString::fromUtf8(kAwait[column].title));
    QFont bold = DBGrid1->horizontalHeader()->font();
    bold.setBold(true);
    Awaiting->setHeaderData(column, Qt::Horizontal, bold, Qt::FontRole);
    for (int i = 0; i < kAwaitCols; ++i)
        if (i != column)
            Awaiting->setHeaderData(i, Qt::Horizontal, QVariant(), Qt::FontRole);
    // Hidden flags belong to row positions, and the sort moves rows, so the filter is applied
    // again.
    applyOwedFilter();
}

void TWFInForm::DBGrid1DblClick(int row)
{
    if (m_browse || row < 0 || row >= Awaiting->rowCount() || !DetailQuery)
        return;
    auto value = [&](const char *f) { return Awaiting->item(row, awaitColumn(f))->data(Qt::UserRole); };
    const int line = lineForPick();
    // Qty takes the quantity still owed, and autoNOWF keeps the number of the sent line. For
    // example, owed 40 at price 2.5 with PointLength 2 gives fMoney "100.00".
    writeLine(line, {{field("ID"), value("id").toString().trimmed()},
                     {field("GuiGe"), value("guige").toString().trimmed()},
                     {field("Color"), value("color").toString().trimmed()},
                     {field("Qty"), value("qianqty").toInt()},
                     {field("Price"), value("price")},
                     {field("autoNOWF"), value("autonowf").toString().trimmed()},
                     {field("fMoney"), (Money::fromVariant(value("qianqty")) * Money::fromVariant(value("price")))
                                          .rounded(Info->PointLength)
                                          .toString(Info->PointLength)}});
    showPicture(line);
}

// ---- the lists ----

namespace {

// The progress list's colours: closed red, a return line blue, overdue
// orange; the received share as a bar behind its figure.
class RateDelegate : public QStyledItemDelegate, public CellOverlay {
public:
    // With progress false, only the tick and date formatting apply; the colours and the bar apply
    // only when progress is true.
    RateDelegate(LazyQueryModel *model, bool progress, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model), m_progress(progress)
    {
    }
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        Q_UNUSED(locale)
        return LazyQueryModel::displayText(value);
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        paintOver(painter, option, index);
    }
    // The share is clamped to 0..100. For example, 135 draws a full green bar, and 40 fills 0.4 of
    // the cell in the row's colour, or in the default blue when the row has none.
    void paintOver(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!m_progress || m_model->fieldName(index.column()).compare(QLatin1String("InRate"), Qt::CaseInsensitive) != 0)
            return;
        const int share = qBound(0, m_model->value(index.row(), index.column()).toInt(), 100);
        const QColor own = colourOf(index.row());
        paintShareBar(painter, option.rect, share / 100.0,
                      share >= 100 ? QColor(0x2e, 0x7d, 0x32) : own.isValid() ? own : QColor(0x1f, 0x5f, 0xa8));
    }
    // FinishYN shows a tick, and SDate and LimitDate keep their first 10 characters, in both
    // modes.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString f = m_model->fieldName(index.column()).toUpper();
        const QVariant v = m_model->value(index.row(), index.column());
        if (f == QLatin1String("FINISHYN"))
            option->text = v.toInt() ? QStringLiteral("√") : QString();
        else if (f == QLatin1String("SDATE") || f == QLatin1String("LIMITDATE"))
            option->text = v.toString().left(10);
        if (!m_progress)
            return;
        if (f == QLatin1String("INRATE")) {
            option->text = QStringLiteral("%1%").arg(qBound(0, v.toInt(), 100));
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        const int row = index.row();
        const QColor c = colourOf(row);
        if (c.isValid())
            option->palette.setColor(QPalette::Text, c);
        else if (f == QLatin1String("INRATE"))
            option->palette.setColor(QPalette::Text, v.toInt() >= 100 ? QColor(0x2e, 0x7d, 0x32) : QColor(0x1f, 0x5f, 0xa8));
    }
    // The checks run in priority order: closed first, then a return line, then overdue. An invalid
    // colour means none applies and the default text colour is used.
    QColor colourOf(int row) const
    {
        if (m_model->value(row, QStringLiteral("FinishYN")).toInt())
            return QColor(Qt::red);
        if (m_model->value(row, QStringLiteral("Style")).toString().trimmed() == QStringLiteral("退"))
            return QColor(Qt::blue);
        if (outside::isOverdue(m_model->value(row, QStringLiteral("LimitDate")), m_model->value(row, QStringLiteral("QianQty")).toInt(),
                               false, QDate::currentDate()))
            return QColor(0xc0, 0x60, 0x00);
        return {};
    }
private:
    LazyQueryModel *m_model;
    bool m_progress;
};

} // namespace

// The view name goes into the select, the order and the totals. Filters are only added when a
// document form id is given; the rate and owed lists pass none and set up their own.
TWFQryForm::TWFQryForm(ModuleHost &host, const QString &formId, const QString &view, const QString &docFormId,
                       QWidget *parent)
    : TBaseQryForm(host, parent), m_docFormId(docFormId)
{
    SetFormID(formId);
    SqlSelect = QStringLiteral("SELECT * from %1 ").arg(view);
    SqlGroup = QStringLiteral(" ");
    SqlOrder = QStringLiteral(" order by SDate, SNO, LineID");
    // SNO and LineID together name one line of the view.
    UniqueKey = {QStringLiteral("SNO"), QStringLiteral("LineID")};
    SumSQL = QStringLiteral("select Sum(Qty) as QtyS, Sum(fMoney) as MoneyS from %1").arg(view);
    if (!docFormId.isEmpty())
        addFilters(15);
}

TWFQryForm::TWFQryForm(ModuleHost &host, QWidget *parent)
    : TWFQryForm(host, QStringLiteral("WW50"), QStringLiteral("vWF001Dtl"), QStringLiteral("WW01"), parent)
{
}

// days sets how far before today the start-date filter opens.
void TWFQryForm::addFilters(int days)
{
    ID = addFilterEdit(QStringLiteral("款式"), QStringLiteral("ID"));
    DTP1 = addFilterDate(QStringLiteral("下单日期"), QStringLiteral("DTP1"), QDate::currentDate().addDays(-days));
    DTP2 = addFilterDate(QStringLiteral("到"), QStringLiteral("DTP2"), QDate::currentDate());
    KNO = addFilterEdit(QStringLiteral("厂家"), QStringLiteral("KNO"));
    QAction *pick = addPickButton(KNO, QStringLiteral("BitBtn2"), QStringLiteral("选择加工厂家"));
    connect(pick, &QAction::triggered, this,
            [this] { guarded([this] { SelectWhoForEdit(pub(), KNO, QStringLiteral("GongYingShang")); }); });
    GX = addFilterCombo(QStringLiteral("工序"), QStringLiteral("GX"));
    // Reloading the choices keeps the current process: it refills the list, puts a blank entry
    // first and restores the previous text.
    addChoiceLoader([this] {
        guarded([this] {
            const QString kept = GX->currentText();
            FillComboBox(db(), QStringLiteral("Select Name from GX order by ID"), GX);
            GX->insertItem(0, QString());
            GX->setCurrentText(kept);
        }, Msg::LoadFailed);
    });
    addSumField(QStringLiteral("数量"), QStringLiteral("QtyS"));
    addSumField(QStringLiteral("金额"), QStringLiteral("MoneyS"));
    // The plain delegate; TWFRateForm later replaces it with the progress one.
    DataGrid->setItemDelegate(new RateDelegate(MDataSet, false, DataGrid));
    // The value "-" marks lists that have no original document to open, so they get no open
    // button.
    if (!m_docFormId.isEmpty() && m_docFormId != QLatin1String("-")) {
        auto *load = new QAction(QStringLiteral("原单"), this);
        load->setObjectName(QStringLiteral("FileLoad"));
        addToolButton(load);
        connect(load, &QAction::triggered, this, [this] {
            if (MDataSet->rowCount() > 0)
                OpenRecord(currentRow());
        });
    }
    PICFrame = addStylePicture(QStringLiteral("ID"), 180);
}

void TWFQryForm::OpenRecord(const QVariantMap &row)
{
    // The original document is opened by its SNO in the form named by m_docFormId.
    openDocument(m_docFormId, rowField(row, QStringLiteral("SNO")).toString().trimmed());
}

void TWFQryForm::DoPrint()
{
    // Lists without date filters, such as the owed list, print without the DT1 and DT2 variables.
    if (!DTP1 || !DTP2) {
        TBaseQryForm::DoPrint();
        return;
    }
    // Report variables 2 and 3 carry the chosen date range.
    setReportVar(2, QStringLiteral("DT1"), DateToText(DTP1->date()));
    setReportVar(3, QStringLiteral("DT2"), DateToText(DTP2->date()));
    TBaseQryForm::DoPrint();
}

// Differs from the base list only in its ids and its view.
TWFBackQryForm::TWFBackQryForm(ModuleHost &host, QWidget *parent)
    : TWFQryForm(host, QStringLiteral("WW51"), QStringLiteral("vWF002Dtl"), QStringLiteral("WW02"), parent)
{
}

// Differs from the base list only in its ids and its view.
TWFInQryForm::TWFInQryForm(ModuleHost &host, QWidget *parent)
    : TWFQryForm(host, QStringLiteral("WW53"), QStringLiteral("vWF003Dtl"), QStringLiteral("WW03"), parent)
{
}

TWFRateForm::TWFRateForm(ModuleHost &host, QWidget *parent)
    : TWFQryForm(host, QStringLiteral("WW52"), QStringLiteral("vWFRate"), QString(), parent)
{
    // The totals read vWF001Dtl, not vWFRate.
    SumSQL = QStringLiteral("select Sum(Qty) as QtyS, Sum(fMoney) as MoneyS from vWF001Dtl");
    // Each progress row is keyed by its sent-line number autoNOWF; showReceipts and
    // closeCurrentLine read that same field.
    UniqueKey = {QStringLiteral("autoNOWF")};
    SqlOrder = QStringLiteral(" order by SDate, SNO, Style, LineID");
    // m_docFormId is set to "-" before addFilters, so no open-original button is added.
    m_docFormId = QStringLiteral("-");
    addFilters(15);
    // This replaces the plain delegate installed by addFilters.
    DataGrid->setItemDelegate(new RateDelegate(MDataSet, true, DataGrid));
    cbOpenOnly = new QCheckBox(QStringLiteral("仅统计未结单"), this);
    cbOpenOnly->setObjectName(QStringLiteral("cbOpenOnly"));
    // By default only open lines are listed; RunQuery reads this box.
    cbOpenOnly->setChecked(true);
    if (auto *l = DataPanel->layout())
        l->addWidget(cbOpenOnly);
    FormShenHe = new QAction(QStringLiteral("结单"), this);
    FormShenHe->setObjectName(QStringLiteral("FormShenHe"));
    addToolButton(FormShenHe);
    connect(FormShenHe, &QAction::triggered, this, [this] { closeCurrentLine(); });
    DataGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Closing a line is offered both in the toolbar and in the grid's context menu.
    DataGrid->addAction(FormShenHe);

    // the receipts of the line under the cursor, below the list
    MXGrid = new QTableView(this);
    MXGrid->setObjectName(QStringLiteral("MXGrid"));
    MXGrid->setAccessibleName(QStringLiteral("收货明细"));
    // MulDtSet holds the receipts of the current line, filled by showReceipts.
    MXGrid->setModel(MulDtSet);
    MXGrid->setMaximumHeight(180);
    MXGrid->verticalHeader()->setDefaultSectionSize(22);
    struct ReceiptDelegate : QStyledItemDelegate {
        ReceiptDelegate(LazyQueryModel *m, QObject *p) : QStyledItemDelegate(p), model(m) {}
        QString displayText(const QVariant &value, const QLocale &) const override { return LazyQueryModel::displayText(value); }
        void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &i) const override
        {
            QStyledItemDelegate::initStyleOption(o, i);
            if (model->fieldName(i.column()).compare(QLatin1String("SDate"), Qt::CaseInsensitive) == 0)
                o->text = model->value(i.row(), i.column()).toString().left(10);
            // A receipt whose style is "收退" is shown in red.
            if (model->value(i.row(), QStringLiteral("Style")).toString().trimmed() == QStringLiteral("收退"))
                o->palette.setColor(QPalette::Text, Qt::red);
        }
        LazyQueryModel *model;
    };
    MXGrid->setItemDelegate(new ReceiptDelegate(MulDtSet, MXGrid));
    // The receipts grid is placed just above the totals panel.
    body()->insertWidget(body()->indexOf(SumPL), MXGrid);
    connect(DataGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showReceipts(); });
    // The receipts also follow a fresh query, not only a change of the current row.
    connect(MDataSet, &QAbstractItemModel::modelReset, this, [this] { showReceipts(); });
}

void TWFRateForm::RunQuery()
{
    if (!cbOpenOnly || !cbOpenOnly->isChecked()) {
        TBaseQryForm::RunQuery();
        return;
    }
    // the totals keep the where part without the closed lines' condition
    const QString kept = SqlWhere;
    const QString open = QStringLiteral("(FinishYN is null or FinishYN=0)");
    // For example, "where KNO='A'" becomes "where KNO='A' and (FinishYN is null or FinishYN=0)",
    // and an empty where part becomes " where " plus the condition.
    SqlWhere = SqlWhere.trimmed().isEmpty() ? QStringLiteral(" where ") + open : SqlWhere + QStringLiteral(" and ") + open;
    TBaseQryForm::RunQuery();
    // SqlWhere is restored after the query, so the condition never builds up across runs.
    SqlWhere = kept;
}

void TWFRateForm::showReceipts()
{
    // With no current row, the first row is used; with no rows at all, the receipts grid is
    // emptied.
    const int row = DataGrid->currentIndex().isValid() ? DataGrid->currentIndex().row() : (MDataSet->rowCount() > 0 ? 0 : -1);
    if (row < 0) {
        MulDtSet->clearRows();
        return;
    }
    const QString number = MDataSet->value(row, QStringLiteral("autoNOWF")).toString().trimmed();
    guarded([&] {
        // The line number is bound as a parameter, not pasted into the SQL. A failure shows
        // LoadFailed.
        MulDtSet->setQuery(db(),
                           QStringLiteral("select SDate, Forshort, OldSNO, GX, ID, Style, Qty, Price, fMoney, Writer, SNO "
                                          "from vWF003Dtl where autoNOWF = ? order by SDate, SNO"),
                           {number});
    }, Msg::LoadFailed);
    const char *titles[] = {"收货日期", "厂家", "厂家单号", "工序", "款式", "类", "数量", "单价", "金额", "制单", "系统单号"};
    // The 11 titles follow the select's column order, and headings are set only for columns that
    // exist.
    for (int i = 0; i < 11 && i < MulDtSet->columnCount(); ++i)
        MulDtSet->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(titles[i]));
}

bool TWFRateForm::closeCurrentLine()
{
    const int row = DataGrid->currentIndex().isValid() ? DataGrid->currentIndex().row() : -1;
    // There is no effect without a current row, on an empty list, or on a line that is already
    // closed.
    if (row < 0 || MDataSet->rowCount() == 0 || MDataSet->value(row, QStringLiteral("FinishYN")).toInt())
        return false;
    // Closing needs the ShenHeYN right, then a confirmation; any refusal returns false and changes
    // nothing.
    if (!checkRight(Power && Power->ShenHeYN))
        return false;
    if (ShowMsg(Msg::ConfirmContinue) != Prompter::Ok)
        return false;
    const QString number = MDataSet->value(row, QStringLiteral("autoNOWF")).toString();
    // A non-empty Style marks a return line, and closeLine is told so.
    const bool back = !MDataSet->value(row, QStringLiteral("Style")).toString().trimmed().isEmpty();
    if (!guarded([&] { outside::closeLine(db(), pub().UserID, number, back); }))
        return false;
    // shown closed only once the server has it
    MDataSet->setLocalValue(row, MDataSet->fieldIndex(QStringLiteral("FinishYN")), 1);
    WriteUseLog(QStringLiteral("结单"), number.trimmed());
    return true;
}

TWFOwedForm::TWFOwedForm(ModuleHost &host, QWidget *parent)
    : TWFQryForm(host, QStringLiteral("WW54"), QStringLiteral("vWFOwed"), QString(), parent)
{
    // Ordered by factory first, so each factory's owed lines sit together.
    SqlOrder = QStringLiteral(" order by KNO, SDate, SNO, Style, LineID");
    UniqueKey = {QStringLiteral("autoNOWF")};
    // The second total sums QianQty under the alias MoneyS, which is shown as the owed quantity.
    SumSQL = QStringLiteral("select Sum(Qty) as QtyS, Sum(QianQty) as MoneyS from vWFOwed");
    m_docFormId = QStringLiteral("-");
    // Only the factory filter is added; with no date edits, DoPrint takes the plain path.
    KNO = addFilterEdit(QStringLiteral("厂家"), QStringLiteral("KNO"));
    QAction *pick = addPickButton(KNO, QStringLiteral("BitBtn2"), QStringLiteral("选择加工厂家"));
    connect(pick, &QAction::triggered, this,
            [this] { guarded([this] { SelectWhoForEdit(pub(), KNO, QStringLiteral("GongYingShang")); }); });
    addSumField(QStringLiteral("发出"), QStringLiteral("QtyS"));
    addSumField(QStringLiteral("欠数"), QStringLiteral("MoneyS"));
}

} // namespace modista
