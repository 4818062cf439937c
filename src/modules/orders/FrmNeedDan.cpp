/*
 * The order form, Sale004: the header fields over MasterQuery and the order lines over DetailQuery
 * of the base document form. A typed style is resolved to its code, and a changed quantity or
 * price refreshes the amount. Posting a line goes through orders::postLine and remembers its style
 * and colour to prefill the next new line. The customer picker or a typed code fills KNO and
 * ForShort. The colour-size window works on the non-removed lines and writes its changes back
 * through applySheet. keepTypedHeader must run before anything that rewrites the header boxes.
 */
#include "orders/FrmNeedDan.h"
#include "orders/CustomerPicker.h"
#include "orders/FrmColourSize.h"
#include "orders/OrdersData.h"
#include "orders/OrdersRules.h"
#include "orders/OrdersTemplates.h"
#include "ColumnPickList.h"
#include "FramePIC.h"
#include "GridLayout.h"
#include "ModuleHost.h"
#include "NumberFormat.h"
#include "PickList.h"
#include "PubClass.h"
#include "PublicUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace modista {

namespace {

// Field names are compared without case, since the record may spell them differently.
bool is(const QString &field, const char *name)
{
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// 吊牌 is kept as 0/1 and shown as the mark a click sets
class MarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the displayed text changes; the model still holds 0 or 1.
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return flagMark(value);
    }
};

// what a copied line never takes: its place, its key, its marks and what
// later steps wrote on the original
const char *const kNotCopied[] = {"SNO",  "LineID", "RowKey",   "SYSNO",   "Pai",  "MONO",
                                  "POYN", "PONO",   "MOYN",     "FinishYn", "QtyQian", "QtyTp"};

} // namespace

TNeedDanForm::TNeedDanForm(ModuleHost &host, QWidget *parent) : TBFrmMulDataSetForm(host, parent) {}

TNeedDanForm::~TNeedDanForm() = default;

