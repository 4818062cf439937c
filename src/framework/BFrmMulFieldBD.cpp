/*
 * A single-record editing form: labelled editors bound by a QDataWidgetMapper to one row of a
 * ServerTableModel over Info->TBName1, plus optional detail line sets tied to the record through
 * its key field. Browse mode keeps the editors read-only, while New, Edit and Copy switch to
 * editing, and Save or Cancel return to browsing. Typed values stay in the editors under
 * ManualSubmit until postEdits submits them into the model. SaveRecord then calls submitAll, whose
 * callback runs SaveCheck and rewrites changed detail sets under the record's key. Each mapper row
 * change reloads the detail sets, except while m_keepDetails is set during a copy.
 */
#include "BFrmMulFieldBD.h"
#include "LineGrid.h"
#include "MessageCatalogue.h"
#include "Prompter.h"
#include "PubClass.h"
#include "PublicUnit.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSizePolicy>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace modista {

TBFrmMulFieldBDForm::TBFrmMulFieldBDForm(ModuleHost &host, QWidget *parent) : TBaseForm(host, parent)
{
    buildUi();
}

TBFrmMulFieldBDForm::~TBFrmMulFieldBDForm() = default;

void TBFrmMulFieldBDForm::buildUi()
{
    // addRecordToolbar returns the refresh action, which SetBrowseMode enables only while
    // browsing.
    FileReflash = addRecordToolbar();

    PLQuick = new QWidget(this);
    PLQuick->setObjectName(QStringLiteral("PLQuick"));
    auto *quick = new QHBoxLayout(PLQuick);
    quick->setContentsMargins(0, 0, 0, 0);
    auto *lbFind = new QLabel(QStringLiteral("快速查找"), PLQuick);
    lbFind->setObjectName(QStringLiteral("lbFind"));
    edtID = new QLineEdit(PLQuick);
    edtID->setObjectName(QStringLiteral("edtID"));
    edtID->setToolTip(QStringLiteral("输入完整编号并回车"));
    edtID->setPlaceholderText(QStringLiteral("输入完整编号并回车"));
    edtID->setProperty("enterRuns", true);
    lbFind->setBuddy(edtID);
    quick->addWidget(lbFind);
    quick->addWidget(edtID);
    quick->addStretch(1);
    // The quick-find bar starts hidden. Enter in edtID runs FindRecord only in browse mode and
    // only with non-blank text.
    PLQuick->hide();
    body()->addWidget(PLQuick);

    plFields = new QWidget(this);
    plFields->setObjectName(QStringLiteral("plFields"));
    m_fieldGrid = new QGridLayout(plFields);
    m_fieldGrid->setContentsMargins(8, 8, 8, 8);
    m_fieldGrid->setHorizontalSpacing(10);
    body()->addWidget(plFields);
    // The stretch keeps the fields at the top. addDetailGrid inserts detail boxes just before it,
    // relying on StatusLabel directly following it.
    body()->addStretch(1);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    StatusLabel->setWordWrap(true);
    // a long message wraps inside the form instead of widening the window
    StatusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    StatusLabel->hide();
    body()->addWidget(StatusLabel);

    Mapper = new QDataWidgetMapper(this);
    // With ManualSubmit, typed values stay in the editors until postEdits calls submit. A row
    // change or revert discards them.
    Mapper->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);

    // CopyRecord sets m_keepDetails so the copied lines stay in the grids when the mapper moves to
    // the new row.
    connect(Mapper, &QDataWidgetMapper::currentIndexChanged, this, [this] {
        if (!m_keepDetails)
            reloadDetails();
    });
    connect(edtID, &QLineEdit::returnPressed, this, [this] {
        if (!edtID->text().trimmed().isEmpty() && m_browse)
            FindRecord();
    });
    // The last handler receives moveTo's kind: 0 first, 1 previous, 2 next, 3 last.
    bindRecordActions({[this] { NewRecord(); }, [this] { EditRecord(); }, [this] { SaveRecord(); },
                       [this] { DeleteRecord(); }, [this] { CancelEdit(); }, [this] { CopyRecord(); },
                       [this] { ReloadAll(); }, [this](int kind) { moveTo(kind); }},
                      FileReflash);
}

