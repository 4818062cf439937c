#pragma once
#include "BaseFrm.h"
#include "GridLayout.h"
#include "QueryFilter.h"

#include <QLineEdit>
#include <QPointer>
#include <QVariantMap>
#include <memory>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;

class QModelIndex;
class QPlainTextEdit;
class QTableView;
class QTimer;

namespace modista {

class LazyQueryModel;
class TPICFrame;

// What a pick list writes chosen rows into (a document form's lines, for
// instance). Rows come keyed by the list's field names.
class PickTarget {
public:
    virtual ~PickTarget() = default;
    virtual void appendRow(const QVariantMap &row) = 0;
};

// The list window: filter boxes on DataPanel, the list in DataGrid, totals
// on SumPL. A module form sets FormID, SqlSelect (select and from), SqlOrder,
// SumSQL and optionally SqlGroup, adds filter boxes named after the view's
// columns ("Col", "Col_L" for contains, date pickers for SDate); the form
// is made with createForm/makeForm, which run InitForm() after the
// constructor (a list that fills at once overrides InitForm to RunQuery()).
class TBaseQryForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TBaseQryForm(ModuleHost &host, QWidget *parent = nullptr);
    ~TBaseQryForm() override;

    QWidget *DataPanel = nullptr;
    QTableView *DataGrid = nullptr;
    QWidget *SumPL = nullptr;
    LazyQueryModel *MDataSet = nullptr;
    LazyQueryModel *SumDataSet = nullptr; // at most 100 rows
    LazyQueryModel *MulDtSet = nullptr;   // free for module forms
    QPlainTextEdit *Memo1 = nullptr;      // shows a statement that failed
    QTimer *Timer1 = nullptr;             // hides Memo1 after 2.1 s
    QAction *DataSel = nullptr;
    QAction *DataSelALL = nullptr;

    // 0, 1 normal list; 2 pick a key into TargetEdit; 3 and up pick rows
    // into TargetDataSet.
    int QueryMode = 0;
    QPointer<QLineEdit> TargetEdit;
    PickTarget *TargetDataSet = nullptr;
    // The field mode 2 writes into TargetEdit; empty: the first shown column.
    QString KeyField;
    // Output columns that tell rows apart; they alone break ties in the
    // order. Empty: every column does, which makes the sort dearer.
    QStringList UniqueKey;
    // Printing, selecting all or going to the last row of a longer list asks first.
    qlonglong AskAboveRows = 200000;
    QString SqlGroup, SumSQL, SumWhere;
    // Bound values of SqlWhere and SumWhere, in placeholder order.
    QVariantList SqlWhereParams, SumWhereParams;
    // Set when a pick mode wrote something.
    bool Picked = false;

    void SetQueryMode(int mode) { QueryMode = mode; }
    // The list shows its prices and amounts with two places, its flags as
    // "√" and its dates as month-day (LazyQueryModel::setShortFormats);
    // other lists keep the layout's places and full dates.
    void SetShortFormats(bool on);
    void SetTargetEdit(QLineEdit *edit) { TargetEdit = edit; }
    void SetTargetDataSet(PickTarget *target) { TargetDataSet = target; }

    // Filter boxes with their labels, in control order.
    QLineEdit *addFilterEdit(const QString &label, const QString &name);
    QComboBox *addFilterCombo(const QString &label, const QString &name, const QStringList &items = {});
    QDateEdit *addFilterDate(const QString &label, const QString &name, const QDate &date);
    // Puts `text` in the filter box `name` and searches, as a person would.
    void searchFor(const QString &name, const QString &text);
    // A read-only totals box showing `field` of the totals row.
    QLineEdit *addSumField(const QString &label, const QString &field);
    // Beside the list, the picture of the style (`field`) of the row under
    // the cursor: on a click, after the list's own, and as the keys move it.
    TPICFrame *addStylePicture(const QString &field = QStringLiteral("ID"), int width = 200);

    // Virtual operations added by the list window.
    virtual void BuildWhere();
    virtual void RunQuery();
    // What DataSel does: open the row's record below mode 2, else pick.
    virtual void DataSelExecute();
    // The record behind a row, opened in normal mode; module forms override.
    virtual void OpenRecord(const QVariantMap &row) { Q_UNUSED(row) }
    // Opens the document form `formId` on document `sno` through the rights
    // check; one being edited there keeps its unsaved work. False when
    // nothing was opened.
    bool openDocument(const QString &formId, const QString &sno);

    void InitForm() override;
    void LoadCaptions() override;
    void DoPrint() override;
    void DesignReport() override;
    void AddReport() override;
    void EditGridLayout() override;

    void DataSelALLExecute();
    void DataGridTitleClick(int column);
    void DataGridCellClick(const QModelIndex &index);
    // Re-reads the stored layout of "DataGrid" and applies it.
    void ReloadGridLayout();

    // The full list statement of the last run, without paging.
    QString listStatement() const;
    QString sortField() const { return m_sortField; }
    bool sortAscending() const { return m_sortAsc; }
    QVariantMap currentRow() const;
    int currentRowIndex() const;
    // Shown as a dialog for the pick protocol; returns Picked.
    bool execPick();
    // What the failure panel shows, for the caller's own statements.
    void showFailure(const QString &text) override;
    // The totals of the last RunQuery are read on a connection of their own
    // while the list is already on screen; these say whether they are still
    // coming and wait for them (processing events), false on timeout.
    bool totalsPending() const;
    bool waitForTotals(int milliseconds = 60000);
    // Fills a filter's choice list now, and again whenever the list is shown
    // again (a closing adds a period, a new warehouse comes).
    void addChoiceLoader(const std::function<void()> &load);

protected:
    QTableView *exportedGrid() override { return DataGrid; }
    bool previewKey(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    // Shown again: the choice lists and a list already run are read afresh.
    void showEvent(QShowEvent *e) override;

private:
    void buildLayout();
    void applyLayout();
    void fillSumFields();
    // Before reading the whole list: above a size, asks first, saying how many rows.
    bool mayLoadAll();
    void moveTo(int row);
    QString orderPart() const;
    const QueryColumns &columns();
    QGridLayout *m_filters = nullptr;
    QHBoxLayout *m_sums = nullptr;
    int m_filterCount = 0;
    QList<GridColumn> m_layout;
    bool m_layoutLoaded = false;
    QString m_sortField;
    bool m_sortAsc = true;
    QueryColumns m_columns;
    QString m_columnsKey;
    bool m_modal = false;
    bool m_shownBefore = false;
    bool m_shortFormats = false;
    QList<std::function<void()>> m_choiceLoaders;
    class TotalsReader;
    std::unique_ptr<TotalsReader> m_totals;
    void readTotals(const QString &sql, const QVariantList &params);
};

} // namespace modista
