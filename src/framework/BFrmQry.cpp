/*
 * Builds the query list window: filter boxes in a grid above a read-only list, an optional row of
 * total boxes below it, and a panel that briefly shows a failing statement. BuildWhere turns the
 * filter boxes into a where part. RunQuery runs SqlSelect, SqlWhere and SqlGroup plus an order
 * part, then reads totals from SumSQL plus SumWhere. Totals may be read on a separate thread
 * through one shared connection. Each run moves a generation counter on, so only the latest run's
 * totals reach the sum boxes, and a mutex-guarded box keeps results from reaching a form that is
 * gone. Picking modes (QueryMode 2 and above) copy the chosen row into a target edit box or a
 * target data set, and execPick runs the window modally for that.
 */
#include "BFrmQry.h"
#include "NumberFormat.h"
#include "BFrmMulDataSet.h"
#include "ChangeGrid.h"
#include "FramePIC.h"
#include "GroupHeader.h"
#include "IniFile.h"
#include "LazyQueryModel.h"
#include "ModalForm.h"
#include "Prompter.h"
#include "PubClass.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QShowEvent>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace modista {

namespace {

// Sort marks put before the title of the column the list is ordered by; withoutMark strips one
// before a mark is added, so reapplying the layout never stacks them.
const QString kAsc = QStringLiteral("▲");
const QString kDesc = QStringLiteral("▼");

// Removes one leading sort mark; a title without one comes back unchanged.
QString withoutMark(QString title)
{
    if (title.startsWith(kAsc) || title.startsWith(kDesc))
        title.remove(0, 1);
    return title;
}

// Double-clicking the failure panel hides it.
class HideOnDoubleClick : public QObject {
public:
    // Installed on the failure panel's viewport, since a plain text edit receives its mouse events
    // there.
    HideOnDoubleClick(QWidget *target, QObject *parent) : QObject(parent), m_target(target) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick)
            m_target->hide();
        // Returning false lets the editor still handle the double click itself.
        return false;
    }

private:
    QWidget *m_target;
};

// Decides which output columns orderPart may append as tie-breaking sort terms: text, number, date
// or boolean ones.
bool orderable(const QueryColumns::Column &c)
{
    return c.isText() || c.isNumber() || c.isDate() || c.type.id() == QMetaType::Bool;
}

} // namespace

namespace {

// Compares every connection field, password included, to decide whether the reader's open
// connection can serve a job or must be opened again.
bool sameDatabase(const ConnectionParams &a, const ConnectionParams &b)
{
    return a.driver == b.driver && a.file == b.file && a.host == b.host && a.port == b.port && a.user == b.user
           && a.password == b.password && a.database == b.database;
}

// The program's one connection for reads that run apart from the window (a
// list's totals), on a thread of its own and kept open from one read to the
// next (opening one costs more than a small sum); opened again for another
// database. Reads run in turn; one no longer wanted when its turn comes is
// skipped.
class AsideReader : public QObject {
public:
    // `wanted` is asked on the reader's thread just before the read; a false answer skips the job
    // without calling `done`.
    struct Job {
        ConnectionParams where;
        QString sql;
        QVariantList params;
        std::function<bool()> wanted;
        // on the reader's thread
        std::function<void(LazyQueryModel::Rows rows, const QString &error)> done;
    };
    // On the window's thread; the reader goes with the application.
    static AsideReader &instance()
    {
        // Becomes null once the reader is deleted, so a later call makes a new one rather than
        // returning a freed one.
        static QPointer<AsideReader> reader;
        if (!reader) {
            reader = new AsideReader(QCoreApplication::instance());
            // Qt closes every connection in its post routines, before the
            // application's children go; a read still running would use a
            // closed one. Routines run last-added first, so this stops first.
            qAddPostRoutine([] { delete reader.data(); });
        }
        return *reader;
    }
    // Jobs run one at a time in the order submitted; the lock is released before notifying, so the
    // woken thread need not wait for it.
    void submit(Job job)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }
    // A read in progress finishes before join returns; jobs still queued are dropped without their
    // `done` being called, since the loop checks m_stop before taking one.
    ~AsideReader() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

private:
    explicit AsideReader(QObject *parent) : QObject(parent), m_thread([this] { loop(); }) {}
    void loop()
    {
        // The connection lives only on the reader's thread, from the first job that needs it until
        // the loop ends.
        std::unique_ptr<Database> db;
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // The predicate covers spurious wake-ups and a notify that came before the wait
                // began.
                m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                if (m_stop)
                    break;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            // Asked outside the lock, so a job whose run has been superseded is dropped without
            // touching the database.
            if (job.wanted && !job.wanted())
                continue;
            LazyQueryModel::Rows rows;
            QString error;
            try {
                // Reuses the open connection for the same database; otherwise it closes it first,
                // and a failed open leaves db empty so the next job tries again.
                if (!db || !sameDatabase(db->params(), job.where)) {
                    db.reset();
                    auto opened = std::make_unique<Database>(job.where);
                    if (!opened->open(&error))
                        throw DbError(error, DbError::Kind::Connection);
                    db = std::move(opened);
                }
                rows = LazyQueryModel::read(*db, job.sql, job.params, 100);
            } catch (const DbError &e) {
                error = e.message();
            } catch (const std::exception &e) {
                error = QString::fromLocal8Bit(e.what());
            } catch (...) {
                error = QStringLiteral("合计读取失败");
            }
            // Each wanted job gets exactly one `done` call: either rows with an empty error, or no
            // rows with a message, the fixed one when the exception carried none.
            if (error.isEmpty() && job.done)
                job.done(std::move(rows), {});
            else if (job.done)
                job.done({}, error.isEmpty() ? QStringLiteral("合计读取失败") : error);
        }
        db.reset(); // a connection is closed on the thread that opened it
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stop = false;
    std::thread m_thread; // last: starts once the rest is made
};

} // namespace

