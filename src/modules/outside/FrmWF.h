#pragma once
#include "BFrmMulDataSet.h"
#include "BFrmQry.h"
#include "outside/OutsidePosting.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QStandardItemModel;
class QTableView;

namespace modista {

class TPICFrame;

// What the order, the return and the receipt share: the factory and process
// header, lines numbered on the server, the style's picture, the import.
class TWFDocForm : public TBFrmMulDataSetForm, public PickTarget {
    Q_OBJECT
public:
    TWFDocForm(ModuleHost &host, outside::WFKind kind, QWidget *parent = nullptr);
    ~TWFDocForm() override;
    void InitForm() override;
    void NewDocument() override;
    void ReopenLocal() override;
    bool BeforeLinePost(int row) override;
    bool SaveDocument() override;
    // Lines picked in the order history or the order-line pick dialog.
    void appendRow(const QVariantMap &row) override;
    // "引入": the order lines of the customer-order pick list.
    void importLines();
    // The factory's code typed or picked: its short name, and on the
    // receipt its lines awaiting receipt; false for a code no factory has.
    bool takeFactory(const QString &code);
    // The header the printout shows, as variables of the template.
    void fillReportVars();
    void DoPrint() override;

    QLineEdit *EdtKNO = nullptr;
    QComboBox *cbGX = nullptr;
    TPICFrame *PICFrame = nullptr;
    QAction *btnAll = nullptr;

protected:
    virtual void factoryChosen(const QString &code) { Q_UNUSED(code) }
    void showPicture(int row);
    // The line a picked row goes to.
    int lineForPick();
    outside::WFKind m_kind;

private:
    std::unique_ptr<outside::WFWriter> m_writer;
    bool m_filling = false;
};

class TWFForm : public TWFDocForm {
    Q_OBJECT
public:
    explicit TWFForm(ModuleHost &host, QWidget *parent = nullptr);
    void NewLine(int row) override;
    bool BeforeLinePost(int row) override;

private:
    // the style, colour and price of the last line kept
    QString m_style, m_colour;
    QVariant m_price;
};

class TWFBackForm : public TWFDocForm {
    Q_OBJECT
public:
    explicit TWFBackForm(ModuleHost &host, QWidget *parent = nullptr);
};

// The goods-received note, with the factory's lines awaiting receipt to
// take lines from.
class TWFInForm : public TWFDocForm {
    Q_OBJECT
public:
    explicit TWFInForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    void NewDocument() override;
    // Reads the factory's sent lines of the date range again.
    void loadAwaiting(const QString &factory);
    // "仅仅显示未收齐" applied to the rows read.
    void applyOwedFilter();
    void DBGrid1TitleClick(int column);
    // Takes the list's row as a new line of the note.
    void DBGrid1DblClick(int row);

    QTableView *DBGrid1 = nullptr;
    QStandardItemModel *Awaiting = nullptr;
    QDateEdit *DTP1 = nullptr, *DTP2 = nullptr;
    QCheckBox *cbQian = nullptr;

protected:
    void factoryChosen(const QString &code) override { loadAwaiting(code); }

private:
    int m_sortColumn = -1;
    bool m_sortAsc = true;
};

// The line lists of the three documents, each opening its document.
class TWFQryForm : public TBaseQryForm {
    Q_OBJECT
public:
    TWFQryForm(ModuleHost &host, const QString &formId, const QString &view, const QString &docFormId,
               QWidget *parent = nullptr);
    explicit TWFQryForm(ModuleHost &host, QWidget *parent = nullptr);
    void OpenRecord(const QVariantMap &row) override;
    void DoPrint() override;

    QLineEdit *KNO = nullptr, *ID = nullptr;
    QDateEdit *DTP1 = nullptr, *DTP2 = nullptr;
    QComboBox *GX = nullptr;
    TPICFrame *PICFrame = nullptr;

protected:
    void addFilters(int days);
    QString m_docFormId;
};

class TWFBackQryForm : public TWFQryForm {
    Q_OBJECT
public:
    explicit TWFBackQryForm(ModuleHost &host, QWidget *parent = nullptr);
};

class TWFInQryForm : public TWFQryForm {
    Q_OBJECT
public:
    explicit TWFInQryForm(ModuleHost &host, QWidget *parent = nullptr);
};

// The progress of every sent line, its receipts below, and "结单".
class TWFRateForm : public TWFQryForm {
    Q_OBJECT
public:
    explicit TWFRateForm(ModuleHost &host, QWidget *parent = nullptr);
    void RunQuery() override;
    void OpenRecord(const QVariantMap &row) override { Q_UNUSED(row) }
    // "结单" of the current row; true when the server took it.
    bool closeCurrentLine();
    void showReceipts();

    QCheckBox *cbOpenOnly = nullptr;
    QTableView *MXGrid = nullptr;
    QAction *FormShenHe = nullptr;
};

// What each factory still owes, printed a factory a sheet.
class TWFOwedForm : public TWFQryForm {
    Q_OBJECT
public:
    explicit TWFOwedForm(ModuleHost &host, QWidget *parent = nullptr);
    void OpenRecord(const QVariantMap &row) override { Q_UNUSED(row) }
};

} // namespace modista
