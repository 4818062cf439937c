/*
 * Applies a stored SysGrid column layout to a QTableView. loadGridLayout reads the layout's
 * visible rows in line order. applyGridColumns hides every model column, then shows, orders,
 * titles and sizes the matched ones. Per-grid state lives in a LayoutKeeper child of the grid,
 * found or made by LayoutKeeper::of, so the laid-out columns, run-time titles and decimals carry
 * over when a layout is applied again. The keeper wraps each laid-out column's delegate in a
 * LayoutDelegate and re-wraps any delegate a module sets later. After a zero-delay timer it also
 * widens cut columns into spare viewport width.
 */
#include "GridLayout.h"
#include "CellOverlay.h"
#include "NumberFormat.h"
#include "Database.h"
#include "PublicUnit.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <typeinfo>

namespace modista {

namespace {

// The result is only meaningful when *known comes back true; any other word, including an empty
// one, sets it false and returns empty flags.
Qt::Alignment alignmentFor(const QString &word, bool *known)
{
    *known = true;
    if (word == QStringLiteral("左"))
        return Qt::AlignLeft | Qt::AlignVCenter;
    if (word == QStringLiteral("中"))
        return Qt::AlignCenter;
    if (word == QStringLiteral("右"))
        return Qt::AlignRight | Qt::AlignVCenter;
    *known = false;
    return {};
}

// A styled delegate's initStyleOption is protected; this reaches it, with
// the module's override still chosen virtually.
struct StyledAccess : QStyledItemDelegate {
    // The pointer to member is formed inside StyledAccess, where the protected member is
    // reachable, and is then applied to d, which need not be a StyledAccess.
    static void shape(const QStyledItemDelegate *d, QStyleOptionViewItem *option, const QModelIndex &index)
    {
        (d->*(&StyledAccess::initStyleOption))(option, index);
    }
};

// The view's own default delegate draws nothing a module asked for.
bool isPlain(const QAbstractItemDelegate *d)
{
    // typeid of the dereferenced pointer gives the dynamic type, so only a null pointer or an
    // exact QStyledItemDelegate counts as plain; any subclass is the module's own.
    return !d || typeid(*d) == typeid(QStyledItemDelegate);
}

// One laid-out column over the delegate its module draws and edits it with:
// the module's delegate for the column if it set one, else the grid's,
// looked up at each call so that a grid delegate set later is honoured.
// A module QStyledItemDelegate shapes the cell (text, font, colours) through
// its initStyleOption/displayText, not its paint, so that the layout's
// alignment and colour can go on top and win over the model's own
// alignment of numbers; any other delegate paints itself, handed the
// layout's settings in the option.
class LayoutDelegate : public QStyledItemDelegate {
public:
    // The column settings are copied in. m_own is a QPointer, so a module delegate deleted later
    // reads as null and inner() falls back to the grid-wide delegate. The wrapper is parented to
    // the view.
    LayoutDelegate(const GridColumn &col, int decimals, QAbstractItemDelegate *own, QAbstractItemView *view)
        : QStyledItemDelegate(view), m_col(col), m_decimals(decimals), m_own(own), m_view(view)
    {
        // Resolved once here; an unknown cell alignment word leaves m_hasAlignment false, so the
        // model's own alignment stays.
        m_alignment = alignmentFor(col.cellAlign, &m_hasAlignment);
        // The number kind comes from the field name and decides in initStyleOption whether the
        // displayed value is reformatted.
        m_kind = numberKindOf(col.fieldName);
    }

    QAbstractItemDelegate *own() const { return m_own; }
    bool readOnly() const { return m_col.readOnly; }

