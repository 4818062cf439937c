/*
 * A modal window for entering one style of an order as a table of colours by sizes, with a totals
 * column and row. The style box asks the loader for a sheet, and rebuild() lays the sheet out as
 * grid items. Typed cells reach the sheet through itemChanged, which also refreshes the totals.
 * m_filling is raised whenever this code writes cells itself, so those writes are not taken as
 * typing. A static driver, set by tests, runs inside the modal loop once exec() starts.
 */
#include "orders/FrmColourSize.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QScrollBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace modista {

namespace {

// A function-local static, so one driver is shared by every instance; setDriver replaces it, and
// an empty function turns it off.
std::function<void(TColourSizeForm &)> &driver()
{
    static std::function<void(TColourSizeForm &)> d;
    return d;
}

// Header text for the totals row and column; rebuild also measures it when sizing the window.
const QString kTotal = QStringLiteral("合计");

// Enter in a cell takes the quantity and moves on to the next cell, as Tab does.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Returning true after Enter keeps the key from the editor and the view, so Enter moves on
    // instead of only ending the edit.
    bool eventFilter(QObject *editor, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto *w = static_cast<QWidget *>(editor);
                emit commitData(w);
                // EditNextItem moves to the next editable item; the totals cells carry no flags,
                // so the move passes over them.
                emit closeEditor(w, QAbstractItemDelegate::EditNextItem);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, e);
    }
};

} // namespace

void TColourSizeForm::setDriver(std::function<void(TColourSizeForm &)> d)
{
    driver() = std::move(d);
}

int TColourSizeForm::exec()
{
    // The zero-delay timer fires only once QDialog::exec has started its event loop, so the driver
    // sees a shown modal window and can accept or reject it.
    if (driver())
        QTimer::singleShot(0, this, [this] { driver()(*this); });
    return QDialog::exec();
}

TColourSizeForm::TColourSizeForm(const QStringList &styles, const QStringList &colours, Loader load, QWidget *parent)
    : QDialog(parent), m_load(std::move(load))
{
    setObjectName(QStringLiteral("TColourSizeForm"));
    setWindowTitle(QStringLiteral("按颜色尺码录入"));
    resize(720, 420);
    auto *top = new QHBoxLayout;
    // a labelled list to pick from or type into
    auto pickBox = [&](const char *name, const QString &label, const QStringList &items, int width) {
        auto *l = new QLabel(label, this);
        auto *box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(true);
        // Typed text is never added to the list; it is only read as the current text.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(items);
        // Both boxes start blank rather than showing their first item.
        box->setCurrentIndex(-1);
        box->setMinimumWidth(width);
        box->setAccessibleName(label);
        l->setBuddy(box);
        top->addWidget(l);
        top->addWidget(box);
        return box;
    };
    cbStyle = pickBox("cbStyle", QStringLiteral("款式"), styles, 140);
    top->addSpacing(16);
    cbColour = pickBox("cbColour", QStringLiteral("颜色"), colours, 120);
    btnAddColour = new QPushButton(QStringLiteral("添加颜色"), this);
    btnAddColour->setObjectName(QStringLiteral("btnAddColour"));
    // None of the buttons is auto-default, so Enter in the boxes reaches their returnPressed
    // handlers instead of pressing a button.
    btnAddColour->setAutoDefault(false);
    top->addWidget(btnAddColour);
    top->addStretch(1);

    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setAccessibleName(QStringLiteral("颜色尺码数量"));
    Grid->verticalHeader()->setDefaultSectionSize(24);
    // Any key or click starts editing, so a quantity can be typed straight into a selected cell.
    Grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    lbTotal = new QLabel(this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    auto *help = new QLabel(QStringLiteral("在格子里输入数量，回车到下一格；数量为 0 的格子删除对应的订单行"), this);
    help->setStyleSheet(QStringLiteral("color: #1f5fa8;"));

    auto *buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(lbTotal);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(Grid, 1);
    v->addWidget(help);
    v->addLayout(buttons);

    // Focus moves to the grid only when the loader gave a sheet; a refused style leaves the cursor
    // in the box.
    connect(cbStyle->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (showStyle(cbStyle->currentText()))
            Grid->setFocus();
    });
    connect(cbStyle, &QComboBox::activated, this, [this] { showStyle(cbStyle->currentText()); });
    connect(cbColour->lineEdit(), &QLineEdit::returnPressed, btnAddColour, &QPushButton::click);
    connect(btnAddColour, &QPushButton::clicked, this, [this] {
        if (addColour(cbColour->currentText())) {
            cbColour->setCurrentIndex(-1);
            cbColour->clearEditText();
            Grid->setFocus(); // the new colour's first size is next
        }
    });
    // OK does nothing until a style has been loaded, so an accepted window always has a sheet.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (m_sheet)
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // This skips changes made by rebuild, refreshTotals and the revert below; without the
        // check, each totals write would re-enter this handler.
        if (m_filling || !m_sheet)
            return;
        const int r = item->row(), c = item->column();
        // Cells of the totals row or column are not quantities.
        if (r >= m_sheet->colours().size() || c >= m_sheet->sizes().size())
            return;
        bool ok = false;
        // A blank cell counts as 0. "12" is stored as 12. "-3", "1.5" and "abc" fail the check
        // below and are reverted.
        const qint64 qty = item->text().trimmed().isEmpty() ? 0 : item->text().trimmed().toLongLong(&ok);
        if (!item->text().trimmed().isEmpty() && (!ok || qty < 0)) {
            // only whole pieces: the cell goes back to what it held
            m_filling = true;
            const qint64 was = m_sheet->qty(m_sheet->colours().at(r), m_sheet->sizes().at(c));
            // The revert shows a stored 0 as a blank cell, as rebuild does.
            item->setText(was ? QString::number(was) : QString());
            m_filling = false;
            return;
        }
        m_sheet->setQty(m_sheet->colours().at(r), m_sheet->sizes().at(c), qty);
        refreshTotals();
    });
    // The grid is the delegate's parent, so the grid deletes it.
    Grid->setItemDelegate(new CellDelegate(Grid));
}

