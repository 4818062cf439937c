// The metadata the built modules install must agree with itself: what the
// main window offers, what the registry can open and what the layouts name.
// Each case collects every mismatch by name and fails once with the list.
#include "Areas.h"
#include "MainFrm.h"
#include "Navigation.h"
#include "Workstation.h"

#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

using namespace modista;
using namespace modista::test;

namespace {

// Every action of a menu and its submenus that opens something.
void menuItems(const QMenu *menu, QStringList &out)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            menuItems(a->menu(), out);
        else if (!out.contains(a->text()))
            out << a->text();
    }
}

std::string listed(const QStringList &mismatches)
{
    return ("\n  " + mismatches.join(QStringLiteral("\n  "))).toStdString();
}

} // namespace

class BuiltinCatalogTest : public WorkstationTest {
protected:
    void SetUp() override { startWorkstation(builtinModules(), {}, registerBuiltinForms); }

    // Lower-cased columns of a table or view, read once; empty when it is missing.
    const std::set<QString> &columnsOf(const QString &table)
    {
        auto it = m_columns.find(table.toLower());
        if (it == m_columns.end()) {
            std::set<QString> names;
            if (db().tableExists(table))
                for (const QString &c : db().columns(table))
                    names.insert(c.toLower());
            it = m_columns.emplace(table.toLower(), std::move(names)).first;
        }
        return it->second;
    }

private:
    std::map<QString, std::set<QString>> m_columns;
};

// Items are dispatched by caption: the administrator's right row of that
// FormName gives the FormID, so each caption needs exactly one FormInfo row.
TEST_P(BuiltinCatalogTest, EveryMainWindowItemNamesOneFormInfoRow)
{
    TMainForm main(*pub, host->forms());
    QStringList captions;
    for (QAction *a : main.menuBar()->actions())
        if (a->menu())
            menuItems(a->menu(), captions);
    for (const TMyLabel *label : main.findChildren<TMyLabel *>())
        if (!captions.contains(label->text()))
            captions << label->text();
    // the exit item runs the exit dialog and the picture search opens without
    // a rights check; two captions deliberately name no module and open
    // nothing after the rights check
    for (const char *notAModule : {"退出", "图片目录", "客户查询", "集中采购查询"})
        captions.removeAll(QString::fromUtf8(notAModule));
    ASSERT_GT(captions.size(), 100) << "the menus and the navigation pages were read";

    QStringList mismatches;
    for (const QString &caption : captions) {
        const int rows = count("select count(*) from FormInfo where FormName=?", {caption});
        if (rows != 1)
            mismatches << QStringLiteral("%1: %2 FormInfo rows").arg(caption).arg(rows);
        else if (count("select count(*) from QX q join FormInfo f on f.FormID=q.FormID "
                       "where q.UserID='admin' and q.FormName=?",
                       {caption})
                 != 1)
            mismatches << QStringLiteral("%1: no right row of its FormID for the administrator").arg(caption);
    }
    EXPECT_TRUE(mismatches.isEmpty()) << listed(mismatches);
}

TEST_P(BuiltinCatalogTest, EveryRegisteredFormHasItsFormInfoRow)
{
    const QStringList ids = host->forms().formIds();
    ASSERT_FALSE(ids.isEmpty());
    EXPECT_TRUE(host->forms().dictionaryFactory()) << "dictionary items have their form";
    QStringList mismatches;
    for (const QString &id : ids)
        if (count("select count(*) from FormInfo where FormID=?", {id}) != 1)
            mismatches << id;
    EXPECT_TRUE(mismatches.isEmpty()) << "registered without a FormInfo row:" << listed(mismatches);
}

// A form's first grid lists TBName1, or the lines TBName2 where the form has
// them (a document); the shared pickers are given their table by the caller.
TEST_P(BuiltinCatalogTest, EveryLayoutFieldIsAColumnOfWhatItsGridShows)
{
    // Other02 picks a customer or a factory; Other01 any code-and-name list.
    const std::map<QString, QStringList> pickers{{QStringLiteral("Other01"), {}},
                                                 {QStringLiteral("Other02"), {"KeHu", "GongYingShang"}}};
    struct Layout {
        QString form, grid, field;
        bool described;
        QString table, lines, grid1;
    };
    std::vector<Layout> layouts;
    QSqlQuery q = db().exec("select g.FormNO, g.GridName, g.FieldName, f.FormID, f.TBName1, f.TBName2, f.Grid1 "
                            "from SysGrid g left join FormInfo f on f.FormID=g.FormNO "
                            "order by g.FormNO, g.GridName, g.FieldName");
    while (q.next())
        layouts.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), !q.value(3).isNull(),
                           q.value(4).toString().trimmed(), q.value(5).toString().trimmed(),
                           q.value(6).toString().trimmed()});
    QStringList mismatches;
    for (const Layout &l : layouts) {
        const QString where = QStringLiteral("%1.%2.%3").arg(l.form, l.grid, l.field);
        QStringList tables;
        if (auto picker = pickers.find(l.form); picker != pickers.end()) {
            tables = picker->second;
        } else if (!l.described) {
            mismatches << where + QStringLiteral(": no FormInfo row");
            continue;
        } else if (l.grid.compare(l.grid1, Qt::CaseInsensitive) != 0) {
            mismatches << where + QStringLiteral(": not the form's grid (Grid1 is '%1')").arg(l.grid1);
            continue;
        } else {
            tables << (l.lines.isEmpty() ? l.table : l.lines);
        }
        for (const QString &table : tables) {
            if (table.isEmpty())
                mismatches << where + QStringLiteral(": its form lists no table");
            else if (columnsOf(table).empty())
                mismatches << where + QStringLiteral(": no table or view %1").arg(table);
            else if (!columnsOf(table).count(l.field.toLower()))
                mismatches << where + QStringLiteral(": not a column of %1").arg(table);
        }
    }
    ASSERT_GT(layouts.size(), 100u) << "the layouts were read";
    EXPECT_TRUE(mismatches.isEmpty()) << listed(mismatches);
}

MODISTA_ON_EACH_BACKEND(BuiltinCatalogTest);