// Without an editor, a plain QLineEdit is made. An unnamed editor is named "DBE" followed by the
// field.
QWidget *TBFrmMulFieldBDForm::addField(const QString &label, const QString &field, QWidget *editor)
{
    if (!editor)
        editor = new QLineEdit(plFields);
    editor->setObjectName(editor->objectName().isEmpty() ? QStringLiteral("DBE") + field : editor->objectName());
    auto *l = new QLabel(label, plFields);
    l->setBuddy(editor);
    // two fields a row; a text box of several lines takes a row of its own
    const bool wide = qobject_cast<QPlainTextEdit *>(editor) != nullptr;
    // m_cells counts half-rows. Example: with m_cells at 3, a wide editor bumps it to 4, goes on
    // grid row 2 spanning columns 1–3, and leaves m_cells at 6.
    if (wide && m_cells % 2)
        ++m_cells;
    const int n = m_cells;
    m_fieldGrid->addWidget(l, n / 2, (n % 2) * 2, Qt::AlignRight | (wide ? Qt::AlignTop : Qt::Alignment()));
    if (wide)
        m_fieldGrid->addWidget(editor, n / 2, 1, 1, 3);
    else
        m_fieldGrid->addWidget(editor, n / 2, (n % 2) * 2 + 1);
    m_cells += wide ? 2 : 1;
    // The recorded pair lets InitForm map the editor later, SetBrowseMode toggle it, and
    // showRefusal focus it.
    editor->setProperty("field", field);
    m_fields.append({field, editor});
    // The editor is mapped now only if the model already exists and has the column; otherwise
    // InitForm maps it.
    if (MDataSet && MDataSet->fieldIndex(field) >= 0)
        Mapper->addMapping(editor, MDataSet->fieldIndex(field));
    return editor;
}

// The order is the first code field, then the first key field, then ID if present, else the first
// column; without a model it is "ID". Quick find, navigation and detail links all use this field.
QString TBFrmMulFieldBDForm::keyField() const
{
    if (!MDataSet)
        return QStringLiteral("ID");
    const QStringList keys = MDataSet->codeFields() + MDataSet->keyFields();
    if (!keys.isEmpty())
        return keys.first();
    return MDataSet->fieldIndex(QStringLiteral("ID")) >= 0 ? QStringLiteral("ID") : MDataSet->fieldNames().value(0);
}

void TBFrmMulFieldBDForm::InitForm()
{
    TBaseForm::InitForm();
    SetBrowseMode(true);
    // Without a table name no model is made, and every method guarded by MDataSet does nothing.
    if (Info->TBName1.trimmed().isEmpty())
        return;
    try {
        // If loading fails, the model is deleted and set to null, so the form stays empty.
        MDataSet = new ServerTableModel(db(), this);
        MDataSet->setTable(Info->TBName1);
        MDataSet->setDecimals(Info->PointLength);
        // Rows arrive in pages of 100. moveTo fetches the next page when Next reaches the last
        // loaded row.
        MDataSet->setPageSize(100);
        SqlSelect = QStringLiteral("Select * from ") + MDataSet->table();
        MDataSet->setOrder(SqlOrder);
        MDataSet->select();
    } catch (const DbError &e) {
        showDbError(e, Msg::LoadFailed);
        delete MDataSet;
        MDataSet = nullptr;
        return;
    }
    Mapper->setModel(MDataSet);
    for (const auto &f : m_fields)
        if (MDataSet->fieldIndex(f.first) >= 0)
            Mapper->addMapping(f.second, MDataSet->fieldIndex(f.first));
    // Moving to the first row fires currentIndexChanged, which loads that record's details.
    Mapper->toFirst();
}

int TBFrmMulFieldBDForm::currentRow() const
{
    // This is -1 without a model, and the mapper's index otherwise, which is also -1 when the
    // model has no rows.
    return MDataSet ? Mapper->currentIndex() : -1;
}

void TBFrmMulFieldBDForm::setCurrentRow(int row)
{
    if (MDataSet && row >= 0 && row < MDataSet->rowCount())
        Mapper->setCurrentIndex(row);
}

QVariant TBFrmMulFieldBDForm::fieldValue(const QString &field) const
{
    return MDataSet ? MDataSet->value(currentRow(), field) : QVariant();
}

void TBFrmMulFieldBDForm::setFieldValue(const QString &field, const QVariant &value)
{
    if (!MDataSet || currentRow() < 0)
        return;
    // Pending editor text is submitted first so a later submit cannot overwrite this direct write.
    // revert then reloads the editors so they show the new value.
    postEdits();
    MDataSet->setValue(currentRow(), field, value);
    Mapper->revert();
}

