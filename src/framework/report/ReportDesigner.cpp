/*
 * Provides the interactive report template designer. All edits go through one TemplateEditor,
 * which holds the template and the selection and emits changed and selectionChanged. DesignCanvas
 * draws the page, bands and objects in millimetres scaled by zoom, and turns mouse and keyboard
 * input into editor calls. PropertyPanel shows and edits the selected object, band, page and
 * variables; its m_loading flag keeps the reload-on-change and store-on-edit paths from feeding
 * each other. ReportDesigner builds the toolbar, the design and preview tabs and the panel,
 * re-renders the preview with a short delay, and raises save and close signals.
 * ReportDesignerDialog hosts the designer and asks about unsaved changes before closing.
 */
#include "ReportDesigner.h"

#include "ReportBarcode.h"
#include "ReportPreview.h"
#include "ReportRenderer.h"
#include "ReportUi.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace modista::report {

namespace {

// Serves as the window title and as the caption of the designer's message boxes.
const QString kCaption = QStringLiteral("报表设计");

// The order in which band types appear in the add-band menu.
constexpr BandType kAllBands[] = {BandType::ReportTitle, BandType::PageHeader,  BandType::ColumnHeader,
                                  BandType::GroupHeader, BandType::Data,        BandType::GroupFooter,
                                  BandType::DataFooter,  BandType::Summary,     BandType::PageFooter};

// The range runs from -max to max. Keyboard tracking is off, so valueChanged fires when typing
// finishes rather than on every keystroke, and each of those changes stores the property.
QDoubleSpinBox *mmBox(double max = 1000, double step = 0.5) {
    auto *b = new QDoubleSpinBox;
    b->setRange(-max, max);
    b->setDecimals(2);
    b->setSingleStep(step);
    b->setSuffix(QStringLiteral(" mm"));
    b->setKeyboardTracking(false);
    return b;
}

// Editable, so the user can type a font, format or source name that the list lacks.
QComboBox *editableCombo(const QStringList &items) {
    auto *c = new QComboBox;
    c->setEditable(true);
    c->addItems(items);
    return c;
}

// Group bands show their group field and source-bound bands show their source; a band printed in
// several columns gets a column-count suffix, e.g. 3 columns adds "（3列）".
QString bandCaption(const ReportBand &b) {
    QString s = bandTypeTitle(b.type);
    if (b.type == BandType::GroupHeader || b.type == BandType::GroupFooter) s += QStringLiteral("：") + b.groupField;
    else if (bandTypeUsesSource(b.type)) s += QStringLiteral("：") + b.source;
    if (b.columns > 1) s += QStringLiteral("（%1列）").arg(b.columns);
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// Property pages for the selected object or band, the page and variables.

class PropertyPanel : public QTabWidget {
public:
    // The first tab is a single form shared by objects and bands; load() shows only the rows that
    // fit the current selection.
    PropertyPanel(TemplateEditor *editor, QWidget *parent);
    void load();
    void setFields(const QStringList &fields);
    QPlainTextEdit *textEdit() const { return m_text; }
    // Receives the text of the field double-clicked in the field list.
    std::function<void(const QString &field)> onFieldChosen;

private:
    void storeObject();
    void storeBand();
    void storePage();
    void storeVariables();
    // Hides or shows the label and the widget of a form row together.
    void rowVisible(QWidget *w, bool on);

    TemplateEditor *m_editor;
    // True while load() writes into widgets, or while a store pushes into the editor. Signals
    // raised during either are then ignored, so a half-filled form is never stored, and the
    // panel's own edit does not trigger a reload.
    bool m_loading = false;
    QWidget *m_itemPage;
    QFormLayout *m_form;
    QLabel *m_kind;
    // object
    QLineEdit *m_name;
    QPlainTextEdit *m_text;
    QDoubleSpinBox *m_x, *m_y, *m_w, *m_h;
    QComboBox *m_family;
    QDoubleSpinBox *m_size;
    QCheckBox *m_bold, *m_italic, *m_underline, *m_wrap, *m_borders, *m_shade, *m_showText, *m_keepAspect;
    QComboBox *m_hAlign, *m_vAlign, *m_format, *m_lineStyle, *m_symbology;
    QDoubleSpinBox *m_lineWidth;
    // band
    QLineEdit *m_bandName;
    QDoubleSpinBox *m_bandHeight;
    QComboBox *m_source;
    QLineEdit *m_groupField;
    QCheckBox *m_newPage, *m_stretch, *m_firstPage;
    QSpinBox *m_columns;
    // page
    QLineEdit *m_title;
    QComboBox *m_paper;
    QDoubleSpinBox *m_pw, *m_ph, *m_ml, *m_mt, *m_mr, *m_mb;
    QCheckBox *m_landscape;
    // variables and fields
    QTableWidget *m_vars;
    QListWidget *m_fields;
};

// Builds four tabs: properties, page, variables and fields. It then wires every widget to the
// store method for its group.
PropertyPanel::PropertyPanel(TemplateEditor *editor, QWidget *parent) : QTabWidget(parent), m_editor(editor) {
    m_itemPage = new QWidget;
    m_form = new QFormLayout(m_itemPage);
    m_kind = new QLabel;
    m_form->addRow(QStringLiteral("类型"), m_kind);
    m_name = new QLineEdit;
    m_text = new QPlainTextEdit;
    m_text->setObjectName("textEdit");
    m_text->setMaximumHeight(70);
    m_x = mmBox();
    m_y = mmBox();
    m_w = mmBox();
    m_h = mmBox();
    m_family = editableCombo({"宋体", "黑体", "楷体", "仿宋", "Noto Sans CJK SC", "Noto Serif CJK SC"});
    m_size = new QDoubleSpinBox;
    m_size->setRange(4, 72);
    m_size->setSingleStep(0.5);
    m_bold = new QCheckBox(QStringLiteral("粗体"));
    m_italic = new QCheckBox(QStringLiteral("斜体"));
    m_underline = new QCheckBox(QStringLiteral("下划线"));
    m_wrap = new QCheckBox(QStringLiteral("自动换行"));
    m_borders = new QCheckBox(QStringLiteral("四边框线"));
    m_shade = new QCheckBox(QStringLiteral("灰色底纹"));
    m_showText = new QCheckBox(QStringLiteral("显示文字"));
    m_keepAspect = new QCheckBox(QStringLiteral("保持比例"));
    m_hAlign = new QComboBox;
    m_hAlign->addItems({QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右")});
    m_vAlign = new QComboBox;
    m_vAlign->addItems({QStringLiteral("上"), QStringLiteral("中"), QStringLiteral("下")});
    // The empty first entry means no format.
    m_format = editableCombo({"", "#,##0.00", "0.00", "#,##0", "0", "yyyy-MM-dd", "yyyy年MM月dd日", "MM-dd"});
    m_lineStyle = new QComboBox;
    m_lineStyle->addItems({QStringLiteral("实线"), QStringLiteral("虚线"), QStringLiteral("点线")});
    m_lineWidth = mmBox(5, 0.05);
    m_symbology = new QComboBox;
    m_symbology->addItems(barcodeSymbologies());

    m_form->addRow(QStringLiteral("名称"), m_name);
    m_form->addRow(QStringLiteral("内容"), m_text);
    m_form->addRow(QStringLiteral("左"), m_x);
    m_form->addRow(QStringLiteral("上"), m_y);
    m_form->addRow(QStringLiteral("宽"), m_w);
    m_form->addRow(QStringLiteral("高"), m_h);
    m_form->addRow(QStringLiteral("字体"), m_family);
    m_form->addRow(QStringLiteral("字号"), m_size);
    // Bold, italic and underline share one form row; load() toggles it through m_bold's parent
    // widget.
    auto *styleRow = new QWidget;
    auto *styleLayout = new QHBoxLayout(styleRow);
    styleLayout->setContentsMargins(0, 0, 0, 0);
    styleLayout->addWidget(m_bold);
    styleLayout->addWidget(m_italic);
    styleLayout->addWidget(m_underline);
    m_form->addRow(QStringLiteral("字形"), styleRow);
    m_form->addRow(QStringLiteral("水平对齐"), m_hAlign);
    m_form->addRow(QStringLiteral("垂直对齐"), m_vAlign);
    m_form->addRow(QStringLiteral("格式"), m_format);
    m_form->addRow(QString(), m_wrap);
    m_form->addRow(QString(), m_borders);
    m_form->addRow(QString(), m_shade);
    m_form->addRow(QStringLiteral("线型"), m_lineStyle);
    m_form->addRow(QStringLiteral("线宽"), m_lineWidth);
    m_form->addRow(QStringLiteral("条码类型"), m_symbology);
    m_form->addRow(QString(), m_showText);
    m_form->addRow(QString(), m_keepAspect);

    m_bandName = new QLineEdit;
    m_bandHeight = mmBox(500);
    m_source = editableCombo({kMasterSource, kSource2, kSource3});
    m_groupField = new QLineEdit;
    m_newPage = new QCheckBox(QStringLiteral("每次另起一页"));
    m_stretch = new QCheckBox(QStringLiteral("随内容伸展"));
    m_firstPage = new QCheckBox(QStringLiteral("首页也打印"));
    m_columns = new QSpinBox;
    m_columns->setRange(1, 10);
    m_form->addRow(QStringLiteral("区段名称"), m_bandName);
    m_form->addRow(QStringLiteral("区段高度"), m_bandHeight);
    m_form->addRow(QStringLiteral("数据源"), m_source);
    m_form->addRow(QStringLiteral("分组字段"), m_groupField);
    m_form->addRow(QStringLiteral("列数"), m_columns);
    m_form->addRow(QString(), m_newPage);
    m_form->addRow(QString(), m_stretch);
    m_form->addRow(QString(), m_firstPage);
    // The scroll area lets the long property form scroll in a short window.
    auto *scroll = new QScrollArea;
    scroll->setWidget(m_itemPage);
    scroll->setWidgetResizable(true);
    addTab(scroll, QStringLiteral("属性"));

    auto *page = new QWidget;
    auto *pf = new QFormLayout(page);
    m_title = new QLineEdit;
    m_paper = new QComboBox;
    m_paper->addItems({"A4", "A5", "A3", "B5", "Letter", "Custom"});
    m_pw = mmBox();
    m_ph = mmBox();
    m_ml = mmBox(100);
    m_mt = mmBox(100);
    m_mr = mmBox(100);
    m_mb = mmBox(100);
    m_landscape = new QCheckBox(QStringLiteral("横向"));
    pf->addRow(QStringLiteral("报表标题"), m_title);
    pf->addRow(QStringLiteral("纸张"), m_paper);
    pf->addRow(QStringLiteral("自定义宽"), m_pw);
    pf->addRow(QStringLiteral("自定义高"), m_ph);
    pf->addRow(QString(), m_landscape);
    pf->addRow(QStringLiteral("左边距"), m_ml);
    pf->addRow(QStringLiteral("上边距"), m_mt);
    pf->addRow(QStringLiteral("右边距"), m_mr);
    pf->addRow(QStringLiteral("下边距"), m_mb);
    addTab(page, QStringLiteral("页面"));

    auto *varPage = new QWidget;
    auto *vl = new QVBoxLayout(varPage);
    m_vars = new QTableWidget(0, 2);
    m_vars->setHorizontalHeaderLabels({QStringLiteral("变量名"), QStringLiteral("默认值")});
    m_vars->horizontalHeader()->setStretchLastSection(true);
    vl->addWidget(m_vars);
    auto *vb = new QHBoxLayout;
    auto *addVar = new QPushButton(QStringLiteral("添加"));
    auto *delVar = new QPushButton(QStringLiteral("删除"));
    vb->addWidget(addVar);
    vb->addWidget(delVar);
    vl->addLayout(vb);
    addTab(varPage, QStringLiteral("变量"));

    m_fields = new QListWidget;
    m_fields->setToolTip(QStringLiteral("双击字段，在所选区段加入该字段"));
    addTab(m_fields, QStringLiteral("字段"));

    // Any object widget stores the whole object, not just the value that changed.
    auto objectEdited = [this] { storeObject(); };
    auto bandEdited = [this] { storeBand(); };
    auto pageEdited = [this] { storePage(); };
    connect(m_name, &QLineEdit::editingFinished, this, objectEdited);
    // textChanged fires on every keystroke, so content edits reach the template live.
    connect(m_text, &QPlainTextEdit::textChanged, this, objectEdited);
    for (auto *b : {m_x, m_y, m_w, m_h, m_size, m_lineWidth})
        connect(b, &QDoubleSpinBox::valueChanged, this, objectEdited);
    for (auto *c : {m_bold, m_italic, m_underline, m_wrap, m_borders, m_shade, m_showText, m_keepAspect})
        connect(c, &QCheckBox::toggled, this, objectEdited);
    for (auto *c : {m_hAlign, m_vAlign, m_lineStyle, m_symbology})
        connect(c, &QComboBox::currentIndexChanged, this, objectEdited);
    // These combos are editable, so they are followed by text rather than by index.
    for (auto *c : {m_family, m_format}) connect(c, &QComboBox::currentTextChanged, this, objectEdited);
    connect(m_bandName, &QLineEdit::editingFinished, this, bandEdited);
    connect(m_groupField, &QLineEdit::editingFinished, this, bandEdited);
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, bandEdited);
    connect(m_source, &QComboBox::currentTextChanged, this, bandEdited);
    connect(m_columns, &QSpinBox::valueChanged, this, bandEdited);
    for (auto *c : {m_newPage, m_stretch, m_firstPage}) connect(c, &QCheckBox::toggled, this, bandEdited);
    connect(m_title, &QLineEdit::editingFinished, this, pageEdited);
    connect(m_paper, &QComboBox::currentTextChanged, this, pageEdited);
    connect(m_landscape, &QCheckBox::toggled, this, pageEdited);
    for (auto *b : {m_pw, m_ph, m_ml, m_mt, m_mr, m_mb}) connect(b, &QDoubleSpinBox::valueChanged, this, pageEdited);
    // load() also calls setItem here, but m_loading makes storeVariables ignore those changes.
    connect(m_vars, &QTableWidget::itemChanged, this, [this] { storeVariables(); });
    // The new row is named with the new row count, so the third row gets "变量3"; setting that item
    // fires itemChanged, which stores the variable with an empty value.
    connect(addVar, &QPushButton::clicked, this, [this] {
        m_vars->insertRow(m_vars->rowCount());
        m_vars->setItem(m_vars->rowCount() - 1, 0,
                        new QTableWidgetItem(QStringLiteral("变量%1").arg(m_vars->rowCount())));
    });
    // Removes the current row, if any, and stores the remaining list.
    connect(delVar, &QPushButton::clicked, this, [this] {
        if (m_vars->currentRow() >= 0) m_vars->removeRow(m_vars->currentRow());
        storeVariables();
    });
    connect(m_fields, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *it) {
        if (onFieldChosen) onFieldChosen(it->text());
    });
    // A new selection always reloads; a template change reloads only when the change did not come
    // from this panel's own store.
    connect(m_editor, &TemplateEditor::selectionChanged, this, [this] { load(); });
    connect(m_editor, &TemplateEditor::changed, this, [this] {
        if (!m_loading) load();
    });
    load();
}

void PropertyPanel::rowVisible(QWidget *w, bool on) { m_form->setRowVisible(w, on); }

void PropertyPanel::setFields(const QStringList &fields) {
    m_fields->clear();
    m_fields->addItems(fields);
}

// Row visibility is set first: object rows when an object is selected, band rows only when a band
// but no object is selected, and each type-specific row only for matching types. Values are then
// copied in. Page and variable values are refreshed whatever the selection.
void PropertyPanel::load() {
    m_loading = true;
    const ReportTemplate &t = m_editor->reportTemplate();
    const ReportObject *ob = m_editor->object(m_editor->selectedObject());
    const int bandIdx = m_editor->selectedBand();
    // A selected band index may be -1 or stale, so it is bounds-checked before use.
    const ReportBand *band = bandIdx >= 0 && bandIdx < t.bands.size() ? &t.bands[bandIdx] : nullptr;
    const bool isText = ob && ob->type == ObjectType::Text;
    const bool isLineBox = ob && (ob->type == ObjectType::Line || ob->type == ObjectType::Box);
    const bool isCode = ob && ob->type == ObjectType::Barcode;
    const bool isPic = ob && ob->type == ObjectType::Picture;
    for (QWidget *w : std::initializer_list<QWidget *>{m_name, m_x, m_y, m_w, m_h}) rowVisible(w, ob);
    rowVisible(m_text, ob && !isLineBox);
    // Barcodes also show font family and size, for their human-readable text.
    for (QWidget *w : std::initializer_list<QWidget *>{m_family, m_size, m_bold->parentWidget(), m_hAlign, m_vAlign,
                                                      m_format, m_wrap, m_borders, m_shade})
        rowVisible(w, isText || (isCode && (w == m_family || w == m_size)));
    rowVisible(m_lineStyle, isLineBox);
    rowVisible(m_lineWidth, isLineBox);
    rowVisible(m_symbology, isCode);
    rowVisible(m_showText, isCode);
    rowVisible(m_keepAspect, isPic);
    for (QWidget *w : std::initializer_list<QWidget *>{m_bandName, m_bandHeight, m_newPage, m_stretch})
        rowVisible(w, !ob && band);
    rowVisible(m_source, !ob && band && bandTypeUsesSource(band->type));
    rowVisible(m_groupField, !ob && band && (band->type == BandType::GroupHeader || band->type == BandType::GroupFooter));
    rowVisible(m_columns, !ob && band && band->type == BandType::Data);
    rowVisible(m_firstPage, !ob && band && (band->type == BandType::PageHeader || band->type == BandType::PageFooter));

    if (ob) {
        // Indexed by the ObjectType value; value() returns an empty string for any type beyond the
        // list.
        static const QStringList kinds{QStringLiteral("文本"), QStringLiteral("线条"), QStringLiteral("方框"),
                                       QStringLiteral("图片"), QStringLiteral("条码")};
        m_kind->setText(kinds.value(int(ob->type)));
        m_name->setText(ob->name);
        // The text is set only when it differs, so a reload does not reset the cursor and undo
        // history of the text being typed.
        if (m_text->toPlainText() != ob->text) m_text->setPlainText(ob->text);
        m_x->setValue(ob->rect.x());
        m_y->setValue(ob->rect.y());
        m_w->setValue(ob->rect.width());
        m_h->setValue(ob->rect.height());
        m_family->setCurrentText(ob->font.family);
        m_size->setValue(ob->font.size);
        m_bold->setChecked(ob->font.bold);
        m_italic->setChecked(ob->font.italic);
        m_underline->setChecked(ob->font.underline);
        m_hAlign->setCurrentIndex(int(ob->hAlign));
        m_vAlign->setCurrentIndex(int(ob->vAlign));
        m_format->setCurrentText(ob->format);
        m_wrap->setChecked(ob->wordWrap);
        // The check boxes summarise state: borders shows whether any edge is drawn, and shade
        // shows whether a background colour is set.
        m_borders->setChecked(ob->borders.any());
        m_shade->setChecked(ob->background.isValid());
        m_lineStyle->setCurrentIndex(int(ob->lineStyle));
        m_lineWidth->setValue(ob->lineWidth);
        m_symbology->setCurrentText(ob->symbology);
        m_showText->setChecked(ob->showText);
        m_keepAspect->setChecked(ob->keepAspect);
    } else if (band) {
        m_kind->setText(bandTypeTitle(band->type));
        m_bandName->setText(band->name);
        m_bandHeight->setValue(band->height);
        m_source->setCurrentText(band->source);
        m_groupField->setText(band->groupField);
        m_columns->setValue(band->columns);
        m_newPage->setChecked(band->newPageBefore);
        m_stretch->setChecked(band->stretch);
        m_firstPage->setChecked(band->printOnFirstPage);
    } else {
        m_kind->setText(QStringLiteral("（未选择）"));
    }

    m_title->setText(t.title);
    m_paper->setCurrentText(t.page.paper);
    m_pw->setValue(t.page.width);
    m_ph->setValue(t.page.height);
    m_landscape->setChecked(t.page.landscape);
    m_ml->setValue(t.page.marginLeft);
    m_mt->setValue(t.page.marginTop);
    m_mr->setValue(t.page.marginRight);
    m_mb->setValue(t.page.marginBottom);
    // setRowCount trims leftover rows from a longer earlier list before the items are refilled.
    m_vars->setRowCount(int(t.variables.size()));
    for (int i = 0; i < t.variables.size(); ++i) {
        m_vars->setItem(i, 0, new QTableWidgetItem(t.variables[i].name));
        m_vars->setItem(i, 1, new QTableWidgetItem(t.variables[i].value));
    }
    m_loading = false;
}

// Starts from a copy of the current object and overwrites only the fields that belong to its type,
// so values left in hidden widgets never leak into it. A blank name keeps the old name.
void PropertyPanel::storeObject() {
    if (m_loading) return;
    const ObjectRef ref = m_editor->selectedObject();
    const ReportObject *cur = m_editor->object(ref);
    if (!cur) return;
    ReportObject ob = *cur;
    ob.name = m_name->text().trimmed().isEmpty() ? ob.name : m_name->text().trimmed();
    if (ob.type != ObjectType::Line && ob.type != ObjectType::Box) ob.text = m_text->toPlainText();
    ob.rect = QRectF(m_x->value(), m_y->value(), m_w->value(), m_h->value());
    if (ob.type == ObjectType::Text || ob.type == ObjectType::Barcode) {
        ob.font.family = m_family->currentText();
        ob.font.size = m_size->value();
    }
    if (ob.type == ObjectType::Text) {
        ob.font.bold = m_bold->isChecked();
        ob.font.italic = m_italic->isChecked();
        ob.font.underline = m_underline->isChecked();
        ob.hAlign = HAlign(m_hAlign->currentIndex());
        ob.vAlign = VAlign(m_vAlign->currentIndex());
        ob.format = m_format->currentText().trimmed();
        ob.wordWrap = m_wrap->isChecked();
        // Borders change only when the box disagrees with any(), so a partial set, such as a
        // bottom edge alone, survives unrelated edits; toggling sets all four edges on or off.
        if (m_borders->isChecked() != ob.borders.any()) ob.borders.setAll(m_borders->isChecked());
        // Checking the box sets a light grey; an existing colour of another shade is kept while
        // the box stays checked.
        if (m_shade->isChecked() != ob.background.isValid())
            ob.background = m_shade->isChecked() ? QColor(230, 230, 230) : QColor();
    }
    if (ob.type == ObjectType::Line || ob.type == ObjectType::Box) {
        ob.lineStyle = LineStyle(m_lineStyle->currentIndex());
        ob.lineWidth = m_lineWidth->value();
    }
    if (ob.type == ObjectType::Barcode) {
        ob.symbology = m_symbology->currentText();
        ob.showText = m_showText->isChecked();
    }
    if (ob.type == ObjectType::Picture) ob.keepAspect = m_keepAspect->isChecked();
    m_loading = true;
    m_editor->updateObject(ref, ob);
    m_loading = false;
}

// Nothing is stored while an object is selected, because the band rows are hidden then. The source
// is written only for band types that use one.
void PropertyPanel::storeBand() {
    if (m_loading) return;
    const int i = m_editor->selectedBand();
    if (i < 0 || i >= m_editor->reportTemplate().bands.size() || m_editor->selectedObject().valid()) return;
    ReportBand b = m_editor->reportTemplate().bands[i];
    b.name = m_bandName->text();
    b.height = m_bandHeight->value();
    if (bandTypeUsesSource(b.type)) b.source = m_source->currentText().trimmed();
    b.groupField = m_groupField->text().trimmed();
    b.columns = m_columns->value();
    b.newPageBefore = m_newPage->isChecked();
    b.stretch = m_stretch->isChecked();
    b.printOnFirstPage = m_firstPage->isChecked();
    m_loading = true;
    m_editor->updateBand(i, b);
    m_loading = false;
}

// The page goes through setPage. A title change then re-reads the template, so the new page setup
// is not overwritten by the stale copy t, replaces the whole template, marks it modified and
// reapplies the selection captured beforehand.
void PropertyPanel::storePage() {
    if (m_loading) return;
    ReportTemplate t = m_editor->reportTemplate();
    PageSetup p = t.page;
    p.paper = m_paper->currentText();
    p.width = m_pw->value();
    p.height = m_ph->value();
    p.landscape = m_landscape->isChecked();
    p.marginLeft = m_ml->value();
    p.marginTop = m_mt->value();
    p.marginRight = m_mr->value();
    p.marginBottom = m_mb->value();
    m_loading = true;
    m_editor->setPage(p);
    if (m_title->text() != t.title) {
        t = m_editor->reportTemplate();
        t.title = m_title->text();
        const int band = m_editor->selectedBand();
        const ObjectRef ob = m_editor->selectedObject();
        m_editor->setTemplate(t);
        m_editor->setModified(true);
        if (ob.valid()) m_editor->selectObject(ob);
        else m_editor->selectBand(band);
    }
    m_loading = false;
}

// Rows with a blank name are skipped, and a missing value cell becomes an empty value.
void PropertyPanel::storeVariables() {
    if (m_loading) return;
    QVector<TemplateVariable> vars;
    for (int r = 0; r < m_vars->rowCount(); ++r) {
        const QString name = m_vars->item(r, 0) ? m_vars->item(r, 0)->text().trimmed() : QString();
        if (name.isEmpty()) continue;
        vars.append({name, m_vars->item(r, 1) ? m_vars->item(r, 1)->text() : QString()});
    }
    m_loading = true;
    m_editor->setVariables(vars);
    m_loading = false;
}

// ---------------------------------------------------------------------------

DesignCanvas::DesignCanvas(TemplateEditor *editor, QWidget *parent) : QWidget(parent), m_editor(editor) {
    // Strong focus lets arrows, Delete, Tab and Escape reach keyPressEvent; mouse tracking updates
    // the hover cursor without a pressed button.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setObjectName("designCanvas");
    // Bands or the page may have grown or shrunk, so the size hint is recomputed and the canvas
    // resized.
    connect(editor, &TemplateEditor::changed, this, [this] {
        updateGeometry();
        resize(sizeHint());
        update();
    });
    connect(editor, &TemplateEditor::selectionChanged, this, qOverload<>(&QWidget::update));
}

// At 96 dpi and zoom 1 this gives about 3.78 pixels per millimetre.
double DesignCanvas::pxPerMm() const { return logicalDpiX() / 25.4 * m_zoom; }

// Zoom is clamped to 0.5–4; the toolbar steps by 1.25, so zooming in at 4 stays at 4.
void DesignCanvas::setZoom(double zoom) {
    m_zoom = qBound(0.5, zoom, 4.0);
    resize(sizeHint());
    update();
}

// Design x is measured from the left margin, so the margin is added back; y has a fixed 2 mm top
// gap. With a 20 mm margin at 96 dpi, (0,0) maps to about (75.6, 7.6) px.
QPointF DesignCanvas::toPixels(const QPointF &mm) const {
    const double s = pxPerMm();
    return {(mm.x() + m_editor->reportTemplate().page.marginLeft) * s, (mm.y() + 2) * s};
}

// The exact inverse of toPixels, so hit tests use the same design coordinates as the editor.
QPointF DesignCanvas::toDesign(const QPointF &px) const {
    const double s = pxPerMm();
    return {px.x() / s - m_editor->reportTemplate().page.marginLeft, px.y() / s - 2};
}

// Covers the full page width and the stacked band height plus 6 mm, rounded up with one extra
// pixel.
QSize DesignCanvas::sizeHint() const {
    const double s = pxPerMm();
    return QSize(qCeil(m_editor->reportTemplate().page.sizeMm().width() * s) + 1,
                 qCeil((m_editor->designHeight() + 6) * s) + 1);
}

// A type of -1 cancels the pending tool and restores the arrow cursor.
void DesignCanvas::setPendingObject(int objectType, const QString &symbology) {
    m_pending = objectType;
    m_pendingSymbology = symbology;
    setCursor(objectType >= 0 ? Qt::CrossCursor : Qt::ArrowCursor);
}

// Snaps to a 0.5 mm grid: 12.3 doubles to 24.6, rounds to 25 and gives 12.5. Holding Alt places
// freely.
QPointF DesignCanvas::snap(const QPointF &p, Qt::KeyboardModifiers mods) const {
    if (mods & Qt::AltModifier) return p;
    return {qRound(p.x() * 2) / 2.0, qRound(p.y() * 2) / 2.0};
}

// Paints guides, then each band's caption strip and white area with its objects drawn relative to
// the band origin, then the move ghost, then the selection outline and handles on top.
void DesignCanvas::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), QColor(250, 250, 250));
    const ReportTemplate &t = m_editor->reportTemplate();
    const double s = pxPerMm();
    const QPointF origin = toPixels({0, 0});
    // Margins as faint guides; the design area is the printable width.
    p.setPen(QPen(QColor(200, 200, 230), 1, Qt::DashLine));
    p.drawLine(QPointF(origin.x(), 0), QPointF(origin.x(), height()));
    p.drawLine(QPointF(origin.x() + m_editor->printableWidth() * s, 0),
               QPointF(origin.x() + m_editor->printableWidth() * s, height()));
    QFont caption = font();
    caption.setPointSizeF(8);
    for (int b = 0; b < t.bands.size(); ++b) {
        const QRectF strip = m_editor->stripRect(b);
        const QRectF area = m_editor->bandRect(b);
        const QRectF sp(toPixels(strip.topLeft()), toPixels(strip.bottomRight()));
        const QRectF ap(toPixels(area.topLeft()), toPixels(area.bottomRight()));
        // A band is highlighted only when it is selected and no object is, matching the panel
        // showing band properties.
        const bool selected = b == m_editor->selectedBand() && !m_editor->selectedObject().valid();
        p.fillRect(sp, selected ? QColor(180, 200, 240) : QColor(225, 228, 235));
        p.setPen(Qt::black);
        p.setFont(caption);
        // A custom band name is added in brackets only when it differs from the default title.
        p.drawText(sp.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   bandCaption(t.bands[b]) + (t.bands[b].name.isEmpty() || t.bands[b].name == bandTypeTitle(t.bands[b].type)
                                                  ? QString()
                                                  : QStringLiteral("  [%1]").arg(t.bands[b].name)));
        p.fillRect(ap, Qt::white);
        p.setPen(QPen(QColor(170, 170, 170), 1, Qt::DotLine));
        p.drawRect(ap);
        p.save();
        p.translate(ap.topLeft());
        for (const ReportObject &ob : t.bands[b].objects) {
            paintObject(p, ob, ob.rect, ob.text, s);
            // Text without borders gets a faint dotted outline here only, so it can still be found
            // and grabbed.
            if (ob.type == ObjectType::Text && !ob.borders.any()) {
                p.setPen(QPen(QColor(210, 210, 210), 1, Qt::DotLine));
                p.drawRect(QRectF(ob.rect.topLeft() * s, ob.rect.size() * s));
            }
        }
        p.restore();
    }
    if (!m_ghost.isNull()) {
        p.setPen(QPen(QColor(40, 90, 200), 1, Qt::DashLine));
        p.drawRect(QRectF(toPixels(m_ghost.topLeft()), toPixels(m_ghost.bottomRight())).normalized());
    }
    const ObjectRef sel = m_editor->selectedObject();
    if (sel.valid()) {
        const QRectF r = m_editor->objectRect(sel);
        p.setPen(QPen(QColor(40, 90, 200), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(toPixels(r.topLeft()), toPixels(r.bottomRight())).normalized());
        p.setPen(QColor(40, 90, 200));
        p.setBrush(Qt::white);
        // Handles are fixed 6×6 px squares centred on each handle point, whatever the zoom.
        for (const QPointF &h : m_editor->handlePoints(sel)) p.drawRect(QRectF(toPixels(h) - QPointF(3, 3), QSizeF(6, 6)));
    }
}

