// Group captions over column titles, and titles a module sets while it runs.
#include "QueryFixture.h"
#include "BFrmMulDataSet.h"
#include "ChangeGrid.h"
#include "GridLayout.h"
#include "GroupHeader.h"
#include "ModuleKit.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlTableModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

namespace {

// A cutting-order-like document: per size a bundle and a piece column.
ModuleDef headerDocumentModule()
{
    ModuleDef m;
    m.name = "hdrdoc";
    m.migrations << Migration::statements(1, {
        "CREATE TABLE HdrMst (SNO VARCHAR(30) NOT NULL PRIMARY KEY, SDate {DATE}, Writer VARCHAR(50), "
        "State VARCHAR(10), ShenHe SMALLINT NOT NULL DEFAULT 0)",
        "CREATE TABLE HdrDtl (SYSNO {ID}, SNO VARCHAR(30) NOT NULL, LineID INTEGER, Color VARCHAR(20), "
        "Z1 INTEGER, Qty1 INTEGER, Z2 INTEGER, Qty2 INTEGER)",
    });
    using namespace kit;
    Forms forms(m, "仓库进销存");
    forms.document("HDR01", "裁床单", "HdrMst", "HdrDtl", "CC");
    // Z1/Z2 share the title 扎号 and Qty1/Qty2 share 件数, so only field names tell the columns apart;
    // Z1 is made read-only, which the last part of the document test relies on.
    forms.grid("HDR01", {qty("LineID", "序", 40), text("Color", "颜色", 80), qty("Z1", "扎号", 60).ro(),
                         qty("Qty1", "件数", 60), qty("Z2", "扎号", 60), qty("Qty2", "件数", 60)});
    m.workTables << "HdrMst" << "HdrDtl";
    return m;
}

// Two groups keyed "1" and "2", captioned 尺码1 and 尺码2, each over Z<n> and Qty<n>.
void addSizeGroups(QTableView *grid)
{
    TGroupHeader *h = groupHeader(grid);
    for (const char *n : {"1", "2"})
        h->setGroup(n, QStringLiteral("尺码") + n, {QStringLiteral("Z") + n, QStringLiteral("Qty") + n});
}

// The captions drawn, in screen order: "key:field+field" (PostgreSQL gives
// field names in lower case).
std::string spansOf(QTableView *grid)
{
    // Each span is written in screen order as key and its columns' field names, for example
    // "1:z1+qty1 2:z2+qty2"; callers lower-case the expected text too, so case never decides a
    // match.
    auto *h = groupHeader(grid);
    QStringList out;
    for (const TGroupHeader::Span &s : h->spans()) {
        QStringList fields;
        for (int c : s.columns)
            fields << modelFieldName(grid, c);
        out << s.key + ":" + fields.join("+");
    }
    return out.join(" ").toLower().toStdString();
}

// The first column whose field matches, ignoring case, gives its header text without the ▲/▼ sort
// marks, so a sorted column still compares equal; an unknown field gives an empty string.
QString title(QTableView *grid, const QString &field)
{
    QAbstractItemModel *m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (modelFieldName(grid, c).compare(field, Qt::CaseInsensitive) == 0)
            return m->headerData(c, Qt::Horizontal).toString().remove("▲").remove("▼");
    return {};
}

void showWindow(QWidget &w, int width = 900)
{
    w.resize(width, 400);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

// True when the header shows a divider at x of row y: its pixel differs
// from the one a few pixels left in the same row.
bool dividerAt(const QImage &header, int x, int y)
{
    // The caller must pass x of at least 5, since the pixel five to the left is read; the scroll
    // test keeps to that with its `> 5` guard.
    return header.pixel(x - 1, y) != header.pixel(x - 5, y);
}

// The column's right edge in viewport coordinates, so it follows scrolling and resizing; -1 when
// no column has exactly that field name.
int boundary(QHeaderView *h, const QString &left, QTableView *grid)
{
    for (int c = 0; c < h->count(); ++c)
        if (modelFieldName(grid, c) == left)
            return h->sectionViewportPosition(c) + h->sectionSize(c);
    return -1;
}

// The layout editor run from the form's FormADM action: `edit` works on it
// and saves before it closes.
void editLayout(TBaseForm &form, ScriptedPrompter &prompts, const std::function<void(TChangeGridForm &)> &edit)
{
    bool seen = false;
    // trigger returns only after the modal editor closes, so this zero-delay timer, queued first,
    // runs inside the editor's loop and drives it; `seen` stays false if no modal TChangeGridForm
    // was active.
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<TChangeGridForm *>(QApplication::activeModalWidget());
        if (!editor)
            return;
        seen = true;
        editor->BtnEdit->click();
        edit(*editor);
        // The answer is queued before Save, so any prompt the save raises gets Ok.
        prompts.answers = {Prompter::Ok};
        editor->BtnSave->click();
        editor->BtnClose->click();
    });
    form.act.FormADM->trigger();
    EXPECT_TRUE(seen);
}

