// A stored grid layout over a module's own cell drawing and editors.
#include "QueryFixture.h"
#include "BFrmMulDataSet.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

namespace {

// A document whose lines have a code, a quantity and a price the layout
// makes read-only.
ModuleDef gridDocumentModule()
{
    ModuleDef m;
    m.name = "griddoc";
    // Both tables come from one migration numbered 1; GridDtl supplies the MateID, Qty and Price
    // columns that the layout rows below name.
    m.migrations << Migration::statements(1, {
        "CREATE TABLE GridMst (SNO VARCHAR(30) NOT NULL PRIMARY KEY, SDate {DATE}, Writer VARCHAR(50), "
        "State VARCHAR(10), ShenHe SMALLINT NOT NULL DEFAULT 0)",
        "CREATE TABLE GridDtl (SYSNO {ID}, SNO VARCHAR(30) NOT NULL, LineID INTEGER, MateID VARCHAR(20), "
        "Qty {MONEY}, Price {MONEY})",
    });
    // The form row ties FormID GRD01 and grid name DataGrid to the SysGrid rows built below, which
    // share the same formNo and gridName; the edit test opens it through SetFormID("GRD01").
    FormInfoRow f;
    f.FormID = "GRD01";
    f.FormName = f.Caption = "表格单";
    f.TBName1 = "GridMst";
    f.TBName2 = "GridDtl";
    f.Grid1 = "DataGrid";
    f.XNOStyle = 1;
    f.XNO = "GD";
    f.XNOBegin = "1";
    f.XNOLength = 4;
    f.LoadStyle = "1,1";
    m.forms << f;
    // Three layout rows: MateID drawn in clBlue, which the edit test expects as pure blue (0, 0,
    // 255); Qty aligned "中", which it expects as Qt::AlignCenter; and Price read-only, so
    // double-clicking it opens no editor.
    struct Col { const char *field; const char *align; const char *color; bool readOnly; };
    for (const Col &c : {Col{"MateID", "", "clBlue", false}, {"Qty", "中", "clWindowText", false},
                         {"Price", "", "clWindowText", true}}) {
        SysGridRow g;
        g.formNo = "GRD01";
        g.gridName = "DataGrid";
        g.fieldName = c.field;
        g.title = c.field;
        g.cellAlign = c.align;
        g.fontColor = c.color;
        g.readOnly = c.readOnly;
        m.grids << g;
    }
    m.workTables << "GridMst" << "GridDtl";
    return m;
}

// What a module draws and edits with: its own brackets round the text of
// the `shaped` fields, and a pick list of codes on MateID; any other column
// edits as usual.
class ModuleDelegate : public QStyledItemDelegate {
public:
    // `field` maps a view column number to its field name and is called on every paint and edit,
    // so whatever it captures must stay valid while the grid lives; `shaped` lists the fields
    // whose display text gets brackets.
    ModuleDelegate(std::function<QString(int)> field, QStringList shaped, QObject *parent)
        : QStyledItemDelegate(parent), m_field(std::move(field)), m_shaped(std::move(shaped))
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The comparison ignores case, so a field name reported in lower case still gets the pick
        // list; any other column gets the base class editor.
        if (m_field(index.column()).compare("MateID", Qt::CaseInsensitive) != 0)
            return QStyledItemDelegate::createEditor(parent, option, index);
        // The combo is parented to the view's editor parent and offers exactly three codes; the
        // edit test checks for a count of 3.
        auto *box = new QComboBox(parent);
        box->addItems({"M1", "M2", "M3"});
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // qobject_cast tells this delegate's own combo apart from editors the base class made for
        // other columns, which keep the base handling.
        if (auto *box = qobject_cast<QComboBox *>(editor))
            box->setCurrentText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The combo's current text is written straight into the model, so after Tab closes the
        // editor, the line holds exactly the picked code.
        if (auto *box = qobject_cast<QComboBox *>(editor))
            model->setData(index, box->currentText());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Brackets are added only when the base class set HasDisplay, that is, when the cell has
        // display data; for example, Qty's "10" becomes "‹10›", while a cell with no display data
        // is left as it is.
        if (option->features.testFlag(QStyleOptionViewItem::HasDisplay)
            && m_shaped.contains(m_field(index.column()), Qt::CaseInsensitive))
            option->text = "‹" + option->text + "›";
    }

private:
    std::function<QString(int)> m_field;
    QStringList m_shaped;
};

// When and where the module sets its delegate, against the layout's apply.
enum class Set { Nothing, GridBefore, GridAfter, ColumnsBefore, ColumnsAfter };

// `what` labels the SCOPED_TRACE, so a failure names the setup that caused it.
struct Way {
    const char *what;
    Set set;
};

const Way kWays[] = {{"no module delegate", Set::Nothing},
                     {"grid delegate set before", Set::GridBefore},
                     {"grid delegate set after", Set::GridAfter},
                     {"column delegates set before", Set::ColumnsBefore},
                     {"column delegates set after", Set::ColumnsAfter}};

