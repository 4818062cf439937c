/*
 * Keeps a working copy of a template for the designer, with a selection of one band and optionally
 * one object, and maps between band-relative millimetres and a vertical design sheet in which each
 * band is drawn as a strip of height kStrip, then its body, then a gap of kGap. Geometry edits
 * pass through clamped, which keeps objects inside the printable width and the band height; edits
 * call touch, which sets the modified flag and emits changed, and selection changes emit
 * selectionChanged. Objects are addressed by band and object index, so removing or moving an
 * object shifts the indices of later objects in its band.
 */
#include "TemplateEditor.h"


namespace modista::report {

namespace {

// The order addBand keeps bands in: group headers before data, group footers after it, page footer
// last. Unknown values rank with Data.
int rank(BandType t) {
    switch (t) {
    case BandType::ReportTitle: return 0;
    case BandType::PageHeader: return 1;
    case BandType::ColumnHeader: return 2;
    case BandType::GroupHeader: return 3;
    case BandType::Data: return 4;
    case BandType::GroupFooter: return 5;
    case BandType::DataFooter: return 6;
    case BandType::Summary: return 7;
    case BandType::PageFooter: return 8;
    }
    return 4;
}

bool isLine(const ReportObject &ob) { return ob.type == ObjectType::Line; }

}  // namespace

TemplateEditor::TemplateEditor(QObject *parent) : QObject(parent) {}

// Replacing the template selects the first band, or none when there are no bands, and clears the
// modified flag.
void TemplateEditor::setTemplate(const ReportTemplate &tpl) {
    m_tpl = tpl;
    m_band = m_tpl.bands.isEmpty() ? -1 : 0;
    m_object = {};
    m_modified = false;
    emit changed();
    emit selectionChanged();
}

void TemplateEditor::touch() {
    m_modified = true;
    emit changed();
}

void TemplateEditor::selectBand(int band) {
    // An out-of-range index clears the band selection to -1.
    m_band = band >= 0 && band < m_tpl.bands.size() ? band : -1;
    m_object = {};
    emit selectionChanged();
}

void TemplateEditor::selectObject(ObjectRef ref) {
    // A reference to no existing object clears the object selection; the band selection changes
    // only for a valid reference.
    if (!object(ref)) ref = {};
    m_object = ref;
    if (ref.valid()) m_band = ref.band;
    emit selectionChanged();
}

const ReportObject *TemplateEditor::object(ObjectRef ref) const {
    if (ref.band < 0 || ref.band >= m_tpl.bands.size()) return nullptr;
    const auto &objs = m_tpl.bands[ref.band].objects;
    return ref.object >= 0 && ref.object < objs.size() ? &objs[ref.object] : nullptr;
}

QRectF TemplateEditor::stripRect(int band) const {
    double y = 0;
    // Each earlier band adds kStrip + its height + kGap; with bands of 15 and 8 mm, band 2's strip
    // starts at 2·kStrip + 23 + 2·kGap. An index past the end stops at the band count.
    for (int i = 0; i < band && i < m_tpl.bands.size(); ++i) y += kStrip + m_tpl.bands[i].height + kGap;
    return {0, y, printableWidth(), kStrip};
}

QRectF TemplateEditor::bandRect(int band) const {
    const QRectF s = stripRect(band);
    const double h = band >= 0 && band < m_tpl.bands.size() ? m_tpl.bands[band].height : 0;
    // The body sits right under its strip; an invalid band gets zero height.
    return {0, s.bottom(), printableWidth(), h};
}

double TemplateEditor::designHeight() const {
    return m_tpl.bands.isEmpty() ? 0 : bandRect(int(m_tpl.bands.size()) - 1).bottom() + kGap;
}

QRectF TemplateEditor::objectRect(ObjectRef ref) const {
    const ReportObject *ob = object(ref);
    // Translates the band-relative rectangle by the band body's top-left into design coordinates;
    // an unknown reference gives a null rectangle.
    return ob ? ob->rect.translated(bandRect(ref.band).topLeft()) : QRectF();
}

QVector<QPointF> TemplateEditor::handlePoints(ObjectRef ref) const {
    const QRectF r = objectRect(ref);
    if (r.isNull() && !object(ref)) return {};
    const double cx = r.center().x(), cy = r.center().y();
    // Handles run clockwise from the top-left corner, in the same order as the edge table in
    // handleEdges.
    return {r.topLeft(),  {cx, r.top()},    r.topRight(),  {r.right(), cy},
            r.bottomRight(), {cx, r.bottom()}, r.bottomLeft(), {r.left(), cy}};
}

int TemplateEditor::handleEdges(int index) {
    static const int edges[] = {EdgeLeft | EdgeTop,     EdgeTop,    EdgeRight | EdgeTop, EdgeRight,
                                EdgeRight | EdgeBottom, EdgeBottom, EdgeLeft | EdgeBottom, EdgeLeft};
    // Index 3, the right-middle handle, gives EdgeRight alone; an index outside 0–7 gives 0.
    return index >= 0 && index < 8 ? edges[index] : 0;
}

TemplateEditor::Hit TemplateEditor::hitTest(const QPointF &p, double tol) const {
    Hit hit;
    // The selected object's handles are tested first, so a handle lying over another object still
    // resizes the selection.
    if (m_object.valid()) {
        const auto pts = handlePoints(m_object);
        for (int i = 0; i < pts.size(); ++i)
            if (qAbs(pts[i].x() - p.x()) <= tol && qAbs(pts[i].y() - p.y()) <= tol) {
                hit.object = m_object;
                hit.band = m_object.band;
                hit.handle = handleEdges(i);
                return hit;
            }
    }
    for (int b = 0; b < m_tpl.bands.size(); ++b) {
        const QRectF area = bandRect(b);
        // A band's range runs from its strip's top to its body's bottom plus tol; the first band
        // in range decides the hit even when no object in it is under the point.
        if (p.y() < stripRect(b).top() || p.y() > area.bottom() + tol) continue;
        hit.band = b;
        // Topmost object first: later objects paint over earlier ones.
        for (int o = int(m_tpl.bands[b].objects.size()) - 1; o >= 0; --o) {
            // Normalised because a line's rectangle can have negative width or height.
            const QRectF r = objectRect({b, o}).normalized().adjusted(-tol, -tol, tol, tol);
            if (r.contains(p)) {
                hit.object = {b, o};
                return hit;
            }
        }
        if (qAbs(p.y() - area.bottom()) <= tol) hit.bandEdge = true;
        return hit;
    }
    return hit;
}

// The new band goes after the last band whose rank is not above its own: in [PageHeader, Data,
// PageFooter], a GroupHeader (rank 3) lands at index 1, before Data.
int TemplateEditor::addBand(BandType type, const QString &source) {
    ReportBand b;
    b.type = type;
    b.name = bandTypeTitle(type);
    b.height = type == BandType::ReportTitle ? 15 : 8;
    // Only source-using band types get a source, defaulting to the master source when none is
    // given.
    if (bandTypeUsesSource(type)) b.source = source.isEmpty() ? kMasterSource : source;
    int at = 0;
    for (int i = 0; i < m_tpl.bands.size(); ++i)
        if (rank(m_tpl.bands[i].type) <= rank(type)) at = i + 1;
    m_tpl.bands.insert(at, b);
    m_band = at;
    m_object = {};
    touch();
    emit selectionChanged();
    return at;
}

bool TemplateEditor::removeBand(int band) {
    if (band < 0 || band >= m_tpl.bands.size()) return false;
    m_tpl.bands.remove(band);
    // The selection moves to the band that took the removed one's place, or to the previous band
    // when the last was removed, or to -1 when none are left.
    m_band = qMin(band, int(m_tpl.bands.size()) - 1);
    m_object = {};
    touch();
    emit selectionChanged();
    return true;
}

// Finds the lowest free number across all bands, compared case-insensitively: with Text1 and Text3
// present, a new text object becomes Text2.
QString TemplateEditor::uniqueName(ObjectType type) const {
    const QString prefix = type == ObjectType::Text      ? QStringLiteral("Text")
                           : type == ObjectType::Line    ? QStringLiteral("Line")
                           : type == ObjectType::Box     ? QStringLiteral("Box")
                           : type == ObjectType::Picture ? QStringLiteral("Picture")
                                                         : QStringLiteral("Barcode");
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        bool used = false;
        for (const auto &b : m_tpl.bands)
            for (const auto &o : b.objects) used = used || o.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!used) return name;
    }
}