// Where the totals of the form's runs arrive, on the window's thread. A run
// started later supersedes an earlier one, whose totals are dropped; totals
// for a form that is gone are never delivered.
class TBaseQryForm::TotalsReader : public QObject {
public:
    // Shared with every job's `done` callback; target is cleared under the mutex when the reader
    // dies, so a callback holding the lock posts only to a living object.
    struct Box {
        std::mutex mutex;
        QObject *target = nullptr;
    };
    // The TotalsReader is the object totals are posted to, so they are applied on its thread, the
    // window's.
    TotalsReader() { box->target = this; }
    ~TotalsReader() override
    {
        std::lock_guard<std::mutex> lock(box->mutex);
        box->target = nullptr;
    }
    // Moving the generation on makes queued jobs of earlier runs fail `wanted` and drops their
    // results on arrival; pending is cleared because nothing is awaited until readTotals sets it
    // again.
    void supersede()
    {
        ++*generation;
        pending = false;
    }
    std::shared_ptr<Box> box = std::make_shared<Box>();
    // Held by shared pointer so the reader's thread can still read it after the form is destroyed.
    std::shared_ptr<std::atomic<int>> generation = std::make_shared<std::atomic<int>>(0);
    bool pending = false;
};

// Puts the single-pick and pick-all actions at the top of the File menu and keeps on the toolbar
// only the actions a list uses. It hides the editing actions and the Edit menu, then binds
// navigation and find before starting in query mode 0.
TBaseQryForm::TBaseQryForm(ModuleHost &host, QWidget *parent)
    : TBaseForm(host, parent), m_totals(std::make_unique<TotalsReader>())
{
    DataSel = new QAction(QStringLiteral("单选"), this);
    DataSel->setObjectName(QStringLiteral("DataSel"));
    DataSelALL = new QAction(QStringLiteral("全选"), this);
    DataSelALL->setObjectName(QStringLiteral("DataSelALL"));
    if (QMenu *file = MainMenu1->findChild<QMenu *>(QStringLiteral("mmFile"))) {
        QAction *first = file->actions().value(0);
        file->insertAction(first, DataSel);
        file->insertAction(first, DataSelALL);
    }
    buildLayout();

    addToolButton(act.FileClose);
    addToolSeparator();
    addToolButton(act.FilePrint);
    addToolButton(act.fileExport);
    addToolSeparator();
    addToolButton(DataSelALL);
    addToolButton(DataSel);
    addToolSeparator();
    addToolButton(act.FileFind);

    for (QAction *a : {act.FileCut, act.FileDelete, act.FileEdit, act.FileCancle, act.FileCopy, act.FileNew,
                       act.FileSave, act.fileImport})
        a->setVisible(false);
    if (QMenu *edit = MainMenu1->findChild<QMenu *>(QStringLiteral("mmEdit")))
        edit->menuAction()->setVisible(false);

    bind(act.FileFind, [this] { BuildWhere(); });
    bind(act.LoadFirst, [this] { moveTo(0); });
    bind(act.LoadPrior, [this] { moveTo(currentRowIndex() - 1); });
    bind(act.LoadNext, [this] { moveTo(currentRowIndex() + 1); });
    // Going to the last row needs every row read, so it first asks when the list is large.
    bind(act.LoadLast, [this] {
        if (!mayLoadAll())
            return;
        MDataSet->fetchAll();
        moveTo(MDataSet->rowCount() - 1);
    });
    bind(DataSel, [this] { DataSelExecute(); });
    bind(DataSelALL, [this] { DataSelALLExecute(); });
    SetQueryMode(0);
}