// The two "before" ways install the delegate before the layout is first applied (RunQuery or
// InitForm); the rest install it after the form is shown, so both orders are tested against the
// layout.
bool before(Set s)
{
    return s == Set::GridBefore || s == Set::ColumnsBefore;
}

// `field` names the grid's columns 0 to `columns` - 1.
void setDelegates(QTableView *grid, Set set, const QStringList &fields, const std::function<QString(int)> &field,
                  int columns)
{
    // With Set::Nothing the grid keeps whatever delegate the layout gave it, which gives the plain
    // text the checks compare against.
    if (set == Set::Nothing)
        return;
    // One delegate, owned by the grid, serves either the whole grid or every matching column.
    auto *d = new ModuleDelegate(field, fields, grid);
    if (set == Set::GridBefore || set == Set::GridAfter) {
        // As the grid-wide delegate it still brackets only the `fields` and gives the pick list
        // only on MateID, so the other columns look and edit as they would with the base class.
        grid->setItemDelegate(d);
        return;
    }
    // Each listed field is matched, ignoring case, against every column 0 to `columns` - 1; for
    // example, {"SDate", "Qty"} puts the delegate on those two columns only, and unmatched names
    // set nothing.
    for (const QString &f : fields)
        for (int c = 0; c < columns; ++c)
            if (field(c).compare(f, Qt::CaseInsensitive) == 0)
                grid->setItemDelegateForColumn(c, d);
}

void showForm(QWidget &form)
{
    // A fixed size and a wait for exposure put the cells on screen, so visualRect and mouse clicks
    // land on real cells.
    form.resize(1000, 600);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
}

// What a person does to edit a cell.
QWidget *doubleClick(QTableView *grid, const QModelIndex &index)
{
    // The view reports the editor it opened on `index` through indexWidget; the result is null
    // when the double-click opened none, as on a read-only column.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    return grid->indexWidget(index);
}

// Matches the clBlue colour that the layout rows give.
const QColor kBlue(0, 0, 255);

} // namespace

class GridComposeTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        startWorkstation(coreWith({formSettingsModule(), queryFixtureModule(), gridDocumentModule()}));
        // TST01's layout centres Qty and colours SDate blue, the two looks the list test expects
        // to survive the module delegate.
        db().exec("update SysGrid set CAlign='中' where FormNO='TST01' and FieldName='Qty'");
        db().exec("update SysGrid set FontColor='clBlue' where FormNO='TST01' and FieldName='SDate'");
        pub->WorkDate = QDate(2026, 3, 7);
    }
};

TEST_P(GridComposeTest, ListShowsTheModuleTextWithTheLayoutsAlignmentAndColour)
{
    for (const Way &way : kWays) {
        SCOPED_TRACE(way.what);
        TestQueryForm f(*host);
        // before the list has run, a module knows its columns from its view
        LazyQueryModel probe;
        probe.setQuery(db(), "select * from vQryItem where 1=0");
        const auto field = [&probe](int c) { return probe.fieldName(c); };
        const QStringList fields{"SDate", "Qty"};
        if (before(way.set))
            setDelegates(f.DataGrid, way.set, fields, field, probe.columnCount());
        f.RunQuery();
        showForm(f);
        if (!before(way.set))
            setDelegates(f.DataGrid, way.set, fields, field, probe.columnCount());
        // The view is repainted after the delegates change, before each cell's look is read.
        f.DataGrid->viewport()->repaint();

        // Each check expects the module's bracketed text, the layout's centre alignment on Qty and
        // blue only on SDate in the same cells, and the first row's quantity to be 10.
        const auto check = [&](const char *when) {
            SCOPED_TRACE(when);
            const QModelIndex date = f.MDataSet->index(0, f.MDataSet->fieldIndex("SDate"));
            const QModelIndex qty = f.MDataSet->index(0, f.MDataSet->fieldIndex("Qty"));
            const QString plainDate = f.MDataSet->data(date).toString();
            const QStyleOptionViewItem d = cellLook(f.DataGrid, date), q = cellLook(f.DataGrid, qty);
            EXPECT_EQ(d.text, way.set == Set::Nothing ? plainDate : "‹" + plainDate + "›");
            EXPECT_EQ(q.text, way.set == Set::Nothing ? "10" : "‹10›");
            EXPECT_EQ(q.displayAlignment, Qt::AlignCenter) << "a number, centred by the layout";
            EXPECT_EQ(d.palette.color(QPalette::Text), kBlue);
            EXPECT_NE(q.palette.color(QPalette::Text), kBlue);
        };
        check("applied");
        // Reloading the layout and rerunning the query must each keep the module delegate in place
        // under the layout.
        f.ReloadGridLayout();
        f.DataGrid->viewport()->repaint();
        check("reloaded");
        f.RunQuery();
        f.DataGrid->viewport()->repaint();
        check("run again");
    }
}