// The 4 px hit tolerance is converted to millimetres so it feels the same at every zoom. With a
// tool pending, a click inside a band adds the object at the snapped band-relative point, applies
// the tool's symbology, makes matrix codes 20×20 mm, clears the tool and emits objectAdded.
// Otherwise the hit is ranked handle, then object, then band edge, then band.
void DesignCanvas::mousePressEvent(QMouseEvent *e) {
    setFocus();
    if (e->button() != Qt::LeftButton) return;
    const QPointF mm = toDesign(e->position());
    const auto hit = m_editor->hitTest(mm, 4 / pxPerMm());
    if (m_pending >= 0 && hit.band >= 0) {
        const QPointF inBand = snap(mm - m_editor->bandRect(hit.band).topLeft(), e->modifiers());
        const ObjectRef ref = m_editor->addObject(hit.band, ObjectType(m_pending), inBand);
        if (!m_pendingSymbology.isEmpty()) {
            ReportObject ob = *m_editor->object(ref);
            ob.symbology = m_pendingSymbology;
            if (isMatrixSymbology(ob.symbology)) ob.rect.setSize(QSizeF(20, 20));
            m_editor->updateObject(ref, ob);
        }
        setPendingObject(-1);
        emit objectAdded();
        return;
    }
    if (hit.handle) {
        m_drag = Drag::Resize;
        m_handle = hit.handle;
    } else if (hit.object.valid()) {
        m_editor->selectObject(hit.object);
        m_drag = Drag::Move;
        // Keeps the pointer's offset inside the object, so it does not jump to the cursor while
        // dragging.
        m_grab = mm - m_editor->objectRect(hit.object).topLeft();
    } else if (hit.bandEdge) {
        m_editor->selectBand(hit.band);
        m_drag = Drag::BandHeight;
        m_dragBand = hit.band;
    } else {
        // Clicking outside any band passes hit.band, which may be -1, so the selection is cleared.
        m_editor->selectBand(hit.band);
    }
}

