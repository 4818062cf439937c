/*
 * The central purchasing form. The inherited style list gains a tick column, and "全选" ticks every
 * row; both change only the list's local values. "计算" collects the ticked styles with their
 * quantities, clears the central work area and calls pPO once per style inside one runTransaction
 * call. It then fills three lazily fetched pages for fabric, lining and accessories. Header clicks
 * re-sort the accessory page, with the sort kept in m_fuSort and m_fuAsc and shown as an arrow and
 * bold title. Printing and design use the model and template of the current tab, and mark that
 * template default first.
 */
#include "production/FrmPO.h"
#include "production/PurchasingData.h"
#include "production/PurchasingRules.h"
#include "production/PurchasingTemplates.h"
#include "FramePIC.h"
#include "LazyQueryModel.h"
#include "NumberFormat.h"
#include "PubClass.h"
#include "ReportStore.h"

#include <QAction>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace modista {

using namespace production;

namespace {

// Arrows put before the title of the accessory column that is currently sorted.
const QString kAsc = QStringLiteral("▲");
const QString kDesc = QStringLiteral("▼");

// The purchase choice as a tick.
class SelectedDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        Q_UNUSED(locale)
        return flagMark(value);
    }
};

// A bool is taken as it is and any other variant by toInt() != 0, so 2 or -1 count as ticked and a
// non-numeric string counts as not ticked.
bool isOn(const QVariant &v)
{
    return v.typeId() == QMetaType::Bool ? v.toBool() : v.toInt() != 0;
}

// Built once on first call and shared by the fabric and lining pages, which show the same ten
// columns in this order.
const QList<QPair<QString, int>> &clothColumns()
{
    static const QList<QPair<QString, int>> titles{
        {QStringLiteral("供应商"), 80}, {QStringLiteral("布料"), 80},  {QStringLiteral("颜色"), 60},
        {QStringLiteral("件数"), 50},   {QStringLiteral("数量"), 60},  {QStringLiteral("单位"), 40},
        {QStringLiteral("款式"), 70},   {QStringLiteral("地址"), 160}, {QStringLiteral("电话"), 100},
        {QStringLiteral("手机"), 100}};
    return titles;
}

} // namespace

TPOForm::TPOForm(ModuleHost &host, QWidget *parent) : TPurchaseBatchForm(host, parent)
{
    SetFormID(QStringLiteral("Sale008"));
    DataSel->setText(QStringLiteral("计算"));
    DataGrid->setAccessibleName(QStringLiteral("款式"));
    DataGrid->setMaximumHeight(260);
    connect(DataGrid, &QTableView::clicked, this, [this](const QModelIndex &i) {
        // a click on the 采购 column itself is toggled by the list
        const int c = MDataSet->fieldIndex(QStringLiteral("Selected"));
        // The lookup is by field name, so a list without "Selected" ignores clicks, and clicks are
        // also ignored while working() is true.
        if (!i.isValid() || working() || c < 0 || i.column() == c)
            return;
        MDataSet->setLocalValue(i.row(), c, isOn(MDataSet->value(i.row(), c)) ? 0 : 1);
    });
    // The tick delegate is placed on column 2 of the list.
    DataGrid->setItemDelegateForColumn(2, new SelectedDelegate(DataGrid));
    // The inherited handler of DataSelALL is removed first, so "全选" runs only selectAll.
    unbind(DataSelALL);
    bind(DataSelALL, [this] { selectAll(); });

    MianQuery = new LazyQueryModel(this);
    LiQuery = new LazyQueryModel(this);
    FuQuery = new LazyQueryModel(this);
    MianGrid = addGrid(MianQuery, QStringLiteral("MianGrid"), QStringLiteral("面布"));
    LiGrid = addGrid(LiQuery, QStringLiteral("LiGrid"), QStringLiteral("里布"));
    FuGrid = addGrid(FuQuery, QStringLiteral("FuGrid"), QStringLiteral("辅料"));
    FuGrid->horizontalHeader()->setSectionsClickable(true);
    connect(FuGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { guarded([&] { FuGridTitleClick(c); }); });
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->addTab(MianGrid, QStringLiteral("　　面布　　"));
    Pages->addTab(LiGrid, QStringLiteral("　　里布　　"));
    Pages->addTab(FuGrid, QStringLiteral("　　辅料　　"));
    // The tabs fill the bottom panel with stretch 1, taking the height left under the style list,
    // whose height is capped at 260.
    static_cast<QVBoxLayout *>(BottomPanel->layout())->addWidget(Pages, 1);
}

