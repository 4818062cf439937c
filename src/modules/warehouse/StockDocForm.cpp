/*
 * Shared form for goods-in, goods-out and stock-take notes: a header of master fields over a grid
 * of lines. InitForm builds the header (supplier, department and type boxes only for goods-in and
 * goods-out), gives the engine a StockWriter for saving, and wires the models so a typed material
 * code fills its line, a quantity or price recomputes the amount and a supplier code brings its
 * short name. A double click anywhere in the grid opens the material or stock pick list. Saving
 * runs the closing-date and note checks, the warehouse check and, for goods-out, a below-zero
 * confirmation before the base save. The three subclasses only fix the form id and kind.
 */
#include "warehouse/StockDocForm.h"
#include "warehouse/FrmMaterials.h"
#include "warehouse/FrmStockQry.h"
#include "warehouse/WarehouseData.h"
#include "warehouse/WarehouseRules.h"
#include "MessageCatalogue.h"
#include "warehouse/SupplierPicker.h"
#include "PickList.h"
#include "PubClass.h"
#include "Money.h"
#include "PublicUnit.h"
#include "Prompter.h"

#include <QChildEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>

namespace modista {

TStockDocForm::TStockDocForm(ModuleHost &host, const QString &formId, StockDocKind kind, QWidget *parent)
    : TBFrmMulDataSetForm(host, parent), m_kind(kind), m_formId(formId)
{
}

TStockDocForm::~TStockDocForm() = default;

void TStockDocForm::InitForm()
{
    // The form id is set before the base initialisation runs.
    SetFormID(m_formId);
    TBFrmMulDataSetForm::InitForm();
    // Without an engine nothing below is built: no writer, header fields or connections.
    if (!engine())
        return;
    // The form owns the writer and the engine gets a plain pointer to it; it rounds amounts to
    // Info->PointLength, the same decimals the grid uses.
    m_writer = std::make_unique<StockWriter>(m_kind, Info->PointLength);
    engine()->setWriter(m_writer.get());
    warehouse::declareStockNoteChecks(*engine());
    const bool take = m_kind == StockDocKind::Check;
    // Totals are sums over the lines table TBName2: the counted quantity for a stock-take,
    // quantity and amount otherwise.
    SumSQL = take ? QStringLiteral("select sum(Qty_Check) as 盘点数量 from %1").arg(Info->TBName2)
                  : QStringLiteral("select sum(Qty) as 数量, sum(fMoney) as 金额 from %1").arg(Info->TBName2);

    // Marks a line edit as always read-only and returns the widget so the call can be chained.
    auto ro = [](QWidget *w) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setProperty("alwaysReadOnly", true);
        return w;
    };
    // The two numbers place the field; a stock-take, lacking the supplier, department and type
    // fields, packs the later fields into earlier places.
    ro(addMasterField(QStringLiteral("记录编号"), QStringLiteral("SNO"), nullptr, 1, 0))->setEnabled(false);
    addMasterField(QStringLiteral("记录日期"), QStringLiteral("SDate"), nullptr, 1, 2);
    cbStor = new QComboBox;
    // Not editable, so the warehouse can only be one of the listed names.
    cbStor->setEditable(false);
    addMasterField(QStringLiteral("仓库"), QStringLiteral("Stor"), cbStor, 1, 4);
    if (!take) {
        auto *sup = static_cast<QLineEdit *>(addMasterField(QStringLiteral("厂商编号"), QStringLiteral("SupID"), nullptr, 2, 0));
        btnAll = addPickButton(sup, QStringLiteral("btnAll"), QStringLiteral("选择厂商"));
        // a typed supplier code brings its short name; the other boxes keep what was typed
        connect(sup, &QLineEdit::editingFinished, this, [this, sup] {
            // Typing in browse mode looks nothing up.
            if (m_browse)
                return;
            const QString name = supplierShortName(sup->text());
            auto *shortBox = plMaster->findChild<QLineEdit *>(QStringLiteral("SupForShort"));
            if (name.isEmpty() || !shortBox)
                return;
            shortBox->setText(name);
            // The box gets the code as stored, so a code typed in another case is replaced by the
            // stored spelling; this happens only when a supplier was found.
            sup->setText(m_supplierCode);
        });
        connect(btnAll, &QAction::triggered, this, [this] {
            // Only while editing and with a header row; mode 2 picks a code, aimed at column 0 of
            // the header model.
            if (!m_browse && MasterQuery && MasterQuery->rowCount() > 0)
                SelectSupplierForDataSet(pub(), 2, FieldTarget{MasterQuery, 0});
        });
        addMasterField(QStringLiteral("名称"), QStringLiteral("SupForShort"), nullptr, 2, 2);
        addMasterField(QStringLiteral("来货单号"), QStringLiteral("OldSNO"), nullptr, 2, 4);
        m_dept = new QComboBox;
        addMasterField(QStringLiteral("部门"), QStringLiteral("Dept"), m_dept, 3, 0);
        m_type = new QComboBox;
        addMasterField(m_kind == StockDocKind::In ? QStringLiteral("进仓类型") : QStringLiteral("出仓类型"),
                       m_kind == StockDocKind::In ? QStringLiteral("StockInType") : QStringLiteral("StockOutType"), m_type,
                       3, 2);
    } else {
        addMasterField(QStringLiteral("原来单号"), QStringLiteral("OldSNO"), nullptr, 2, 0);
    }
    // Stock-take places: JingShou 2,2, Writer 2,4, BeiZhu 3,0; the other notes use 3,4, 4,0 and
    // 4,2.
    addMasterField(QStringLiteral("经手"), QStringLiteral("JingShou"), nullptr, take ? 2 : 3, take ? 2 : 4);
    addMasterField(QStringLiteral("记录"), QStringLiteral("Writer"), nullptr, take ? 2 : 4, take ? 4 : 0)->setEnabled(false);
    addMasterField(QStringLiteral("备注"), QStringLiteral("BeiZhu"), nullptr, take ? 3 : 4, take ? 0 : 2);
    ReloadLists();
    connect(FileReflash, &QAction::triggered, this, [this] { ReloadLists(); });
    // typing a material code fills the rest of the line
    connect(DetailQuery, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &tl, const QModelIndex &) {
        // Changes made while fillingLine() holds are ignored, so the writes of a fill don't start
        // another fill.
        if (fillingLine())
            return;
        const QString field = DetailQuery->record().fieldName(tl.column());
        // Field names compare in any case; the fMoney write below re-enters this handler but
        // matches neither branch, e.g. Qty 3 and Price 2.5 write 7.5 with PointLength decimals.
        if (field.compare(QLatin1String("MateID"), Qt::CaseInsensitive) == 0)
            fillLine(tl.row(), tl.data().toString().trimmed());
        else if (m_kind != StockDocKind::Check
                 && (field.compare(QLatin1String("Qty"), Qt::CaseInsensitive) == 0
                     || field.compare(QLatin1String("Price"), Qt::CaseInsensitive) == 0))
            writeLine(tl.row(), {{QStringLiteral("fMoney"),
                                  (Money::fromVariant(lineValue(tl.row(), QStringLiteral("Qty")))
                                   * Money::fromVariant(lineValue(tl.row(), QStringLiteral("Price"))))
                                      .rounded(Info->PointLength)
                                      .toString(Info->PointLength)}});
    });
    if (m_kind != StockDocKind::Check)
        connect(MasterQuery, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &tl, const QModelIndex &) {
            // m_filling stops the short-name write below from re-entering; this covers a SupID
            // that reaches the model by any route, not only through its box.
            if (m_filling || MasterQuery->record().fieldName(tl.column()).compare(QLatin1String("SupID"), Qt::CaseInsensitive) != 0)
                return;
            const QString name = supplierShortName(tl.data().toString());
            const int col = MasterQuery->fieldIndex(QStringLiteral("SupForShort"));
            // An unknown code leaves the short name as it was.
            if (name.isEmpty() || col < 0)
                return;
            m_filling = true;
            MasterQuery->setData(MasterQuery->index(tl.row(), col), name);
            m_filling = false;
        });
    // lines are picked from the chosen warehouse before the header is saved
    connect(cbStor, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        const int col = MasterQuery->fieldIndex(QStringLiteral("Stor"));
        if (!m_browse && col >= 0 && MasterQuery->rowCount() > 0)
            MasterQuery->setData(MasterQuery->index(0, col), text);
    });
    // the first click of a double click opens the cell's editor, which then gets the second
    DataGrid->viewport()->installEventFilter(this);
    // The form opens in browse mode.
    SetBrowseMode(true);
}

