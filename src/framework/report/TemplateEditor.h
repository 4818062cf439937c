#pragma once

// The designer's editing rules without a window: selection, the design
// view's geometry, hit testing and every change a user can make.
// Design coordinates are millimetres; x starts at the printable left edge,
// bands are stacked downwards, each under a caption strip.

#include "ReportTemplate.h"

#include <QObject>

namespace modista::report {

struct ObjectRef {
    int band = -1;
    int object = -1;
    bool valid() const { return band >= 0 && object >= 0; }
    bool operator==(const ObjectRef &) const = default;
};

enum HandleEdge { EdgeLeft = 1, EdgeTop = 2, EdgeRight = 4, EdgeBottom = 8 };

class TemplateEditor : public QObject {
    Q_OBJECT
public:
    static constexpr double kStrip = 5.0;  // caption strip above each band
    static constexpr double kGap = 1.0;
    static constexpr double kMinSize = 1.0;

    explicit TemplateEditor(QObject *parent = nullptr);

    void setTemplate(const ReportTemplate &tpl);
    const ReportTemplate &reportTemplate() const { return m_tpl; }
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    int selectedBand() const { return m_band; }
    ObjectRef selectedObject() const { return m_object; }
    void selectBand(int band);
    void selectObject(ObjectRef ref);
    const ReportObject *object(ObjectRef ref) const;

    double printableWidth() const { return m_tpl.page.printableMm().width(); }
    double designHeight() const;
    QRectF stripRect(int band) const;
    QRectF bandRect(int band) const;
    QRectF objectRect(ObjectRef ref) const;  // design coordinates

    struct Hit {
        ObjectRef object;
        int band = -1;
        int handle = 0;        // HandleEdge bits when on a handle of the selected object
        bool bandEdge = false;  // on the bottom edge of a band: drag to change its height
    };
    Hit hitTest(const QPointF &designMm, double tolerance) const;
    QVector<QPointF> handlePoints(ObjectRef ref) const;  // eight, design coordinates
    static int handleEdges(int index);

    int addBand(BandType type, const QString &source = kMasterSource);
    bool removeBand(int band);
    ObjectRef addObject(int band, ObjectType type, const QPointF &posInBand = {}, const QString &text = {});
    bool removeSelected();
    void setObjectRect(ObjectRef ref, const QRectF &rectInBand);
    // Moves an object by its new top-left in design coordinates; it changes
    // band when dropped on another one. Returns where it ended up.
    ObjectRef moveObject(ObjectRef ref, const QPointF &designTopLeft);
    void resizeObject(ObjectRef ref, int edges, const QPointF &designPoint);
    void nudgeSelected(double dx, double dy, bool resize);
    void setBandHeight(int band, double height);
    void updateObject(ObjectRef ref, const ReportObject &object);
    void updateBand(int band, const ReportBand &properties);  // objects are kept
    void setPage(const PageSetup &page);
    void setVariables(const QVector<TemplateVariable> &variables);

signals:
    void changed();
    void selectionChanged();

private:
    QString uniqueName(ObjectType type) const;
    QRectF clamped(const ReportObject &ob, QRectF r, int band, bool keepSize) const;
    void touch();

    ReportTemplate m_tpl;
    int m_band = -1;
    ObjectRef m_object;
    bool m_modified = false;
};

}  // namespace modista::report
