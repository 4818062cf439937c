/*
 * Checks that every dictionary the main window offers is fully set up, then drives each one
 * through its menu entry the way a user would. dictionaryCaptions gathers the captions from the
 * menu definitions and the navigation pages. The first test checks each caption's FormInfo row,
 * its table and its grid layout. The second test opens each dictionary by its menu action and,
 * where it may be edited, adds, duplicates, edits and deletes a row by typing into cells with
 * typeCell. It then closes the form and finally counts the delete entries in the log.
 */
#include "BFrmMinFieldBD.h"
#include "Areas.h"
#include "MainFrm.h"
#include "Money.h"
#include "Navigation.h"
#include "SchemaInstaller.h"
#include "Workstation.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

namespace {

// Every caption the main window opens as a dictionary: menu entries marked
// so and the dictionary items of the navigation pages.
QStringList dictionaryCaptions()
{
    // Captions keep the order of first appearance, menu entries of kind 'D' before navigation
    // items. A caption found in both places is kept once, so the count checked later is of
    // distinct captions.
    QStringList out;
    for (const MenuDef &m : mainMenus())
        for (const MenuEntry &e : m.entries)
            if (e.kind == 'D' && !out.contains(e.caption))
                out << e.caption;
    // Navigation items with no module set count as dictionaries; items that carry a module are
    // left out.
    for (const NavGroup &g : navigationGroups())
        for (const NavItem &i : g.items)
            if (!i.module && !out.contains(i.caption))
                out << i.caption;
    return out;
}

// Searches every submenu of the bar and skips actions that open submenus. Returns the first leaf
// action whose text equals caption exactly, or nullptr when none does; the caller asserts on the
// result.
QAction *menuAction(QMenuBar *bar, const QString &caption)
{
    for (QMenu *m : bar->findChildren<QMenu *>())
        for (QAction *a : m->actions())
            if (!a->menu() && a->text() == caption)
                return a;
    return nullptr;
}

// Types into a cell as a user does (Chinese through the input method).
void typeCell(TBFrmMinFieldBDForm &f, int row, int column, const QString &text)
{
    // The cell is made current and then put into edit mode, so that its editor widget appears
    // inside the grid's viewport.
    const QModelIndex i = f.MDataSet->index(row, column);
    f.DataGrid->setCurrentIndex(i);
    f.DataGrid->edit(i);
    QLineEdit *e = nullptr;
    // The last visible QLineEdit under the viewport is taken as the open editor; hidden line edits
    // are skipped.
    for (QLineEdit *c : f.DataGrid->viewport()->findChildren<QLineEdit *>())
        if (c->isVisible())
            e = c;
    // An ASSERT in a void helper only returns from the helper. The calling test records the
    // failure but keeps running.
    ASSERT_TRUE(e) << "cell not editable";
    // Selecting everything first makes the typed text replace what the cell held instead of being
    // appended to it.
    e->selectAll();
    for (QChar ch : text) {
        // Characters above 0x7F are handed over one at a time as the commit string of a
        // QInputMethodEvent, not as key clicks.
        if (ch.unicode() < 0x80) {
            QTest::keyClicks(e, QString(ch));
        } else {
            QInputMethodEvent ev;
            ev.setCommitString(QString(ch));
            QApplication::sendEvent(e, &ev);
        }
    }
}

} // namespace

class DictionariesTest : public WorkstationTest {
protected:
    // Every test starts a fresh workstation with the built-in modules, registers the built-in
    // forms and passes an empty second argument.
    void SetUp() override { startWorkstation(builtinModules(), {}, registerBuiltinForms); }
};

