/*
 * Tests the grid layout editor TChangeGridForm, its form chooser, how a query form opens it, the
 * form settings editor TFormValueForm, and the checkFormSettings rules, all against the SysGrid,
 * FormInfo and QX tables of the query fixture catalog. The editor works on a private copy of a
 * grid's SysGrid rows (work().rows), shown through GridLayoutModel. A save replaces the stored
 * rows for one form and grid only after a confirmation. Scripted answers in prompts.answers drive
 * the confirmations, and prompts.shown records every message, so most tests check the table and
 * the messages after each click. TEST_P suites run once for each backend.
 */
#include "QueryFixture.h"
#include "ChangeGrid.h"
#include "FrameFormName.h"
#include "FrmValue.h"
#include "GridLayout.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

namespace {

// The exact text the prompter shows when the admin user lacks a right; tests compare it whole
// against the shown texts.
const QString kNoRight = QStringLiteral("很抱歉，你并没有操作此功能的权限。");

// Linear search of the editor's work copy by FieldName. It returns -1 when the field is absent,
// and cell() passes that on unchanged.
int rowOf(TChangeGridForm &editor, const QString &field)
{
    for (int r = 0; r < editor.work().rows.size(); ++r)
        if (editor.work().rows[r].FieldName == field)
            return r;
    return -1;
}

// Assumes the model's rows follow work().rows in the same order, so a work-copy row number is also
// a model row.
QModelIndex cell(TChangeGridForm &editor, const QString &field, int column)
{
    return editor.model()->index(rowOf(editor, field), column);
}

// The shown columns of a grid in display order, by title.
QStringList shownTitles(QTableView *grid)
{
    // Walks visual positions rather than model columns. The result follows the display order that
    // ApplyGridLayout set, and hidden sections are skipped.
    QStringList out;
    QHeaderView *h = grid->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical))
            out << grid->model()->headerData(logical, Qt::Horizontal).toString();
    }
    return out;
}

} // namespace

// Each test starts a workstation over the query fixture catalog, which holds form TST01 with an
// eight-row DataGrid layout.
class GridLayoutTest : public WorkstationTest {
protected:
    void SetUp() override { startWorkstation(queryFixtureCatalog()); }
    // The column name is spliced into the SQL with arg() because a column name cannot be a bound
    // parameter; every call here passes a literal name. Only the admin user's row for the given
    // form is changed.
    void setRight(const char *form, const char *column, int on)
    {
        db().exec(QStringLiteral("update QX set %1=? where UserID='admin' and FormID=?").arg(QLatin1String(column)),
                  {on, QString::fromLatin1(form)});
    }
    // Reads the stored (not the work-copy) title, so a test can see whether a save reached the
    // table.
    QString storedTitle(const QString &field, const QString &grid = "DataGrid")
    {
        return db().scalar("select MyTitle from SysGrid where FormNO='TST01' and GridName=? and FieldName=?",
                           {grid, field}).toString();
    }
    void addGrid2()
    {
        for (auto [field, line] : {std::pair{"SNO", 1}, {"Qty", 2}})
            db().exec("insert into SysGrid (FormNO, GridName, DefLineID, FieldName, DefTitle, DefWidth, MyTitle, "
                      "MyLineID, VisibleYN, MyWidth) values ('TST01', 'Grid2', ?, ?, ?, 80, ?, ?, 1, 80)",
                      {line, field, field, field, line});
    }
};