// A move only updates the ghost and commits on release as a single change, while resize and band
// height are applied live on each motion.
void DesignCanvas::mouseMoveEvent(QMouseEvent *e) {
    const QPointF mm = toDesign(e->position());
    const ObjectRef sel = m_editor->selectedObject();
    switch (m_drag) {
    case Drag::Move:
        m_ghost = QRectF(snap(mm - m_grab, e->modifiers()), m_editor->objectRect(sel).size());
        update();
        break;
    case Drag::Resize:
        m_editor->resizeObject(sel, m_handle, snap(mm, e->modifiers()));
        break;
    case Drag::BandHeight:
        // The new height is the snapped pointer y minus the band's top.
        m_editor->setBandHeight(m_dragBand, snap(mm, e->modifiers()).y() - m_editor->bandRect(m_dragBand).top());
        break;
    // Sets hover cursors, but not while a tool is pending, so its crosshair stays.
    case Drag::None: {
        const auto hit = m_editor->hitTest(mm, 4 / pxPerMm());
        if (m_pending >= 0) break;
        if (hit.handle) {
            // Corner handles set both a horizontal and a vertical edge; top-left and bottom-right
            // use the falling diagonal, the other corners the rising one.
            const bool diag = (hit.handle & (EdgeLeft | EdgeRight)) && (hit.handle & (EdgeTop | EdgeBottom));
            const bool back = hit.handle == (EdgeLeft | EdgeTop) || hit.handle == (EdgeRight | EdgeBottom);
            setCursor(diag ? (back ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor)
                           : (hit.handle & (EdgeLeft | EdgeRight)) ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        } else if (hit.bandEdge) {
            setCursor(Qt::SplitVCursor);
        } else {
            setCursor(hit.object.valid() ? Qt::SizeAllCursor : Qt::ArrowCursor);
        }
        break;
    }
    }
}

// Commits the move and reselects the ObjectRef that moveObject returns, then clears drag state and
// the ghost.
void DesignCanvas::mouseReleaseEvent(QMouseEvent *e) {
    if (m_drag == Drag::Move && !m_ghost.isNull()) {
        const ObjectRef ref = m_editor->moveObject(m_editor->selectedObject(), m_ghost.topLeft());
        m_editor->selectObject(ref);
    }
    m_drag = Drag::None;
    m_ghost = QRectF();
    update();
    QWidget::mouseReleaseEvent(e);
}

// Arrows nudge the selection by 1 mm, or 0.1 mm with Ctrl; with Shift they resize instead of
// moving.
void DesignCanvas::keyPressEvent(QKeyEvent *e) {
    const bool fine = e->modifiers() & Qt::ControlModifier;
    const bool resize = e->modifiers() & Qt::ShiftModifier;
    const double step = fine ? 0.1 : 1.0;
    switch (e->key()) {
    case Qt::Key_Left: m_editor->nudgeSelected(-step, 0, resize); return;
    case Qt::Key_Right: m_editor->nudgeSelected(step, 0, resize); return;
    case Qt::Key_Up: m_editor->nudgeSelected(0, -step, resize); return;
    case Qt::Key_Down: m_editor->nudgeSelected(0, step, resize); return;
    case Qt::Key_Delete: m_editor->removeSelected(); return;
    case Qt::Key_Escape:
        setPendingObject(-1);
        // Escape cancels the tool, and reselecting the current band drops any object selection.
        m_editor->selectBand(m_editor->selectedBand());
        return;
    case Qt::Key_Tab: {
        // Walks the objects of the selected band.
        const int b = qMax(0, m_editor->selectedBand());
        if (b >= m_editor->reportTemplate().bands.size()) return;
        const int n = int(m_editor->reportTemplate().bands[b].objects.size());
        if (n == 0) return;
        const ObjectRef cur = m_editor->selectedObject();
        // Cycles within the band: with 3 objects and object 2 selected, Tab goes to 0. A selection
        // in another band, or none, starts at 0.
        m_editor->selectObject({b, cur.band == b ? (cur.object + 1) % n : 0});
        return;
    }
    default: QWidget::keyPressEvent(e);
    }
}

// ---------------------------------------------------------------------------

ReportDesigner::ReportDesigner(QWidget *parent, ReportUi *ui)
    : QWidget(parent), m_ui(ui ? ui : &reportUi()), m_editor(new TemplateEditor(this)) {
    // m_ui falls back to the shared reportUi() when no ReportUi is passed in.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolbar = new QToolBar(this);
    layout->addWidget(m_toolbar);

    auto *save = m_toolbar->addAction(QStringLiteral("保存"));
    save->setObjectName("save");
    save->setShortcut(QKeySequence::Save);
    // Ctrl+S triggers only while focus is inside the designer, so it does not clash with shortcuts
    // elsewhere in the window.
    save->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(save, &QAction::triggered, this, [this] { emit saveRequested(m_editor->reportTemplate()); });
    m_toolbar->addSeparator();

    m_tools = new QActionGroup(this);
    // Two tools add barcodes and differ only in symbology; an empty symbology leaves the new
    // object's default alone.
    const struct {
        const char *name;
        const char *text;
        ObjectType type;
        const char *symbology;
    } tools[] = {
        {"addText", "文本", ObjectType::Text, ""},       {"addLine", "线条", ObjectType::Line, ""},
        {"addBox", "方框", ObjectType::Box, ""},         {"addPicture", "图片", ObjectType::Picture, ""},
        {"addBarcode", "条码", ObjectType::Barcode, "code128"}, {"addQr", "二维码", ObjectType::Barcode, "qr"},
    };
    for (const auto &t : tools) {
        auto *a = m_toolbar->addAction(QString::fromUtf8(t.text));
        a->setObjectName(t.name);
        a->setCheckable(true);
        m_tools->addAction(a);
        const int type = int(t.type);
        const QString sym = QString::fromLatin1(t.symbology);
        // Unchecking a tool passes -1, which cancels the pending placement.
        connect(a, &QAction::triggered, this, [this, type, sym](bool on) {
            m_canvas->setPendingObject(on ? type : -1, sym);
        });
    }
    // At most one tool is checked, and clicking the checked tool unchecks it.
    m_tools->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    m_toolbar->addSeparator();

    auto *bandMenu = new QMenu(this);
    for (BandType type : kAllBands) {
        auto *a = bandMenu->addAction(bandTypeTitle(type));
        a->setObjectName(QStringLiteral("addBand_") + bandTypeKey(type));
        connect(a, &QAction::triggered, this, [this, type] { addBandFromMenu(type); });
    }
    auto *addBand = m_toolbar->addAction(QStringLiteral("添加区段"));
    addBand->setObjectName("addBand");
    addBand->setMenu(bandMenu);
    // InstantPopup opens the band menu on a plain click instead of requiring the arrow.
    if (auto *btn = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(addBand)))
        btn->setPopupMode(QToolButton::InstantPopup);
    auto *remove = m_toolbar->addAction(QStringLiteral("删除"));
    remove->setObjectName("remove");
    // Removing a band and all its objects asks first; a single object is removed without asking.
    connect(remove, &QAction::triggered, this, [this] {
        const bool object = m_editor->selectedObject().valid();
        if (!object && m_editor->selectedBand() >= 0 &&
            !m_ui->question(this, kCaption, QStringLiteral("删除所选区段及其中的全部对象吗？")))
            return;
        m_editor->removeSelected();
    });
    m_toolbar->addSeparator();
    auto *zoomIn = m_toolbar->addAction(QStringLiteral("放大"));
    zoomIn->setObjectName("zoomIn");
    connect(zoomIn, &QAction::triggered, this, [this] { m_canvas->setZoom(m_canvas->zoom() * 1.25); });
    auto *zoomOut = m_toolbar->addAction(QStringLiteral("缩小"));
    zoomOut->setObjectName("zoomOut");
    connect(zoomOut, &QAction::triggered, this, [this] { m_canvas->setZoom(m_canvas->zoom() / 1.25); });
    m_toolbar->addSeparator();
    auto *close = m_toolbar->addAction(QStringLiteral("关闭"));
    close->setObjectName("close");
    connect(close, &QAction::triggered, this, [this] {
        if (confirmClose()) emit closeRequested();
    });

    auto *split = new QSplitter(this);
    m_views = new QTabWidget(split);
    m_canvas = new DesignCanvas(m_editor);
    m_scroll = new QScrollArea;
    m_scroll->setWidget(m_canvas);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_views->addTab(m_scroll, QStringLiteral("设计"));
    m_preview = new ReportPreview(nullptr, m_ui);
    m_views->addTab(m_preview, QStringLiteral("预览"));
    m_props = new PropertyPanel(m_editor, split);
    // Double-clicking a field adds a text object holding "[field]" at the origin of the selected
    // band; fields from other sources arrive as "source.field".
    m_props->onFieldChosen = [this](const QString &field) {
        int band = m_editor->selectedBand();
        if (band < 0) return;
        m_editor->addObject(band, ObjectType::Text, {}, QStringLiteral("[%1]").arg(field));
    };
    split->addWidget(m_views);
    split->addWidget(m_props);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    m_props->setMinimumWidth(320);
    split->setSizes({900, 360});
    layout->addWidget(split, 1);

    // The canvas has already cleared its tool, so the toolbar buttons are unchecked to match.
    // Focus then goes to the content edit with its text selected, so typing replaces it.
    connect(m_canvas, &DesignCanvas::objectAdded, this, [this] {
        for (QAction *a : m_tools->actions()) a->setChecked(false);
        m_props->setCurrentIndex(0);
        m_props->textEdit()->setFocus();
        m_props->textEdit()->selectAll();
    });
    // A single-shot 250 ms timer: each change while the preview is visible restarts it, so a burst
    // of edits renders once. Changes made on the design tab render nothing until the preview tab
    // is shown.
    m_previewTimer = new QTimer(this);
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(250);
    connect(m_previewTimer, &QTimer::timeout, this, &ReportDesigner::refreshPreview);
    connect(m_editor, &TemplateEditor::changed, this, [this] {
        if (m_views->currentWidget() == m_preview) m_previewTimer->start();
    });
    connect(m_views, &QTabWidget::currentChanged, this, [this] {
        if (m_views->currentWidget() == m_preview) refreshPreview();
    });
    setWindowTitle(kCaption);
}

