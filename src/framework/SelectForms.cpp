/*
 * Builds the shared code-and-name picker dialog, its two derived pickers, and the wrappers that
 * other forms call to run them. A caller gets a kept picker from sharedPicker and fills in its
 * target fields. runPicker then names the table, applies the stored caption, layout and hint, and
 * runs the dialog modally; its result says whether a row was chosen. Typing in the box re-filters
 * the server model. Enter, a double click or, by default, a single click calls choose. Derived
 * forms override choose to write the chosen row into a model field or an edit box before
 * accepting. Kept pickers live in a static table keyed by form class, and an optional hook can act
 * on each picker right after it opens.
 */
#include "SelectForms.h"
#include "ModuleKit.h"
#include "FormInfo.h"
#include "GridLayout.h"
#include "IniFile.h"
#include "MessageCatalogue.h"
#include "PubClass.h"
#include "ServerTableModel.h"

#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTimer>
#include <QVBoxLayout>

namespace modista {

namespace {

// Holds the hook set by setPickerDriver. It is a function-local static, so it exists on first use.
// It stays empty unless set, and exec schedules it only when it is non-empty.
std::function<void(TSelectBaseForm &)> &driver()
{
    static std::function<void(TSelectBaseForm &)> d;
    return d;
}

// One kept picker and the database it was built over. The QPointer turns null if the dialog is
// destroyed elsewhere, and sharedPicker then builds it again.
struct KeptPicker {
    QPointer<TSelectBaseForm> form;
    Database *db = nullptr;
};

// Kept pickers keyed by the address of each form class's static meta-object, so each picker class
// has exactly one entry.
QHash<const QMetaObject *, KeptPicker> &keptPickers()
{
    static QHash<const QMetaObject *, KeptPicker> kept;
    return kept;
}

// LIKE pattern for text typed by the user: % and _ are meant literally.
QString likeText(const QString &text)
{
    QString t = text;
    // The backslash is doubled first; escaping it after % and _ would double the escapes those two
    // replacements add. Example: 50%_a becomes 50\%\_a, which refresh matches with its escape
    // clause.
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('%'), QLatin1String("\\%"));
    t.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return t;
}

} // namespace