// One editing session end to end: browse, edit, reject bad values, save, then apply the stored
// layout to a real table view.
TEST_P(GridLayoutTest, EditedLayoutIsStoredAndShownByTheGrid)
{
    TChangeGridForm editor(db());
    editor.LoadGridRows("TST01", "DataGrid");
    EXPECT_EQ(editor.windowTitle(), "界面/表格属性");
    // Collects field names in work-copy order; the expected list has the visible columns by line
    // first and the one hidden column last.
    QStringList fields;
    for (const SysGridRecord &r : editor.work().rows)
        fields << r.FieldName;
    EXPECT_EQ(fields, QStringList({"SNO", "MateName", "MateID", "SDate", "Qty", "fMoney", "Selected", "State"}))
        << "shown columns first, the hidden one after";
    EXPECT_EQ(editor.BoxGrid->currentText(), "DataGrid");

    // browsing: nothing changes, save and the align buttons are off
    EXPECT_FALSE(editor.model()->setData(cell(editor, "SNO", GridLayoutModel::MyTitle), "x"));
    // Before BtnEdit the editor is read-only: setData refuses changes, and save and the align
    // buttons stay off.
    EXPECT_FALSE(editor.BtnSave->isEnabled());
    EXPECT_FALSE(editor.BtnLeft->isEnabled());
    // Entering edit mode locks the grid combo and the form chooser, so the rows being edited
    // cannot be swapped for another grid mid-edit.
    editor.BtnEdit->click();
    ASSERT_TRUE(editor.editing());
    EXPECT_FALSE(editor.BoxGrid->isEnabled());
    EXPECT_FALSE(editor.FraFormName1->isEnabled());

    GridLayoutModel *m = editor.model();
    EXPECT_TRUE(m->setData(cell(editor, "MateID", GridLayoutModel::MyTitle), "编码"));
    EXPECT_TRUE(m->setData(cell(editor, "MateID", GridLayoutModel::MyLineID), "0"));
    EXPECT_TRUE(m->setData(cell(editor, "SNO", GridLayoutModel::MyWidth), "120"));
    // A click on the VisibleYN cell toggles only that row: Qty turns to an empty mark while SNO
    // keeps its tick.
    emit editor.DBGrid1->clicked(cell(editor, "Qty", GridLayoutModel::VisibleYN));
    EXPECT_EQ(m->data(cell(editor, "Qty", GridLayoutModel::VisibleYN)).toString(), "");
    EXPECT_EQ(m->data(cell(editor, "SNO", GridLayoutModel::VisibleYN)).toString(), "√");
    // The align buttons act only when the current cell is in the CAlign column; in any other
    // column they change nothing.
    editor.DBGrid1->setCurrentIndex(cell(editor, "fMoney", GridLayoutModel::CAlign));
    editor.BtnRight->click();
    EXPECT_EQ(m->data(cell(editor, "fMoney", GridLayoutModel::CAlign)).toString(), "右");
    editor.DBGrid1->setCurrentIndex(cell(editor, "fMoney", GridLayoutModel::MyTitle));
    editor.BtnLeft->click(); // not an alignment column: nothing
    EXPECT_EQ(m->data(cell(editor, "fMoney", GridLayoutModel::MyTitle)).toString(), "金额");

    // unfit values are refused with a message and change nothing
    struct Bad { const char *field; int column; const char *value; };
    // Four refusals: a non-numeric width, a negative width, a fractional line number and an
    // unknown alignment word. Each must show exactly one message and leave the cell as it was, so
    // the width stays 120.
    for (const Bad &b : {Bad{"SNO", GridLayoutModel::MyWidth, "宽"}, {"SNO", GridLayoutModel::MyWidth, "-5"},
                         {"SNO", GridLayoutModel::MyLineID, "1.5"}, {"SNO", GridLayoutModel::CAlign, "上"}}) {
        prompts.shown.clear();
        EXPECT_FALSE(m->setData(cell(editor, b.field, b.column), QString::fromUtf8(b.value))) << b.value;
        EXPECT_EQ(prompts.shown.size(), 1u) << b.value;
    }
    EXPECT_EQ(m->data(cell(editor, "SNO", GridLayoutModel::MyWidth)).toInt(), 120);

    // Cancel keeps the stored layout; OK replaces it
    prompts.shown.clear();
    // Answers are used in order, one per question. Cancel at the confirmation keeps editing and
    // leaves the stored title untouched.
    prompts.answers = {Prompter::Cancel};
    editor.BtnSave->click();
    EXPECT_EQ(storedTitle("MateID"), "物料编号");
    EXPECT_TRUE(editor.editing());
    prompts.answers = {Prompter::Ok};
    editor.BtnSave->click();
    EXPECT_EQ(storedTitle("MateID"), "编码");
    EXPECT_FALSE(editor.editing());
    // Three messages in all: the confirmation answered Cancel, the one answered Ok, and the
    // success notice.
    ASSERT_EQ(prompts.shown.size(), 3u);
    EXPECT_EQ(prompts.shown[0].caption, "注意确认");
    EXPECT_EQ(prompts.shown[0].text, "是否确认要更新此界面的信息？");
    EXPECT_EQ(prompts.shown[2].caption, "恭喜");
    EXPECT_EQ(prompts.shown[2].text, "成功更新");
    // Still eight rows: the save replaces the grid's rows rather than adding to them.
    EXPECT_EQ(db().scalar("select count(*) from SysGrid where FormNO='TST01' and GridName='DataGrid'").toInt(), 8);

    // the grid shows what was stored
    LazyQueryModel model;
    // The grid is built from the stored layout alone. Qty, switched off above, and the already
    // hidden column are not among the shown titles, and SNO gets the stored width 120.
    model.setQuery(db(), "select * from vQryItem");
    QTableView grid;
    grid.setModel(&model);
    ApplyGridLayout(db(), "TST01", "DataGrid", true, 2, &grid);
    EXPECT_EQ(shownTitles(&grid), QStringList({"编码", "单号", "物料名称", "日期", "金额", "选"}));
    EXPECT_EQ(grid.columnWidth(model.fieldIndex("SNO")), 120);
}

