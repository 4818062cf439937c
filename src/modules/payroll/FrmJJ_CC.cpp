/*
 * Runs the cutting order form JJ015: header fields, a side panel with a colour list and two
 * numbered entry steps, and a line grid where each size n has a bundle column Zn and a pieces
 * column Qtyn. The payroll helpers hook the document engine: removing an order checks piece work
 * and deletes its JJ_CCZa rows, and every write calls writeBundles. Enter keys carry focus ProdID
 * → CCNO → SizeList → Edit3 → Edit4, and Edit1 → Edit2. Edit4 fills one size's bundle numbers down
 * the kept lines, and Edit2 sets the layers of one line on every size that has a bundle. The piece
 * total and the save checks count only lines that are not removed and have a colour. Printing
 * builds a coupon model from the server for a saved order.
 */
#include "payroll/FrmJJ_CC.h"
#include "payroll/PayrollData.h"
#include "payroll/PayrollRules.h"
#include "DocumentEngine.h"
#include "GridLayout.h"
#include "GroupHeader.h"
#include "PubClass.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace modista {


namespace payroll {

// Replacing without removal does nothing here. On removal requireNoPieceWork runs first, and the
// JJ_CCZa rows of the order are deleted only once it returns.
void declareCuttingOrder(DocumentEngine &engine)
{
    engine.beforeReplace = [](Database &server, LocalStore &, const QString &sno, bool removing) {
        if (!removing)
            return;
        requireNoPieceWork(server, sno);
        server.exec(QStringLiteral("delete from JJ_CCZa where SNO = ?"), {sno});
    };
    engine.afterWrite = [](Database &server, const QString &sno) {
        writeBundles(server, sno);
        return true; // the piece total is the server's
    };
}

// Clears the model, then appends one row per record with its first `cols` values as trimmed
// strings; an empty result leaves no rows.
void fillModel(QStandardItemModel *m, QSqlQuery q, int cols)
{
    m->setRowCount(0);
    while (q.next()) {
        QList<QStandardItem *> row;
        for (int c = 0; c < cols; ++c)
            row << new QStandardItem(q.value(c).toString().trimmed());
        m->appendRow(row);
    }
}

// Sizes the model rows × couponFields with those names as headers; a row shorter than the field
// list leaves its last cells invalid. `parent` owns the model.
QStandardItemModel *couponModel(Database &db, const QString &sno, QObject *parent)
{
    const QStringList fields = couponFields();
    const QList<QVariantList> rows = couponRows(db, sno);
    auto *m = new QStandardItemModel(int(rows.size()), int(fields.size()), parent);
    m->setHorizontalHeaderLabels(fields);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < fields.size(); ++c)
            m->setData(m->index(r, c), rows[r].value(c));
    return m;
}

} // namespace payroll

namespace {

// bundle numbers in bold blue, pieces in bold red, as on the cutting table's sheet
class CutCellDelegate : public QStyledItemDelegate {
public:
    // Field names come from the model's record, so grid columns must keep the model's column
    // order.
    CutCellDelegate(QSqlTableModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString field = m_model->record().fieldName(index.column());
        // A case-insensitive prefix test, so "Z3" is drawn bold blue, "Qty3" bold red, and every
        // other field keeps the default style.
        const bool bundle = field.startsWith(QLatin1Char('Z'), Qt::CaseInsensitive);
        const bool pieces = field.startsWith(QLatin1String("Qty"), Qt::CaseInsensitive);
        if (!bundle && !pieces)
            return;
        option->font.setBold(true);
        option->palette.setColor(QPalette::Text, bundle ? QColor(0, 0, 200) : QColor(200, 0, 0));
    }

private:
    QSqlTableModel *m_model;
};

// Puts a right-aligned label at (row, col) with the edit as its buddy at col + 1, and marks the
// edit with enterRuns.
QLineEdit *stepBox(QWidget *parent, const QString &name, const QString &label, QGridLayout *grid, int row, int col)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAccessibleName(label);
    e->setMaximumWidth(90);
    e->setProperty("enterRuns", true);
    auto *l = new QLabel(label, parent);
    l->setBuddy(e);
    grid->addWidget(l, row, col, Qt::AlignRight);
    grid->addWidget(e, row, col + 1);
    return e;
}

} // namespace

TJJ_CCForm::TJJ_CCForm(ModuleHost &host, QWidget *parent) : TBFrmMulDataSetForm(host, parent) {}

TJJ_CCForm::~TJJ_CCForm() = default;