TEST_P(GridComposeTest, DocumentLinesEditThroughTheModuleAndReadOnlyColumnsStayShut)
{
    for (const Way &way : kWays) {
        SCOPED_TRACE(way.what);
        TBFrmMulDataSetForm f(*host);
        f.SetFormID("GRD01");
        // the work copy's lines have the server table's columns
        const QSqlRecord line = db().exec("select * from GridDtl where 1=0").record();
        const auto field = [line](int c) { return line.fieldName(c); };
        const QStringList fields{"MateID", "Qty", "Price"};
        if (before(way.set))
            setDelegates(f.DataGrid, way.set, fields, field, line.count());
        f.InitForm();
        showForm(f);
        if (!before(way.set))
            setDelegates(f.DataGrid, way.set, fields, field, line.count());
        f.act.FileNew->trigger();
        ASSERT_EQ(f.DetailQuery->rowCount(), 1);
        // A known price lets the check confirm that double-clicking the read-only column neither
        // opened an editor nor changed the value.
        f.setLineValue(0, "Price", 2.5);

        const auto check = [&](const char *when, const QString &pick) {
            SCOPED_TRACE(when);
            QTableView *grid = f.DataGrid;
            const QModelIndex mate = f.DetailQuery->index(0, f.DetailQuery->fieldIndex("MateID"));
            const QModelIndex qty = f.DetailQuery->index(0, f.DetailQuery->fieldIndex("Qty"));
            const QModelIndex price = f.DetailQuery->index(0, f.DetailQuery->fieldIndex("Price"));

            EXPECT_EQ(doubleClick(grid, price), nullptr) << "read-only in the layout";
            EXPECT_EQ(f.lineValue(0, "Price").toDouble(), 2.5);
            EXPECT_NE(doubleClick(grid, qty), nullptr) << "editable";

            QWidget *editor = doubleClick(grid, mate);
            auto *box = qobject_cast<QComboBox *>(editor);
            // Without a module delegate MateID still edits, but through the grid's usual editor
            // rather than a combo.
            if (way.set == Set::Nothing) {
                EXPECT_NE(editor, nullptr);
                EXPECT_EQ(box, nullptr);
            } else {
                ASSERT_NE(box, nullptr) << "the module's pick list";
                EXPECT_EQ(box->count(), 3);
                box->setCurrentText(pick);
                // Tab commits through setModelData and closes the editor; the line then holds the
                // picked code and the cell shows it in brackets.
                QTest::keyClick(box, Qt::Key_Tab);
                EXPECT_EQ(grid->indexWidget(mate), nullptr) << "closed by Tab";
                EXPECT_EQ(f.lineValue(0, "MateID").toString(), pick);
                EXPECT_EQ(cellLook(grid, mate).text, "‹" + pick + "›");
            }
            // Whatever the delegate, the layout's blue on MateID and the centre alignment on Qty
            // still apply.
            EXPECT_EQ(cellLook(grid, mate).palette.color(QPalette::Text), kBlue);
            EXPECT_EQ(cellLook(grid, qty).displayAlignment, Qt::AlignCenter);
        };
        check("applied", "M2");
        f.ReloadGridLayout();
        // A different code after the reload shows that the second commit really went through the
        // delegate rather than leaving the earlier value.
        check("reloaded", "M3");
        // Cancelling drops the new document before the next way builds a fresh form.
        f.act.FileCancle->trigger();
    }
}

MODISTA_ON_EACH_BACKEND(GridComposeTest);

// The case table shows the result: without module shaping, the layout's formatting gives "12.50";
// when the module brackets FRMMONEY, its text is built from the value as stored, "‹12.5›"; the
// right alignment from "右" holds in every case.
TEST(GridLayoutFormats, AmountPlacesWhereTheModuleShowsTheValueAsItComes)
{
    struct Case { const char *what; bool module; QStringList shaped; const char *text; };
    const Case cases[] = {{"no module delegate", false, {}, "12.50"},
                          {"module shapes another column", true, {"Name"}, "12.50"},
                          {"module shapes the amount", true, {"FRMMONEY"}, "‹12.5›"}};
    for (const Case &c : cases) {
        QStandardItemModel model(1, 2);
        model.setHorizontalHeaderLabels({"Name", "FRMMONEY"});
        model.setData(model.index(0, 0), "布");
        model.setData(model.index(0, 1), 12.5);
        QTableView grid;
        grid.setModel(&model);
        if (c.module)
            grid.setItemDelegate(new ModuleDelegate(
                [&model](int col) { return model.headerData(col, Qt::Horizontal, kFieldNameRole).toString(); },
                c.shaped, &grid));
        GridColumn name, money;
        name.fieldName = "Name";
        money.fieldName = "FRMMONEY";
        money.cellAlign = "右";
        applyGridColumns({name, money}, true, 2, &grid);
        const QStyleOptionViewItem look = cellLook(&grid, model.index(0, 1));
        EXPECT_EQ(look.text.toStdString(), c.text) << c.what;
        EXPECT_EQ(look.displayAlignment, Qt::AlignRight | Qt::AlignVCenter) << c.what;
    }
}