// Discarding asks first. No keeps editing with the typed title, and Yes reloads the stored rows
// and leaves edit mode.
TEST_P(GridLayoutTest, DiscardAsksAndReloads)
{
    TChangeGridForm editor(db());
    editor.LoadGridRows("TST01", "DataGrid");
    editor.BtnEdit->click();
    editor.model()->setData(cell(editor, "SNO", GridLayoutModel::MyTitle), "改过");
    prompts.answers = {Prompter::No};
    editor.BtnRedo->click();
    EXPECT_TRUE(editor.editing());
    EXPECT_EQ(editor.work().rows[rowOf(editor, "SNO")].MyTitle, "改过");
    prompts.answers = {Prompter::Yes};
    editor.BtnRedo->click();
    EXPECT_FALSE(editor.editing());
    EXPECT_EQ(editor.work().rows[rowOf(editor, "SNO")].MyTitle, "单号");
    // Two messages: the two discard confirmations. The store was never written.
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].caption, "注意确认");
    EXPECT_EQ(prompts.shown[0].text, "是否放弃现在的边疆");
    EXPECT_EQ(storedTitle("SNO"), "单号");
}

// Two editors on separate connections edit different grids of the same form. Each save touches
// only its own grid's rows.
TEST_P(GridLayoutTest, WorkCopiesArePrivateAndASaveIsAllOrNothing)
{
    addGrid2();
    auto other = scratch.connect();
    TChangeGridForm mine(db());
    TChangeGridForm theirs(*other);
    mine.LoadGridRows("TST01", "DataGrid");
    theirs.LoadGridRows("TST01", "Grid2");
    mine.BtnEdit->click();
    theirs.BtnEdit->click();
    mine.model()->setData(cell(mine, "SNO", GridLayoutModel::MyTitle), "我的");
    theirs.model()->setData(cell(theirs, "SNO", GridLayoutModel::MyTitle), "他的");
    // The two Ok answers go to the two saves in the order they are clicked, theirs first.
    prompts.answers = {Prompter::Ok, Prompter::Ok};
    theirs.BtnSave->click();
    mine.BtnSave->click();
    EXPECT_EQ(storedTitle("SNO"), "我的");
    EXPECT_EQ(storedTitle("SNO", "Grid2"), "他的");
    EXPECT_EQ(db().scalar("select count(*) from SysGrid where FormNO='TST01' and GridName='DataGrid'").toInt(), 8);
    EXPECT_EQ(db().scalar("select count(*) from SysGrid where FormNO='TST01' and GridName='Grid2'").toInt(), 2);

    // a save that fails halfway leaves the stored layout as it was
    mine.BtnEdit->click();
    // The duplicate row is pushed straight into the work copy, past the model's checks, so the
    // save fails on the database side. The failure message appears, the editor stays in edit mode,
    // and the stored title and row count are as before.
    mine.model()->setData(cell(mine, "SNO", GridLayoutModel::MyTitle), "半途");
    const SysGridRecord twice = mine.work().rows.first(); // the same column twice: the insert fails
    mine.work().rows << twice;
    prompts.shown.clear();
    prompts.answers = {Prompter::Ok};
    mine.BtnSave->click();
    EXPECT_EQ(prompts.lastText(), "很抱歉，执行失败。");
    EXPECT_TRUE(mine.editing());
    EXPECT_EQ(storedTitle("SNO"), "我的");
    EXPECT_EQ(db().scalar("select count(*) from SysGrid where FormNO='TST01' and GridName='DataGrid'").toInt(), 8);
}

