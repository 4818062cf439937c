/*
 * The grid dictionary form: a hidden quick-entry strip, a grid over a ServerTableModel on the
 * table named by Info->TBName1, and a red status label for refusals. InitForm opens and selects
 * the model and lays the grid out. NewRecord, CopyRecord, DeleteRecord and typing in the grid only
 * change the model's pending rows and take the form out of browse mode; SaveRecords then sends
 * them all with submitAll, and CancelEdit drops them by selecting again. m_browse gates EditRecord
 * and quick find and makes the grid read-only. Across each reselect the cursor stays on the same
 * record: its key is taken with keyOf first and found again with findKey.
 */
#include "BFrmMinFieldBD.h"
#include "ChangeGrid.h"
#include "GridLayout.h"
#include "IniFile.h"
#include "MessageCatalogue.h"
#include "Prompter.h"
#include "PubClass.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSizePolicy>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace modista {

TBFrmMinFieldBDForm::TBFrmMinFieldBDForm(ModuleHost &host, QWidget *parent) : TBaseForm(host, parent)
{
    buildUi();
}

TBFrmMinFieldBDForm::~TBFrmMinFieldBDForm() = default;

// SetFormID must come before InitForm, which reads Info. A form whose table could not be opened
// (m_ready still false) is deleted here rather than left to its parent, so the caller gets
// nullptr.
TBFrmMinFieldBDForm *TBFrmMinFieldBDForm::openDictionary(ModuleHost &host, const QString &formId, QWidget *parent)
{
    auto *f = new TBFrmMinFieldBDForm(host, parent);
    f->SetFormID(formId);
    f->InitForm();
    if (!f->isReady()) {
        delete f;
        return nullptr;
    }
    f->setWindowTitle(f->Info->Caption);
    return f;
}

void TBFrmMinFieldBDForm::buildUi()
{
    FileReflash = addRecordToolbar();

    PLKeyIn = new QWidget(this);
    PLKeyIn->setObjectName(QStringLiteral("PLKeyIn"));
    auto *keyRow = new QHBoxLayout(PLKeyIn);
    keyRow->setContentsMargins(0, 0, 0, 0);
    // Each box is a label plus a line edit that is the label's buddy. The object names given here
    // are the keys LoadCaptions looks up in the language file, so renaming one changes which
    // caption the label shows.
    auto addBox = [&](const char *labelName, const char *caption, const char *editName, QLineEdit *&edit) {
        auto *l = new QLabel(QString::fromUtf8(caption), PLKeyIn);
        l->setObjectName(QString::fromLatin1(labelName));
        edit = new QLineEdit(PLKeyIn);
        edit->setObjectName(QString::fromLatin1(editName));
        edit->setProperty("enterRuns", true);
        l->setBuddy(edit);
        keyRow->addWidget(l);
        keyRow->addWidget(edit);
    };
    addBox("lbFind", "快速查找", "edtID", edtID);
    edtID->setToolTip(QStringLiteral("输入完整编号并回车"));
    edtID->setPlaceholderText(QStringLiteral("输入完整编号并回车"));
    keyRow->addSpacing(16);
    addBox("lbID", "编码", "edID", edID);
    addBox("lbName", "名称", "edtName", edtName);
    btnOK = new QPushButton(QStringLiteral("OK"), PLKeyIn);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    keyRow->addWidget(btnOK);
    keyRow->addStretch(1);
    // The strip stays hidden unless something shows it.
    PLKeyIn->hide();
    body()->addWidget(PLKeyIn);

    DataGrid = new TDBGrid(this);
    DataGrid->setAccessibleName(QStringLiteral("资料表格"));
    DataGrid->horizontalHeader()->setStretchLastSection(true);
    body()->addWidget(DataGrid, 1);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    StatusLabel->setWordWrap(true);
    // a long message wraps inside the form instead of widening the window
    StatusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    StatusLabel->hide();
    body()->addWidget(StatusLabel);

    // Quick find runs only while browsing and only on non-blank text, so pressing Enter in the box
    // during an edit never refilters the grid under pending rows.
    connect(edtID, &QLineEdit::returnPressed, this, [this] {
        if (!edtID->text().trimmed().isEmpty() && m_browse)
            FindRecord();
    });
    connect(edID, &QLineEdit::returnPressed, this, [this] { edtName->setFocus(); });
    // Enter in the name box clicks OK. OK ignores the press unless both code and name are filled,
    // then puts the focus back on the code box so the next pair can be typed.
    connect(edtName, &QLineEdit::returnPressed, btnOK, &QPushButton::click);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (edID->text().trimmed().isEmpty() || edtName->text().trimmed().isEmpty())
            return;
        guarded([this] { QuickAdd(); });
        edID->setFocus();
    });

    // Each entry calls the virtual operation, so a module form's override is the one that runs.
    // The last one receives the navigation kind and hands it to moveTo.
    bindRecordActions({[this] { NewRecord(); }, [this] { EditRecord(); }, [this] { SaveRecords(); },
                       [this] { DeleteRecord(); }, [this] { CancelEdit(); }, [this] { CopyRecord(); },
                       [this] { ReloadAll(); }, [this](int kind) { moveTo(kind); }},
                      FileReflash);
}