void TNeedDanForm::InitForm()
{
    SetFormID(QStringLiteral("Sale004"));
    TBFrmMulDataSetForm::InitForm();
    // Without an engine, the checks, fields and buttons below are never set up.
    if (!engine())
        return;
    orders::declareOrderChecks(*engine());
    // Sum of quantity and amount over the order lines' table, TBName2.
    SumSQL = QStringLiteral("select sum(Qty) as 数量, sum(fMoney) as 金额 from %1").arg(Info->TBName2);

    auto *sno = static_cast<QLineEdit *>(addMasterField(QStringLiteral("记录编号"), QStringLiteral("SNO"), nullptr, 1, 0));
    // alwaysReadOnly keeps keepTypedHeader from writing this box back to the row.
    sno->setProperty("alwaysReadOnly", true);
    sno->setEnabled(false);
    addMasterField(QStringLiteral("记录日期"), QStringLiteral("SDate"), nullptr, 1, 2);
    addMasterField(QStringLiteral("记录"), QStringLiteral("Writer"), nullptr, 1, 4)->setEnabled(false);
    auto *kno = static_cast<QLineEdit *>(addMasterField(QStringLiteral("客户编号"), QStringLiteral("KNO"), nullptr, 2, 0));
    kno->setProperty("enterRuns", true);
    btnAll = addPickButton(kno, QStringLiteral("btnAll"), QStringLiteral("选择客户"));
    connect(btnAll, &QAction::triggered, this, [this] { BtnAllClick(); });
    connect(kno, &QLineEdit::returnPressed, this, [this] { customerCodeEntered(); });
    addMasterField(QStringLiteral("名称"), QStringLiteral("ForShort"), nullptr, 2, 2);
    addMasterField(QStringLiteral("订单号码"), QStringLiteral("CONO"), nullptr, 2, 4);
    cbFaPiao = new QComboBox;
    cbFaPiao->setEditable(true);
    cbFaPiao->addItems({QString(), QStringLiteral("不开票"), QStringLiteral("普通发票"), QStringLiteral("增值税专用发票")});
    addMasterField(QStringLiteral("发票类型"), QStringLiteral("FaPiao"), cbFaPiao, 3, 0);
    addMasterField(QStringLiteral("税率"), QStringLiteral("ShuiLv"), nullptr, 3, 2);
    auto *spDate = static_cast<QLineEdit *>(addMasterField(QStringLiteral("交货期"), QStringLiteral("SPDate"), nullptr, 3, 4));
    spDate->setProperty("enterRuns", true);
    // Enter on the delivery date jumps to the lines. A last line without a style is reused;
    // otherwise a new line is appended.
    connect(spDate, &QLineEdit::returnPressed, this, [this] {
        if (m_browse || !DetailQuery)
            return;
        int row = DetailQuery->rowCount() - 1;
        if (row < 0 || !lineValue(row, QStringLiteral("ID")).toString().trimmed().isEmpty())
            row = appendLine();
        focusLine(row, 1);
    });
    addMasterField(QStringLiteral("备注"), QStringLiteral("BeiZhu"), nullptr, 4, 0);

    // the style's picture beside the lines
    PICFrame = placePictureBeside(host(), DataGrid, 220);
    const int at = body()->indexOf(PICFrame->parentWidget());
    auto *buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("单行复制 (Ctrl+A)"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    btnColourSize = new QPushButton(QStringLiteral("按颜色尺码录入"), this);
    btnColourSize->setObjectName(QStringLiteral("btnColourSize"));
    auto *keys = new QLabel(QStringLiteral("Ctrl+G：返回表格　Ctrl+数字键 返回第几行  　F1:最前　F2:上一  F3：下一　F4:最后"), this);
    keys->setObjectName(QStringLiteral("lbKeys"));
    keys->setStyleSheet(QStringLiteral("color: #1f5fa8;"));
    buttons->addWidget(Button1);
    buttons->addWidget(btnColourSize);
    buttons->addSpacing(16);
    buttons->addWidget(keys, 1);
    // The button row goes directly below the picture frame's container in the body layout.
    body()->insertLayout(at + 1, buttons);
    // The buttons take no focus, so clicking one leaves the grid's current line in place for
    // copyLine.
    for (QPushButton *b : {Button1, btnColourSize})
        b->setFocusPolicy(Qt::NoFocus);
    connect(Button1, &QPushButton::clicked, this, [this] { copyLine(); });
    connect(btnColourSize, &QPushButton::clicked, this, [this] { enterByColourSize(); });

    guarded([this] { setColumnPickList(DataGrid, QStringLiteral("Mai"), orders::names(db(), orders::NameList::ShippingMarks)); },
            Msg::LoadFailed);
    if (const int pai = DetailQuery->record().indexOf(QStringLiteral("Pai")); pai >= 0)
        DataGrid->setItemDelegateForColumn(pai, new MarkDelegate(DataGrid));
    connect(DetailQuery, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &tl, const QModelIndex &) {
        // Writes made while a line is being filled, and anything in browse mode, are ignored.
        if (fillingLine() || m_browse)
            return;
        const QString field = DetailQuery->record().fieldName(tl.column());
        // Writing fMoney fires this handler again, but that field matches neither branch, so there
        // is no loop. Example: Qty 3 × Price 12.50 with PointLength 2 writes "37.50".
        if (is(field, "ID"))
            styleTyped(tl.row());
        else if (is(field, "Qty") || is(field, "Price"))
            writeLine(tl.row(), {{QStringLiteral("fMoney"),
                                  (Money::fromVariant(lineValue(tl.row(), QStringLiteral("Qty")))
                                   * Money::fromVariant(lineValue(tl.row(), QStringLiteral("Price"))))
                                      .rounded(Info->PointLength)
                                      .toString(Info->PointLength)}});
    });
    // a click on a mark column sets or clears the mark
    connect(DataGrid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        if (!m_browse) {
            const QString field = modelFieldName(DataGrid, index.column());
            // Logo switches between "√" and blank, and Pai between 1 and 0. In browse mode a click
            // only shows the picture.
            if (is(field, "Logo"))
                setLineValue(index.row(), field, lineValue(index.row(), field).toString().trimmed().isEmpty()
                                                     ? QStringLiteral("√") : QString());
            else if (is(field, "Pai"))
                setLineValue(index.row(), field, lineValue(index.row(), field).toInt() ? 0 : 1);
        }
        showPicture(index.row());
    });
    connect(DataGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    showPicture(current.row());
            });
    SetBrowseMode(true);
}