// With keepSize the rectangle is only shifted back inside the band; otherwise it is cut to the
// band. For a 190 mm width and an 8 mm band, a box at (180, 2, 20, 5) shifts to (170, 2, 20, 5)
// with keepSize and is cut to (180, 2, 10, 5) without.
QRectF TemplateEditor::clamped(const ReportObject &ob, QRectF r, int band, bool keepSize) const {
    const double bandH = m_tpl.bands[band].height;
    const double W = printableWidth();
    if (isLine(ob)) {
        // A line keeps its direction; only its extent is limited.
        r.setWidth(qBound(-W, r.width(), W));
        r.setHeight(qBound(-bandH, r.height(), bandH));
    } else {
        r = r.normalized();
        r.setWidth(qBound(kMinSize, r.width(), W));
        // The upper bound never falls below kMinSize, so a band lower than kMinSize still allows a
        // minimum-size object.
        r.setHeight(qBound(kMinSize, r.height(), qMax(kMinSize, bandH)));
    }
    const QRectF n = r.normalized();
    double dx = 0, dy = 0;
    if (n.left() < 0) dx = -n.left();
    if (n.right() > W) dx = W - n.right();
    if (n.top() < 0) dy = -n.top();
    if (n.bottom() > bandH) dy = bandH - n.bottom();
    if (keepSize) return r.translated(dx, dy);
    QRectF c = n.intersected(QRectF(0, 0, W, bandH));
    if (isLine(ob)) return r.translated(dx, dy);
    // A cut that leaves less than kMinSize is widened or heightened back to kMinSize.
    if (c.width() < kMinSize) c.setWidth(kMinSize);
    if (c.height() < kMinSize) c.setHeight(kMinSize);
    return c;
}