void TBFrmMinFieldBDForm::InitForm()
{
    // Only a model that was opened, selected and laid out without a DbError sets m_ready. A
    // failure leaves it false, and openDictionary then discards the form.
    m_ready = false;
    TBaseForm::InitForm();
    try {
        MDataSet = new ServerTableModel(db(), this);
        MDataSet->setTable(Info->TBName1);
        MDataSet->setDecimals(Info->PointLength);
        SqlSelect = QStringLiteral("Select * from ") + MDataSet->table();
        MDataSet->setOrder(SqlOrder);
        SetBrowseMode(true);
        MDataSet->select();
        DataGrid->setModel(MDataSet);
        applyLayout();
        m_ready = true;
    } catch (const DbError &e) {
        showDbError(e, Msg::LoadFailed);
    }
    // On an empty table no row is made current.
    if (m_ready && MDataSet->rowCount() > 0)
        setCurrentRow(0);
}

void TBFrmMinFieldBDForm::applyLayout()
{
    // Each laid-out column's title is handed to the model under its field name.
    const QList<GridColumn> cols =
        ApplyGridLayout(db(), FormID, Info->Grid1, pub().ShowPrices, Info->PointLength, DataGrid);
    QHeaderView *h = DataGrid->horizontalHeader();
    if (cols.isEmpty()) {
        // without a stored layout every column shows under its own name
        for (int c = 0; c < MDataSet->columnCount(); ++c)
            h->setSectionHidden(c, false);
    }
    for (const GridColumn &c : cols)
        MDataSet->setFieldTitle(c.fieldName, c.title);
}