// The form id is set before the base InitForm. Without an engine it returns early, leaving Edit1–4
// and the colour list unbuilt, which SetBrowseMode tolerates by skipping null edits.
void TJJ_CCForm::InitForm()
{
    SetFormID(QStringLiteral("JJ015"));
    TBFrmMulDataSetForm::InitForm();
    if (!engine())
        return;
    payroll::declareCuttingOrder(*engine());

    // Master fields are laid out by (row, column); the result is used as a QLineEdit for the
    // Enter-key wiring.
    auto *prod = static_cast<QLineEdit *>(addMasterField(QStringLiteral("款号"), QStringLiteral("ProdID"), nullptr, 1, 0));
    auto *ccno = static_cast<QLineEdit *>(addMasterField(QStringLiteral("床次"), QStringLiteral("CCNO"), nullptr, 1, 2));
    addMasterField(QStringLiteral("手写单号"), QStringLiteral("OldSNO"), nullptr, 1, 4);
    auto *sizeList = static_cast<QLineEdit *>(
        addMasterField(QStringLiteral("首先输尺码顺序"), QStringLiteral("SizeList"), nullptr, 2, 0));
    sizeList->setPlaceholderText(QStringLiteral("(用符号 / 分割)  (输入完毕，回车)"));
    // SNO is shown but never edited.
    auto *sno = static_cast<QLineEdit *>(addMasterField(QStringLiteral("记录编号"), QStringLiteral("SNO"), nullptr, 3, 0));
    sno->setProperty("alwaysReadOnly", true);
    sno->setEnabled(false);
    addMasterField(QStringLiteral("记录日期"), QStringLiteral("SDate"), nullptr, 3, 2);
    addMasterField(QStringLiteral("记录"), QStringLiteral("Writer"), nullptr, 3, 4)->setEnabled(false);
    addMasterField(QStringLiteral("备注"), QStringLiteral("BeiZhu"), nullptr, 2, 2);
    lbState->setStyleSheet(QStringLiteral("color: red; font-size: 20px; font-style: italic; font-weight: bold;"));
    for (QLineEdit *e : {prod, ccno, sizeList})
        e->setProperty("enterRuns", true);
    connect(prod, &QLineEdit::returnPressed, this, [ccno] { ccno->setFocus(); });
    connect(ccno, &QLineEdit::returnPressed, this, [this] { EdtNameKeyPress(); });
    connect(sizeList, &QLineEdit::returnPressed, this, [this] { DBEdit2KeyPress(); });

    // the colour list and the two numbered steps to the left of the lines
    auto *side = new QWidget(this);
    side->setObjectName(QStringLiteral("plSteps"));
    side->setFixedWidth(250);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 4, 0);
    auto *colourCaption = new QLabel(QStringLiteral("１、在颜色表格里双击，加入颜色"), side);
    ColorGrid = new QTableView(side);
    ColorGrid->setObjectName(QStringLiteral("ColorGrid"));
    ColorGrid->setAccessibleName(QStringLiteral("常用颜色"));
    ColorGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ColorGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ColorGrid->verticalHeader()->hide();
    ColorGrid->horizontalHeader()->setStretchLastSection(true);
    colourCaption->setBuddy(ColorGrid);
    // One-column model of colour names; a failed load reports LoadFailed and leaves the list
    // empty.
    ColorTable = new QStandardItemModel(0, 1, this);
    guarded([this] { payroll::fillModel(ColorTable, db().exec(QStringLiteral("select Name from Color order by Name")), 1); },
            Msg::LoadFailed);
    ColorTable->setHeaderData(0, Qt::Horizontal, QStringLiteral("常用颜色"));
    ColorGrid->setModel(ColorTable);
    connect(ColorGrid, &QTableView::doubleClicked, this, [this] { ColorGridDblClick(); });
    sideLayout->addWidget(colourCaption);
    sideLayout->addWidget(ColorGrid, 1);

    auto *bundleBox = new QGroupBox(QStringLiteral("２、输入扎号："), side);
    auto *bundleGrid = new QGridLayout(bundleBox);
    Edit3 = stepBox(bundleBox, QStringLiteral("Edit3"), QStringLiteral("第几列码数："), bundleGrid, 0, 0);
    Edit4 = stepBox(bundleBox, QStringLiteral("Edit4"), QStringLiteral("扎号范围："), bundleGrid, 1, 0);
    bundleGrid->addWidget(new QLabel(QStringLiteral("(按 1-几　的模式输入后回车）"), bundleBox), 2, 0, 1, 2);
    auto *layerBox = new QGroupBox(QStringLiteral("３、每个颜色(按序号）布的层数："), side);
    auto *layerGrid = new QGridLayout(layerBox);
    Edit1 = stepBox(layerBox, QStringLiteral("Edit1"), QStringLiteral("序号："), layerGrid, 0, 0);
    Edit2 = stepBox(layerBox, QStringLiteral("Edit2"), QStringLiteral("层数："), layerGrid, 1, 0);
    layerGrid->addWidget(new QLabel(QStringLiteral("(输入后回车）"), layerBox), 2, 0, 1, 2);
    sideLayout->addWidget(bundleBox);
    sideLayout->addWidget(layerBox);
    connect(Edit3, &QLineEdit::returnPressed, this, [this] { Edit4->setFocus(); });
    connect(Edit4, &QLineEdit::returnPressed, this, [this] { Edit4KeyPress(); });
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { Edit2->setFocus(); });
    connect(Edit2, &QLineEdit::returnPressed, this, [this] { Edit2KeyPress(); });

    // The line grid is taken out of the body and put back at the same index, right of the side
    // panel, with stretch 1.
    const int at = body()->indexOf(DataGrid);
    body()->removeWidget(DataGrid);
    auto *lines = new QHBoxLayout;
    lines->addWidget(side);
    lines->addWidget(DataGrid, 1);
    body()->insertLayout(at, lines, 1);

    SumSQL.clear(); // the piece total counts only the lines that are kept
    DataGrid->setItemDelegate(new CutCellDelegate(DetailQuery, DataGrid));
    // Each size n groups Zn and Qtyn under one caption, which ApplySizeHeadings later replaces
    // with the size name.
    TGroupHeader *h = groupHeader(DataGrid);
    for (int n = 1; n <= payroll::kSizeColumns; ++n)
        h->setGroup(QString::number(n), QStringLiteral("尺码%1").arg(n),
                    {QStringLiteral("Z%1").arg(n), QStringLiteral("Qty%1").arg(n)});
    // Edits and removals refresh the piece total at once.
    connect(DetailQuery, &QAbstractItemModel::dataChanged, this, [this] { showTotal(); });
    connect(DetailQuery, &QAbstractItemModel::rowsRemoved, this, [this] { showTotal(); });
    // Starts browsing, which also disables the four step edits.
    SetBrowseMode(true);
}

