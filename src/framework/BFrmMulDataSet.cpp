/*
 * A master-detail document form. QSqlTableModels in manual-submit mode hold the document's header
 * row (MasterQuery) and lines (DetailQuery) in the local work copy, and a QDataWidgetMapper ties
 * the header boxes to row 0 of the header. A DocumentEngine moves documents between the server and
 * that work copy: LoadDocument has it fill the work copy, and ReopenLocal selects the models again
 * and refreshes the sums and the state label. Saving runs CheckBeforeSave, then SaveDocument,
 * which commits the models to the work copy in one local transaction before the engine writes the
 * document to the server. m_browse decides whether the grid, the line sets and the header boxes
 * are editable; audit, unaudit and quick find are enabled only while browsing.
 */
#include "BFrmMulDataSet.h"
#include "Money.h"
#include "NumberFormat.h"
#include "ChangeGrid.h"
#include "ColumnFacts.h"
#include "GridLayout.h"
#include "GroupHeader.h"
#include "LineGrid.h"
#include "MessageCatalogue.h"
#include "Money.h"
#include "Prompter.h"
#include "PubClass.h"

#include <QAction>
#include <QApplication>
#include <QDataWidgetMapper>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

namespace modista {

namespace {
// The three State texts drive the flow. Audit and delete accept only the first or the third;
// unaudit accepts only the second.
const QString kNotAudited = QStringLiteral("未审核");
const QString kAudited = QStringLiteral("已审核");
const QString kUnaudited = QStringLiteral("反审核");
} // namespace

TBFrmMulDataSetForm::TBFrmMulDataSetForm(ModuleHost &host, QWidget *parent) : TBaseForm(host, parent)
{
    resize(800, 600);
    buildUi();
}

TBFrmMulDataSetForm::~TBFrmMulDataSetForm() = default;

void TBFrmMulDataSetForm::buildUi()
{
    // FileCut is relabelled as removing one line, and FileDelete as deleting the whole document.
    act.FileCut->setText(QStringLiteral("删除"));
    act.FileDelete->setText(QStringLiteral("整单删除"));
    FileReflash = new QAction(QStringLiteral("刷新"), this);
    FileReflash->setObjectName(QStringLiteral("FileReflash"));
    if (QMenu *edit = MainMenu1->findChild<QMenu *>(QStringLiteral("mmEdit")))
        edit->addAction(act.FileCut);

    addToolButton(act.FileClose);
    addToolSeparator();
    for (QAction *a : {act.LoadFirst, act.LoadPrior, act.LoadNext, act.LoadLast})
        addToolButton(a);
    addToolSeparator();
    for (QAction *a : {act.FileNew, act.FileSave, act.FilePrint, act.FileEdit, act.FileCut, act.FileCancle})
        addToolButton(a);
    addToolSeparator();
    for (QAction *a : {act.FileFind, act.FileCopy, FileReflash})
        addToolButton(a);
    addToolSeparator();
    addToolButton(act.FormShenHe);
    addToolButton(act.FormShenHeRe);
    addToolButton(act.FileDelete);

    plMaster = new QWidget(this);
    plMaster->setObjectName(QStringLiteral("plMaster"));
    m_masterGrid = new QGridLayout(plMaster);
    m_masterGrid->setContentsMargins(4, 4, 4, 4);
    m_masterGrid->setHorizontalSpacing(8);
    auto *findLabel = new QLabel(QStringLiteral("快速查找"), plMaster);
    findLabel->setObjectName(QStringLiteral("lbFind"));
    edtSNOQ = new QLineEdit(plMaster);
    edtSNOQ->setObjectName(QStringLiteral("edtSNOQ"));
    edtSNOQ->setToolTip(QStringLiteral("输入完整编号并回车"));
    edtSNOQ->setPlaceholderText(QStringLiteral("输入完整编号并回车"));
    edtSNOQ->setProperty("enterRuns", true);
    findLabel->setBuddy(edtSNOQ);
    lbState = new QLabel(plMaster);
    lbState->setObjectName(QStringLiteral("lbState"));
    QFont sf = lbState->font();
    sf.setBold(true);
    sf.setPixelSize(16);
    lbState->setFont(sf);
    lbState->setStyleSheet(QStringLiteral("color: #c0392b;"));
    m_masterGrid->addWidget(lbState, 0, 0, 1, 2);
    m_masterGrid->addWidget(findLabel, 0, 4, Qt::AlignRight);
    m_masterGrid->addWidget(edtSNOQ, 0, 5);
    connect(edtSNOQ, &QLineEdit::returnPressed, this, [this] {
        // Quick find runs only on non-blank text and while FileNew is enabled. Kind 0 searches by
        // the box's text. The document is loaded only when something is found and it differs from
        // Info->XNO.
        if (edtSNOQ->text().trimmed().isEmpty() || !act.FileNew->isEnabled())
            return;
        const QString found = FindSNO(0);
        SetSNO(found);
        if (!found.isEmpty() && found != (Info ? Info->XNO : QString()))
            LoadDocument();
    });
    body()->addWidget(plMaster);

    DataGrid = new QTableView(this);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    groupHeader(DataGrid);
    DataGrid->setAccessibleName(QStringLiteral("明细"));
    DataGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    DataGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    DataGrid->verticalHeader()->setDefaultSectionSize(24);
    // the header does not widen as lines are added: leave room for three digits
    DataGrid->verticalHeader()->setMinimumWidth(DataGrid->fontMetrics().horizontalAdvance(QStringLiteral("999")) + 12);
    body()->addWidget(DataGrid, 1);

    SumLabel = new QLabel(this);
    SumLabel->setObjectName(QStringLiteral("SumPL"));
    body()->addWidget(SumLabel);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(80);
    Memo1->hide();
    body()->addWidget(Memo1);
    // Each showFailure restarts this single-shot timer, so Memo1 hides 6 seconds after the last
    // failure.
    m_memoTimer = new QTimer(this);
    m_memoTimer->setInterval(6000);
    m_memoTimer->setSingleShot(true);
    connect(m_memoTimer, &QTimer::timeout, Memo1, &QWidget::hide);
    auto *help = new QLabel(QStringLiteral("快捷键：Esc: 退出  Home: 新增   End: 保存  Delete: 删除  F8: 放弃  F10: 刷新  "
                                           "F11: 打印设计  F12: 打印"),
                            this);
    help->setObjectName(QStringLiteral("lb_Help"));
    help->setStyleSheet(QStringLiteral("color: #1f5fa8;"));
    body()->addWidget(help);

    bind(act.FileNew, [this] { NewDocument(); });
    bind(act.FileEdit, [this] {
        // The modify log is written only when EditDocument really left browse mode; a refused edit
        // writes nothing.
        const bool wasBrowsing = m_browse;
        EditDocument();
        if (wasBrowsing && !m_browse)
            WriteUseLog(pub().Actions.modify, SNO);
    });
    bind(act.FileSave, [this] {
        // SaveDocument does not clean or check the lines itself, so Save goes through
        // CheckBeforeSave first.
        if (CheckBeforeSave())
            SaveDocument();
    });
    bind(act.FileCancle, [this] { CancelEdit(); });
    bind(act.FileCopy, [this] { CopyDocument(); });
    bind(act.FileCut, [this] {
        // Without a current cell, currentLine gives the last row, so this removes the last line.
        const int row = currentLine();
        if (DetailQuery && row >= 0 && row < DetailQuery->rowCount())
            DetailQuery->removeRow(row);
        refreshSums();
    });
    bind(act.FileDelete, [this] { DeleteDocument(); });
    const QAction *nav[] = {act.LoadFirst, act.LoadPrior, act.LoadNext, act.LoadLast};
    // Kinds 1..4 are first, prior, next and last for FindSNO; kind 0 is the quick-find box.
    for (int kind = 1; kind <= 4; ++kind)
        bind(const_cast<QAction *>(nav[kind - 1]), [this, kind] {
            SetSNO(FindSNO(kind));
            LoadDocument();
        });
    bind(act.FormShenHe, [this] {
        const QString state = masterValue(QStringLiteral("State")).toString().trimmed();
        // The state is checked here for the message. AuditDocument checks the audit right and the
        // state again itself.
        if (state != kNotAudited && state != kUnaudited) {
            ShowMsg(Msg::WrongFlow);
            return;
        }
        AuditDocument();
    });
    bind(act.FormShenHeRe, [this] {
        if (masterValue(QStringLiteral("State")).toString().trimmed() != kAudited) {
            ShowMsg(Msg::WrongFlow);
            return;
        }
        if (!checkRight(Power && Power->ShenHeYN))
            return;
        UnauditDocument();
    });
    // Refresh only reloads the grid layout; it does not reselect data.
    connect(FileReflash, &QAction::triggered, this, [this] {
        if (act.FileNew->isEnabled())
            ReloadGridLayout();
    });
    DataGrid->installEventFilter(this);
}

void TBFrmMulDataSetForm::InitForm()
{
    TBaseForm::InitForm();
    // A procedure name without a schema is prefixed: "SaveIn" becomes "dbo.SaveIn", while
    // "x.SaveIn" stays as it is.
    if (!Info->ProName.isEmpty() && !Info->ProName.contains(QLatin1Char('.')))
        Info->ProName.prepend(QStringLiteral("dbo."));
    try {
        // A failure here can leave m_engine unset and the models unopened. The methods below check
        // m_engine and MasterQuery for that case.
        if (!pub().localConnected())
            throw DbError(QStringLiteral("本地工作文件未连接"));
        m_engine = std::make_unique<DocumentEngine>(db(), pub().BaseAccDB(), pub().procedures(), *Info);
        // The engine is handed a callback into the AfterServerWrite hook, with the server database
        // and the document number.
        m_engine->afterWrite = [this](Database &server, const QString &sno) { return AfterServerWrite(server, sno); };
        m_engine->setSession(pub().UserID, pub().UserName);
        // The work copy is emptied before the models open, so they start on no document.
        ClearLocal();
        openModels();
    } catch (const DbError &e) {
        showFailure(e.message());
        ShowMsg(Msg::LoadFailed);
    }
    SetBrowseMode(true);
    ReloadGridLayout();
}

void TBFrmMulDataSetForm::openModels()
{
    QSqlDatabase local = pub().BaseAccDB().db().handle();
    MasterQuery = new QSqlTableModel(this, local);
    MasterQuery->setTable(Info->TBName1);
    MasterQuery->setEditStrategy(QSqlTableModel::OnManualSubmit);
    DetailQuery = new QSqlTableModel(this, local);
    DetailQuery->setTable(Info->TBName2);
    DetailQuery->setEditStrategy(QSqlTableModel::OnManualSubmit);
    const int lineCol = DetailQuery->record().indexOf(QStringLiteral("LineID"));
    // Lines are sorted by LineID when the table has that column.
    if (lineCol >= 0)
        DetailQuery->setSort(lineCol, Qt::AscendingOrder);
    DataGrid->setModel(DetailQuery);
    connect(DataGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // When the cursor leaves a line during an edit, BeforeLinePost judges that line
                // and a rejected line is removed. Moves within the same row, browse mode and lines
                // already marked removed are skipped.
                if (m_browse || !previous.isValid() || previous.row() == current.row() || isRemoved(previous.row()))
                    return;
                if (!BeforeLinePost(previous.row()))
                    DetailQuery->removeRow(previous.row());
            });
    m_mapper = new QDataWidgetMapper(this);
    m_mapper->setModel(MasterQuery);
    // Header boxes write into MasterQuery only on an explicit submit, done in setMasterValue and
    // SaveDocument.
    m_mapper->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
    // a line filled field by field is summed once, when it is complete
    connect(DetailQuery, &QAbstractItemModel::dataChanged, this, [this] {
        // m_fillingLine holds back summing while code fills a line field by field.
        if (!m_fillingLine)
            refreshSums();
    });
    ReopenLocal();
}