TBaseQryForm::~TBaseQryForm()
{
    TargetEdit = nullptr;
    TargetDataSet = nullptr;
}

void TBaseQryForm::buildLayout()
{
    DataPanel = new QFrame(this);
    DataPanel->setObjectName(QStringLiteral("DataPanel"));
    // Filter boxes sit four to a row as label and editor pairs in columns 0 to 7; column 8 takes
    // the spare width.
    m_filters = new QGridLayout(DataPanel);
    m_filters->setContentsMargins(2, 2, 2, 2);
    m_filters->setColumnStretch(8, 1);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setMaximumHeight(90);
    Memo1->setAccessibleName(QStringLiteral("查询失败的语句"));
    Memo1->hide();
    Memo1->viewport()->installEventFilter(new HideOnDoubleClick(Memo1, this));
    // The panel hides 2.1 s after the last failure shown; showFailure restarts this single-shot
    // timer each time.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2100);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Memo1->hide();
        Timer1->stop();
    });

    MDataSet = new LazyQueryModel(this);
    MDataSet->setObjectName(QStringLiteral("MDataSet"));
    SumDataSet = new LazyQueryModel(this);
    SumDataSet->setObjectName(QStringLiteral("SumDataSet"));
    SumDataSet->setRowLimit(100);
    MulDtSet = new LazyQueryModel(this);
    MulDtSet->setObjectName(QStringLiteral("MulDtSet"));
    // A failure while fetching later pages shows the statement and the error in the failure panel.
    connect(MDataSet, &LazyQueryModel::fetchFailed, this,
            [this](const QString &sql, const QString &error) { showFailure(sql + QLatin1Char('\n') + error); });

    DataGrid = new QTableView(this);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    DataGrid->setAccessibleName(QStringLiteral("列表"));
    groupHeader(DataGrid);
    DataGrid->setModel(MDataSet);
    // after the view: its header resets its sections on the same signal
    connect(MDataSet, &QAbstractItemModel::modelReset, this, [this] { applyLayout(); });
    DataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Ordering is done by the server: a title click rebuilds the order part and queries again
    // instead of sorting the rows already fetched.
    DataGrid->setSortingEnabled(false);
    DataGrid->verticalHeader()->setDefaultSectionSize(22);
    DataGrid->horizontalHeader()->setSectionsClickable(true);
    connect(DataGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int logical) { DataGridTitleClick(logical); });
    connect(DataGrid, &QTableView::clicked, this, [this](const QModelIndex &i) { DataGridCellClick(i); });
    // A double click picks the row, but only while picking is enabled.
    connect(DataGrid, &QTableView::doubleClicked, this, [this] {
        if (DataSel->isEnabled())
            DataSel->trigger();
    });

    SumPL = new QWidget(this);
    SumPL->setObjectName(QStringLiteral("SumPL"));
    m_sums = new QHBoxLayout(SumPL);
    m_sums->setContentsMargins(2, 2, 2, 2);
    // The stretch stays last; addSumField inserts before it so the boxes line up from the left.
    m_sums->addStretch(1);
    SumPL->hide();

    body()->addWidget(DataPanel);
    body()->addWidget(Memo1);
    body()->addWidget(DataGrid, 1);
    body()->addWidget(SumPL);
}

// Places the pair in the next free cell. For example, the sixth filter (m_filterCount 5) goes to
// row 1, with its label in column 2 and its editor in column 3. searchFor finds the box by its
// object name.
QLineEdit *TBaseQryForm::addFilterEdit(const QString &label, const QString &name)
{
    auto *l = new QLabel(label, DataPanel);
    auto *e = new QLineEdit(DataPanel);
    e->setObjectName(name);
    l->setBuddy(e);
    m_filters->addWidget(l, m_filterCount / 4, (m_filterCount % 4) * 2);
    m_filters->addWidget(e, m_filterCount / 4, (m_filterCount % 4) * 2 + 1);
    ++m_filterCount;
    return e;
}

