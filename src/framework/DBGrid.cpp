/*
 * Sets up a table view with single-cell selection that starts read-only, and lets the program
 * commit or drop an open cell editor. Open editors are found as the visible direct children of the
 * viewport. postEdit commits each one and then closes it, while cancelEdit closes without
 * committing. setReadOnly switches the edit triggers and drops any edit in progress when turning
 * read-only.
 */
#include "DBGrid.h"
#include "GroupHeader.h"

#include <QHeaderView>

namespace modista {

TDBGrid::TDBGrid(QWidget *parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("DataGrid"));
    groupHeader(this);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(24);
    horizontalHeader()->setHighlightSections(false);
    setAlternatingRowColors(true);
    // Starts read-only, so no edit trigger is active until setReadOnly(false) is called.
    setReadOnly(true);
}

QList<QWidget *> TDBGrid::openEditors() const
{
    QList<QWidget *> out;
    // the viewport's own children are the cell editors
    for (QWidget *w : viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            out << w;
    return out;
}

void TDBGrid::postEdit()
{
    // Outside the editing state there is nothing to post.
    if (!isEditing())
        return;
    for (QWidget *w : openEditors()) {
        // commitData must come before closeEditor, because closing first would discard the typed
        // text.
        commitData(w);
        closeEditor(w, QAbstractItemDelegate::NoHint);
    }
}

void TDBGrid::cancelEdit()
{
    if (!isEditing())
        return;
    for (QWidget *w : openEditors())
        closeEditor(w, QAbstractItemDelegate::RevertModelCache);
}

QList<int> TDBGrid::visibleColumns() const
{
    QList<int> out;
    if (!model())
        return out;
    const QHeaderView *h = horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        // Walks the visual positions and maps each to its model column, so moved columns come out
        // in screen order: model column 3 dragged to the front is listed first.
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical))
            out << logical;
    }
    return out;
}

void TDBGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Turning read-only drops an open editor without saving it.
    if (readOnly)
        cancelEdit();
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

} // namespace modista