TEST_P(DictionariesTest, EveryDictionaryHasItsTableRowAndLayout)
{
    const QStringList captions = dictionaryCaptions();
    // Exactly 27 distinct captions are expected, so adding or removing a dictionary entry in the
    // menus or navigation changes this number.
    EXPECT_EQ(captions.size(), 27);
    for (const QString &caption : captions) {
        SCOPED_TRACE(caption.toStdString());
        // The row is looked up by FormName. It must carry the same Caption, name a table that
        // exists, and be the only row with that name.
        QSqlQuery q = db().exec("select FormID, Caption, TBName1, Grid1 from FormInfo where FormName=?", {caption});
        ASSERT_TRUE(q.next()) << "no FormInfo row";
        const QString formId = q.value(0).toString(), table = q.value(2).toString(), grid = q.value(3).toString();
        EXPECT_EQ(q.value(1).toString(), caption);
        ASSERT_TRUE(db().tableExists(table)) << table.toStdString();
        EXPECT_FALSE(q.next()) << "one row per caption";
        const QStringList columns = db().columns(table);
        // Each field of the form's grid layout must name a column of its table, compared
        // case-insensitively, and the layout must have at least one field.
        QSqlQuery g = db().exec("select FieldName from SysGrid where FormNO=? and GridName=?", {formId, grid});
        int fields = 0;
        for (; g.next(); ++fields)
            EXPECT_TRUE(columns.contains(g.value(0).toString(), Qt::CaseInsensitive)) << g.value(0).toString().toStdString();
        EXPECT_GE(fields, 1);
        // The admin user must hold show, new and edit on every dictionary, so the sum of the three
        // flags is 3.
        EXPECT_EQ(count("select ShowYN+NewYN+EditYN from QX where UserID='admin' and FormID=?", {formId}), 3);
    }
    // a second setup changes nothing
    EXPECT_EQ(installSchema(db(), builtinModules()).changes(), 0);
}

