// Delivery progress ("Sale054"): its filters and "结单".
#include "DeliveriesFixture.h"
#include "LazyQueryModel.h"
#include "PickList.h"
#include "LocalStore.h"
#include "Workstation.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QPixmap>
#include <QLineEdit>
#include <QRadioButton>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>
#include <QSqlQuery>

namespace modista::test {

// Sale054 is checked in four phases that share one form: the filter cases, Enter in the style box,
// the bar in the owed column, and "结单". Each phase takes over the filters the one before left
// behind, so each phase resets what it depends on.
TEST_P(DeliveriesTest, ProgressFiltersAndClosingALine)
{
    std::unique_ptr<QWidget> made(host->makeModuleForm("Sale054"));
    auto *list = qobject_cast<TBaseQryForm *>(made.get());
    ASSERT_TRUE(list);
    // The model loads lazily, so fetchAll comes first. Without it, rowCount would count only what
    // has been fetched so far. Each row comes back as "SNO/GuiGe", in the model's order.
    auto rows = [&] {
        list->MDataSet->fetchAll();
        QStringList out;
        for (int r = 0; r < list->MDataSet->rowCount(); ++r)
            out << list->MDataSet->value(r, "SNO").toString() + "/" + list->MDataSet->value(r, "GuiGe").toString();
        return out;
    };
    // radio is the object name of the radio button whose click runs the find. dateKind is the
    // DateStyle index, and 1 switches the range to the delivery date.
    struct Case {
        const char *name;
        QString kno, id, radio;
        int dateKind;
        QStringList rows;
    };
    const QList<Case> cases{
        {"all of 60 days", "", "", "RadioButton1", 0, {"D1/S", "D1/M", "D1/L", "D2/F"}},
        {"open ones, empty flag too", "K1", "", "RadioButton2", 0, {"D1/S", "D1/M", "D2/F"}},
        {"delivered", "", "", "RadioButton3", 0, {"D1/L"}},
        {"style, trimmed", "", " A1 ", "RadioButton1", 0, {"D1/S", "D1/M"}},
        {"by delivery date", "", "", "RadioButton1", 1, {"D3/S", "D1/S", "D1/M", "D1/L"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        list->findChild<QLineEdit *>("KNO")->setText(c.kno);
        list->findChild<QLineEdit *>("ID")->setText(c.id);
        list->findChild<QComboBox *>("DateStyle")->setCurrentIndex(c.dateKind);
        // The start date is set before the click, because the click is what runs the query. Going
        // back 120 days lets D3's delivery date fall inside the range.
        if (c.dateKind == 1)
            list->findChild<QDateEdit *>("DTP1")->setDate(QDate::currentDate().addDays(-120));
        list->findChild<QRadioButton *>(c.radio)->click();
        QStringList got = rows();
        // For the delivery-date case both lists are sorted, so only which rows come back is
        // compared, not their order.
        if (c.dateKind == 1)
            std::sort(got.begin(), got.end());
        QStringList want = c.rows;
        if (c.dateKind == 1)
            std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }

    // Enter in the style box: that style's open lines, whatever the choice; the next find lets go
    list->findChild<QDateEdit *>("DTP1")->setDate(QDate::currentDate().addDays(-60));
    // The last case left DateStyle at the delivery date and the range at 120 days. These are
    // reset, and the customer box cleared, so the style box alone narrows the rows.
    list->findChild<QComboBox *>("DateStyle")->setCurrentIndex(0);
    list->findChild<QLineEdit *>("KNO")->clear();
    auto *style = list->findChild<QLineEdit *>("ID");
    // The form is shown and made active so the focus and the simulated Return key reach the style
    // box.
    list->show();
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    // Each choice is paired with the A1 lines that the Enter search should show under it. Under
    // RadioButton3 the result is empty, because no line is both delivered and open.
    const std::pair<const char *, QStringList> choices[] = {
        {"RadioButton1", {"D1/S", "D1/M"}}, {"RadioButton3", {}} /* delivered and still open: none */};
    for (const auto &[radio, openA1] : choices) {
        SCOPED_TRACE(radio);
        // setChecked changes the choice without running a find, so only the Enter search runs.
        list->findChild<QRadioButton *>(radio)->setChecked(true);
        style->setText("B2");
        style->setFocus();
        QTest::keyClick(style, Qt::Key_Return);
        EXPECT_EQ(rows(), QStringList()) << "B2's one line is closed";
        style->setText("A1");
        QTest::keyClick(style, Qt::Key_Return);
        EXPECT_EQ(rows(), openA1);
    }
    // B2's closed line is D1/L. Clicking the choice runs a find by that choice, which lists closed
    // lines again.
    style->setText("B2");
    list->findChild<QRadioButton *>("RadioButton1")->click();
    EXPECT_EQ(rows(), QStringList({"D1/L"})) << "a find by the choice shows closed lines again";
    // The style box is cleared so later finds are not narrowed to B2.
    style->clear();
    list->hide();

    // each line's delivered share is a bar in the owed column, under the column's layout
    list->resize(1200, 600);
    list->show();
    list->findChild<QRadioButton *>("RadioButton1")->click();
    // D1/L is fully delivered and D1/S has nothing delivered, giving the two ends of the bar.
    const int done = int(rows().indexOf("D1/L")), open = int(rows().indexOf("D1/S"));
    const int owed = list->MDataSet->fieldIndex("QtyQian");
    ASSERT_GE(owed, 0);
    list->DataGrid->selectionModel()->clear(); // the highlight is blue-green too
    const QImage shot = list->DataGrid->viewport()->grab().toImage();
    // A pixel is sampled 4 px in from the left edge of the owed cell, at its vertical centre.
    // Green minus red is large for the blue-green bar and near zero for a plain background.
    auto tint = [&](int row) {
        const QRect cell = list->DataGrid->visualRect(list->MDataSet->index(row, owed));
        const QColor c = shot.pixelColor(cell.left() + 4, cell.center().y());
        return c.green() - c.red();
    };
    EXPECT_GT(tint(done), 20) << "a delivered line shows a full bar";
    EXPECT_LT(tint(open), 10) << "nothing delivered, no bar";
    list->hide();

    // "结单": asks, closes every line of that order, style, size and colour, turns red at once
    list->findChild<QDateEdit *>("DTP1")->setDate(QDate::currentDate().addDays(-60));
    list->findChild<QComboBox *>("DateStyle")->setCurrentIndex(0);
    list->findChild<QRadioButton *>("RadioButton1")->click();
    // D1/S is located by content, because the row order of the find is not fixed by index.
    const int r = int(rows().indexOf("D1/S"));
    ASSERT_GE(r, 0);
    list->DataGrid->setCurrentIndex(list->MDataSet->index(r, 0));
    // The queued Cancel answers the confirm prompt, so the stored flag for D1/S must stay 0.
    prompts.answers.push_back(Prompter::Cancel);
    list->DataSel->trigger();
    EXPECT_EQ(count("select coalesce(FinishYn, 0) from NeedDan2 where SNO = 'D1' and GuiGe = 'S'"), 0);
    // With Ok the flag becomes 1, and the row's text turns red without a new find.
    prompts.answers.push_back(Prompter::Ok);
    list->DataSel->trigger();
    EXPECT_EQ(count("select coalesce(FinishYn, 0) from NeedDan2 where SNO = 'D1' and GuiGe = 'S'"), 1);
    EXPECT_EQ(cellLook(list->DataGrid, list->MDataSet->index(r, 0)).palette.color(QPalette::Text), QColor(Qt::red));
    // a line gone meanwhile: said so, the row stays open
    const int m = int(rows().indexOf("D1/M"));
    // The line is removed from the database behind the form's back, so closing it finds nothing to
    // change.
    db().exec("delete from NeedDan2 where SNO = 'D1' and GuiGe = 'M'");
    list->DataGrid->setCurrentIndex(list->MDataSet->index(m, 0));
    prompts.answers.push_back(Prompter::Ok);
    list->DataSel->trigger();
    EXPECT_EQ(prompts.lastText(), "结单失败，本行没有改变。");
    // The model row keeps FinishYn 0, so the row is not shown as closed.
    EXPECT_EQ(list->MDataSet->value(m, "FinishYn").toInt(), 0);
}

// Open lines over years of orders: the delivery progress and the pick
// dialog list exactly the open lines of the range in number order, whatever
// the numbers' dates, and on SQLite, which keeps no spread of dates, the
// first screen is read in that order instead of after sorting every line
// of the range. A day's range and a title sort still work as before.
TEST_P(DeliveriesTest, OpenLinesOverYearsComeInNumberOrderWithoutSortingTheRange)
{
    const QDate today = QDate::currentDate();
    QList<QVariantList> heads, lines;
    for (int o = 0; o < 3000; ++o) {
        const QString sno = QStringLiteral("Y%1").arg(o, 4, 10, QLatin1Char('0'));
        heads << QVariantList{sno, today.addDays(-(3000 - o) * 1800 / 3000).toString(Qt::ISODate), o % 2 ? "K1" : "K2"};
        for (int l = 1; l <= 2; ++l) {
            const int n = o * 2 + l;
            lines << QVariantList{sno, l, l, "A1", QStringLiteral("红"), l == 1 ? "S" : "M", 10, n % 3 == 0 ? QVariant(1)
                                                                                         : n % 3 == 1 ? QVariant(0)
                                                                                                      : QVariant()};
        }
    }
    // numbers need not follow dates: an old number of yesterday, a late number of years ago
    heads << QVariantList{"A000", today.addDays(-1).toString(Qt::ISODate), "K1"}
          << QVariantList{"Z999", today.addYears(-4).toString(Qt::ISODate), "K2"};
    lines << QVariantList{"A000", 1, 1, "A1", QStringLiteral("红"), "S", 10, QVariant()}
          << QVariantList{"Z999", 1, 1, "A1", QStringLiteral("红"), "S", 10, 0};
    insertRows(db(), "NeedDan1", {"SNO", "SDate", "KNO"}, heads);
    insertRows(db(), "NeedDan2", {"SNO", "LineID", "RowKey", "ID", "Color", "GuiGe", "Qty", "FinishYn"}, lines);
    // with statistics SQLite knows the tables are large and would take the date index
    db().exec("ANALYZE NeedDan1");
    db().exec("ANALYZE NeedDan2");
    auto expected = [&](const QDate &from) {
        QStringList out;
        QSqlQuery q = db().exec("select SNO, LineID from NeedDan2 d where (FinishYn is null or FinishYn = 0) and exists "
                                "(select 1 from NeedDan1 h where h.SNO = d.SNO and h.SDate between ? and ?) order by SNO, LineID",
                                {from.toString(Qt::ISODate), today.toString(Qt::ISODate)});
        while (q.next())
            out << q.value(0).toString() + "/" + q.value(1).toString();
        return out;
    };
    auto shown = [](TBaseQryForm &list) {
        list.MDataSet->fetchAll();
        QStringList out;
        for (int r = 0; r < list.MDataSet->rowCount(); ++r)
            out << list.MDataSet->value(r, "SNO").toString() + "/" + list.MDataSet->value(r, "LineID").toString();
        return out;
    };
    auto sorts = [&](TBaseQryForm &list) {
        QSqlQuery q = db().exec("EXPLAIN QUERY PLAN " + list.MDataSet->statement() + " LIMIT 256",
                                list.MDataSet->parameters());
        QString plan;
        while (q.next())
            plan += q.value(3).toString() + "\n";
        return plan.contains("TEMP B-TREE FOR ORDER BY");
    };
    auto check = [&](TBaseQryForm &list, const std::function<void()> &find) {
        for (const int days : {5 * 365, 1}) {
            SCOPED_TRACE(days);
            list.findChild<QDateEdit *>("DTP1")->setDate(today.addDays(-days));
            find();
            const QStringList want = expected(today.addDays(-days));
            EXPECT_EQ(shown(list), want);
            if (days > 1) {
                EXPECT_GT(want.size(), 256);
                if (db().isSqlite()) {
                    EXPECT_FALSE(sorts(list));
                }
            }
        }
        // the style column's title: sorted by style, every open line of the day still there
        list.DataGridTitleClick(list.MDataSet->fieldIndex("ID"));
        EXPECT_EQ(shown(list).size(), expected(today.addDays(-1)).size());
    };

    std::unique_ptr<QWidget> made(host->makeModuleForm("Sale054"));
    auto *progress = qobject_cast<TBaseQryForm *>(made.get());
    ASSERT_TRUE(progress);
    auto *open = progress->findChild<QRadioButton *>("RadioButton2");
    {
        SCOPED_TRACE("Sale054");
        check(*progress, [&] { open->click(); });
    }
    host->modalDriver = [&](QWidget &w) {
        SCOPED_TRACE("Sale055");
        auto *pick = qobject_cast<TBaseQryForm *>(&w);
        ASSERT_TRUE(pick);
        check(*pick, [&] { pick->act.FileFind->trigger(); });
        pick->close();
    };
    RecordingTarget target;
    host->OpenModal("Sale055", [&](QWidget &w) {
        auto *pick = qobject_cast<TBaseQryForm *>(&w);
        ASSERT_TRUE(pick);
        pick->SetTargetDataSet(&target);
        pick->SetQueryMode(3);
        pick->searchFor("KNO", "");
    });
}

} // namespace modista::test
