/*
 * Moves the cursor through a document's line grid and wraps the grid in a view that adds and
 * removes lines through callbacks. walkLineGrid finds the next column to stop at in visual order,
 * and when it runs past the end it asks the append callback for a new row. LineGrid calls
 * walkLineGrid from enterKey, and calls the remove callback from Delete or from its context
 * action. m_editable gates typing, Enter and removal alike.
 */
#include "LineGrid.h"
#include "GridLayout.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>

namespace modista {

void walkLineGrid(QTableView *grid, const std::function<int()> &append)
{
    QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    const QModelIndex cur = grid->currentIndex();
    QHeaderView *h = grid->horizontalHeader();
    // Enter stops only where the clerk can type; a grid all read-only
    // still walks its shown columns
    bool anyOpen = false;
    // Example: with columns hidden, read-only and open in that visual order, anyOpen is true, so
    // firstShown(0) skips to the third column.
    for (int v = 0; v < h->count() && !anyOpen; ++v)
        anyOpen = !h->isSectionHidden(h->logicalIndex(v)) && !columnReadOnly(grid, h->logicalIndex(v));
    auto firstShown = [&](int visual) {
        while (visual < h->count()
               && (h->isSectionHidden(h->logicalIndex(visual))
                   || (anyOpen && columnReadOnly(grid, h->logicalIndex(visual)))))
            ++visual;
        return visual;
    };
    int visual = firstShown(cur.isValid() ? h->visualIndex(cur.column()) + 1 : 0);
    int row = cur.isValid() ? cur.row() : 0;
    // An empty grid or a step past the last stop both start a new line. The current cell is
    // cleared before append runs, so the line being left is no longer current.
    if (visual >= h->count() || model->rowCount() == 0) {
        grid->setCurrentIndex(QModelIndex());
        row = append();
        visual = firstShown(0);
    }
    grid->setCurrentIndex(model->index(row, h->logicalIndex(visual)));
    grid->setFocus();
}

LineGrid::LineGrid(QAbstractItemModel *model, std::function<int()> append, std::function<void(int)> remove,
                   QWidget *parent)
    : QTableView(parent), m_append(std::move(append)), m_remove(std::move(remove))
{
    setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    verticalHeader()->setDefaultSectionSize(24);
    auto *del = new QAction(QStringLiteral("删除"), this);
    del->setObjectName(QStringLiteral("removeLine"));
    connect(del, &QAction::triggered, this, &LineGrid::removeCurrentLine);
    addAction(del);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // This is called after the action is added, so a new grid starts with removal disabled as well
    // as typing.
    setEditable(false);
}

void LineGrid::setEditable(bool on)
{
    m_editable = on;
    setEditTriggers(on ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    // Every action on the grid follows the editing state, not just the remove item.
    for (QAction *a : actions())
        a->setEnabled(on);
}

void LineGrid::enterKey()
{
    if (m_editable)
        walkLineGrid(this, m_append);
}

void LineGrid::removeCurrentLine()
{
    const QModelIndex cur = currentIndex();
    if (m_editable && cur.isValid())
        m_remove(cur.row());
}

LineGrid *LineGrid::holding(QWidget *w)
{
    // A cell editor sits below the grid in the parent chain, so walking upward from it finds the
    // grid.
    for (; w; w = w->parentWidget())
        if (auto *g = qobject_cast<LineGrid *>(w))
            return g;
    return nullptr;
}

void LineGrid::keyPressEvent(QKeyEvent *e)
{
    // While a cell is being edited, Delete goes to the editor instead of removing the line.
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier && state() != EditingState) {
        removeCurrentLine();
        return;
    }
    QTableView::keyPressEvent(e);
}

} // namespace modista
