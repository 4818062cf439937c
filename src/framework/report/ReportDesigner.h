#pragma once

// The visual template editor: a design view of the bands, tools to add
// objects, property pages, and a live preview over the caller's data.
// Saving only raises saveRequested; where the template is stored is the
// caller's business.

#include "ReportDataSource.h"
#include "TemplateEditor.h"

#include <QDialog>
#include <QWidget>

class QAction;
class QActionGroup;
class QScrollArea;
class QTabWidget;
class QToolBar;

namespace modista::report {

class DesignCanvas;
class PropertyPanel;
class ReportPreview;
class ReportUi;

class ReportDesigner : public QWidget {
    Q_OBJECT
public:
    explicit ReportDesigner(QWidget *parent = nullptr, ReportUi *ui = nullptr);
    ~ReportDesigner() override;

    void setTemplate(const ReportTemplate &tpl);
    ReportTemplate reportTemplate() const { return m_editor->reportTemplate(); }
    void setDataSources(const DataSources &sources);
    TemplateEditor *editor() const { return m_editor; }
    DesignCanvas *canvas() const { return m_canvas; }
    ReportPreview *preview() const { return m_preview; }
    QAction *action(const QString &objectName) const;
    bool isModified() const { return m_editor->isModified(); }

    // The caller stored the template: clears the modified mark.
    void markSaved();
    // Asks to save unsaved changes; false when the user keeps editing.
    bool confirmClose();
    void showPreview();

signals:
    void saveRequested(const modista::report::ReportTemplate &tpl);
    void closeRequested();

private:
    void refreshPreview();
    void addBandFromMenu(BandType type);

    ReportUi *m_ui;
    TemplateEditor *m_editor;
    DataSources m_sources;
    QToolBar *m_toolbar;
    QActionGroup *m_tools;
    QTabWidget *m_views;
    QScrollArea *m_scroll;
    DesignCanvas *m_canvas;
    PropertyPanel *m_props;
    ReportPreview *m_preview;
    class QTimer *m_previewTimer;
};

// The design view; exposed so tests can drive it with the mouse and keys.
class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    DesignCanvas(TemplateEditor *editor, QWidget *parent = nullptr);
    double pxPerMm() const;
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    QPointF toPixels(const QPointF &designMm) const;
    QPointF toDesign(const QPointF &px) const;
    // The tool a click on a band adds; none selects and moves.
    void setPendingObject(int objectType, const QString &symbology = {});
    QSize sizeHint() const override;

signals:
    void objectAdded();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };
    QPointF snap(const QPointF &p, Qt::KeyboardModifiers mods) const;

    TemplateEditor *m_editor;
    double m_zoom = 1.2;
    int m_pending = -1;
    QString m_pendingSymbology;
    Drag m_drag = Drag::None;
    QPointF m_grab;  // offset of the press from the object's top-left
    QRectF m_ghost;  // where a moved object would land
    int m_handle = 0;
    int m_dragBand = -1;
};

class ReportDesignerDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReportDesignerDialog(QWidget *parent = nullptr, ReportUi *ui = nullptr);
    ReportDesigner *designer() const { return m_designer; }

protected:
    void reject() override;

private:
    ReportDesigner *m_designer;
};

}  // namespace modista::report