void TBFrmMulFieldBDForm::postEdits()
{
    // Only while editing with a current row; in browse mode editor contents are never written
    // back.
    if (MDataSet && currentRow() >= 0 && !m_browse)
        Mapper->submit();
}

void TBFrmMulFieldBDForm::SetBrowseMode(bool browse)
{
    m_browse = browse;
    TBaseForm::SetBrowseMode(browse);
    enable(FileReflash, browse);
    for (const DetailSet &d : std::as_const(m_details))
        if (d.grid)
            d.grid->setEditable(!browse);
    // Line edits, text boxes and spin boxes become read-only; any other editor, a combo box say,
    // is disabled instead.
    for (const auto &f : m_fields) {
        QWidget *w = f.second;
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setReadOnly(browse);
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            p->setReadOnly(browse);
        else if (auto *t = qobject_cast<QTextEdit *>(w))
            t->setReadOnly(browse);
        else if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
            s->setReadOnly(browse);
        else
            w->setEnabled(!browse);
    }
}

void TBFrmMulFieldBDForm::NewRecord()
{
    // Without the NewYN right this returns silently. The appended row stays unsaved until
    // SaveRecord.
    if (!Power || !Power->NewYN || !MDataSet)
        return;
    postEdits();
    const int row = MDataSet->appendEmptyRow();
    Mapper->setCurrentIndex(row);
    SetBrowseMode(false);
    if (!m_fields.isEmpty())
        m_fields.first().second->setFocus();
}

void TBFrmMulFieldBDForm::EditRecord()
{
    if (!Power || !Power->EditYN || !m_browse || !MDataSet)
        return;
    const int row = currentRow();
    // A record whose first column is blank cannot be put into editing.
    if (row < 0 || MDataSet->value(row, 0).toString().trimmed().isEmpty())
        return;
    SetBrowseMode(false);
}

void TBFrmMulFieldBDForm::CancelEdit()
{
    if (!MDataSet)
        return;
    const int row = currentRow();
    // Only a changed row, or the editing mode, is reverted. A reverted inserted row disappears, so
    // the mapper steps back one: cancelling new row 5 shows row 4, and cancelling row 0 stays at
    // 0.
    if (MDataSet->isChanged(row) || !m_browse) {
        const bool added = MDataSet->isInserted(row);
        MDataSet->revertRow(row);
        Mapper->setCurrentIndex(added ? std::max(0, row - 1) : row);
        Mapper->revert();
        SetBrowseMode(true);
    }
    // Details are always reloaded, which drops unsaved line edits.
    reloadDetails();
    StatusLabel->hide();
}

void TBFrmMulFieldBDForm::CopyRecord()
{
    if (!MDataSet || currentRow() < 0)
        return;
    postEdits();
    const int from = currentRow();
    // Every column is read as text before appendEmptyRow adds the copy.
    QStringList texts;
    for (int c = 0; c < MDataSet->columnCount(); ++c)
        texts << MDataSet->data(MDataSet->index(from, c), Qt::EditRole).toString();
    const int row = MDataSet->appendEmptyRow();
    // Columns the server fills itself are left empty in the copy.
    for (int c = 0; c < texts.size(); ++c)
        if (!MDataSet->columnsInfo().at(c).autoValue) // the server numbers the copy anew
            MDataSet->setData(MDataSet->index(row, c), texts.at(c));
    // the copy takes the lines along, to be written under its own key
    m_keepDetails = true;
    Mapper->setCurrentIndex(row);
    m_keepDetails = false;
    // A null loadedFor marks each set as moved, so writeDetails writes all its rows under the
    // copy's key even without line edits.
    for (DetailSet &d : m_details)
        d.loadedFor = QVariant();
    SetBrowseMode(false);
}

void TBFrmMulFieldBDForm::ReloadAll()
{
    if (!MDataSet)
        return;
    edtID->clear();
    // The current key is remembered across the unfiltered reselect, and the form returns to that
    // record or, failing that, to row 0.
    const QVariantList key = MDataSet->keyOf(currentRow());
    MDataSet->setFilter(QString());
    MDataSet->select();
    const int row = MDataSet->findKey(key);
    Mapper->setCurrentIndex(row >= 0 ? row : 0);
    reloadDetails();
}

