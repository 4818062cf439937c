/*
 * A horizontal header that can draw a second, upper row of group captions. Each group names its
 * columns by field, and a caption spans each run of adjacent shown columns whose field belongs to
 * the group. Grouped titles are drawn below the caption band, and ungrouped ones keep the full
 * height. Changes to the groups emit geometriesChanged, because sizeHint doubles the height once
 * any group exists. Section and model changes only repaint. spans() computes caption rectangles
 * from the current section order, sizes and hiding, and both painting and callers use it.
 * groupHeader() swaps a grid's plain header for this one.
 */
#include "GroupHeader.h"
#include "GridLayout.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableView>

namespace modista {

TGroupHeader::TGroupHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    // a resize or move changes the spans left of the sections Qt repaints
    connect(this, &QHeaderView::sectionResized, this, &TGroupHeader::repaintCaptions);
    connect(this, &QHeaderView::sectionMoved, this, &TGroupHeader::repaintCaptions);
    // A change in the section count adds or drops columns that may belong to a group.
    connect(this, &QHeaderView::sectionCountChanged, this, &TGroupHeader::repaintCaptions);
}

// This repaints the whole viewport rather than one section, because a span's rectangle can start
// left of the section that changed. Without groups the base header repaints itself.
void TGroupHeader::repaintCaptions()
{
    if (!m_groups.isEmpty())
        viewport()->update();
}

// Passing the same model returns early, so its signals are not connected twice. The links to the
// previous model are dropped before the swap, so the old model no longer triggers repaints.
void TGroupHeader::setModel(QAbstractItemModel *model)
{
    if (model == this->model())
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_modelLinks))
        disconnect(c);
    m_modelLinks.clear();
    QHeaderView::setModel(model);
    if (!model)
        return;
    // the field names that place the groups live in the header data
    m_modelLinks << connect(model, &QAbstractItemModel::headerDataChanged, this, &TGroupHeader::repaintCaptions)
                 << connect(model, &QAbstractItemModel::modelReset, this, &TGroupHeader::repaintCaptions);
}

// A key that already exists is replaced in place and keeps its position. That position matters
// because groupOf gives a field listed by two groups to the earlier one.
void TGroupHeader::setGroup(const QString &key, const QString &caption, const QStringList &fields)
{
    const int i = indexOf(key);
    if (i >= 0)
        m_groups[i] = {key, caption, fields};
    else
        m_groups.append({key, caption, fields});
    regroup();
}

// Only the caption band is repainted, since neither the columns nor the height change. An unknown
// key or an unchanged caption does nothing.
void TGroupHeader::setGroupCaption(const QString &key, const QString &caption)
{
    const int i = indexOf(key);
    if (i < 0 || m_groups[i].caption == caption)
        return;
    m_groups[i].caption = caption;
    viewport()->update(0, 0, viewport()->width(), captionHeight());
}

QString TGroupHeader::groupCaption(const QString &key) const
{
    const int i = indexOf(key);
    return i < 0 ? QString() : m_groups[i].caption;
}

void TGroupHeader::removeGroup(const QString &key)
{
    const int i = indexOf(key);
    if (i < 0)
        return;
    m_groups.removeAt(i);
    regroup();
}

void TGroupHeader::clearGroups()
{
    if (m_groups.isEmpty())
        return;
    m_groups.clear();
    regroup();
}

int TGroupHeader::indexOf(const QString &key) const
{
    for (int i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].key == key)
            return i;
    return -1;
}

// A column's field comes from modelFieldName and is compared case-insensitively. The first group
// that lists the field wins. Without groups or a model, no column is grouped.
int TGroupHeader::groupOf(int logical) const
{
    if (m_groups.isEmpty() || !model())
        return -1;
    const QString field = modelFieldName(model(), logical);
    for (int i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].fields.contains(field, Qt::CaseInsensitive))
            return i;
    return -1;
}

// The view re-queries sizeHint and lays itself out again when the header signals
// geometriesChanged.
void TGroupHeader::regroup()
{
    // the caption row comes or goes: the view lays itself out again
    emit geometriesChanged();
    viewport()->update();
}

// This is half the header's height, matching the doubled sizeHint. For example, a plain hint of 24
// pixels gives a 48-pixel header and a 24-pixel band.
int TGroupHeader::captionHeight() const
{
    return m_groups.isEmpty() ? 0 : height() / 2;
}

QSize TGroupHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    if (!m_groups.isEmpty())
        s.setHeight(s.height() * 2);
    return s;
}

// Sections are walked in visual order. Suppose the order is A, B, C, D, where A, B and D belong to
// group g and C is ungrouped. That gives two spans, {A, B} and {D}.
QList<TGroupHeader::Span> TGroupHeader::spans() const
{
    QList<Span> out;
    const int band = captionHeight();
    int open = -1; // the group of the span being extended
    for (int v = 0; v < count(); ++v) {
        const int logical = logicalIndex(v);
        // Skipping a hidden column leaves `open` as it was, so grouped columns separated only by
        // hidden ones still share one span.
        if (isSectionHidden(logical))
            continue;
        const int g = groupOf(logical);
        const QRect r(sectionViewportPosition(logical), 0, sectionSize(logical), band);
        // The rectangle of an extended span grows by union, so it covers every section in the run.
        if (g >= 0 && g == open) {
            out.last().columns << logical;
            out.last().rect |= r;
        } else if (g >= 0) {
            out.append({m_groups[g].key, m_groups[g].caption, {logical}, r});
        }
        open = g;
    }
    return out;
}

// A grouped title is drawn only in the lower part of the rectangle, below the caption band.
void TGroupHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // a grouped column's title goes under its group's caption
    QHeaderView::paintSection(painter, groupOf(logicalIndex) >= 0 ? rect.adjusted(0, captionHeight(), 0, 0) : rect,
                              logicalIndex);
}

// Sections are painted first and the captions over them, so a caption covers the top band across
// its whole span.
void TGroupHeader::paintEvent(QPaintEvent *e)
{
    QHeaderView::paintEvent(e);
    if (m_groups.isEmpty())
        return;
    QPainter painter(viewport());
    // Spans outside the region being repainted are skipped.
    for (const Span &s : spans()) {
        if (!s.rect.intersects(e->rect()))
            continue;
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = s.rect;
        // The span's first column stands in as the section, so the style has a real section index
        // for the caption.
        opt.section = s.columns.first();
        opt.text = s.caption;
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &opt, &painter, this);
    }
}

// If the grid already has a TGroupHeader, it is returned unchanged. Otherwise the old header's
// behaviour settings are copied one by one.
TGroupHeader *groupHeader(QTableView *grid)
{
    QHeaderView *old = grid->horizontalHeader();
    if (auto *h = qobject_cast<TGroupHeader *>(old))
        return h;
    auto *h = new TGroupHeader(grid);
    h->setSectionsClickable(old->sectionsClickable());
    h->setSectionsMovable(old->sectionsMovable());
    h->setHighlightSections(old->highlightSections());
    h->setStretchLastSection(old->stretchLastSection());
    h->setCascadingSectionResizes(old->cascadingSectionResizes());
    h->setDefaultSectionSize(old->defaultSectionSize());
    h->setMinimumSectionSize(old->minimumSectionSize());
    h->setDefaultAlignment(old->defaultAlignment());
    // The section order, sizes and hiding travel through saveState. They are captured before
    // setHorizontalHeader replaces the old header.
    const QByteArray state = old->saveState();
    grid->setHorizontalHeader(h);
    // The state is restored only after the grid has given the new header its model, so the
    // sections it describes exist.
    h->restoreState(state);
    return h;
}

} // namespace modista
