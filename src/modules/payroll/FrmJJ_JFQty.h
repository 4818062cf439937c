#pragma once
#include "BFrmMulDataSet.h"
#include "payroll/PieceEntry.h"

class QLabel;
class QLineEdit;
class QStandardItemModel;

namespace modista {

class DocumentEngine;

namespace payroll {
// What a piece-work record's save checks on the server, for the form, the
// demo and the bench alike.
void declarePieceWork(DocumentEngine &engine);
} // namespace payroll

// A worker's piece work (员工计件输入): one line per bundle and process,
// keyed from the bundle ticket box by box or scanned coupon by coupon.
class TJJ_JFQtyForm : public TBFrmMulDataSetForm {
    Q_OBJECT
public:
    explicit TJJ_JFQtyForm(ModuleHost &host, QWidget *parent = nullptr);
    ~TJJ_JFQtyForm() override;
    void InitForm() override;
    void NewDocument() override;
    bool CheckBeforeSave() override;
    bool BeforeLinePost(int row) override;

    // The keying steps, as Enter in their boxes runs them.
    void EdtKNOKeyPress();
    void edtCCNOKeyPress();
    void Edit2KeyPress();
    void edtZaKeyPress();
    void Edit3KeyPress();
    void edtFeiKeyPress();
    // A scanner's Enter in any entry box: a badge or a coupon. False when
    // the text is neither and the box's own step should run.
    bool scanned(QLineEdit *box);

    QLineEdit *EdtKNO = nullptr, *Edit1 = nullptr, *edtCCNO = nullptr, *Edit2 = nullptr, *edtZa = nullptr,
              *Edit3 = nullptr, *Edit4 = nullptr, *edtFei = nullptr, *Edit5 = nullptr;
    QLabel *lbScan = nullptr; // the last scan's outcome
    QTableView *DBGrid1 = nullptr;
    QStandardItemModel *ProdGXDataSet = nullptr;
    QString currentCutting, currentProcess;

private:
    QList<payroll::Pending> pending() const;
    void loadPrices(const QString &style);
    void appendWork(const payroll::BundleWork &w, const QVariant &qty, const QVariant &fei, const QString &date);
    void showScan(const QString &text, bool refused);
    void clearProcess();
    QString m_pricesFor;
    QList<payroll::PriceLine> m_prices;
    payroll::PieceEntry m_entry;
    mutable QList<payroll::Pending> m_pending; // what the lines hold, kept while only the entry adds lines
    mutable bool m_pendingValid = false;
};

} // namespace modista