    // The base paint calls this class's initStyleOption, so with a styled inner delegate (or none)
    // both the module's shaping and the layout's look apply. Any other delegate draws itself,
    // given a copy of the option that carries the layout's alignment and colour.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QAbstractItemDelegate *in = inner();
        if (!in || dynamic_cast<QStyledItemDelegate *>(in)) {
            QStyledItemDelegate::paint(painter, option, index);
            // A CellOverlay delegate draws on top of the finished cell. dynamic_cast of a null
            // pointer is null, so nothing is drawn over without an inner delegate.
            if (const auto *over = dynamic_cast<const CellOverlay *>(in))
                over->paintOver(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        applyLook(&opt);
        in->paint(painter, opt, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QAbstractItemDelegate *in = inner();
        // The size hint is the inner delegate's own; the layout's alignment and colour do not take
        // part in it.
        return in ? in->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // No editor is returned for a read-only column, so the view opens none whatever the inner
        // delegate would make.
        if (m_col.readOnly)
            return nullptr;
        QAbstractItemDelegate *in = inner();
        return in ? in->createEditor(parent, option, index) : QStyledItemDelegate::createEditor(parent, option, index);
    }

    // Each editor call goes to the inner delegate found at that moment, or to the base class when
    // there is none, matching the way createEditor chose its maker.
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        QAbstractItemDelegate *in = inner();
        in ? in->destroyEditor(editor, index) : QStyledItemDelegate::destroyEditor(editor, index);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        QAbstractItemDelegate *in = inner();
        in ? in->setEditorData(editor, index) : QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Even when an editor exists, a read-only column writes nothing back to the model.
        if (m_col.readOnly)
            return;
        QAbstractItemDelegate *in = inner();
        in ? in->setModelData(editor, model, index) : QStyledItemDelegate::setModelData(editor, model, index);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override
    {
        QAbstractItemDelegate *in = inner();
        in ? in->updateEditorGeometry(editor, option, index)
           : QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        QAbstractItemDelegate *in = inner();
        return in ? in->helpEvent(event, view, option, index) : QStyledItemDelegate::helpEvent(event, view, option, index);
    }

    QList<int> paintingRoles() const override
    {
        QAbstractItemDelegate *in = inner();
        // The view repaints on data changes in these roles, so the inner delegate's list is
        // reported.
        return in ? in->paintingRoles() : QStyledItemDelegate::paintingRoles();
    }

protected:
    // A click can change data without an editor (a check box), which a
    // read-only column refuses too.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // Returning false leaves the click unhandled, so no check state or other value changes in
        // a read-only column.
        if (m_col.readOnly)
            return false;
        QAbstractItemDelegate *in = inner();
        return in ? in->editorEvent(event, model, option, index)
                  : QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    // The view filters an editor's keys through the delegate of its cell;
    // the one that made the editor knows how to commit it.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // inner() converts to QObject here; eventFilter is public on QObject, so the inner
        // delegate's filter can be called directly.
        QObject *in = inner();
        return in ? in->eventFilter(object, event) : QStyledItemDelegate::eventFilter(object, event);
    }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // With no inner delegate the base shaping runs and this wrapper's own displayText becomes
        // the reference text below.
        const QStyledItemDelegate *shaper = dynamic_cast<QStyledItemDelegate *>(inner());
        if (shaper) {
            StyledAccess::shape(shaper, option, index);
        } else {
            QStyledItemDelegate::initStyleOption(option, index);
            shaper = this;
        }
        // the kind's format, where the module shows the value as it comes
        if (m_kind != NumberKind::Other && option->features.testFlag(QStyleOptionViewItem::HasDisplay)) {
            const QVariant value = index.data(Qt::DisplayRole);
            bool ok = false;
            const QString text = formatNumber(m_kind, value, m_decimals, &ok);
            // The formatted text replaces the shown text only when formatNumber succeeds and the
            // shaper left its plain displayText of the value unchanged. For example, a module that
            // turned "12.5" into "12.5 kg" in initStyleOption keeps its own text, while an
            // untouched "12.5" becomes formatNumber's text.
            if (ok && option->text == shaper->displayText(value, option->locale))
                option->text = text;
        }
        // Applied last, so the layout's alignment and colour win over the model's
        // TextAlignmentRole and over the module's shaping.
        applyLook(option);
    }

private:
    // The column's own module delegate comes first. Otherwise the grid-wide delegate is used
    // unless it is the plain default or itself a layout wrapper, so forwarding never runs into
    // another wrapper.
    QAbstractItemDelegate *inner() const
    {
        if (m_own)
            return m_own;
        QAbstractItemDelegate *d = m_view->itemDelegate();
        return isPlain(d) || dynamic_cast<const LayoutDelegate *>(d) ? nullptr : d;
    }