void TBFrmMulFieldBDForm::FindRecord()
{
    if (!MDataSet)
        return;
    try {
        // Without SqlWhere, edtID is matched case-insensitively against the key field; a caller's
        // SqlWhere and SqlParams take precedence. The first match is shown.
        if (SqlWhere.trimmed().isEmpty())
            MDataSet->setFilter(QStringLiteral("lower(%1)=lower(?)").arg(keyField()), {edtID->text().trimmed()});
        else
            MDataSet->setFilter(SqlWhere, SqlParams);
        MDataSet->select();
    } catch (const DbError &e) {
        showDbError(e, Msg::LoadFailed);
        return;
    }
    Mapper->toFirst();
    reloadDetails();
}

void TBFrmMulFieldBDForm::findKey(const QVariant &key)
{
    // SqlWhere and SqlParams are swapped for an exact key match and restored afterwards; edtID
    // shows the key.
    const QString saved = SqlWhere;
    const QVariantList savedParams = SqlParams;
    SqlWhere = keyField() + QStringLiteral("=?");
    SqlParams = {key};
    edtID->setText(key.toString());
    FindRecord();
    SqlWhere = saved;
    SqlParams = savedParams;
}

void TBFrmMulFieldBDForm::moveTo(int where)
{
    if (!MDataSet)
        return;
    const QString k = keyField();
    const QString t = MDataSet->table();
    try {
        // First and last ask the server for the min or max key over the whole table, ignoring any
        // filter, and search only when it differs from the current record.
        if (where == 0 || where == 3) {
            const QVariant v = db().scalar(QStringLiteral("select %1(%2) from %3").arg(QLatin1String(where == 0 ? "min" : "max"), k, t));
            if (!v.isNull() && v.toString() != MDataSet->value(currentRow(), k).toString())
                findKey(v);
            return;
        }
        const int row = currentRow();
        // Unfiltered, the form steps within loaded rows, fetching another page at the end. At the
        // first or last row nothing happens.
        if (!MDataSet->isFiltered()) {
            if (where == 1 && row > 0) {
                Mapper->toPrevious();
                return;
            }
            if (where == 2) {
                if (row + 1 >= MDataSet->rowCount() && MDataSet->canFetchMore())
                    MDataSet->fetchMore();
                if (row + 1 < MDataSet->rowCount()) {
                    Mapper->toNext();
                    return;
                }
            }
            return;
        }
        // a found record: step to its neighbour by key on the server
        const QVariant cur = MDataSet->value(row, k);
        if (cur.isNull())
            return;
        // Filtered, the form asks the server for the neighbouring key. Example: on key B010, Next
        // loads the smallest key above B010 through findKey.
        const QVariant v = db().scalar(QStringLiteral("select %1(%2) from %3 where %2 %4 ?")
                                           .arg(QLatin1String(where == 1 ? "max" : "min"), k, t, QLatin1String(where == 1 ? "<" : ">")),
                                       {cur});
        if (!v.isNull())
            findKey(v);
    } catch (const DbError &e) {
        showDbError(e, Msg::LoadFailed);
    }
}

bool TBFrmMulFieldBDForm::SaveRecord()
{
    if (!MDataSet)
        return false;
    postEdits();
    // The key, filter state and link value are taken before submitting, since they locate the
    // record and its lines afterwards.
    const QVariantList key = MDataSet->keyOf(currentRow());
    const bool filtered = MDataSet->isFiltered();
    const QVariant link = fieldValue(keyField());
    int refused = -1;
    // With detail sets or a SaveCheck, submitAll runs a callback that applies SaveCheck first and
    // then rewrites the detail sets. refused names the set that failed, so the refusal can point
    // into its grid.
    const ServerTableModel::SaveResult r =
        m_details.isEmpty() && !SaveCheck ? MDataSet->submitAll() : MDataSet->submitAll([&] {
            if (SaveCheck)
                if (ServerTableModel::SaveResult c = SaveCheck(); !c.ok)
                    return c;
            return m_details.isEmpty() ? ServerTableModel::SaveResult{} : writeDetails(link, &refused);
        });
    if (!r.ok) {
        if (refused >= 0)
            showDetailRefusal(refused, r);
        else
            showRefusal(r);
        return false;
    }
    StatusLabel->hide();
    SetBrowseMode(true);
    // In a filtered view, findKey reloads the saved record by key; otherwise it is located within
    // the whole list.
    if (filtered && !key.isEmpty()) {
        findKey(key.first());
    } else {
        const int row = MDataSet->findKey(key);
        Mapper->setCurrentIndex(row >= 0 ? row : 0);
        reloadDetails();
    }
    return true;
}