// Prefers the live editor named after the field, so typed but unposted text counts; otherwise it
// reads the stored master value.
QString TJJ_CCForm::headerText(const QString &field) const
{
    if (auto *e = plMaster->findChild<QLineEdit *>(field))
        return e->text().trimmed();
    return masterValue(field).toString().trimmed();
}

void TJJ_CCForm::SetBrowseMode(bool browse)
{
    TBFrmMulDataSetForm::SetBrowseMode(browse);
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4})
        if (e)
            e->setEnabled(!browse);
}

// If the form is still browsing after the base call, nothing more is set up. A new order gets
// fresh size captions and an empty size list, and both steps start at 1.
void TJJ_CCForm::NewDocument()
{
    TBFrmMulDataSetForm::NewDocument();
    if (m_browse)
        return;
    ResetSizeHeadings();
    sizes.clear();
    // the blank lines of a new cutting order
    while (DetailQuery->rowCount() < 25)
        appendLine();
    Edit3->setText(QStringLiteral("1"));
    Edit1->setText(QStringLiteral("1"));
    showTotal();
    if (QWidget *prod = plMaster->findChild<QWidget *>(QStringLiteral("ProdID")))
        prod->setFocus();
}

// Restores the sizes from the stored SizeList. Resetting before applying matters: with a list of
// three sizes, groups 1–3 show "<size> 码" and every later group goes back to 尺码n.
void TJJ_CCForm::ReopenLocal()
{
    TBFrmMulDataSetForm::ReopenLocal();
    sizes = payroll::splitSizeList(masterValue(QStringLiteral("SizeList")).toString());
    ResetSizeHeadings();
    ApplySizeHeadings(sizes);
    showTotal();
}

bool TJJ_CCForm::CheckDocumentDate(const QDate &date)
{
    return CheckAccDate(date);
}

void TJJ_CCForm::ResetSizeHeadings()
{
    TGroupHeader *h = groupHeader(DataGrid);
    for (int n = 1; n <= payroll::kSizeColumns; ++n)
        h->setGroupCaption(QString::number(n), QStringLiteral("尺码%1").arg(n));
}