void TStockDocForm::ReloadLists()
{
    using warehouse::NameList;
    guarded([this] {
        FillComboBox(cbStor, warehouse::names(db(), NameList::Warehouses));
        // m_dept and m_type exist only for goods-in and goods-out, so a stock-take reloads only
        // the warehouses.
        if (m_dept)
            FillComboBox(m_dept, warehouse::names(db(), NameList::Departments));
        if (m_type)
            FillComboBox(m_type, warehouse::names(db(), m_kind == StockDocKind::In ? NameList::GoodsInTypes
                                                                                     : NameList::GoodsOutTypes));
    }, Msg::LoadFailed);
}

void TStockDocForm::NewDocument()
{
    TBFrmMulDataSetForm::NewDocument();
    // A new note defaults to the first listed warehouse; with an empty list the warehouse is left
    // unset.
    if (MasterQuery && MasterQuery->rowCount() > 0 && cbStor->count() > 0)
        setMasterValue(QStringLiteral("Stor"), cbStor->itemText(0));
    // A stock-take has no SupID box, so focus stays where the base call put it.
    if (auto *sup = plMaster->findChild<QLineEdit *>(QStringLiteral("SupID")))
        sup->setFocus();
}

void TStockDocForm::fillLine(int row, const QString &code)
{
    // A cleared code leaves the line as it is.
    if (code.isEmpty())
        return;
    if (m_kind == StockDocKind::In)
        FillMaterialLine(code, row);
    else
        FillStockLine(code, headerText(QStringLiteral("Stor")), row, stockPickMode());
}