bool TBFrmMulFieldBDForm::storeNumbered(const NumberedChecks &checks)
{
    // A blank SNO gets a GetNewSNO number, and an empty number aborts. checks receives whether the
    // row is new and the key it was stored under, so a renumber can be seen. On success the form
    // logs add or modify and reloads by number.
    const int row = currentRow();
    const bool isNew = MDataSet->isInserted(row);
    const QString stored = isNew ? QString() : MDataSet->keyOf(row).value(0).toString();
    const QString typed = fieldValue(QStringLiteral("SNO")).toString().trimmed();
    if (typed.isEmpty()) {
        const QString number = GetNewSNO();
        if (number.isEmpty())
            return false;
        setFieldValue(QStringLiteral("SNO"), number);
    }
    const QString key = fieldValue(QStringLiteral("SNO")).toString();
    const ServerTableModel::SaveResult r = MDataSet->submitAll([&] { return checks(isNew, stored); });
    if (!r.ok) {
        showRefusal(r);
        return false;
    }
    WriteUseLog(isNew ? pub().Actions.add : pub().Actions.modify, key);
    StatusLabel->hide();
    SetBrowseMode(true);
    findKey(key);
    return true;
}

void TBFrmMulFieldBDForm::removeNumbered(const std::function<ServerTableModel::SaveResult(const QString &)> &checks)
{
    const int row = currentRow();
    const QString key = MDataSet->keyOf(row).value(0).toString();
    // Removal is pending until submitAll applies it after checks(key). A refusal reselects to
    // bring the row back.
    MDataSet->removePending(row);
    const ServerTableModel::SaveResult r = MDataSet->submitAll([&] { return checks(key); });
    if (!r.ok) {
        showRefusal(r);
        MDataSet->select();
    } else {
        WriteUseLog(pub().Actions.remove, key);
    }
    SetBrowseMode(true);
    // The form stays at the same index, or the last row when fewer remain; that is -1 for an empty
    // table.
    Mapper->setCurrentIndex(std::min(row, MDataSet->rowCount() - 1));
}

void TBFrmMulFieldBDForm::copyNumbered(const QString &focusField)
{
    if (!checkRight(Power && Power->NewYN))
        return;
    // The qualified call runs this class's copy. If no copy began, the form is still browsing and
    // nothing more is set. Clearing SNO lets storeNumbered assign a fresh number.
    TBFrmMulFieldBDForm::CopyRecord();
    if (isBrowsing())
        return;
    setFieldValue(QStringLiteral("SNO"), QVariant());
    setFieldValue(QStringLiteral("Writer"), pub().UserName);
    setFieldValue(QStringLiteral("SDate"), DateToText(pub().WorkDate));
    if (QLineEdit *e = edit(focusField))
        e->setFocus();
}

QLineEdit *TBFrmMulFieldBDForm::edit(const QString &field) const
{
    // This finds a QLineEdit whose object name equals the argument exactly.
    return plFields ? plFields->findChild<QLineEdit *>(field) : nullptr;
}

void TBFrmMulFieldBDForm::findByNumber()
{
    if (!MDataSet || edtID->text().trimmed().isEmpty())
        return;
    // This is an exact SNO match; the where clause and parameters are cleared again afterwards.
    SqlWhere = QStringLiteral("SNO = ?");
    SqlParams = {edtID->text().trimmed()};
    TBFrmMulFieldBDForm::FindRecord();
    SqlWhere.clear();
    SqlParams.clear();
}

void TBFrmMulFieldBDForm::DeleteRecord()
{
    if (!MDataSet)
        return;
    const int row = currentRow();
    if (row < 0)
        return;
    const QString key = MDataSet->keyOf(row).value(0).toString();
    const QVariant link = fieldValue(keyField());
    MDataSet->removePending(row);
    // the record's lines go with it
    const ServerTableModel::SaveResult r =
        m_details.isEmpty() ? MDataSet->submitAll() : MDataSet->submitAll([&] {
            for (const DetailSet &d : std::as_const(m_details))
                db().exec(QStringLiteral("delete from %1 where %2 = ?").arg(d.model->table(), d.link), {link});
            return ServerTableModel::SaveResult{};
        });
    if (!r.ok) {
        showRefusal(r);
        MDataSet->select();
    } else {
        WriteUseLog(pub().Actions.remove, key);
    }
    SetBrowseMode(true);
    Mapper->setCurrentIndex(std::min(row, MDataSet->rowCount() - 1));
    reloadDetails();
}