    void applyLook(QStyleOptionViewItem *option) const
    {
        if (m_hasAlignment)
            option->displayAlignment = m_alignment;
        // Any FontColor other than clWindowText draws the cell text in blue (0, 0, 255).
        if (m_col.fontColor != QLatin1String("clWindowText"))
            option->palette.setColor(QPalette::Text, QColor(0, 0, 255));
    }

    GridColumn m_col;
    int m_decimals;
    // Not owned by the wrapper; the module's delegate keeps its own parent and lifetime.
    QPointer<QAbstractItemDelegate> m_own;
    QAbstractItemView *m_view;
    Qt::Alignment m_alignment;
    bool m_hasAlignment = false;
    NumberKind m_kind = NumberKind::Other;
};

// A grid's applied layout. Its column delegates sit over the module's; one
// the module sets on a laid-out column afterwards is taken in before the
// grid next paints or takes a click or key, which is what could open an
// editor there, and a re-applied layout gives the module's back first.
class LayoutKeeper : public QObject {
public:
    // The keeper is a child of the grid. Both the grid and its viewport are filtered because paint
    // and mouse events reach the viewport, while resize, show and key events reach the grid.
    explicit LayoutKeeper(QTableView *grid) : QObject(grid), m_grid(grid)
    {
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);
    }

    // At most one keeper per grid is used: the first LayoutKeeper among the grid's direct children
    // is reused, so its titles and columns survive each new layout.
    static LayoutKeeper *of(QTableView *grid)
    {
        for (QObject *child : grid->children())
            if (auto *k = dynamic_cast<LayoutKeeper *>(child))
                return k;
        return new LayoutKeeper(grid);
    }

    // A run-time title of the module, kept over every layout applied later.
    void setTitle(const QString &field, const QString &title)
    {
        // Titles are keyed by lower-case field name, so later lookups ignore case; an empty title
        // removes the entry.
        if (title.isEmpty())
            m_titles.remove(field.toLower());
        else
            m_titles.insert(field.toLower(), title);
    }
    QString title(const QString &field) const { return m_titles.value(field.toLower()); }

    // What the column shows without a run-time title.
    QString layoutTitle(const QString &field) const
    {
        // The first layout column whose field matches without case gives the title; a field
        // outside the layout shows its own name.
        for (const GridColumn &c : m_columns)
            if (c.fieldName.compare(field, Qt::CaseInsensitive) == 0)
                return c.title;
        return field;
    }

    void apply(const QHash<int, GridColumn> &columns, int decimals)
    {
        // Before m_columns is replaced, each wrapper of the old layout gives its column back to
        // the module delegate it held. That delegate is null when there was none, which restores
        // the grid default. The wrapper is deleted on a later event-loop turn rather than at once.
        for (auto it = m_columns.cbegin(); it != m_columns.cend(); ++it) {
            if (auto *d = dynamic_cast<LayoutDelegate *>(m_grid->itemDelegateForColumn(it.key()))) {
                m_grid->setItemDelegateForColumn(it.key(), d->own());
                d->deleteLater();
            }
        }
        m_columns = columns;
        m_decimals = decimals;
        // The order matters: the new columns are wrapped first, then the model's change signals
        // are followed, then one widening pass is scheduled.
        takeIn();
        watchContent();
        fitLater();
    }

