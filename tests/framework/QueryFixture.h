/*
 * Builds a small module, qryfixture, whose one migration creates QryItem, the view vQryItem and
 * five rows, together with the FormInfo row TST01 and its DataGrid layout. queryFixtureCatalog
 * joins it with the form-settings module on top of the core. TestQueryForm is a TBaseQryForm over
 * vQryItem. Its constructor sets the SQL, lets a setup callback change it before InitForm, and can
 * run the query at once. OpenRecord only records the rows it is given.
 */
#pragma once
// A small list of its own for the query form and layout tests: a table, a
// view over it, a FormInfo row and a stored layout.
#include "BFrmQry.h"
#include "FormSettingsModule.h"
#include "LazyQueryModel.h"
#include "Workstation.h"

namespace modista::test {

inline ModuleDef queryFixtureModule()
{
    ModuleDef m;
    m.name = QStringLiteral("qryfixture");
    Migration schema;
    schema.version = 1;
    schema.apply = [](Database &db) {
        // Only the CREATE TABLE passes through db.sql, which receives the {DATE} and {MONEY}
        // placeholders; the view text has none.
        db.exec(db.sql(QStringLiteral(
            "CREATE TABLE QryItem (ID INTEGER NOT NULL PRIMARY KEY, SNO VARCHAR(20), MateID VARCHAR(20), "
            "MateName VARCHAR(50), SDate {DATE}, Qty INTEGER, fMoney {MONEY}, State VARCHAR(10), "
            "Selected SMALLINT NOT NULL DEFAULT 0)")));
        db.exec(QStringLiteral("CREATE VIEW vQryItem AS SELECT SNO, MateID, MateName, SDate, Qty, fMoney, State, "
                               "Selected FROM QryItem"));
        struct Row { int id; const char *sno, *mate, *name, *date; int qty; const char *money, *state; };
        // The rows hold cases that filters must handle: a quote in a name, a lowercase code beside
        // an uppercase one, and a percent sign and underscores, which SQL LIKE treats as
        // wildcards.
        const Row rows[] = {
            {1, "RK-0001", "A01", "蓝布", "2024-01-05", 10, "100.50", "未审核"},
            {2, "RK-0002", "A02", "O'Neil 红布", "2024-01-20", 5, "20.25", "已审核"},
            {3, "RK-0003", "B01", "纽扣", "2024-02-03", 100, "7", "未审核"},
            {4, "RK-0004", "a01", "白布 50%", "2024-02-28", 1, "0.1", "已审核"},
            {5, "RK-0005", "C_1", "布_边", "2024-03-01", 5, "3", "未审核"},
        };
        // Values are bound as parameters, so the quote in O'Neil needs no escaping. Dates and
        // money go in as text.
        for (const Row &r : rows)
            db.exec(QStringLiteral("INSERT INTO QryItem (ID, SNO, MateID, MateName, SDate, Qty, fMoney, State) "
                                   "VALUES (?,?,?,?,?,?,?,?)"),
                    {r.id, QString::fromUtf8(r.sno), QString::fromUtf8(r.mate), QString::fromUtf8(r.name),
                     QString::fromUtf8(r.date), r.qty, QString::fromUtf8(r.money), QString::fromUtf8(r.state)});
    };
    m.migrations << schema;
    FormInfoRow f;
    f.FormID = QStringLiteral("TST01");
    f.FormName = f.Caption = QStringLiteral("测试查询");
    f.LeiXing = QStringLiteral("仓库进销存");
    f.Grid1 = QStringLiteral("DataGrid");
    m.forms << f;
    // the layout shows the name before the code and hides the state
    struct Col { const char *field, *title; bool visible; };
    // The list order is the column order, so MateName comes before MateID, and State is hidden.
    for (const Col &c : {Col{"SNO", "单号", true}, {"MateName", "物料名称", true}, {"MateID", "物料编号", true},
                         {"SDate", "日期", true}, {"Qty", "数量", true}, {"fMoney", "金额", true},
                         {"State", "状态", false}, {"Selected", "选", true}}) {
        SysGridRow g;
        g.formNo = QStringLiteral("TST01");
        g.gridName = QStringLiteral("DataGrid");
        g.fieldName = QString::fromUtf8(c.field);
        g.title = QString::fromUtf8(c.title);
        g.visible = c.visible;
        m.grids << g;
    }
    return m;
}

inline ModuleCatalog queryFixtureCatalog()
{
    return coreWith({formSettingsModule(), queryFixtureModule()});
}

// A module list over the fixture view, as a module form would set it up.
class TestQueryForm : public TBaseQryForm {
public:
    explicit TestQueryForm(ModuleHost &host, const std::function<void(TestQueryForm &)> &setup = {},
                           bool run = false)
        : TBaseQryForm(host)
    {
        SetFormID(QStringLiteral("TST01"));
        SqlSelect = QStringLiteral("select * from vQryItem");
        SqlOrder = QStringLiteral(" order by SNO");
        SumSQL = QStringLiteral("select count(*) as Cnt, sum(Qty) as SumQty, sum(fMoney) as SumMoney from vQryItem");
        // setup runs after the defaults and before InitForm, so it can replace SqlSelect, SqlOrder
        // or SumSQL before the form is built.
        if (setup)
            setup(*this);
        InitForm();
        // With run set, the query starts from the constructor, before the test gets the form.
        if (run)
            RunQuery();
    }
    // Every row's shown text of one field, after reading all pages.
    QStringList shown(const QString &field)
    {
        // Rows arrive page by page, so every page is read first; without this only the first page
        // would be listed.
        MDataSet->fetchAll();
        QStringList out;
        const int c = MDataSet->fieldIndex(field);
        for (int r = 0; r < MDataSet->rowCount(); ++r)
            out << MDataSet->data(MDataSet->index(r, c)).toString();
        return out;
    }
    // Opening only records the row, so tests can check which rows were opened without another form
    // appearing.
    void OpenRecord(const QVariantMap &row) override { opened << row; }
    QList<QVariantMap> opened;
};

} // namespace modista::test