void TBFrmMulDataSetForm::ClearLocal()
{
    if (m_engine)
        m_engine->clearLocal();
}

// Reselecting drops every unsubmitted change in the models and shows the work copy's current
// document.
void TBFrmMulDataSetForm::ReopenLocal()
{
    if (!MasterQuery)
        return;
    MasterQuery->select();
    DetailQuery->select();
    selectLineSets();
    m_mapper->toFirst();
    refreshSums();
    showState();
}

void TBFrmMulDataSetForm::showState()
{
    lbState->setText(masterValue(QStringLiteral("State")).toString().trimmed());
}

void TBFrmMulDataSetForm::ReloadGridLayout()
{
    if (DetailQuery && Info)
        LoadGridLayout(Info->Grid1, DataGrid);
    // a refusal names a line's field by the grid's title for it
    if (m_engine && DetailQuery)
        for (int c = 0; c < DetailQuery->columnCount(); ++c) {
            const QString field = modelFieldName(DataGrid, c);
            const QString title = DetailQuery->headerData(c, Qt::Horizontal).toString();
            if (!field.isEmpty() && !title.isEmpty() && title != field)
                m_engine->setFieldTitle(field, title);
        }
}

void TBFrmMulDataSetForm::refreshSums()
{
    if (SumSQL.isEmpty() || !DetailQuery)
        return;
    const int places = Info ? Info->PointLength : 2;
    // the totals follow the lines on screen as they are typed: sums of a
    // line column are added up here, anything else asks the work copy
    static const QRegularExpression sumOf(QStringLiteral(R"(sum\s*\(\s*(\w+)\s*\)\s+as\s+([^\s,]+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList parts;
    for (auto it = sumOf.globalMatch(SumSQL); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int col = DetailQuery->fieldIndex(m.captured(1));
        if (col < 0) {
            parts.clear();
            break;
        }
        // Each total adds the column's values as Money, skipping lines marked removed.
        Money total;
        // rowCount walks the model's pending rows: asked once, not per row
        for (int row = 0, rows = DetailQuery->rowCount(); row < rows; ++row)
            if (!isRemoved(row))
                total += Money::fromVariant(DetailQuery->data(DetailQuery->index(row, col)));
        parts << QStringLiteral("%1：%2").arg(m.captured(2),
                                             formatNumber(numberKindOf(m.captured(1)), total.toSql(), places));
    }
    if (!parts.isEmpty()) {
        SumLabel->setText(parts.join(QStringLiteral("    ")));
        return;
    }
    if (!pub().localConnected())
        return;
    try {
        // Unsubmitted lines mean the work copy lags the screen. The query would give stale totals,
        // so the label keeps its last text.
        if (DetailQuery->isDirty())
            return;
        QSqlQuery q = pub().BaseAccDB().db().exec(SumSQL);
        if (q.next()) {
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i) {
                bool number = false;
                const QString text = formatNumber(numberKindOf(r.fieldName(i)), q.value(i), places, &number);
                parts << QStringLiteral("%1：%2").arg(r.fieldName(i), number ? text : q.value(i).toString());
            }
        }
    } catch (const DbError &e) {
        // totals are a courtesy: say why they are missing, without a dialog at every keystroke
        showFailure(e.message());
    }
    SumLabel->setText(parts.join(QStringLiteral("    ")));
}

void TBFrmMulDataSetForm::SetBrowseMode(bool browse)
{
    m_browse = browse;
    TBaseForm::SetBrowseMode(browse);
    // In browse mode no edit trigger is left, so cells cannot be opened.
    DataGrid->setEditTriggers(browse ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
    for (const LineSetView &v : std::as_const(m_lineSets))
        if (v.grid)
            v.grid->setEditable(!browse);
    enable(act.FormShenHe, browse);
    enable(act.FormShenHeRe, browse);
    // Header line edits become read-only; other header widgets marked masterField are disabled.
    // The quick-find box is left out and is usable only while browsing.
    for (QWidget *w : plMaster->findChildren<QWidget *>()) {
        if (w == edtSNOQ)
            continue;
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setReadOnly(browse);
        else if (w->property("masterField").isValid())
            w->setEnabled(!browse);
    }
    edtSNOQ->setEnabled(browse);
}

QVariant TBFrmMulDataSetForm::masterValue(const QString &field) const
{
    if (!MasterQuery || MasterQuery->rowCount() == 0)
        return {};
    // Always row 0: the work copy holds one document. An unknown field gives an invalid index and
    // so an empty QVariant.
    return MasterQuery->data(MasterQuery->index(0, MasterQuery->fieldIndex(field)));
}

void TBFrmMulDataSetForm::setMasterValue(const QString &field, const QVariant &value)
{
    if (!MasterQuery || MasterQuery->rowCount() == 0)
        return;
    // what is typed in a box the clerk has not left yet goes in first; the
    // boxes are then shown again from the header and would lose it
    if (!m_browse)
        m_mapper->submit();
    const int col = MasterQuery->fieldIndex(field);
    if (col >= 0)
        MasterQuery->setData(MasterQuery->index(0, col), value);
    m_mapper->revert();
    if (field.compare(QLatin1String("State"), Qt::CaseInsensitive) == 0)
        showState();
}

QVariant TBFrmMulDataSetForm::lineValue(int row, const QString &field) const
{
    const int col = DetailQuery ? DetailQuery->fieldIndex(field) : -1;
    return col < 0 ? QVariant() : DetailQuery->data(DetailQuery->index(row, col));
}

void TBFrmMulDataSetForm::setLineValue(int row, const QString &field, const QVariant &value)
{
    const int col = DetailQuery ? DetailQuery->fieldIndex(field) : -1;
    if (col >= 0)
        DetailQuery->setData(DetailQuery->index(row, col), value);
}

int TBFrmMulDataSetForm::currentLine() const
{
    // With no current cell, the last line is used: -1 when there are no lines or no model.
    return DataGrid->currentIndex().isValid() ? DataGrid->currentIndex().row() : DetailQuery ? DetailQuery->rowCount() - 1 : -1;
}

int TBFrmMulDataSetForm::appendLine()
{
    const int row = DetailQuery->rowCount();
    DetailQuery->insertRow(row);
    // LineID counts from 1: the third line, row 2, gets 3. The SNO is stamped only once the
    // document has a number, and NewLine then fills module defaults.
    setLineValue(row, QStringLiteral("LineID"), row + 1);
    if (!SNO.isEmpty())
        setLineValue(row, QStringLiteral("SNO"), SNO);
    NewLine(row);
    return row;
}

QWidget *TBFrmMulDataSetForm::addMasterField(const QString &label, const QString &field, QWidget *editor, int row,
                                              int column)
{
    if (!editor)
        editor = new QLineEdit(plMaster);
    editor->setParent(plMaster);
    editor->setObjectName(field);
    editor->setProperty("masterField", field);
    editor->setAccessibleName(label);
    if (m_engine)
        m_engine->setFieldTitle(field, label);
    auto *l = new QLabel(label, plMaster);
    l->setBuddy(editor);
    // Without a position, fields fill three label/editor pairs per row, from grid row 1, since row
    // 0 holds the state and quick find. Example: the fifth field (count 4) goes to row 2, label
    // column 2, editor column 3. Placed fields still count.
    const int r = row >= 0 ? row : 1 + m_masterFields / 3;
    const int c = column >= 0 ? column : (m_masterFields % 3) * 2;
    ++m_masterFields;
    m_masterGrid->addWidget(l, r, c, Qt::AlignRight);
    m_masterGrid->addWidget(editor, r, c + 1);
    if (m_mapper && MasterQuery) {
        const int col = MasterQuery->fieldIndex(field);
        if (col >= 0)
            m_mapper->addMapping(editor, col);
        // Moving to the first row again makes the newly mapped box show the current value.
        m_mapper->toFirst();
    }
    return editor;
}

void TBFrmMulDataSetForm::NewDocument()
{
    if (!Power || !Power->NewYN || !m_engine)
        return;
    // The work copy is emptied and reselected, then a header row with defaults and one empty line
    // are added. SNO is cleared first, so that line gets no number.
    ClearLocal();
    ReopenLocal();
    MasterQuery->insertRow(0);
    IsNew = true;
    SNO.clear();
    setMasterValue(QStringLiteral("State"), kNotAudited);
    setMasterValue(QStringLiteral("SDate"), DateToText(pub().WorkDate));
    setMasterValue(QStringLiteral("Writer"), pub().UserName);
    setMasterValue(QStringLiteral("ShenHe"), 0);
    m_mapper->toFirst();
    appendLine();
    SetBrowseMode(false);
}

void TBFrmMulDataSetForm::EditDocument()
{
    if (!MasterQuery || MasterQuery->rowCount() == 0)
        return;
    // The first 10 characters of SDate are read as an ISO date; text that does not parse gives an
    // invalid QDate for CheckDocumentDate.
    const QDate date = QDate::fromString(masterValue(QStringLiteral("SDate")).toString().left(10), Qt::ISODate);
    if (!CheckDocumentDate(date))
        return;
    // A nonzero ShenHe means audited, and an audited document cannot be edited.
    if (masterValue(QStringLiteral("ShenHe")).toInt() != 0) {
        ShowMsg(Msg::AuditedNoEdit);
        return;
    }
    if (!Power || !Power->EditYN)
        return;
    // another workstation may have changed it since: show that version instead
    std::optional<RuleError> stale;
    if (!guarded([&] { stale = m_engine->staleness(SNO); }))
        return;
    // A stale copy reloads the server's version after the message. Any other rule is only shown,
    // and the form stays browsing.
    if (stale) {
        showRule(*stale);
        if (stale->msg() == Msg::StaleCopy)
            LoadDocument();
        return;
    }
    // Edit mode is entered only for a stored document, one that has an SNO.
    if (m_browse && !masterValue(QStringLiteral("SNO")).toString().trimmed().isEmpty()) {
        IsNew = false;
        SetBrowseMode(false);
    }
}

void TBFrmMulDataSetForm::CopyDocument()
{
    // The header and lines stay in the work copy as they are; only the header loses its number and
    // gets a fresh state, date and writer, so the next save writes it as new.
    if (!MasterQuery || MasterQuery->rowCount() == 0 || !Power || !Power->NewYN)
        return;
    IsNew = true;
    SNO.clear();
    setMasterValue(QStringLiteral("SNO"), QString());
    setMasterValue(QStringLiteral("State"), kNotAudited);
    // a copy is a new, unaudited document
    setMasterValue(QStringLiteral("ShenHe"), 0);
    setMasterValue(QStringLiteral("SDate"), DateToText(pub().WorkDate));
    setMasterValue(QStringLiteral("Writer"), pub().UserName);
    SetBrowseMode(false);
}

void TBFrmMulDataSetForm::CancelEdit()
{
    if (MasterQuery) {
        m_mapper->revert();
        MasterQuery->revertAll();
        DetailQuery->revertAll();
        for (const LineSetView &v : std::as_const(m_lineSets))
            v.model->revertAll();
        // A cancelled new document reselects the work copy, which shows the document that was
        // there before.
        if (IsNew) {
            IsNew = false;
            ReopenLocal();
        }
        m_mapper->toFirst();
    }
    SetBrowseMode(true);
}

bool TBFrmMulDataSetForm::isRemoved(int row) const
{
    // a stored line deleted on screen stays in the model, marked, until the save
    return DetailQuery->headerData(row, Qt::Vertical).toString() == QLatin1String("!");
}

bool TBFrmMulDataSetForm::CheckBeforeSave()
{
    if (!DetailQuery)
        return false;
    // Clearing the current index ends the cell editor, which writes the open cell into the model.
    DataGrid->setCurrentIndex(QModelIndex()); // posts the line being typed
    // lines left completely blank are not lines
    const QSqlRecord rec = DetailQuery->record();
    // Walks backwards so removing an inserted row does not shift rows still to be checked. SNO and
    // LineID are ignored: a line with only those filled is blank.
    for (int row = DetailQuery->rowCount() - 1; row >= 0; --row) {
        bool blank = true;
        for (int c = 0; c < rec.count() && blank; ++c) {
            const QString name = rec.fieldName(c).toUpper();
            if (name == QLatin1String("SNO") || name == QLatin1String("LINEID"))
                continue;
            const QVariant v = DetailQuery->data(DetailQuery->index(row, c));
            blank = v.isNull() || v.toString().trimmed().isEmpty();
        }
        if (blank)
            DetailQuery->removeRow(row);
    }
    int lines = 0;
    for (int row = 0; row < DetailQuery->rowCount(); ++row)
        if (!isRemoved(row))
            ++lines;
    // No lines left, counting blank ones removed above, refuses the save.
    if (lines == 0) {
        ShowMsg(Msg::EnterDataFirst);
        return false;
    }
    // Repainting is held back during the checks and turned on again on every way out.
    DataGrid->setUpdatesEnabled(false);
    bool ok = true;
    const int qty = DetailQuery->fieldIndex(QStringLiteral("Qty"));
    for (int row = 0; row < DetailQuery->rowCount() && ok; ++row) {
        if (isRemoved(row))
            continue;
        // a line of no quantity moves nothing: refused here as the engine
        // refuses it, with the cursor on it
        if (qty >= 0 && Money::fromVariant(lineValue(row, QStringLiteral("Qty"))).isZero()) {
            DataGrid->setUpdatesEnabled(true);
            DataGrid->setCurrentIndex(DetailQuery->index(row, qty));
            ShowMsg(Msg::QtyEmpty);
            return false;
        }
        // CheckLine is the module's own check. The first line it refuses stops the loop.
        ok = CheckLine(row);
    }
    DataGrid->setUpdatesEnabled(true);
    return ok;
}

bool TBFrmMulDataSetForm::SaveDocument()
{
    if (!m_engine)
        return false;
    // Typed header boxes go into MasterQuery before any value is read.
    m_mapper->submit();
    // the header's dates as typed ("2026-3-5" too) become ISO dates; one
    // that is no real date stops the save before the closing check
    QStringList dateFields;
    // If the date fields cannot be read, the failure is shown and the save goes on without
    // normalising dates.
    try {
        dateFields = m_engine->headerDateFields();
    } catch (const DbError &e) {
        showFailure(e.message());
    }
    for (const QString &field : std::as_const(dateFields)) {
        const QString typed = masterValue(field).toString().trimmed();
        // Only SDate must be present; other empty dates are skipped. Example: "2026-3-5" becomes
        // "2026-03-05" and is written back, since it differs.
        const bool required = field.compare(QLatin1String("SDate"), Qt::CaseInsensitive) == 0;
        if (typed.isEmpty() && !required)
            continue;
        const std::optional<QDate> d = typedDate(typed);
        if (!d) {
            ShowMsg(Msg::BadDate, fieldPhrase(m_engine->fieldTitle(field)));
            focusLineOrField(field, -1);
            return false;
        }
        if (d->toString(Qt::ISODate) != masterValue(field).toString())
            setMasterValue(field, d->toString(Qt::ISODate));
    }
    const QDate date = QDate::fromString(masterValue(QStringLiteral("SDate")).toString().left(10), Qt::ISODate);
    if (!CheckDocumentDate(date))
        return false;
    // the work copy first: each line kept or dropped as the module says,
    // then in order, numbered 1..n
    for (int row = 0; row < DetailQuery->rowCount(); ++row)
        if (!isRemoved(row) && !BeforeLinePost(row))
            DetailQuery->removeRow(row);
    int line = 0;
    for (int row = 0; row < DetailQuery->rowCount(); ++row)
        if (!isRemoved(row))
            setLineValue(row, QStringLiteral("LineID"), ++line);
    // Header, lines and line sets are submitted together, and the local commit is reached only
    // when every submit succeeded. The errors from all of them are joined into one message.
    try {
        Transaction local(pub().BaseAccDB().db());
        if (!MasterQuery->submitAll() || !DetailQuery->submitAll() || !submitLineSets())
            throw DbError(MasterQuery->lastError().text() + DetailQuery->lastError().text() + lineSetErrors());
        local.commit();
    } catch (const DbError &e) {
        showFailure(e.message());
        ShowMsg(Msg::Failed);
        return false;
    }
    // The engine writes the work copy to the server. On refusal the models are reselected from the
    // work copy, which holds what was typed. The offending field or line gets the focus, and the
    // form stays in edit mode.
    const DocumentEngine::SaveOutcome r =
        m_engine->save(IsNew, SNO, pub().WorkDate, pub().UserName, pub().Actions.add);
    if (!r.ok) {
        if (!r.error.isEmpty())
            showFailure(r.error);
        ShowMsg(r.message, r.detail);
        // the work copy stays as typed; the next save tries again
        MasterQuery->select();
        DetailQuery->select();
        selectLineSets();
        m_mapper->toFirst();
        if (!r.field.isEmpty())
            focusLineOrField(r.field, r.line);
        return false;
    }
    // The engine supplies the number, the new one for a new document.
    SNO = r.sno;
    IsNew = false;
    ReopenLocal();
    SetBrowseMode(true);
    return true;
}

void TBFrmMulDataSetForm::focusLineOrField(const QString &field, int line)
{
    // A valid line and a line field put the cursor on that cell. Otherwise the header box named
    // after the field is focused, since addMasterField names each box by its field.
    if (line >= 0 && DetailQuery && line < DetailQuery->rowCount() && DetailQuery->fieldIndex(field) >= 0) {
        DataGrid->setCurrentIndex(DetailQuery->index(line, DetailQuery->fieldIndex(field)));
        DataGrid->setFocus();
        return;
    }
    if (QWidget *box = plMaster->findChild<QWidget *>(field))
        box->setFocus();
}

void TBFrmMulDataSetForm::AuditDocument()
{
    if (!checkRight(Power && Power->ShenHeYN))
        return;
    // The state is checked again here because AuditDocument can be reached without the toolbar
    // check. A failure shows Msg::Failed, and the work copy is reselected either way.
    const QString state = masterValue(QStringLiteral("State")).toString().trimmed();
    if (state != kNotAudited && state != kUnaudited)
        return;
    if (ShowMsg(Msg::ConfirmContinue) != Prompter::Ok)
        return;
    guarded([&] { m_engine->audit(SNO, false, pub().UserName, pub().Actions.shenHe); }, Msg::Failed);
    ReopenLocal();
}

void TBFrmMulDataSetForm::UnauditDocument()
{
    // Relies on the caller's state and right checks. Only the confirmation is asked here.
    if (ShowMsg(Msg::ConfirmContinue) != Prompter::Ok)
        return;
    guarded([&] { m_engine->audit(SNO, true, pub().UserName, pub().Actions.reShenHe); }, Msg::Failed);
    ReopenLocal();
}

void TBFrmMulDataSetForm::DeleteDocument()
{
    if (!checkRight(Power && Power->EditYN))
        return;
    if (SNO.isEmpty() || !MasterQuery || MasterQuery->rowCount() == 0)
        return;
    // Deletion needs the edit right, a stored document, an unaudited state, an open date and
    // confirmation. After success the number is cleared and the work copy reselected.
    const QString state = masterValue(QStringLiteral("State")).toString().trimmed();
    if (state != kNotAudited && state != kUnaudited) {
        ShowMsg(Msg::WrongFlow);
        return;
    }
    const QDate date = QDate::fromString(masterValue(QStringLiteral("SDate")).toString().left(10), Qt::ISODate);
    if (!CheckDocumentDate(date))
        return;
    if (ShowMsg(Msg::ConfirmContinue) != Prompter::Ok)
        return;
    if (!guarded([&] { m_engine->remove(SNO, pub().UserName, pub().Actions.remove); }, Msg::Failed))
        return;
    SNO.clear();
    ReopenLocal();
}

void TBFrmMulDataSetForm::LoadDocument()
{
    if (!m_engine)
        return;
    try {
        // An empty SNO empties the work copy. ReopenLocal runs even after a failed load, so the
        // form shows whatever the work copy holds.
        if (SNO.isEmpty())
            m_engine->clearLocal();
        else
            m_engine->load(SNO);
    } catch (const DbError &e) {
        showFailure(e.message());
        ShowMsg(Msg::LoadFailed);
    }
    ReopenLocal();
}

QString TBFrmMulDataSetForm::FindSNO(int kind)
{
    if (!m_engine)
        return {};
    try {
        return m_engine->find(kind, SNO, edtSNOQ->text());
    } catch (const DbError &e) {
        showFailure(e.message());
        return {};
    }
}

void TBFrmMulDataSetForm::DoPrint()
{
    if (!checkRight(Power && Power->PrintYN))
        return;
    // The report is given the lines model.
    host().PreviewFormReport(FormID, DetailQuery, reportNames(), reportValues());
}

void TBFrmMulDataSetForm::DesignReport()
{
    if (!checkRight(Power && Power->ControlYN))
        return;
    host().DesignFormReport(FormID, DetailQuery, 0);
    WriteUseLog(pub().Actions.designPrint, SNO);
}

void TBFrmMulDataSetForm::AddReport()
{
    if (!checkRight(Power && Power->ControlYN))
        return;
    host().DesignFormReport(FormID, DetailQuery, 1);
    WriteUseLog(pub().Actions.designPrint, SNO);
}

void TBFrmMulDataSetForm::EditGridLayout()
{
    if (!Info)
        return;
    openGridLayoutEditor(*this, Info->Grid1);
    ReloadGridLayout();
}

void TBFrmMulDataSetForm::showFailure(const QString &text)
{
    Memo1->setPlainText(text);
    Memo1->show();
    m_memoTimer->start();
}

bool TBFrmMulDataSetForm::previewKey(QKeyEvent *e)
{
    QWidget *focus = QApplication::focusWidget();
    const bool inGrid = focus && (focus == DataGrid || DataGrid->isAncestorOf(focus));
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && inGrid) {
        if (m_browse || !DetailQuery)
            return false;
        // Enter walks the line grid, with appendLine as the way to add a line past the end. Browse
        // mode lets Enter pass on.
        walkLineGrid(DataGrid, [this] { return appendLine(); });
        return true;
    }
    // a line set's grid removes its own line
    if (e->key() == Qt::Key_Delete && LineGrid::holding(focus))
        return false;
    // Each shortcut fires only if its action is enabled, and returns false so the focused control
    // still gets the key.
    auto fire = [](QAction *a) {
        if (a->isEnabled())
            a->trigger();
        return false; // the control still sees the key
    };
    switch (e->key()) {
    case Qt::Key_Home: return fire(act.FileNew);
    case Qt::Key_End: return fire(act.FileSave);
    case Qt::Key_Delete: return fire(act.FileCut);
    case Qt::Key_F1: return fire(act.LoadFirst);
    case Qt::Key_F2: return fire(act.LoadPrior);
    case Qt::Key_F3: return fire(act.LoadNext);
    case Qt::Key_F4: return fire(act.LoadLast);
    case Qt::Key_F8: return fire(act.FileCancle);
    case Qt::Key_F11: return fire(act.PrintDesign);
    case Qt::Key_F12: return fire(act.FilePrint);
    default: break;
    }
    return TBaseForm::previewKey(e);
}

// Passes every event to the base filter unchanged, including those of DataGrid, which installed
// this filter.
bool TBFrmMulDataSetForm::eventFilter(QObject *watched, QEvent *e)
{
    return TBaseForm::eventFilter(watched, e);
}

} // namespace modista