void TPOForm::InitForm()
{
    TPurchaseBatchForm::InitForm();
    RunQuery();
    setListState(true);
}

void TPOForm::RunQuery()
{
    guarded([this] {
        MDataSet->setQuery(db(), selectableStylesSql());
    }, Msg::LoadFailed);
}

void TPOForm::selectAll()
{
    const int c = MDataSet->fieldIndex(QStringLiteral("Selected"));
    if (working() || c < 0)
        return;
    // All rows are fetched first so that rowCount covers the whole list, not just the rows fetched
    // so far.
    MDataSet->fetchAll();
    for (int r = 0; r < MDataSet->rowCount(); ++r)
        MDataSet->setLocalValue(r, c, 1);
}

void TPOForm::DataSelExecute()
{
    if (working() || MDataSet->rowCount() == 0)
        return;
    // The ticks are read into chosen before the transaction. With nothing ticked, chosen is empty,
    // but the work area is still cleared and the pages come back empty.
    MDataSet->fetchAll();
    QList<QPair<QString, qlonglong>> chosen;
    for (int r = 0; r < MDataSet->rowCount(); ++r)
        if (isOn(MDataSet->value(r, QStringLiteral("Selected"))))
            chosen.append({MDataSet->value(r, QStringLiteral("ID")).toString().trimmed(),
                           MDataSet->value(r, QStringLiteral("Qty")).toLongLong()});
    guarded([&] {
        runTransaction(db(), [&] {
            clearCentralWork(db());
            for (const auto &[style, qty] : chosen)
                pub().procedures().call(db(), QStringLiteral("pPO"),
                                        {{QStringLiteral("@ID"), style}, {QStringLiteral("@Qty"), qty}});
        });
        MianQuery->setQuery(db(), pageSql(Page::Fabric));
        showColumns(MianGrid, clothColumns());
        LiQuery->setQuery(db(), pageSql(Page::Lining));
        showColumns(LiGrid, clothColumns());
        // Each new computation drops the previous accessory sort, so the page opens in ID, Name,
        // Color order.
        m_fuSort.clear();
        showAccessories();
        startBatch();
    });
}

void TPOForm::showAccessories()
{
    static const QStringList fields{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Color"),
                                    QStringLiteral("Unit"), QStringLiteral("Qty")};
    static const QList<QPair<QString, int>> titles{{QStringLiteral("款式"), 70}, {QStringLiteral("辅料名称"), 120},
                                                   {QStringLiteral("颜色"), 60}, {QStringLiteral("单位"), 40},
                                                   {QStringLiteral("数量"), 70}};
    // With m_fuSort "Name" and m_fuAsc false, this gives " order by Name desc, ID, Name, Color".
    // The field name goes through checkedIdentifier before it is placed in the SQL text.
    const QString order = m_fuSort.isEmpty()
                              ? QStringLiteral(" order by ID, Name, Color")
                              : QStringLiteral(" order by %1 %2, ID, Name, Color")
                                    .arg(checkedIdentifier(m_fuSort), m_fuAsc ? QStringLiteral("asc") : QStringLiteral("desc"));
    FuQuery->setQuery(db(), pageSql(Page::Accessories) + order);
    showColumns(FuGrid, titles);
    QFont bold = FuGrid->horizontalHeader()->font();
    bold.setBold(true);
    for (int c = 0; c < fields.size(); ++c) {
        const bool sorted = fields.at(c).compare(m_fuSort, Qt::CaseInsensitive) == 0;
        // Only the sorted column gets the arrow and a bold font. Every other column gets its plain
        // title and a null font, which clears any bold left from an earlier sort.
        FuQuery->setHeaderData(c, Qt::Horizontal, sorted ? (m_fuAsc ? kAsc : kDesc) + titles.at(c).first : titles.at(c).first);
        FuQuery->setHeaderData(c, Qt::Horizontal, sorted ? QVariant(bold) : QVariant(), Qt::FontRole);
    }
}