ReportDesigner::~ReportDesigner() = default;

// Looks up toolbar and menu actions by the object names set above.
QAction *ReportDesigner::action(const QString &objectName) const { return findChild<QAction *>(objectName); }

void ReportDesigner::setTemplate(const ReportTemplate &tpl) {
    m_editor->setTemplate(tpl);
    // A new template can differ in page or band size, so the canvas is resized at once.
    m_canvas->resize(m_canvas->sizeHint());
}

// The master source's fields are listed bare and other sources' fields as "key.field"; null
// entries are skipped. The preview's CSV export uses the master source.
void ReportDesigner::setDataSources(const DataSources &sources) {
    m_sources = sources;
    QStringList fields;
    for (auto it = sources.begin(); it != sources.end(); ++it) {
        if (!it.value()) continue;
        const bool master = it.key() == kMasterSource;
        for (const QString &f : it.value()->fieldNames()) fields << (master ? f : it.key() + '.' + f);
    }
    m_props->setFields(fields);
    m_preview->setCsvSource(sources.value(kMasterSource));
}

void ReportDesigner::markSaved() { m_editor->setModified(false); }

// Returns true in every case; when the template is modified, a yes answer emits saveRequested
// first, and a no answer closes without saving.
bool ReportDesigner::confirmClose() {
    if (!m_editor->isModified()) return true;
    if (m_ui->question(this, kCaption, QStringLiteral("报表已修改，是否保存？")))
        emit saveRequested(m_editor->reportTemplate());
    return true;
}