bool TStockDocForm::eventFilter(QObject *watched, QEvent *e)
{
    QWidget *viewport = DataGrid ? DataGrid->viewport() : nullptr;
    // Each editor appears as a viewport child and gets this filter as it is added.
    if (viewport && e->type() == QEvent::ChildAdded && watched == viewport) {
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(e)->child()))
            child->installEventFilter(this);
    } else if (viewport && e->type() == QEvent::MouseButtonDblClick
               && (watched == viewport || (watched->isWidgetType() && viewport->isAncestorOf(static_cast<QWidget *>(watched))))) {
        // The row is taken now; the pick list opens queued, after this event is handled, and
        // returning true consumes the double click.
        const int row = currentLine();
        QMetaObject::invokeMethod(this, [this, row] { pickLines(row); }, Qt::QueuedConnection);
        return true;
    }
    return TBFrmMulDataSetForm::eventFilter(watched, e);
}

QString TStockDocForm::headerText(const QString &field) const
{
    // the header's boxes reach the work row only when the note is saved
    QWidget *box = plMaster->findChild<QWidget *>(field);
    // The box is found by the field name as object name; a line edit wins, then a combo box with a
    // selection, then the model's value.
    if (auto *e = qobject_cast<QLineEdit *>(box))
        return e->text().trimmed();
    if (auto *c = qobject_cast<QComboBox *>(box); c && c->currentIndex() >= 0)
        return c->currentText().trimmed();
    return masterValue(field).toString().trimmed();
}

QString TStockDocForm::supplierShortName(const QString &code)
{
    std::optional<warehouse::SupplierRef> found;
    // On failure or no match the name is empty and m_supplierCode keeps the last code found.
    guarded([&] { found = warehouse::findSupplier(db(), code); }, Msg::LoadFailed);
    if (!found)
        return {};
    // Kept for the editingFinished handler, which puts it back into the box.
    m_supplierCode = found->code;
    return found->shortName;
}

void TStockDocForm::pickLines(int row)
{
    // Nothing is picked while browsing.
    if (m_browse || !DetailQuery)
        return;
    const QString stor = headerText(QStringLiteral("Stor"));
    // Picking needs a warehouse, so the message asks for one first.
    if (stor.isEmpty()) {
        ShowMsg(Msg::ChooseWarehouse);
        return;
    }
    if (m_kind == StockDocKind::In)
        SelectMaterial(row);
    else
        SelectStock(stor, row, stockPickMode());
}