bool TBFrmMulFieldBDForm::CheckAccDate(const QString &isoDate)
{
    // A timestamp text is cut to its first ten characters. Text that does not parse gives an
    // invalid QDate, which the QDate overload receives.
    return CheckAccDate(QDate::fromString(isoDate.trimmed().left(10), Qt::ISODate));
}

void TBFrmMulFieldBDForm::tellRefusal(const ServerTableModel::SaveResult &r)
{
    // The catalogue message is used when given, otherwise a prompter box with the text. Any text
    // also stays in the status label.
    if (r.message)
        ShowMsg(*r.message);
    else
        prompter().message(QStringLiteral("温馨提示"), r.text, Prompter::Icon::Information, Prompter::Buttons::Ok);
    if (!r.text.isEmpty()) {
        StatusLabel->setText(r.text);
        StatusLabel->show();
    }
}

void TBFrmMulFieldBDForm::showRefusal(const ServerTableModel::SaveResult &r)
{
    // The refusal's row becomes current, and the editor mapped to its column gets focus.
    if (r.row >= 0)
        Mapper->setCurrentIndex(r.row);
    tellRefusal(r);
    if (r.column >= 0) {
        for (const auto &f : m_fields)
            if (MDataSet->fieldIndex(f.first) == r.column)
                f.second->setFocus();
    }
}

void TBFrmMulFieldBDForm::LoadCaptions()
{
    // For CN the captions written in buildUi stay; other languages load theirs through the base.
    if (pub().LanguageCode == QLatin1String("CN"))
        return;
    TBaseForm::LoadCaptions();
}

void TBFrmMulFieldBDForm::DoPrint()
{
    if (!checkRight(Power && Power->PrintYN) || !MDataSet)
        return;
    // Printing needs PrintYN. Design passes 0 and AddReport passes 1, both needing ControlYN.
    host().PreviewFormReport(FormID, MDataSet, reportNames(), reportValues());
}

void TBFrmMulFieldBDForm::DesignReport()
{
    if (!checkRight(Power && Power->ControlYN))
        return;
    host().DesignFormReport(FormID, MDataSet, 0);
}

void TBFrmMulFieldBDForm::AddReport()
{
    if (!checkRight(Power && Power->ControlYN))
        return;
    host().DesignFormReport(FormID, MDataSet, 1);
}

} // namespace modista

namespace modista {

// Failures appear in the red status label rather than a dialog.
void TBFrmMulFieldBDForm::showFailure(const QString &text)
{
    StatusLabel->setText(text);
    StatusLabel->show();
}

} // namespace modista

