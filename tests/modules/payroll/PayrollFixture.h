#pragma once
#include "Database.h"
#include "DocumentDriver.h"
#include "TestSupport.h"
#include "Workstation.h"
#include "catalogue/CatalogueModule.h"
#include "payroll/FrmJJ_CC.h"
#include "payroll/PayrollModule.h"

#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QSqlTableModel>

namespace modista::test {

inline ModuleCatalog payrollCatalog()
{
    return coreWith(catalogue::modules() + payroll::modules());
}

// Style A1 (S/M/L) priced for three processes (P1 前片 0.35, P2 上领 0.50,
// P3 锁边 0, left unpriced), style B2 without a price list; colours 红 蓝 白;
// workers E1 张三 and E2 李四.
inline void seedPayroll(Database &db)
{
    db.exec("insert into ChanPin (ID, WeiList) values ('A1', 'S/M/L'), ('B2', '')");
    db.exec("insert into Color (Name) values ('红'), ('蓝'), ('白')");
    db.exec("insert into JJ_GX (ID, Name) values ('P1', '前片'), ('P2', '上领'), ('P3', '锁边')");
    db.exec("insert into JJ_Employeer (ID, Name, LeiXing) values ('E1', '张三', '计件'), ('E2', '李四', '计件')");
    db.exec("insert into JJ_ProdGXMst (SNO, SDate, ProdID, ShenHe, State) values ('GJ1', '2026-03-01', 'A1', 1, '已审核')");
    db.exec("insert into JJ_ProdGXDtl (SNO, LineID, GXName, Price) values ('GJ1', 1, '前片', 0.35), "
            "('GJ1', 2, '上领', 0.5), ('GJ1', 3, '锁边', 0)");
}

class PayrollTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        startWorkstation(payrollCatalog(), seedPayroll, payroll::registerForms);
        pub->WorkDate = QDate(2026, 3, 10);
    }

    static void type(QLineEdit *box, const QString &text) { box->setText(text); }
    static QLineEdit *box(QWidget &form, const char *name) { return form.findChild<QLineEdit *>(name); }

    // A cutting order of style A1 typed as at the cutting table: colours by
    // double click, bundles by range per size column, pieces by layers.
    // `ranges` one per size column, `layers` one per colour line.
    QString cutOrder(TJJ_CCForm &f, const QString &ccno, const QStringList &colours, const QStringList &ranges,
                     const QList<int> &layers, const QString &sizeList = "S/M/L")
    {
        f.NewDocument();
        type(box(f, "ProdID"), "A1");
        type(box(f, "CCNO"), ccno);
        type(box(f, "SizeList"), sizeList);
        f.DBEdit2KeyPress();
        for (int i = 0; i < colours.size(); ++i) {
            f.DataGrid->setCurrentIndex(f.DetailQuery->index(i, f.DetailQuery->fieldIndex("Color")));
            const auto hit = f.ColorTable->match(f.ColorTable->index(0, 0), Qt::DisplayRole, colours[i], 1, Qt::MatchExactly);
            f.ColorGrid->setCurrentIndex(hit.value(0));
            f.ColorGridDblClick();
        }
        for (int c = 0; c < ranges.size(); ++c) {
            type(f.Edit3, QString::number(c + 1));
            type(f.Edit4, ranges[c]);
            f.Edit4KeyPress();
        }
        for (int i = 0; i < layers.size(); ++i) {
            type(f.Edit1, QString::number(i + 1));
            type(f.Edit2, QString::number(layers[i]));
            f.Edit2KeyPress();
        }
        if (!f.CheckBeforeSave()) {
            ADD_FAILURE() << "the cutting order was refused: " << prompts.lastText().toStdString();
            return {};
        }
        if (!f.SaveDocument())
            return {};
        return f.SNO;
    }
};

} // namespace modista::test