void TStockDocForm::fillReportVars()
{
    const char *vars[][2] = {{"SNO", "SNO"},         {"SDate", "SDate"},     {"SupID", "SupID"},
                             {"SupForShort", "SupForShort"}, {"Stor", "Stor"}, {"Dept", "Dept"},
                             {"JingShou", "JingShou"}, {"OldSNO", "OldSNO"}, {"State", "State"},
                             {"BeiZhu", "BeiZhu"}};
    // 12 is the pictures folder of the lists; the header takes 4 to 11 and 13 on
    int index = 4;
    // Trace: SNO 4, SDate 5, SupID 6, SupForShort 7, Stor 8, Dept 9, JingShou 10, OldSNO 11, State
    // 13, BeiZhu 14, leaving index at 15 for StockType.
    for (const auto &v : vars) {
        if (index == 12)
            ++index;
        const QString field = QString::fromLatin1(v[1]);
        // A field the header lacks, such as SupID on a stock-take, still takes its slot with an
        // empty value, so later variables keep their numbers.
        const bool has = MasterQuery && MasterQuery->fieldIndex(field) >= 0;
        setReportVar(index++, QString::fromLatin1(v[0]), has ? masterValue(field).toString().trimmed() : QString());
    }
    const QString type = m_kind == StockDocKind::In ? QStringLiteral("StockInType")
                         : m_kind == StockDocKind::Out ? QStringLiteral("StockOutType") : QString();
    // A stock-take sets StockType, slot 15, to an empty value.
    setReportVar(index, QStringLiteral("StockType"), type.isEmpty() ? QString() : masterValue(type).toString().trimmed());
}

void TStockDocForm::DoPrint()
{
    // The variables are set before the base print runs.
    fillReportVars();
    TBFrmMulDataSetForm::DoPrint();
}

bool TStockDocForm::CheckDocumentDate(const QDate &date)
{
    return CheckStockDate(date);
}

bool TStockDocForm::CheckBeforeSave()
{
    if (!DetailQuery)
        return false;
    // a closed month is said before anything else is looked at
    if (m_kind != StockDocKind::Check
        && !CheckDocumentDate(QDate::fromString(headerText(QStringLiteral("SDate")).left(10), Qt::ISODate)))
        return false;
    // Only kept lines with a material count: three rows with one removed and one blank count as 1.
    int lines = 0;
    for (int row = 0; row < DetailQuery->rowCount(); ++row)
        if (!isRemoved(row) && !lineValue(row, QStringLiteral("MateID")).toString().trimmed().isEmpty())
            ++lines;
    bool ready = false;
    // guarded gives false when the check throws; the warehouse and supplier are passed as typed in
    // the header.
    if (!guarded([&] {
            ready = warehouse::checkStockNote(m_kind, lines, headerText(QStringLiteral("Stor")),
                                              headerText(QStringLiteral("SupID")));
        }))
        return false;
    // The base checks run only after these pass.
    return ready && TBFrmMulDataSetForm::CheckBeforeSave();
}

bool TStockDocForm::SaveDocument()
{
    if (!guarded([this] { warehouse::checkWarehouseChosen(m_kind, headerText(QStringLiteral("Stor"))); }))
        return false;
    // Only goods-out can take stock below zero.
    if (m_kind == StockDocKind::Out && !confirmShortfalls())
        return false;
    return TBFrmMulDataSetForm::SaveDocument();
}

bool TStockDocForm::confirmShortfalls()
{
    // One entry per kept line with a material, so a material on two lines appears twice.
    QList<QPair<QString, Money>> qty;
    for (int row = 0; row < DetailQuery->rowCount(); ++row) {
        const QString code = lineValue(row, QStringLiteral("MateID")).toString().trimmed();
        if (!isRemoved(row) && !code.isEmpty())
            qty.append({code, Money::fromVariant(lineValue(row, QStringLiteral("Qty")))});
    }
    QList<warehouse::Shortfall> below;
    // A new note passes an empty number, an edited one its own SNO.
    if (!guarded([&] { below = warehouse::goodsOutShortfalls(db(), headerText(QStringLiteral("Stor")), IsNew ? QString() : SNO, qty); },
                 Msg::LoadFailed))
        return false;
    // taking a material below zero is the clerk's decision, asked once per save
    return below.isEmpty() || ShowMsg(Msg::StockBelowZero, warehouse::describeShortfalls(below)) == Prompter::Ok;
}

// Goods-in is Stor005, goods-out Stor006 and stock-take Stor007.
TStockInForm::TStockInForm(ModuleHost &host, QWidget *parent)
    : TStockDocForm(host, QStringLiteral("Stor005"), StockDocKind::In, parent)
{
}

TStockOutForm::TStockOutForm(ModuleHost &host, QWidget *parent)
    : TStockDocForm(host, QStringLiteral("Stor006"), StockDocKind::Out, parent)
{
}

TStockCheckForm::TStockCheckForm(ModuleHost &host, QWidget *parent)
    : TStockDocForm(host, QStringLiteral("Stor007"), StockDocKind::Check, parent)
{
}

} // namespace modista