    // A column whose text is cut widens to its content while the grid has
    // room to its right; a layout's width is the least a column gets.
    void fit()
    {
        // Cleared first, so a change that arrives while this pass runs can schedule another.
        m_fitPending = false;
        QHeaderView *h = m_grid->horizontalHeader();
        QAbstractItemModel *m = m_grid->model();
        // Without a model or rows there is nothing to measure, and widths stay as set.
        if (!m || m->rowCount() == 0)
            return;
        int used = 0;
        for (int c = 0; c < h->count(); ++c)
            if (!h->isSectionHidden(c))
                used += h->sectionSize(c);
        // Room is the viewport width minus the visible sections. For example, a viewport of 800
        // with visible sections of 200 and 300 leaves 300.
        int room = m_grid->viewport()->width() - used;
        // Columns are visited left to right in visual order, and only laid-out ones grow. Each
        // grows towards the larger of its content and header size hints, but never beyond the
        // remaining room, and never shrinks. With room 300, a column at 100 that wants 180 grows
        // by 80 and leaves 220; a next column at 200 that wants 500 takes the last 220.
        for (int v = 0; v < h->count() && room > 0; ++v) {
            const int c = h->logicalIndex(v);
            if (h->isSectionHidden(c) || !m_columns.contains(c))
                continue;
            // The cast reaches QAbstractItemView's public sizeHintForColumn, which QTableView
            // declares protected.
            const int want = std::max(static_cast<QAbstractItemView *>(m_grid)->sizeHintForColumn(c), h->sectionSizeHint(c));
            const int grow = std::min(want - h->sectionSize(c), room);
            if (grow > 0) {
                h->resizeSection(c, h->sectionSize(c) + grow);
                room -= grow;
            }
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Resize and Show of the grid itself schedule a widening pass. Paint, press, double-click
        // and key events on either watched object re-wrap any delegate the module set since.
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
            if (watched == m_grid)
                fitLater();
            break;
        case QEvent::Paint:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
            takeIn();
            break;
        default:
            break;
        }
        // The base filter returns false, so every event still reaches the grid.
        return QObject::eventFilter(watched, event);
    }

private:
    void fitLater()
    {
        // The pending flag folds many signals into one pass on the next event-loop turn. The
        // timer's context is the keeper, so the pass is not run once the keeper is gone.
        if (m_fitPending)
            return;
        m_fitPending = true;
        QTimer::singleShot(0, this, [this] { fit(); });
    }

    // new rows or edited text may be wider than before
    void watchContent()
    {
        QAbstractItemModel *m = m_grid->model();
        // The same model is not connected twice. m_watched is a QPointer, so a deleted model reads
        // as null and the next model is connected.
        if (!m || m == m_watched)
            return;
        // Only the old model's connections to this keeper are dropped.
        if (m_watched)
            disconnect(m_watched, nullptr, this, nullptr);
        m_watched = m;
        connect(m, &QAbstractItemModel::modelReset, this, [this] { fitLater(); });
        connect(m, &QAbstractItemModel::rowsInserted, this, [this] { fitLater(); });
        connect(m, &QAbstractItemModel::dataChanged, this, [this] { fitLater(); });
    }

    void takeIn()
    {
        for (auto it = m_columns.cbegin(); it != m_columns.cend(); ++it) {
            QAbstractItemDelegate *current = m_grid->itemDelegateForColumn(it.key());
            // A column already holding a wrapper is skipped, so nothing is wrapped twice.
            if (dynamic_cast<LayoutDelegate *>(current))
                continue;
            // The current delegate, possibly null, goes inside the new wrapper. Once the view no
            // longer holds it as a column delegate, it may stop listening to that delegate's
            // signals, which relay covers.
            m_grid->setItemDelegateForColumn(it.key(), new LayoutDelegate(it.value(), m_decimals, current, m_grid));
            if (current)
                relay(current);
        }
    }

    bool listensTo(const QAbstractItemDelegate *d) const
    {
        if (m_grid->itemDelegate() == d)
            return true;
        // Without a model no column is checked, and only the grid-wide delegate counts.
        const int columns = m_grid->model() ? m_grid->model()->columnCount() : 0;
        for (int c = 0; c < columns; ++c)
            if (m_grid->itemDelegateForColumn(c) == d)
                return true;
        return false;
    }