void TNeedDanForm::NewDocument()
{
    // Cleared before the base creates the document, so the first line of a new order is not
    // prefilled from the last order.
    m_lastStyle.clear();
    m_lastColour.clear();
    TBFrmMulDataSetForm::NewDocument();
    if (m_browse)
        return;
    setMasterValue(QStringLiteral("SPDate"), DateToText(pub().WorkDate));
    // A new order opens the customer picker straight away.
    BtnAllClick();
}

void TNeedDanForm::SetBrowseMode(bool browse)
{
    TBFrmMulDataSetForm::SetBrowseMode(browse);
    // A button is null when this runs before InitForm has built it.
    for (QPushButton *b : {Button1, btnColourSize})
        if (b)
            b->setEnabled(!browse);
}

// Copies what is typed in the header boxes into header row 0, so a later setMasterValue, which
// refreshes the boxes from the row, does not wipe text not yet written.
void TNeedDanForm::keepTypedHeader()
{
    if (!MasterQuery || MasterQuery->rowCount() == 0)
        return;
    for (QWidget *w : plMaster->findChildren<QWidget *>()) {
        const QString field = w->property("masterField").toString();
        const int col = field.isEmpty() ? -1 : MasterQuery->fieldIndex(field);
        // Skipped: boxes with no field, fields the row lacks, and always-read-only boxes.
        if (col < 0 || w->property("alwaysReadOnly").toBool())
            continue;
        QString typed;
        if (auto *e = qobject_cast<QLineEdit *>(w))
            typed = e->text();
        else if (auto *c = qobject_cast<QComboBox *>(w))
            typed = c->currentText();
        else
            continue;
        // an empty box is no value (a number column takes no empty text)
        const QModelIndex at = MasterQuery->index(0, col);
        // Only differing values are written, and empty text becomes null.
        if (typed != at.data().toString())
            MasterQuery->setData(at, typed.isEmpty() ? QVariant() : QVariant(typed));
    }
}

// Reads the box whose object name is the field, so text typed but not yet written counts. With no
// such box, it reads the row.
QString TNeedDanForm::headerText(const QString &field) const
{
    QWidget *box = plMaster->findChild<QWidget *>(field);
    if (auto *e = qobject_cast<QLineEdit *>(box))
        return e->text().trimmed();
    if (auto *c = qobject_cast<QComboBox *>(box))
        return c->currentText().trimmed();
    return masterValue(field).toString().trimmed();
}

bool TNeedDanForm::BtnAllClick()
{
    if (m_browse || !MasterQuery || MasterQuery->rowCount() == 0)
        return false;
    keepTypedHeader();
    bool chosen = false;
    // The picker writes straight into header row 0. If it throws, guarded reports the error and
    // chosen stays false.
    guarded([&] { chosen = SelectCusSup(pub(), FieldTarget{MasterQuery, 0}, QStringLiteral("KeHu")); }, Msg::LoadFailed);
    // the boxes show what the picker wrote
    setMasterValue(QStringLiteral("KNO"), masterValue(QStringLiteral("KNO")));
    if (chosen)
        if (QWidget *cono = plMaster->findChild<QWidget *>(QStringLiteral("CONO")))
            cono->setFocus();
    return chosen;
}

void TNeedDanForm::customerCodeEntered()
{
    if (m_browse)
        return;
    std::optional<orders::CustomerRef> found;
    // An unknown code or a failed lookup changes nothing, and focus stays in the code box.
    if (!guarded([&] { found = orders::findCustomer(db(), headerText(QStringLiteral("KNO"))); }, Msg::LoadFailed) || !found)
        return;
    // Runs before the two writes, so other typed header boxes survive the refresh they cause.
    keepTypedHeader();
    setMasterValue(QStringLiteral("KNO"), found->code);
    setMasterValue(QStringLiteral("ForShort"), found->shortName);
    if (QWidget *cono = plMaster->findChild<QWidget *>(QStringLiteral("CONO")))
        cono->setFocus();
}