// Tries the model's own field lookup first, then the SQL record's field names for query models.
// Last it tries the horizontal header: the field-name role, falling back to the display text when
// that role is missing or empty. A null model gives -1.
int targetColumn(const QAbstractItemModel *model, const QString &field)
{
    if (!model)
        return -1;
    if (auto *s = qobject_cast<const ServerTableModel *>(model))
        return s->fieldIndex(field);
    if (auto *q = qobject_cast<const QSqlQueryModel *>(model)) {
        const QSqlRecord rec = q->record();
        for (int c = 0; c < rec.count(); ++c)
            if (rec.fieldName(c).compare(field, Qt::CaseInsensitive) == 0)
                return c;
    }
    for (int c = 0; c < model->columnCount(); ++c) {
        QVariant name = model->headerData(c, Qt::Horizontal, kFieldNameRole);
        if (!name.isValid() || name.toString().isEmpty())
            name = model->headerData(c, Qt::Horizontal, Qt::DisplayRole);
        if (name.toString().compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

// Returns false for an unknown field or a row outside the model, including the default row -1 of
// an empty FieldTarget. A null model fails at the column lookup, before rowCount is reached.
// Otherwise the result is whatever the model's setData reports; ServerTableModel reports false
// when the text is unchanged.
bool writeTargetField(const FieldTarget &target, const QString &field, const QVariant &value)
{
    const int c = targetColumn(target.model, field);
    if (c < 0 || target.row < 0 || target.row >= target.model->rowCount())
        return false;
    return target.model->setData(target.model->index(target.row, c), value, Qt::EditRole);
}

// Builds the box, the hint label tied to it as buddy, and the grid over a ServerTableModel. No
// table is set yet, so typing does nothing until setTable has run.
TSelectBaseForm::TSelectBaseForm(Database &db, const QString &codeColumn, const QString &nameColumn, QWidget *parent)
    : QDialog(parent), m_code(codeColumn), m_name(nameColumn), m_db(db)
{
    setWindowTitle(QStringLiteral("选择"));
    resize(420, 460);
    auto *lay = new QVBoxLayout(this);
    LbWorn = new QLabel(QStringLiteral("输入编号或名称，回车选择光标所在行。"), this);
    LbWorn->setObjectName(QStringLiteral("LbWorn"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAccessibleName(QStringLiteral("输入编号或名称"));
    LbWorn->setBuddy(Edit1);
    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("候选"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    lay->addWidget(LbWorn);
    lay->addWidget(Edit1);
    lay->addWidget(DBGrid1, 1);
    Query1 = new ServerTableModel(db, this);
    DBGrid1->setModel(Query1);

    // Refreshes with substring matching on each edit, under guardedRun with the load-failed
    // message. It is skipped while no table has been set.
    connect(Edit1, &QLineEdit::textEdited, this, [this] {
        if (!m_table.isEmpty())
            guardedRun([this] { refresh(false); }, Msg::LoadFailed);
    });
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { choose(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { choose(); });
    // m_clickChooses lets a derived picker turn off choosing by single click; a double click
    // always chooses.
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this] {
        if (m_clickChooses)
            choose();
    });
    // The filter lets Enter pressed on the grid choose just like Enter pressed in the box.
    DBGrid1->installEventFilter(this);
}

TSelectBaseForm::~TSelectBaseForm() = default;

// ServerTableModel::setTable already throws for a missing table; this adds a check that both
// picker columns exist. m_table takes the model's own spelling of the name only after both columns
// are found.
void TSelectBaseForm::setTable(const QString &table)
{
    Query1->setTable(table);
    for (const QString &c : {m_code, m_name})
        if (Query1->fieldIndex(c) < 0)
            throw DbError(QStringLiteral("%1 没有字段 %2。").arg(Query1->table(), c));
    m_table = Query1->table();
    // only the code and the name show until a stored layout says otherwise
    for (int c = 0; c < Query1->columnCount(); ++c)
        DBGrid1->horizontalHeader()->setSectionHidden(c, c != Query1->fieldIndex(m_code) && c != Query1->fieldIndex(m_name));
}

// Looks up the layout under the grid's own name first, then under the list layout name. A layout
// is applied only when the model has columns. The hint comes from the LbWorn key of the NormalForm
// section in the language file, and stays as built when that key is missing.
void TSelectBaseForm::applySettings(const QString &formId, const QString &languageFile)
{
    const TFrmInfo info(m_db, formId);
    if (!info.Caption.isEmpty())
        setWindowTitle(info.Caption);
    QList<GridColumn> cols = loadGridLayout(m_db, formId, QStringLiteral("DBGrid1"));
    // a list's own layout serves the picker over the same table
    if (cols.isEmpty())
        cols = loadGridLayout(m_db, formId, QStringLiteral("DataGrid"));
    if (!cols.isEmpty() && Query1->columnCount() > 0)
        applyGridColumns(cols, false, 0, DBGrid1);
    const IniFile ini = IniFile::load(languageFile);
    if (ini.contains(QStringLiteral("NormalForm"), QStringLiteral("LbWorn")))
        LbWorn->setText(ini.value(QStringLiteral("NormalForm"), QStringLiteral("LbWorn")));
}

// Resolves both columns to the table's own spelling before they go into SQL text, while the typed
// text is only ever bound. Empty or blank text clears the filter and orders by code. Example:
// typing ab gives code ab% and name %ab%, while on show both are ab%. Under a filter, code order
// is kept only with m_orderAlways; otherwise the model's key order applies. After select, the
// cursor goes to the code cell of the first row.
void TSelectBaseForm::refresh(bool onShow)
{
    const QString text = Edit1->text();
    const QString code = Query1->columnsInfo().at(Query1->fieldIndex(m_code)).name;
    const QString name = Query1->columnsInfo().at(Query1->fieldIndex(m_name)).name;
    if (text.trimmed().isEmpty()) {
        Query1->setFilter(QString());
        Query1->setOrder(code);
    } else {
        // as the box opens the name matches from the start, while typing anywhere
        Query1->setFilter(QStringLiteral("lower(%1) like lower(?) escape '\\' or lower(%2) like lower(?) escape '\\'")
                              .arg(code, name),
                          {likeText(text) + QLatin1Char('%'),
                           (onShow ? QString() : QStringLiteral("%")) + likeText(text) + QLatin1Char('%')});
        Query1->setOrder(m_orderAlways ? code : QString());
    }
    Query1->select();
    if (Query1->rowCount() > 0)
        DBGrid1->setCurrentIndex(Query1->index(0, Query1->fieldIndex(m_code)));
}

// Returns the grid's current row. When no row is current but the list has rows, it returns the
// first row, so Enter in the box takes the top match. An empty list gives -1.
int TSelectBaseForm::currentRow() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    if (i.isValid())
        return i.row();
    return Query1->rowCount() > 0 ? 0 : -1;
}

QVariant TSelectBaseForm::currentValue(const QString &column) const
{
    const int r = currentRow();
    return r < 0 ? QVariant() : Query1->value(r, column);
}

// Lets a derived picker flag a choice and emit picked without closing the dialog.
void TSelectBaseForm::markChosen()
{
    m_chosen = true;
    emit picked();
}

void TSelectBaseForm::choose()
{
    markChosen();
    accept();
}

// Resets the chosen flag and lists with on-show matching before going modal. The driver runs from
// a zero-delay timer, so it fires once the modal loop has started. The filter is cleared after
// closing, but the rows stay until the next refresh.
int TSelectBaseForm::exec()
{
    m_chosen = false;
    refresh(true);
    Edit1->setFocus();
    if (driver())
        QTimer::singleShot(0, this, [this] { driver()(*this); });
    const int r = QDialog::exec();
    // the list is read again on the next opening
    Query1->setFilter(QString());
    return r;
}

// Enter on the grid is consumed here and chooses the current row, instead of reaching the dialog's
// default handling.
bool TSelectBaseForm::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == DBGrid1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

TSelectWhoForm::TSelectWhoForm(Database &db, QWidget *parent)
    : TSelectBaseForm(db, QStringLiteral("ID"), QStringLiteral("Name"), parent)
{
    setObjectName(QStringLiteral("SelectWhoForm"));
}

// Mode 3 always writes the ID into the KNO field of the target row and the name into the
// short-name box. Other modes act only on a non-blank ID: they write the ID or the name, as
// takeName says, to the named field, or else to the edit box. In every case the base choose then
// marks the choice and accepts.
void TSelectWhoForm::choose()
{
    const QString id = currentValue(QStringLiteral("ID")).toString();
    const QString name = currentValue(QStringLiteral("Name")).toString();
    if (mode == 3) {
        writeTargetField(targetRow, QStringLiteral("KNO"), id);
        if (shortNameEdit)
            shortNameEdit->setText(name);
    } else if (!id.trimmed().isEmpty()) {
        const QString value = takeName ? name : id;
        if (!targetField.isEmpty())
            writeTargetField(targetRow, targetField, value);
        else if (targetEdit)
            targetEdit->setText(value);
    }
    TSelectBaseForm::choose();
}

TSelectIDNameForm::TSelectIDNameForm(Database &db, QWidget *parent)
    : TSelectBaseForm(db, QStringLiteral("ID"), QStringLiteral("Name"), parent)
{
    setObjectName(QStringLiteral("SelectIDNameForm"));
}

// With no rows, Enter or a click leaves the dialog open, and chosen stays false.
void TSelectIDNameForm::choose()
{
    if (Query1->rowCount() == 0)
        return;
    TSelectBaseForm::choose();
}

// Rebuilds the picker when the kept dialog is gone or was made over another database, deleting the
// old one first. WA_DeleteOnClose is cleared so that closing the dialog keeps it for the next use.
TSelectBaseForm *detail::sharedPicker(TMyPubClass &pub, const QMetaObject &kind, TSelectBaseForm *(*make)(Database &))
{
    KeptPicker &k = keptPickers()[&kind];
    if (!k.form || k.db != &pub.BaseDB()) {
        delete k.form.data();
        k.form = make(pub.BaseDB());
        k.db = &pub.BaseDB();
        k.form->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return k.form.data();
}

// A DbError from either setup step shows the load-failed message and returns false without opening
// the dialog. The exec result is not used; chosen tells whether a row was picked.
bool runPicker(TMyPubClass &pub, TSelectBaseForm &form, const QString &table, const QString &settingsId)
{
    try {
        form.setTable(table);
        form.applySettings(settingsId, pub.LanguageFile);
    } catch (const DbError &) {
        ShowMsg(Msg::LoadFailed);
        return false;
    }
    form.exec();
    return form.chosen();
}

// Clears the edit target so choose writes only to the field. Mode 0 selects the ordinary path.
bool SelectWhoForField(TMyPubClass &pub, const FieldTarget &target, const QString &field, const QString &table,
                       bool takeName)
{
    TSelectWhoForm *f = sharedPicker<TSelectWhoForm>(pub);
    f->targetRow = target;
    f->targetField = field;
    f->targetEdit = nullptr;
    f->takeName = takeName;
    f->mode = 0;
    return runPicker(pub, *f, table, QStringLiteral("Other01"));
}

// Clears the field target so the choice goes to the edit box.
bool SelectWhoForEdit(TMyPubClass &pub, QLineEdit *edit, const QString &table, bool takeName)
{
    TSelectWhoForm *f = sharedPicker<TSelectWhoForm>(pub);
    f->targetRow = {};
    f->targetField.clear();
    f->targetEdit = edit;
    f->takeName = takeName;
    f->mode = 0;
    return runPicker(pub, *f, table, QStringLiteral("Other01"));
}

// Deletes each kept dialog that still exists. Entries already destroyed hold null, which delete
// ignores.
void releaseSharedPickers()
{
    for (const KeptPicker &k : std::as_const(keptPickers()))
        delete k.form.data();
    keptPickers().clear();
}

void setPickerDriver(std::function<void(TSelectBaseForm &)> d)
{
    driver() = std::move(d);
}

// Registers the two shared picker forms. Each is a dialog captioned 选择 with a read-only grid of ID
// and a second column, stored under the grid name DBGrid1 that applySettings looks for first.
ModuleDef commonDialogForms()
{
    ModuleDef m;
    m.name = QStringLiteral("common-dialogs");
    using namespace kit;
    Forms forms(m, QStringLiteral("公共"));
    struct Row { const char *id; const char *name; const char *second; const char *secondTitle; };
    for (const Row &r : {Row{"Other01", "选择编号名称", "Name", "名称"}, Row{"Other02", "选择客户厂商", "ForShort", "简称"}}) {
        FormInfoRow &f = forms.dialog(r.id, r.name);
        f.Caption = QStringLiteral("选择");
        f.YN = false; // opened from other forms, never granted on its own
        forms.grid(r.id, {text("ID", "编号", 110).ro(), text(r.second, r.secondTitle, 230).ro()},
                   QStringLiteral("DBGrid1"));
    }
    return m;
}

} // namespace modista