    // The view listens to the delegates it holds; one it no longer holds
    // still commits and closes the editors it made, through here.
    void relay(QAbstractItemDelegate *own)
    {
        // Each delegate is relayed once; the destroyed hook removes its address, so a new object
        // that lands at the same address is relayed again.
        if (m_relayed.contains(own))
            return;
        m_relayed.insert(own);
        connect(own, &QObject::destroyed, this, [this, own] { m_relayed.remove(own); });
        connect(own, &QAbstractItemDelegate::commitData, this, [this, own](QWidget *editor) {
            // The view's commitData slot is invoked by name, and only while the view does not hold
            // the delegate itself, so a commit is never handled twice.
            if (!listensTo(own))
                QMetaObject::invokeMethod(m_grid, "commitData", Q_ARG(QWidget *, editor));
        });
        connect(own, &QAbstractItemDelegate::closeEditor, this,
                [this, own](QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
                    if (!listensTo(own))
                        QMetaObject::invokeMethod(m_grid, "closeEditor", Q_ARG(QWidget *, editor),
                                                  Q_ARG(QAbstractItemDelegate::EndEditHint, hint));
                });
        connect(own, &QAbstractItemDelegate::sizeHintChanged, this, [this, own] {
            // A changed size hint from a delegate the view no longer holds triggers a relayout of
            // the items.
            if (!listensTo(own))
                m_grid->doItemsLayout();
        });
    }

    QTableView *m_grid;
    QHash<int, GridColumn> m_columns;
    QHash<QString, QString> m_titles; // by lower-case field name
    QSet<const QObject *> m_relayed;
    // Two decimals apply until the first apply call sets the layout's value.
    int m_decimals = 2;
    QPointer<QAbstractItemModel> m_watched;
    bool m_fitPending = false;
};

} // namespace

// Only rows with VisibleYN=1 are read, ordered by MyLineID. Names, alignments and colours are
// trimmed, while titles are kept as stored.
QList<GridColumn> loadGridLayout(Database &db, const QString &formNo, const QString &gridName)
{
    QList<GridColumn> out;
    QSqlQuery q = db.exec(QStringLiteral("select FieldName,MyTitle,MyWidth,TitleAlign,CAlign,VisibleYN,FontColor,ReadOnly "
                                         "from SysGrid where FormNO=? and GridName=? and VisibleYN=1 order by MyLineID"),
                          {formNo, gridName});
    while (q.next()) {
        GridColumn c;
        c.fieldName = q.value(0).toString().trimmed();
        c.title = q.value(1).toString();
        c.width = q.value(2).toInt();
        c.titleAlign = q.value(3).toString().trimmed();
        c.cellAlign = q.value(4).toString().trimmed();
        // This is always true for these rows, given the query's filter.
        c.visible = q.value(5).toInt() != 0;
        c.fontColor = q.value(6).toString().trimmed();
        c.readOnly = q.value(7).toInt() != 0;
        out << c;
    }
    return out;
}

QString modelFieldName(QTableView *grid, int modelColumn)
{
    return modelFieldName(grid->model(), modelColumn);
}

QString modelFieldName(const QAbstractItemModel *m, int modelColumn)
{
    // The stored field name wins when present and non-empty. Before any layout, the header's
    // display text is the field name.
    const QVariant stored = m->headerData(modelColumn, Qt::Horizontal, kFieldNameRole);
    if (stored.isValid() && !stored.toString().isEmpty())
        return stored.toString();
    return m->headerData(modelColumn, Qt::Horizontal, Qt::DisplayRole).toString();
}

