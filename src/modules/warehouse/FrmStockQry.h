#pragma once
#include "BFrmQry.h"

class QCheckBox;
class QComboBox;
class QDateEdit;

namespace modista {

// The fields a material or stock row writes into a document line: mode 4
// code, name, specification, unit (and the average price from stock);
// mode 5 also the book quantity. Empty when the row has no code.

// The lines of goods-in, goods-out or stock-take notes with their headers.
class TStockDocQryForm : public TBaseQryForm {
    Q_OBJECT
public:
    TStockDocQryForm(ModuleHost &host, const QString &formId, const QString &view, const QString &docFormId,
                     QWidget *parent = nullptr);
    void DoPrint() override;
    // The document of the row, opened in its form through the main window.
    void OpenRecord(const QVariantMap &row) override;

    QLineEdit *SupID = nullptr;
    QLineEdit *MateID = nullptr;
    QComboBox *ClassName = nullptr;
    QComboBox *Dept = nullptr;
    QComboBox *Stor = nullptr;
    QDateEdit *DTP1 = nullptr;
    QDateEdit *DTP2 = nullptr;

protected:
    void addSupplierFilter();
    void addMaterialFilter();
    void addClassFilter();
    void addDateFilters();
    void addDocumentSums();

private:
    QString m_docFormId;
};

class TStockInQryForm : public TStockDocQryForm {
    Q_OBJECT
public:
    explicit TStockInQryForm(ModuleHost &host, QWidget *parent = nullptr);
};

class TStockOutQryForm : public TStockDocQryForm {
    Q_OBJECT
public:
    explicit TStockOutQryForm(ModuleHost &host, QWidget *parent = nullptr);
};

class TStockCheckQryForm : public TStockDocQryForm {
    Q_OBJECT
public:
    explicit TStockCheckQryForm(ModuleHost &host, QWidget *parent = nullptr);
};

// Closing results per period, warehouse and material.
class TStockJZQryForm : public TBaseQryForm {
    Q_OBJECT
public:
    explicit TStockJZQryForm(ModuleHost &host, QWidget *parent = nullptr);
    void RunQuery() override;
    void DoPrint() override;

    QLineEdit *MateID = nullptr;
    QComboBox *Stor = nullptr;
    QComboBox *SNO = nullptr;
    QCheckBox *cbWrong = nullptr;
};

// Current stock; also the stock pick list of goods-out (mode 4) and the
// stock-take (mode 5).
class TStockNumQryForm : public TBaseQryForm {
    Q_OBJECT
public:
    explicit TStockNumQryForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    void DataSelExecute() override;
    void OpenRecord(const QVariantMap &row) override;

    QComboBox *ClassName = nullptr;
    QComboBox *Stor = nullptr;
};

} // namespace modista