// Fills the named line edit or combo and runs the search; a name that matches neither still runs
// it with the boxes as they are.
void TBaseQryForm::searchFor(const QString &name, const QString &text)
{
    QWidget *box = DataPanel->findChild<QWidget *>(name);
    if (auto *e = qobject_cast<QLineEdit *>(box))
        e->setText(text);
    else if (auto *c = qobject_cast<QComboBox *>(box))
        c->setCurrentText(text);
    act.FileFind->trigger();
}

QComboBox *TBaseQryForm::addFilterCombo(const QString &label, const QString &name, const QStringList &items)
{
    auto *l = new QLabel(label, DataPanel);
    auto *c = new QComboBox(DataPanel);
    c->setObjectName(name);
    c->setEditable(true);
    c->addItems(items);
    // Editable and with no item chosen, so an untouched combo starts blank.
    c->setCurrentIndex(-1);
    l->setBuddy(c);
    m_filters->addWidget(l, m_filterCount / 4, (m_filterCount % 4) * 2);
    m_filters->addWidget(c, m_filterCount / 4, (m_filterCount % 4) * 2 + 1);
    ++m_filterCount;
    return c;
}

QDateEdit *TBaseQryForm::addFilterDate(const QString &label, const QString &name, const QDate &date)
{
    auto *l = new QLabel(label, DataPanel);
    auto *d = new QDateEdit(date, DataPanel);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    l->setBuddy(d);
    m_filters->addWidget(l, m_filterCount / 4, (m_filterCount % 4) * 2);
    m_filters->addWidget(d, m_filterCount / 4, (m_filterCount % 4) * 2 + 1);
    ++m_filterCount;
    return d;
}

// The box shows `field` from the first row of SumDataSet, which fillSumFields reads through the
// dataField property; the panel becomes visible with the first sum box.
QLineEdit *TBaseQryForm::addSumField(const QString &label, const QString &field)
{
    auto *l = new QLabel(label, SumPL);
    auto *e = new QLineEdit(SumPL);
    e->setObjectName(QStringLiteral("Sum_") + field);
    e->setReadOnly(true);
    e->setProperty("dataField", field);
    e->setAlignment(Qt::AlignRight);
    l->setBuddy(e);
    m_sums->insertWidget(m_sums->count() - 1, l);
    m_sums->insertWidget(m_sums->count() - 1, e);
    SumPL->show();
    return e;
}

// The grid layout loads only when the form has an ID. ReportVarValues 2 and 3 reach reports as DT1
// and DT2, and the pictures folder as PICPath.
void TBaseQryForm::InitForm()
{
    TBaseForm::InitForm();
    if (!FormID.isEmpty())
        ReloadGridLayout();
    setReportVar(2, QStringLiteral("DT1"), ReportVarValues[2]);
    setReportVar(3, QStringLiteral("DT2"), ReportVarValues[3]);
    setReportVar(12, QStringLiteral("PICPath"), pub().PicturesFolder);
}

// Under the CN language code the built-in captions stand. Otherwise each named action takes its
// text from the FrmAction section of the language file, with the object name as fallback.
void TBaseQryForm::LoadCaptions()
{
    if (pub().LanguageCode == QLatin1String("CN"))
        return;
    TBaseForm::LoadCaptions();
    const IniFile ini = IniFile::load(pub().LanguageFile);
    for (QAction *a : findChildren<QAction *>()) {
        if (!a->objectName().isEmpty())
            a->setText(ini.value(QStringLiteral("FrmAction"), a->objectName(), a->objectName()));
    }
}

// Probes the columns only when SqlSelect or SqlGroup changed since the last probe. The key joins
// the two with a unit separator, so moving text from one to the other still counts as a change.
const QueryColumns &TBaseQryForm::columns()
{
    const QString key = SqlSelect + QLatin1Char('\x1f') + SqlGroup;
    if (key != m_columnsKey) {
        m_columns = QueryColumns::probe(db(), SqlSelect, SqlGroup);
        m_columnsKey = key;
    }
    return m_columns;
}