ObjectRef TemplateEditor::addObject(int band, ObjectType type, const QPointF &pos, const QString &text) {
    if (band < 0 || band >= m_tpl.bands.size()) return {};
    ReportObject ob;
    ob.type = type;
    ob.name = uniqueName(type);
    ob.text = text;
    // Default size 30 × 6 mm; a line starts horizontal with zero height, and text and barcode
    // objects get placeholder text when none is given.
    QSizeF size(30, 6);
    switch (type) {
    case ObjectType::Text:
        if (ob.text.isEmpty()) ob.text = QStringLiteral("文本");
        break;
    case ObjectType::Line: size = QSizeF(40, 0); break;
    case ObjectType::Box: size = QSizeF(30, 15); break;
    case ObjectType::Picture: size = QSizeF(25, 25); break;
    case ObjectType::Barcode:
        size = QSizeF(40, 15);
        if (ob.text.isEmpty()) ob.text = QStringLiteral("123456");
        break;
    }
    // keepSize shifts an object dropped near an edge back inside rather than shrinking it.
    ob.rect = clamped(ob, QRectF(pos, size), band, true);
    m_tpl.bands[band].objects.append(ob);
    // Appended last, the new object paints on top and becomes the selection.
    m_object = {band, int(m_tpl.bands[band].objects.size()) - 1};
    m_band = band;
    touch();
    emit selectionChanged();
    return m_object;
}

// Deletes the selected object if there is one, otherwise the selected band; returns false when
// neither exists.
bool TemplateEditor::removeSelected() {
    if (object(m_object)) {
        m_tpl.bands[m_object.band].objects.remove(m_object.object);
        m_object = {};
        touch();
        emit selectionChanged();
        return true;
    }
    return removeBand(m_band);
}

void TemplateEditor::setObjectRect(ObjectRef ref, const QRectF &rectInBand) {
    const ReportObject *ob = object(ref);
    if (!ob) return;
    const QRectF r = clamped(*ob, rectInBand, ref.band, false);
    // An unchanged result leaves the modified flag alone.
    if (r == ob->rect) return;
    m_tpl.bands[ref.band].objects[ref.object].rect = r;
    touch();
}

