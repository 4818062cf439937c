#pragma once
#include "BFrmMulDataSet.h"

class QLineEdit;
class QSqlQuery;
class QStandardItemModel;

namespace modista {

class DocumentEngine;

namespace payroll {
// What the cutting order's save and deletion check on the server, for the
// form and the demo alike.
void declareCuttingOrder(DocumentEngine &engine);
// The coupons of a saved cutting order as the ticket template reads them.
QStandardItemModel *couponModel(Database &db, const QString &sno, QObject *parent);
// A short server list read once into a form: `cols` columns of `q`, trimmed.
void fillModel(QStandardItemModel *m, QSqlQuery q, int cols);
} // namespace payroll

// The cutting order (裁床单): a style cut on one table, its sizes in marker
// order, a line per colour and, per size, the bundle's number and pieces.
class TJJ_CCForm : public TBFrmMulDataSetForm {
    Q_OBJECT
public:
    explicit TJJ_CCForm(ModuleHost &host, QWidget *parent = nullptr);
    ~TJJ_CCForm() override;
    void InitForm() override;
    void NewDocument() override;
    void ReopenLocal() override;
    void SetBrowseMode(bool browse) override;
    bool CheckBeforeSave() override;
    bool CheckDocumentDate(const QDate &date) override;
    void DoPrint() override;

    // The entry steps, as Enter in their boxes runs them.
    void EdtNameKeyPress();   // the cutting number: warns when another order has it
    void DBEdit2KeyPress();   // the size order: the group headings
    void ColorGridDblClick(); // the chosen colour into the first line without one
    void Edit4KeyPress();     // a bundle-number range into a size column
    void Edit2KeyPress();     // layers: the pieces of every bundle of a line

    void ResetSizeHeadings();
    void ApplySizeHeadings(const QStringList &sizes);
    // Pieces of the lines that will be stored (those with a colour).
    int pieceTotal() const;

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;
    QTableView *ColorGrid = nullptr;
    QStandardItemModel *ColorTable = nullptr;
    QStringList sizes;

private:
    QString headerText(const QString &field) const;
    void showTotal();
};

} // namespace modista