QModelIndex layoutCell(TChangeGridForm &editor, const QString &field, int column)
{
    // The row with exactly that FieldName in the editor's working rows, in the given model column;
    // an invalid index when there is none.
    for (int r = 0; r < editor.work().rows.size(); ++r)
        if (editor.work().rows[r].FieldName == field)
            return editor.model()->index(r, column);
    return {};
}

} // namespace

TEST(GroupHeader, SpansFollowTheLayoutsColumns)
{
    struct Case { const char *what; QStringList layout; const char *spans; };
    // A group is drawn once per unbroken run of its columns: in "another group's column between",
    // Z2 splits group 1 and Qty1 splits group 2, giving four spans, and Color alone breaks 1 into
    // two.
    const Case cases[] = {
        {"as declared", {"LineID", "Color", "Z1", "Qty1", "Z2", "Qty2"}, "1:Z1+Qty1 2:Z2+Qty2"},
        {"a column hidden", {"LineID", "Color", "Z1", "Z2", "Qty2"}, "1:Z1 2:Z2+Qty2"},
        {"groups swapped", {"Z2", "Qty2", "Z1", "Qty1", "Color"}, "2:Z2+Qty2 1:Z1+Qty1"},
        {"another group's column between", {"Z1", "Z2", "Qty1", "Qty2"}, "1:Z1 2:Z2 1:Qty1 2:Qty2"},
        {"an ungrouped column between", {"Z1", "Color", "Qty1"}, "1:Z1 1:Qty1"},
        {"no grouped column", {"LineID", "Color"}, ""},
    };
    for (const Case &c : cases) {
        QStandardItemModel model(1, 6);
        model.setHorizontalHeaderLabels({"LineID", "Color", "Z1", "Qty1", "Z2", "Qty2"});
        QTableView grid;
        grid.setModel(&model);
        addSizeGroups(&grid);
        QList<GridColumn> cols;
        for (const QString &f : c.layout) {
            GridColumn col;
            col.fieldName = f;
            col.title = f.startsWith("Z") ? "扎号" : "件数"; // the groups find their columns by field
            cols << col;
        }
        // The layout reorders and hides the model's columns, and the spans are worked out again
        // from the new screen order.
        applyGridColumns(cols, true, 2, &grid);
        EXPECT_EQ(spansOf(&grid), QString(c.spans).toLower().toStdString()) << c.what;
    }
}