void ReportDesigner::showPreview() {
    m_views->setCurrentWidget(m_preview);
    refreshPreview();
}

void ReportDesigner::refreshPreview() { m_preview->setDocument(renderReport(m_editor->reportTemplate(), m_sources)); }

// The first data band binds to the master source, the second to kSource2, and the third and later
// to kSource3. Group bands then ask for their field, which stays empty if the prompt is cancelled.
void ReportDesigner::addBandFromMenu(BandType type) {
    QString source = kMasterSource;
    if (type == BandType::Data) {
        // A second data band is bound to the next free source.
        int data = 0;
        for (const auto &b : m_editor->reportTemplate().bands) data += b.type == BandType::Data;
        source = data == 0 ? kMasterSource : data == 1 ? kSource2 : kSource3;
    }
    const int band = m_editor->addBand(type, source);
    if (type == BandType::GroupHeader || type == BandType::GroupFooter) {
        QString field;
        if (m_ui->inputText(this, kCaption, QStringLiteral("分组字段："), &field)) {
            ReportBand b = m_editor->reportTemplate().bands[band];
            b.groupField = field.trimmed();
            m_editor->updateBand(band, b);
        }
    }
}

ReportDesignerDialog::ReportDesignerDialog(QWidget *parent, ReportUi *ui) : QDialog(parent) {
    setWindowTitle(kCaption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_designer = new ReportDesigner(this, ui);
    layout->addWidget(m_designer);
    // The designer's close button accepts the dialog after its own unsaved-changes check.
    connect(m_designer, &ReportDesigner::closeRequested, this, &QDialog::accept);
    resize(1100, 760);
}

// Escape and the window close button also go through the unsaved-changes question.
void ReportDesignerDialog::reject() {
    if (m_designer->confirmClose()) QDialog::reject();
}

}  // namespace modista::report