int TBFrmMinFieldBDForm::currentRow() const
{
    const QModelIndex i = DataGrid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TBFrmMinFieldBDForm::setCurrentRow(int row, int column)
{
    // An out-of-range row is ignored, so callers can pass rowCount() - 1, which is -1 on an empty
    // model.
    if (!MDataSet || row < 0 || row >= MDataSet->rowCount())
        return;
    // A column that is not given or is hidden falls back to the grid's current column if it is
    // visible, else to the first visible one. Example: visible columns [0, 2, 5] and current
    // column 3 give column 0.
    if (column < 0 || DataGrid->horizontalHeader()->isSectionHidden(column)) {
        const QList<int> vis = DataGrid->visibleColumns();
        const int cur = DataGrid->currentIndex().column();
        column = vis.contains(cur) ? cur : vis.value(0, 0);
    }
    const QModelIndex i = MDataSet->index(row, column);
    DataGrid->setCurrentIndex(i);
    DataGrid->scrollTo(i);
}

void TBFrmMinFieldBDForm::SetBrowseMode(bool browse)
{
    m_browse = browse;
    TBaseForm::SetBrowseMode(browse);
    enable(FileReflash, browse);
    // While browsing the grid is read-only, so typing in it needs NewRecord or EditRecord first.
    // The refresh action works only while browsing.
    DataGrid->setReadOnly(browse);
}

void TBFrmMinFieldBDForm::NewRecord()
{
    if (!Power || !Power->NewYN)
        return;
    // The open cell is posted first, so its text is not lost when the empty row is appended.
    DataGrid->postEdit();
    const int row = MDataSet->appendEmptyRow();
    SetBrowseMode(false);
    setCurrentRow(row, DataGrid->visibleColumns().value(0, 0));
    DataGrid->setFocus();
}

void TBFrmMinFieldBDForm::EditRecord()
{
    if (!Power || !Power->EditYN || !m_browse)
        return;
    const int row = currentRow();
    // A row whose first column is blank, such as an appended row not yet filled, cannot be opened
    // for editing.
    if (row < 0 || MDataSet->value(row, 0).toString().trimmed().isEmpty())
        return;
    SetBrowseMode(false);
    DataGrid->setFocus();
    DataGrid->edit(DataGrid->currentIndex());
}

void TBFrmMinFieldBDForm::CancelEdit()
{
    DataGrid->cancelEdit();
    // The key is taken before select(), which drops every pending row. A record that no longer
    // exists, such as a new unsaved row, sends the cursor back to row 0.
    const QVariantList key = MDataSet->keyOf(currentRow());
    MDataSet->select();
    SetBrowseMode(true);
    StatusLabel->hide();
    int row = MDataSet->findKey(key);
    setCurrentRow(row >= 0 ? row : 0);
}

void TBFrmMinFieldBDForm::CopyRecord()
{
    DataGrid->postEdit();
    const int from = currentRow();
    if (from < 0)
        return;
    QStringList texts;
    for (int c = 0; c < MDataSet->columnCount(); ++c)
        texts << MDataSet->data(MDataSet->index(from, c), Qt::EditRole).toString();
    const int row = MDataSet->appendEmptyRow();
    for (int c = 0; c < texts.size(); ++c)
        if (!MDataSet->columnsInfo().at(c).autoValue) // the server numbers the copy anew
            MDataSet->setData(MDataSet->index(row, c), texts.at(c));
    SetBrowseMode(false);
    setCurrentRow(row, DataGrid->visibleColumns().value(0, 0));
    DataGrid->setFocus();
}

void TBFrmMinFieldBDForm::FindRecord()
{
    try {
        // With no SqlWhere set by a module form, the box is matched against the first code field,
        // else the first key field, else the first column, ignoring case. Example: code field ID
        // and text "a01" give lower(ID)=lower(?), which finds "A01".
        if (SqlWhere.trimmed().isEmpty()) {
            // the quick-find box names a code: the key, case ignored
            const QStringList keys = MDataSet->codeFields() + MDataSet->keyFields();
            const QString key = keys.value(0, MDataSet->fieldNames().value(0));
            MDataSet->setFilter(QStringLiteral("lower(%1)=lower(?)").arg(key), {edtID->text().trimmed()});
        } else {
            MDataSet->setFilter(SqlWhere, SqlParams);
        }
        MDataSet->select();
    } catch (const DbError &e) {
        showDbError(e, Msg::LoadFailed);
        return;
    }
    // When nothing matches, setCurrentRow ignores row 0 and nothing is made current.
    setCurrentRow(0);
}

void TBFrmMinFieldBDForm::QuickAdd()
{
    if (!checkRight(Power && Power->NewYN))
        return;
    const QString id = edID->text().trimmed();
    const QString name = edtName->text().trimmed();
    // A table without both ID and Name columns refuses quick add with the same message as a
    // duplicate.
    if (MDataSet->fieldIndex(QStringLiteral("ID")) < 0 || MDataSet->fieldIndex(QStringLiteral("Name")) < 0) {
        ShowMsg(Msg::AlreadyExists);
        return;
    }
    try {
        // The check and the insert run in one transaction. An existing ID, compared without case,
        // throws a UniqueViolation, and every DbError caught below is shown as the duplicate
        // message.
        runTransaction(db(), [&] {
            const QString t = MDataSet->table();
            if (db().scalar(QStringLiteral("select count(*) from %1 where lower(ID)=lower(?)").arg(t), {id}).toInt() > 0)
                throw DbError(QString(), DbError::Kind::UniqueViolation);
            db().exec(QStringLiteral("insert into %1 (ID, Name) values (?, ?)").arg(t), {id, name});
        });
    } catch (const DbError &) {
        ShowMsg(Msg::AlreadyExists);
        return;
    }
    // ReloadAll clears any filter so the new row is in the grid. The row is then looked up by the
    // one-value key {id}; if that finds nothing, the cursor stays where ReloadAll left it.
    ReloadAll();
    const int row = MDataSet->findKey({id});
    if (row >= 0)
        setCurrentRow(row);
}

void TBFrmMinFieldBDForm::ReloadAll()
{
    edtID->clear();
    // Clears the quick-find box and the filter, selects the whole table and applies the layout
    // again, keeping the current record when its key is still found, else row 0.
    const QVariantList key = MDataSet->keyOf(currentRow());
    MDataSet->setFilter(QString());
    MDataSet->select();
    applyLayout();
    const int row = MDataSet->findKey(key);
    setCurrentRow(row >= 0 ? row : 0);
}

bool TBFrmMinFieldBDForm::SaveRecords()
{
    DataGrid->postEdit();
    const int cur = currentRow();
    const QVariantList key = MDataSet->keyOf(cur);
    // The pending deletions are read before submitAll, so each removed record can be logged after
    // a successful save, by the first value of its key.
    const QList<QVariantList> deleted = MDataSet->deletedKeys();
    const ServerTableModel::SaveResult r = MDataSet->submitAll();
    // On a refusal the pending changes and edit mode stay as they were.
    if (!r.ok) {
        showRefusal(r);
        return false;
    }
    for (const QVariantList &k : deleted)
        WriteUseLog(pub().Actions.remove, k.value(0).toString());
    StatusLabel->hide();
    SetBrowseMode(true);
    const int row = MDataSet->findKey(key);
    // When the record that was current is gone, the same row index is used, clamped to the last
    // row. Example: cur 5 with 4 rows left gives row 3.
    setCurrentRow(row >= 0 ? row : std::min(cur, MDataSet->rowCount() - 1));
    return true;
}

void TBFrmMinFieldBDForm::DeleteRecord()
{
    DataGrid->postEdit();
    const int row = currentRow();
    if (row < 0)
        return;
    const int column = DataGrid->currentIndex().column();
    // The row is only marked, and the form leaves browse mode, so the deletion waits for Save or
    // Cancel. The cursor stays on the same row and column, clamped to the last row.
    MDataSet->removePending(row);
    SetBrowseMode(false);
    setCurrentRow(std::min(row, MDataSet->rowCount() - 1), column);
}

void TBFrmMinFieldBDForm::showRefusal(const ServerTableModel::SaveResult &r)
{
    // When the refusal names a cell, the cursor goes there first. A catalogue message is shown if
    // there is one, else the text in a plain dialog. The text also stays in the status label.
    if (r.row >= 0)
        setCurrentRow(r.row, r.column);
    if (r.message)
        ShowMsg(*r.message);
    else
        prompter().message(QStringLiteral("温馨提示"), r.text, Prompter::Icon::Information, Prompter::Buttons::Ok);
    if (!r.text.isEmpty()) {
        StatusLabel->setText(r.text);
        StatusLabel->show();
    }
}

void TBFrmMinFieldBDForm::moveTo(int where)
{
    // A filtered grid triggers the refresh action first, before the target row is worked out.
    if (MDataSet->isFiltered())
        FileReflash->trigger();
    const int rows = MDataSet->rowCount();
    int row = currentRow();
    switch (where) {
    case 0:
        row = 0;
        break;
    case 1:
        row = std::max(0, row - 1);
        break;
    case 2:
        // Next at the last loaded row fetches one more batch. Example: row 9 of 10 loaded with
        // more on the server fetches, then moves to row 10. Previous from -1 gives max(0, -2) = 0.
        if (row + 1 >= rows && MDataSet->canFetchMore())
            MDataSet->fetchMore();
        row = std::min(MDataSet->rowCount() - 1, row + 1);
        break;
    default:
        // Last loads every row first, so it reaches the table's real last row.
        MDataSet->fetchAll();
        row = MDataSet->rowCount() - 1;
        break;
    }
    setCurrentRow(row);
}

void TBFrmMinFieldBDForm::LoadCaptions()
{
    // Actions take their text from the FrmAction section and labels from NormalForm, keyed by
    // object name, with the current text as the default. Unnamed widgets keep their text.
    TBaseForm::LoadCaptions();
    const IniFile ini = IniFile::load(pub().LanguageFile);
    for (QAction *a : findChildren<QAction *>())
        if (!a->objectName().isEmpty())
            a->setText(ini.value(QStringLiteral("FrmAction"), a->objectName(), a->text()));
    for (QLabel *l : findChildren<QLabel *>())
        if (!l->objectName().isEmpty())
            l->setText(ini.value(QStringLiteral("NormalForm"), l->objectName(), l->text()));
}

void TBFrmMinFieldBDForm::DoPrint()
{
    if (!checkRight(Power && Power->PrintYN))
        return;
    // Every row is fetched so the report covers the whole table, not only the rows loaded so far.
    MDataSet->fetchAll();
    host().PreviewFormReport(FormID, MDataSet, reportNames(), reportValues());
}

void TBFrmMinFieldBDForm::DesignReport()
{
    if (!checkRight(Power && Power->ControlYN))
        return;
    host().DesignFormReport(FormID, MDataSet, 0);
}

void TBFrmMinFieldBDForm::AddReport()
{
    if (!checkRight(Power && Power->ControlYN))
        return;
    host().DesignFormReport(FormID, MDataSet, 1);
}

QTableView *TBFrmMinFieldBDForm::exportedGrid()
{
    // the cell being typed is part of what is exported
    DataGrid->postEdit();
    return DataGrid;
}

void TBFrmMinFieldBDForm::EditGridLayout()
{
    // With no Grid1 name, the layout is stored under "DataGrid".
    openGridLayoutEditor(*this, Info->Grid1.isEmpty() ? QStringLiteral("DataGrid") : Info->Grid1);
    applyLayout();
}

bool TBFrmMinFieldBDForm::previewKey(QKeyEvent *e)
{
    QWidget *focus = QApplication::focusWidget();
    const bool inGrid = focus && (focus == DataGrid || DataGrid->isAncestorOf(focus));
    // Escape during a cell edit cancels only that cell. The key goes no further.
    if (e->key() == Qt::Key_Escape && inGrid && DataGrid->isEditing()) {
        DataGrid->cancelEdit();
        return true;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && inGrid) {
        // A read-only grid lets Enter pass on.
        if (DataGrid->isReadOnly())
            return false;
        DataGrid->postEdit();
        // Enter walks the columns; past the last one it starts a new row
        const QList<int> vis = DataGrid->visibleColumns();
        const QModelIndex cur = DataGrid->currentIndex();
        const int at = vis.indexOf(cur.column());
        // Example: visible columns [1, 3, 4]. Enter on column 3 moves to 4; on column 4 it starts
        // a new record when the new right allows.
        if (cur.isValid() && at >= 0 && at + 1 < vis.size()) {
            setCurrentRow(cur.row(), vis.at(at + 1));
        } else if (checkRight(Power && Power->NewYN)) {
            NewRecord();
        }
        return true;
    }
    return TBaseForm::previewKey(e);
}

void TBFrmMinFieldBDForm::showEvent(QShowEvent *e)
{
    TBaseForm::showEvent(e);
    // opened on its own, it sits in the middle of the window that opened it
    if (isWindow() && !m_placed) {
        m_placed = true;
        const QWidget *over = parentWidget() ? parentWidget()->window() : nullptr;
        const QRect area = over ? over->frameGeometry() : screen()->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

bool TBFrmMinFieldBDForm::hasUnsavedEdits()
{
    // A half-typed cell is posted first, so it counts as an unsaved change.
    DataGrid->postEdit();
    return MDataSet && MDataSet->hasPendingChanges();
}

void TBFrmMinFieldBDForm::closeEvent(QCloseEvent *e)
{
    // If confirmLeave refuses, the close is ignored.
    if (!confirmLeave()) {
        e->ignore();
        return;
    }
    // A top-level form accepts the close and emits formClosed instead of going through the base
    // close.
    if (isWindow()) {
        // the dictionary opened on its own lives only while shown
        e->accept();
        emit formClosed();
        return;
    }
    TBaseForm::closeEvent(e);
}

} // namespace modista

namespace modista {

// The text stays in the status label until Save or Cancel hides it.
void TBFrmMinFieldBDForm::showFailure(const QString &text)
{
    StatusLabel->setText(text);
    StatusLabel->show();
}

} // namespace modista