ObjectRef TemplateEditor::moveObject(ObjectRef ref, const QPointF &designTopLeft) {
    const ReportObject *ob = object(ref);
    if (!ob) return ref;
    int target = ref.band;
    for (int b = 0; b < m_tpl.bands.size(); ++b) {
        const QRectF area = bandRect(b);
        // The target is the first band whose strip top to body bottom plus kGap contains the new
        // top-left y; when none does, the object stays in its band.
        if (designTopLeft.y() >= stripRect(b).top() && designTopLeft.y() < area.bottom() + kGap) {
            target = b;
            break;
        }
    }
    ReportObject moved = *ob;
    const QPointF inBand = designTopLeft - bandRect(target).topLeft();
    moved.rect = clamped(moved, QRectF(inBand, ob->rect.size()), target, true);
    if (target == ref.band) {
        if (moved.rect == ob->rect) return ref;
        m_tpl.bands[ref.band].objects[ref.object] = moved;
    } else {
        // Moving to another band appends the object there, so it paints on top and gets a new
        // index; callers must use the returned reference.
        m_tpl.bands[ref.band].objects.remove(ref.object);
        m_tpl.bands[target].objects.append(moved);
        ref = {target, int(m_tpl.bands[target].objects.size()) - 1};
    }
    // When an object is selected, the selection follows the moved object.
    if (m_object.band >= 0) m_object = ref;
    m_band = ref.band;
    touch();
    emit selectionChanged();
    return ref;
}

void TemplateEditor::resizeObject(ObjectRef ref, int edges, const QPointF &p) {
    const ReportObject *ob = object(ref);
    if (!ob) return;
    const QPointF inBand = p - bandRect(ref.band).topLeft();
    QRectF r = ob->rect;
    // Each chosen edge jumps to the pointer in band coordinates; dragging past the opposite edge
    // inverts the rectangle, which clamped normalises for everything but lines.
    if (edges & EdgeLeft) r.setLeft(inBand.x());
    if (edges & EdgeRight) r.setRight(inBand.x());
    if (edges & EdgeTop) r.setTop(inBand.y());
    if (edges & EdgeBottom) r.setBottom(inBand.y());
    setObjectRect(ref, r);
}

void TemplateEditor::nudgeSelected(double dx, double dy, bool resize) {
    const ReportObject *ob = object(m_object);
    if (!ob) return;
    QRectF r = ob->rect;
    if (resize) {
        // Shrinking by keys stops at the minimum instead of flipping the object.
        const double floor = ob->type == ObjectType::Line ? -1e9 : kMinSize;
        r.setWidth(qMax(floor, r.width() + dx));
        r.setHeight(qMax(floor, r.height() + dy));
        setObjectRect(m_object, r);
    } else {
        // Moving keeps the size and shifts the object back inside the band at the edges.
        const QRectF moved = clamped(*ob, r.translated(dx, dy), m_object.band, true);
        if (moved == r) return;
        m_tpl.bands[m_object.band].objects[m_object.object].rect = moved;
        touch();
    }
}

void TemplateEditor::setBandHeight(int band, double height) {
    if (band < 0 || band >= m_tpl.bands.size()) return;
    // Never cut through an object that is already there.
    double lowest = kMinSize;
    for (const auto &o : m_tpl.bands[band].objects) lowest = qMax(lowest, o.rect.normalized().bottom());
    const double h = qMax(height, lowest);
    if (qFuzzyCompare(h, m_tpl.bands[band].height)) return;
    m_tpl.bands[band].height = h;
    touch();
}

void TemplateEditor::updateObject(ObjectRef ref, const ReportObject &updated) {
    const ReportObject *ob = object(ref);
    if (!ob || *ob == updated) return;
    ReportObject o = updated;
    // Rectangles from a property editor are clamped like any other geometry edit.
    o.rect = clamped(o, o.rect, ref.band, false);
    m_tpl.bands[ref.band].objects[ref.object] = o;
    touch();
}

void TemplateEditor::updateBand(int band, const ReportBand &props) {
    if (band < 0 || band >= m_tpl.bands.size()) return;
    // The band keeps its current objects, and the column count is forced to at least 1.
    ReportBand b = props;
    b.objects = m_tpl.bands[band].objects;
    b.columns = qMax(1, b.columns);
    if (b == m_tpl.bands[band]) return;
    const double h = b.height;
    // The new height goes through setBandHeight so it cannot cut through existing objects.
    b.height = m_tpl.bands[band].height;
    m_tpl.bands[band] = b;
    setBandHeight(band, h);
    touch();
}

void TemplateEditor::setPage(const PageSetup &page) {
    // Setting an equal page or variable list does not mark the template modified.
    if (page == m_tpl.page) return;
    m_tpl.page = page;
    touch();
}

void TemplateEditor::setVariables(const QVector<TemplateVariable> &variables) {
    if (variables == m_tpl.variables) return;
    m_tpl.variables = variables;
    touch();
}

}  // namespace modista::report