void TJJ_CCForm::ApplySizeHeadings(const QStringList &list)
{
    TGroupHeader *h = groupHeader(DataGrid);
    // Sizes beyond kSizeColumns get no caption.
    for (int i = 0; i < list.size() && i < payroll::kSizeColumns; ++i)
        h->setGroupCaption(QString::number(i + 1), list[i] + QStringLiteral(" 码"));
}

// Sums Qty1..QtyN over lines that are kept and have a colour, the same lines a save keeps; e.g. a
// line with Qty1 = 20 and Qty2 = 20 plus a colourless line with Qty1 = 5 gives 40.
int TJJ_CCForm::pieceTotal() const
{
    int total = 0;
    if (!DetailQuery)
        return 0;
    for (int row = 0, rows = DetailQuery->rowCount(); row < rows; ++row) {
        if (isRemoved(row) || lineValue(row, QStringLiteral("Color")).toString().trimmed().isEmpty())
            continue;
        for (int n = 1; n <= payroll::kSizeColumns; ++n)
            total += lineValue(row, QStringLiteral("Qty%1").arg(n)).toInt();
    }
    return total;
}

void TJJ_CCForm::showTotal()
{
    if (SumLabel)
        SumLabel->setText(QStringLiteral("件数：%1").arg(pieceTotal()));
}

// The cutting number is checked only while editing and when it is non-empty, with the current SNO
// passed along. A used number only shows a message, a failed check shows none, and focus moves on
// either way.
void TJJ_CCForm::EdtNameKeyPress()
{
    const QString ccno = headerText(QStringLiteral("CCNO"));
    if (!m_browse && !ccno.isEmpty()) {
        bool used = false;
        if (guarded([&] { used = payroll::cuttingNumberUsed(db(), ccno, SNO); }) && used)
            ShowMsg(Msg::LayNumberExists);
    }
    if (QWidget *next = plMaster->findChild<QWidget *>(QStringLiteral("SizeList")))
        next->setFocus();
}

// An empty list or browse mode keeps the previous sizes, but the captions are still redrawn from
// them.
void TJJ_CCForm::DBEdit2KeyPress()
{
    const QString text = headerText(QStringLiteral("SizeList"));
    if (!m_browse && !text.isEmpty())
        sizes = payroll::splitSizeList(text);
    ResetSizeHeadings();
    ApplySizeHeadings(sizes);
    Edit3->setFocus();
}

void TJJ_CCForm::ColorGridDblClick()
{
    if (m_browse || !DetailQuery || DetailQuery->rowCount() == 0)
        return;
    const QModelIndex chosen = ColorGrid->currentIndex();
    if (!chosen.isValid())
        return;
    int row = currentLine();
    if (row < 0)
        row = 0;
    if (!lineValue(row, QStringLiteral("Color")).toString().trimmed().isEmpty())
        return;
    setLineValue(row, QStringLiteral("Color"), ColorTable->data(ColorTable->index(chosen.row(), 0)).toString().trimmed());
    const int next = qMin(row + 1, DetailQuery->rowCount() - 1);
    DataGrid->setCurrentIndex(DetailQuery->index(next, DetailQuery->fieldIndex(QStringLiteral("Color"))));
}

// Numbers are handed out only over lines not removed, in order, so a removed line takes no number.
// After a fill, Edit3 moves to the next size, e.g. 2 becomes 3, and Edit4 is cleared for the next
// range.
void TJJ_CCForm::Edit4KeyPress()
{
    if (m_browse || Edit3->text().trimmed().isEmpty() || Edit4->text().trimmed().isEmpty())
        return;
    guarded([this] {
        const int column = payroll::bundleColumn(Edit3->text());
        const payroll::BundleRange range = payroll::parseBundleRange(Edit4->text());
        const QString field = QStringLiteral("Z%1").arg(column);
        QList<int> rows;
        for (int row = 0, count = DetailQuery->rowCount(); row < count; ++row)
            if (!isRemoved(row))
                rows << row;
        const QList<int> numbers = payroll::bundleNumbersFor(range, int(rows.size()));
        for (int i = 0; i < numbers.size(); ++i)
            setLineValue(rows[i], field, numbers[i]);
        Edit3->setText(QString::number(column + 1));
        Edit4->clear();
    });
}