TEST_P(GridLayoutTest, ChooserLoadsTheChosenFormsGrids)
{
    addGrid2();
    // a second form under the same caption stays reachable
    db().exec("insert into FormInfo (FormID, FormName, Caption, LeiXing) values ('TST02', '另一个', '测试查询', '仓库进销存')");
    // TST02 shares TST01's caption and category, so only the bracketed form ID in the list tells
    // the two apart.
    db().exec("insert into SysGrid (FormNO, GridName, DefLineID, FieldName, MyTitle, MyLineID, VisibleYN, MyWidth) "
              "values ('TST02', 'DataGrid', 1, 'Code', '代码', 1, 1, 60)");
    TChangeGridForm editor(db());
    TFraFormName *chooser = editor.FraFormName1;
    const int category = chooser->BoxStyle->findText("仓库进销存");
    ASSERT_GE(category, 0);
    chooser->BoxStyle->setCurrentIndex(category);
    // Setting the combo index alone is not relied on to fill the list; chooseCategory is called
    // directly with the same index.
    chooser->chooseCategory(category);
    QStringList captions;
    for (int i = 0; i < chooser->ListForms->count(); ++i)
        captions << chooser->ListForms->item(i)->text();
    EXPECT_EQ(captions, QStringList({"测试查询 [TST01]", "测试查询 [TST02]"}));

    // Activating a form loads its first grid and lists all its grids in BoxGrid. Activating a
    // BoxGrid entry then reloads the work copy for that grid.
    emit chooser->ListForms->itemActivated(chooser->ListForms->item(0));
    EXPECT_EQ(editor.formId(), "TST01");
    EXPECT_EQ(editor.gridName(), "DataGrid");
    QStringList grids;
    for (int i = 0; i < editor.BoxGrid->count(); ++i)
        grids << editor.BoxGrid->itemText(i);
    EXPECT_EQ(grids, QStringList({"DataGrid", "Grid2"}));
    emit editor.BoxGrid->activated(1);
    EXPECT_EQ(editor.gridName(), "Grid2");
    EXPECT_EQ(editor.work().rows.size(), 2);

    emit chooser->ListForms->itemActivated(chooser->ListForms->item(1));
    EXPECT_EQ(editor.formId(), "TST02");
    ASSERT_EQ(editor.work().rows.size(), 1);
    EXPECT_EQ(editor.work().rows[0].FieldName, "Code");
}

// FormADM with ControlYN 0 shows only the no-right message. With ControlYN 1 it opens the editor
// modally on the form's DataGrid.
TEST_P(GridLayoutTest, QueryFormOpensTheEditorWithTheControlRight)
{
    TestQueryForm form(*host, {}, true);
    const int sno = form.MDataSet->fieldIndex("SNO");
    setRight("TST01", "ControlYN", 0);
    form.LoadPower();
    form.act.FormADM->trigger();
    EXPECT_EQ(prompts.texts(), QStringList{kNoRight});

    setRight("TST01", "ControlYN", 1);
    form.LoadPower();
    bool seen = false;
    // The zero-delay timer fires once the modal editor is running, because trigger() does not
    // return until the editor closes. The lambda edits, saves and closes it, and sets seen only if
    // the editor was opened on TST01's DataGrid.
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<TChangeGridForm *>(QApplication::activeModalWidget());
        if (!editor)
            return;
        seen = editor->formId() == "TST01" && editor->gridName() == "DataGrid";
        editor->BtnEdit->click();
        editor->model()->setData(cell(*editor, "SNO", GridLayoutModel::MyTitle), "编号");
        prompts.answers = {Prompter::Ok};
        editor->BtnSave->click();
        editor->BtnClose->click();
    });
    form.act.FormADM->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(form.MDataSet->headerData(sno, Qt::Horizontal).toString(), "编号");
    // After both triggers there is exactly one AdmGrid row in UseLog for TST01.
    EXPECT_EQ(db().scalar("select count(*) from UseLog where LX='AdmGrid' and DanJu='TST01'").toInt(), 1);
}