void TNeedDanForm::focusLine(int row, int column)
{
    if (!DetailQuery || row < 0 || row >= DetailQuery->rowCount())
        return;
    // `column` is a visual position; logicalIndex maps it through moved columns, and an unknown
    // one falls back to model column 0.
    const int logical = DataGrid->horizontalHeader()->logicalIndex(column);
    DataGrid->setFocus();
    DataGrid->setCurrentIndex(DetailQuery->index(row, logical >= 0 ? logical : 0));
}

void TNeedDanForm::NewLine(int row)
{
    // Nothing is prefilled until a line has been posted on this order.
    if (m_lastStyle.isEmpty())
        return;
    writeLine(row, {{QStringLiteral("ID"), m_lastStyle}, {QStringLiteral("Color"), m_lastColour}});
    // the style and colour are there: the size is next
    QMetaObject::invokeMethod(this, [this, row] {
        if (!m_browse && DetailQuery && row < DetailQuery->rowCount())
            focusLine(row, 3);
    }, Qt::QueuedConnection);
}

bool TNeedDanForm::BeforeLinePost(int row)
{
    QVariantMap line;
    for (const char *f : {"ID", "LineID", "LimitDate", "Qty", "Price"})
        line.insert(QString::fromLatin1(f), lineValue(row, QString::fromLatin1(f)));
    // Counts every line not marked removed, the one being posted included.
    int lines = 0;
    for (int r = 0; r < DetailQuery->rowCount(); ++r)
        if (!isRemoved(r))
            ++lines;
    // The delivery date comes from the box, so a date typed but not yet written still applies.
    const orders::LinePost post = orders::postLine(line, lines, headerText(QStringLiteral("SPDate")), Info->PointLength);
    if (!post.keep)
        return false;
    writeLine(row, post.values);
    // Remembered for NewLine only after the line has passed postLine.
    m_lastStyle = lineValue(row, QStringLiteral("ID")).toString().trimmed();
    m_lastColour = lineValue(row, QStringLiteral("Color")).toString().trimmed();
    return true;
}

bool TNeedDanForm::SaveDocument()
{
    // the tax rate is a number: a box left empty means none
    if (auto *rate = plMaster->findChild<QLineEdit *>(QStringLiteral("ShuiLv")); rate && rate->text().trimmed().isEmpty())
        rate->setText(QStringLiteral("0"));
    return TBFrmMulDataSetForm::SaveDocument();
}

bool TNeedDanForm::AfterServerWrite(Database &server, const QString &sno)
{
    return orders::defaultOrderNumber(server, sno);
}

void TNeedDanForm::styleTyped(int row)
{
    // The stored value is compared untrimmed, so a padded code is rewritten. Writing ID fires
    // dataChanged again, but then the code equals the stored value and it stops.
    const QString typed = lineValue(row, QStringLiteral("ID")).toString().trimmed();
    QString code;
    guarded([&] { code = orders::styleCode(db(), typed); }, Msg::LoadFailed);
    // an unknown code stays as typed: the save names it
    if (!code.isEmpty() && code != lineValue(row, QStringLiteral("ID")).toString())
        writeLine(row, {{QStringLiteral("ID"), code}});
    showPicture(row);
}

// an order shown, new or empty starts with the first line's style beside it
void TNeedDanForm::ReopenLocal()
{
    // The picture follows the first line. With no lines, the picture is cleared.
    TBFrmMulDataSetForm::ReopenLocal();
    if (PICFrame && DetailQuery && DetailQuery->rowCount() > 0)
        showPicture(0);
    else if (PICFrame)
        PICFrame->ShowStylePicture(QString());
}

void TNeedDanForm::showPicture(int row)
{
    if (PICFrame && DetailQuery && row >= 0 && row < DetailQuery->rowCount())
        PICFrame->ShowStylePicture(lineValue(row, QStringLiteral("ID")).toString().trimmed());
}