TEST(GroupHeader, CaptionsSpanTheirColumnsWhereverTheGridScrolls)
{
    QStandardItemModel model(3, 6);
    model.setHorizontalHeaderLabels({"LineID", "Color", "Z1", "Qty1", "Z2", "Qty2"});
    QTableView grid;
    grid.setModel(&model);
    // The plain header height is taken before groups exist, so a caption row can be shown to
    // exactly double it.
    const int plain = grid.horizontalHeader()->sizeHint().height();
    addSizeGroups(&grid);
    // Six columns of 90 pixels outgrow the 300-pixel window, so the grid can scroll.
    for (int c = 0; c < 6; ++c)
        grid.setColumnWidth(c, 90);
    showWindow(grid, 300);
    QHeaderView *h = grid.horizontalHeader();
    EXPECT_EQ(h->height(), 2 * plain) << "a caption row above the titles";

    struct Step { const char *what; std::function<void()> act; };
    const Step steps[] = {{"at the start", [] {}},
                          {"scrolled", [&] { grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum()); }},
                          {"a column widened", [&] { grid.setColumnWidth(2, 130); }}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        QCoreApplication::processEvents();
        const QImage shot = h->viewport()->grab().toImage();
        // Row 1 lies in the caption band and four pixels above the bottom lies in the title band,
        // both clear of any text.
        const int captionRow = 1, titleRow = h->height() - 4; // clear of the text
        for (const char *n : {"1", "2"}) {
            const int inner = boundary(h, QStringLiteral("Z") + n, &grid);
            const int outer = boundary(h, QStringLiteral("Qty") + n, &grid);
            // Boundaries scrolled out of view are skipped; inside a group only the title row is
            // divided, and a divider in the caption row marks the group's end.
            if (inner > 5 && inner < shot.width()) {
                EXPECT_FALSE(dividerAt(shot, inner, captionRow)) << "group " << n << " spans both columns";
                EXPECT_TRUE(dividerAt(shot, inner, titleRow)) << "group " << n << " titles stand apart";
            }
            if (outer > 5 && outer < shot.width()) {
                EXPECT_TRUE(dividerAt(shot, outer, captionRow)) << "group " << n << " ends";
            }
        }
    }

    groupHeader(&grid)->clearGroups();
    QCoreApplication::processEvents();
    // Clearing the groups takes the header back to one row.
    EXPECT_EQ(h->height(), plain);
}

TEST(GroupHeader, ACaptionChangeRepaintsTheCaptionRowOnly)
{
    QStandardItemModel model(3, 4);
    model.setHorizontalHeaderLabels({"Z1", "Qty1", "Z2", "Qty2"});
    QTableView grid;
    grid.setModel(&model);
    addSizeGroups(&grid);
    showWindow(grid);
    TGroupHeader *h = groupHeader(&grid);
    const QImage before = h->viewport()->grab().toImage();

    int paints = 0;
    struct Counter : QObject {
        int *n;
        explicit Counter(int *count) : n(count) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            *n += e->type() == QEvent::Paint;
            return false;
        }
    } counter(&paints);
    // The filter counts viewport paint events and lets every event through.
    h->viewport()->installEventFilter(&counter);
    h->setGroupCaption("1", "S 码");
    EXPECT_EQ(h->groupCaption("1"), "S 码");
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints > 0; }, 2000)) << "the header repaints by itself";

    const QImage after = h->viewport()->grab().toImage();
    const QRect captions(0, 0, before.width(), h->captionHeight());
    // The title band is everything below captionHeight, which the caption change must leave pixel
    // for pixel unchanged.
    const QRect titles(0, h->captionHeight(), before.width(), before.height() - h->captionHeight());
    EXPECT_NE(after.copy(captions), before.copy(captions));
    EXPECT_EQ(after.copy(titles), before.copy(titles));
    // Putting back the caption addSizeGroups gave restores the first image exactly.
    h->setGroupCaption("1", "尺码1");
    EXPECT_EQ(h->viewport()->grab().toImage(), before);
}

class GridHeadersTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        startWorkstation(coreWith({formSettingsModule(), queryFixtureModule(), headerDocumentModule()}));
    }
};