void TPOForm::FuGridTitleClick(int column)
{
    const QString field = FuQuery->fieldName(column);
    // An empty field name, for example from a column past the query's fields, leaves the sort
    // unchanged.
    if (field.isEmpty())
        return;
    // A click on the column already sorted ascending turns it descending; every other click sorts
    // ascending. For example, Name asc, then Name gives desc, then Name gives asc again, and Color
    // gives asc.
    m_fuAsc = !(m_fuSort.compare(field, Qt::CaseInsensitive) == 0 && m_fuAsc);
    m_fuSort = field;
    showAccessories();
}

void TPOForm::clearBatch()
{
    for (LazyQueryModel *m : {MianQuery, LiQuery, FuQuery})
        m->clearRows();
}

LazyQueryModel *TPOForm::pageModel() const
{
    // Tab 1 is lining and tab 2 is accessories; any other index, including -1, falls to fabric.
    // pageTemplate uses the same mapping, so the printed data and the template stay paired.
    switch (Pages->currentIndex()) {
    case 1: return LiQuery;
    case 2: return FuQuery;
    default: return MianQuery;
    }
}

QString TPOForm::pageTemplate() const
{
    switch (Pages->currentIndex()) {
    case 1: return QString::fromUtf8(kLiningTemplate);
    case 2: return QString::fromUtf8(kAccessoryTemplate);
    default: return QString::fromUtf8(kFabricTemplate);
    }
}

// The page's template becomes the form's default, which is what prints.
void TPOForm::markTemplate()
{
    // Each stored template of this form whose print name matches and whose used flag is false is
    // passed to setDefault in turn.
    ReportStore store(db());
    const QString name = pageTemplate();
    for (const StoredTemplate &t : store.list(FormID))
        if (t.printName == name && !t.used)
            store.setDefault(t.rid);
}

void TPOForm::DoPrint()
{
    // Printing needs a batch in progress (working()) and the locally held print right.
    if (!working() || !checkRight(Power && Power->PrintYN))
        return;
    // the right as the server holds it now, before the template mark is written
    requireRight(db(), pub().UserID, FormID, &TFormPower::PrintYN);
    // The batch is marked printed before the template mark and the preview run.
    setPrinted();
    markTemplate();
    const QString style = currentRow().value(QStringLiteral("ID")).toString().trimmed();
    // A row without a style gives an empty picture path rather than a file looked up for an empty
    // name.
    const QString picture = style.isEmpty() ? QString() : stylePictureFile(pub().PicturesFolder, style);
    setReportVar(SlotPic, QStringLiteral("PIC"), picture);
    setReportVar(3, QStringLiteral("SNO"), batchNumber());
    LazyQueryModel *data = pageModel();
    // The whole page is fetched so the report gets every row, not just those the grid has loaded.
    data->fetchAll();
    host().PreviewFormReport(FormID, data, reportNames(), reportValues());
}

void TPOForm::DesignReport()
{
    // Design needs the control right both locally and on the server, but unlike printing it needs
    // no batch in progress.
    if (!checkRight(Power && Power->ControlYN))
        return;
    requireRight(db(), pub().UserID, FormID, &TFormPower::ControlYN);
    markTemplate();
    host().DesignFormReport(FormID, pageModel(), 0);
}

QString TPOForm::saveBatch()
{
    return saveCentral(db(), *Info, {pub().UserID, pub().UserName, pub().WorkDate, batchNumber()});
}

} // namespace modista