void TNeedDanForm::copyLine()
{
    const int row = currentLine();
    if (m_browse || !DetailQuery || row < 0 || row >= DetailQuery->rowCount()
        || lineValue(row, QStringLiteral("ID")).toString().trimmed().isEmpty())
        return;
    QVariantMap values;
    const QSqlRecord rec = DetailQuery->record();
    for (int c = 0; c < rec.count(); ++c) {
        const QString field = rec.fieldName(c);
        // Every field except those in kNotCopied is taken, compared without case.
        if (std::none_of(std::begin(kNotCopied), std::end(kNotCopied), [&](const char *n) { return is(field, n); }))
            values.insert(field, lineValue(row, field));
    }
    // The values are read before the original is posted. If posting refuses the original, no copy
    // is made.
    if (!BeforeLinePost(row))
        return;
    // Clearing the current index ends any edit on the current line before a line is appended.
    DataGrid->setCurrentIndex(QModelIndex());
    const int copy = appendLine();
    writeLine(copy, values);
    focusLine(copy, 1);
}

bool TNeedDanForm::previewKey(QKeyEvent *e)
{
    if (e->modifiers() & Qt::ControlModifier) {
        const int key = e->key();
        if (key == Qt::Key_G && !m_browse) {
            const int row = currentLine();
            focusLine(row >= 0 ? row : 0, 1);
            return true;
        }
        // Ctrl+1 to Ctrl+9 go to the non-removed line whose LineID is that digit. The key is used
        // up even when no line matches, and this works in browse mode too.
        if (key >= Qt::Key_1 && key <= Qt::Key_9 && DetailQuery) {
            for (int r = 0; r < DetailQuery->rowCount(); ++r)
                if (!isRemoved(r) && lineValue(r, QStringLiteral("LineID")).toInt() == key - Qt::Key_0) {
                    focusLine(r, 1);
                    return true;
                }
            return true;
        }
        // Ctrl+A without a styled current line falls through to the base handler.
        if (key == Qt::Key_A && !m_browse) {
            const int row = currentLine();
            if (row >= 0 && !lineValue(row, QStringLiteral("ID")).toString().trimmed().isEmpty()) {
                copyLine();
                return true;
            }
        }
    }
    return TBFrmMulDataSetForm::previewKey(e);
}

QList<orders::SheetLine> TNeedDanForm::sheetLines() const
{
    QList<orders::SheetLine> out;
    // Each SheetLine keeps its DetailQuery row, so changes can point back at it. Removed and
    // styleless lines are left out.
    for (int r = 0; DetailQuery && r < DetailQuery->rowCount(); ++r) {
        if (isRemoved(r))
            continue;
        const QString style = lineValue(r, QStringLiteral("ID")).toString().trimmed();
        if (style.isEmpty())
            continue;
        out << orders::SheetLine{r, style, lineValue(r, QStringLiteral("Color")).toString().trimmed(),
                                 lineValue(r, QStringLiteral("GuiGe")).toString().trimmed(),
                                 lineValue(r, QStringLiteral("Qty")).toLongLong(),
                                 Money::fromVariant(lineValue(r, QStringLiteral("Price")))};
    }
    return out;
}

std::optional<orders::ColourSizeSheet> TNeedDanForm::sheetFor(const QString &style)
{
    std::optional<orders::ColourSizeSheet> sheet;
    guarded([&] {
        const QString code = orders::styleCode(db(), style);
        // An unknown style throws; guarded reports it and the sheet stays empty, so the window
        // keeps whatever it showed before.
        if (code.isEmpty())
            throw RuleError(Msg::UnknownCode, QString(), QStringLiteral("款式 %1 ").arg(style.trimmed()));
        // The sheet is keyed by the resolved code, not the typed text, so every line of that style
        // matches it.
        sheet.emplace(code, sheetLines(), orders::earlierColours(db(), code, SNO),
                      orders::styleSizes(db(), code, host().SizeList()));
    }, Msg::LoadFailed);
    return sheet;
}