TEST_P(GridHeadersTest, DocumentTitlesAndGroupsOutliveEveryReload)
{
    TBFrmMulDataSetForm f(*host);
    f.SetFormID("HDR01");
    f.InitForm();
    showWindow(f);
    QTableView *grid = f.DataGrid;
    // Groups and titles are set by the module after InitForm has applied the layout; each reload
    // below must keep them.
    addSizeGroups(grid);
    groupHeader(grid)->setGroupCaption("1", "S 码");
    setColumnTitle(grid, "Qty1", "S");
    setColumnTitle(grid, "Z1", "扎");

    struct Way { const char *what; std::function<void()> reload; const char *spans; };
    const Way ways[] = {
        {"refresh", [&] { f.FileReflash->trigger(); }, "1:Z1+Qty1 2:Z2+Qty2"},
        {"layout editor", [&] {
             // The editor retitles Qty1 to 数量 in the stored layout and clicks Z2's visibility
             // cell, which hides Z2, so group 2 shrinks to Qty2 alone.
             editLayout(f, prompts, [](TChangeGridForm &e) {
                 e.model()->setData(layoutCell(e, "Qty1", GridLayoutModel::MyTitle), "数量");
                 emit e.DBGrid1->clicked(layoutCell(e, "Z2", GridLayoutModel::VisibleYN));
             });
         }, "1:Z1+Qty1 2:Qty2"},
    };
    for (const Way &w : ways) {
        SCOPED_TRACE(w.what);
        w.reload();
        // The module's titles win over the layout's: Qty1 stays "S" even after the layout stores
        // 数量, while Qty2 keeps the layout's 件数.
        EXPECT_EQ(title(grid, "Qty1"), "S");
        EXPECT_EQ(title(grid, "Z1"), "扎");
        EXPECT_EQ(title(grid, "Qty2"), "件数");
        EXPECT_EQ(spansOf(grid), QString(w.spans).toLower().toStdString());
        EXPECT_EQ(groupHeader(grid)->groupCaption("1"), "S 码");
    }

    // the module's title goes; the layout's, as now stored, comes back
    setColumnTitle(grid, "Qty1", {});
    EXPECT_EQ(title(grid, "Qty1"), "数量");
    f.FileReflash->trigger();
    EXPECT_EQ(title(grid, "Qty1"), "数量");

    // a retitled read-only column still opens no editor
    f.act.FileNew->trigger();
    ASSERT_EQ(f.DetailQuery->rowCount(), 1);
    const QModelIndex z1 = f.DetailQuery->index(0, f.DetailQuery->fieldIndex("Z1"));
    const QModelIndex qty1 = f.DetailQuery->index(0, f.DetailQuery->fieldIndex("Qty1"));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(z1).center());
    EXPECT_EQ(grid->indexWidget(z1), nullptr);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(qty1).center());
    EXPECT_NE(grid->indexWidget(qty1), nullptr);
    f.act.FileCancle->trigger();
}

TEST_P(GridHeadersTest, ListTitleOutlivesRerunsSortingAndTheEditor)
{
    TestQueryForm f(*host, {}, true);
    showWindow(f);
    // The title must outlive rerunning, sorting by the column (the sort marks are stripped by
    // `title`), a layout reload, and an editor save that stores 件数; SNO's layout title 单号 is
    // untouched throughout.
    setColumnTitle(f.DataGrid, "Qty", "S");
    struct Way { const char *what; std::function<void()> reload; };
    const Way ways[] = {
        {"run again", [&] { f.RunQuery(); }},
        {"sorted by it", [&] { f.DataGridTitleClick(f.MDataSet->fieldIndex("Qty")); }},
        {"layout reloaded", [&] { f.ReloadGridLayout(); }},
        {"layout editor", [&] {
             editLayout(f, prompts, [](TChangeGridForm &e) {
                 e.model()->setData(layoutCell(e, "Qty", GridLayoutModel::MyTitle), "件数");
             });
         }},
    };
    for (const Way &w : ways) {
        SCOPED_TRACE(w.what);
        w.reload();
        EXPECT_EQ(title(f.DataGrid, "Qty"), "S");
        EXPECT_EQ(title(f.DataGrid, "SNO"), "单号");
    }
    // Clearing the module's title shows the 件数 the editor stored.
    setColumnTitle(f.DataGrid, "Qty", {});
    EXPECT_EQ(title(f.DataGrid, "Qty"), "件数");
}

// Instantiates the parameterised tests of this fixture for each backend.
MODISTA_ON_EACH_BACKEND(GridHeadersTest);