TEST_P(DictionariesTest, EachMenuItemOpensItsGridAddsEditsDeletesAndRefusesDuplicates)
{
    // The main window is built on the fixture's pub and the host's registered forms.
    TMainForm main(*pub, host->forms());
    main.show();
    for (const QString &caption : dictionaryCaptions()) {
        SCOPED_TRACE(caption.toStdString());
        QAction *item = menuAction(main.menuBar(), caption);
        ASSERT_TRUE(item);
        // Prompts are cleared for each dictionary, so any message shown while opening it fails the
        // check and is printed.
        prompts.shown.clear();
        item->trigger();
        EXPECT_TRUE(prompts.shown.empty()) << prompts.lastText().toStdString();
        const auto opened = main.findChildren<TBFrmMinFieldBDForm *>();
        // Exactly one dictionary form may exist at a time, so the one from the previous iteration
        // must already be destroyed.
        ASSERT_EQ(opened.size(), 1);
        TBFrmMinFieldBDForm &f = *opened.first();
        EXPECT_EQ(f.windowTitle(), caption);
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(main.tabCaptions().contains(caption));
        // The form is made the active window before any keys are typed into its cells.
        QApplication::setActiveWindow(&f);

        const QString table = f.MDataSet->table();
        const QStringList keys = f.MDataSet->keyFields();
        ASSERT_FALSE(keys.isEmpty());
        const QList<int> visible = f.DataGrid->visibleColumns();
        // a list the server alone writes (account balances) is only looked at
        const bool editable = count("select count(*) from SysGrid where FormNO=? and ReadOnly=0", {f.FormID}) > 0;
        // Only editable dictionaries with a single-field key go through add, duplicate, edit and
        // delete; the others are just opened and closed.
        if (editable && keys.size() == 1) {
            const int key = f.MDataSet->fieldIndex(keys.first());
            // fills every column shown: the code, then plausible values by kind
            auto fill = [&](int row, const QString &code) {
                for (int c : visible) {
                    const auto &col = f.MDataSet->columnsInfo().at(c);
                    // The value is chosen in order. AddOrRed gets "加" even on the key column. A
                    // non-key decimal gets 12.5, and a non-key Name column gets "名称" plus the
                    // code, so code K1 gives "名称K1". The key gets the code and any other column
                    // gets "值".
                    QString v = c == key ? code : QStringLiteral("值");
                    if (col.name.compare("AddOrRed", Qt::CaseInsensitive) == 0)
                        v = QStringLiteral("加");
                    else if (c != key && col.kind == ServerTableModel::Kind::Decimal)
                        v = QStringLiteral("12.5");
                    else if (c != key && col.name.compare("Name", Qt::CaseInsensitive) == 0)
                        v = QStringLiteral("名称") + code;
                    typeCell(f, row, c, v);
                }
            };
            // Row counts are read straight from the table, so each step is checked against what
            // the server stored, not against the model.
            const int before = count(QStringLiteral("select count(*) from %1").arg(table));
            f.act.FileNew->trigger();
            // The new row is filled as the model's last row.
            fill(f.MDataSet->rowCount() - 1, "K1");
            f.act.FileSave->trigger();
            EXPECT_TRUE(f.isBrowsing()) << prompts.lastText().toStdString();
            EXPECT_EQ(count(QStringLiteral("select count(*) from %1").arg(table)), before + 1);

            f.act.FileNew->trigger();
            // "k1" differs from "K1" only in case. The save is expected to be refused with the
            // duplicate message and the row count to stay unchanged.
            fill(f.MDataSet->rowCount() - 1, "k1");
            f.act.FileSave->trigger();
            EXPECT_EQ(prompts.lastText(), "单号/编号/名称已经存在。");
            EXPECT_EQ(count(QStringLiteral("select count(*) from %1").arg(table)), before + 1);
            // Cancel drops the refused row so that the form can act on the stored K1 row next.
            f.act.FileCancle->trigger();

            // findKey gives a negative row when the key is absent, and the assert then stops this
            // test.
            int row = f.MDataSet->findKey({"K1"});
            ASSERT_GE(row, 0);
            f.setCurrentRow(row);
            f.act.FileEdit->trigger();
            // Picks the first shown column unless that column is the key, in which case the
            // second. value() falls back to the key when that position does not exist. With
            // visible {3,5} and key 3, other is 5; with visible {3} and key 3, other is 3 and no
            // edit is typed.
            const int other = visible.value(visible.indexOf(key) == 0 ? 1 : 0, key);
            const bool decimal = f.MDataSet->columnsInfo().at(other).kind == ServerTableModel::Kind::Decimal;
            const bool sign = f.MDataSet->columnsInfo().at(other).name.compare("AddOrRed", Qt::CaseInsensitive) == 0;
            // The edited value suits the column: 7 for a decimal, "减" for the AddOrRed sign, "改"
            // otherwise.
            const QString edited = decimal ? QStringLiteral("7") : sign ? QStringLiteral("减") : QStringLiteral("改");
            if (other != key)
                typeCell(f, row, other, edited);
            f.act.FileSave->trigger();
            EXPECT_TRUE(f.isBrowsing()) << prompts.lastText().toStdString();
            if (other != key) {
                // The stored value is read back by key; decimals are compared as Money rather than
                // as text.
                const QVariant stored =
                    db().scalar(QStringLiteral("select %1 from %2 where %3='K1'")
                                    .arg(f.MDataSet->columnsInfo().at(other).name, table, keys.first()));
                if (decimal)
                    EXPECT_EQ(Money::fromVariant(stored), Money::fromInt(7));
                else
                    EXPECT_EQ(stored.toString(), edited);
            }

            // Delete is followed by Save; the row count returning to its starting value shows that
            // the delete reached the table.
            f.setCurrentRow(f.MDataSet->findKey({"K1"}));
            f.act.FileDelete->trigger();
            f.act.FileSave->trigger();
            EXPECT_EQ(count(QStringLiteral("select count(*) from %1").arg(table)), before);
        }
        f.close();
        // close() only schedules the form's deletion. Flushing deferred deletes removes it before
        // the children are counted.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(main.findChildren<TBFrmMinFieldBDForm *>().isEmpty()) << "a dictionary lives only while shown";
        EXPECT_FALSE(main.tabCaptions().contains(caption));
    }
    // every list but the account balances went the whole way round
    EXPECT_EQ(count("select count(distinct DanJu) from UseLog where LX='Delete'"), 26);
}

// TEST_P cases run only once instantiated, which MODISTA_ON_EACH_BACKEND does for this fixture.
MODISTA_ON_EACH_BACKEND(DictionariesTest);