// Only the first kept line whose LineID equals the typed number gets the layers, and only on sizes
// with a nonzero bundle number. E.g. 序号 3 and 层数 40 on a line with Z1 = 5, Z2 = 6, Z3 = 0 set Qty1
// and Qty2 to 40. 序号 moves on by one even when no line matched.
void TJJ_CCForm::Edit2KeyPress()
{
    if (m_browse || Edit1->text().trimmed().isEmpty() || Edit2->text().trimmed().isEmpty())
        return;
    guarded([this] {
        const int line = payroll::wholeNumber(Edit1->text(), QStringLiteral("序号"));
        const int layers = payroll::wholeNumber(Edit2->text(), QStringLiteral("层数"));
        for (int row = 0, rows = DetailQuery->rowCount(); row < rows; ++row) {
            if (isRemoved(row) || lineValue(row, QStringLiteral("LineID")).toInt() != line)
                continue;
            for (int n = 1; n <= payroll::kSizeColumns; ++n)
                if (lineValue(row, QStringLiteral("Z%1").arg(n)).toInt() != 0)
                    setLineValue(row, QStringLiteral("Qty%1").arg(n), layers);
            break;
        }
        Edit1->setText(QString::number(line + 1));
        Edit2->clear();
        Edit1->setFocus();
    });
}

// Checks in order: a master row, an accounting date if the date parses, at least one kept line,
// then the required header fields. Colourless lines are dropped only after all of these pass, so a
// refused save leaves the grid as it was. Bundle numbers are then gathered from the kept lines.
bool TJJ_CCForm::CheckBeforeSave()
{
    if (!DetailQuery || !MasterQuery || MasterQuery->rowCount() == 0)
        return false;
    const QDate date = QDate::fromString(headerText(QStringLiteral("SDate")).left(10), Qt::ISODate);
    if (date.isValid() && !CheckAccDate(date))
        return false;
    int kept = 0;
    for (int row = 0, rows = DetailQuery->rowCount(); row < rows; ++row)
        if (!isRemoved(row) && !lineValue(row, QStringLiteral("Color")).toString().trimmed().isEmpty())
            ++kept;
    if (kept == 0)
        return false;
    const struct {
        const char *field;
        Msg msg;
    } required[] = {{"ProdID", Msg::NameEmpty}, {"CCNO", Msg::LayNumberEmpty}, {"SizeList", Msg::SizeListEmpty}};
    for (const auto &r : required)
        if (headerText(QString::fromLatin1(r.field)).isEmpty()) {
            ShowMsg(r.msg);
            focusLineOrField(QString::fromLatin1(r.field), -1);
            return false;
        }
    // a line without a colour is not kept, whatever it holds
    for (int row = DetailQuery->rowCount() - 1; row >= 0; --row)
        if (!isRemoved(row) && lineValue(row, QStringLiteral("Color")).toString().trimmed().isEmpty())
            DetailQuery->removeRow(row);
    QList<int> numbers;
    // The !isRemoved test in the inner condition makes a removed line give no numbers; zero means
    // no bundle and is skipped.
    for (int row = 0, rows = DetailQuery->rowCount(); row < rows; ++row)
        for (int n = 1; n <= payroll::kSizeColumns && !isRemoved(row); ++n)
            if (const int z = lineValue(row, QStringLiteral("Z%1").arg(n)).toInt(); z != 0)
                numbers << z;
    return guarded([&] { payroll::requireUniqueBundles(numbers); });
}

// Printing needs the print right and a saved order in browse mode. The coupon model is built on
// the server, and names and values pair up by position, five each. The model is released with
// deleteLater after the preview call.
void TJJ_CCForm::DoPrint()
{
    if (!checkRight(Power && Power->PrintYN))
        return;
    if (SNO.isEmpty() || !m_browse) {
        ShowMsg(Msg::SaveFirst);
        return;
    }
    QStandardItemModel *coupons = nullptr;
    if (!guarded([&] { coupons = payroll::couponModel(db(), SNO, this); }, Msg::LoadFailed))
        return;
    const QStringList names{QStringLiteral("PrintTitle"), QStringLiteral("Writer"), QStringLiteral("SNO"),
                            QStringLiteral("CCNO"), QStringLiteral("ProdID")};
    const QStringList values{QStringLiteral("菲仔票"), masterValue(QStringLiteral("Writer")).toString(), SNO,
                             masterValue(QStringLiteral("CCNO")).toString().trimmed(),
                             masterValue(QStringLiteral("ProdID")).toString().trimmed()};
    host().PreviewFormReport(FormID, coupons, names, values);
    coupons->deleteLater();
}

} // namespace modista