// A clicked title overrides SqlOrder. Ties are then broken: with UniqueKey, each key not already a
// sort term is appended; otherwise every orderable output column is appended by position. Example:
// " order by Name DESC" with UniqueKey {ID, Name} becomes " order by Name DESC, ID".
QString TBaseQryForm::orderPart() const
{
    QString order;
    if (!m_sortField.isEmpty()) {
        const int c = MDataSet->fieldIndex(m_sortField);
        // A field name that is not a safe identifier is ordered by its one-based column position
        // instead.
        const QString key = isSafeIdentifier(m_sortField) ? m_sortField : QString::number(c + 1);
        order = QStringLiteral(" order by %1 %2").arg(key, m_sortAsc ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    } else {
        order = SqlOrder;
    }
    // No tie-breakers are added when there is no order at all; the list stays unordered.
    if (order.trimmed().isEmpty())
        return order;
    // ties broken, so that pages read apart join up exactly
    if (!UniqueKey.isEmpty()) {
        QStringList used;
        static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = orderBy.match(order);
        for (const QString &term : order.mid(m.hasMatch() ? m.capturedEnd() : 0).split(QLatin1Char(',')))
            used << term.trimmed().section(QLatin1Char(' '), 0, 0).toLower();
        for (const QString &k : UniqueKey)
            if (!used.contains(k.toLower()))
                order += QStringLiteral(", %1").arg(k);
        return order;
    }
    // Reads m_columns as last probed, which is why callers run columns() before listStatement.
    const QList<QueryColumns::Column> &out = m_columns.output();
    for (int i = 0; i < out.size(); ++i)
        if (orderable(out.at(i)))
            order += QStringLiteral(", %1").arg(i + 1);
    return order;
}

QString TBaseQryForm::listStatement() const
{
    return SqlSelect + SqlWhere + SqlGroup + orderPart();
}

// On bad filter input the list and totals are emptied and pending totals superseded, so no old
// figures stay beside the problems shown. The list may use an SQLite-only where part, while totals
// always use the general one with the same parameters.
void TBaseQryForm::BuildWhere()
{
    const WherePart w = buildWherePart(collectFilterBoxes(DataPanel), columns());
    if (!w.ok()) {
        m_totals->supersede();
        MDataSet->clearRows();
        SumDataSet->clearRows();
        fillSumFields();
        showFailure(w.problems.join(QLatin1Char('\n')));
        return;
    }
    SqlWhere = db().isSqlite() && !w.sqliteListSql.isEmpty() ? w.sqliteListSql : w.sql;
    SqlWhereParams = w.params;
    SumWhere = w.sql;
    SumWhereParams = SqlWhereParams;
    RunQuery();
}

// A failed list query is reported but totals are still read. Earlier runs' totals are superseded
// either way, and a form without SumSQL reads none.
void TBaseQryForm::RunQuery()
{
    columns();
    const QString sql = listStatement();
    try {
        MDataSet->setQuery(db(), sql, SqlWhereParams);
    } catch (const DbError &e) {
        showFailure(sql + QLatin1Char('\n') + e.message());
    }
    m_totals->supersede();
    if (SumSQL.isEmpty())
        return;
    readTotals(SumSQL + SumWhere, SumWhereParams);
}

// When this statement cannot be read aside, totals are read in place, blocking. Otherwise the
// boxes are cleared and the job, tagged with the current generation, goes to the shared reader.
// Its result is posted back and applied only if no run started since.
void TBaseQryForm::readTotals(const QString &sum, const QVariantList &params)
{
    Database &main = db();
    if (!main.mayReadAside(sum)) {
        try {
            SumDataSet->setQuery(main, sum, params);
        } catch (const DbError &e) {
            SumDataSet->clearRows();
            showFailure(sum + QLatin1Char('\n') + e.message());
        }
        fillSumFields();
        return;
    }
    SumDataSet->clearRows();
    fillSumFields();
    m_totals->pending = true;
    // Both the skip check on the reader's thread and the check on arrival compare against this
    // captured run.
    const int run = m_totals->generation->load();
    const auto generation = m_totals->generation;
    const auto box = m_totals->box;
    AsideReader::Job job;
    job.where = main.params();
    job.sql = sum;
    job.params = params;
    job.wanted = [generation, run] { return generation->load() == run; };
    // Holding the box's lock while posting keeps the TotalsReader from being destroyed between the
    // target check and invokeMethod.
    job.done = [this, box, run, sum](LazyQueryModel::Rows rows, const QString &error) {
        std::lock_guard<std::mutex> lock(box->mutex);
        if (!box->target)
            return;
        QMetaObject::invokeMethod(
            box->target,
            [this, run, rows = std::move(rows), error, sum]() mutable {
                // A later run or a failed filter moved the generation on, so these totals are
                // stale.
                if (run != m_totals->generation->load())
                    return;
                m_totals->pending = false;
                if (error.isEmpty()) {
                    SumDataSet->setRows(std::move(rows));
                } else {
                    SumDataSet->clearRows();
                    showFailure(sum + QLatin1Char('\n') + error);
                }
                fillSumFields();
            },
            Qt::QueuedConnection);
    };
    AsideReader::instance().submit(std::move(job));
}

bool TBaseQryForm::totalsPending() const
{
    return m_totals->pending;
}

// Delivers events posted to the TotalsReader by hand, sleeping 2 ms between tries, until the
// totals arrive or time runs out. It returns true when none are awaited, so a run that read totals
// in place returns at once.
bool TBaseQryForm::waitForTotals(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (m_totals->pending && clock.elapsed() < milliseconds) {
        QCoreApplication::sendPostedEvents(m_totals.get());
        if (m_totals->pending)
            QThread::msleep(2);
    }
    return !m_totals->pending;
}

// True at once when no query is active or every row is already read. Otherwise it counts the rows
// of the current statement and asks the user only above AskAboveRows; a failed count shows the
// error and refuses.
bool TBaseQryForm::mayLoadAll()
{
    if (!MDataSet->isActive() || MDataSet->isComplete())
        return true;
    qlonglong rows = 0;
    try {
        rows = db().scalar(QStringLiteral("select count(*) from (%1) whole").arg(MDataSet->statement()),
                           MDataSet->parameters())
                   .toLongLong();
    } catch (const DbError &e) {
        showFailure(e.message());
        return false;
    }
    return rows <= AskAboveRows
           || prompter().message(QStringLiteral("注意确认"),
                                 QStringLiteral("列表共有 %1 行，全部读入要占用大量内存，需要较长时间。是否继续？").arg(rows),
                                 Prompter::Icon::Question, Prompter::Buttons::YesNo)
                  == Prompter::Yes;
}

// Each sum box shows its dataField column from SumDataSet's first row, and is emptied when there
// are no rows or no such column. Numbers use the field's number kind and the form's decimal places
// (2 without Info); other values show as text.
void TBaseQryForm::fillSumFields()
{
    for (QLineEdit *e : SumPL->findChildren<QLineEdit *>()) {
        const QString field = e->property("dataField").toString();
        if (field.isEmpty())
            continue;
        const int c = SumDataSet->fieldIndex(field);
        const QVariant v = c < 0 || SumDataSet->rowCount() == 0 ? QVariant() : SumDataSet->value(0, c);
        bool number = false;
        const QString text = formatNumber(numberKindOf(field), v, Info ? Info->PointLength : 2, &number);
        e->setText(number ? text : v.isNull() ? QString() : v.toString());
    }
}

void TBaseQryForm::showFailure(const QString &text)
{
    Memo1->setPlainText(text);
    Memo1->show();
    Timer1->start();
}

// m_layoutLoaded keeps applyLayout from applying a layout before one has been read.
void TBaseQryForm::ReloadGridLayout()
{
    m_layout = loadGridLayout(db(), FormID, QStringLiteral("DataGrid"));
    m_layoutLoaded = true;
    applyLayout();
}

void TBaseQryForm::SetShortFormats(bool on)
{
    m_shortFormats = on;
    MDataSet->setShortFormats(on);
    applyLayout();
}

// Runs on every model reset, after the header has reset its sections, and is skipped while the
// model has no columns. It then marks the sort column with its arrow and a bold font.
void TBaseQryForm::applyLayout()
{
    if (MDataSet->columnCount() == 0)
        return;
    // the short look gives amounts two places whatever the form's setting
    if (m_layoutLoaded)
        applyGridColumns(m_layout, pub().ShowPrices, m_shortFormats ? 2 : Info ? Info->PointLength : 2, DataGrid);
    const int c = m_sortField.isEmpty() ? -1 : MDataSet->fieldIndex(m_sortField);
    if (c >= 0) {
        const QString title = withoutMark(MDataSet->headerData(c, Qt::Horizontal).toString());
        MDataSet->setHeaderData(c, Qt::Horizontal, (m_sortAsc ? kAsc : kDesc) + title);
        QFont bold = DataGrid->horizontalHeader()->font();
        bold.setBold(true);
        MDataSet->setHeaderData(c, Qt::Horizontal, bold, Qt::FontRole);
    }
}

// Clears every title's mark and bold, then sorts by the clicked field: ascending unless it already
// was the ascending sort field. Clicking Name three times gives ASC, DESC, then ASC again. Only
// the list is queried again; totals are left as they are.
void TBaseQryForm::DataGridTitleClick(int column)
{
    const QString field = MDataSet->fieldName(column);
    if (field.isEmpty())
        return;
    for (int c = 0; c < MDataSet->columnCount(); ++c) {
        MDataSet->setHeaderData(c, Qt::Horizontal, withoutMark(MDataSet->headerData(c, Qt::Horizontal).toString()));
        MDataSet->setHeaderData(c, Qt::Horizontal, QVariant(), Qt::FontRole);
    }
    const bool asc = !(m_sortField.compare(field, Qt::CaseInsensitive) == 0 && m_sortAsc);
    m_sortField = field;
    m_sortAsc = asc;
    applyLayout();
    // Before any query there is nothing to reorder; the chosen order applies to the first run.
    if (SqlSelect.isEmpty())
        return;
    columns();
    const QString sql = listStatement();
    try {
        MDataSet->setQuery(db(), sql, SqlWhereParams);
    } catch (const DbError &e) {
        showFailure(sql + QLatin1Char('\n') + e.message());
    }
}

// Opens the numbered document in its module form. It gives false for an empty id or number, a
// missing right, a form that is not a document module, or one whose New action is disabled.
bool TBaseQryForm::openDocument(const QString &formId, const QString &sno)
{
    if (formId.isEmpty() || sno.isEmpty() || !host().CheckRightByID(formId))
        return false;
    auto *doc = qobject_cast<TBFrmMulDataSetForm *>(host().moduleForm(formId));
    // only a document module shows a number; one being edited keeps its work
    if (!doc || !doc->act.FileNew->isEnabled())
        return false;
    doc->SetSNO(sno);
    doc->LoadDocument();
    return true;
}

// Shows the picture named by the current row's `field` beside the list, on a click and whenever
// the current row changes; it is blank without a current row.
TPICFrame *TBaseQryForm::addStylePicture(const QString &field, int width)
{
    TPICFrame *frame = placePictureBeside(host(), DataGrid, width);
    auto show = [this, frame, field] {
        const int r = currentRowIndex();
        frame->ShowStylePicture(r < 0 ? QString() : MDataSet->value(r, field).toString().trimmed());
    };
    // made after the list's own click: that runs first
    connect(DataGrid, &QTableView::clicked, frame, show);
    connect(DataGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, frame, show);
    return frame;
}

// Toggles a SELECTED column in the model only, not on the server: a boolean flips, and any other
// value becomes 0 if it was nonzero and 1 otherwise.
void TBaseQryForm::DataGridCellClick(const QModelIndex &index)
{
    if (!index.isValid() || MDataSet->rowCount() == 0)
        return;
    if (MDataSet->fieldName(index.column()).compare(QLatin1String("SELECTED"), Qt::CaseInsensitive) != 0)
        return;
    const QVariant v = MDataSet->value(index.row(), index.column());
    const bool on = v.typeId() == QMetaType::Bool ? v.toBool() : v.toInt() != 0;
    MDataSet->setLocalValue(index.row(), index.column(),
                            v.typeId() == QMetaType::Bool ? QVariant(!on) : QVariant(on ? 0 : 1));
}

int TBaseQryForm::currentRowIndex() const
{
    const QModelIndex i = DataGrid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QVariantMap TBaseQryForm::currentRow() const
{
    return MDataSet->rowValues(currentRowIndex());
}

// Fetches pages until the row exists or nothing is left, clamps to the last row, and makes the
// first visible column current so the cursor lands on a shown cell. A negative target, such as
// previous from row 0, does nothing.
void TBaseQryForm::moveTo(int row)
{
    while (row >= MDataSet->rowCount() && MDataSet->canFetchMore())
        MDataSet->fetchMore();
    row = std::min(row, MDataSet->rowCount() - 1);
    if (row < 0)
        return;
    QHeaderView *h = DataGrid->horizontalHeader();
    int column = 0;
    for (int v = 0; v < h->count(); ++v) {
        if (!h->isSectionHidden(h->logicalIndex(v))) {
            column = h->logicalIndex(v);
            break;
        }
    }
    DataGrid->setCurrentIndex(MDataSet->index(row, column));
}

// Modes below 2 open the row. Mode 2 writes the row's key text (KeyField, else the first visible
// column) into TargetEdit and closes. Higher modes append the whole row to TargetDataSet and stay
// open for more picks.
void TBaseQryForm::DataSelExecute()
{
    const int row = currentRowIndex();
    if (row < 0)
        return;
    const QVariantMap values = MDataSet->rowValues(row);
    if (QueryMode < 2) {
        OpenRecord(values);
        return;
    }
    if (QueryMode == 2) {
        if (!TargetEdit)
            return;
        int c = KeyField.isEmpty() ? -1 : MDataSet->fieldIndex(KeyField);
        if (c < 0) {
            QHeaderView *h = DataGrid->horizontalHeader();
            for (int v = 0; v < h->count() && c < 0; ++v)
                if (!h->isSectionHidden(h->logicalIndex(v)))
                    c = h->logicalIndex(v);
        }
        if (c < 0)
            return;
        TargetEdit->setText(MDataSet->plainText(row, c));
        Picked = true;
        close();
        return;
    }
    if (TargetDataSet) {
        TargetDataSet->appendRow(values);
        Picked = true;
    }
}

// Sends every row through moveTo and DataSel, so each is picked exactly as a single pick would be;
// grid painting is off during the loop.
void TBaseQryForm::DataSelALLExecute()
{
    if (QueryMode < 2 || MDataSet->rowCount() == 0 || !mayLoadAll())
        return;
    MDataSet->fetchAll();
    DataGrid->setUpdatesEnabled(false);
    for (int r = 0; r < MDataSet->rowCount(); ++r) {
        moveTo(r);
        DataSel->trigger();
    }
    DataGrid->setUpdatesEnabled(true);
}

// The report receives every row, so the whole list is read once the size check passes.
void TBaseQryForm::DoPrint()
{
    if (!checkRight(Power && Power->PrintYN) || !mayLoadAll())
        return;
    MDataSet->fetchAll();
    host().PreviewFormReport(FormID, MDataSet, reportNames(), reportValues());
}

void TBaseQryForm::DesignReport()
{
    if (!checkRight(Power && Power->ControlYN))
        return;
    host().DesignFormReport(FormID, MDataSet, 0);
}

// Same as DesignReport except for the mode passed, 1 rather than 0.
void TBaseQryForm::AddReport()
{
    if (!checkRight(Power && Power->ControlYN))
        return;
    host().DesignFormReport(FormID, MDataSet, 1);
}

void TBaseQryForm::EditGridLayout()
{
    openGridLayoutEditor(*this, QStringLiteral("DataGrid"));
    ReloadGridLayout();
}

// Picked starts false and only a pick sets it. While m_modal is set, closing just hides the window
// (see closeEvent), so the form survives for later picks.
bool TBaseQryForm::execPick()
{
    Picked = false;
    m_modal = true;
    execModalWindow(this);
    m_modal = false;
    return Picked;
}

// Enter in any filter box runs the search instead of reaching the box.
bool TBaseQryForm::previewKey(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QWidget *f = QApplication::focusWidget();
        if (f && DataPanel->isAncestorOf(f)) {
            act.FileFind->trigger();
            return true;
        }
    }
    return TBaseForm::previewKey(e);
}

// Runs the loader now and again on each later show, so choice lists pick up changes.
void TBaseQryForm::addChoiceLoader(const std::function<void()> &load)
{
    load();
    m_choiceLoaders << load;
}

// The first show only records that it happened; later shows reload the choice lists and, when a
// query is active, run it again.
void TBaseQryForm::showEvent(QShowEvent *e)
{
    TBaseForm::showEvent(e);
    // a window coming back from the task bar is not shown again
    if (e->spontaneous())
        return;
    if (!m_shownBefore) {
        m_shownBefore = true;
        return;
    }
    for (const auto &load : std::as_const(m_choiceLoaders))
        load();
    if (MDataSet->isActive())
        RunQuery();
}

void TBaseQryForm::closeEvent(QCloseEvent *e)
{
    if (m_modal) {
        e->accept();
        hide();
        return;
    }
    TBaseForm::closeEvent(e);
}

} // namespace modista