bool TColourSizeForm::showStyle(const QString &style)
{
    // A blank style never reaches the loader.
    if (style.trimmed().isEmpty())
        return false;
    std::optional<orders::ColourSizeSheet> loaded = m_load(style);
    if (!loaded)
        return false;
    // A successful load replaces the whole sheet, and quantities typed for the previous style are
    // dropped.
    m_sheet = std::move(loaded);
    m_filling = true;
    // The box shows the style as the sheet holds it, which is the loader's form rather than the
    // typed text.
    cbStyle->setEditText(m_sheet->style());
    m_filling = false;
    rebuild();
    return true;
}

bool TColourSizeForm::addColour(const QString &colour)
{
    if (!m_sheet || !m_sheet->addColour(colour))
        return false;
    rebuild();
    // The new colour is always the last row, and the cursor goes to its first size.
    Grid->setCurrentCell(m_sheet->colours().size() - 1, 0);
    return true;
}

std::optional<orders::ColourSizeSheet> TColourSizeForm::sheet() const
{
    // Returns a copy, so changes to it do not reach the window.
    return m_sheet;
}

void TColourSizeForm::rebuild()
{
    // Needs a loaded sheet. It is called only from showStyle and addColour, after m_sheet is set.
    m_filling = true;
    const QStringList &colours = m_sheet->colours(), &sizes = m_sheet->sizes();
    // clear() deletes every item and header label, so every cell is made anew below.
    Grid->clear();
    Grid->setRowCount(colours.size() + 1);
    Grid->horizontalHeader()->setDefaultSectionSize(72);
    Grid->setColumnCount(sizes.size() + 1);
    Grid->setHorizontalHeaderLabels(QStringList(sizes) << kTotal);
    Grid->setVerticalHeaderLabels(QStringList(colours) << kTotal);
    for (int r = 0; r <= colours.size(); ++r)
        for (int c = 0; c <= sizes.size(); ++c) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The last row and column hold totals. With no flags they can't be selected or edited,
            // and the grey background marks them.
            if (r == colours.size() || c == sizes.size()) {
                // the totals are skipped by Enter and Tab
                item->setFlags(Qt::NoItemFlags);
                item->setBackground(QColor(0xf0, 0xf0, 0xf0));
            } else if (const qint64 q = m_sheet->qty(colours[r], sizes[c])) {
                item->setText(QString::number(q));
            }
            Grid->setItem(r, c, item);
        }
    m_filling = false;
    refreshTotals();
    // every size and the total in view at once, as far as the screen allows
    int titles = Grid->fontMetrics().horizontalAdvance(kTotal);
    for (const QString &c : colours)
        titles = qMax(titles, Grid->fontMetrics().horizontalAdvance(c));
    const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
    const int wanted = m.left() + m.right() + titles + 16 + 72 * Grid->columnCount() + 2 * Grid->frameWidth()
                       + Grid->verticalScrollBar()->sizeHint().width() + 4;
    const int room = screen() ? screen()->availableGeometry().width() - 40 : wanted;
    // The width never drops below 720. It grows up to the screen width less 40, but a screen
    // narrower than that still gets 720.
    resize(qBound(720, wanted, qMax(720, room)), height());
    if (!colours.isEmpty() && !sizes.isEmpty())
        Grid->setCurrentCell(0, 0);
}

void TColourSizeForm::refreshTotals()
{
    // Nothing is shown before a style is loaded.
    if (!m_sheet)
        return;
    m_filling = true;
    const QStringList &colours = m_sheet->colours(), &sizes = m_sheet->sizes();
    // Zero totals stay blank like zero cells, but the label below always states the number, 0
    // included.
    auto show = [](qint64 v) { return v ? QString::number(v) : QString(); };
    for (int r = 0; r < colours.size(); ++r)
        Grid->item(r, sizes.size())->setText(show(m_sheet->colourTotal(colours[r])));
    for (int c = 0; c < sizes.size(); ++c)
        Grid->item(colours.size(), c)->setText(show(m_sheet->sizeTotal(sizes[c])));
    Grid->item(colours.size(), sizes.size())->setText(show(m_sheet->total()));
    lbTotal->setText(QStringLiteral("款式 %1 共 %2 件").arg(m_sheet->style()).arg(m_sheet->total()));
    m_filling = false;
}

} // namespace modista