namespace modista {

ServerTableModel *TBFrmMulFieldBDForm::addDetailSet(const QString &table, const QString &linkField, const QString &order)
{
    DetailSet d;
    d.model = new ServerTableModel(db(), this);
    d.model->setTable(table);
    d.model->setDecimals(Info ? Info->PointLength : 2);
    // A missing link field throws DbError before the set is added. The column's own name is kept
    // as the link. A LineID column makes the set numbered and ordered by LineID unless an order is
    // given.
    const int link = d.model->fieldIndex(linkField);
    if (link < 0)
        throw DbError(QStringLiteral("表 %1 没有字段 %2。").arg(d.model->table(), linkField));
    d.link = d.model->columnsInfo().at(link).name;
    d.numbered = d.model->fieldIndex(QStringLiteral("LineID")) >= 0;
    d.model->setOrder(!order.trimmed().isEmpty() ? order : d.numbered ? QStringLiteral("LineID") : QString());
    m_details.append(d);
    // Every set reloads, not only the new one.
    reloadDetails();
    return d.model;
}

LineGrid *TBFrmMulFieldBDForm::addDetailGrid(ServerTableModel *set, const QString &title, const QString &gridName)
{
    auto *box = new QGroupBox(title, this);
    box->setObjectName(set->table() + QStringLiteral("Box"));
    // New grid lines go through appendDetailRow, so they carry the link and a number; deleted
    // lines are only marked pending removal.
    auto *grid = new LineGrid(
        set, [this, set] { return appendDetailRow(set); }, [set](int row) { set->removePending(row); }, box);
    grid->setObjectName(set->table() + QStringLiteral("Grid"));
    grid->setAccessibleName(title);
    (new QVBoxLayout(box))->addWidget(grid);
    // under the fields, before the stretch that keeps them at the top
    body()->insertWidget(body()->indexOf(StatusLabel) - 1, box, 1);
    // Attaching the grid lets SetBrowseMode and showDetailRefusal reach it.
    for (DetailSet &d : m_details)
        if (d.model == set)
            d.grid = grid;
    if (!gridName.isEmpty())
        LoadGridLayout(gridName, grid);
    grid->setEditable(!m_browse);
    return grid;
}

int TBFrmMulFieldBDForm::appendDetailRow(ServerTableModel *set)
{
    const int row = set->appendEmptyRow();
    for (const DetailSet &d : std::as_const(m_details)) {
        if (d.model != set)
            continue;
        // The link is the record's current key value. For example, with rows 0–2 present, new row
        // 3 gets LineID 4.
        set->setValue(row, d.link, fieldValue(keyField()));
        if (d.numbered)
            set->setValue(row, QStringLiteral("LineID"), row + 1);
    }
    return row;
}

void TBFrmMulFieldBDForm::reloadDetails()
{
    if (m_details.isEmpty())
        return;
    const int row = currentRow();
    // a record not yet saved has no lines on the server
    const bool stored = MDataSet && row >= 0 && !MDataSet->isInserted(row);
    const QVariant key = stored ? fieldValue(keyField()) : QVariant();
    try {
        for (DetailSet &d : m_details) {
            // The "1 = 0" filter empties each set for an unsaved record, and the null loadedFor
            // later counts as moved.
            if (stored)
                d.model->setFilter(d.link + QStringLiteral(" = ?"), {key});
            else
                d.model->setFilter(QStringLiteral("1 = 0"));
            d.model->select();
            d.model->fetchAll(); // a save replaces all of them
            d.loadedFor = key;
        }
    } catch (const DbError &e) {
        showDbError(e, Msg::LoadFailed);
    }
}

// Inside the record's save: each changed list replaces the rows the server
// holds for it, under the record's key as it is now.
ServerTableModel::SaveResult TBFrmMulFieldBDForm::writeDetails(const QVariant &key, int *refused)
{
    // Without a key, an empty set is skipped, but a set with rows refuses with CodeEmpty.
    const bool noKey = key.toString().trimmed().isEmpty();
    for (int i = 0; i < m_details.size(); ++i) {
        const DetailSet &d = m_details.at(i);
        // A set is moved when it was loaded for no record, or the key has changed. Example: lines
        // loaded under A1, with the key retyped to A2, are replaced where the link is A2 or A1 and
        // written under A2.
        const bool moved = d.loadedFor.isNull() || d.loadedFor.toString() != key.toString();
        if (!d.model->hasPendingChanges() && !moved)
            continue;
        if (noKey) {
            if (d.model->rowCount() == 0)
                continue;
            *refused = i;
            ServerTableModel::SaveResult r;
            r.ok = false;
            r.message = Msg::CodeEmpty;
            return r;
        }
        // rows left under the new key by a record of that key deleted earlier are not this record's
        QString where = d.link + QStringLiteral(" = ?");
        QVariantList params{key};
        if (!d.loadedFor.isNull() && moved) {
            where = QStringLiteral("%1 = ? or %1 = ?").arg(d.link);
            params << d.loadedFor;
        }
        // The link column is written as the key. Numbered sets pass LineID as the numbering
        // column.
        const ServerTableModel::SaveResult r = d.model->replaceOnServer(
            where, params, {{d.link, key}}, d.numbered ? QStringLiteral("LineID") : QString());
        if (!r.ok) {
            *refused = i;
            return r;
        }
    }
    return {};
}

void TBFrmMulFieldBDForm::showDetailRefusal(int set, const ServerTableModel::SaveResult &r)
{
    const DetailSet &d = m_details.at(set);
    tellRefusal(r);
    // The failing row's cell is selected in that set's grid, at column 0 when the refusal names no
    // column.
    if (d.grid && r.row >= 0) {
        d.grid->setCurrentIndex(d.model->index(r.row, std::max(0, r.column)));
        d.grid->setFocus();
    }
}

} // namespace modista