void applyGridColumns(const QList<GridColumn> &columns, bool showPrices, int decimals, QTableView *grid)
{
    QAbstractItemModel *m = grid->model();
    // Without a model nothing changes, and no keeper is created.
    if (!m)
        return;
    QHeaderView *h = grid->horizontalHeader();
    const int count = m->columnCount();
    QStringList fields;
    for (int c = 0; c < count; ++c) {
        fields << modelFieldName(grid, c);
        // Every field name is saved in kFieldNameRole before any title overwrites the display
        // text, and every column starts hidden. A model column missing from the layout therefore
        // stays hidden.
        m->setHeaderData(c, Qt::Horizontal, fields.last(), kFieldNameRole);
        h->setSectionHidden(c, true);
    }
    LayoutKeeper *keeper = LayoutKeeper::of(grid);
    QHash<int, GridColumn> laidOut;
    int visual = 0;
    for (const GridColumn &col : columns) {
        // The escaped, anchored, case-insensitive pattern makes a whole-name match: "price"
        // matches "PRICE" but not "PRICE2". The first matching model column wins, and layout
        // fields the model lacks are skipped.
        const int c = fields.indexOf(QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(col.fieldName)),
                                                        QRegularExpression::CaseInsensitiveOption));
        if (c < 0)
            continue;
        // Each matched column moves into the next visual slot, so the layout's columns become the
        // leftmost, in layout order.
        h->moveSection(h->visualIndex(c), visual++);
        const QString upper = col.fieldName.toUpper();
        const bool price = upper == QLatin1String("FRMMONEY") || upper == QLatin1String("PRICE");
        // A FRMMONEY or PRICE column, compared without case, is hidden when prices are not to be
        // shown, even if the layout makes it visible.
        h->setSectionHidden(c, !col.visible || (price && !showPrices));
        m->setHeaderData(c, Qt::Horizontal, col.title, Qt::DisplayRole);
        bool known = false;
        const Qt::Alignment a = alignmentFor(col.titleAlign, &known);
        // An unknown title alignment leaves the header's alignment as it was, possibly from an
        // earlier layout.
        if (known)
            m->setHeaderData(c, Qt::Horizontal, int(a), Qt::TextAlignmentRole);
        // A width of zero or less keeps the column's current width.
        if (col.width > 0)
            grid->setColumnWidth(c, col.width);
        // Keyed by model column index, which is what the keeper and its wrappers use.
        laidOut.insert(c, col);
    }
    // Run-time titles go on after the layout titles and apply to any column, laid out or not.
    for (int c = 0; c < count; ++c) {
        const QString own = keeper->title(fields.at(c));
        if (!own.isEmpty())
            m->setHeaderData(c, Qt::Horizontal, own, Qt::DisplayRole);
    }
    // Called last, once the laid-out columns are known, so the old wrappers are replaced by ones
    // for this layout.
    keeper->apply(laidOut, decimals);
}

bool columnReadOnly(QAbstractItemView *grid, int modelColumn)
{
    const auto *d = dynamic_cast<const LayoutDelegate *>(grid->itemDelegateForColumn(modelColumn));
    // True only while the column's delegate is a layout wrapper whose layout row is read-only.
    return d && d->readOnly();
}

void setColumnTitle(QTableView *grid, const QString &field, const QString &title)
{
    LayoutKeeper *keeper = LayoutKeeper::of(grid);
    // The title is kept even if no column matches now, so every later layout shows it.
    keeper->setTitle(field, title);
    QAbstractItemModel *m = grid->model();
    const int count = m ? m->columnCount() : 0;
    for (int c = 0; c < count; ++c) {
        const QString name = modelFieldName(m, c);
        if (name.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        // kept first: the header text is about to stop being the field name
        m->setHeaderData(c, Qt::Horizontal, name, kFieldNameRole);
        // An empty title falls back to the keeper's layout title, or to the field name itself when
        // the field is outside the layout.
        m->setHeaderData(c, Qt::Horizontal, title.isEmpty() ? keeper->layoutTitle(name) : title, Qt::DisplayRole);
    }
}

QList<GridColumn> ApplyGridLayout(Database &db, const QString &formNo, const QString &gridName, bool showPrices,
                                  int decimals, QTableView *grid)
{
    // The loaded rows are returned as well, so a caller can read the layout after it is applied.
    const QList<GridColumn> cols = loadGridLayout(db, formNo, gridName);
    applyGridColumns(cols, showPrices, decimals, grid);
    return cols;
}

} // namespace modista