void TNeedDanForm::enterByColourSize(const QString &style)
{
    if (m_browse || !DetailQuery)
        return;
    // The start style is, in order: the given one, the current line's style, then the last posted
    // style.
    QString start = style;
    if (start.isEmpty()) {
        const int row = currentLine();
        start = row >= 0 ? lineValue(row, QStringLiteral("ID")).toString().trimmed() : QString();
        if (start.isEmpty())
            start = m_lastStyle;
    }
    QStringList styles, colours;
    // If either list fails to load, no window opens.
    if (!guarded([&] {
            styles = orders::styleCodes(db());
            colours = orders::names(db(), orders::NameList::Colours);
        }, Msg::LoadFailed))
        return;
    DataGrid->setCurrentIndex(QModelIndex()); // the line being typed counts
    TColourSizeForm dialog(styles, colours, [this](const QString &s) { return sheetFor(s); }, this);
    if (!start.isEmpty())
        dialog.showStyle(start);
    if (dialog.exec() == QDialog::Accepted && dialog.sheet())
        applySheet(*dialog.sheet());
}

void TNeedDanForm::applySheet(const orders::ColourSizeSheet &sheet)
{
    if (m_browse || !DetailQuery)
        return;
    // The current index is cleared so the line being edited is committed before the line snapshot
    // is taken.
    DataGrid->setCurrentIndex(QModelIndex());
    const QList<orders::SheetLine> lines = sheetLines();
    Money last;
    if (!guarded([&] { last = orders::lastPrice(db(), sheet.style()); }, Msg::LoadFailed))
        return;
    // New lines take the price of the first priced line of the style on this order, else the
    // style's last price from the database.
    const Money price = orders::sheetPrice(sheet.style(), lines, last);
    QList<int> gone;
    int reusable = DetailQuery->rowCount() - 1; // a last line left without a style takes the first new one
    if (reusable >= 0 && (isRemoved(reusable) || !lineValue(reusable, QStringLiteral("ID")).toString().trimmed().isEmpty()))
        reusable = -1;
    // Changes are computed against the same snapshot that gave the row numbers, so every Update
    // and Remove row still names the right line.
    for (const orders::ColourSizeSheet::Change &c : sheet.changes(lines, price)) {
        switch (c.kind) {
        case orders::ColourSizeSheet::Change::Update:
            writeLine(c.row, {{QStringLiteral("Qty"), c.qty}});
            // Each written line goes through the same posting as a typed one, but its result is
            // not checked here.
            BeforeLinePost(c.row);
            break;
        case orders::ColourSizeSheet::Change::Add: {
            const int row = reusable >= 0 ? reusable : appendLine();
            reusable = -1;
            writeLine(row, {{QStringLiteral("ID"), sheet.style()}, {QStringLiteral("Color"), c.colour},
                            {QStringLiteral("GuiGe"), c.size}, {QStringLiteral("Qty"), c.qty},
                            {QStringLiteral("Price"), c.price.toSql()}});
            BeforeLinePost(row);
            break;
        }
        case orders::ColourSizeSheet::Change::Remove:
            // Removals wait until every write is done. New lines are appended after all existing
            // rows, so earlier rows keep their numbers until then.
            gone << c.row;
            break;
        }
    }
    // Descending order keeps the numbers valid. With rows 3 and 7, removing 7 first leaves 3 in
    // place, while removing 3 first would shift 7 to 6.
    std::sort(gone.begin(), gone.end(), std::greater<int>());
    for (const int row : gone)
        DetailQuery->removeRow(row);
    // The order totals are refreshed once, after all writes and removals.
    refreshSums();
}

void TNeedDanForm::fillReportVars()
{
    // 12 is the pictures folder of the lists; the header takes 4 to 11 and 13 on
    int index = 4;
    for (const QString &field : orders::orderReportVariables()) {
        if (index == 12)
            ++index;
        // A field the header row lacks still takes its index with an empty value, so later fields
        // keep their places.
        const bool has = MasterQuery && MasterQuery->fieldIndex(field) >= 0;
        setReportVar(index++, field, has ? masterValue(field).toString().trimmed() : QString());
    }
}

void TNeedDanForm::DoPrint()
{
    // The variables are filled before the base prints, so the report reads this order's header.
    fillReportVars();
    TBFrmMulDataSetForm::DoPrint();
}

} // namespace modista