// FormDefaultValue opens the settings editor only with ControlYN. Editing inside that editor needs
// EditYN on Ctrl12, and a save is checked before it is written back to FormInfo.
TEST_P(GridLayoutTest, FormSettingsNeedTheirRightsAndAreWrittenBack)
{
    // FormDefaultValue without ControlYN: nothing at all
    TestQueryForm form(*host);
    setRight("TST01", "ControlYN", 0);
    form.LoadPower();
    bool opened = false;
    // A single-shot timer fires once, so it is armed again before each trigger. It closes any
    // TFormValueForm that opened and records whether that editor showed TST01 and its caption.
    auto closeAnyEditor = [&] {
        QTimer::singleShot(0, [&] {
            if (auto *w = qobject_cast<TFormValueForm *>(QApplication::activeModalWidget())) {
                opened = w->EdFormID->text() == "TST01" && w->EdCaption->text() == "测试查询";
                w->close();
            }
        });
    };
    closeAnyEditor();
    form.act.FormDefaultValue->trigger();
    EXPECT_FALSE(opened);
    // Without the right nothing opens and nothing is said: no prompt at all, unlike FormADM.
    EXPECT_TRUE(prompts.shown.empty());
    setRight("TST01", "ControlYN", 1);
    form.LoadPower();
    closeAnyEditor();
    form.act.FormDefaultValue->trigger();
    EXPECT_TRUE(opened);

    // editing needs EditYN of Ctrl12 itself
    setRight("Ctrl12", "EditYN", 0);
    // The form ID field stays read-only even later; GroupEdit is enabled only while editing with
    // the right. LoadPower must be called again after a change to QX before the new right counts.
    TFormValueForm editor(*host);
    editor.LoadFormRow("TST01");
    EXPECT_TRUE(editor.EdFormID->isReadOnly());
    EXPECT_FALSE(editor.GroupEdit->isEnabled());
    editor.act.FileEdit->trigger();
    EXPECT_FALSE(editor.editing());
    EXPECT_EQ(prompts.lastText(), kNoRight);
    setRight("Ctrl12", "EditYN", 1);
    editor.LoadPower();
    editor.act.FileEdit->trigger();
    ASSERT_TRUE(editor.editing());
    EXPECT_TRUE(editor.GroupEdit->isEnabled());

    // The non-numeric start number makes the whole save fail with one message naming the start
    // field. The editor stays in edit mode, and FormInfo still holds the old caption even though
    // other fields were valid.
    editor.EdCaption->setText("新标题");
    editor.EdXNOBegin->setText("12a");
    editor.SpinPointLength->setValue(3);
    editor.ChkSavePrint->setChecked(true);
    prompts.shown.clear();
    editor.act.FileSave->trigger();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.lastText().contains("起始")) << prompts.lastText().toStdString();
    EXPECT_TRUE(editor.editing());
    EXPECT_EQ(db().scalar("select Caption from FormInfo where FormID='TST01'").toString(), "测试查询");

    // With a numeric start the same edits save. The checked print box is stored as 1 and the
    // decimal count as 3.
    editor.EdXNOBegin->setText("1");
    editor.act.FileSave->trigger();
    EXPECT_FALSE(editor.editing());
    EXPECT_EQ(prompts.lastText(), "执行成功。");
    QSqlQuery q = db().exec("select Caption, PointLength, SavePrint, XNOBegin from FormInfo where FormID='TST01'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "新标题");
    EXPECT_EQ(q.value(1).toInt(), 3);
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(3).toString(), "1");
}

// checkFormSettings returns one message per broken rule. A valid row gives an empty list.
TEST(FormSettingsRules, RefuseValuesTheNumberingCannotUse)
{
    FormSettingsRow ok;
    ok.Caption = "入仓单";
    ok.XNOBegin = "1";
    EXPECT_TRUE(checkFormSettings(ok).isEmpty());
    struct Case { const char *what; std::function<void(FormSettingsRow &)> change; };
    // Each case breaks exactly one rule on a fresh copy of the valid row, so exactly one message
    // is expected. The bad values are a blank caption, level 3, style 5, length 13, a non-numeric
    // start, five decimals and a 21-character prefix.
    const Case cases[] = {
        {"empty caption", [](FormSettingsRow &r) { r.Caption = "  "; }},
        {"level 3", [](FormSettingsRow &r) { r.DengJi = 3; }},
        {"style 5", [](FormSettingsRow &r) { r.XNOStyle = 5; }},
        {"length 13", [](FormSettingsRow &r) { r.XNOLength = 13; }},
        {"start not a number", [](FormSettingsRow &r) { r.XNOBegin = "A1"; }},
        {"five decimals", [](FormSettingsRow &r) { r.PointLength = 5; }},
        {"prefix too long", [](FormSettingsRow &r) { r.XNO = QString(21, 'X'); }},
    };
    for (const Case &c : cases) {
        FormSettingsRow r = ok;
        c.change(r);
        EXPECT_EQ(checkFormSettings(r).size(), 1) << c.what;
    }
}

MODISTA_ON_EACH_BACKEND(GridLayoutTest);
